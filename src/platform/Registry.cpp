/*
 * Stores a tree of keys with typed values in one text file per hive and answers reads from a copy
 * held in memory. A read goes through LoadHive, which parses the file again only when its stamp
 * differs from the cached one, and then through FindKey and IndexOfValue. A change goes through
 * ModifyHive, which locks the file, parses it afresh, runs a callback on the result and replaces
 * both the file and the cached copy. A Registry object holds only its hive, the open path and the
 * read-only flags, so each call looks the path up again and sees what other objects and processes
 * have written.
 */
#include "platform/Registry.h"

#include "platform/AtomicFile.h"
#include "platform/FolderRoles.h"
#include "platform/Log.h"
#include "platform/Text8.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace vn {

namespace {

const QByteArray kHeader = QByteArrayLiteral("VANTREL-REGISTRY 1");

// The type field decides which of text, number and bytes carries the data; the other two stay at
// their defaults.
struct RegValue
{
    QString name;
    RegDataType type = RegDataType::Unknown;
    QString text;
    qint32 number = 0;
    QByteArray bytes;
};

struct RegKey
{
    // The spelling the key was created with, for display and for the file. Lookups use the folded
    // form that is the map's key.
    QString path;
    QList<RegValue> values;
};

// A hive in memory: keys by case-folded full path (the root is "").
struct Hive
{
    // The map sorts by folded path, and a parent's path is a prefix of its sub-keys' paths, so
    // Serialise writes each parent before its children.
    QMap<QString, RegKey> keys;
    // Set by Parse. ModifyHive reads it to decide whether the old file must be kept aside before
    // it is overwritten.
    int badLines = 0;
};

// Both sides of a path comparison must pass through here, since the map is searched by folded
// text.
QString Fold(const QString& path)
{
    return path.toCaseFolded();
}

// ---- text form -------------------------------------------------------------------------------

QString Quote(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '"': out += QStringLiteral("\\\""); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            // The file is read line by line, so a raw control character must not reach it. Two hex
            // digits are enough for this range, and Unquote reads exactly two: 0x1B becomes \x1b.
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + u'"';
}

// Reads a quoted text at pos and moves pos past it.
bool Unquote(const QString& line, qsizetype& pos, QString& text)
{
    // The caller must place pos on the opening quote. After a failure pos and text may be left
    // partway, so the caller has to drop both.
    if (pos >= line.size() || line[pos] != u'"')
        return false;
    text.clear();
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == u'"') {
            // Stepping past the closing quote lets the caller check what follows: "=" after a
            // name, the end of the line after a string.
            ++pos;
            return true;
        }
        if (c != u'\\') {
            text += c;
            continue;
        }
        if (++pos >= line.size())
            return false;
        switch (line[pos].unicode()) {
        case '\\': text += u'\\'; break;
        case '"': text += u'"'; break;
        case 'n': text += u'\n'; break;
        case 'r': text += u'\r'; break;
        case 't': text += u'\t'; break;
        case 'x': {
            bool ok = false;
            const uint code = line.mid(pos + 1, 2).toUInt(&ok, 16);
            // pos is still on the "x", so the digits sit at pos + 1 and pos + 2. The length test
            // is needed because mid() returns a shorter text at the end of the line, and a single
            // digit would convert without error.
            if (!ok || pos + 2 >= line.size())
                return false;
            text += QChar(char16_t(code));
            // Moves to the second digit; the loop's own increment then goes past it.
            pos += 2;
            break;
        }
        default: return false;
        }
    }
    // The line ended before a closing quote.
    return false;
}

// The inverse of ParseValue: whatever is written here must be readable there.
QString ValueLine(const RegValue& v)
{
    QString line = Quote(v.name) + u'=';
    switch (v.type) {
    case RegDataType::String: return line + QStringLiteral("sz:") + Quote(v.text);
    case RegDataType::Integer:
        // The cast to unsigned gives negative numbers their two's complement digits: -1 is written
        // as ffffffff and 100 as 00000064.
        return line + QStringLiteral("dword:%1").arg(quint32(v.number), 8, 16, QLatin1Char('0'));
    case RegDataType::Binary:
    case RegDataType::Unknown: break;
    }
    return line + QStringLiteral("hex:") + QString::fromLatin1(v.bytes.toHex(','));
}

