/*
 * Shows a form for writing one mail and sends it over SMTP with the user's stored settings.
 * SendFileByEmailForm fills the form and runs it modally; the Send button tidies the recipient,
 * lets SendMessage do the transfer and remembers the address. Only a successful send accepts the
 * dialog, and that is what the caller gets as true. The server settings are read once in the
 * constructor, so a change made while the form is open does not reach it.
 */
#include "shell/mail/ui/EmailComposeForm.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/MessageService.h"
#include "platform/Log.h"
#include "platform/smtp/Smtp.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kComposeSupportAddress = 10448;
constexpr int kComposeTechnicalAddress = 10452;
constexpr int kComposeSending = 10453;
constexpr int kComposeAttachment = 10693;
constexpr int kComposeSent = 10731;
const QString kComposeHelpTopic = QStringLiteral("DLG_SendEMail");
const QString kComposeDesignBody = QStringLiteral("Here you can write a message to the reciver...");

// Cuts blanks and control characters, codes 0 to 32, from both ends and leaves the inside alone: a
// tab, "a b" and a line break give "a b". QString::trimmed would leave control characters that are
// not white space. A text of nothing else ends with begin equal to end and gives an empty one.
QString TrimmedOfControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// The "&" in the caption makes a shortcut that moves the focus to the buddy. The label has no
// parent yet; it gets the dialog as parent when the form layout is added to the dialog's layout.
QLabel* ComposeBuddyLabel(const QString& caption, QWidget* buddy)
{
    auto* label = new QLabel(caption);
    label->setBuddy(buddy);
    return label;
}

} // namespace

