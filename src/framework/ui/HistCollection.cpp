/*
 * Keeps typed texts per history kind in one process-wide vector sorted by kind, so lookup and
 * insertion use the same binary search. Items are allocated singly, so a pointer to one survives
 * later insertions but not Clear.
 */
#include "framework/ui/HistCollection.h"

#include <algorithm>

namespace {
auto KindLess = [](const std::unique_ptr<THistItem>& item, int kind) { return item->Kind() < kind; };
} // namespace

THistItem* THistCollection::FindKind(int kind) const
{
    // With kinds 2, 5 and 9, a search for 7 stops at 9, which is not 7, so the answer is null.
    auto it = std::lower_bound(m_items.begin(), m_items.end(), kind, KindLess);
    return it != m_items.end() && (*it)->Kind() == kind ? it->get() : nullptr;
}

THistItem& THistCollection::Insert(int kind)
{
    auto it = std::lower_bound(m_items.begin(), m_items.end(), kind, KindLess);
    return **m_items.insert(it, std::make_unique<THistItem>(kind));
}

QStringList THistCollection::HistoryTexts(int kind) const
{
    const THistItem* item = FindKind(kind);
    return item ? item->Texts() : QStringList();
}

void THistCollection::AddHistoryEntry(int kind, const QString& text)
{
    THistItem* item = FindKind(kind);
    if (!item)
        item = &Insert(kind);
    // An empty text still leaves a new kind with an entry of no texts.
    if (!text.isEmpty())
        item->Texts().append(text);
}

THistCollection& HistCollection()
{
    static THistCollection collection;
    return collection;
}

void AddHistoryEntry(int kind, const QString& text)
{
    HistCollection().AddHistoryEntry(kind, text);
}
