/*
 * Runs the logon dialog from prefilled fields to the request for a one-time code. ShowConnectForm
 * creates the form, fills in the identity number and the code kinds, and then blocks in exec.
 * Continue runs CheckInput and hands the three values to the manager's AskForPincode; only a true
 * answer closes the dialog as accepted. The code kind travels as its position in the list: the
 * destructor stores that index and AltinnStoredAuthMethod reads it back for the next dialog.
 */
#include "altinn/ui/AltinnConnectForm.h"

#include "altinn/AltinnManager.h"
#include "altinn/AltinnPrefillManager.h"
#include "altinn/ui/AltinnUiLibrary.h"
#include "System/Base/ZolSettings.h"
#include "framework/ui/FrameworkApplication.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kConnectSection = QStringLiteral("Altinn");
const QString kConnectMethodValue = QStringLiteral("Authentication Method");

// Backspace, Ctrl+V, the blank and the digits pass; every other typed character is dropped.
bool ConnectKeyAllowed(const QString& text)
{
    // Keys such as the arrows carry no text and must pass, or the caret could not be moved from
    // the keyboard.
    if (text.isEmpty())
        return true;
    const QChar c = text.front();
    return c == QChar(8) || c == QChar(22) || c == u' ' || (c >= u'0' && c <= u'9');
}

} // namespace

EAltinnConnectFormException::EAltinnConnectFormException(const QString& message, QWidget* control)
    : EAltinnException(message)
{
    // A null control is allowed and leaves the focus where it is.
    if (control)
        control->setFocus();
}

TAltinnConnectForm::TAltinnConnectForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Koble til Altinn"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" Innlogging: "), this);
    auto* form = new QFormLayout(group);
    // The list stays empty here and its index is -1 until ShowConnectForm adds the entries;
    // CheckInput refuses that index.
    AuthMethodComboBox = new QComboBox(group);
    UserPasswordEdit = new QLineEdit(group);
    UserPasswordEdit->setEchoMode(QLineEdit::Password);
    UserSSNEdit = new QLineEdit(group);
    // The filter sees key presses only, so text set by the program or pasted from a menu reaches
    // the field unchecked.
    UserSSNEdit->installEventFilter(this);
    form->addRow(QStringLiteral("Fødselsnr.:"), UserSSNEdit);
    form->addRow(QStringLiteral("Personlig passord:"), UserPasswordEdit);
    form->addRow(QStringLiteral("Engangskode:"), AuthMethodComboBox);
    layout->addWidget(group);
    ContinueButton = new QPushButton(QStringLiteral("&Fortsett"), this);
    ContinueButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Avbryt"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ContinueButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(ContinueButton, &QPushButton::clicked, this, &TAltinnConnectForm::ContinueButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The combo box can still be read here because child widgets are destroyed later, in the base
// class destructor. An index of -1 may be written; it is clamped to 0 when read.
TAltinnConnectForm::~TAltinnConnectForm()
{
    // Kept also after Cancel: the next logon starts with the same kind of code.
    if (TZOLSettings::IsInitialized())
        TZOLSettings::GetInstance().WriteInteger(kConnectSection, kConnectMethodValue, false,
                                                 AuthMethodComboBox->currentIndex());
}

bool TAltinnConnectForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == UserSSNEdit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true swallows the key before the field sees it.
        if (!ConnectKeyAllowed(key->text()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TAltinnConnectForm::CheckInput()
{
    const QString ssn = UserSSNEdit->text();
    if (ssn.isEmpty())
        throw EAltinnConnectFormException(QStringLiteral("Du må angi ditt fødselsnr"), UserSSNEdit);
    // Blanks may be typed between the groups; the number itself is eleven digits.
    QString digits = ssn;
    // Six digits, a blank and five digits make 12 characters here but count as 11 after the
    // removal.
    digits.remove(u' ');
    const bool allDigits = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (digits.size() != 11 || !allDigits)
        throw EAltinnConnectFormException(QStringLiteral("Fødselsnr må ha 11 siffer"), UserSSNEdit);
    if (UserPasswordEdit->text().isEmpty())
        throw EAltinnConnectFormException(QStringLiteral("Du må angi ditt passord"), UserPasswordEdit);
    const int method = AuthMethodComboBox->currentIndex();
    // The bounds 0 to 2 match the three strings of AltinnAuthMethodEntries, so a new entry needs a
    // new upper bound too.
    if (method < 0 || method > 2)
        throw EAltinnConnectFormException(QStringLiteral("Du må angi hva slags engangskode du ønsker å bruke"),
                                          AuthMethodComboBox);
}

void TAltinnConnectForm::ContinueButtonClick()
{
    // Failed checks and errors from the manager end in the handler below, and the dialog stays
    // open for another try.
    try {
        CheckInput();
        TAltinnManager* manager = TAltinnManager::Instance();
        // The number is passed on as typed, blanks included.
        if (manager && manager->AskForPincode(UserSSNEdit->text(), UserPasswordEdit->text(),
                                              AuthMethodComboBox->currentIndex()))
            accept();
    } catch (const std::exception& error) {
        HandleApplicationException(TExceptionSender::Of(this), error);
    }
}

QStringList AltinnAuthMethodEntries()
{
    // The position is the number that is stored and passed on; reordering would change the meaning
    // of indexes already saved.
    return {QStringLiteral("På SMS"), QStringLiteral("Brev fra Altinn"), QStringLiteral("Brev fra skatteetaten")};
}

int AltinnStoredAuthMethod(int entries)
{
    const int stored = TZOLSettings::IsInitialized()
                           ? TZOLSettings::GetInstance().ReadInteger(kConnectSection, kConnectMethodValue, false, 0)
                           : 0;
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not permit.
    // A stored 5 with three entries gives 2; with no entries the result is 0.
    return std::clamp(stored, 0, std::max(entries - 1, 0));
}

bool ShowConnectForm(const QString& formClass, int purpose)
{
    // Owning the form here destroys it on return, and that is when the chosen method gets stored.
    std::unique_ptr<TAltinnConnectForm> form(CreateAltinnFormAs<TAltinnConnectForm>(formClass, nullptr));
    TAltinnManager* manager = TAltinnManager::Instance();
    TAltinnPrefillManager* prefill = TAltinnPrefillManager::Instance();
    // Purposes from 2 up take the number from the prefill manager; when there is none they fall
    // back to the submission manager.
    if (purpose >= 2 && prefill)
        form->UserSSNEdit->setText(prefill->GetUserSsn());
    else if (manager)
        form->UserSSNEdit->setText(manager->GetUserSsn());
    form->AuthMethodComboBox->addItems(AltinnAuthMethodEntries());
    // The entries must be in place first, since their count limits the index.
    form->AuthMethodComboBox->setCurrentIndex(AltinnStoredAuthMethod(form->AuthMethodComboBox->count()));
    return form->exec() == QDialog::Accepted;
}

#include "moc_AltinnConnectForm.cpp"
