/*
 * Implements the rows of the layout tree: where a row is inserted, how it is moved, hidden or
 * freed, and how neighbouring rows are found. A row owns its children and points back to its
 * parent and its layout. Rows reachable from the root row are included in the layout's totals, so
 * code that links or unlinks a row must adjust the totals in the same operation. Children may be
 * held in compact form, and they are made into real rows before the child list is edited by
 * position. Account intervals are stored as texts in the row and registered in the layout's shared
 * lists, where conflicts between rows are detected.
 */
#include "group/RowManager.h"

#include "System/Base/DecimalRounding.h"

#include <QUuid>

double ScaleValue(int scale, double amount)
{
    switch (scale) {
    case vsThousend: return amount * 0.001;
    case vsMillion: return amount * 0.000001;
    default: return amount;
    }
}

double RoundAmount(bool withDecimals, int scale, double amount)
{
    if (!withDecimals)
        return RoundHalfEven(0, amount);
    // Millions keep one decimal and other scales two: 12.34 becomes 12.3 for vsMillion, while
    // 12.346 becomes 12.35 otherwise. The amount is not scaled here.
    if (scale == vsMillion)
        return RoundHalfEven(0, amount * 10) * 0.1;
    return RoundHalfEven(0, amount * 100) * 0.01;
}

// ---------------------------------------------------------------------------------------------
// TRMRow

