/*
 * Keeps one process-wide pointer to the history store without owning it, so a registered store
 * must stay alive until another or nullptr replaces it.
 */
#include "System/Base/HistoryStore.h"

namespace {

IHistoryStore*& Store()
{
    static IHistoryStore* store = nullptr;
    return store;
}

} // namespace

void SetHistoryStore(IHistoryStore* store) { Store() = store; }
IHistoryStore* GetHistoryStore() { return Store(); }

void AddHistoryTextOnce(int kind, const QString& text)
{
    IHistoryStore* store = GetHistoryStore();
    if (kind != 0 && store && !store->HistoryTexts(kind).contains(text, Qt::CaseSensitive))
        store->AddHistoryEntry(kind, text);
}
