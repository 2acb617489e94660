/*
 * Holds the widget for choosing the Internet policy and the dialog for the HTTP proxy. The policy
 * frame maps three radio buttons to the numbers 0, 1 and 2 and writes the choice to the user's
 * registry key. The proxy dialog is driven by EditProxySettings, which loads the stored record,
 * runs the dialog and saves only after it was accepted. Inside the dialog, accept compares the two
 * passwords, UpdateEnabled follows the two check boxes, and the event filter clears a port text
 * that is no number.
 */
#include "shell/mail/ui/InternetSettings.h"

#include "shell/mail/ui/MailUiWidgets.h"
#include "System/Base/HttpProxy.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/ShellLaunch.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/UIHelpMethods.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Message number for the mismatch that accept reports.
constexpr int kPasswordsDiffer = 2900;
const QString kProxyHelpTopic = QStringLiteral("Http_proxy_DLG");

} // namespace

// The three buttons share the group box as parent, which is what makes Qt keep them mutually
// exclusive. None is checked until LoadConnectionType runs.
TInternetSettingsFrame::TInternetSettingsFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("InternetSettingsFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QGroupBox(QStringLiteral("Internet policy"), this);
    auto* buttons = new QVBoxLayout(panel);
    NotConnectedRadioButton = new QRadioButton(QStringLiteral("&Not connected"), panel);
    NotConnectedRadioButton->setObjectName(QStringLiteral("NotConnectedRadioButton"));
    ModemRadioButton = new QRadioButton(QStringLiteral("&Always ask before using the Internet"), panel);
    ModemRadioButton->setObjectName(QStringLiteral("ModemRadioButton"));
    LanRadioButton = new QRadioButton(QStringLiteral("&Don't ask before using the Internet"), panel);
    LanRadioButton->setObjectName(QStringLiteral("LanRadioButton"));
    for (QRadioButton* button : {NotConnectedRadioButton, ModemRadioButton, LanRadioButton})
        buttons->addWidget(button);
    layout->addWidget(panel);
}

std::uint8_t TInternetSettingsFrame::ConnectionType()
{
    return GetInternetConnectionType();
}

void TInternetSettingsFrame::LoadConnectionType()
{
    // The position in this array is the stored number, so the order must match SaveConnectionType:
    // 0 not connected, 1 ask, 2 do not ask. ConnectionType has to stay within 0 to 2, as its
    // result is used directly as the index.
    QRadioButton* const buttons[] = {NotConnectedRadioButton, ModemRadioButton, LanRadioButton};
    buttons[ConnectionType()]->setChecked(true);
}

void TInternetSettingsFrame::SaveConnectionType()
{
    // The last value also covers the case where no button is checked: neither test holds, so 2 is
    // stored, the same number as for not asking.
    const qint32 type = NotConnectedRadioButton->isChecked() ? 0 : ModemRadioButton->isChecked() ? 1 : 2;
    // The registry path is built from the common settings, so without them there is no key to
    // write to and the choice is dropped.
    const TZolCommonSettings* common = GetZolCommonSettings();
    if (!common)
        return;
    try {
        vn::Registry registry(vn::RegistryHive::CurrentUser, false);
        if (registry.OpenKey(u'\\' + common->Path() + QStringLiteral("InternetConnection"), true))
            registry.WriteInteger(QStringLiteral("ConnectionType"), type);
    } catch (const Exception& e) {
        // A registry failure is logged and goes no further, so a caller that saves more settings
        // after this one can carry on.
        vn::LogLine(QStringLiteral("TInternetSettingsFrame.SaveConnectionType: ") + e.Message());
    }
}

