/*
 * Keeps the state of an Altinn logon: the user, the system credentials, the one-time code and the
 * time until which the logon counts as valid. EnsureSession accepts a valid session or opens the
 * connect form through the installed dialogs, while AskForPincode requests a challenge and stores
 * the code the user types. Changing the user number, system id or system password ends the
 * session. SetAltinnDialogs must have run before a logon can be asked for.
 */
#include "altinn/AltinnDialogs.h"
#include "altinn/AltinnExceptions.h"
#include "altinn/AltinnManager.h"
#include "altinn/AltinnServices.h"
#include "System/Base/DateTimeValue.h"
#include "platform/Log.h"

#include <algorithm>

namespace {

// A logon stays usable this long after the last call that used it.
constexpr qint64 kAltinnSessionSeconds = 30 * 3600;

// Returns a reference to the static pointer so that SetAltinnDialogs can assign through it.
// Nothing here deletes the object, so its owner must keep it alive until another pointer or null
// is installed.
IAltinnDialogs*& InstalledAltinnDialogs()
{
    static IAltinnDialogs* dialogs = nullptr;
    return dialogs;
}

QString AltinnDigitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

// Restores the cursor however the challenge ends.
class AltinnWaitCursor
{
public:
    AltinnWaitCursor()
    {
        if (IAltinnDialogs* dialogs = AltinnDialogs())
            dialogs->SetWaitCursor(true);
    }
    ~AltinnWaitCursor()
    {
        if (IAltinnDialogs* dialogs = AltinnDialogs())
            dialogs->SetWaitCursor(false);
    }
    AltinnWaitCursor(const AltinnWaitCursor&) = delete;
    AltinnWaitCursor& operator=(const AltinnWaitCursor&) = delete;
};

} // namespace

void SetAltinnDialogs(IAltinnDialogs* dialogs)
{
    InstalledAltinnDialogs() = dialogs;
}

IAltinnDialogs* AltinnDialogs()
{
    return InstalledAltinnDialogs();
}

QString TAltinnManager::AuthMethodName(int method)
{
    static const char* const names[] = {"SMSPin", "AltinnPin", "TaxPin"};
    // Out-of-range methods are clamped: -1 gives SMSPin and 7 gives TaxPin.
    return QString::fromLatin1(names[std::clamp(method, 0, 2)]);
}

TAltinnCredentials TAltinnManager::Credentials() const
{
    TAltinnCredentials credentials;
    credentials.systemUserName = m_dataSystemId;
    credentials.systemPassword = m_dataSystemPassword;
    credentials.userSSN = m_userSsn;
    credentials.userPassword = m_userPassword;
    credentials.userPinCode = m_oneTimeCode;
    credentials.authMethod = AuthMethodName(m_oneTimeCodeMethod);
    return credentials;
}

void TAltinnManager::ClearSession()
{
    SetSessionValid(false);
}

void TAltinnManager::SetUserSsn(const QString& value)
{
    const QString digits = AltinnDigitsOf(value);
    // Compared as digits, so the same number typed with other spacing keeps the session.
    if (digits == m_userSsn)
        return;
    m_userSsn = digits;
    ClearSession();
}

void TAltinnManager::SetDataSystemId(const QString& value)
{
    if (value != m_dataSystemId) {
        m_dataSystemId = value;
        ClearSession();
    }
    // Checked after the assignment: on a throw the new value is already stored and, if it
    // differed, the session has ended.
    if (m_dataSystemId.isEmpty() || m_dataSystemId == QLatin1String("0"))
        throw EAltinnException(QStringLiteral("DatasystemId mangler!"));
}

void TAltinnManager::SetDataSystemPassword(const QString& value)
{
    if (value != m_dataSystemPassword) {
        m_dataSystemPassword = value;
        ClearSession();
    }
    if (m_dataSystemPassword.isEmpty())
        throw EAltinnException(QStringLiteral("Datasystem-passord mangler!"));
}

