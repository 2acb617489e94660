/*
 * Supplies the update check with its settings from two places: one object, made on first use, that
 * holds what the program sets in code, and the "Update" section of the stored settings. Host and
 * path join the two, since a stored text wins over the object's default. Until the stored settings
 * are initialized, reads of that section answer their defaults and writes to it are dropped.
 */
#include "shell/update/UpdateSettings.h"

#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "platform/FolderRoles.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>

namespace {

const QString kUpdateSection = QStringLiteral("Update");
const QString kNewYearShown = QStringLiteral("NewYearApplicationMessageShown");

// Returned by reference so that creation and freeing work on the same pointer; after a reset the
// next use makes a new object.
std::unique_ptr<TZolUpdateSettings>& UpdateSettingsInstance()
{
    static std::unique_ptr<TZolUpdateSettings> settings;
    return settings;
}

// The settings remember the default of the first read, and the callers of the check set theirs
// later, so the default is applied here.
QString ReadUpdateString(const QString& name, const QString& defaultValue)
{
    QString value;
    if (TZOLSettings::IsInitialized())
        TZOLSettings::GetInstance().ReadString(kUpdateSection, name, value, false);
    // An empty stored text counts as not set, so storing "" for the host brings the default back.
    return value.isEmpty() ? defaultValue : value;
}

bool ReadUpdateBool(const QString& name, bool defaultValue)
{
    return TZOLSettings::IsInitialized() ? TZOLSettings::GetInstance().ReadBool(kUpdateSection, name, false, defaultValue)
                                         : defaultValue;
}

int Today()
{
    // 30 December 1899 is day 0, so 1 January 1900 is day 2.
    return int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

} // namespace

// The application object must exist by now, because its file path is read here. The title is
// copied once and does not follow a later change of the application name.
TZolUpdateSettings::TZolUpdateSettings()
    : InstalledVersion(GetZOLGlobal().ShortVersion())
    , ApplicationTitle(QCoreApplication::applicationName())
    , DefaultPath(QStringLiteral("/update/vantrel/"))
{
    const QString program = QCoreApplication::applicationFilePath();
    ProgramFileName = QFileInfo(program).fileName();
    ProgramFolder = GetZOLGlobal().ProgramFolder();
    if (ProgramFolder.isEmpty())
        ProgramFolder = vn::ProgramDir() + u'/';
}

TZolUpdateSettings::~TZolUpdateSettings() = default;

QString TZolUpdateSettings::GetHost() const
{
    return ReadUpdateString(QStringLiteral("Host"), DefaultHost);
}

QString TZolUpdateSettings::GetPath() const
{
    return ReadUpdateString(QStringLiteral("Path"), DefaultPath);
}

TZolUpdateSettings& ZolUpdateSettings()
{
    // The reference holds until FreeZolUpdateSettings. An object made after that starts from the
    // defaults, so values assigned earlier must be set again.
    auto& settings = UpdateSettingsInstance();
    if (!settings)
        settings = std::make_unique<TZolUpdateSettings>();
    return *settings;
}

void FreeZolUpdateSettings()
{
    UpdateSettingsInstance().reset();
}

bool IsUpdateEnabled()
{
    return ReadUpdateBool(QStringLiteral("Enabled"), true);
}

bool GetShowUpdates()
{
    return ReadUpdateBool(QStringLiteral("Show updates"), true);
}

void SetShowUpdates(bool show)
{
    if (TZOLSettings::IsInitialized())
        TZOLSettings::GetInstance().WriteBool(kUpdateSection, QStringLiteral("Show updates"), false, show);
}

int GetLastUpdateCheck()
{
    const int yesterday = Today() - 1;
    return TZOLSettings::IsInitialized()
               ? TZOLSettings::GetInstance().ReadInteger(kUpdateSection, QStringLiteral("Last check"), false, yesterday)
               : yesterday;
}

void SetLastUpdateCheck(int day)
{
    if (TZOLSettings::IsInitialized())
        TZOLSettings::GetInstance().WriteInteger(kUpdateSection, QStringLiteral("Last check"), false, day);
}

bool GetNewYearApplicationMessageShown()
{
    return ReadInitAppBool(kNewYearShown, false, false);
}

void SetNewYearApplicationMessageShown(bool shown)
{
    WriteInitAppBool(kNewYearShown, shown, false);
}
