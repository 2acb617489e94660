/*
 * Builds the Internet settings page, fills it from the stored settings and writes the values back
 * on request. The constructor creates the widgets, loads the e-mail values into them and then
 * decides which are enabled; that order matters because the later steps read what the earlier ones
 * made. Clicks on the two e-mail check boxes run the enabling rules again, and leaving the port
 * field checks its text. Edits stay in the widgets until SaveInternetSettings hands them to the
 * stores. The proxy dialog stands apart: it saves its own values when it is accepted.
 */
#include "shell/mail/ui/InternetPropertyForm.h"

#include "shell/mail/ui/MailUiWidgets.h"
#include "System/Base/MessageService.h"
#include "shell/mail/SmtpSettings.h"
#include "shell/mail/ui/InternetSettings.h"
#include "shell/update/UpdateSettings.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Message number that PortEditExit passes along when the port text is refused.
constexpr int kNotAPort = 10694;
// Must stay in step with the 25 that SaveInternetSettings falls back on, so that the port shown
// after a refusal is also the one stored.
const QString kDefaultPortText = QStringLiteral("25");

QLabel* InternetPageTitle(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

TInternetPropertyForm::TInternetPropertyForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("InternetPropertyForm"));
    setWindowTitle(QStringLiteral("Inställningar internet"));
    auto* layout = new QVBoxLayout(this);
    ConnectionSettingsPanel = new QWidget(this);
    ConnectionSettingsPanel->setObjectName(QStringLiteral("ConnectionSettingsPanel"));
    auto* connection = new QVBoxLayout(ConnectionSettingsPanel);
    connection->setContentsMargins(0, 0, 0, 0);
    Frame = new TInternetSettingsFrame(ConnectionSettingsPanel);
    connection->addWidget(Frame);
    // The frame does not load itself when constructed. Without this call no policy button would be
    // checked, and saving would then store 2.
    Frame->LoadConnectionType();
    layout->addWidget(ConnectionSettingsPanel);

    layout->addWidget(InternetPageTitle(QStringLiteral("Uppdatera programmet"), this));
    CheckForUpdatesAtStartUpCheckBox =
        new QCheckBox(QStringLiteral("&Sök efter uppdateringar vid första programstart för dagen "), this);
    CheckForUpdatesAtStartUpCheckBox->setObjectName(QStringLiteral("CheckForUpdatesAtStartUpCheckBox"));
    CheckForUpdatesAtStartUpCheckBox->setToolTip(
        QStringLiteral("Kontrollera om det finns uppdateringar att ladda ner från Ruveruvazoraver\r\nvid "
                       "programstart. Det sker bara en kontroll om dagen."));
    CheckForUpdatesAtStartUpCheckBox->setChecked(GetShowUpdates());
    layout->addWidget(CheckForUpdatesAtStartUpCheckBox);

    layout->addWidget(InternetPageTitle(QStringLiteral("SMTP-inställningar för att kunna skicka e-post "), this));
    layout->addWidget(BuildEmailPanel());

    layout->addWidget(InternetPageTitle(QStringLiteral("Avancerade inställningar för anslutning till Internet"), this));
    auto* proxy = new QHBoxLayout;
    HttpProxyOptionsButton = new QPushButton(QStringLiteral("Alte&rnativ..."), this);
    HttpProxyOptionsButton->setObjectName(QStringLiteral("HttpProxyOptionsButton"));
    HTTPProxyOptionsLabel = MailBuddyLabel(QStringLiteral("Anslutning &via en HTTP-proxyserver:"),
                                              "HTTPProxyOptionsLabel", HttpProxyOptionsButton, this);
    proxy->addWidget(HTTPProxyOptionsLabel);
    proxy->addWidget(HttpProxyOptionsButton);
    proxy->addStretch();
    layout->addLayout(proxy);
    layout->addStretch();
    // With no owner given, the dialog takes the active window as its parent. The result is dropped
    // because this page shows none of the proxy values.
    connect(HttpProxyOptionsButton, &QPushButton::clicked, this, [] { EditProxySettings(nullptr); });

    // Setting a check box in code does not emit clicked, so the rule connected to that signal has
    // to be run by hand once the values are loaded.
    LoadEmailSettings();
    ApplyEmailRule();
}

