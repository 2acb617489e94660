// The operations that change the columns of the group part. The two worksheets of a group keep
// the same group columns with the same inner columns in the same order: an operation made from
// the window acts on both by visible position (delete, collapse, edit texts) or adds a copy to the
// peer (new columns, missing company columns); company-driven changes reach both through change
// events, each table acting on itself.

#include "System/Base/FileUtils.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"
#include "platform/Currency.h"
#include "platform/Log.h"
#include "platform/Text8.h"
#include "tables/GridManager.h"
#include "tables/TableDialogs.h"
#include "tables/TableFieldNote.h"
#include "tables/VnColumn.h"

namespace {

// Finds, adds, orders, edits and removes columns of the group part, and writes amounts and notes
// into its cells. Callers address a column by visible position, by kind, or by counting the groups
// that are used or shown, and the queries translate between these. A new column goes into the
// group of its kind and the layout is then rebuilt; operations on several columns hold a
// group-wide bracket meanwhile and sort at the end. Visible positions are valid only until a
// column is added, removed, sorted, collapsed or expanded.
constexpr int kQuestionDeleteColumn = 72;
const QString kQuestionColumnHasValues =
    QStringLiteral("Det er verdier i balanse- og / eller resultattablået. Ønsker du fremdeles å slette kolonnen? "
                   "Verdiene vil bli tapt for alltid.");

// The column as the question before deleting it names it: its heading (its description when it
// has none), with the description beside a heading of its own, and its place in the group where
// another column there bears the same heading: two "Utbytte" columns are told apart.
QString ColumnNamedInQuestion(const TVnColumn& column, const TVnGroupColumn* group)
{
    // The same rule names the column and its neighbours, so a column without a heading is compared
    // by its description.
    const auto nameOf = [](const TVnColumn& c) { return c.Caption().trimmed().isEmpty() ? c.Text().trimmed() : c.Caption().trimmed(); };
    const QString name = nameOf(column);
    QStringList details;
    if (!column.Caption().trimmed().isEmpty() && !column.Text().trimmed().isEmpty()
        && column.Text().trimmed() != name)
        details << column.Text().trimmed();
    if (group) {
        // The place counts only columns of the same name, ignoring case. With "Utbytte", "Lån" and
        // "utbytte" in the group, the third gets place 2 of 2 and the question shows "utbytte (nr.
        // 2 av 2 med den overskriften)".
        int place = 0, alike = 0;
        for (int i = 0; i < group->ColumnCount(); ++i) {
            const TVnColumn* other = group->GetColumn(i);
            if (!other || nameOf(*other).compare(name, Qt::CaseInsensitive) != 0)
                continue;
            ++alike;
            if (other == &column)
                place = alike;
        }
        if (alike > 1 && place > 0)
            details << QStringLiteral("nr. %1 av %2 med den overskriften").arg(place).arg(alike);
    }
    return details.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, details.join(u", "));
}

// An id read as a whole number; -1 when it is not one.
int IdNumber(const QString& id)
{
    bool ok = false;
    const int number = id.toInt(&ok);
    return ok ? number : -1;
}

// The acquisition test applies this to kind 8 only, but the ordering applies it in each group: a
// column with id "102" sorts to the front whatever its kind.
bool IsSpecialId(int number)
{
    return number >= 101 && number <= 103;
}

// Company position of an id; -1 for any other id.
int CompanyPosition(const TCompanyPositions* positions, const QString& id)
{
    // Without a map the answer is -1 as well, so a comparison made outside SortGroupColumns treats
    // companies like user columns.
    return positions ? positions->value(id, -1) : -1;
}

