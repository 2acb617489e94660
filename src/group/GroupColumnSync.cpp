/*
 * Holds the one installed synchronisation and runs it only when both worksheets exist, so
 * installing comes before loading.
 */
#include "group/GroupColumnSync.h"

#include <utility>

namespace {
TGroupColumnSync& InstalledColumnSync()
{
    static TGroupColumnSync sync;
    return sync;
}
} // namespace

TGroupColumnSync SetGroupColumnSync(TGroupColumnSync sync)
{
    // The old one is handed back so that a caller can reinstate it.
    return std::exchange(InstalledColumnSync(), std::move(sync));
}

bool SyncGroupColumnsOf(IVnGridManager* income, IVnGridManager* balance)
{
    if (!InstalledColumnSync() || !income || !balance)
        return false;
    return InstalledColumnSync()(*income, *balance);
}
