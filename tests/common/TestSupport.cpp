/*
 * Supplies helpers that tests share: they find folders, read and write files, tamper with zip
 * archives in memory, read the log back and run child processes. The fixture readers go through
 * one function that ends the run when a file cannot be read, while FileBytes and LogTexts answer
 * that with an empty result. Both zip helpers walk the central directory in the same way, then
 * follow its offset to the local header. The helpers that start a child wait for it and report
 * failure in their return value, so the caller must check it.
 */
#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "platform/FolderRoles.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace vntest {

namespace {
// A fixture that cannot be read stops the run, naming it: handing out empty bytes would let a
// test pass on nothing, or drive the code under test somewhere no one meant it to go.
QByteArray RequiredFixtureBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Fixture %s cannot be read: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
    return file.readAll();
}
} // namespace

QString BuildProgramDir()
{
    return QStringLiteral(VN_BUILD_PROGRAM_DIR);
}

QString GrabPath(const QString& name)
{
    // A variable that is set but empty still counts as set; the path is then relative to the
    // current folder.
    const QString folder = qEnvironmentVariableIsSet("VANTREL_GRAB_DIR") ? qEnvironmentVariable("VANTREL_GRAB_DIR")
                                                                         : vn::EnsureTempRootDir();
    return QDir(folder).filePath(name);
}

void UseBuildProgramDir()
{
    // The setting holds for the whole process and is inherited by children started later; nothing
    // here takes it back.
    qputenv("VANTREL_PROGRAM_DIR", QFile::encodeName(BuildProgramDir()));
}

QString FixturesDir()
{
    return QStringLiteral(VN_SOURCE_DIR "/tests/fixtures");
}

QString FixtureText(const QString& relativePath)
{
    return QString::fromUtf8(RequiredFixtureBytes(FixturesDir() + u'/' + relativePath));
}

QString SharedFixturesDir()
{
    // Tests list and copy this folder's files: without it they would find nothing and prove nothing.
    const QString dir = QDir::cleanPath(QStringLiteral(VN_SOURCE_DIR "/../shared/fixtures"));
    if (!QFileInfo(dir).isDir())
        qFatal("The shared fixtures folder %s is missing: it belongs beside the checkout", qUtf8Printable(dir));
    return dir;
}

QStringList LogTexts()
{
    QFile file(vn::LogFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        // The second mark is searched only from the first one on, so an earlier ") " does not cut
        // the line. "x -- p (1) saved" gives "saved"; a line lacking either mark is kept whole.
        const qsizetype program = line.indexOf(QStringLiteral(" -- "));
        const qsizetype text = program < 0 ? -1 : line.indexOf(QStringLiteral(") "), program);
        texts << (text < 0 ? line : line.mid(text + 2));
    }
    return texts;
}

QByteArray SharedFixtureBytes(const QString& relativePath)
{
    return RequiredFixtureBytes(SharedFixturesDir() + u'/' + relativePath);
}

