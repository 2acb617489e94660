/*
 * Runs a back and forward history in which places can cease to exist. Each question about going
 * back or forward first purges invalid places next to the current one, so the step that follows
 * lands on a valid place. While an item navigates, a flag blocks both additions and nested
 * navigation, so the history keeps its shape until the item is done.
 */
#include "System/Base/modelview/ZolNavigator.h"

#include <QUuid>

TZOLNavigatorItem::TZOLNavigatorItem()
    : m_identity(QUuid::createUuid().toString(QUuid::WithBraces).toUpper())
{
}

TZOLNavigatorItem::~TZOLNavigatorItem() = default;

bool TZOLNavigatorItem::IsValid()
{
    return false;
}

bool TZOLNavigatorItem::IsSamePlace(TZOLNavigatorItem*)
{
    return false;
}

bool TZOLNavigatorItem::ReplacesCurrent()
{
    return false;
}

void TZOLNavigatorItem::Navigate()
{
}

TZOLNavigatorList::TZOLNavigatorList() = default;

TZOLNavigatorList::~TZOLNavigatorList() = default;

// Drops places that no longer exist around the current one. Invalid places farther away than a
// valid neighbour stay until they become neighbours.
void TZOLNavigatorList::Purge()
{
    if (m_current < 0 || m_current >= Count())
        m_current = Count() - 1;
    // With A, B and C and C current, an invalid C is deleted and B becomes current; if B is
    // invalid too, A follows.
    while (m_current >= 0 && !ItemValid(m_current)) {
        DeleteItem(m_current);
        --m_current;
    }
    while (m_current + 1 < Count() && !ItemValid(m_current + 1))
        DeleteItem(m_current + 1);
    for (int i = m_current - 1; i >= 0; --i) {
        if (ItemValid(i))
            break;
        DeleteItem(i);
        // Erasing an earlier entry shifts the current place down by one, so the index follows it.
        --m_current;
    }
}

void TZOLNavigatorList::Add(std::unique_ptr<TZOLNavigatorItem> item)
{
    if (!item || m_navigating)
        return;
    if (m_current >= 0 && m_current < Count() && m_items[size_t(m_current)]->IsSamePlace(item.get())) {
        if (item->ReplacesCurrent())
            m_items[size_t(m_current)] = std::move(item);
        return;
    }
    for (int i = Count() - 1; i > m_current; --i)
        DeleteItem(i);
    m_items.push_back(std::move(item));
    m_current = Count() - 1;
}

bool TZOLNavigatorList::CanGoBack()
{
    Purge();
    return m_current > 0;
}

bool TZOLNavigatorList::CanGoForward()
{
    Purge();
    return m_current < Count() - 1;
}

void TZOLNavigatorList::GoBack()
{
    // The check also purges and may move m_current, so it must come before the step.
    if (!CanGoBack())
        return;
    --m_current;
    NavigateCurrent();
}

void TZOLNavigatorList::GoForward()
{
    if (!CanGoForward())
        return;
    ++m_current;
    NavigateCurrent();
}

void TZOLNavigatorList::NavigateCurrent()
{
    if (m_navigating)
        return;
    m_navigating = true;
    try {
        m_items[size_t(m_current)]->Navigate();
    } catch (...) {
        // Without this reset after a failure, Add would drop every later item and no navigation
        // would run again.
        m_navigating = false;
        throw;
    }
    m_navigating = false;
}
