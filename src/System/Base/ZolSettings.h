#pragma once

#include "platform/Exception.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>

namespace vn {
class Registry;
}

VN_DECLARE_EXCEPTION(EZOLSettingsException, Exception);

// One cached settings value, with a slot per type; a typed read or write touches only its slot.
// A slot is empty until a read or write of its type fills it, so that a read of one type never
// answers the unfilled slot left by a read of another type.
struct TCacheObj
{
    std::optional<QString> Text;
    std::optional<bool> Bool;
    std::optional<double> Float;
    std::optional<qint32> Integer;
};

// A window's position and size, and its state: 0 normal, 1 minimised, 2 maximised.
struct TFormPlacement
{
    QRect Bounds;
    int State = 0;
};

// The program's persistent preferences, addressed by section and value name.
//
// Single-user installation: the user's registry hive under
//   \Software\<company>\<product>\SingleUser\<section>
// Multi-user installation: the same with the program user's name in place of "SingleUser"; the
// program user MASTER works on the master INI file ("<application code>MASTER.INI" in the program
// folder), whose values are every other user's defaults.
//
// Registry reads are cached for the life of the instance. Every operation takes a flag that encodes
// section and value names for the registry (see EncodeSettingsName); it has no effect on the INI
// file. Registry write errors are swallowed (and logged); settings never stop the program.
class TZOLSettings
{
public:
    // Frees an existing instance (its cached values are lost) and creates a new one.
    static void Init(const QString& companyKey, const QString& productKey, const QString& userName);
    // Raises EZOLSettingsException before Init.
    static TZOLSettings& GetInstance();
    static bool IsInitialized();
    // Frees the instance; the end of the program and tests use it.
    static void FreeInstance();

    ~TZOLSettings();

    void ReadString(const QString& section, const QString& name, QString& value, bool encodeNames,
                    const QString& defaultValue = QString());
    qint32 ReadInteger(const QString& section, const QString& name, bool encodeNames, qint32 defaultValue);
    bool ReadBool(const QString& section, const QString& name, bool encodeNames, bool defaultValue);
    double ReadFloat(const QString& section, const QString& name, bool encodeNames, double defaultValue);
    // In master mode a failing INI write raises EIniFileException.
    void WriteString(const QString& section, const QString& name, bool encodeNames, const QString& value);
    void WriteInteger(const QString& section, const QString& name, bool encodeNames, qint32 value);
    void WriteBool(const QString& section, const QString& name, bool encodeNames, bool value);
    void WriteFloat(const QString& section, const QString& name, bool encodeNames, double value);

    // The value names of the section (the list is cleared first).
    void ReadSection(const QString& section, QStringList& names, bool encodeNames);
    // True also for a value that only the master INI file holds.
    bool ValueExists(const QString& section, const QString& name, bool encodeNames);
    // Deletes the section and forgets the cached values of every section whose name begins with it.
    void EraseSection(const QString& section, bool encodeNames);
    // "SectionVersion" = the program's short version.
    void WriteSectionVersion(const QString& section, bool encodeNames);

    // A window's placement as "Left", "Top", "Width", "Height" and "Window State". The window
    // itself is read and placed by the ui library (System/Base/ui/ZolSettingsForm.h).
    void WritePlacement(const QString& section, const TFormPlacement& placement, bool encodeNames);
    // Reads what WritePlacement stored, each value defaulting to the one in `placement`; false,
    // with nothing read, when the section has no "Left". A stored state other than 0, 1 or 2 reads
    // as 0 (normal).
    bool ReadPlacement(const QString& section, TFormPlacement& placement, bool encodeNames);
    // The stored rectangle pushed inside the desktop: left and top edges first, then right and
    // bottom edges.
    static QRect ClampToDesktop(const QRect& stored, const QRect& desktop);

    bool CacheEnabled() const { return m_cacheEnabled; }
    // Switching the cache off empties it; while off, every read goes to the stores.
    void SetCacheEnabled(bool enabled);

    const QString& IniPath() const { return m_iniPath; }
    const QString& VersionText() const { return m_versionText; }
    const QString& BasePath() const { return m_basePath; }
    bool MasterMode() const { return m_masterMode; }
    bool IniMode() const { return m_iniMode; }
    const QString& CompanyKey() const { return m_companyKey; }
    const QString& ProductKey() const { return m_productKey; }
    const QString& UserName() const { return m_userName; }

private:
    TZOLSettings(const QString& companyKey, const QString& productKey, const QString& userName);

