/*
 * Provides the dialogs for the SMTP settings, for reviewing a mail and for editing its list of
 * attached files. The three functions at the end drive them alike: copy the caller's data into a
 * form on the stack, run it modally, and copy the data back only when it was accepted. Cancelling
 * therefore leaves the caller's object as it was. The mail form opens the attachment dialog itself
 * and keeps the resulting list until TakeMail hands it over.
 */
#include "shell/mail/ui/SmtpDialogs.h"

#include "shell/mail/ui/MailUiWidgets.h"
#include "platform/FolderRoles.h"
#include "shell/mail/MailClient.h"
#include "shell/mail/SmtpMailClient.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Qt makes buttons in a dialog auto-default, so Enter would press whichever has the focus. Turning
// that off leaves Enter to the one button each dialog marks with setDefault.
QPushButton* SmtpDialogButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Fields start empty and enabled; LoadFrom supplies the values and the first enabled state. Only a
// click on the check box runs the rule by itself.
TSmtpPropertyFrame::TSmtpPropertyFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SmtpPropertyFrame"));
    auto* form = new QFormLayout(this);
    ServerEdit = MailLineEdit("ServerEdit", this);
    PortEdit = MailLineEdit("PortEdit", this);
    SenderNameEdit = MailLineEdit("SenderNameEdit", this);
    SenderEMailEdit = MailLineEdit("SenderEMailEdit", this);
    UseAuthorisationCheckBox = new QCheckBox(QStringLiteral("Använd lösenord"), this);
    UseAuthorisationCheckBox->setObjectName(QStringLiteral("UseAuthorisationCheckBox"));
    UserNameEdit = MailLineEdit("UserNameEdit", this);
    PasswordEdit = MailLineEdit("PasswordEdit", this);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Server:"), ServerEdit);
    form->addRow(QStringLiteral("Port:"), PortEdit);
    form->addRow(QStringLiteral("Avsändares namn:"), SenderNameEdit);
    form->addRow(QStringLiteral("Avsändares E-post adress:"), SenderEMailEdit);
    form->addRow(UseAuthorisationCheckBox);
    form->addRow(QStringLiteral("Användarnamn:"), UserNameEdit);
    form->addRow(QStringLiteral("Password:"), PasswordEdit);
    connect(UseAuthorisationCheckBox, &QCheckBox::clicked, this, &TSmtpPropertyFrame::ApplyAuthorisationRule);
}

// The rule has to come last: it empties the user name and password when authorisation is off, so
// running it before the texts are set would let them reappear in disabled fields.
void TSmtpPropertyFrame::LoadFrom(const TSmtp_MailClient& client)
{
    ServerEdit->setText(client.Server);
    PortEdit->setText(QString::number(client.Port));
    SenderNameEdit->setText(client.SenderName);
    SenderEMailEdit->setText(client.SenderEmail);
    UseAuthorisationCheckBox->setChecked(client.SimpleAuthorisation);
    UserNameEdit->setText(client.Username);
    PasswordEdit->setText(client.Password);
    ApplyAuthorisationRule();
}

// With authorisation off the two account fields have been emptied, so the client's user name and
// password become empty as well.
void TSmtpPropertyFrame::SaveTo(TSmtp_MailClient& client)
{
    client.Server = ServerEdit->text();
    client.SenderName = SenderNameEdit->text();
    client.SenderEmail = SenderEMailEdit->text();
    client.SimpleAuthorisation = UseAuthorisationCheckBox->isChecked();
    client.Username = UserNameEdit->text();
    client.Password = PasswordEdit->text();
    // A text that is no port (not a whole number in 1..65535) keeps the port the client had.
    bool number = false;
    const int port = PortEdit->text().trimmed().toInt(&number);
    // The range is tested before the cast because quint16 would wrap: 65536 would turn into 0. If
    // the client has port 587 and the field says "70000", the client keeps 587 and the field shows
    // 587 again.
    if (number && port >= 1 && port <= 65535)
        client.Port = quint16(port);
    else
        PortEdit->setText(QString::number(client.Port));
}

