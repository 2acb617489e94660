/*
 * Stores program settings per user in the registry, with MASTER.INI as the layer of defaults
 * beneath it. A read takes the cached value if there is one, else the registry value, else the INI
 * value, else the caller's default. In master mode reads and writes go to the INI file alone and
 * bypass the cache. TZOLSettings::Init must run before GetInstance, and after the global data are
 * filled, because the constructor copies from them. The Init-App functions and the common settings
 * keep their own state and use neither INI file nor cache.
 */
#include "System/Base/ZolSettings.h"

#include "System/Base/ZolGlobal.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Registry.h"

#include <QLocale>
#include <cmath>

namespace {

std::unique_ptr<TZOLSettings>& SettingsInstance()
{
    static std::unique_ptr<TZOLSettings> instance;
    return instance;
}

const QString kMaster = QStringLiteral("MASTER");
const QString kSingleUser = QStringLiteral("SingleUser");

QString Encoded(const QString& name, bool encodeNames)
{
    // Callers must use the same encodeNames for reading and writing a value, or the two address
    // different registry names.
    return encodeNames ? EncodeSettingsName(name) : name;
}

// MASTER.INI is read by this program only: a value outside Windows-1252 turns it into UTF-8
// rather than being lost.
vn::IniFile MasterIni(const QString& path)
{
    return vn::IniFile(path, vn::IniCharacters::Utf8WhenNeeded);
}

// Switches INI mode on for one read and off again, also when the read raises.
class IniModeScope
{
public:
    explicit IniModeScope(bool& flag) : m_flag(flag) { m_flag = true; }
    // The flag goes to false, not to its earlier value. That is right only because the users of
    // this class have already returned when INI mode was on.
    ~IniModeScope() { m_flag = false; }

private:
    bool& m_flag;
};

} // namespace

// ---- stored forms and names ---------------------------------------------------------------------

bool ParseSettingsInteger(const QString& input, qint32& value)
{
    QString text = input;
    // "0x1F" is rewritten to "$1F" and read as 31. This happens before the sign is removed, so
    // "-$10" is -16 but "-0x10" is refused.
    if (text.size() >= 3 && text.startsWith(u'0') && (text[1] == u'x' || text[1] == u'X'))
        text = u'$' + text.mid(2);
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.startsWith(u'-');
        text.remove(0, 1);
    }
    const bool hex = text.startsWith(u'$');
    const QString digits = hex ? text.mid(1) : text;
    // The length limit keeps the conversion below from overflowing: ten decimal digits or eight
    // hexadecimal ones fit easily into 64 bits. Leading zeros count towards it.
    if (digits.isEmpty() || digits.size() > (hex ? 8 : 10))
        return false;
    for (const QChar c : digits) {
        if (!(c.isDigit() && c.unicode() < 128) && !(hex && QStringLiteral("abcdefABCDEF").contains(c)))
            return false;
    }
    qint64 number = qint64(digits.toULongLong(nullptr, hex ? 16 : 10));
    if (hex)
        number = qint32(quint32(number)); // "$FFFFFFFF" is -1, as 32-bit hexadecimal texts are
    // Negating in 64 bits lets "-2147483648" pass, since its digits alone exceed the 32-bit
    // maximum. "-$80000000" becomes +2147483648 and is refused by the range check.
    if (negative)
        number = -number;
    if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        return false;
    // Written only on success; after a false return value is unchanged.
    value = qint32(number);
    return true;
}

bool ParseSettingsFloat(const QString& text, double& value)
{
    // The C locale fixes the dot as decimal separator whatever the user's language, so files can
    // move between machines. Group separators are rejected, which makes "1,234" an error instead
    // of 1234.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double number = c.toDouble(text.trimmed(), &ok);
    // The conversion accepts texts such as "inf" and "nan"; they are refused here so that no
    // caller computes with them.
    if (!ok || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

QString FormatSettingsFloat(double value)
{
    // Fixed notation with a dot, as ParseSettingsFloat expects: 0.1 is stored as
    // "0.10000000000000". Digits beyond the fourteenth decimal are lost.
    return QString::number(value, 'f', 14);
}

QString EncodeSettingsName(const QString& name)
{
    QString out = name;
    // "#" must be doubled first; otherwise the "#" of each "#0" made for a backslash would be
    // doubled as well. "a\b#c" becomes "a#0b##c". The backslash has to go because it separates
    // registry key levels.
    out.replace(u'#', QStringLiteral("##"));
    out.replace(u'\\', QStringLiteral("#0"));
    return out;
}

QString DecodeSettingsName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    // One pass from left to right consumes each "#" together with its follower, so "##0" gives
    // "#0" and not a backslash. A "#" at the end, or one followed by another character, is dropped
    // along with that character.
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] != u'#') {
            out += name[i];
            continue;
        }
        if (++i >= name.size())
            break;
        if (name[i] == u'0')
            out += u'\\';
        else if (name[i] == u'#')
            out += u'#';
    }
    return out;
}

