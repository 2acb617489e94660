/*
 * Gives the last modification of a file as text in three forms and strips characters from file
 * names. The three text functions share one helper, whose invalid time they turn into an empty
 * string.
 */
#include "group/VnFileUtils.h"

#include "platform/FormatSettings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The modification time of a file that can be read; invalid otherwise.
QDateTime ReadableFileTime(const QString& path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    // Opening is the test for read access; the file closes itself when the function returns.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QFileInfo(file).lastModified();
}

} // namespace

QString FileDateText(const QString& path)
{
    const QDateTime time = ReadableFileTime(path);
    return time.isValid() ? time.date().toString(vn::FormatSettings::Current().ShortDateFormat) : QString();
}

QString FileTimeText(const QString& path)
{
    const QDateTime time = ReadableFileTime(path);
    return time.isValid() ? time.time().toString(vn::FormatSettings::Current().LongTimeFormat) : QString();
}

QString FileDateTimeText(const QString& path)
{
    const QDateTime time = ReadableFileTime(path);
    // A fixed pattern, independent of the format settings, with the largest unit first, so
    // comparing two texts compares their times.
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QString RemoveInvalidFileNameChars(const QString& text)
{
    QString result = text;
    // Characters are dropped, not replaced: "A/B: 1" becomes "AB 1".
    result.remove(QRegularExpression(QStringLiteral("[<>:\"/\\\\|]")));
    return result;
}
