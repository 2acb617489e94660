#pragma once

#include <QString>

#include <functional>

namespace vn {

// Keeps a log file small: when `current` is larger than `limitBytes`, the oldest copy
// (copyPath(keptCopies)) is deleted, every other copy n moves to n + 1, and the current file
// becomes copy 1, so the next line starts a new file. Missing copies are passed over. Shared by
// the program's own log and the log it keeps beside the client-register program's.
void RollOverLog(const QString& current, qint64 limitBytes, int keptCopies,
                 const std::function<QString(int copy)>& copyPath);

} // namespace vn