void TAltinnManager::ValidateOrgNo(const QString& value)
{
    // Stored before the length test, so a refused number stays in m_reporteeNumber; "123 456 789"
    // becomes nine digits and passes.
    m_reporteeNumber = AltinnDigitsOf(value);
    if (m_reporteeNumber.size() != 9 && m_reporteeNumber.size() != 11)
        throw EAltinnException(QStringLiteral("Organisasjonsnummer/fødselsnummer er ugyldig!"));
}

void TAltinnManager::SetSessionValid(bool on)
{
    // Counted on the clock, so the expiry and a later "now" are converted alike.
    SetSessionValidUntil(on, vn::FromQDateTime(vn::CurrentDateTime().addSecs(kAltinnSessionSeconds)));
}

void TAltinnManager::SetSessionValidUntil(bool on, TDateTime until)
{
    m_sessionValid = on;
    m_sessionExpiry = on ? until : 0;
}

bool TAltinnManager::IsSessionValid() const
{
    // The moment of expiry no longer counts, and an empty one-time code makes the session invalid
    // whatever the flag says.
    return m_sessionValid && vn::NowDateTime() < m_sessionExpiry && !m_oneTimeCode.isEmpty();
}

bool TAltinnManager::HasRejectedCredentials() const
{
    const QString id = GetDataSystemId();
    // An empty id must not match, because the remembered id is empty too when nothing has been
    // rejected.
    return !id.isEmpty() && id.compare(m_rejectedDataSystemId, Qt::CaseInsensitive) == 0
           && GetDataSystemPassword().compare(m_rejectedDataSystemPassword, Qt::CaseInsensitive) == 0;
}

void TAltinnManager::ClearRejectedCredentials()
{
    m_rejectedDataSystemId.clear();
    m_rejectedDataSystemPassword.clear();
}

void TAltinnManager::RememberRejected(const QString& message)
{
    // Other faults leave the remembered pair alone, since they do not show that the system
    // credentials were refused.
    if (message.compare(QLatin1String("Incorrect username/password given for system"), Qt::CaseInsensitive) != 0)
        return;
    m_rejectedDataSystemId = m_dataSystemId;
    m_rejectedDataSystemPassword = m_dataSystemPassword;
}

bool TAltinnManager::EnsureSession(int kind)
{
    if (IsSessionValid())
        return true;
    IAltinnDialogs* dialogs = AltinnDialogs();
    if (!dialogs) {
        vn::LogLine(QStringLiteral("Altinn: no logon dialog is installed"));
        return false;
    }
    return dialogs->ShowConnectForm(ConnectFormClass(), kind);
}

bool TAltinnManager::AskForPincode(const QString& ssn, const QString& userPassword, int method)
{
    SetUserSsn(ssn);
    m_oneTimeCodeMethod = method;
    m_userPassword = userPassword;
    IAltinnDialogs* dialogs = AltinnDialogs();
#ifdef VANTREL_DEVELOPER_BUILD
    QString typed = m_oneTimeCode;
    if (dialogs && dialogs->AskDeveloperPincode(typed) && !typed.isEmpty()) {
        m_oneTimeCode = typed;
        return true;
    }
#endif
    try {
        // Destroyed during unwinding, before the catch block runs, so the error is shown with the
        // cursor already restored.
        AltinnWaitCursor wait;
        QString challenge;
        if (!AltinnAuthenticationChallenge(Credentials(), challenge))
            throw EAltinnException(challenge);
        ClearSession();
        QString code;
        if (!dialogs || !dialogs->AskPincode(PincodeFormClass(), challenge, code))
            code.clear();
        // Cancelling stores an empty code, which makes IsSessionValid false. A true result means
        // that a code is held; nothing here marks the session valid.
        m_oneTimeCode = code;
        return !m_oneTimeCode.isEmpty();
    } catch (const std::exception& error) {
        int errorId = 0;
        QString message, detail;
        ParseAltinnFault(error, errorId, message, detail);
        if (dialogs)
            dialogs->ShowError(message);
        ReportFault(QStringLiteral("AskForPincode - AskForPincodeFromAltinnII - Exception"), message, detail);
        return false;
    }
}
