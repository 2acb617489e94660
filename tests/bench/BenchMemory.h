#pragma once

// Memory of the running benchmark, from the kernel's view of the process.

#include <QFile>
#include <sys/resource.h>

namespace bench {

// A field of /proc/self/status in KB ("VmRSS:", "VmHWM:"); 0 when it cannot be read.
inline long StatusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
        }
    }
    return 0;
}

inline long CurrentRssKb()
{
    return StatusKb("VmRSS:");
}

inline long PeakRssKb()
{
    if (const long peak = StatusKb("VmHWM:"))
        return peak;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace bench
