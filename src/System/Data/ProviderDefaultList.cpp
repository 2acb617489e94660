/*
 * Keeps name and value pairs in the order first set and finds them by a linear scan, which suits
 * short lists.
 */
#include "System/Data/ProviderDefaultList.h"

TProviderDefaultList::TProviderDefaultList(const QString& providerId, const QString& kind)
    : m_providerId(providerId), m_kind(kind)
{
}

void TProviderDefaultList::SetDefault(const QString& name, const QString& value)
{
    const int index = IndexOf(name);
    // No empty value is ever stored, so a present name has a non-empty default. Setting "Form" to
    // "3" and then "FORM" to "4" leaves one pair, "Form" with "4".
    if (value.isEmpty()) {
        if (index >= 0)
            m_defaults.erase(m_defaults.begin() + index);
    } else if (index >= 0) {
        m_defaults[std::size_t(index)].second = value;
    } else {
        m_defaults.emplace_back(name, value);
    }
}

QString TProviderDefaultList::GetDefault(const QString& name) const
{
    const int index = IndexOf(name);
    return index < 0 ? QString() : m_defaults[std::size_t(index)].second;
}

int TProviderDefaultList::IndexOf(const QString& name) const
{
    for (std::size_t i = 0; i < m_defaults.size(); ++i) {
        if (m_defaults[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}