// Each field is created before its label, because the label needs it as buddy: the widget that
// gets the focus on the label's Alt shortcut. The grid has four columns; server and port share row
// 1, while the fields below span columns 1 to 3.
QWidget* TInternetPropertyForm::BuildEmailPanel()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    EmailEnabledCheckBox = new QCheckBox(QStringLiteral("A&ktivera e-postfunktionen"), panel);
    EmailEnabledCheckBox->setObjectName(QStringLiteral("EmailEnabledCheckBox"));
    SMTPServerEdit = MailLineEdit("SMTPServerEdit", panel);
    SMTPLabel = MailBuddyLabel(QStringLiteral("SM&TP-server:"), "SMTPLabel", SMTPServerEdit, panel);
    SMTPPortEdit = MailLineEdit("SMTPPortEdit", panel);
    // Only a starting text: LoadEmailSettings replaces it with the port of the settings record.
    SMTPPortEdit->setText(kDefaultPortText);
    SMTPPortEdit->setMaximumWidth(60);
    PortLabel = MailBuddyLabel(QStringLiteral("&Port:"), "PortLabel", SMTPPortEdit, panel);
    smtpAuthenticationCheckBox =
        new QCheckBox(QStringLiteral("Ansl&ut till SMTP-server med användarnamn och lösenord"), panel);
    smtpAuthenticationCheckBox->setObjectName(QStringLiteral("smtpAuthenticationCheckBox"));
    smtpAccountEdit = MailLineEdit("smtpAccountEdit", panel);
    UsernameLabel = MailBuddyLabel(QStringLiteral("Namn:"), "UsernameLabel", smtpAccountEdit, panel);
    smtpPasswordEdit = MailLineEdit("smtpPasswordEdit", panel);
    smtpPasswordEdit->setEchoMode(QLineEdit::Password);
    PasswordLabel = MailBuddyLabel(QStringLiteral("&Lösenord:"), "PasswordLabel", smtpPasswordEdit, panel);
    // A heading over the two sender fields, so it has no buddy.
    smtpSenderLabel = MailBuddyLabel(QStringLiteral("Avsändarinfomation"), "smtpSenderLabel", nullptr, panel);
    smtpSenderName = MailLineEdit("smtpSenderName", panel);
    sendernamelabel = MailBuddyLabel(QStringLiteral("&Namn:"), "sendernamelabel", smtpSenderName, panel);
    smtpSenderEmail = MailLineEdit("smtpSenderEmail", panel);
    senderemaillabel = MailBuddyLabel(QStringLiteral("&E-postadress:"), "senderemaillabel", smtpSenderEmail, panel);

    grid->addWidget(EmailEnabledCheckBox, 0, 0, 1, 4);
    grid->addWidget(SMTPLabel, 1, 0);
    grid->addWidget(SMTPServerEdit, 1, 1);
    grid->addWidget(PortLabel, 1, 2);
    grid->addWidget(SMTPPortEdit, 1, 3);
    grid->addWidget(smtpAuthenticationCheckBox, 2, 0, 1, 4);
    grid->addWidget(UsernameLabel, 3, 0);
    grid->addWidget(smtpAccountEdit, 3, 1, 1, 3);
    grid->addWidget(PasswordLabel, 4, 0);
    grid->addWidget(smtpPasswordEdit, 4, 1, 1, 3);
    grid->addWidget(smtpSenderLabel, 5, 0, 1, 4);
    grid->addWidget(sendernamelabel, 6, 0);
    grid->addWidget(smtpSenderName, 6, 1, 1, 3);
    grid->addWidget(senderemaillabel, 7, 0);
    grid->addWidget(smtpSenderEmail, 7, 1, 1, 3);
    connect(EmailEnabledCheckBox, &QCheckBox::clicked, this, &TInternetPropertyForm::ApplyEmailRule);
    connect(smtpAuthenticationCheckBox, &QCheckBox::clicked, this, &TInternetPropertyForm::ApplyAuthenticationRule);
    // Lets eventFilter see the field lose the focus, which is what starts the port check.
    SMTPPortEdit->installEventFilter(this);
    return panel;
}