TEmailComposeForm::TEmailComposeForm(QWidget* owner) : TUiDlgForm(owner)
{
    setObjectName(QStringLiteral("EmailComposeForm"));
    setWindowTitle(QStringLiteral("E-mail"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(QStringLiteral("With this form you can send e-mail with attachment."), this);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    auto* explanation = new QLabel(QStringLiteral("Enter the reciver of the e-mail in the field To. Check that right "
                                                  "attachment is made. The message is mailed when you press the "
                                                  "Send-button."),
                                   this);
    explanation->setWordWrap(true);
    layout->addWidget(header);
    layout->addWidget(explanation);

    auto* form = new QFormLayout;
    ToComboBox = new QComboBox(this);
    ToComboBox->setObjectName(QStringLiteral("ToComboBox"));
    ToComboBox->setEditable(true);
    ToComboBox->addItems({GetMessageText(kComposeSupportAddress), GetMessageText(kComposeTechnicalAddress)});
    ToComboBox->addItems(ReadRememberedAddresses());
    // Adding items to an empty combo box selects the first one; -1 undoes this, so that To starts
    // empty and no mail goes to the support address by accident.
    ToComboBox->setCurrentIndex(-1);
    form->addRow(ComposeBuddyLabel(QStringLiteral("&To:"), ToComboBox), ToComboBox);
    AttachLabel = new QLabel(QStringLiteral("Attachment:    <No attchment made>"), this);
    AttachLabel->setObjectName(QStringLiteral("AttachLabel"));
    // File names and paths are shown as they are; with the default format a name that looks like
    // markup could be drawn as rich text.
    AttachLabel->setTextFormat(Qt::PlainText);
    form->addRow(AttachLabel);
    SubjectEdit = new QLineEdit(this);
    SubjectEdit->setObjectName(QStringLiteral("SubjectEdit"));
    form->addRow(ComposeBuddyLabel(QStringLiteral("S&ubject:"), SubjectEdit), SubjectEdit);
    BodyMemo = new QPlainTextEdit(kComposeDesignBody, this);
    BodyMemo->setObjectName(QStringLiteral("BodyMemo"));
    BodyMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    form->addRow(ComposeBuddyLabel(QStringLiteral("T&ext:"), BodyMemo), BodyMemo);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    SendButton = new QPushButton(QStringLiteral("&Send"), this);
    SendButton->setObjectName(QStringLiteral("SendButton"));
    SendButton->setDefault(true);
    CloseButton = new QPushButton(QStringLiteral("Cancel"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    buttons->addStretch();
    for (QPushButton* button : {SendButton, CloseButton, HelpButton})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(SendButton, &QPushButton::clicked, this, &TEmailComposeForm::SendButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpTopic(kComposeHelpTopic); });

    // Before the settings exist this leaves the record's defaults in place, with port 25 and an
    // empty server.
    ReadSmtpSettings(m_settings);
}

void TEmailComposeForm::AttachFile(const QString& fileName)
{
    const QFileInfo file(fileName);
    // For "/tmp/a.pdf" the line is the intro text followed by "a.pdf (/tmp)".
    const QString text = GetMessageText(kComposeAttachment) + file.fileName() + QStringLiteral(" (")
                         + file.absolutePath() + u')';
    AttachLabel->setText(text);
    // A long path would otherwise widen the whole form; the hint then holds the full line.
    if (AttachLabel->sizeHint().width() > kMaxAttachLabelWidth) {
        AttachLabel->setMaximumWidth(kMaxAttachLabelWidth);
        AttachLabel->setToolTip(text);
    }
    // The list grows with each call, while the label names the file of the latest one.
    m_attachments << fileName;
}

void TEmailComposeForm::keyPressEvent(QKeyEvent* event)
{
    // Plain F1 ends here and does not reach the base class; Shift+F1 and all other keys do.
    if (event->key() == Qt::Key_F1 && !(event->modifiers() & Qt::ShiftModifier)) {
        ShowHelpTopic(kComposeHelpTopic);
        return;
    }
    TUiDlgForm::keyPressEvent(event);
}

void TEmailComposeForm::showEvent(QShowEvent* event)
{
    // The room is measured on showing because the layout has placed the label by then; in
    // AttachFile, before the first show, its position is not settled.
    TUiDlgForm::showEvent(event);
    // A line wider than the form ends at its edge; the hint holds the file part.
    const int room = width() - AttachLabel->x() - 5;
    // A form 400 wide with the label at 11 leaves room for 384. A room of 0 or less is passed
    // over, since it is no usable maximum width.
    if (AttachLabel->sizeHint().width() > room && room > 0) {
        AttachLabel->setMaximumWidth(room);
        const QString intro = GetMessageText(kComposeAttachment);
        // Drops the intro except for its last character: an intro of 12 characters starts the hint
        // at position 11. For an empty intro qMax makes the start 0 instead of -1.
        AttachLabel->setToolTip(AttachLabel->text().mid(qMax<qsizetype>(0, intro.size() - 1)));
    }
}

bool TEmailComposeForm::SendMessage(QString& error)
{
    vn::smtp::Message message;
    message.senderName = m_settings.SenderName;
    message.senderAddress = m_settings.SenderEmail;
    message.replyTo = m_settings.SenderEmail;
    // Read from the field itself, so SendButtonClick has to put the trimmed recipient there before
    // it calls.
    message.to = ToComboBox->currentText();
    message.subject = SubjectEdit->text();
    message.body = BodyMemo->toPlainText();
    message.attachments = m_attachments;
    message.mailer = ApplicationTitle();
    ShowStatusMessage(kComposeSending, {}, -1);
    const vn::smtp::Result result =
        vn::smtp::Send(message, SmtpOptionsOf(m_settings.Server, m_settings.Port, m_settings.SimpleAuthorisation,
                                              m_settings.Username, m_settings.Password));
    // Closed before the result is passed on, so the status message is gone whether the send
    // succeeded or failed.
    CloseStatusMessage();
    error = result.error;
    return result.ok;
}

void TEmailComposeForm::SendButtonClick()
{
    const QString recipient = TrimmedOfControls(ToComboBox->currentText());
    ToComboBox->setCurrentText(recipient);
    ShowStatusMessage(kComposeSending, {}, -1);
    QString error;
    const bool sent = SendMessage(error);
    // Done before the result is looked at: an address is remembered even if the send failed, and
    // need not be typed again.
    RememberRecipient(recipient);
    if (!sent) {
        vn::LogLine(QStringLiteral("TEmailComposeForm.SendButtonClick: ") + error);
        if (IMessageDialogs* dialogs = GetMessageDialogs())
            dialogs->ShowPlainMessage(error.isEmpty() ? QStringLiteral("Connection failure") : error);
        // The dialog stays open with its fields unchanged, so the user can correct them and try
        // again.
        return;
    }
    bool dontShow = false;
    ShowMessageByTag(QStringLiteral("I0731"), kComposeSent, {}, dontShow, false, QString(), -1);
    accept();
}

void TEmailComposeForm::RememberRecipient(const QString& recipient)
{
    // The whole text must match, with case: "Info" and "info" are two addresses. The list also
    // holds the two addresses from the message texts, so these are not stored again.
    if (ToComboBox->findText(recipient, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
        return;
    RememberAddress(recipient);
    // Added to the open list too, so that a second try with the same recipient is found above and
    // not stored twice.
    ToComboBox->addItem(recipient);
}

bool SendFileByEmailForm(const QString& recipient, const QString& fileName, const QString& subject,
                         const QString& body)
{
    // False here means that no form was shown; it is also the answer when the user cancels, so
    // callers cannot tell the two apart.
    if (!IsSmtpActivated())
        return false;
    TEmailComposeForm form(QApplication::activeWindow());
    if (!fileName.isEmpty())
        form.AttachFile(fileName);
    form.ToComboBox->setCurrentText(recipient);
    form.SubjectEdit->setText(subject);
    // "$$$" keeps the text the constructor put into BodyMemo; any other body replaces it, an empty
    // one included.
    if (body != QLatin1String("$$$"))
        form.BodyMemo->setPlainText(body);
    return form.exec() == QDialog::Accepted;
}

#include "moc_EmailComposeForm.cpp"
