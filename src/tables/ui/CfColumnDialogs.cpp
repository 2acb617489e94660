/*
 * Builds a modal form over a column object, copying its caption, text and comment lines into edit
 * fields and writing them back only on request. CfColumnDialog ties the steps together: it runs
 * the form and calls Store after acceptance, so a cancelled dialog leaves the column as it was.
 * The newColumn flag changes the wording and the caption limit, not the way data is stored.
 */
#include "tables/ui/CfColumnDialogs.h"

#include "System/Base/HelpSystem.h"
#include "tables/VnColumn.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kCfTableHelpTopic = QStringLiteral("kassa");
constexpr int kCfColumnTextLength = 255;
constexpr int kCfAdjustmentCaptionLength = 30;
} // namespace

TCfColumnForm::TCfColumnForm(TVnColumn& column, bool newColumn, QWidget* parent)
    : QDialog(parent), m_column(column), m_caption(new QLineEdit(column.Caption(), this)),
      m_text(new QLineEdit(column.Text(), this)), m_comment(new QPlainTextEdit(this))
{
    setWindowTitle(newColumn ? QStringLiteral("Ny kolumn") : QStringLiteral("Justeringskolumn"));
    // The limit also cuts text already in the field, so an existing column's caption longer than
    // 30 characters is shown shortened to 30.
    m_caption->setMaxLength(newColumn ? kCfColumnTextLength : kCfAdjustmentCaptionLength);
    m_text->setMaxLength(kCfColumnTextLength);
    m_comment->setPlainText(column.Comments().join(u'\n'));
    m_comment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* columnBox = new QGroupBox(QStringLiteral("Kolumn "), this);
    auto* form = new QFormLayout(columnBox);
    form->addRow(QStringLiteral("&Kolumnrubrik:"), m_caption);
    form->addRow(QStringLiteral("&Benämning:"), m_text);
    auto* commentBox = new QGroupBox(QStringLiteral("Kommentar "), this);
    auto* commentLayout = new QVBoxLayout(commentBox);
    commentLayout->addWidget(m_comment);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(newColumn ? QStringLiteral("&Lägg till") : QStringLiteral("Ä&ndra"), QDialogButtonBox::AcceptRole)
        ->setDefault(true);
    buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("&Hjälp"), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { THelpSystem::ShowTopic(kCfTableHelpTopic); });
    auto* main = new QVBoxLayout(this);
    main->addWidget(columnBox);
    main->addWidget(commentBox, 1);
    main->addWidget(buttons);
}

void TCfColumnForm::Store()
{
    m_column.SetCaption(m_caption->text().left(kCfColumnTextLength));
    m_column.SetText(m_text->text().left(kCfColumnTextLength));
    const QString comment = m_comment->toPlainText();
    // Splitting an empty string would give a list holding one empty line, so an empty comment is
    // stored as an empty list instead. Inner blank lines survive: "a\n\nb" becomes three entries.
    m_column.SetComments(comment.isEmpty() ? QStringList() : comment.split(u'\n'));
}

void TCfColumnForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        THelpSystem::ShowTopic(kCfTableHelpTopic);
        return;
    }
    // Everything but plain F1 must reach QDialog, which handles Enter and Escape.
    QDialog::keyPressEvent(event);
}

bool CfColumnDialog(TVnColumn& column, bool newColumn)
{
    TCfColumnForm form(column, newColumn, QApplication::activeWindow());
    if (form.exec() != QDialog::Accepted)
        return false;
    form.Store();
    return true;
}

#include "moc_CfColumnDialogs.cpp"
