#include "platform/WorkerThreads.h"

#include <algorithm>
#include <cerrno>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vn {

void YieldToWaitingThreads()
{
    // Ten steps of niceness: a waiting thread then gets nearly all of a core it shares with a
    // worker. Linux sets the niceness of one thread by its id.
    constexpr int kSteps = 10;
    const auto thread = id_t(::syscall(SYS_gettid));
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, thread, std::min(current + kSteps, 19));
}

} // namespace vn
