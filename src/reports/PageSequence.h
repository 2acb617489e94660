#pragma once

#include <QString>
#include <memory>
#include <vector>

// A page range ("1,3-5", empty for all pages) turned into the ordered pages a printout or preview
// walks, checked against the report's first and last page. It can also be walked in folder order:
// the page order of a folded booklet with two pages on each side of a sheet, where an empty slot
// answers page -1.
class TPageSequenceItem
{
public:
    TPageSequenceItem();

    // Accepts the range against firstPage..lastPage. On a false answer the pages accepted before
    // stay in force and normalizedText shows what would have been accepted. "?" empties the
    // sequence and answers false.
    bool Parse(const QString& text, bool alternate, int firstPage, int lastPage, QString& normalizedText);

    void ResetPosition() { m_position = 0; }
    int GetPosition() const { return m_position; }
    bool GetNextPage(int& page);
    bool GetPreviousPage(int& page);
    bool GetPageAt(int& page, int position);
    // The number of pages; 0 before a range was accepted.
    int GetSequenceCount() const;

    // A GUID text in braces that identifies the sequence to callers.
    const QString& Key() const { return m_key; }
    const QString& RangeText() const { return m_rangeText; }
    bool Alternate() const { return m_alternate; }
    int FirstPage() const { return m_firstPage; }
    int LastPage() const { return m_lastPage; }

private:
    void Clear();
    void FillSlots();
    // The page of a position: in folder order through the slots.
    bool PageOfPosition(int position, int& page) const;

    QString m_key;
    QString m_rangeText;
    // Entry 0 is a placeholder, entries 1..n the pages in range order; empty before a range was
    // accepted.
    std::vector<int> m_pages;
    bool m_alternate = false;
    int m_position = 0;
    int m_firstPage = 0;
    int m_lastPage = 0;
    // Folder order: for each position (from 1) an index into m_pages.
    std::vector<int> m_slots;
};

// The sequences a report handed out, so that asking twice for the same range gives the same one.
class TPageSequenceList
{
public:
    TPageSequenceItem* Add(std::unique_ptr<TPageSequenceItem> item);
    // The sequence with the same range text and folder order as the item, else the item added.
    TPageSequenceItem* FindOrAdd(std::unique_ptr<TPageSequenceItem> item);
    TPageSequenceItem* GetItem(int index) const { return m_items.at(std::size_t(index)).get(); }
    int Count() const { return int(m_items.size()); }

private:
    std::vector<std::unique_ptr<TPageSequenceItem>> m_items;
};
