/*
 * Keeps remembered positions as stacks whose newest entry stands at the back. Both flag setters
 * pass a member pointer to one shared walk, which compares the newest entry's part with the part
 * the report is filling now.
 */
#include "reports/SavePos.h"

#include "reports/ZolReport.h"

void TSavePosStack::Pop()
{
    if (!m_entries.empty())
        m_entries.pop_back();
}

const TSavePos& TSavePosStack::Current() const
{
    // One shared read-only entry serves every empty stack; its page 0 means no position saved.
    static const TSavePos kNone{.Active = false};
    return m_entries.empty() ? kNone : m_entries.back();
}

void TSavePosStack::SetHasContent(bool value)
{
    SetFlag(&TSavePos::HasContent, value);
}

void TSavePosStack::SetHasData(bool value)
{
    SetFlag(&TSavePos::HasData, value);
}

void TSavePosStack::SetFlag(bool TSavePos::*flag, bool value)
{
    if (m_entries.empty())
        return;
    const TReportPart where = m_entries.back().ReportPart;
    // With parts header, body, body from oldest to newest and the body being filled, both body
    // entries are marked and the header entry stays.
    if (value && where == m_report.CurrentReportPart()) {
        // A value printed inside nested blocks counts for every block around it.
        for (auto entry = m_entries.rbegin(); entry != m_entries.rend() && entry->ReportPart == where; ++entry)
            (*entry).*flag = true;
    } else if (m_depthOnReopen) {
        m_entries.back().*flag = value;
    }
}

void TPgBreakPageList::RemoveLast()
{
    if (!m_entries.empty())
        m_entries.pop_back();
}
