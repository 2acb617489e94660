/*
 * Keeps the controls of a page in one sorted list and works out from it where the focus goes next.
 * Controls come in through SetNavigateInfo, which updates a known field or inserts a new entry.
 * Sequential steps follow the list order, while vertical and horizontal steps compare rectangles;
 * both accept only entries that pass IsSelectable. The mode toggles send their command once to
 * each distinct control, even when it has several entries. Clear resets both modes without telling
 * the controls.
 */
#include "Engines/DuzoModelManager/Navigator.h"

#include "Engines/DuzoModelManager/CtlType.h"
#include "System/Base/MessageDialogs.h"

#include <QObject>
#include <algorithm>
#include <set>

namespace {

// The author's order: enter order, fields without one by field number, then the column.
int CompareEntries(const TSelectableObj& a, const TSelectableObj& b)
{
    // Order 0 sorts ahead of positive orders, so fields without an enter order stand before the
    // ordered ones.
    if (a.EnterOrder != b.EnterOrder)
        return a.EnterOrder < b.EnterOrder ? -1 : 1;
    // Field numbers count only when the order is 0. Fields 5 and 8, both with enter order 3 and
    // column 0, compare as equal, and Insert refuses the second.
    if (a.EnterOrder == 0 && a.FieldNo != b.FieldNo)
        return a.FieldNo < b.FieldNo ? -1 : 1;
    if (a.Column != b.Column)
        return a.Column < b.Column ? -1 : 1;
    return 0;
}

// Works in 64 bits because squared coordinate differences outgrow an int: 50000 squared is already
// 2,500,000,000.
qint64 Square(qint64 v)
{
    return v * v;
}

} // namespace

TNavigator::TNavigator() = default;

bool TNavigator::Insert(std::unique_ptr<TSelectableObj> entry)
{
    auto at = std::lower_bound(m_list.begin(), m_list.end(), entry,
                               [](const auto& a, const auto& b) { return CompareEntries(*a, *b) < 0; });
    // A second control with the same ordering key gets no entry: it cannot be reached.
    if (at != m_list.end() && CompareEntries(**at, *entry) == 0)
        return false;
    // Inserting at the position found keeps the list sorted, which the binary search relies on.
    // Only the owning pointers move, so Parent pointers to entries stay valid.
    m_list.insert(at, std::move(entry));
    return true;
}

void TNavigator::SetNavigateInfo(const TSetNavigateInfoParam& param)
{
    if (TSelectableObj* existing = param.FieldNo != 0 ? FindEntry(param.FieldNo) : nullptr) {
        // Only the rectangle and the disabled state are updated. The ordering keys stay as they
        // are, so the entry need not change its place in the list.
        existing->Left = param.Left;
        existing->Top = param.Top;
        existing->Right = param.Right;
        existing->Bottom = param.Bottom;
        existing->Disabled = param.Disabled;
        return;
    }
    if (!param.Control || !param.Control->GetControl()) {
        const QString text = QStringLiteral("Error field ") + QString::number(param.FieldNo) + QStringLiteral(" \"")
                             + QStringLiteral("The control has no visual control")
                             + QStringLiteral("\" can depend on duplicated enter order");
        if (IMessageDialogs* dialogs = GetMessageDialogs())
            dialogs->ShowPlainMessage(text);
        return;
    }
    auto entry = std::make_unique<TSelectableObj>();
    // Panels are listed but never selectable. Without a ControlKind callback no entry is excluded.
    entry->Excluded = ControlKind && ControlKind(param.Control) == ckPanel;
    entry->Left = param.Left;
    entry->Top = param.Top;
    entry->Right = param.Right;
    entry->Bottom = param.Bottom;
    entry->FieldNo = param.FieldNo;
    entry->EnterOrder = param.EnterOrder;
    entry->RowGroup = param.RowGroup;
    entry->Column = param.Column;
    entry->TabStop = param.TabStop;
    entry->Disabled = param.Disabled;
    entry->Control = param.Control;
    entry->IsDefault = param.IsDefault;
    entry->CommandNo = param.CommandNo;
    // Looked up now and not later, so a parent has to be registered before its children; otherwise
    // the link stays null and the parent's disabled state has no effect on them.
    entry->Parent = param.ParentFieldNo != 0 ? FindEntry(param.ParentFieldNo) : nullptr;
    Insert(std::move(entry));
}

void TNavigator::Clear()
{
    m_list.clear();
    m_browseMode = false;
    m_identMode = false;
}