// ---- instance -----------------------------------------------------------------------------------

void TZOLSettings::Init(const QString& companyKey, const QString& productKey, const QString& userName)
{
    // The old object is destroyed before the new one is built, so references from an earlier
    // GetInstance are invalid after this call. Should the constructor throw, no instance remains.
    SettingsInstance().reset();
    SettingsInstance().reset(new TZOLSettings(companyKey, productKey, userName));
}

TZOLSettings& TZOLSettings::GetInstance()
{
    if (!SettingsInstance())
        throw EZOLSettingsException(QStringLiteral("TZOLSettings.GetInstance called before TZOLSettings.Init"));
    return *SettingsInstance();
}

bool TZOLSettings::IsInitialized()
{
    return SettingsInstance() != nullptr;
}

void TZOLSettings::FreeInstance()
{
    SettingsInstance().reset();
}

TZOLSettings::TZOLSettings(const QString& companyKey, const QString& productKey, const QString& userName)
    : m_companyKey(companyKey)
    , m_productKey(productKey)
    , m_userName(userName)
{
    const TZOLGlobal& global = GetZOLGlobal();
    // These values are copies. Changing the program folder, application code or short version in
    // the global data later has no effect until the next Init.
    m_iniPath = global.ProgramFolder() + global.ApplicationCode() + QStringLiteral("MASTER.INI");
    m_versionText = global.ShortVersion();
    const bool multiUser = global.InstallationData().IsMultiUser();
    // Master mode depends on the logged-in user of the global data, compared with exact letter
    // case, not on the userName argument.
    m_masterMode = multiUser && global.UserName() == kMaster;
    m_iniMode = m_masterMode;
    // Without network mode the userName argument is ignored and all users share "SingleUser". In
    // network mode an empty argument falls back to the logged-in user, and if that is empty too
    // the path has no user level.
    const QString user = !multiUser ? kSingleUser : (userName.isEmpty() ? global.UserName() : userName);
    m_basePath = QStringLiteral("\\Software\\") + companyKey + u'\\' + productKey + u'\\';
    if (!user.isEmpty())
        m_basePath += user + u'\\';
}

TZOLSettings::~TZOLSettings() = default;

void TZOLSettings::SetCacheEnabled(bool enabled)
{
    m_cacheEnabled = enabled;
    // Emptied so that enabling the cache again cannot bring back values that were overwritten in
    // the meantime.
    if (!enabled)
        m_cache.clear();
}

QString TZOLSettings::CacheKey(const QString& section, const QString& name)
{
    // Upper case makes lookups independent of letter case. The section comes first because
    // EraseSection finds entries by that prefix. The name is the unencoded one, for reads and
    // writes alike.
    return (section + u'@' + name).toUpper();
}

TCacheObj* TZOLSettings::Cached(const QString& section, const QString& name)
{
    if (!m_cacheEnabled)
        return nullptr;
    const auto it = m_cache.find(CacheKey(section, name));
    return it == m_cache.end() ? nullptr : &it->second;
}

TCacheObj& TZOLSettings::CacheEntry(const QString& section, const QString& name)
{
    // Creates an empty entry when there is none; use Cached for a lookup that must not add one.
    return m_cache[CacheKey(section, name)];
}

QString TZOLSettings::KeyPath(const QString& section, bool encodeNames) const
{
    // Without encoding, a backslash in the section adds a key level; encoded, it stays within one
    // key name.
    return m_basePath + Encoded(section, encodeNames);
}

bool TZOLSettings::OpenSection(vn::Registry& reg, const QString& section, bool encodeNames) const
{
    // False opens existing keys only, so reading a section leaves no empty key behind;
    // RegistryWrite passes true.
    return reg.OpenKey(KeyPath(section, encodeNames), false);
}

// ---- INI file -----------------------------------------------------------------------------------