// The group-wide update bracket (company list and both layouts, with their worksheets) and the
// hourglass, closed again also when the operation fails.
class GroupChange
{
public:
    explicit GroupChange(IGroupRoot* root) : m_update(root) {}

private:
    // Members are destroyed in reverse order: the bracket closes first, so the hourglass stays up
    // during the work that was put off until then.
    TBusyCursor m_cursor;
    TGroupUpdate m_update;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Queries

TVnGroupColumn* TGridManager::GetGroupColumn(int kind) const
{
    return kind < 0 ? nullptr : m_group->GroupColumnOfKind(kind);
}

// The count n goes down only at groups that hold columns, because the test stops before the
// decrement at an empty one. With columns in groups 0, 3 and 5, n = 1 gives group 3. A negative n
// finds nothing.
TVnGroupColumn* TGridManager::GetUsedGroupColumn(int n) const
{
    for (int i = 0; i < m_group->GroupColumnCount(); ++i) {
        TVnGroupColumn* group = m_group->GetGroupColumn(i);
        if (group->HasColumns() && n-- == 0)
            return group;
    }
    return nullptr;
}

// The inverse of GetUsedGroupColumn. A group that exists but holds no columns has no index and
// gives -1, just like an unknown kind.
int TGridManager::IndexOfUsedGroupColumn(int kind) const
{
    int index = 0;
    for (int i = 0; i < m_group->GroupColumnCount(); ++i) {
        const TVnGroupColumn* group = m_group->GetGroupColumn(i);
        if (!group->HasColumns())
            continue;
        if (group->Kind() == kind)
            return index;
        ++index;
    }
    return -1;
}

bool TGridManager::GetGroupColumnSpan(int n, int& first, int& last) const
{
    int position = 0;
    for (int i = 0; i < m_group->GroupColumnCount(); ++i) {
        const TVnGroupColumn* group = m_group->GetGroupColumn(i);
        if (!group->IsShown())
            continue;
        // A group that is itself visible is collapsed and takes one position; otherwise its inner
        // columns take one each. With an expanded group of 3, a collapsed one and an expanded one
        // of 2, n = 2 gives first 4 and last 5.
        const int width = group->Visible() ? 1 : group->ColumnCount();
        if (n-- == 0) {
            first = position;
            last = position + width - 1;
            return true;
        }
        position += width;
    }
    return false;
}

// True only where a collapsed group stands in place of its inner columns.
bool TGridManager::IsGroupColumn(int position) const
{
    return dynamic_cast<const TVnGroupColumn*>(m_group->GetVisibleColumn(position)) != nullptr;
}

bool TGridManager::IsEditableGroupColumn(int position) const
{
    const TVnColumn* column = m_group->GetVisibleColumn(position);
    return m_group->VisibleColumnCount() > 0 && column && column->Kind() != 8;
}

bool TGridManager::IsAcquisitionActive() const
{
    const IGroupRoot* root = GetRoot();
    return root && root->IsAcquisitionActive();
}

// Force skips just the question whether the module is on; the column must still qualify. In kind 8
// the id has to be 101 to 103, so other columns there do not count, and in kinds 2 and 3 it must
// belong to a company of the group.
bool TGridManager::IsAcquisitionColumn(const TVnColumn* column, bool force) const
{
    if ((!force && !IsAcquisitionActive()) || !column)
        return false;
    if (column->Kind() == 8)
        return IsSpecialId(IdNumber(column->Id()));
    if (column->Kind() != 2 && column->Kind() != 3)
        return false;
    return GroupCompanyIndex(column->Id()) >= 0;
}

bool TGridManager::IsAcquisitionColumnAt(int position, bool force) const
{
    return IsAcquisitionColumn(m_group->GetVisibleColumn(position), force);
}

bool TGridManager::HasColumnId(const QString& id, int kind) const
{
    const TVnGroupColumn* group = GetGroupColumn(kind);
    if (!group)
        return false;
    for (int i = 0; i < group->ColumnCount(); ++i) {
        if (group->GetColumn(i)->Id() == id)
            return true;
    }
    return false;
}

// A missing column counts as having no values, which lets DeleteGroupColumn ask about a peer
// column that may not be there.
bool TGridManager::ColumnHasValues(const TVnColumn* column) const
{
    return column && !column->IsEmpty();
}

// ---------------------------------------------------------------------------------------------
// Adding columns

TVnColumn* TGridManager::AddGroupColumn(std::unique_ptr<TVnColumn> column)
{
    TVnColumn* placed = nullptr;
    if (column && GetGroupColumn(column->Kind())) {
        const int position = CompanyOrderPosition(*column);
        // The pointer is taken before the move, which leaves the unique_ptr empty. It stays
        // nullptr when the kind has no group, and that tells the caller the column was dropped.
        placed = column.get();
        m_group->AddToGroup(std::move(column), position);
    }
    BuildGrid();
    return placed;
}

int TGridManager::CompanyOrderPosition(const TVnColumn& column) const
{
    const TVnGroupColumn* group = GetGroupColumn(column.Kind());
    if (!group)
        return 0;
    const TCompanyPositions positions = CompanyPositions();
    const int own = CompanyPosition(&positions, column.Id());
    // An id of no company goes to the front, ahead of the companies, where SortGroupColumns also
    // keeps such columns.
    if (own < 0)
        return 0;
    for (int i = 0; i < group->ColumnCount(); ++i) {
        // The column goes before the first one of a later company. With companies 0, 2 and 5 in
        // the group, company 3 gets index 2. Other columns answer -1 and are passed over.
        if (CompanyPosition(&positions, group->GetColumn(i)->Id()) > own)
            return i;
    }
    return group->ColumnCount();
}

TVnColumn* TGridManager::InsertGroupColumnAt(std::unique_ptr<TVnColumn> column, int position)
{
    TVnColumn* placed = nullptr;
    if (column) {
        if (const TVnGroupColumn* group = GetGroupColumn(column->Kind())) {
            // A position equal to the column count appends; one outside the range goes to the
            // front, not to the end.
            if (position < 0 || position > group->ColumnCount())
                position = 0;
            placed = column.get();
            m_group->AddToGroup(std::move(column), position);
        }
    }
    BuildGrid();
    return placed;
}

// Adds to this worksheet only. Inside the bracket the two calls of AddGroupColumn do not rebuild
// the layout one by one.
void TGridManager::AddCompanyGroupColumns(const QString& id, const QString& name, const QString& shortName)
{
    GroupChange change(GetRoot());
    for (int kind : {2, 3}) {
        auto column = std::make_unique<TVnColumn>(m_rowCount);
        column->SetId(id);
        column->SetText(name);
        column->SetCaption(shortName);
        column->SetKind(kind);
        AddGroupColumn(std::move(column));
    }
    SortGroupColumns();
}

bool TGridManager::AddColumns(int preselected)
{
    GroupChange change(GetRoot());
    ITableDialogs* dialogs = TableDialogs();
    std::vector<std::unique_ptr<TVnColumn>> columns;
    const bool confirmed = dialogs && dialogs->NewColumnDialog(*this, columns, preselected);
    TGridManager* peer = GetPeerManager();
    for (std::unique_ptr<TVnColumn>& column : columns) {
        if (!column)
            continue;
        // The peer's copy must come first, since the move below empties the pointer. It is made
        // with the peer's own row count, as the two worksheets can differ in rows.
        if (peer)
            peer->AddGroupColumn(TVnColumn::CreateCopy(peer->RowCount(), *column));
        AddGroupColumn(std::move(column));
    }
    if (confirmed) {
        SortGroupColumns();
        if (peer)
            peer->SortGroupColumns();
    }
    return confirmed;
}

// ---------------------------------------------------------------------------------------------
// Ordering

void TGridManager::SortGroupColumns()
{
    const TCompanyPositions positions = CompanyPositions();
    // The positions are worked out once for all comparisons. The member points to a local
    // variable, so it has to be reset on both ways out, also when a comparison throws, or it would
    // dangle.
    m_sortPositions = &positions;
    const auto compare = [this](const TVnColumn& a, const TVnColumn& b) { return CompareGroupColumns(a, b); };
    try {
        for (int i = 0; i < m_group->GroupColumnCount(); ++i)
            m_group->GetGroupColumn(i)->SortColumns(compare);
    } catch (...) {
        m_sortPositions = nullptr;
        throw;
    }
    m_sortPositions = nullptr;
}

// Orders special ids first by number, then user columns by caption, then companies by position.
// For example "101", "103", a user column "Utbytte", the parent company and its first owned
// company stand in that order. Ids 101 to 103 are tested before the company lookup, so they win
// over a company with such an id.
int TGridManager::CompareGroupColumns(const TVnColumn& a, const TVnColumn& b) const
{
    const int numberA = IdNumber(a.Id());
    const int numberB = IdNumber(b.Id());
    const bool specialA = IsSpecialId(numberA);
    const bool specialB = IsSpecialId(numberB);
    if (specialA && specialB)
        return numberA - numberB;
    if (specialA)
        return -1;
    if (specialB)
        return 1;
    const int positionA = CompanyPosition(m_sortPositions, a.Id());
    const int positionB = CompanyPosition(m_sortPositions, b.Id());
    if (positionA >= 0 && positionB >= 0)
        return positionA < positionB ? -1 : positionA == positionB ? 0 : 1;
    // Reached only when at most one of the two is a company: the company goes after the user
    // column.
    if (positionA >= 0)
        return 1;
    if (positionB >= 0)
        return -1;
    // User columns by caption, in the byte order of the stored text.
    const QByteArray keyA = vn::ToText8(TrimControls(a.Caption()) + a.Id());
    const QByteArray keyB = vn::ToText8(TrimControls(b.Caption()) + b.Id());
    // The id at the end of the key separates columns that bear the same caption, so their order
    // does not depend on where they stood before.
    const int order = keyA.compare(keyB);
    return order < 0 ? -1 : order == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// Changing and removing group columns

void TGridManager::SetGroupCollapsed(int position, bool collapse)
{
    // Each grid looks up the position in its own visible columns and then acts by kind. The change
    // in the first grid therefore does not shift the position used in the second.
    const auto apply = [collapse, position](TVnGroupGrid& grid) {
        const TVnColumn* column = grid.GetVisibleColumn(position);
        if (!column)
            return;
        if (collapse)
            grid.CollapseGroup(column->Kind());
        else
            grid.ExpandGroup(column->Kind());
    };
    apply(*m_group);
    if (TGridManager* peer = GetPeerManager())
        apply(*peer->m_group);
}

bool TGridManager::EditGroupColumn(int position)
{
    TVnColumn* column = m_group->GetVisibleColumn(position);
    ITableDialogs* dialogs = TableDialogs();
    if (!column || !dialogs)
        return false;
    TGridManager* peer = GetPeerManager();
    // Taken by the same visible position, which names the matching column only while both
    // worksheets have the same groups collapsed.
    TVnColumn* peerColumn = peer ? peer->m_group->GetVisibleColumn(position) : nullptr;
    bool confirmed = false;
    if (auto* group = dynamic_cast<TVnGroupColumn*>(column)) {
        confirmed = dialogs->EditGroupColumnDialog(GetRoot(), *group);
        if (confirmed && peerColumn)
            peerColumn->AssignTexts(*group);
    } else {
        confirmed = dialogs->EditColumnDialog(*column, *this);
        if (confirmed && peerColumn) {
            peerColumn->AssignTexts(*column);
            // After an edit of an inner column the texts of its group are copied as well, so the
            // group headings of the two worksheets agree.
            TVnGroupColumn* group = GetGroupColumn(column->Kind());
            if (TVnGroupColumn* peerGroup = peer->GetGroupColumn(column->Kind()); group && peerGroup)
                peerGroup->AssignTexts(*group);
        }
    }
    if (confirmed) {
        NotifyChanged();
        if (peer)
            peer->NotifyChanged();
    }
    return confirmed;
}

bool TGridManager::EditColumnComment(int position)
{
    // The range is checked up front because the column is used below without a null test.
    if (position < 0 || position >= GroupColumnCount())
        return false;
    TVnColumn* column = m_group->GetVisibleColumn(position);
    auto* group = dynamic_cast<TVnGroupColumn*>(column);
    // The comment belongs to the group, so an inner column leads to the group of its kind.
    if (!group)
        group = GetGroupColumn(column->Kind());
    ITableDialogs* dialogs = TableDialogs();
    return group && dialogs && dialogs->EditColumnCommentDialog(*group);
}

// Deletes an inner column here and at the same position in the peer. A collapsed group is refused
// and gives false. With ask, the user confirms the deletion, and once more when either copy holds
// values; DeleteCompanyColumns passes false and skips both questions.
bool TGridManager::DeleteGroupColumn(int position, bool ask)
{
    bool deleted = false;
    TVnColumn* column = m_group->GetVisibleColumn(position);
    if (column) {
        TGridManager* peer = GetPeerManager();
        TVnColumn* peerColumn = peer ? peer->m_group->GetVisibleColumn(position) : nullptr;
        // A collapsed group at the peer's position is not the peer's copy of this column.
        if (dynamic_cast<TVnGroupColumn*>(peerColumn))
            peerColumn = nullptr;
        const TVnGroupColumn* group = GetGroupColumn(column->Kind());
        const bool collapsedGroup = column == group || dynamic_cast<TVnGroupColumn*>(column);
        bool go = !collapsedGroup;
        if (go && ask) {
            go = AskGroupQuestion(kQuestionDeleteColumn, ColumnNamedInQuestion(*column, group), group ? group->Text() : QString())
                 == kGroupAnswerYes;
            if (go && (ColumnHasValues(column) || ColumnHasValues(peerColumn)))
                go = AskGroupQuestion(0, kQuestionColumnHasValues) == kGroupAnswerYes;
        }
        if (go) {
            column->Delete();
            if (peerColumn)
                peerColumn->Delete();
            deleted = true;
            NotifyChanged();
            if (peer)
                peer->NotifyChanged();
        }
    }
    BuildGrid();
    return deleted;
}

void TGridManager::DeleteCompanyColumns(const QString& companyId)
{
    GroupChange change(GetRoot());
    // Goes from right to left, so a removal does not shift the positions still to be visited. This
    // pass takes the company's visible columns of any kind, leaving collapsed groups to the loop
    // below.
    for (int position = m_group->VisibleColumnCount() - 1; position >= 0; --position) {
        const TVnColumn* column = m_group->GetVisibleColumn(position);
        if (column && column->Id() == companyId && !dynamic_cast<const TVnGroupColumn*>(column))
            DeleteGroupColumn(position, false);
    }
    // The company's own columns also go where their group is collapsed: kept, they would hold
    // the deleted company's amounts in the group totals as if they were the user's adjustments.
    for (int kind : {2, 3}) {
        TVnGroupColumn* group = GetGroupColumn(kind);
        for (int i = group ? group->ColumnCount() - 1 : -1; i >= 0; --i) {
            if (group->GetColumn(i)->Id() == companyId)
                group->GetColumn(i)->Delete();
        }
    }
    // The loop above deletes directly, without the rebuild that DeleteGroupColumn ends with, so
    // the visible columns are renewed here.
    m_group->RebuildVisible();
    SortGroupColumns();
}

// Leaves each company at most one column per kind, and with createMissing gives it the columns of
// kinds 2 and 3 that it lacks.
void TGridManager::ValidateGrid(bool createMissing)
{
    // Many columns may come and go: the layouts recalculate once, when the bracket closes.
    GroupChange change(GetRoot());
    TGridManager* peer = GetPeerManager();
    for (const TJuridicalPerson* company : GroupCompanies()) {
        for (int kind = 0; kind < kGroupKinds; ++kind) {
            TVnGroupColumn* group = GetGroupColumn(kind);
            if (!group)
                continue;
            bool found = false;
            for (int i = group->ColumnCount() - 1; i >= 0; --i) {
                TVnColumn* column = group->GetColumn(i);
                if (column->Id() != company->CompanyId())
                    continue;
                // The search runs from the end, so the last column of a company is kept and
                // earlier ones go: of the ids A, B, A the first A is deleted.
                if (found)
                    column->Delete();
                found = true;
            }
            if (found || !createMissing || (kind != 2 && kind != 3))
                continue;
            // Makes a separate column for each worksheet, since AddGroupColumn takes ownership and
            // the row counts can differ.
            const auto make = [&](int rows) {
                auto column = std::make_unique<TVnColumn>(rows);
                column->SetId(company->CompanyId());
                column->SetText(company->Name());
                column->SetCaption(company->ShortName());
                column->SetKind(kind);
                return column;
            };
            AddGroupColumn(make(m_rowCount));
            if (peer)
                peer->AddGroupColumn(make(peer->RowCount()));
        }
    }
    m_group->RebuildVisible();
    SortGroupColumns();
    NotifyChanged();
}

// Switching the module off leaves the amounts in place. Switching it on empties the columns it
// fills and then creates the missing ones.
void TGridManager::OnAcquisitionChanged(bool active)
{
    if (!active)
        return;
    m_group->ForEachInnerColumn([this](TVnColumn* column) {
        // Force makes the choice independent of whether the group document already reports the
        // module as active.
        if (IsAcquisitionColumn(column, true))
            column->ClearValues();
    });
    ValidateGrid(true);
}

bool TGridManager::SetGroupCellValue(int row, const QString& id, double value, int kind)
{
    if (row == -1)
        return false;
    QString columnId = id;
    // For these kinds the id passed in is ignored: kind 102 writes to the column with id "102" in
    // group 8.
    if (kind >= 101 && kind <= 103) {
        columnId = QString::number(kind);
        kind = 8;
    }
    const TVnGroupColumn* group = GetGroupColumn(kind);
    for (int i = 0; group && i < group->ColumnCount(); ++i) {
        TVnColumn* column = group->GetColumn(i);
        // The first column with the id decides, so a missing cell there ends the search with
        // false. True means that the value was handed to a cell.
        if (column->Id() != columnId)
            continue;
        TVnCell* cell = column->GetCell(row);
        if (!cell)
            return false;
        cell->SetValue(value);
        NotifyChanged();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Field notes of cells

bool TGridManager::EditFieldNote(int part, int column, const QString& title, bool readOnly, int row)
{
    TVnCell* cell = GetCell(part, column, row);
    if (!cell)
        return false;
    // The note is tied to this worksheet again before each showing. Only the caller's readOnly
    // sets its lock here; ShowFieldNoteDialog itself looks at sum and locked cells.
    TTableFieldNote& note = cell->FieldNote();
    note.SetGridManager(this);
    note.SetValueLocked(readOnly);
    // The table's name says where the note sits; the title is the user's own.
    note.SetCaption(title);
    return ShowFieldNoteDialog(cell, readOnly);
}

bool TGridManager::ShowFieldNoteDialog(TVnCell* cell, bool readOnly)
{
    if (!cell)
        return false;
    // A sum cell, a locked cell or a table the user may not change keeps its value.
    const TTransferType transferType = cell->IsSum() || cell->Locked() || readOnly ? TTransferType::ttNeverTransfer
                                                                                   : TTransferType::ttAlwaysAsk;
    TFieldNoteShowOptions options(true, FieldNotePrinter(), {}, vn::Currency::FromDouble(cell->GetValue()).Scaled(),
                                  transferType);
    // The shared pointer keeps the note alive for as long as the dialog works on it.
    const std::shared_ptr<TTableFieldNote> note = cell->FieldNotePtr();
    // The leading :: calls the free function; without it the name would mean this method.
    if (!::ShowFieldNoteDialog(note, options, false))
        return false;
    // The amount goes to the cell only when a transfer was chosen and the note has content. A
    // confirmed dialog gives true either way.
    if (options.Transfer && !note->IsEmpty()) {
        BeginUpdate();
        try {
            // An Exception here is logged and the cell is set to 0, and the method still answers
            // true. Other exceptions go on to the caller.
            cell->SetValue(options.Value);
        } catch (const Exception& e) {
            vn::LogLine(QStringLiteral("TGridManager.ShowFieldNoteDialog: %1").arg(e.Message()));
            cell->SetValue(0);
        } catch (...) {
            // The bracket has to close before the exception leaves, or later rebuilds of the
            // layout would keep waiting for its end.
            EndUpdate();
            throw;
        }
        EndUpdate();
    }
    return true;
}
