#pragma once

#include "platform/Exception.h"

#include <QString>
#include <QStringList>
#include <memory>

// Failures to write an INI file.
VN_DECLARE_EXCEPTION(EIniFileException, Exception);

namespace vn {

// The characters an INI file may be written with.
enum class IniCharacters {
    // Windows-1252, as other programs read the file: a name or value outside it is refused.
    Windows1252,
    // Our own files, read by no other program: Windows-1252 while every character fits, else the
    // whole file in UTF-8 with a byte-order mark.
    Utf8WhenNeeded,
};

// An INI file with the rules of Windows profile files: "[section]" lines, "name=value" lines,
// ";" comment lines; section and value names compare without regard to case and are trimmed;
// values are trimmed and one pair of enclosing quotes is removed; nothing is escaped. The first of
// several equal sections or names counts. The file is Windows-1252 on disk with CR LF line ends;
// a file that begins with a UTF-8 byte-order mark is UTF-8 and stays so. A value the reading rule
// would change (blanks at either end, enclosing quotes) is written inside one more pair of quotes,
// so it reads back as written.
//
// Like the profile routines, every operation reads the file afresh and every change writes it at
// once (temporary file beside it, then rename) under a cross-process lock, so two programs writing
// the same file do not lose each other's values. Lines the program does not touch, comments
// included, are kept as they are. A caller that reads or writes many values at once does so in a
// Batch, which reads the file once and writes it once.
class IniFile
{
public:
    class Batch;

    explicit IniFile(QString fileName, IniCharacters characters = IniCharacters::Windows1252);

    const QString& FileName() const { return m_fileName; }

    // The value, or defaultValue when the file, the section or the name is missing.
    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
    // Writes "ident=value" into the section, creating the file or section when missing. Raises
    // EIniFileException when the file cannot be written, or when a name or value cannot be held
    // by the format (a line break anywhere, "=" in a name, "]" in a section name) or by the
    // file's characters (see IniCharacters).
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
    struct Held;
    template <typename Change>
    void Apply(Change change);

    QString m_fileName;
    IniCharacters m_characters;
    // The file as a batch holds it.
    std::shared_ptr<Held> m_held;
};

// A run of reads and writes with the file read once and written once. While the batch lives, the
// IniFile's reads see the file as it was when the batch began, with the batch's own changes, and
// its changes stay in memory; Commit writes them together, under the lock, on top of what other
// programs wrote meanwhile, so the rules of single changes hold. A batch ended without Commit (an
// exception on the way) writes nothing. A batch begun while another is open on the same IniFile
// joins it: the outer one writes.
class IniFile::Batch
{
public:
    explicit Batch(IniFile& file);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // Writes the changes, when there are any, and ends the batch; raises EIniFileException as the
    // single changes do, leaving the file as it was.
    void Commit();

private:
    IniFile& m_file;
    bool m_outer;
};

} // namespace vn
