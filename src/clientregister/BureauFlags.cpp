/*
 * Keeps two on/off states of the bureau link, used and connected, and offers helpers for
 * checked-out folders, period keys and version comparison. Each state has a stored value and an
 * effective one. A per-user registry switch can force the effective value to false while the
 * stored one waits to be restored. Setters change the fields first and then pass the getter's
 * result to an observer list, so observers hear what callers would read. The free functions at the
 * end reach the states through one shared manager.
 */
#include "clientregister/BureauFlags.h"

#include "System/Base/ZolDate.h"
#include "System/Base/ZolSettings.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/Registry.h"

#include <QDir>
#include <QStandardPaths>
#include <cmath>

namespace {

const QString kBureauKey = QStringLiteral("\\SOFTWARE\\Tarvesk\\Tolm\u00e5\\");
const QString kIsBureauUsed = QStringLiteral("IsBureauUsed");
const QString kShutOffUsed = QStringLiteral("ShutOffIsBureauUsed");
const QString kShutOffConnected = QStringLiteral("ShutOffIsBureauConnected");
const QString kSpecialFoldersKey = QStringLiteral("\\Software\\Tormelund Lavrenk\\SpecialFolders");
const QString kCheckedOutName = QStringLiteral("Utcheckade filer");

// A flag of the bureau key: true only when the value exists and reads as true. The per-user key
// is created when missing, so the switches have a place to be written.
bool ReadBureauFlag(const QString& name, bool perUser)
{
    try {
        vn::Registry registry(perUser ? vn::RegistryHive::CurrentUser : vn::RegistryHive::LocalMachine, !perUser);
        if (perUser && !registry.KeyExists(kBureauKey))
            registry.OpenKey(kBureauKey, true);
        if (!registry.OpenKeyReadOnly(kBureauKey) || !registry.ValueExists(name))
            return false;
        return registry.ReadBool(name);
    } catch (const Exception& e) {
        // A registry failure counts as false, so an unreadable shut-off switch leaves the bureau
        // states in force.
        vn::LogLine(QStringLiteral("Bureau flag %1 unreadable: %2").arg(name, e.Message()));
        return false;
    }
}

void WriteBureauSwitch(const QString& name, bool value)
{
    try {
        vn::Registry registry(vn::RegistryHive::CurrentUser);
        if (registry.OpenKey(kBureauKey, true))
            registry.WriteBool(name, value);
    } catch (const Exception& e) {
        vn::LogLine(QStringLiteral("Bureau switch %1 not written: %2").arg(name, e.Message()));
    }
}

QString SpecialFolderOverride(int csidl)
{
    QString result;
    const QString name = QString::number(csidl);
    // The machine hive is read last, so its value replaces a per-user one when both exist. The try
    // block sits inside the loop so that a failure in one hive neither stops the other nor drops a
    // value already found.
    for (const auto hive : {vn::RegistryHive::CurrentUser, vn::RegistryHive::LocalMachine}) {
        try {
            vn::Registry registry(hive, true);
            if (registry.OpenKeyReadOnly(kSpecialFoldersKey) && registry.ValueExists(name))
                result = registry.ReadString(name);
        } catch (const Exception& e) {
            vn::LogLine(QStringLiteral("Special folder %1 unreadable: %2").arg(name, e.Message()));
        }
    }
    return result;
}

QString SpecialFolder(int csidl)
{
    QString folder = SpecialFolderOverride(csidl);
    if (folder.isEmpty()) {
        // The desktop is the only special folder the register's callers ask for.
        folder = csidl == 5 ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                            : QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    }
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// Gives 0 for a value that cannot be decoded as a date.
int YearOf(TDateTime value)
{
    int year = 0, month = 0, day = 0;
    return vn::DecodeDate(value, year, month, day) ? year : 0;
}

} // namespace

void TBooleanObserverList::SetValue(bool value)
{
    if (value == m_value)
        return;
    // Observers are told before m_value changes, so during the notification the list still holds
    // the old value.
    Notify(value);
    m_value = value;
}

TBureauFlagManager::TBureauFlagManager()
{
    // The registry value is kept even when the switch is on, so that turning the switch off later
    // can bring it back without another read.
    m_storedUsed = ReadBureauFlag(kIsBureauUsed, false);
    m_effectiveUsed = ReadBureauFlag(kShutOffUsed, true) ? false : m_storedUsed;
    // The lists start from the current values, so the first notification comes with the first real
    // change. The effective fields must be set before this.
    m_connectedObservers = TBooleanObserverList(GetIsBureauConnected());
    m_usedObservers = TBooleanObserverList(GetIsBureauUsed());
}

bool TBureauFlagManager::GetIsBureauUsed() const
{
    // The handler works on a local copy, so nothing it does to that copy alters m_effectiveUsed.
    bool value = m_effectiveUsed;
    if (OnGetUsed)
        OnGetUsed(value);
    return value;
}

bool TBureauFlagManager::GetIsBureauConnected() const
{
    bool value = m_effectiveConnected;
    if (OnGetConnected)
        OnGetConnected(value);
    return value;
}

void TBureauFlagManager::SetIsBureauConnected(bool value)
{
    // The real state is recorded even while shut off. If the link drops in that time, lifting the
    // switch restores false, not the older true.
    m_storedConnected = value;
    m_effectiveConnected = GetShutOffIsBureauConnected() ? false : value;
    m_connectedObservers.SetValue(GetIsBureauConnected());
}

bool TBureauFlagManager::GetShutOffIsBureauUsed() const
{
    return ReadBureauFlag(kShutOffUsed, true);
}

bool TBureauFlagManager::GetShutOffIsBureauConnected() const
{
    return ReadBureauFlag(kShutOffConnected, true);
}

void TBureauFlagManager::SetShutOffIsBureauConnected(bool value)
{
    // Without this check, a second switch-on would store the already forced false and lose the
    // state to restore.
    if (value == GetShutOffIsBureauConnected())
        return;
    WriteBureauSwitch(kShutOffConnected, value);
    if (value) {
        m_storedConnected = m_effectiveConnected;
        m_effectiveConnected = false;
    } else {
        m_effectiveConnected = m_storedConnected;
    }
    m_connectedObservers.SetValue(GetIsBureauConnected());
}

void TBureauFlagManager::SetShutOffIsBureauUsed(bool value)
{
    if (value != GetShutOffIsBureauUsed()) {
        WriteBureauSwitch(kShutOffUsed, value);
        if (value) {
            m_storedUsed = m_effectiveUsed;
            m_effectiveUsed = false;
        } else {
            m_effectiveUsed = m_storedUsed;
        }
        m_usedObservers.SetValue(GetIsBureauUsed());
    }
    // Runs even when the used switch already had this value, so the connected switch always
    // follows it.
    SetShutOffIsBureauConnected(value);
}

TBureauFlagManager& BureauFlagManager()
{
    // Built on first use, which is when this instance reads IsBureauUsed; later registry edits of
    // that value are not picked up.
    static TBureauFlagManager manager;
    return manager;
}

bool IsBureauUsed()
{
    return BureauFlagManager().GetIsBureauUsed();
}

bool IsBureauConnected()
{
    return BureauFlagManager().GetIsBureauConnected();
}

QString GetCheckedOutFolder(int csidl, bool create)
{
    const QString folder = SpecialFolder(csidl) + kCheckedOutName;
    if (create && !QDir().mkpath(folder))
        vn::LogLine(QStringLiteral("Checked-out folder could not be created"));
    return folder + u'/';
}

bool IsInCheckedOutFolder(const QString& path, int csidl)
{
    // The folder text ends in a slash, so a sibling whose name merely begins the same does not
    // match. The comparison is purely textual and expects forward slashes.
    return path.startsWith(GetCheckedOutFolder(csidl, false), Qt::CaseInsensitive);
}

void SplitPeriodKey(const QString& key, TDateTime& start, TDateTime& end)
{
    // A key is two ten-character dates joined by a hyphen, such as 2023-01-01-2023-12-31.
    start = IsoTextToDateTime(key.left(10));
    end = IsoTextToDateTime(key.right(10));
}

QString MakePeriodKey(TDateTime start, TDateTime end)
{
    // A zero date means unset, and a period lacking either end has an empty key.
    if (start == 0 || end == 0)
        return {};
    return DateTimeToIsoText(std::trunc(start)) + u'-' + DateTimeToIsoText(std::trunc(end));
}

bool IsInPeriod(const QString& key, TDateTime from, TDateTime to)
{
    TDateTime start = 0, end = 0;
    SplitPeriodKey(key, start, end);
    // Only the start of the period is tested, both limits are inclusive, and a zero limit is open.
    // A period from 2023-01-01 to 2023-12-31 therefore lies within 2023-01-01 to 2023-06-30.
    if (from != 0 && from > start)
        return false;
    if (to != 0 && to < start)
        return false;
    return true;
}

int GetYearAfterPeriod(const QString& key)
{
    if (key.isEmpty())
        return 0;
    TDateTime start = 0, end = 0;
    SplitPeriodKey(key, start, end);
    // The year counts from the end date: 2022-07-01-2023-06-30 gives 2024.
    return YearOf(end) + 1;
}

QString TPeriodDescriptionHelper::Describe(const QString& key)
{
    if (key.length() != 21)
        return {};
    // Drops the century and inner hyphens: 2023-01-01-2023-12-31 becomes 230101-231231.
    return key.mid(2, 2) + key.mid(5, 2) + key.mid(8, 2) + u'-' + key.mid(13, 2) + key.mid(16, 2) + key.mid(19, 2);
}

bool TVorakUtils::IsVersionAtLeast(int requiredMajor, int requiredMinor, int requiredBuild, int major, int minor,
                                   int build)
{
    // Version 5.2.10 becomes 5002010 and outranks 5.1.999 at 5001999. The order holds while minor
    // and build stay below 1000; 64-bit arithmetic keeps large major numbers from overflowing.
    const qint64 have = qint64(major) * 1000000 + qint64(minor) * 1000 + build;
    const qint64 need = qint64(requiredMajor) * 1000000 + qint64(requiredMinor) * 1000 + requiredBuild;
    return have >= need;
}

int TVorakUtils::GetServerState()
{
    return TZOLSettings::GetInstance().ReadInteger(QStringLiteral("RoderuZodurido"), QStringLiteral("ServerState"),
                                                   false, 0);
}

void TVorakUtils::SetServerState(unsigned char kind)
{
    TZOLSettings::GetInstance().WriteInteger(QStringLiteral("RoderuZodurido"), QStringLiteral("ServerState"), false,
                                             kind);
}

bool IsNetworkRegisterEnabled()
{
    return TVorakUtils::IsNetworkRegisterEnabled();
}
