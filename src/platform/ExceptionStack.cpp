/*
 * Captures the return addresses of the calling stack and turns them into text only when they are
 * read. One process-wide stack is kept: each noting replaces the one before, and switching
 * tracking off empties it, so the lines must be fetched while tracking is still on.
 */
#include "platform/ExceptionStack.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <vector>

namespace vn {

namespace {

bool g_stackTracking = false;
std::vector<void*> g_lastStack;

QString Hex(quintptr value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

QString FunctionName(const char* symbol)
{
    int status = 0;
    // A name that does not demangle is shown as it stands. The buffer comes from malloc, hence
    // free, which also accepts the null of a failed call.
    char* demangled = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    const QString name = QString::fromLocal8Bit(status == 0 && demangled ? demangled : symbol);
    std::free(demangled);
    return name;
}

} // namespace

void SetExceptionStackTracking(bool on)
{
    g_stackTracking = on;
    if (!on)
        g_lastStack.clear();
}

bool ExceptionStackTracking()
{
    return g_stackTracking;
}

void NoteExceptionStack()
{
    if (!g_stackTracking)
        return;
    void* frames[64];
    const int count = backtrace(frames, 64);
    // The first frame is this function.
    g_lastStack.assign(frames + (count > 0 ? 1 : 0), frames + count);
}

QStringList LastExceptionStack(bool moduleName, bool addressOffset, bool procedureOffset)
{
    QStringList lines;
    for (void* frame : g_lastStack) {
        const quintptr address = reinterpret_cast<quintptr>(frame);
        QString line = QStringLiteral("[%1]").arg(Hex(address));
        Dl_info info{};
        if (dladdr(frame, &info) != 0) {
            if (moduleName && info.dli_fname)
                line += u' ' + QString::fromLocal8Bit(info.dli_fname);
            if (addressOffset && info.dli_fbase)
                line += QStringLiteral(" (+%1)").arg(Hex(address - reinterpret_cast<quintptr>(info.dli_fbase)));
            // The offset counts from the start of the symbol dladdr found: a frame at 0x1024 in a
            // function starting at 0x1000 ends in "+ 0x24".
            if (procedureOffset && info.dli_sname && info.dli_saddr)
                line += QStringLiteral(" %1 + %2")
                            .arg(FunctionName(info.dli_sname), Hex(address - reinterpret_cast<quintptr>(info.dli_saddr)));
        }
        lines << line;
    }
    return lines;
}

} // namespace vn