// Fills the controls but leaves their enabled state alone, so ApplyEmailRule has to follow. The
// activation switch is read apart from the server record, just as it is saved apart from it.
void TInternetPropertyForm::LoadEmailSettings()
{
    EmailEnabledCheckBox->setChecked(IsSmtpActivated());
    TSmtpSettingsRecord settings;
    ReadSmtpSettings(settings);
    SMTPServerEdit->setText(settings.Server);
    SMTPPortEdit->setText(QString::number(settings.Port));
    smtpAuthenticationCheckBox->setChecked(settings.SimpleAuthorisation);
    smtpAccountEdit->setText(settings.Username);
    smtpPasswordEdit->setText(settings.Password);
    smtpSenderName->setText(settings.SenderName);
    smtpSenderEmail->setText(settings.SenderEmail);
}

// The account and password controls are missing from the list because they depend on both check
// boxes; the call at the end settles them. Disabling keeps the texts, so switching e-mail off and
// on again loses nothing.
void TInternetPropertyForm::ApplyEmailRule()
{
    const bool email = EmailEnabledCheckBox->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{SMTPServerEdit, SMTPLabel, SMTPPortEdit, PortLabel,
                                                            smtpAuthenticationCheckBox, smtpSenderLabel,
                                                            smtpSenderName, sendernamelabel, smtpSenderEmail,
                                                            senderemaillabel})
        control->setEnabled(email);
    ApplyAuthenticationRule();
}

// With e-mail off and authentication checked the result is false: the account fields are disabled
// although their own box stays checked.
void TInternetPropertyForm::ApplyAuthenticationRule()
{
    const bool on = EmailEnabledCheckBox->isChecked() && smtpAuthenticationCheckBox->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{smtpAccountEdit, UsernameLabel, smtpPasswordEdit,
                                                            PasswordLabel})
        control->setEnabled(on);
}

// The event is passed on after the check, so the line edit still gets its normal focus-out
// handling.
bool TInternetPropertyForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SMTPPortEdit && event->type() == QEvent::FocusOut)
        PortEditExit();
    return QWidget::eventFilter(watched, event);
}

// An accepted text is left exactly as typed. For a refused one the message names both the text and
// the port that takes its place, and then the field is reset.
void TInternetPropertyForm::PortEditExit()
{
    const QString text = SMTPPortEdit->text();
    if (SmtpPortOfText(text))
        return;
    bool dontShow = false;
    ShowMessageByTag(QStringLiteral("I3654"), kNotAPort, {text, kDefaultPortText}, dontShow, false, QString(), 1);
    SMTPPortEdit->setText(kDefaultPortText);
}

// Disabled controls are read like enabled ones, so server and account values survive a save made
// while e-mail is switched off.
void TInternetPropertyForm::SaveInternetSettings()
{
    Frame->SaveConnectionType();
    SetShowUpdates(CheckForUpdatesAtStartUpCheckBox->isChecked());
    SetSmtpActivated(EmailEnabledCheckBox->isChecked());
    TSmtpSettingsRecord settings;
    settings.Server = SMTPServerEdit->text();
    // Parsed again because the save may start while the cursor is still in the port field, before
    // the focus-out check has replaced a refused text.
    settings.Port = SmtpPortOfText(SMTPPortEdit->text()).value_or(25);
    settings.SimpleAuthorisation = smtpAuthenticationCheckBox->isChecked();
    settings.Username = smtpAccountEdit->text();
    settings.Password = smtpPasswordEdit->text();
    settings.SenderName = smtpSenderName->text();
    settings.SenderEmail = smtpSenderEmail->text();
    WriteSmtpSettings(settings);
}

#include "moc_InternetPropertyForm.cpp"
