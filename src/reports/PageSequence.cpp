/*
 * Turns a typed page range into an ordered list of pages and walks it by position, either in range
 * order or in folded-booklet order. Parse checks the text part by part and replaces the page list
 * only when every part passes, then rebuilds the slot table for booklet order. The walking methods
 * share one position, which starts at 0 before the first page, and look pages up through
 * PageOfPosition.
 */
#include "reports/PageSequence.h"

#include <QStringList>
#include <QUuid>

namespace {

int PageSequenceClamp(int value, int first, int last)
{
    if (value < first)
        return first;
    if (value > last)
        return last;
    return value;
}

bool PageSequenceToInt(const QString& text, int& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

// One comma-separated part of a range; false when it is refused or corrected.
bool PageSequenceParsePart(const QString& part, int first, int last, std::vector<int>& pages, QStringList& kept)
{
    // A dash at the very start means an open beginning, so "-5" is first to 5 and never a negative
    // number; "3-" runs from 3 to last.
    const qsizetype dash = part.indexOf(QLatin1Char('-'));
    if (dash < 0) {
        int page = 0;
        if (!PageSequenceToInt(part, page))
            return false;
        // With pages 1 to 10, "12" puts "10" in the corrected text but still answers false.
        if (page < first || page > last) {
            kept << QString::number(PageSequenceClamp(page, first, last));
            return false;
        }
        pages.push_back(page);
        kept << QString::number(page);
        return true;
    }
    const QString fromText = part.left(dash).trimmed();
    const QString toText = part.mid(dash + 1).trimmed();
    int from = first;
    int to = last;
    if ((!fromText.isEmpty() && !PageSequenceToInt(fromText, from)) || (!toText.isEmpty() && !PageSequenceToInt(toText, to)))
        return false;
    bool ok = true;
    // With pages 1 to 10, "3-20" becomes "3-10" in the corrected text, yet the false answer makes
    // Parse discard the pages collected here.
    if (from < first || from > last || to < first || to > last) {
        ok = false;
        from = PageSequenceClamp(from, first, last);
        to = PageSequenceClamp(to, first, last);
    }
    if (to < from)
        return false;
    for (int page = from; page <= to; ++page)
        pages.push_back(page);
    kept << (from == to ? QString::number(from) : QStringLiteral("%1-%2").arg(from).arg(to));
    return ok;
}

} // namespace

TPageSequenceItem::TPageSequenceItem()
    : m_key(QUuid::createUuid().toString(QUuid::WithBraces).toUpper())
{
}

void TPageSequenceItem::Clear()
{
    m_rangeText.clear();
    m_pages.clear();
    m_alternate = false;
    m_position = 0;
    m_firstPage = 0;
    m_lastPage = 0;
    m_slots.clear();
}

bool TPageSequenceItem::Parse(const QString& text, bool alternate, int firstPage, int lastPage, QString& normalizedText)
{
    if (text == QLatin1String("?")) {
        Clear();
        return false;
    }
    // These three change even when the text is then refused; only the pages and the range text
    // wait for success. The position is not touched, so a new walk needs ResetPosition.
    m_alternate = alternate;
    m_firstPage = firstPage;
    m_lastPage = lastPage;
    bool ok = true;
    // The placeholder at index 0 lets positions, which count from 1, index the list directly.
    std::vector<int> pages{0};
    QStringList kept;
    const QStringList parts = (text.isEmpty() ? QStringLiteral("-") : text).split(QLatin1Char(','));
    for (const QString& part : parts) {
        if (!part.isEmpty() && !PageSequenceParsePart(part, firstPage, lastPage, pages, kept))
            ok = false;
    }
    normalizedText = kept.join(QLatin1Char(','));
    if (ok) {
        m_pages = std::move(pages);
        m_rangeText = text;
    }
    if (!m_pages.empty())
        FillSlots();
    return ok;
}

void TPageSequenceItem::FillSlots()
{
    const int count = int(m_pages.size()) - 1;
    // Rounded up to whole sheets of four: 6 pages give (6 + 3) / 4 * 4 = 8 slots, and slots 7 and
    // 8 stay blank.
    const int slotCount = (count + 3) / 4 * 4;
    m_slots.assign(std::size_t(slotCount) + 1, 0);
    // Each sheet carries, front and back, the outermost pages left and the next inner ones: for 8
    // slots 8, 1 | 2, 7 on the first sheet and 6, 3 | 4, 5 on the second.
    int down = slotCount;
    int up = 1;
    for (int position = 1; position <= slotCount; ++position)
        m_slots[std::size_t(position)] = (position % 4 <= 1) ? down-- : up++;
}

bool TPageSequenceItem::PageOfPosition(int position, int& page) const
{
    page = -1;
    if (position < 1)
        return false;
    if (m_alternate) {
        if (m_pages.empty() || position >= int(m_slots.size()))
            return false;
        const int slot = m_slots[std::size_t(position)];
        // A slot past the last page is a blank side: the answer is true with page -1, whereas
        // false means there is no such position.
        if (slot < int(m_pages.size()))
            page = m_pages[std::size_t(slot)];
        return true;
    }
    if (position >= int(m_pages.size()))
        return false;
    page = m_pages[std::size_t(position)];
    return true;
}

bool TPageSequenceItem::GetNextPage(int& page)
{
    if (!PageOfPosition(m_position + 1, page))
        return false;
    ++m_position;
    return true;
}

bool TPageSequenceItem::GetPreviousPage(int& page)
{
    // Before the first page the first page is answered.
    const int position = m_position == 0 ? 1 : m_position - 1;
    // From position 1 this asks for position 0, which fails and leaves the position at 1.
    if (!PageOfPosition(position, page))
        return false;
    m_position = position;
    return true;
}

bool TPageSequenceItem::GetPageAt(int& page, int position)
{
    if (!PageOfPosition(position, page))
        return false;
    m_position = position;
    return true;
}

int TPageSequenceItem::GetSequenceCount() const
{
    return m_pages.empty() ? 0 : int(m_pages.size()) - 1;
}

TPageSequenceItem* TPageSequenceList::Add(std::unique_ptr<TPageSequenceItem> item)
{
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

TPageSequenceItem* TPageSequenceList::FindOrAdd(std::unique_ptr<TPageSequenceItem> item)
{
    // On a match the item passed in is destroyed, so callers must go on with the returned pointer.
    // Range texts compare as typed: "1,2" and "1-2" are different sequences.
    for (const auto& entry : m_items) {
        if (entry->RangeText() == item->RangeText() && entry->Alternate() == item->Alternate())
            return entry.get();
    }
    return Add(std::move(item));
}