// Accepts a line only when it fits one of the three forms. On failure v may be partly filled, and
// Parse throws it away.
bool ParseValue(const QString& line, RegValue& v)
{
    qsizetype pos = 0;
    if (!Unquote(line, pos, v.name) || pos >= line.size() || line[pos] != u'=')
        return false;
    const QString rest = line.mid(pos + 1);
    if (rest.startsWith(QLatin1String("sz:"))) {
        qsizetype p = 3;
        v.type = RegDataType::String;
        // Text after the closing quote makes the whole line unreadable.
        return Unquote(rest, p, v.text) && p == rest.size();
    }
    if (rest.startsWith(QLatin1String("dword:"))) {
        bool ok = false;
        const QString digits = rest.mid(6);
        v.type = RegDataType::Integer;
        // Goes through unsigned so that the upper half of the range comes back negative: ffffffff
        // reads as -1.
        v.number = qint32(digits.toUInt(&ok, 16));
        return ok && digits.size() == 8;
    }
    if (rest.startsWith(QLatin1String("hex:"))) {
        const QString digits = rest.mid(4);
        v.type = RegDataType::Binary;
        // Skipping empty parts lets "hex:" with nothing behind it read as an empty binary value.
        for (const QString& pair : digits.split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const uint b = pair.toUInt(&ok, 16);
            if (!ok || pair.size() != 2)
                return false;
            v.bytes.append(char(b));
        }
        return true;
    }
    return false;
}

// Key names are written between brackets without escapes, so a line end inside one would break the
// key line in two.
bool ValidKeyName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

// Normalises a full path: no leading or trailing "\", no empty or invalid names.
bool NormalisePath(const QString& path, QString& out)
{
    QString p = path;
    while (p.startsWith(u'\\'))
        p.remove(0, 1);
    while (p.endsWith(u'\\'))
        p.chop(1);
    // An empty path, or one of backslashes alone, is the root and counts as valid.
    if (p.isEmpty()) {
        out.clear();
        return true;
    }
    // Only the outer backslashes were removed, so a doubled one in the middle yields an empty name
    // and fails: "\A\B\" becomes "A\B", while "A\\B" is refused.
    const QStringList names = p.split(u'\\');
    for (const QString& name : names) {
        if (!ValidKeyName(name))
            return false;
    }
    out = names.join(u'\\');
    return true;
}

// Finds or creates the key. For "A\B\C" the recursion adds "A", then "A\B", then the key itself.
// The path must already be normalised.
RegKey& AddKey(Hive& hive, const QString& path)
{
    // Parents first, so that every key's parents exist.
    const qsizetype slash = path.lastIndexOf(u'\\');
    if (slash > 0)
        AddKey(hive, path.left(slash));
    RegKey& key = hive.keys[Fold(path)];
    // An existing key keeps its first spelling when it is reached again in another letter case.
    if (key.path.isEmpty())
        key.path = path;
    return key;
}

// Reads what can be read. A file without its header line is read all the same (its first line may
// be a key); the values below a key line that cannot be read belong to no key that is known, so
// they are dropped with it rather than given to the key before.
Hive Parse(const QByteArray& data)
{
    Hive hive;
    const QList<QByteArray> lines = data.split('\n');
    qsizetype first = 0;
    if (!data.isEmpty()) {
        if (lines.first().trimmed() == kHeader)
            first = 1;
        else
            ++hive.badLines;
    }
    // Values above the first key line belong to the root, so the root is the current key from the
    // start.
    RegKey* current = &hive.keys[QString()];
    for (qsizetype i = first; i < lines.size(); ++i) {
        const QString line = FromUtf8Text(lines[i]);
        if (line.trimmed().isEmpty())
            continue;
        // A value line begins with a quote, so an opening bracket cannot be mistaken for one.
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            QString path;
            // A null current key makes the value lines below count as unreadable until the next
            // good key line.
            current = NormalisePath(line.mid(1, line.size() - 2), path) ? &AddKey(hive, path) : nullptr;
            if (current)
                continue;
        } else {
            RegValue v;
            if (current && ParseValue(line, v)) {
                current->values.append(v);
                continue;
            }
        }
        ++hive.badLines;
    }
    return hive;
}

