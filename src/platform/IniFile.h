#pragma once

#include "platform/Exception.h"

#include <QString>
#include <QStringList>

// Failures to write an INI file.
VN_DECLARE_EXCEPTION(EIniFileException, Exception);

namespace vn {

// An INI file with the rules of Windows profile files: "[section]" lines, "name=value" lines,
// ";" comment lines; section and value names compare without regard to case and are trimmed;
// values are trimmed and one pair of enclosing quotes is removed; nothing is escaped. The first of
// several equal sections or names counts. The file is Windows-1252 on disk with CR LF line ends.
//
// Like the profile routines, every operation reads the file afresh and every change writes it at
// once (temporary file beside it, then rename) under a cross-process lock, so two programs writing
// the same file do not lose each other's values. Lines the program does not touch, comments
// included, are kept as they are.
class IniFile
{
public:
    explicit IniFile(QString fileName);

    const QString& FileName() const { return m_fileName; }

    // The value, or defaultValue when the file, the section or the name is missing.
    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
    // Writes "ident=value" into the section, creating the file or section when missing. Raises
    // EIniFileException when the file cannot be written, or when a name or value cannot be held
    // by the format (a line break anywhere, "=" in a name, "]" in a section name).
    void WriteString(const QString& section, const QString& ident, const QString& value);

    // The value names of the section, in file order.
    QStringList ReadSection(const QString& section) const;
    // The section names, in file order.
    QStringList ReadSections() const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;

    // Removes the section with its values; a missing section or file is no error.
    void EraseSection(const QString& section);
    // Removes one value; a missing value is no error.
    void DeleteKey(const QString& section, const QString& ident);

private:
    QString m_fileName;
};

} // namespace vn