QString RaisedText(const std::function<void()>& call)
{
    // Only Exception is caught; other types pass on to the caller. An Exception with an empty
    // message looks the same as none raised.
    try {
        call();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

QByteArray Nested(const QByteArray& open, const QByteArray& close, int depth)
{
    QByteArray text;
    // Depth 2 with "<a>" and "</a>" reserves 2 * (3 + 4) = 14 bytes and gives "<a><a></a></a>".
    text.reserve(depth * (open.size() + close.size()));
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

} // namespace vntest

QByteArray vntest::FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool vntest::DamageZipEntryData(QByteArray& zip, const QByteArray& name, int count)
{
    // These readers do no bounds check, so each offset must be known to lie inside the archive
    // first. Zip numbers are little-endian whatever the host is.
    const auto field16 = [&zip](qsizetype at) { return qsizetype(qFromLittleEndian<quint16>(zip.constData() + at)); };
    const auto field32 = [&zip](qsizetype at) { return qsizetype(qFromLittleEndian<quint32>(zip.constData() + at)); };
    // A central record has 46 fixed bytes, then the name, whose length is at offset 28. A record
    // cut off by the archive's end stops the search, and the name's length is clipped to the bytes
    // left.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0 && at + 46 <= zip.size(); at = zip.indexOf("PK\x01\x02", at + 4)) {
        if (QByteArrayView(zip).sliced(at + 46, std::min(field16(at + 28), zip.size() - at - 46)) != name)
            continue;
        const qsizetype local = field32(at + 42);
        if (local + 30 > zip.size())
            return false;
        // The data follows the local header's 30 fixed bytes, name and extra field. Those lengths
        // come from the local header because its extra field may differ from the central one. The
        // packed size comes from the central record, as the local one may be zero when a
        // descriptor follows. With a packed size of 100 and count 4, bytes 50 to 53 of the data
        // change.
        const qsizetype middle = local + 30 + field16(local + 26) + field16(local + 28) + field32(at + 20) / 2;
        if (middle + count > zip.size())
            return false;
        // XOR with a nonzero value changes every byte it touches, whatever it held, and a second
        // call with the same arguments restores them.
        for (qsizetype i = middle; i < middle + count; ++i)
            zip[i] = char(zip[i] ^ 0x5A);
        return true;
    }
    return false;
}

bool vntest::SetZipEntrySize(QByteArray& zip, const QByteArray& name, quint32 size, ZipSizeField where)
{
    const auto field16 = [&zip](qsizetype at) { return qsizetype(qFromLittleEndian<quint16>(zip.constData() + at)); };
    const auto field32 = [&zip](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0 && at + 46 <= zip.size(); at = zip.indexOf("PK\x01\x02", at + 4)) {
        if (QByteArrayView(zip).sliced(at + 46, std::min(field16(at + 28), zip.size() - at - 46)) != name)
            continue;
        const qsizetype local = qsizetype(field32(at + 42));
        // This check comes before either write, so a false result leaves the archive as it was.
        if (local + 30 > zip.size())
            return false;
        // A local header that leaves the size to a descriptor after the data states none.
        if (where == ZipSizeField::LocalHeaderOnly || field32(local + 22) != 0)
            qToLittleEndian(size, zip.data() + local + 22);
        // Offset 24 is the unpacked size in the central record; the local header keeps its own at
        // 22.
        if (where == ZipSizeField::Both)
            qToLittleEndian(size, zip.data() + at + 24);
        return true;
    }
    return false;
}

bool vntest::WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool vntest::RerunUnprivileged(const QObject& test, bool& ran)
{
    // Set before anything can fail, so under root the caller sees true even when setpriv is absent
    // or the child fails.
    ran = ::geteuid() == 0;
    if (!ran)
        return true;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        std::fprintf(stderr, "setpriv (util-linux) is not installed: the test cannot run as a user\n");
        return false;
    }
    // The child is a new run of this executable: its main makes its own home and folders, which
    // "nobody" owns, under the system's temporary folder.
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    child.setProcessEnvironment(environment);
    // The class and function names on the command line limit the child to the current test, so
    // this has to be called from a running test function. In the child the user id is no longer 0,
    // so the same call returns at once with `ran` false and the test body runs.
    child.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                          QCoreApplication::applicationFilePath(), QString::fromLatin1(test.metaObject()->className()),
                          QString::fromLatin1(QTest::currentTestFunction())});
    const bool finished = child.waitForFinished(300000);
    const QByteArray output = child.readAll();
    std::fwrite(output.constData(), 1, size_t(output.size()), stdout);
    // A skipped test still exits with 0, so the exit code alone would let it count as passed; the
    // output must also show a pass and no skip.
    return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
           && output.contains("PASS   : ") && !output.contains("SKIP   : ");
}

QString vntest::OfficeConvert(const QString& file, const QString& format, const QString& work, QString& error)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        error = QStringLiteral("soffice is not installed (scripts/setup installs libreoffice-writer-nogui and -calc-nogui)");
        return {};
    }
    const QString out = work + QStringLiteral("/converted");
    if (!QDir().mkpath(out)) {
        error = QStringLiteral("cannot make ") + out;
        return {};
    }
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    // A private profile keeps this run apart from an office program already open, which could
    // otherwise take over the request.
    office.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(work + QStringLiteral("/profile")).toString(),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
                           QStringLiteral("--outdir"), out, file});
    if (!office.waitForFinished(180000)) {
        // The second wait lets the killed process end before its QProcess object is destroyed.
        office.kill();
        office.waitForFinished();
        error = QStringLiteral("soffice did not finish in 180 s");
        return {};
    }
    const QString output = QString::fromLocal8Bit(office.readAll());
    // A format may carry a filter after a colon, and only the part before it is the extension:
    // "report.v2.docx" with "csv:x" gives "converted/report.v2.csv".
    const QString converted = out + u'/' + QFileInfo(file).completeBaseName() + u'.' + format.section(u':', 0, 0);
    // The file is checked as well, because a normal exit does not prove that anything was written.
    if (office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0 || !QFileInfo::exists(converted)) {
        error = QStringLiteral("soffice failed (exit %1): %2").arg(office.exitCode()).arg(output);
        return {};
    }
    return converted;
}
