/*
 * Builds a modal text editor and places its memo and buttons by hand on each resize. Execute is
 * the whole round trip: it loads the text, runs the dialog and copies the text back only after an
 * accepted, writable edit.
 */
#include "System/Base/ui/MvMemoEditForm.h"

#include "System/Base/ui/UIHelpMethods.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>

TMvMemoEditForm::TMvMemoEditForm(QWidget* owner)
    : QDialog(owner)
    , m_memo(new QPlainTextEdit(this))
    , m_saveButton(new QPushButton(QStringLiteral("&Save"), this))
    , m_cancelButton(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("MvMemoEditForm"));
    setWindowTitle(QStringLiteral("Edit text"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_saveButton->setObjectName(QStringLiteral("SaveButton"));
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(m_saveButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(641, 493);
}

void TMvMemoEditForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The memo follows all four sides, the buttons the right and bottom ones.
    m_memo->setGeometry(8, 8, width() - 16, height() - 52);
    // At the initial 641 x 493 the memo is 625 x 441, Save starts at x 480 and Cancel at x 560,
    // both at y 460.
    m_saveButton->setGeometry(width() - 161, height() - 33, 75, 25);
    m_cancelButton->setGeometry(width() - 81, height() - 33, 75, 25);
}

bool TMvMemoEditForm::Execute(bool readOnly, QString& text)
{
    // The form lives on the stack and owns its child widgets, so the text has to be copied out
    // before returning.
    TMvMemoEditForm form;
    form.m_memo->setPlainText(text);
    form.m_memo->setReadOnly(readOnly);
    // Disabling Save leaves a read-only dialog only the ways of closing that reject it.
    form.m_saveButton->setEnabled(!readOnly);
    TUIHelpMethods::CenterWindowOver(&form, QApplication::activeWindow());
    const bool saved = form.exec() == QDialog::Accepted;
    if (saved && !readOnly)
        text = form.m_memo->toPlainText();
    return saved;
}

#include "moc_MvMemoEditForm.cpp"
