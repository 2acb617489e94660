/*
 * Shifts a log's numbered copies up by one and frees the current name, once the file has outgrown
 * its limit.
 */
#include "platform/LogRollOver.h"

#include <QFile>
#include <QFileInfo>

namespace vn {

void RollOverLog(const QString& current, qint64 limitBytes, int keptCopies,
                 const std::function<QString(int copy)>& copyPath)
{
    const QFileInfo info(current);
    if (!info.exists() || info.size() <= limitBytes || keptCopies < 1)
        return;
    // Runs from the oldest copy down so that each target name is free before a rename: with
    // keptCopies 3, copy 3 is deleted, 2 becomes 3, then 1 becomes 2.
    for (int n = keptCopies; n >= 1; --n) {
        const QString copy = copyPath(n);
        if (n == keptCopies)
            QFile::remove(copy);
        else if (QFile::exists(copy))
            QFile::rename(copy, copyPath(n + 1));
    }
    QFile::rename(current, copyPath(1));
}

} // namespace vn
