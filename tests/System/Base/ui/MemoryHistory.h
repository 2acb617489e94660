/*
 * Keeps history entries in memory, oldest first, one list for each kind.
 */
#pragma once

#include "System/Base/HistoryStore.h"

#include <map>

namespace vntest {

// The typed-text history kept in memory.
class MemoryHistory : public IHistoryStore
{
public:
    std::map<int, QStringList> texts;
    QStringList HistoryTexts(int kind) const override
    {
        // find leaves unknown kinds out of the map; operator[] would not compile here.
        auto it = texts.find(kind);
        return it == texts.end() ? QStringList() : it->second;
    }
    void AddHistoryEntry(int kind, const QString& text) override { texts[kind].append(text); }
};

} // namespace vntest
