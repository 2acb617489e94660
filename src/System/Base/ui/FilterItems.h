#pragma once

#include <QListWidget>
#include <QString>
#include <memory>
#include <vector>

class TFilterItems;
class TListView;

// One choice of a column filter: the text shown and the value stored as the filter.
class TFilterItem
{
public:
    TFilterItem(const QString& text, const QString& value) : m_text(text), m_value(value) {}
    const QString& Text() const { return m_text; }
    const QString& Value() const { return m_value; }

private:
    QString m_text;
    QString m_value;
};

// The choices of one column filter, in order.
class TFilterItems
{
public:
    TFilterItems() = default;
    TFilterItems(const TFilterItems& other) { Assign(other); }
    TFilterItems& operator=(const TFilterItems& other);

    TFilterItem& Add(const QString& text, const QString& value);
    void Assign(const TFilterItems& other);
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    const TFilterItem& Items(int index) const { return *m_items[size_t(index)]; }
    // Index of the first item whose text equals the given one, ignoring case; -1 when none.
    int IndexOfText(const QString& text) const;
    // Orders the items by text, ignoring case, in the locale's collation.
    void Sort();

private:
    std::vector<std::unique_ptr<TFilterItem>> m_items;
};

// The drop-down list of a column filter. It floats over other windows and never takes the focus:
// the list view keeps it and hands its keys over while the list is open.
class TFilterListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TFilterListBox(TListView* owner);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TListView* m_owner;
};
