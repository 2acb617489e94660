/*
 * Login and password dialogs, built in code from a set of shared helper functions, and three
 * blocking routines that run them. The Norwegian variants let their base class build the whole
 * dialog and then replace texts and a few settings. A dialog with two password boxes closes
 * through OK only when both agree, ignoring case. The Ask routines write to the caller's strings
 * only after OK, so Cancel leaves them unchanged.
 */
#include "System/Base/ui/UserNameDlg.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ui/UiElem.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace {

// The topics are shared by the Help button and the F1 key, so both open the same page.
const QString kPasswordTopic = QStringLiteral("ChangePassword");
const QString kUserNameTopic = QStringLiteral("UserName");
const QString kUserNameAndPasswordTopic = QStringLiteral("UsernameAndPassword");
const QString kProtectHeading = QStringLiteral("Protect clientdata");
const QString kProtectText = QStringLiteral(
    "To encode the clientdata when saving file enter a password. Otherwise the file will be open for all users.");
constexpr int kUserNameLength = 6;

void PrepareForm(QDialog& form, const QString& caption)
{
    form.setWindowTitle(caption);
    // The font passes on to the child controls, so it is set only here.
    form.setFont(QFont(QStringLiteral("Arial"), 8));
}

QLineEdit* NewEdit(QWidget* owner, const char* name, bool masked)
{
    // The owner deletes the box along with the dialog. The object name lets findChild or a style
    // sheet reach it.
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(QLatin1String(name));
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QLabel* NewLabel(QWidget* owner, const char* name, const QString& text, QWidget* buddy = nullptr)
{
    auto* label = new QLabel(text, owner);
    label->setObjectName(QLatin1String(name));
    // With a buddy, the letter after "&" becomes a shortcut that moves the focus to that control;
    // without one, the "&" would show as plain text.
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

QPushButton* NewButton(QWidget* owner, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, owner);
    button->setObjectName(QLatin1String(name));
    return button;
}

// OK, Cancel and Help at the bottom right: OK (the default button) runs `ok`, Cancel closes the
// dialog, Help shows the topic.
QHBoxLayout* ButtonRow(QDialog* form, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help,
                       const QString& topic, const std::function<void()>& onOk)
{
    // The three button references are filled in for the caller, which keeps them as members.
    ok = NewButton(form, "OKButton", QStringLiteral("OK"));
    cancel = NewButton(form, "CancelButton", QStringLiteral("Cancel"));
    help = NewButton(form, "HelpButton", QStringLiteral("&Help"));
    ok->setDefault(true);
    // The dialog is the context of the connection, so the callback ends with it.
    QObject::connect(ok, &QPushButton::clicked, form, onOk);
    QObject::connect(cancel, &QPushButton::clicked, form, &QDialog::reject);
    // The topic is captured by value, since the button may be clicked long after this function has
    // returned.
    QObject::connect(help, &QPushButton::clicked, form, [topic] { ShowHelpTopic(topic); });
    // Made without a parent; the caller's addLayout takes ownership.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addWidget(help);
    return row;
}

// The bold heading and the explanation above the password boxes.
QLabel* NewHeading(QWidget* owner)
{
    auto* heading = NewLabel(owner, "Label1", kProtectHeading);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    return heading;
}

QLabel* NewExplanation(QWidget* owner)
{
    auto* text = NewLabel(owner, "Label2", kProtectText);
    // Without wrapping, the long text would stretch the dialog to the width of a single line.
    text->setWordWrap(true);
    return text;
}

bool IsPlainF1(const QKeyEvent* event)
{
    // F1 together with Shift, Ctrl or Alt is left to the normal key handling.
    return event->key() == Qt::Key_F1 &&
           !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

bool SameIgnoringCase(const QString& a, const QString& b)
{
    // Two empty texts are equal, so a password dialog can be accepted with both boxes empty.
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// The window the dialogs centre on.
QWidget* Owner()
{
    // This is null while no window of the program is active; the dialog then has no parent.
    return QApplication::activeWindow();
}

} // namespace

// ---- TPasswordDlgForm ----

TPasswordDlgForm::TPasswordDlgForm(QWidget* owner) : TUiDlgForm(owner)
{
    PrepareForm(*this, QStringLiteral("Password"));
    // The boxes are created before their labels, because each label needs its box as buddy.
    m_passwordEdit = NewEdit(this, "PasswordEdit", true);
    m_verifyEdit = NewEdit(this, "VerifieraPEdit", true);
    auto* fields = new QFormLayout;
    fields->addRow(NewLabel(this, "PasswordLabel", QStringLiteral("&Password:"), m_passwordEdit), m_passwordEdit);
    fields->addRow(NewLabel(this, "VerifieraLabel", QStringLiteral("&Confirm:"), m_verifyEdit), m_verifyEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewHeading(this));
    layout->addWidget(NewExplanation(this));
    layout->addLayout(fields);
    layout->addLayout(ButtonRow(this, m_okButton, m_cancelButton, m_helpButton, kPasswordTopic,
                                [this] { OKButtonClick(); }));
    m_passwordEdit->setFocus();
}

TPasswordDlgForm::~TPasswordDlgForm()
{
    // Waiting events, such as repaints, are handled before the caller goes on. The base
    // destructor, which puts the cursor back, runs after this.
    ProcessPendingMessages();
}

void TPasswordDlgForm::OKButtonClick()
{
    // "Abc" and "abC" match here; AskPassword later turns the result into upper case, so the
    // difference does not reach its caller.
    if (SameIgnoringCase(m_passwordEdit->text(), m_verifyEdit->text())) {
        accept();
        return;
    }
    bool dontShow = false;
    // The dialog stays open after the message. dontShow only fills the parameter and is not read
    // afterwards.
    ShowMessageByTag(QStringLiteral("F3750"), 10153, {}, dontShow, false, QString(), -1);
    // Both boxes are emptied and the focus returns to the first, as the masked text gives no hint
    // which entry was mistyped.
    m_passwordEdit->setFocus();
    m_passwordEdit->clear();
    m_verifyEdit->clear();
}

void TPasswordDlgForm::keyPressEvent(QKeyEvent* event)
{
    if (IsPlainF1(event)) {
        ShowHelpTopic(kPasswordTopic);
        return;
    }
    // The base class has to get the other keys, since it handles Enter as Tab.
    TUiDlgForm::keyPressEvent(event);
}

// ---- TUserNameDlgForm ----

TUserNameDlgForm::TUserNameDlgForm(QWidget* owner) : QDialog(owner)
{
    PrepareForm(*this, QStringLiteral("Login"));
    m_nameEdit = NewEdit(this, "NameEdit", false);
    m_nameEdit->setMaxLength(kUserNameLength);
    m_nameLabel = NewLabel(this, "NamnLabel", QStringLiteral("&Username:"), m_nameEdit);
    auto* fields = new QFormLayout;
    fields->addRow(m_nameLabel, m_nameEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    // OK accepts at once with no test of the name, so AskUserName can return true with an empty
    // name.
    layout->addLayout(
        ButtonRow(this, m_okButton, m_cancelButton, m_helpButton, kUserNameTopic, [this] { accept(); }));
    m_nameEdit->setFocus();
}

TUserNameDlgForm::~TUserNameDlgForm()
{
    // This also serves the derived dialog, whose own part is already gone when the events run.
    ProcessPendingMessages();
}

void TUserNameDlgForm::keyPressEvent(QKeyEvent* event)
{
    if (IsPlainF1(event)) {
        if (m_f1ShowsHelp)
            ShowHelpTopic(kUserNameTopic);
        // F1 is consumed even when help is switched off, so it never reaches QDialog.
        return;
    }
    QDialog::keyPressEvent(event);
}

TNoUsernameDlgForm::TNoUsernameDlgForm(QWidget* owner) : TUserNameDlgForm(owner)
{
    // The controls already exist, because the base constructor has run; only their texts change.
    // The new label has no "&", so the shortcut to the name box disappears.
    setWindowTitle(QStringLiteral("Innlogging"));
    NamnLabel()->setText(QStringLiteral("Brukernavn:"));
    NameEdit()->setToolTip(QStringLiteral("Angi et brukernavn"));
    OKButton()->setText(QStringLiteral("&OK"));
    CancelButton()->setText(QStringLiteral("&Avbryt"));
    m_f1ShowsHelp = false;
}

// ---- TUserNameAndPasswordForm ----

TUserNameAndPasswordForm::TUserNameAndPasswordForm(QWidget* owner) : QDialog(owner)
{
    PrepareForm(*this, QStringLiteral("Login"));
    // Listing the hints explicitly leaves the title bar without a close button. Esc still rejects
    // the dialog through QDialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_nameEdit = NewEdit(this, "NameEdit", false);
    m_nameEdit->setMaxLength(kUserNameLength);
    m_passwordEdit = NewEdit(this, "PasswordEdit", true);
    m_verifyEdit = NewEdit(this, "VerifieraPEdit", true);
    m_nameLabel = NewLabel(this, "NamnLabel", QStringLiteral("&Username"), m_nameEdit);
    m_passwordLabel = NewLabel(this, "PasswordLabel", QStringLiteral("&Password:"), m_passwordEdit);
    m_verifyLabel = NewLabel(this, "VerifieraLabel", QStringLiteral("&Confirm:"), m_verifyEdit);
    m_heading = NewHeading(this);
    m_explanation = NewExplanation(this);
    // Two separate form layouts are used so that the heading and the explanation can stand between
    // the name and the passwords.
    auto* name = new QFormLayout;
    name->addRow(m_nameLabel, m_nameEdit);
    auto* passwords = new QFormLayout;
    passwords->addRow(m_passwordLabel, m_passwordEdit);
    passwords->addRow(m_verifyLabel, m_verifyEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(name);
    layout->addWidget(m_heading);
    layout->addWidget(m_explanation);
    layout->addLayout(passwords);
    layout->addLayout(ButtonRow(this, m_okButton, m_cancelButton, m_helpButton, kUserNameAndPasswordTopic,
                                [this] { OKButtonClick(); }));
    m_nameEdit->setFocus();
}

TUserNameAndPasswordForm::~TUserNameAndPasswordForm()
{
    ProcessPendingMessages();
}

void TUserNameAndPasswordForm::OKButtonClick()
{
    // An empty name makes OK do nothing: the dialog stays open and no message appears.
    if (m_nameEdit->text().isEmpty())
        return;
    if (SameIgnoringCase(m_passwordEdit->text(), m_verifyEdit->text())) {
        accept();
        return;
    }
    ShowMsg(TZOLMessageKind::Error, 3750, QStringLiteral("Confirmation differs, try again"));
    // Only the passwords are cleared; the name stays, so the user need not type it again.
    m_passwordEdit->clear();
    m_verifyEdit->clear();
}

void TUserNameAndPasswordForm::keyPressEvent(QKeyEvent* event)
{
    if (IsPlainF1(event)) {
        ShowHelpTopic(kUserNameAndPasswordTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

TNoUsernameAndPasswordForm::TNoUsernameAndPasswordForm(QWidget* owner) : TUserNameAndPasswordForm(owner)
{
    setWindowTitle(QStringLiteral("Innlogging"));
    // The selector names this class, so the white background applies to the dialog and not to its
    // boxes and buttons. If the class is renamed, this text has to follow.
    setStyleSheet(QStringLiteral("TNoUsernameAndPasswordForm { background: white; }"));
    NamnLabel()->setText(QStringLiteral("Brukernavn:"));
    NameEdit()->setToolTip(QStringLiteral("Angi et brukernavn"));
    // The base class keeps heading and explanation as members so that they can be reworded here.
    HeadingLabel()->setText(QStringLiteral("Passordbeskyttelse (valgfritt):"));
    ExplanationLabel()->setText(QStringLiteral("Beskytt klientfiler med dette passordet:"));
    ExplanationLabel()->setBuddy(PasswordEdit());
    // The English password label gives way to the explanation above the box.
    PasswordLabel()->hide();
    PasswordEdit()->setToolTip(QStringLiteral("Velg å passordbeskytte klientfilene ved å angi et passord her"));
    VerifieraLabel()->setText(QStringLiteral("Gjenta passord:"));
    VerifieraPEdit()->setToolTip(QStringLiteral("Gjenta passordet her"));
    OKButton()->setText(QStringLiteral("&OK"));
    CancelButton()->setText(QStringLiteral("&Avbryt"));
}

// ---- the routines ----

bool AskPassword(QString& text)
{
    TPasswordDlgForm form(Owner());
    if (form.exec() != QDialog::Accepted)
        return false;
    // Upper case makes the result independent of how it was typed: "abc" and "ABC" both give
    // "ABC".
    text = form.PasswordEdit()->text().toUpper();
    return true;
}

bool AskUserName(QString& name)
{
    TNoUsernameDlgForm form(Owner());
    // The caller's name is offered as the default. The box holds at most 6 characters, so
    // "ABCDEFGH" appears as "ABCDEF".
    form.NameEdit()->setText(name);
    if (form.exec() != QDialog::Accepted)
        return false;
    name = form.NameEdit()->text().toUpper();
    return true;
}

bool AskUserNameAndPassword(QString& name, QString& password)
{
    TNoUsernameAndPasswordForm form(Owner());
    form.NameEdit()->setText(name);
    if (form.exec() != QDialog::Accepted)
        return false;
    // Both values are returned as typed, unlike in AskUserName and AskPassword. The password comes
    // from the first box: with "Abc" and "abc" entered, the caller gets "Abc".
    name = form.NameEdit()->text();
    password = form.PasswordEdit()->text();
    return true;
}

#include "moc_UserNameDlg.cpp"
