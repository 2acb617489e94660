#pragma once

#include "System/Base/HistoryStore.h"

#include <QStringList>
#include <memory>
#include <vector>

// The texts a user typed before for one history kind, in the order they were added.
class THistItem
{
public:
    explicit THistItem(int kind) : m_kind(kind) {}
    int Kind() const { return m_kind; }
    QStringList& Texts() { return m_texts; }
    const QStringList& Texts() const { return m_texts; }

private:
    int m_kind;
    QStringList m_texts;
};

// The history entries of all kinds, owned and sorted by kind; one per process.
class THistCollection : public IHistoryStore
{
public:
    // The entry of the kind, or none.
    THistItem* FindKind(int kind) const;
    // Inserts a new entry for the kind at its sorted place (the kind must not have one yet).
    THistItem& Insert(int kind);
    int Count() const { return int(m_items.size()); }
    void Clear() { m_items.clear(); }

    QStringList HistoryTexts(int kind) const override;
    void AddHistoryEntry(int kind, const QString& text) override;

private:
    std::vector<std::unique_ptr<THistItem>> m_items;
};

// The process-wide history.
THistCollection& HistCollection();

// Finds the entry of the kind (creating it when there is none) and appends the text unless it
// is empty.
void AddHistoryEntry(int kind, const QString& text);
