/*
 * Holds the text and value pairs of a column filter and the popup list that shows them.
 * TFilterItems owns its items and copies them deeply, while the popup only reports a left click
 * back to its owning list view, which accepts the choice.
 */
#include "System/Base/ui/FilterItems.h"

#include "System/Base/LocaleValueTexts.h"
#include "System/Base/ui/ListView.h"

#include <QMouseEvent>
#include <algorithm>

TFilterItems& TFilterItems::operator=(const TFilterItems& other)
{
    // Assign clears this list before it reads the other one, so assigning a list to itself would
    // empty it.
    if (this != &other)
        Assign(other);
    return *this;
}

TFilterItem& TFilterItems::Add(const QString& text, const QString& value)
{
    // Each item has its own allocation, so the returned reference survives later additions and
    // sorting, until Clear or Assign.
    m_items.push_back(std::make_unique<TFilterItem>(text, value));
    return *m_items.back();
}

void TFilterItems::Assign(const TFilterItems& other)
{
    m_items.clear();
    for (const auto& item : other.m_items)
        Add(item->Text(), item->Value());
}

int TFilterItems::IndexOfText(const QString& text) const
{
    for (int i = 0; i < Count(); ++i)
        if (CompareLocaleText(Items(i).Text(), text) == 0)
            return i;
    return -1;
}

void TFilterItems::Sort()
{
    // Stable, so items with equal texts keep the order they were added in.
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto& a, const auto& b) {
        return CompareLocaleText(a->Text(), b->Text()) < 0;
    });
}

TFilterListBox::TFilterListBox(TListView* owner)
    : QListWidget(owner)
    , m_owner(owner)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The list is made wide enough for its texts; only the vertical bar may show.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TFilterListBox::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        m_owner->AcceptFilterItem();
}

#include "moc_FilterItems.cpp"
