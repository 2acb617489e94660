#pragma once

// Memory of the running benchmark, from the kernel's view of the process.

#include <QFile>
#include <QIODevice>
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

// Starts the peak (VmHWM) again from what the process holds now.
inline void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Pages the process has touched for the first time so far (minor page faults): on a virtual
// machine each costs microseconds, so fresh memory can weigh more than the instructions.
inline long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Counts what is written without holding it: what a save writes, measured without its memory.
class TByteCounter : public QIODevice
{
public:
    TByteCounter() { open(QIODevice::WriteOnly); }
    qint64 Count() const { return m_count; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        m_count += size;
        return size;
    }

private:
    qint64 m_count = 0;
};

} // namespace bench