TSelectableObj* TNavigator::FindEntry(int field) const
{
    for (const auto& entry : m_list)
        if (entry->FieldNo == field)
            return entry.get();
    return nullptr;
}

IDuzoControl* TNavigator::GetControl(int field) const
{
    const TSelectableObj* entry = FindEntry(field);
    return entry ? entry->Control : nullptr;
}

bool TNavigator::IsSelectable(const TSelectableObj& entry) const
{
    // ForceSelectable overrides only the entry's own disabled state, not the exclusion and not a
    // disabled parent checked below.
    if (entry.Excluded || (entry.Disabled && !entry.ForceSelectable))
        return false;
    for (const TSelectableObj* p = entry.Parent; p; p = p->Parent)
        if (p->Disabled)
            return false;
    return true;
}

bool TNavigator::IsSelectableField(int field) const
{
    const TSelectableObj* entry = FindEntry(field);
    const bool selectable = entry && IsSelectable(*entry);
    // A positive answer also beeps in browse mode, so the searches in this class call IsSelectable
    // and stay silent.
    if (selectable && m_browseMode && Beep)
        Beep();
    return selectable;
}

// Walks the list in the given direction, passes the entry whose field number is the key, and
// returns the next selectable one with an enter order. Null when the key is not found or nothing
// suitable follows.
const TSelectableObj* TNavigator::Step(int key, bool tabRule, bool forward) const
{
    const int n = int(m_list.size());
    bool passed = false;
    int group = 0;
    for (int k = 0; k < n; ++k) {
        const TSelectableObj& entry = *m_list[forward ? k : n - 1 - k];
        if (!passed) {
            if (entry.FieldNo == key) {
                passed = true;
                group = entry.RowGroup;
            }
            continue;
        }
        if (m_useTabStops && tabRule && !entry.TabStop)
            continue;
        // Without tab stops, Tab skips the rest of the starting row group. With fields 10, 11 and
        // 12 in group 4 followed by 20 outside it, Tab from 10 goes to 20, while a step without
        // the tab rule goes to 11.
        if (!m_useTabStops && tabRule && group != 0 && entry.RowGroup == group)
            continue; // Tab leaves an endless control
        if (IsSelectable(entry) && entry.EnterOrder != 0)
            return &entry;
    }
    return nullptr;
}

TNavigateTarget TNavigator::FindNext(int field, bool forward, bool wrap, bool byTab) const
{
    const TSelectableObj* s = Step(field, byTab, forward);
    if (!s && byTab)
        s = Step(0, false, !forward);
    // Repeats the search without the tab rule, so skipped fields become reachable. The recursion
    // ends after one level because byTab is then false.
    if (!s && wrap && byTab)
        return FindNext(field, forward, wrap, false);
    return s ? TNavigateTarget{s->FieldNo, s->Control} : TNavigateTarget{};
}

TNavigateTarget TNavigator::FindVertical(int field, int delta) const
{
    const TSelectableObj* current = FindEntry(field);
    if (!current || delta == 0)
        return {};
    const qint64 left = current->Left;
    const qint64 width = current->Right - current->Left;
    const qint64 target = qint64(current->Top) + delta;
    const TSelectableObj* best = nullptr;
    qint64 bestDistance = 0;
    qint64 bestPlain = 0;
    for (const auto& entry : m_list) {
        if (!IsSelectable(*entry))
            continue;
        const qint64 l = entry->Left;
        const qint64 t = entry->Top;
        const qint64 w = entry->Right - entry->Left;
        // Candidates must lie strictly beyond the target line. From Top 100 with delta 20 the
        // target is 120, so an entry at 121 qualifies and one at 120 does not. This also rules out
        // the starting entry.
        if (delta < 0 ? !(t < target) : !(t > target))
            continue;
        const bool overlaps = (l >= left && l < left + width) || (l < left && l + w >= left);
        const qint64 plain = Square(l - left) + Square(t - target);
        // An entry overlapping the column of the current one is judged by vertical distance alone.
        // At 20 below the target it scores 400 and beats a non-overlapping one that is 1 below but
        // 150 aside, which scores 22501. The plain distance settles ties.
        const qint64 distance = overlaps ? Square(t - target) : plain;
        if (!best || distance < bestDistance || (distance == bestDistance && plain < bestPlain)) {
            best = entry.get();
            bestDistance = distance;
            bestPlain = plain;
        }
    }
    return best ? TNavigateTarget{best->FieldNo, best->Control} : TNavigateTarget{};
}

