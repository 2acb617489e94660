/*
 * Runs a modal logon dialog that closes with success only when the back-end accepts the typed
 * pair. The constructor builds the fields and wires the buttons; LoginClicked stores the pair as
 * it will be sent and passes it to CheckUser, where 0 means accepted. Execute wraps this and
 * copies the stored pair to the caller. Whether the bureau is connected is read once, at
 * construction, and governs the capitals both while typing and when sending.
 */
#include "clientregister/ui/PasswordDlg.h"

#include "System/Base/ZolMessages.h"
#include "clientregister/BureauFlags.h"
#include "clientregister/VorakProtoConnection.h"
#include "clientregister/ui/ClientRegisterUiLibrary.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kWrongLogonMessage = 2200;
} // namespace

TTiPasswordDlg::TTiPasswordDlg(TTiVorakProtoConnection& backEnd, QWidget* parent)
    : QDialog(parent), m_backEnd(backEnd), m_registerName(ConnectedRegisterName()),
      m_bureauConnected(IsBureauConnected())
{
    setWindowTitle(QString::fromUtf8("Inloggning till %1").arg(m_registerName));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(CreateClientRegisterHeader(this, QString::fromUtf8("Ange användarnamn och lösenord.")));

    auto* form = new QFormLayout;
    form->setContentsMargins(12, 8, 12, 8);
    m_userNameEdit = new QLineEdit(this);
    m_userNameEdit->setObjectName(QStringLiteral("UserNameEdit"));
    // The register keeps its own user names in capitals; the bureau's are typed as they are.
    if (!m_bureauConnected) {
        // textEdited fires for typing but not for setText, so the setText below does not call this
        // lambda again. setText also moves the cursor to the end, so its position is saved first
        // and put back; otherwise typing in the middle of a name would jump.
        connect(m_userNameEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
            const int cursor = m_userNameEdit->cursorPosition();
            m_userNameEdit->setText(text.toUpper());
            m_userNameEdit->setCursorPosition(cursor);
        });
    }
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    auto* userLabel = new QLabel(QString::fromUtf8("&Användarnamn:"), this);
    userLabel->setBuddy(m_userNameEdit);
    auto* passwordLabel = new QLabel(QString::fromUtf8("&Lösenord:"), this);
    passwordLabel->setBuddy(m_passwordEdit);
    form->addRow(userLabel, m_userNameEdit);
    form->addRow(passwordLabel, m_passwordEdit);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    m_loginButton = buttons->addButton(QStringLiteral("Logga in"), QDialogButtonBox::AcceptRole);
    m_loginButton->setDefault(true);
    m_loginButton->setEnabled(false);
    buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    buttons->setContentsMargins(12, 0, 12, 0);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TTiPasswordDlg::LoginClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Uses textChanged, so text set by code switches the button too. Only the name is tested; an
    // empty password can be sent.
    connect(m_userNameEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_loginButton->setEnabled(!text.isEmpty()); });
    setFixedWidth(340);
}

void TTiPasswordDlg::LoginClicked()
{
    if (m_userNameEdit->text().isEmpty())
        return;
    // Capitals are applied again because text set by code bypasses the textEdited handler. The
    // password edit never changes what is typed, so its capitals come only from here: without the
    // bureau "abc" is sent as "ABC", with it as "abc".
    m_checkedUserName = m_bureauConnected ? m_userNameEdit->text() : m_userNameEdit->text().toUpper();
    m_checkedPassword = m_bureauConnected ? m_passwordEdit->text() : m_passwordEdit->text().toUpper();
    if (m_backEnd.CheckUser(m_checkedUserName, m_checkedPassword) == 0) {
        accept();
        return;
    }
    ShowMsg(TZOLMessageKind::Information, kWrongLogonMessage,
            QString::fromUtf8("Användarnamnet och/eller lösenordet som angavs är felaktigt. %1 känner inte till "
                              "användaren eller lösenordet för denna användare.")
                .arg(m_registerName));
    // The user name stays, which keeps the login button enabled for another try.
    m_passwordEdit->clear();
    m_passwordEdit->setFocus();
}

bool TTiPasswordDlg::Execute(TTiVorakProtoConnection& backEnd, QString& userName, QString& password)
{
    // On cancel the caller's two strings are left untouched.
    TTiPasswordDlg dialog(backEnd);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The pair the register accepted, which later logons send again.
    userName = dialog.CheckedUserName();
    password = dialog.CheckedPassword();
    return true;
}

#include "moc_PasswordDlg.cpp"