QString TZOLSettings::IniReadString(const QString& section, const QString& name, const QString& defaultValue) const
{
    return MasterIni(m_iniPath).ReadString(section, name, defaultValue);
}

qint32 TZOLSettings::IniReadInteger(const QString& section, const QString& name, qint32 defaultValue) const
{
    qint32 value = defaultValue;
    // A missing value arrives as an empty text, which does not parse, so missing and malformed
    // values both give defaultValue.
    return ParseSettingsInteger(IniReadString(section, name, QString()), value) ? value : defaultValue;
}

double TZOLSettings::IniReadFloat(const QString& section, const QString& name, double defaultValue) const
{
    double value = defaultValue;
    return ParseSettingsFloat(IniReadString(section, name, QString()), value) ? value : defaultValue;
}

void TZOLSettings::IniWriteString(const QString& section, const QString& name, const QString& value)
{
    MasterIni(m_iniPath).WriteString(section, name, value);
}

// ---- reading and writing ------------------------------------------------------------------------

template <typename T, typename IniRead, typename RegRead>
T TZOLSettings::RegistryRead(const QString& section, const QString& name, bool encodeNames, T defaultValue,
                             std::optional<T> TCacheObj::*slot, IniRead iniRead, RegRead regRead)
{
    // Each type has its own slot in the entry, so a value cached by ReadInteger does not answer a
    // ReadString of the same name.
    if (const TCacheObj* cached = Cached(section, name); cached && (cached->*slot).has_value())
        return *(cached->*slot);
    T value = defaultValue;
    {
        IniModeScope iniMode(m_iniMode);
        // The INI value replaces the caller's default before the registry is asked. With default
        // 5, INI 7 and registry 9 the result is 9; without the registry value it is 7. The braces
        // end INI mode before the registry part begins.
        value = iniRead(defaultValue);
    }
    vn::Registry reg;
    if (OpenSection(reg, section, encodeNames)) {
        const QString regName = Encoded(name, encodeNames);
        try {
            if (reg.ValueExists(regName))
                value = regRead(reg, regName);
        } catch (const Exception&) {
            // A value of another type leaves the default, as a missing one does.
            vn::LogCaughtError(QStringLiteral("TZOLSettings read [%1]").arg(section));
        }
    }
    // The result is cached wherever it came from, default included, so repeated reads of a missing
    // value do not open the file and the key again. A write of the same type replaces it.
    if (m_cacheEnabled)
        CacheEntry(section, name).*slot = value;
    return value;
}

// Runs write on the opened key and turns any Exception into a log line and a false return, so a
// failed write does not interrupt the program. Callers update the cache only after true; it
// therefore never takes over a value the registry refused. The operation text serves the log
// alone.
template <typename Write>
bool TZOLSettings::RegistryWrite(const char* operation, const QString& section, bool encodeNames, Write write)
{
    try {
        vn::Registry reg;
        // Thrown inside the try block so that a key that cannot be opened takes the same logging
        // path as a failing write.
        if (!reg.OpenKey(KeyPath(section, encodeNames), true))
            throw ERegistryException(QStringLiteral("the key cannot be created"));
        write(reg);
        return true;
    } catch (const Exception& e) {
        vn::LogLine(QStringLiteral("TZOLSettings.%1 [%2]: %3").arg(QLatin1String(operation), section, e.Message()));
        return false;
    }
}

void TZOLSettings::ReadString(const QString& section, const QString& name, QString& value, bool encodeNames,
                              const QString& defaultValue)
{
    // In INI mode the names are used as given: encodeNames has no effect, and the cache is neither
    // read nor filled.
    if (m_iniMode) {
        value = IniReadString(section, name, defaultValue);
        return;
    }
    value = RegistryRead<QString>(
        section, name, encodeNames, defaultValue, &TCacheObj::Text,
        [&](const QString& d) { return IniReadString(section, name, d); },
        [](const vn::Registry& reg, const QString& n) { return reg.ReadString(n); });
}

qint32 TZOLSettings::ReadInteger(const QString& section, const QString& name, bool encodeNames, qint32 defaultValue)
{
    if (m_iniMode)
        return IniReadInteger(section, name, defaultValue);
    return RegistryRead<qint32>(
        section, name, encodeNames, defaultValue, &TCacheObj::Integer,
        [&](qint32 d) { return IniReadInteger(section, name, d); },
        [](const vn::Registry& reg, const QString& n) { return reg.ReadInteger(n); });
}