    static QString CacheKey(const QString& section, const QString& name);
    TCacheObj* Cached(const QString& section, const QString& name);
    TCacheObj& CacheEntry(const QString& section, const QString& name);
    QString KeyPath(const QString& section, bool encodeNames) const;
    // Opens the section's key without creating it; false when missing.
    bool OpenSection(vn::Registry& reg, const QString& section, bool encodeNames) const;
    // Runs a registry write; errors are logged and swallowed. True when it succeeded.
    template <typename Write>
    bool RegistryWrite(const char* operation, const QString& section, bool encodeNames, Write write);
    // A registry-mode read: the cache, else the master INI value overridden by the user's value.
    template <typename T, typename IniRead, typename RegRead>
    T RegistryRead(const QString& section, const QString& name, bool encodeNames, T defaultValue,
                   std::optional<T> TCacheObj::*slot, IniRead iniRead, RegRead regRead);

    QString IniReadString(const QString& section, const QString& name, const QString& defaultValue) const;
    qint32 IniReadInteger(const QString& section, const QString& name, qint32 defaultValue) const;
    double IniReadFloat(const QString& section, const QString& name, double defaultValue) const;
    void IniWriteString(const QString& section, const QString& name, const QString& value);

    QString m_iniPath;
    QString m_versionText;
    QString m_basePath;
    bool m_iniMode = false;
    std::map<QString, TCacheObj> m_cache;
    bool m_cacheEnabled = true;
    bool m_masterMode = false;
    QString m_companyKey;
    QString m_productKey;
    QString m_userName;
};

// Stored forms of the INI file, shared with the readers of settings files.
// Integer text: decimal, "$" + hex, or "0x"/"0X" + hex (texts of 3 or more characters); false
// when the text is none of these or out of the 32-bit range.
bool ParseSettingsInteger(const QString& text, qint32& value);
// Float text: "." as decimal separator whatever the locale; false when it is no number.
bool ParseSettingsFloat(const QString& text, double& value);
// Fixed point with exactly 14 decimals and ".": 1.5 gives "1.50000000000000".
QString FormatSettingsFloat(double value);

// Names with "\" as registry names: "#" is doubled, then "\" becomes "#0".
QString EncodeSettingsName(const QString& name);
// The reverse: "#0" gives "\", "##" gives "#", "#" with any other character drops both.
QString DecodeSettingsName(const QString& name);

// The per-product start-up key "Software\<company>\<product>\Init-App" of the current user, read
// before any program user is known. Reads answer the default when the key or value is missing;
// a value of another type and write errors raise ERegistryException.
void SetInitAppKey(const QString& companyKey, const QString& productKey);
QString InitAppKey();
QString ReadInitAppString(const QString& name, const QString& defaultValue, bool encodeNames);
qint32 ReadInitAppInteger(const QString& name, qint32 defaultValue, bool encodeNames);
bool ReadInitAppBool(const QString& name, bool defaultValue, bool encodeNames);
void WriteInitAppString(const QString& name, const QString& value, bool encodeNames);
void WriteInitAppInteger(const QString& name, qint32 value, bool encodeNames);
void WriteInitAppBool(const QString& name, bool value, bool encodeNames);

// Access to the values shared by the family's programs under "Software\<company>\Common settings\"
// of the user's hive (full access) and of the machine hive (read only).
class TZolCommonSettings
{
public:
    explicit TZolCommonSettings(const QString& companyKey);
    ~TZolCommonSettings();

    vn::Registry& CurrentUser() { return *m_currentUser; }
    vn::Registry& LocalMachine() { return *m_localMachine; }
    const QString& Path() const { return m_path; }

private:
    std::unique_ptr<vn::Registry> m_currentUser;
    std::unique_ptr<vn::Registry> m_localMachine;
    QString m_path;
};

// Frees an existing common-settings object and creates a new one for the company key.
void InitCommonSettings(const QString& companyKey);
// The object made by InitCommonSettings; nullptr before.
TZolCommonSettings* GetZolCommonSettings();