// Moves in reading order: the nearest entry on the same row, otherwise the closest row beyond it,
// entered at its near end. Going left from (200, 50), an entry at (150, 50) wins over (100, 50);
// with neither there, (300, 20) is taken. A row means an exactly equal Top.
TNavigateTarget TNavigator::FindHorizontal(int field, bool toLeft) const
{
    const TSelectableObj* current = FindEntry(field);
    if (!current)
        return {};
    const int L = current->Left;
    const int T = current->Top;
    const TSelectableObj* best = nullptr;
    for (const auto& entry : m_list) {
        if (entry.get() == current || !IsSelectable(*entry))
            continue;
        const int l = entry->Left;
        const int t = entry->Top;
        if (toLeft ? t > T : t < T)
            continue;
        if (!best) {
            if (toLeft ? (t < T || l < L) : (t > T || l > L))
                best = entry.get();
            continue;
        }
        const int bl = best->Left;
        const int bt = best->Top;
        const bool better = toLeft
            ? ((t == T && l < L && (bl < l || bt < T)) || (bt < t && t < T) || (t == bt && bt < T && bl < l))
            : ((t == T && l > L && (l < bl || bt > T)) || (T < t && t < bt) || (t == bt && bt > T && l < bl));
        if (better)
            best = entry.get();
    }
    return best ? TNavigateTarget{best->FieldNo, best->Control} : TNavigateTarget{};
}

TNavigateTarget TNavigator::FindFirst() const
{
    for (const auto& entry : m_list)
        if (IsSelectable(*entry) && entry->EnterOrder != 0)
            return {entry->FieldNo, entry->Control};
    return {};
}

TNavigateTarget TNavigator::FindEdge(bool top) const
{
    const TSelectableObj* best = nullptr;
    for (const auto& entry : m_list) {
        if (!IsSelectable(*entry))
            continue;
        // The comparisons are strict, so among equal edges the entry earliest in the list wins.
        if (!best || (top ? entry->Top < best->Top : entry->Bottom > best->Bottom))
            best = entry.get();
    }
    return best ? TNavigateTarget{best->FieldNo, best->Control} : TNavigateTarget{};
}

// Does not test IsSelectable, so the control returned may be disabled; the caller has to check if
// that matters.
IDuzoControl* TNavigator::GetDefaultControl() const
{
    for (const auto& entry : m_list)
        if (entry->IsDefault)
            return entry->Control;
    return nullptr;
}

IDuzoControl* TNavigator::FindByCommand(int command) const
{
    for (const auto& entry : m_list)
        if (entry->CommandNo == command)
            return entry->Control;
    return nullptr;
}

void TNavigator::RefreshAll()
{
    std::set<IDuzoControl*> endless;
    for (const auto& entry : m_list) {
        if (!entry->Control)
            continue;
        if (entry->RowGroup == 0) {
            TIntegerObject field(entry->FieldNo);
            // Plain entries are refreshed one by one with their field number, since one control
            // may serve several fields.
            entry->Control->Execute(dcRefreshValue, &field);
        } else if (endless.insert(entry->Control).second) {
            // Entries of a row group can share a control, and the set lets only the first one
            // through: a control with three columns gets one command, not three.
            entry->Control->Execute(dcScrollRowsToEnd, nullptr);
        }
    }
}

void TNavigator::ToggleBrowseMode()
{
    m_browseMode = !m_browseMode;
    std::set<IDuzoControl*> told;
    for (const auto& entry : m_list) {
        const bool pushButton = ControlKind && entry->Control && ControlKind(entry->Control) == ckPushButton;
        // Makes disabled fields reachable in browse mode, push buttons excepted. It is set on
        // every entry, also where the control itself was already told, and leaving the mode clears
        // it again.
        entry->ForceSelectable = m_browseMode && !pushButton;
        if (entry->Control && told.insert(entry->Control).second) {
            TBooleanObject mode(m_browseMode);
            entry->Control->Execute(dcSetBrowseMode, &mode);
        }
    }
}

void TNavigator::ToggleIdentMode()
{
    m_identMode = !m_identMode;
    std::set<IDuzoControl*> told;
    for (const auto& entry : m_list) {
        if (entry->Control && told.insert(entry->Control).second) {
            // Lives only for this call, so a control must read the value during Execute and not
            // keep the pointer.
            TBooleanObject mode(m_identMode);
            entry->Control->Execute(dcSetIdentMode, &mode);
        }
    }
}