TRMRow::TRMRow(TRowManager* owner) : m_layout(owner)
{
    // While a layout is loading the GUID comes from the stream, so none is made up here and the
    // rarely used fields need not be allocated yet.
    if (!owner || !owner->IsLoading())
        More().Guid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

const QString& TRMRow::EmptyText()
{
    static const QString empty;
    return empty;
}

TRMRow::TRarelySet& TRMRow::More()
{
    if (!m_more) {
        m_more = std::make_unique<TRarelySet>();
        // A row that gets this set for the sake of another field must still sort its children by
        // the default order.
        m_more->Compare = DefaultChildCompare();
    }
    return *m_more;
}

void TRMRow::SetParentGuidText(const QString& value)
{
    // An empty value on a row without the set changes nothing, so it is not worth an allocation.
    if (m_more || !value.isEmpty())
        More().ParentGuid = value;
}

void TRMRow::SetComponentName(const QString& value)
{
    if (m_more || !value.isEmpty())
        More().Name = value;
}

TRMRow::~TRMRow()
{
    if (m_layout && !m_layout->IsDestroying()) {
        // A row registers intervals only from the texts of its sets: an empty set has nothing in
        // the lists, and the walk over them is skipped for the many rows without intervals.
        for (int set = 0; set < IntervalSetCount(); ++set) {
            if (!m_intervalSets[size_t(set)].isEmpty())
                UnregisterRowIntervals(m_layout->IntervalLists(), this, quint8(set));
        }
        if (IsInTree()) {
            // Hiding takes this row and the showing rows below it out of the visible count; the
            // row count below drops by this row alone.
            TRMRow::SetVisible(false);
            --m_layout->m_rowCount;
        }
    }
}

void TRMRow::SetIB(double value)
{
    m_ib = value;
    Changed();
}

void TRMRow::SetUB(double value)
{
    m_ub = value;
    Changed();
}

void TRMRow::SetLevel(qint32 value)
{
    m_level = value;
    for (const auto& child : m_children)
        child->SetLevel(value + 1);
}

void TRMRow::SetVisible(bool value)
{
    // Counted only on a real change and only inside the tree, so setting the same value twice is
    // harmless to the total.
    if (m_layout && IsInTree() && m_visible != value)
        m_layout->m_visibleCount += value ? 1 : -1;
    m_visible = value;
    // Hiding goes down the whole subtree, showing does not: hiding a row with two showing leaf
    // children lowers the count by 3, and showing it again raises it by 1.
    if (!value) {
        if (m_compactCount > 0)
            SetCompactChildrenVisible(false);
        for (const auto& child : m_children)
            child->SetVisible(false);
    }
    if (m_layout)
        m_layout->NotifyChanged();
}

void TRMRow::SetAccountIntervals(int setIndex, QStringList& texts)
{
    if (setIndex < 0 || setIndex >= IntervalSetCount())
        throw EAvsError(QStringLiteral("TRMRow.SetAccountIntervals: no interval set %1").arg(setIndex));
    const auto set = quint8(setIndex);
    // Without a layout there are no lists to check against, so the texts are only cleaned and
    // stored.
    if (!m_layout) {
        texts.removeIf([](const QString& t) { return QString(t).remove(QLatin1Char(' ')).isEmpty(); });
        for (QString& t : texts)
            t = NormalizeIntervalText(t, set);
        m_intervalSets[size_t(setIndex)] = texts;
        return;
    }
    TAccountIntervalLists& lists = m_layout->IntervalLists();
    // The row's former intervals go first, or the new texts could conflict with the ones they
    // replace.
    UnregisterRowIntervals(lists, this, set);
    // Runs backwards so that removing a blank text does not shift those still to be handled. The
    // caller's list is changed in place.
    for (int i = int(texts.size()) - 1; i >= 0; --i) {
        if (QString(texts.at(i)).remove(QLatin1Char(' ')).isEmpty()) {
            texts.removeAt(i);
            continue;
        }
        texts[i] = NormalizeIntervalText(texts.at(i), set);
        TRMRow* conflict = RegisterRowIntervals(lists, this, texts.at(i), set);
        if (conflict && !lists.AllowMultiple) {
            // Undoes the texts registered so far and puts the former ones back; m_intervalSets
            // still holds them, because it is assigned only after every text has passed.
            UnregisterRowIntervals(lists, this, set);
            for (const QString& previous : m_intervalSets[size_t(setIndex)])
                RegisterRowIntervals(lists, this, previous, set);
            throw EAvsIntervallError(this, conflict);
        }
    }
    m_intervalSets[size_t(setIndex)] = texts;
}

void TRMRow::MakeChildrenReal() const
{
    const_cast<TRMRow*>(this)->MakeCompactChildrenReal();
}

void TRMRow::CountChildrenInLayout(int rows, int visible)
{
    if (!m_layout || m_layout->IsDestroying() || !IsInTree())
        return;
    m_layout->m_rowCount += rows;
    m_layout->m_visibleCount += visible;
}

void TRMRow::AdoptMadeChild(std::unique_ptr<TRMRow> row)
{
    // The layout's totals are left alone: CountRows includes compact children, so a child that
    // takes the place of a compact one must not be added again.
    row->m_layout = m_layout;
    row->m_parent = this;
    row->m_level = m_level + 1;
    row->SetParentGuidText(GUID());
    m_children.push_back(std::move(row));
}

TRMRow* TRMRow::InsertChildAt(std::unique_ptr<TRMRow> row, int index)
{
    // The index and the comparisons below refer to m_children, which does not hold compact
    // children.
    if (m_compactCount > 0)
        MakeChildrenReal();
    TRMRow* raw = row.get();
    // When there is a compare function it decides the place and the index asked for is ignored.
    const ChildCompare compare = Compare();
    if (compare && (m_children.empty() || compare(m_children.back().get(), raw) <= 0)) {
        // Rows added in order go last; the search below would end there too.
        m_children.push_back(std::move(row));
    } else if (compare) {
        // Finds the place after rows that compare equal: adding a 2 to 1, 2, 2, 3 puts it at index
        // 3, so equal rows stay in the order they were added.
        auto pos = std::upper_bound(m_children.begin(), m_children.end(), raw,
                                    [compare](const TRMRow* a, const auto& b) { return compare(a, b.get()) < 0; });
        m_children.insert(pos, std::move(row));
    } else if (index < 0 || index >= ChildCount()) {
        m_children.push_back(std::move(row));
    } else {
        m_children.insert(m_children.begin() + index, std::move(row));
    }
    raw->m_parent = this;
    raw->SetParentGuidText(GUID());
    return raw;
}

TRMRow* TRMRow::InsertRow(std::unique_ptr<TRMRow> row, int mode)
{
    TRMRow* parent = nullptr;
    int index = -1; // append
    qint32 level = 0;
    // Modes 0 and 1 mean last and first among this row's siblings, 2 and 3 last and first among
    // its children, 4 and 5 just before and just after it. Without a parent, 0 and 1 fall back to
    // children, while 4 and 5 return null and the passed row is freed.
    switch (mode) {
    case 0:
    case 1:
        parent = m_parent ? m_parent : this;
        level = m_parent ? m_level : m_level + 1;
        index = mode == 1 ? 0 : -1;
        break;
    case 2:
    case 3:
        parent = this;
        level = m_level + 1;
        index = mode == 3 ? 0 : -1;
        break;
    case 4:
    case 5:
        if (!m_parent)
            return nullptr;
        parent = m_parent;
        level = m_parent->m_level + 1;
        index = IndexInParent() + (mode == 5 ? 1 : 0);
        break;
    default: return nullptr;
    }
    row->m_layout = m_layout;
    TRMRow* raw = parent->InsertChildAt(std::move(row), index);
    raw->SetLevel(level);
    if (m_layout && raw->IsInTree()) {
        ++m_layout->m_rowCount;
        if (raw->m_visible)
            ++m_layout->m_visibleCount;
    }
    // Done after counting, so that a showing row put under a hidden parent is added above and
    // taken off again here. Rows directly under the root keep their own setting, since the root is
    // often hidden while they show.
    if (!parent->IsRootRow())
        raw->SetVisible(raw->m_visible && parent->m_visible);
    return raw;
}

TRMRow* TRMRow::AppendLeafChild(std::unique_ptr<TRMRow> row, bool inOrder)
{
    if (m_compactCount > 0)
        MakeChildrenReal();
    row->m_layout = m_layout;
    TRMRow* raw = row.get();
    // The caller vouches that the row sorts last, which saves the comparison; otherwise
    // InsertChildAt finds the place.
    if (inOrder) {
        m_children.push_back(std::move(row));
        raw->m_parent = this;
        raw->SetParentGuidText(GUID());
    } else {
        InsertChildAt(std::move(row), -1);
    }
    raw->m_level = m_level + 1;
    // Settled before the counting below, so the row is added to the visible count only if it
    // really shows.
    if (!IsRootRow())
        raw->m_visible = raw->m_visible && m_visible;
    if (m_layout && IsInTree()) {
        ++m_layout->m_rowCount;
        if (raw->m_visible)
            ++m_layout->m_visibleCount;
    }
    if (m_layout)
        m_layout->NotifyChanged();
    return raw;
}

bool TRMRow::FreeLeafChildren()
{
    if (!m_layout || m_layout->IsDestroying())
        return false;
    for (const auto& child : m_children) {
        // The children are all checked before one is changed, so a false result leaves the row as
        // it was. Children with rows or intervals of their own need the full destructor, which the
        // detaching below switches off.
        if (child->HasChildren() || child->m_layout != m_layout)
            return false;
        for (const QStringList& set : child->m_intervalSets) {
            if (!set.isEmpty())
                return false;
        }
    }
    int visible = 0;
    for (const auto& child : m_children) {
        visible += child->m_visible ? 1 : 0;
        // Counted out here: its own destructor then leaves the layout alone.
        child->m_layout = nullptr;
    }
    if (IsInTree()) {
        m_layout->m_rowCount -= ChildCount();
        m_layout->m_visibleCount -= visible;
    }
    m_children.clear();
    m_layout->NotifyChanged();
    return true;
}

void TRMRow::DeleteChild(int index)
{
    if (index < 0 || index >= ChildCount())
        return;
    if (m_compactCount > 0)
        MakeChildrenReal();
    // The child leaves the list before it is freed, so a notification sent while it is being
    // freed finds a consistent tree; it keeps its parent link to count itself out of the layout.
    std::unique_ptr<TRMRow> child = std::move(m_children[size_t(index)]);
    m_children.erase(m_children.begin() + index);
    // The destructor hides the row and its children one by one, and each step would notify; the
    // bracket joins them into one notification.
    if (m_layout)
        m_layout->BeginUpdate();
    child.reset();
    if (m_layout)
        m_layout->EndUpdate();
}

bool TRMRow::ReadOldProperty(const QString& name, const vn::StreamValue& value)
{
    if (name.compare(QLatin1String("KontoIntervall"), Qt::CaseInsensitive) == 0) {
        if (value.Type != vn::ValueType::List)
            return false;
        // The old flat list goes into the first set as read; the texts are registered later, when
        // the layout links its rows.
        for (const auto& text : value.List)
            m_intervalSets[0].append(text.ToString());
        return true;
    }
    if (name.compare(QLatin1String("RadtypIndex"), Qt::CaseInsensitive) == 0) {
        More().RowTypeIndex = qint32(value.ToInteger());
        return true;
    }
    return false;
}

int TRMRow::IndexInParent() const
{
    if (!m_parent)
        return -1;
    const auto& siblings = m_parent->m_children;
    // The hint may be stale after an insert, delete or sort, so it counts only if this row is
    // really there. A negative hint turns into a huge size_t and fails the size test.
    if (size_t(m_indexHint) < siblings.size() && siblings[size_t(m_indexHint)].get() == this)
        return m_indexHint;
    // Walks ask it of every child of a row in turn: a search tells every sibling its place, so
    // that a walk through a row of many children does not search for each of them.
    int found = -1;
    for (size_t i = 0; i < siblings.size(); ++i) {
        siblings[i]->m_indexHint = qint32(i);
        if (siblings[i].get() == this)
            found = int(i);
    }
    // Still -1 when the row keeps its parent link but has left the list, as while DeleteChild
    // frees it.
    return found;
}

void TRMRow::SetGUID(const QString& value)
{
    if (m_more || !value.isEmpty())
        More().Guid = value;
    // Children hold a copy of this GUID as their parent GUID, so it has to change with it.
    for (const auto& child : m_children)
        child->SetParentGuidText(value);
}

void TRMRow::DeleteSelf()
{
    // Frees this row, so the caller must not touch it afterwards. A row without parent stays.
    if (m_parent)
        m_parent->DeleteChild(IndexInParent());
}

TRMRow* TRMRow::NextRow() const
{
    if (HasChildren())
        return GetChild(0);
    return NextRowAfterChildren();
}

TRMRow* TRMRow::NextRowAfterChildren() const
{
    // Climbs until an ancestor, or the row itself, has a next sibling; running out of parents
    // means this was the last row of the walk.
    for (const TRMRow* row = this; row->m_parent; row = row->m_parent) {
        const int index = row->IndexInParent();
        if (index + 1 < row->m_parent->ChildCount())
            return row->m_parent->GetChild(index + 1);
    }
    return nullptr;
}

TRMRow* TRMRow::PrevRow() const
{
    if (!m_parent)
        return nullptr;
    const int index = IndexInParent();
    if (index == 0)
        return m_parent;
    // The row before is the deepest last descendant of the previous sibling, the mirror image of
    // NextRow.
    TRMRow* row = m_parent->GetChild(index - 1);
    while (row->HasChildren())
        row = row->GetChild(row->ChildCount() - 1);
    return row;
}

bool TRMRow::IsDescendant(const TRMRow* row) const
{
    for (const TRMRow* r = row ? row->m_parent : nullptr; r; r = r->m_parent) {
        if (r == this)
            return true;
    }
    return false;
}

// Requires a parent. The caller gets ownership and must have adjusted the totals beforehand,
// because the row is no longer in the tree once the link is cut.
std::unique_ptr<TRMRow> TRMRow::Extract()
{
    const int index = IndexInParent();
    std::unique_ptr<TRMRow> self = std::move(m_parent->m_children[size_t(index)]);
    m_parent->m_children.erase(m_parent->m_children.begin() + index);
    m_parent = nullptr;
    return self;
}

void TRMRow::MoveTo(TRMRow* target, int mode)
{
    // Moving onto itself or into its own subtree, and placing a row beside a row without parent,
    // would cut the row out of the tree.
    if (!target || target == this || IsDescendant(target) || !m_parent)
        return;
    if (mode >= 4 && !target->m_parent)
        return;
    const bool wasInTree = IsInTree();
    // Only the row itself is counted out, and InsertRow counts it in again; the rows below it move
    // along and stay counted throughout.
    if (m_layout && wasInTree) {
        --m_layout->m_rowCount;
        if (m_visible)
            --m_layout->m_visibleCount;
    }
    // Taken out before the target's place is looked up, so the index fits the shortened list:
    // moving A after C in A, B, C leaves B, C, where C is at 1, and A goes in at 2.
    std::unique_ptr<TRMRow> self = Extract();
    if (mode == 1)
        target->InsertRow(std::move(self), 1);
    else if (mode == 3)
        target->InsertFirstChild(std::move(self));
    else if (mode >= 4)
        target->InsertRow(std::move(self), mode);
    else
        target->InsertRow(std::move(self), 0);
}

bool TRMRow::IsInTree() const
{
    // Walks up the parents each time, so the cost grows with depth. Detached rows and loaded rows
    // not yet linked give false.
    for (const TRMRow* r = this; r; r = r->m_parent) {
        if (r->m_rootRow)
            return true;
    }
    return false;
}

void TRMRow::ShowChildren()
{
    if (m_layout)
        m_layout->BeginUpdate();
    if (m_compactCount > 0)
        SetCompactChildrenVisible(true);
    // Brings out the direct children only, because SetVisible does not go down when showing.
    for (const auto& child : m_children)
        child->SetVisible(true);
    if (m_layout)
        m_layout->EndUpdate();
}

void TRMRow::HideChildren()
{
    if (m_layout)
        m_layout->BeginUpdate();
    if (m_compactCount > 0)
        SetCompactChildrenVisible(false);
    for (const auto& child : m_children)
        child->SetVisible(false);
    if (m_layout)
        m_layout->EndUpdate();
}

void TRMRow::SetChildCompare(ChildCompare compare)
{
    if (m_more || compare != DefaultChildCompare())
        More().Compare = compare;
    SortChildren();
}

void TRMRow::SortChildren()
{
    if (const ChildCompare compare = Compare()) {
        // Stable, so rows that compare equal keep their order. Index hints turn stale here, which
        // IndexInParent notices by itself.
        std::stable_sort(m_children.begin(), m_children.end(),
                         [compare](const auto& a, const auto& b) { return compare(a.get(), b.get()) < 0; });
    }
}

const QStringList& TRMRow::GetIntervalSet(int setIndex) const
{
    return m_intervalSets.at(size_t(setIndex));
}

double TRMRow::ScaledValue(double amount) const
{
    return m_layout ? m_layout->Scaled(amount) : amount;
}

// ---------------------------------------------------------------------------------------------
// TRMRootRow

TRMRootRow::TRMRootRow(TRowManager* owner) : TRMRow(owner)
{
    SetLevel(-1);
    // Set directly, as there is nothing to count yet; the new root starts hidden at level -1,
    // which puts its children at level 0.
    m_visible = false;
    m_rootRow = true;
}

void TRMRootRow::AssignFrom(TRMRow& row)
{
    m_ib = row.m_ib;
    m_ub = row.m_ub;
    m_intervalSets = std::move(row.m_intervalSets);
    row.m_intervalSets.clear();
    m_caption = row.m_caption;
    m_rowType = row.m_rowType;
    m_level = row.m_level;
    m_levelWidth = row.m_levelWidth;
    m_visible = row.m_visible;
    m_parent = row.m_parent;
    m_layout = row.m_layout;
    m_children = std::move(row.m_children);
    row.m_children.clear();
    // The children moved over still point to the old row, and walks up the tree would end in it.
    for (const auto& child : m_children)
        child->m_parent = this;
    TRarelySet& more = More();
    more.IBRounded = row.IBRounded();
    more.UBRounded = row.UBRounded();
    more.RowTypeIndex = row.RowTypeIndex();
    more.Guid = row.GUID();
    more.ParentGuid = row.ParentGUID();
    more.LoadedChildCount = row.LoadedChildCount();
    more.LoadedListIndex = row.LoadedListIndex();
    // Cuts the emptied row off from the layout, so that its destructor neither lowers the totals
    // nor touches the interval lists.
    row.m_layout = nullptr;
}
