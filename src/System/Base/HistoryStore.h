#pragma once

#include <QString>
#include <QStringList>

// The typed-text history that the input dialog and the file dialogs offer again, per history kind
// (0 means no history). The framework keeps it and registers itself here at start-up; the
// dialogs and the document roots add to it through here.
class IHistoryStore
{
public:
    virtual ~IHistoryStore() = default;
    // The texts of a kind in the order they were added; empty when the kind has no entry.
    virtual QStringList HistoryTexts(int kind) const = 0;
    // Appends a non-empty text to the kind's entry, creating the entry when there is none.
    virtual void AddHistoryEntry(int kind, const QString& text) = 0;
};

void SetHistoryStore(IHistoryStore* store);
IHistoryStore* GetHistoryStore();

// Adds the text to the kind's history unless the kind is 0 or an equal text (case counts) is there.
void AddHistoryTextOnce(int kind, const QString& text);