// BuildMainPanel must run before the connections at the end, because it creates the
// BasicAuthorisationCheckBox and PortEdit they use. The fields stay empty until LoadSettings is
// called.
TProxySettingsForm::TProxySettingsForm(QWidget* owner) : TUiDlgForm(owner)
{
    setObjectName(QStringLiteral("ProxySettingsForm"));
    setWindowTitle(QStringLiteral("HTTP Proxy"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(QStringLiteral("HTTP Proxy"), this);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    auto* explanation = new QLabel(QStringLiteral("Enter settings to connect to Internet using a proxyserver with "
                                                  "HTTP. Functions like updating the program are using these "
                                                  "settings."),
                                   this);
    explanation->setWordWrap(true);
    layout->addWidget(header);
    layout->addWidget(explanation);
    UseProxyCheckBox = new QCheckBox(QStringLiteral("&Connect via proxy"), this);
    UseProxyCheckBox->setObjectName(QStringLiteral("UseProxyCheckBox"));
    layout->addWidget(UseProxyCheckBox);
    layout->addWidget(BuildMainPanel());

    auto* buttons = new QHBoxLayout;
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CloseButton = new QPushButton(QStringLiteral("Cancel"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    buttons->addStretch();
    for (QPushButton* button : {OKButton, CloseButton, HelpButton})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, &TProxySettingsForm::accept);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpTopic(kProxyHelpTopic); });
    // Both boxes lead to the same method, which works out the whole state anew from the two check
    // marks. It therefore does not matter which was clicked or in what order.
    connect(UseProxyCheckBox, &QCheckBox::clicked, this, &TProxySettingsForm::UpdateEnabled);
    connect(BasicAuthorisationCheckBox, &QCheckBox::clicked, this, &TProxySettingsForm::UpdateEnabled);
    PortEdit->installEventFilter(this);
}

// The labels and fields are made direct children of MainPanel, not of some inner container.
// UpdateEnabled looks at direct children only, so a control nested deeper would not follow the
// proxy box.
QWidget* TProxySettingsForm::BuildMainPanel()
{
    MainPanel = new QWidget(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    auto* layout = new QVBoxLayout(MainPanel);
    auto* form = new QFormLayout;
    ServerEdit = MailLineEdit("ServerEdit", MainPanel);
    PortEdit = MailLineEdit("PortEdit", MainPanel);
    form->addRow(MailBuddyLabel(QStringLiteral("&Server:"), "ServerLabel", ServerEdit, MainPanel), ServerEdit);
    form->addRow(MailBuddyLabel(QStringLiteral("&Port:"), "PortLabel", PortEdit, MainPanel), PortEdit);
    layout->addLayout(form);
    BasicAuthorisationCheckBox =
        new QCheckBox(QStringLiteral("C&onnect to proxy using username and password"), MainPanel);
    BasicAuthorisationCheckBox->setObjectName(QStringLiteral("BasicAuthorisationCheckBox"));
    layout->addWidget(BasicAuthorisationCheckBox);
    layout->addWidget(BuildAuthorisationPanel());
    return MainPanel;
}

// Needs MainPanel to exist already, since it becomes the parent. Controls added here follow both
// check boxes through UpdateEnabled, again only as direct children of the panel.
QWidget* TProxySettingsForm::BuildAuthorisationPanel()
{
    AuthorisationPanel = new QWidget(MainPanel);
    AuthorisationPanel->setObjectName(QStringLiteral("AuthorisationPanel"));
    auto* form = new QFormLayout(AuthorisationPanel);
    UserEdit = MailLineEdit("UserEdit", AuthorisationPanel);
    PasswordEdit = MailLineEdit("PasswordEdit", AuthorisationPanel);
    Password2Edit = MailLineEdit("Password2Edit", AuthorisationPanel);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    Password2Edit->setEchoMode(QLineEdit::Password);
    form->addRow(MailBuddyLabel(QStringLiteral("&Username:"), "UserLabel", UserEdit, AuthorisationPanel), UserEdit);
    form->addRow(MailBuddyLabel(QStringLiteral("P&assword:"), "PasswordLabel", PasswordEdit, AuthorisationPanel),
                 PasswordEdit);
    form->addRow(MailBuddyLabel(QStringLiteral("Co&nfirm password:"), "Password2Label", Password2Edit,
                               AuthorisationPanel),
                 Password2Edit);
    EmbeddedHelpPanel = new QLabel(QStringLiteral("The password is stored encrypted."), AuthorisationPanel);
    // UpdateEnabled recognises the note by the start of this name, so renaming it would make the
    // note greyed out instead of hidden.
    EmbeddedHelpPanel->setObjectName(QStringLiteral("EmbeddedHelpPanel"));
    EmbeddedHelpPanel->setAutoFillBackground(true);
    form->addRow(EmbeddedHelpPanel);
    return AuthorisationPanel;
}

// The password goes into both fields so that an untouched dialog passes the comparison in accept.
// UpdateEnabled runs last on either branch, because checking a box in code does not emit clicked.
void TProxySettingsForm::LoadSettings()
{
    TZOLHttproxySettingsRecord record;
    if (ReadHttpProxySettings(record)) {
        UseProxyCheckBox->setChecked(record.Enabled);
        ServerEdit->setText(record.Server);
        PortEdit->setText(QString::number(record.Port));
        BasicAuthorisationCheckBox->setChecked(record.BasicAuthorisation);
        UserEdit->setText(record.Username);
        PasswordEdit->setText(record.Password);
        Password2Edit->setText(record.Password);
    } else {
        UseProxyCheckBox->setChecked(true);
        BasicAuthorisationCheckBox->setChecked(false);
    }
    UpdateEnabled();
}

// Meant to follow a successful accept, where both password fields are known to be equal; that is
// why reading the second one alone is enough.
void TProxySettingsForm::SaveSettings()
{
    TZOLHttproxySettingsRecord record;
    record.Enabled = UseProxyCheckBox->isChecked();
    record.Server = ServerEdit->text();
    bool number = false;
    const int port = PortEdit->text().trimmed().toInt(&number);
    // Surrounding blanks are ignored, so " 8080 " gives 8080, while an empty field gives 0.
    record.Port = number ? port : 0;
    record.BasicAuthorisation = BasicAuthorisationCheckBox->isChecked();
    record.Username = UserEdit->text();
    record.Password = Password2Edit->text();
    WriteHttpProxySettings(record);
}

// With the proxy on and the password box off, server, port and the password box itself are
// enabled, the user and password fields are disabled and the note is hidden. With the proxy off,
// both tests fail and everything in the two panels is disabled or hidden.
void TProxySettingsForm::UpdateEnabled()
{
    const bool proxy = UseProxyCheckBox->isChecked();
    for (QWidget* child : MainPanel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The inner panel is skipped because its children are set one by one below, where they
        // depend on both boxes.
        if (child != AuthorisationPanel)
            child->setEnabled(proxy);
    }
    const bool both = proxy && BasicAuthorisationCheckBox->isChecked();
    for (QWidget* child : AuthorisationPanel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->objectName().startsWith(QLatin1String("EmbeddedHelp"), Qt::CaseInsensitive))
            child->setVisible(both);
        else
            child->setEnabled(both);
    }
}

// On a mismatch the base accept is not reached, so the dialog stays open and nothing is saved.
// Both fields are emptied because hidden characters give no clue to which one was mistyped.
void TProxySettingsForm::accept()
{
    if (PasswordEdit->text() != Password2Edit->text()) {
        ShowMsg(TZOLMessageKind::Error, kPasswordsDiffer,
                QStringLiteral("The password differs from the confirmed password."));
        PasswordEdit->clear();
        Password2Edit->clear();
        // The password field can be disabled here, as the comparison is made whether or not the
        // boxes are checked, and a disabled widget cannot take the focus.
        if (PasswordEdit->isEnabled())
            PasswordEdit->setFocus();
        return;
    }
    TUiDlgForm::accept();
}

// F1 is used up here and does not reach the base class. Shift+F1 and the other keys go on to it,
// which keeps the usual dialog keys working.
void TProxySettingsForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && !(event->modifiers() & Qt::ShiftModifier)) {
        ShowHelpTopic(kProxyHelpTopic);
        return;
    }
    TUiDlgForm::keyPressEvent(event);
}

bool TProxySettingsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PortEdit && event->type() == QEvent::FocusOut) {
        bool number = false;
        PortEdit->text().trimmed().toInt(&number);
        // An empty field is accepted without a beep. The emptiness test uses the untrimmed text,
        // so a field holding only blanks is not a number and not empty, and gets cleared just like
        // "80a".
        if (!number && !PortEdit->text().isEmpty()) {
            TUIHelpMethods::Beep();
            PortEdit->clear();
        }
    }
    return TUiDlgForm::eventFilter(watched, event);
}

// True means the user confirmed and the values were handed over for storing; on false the stored
// record is untouched.
bool EditProxySettings(QWidget* owner)
{
    TProxySettingsForm form(owner ? owner : QApplication::activeWindow());
    form.LoadSettings();
    if (form.exec() != QDialog::Accepted)
        return false;
    // The form is hidden by now but still alive on the stack, so its widgets can still be read.
    form.SaveSettings();
    return true;
}

#include "moc_InternetSettings.cpp"
