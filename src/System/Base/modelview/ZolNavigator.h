#pragma once

#include <QString>
#include <memory>
#include <vector>

// One place in a navigation history. The base answers false to every question and goes nowhere;
// the document navigators of the framework and the group documents derive from it.
class TZOLNavigatorItem
{
public:
    TZOLNavigatorItem();
    virtual ~TZOLNavigatorItem();

    // A new GUID in its braced text form.
    const QString& Identity() const { return m_identity; }

    // False when the place no longer exists.
    virtual bool IsValid();
    virtual bool IsSamePlace(TZOLNavigatorItem* other);
    // Asked of a new item that is the same place as the current one.
    virtual bool ReplacesCurrent();
    virtual void Navigate();

private:
    QString m_identity;
};

// The back/forward history of navigation places; owns its items.
class TZOLNavigatorList
{
public:
    TZOLNavigatorList();
    ~TZOLNavigatorList();

    // Cuts off every place after the current one and appends the item as the current one; an item
    // for the current place replaces it or is dropped; an item added while navigating is dropped.
    void Add(std::unique_ptr<TZOLNavigatorItem> item);
    bool CanGoBack();
    bool CanGoForward();
    void GoBack();
    void GoForward();

    int Count() const { return int(m_items.size()); }
    int Current() const { return m_current; }
    TZOLNavigatorItem* Item(int index) const { return m_items.at(size_t(index)).get(); }
    bool Navigating() const { return m_navigating; }

private:
    void Purge();
    void NavigateCurrent();
    bool ItemValid(int index) const { return m_items[size_t(index)]->IsValid(); }
    void DeleteItem(int index) { m_items.erase(m_items.begin() + index); }

    std::vector<std::unique_ptr<TZOLNavigatorItem>> m_items;
    int m_current = -1;
    bool m_navigating = false;
};