bool TZOLSettings::ReadBool(const QString& section, const QString& name, bool encodeNames, bool defaultValue)
{
    // Any number other than 0 is true. A text such as "true" is not a number and gives the
    // default. The same function serves INI mode and the fallback beneath the registry.
    const auto iniRead = [&](bool d) { return IniReadInteger(section, name, d ? 1 : 0) != 0; };
    if (m_iniMode)
        return iniRead(defaultValue);
    return RegistryRead<bool>(section, name, encodeNames, defaultValue, &TCacheObj::Bool, iniRead,
                              [](const vn::Registry& reg, const QString& n) { return reg.ReadInteger(n) != 0; });
}

double TZOLSettings::ReadFloat(const QString& section, const QString& name, bool encodeNames, double defaultValue)
{
    if (m_iniMode)
        return IniReadFloat(section, name, defaultValue);
    return RegistryRead<double>(
        section, name, encodeNames, defaultValue, &TCacheObj::Float,
        [&](double d) { return IniReadFloat(section, name, d); },
        [](const vn::Registry& reg, const QString& n) { return reg.ReadFloat(n); });
}

void TZOLSettings::WriteString(const QString& section, const QString& name, bool encodeNames, const QString& value)
{
    if (m_iniMode)
        return IniWriteString(section, name, value);
    // The condition relies on its order: RegistryWrite runs in every case, and the cache is
    // touched only if it succeeded and caching is on.
    if (RegistryWrite("WriteString", section, encodeNames,
                      [&](vn::Registry& reg) { reg.WriteString(Encoded(name, encodeNames), value); })
        && m_cacheEnabled)
        CacheEntry(section, name).Text = value;
}

void TZOLSettings::WriteInteger(const QString& section, const QString& name, bool encodeNames, qint32 value)
{
    if (m_iniMode)
        return IniWriteString(section, name, QString::number(value));
    if (RegistryWrite("WriteInteger", section, encodeNames,
                      [&](vn::Registry& reg) { reg.WriteInteger(Encoded(name, encodeNames), value); })
        && m_cacheEnabled)
        CacheEntry(section, name).Integer = value;
}

