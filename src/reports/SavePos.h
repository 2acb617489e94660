#pragma once

#include <cstdint>
#include <vector>

class TZolReport;

// Which rows of a page the report is filling: the page header, the body or the page footer.
enum TReportPart : std::uint8_t { rpHeader, rpBody, rpFooter };

// A remembered layout position, so that what was printed after it can be taken back (lines
// without values, blocks without any value) or moved to the next page (rows kept together).
struct TSavePos
{
    // The entry is in force; an empty-line block is suspended while a long text prints.
    bool Active = true;
    // Where the report was printing when the entry was made.
    TReportPart ReportPart = rpBody;
    // 0: no position saved.
    std::int32_t Page = 0;
    // Rows of that page's header, body or footer at the save.
    std::int32_t RowIndex = 0;
    // Objects in the last of those rows at the save.
    std::int32_t ObjectCount = 0;
    // The report's current y at the save.
    std::int32_t Y = 0;
    // The last row was still open at the save: taking back what followed reopens it.
    bool LastRowOpen = false;
    // Metrics of the last row at the save.
    std::int32_t SavedAscent = 0;
    std::int32_t SavedDescent = 0;
    std::int32_t SavedFieldFrameTop = 0;
    std::int32_t SavedFieldFrameBottom = 0;
    // A data object with a non-empty value was printed since the save.
    bool HasContent = false;
    // A data object, empty or not, was printed since the save.
    bool HasData = false;
    // The save belongs to an explicit line block.
    bool Forced = false;
    // How often an empty-line block was opened again inside itself.
    std::int32_t Depth = 0;
};

// The open empty-line blocks or the open anything-in-fields blocks of a report, newest on top.
// Re-opening an empty-line block in the same rows only deepens it, so its stack is marked as a
// depth stack; the anything-in-fields stack pushes an entry per opening.
class TSavePosStack
{
public:
    TSavePosStack(const TZolReport& report, bool depthOnReopen) : m_report(report), m_depthOnReopen(depthOnReopen) {}

    bool DepthOnReopen() const { return m_depthOnReopen; }
    int Count() const { return int(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }
    // From the oldest (0) to the newest.
    TSavePos& Item(int index) { return m_entries.at(std::size_t(index)); }
    const TSavePos& Item(int index) const { return m_entries.at(std::size_t(index)); }

    void Push(const TSavePos& entry) { m_entries.push_back(entry); }
    // Removes the newest entry; nothing when empty.
    void Pop();

    // The newest entry to change; nullptr when empty.
    TSavePos* Top() { return m_entries.empty() ? nullptr : &m_entries.back(); }
    // The newest entry; with an empty stack an entry of zeros that belongs to the body.
    const TSavePos& Current() const;

    // True marks the newest entry and every older one of the same rows, down to the first entry
    // made elsewhere; that happens only while the report prints where the newest entry was made.
    // Otherwise (false, or printing elsewhere) only the newest entry of a depth stack changes.
    void SetHasContent(bool value);
    void SetHasData(bool value);

private:
    void SetFlag(bool TSavePos::*flag, bool value);

    const TZolReport& m_report;
    bool m_depthOnReopen;
    std::vector<TSavePos> m_entries;
};

// The open keep-together blocks, oldest first; only Page, RowIndex and Y are used.
class TPgBreakPageList
{
public:
    int Count() const { return int(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }
    TSavePos& Item(int index) { return m_entries.at(std::size_t(index)); }
    const TSavePos& Item(int index) const { return m_entries.at(std::size_t(index)); }
    void Add(const TSavePos& entry) { m_entries.push_back(entry); }
    // Removes the newest entry; nothing when empty.
    void RemoveLast();

private:
    std::vector<TSavePos> m_entries;
};