// Unchecking discards the typed name and password for good; checking the box again enables two
// empty fields and does not bring the texts back.
void TSmtpPropertyFrame::ApplyAuthorisationRule()
{
    const bool on = UseAuthorisationCheckBox->isChecked();
    for (QLineEdit* edit : {UserNameEdit, PasswordEdit}) {
        edit->setEnabled(on);
        if (!on)
            edit->clear();
    }
}

// OK only closes the dialog with a result. The frame's values reach the client when
// ExecuteSmtpSettingsForm calls SaveTo, so the form itself needs no client.
TSmtpSettingsForm::TSmtpSettingsForm(QWidget* owner) : TUiDlgForm(owner)
{
    setObjectName(QStringLiteral("SmtpSettingsForm"));
    setWindowTitle(QStringLiteral("SmtpSettingsForm"));
    auto* layout = new QVBoxLayout(this);
    Frame = new TSmtpPropertyFrame(this);
    layout->addWidget(Frame);
    auto* buttons = new QHBoxLayout;
    OkButton = SmtpDialogButton(QStringLiteral("OK"), "OkButton", this);
    OkButton->setDefault(true);
    CancelButton = SmtpDialogButton(QStringLiteral("Avbryt"), "CancelButton", this);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TEMailClientForm::TEMailClientForm(QWidget* owner) : TUiDlgForm(owner)
{
    setObjectName(QStringLiteral("EMailClientForm"));
    setWindowTitle(QStringLiteral("EMailClientForm"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    ToEdit = MailLineEdit("ToEdit", this);
    CcEdit = MailLineEdit("CcEdit", this);
    BccEdit = MailLineEdit("BccEdit", this);
    SubjectEdit = MailLineEdit("SubjectEdit", this);
    AttachEdit = MailLineEdit("AttachEdit", this);
    // The line only displays the attachments; the real list is m_attachments, changed through the
    // button beside it. Typing is blocked because the text is never read back.
    AttachEdit->setReadOnly(true);
    AttachEdit->setEnabled(false);
    AttachSpeedButton = SmtpDialogButton(QStringLiteral("..."), "AttachSpeedButton", this);
    auto* attach = new QHBoxLayout;
    attach->addWidget(AttachEdit);
    attach->addWidget(AttachSpeedButton);
    form->addRow(QStringLiteral("To:"), ToEdit);
    form->addRow(QStringLiteral("Cc:"), CcEdit);
    form->addRow(QStringLiteral("Bcc:"), BccEdit);
    form->addRow(QStringLiteral("Subject:"), SubjectEdit);
    form->addRow(QStringLiteral("Attach:"), attach);
    layout->addLayout(form);
    MsgMemo = new QPlainTextEdit(this);
    MsgMemo->setObjectName(QStringLiteral("MsgMemo"));
    layout->addWidget(MsgMemo);
    auto* buttons = new QHBoxLayout;
    SendButton = SmtpDialogButton(QStringLiteral("Send"), "SendButton", this);
    SendButton->setDefault(true);
    CancelButton = SmtpDialogButton(QStringLiteral("Cancel"), "CancelButton", this);
    HelpButton = SmtpDialogButton(QStringLiteral("&Help"), "HelpButton", this);
    buttons->addStretch();
    buttons->addWidget(SendButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    layout->addLayout(buttons);
    connect(SendButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(AttachSpeedButton, &QPushButton::clicked, this, &TEMailClientForm::AttachClicked);
}

// The attachment list is copied into the form, so edits made in the attachment dialog do not touch
// the mail before TakeMail runs.
void TEMailClientForm::ShowMail(const TMail& mail)
{
    ToEdit->setText(mail.To);
    CcEdit->setText(mail.Cc);
    BccEdit->setText(mail.Bcc);
    SubjectEdit->setText(mail.Subject);
    MsgMemo->setPlainText(mail.Body);
    m_attachments = mail.Attachments;
    AttachEdit->setText(m_attachments.join(u','));
}

// The attachments come from the list and not from the shown line, since a file name that contains
// a comma could not be told apart from two names after joining.
void TEMailClientForm::TakeMail(TMail& mail) const
{
    mail.To = ToEdit->text();
    mail.Cc = CcEdit->text();
    mail.Bcc = BccEdit->text();
    mail.Subject = SubjectEdit->text();
    mail.Body = MsgMemo->toPlainText();
    mail.Attachments = m_attachments;
}

void TEMailClientForm::AttachClicked()
{
    // The result can be ignored: on Cancel the list is unchanged, and the line below just builds
    // the same text again.
    EditAttachments(m_attachments);
    AttachEdit->setText(m_attachments.join(u','));
}

// The list box works on its own copy of the names and holds the only edited version until Files
// collects it.
TAttachFilesForm::TAttachFilesForm(const QStringList& files, QWidget* owner) : TUiDlgForm(owner)
{
    setObjectName(QStringLiteral("AttachFilesForm"));
    setWindowTitle(QStringLiteral("Attached files"));
    auto* layout = new QHBoxLayout(this);
    FilesListBox = new QListWidget(this);
    FilesListBox->setObjectName(QStringLiteral("FilesListBox"));
    FilesListBox->addItems(files);
    layout->addWidget(FilesListBox);
    auto* buttons = new QVBoxLayout;
    OkButton = SmtpDialogButton(QStringLiteral("Ok"), "OkButton", this);
    OkButton->setDefault(true);
    AddFileButton = SmtpDialogButton(QStringLiteral("New file"), "AddFileButton", this);
    DeleteButton = SmtpDialogButton(QStringLiteral("Delete"), "DeleteButton", this);
    CancelButton = SmtpDialogButton(QStringLiteral("Cancel"), "CancelButton", this);
    HelpButton = SmtpDialogButton(QStringLiteral("Help"), "HelpButton", this);
    for (QPushButton* button : {OkButton, AddFileButton, DeleteButton, CancelButton, HelpButton})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(AddFileButton, &QPushButton::clicked, this, &TAttachFilesForm::AddFileClicked);
    connect(DeleteButton, &QPushButton::clicked, this, &TAttachFilesForm::DeleteClicked);
}

// Rebuilds the list from the rows from top to bottom, so order and duplicates are kept as shown.
QStringList TAttachFilesForm::Files() const
{
    QStringList files;
    for (int i = 0; i < FilesListBox->count(); ++i)
        files << FilesListBox->item(i)->text();
    return files;
}

void TAttachFilesForm::AddFileClicked()
{
    // Cancelling the file dialog returns an empty list, which adds no rows. New names go to the
    // end without being compared with those already there.
    FilesListBox->addItems(QFileDialog::getOpenFileNames(this, QString(), vn::ProgramDir()));
}

void TAttachFilesForm::DeleteClicked()
{
    const int row = FilesListBox->currentRow();
    // The current row can exist without being selected, and then nothing is removed; with no
    // current row the index is -1. takeItem passes ownership of the item to the caller, so it must
    // be deleted here.
    if (row >= 0 && FilesListBox->currentItem() && FilesListBox->currentItem()->isSelected())
        delete FilesListBox->takeItem(row);
}

bool ExecuteSmtpSettingsForm(TSmtp_MailClient& client)
{
    TSmtpSettingsForm form(QApplication::activeWindow());
    form.Frame->LoadFrom(client);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.Frame->SaveTo(client);
    return true;
}

// Only the fields that TakeMail writes are changed on acceptance; the mail is edited in place and
// not replaced.
bool ExecuteEMailClientForm(TMail& mail)
{
    TEMailClientForm form(QApplication::activeWindow());
    form.ShowMail(mail);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.TakeMail(mail);
    return true;
}

// The active window becomes the parent, which is the mail form when its attach button led here. An
// accepted dialog with no rows left gives an empty list and still returns true.
bool EditAttachments(QStringList& files)
{
    TAttachFilesForm form(files, QApplication::activeWindow());
    if (form.exec() != QDialog::Accepted)
        return false;
    files = form.Files();
    return true;
}

#include "moc_SmtpDialogs.cpp"
