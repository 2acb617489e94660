/*
 * Gives the fuzz targets a private scratch directory, file helpers and one way to end a run.
 * Prepare sets up the application object, the folders and the environment once; the file helpers
 * then work in that same directory. A failed read or write and a pair of differing readings both
 * end in Finding, which prints and aborts, so callers go on without checking for errors. The
 * replayed name is plain global state, empty until a replay sets it.
 */
#include "FuzzSupport.h"

#include "platform/FormatSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace vn::fuzz {

namespace {

// Made on first use and kept until the process ends. QTemporaryDir fills in the X's, so parallel
// runs get separate folders. An abort skips static destructors, so after a finding the folder and
// the files in it stay on disk.
QTemporaryDir& Folder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/vantrel-fuzz-XXXXXX"));
    return folder;
}

QString Shown(const QString& text)
{
    // Long readings are cut: the reproducer is the input, the text only shows where they part.
    return text.size() > 2000 ? text.left(2000) + QStringLiteral("...") : text;
}

} // namespace

void Prepare()
{
    static const bool prepared = [] {
        // These are static because QCoreApplication keeps using argc and argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        const QString root = Folder().path();
        for (const char* sub : {"program", "config", "temp"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        qputenv("VANTREL_PROGRAM_DIR", QFile::encodeName(root + QStringLiteral("/program")));
        qputenv("VANTREL_CONFIG_DIR", QFile::encodeName(root + QStringLiteral("/config")));
        qputenv("VANTREL_TEMP_DIR", QFile::encodeName(root + QStringLiteral("/temp")));
        vn::FormatSettings::SetCurrentLcid(1044);
        return true;
    }();
    (void)prepared;
}

namespace {
QString g_replayedName;
} // namespace

QString ReplayedName()
{
    return g_replayedName;
}

void SetReplayedName(const QString& name)
{
    g_replayedName = name;
}

QString WorkFolder()
{
    return Folder().path();
}

QString WriteWorkFile(const QString& name, const QByteArray& data)
{
    const QString path = WorkFolder() + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        Finding("support", QStringLiteral("cannot write %1").arg(path));
    // The file is closed, and so flushed, when the function returns, so the caller can open the
    // path at once.
    return path;
}

QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Finding("support", QStringLiteral("cannot read %1").arg(path));
    return file.readAll();
}

void Finding(const char* target, const QString& what, const QString& first, const QString& second)
{
    std::fprintf(stderr, "\n=== finding in %s: %s\n", target, qPrintable(what));
    if (!first.isEmpty() || !second.isEmpty()) {
        std::fprintf(stderr, "--- first reading:\n%s\n", qPrintable(Shown(first)));
        std::fprintf(stderr, "--- second reading:\n%s\n", qPrintable(Shown(second)));
    }
    std::fflush(stderr);
    std::abort();
}

void CheckSame(const char* target, const QString& what, const QString& first, const QString& second)
{
    if (first == second)
        return;
    // Where the readings part, with the characters as numbers (they may be invisible).
    qsizetype at = 0;
    // For "abc" and "abd" this stops at 2. For "ab" and "abc" it also stops at 2, and the shorter
    // text then has no codes to show.
    while (at < first.size() && at < second.size() && first[at] == second[at])
        ++at;
    const auto codes = [at](const QString& text) {
        QString out;
        for (qsizetype i = at; i < std::min(text.size(), at + 16); ++i)
            out += QStringLiteral(" %1").arg(int(text[i].unicode()), 0, 16);
        return out;
    };
    Finding(target, QStringLiteral("%1 (they part at %2:%3 /%4)").arg(what).arg(at).arg(codes(first), codes(second)),
            first, second);
}

void CheckSame(const char* target, const QString& what, const QByteArray& first, const QByteArray& second)
{
    if (first != second)
        Finding(target, what, QString::fromLatin1(first.toHex(' ')), QString::fromLatin1(second.toHex(' ')));
}

} // namespace vn::fuzz