QByteArray Serialise(const Hive& hive)
{
    QString text = QString::fromLatin1(kHeader) + u'\n';
    for (const RegKey& key : hive.keys) {
        // A root without values needs no line. With values it is written as "[]", which
        // NormalisePath turns back into the root.
        if (key.path.isEmpty() && key.values.isEmpty())
            continue;
        text += u'[' + key.path + QStringLiteral("]\n");
        for (const RegValue& v : key.values)
            text += ValueLine(v) + u'\n';
    }
    return text.toUtf8();
}

// ---- files and the per-process copy -------------------------------------------------------------

struct Stamp
{
    // Two stamps of a missing file compare equal, so the empty hive of a missing file is cached as
    // well.
    bool exists = false;
    dev_t dev = 0;
    // A file put in place by a rename is normally another inode, which shows a replacement even
    // when size and time are the same.
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime {};
    bool operator==(const Stamp& o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size
               && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

// Any failure of stat gives the stamp of a missing file.
Stamp StampOf(const QString& path)
{
    Stamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        s.exists = true;
        s.dev = st.st_dev;
        s.ino = st.st_ino;
        s.size = st.st_size;
        s.mtime = st.st_mtim;
    }
    return s;
}

struct CachedHive
{
    Stamp stamp;
    // Shared and const: a reader keeps its snapshot alive and unchanged while another thread
    // replaces the cache entry.
    std::shared_ptr<const Hive> hive;
};

// Must be held for every access to Cache().
QMutex& CacheMutex()
{
    static QMutex mutex;
    return mutex;
}

// Keyed by file path rather than by hive. As a local static it is built on first use, whatever the
// order of static initialisation.
QHash<QString, CachedHive>& Cache()
{
    static QHash<QString, CachedHive> cache;
    return cache;
}

// A file that cannot be opened gives a hive with no entries at all, not even the root; FindKey
// makes up for that.
Hive ReadHiveFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Hive hive = Parse(file.readAll());
    if (hive.badLines > 0)
        LogLine(QStringLiteral("Registry: %1 unreadable lines skipped in %2").arg(hive.badLines).arg(path));
    return hive;
}

std::shared_ptr<const Hive> LoadHive(RegistryHive which)
{
    const QString path = RegistryHiveFile(which);
    // The stamp is taken before the file is read. If the file changes in between, the older stamp
    // is stored with the newer contents and the next call merely reads again; the other order
    // could keep old contents under a new stamp.
    const Stamp stamp = StampOf(path);
    QMutexLocker locker(&CacheMutex());
    auto it = Cache().find(path);
    if (it != Cache().end() && it->stamp == stamp)
        return it->hive;
    // Parsing happens with the mutex held, so threads that find the same stale entry wait instead
    // of each reading the file.
    auto hive = std::make_shared<const Hive>(ReadHiveFile(path));
    Cache().insert(path, {stamp, hive});
    return hive;
}

