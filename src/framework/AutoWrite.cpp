/*
 * Reads and writes the auto-save interval, supplies the minute clock, builds file names from the
 * date and time, and inspects, finds or erases auto-save files. Finding and erasing take their
 * paths from TSeRoot::AutoSaveFileOfNumber and ask RootNumberHeldElsewhere, so that copies running
 * side by side leave each other's files alone. The replaceable clock is process-wide state that
 * ClockMinute consults on each call.
 */
#include "framework/AutoWrite.h"

#include "framework/DefaultStorageManager.h"
#include "framework/FsFile.h"
#include "framework/PlatForm.h"
#include "framework/SeRoot.h"
#include "System/Base/FileUtils.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/storage/StorageMetaData.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace {
const QString kSection = QStringLiteral("Application");
const QString kName = QStringLiteral("AutoSaveMinutes");
constexpr int kDefaultMinutes = 15;

std::function<qint64()>& AutoWriteMinuteClock()
{
    static std::function<qint64()> clock;
    return clock;
}

// Counts from its own first call, which starts the timer, so only the difference between two
// results has a meaning: 119999 ms gives 1, 120000 ms gives 2.
qint64 AutoWriteMonotonicMinute()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed() / 60000;
}

// The number of an auto-save file name ("master_3.vn~" gives 3); -1 when it carries none.
int AutoWriteNumberOf(const QString& fileName)
{
    const qsizetype underscore = fileName.lastIndexOf(u'_');
    // The search starts behind the last underscore, so earlier dots and underscores do not matter:
    // "a.b_12.vn~" gives 12.
    const qsizetype dot = fileName.indexOf(u'.', underscore + 1);
    if (underscore < 0 || dot < 0)
        return -1;
    bool ok = false;
    const int number = fileName.mid(underscore + 1, dot - underscore - 1).toInt(&ok);
    return ok ? number : -1;
}
} // namespace

int TAutoWrite::AutoSaveMinutes()
{
    if (!TZOLSettings::IsInitialized())
        return 0;
    return TZOLSettings::GetInstance().ReadInteger(kSection, kName, false, kDefaultMinutes);
}

void TAutoWrite::SetAutoSaveMinutes(int minutes)
{
    TZOLSettings::GetInstance().WriteInteger(kSection, kName, false, minutes);
}

qint64 TAutoWrite::ClockMinute()
{
    const std::function<qint64()>& clock = AutoWriteMinuteClock();
    return clock ? clock() : AutoWriteMonotonicMinute();
}

std::function<qint64()> TAutoWrite::SetMinuteClock(std::function<qint64()> clock)
{
    // The swap leaves the previous clock in the parameter, ready to be returned.
    std::swap(AutoWriteMinuteClock(), clock);
    return clock;
}

QChar Base62Char(quint8 value)
{
    if (value <= 9)
        return QChar(u'0' + value);
    if (value <= 35)
        return QChar(u'A' + (value - 10));
    if (value <= 61)
        return QChar(u'a' + (value - 36));
    return u'_';
}

QString MakeUniqueFileName(const QString& folder, const QString& prefix, bool dollarMark)
{
    const QString shortPrefix = prefix.left(2);
    for (;;) {
        const QDateTime now = vn::CurrentDateTime();
        const QDate date = now.date();
        const QTime time = now.time();
        // 456 ms gives "45"; 7 ms gives "7", which is padded to "07".
        QString ms2 = QString::number(time.msec()).left(2);
        if (ms2.size() == 1)
            ms2.prepend(u'0');
        // The year 2024 gives 2074 % 256 = 26, hence "Q". The folder is joined as it stands, so it
        // must end with its separator.
        QString name = folder + shortPrefix + Base62Char(quint8((date.year() + 50) % 256))
                       + Base62Char(quint8(date.month())) + Base62Char(quint8(date.day()))
                       + Base62Char(quint8(time.hour())) + Base62Char(quint8(time.minute()))
                       + Base62Char(quint8(time.second())) + u'.' + ms2;
        if (dollarMark)
            name += u'$';
        // A taken name sends the loop back for a new clock reading, which in time yields another
        // name.
        if (!FsFileExists(name))
            return name.left(255);
    }
}

bool ReadAutoSaveInfo(const QString& fileName, TDateTime& lastModified, QString& fileVersion)
{
    fileVersion.clear();
    TStorageMetaData metaData;
    if (CheckDocumentFile(fileName, metaData, false) != 0)
        return false;
    lastModified = metaData.GetLastModified();
    fileVersion = metaData.GetMetaData(QStringLiteral("FileVersion"));
    return true;
}

void DeleteAutoSaveFiles()
{
    // Number -1 stands for no single root here: the file name part of the result serves as the
    // search pattern.
    const QFileInfo pattern(TSeRoot::AutoSaveFileOfNumber(-1));
    const QString folder = pattern.absolutePath() + u'/';
    QStringList found;
    FindFiles(folder, pattern.fileName(), QString(), false, false, found);
    for (const QString& name : found) {
        // The files of a copy of the program that runs beside this one are still its own.
        const int number = AutoWriteNumberOf(name);
        // A name without a number, or with one outside the range, has no holder to ask about and
        // is erased.
        if (number >= 0 && number < kMaxOpenRoots && TSeRoot::RootNumberHeldElsewhere(number))
            continue;
        if (QFileInfo(folder + name).isFile())
            FsEraseFile(folder + name);
    }
}

bool AutoSaveFileExists()
{
    for (int number = 0; number < kMaxOpenRoots; ++number) {
        if (FsFileExists(TSeRoot::AutoSaveFileOfNumber(number)) && !TSeRoot::RootNumberHeldElsewhere(number))
            return true;
    }
    return false;
}
