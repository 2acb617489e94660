#pragma once

#include "reports/ReportTypes.h"

#include <cstdint>
#include <vector>

// A page setting that holds from a page on until the next entry: the orientation or the margins
// of a report. It always has an entry for page 1.
template <class T>
class TPageSettingList
{
public:
    struct Entry
    {
        std::int32_t FromPage;
        T Value;
    };

    explicit TPageSettingList(const T& firstPage) { m_entries.push_back({1, firstPage}); }

    // The entry with the largest FromPage not above the page; page 0 means page 1.
    const T& Get(int page) const
    {
        const Entry* found = &m_entries.front();
        for (const Entry& entry : m_entries) {
            if (entry.FromPage > (page < 1 ? 1 : page))
                break;
            found = &entry;
        }
        return found->Value;
    }

    // Replaces the entry of that page or inserts a new one in page order.
    void Set(int fromPage, const T& value)
    {
        auto at = m_entries.begin();
        while (at != m_entries.end() && at->FromPage < fromPage)
            ++at;
        if (at != m_entries.end() && at->FromPage == fromPage)
            at->Value = value;
        else
            m_entries.insert(at, {fromPage, value});
    }

    int Count() const { return int(m_entries.size()); }
    const Entry& Item(int index) const { return m_entries.at(std::size_t(index)); }

private:
    std::vector<Entry> m_entries;
};

// The orientation of a report's pages and their margins (mm), each from a page on.
using TPageOrientationList = TPageSettingList<TPrinterOrientation>;
using TPageMarginsList = TPageSettingList<TMargins>;