void TZOLSettings::WriteBool(const QString& section, const QString& name, bool encodeNames, bool value)
{
    // Stored as a number because ReadBool parses the INI text as an integer.
    if (m_iniMode)
        return IniWriteString(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
    if (RegistryWrite("WriteBool", section, encodeNames,
                      [&](vn::Registry& reg) { reg.WriteBool(Encoded(name, encodeNames), value); })
        && m_cacheEnabled)
        CacheEntry(section, name).Bool = value;
}

void TZOLSettings::WriteFloat(const QString& section, const QString& name, bool encodeNames, double value)
{
    if (m_iniMode)
        return IniWriteString(section, name, FormatSettingsFloat(value));
    if (RegistryWrite("WriteFloat", section, encodeNames,
                      [&](vn::Registry& reg) { reg.WriteFloat(Encoded(name, encodeNames), value); })
        && m_cacheEnabled)
        CacheEntry(section, name).Float = value;
}

void TZOLSettings::ReadSection(const QString& section, QStringList& names, bool encodeNames)
{
    // Cleared first, so a section that does not exist yields an empty list and not the caller's
    // old content.
    names.clear();
    if (m_iniMode) {
        names = MasterIni(m_iniPath).ReadSection(section);
        return;
    }
    vn::Registry reg;
    // Outside INI mode only registry names are listed. Values present just in MASTER.INI are not
    // among them, although ValueExists and the read methods find them.
    if (!OpenSection(reg, section, encodeNames))
        return;
    for (const QString& name : reg.GetValueNames())
        names << (encodeNames ? DecodeSettingsName(name) : name);
}

bool TZOLSettings::ValueExists(const QString& section, const QString& name, bool encodeNames)
{
    if (m_iniMode)
        return MasterIni(m_iniPath).ReadSection(section).contains(name, Qt::CaseInsensitive);
    vn::Registry reg;
    if (OpenSection(reg, section, encodeNames) && reg.ValueExists(Encoded(name, encodeNames)))
        return true;
    // The INI file counts as well, to match the reads: a value that exists only there would be
    // returned by them.
    IniModeScope iniMode(m_iniMode);
    return MasterIni(m_iniPath).ReadSection(section).contains(name, Qt::CaseInsensitive);
}

void TZOLSettings::EraseSection(const QString& section, bool encodeNames)
{
    if (m_iniMode) {
        MasterIni(m_iniPath).EraseSection(section);
    } else {
        try {
            vn::Registry reg;
            reg.DeleteKey(KeyPath(section, encodeNames));
        } catch (const Exception& e) {
            vn::LogLine(QStringLiteral("TZOLSettings.EraseSection [%1]: %2").arg(section, e.Message()));
        }
    }
    // Sections whose names begin with this one lose their cached values too; they are read again.
    const QString prefix = section.toUpper();
    // The map is ordered by key, so all entries with the prefix stand together from lower_bound on
    // and the loop can stop at the first that differs. This also runs after a failed deletion; the
    // entries are then simply read anew.
    auto it = m_cache.lower_bound(prefix);
    while (it != m_cache.end() && it->first.startsWith(prefix))
        it = m_cache.erase(it);
}

void TZOLSettings::WriteSectionVersion(const QString& section, bool encodeNames)
{
    // Writes the version taken over at construction, through the normal path, so in master mode it
    // lands in MASTER.INI.
    WriteString(section, QStringLiteral("SectionVersion"), encodeNames, m_versionText);
}

// ---- window placement ---------------------------------------------------------------------------

void TZOLSettings::WritePlacement(const QString& section, const TFormPlacement& placement, bool encodeNames)
{
    // ReadPlacement looks up the same five names; change them in both places.
    const std::pair<QString, int> values[] = {{QStringLiteral("Left"), placement.Bounds.x()},
                                              {QStringLiteral("Top"), placement.Bounds.y()},
                                              {QStringLiteral("Width"), placement.Bounds.width()},
                                              {QStringLiteral("Height"), placement.Bounds.height()},
                                              {QStringLiteral("Window State"), placement.State}};
    if (m_iniMode) {
        // MASTER.INI is written once for the five values, as WriteInteger stores them.
        vn::IniFile ini = MasterIni(m_iniPath);
        vn::IniFile::Batch batch(ini);
        for (const auto& [name, value] : values)
            ini.WriteString(section, name, QString::number(value));
        batch.Commit();
        return;
    }
    for (const auto& [name, value] : values)
        WriteInteger(section, name, encodeNames, value);
}

bool TZOLSettings::ReadPlacement(const QString& section, TFormPlacement& placement, bool encodeNames)
{
    // "Left" alone decides whether a placement is stored. Without it the caller's placement stays
    // untouched.
    if (!ValueExists(section, QStringLiteral("Left"), encodeNames))
        return false;
    // The caller's current bounds are the defaults, so a value missing beside "Left" keeps its
    // present setting.
    const QRect current = placement.Bounds;
    const int left = ReadInteger(section, QStringLiteral("Left"), encodeNames, current.x());
    const int top = ReadInteger(section, QStringLiteral("Top"), encodeNames, current.y());
    const int width = ReadInteger(section, QStringLiteral("Width"), encodeNames, current.width());
    const int height = ReadInteger(section, QStringLiteral("Height"), encodeNames, current.height());
    placement.Bounds = QRect(left, top, width, height);
    const int state = ReadInteger(section, QStringLiteral("Window State"), encodeNames, placement.State);
    // Only states 0 to 2 are accepted; any other stored number becomes 0.
    placement.State = state >= 0 && state <= 2 ? state : 0;
    return true;
}

QRect TZOLSettings::ClampToDesktop(const QRect& stored, const QRect& desktop)
{
    const int width = stored.width();
    const int height = stored.height();
    // The left and top limits come first, the right and bottom ones after, and the size is never
    // changed. On a 1920 x 1080 desktop at 0,0 a 400 x 300 window stored at 1800,-50 moves to
    // 1520,0. Because the right edge is applied last, a window 2000 wide gets left -80 there.
    int left = std::max(stored.left(), desktop.left());
    int top = std::max(stored.top(), desktop.top());
    // Desktop right and bottom as the outer edges (left + width), so a window may end exactly there.
    left = std::min(desktop.left() + desktop.width(), left + width) - width;
    top = std::min(desktop.top() + desktop.height(), top + height) - height;
    return QRect(left, top, width, height);
}

// ---- Init-App key -------------------------------------------------------------------------------

namespace {

QString& InitAppPath()
{
    // Shared by all Init-App functions and empty until SetInitAppKey runs. Until then reads return
    // their default, while writes throw.
    static QString path;
    return path;
}

template <typename T, typename Read>
T ReadInitApp(const QString& name, T defaultValue, bool encodeNames, Read read)
{
    vn::Registry reg;
    // Opened read-only, so a read neither creates the key nor needs write access. Unlike
    // RegistryRead there is no catch here: an exception raised by read reaches the caller.
    if (InitAppPath().isEmpty() || !reg.OpenKeyReadOnly(InitAppPath()))
        return defaultValue;
    const QString regName = Encoded(name, encodeNames);
    return reg.ValueExists(regName) ? read(reg, regName) : defaultValue;
}

template <typename Write>
void WriteInitApp(const QString& name, bool encodeNames, Write write)
{
    // Failures are thrown here, not logged as in RegistryWrite, so callers must be ready for
    // exceptions.
    if (InitAppPath().isEmpty())
        throw EZOLSettingsException(QStringLiteral("WriteInitApp called before SetInitAppKey"));
    vn::Registry reg;
    if (!reg.OpenKey(InitAppPath(), true))
        throw ERegistryException(QStringLiteral("Failed to create key %1").arg(InitAppPath()));
    write(reg, Encoded(name, encodeNames));
}

} // namespace

void SetInitAppKey(const QString& companyKey, const QString& productKey)
{
    // Only remembers the path; the key itself is created by the first write.
    InitAppPath() = QStringLiteral("Software\\%1\\%2\\Init-App").arg(companyKey, productKey);
}

QString InitAppKey()
{
    return InitAppPath();
}

QString ReadInitAppString(const QString& name, const QString& defaultValue, bool encodeNames)
{
    return ReadInitApp<QString>(name, defaultValue, encodeNames,
                                [](const vn::Registry& reg, const QString& n) { return reg.ReadString(n); });
}

qint32 ReadInitAppInteger(const QString& name, qint32 defaultValue, bool encodeNames)
{
    return ReadInitApp<qint32>(name, defaultValue, encodeNames,
                               [](const vn::Registry& reg, const QString& n) { return reg.ReadInteger(n); });
}

bool ReadInitAppBool(const QString& name, bool defaultValue, bool encodeNames)
{
    return ReadInitApp<bool>(name, defaultValue, encodeNames,
                             [](const vn::Registry& reg, const QString& n) { return reg.ReadBool(n); });
}

void WriteInitAppString(const QString& name, const QString& value, bool encodeNames)
{
    WriteInitApp(name, encodeNames, [&](vn::Registry& reg, const QString& n) { reg.WriteString(n, value); });
}

void WriteInitAppInteger(const QString& name, qint32 value, bool encodeNames)
{
    WriteInitApp(name, encodeNames, [&](vn::Registry& reg, const QString& n) { reg.WriteInteger(n, value); });
}

void WriteInitAppBool(const QString& name, bool value, bool encodeNames)
{
    WriteInitApp(name, encodeNames, [&](vn::Registry& reg, const QString& n) { reg.WriteBool(n, value); });
}

// ---- common settings ----------------------------------------------------------------------------

namespace {

std::unique_ptr<TZolCommonSettings>& CommonInstance()
{
    static std::unique_ptr<TZolCommonSettings> instance;
    return instance;
}

} // namespace

// Opens one registry object per hive, both kept for the lifetime of the instance. A company key
// "Acme" gives the path "Software\Acme\Common settings\".
TZolCommonSettings::TZolCommonSettings(const QString& companyKey)
    : m_currentUser(std::make_unique<vn::Registry>(vn::RegistryHive::CurrentUser))
    , m_localMachine(std::make_unique<vn::Registry>(vn::RegistryHive::LocalMachine, true))
    , m_path(QStringLiteral("Software\\%1\\Common settings\\").arg(companyKey))
{
}

TZolCommonSettings::~TZolCommonSettings() = default;

void InitCommonSettings(const QString& companyKey)
{
    // The previous instance is freed first, so pointers from an earlier GetZolCommonSettings must
    // not be used after this call.
    CommonInstance().reset();
    CommonInstance() = std::make_unique<TZolCommonSettings>(companyKey);
}

TZolCommonSettings* GetZolCommonSettings()
{
    // Returns null before InitCommonSettings, where TZOLSettings::GetInstance would throw, so
    // callers have to check. The instance keeps ownership; do not delete the pointer.
    return CommonInstance().get();
}