// Reads the hive afresh under the lock, applies the change and writes it back when the change
// says it altered something.
template <typename Change>
void ModifyHive(RegistryHive which, const QString& operation, Change change)
{
    const QString path = RegistryHiveFile(which);
    if (which == RegistryHive::CurrentUser && EnsureConfigDir().isEmpty())
        throw ERegistryException(QStringLiteral("%1: kan ikke lage mappen for innstillingene").arg(operation));
    // Held until the function returns, so reading, changing and writing form one step for every
    // process that takes the same lock.
    UpdateLock lock(path);
    if (!lock.IsLocked())
        throw ERegistryException(QStringLiteral("%1: %2").arg(operation, lock.ErrorText()));
    // Read from disk and not from the cache, because another process may have written since the
    // last load.
    Hive hive = ReadHiveFile(path);
    // The callback must return true if it altered the hive; otherwise its change is dropped and
    // the file stays untouched.
    if (!change(hive))
        return;
    if (hive.badLines > 0) {
        // QFile::copy does not overwrite, so an earlier copy has to go first. The copy must
        // precede the write, which saves only what could be parsed.
        QFile::remove(path + QStringLiteral(".bad"));
        QFile::copy(path, path + QStringLiteral(".bad"));
        // The file about to be written holds no unreadable lines, and this hive becomes the cached
        // copy of it.
        hive.badLines = 0;
    }
    QString error;
    if (!WriteFileAtomically(path, Serialise(hive), 0600, &error))
        throw ERegistryException(QStringLiteral("%1: %2").arg(operation, error));
    QMutexLocker locker(&CacheMutex());
    // Spares the next read a parse. The update lock is still held here, so the stamp belongs to
    // the contents just written.
    Cache().insert(path, {StampOf(path), std::make_shared<const Hive>(std::move(hive))});
}

// The pointer leads into the hive, so the caller must keep the hive alive while using it.
const RegKey* FindKey(const Hive& hive, const QString& path)
{
    const auto it = hive.keys.constFind(Fold(path));
    if (it != hive.keys.constEnd())
        return &*it;
    static const RegKey root;
    return path.isEmpty() ? &root : nullptr;
}

