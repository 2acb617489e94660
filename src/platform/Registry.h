#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Failures of the registry store: a value of another type than asked for, a missing value read as
// a number, a write to a read-only hive or a hive file that cannot be written.
VN_DECLARE_EXCEPTION(ERegistryException, Exception);

namespace vn {

// The two hives the program uses.
//   HKEY_CURRENT_USER   the user's own file "user.reg" in the config folder, mode 0600
//   HKEY_LOCAL_MACHINE  the file "machine.reg" in the program folder, read only
enum class RegistryHive {
    CurrentUser,
    LocalMachine,
};

enum class RegDataType {
    Unknown, // no such value
    String,  // REG_SZ
    Integer, // REG_DWORD, 32 bits
    Binary,  // REG_BINARY
};

// The file that holds a hive.
QString RegistryHiveFile(RegistryHive hive);

// A registry-style store of keys and typed values, one file per hive.
//
// Keys are paths of names joined by "\"; names compare without regard to case and keep the case
// they were created with. A key holds values (name, type, data) and sub-keys. A path beginning with
// "\" starts at the hive's root, any other path at the open key.
//
// Hive file format (UTF-8 text, LF line ends):
//   VANTREL-REGISTRY 1
//   [Software\Tarvesk\Vantrel\SingleUser\Grid]        one line per key, full path
//   "Width"=dword:00000064                             32-bit value, 8 hex digits
//   "Folder"=sz:"C:\\Data\\Vantrel"                      string value
//   "Zoom"=hex:00,00,00,00,00,00,f8,3f                 binary value, bytes in hex
// Value names and strings are quoted; inside quotes "\\", "\"", "\n", "\r", "\t" and "\xHH" (other
// control characters) are escapes. Key names may not hold control characters. Lines that cannot be
// read are skipped (and logged), and with a key line that cannot be read go the values below it; a
// file without its header line is read all the same. Before such a file is written again its old
// contents are kept as "<file>.bad".
//
// Every change reads the hive file afresh and writes it back under a cross-process lock (temporary
// file beside it, then rename), so two processes never lose each other's writes. Reads use a copy
// of the file kept per process, refreshed whenever the file on disk changes.
class Registry
{
public:
    explicit Registry(RegistryHive root = RegistryHive::CurrentUser, bool readOnly = false);

    RegistryHive RootKey() const { return m_root; }
    // Switching the hive closes the open key.
    void SetRootKey(RegistryHive root);
    bool ReadOnly() const { return m_readOnly; }

    // Opens a key; with canCreate a missing key is created (with its parents). False when the key
    // does not exist and may not be created, or the path is not valid.
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    // The open key's path without leading "\"; empty when none is open (the root).
    const QString& CurrentPath() const { return m_currentPath; }

    bool KeyExists(const QString& key) const;
    // Deletes a key with its values and sub-keys; false when it did not exist.
    bool DeleteKey(const QString& key);
    QStringList GetKeyNames() const;

    // Values of the open key (or of the root when none is open).
    bool ValueExists(const QString& name) const;
    RegDataType GetDataType(const QString& name) const;
    QStringList GetValueNames() const;
    // A missing value reads as the empty text; a value of another type raises.
    QString ReadString(const QString& name) const;
    // Missing values and values of another type raise.
    qint32 ReadInteger(const QString& name) const;
    bool ReadBool(const QString& name) const { return ReadInteger(name) != 0; }
    QByteArray ReadBinaryData(const QString& name) const;
    // An 8-byte binary value holding an IEEE double (little-endian).
    double ReadFloat(const QString& name) const;

    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, qint32 value);
    void WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }
    void WriteBinaryData(const QString& name, const QByteArray& value);
    void WriteFloat(const QString& name, double value);
    bool DeleteValue(const QString& name);

private:
    bool ResolvePath(const QString& key, QString& path) const;
    void CheckWritable(const QString& operation) const;

    RegistryHive m_root;
    bool m_readOnly;
    bool m_keyOpen = false;
    bool m_keyReadOnly = false;
    QString m_currentPath;
};

} // namespace vn
