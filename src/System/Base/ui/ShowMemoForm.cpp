/*
 * Shows a text in a modal dialog whose buttons close it, copy the text to the clipboard or print
 * it. ShowMemoDialog sets the title, header and text on a form and runs it until the user closes
 * it. Copying and printing read the text back from the widgets, so they take what is on show at
 * that moment.
 */
#include "System/Base/ui/ShowMemoForm.h"

#include "System/Base/LocalizationUtils.h"
#include "System/Base/MessageDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TVnShowMemoForm::TVnShowMemoForm(QWidget* owner) : QDialog(owner)
{
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(481, 287);
    auto* layout = new QVBoxLayout(this);
    m_headerLabel = new QLabel(this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setReadOnly(true);
    m_memo->setFont(QFont(QStringLiteral("Tahoma"), 9));
    layout->addWidget(m_headerLabel);
    // The stretch of 1 gives the memo the spare height when the dialog grows.
    layout->addWidget(m_memo, 1);
    auto* row = new QHBoxLayout;
    m_okButton = new QPushButton(LangText(QStringLiteral("&Ok")), this);
    m_copyButton = new QPushButton(LangText(QStringLiteral("&Copy")), this);
    m_printButton = new QPushButton(LangText(QStringLiteral("&Print")), this);
    row->addStretch(1);
    row->addWidget(m_okButton);
    row->addWidget(m_copyButton);
    row->addWidget(m_printButton);
    layout->addLayout(row);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_copyButton, &QPushButton::clicked, this, &TVnShowMemoForm::CopyButtonClick);
    connect(m_printButton, &QPushButton::clicked, this, &TVnShowMemoForm::PrintButtonClick);
}

void TVnShowMemoForm::CopyButtonClick()
{
    // Selecting just marks the text for the user; the clipboard gets the whole text even if a part
    // was selected before.
    m_memo->selectAll();
    QApplication::clipboard()->setText(m_memo->toPlainText());
}

void TVnShowMemoForm::PrintButtonClick()
{
    // The printout goes through the print engine like a message: header, then the lines.
    if (IMessagePrinter* printer = GetMessagePrinter(); printer && printer->CanPrint())
        printer->PrintMessage(m_headerLabel->text(), m_memo->toPlainText(), QString());
}

bool ShowMemoDialog(const QString& caption, const QString& header, const QString& text)
{
    TVnShowMemoForm form;
    form.setWindowTitle(caption);
    form.HeaderLabel()->setText(header);
    form.Memo()->setPlainText(text);
    // Closing with Esc or the title bar rejects the dialog, so the result is false.
    return form.exec() == QDialog::Accepted;
}

#include "moc_ShowMemoForm.cpp"