// Names compare without regard to case and the first match wins; -1 when there is none.
qsizetype IndexOfValue(const RegKey& key, const QString& name)
{
    for (qsizetype i = 0; i < key.values.size(); ++i) {
        if (key.values[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

QString RegistryHiveFile(RegistryHive hive)
{
    return hive == RegistryHive::CurrentUser ? ConfigDir() + QStringLiteral("/user.reg")
                                             : ProgramDir() + QStringLiteral("/machine.reg");
}

namespace {

// A copy of the named value of a key; type Unknown when there is none.
RegValue LookupValue(RegistryHive which, const QString& path, const QString& name)
{
    // Holding the shared pointer keeps the key valid until the value has been copied out.
    const auto hive = LoadHive(which);
    const RegKey* key = FindKey(*hive, path);
    if (!key)
        return {};
    const qsizetype i = IndexOfValue(*key, name);
    return i < 0 ? RegValue() : key->values[i];
}

QString WrongType(const QString& name)
{
    return QStringLiteral("Invalid data type for '%1'").arg(name);
}

} // namespace

Registry::Registry(RegistryHive root, bool readOnly)
    : m_root(root)
    , m_readOnly(readOnly || root == RegistryHive::LocalMachine)
{
}

void Registry::SetRootKey(RegistryHive root)
{
    // The open path belongs to the old hive and must not be applied to the new one.
    CloseKey();
    m_root = root;
    if (root == RegistryHive::LocalMachine)
        m_readOnly = true;
}

// With "Software\App" open, "Grid" resolves to "Software\App\Grid", "\Grid" to "Grid" and an empty
// key to the open key itself. With no key open, relative paths start at the root.
bool Registry::ResolvePath(const QString& key, QString& path) const
{
    const bool absolute = key.startsWith(u'\\') || !m_keyOpen;
    const QString full = absolute ? key : m_currentPath + u'\\' + key;
    return NormalisePath(full, path);
}

void Registry::CheckWritable(const QString& operation) const
{
    // One flag covers the whole object, the other only the key now open.
    if (m_readOnly || m_keyReadOnly)
        throw ERegistryException(QStringLiteral("%1: the key is open for reading only").arg(operation));
}

bool Registry::OpenKey(const QString& key, bool canCreate)
{
    QString path;
    if (!ResolvePath(key, path))
        return false;
    if (!FindKey(*LoadHive(m_root), path)) {
        if (!canCreate || m_readOnly)
            return false;
        try {
            ModifyHive(m_root, QStringLiteral("Registry.OpenKey"), [&](Hive& hive) {
                // Checked again under the lock, since another process may have created the key
                // after the first look; false then saves a needless write.
                if (FindKey(hive, path))
                    return false;
                AddKey(hive, path);
                return true;
            });
        } catch (const ERegistryException& e) {
            // A failed creation is logged and reported as false, so opening a key does not raise
            // for it.
            LogLine(e.Message());
            return false;
        }
    }
    // The state changes only after success; a failed open leaves the previous key open.
    m_currentPath = path;
    m_keyOpen = true;
    m_keyReadOnly = m_readOnly;
    return true;
}

bool Registry::OpenKeyReadOnly(const QString& key)
{
    QString path;
    if (!ResolvePath(key, path) || !FindKey(*LoadHive(m_root), path))
        return false;
    m_currentPath = path;
    m_keyOpen = true;
    // Blocks writes through this key even when the object itself may write; the next OpenKey or
    // CloseKey lifts it.
    m_keyReadOnly = true;
    return true;
}

void Registry::CloseKey()
{
    m_keyOpen = false;
    m_keyReadOnly = false;
    m_currentPath.clear();
}

bool Registry::KeyExists(const QString& key) const
{
    QString path;
    return ResolvePath(key, path) && FindKey(*LoadHive(m_root), path);
}

bool Registry::DeleteKey(const QString& key)
{
    CheckWritable(QStringLiteral("Registry.DeleteKey"));
    QString path;
    // The path is already resolved, so the leading backslash stops KeyExists from putting the open
    // key in front of it again. The empty path is refused: the root cannot be deleted.
    if (!ResolvePath(key, path) || path.isEmpty() || !KeyExists(QLatin1Char('\\') + path))
        return false;
    bool deleted = false;
    ModifyHive(m_root, QStringLiteral("Registry.DeleteKey"), [&](Hive& hive) {
        const QString folded = Fold(path);
        // The closing backslash limits the match to real sub-keys: deleting "a\b" takes "a\b\c"
        // but leaves "a\bc".
        const QString prefix = folded + u'\\';
        // Runs over the whole map because sub-keys need not follow their key directly: "a\b-x"
        // sorts between "a\b" and "a\b\c".
        for (auto it = hive.keys.begin(); it != hive.keys.end();) {
            if (it.key() == folded || it.key().startsWith(prefix)) {
                it = hive.keys.erase(it);
                deleted = true;
            } else {
                ++it;
            }
        }
        return deleted;
    });
    return deleted;
}

QStringList Registry::GetKeyNames() const
{
    QStringList names;
    const auto hive = LoadHive(m_root);
    // At the root the prefix is empty and matches every key.
    const QString prefix = m_currentPath.isEmpty() ? QString() : Fold(m_currentPath) + u'\\';
    for (const RegKey& key : hive->keys) {
        const QString folded = Fold(key.path);
        if (key.path.isEmpty() || !folded.startsWith(prefix))
            continue;
        const QString rest = key.path.mid(prefix.size());
        // A remaining backslash marks a deeper descendant. With "Software" open, "Software\App"
        // gives "App", while "Software\App\Grid" is passed over. AddKey creates every parent, so
        // no child is missed.
        if (!rest.contains(u'\\'))
            names << rest;
    }
    return names;
}

bool Registry::ValueExists(const QString& name) const
{
    return GetDataType(name) != RegDataType::Unknown;
}

RegDataType Registry::GetDataType(const QString& name) const
{
    return LookupValue(m_root, m_currentPath, name).type;
}

QStringList Registry::GetValueNames() const
{
    QStringList names;
    const auto hive = LoadHive(m_root);
    if (const RegKey* key = FindKey(*hive, m_currentPath)) {
        for (const RegValue& v : key->values)
            names << v.name;
    }
    return names;
}

QString Registry::ReadString(const QString& name) const
{
    const RegValue v = LookupValue(m_root, m_currentPath, name);
    if (v.type == RegDataType::Unknown)
        return {};
    if (v.type != RegDataType::String)
        throw ERegistryException(WrongType(name));
    return v.text;
}

qint32 Registry::ReadInteger(const QString& name) const
{
    const RegValue v = LookupValue(m_root, m_currentPath, name);
    if (v.type != RegDataType::Integer)
        throw ERegistryException(WrongType(name));
    return v.number;
}

QByteArray Registry::ReadBinaryData(const QString& name) const
{
    const RegValue v = LookupValue(m_root, m_currentPath, name);
    if (v.type != RegDataType::Binary)
        throw ERegistryException(WrongType(name));
    return v.bytes;
}

double Registry::ReadFloat(const QString& name) const
{
    const QByteArray bytes = ReadBinaryData(name);
    // The size must match before the copy below, which reads exactly eight bytes.
    if (bytes.size() != int(sizeof(double)))
        throw ERegistryException(WrongType(name));
    double value = 0;
    // Copied rather than cast, since a byte buffer need not be aligned for a double.
    std::memcpy(&value, bytes.constData(), sizeof value);
    return qFromLittleEndian(value);
}

namespace {

void StoreValue(RegistryHive which, const QString& path, const RegValue& value, const QString& operation)
{
    ModifyHive(which, operation, [&](Hive& hive) {
        // AddKey creates the key again if it was deleted while open.
        RegKey& key = path.isEmpty() ? hive.keys[QString()] : AddKey(hive, path);
        const qsizetype i = IndexOfValue(key, value.name);
        if (i < 0) {
            key.values.append(value);
        } else {
            // Overwriting keeps the value's place and its first spelling: writing "width" over
            // "Width" changes type and data but not the name.
            const QString existingName = key.values[i].name;
            key.values[i] = value;
            key.values[i].name = existingName;
        }
        return true;
    });
}

} // namespace

void Registry::WriteString(const QString& name, const QString& value)
{
    CheckWritable(QStringLiteral("Registry.WriteString"));
    RegValue v;
    v.name = name;
    v.type = RegDataType::String;
    v.text = value;
    // The text passed as operation becomes the start of the message if the write fails.
    StoreValue(m_root, m_currentPath, v, QStringLiteral("Failed to set data for '%1'").arg(name));
}

void Registry::WriteInteger(const QString& name, qint32 value)
{
    CheckWritable(QStringLiteral("Registry.WriteInteger"));
    RegValue v;
    v.name = name;
    v.type = RegDataType::Integer;
    v.number = value;
    StoreValue(m_root, m_currentPath, v, QStringLiteral("Failed to set data for '%1'").arg(name));
}

void Registry::WriteBinaryData(const QString& name, const QByteArray& value)
{
    CheckWritable(QStringLiteral("Registry.WriteBinaryData"));
    RegValue v;
    v.name = name;
    v.type = RegDataType::Binary;
    v.bytes = value;
    StoreValue(m_root, m_currentPath, v, QStringLiteral("Failed to set data for '%1'").arg(name));
}

void Registry::WriteFloat(const QString& name, double value)
{
    // Fixes the byte order in the file whatever the machine: 1.0 is stored as
    // 00,00,00,00,00,00,f0,3f. WriteBinaryData makes the check for write access.
    const double le = qToLittleEndian(value);
    WriteBinaryData(name, QByteArray(reinterpret_cast<const char*>(&le), sizeof le));
}

bool Registry::DeleteValue(const QString& name)
{
    CheckWritable(QStringLiteral("Registry.DeleteValue"));
    // Answers from the cached copy, so a missing value costs neither a lock nor a write.
    if (!ValueExists(name))
        return false;
    bool deleted = false;
    ModifyHive(m_root, QStringLiteral("Registry.DeleteValue"), [&](Hive& hive) {
        // Looked up again in the fresh hive, because the key or value may have gone since the
        // check above.
        auto it = hive.keys.find(Fold(m_currentPath));
        if (it == hive.keys.end())
            return false;
        const qsizetype i = IndexOfValue(*it, name);
        if (i < 0)
            return false;
        it->values.removeAt(i);
        deleted = true;
        return true;
    });
    return deleted;
}

} // namespace vn
