#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vntest {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

// Adds a test class to the executable's list; used through VN_TEST_CLASS. Test sources are linked
// into the executable as objects, so their registrations are never dropped.
bool RegisterTestClass(const char* name, TestFactory factory);

// The build tree's program folder (executable, message file and the other data files).
QString BuildProgramDir();
// Points VANTREL_PROGRAM_DIR at the build tree's program folder, for tests that need shipped data.
void UseBuildProgramDir();
// tests/fixtures of the source tree.
QString FixturesDir();
// The UTF-8 text of a file under FixturesDir(); a file that cannot be read stops the run.
QString FixtureText(const QString& relativePath);
// Files written by other programs, beside the checkout (read-only); a missing folder stops the run.
QString SharedFixturesDir();
// The bytes of a file under SharedFixturesDir(); a file that cannot be read stops the run.
QByteArray SharedFixtureBytes(const QString& relativePath);
// The bytes of any file; empty when it cannot be read.
QByteArray FileBytes(const QString& path);
// Writes the bytes as the whole file; false when that fails.
bool WriteFileBytes(const QString& path, const QByteArray& bytes);
// Changes `count` bytes in the middle of the stored data of the zip archive's entry `name`, found
// through the archive's central directory; false when there is no such entry.
bool DamageZipEntryData(QByteArray& zip, const QByteArray& name, int count);
// Makes the zip archive's entry `name` state `size` as its unpacked size: in its central record
// and local header (where that states it), or in its local header alone, which then disagrees
// with the central record. False when there is no such entry.
enum class ZipSizeField { Both, LocalHeaderOnly };
bool SetZipEntrySize(QByteArray& zip, const QByteArray& name, quint32 size, ZipSizeField where = ZipSizeField::Both);
// The text of the Exception the call raises; empty when it raises none.
QString RaisedText(const std::function<void()>& call);

// `depth` levels, each opened by `open` and closed by `close` ("<a>", "</a>"), built without
// recursion: a hostile document far deeper than any reader walks.
QByteArray Nested(const QByteArray& open, const QByteArray& close, int depth);

// Where a picture a test grabs of a window goes, to be looked at after the run: VANTREL_GRAB_DIR
// when it is set, else the test's own temporary folder, so runs side by side never share a file.
QString GrabPath(const QString& name);

// The texts of the program log's lines so far, without their time and process prefix.
QStringList LogTexts();

// Converts `file` with the office program (LibreOffice's soffice, headless, with a profile of its
// own in a folder under `work`) to `format` ("rtf", "csv"...), as a user's office program reads
// our exports; returns the converted file's path, or empty with `error` saying what failed.
// scripts/setup installs the program, so its absence is a failure, not a reason to skip.
QString OfficeConvert(const QString& file, const QString& format, const QString& work, QString& error);

// File permissions do not bind the superuser, and CI runs as root: a test of what a user may not
// read or write calls this first. Under root it runs the current test function of `test` again in
// a child of this executable as the unprivileged user "nobody" (setpriv), prints the child's
// output and returns whether it passed; `ran` is then true and the caller returns with that
// result. Under any other user `ran` is false and the test goes on by itself.
bool RerunUnprivileged(const QObject& test, bool& ran);

} // namespace vntest

#define VN_TEST_CLASS(Class)                                                                       \
    static const bool vn_registered_##Class =                                                      \
        vntest::RegisterTestClass(#Class, [] { return std::unique_ptr<QObject>(new Class); })
