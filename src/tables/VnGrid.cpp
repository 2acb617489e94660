/*
 * Keeps the ordered columns of a worksheet's parts, edits their rows and moves them to and from a
 * binary record. A column has one owner but may be listed elsewhere as borrowed, which is how the
 * group grid's visible list repeats columns held in its groups. Row edits run over the columns one
 * by one, so that their cells stay lined up. The visible list is a snapshot: a change of groups or
 * visible flags shows in it after RebuildVisible. Loading checks the stored counts, reads the
 * columns and, for the group part, adds the standard ones that are missing.
 */
#include "tables/VnGrid.h"

#include "group/GroupMessages.h"
#include "group/GroupStream.h"

#include <algorithm>

namespace {

// Captions and texts of the group columns a stored part is completed with.
constexpr int kMsgNewGroupCaption = 280;
constexpr int kMsgKind7Text = 353;
constexpr int kMsgKind7Header = 354;
constexpr int kMsgKind7Column = 217;
constexpr int kMsgKind8Text = 358;
constexpr int kMsgKind8Header = 357;

struct SpecialColumn
{
    const char* Id;
    int CaptionMessage;
};
// These ids are fixed texts, unlike the GUIDs given to other new columns, because Complete
// recognises a stored special column by its id.
constexpr SpecialColumn kSpecialColumns[] = {{"101", 369}, {"102", 370}, {"103", 389}};

// The fewest bytes of a group-column record (texts empty, no comments, no inner columns).
constexpr qint64 kMinGroupRecordSize = 4 + 1 + 4 + 1 + 1 + 1 + 1 + 4 + 4 + 4;

} // namespace

// ---------------------------------------------------------------------------------------------
// TVnGrid

TVnGrid::~TVnGrid()
{
    ReleaseColumns(m_columns);
}

// Drops the pointer from the list without freeing the column; a column that is not listed is
// ignored.
void TVnGrid::RemoveColumn(TVnColumn* column)
{
    const auto it = std::find(m_columns.begin(), m_columns.end(), column);
    if (it != m_columns.end())
        m_columns.erase(it);
}

TVnColumn* TVnGrid::GetColumn(int index) const
{
    // The range test comes before the cast to size_t, which would turn -1 into a huge index.
    return index >= 0 && index < ColumnCount() ? m_columns[size_t(index)] : nullptr;
}

int TVnGrid::RowCount() const
{
    // The first column stands for all of them, which holds while row edits reach each column
    // alike. A grid without columns reports 0 rows whatever the table's size.
    return m_columns.empty() ? 0 : m_columns.front()->CellCount();
}

TVnCell* TVnGrid::GetCell(int column, int row) const
{
    TVnColumn* c = GetColumn(column);
    return c ? c->GetCell(row) : nullptr;
}

TVnColumn* TVnGrid::InsertColumn(int index, std::unique_ptr<TVnColumn> column)
{
    return AdoptColumn(m_columns, index, std::move(column));
}

TVnColumn* TVnGrid::AppendColumn(std::unique_ptr<TVnColumn> column)
{
    return InsertColumn(ColumnCount(), std::move(column));
}

void TVnGrid::InsertBorrowed(int index, TVnColumn* column)
{
    // An index outside the list is pulled to the nearest end: with 3 columns, -1 inserts at the
    // front and 9 appends.
    index = std::clamp(index, 0, ColumnCount());
    m_columns.insert(m_columns.begin() + index, column);
    column->RegisterContainer(this, false);
}

std::unique_ptr<TVnColumn> TVnGrid::DetachColumn(int index)
{
    TVnColumn* column = GetColumn(index);
    if (!column)
        return nullptr;
    m_columns.erase(m_columns.begin() + index);
    // Ownership is read before ForgetContainer cuts the link between the column and this grid;
    // afterwards the answer could no longer be relied on.
    const bool owned = column->Owner() == this;
    column->ForgetContainer(this);
    if (!owned)
        return nullptr;
    // A sum column refers to its sources by pointer, so the detached column has to leave it before
    // the caller may free it.
    if (TVnSumColumn* sum = column->SumColumn())
        sum->RemoveSource(column);
    return std::unique_ptr<TVnColumn>(column);
}

void TVnGrid::DeleteColumn(int index)
{
    if (TVnColumn* column = GetColumn(index); column && column->Owner() == this) {
        // Other containers may list this column as borrowed. They have to let go of it before the
        // delete, or they would keep a dangling pointer.
        column->RemoveFromAllContainers();
        delete column;
    } else if (column) {
        // A borrowed column leaves this list and lives on with its owner.
        column->RemoveFromContainer(this);
    }
}

void TVnGrid::Clear()
{
    ReleaseColumns(m_columns);
}

void TVnGrid::InsertRow(int row)
{
    for (TVnColumn* column : m_columns)
        column->InsertCell(row);
}

void TVnGrid::DeleteRow(int row)
{
    for (TVnColumn* column : m_columns)
        column->DeleteCell(row);
}

void TVnGrid::MoveRow(int fromRow, int toRow)
{
    for (TVnColumn* column : m_columns)
        column->MoveCell(fromRow, toRow);
}

void TVnGrid::SaveToStream(TGroupWriter& writer) const
{
    writer.WriteInt32(ColumnCount());
    writer.WriteInt32(RowCount());
    writer.WriteByte(m_ownsColumns ? 1 : 0);
    for (const TVnColumn* column : m_columns) {
        // The byte ahead of each record tells LoadFromStream which class to create before it reads
        // the record itself.
        writer.WriteByte(dynamic_cast<const TVnSumColumn*>(column) ? 1 : 0);
        column->SaveToStream(writer);
    }
}

void TVnGrid::LoadFromStream(TGroupReader& reader, const QString& version, int rowCount)
{
    const qint32 count = reader.ReadInt32();
    // Each column takes its class byte plus at least kMinRecordSize bytes, so a count that cannot
    // fit is caught before the loop creates columns. The product is formed in 64 bits because a
    // large 32-bit count would overflow.
    if (count < 0 || qint64(count) * (1 + TVnColumn::kMinRecordSize) > reader.BytesLeft())
        reader.Fail(QStringLiteral("a column count does not fit the block"));
    const qint32 rows = reader.ReadInt32();
    // A grid saved without columns stores 0 rows, so its row count says nothing about the table
    // and is not compared.
    if (count > 0 && rows != rowCount)
        reader.Fail(QStringLiteral("a grid holds %1 rows, the table %2").arg(rows).arg(rowCount));
    m_ownsColumns = reader.ReadByte() != 0;
    for (qint32 i = 0; i < count; ++i) {
        const bool sum = reader.ReadByte() != 0;
        TVnColumn* column = AppendColumn(sum ? std::make_unique<TVnSumColumn>(rowCount)
                                             : std::make_unique<TVnColumn>(rowCount));
        column->LoadFromStream(reader, version);
    }
}

// ---------------------------------------------------------------------------------------------
// TVnGroupGrid

TVnGroupGrid::TVnGroupGrid(int rowCount) : m_rowCount(rowCount) {}

TVnGroupGrid::~TVnGroupGrid()
{
    // The visible list points at columns that are freed below, so it is emptied while they still
    // exist.
    m_visible.Clear();
    // The groups move to a local list of base pointers. A RemoveColumn that arrives during the
    // release then finds m_groups empty and rebuilds the visible list from nothing, not from
    // half-freed groups.
    std::vector<TVnColumn*> groups(m_groups.begin(), m_groups.end());
    m_groups.clear();
    ReleaseColumns(groups);
}

void TVnGroupGrid::RemoveColumn(TVnColumn* column)
{
    const auto it = std::find(m_groups.begin(), m_groups.end(), column);
    if (it != m_groups.end())
        m_groups.erase(it);
    RebuildVisible();
}

TVnGroupColumn* TVnGroupGrid::GetGroupColumn(int index) const
{
    return index >= 0 && index < GroupColumnCount() ? m_groups[size_t(index)] : nullptr;
}

int TVnGroupGrid::IndexOfKind(int kind) const
{
    for (int i = 0; i < GroupColumnCount(); ++i) {
        if (m_groups[size_t(i)]->Kind() == kind)
            return i;
    }
    return -1;
}

TVnGroupColumn* TVnGroupGrid::GroupColumnOfKind(int kind) const
{
    // A missing kind gives index -1, which GetGroupColumn turns into nullptr.
    return GetGroupColumn(IndexOfKind(kind));
}

TVnGroupColumn* TVnGroupGrid::InsertGroupColumn(int index, std::unique_ptr<TVnGroupColumn> column)
{
    // Does not call RebuildVisible itself; Complete does so once after its last insertion.
    return AdoptColumn(m_groups, index, std::move(column));
}

TVnGroupColumn* TVnGroupGrid::AppendGroupColumn(std::unique_ptr<TVnGroupColumn> column)
{
    return InsertGroupColumn(GroupColumnCount(), std::move(column));
}

int TVnGroupGrid::FlatColumnCount() const
{
    int count = 0;
    for (const TVnGroupColumn* group : m_groups)
        count += 1 + group->ColumnCount();
    return count;
}

// Walks the groups, taking 1 + inner count off the index for each group passed. With groups of 2
// and 1 inner columns, index 4 is past the first group (4 > 2), becomes 4 - 3 = 1, and finds inner
// column 0 of the second.
TVnColumn* TVnGroupGrid::GetFlatColumn(int index) const
{
    if (index < 0)
        return nullptr;
    for (TVnGroupColumn* group : m_groups) {
        if (index == 0)
            return group;
        if (index <= group->ColumnCount())
            return group->GetColumn(index - 1);
        index -= 1 + group->ColumnCount();
    }
    return nullptr;
}

int TVnGroupGrid::ShownGroupColumnCount() const
{
    return int(std::count_if(m_groups.begin(), m_groups.end(), [](const TVnGroupColumn* g) { return g->IsShown(); }));
}

void TVnGroupGrid::RebuildVisible()
{
    // The list borrows its columns, so clearing it frees none of them; they are then listed again
    // in flattened order.
    m_visible.Clear();
    ForEachFlatColumn([this](TVnColumn* column) {
        if (column->Visible())
            m_visible.InsertBorrowed(m_visible.ColumnCount(), column);
    });
}

bool TVnGroupGrid::AddToGroup(std::unique_ptr<TVnColumn> column, int position)
{
    // The column's own kind picks the group, so it must be set before the call.
    TVnGroupColumn* group = GroupColumnOfKind(column->Kind());
    if (!group)
        return false;
    // A column joining a collapsed group is hidden with the others.
    column->SetVisible(!group->Visible());
    group->InsertColumn(position > group->ColumnCount() ? group->ColumnCount() : position, std::move(column));
    RebuildVisible();
    return true;
}

void TVnGroupGrid::CollapseGroup(int kind)
{
    // A set visible flag on the group column means collapsed: the group column shows in place of
    // its inner columns. ExpandGroup clears the same flag.
    if (TVnGroupColumn* group = GroupColumnOfKind(kind))
        group->SetVisible(true);
    RebuildVisible();
}

void TVnGroupGrid::ExpandGroup(int kind)
{
    if (TVnGroupColumn* group = GroupColumnOfKind(kind))
        group->SetVisible(false);
    RebuildVisible();
}

void TVnGroupGrid::InsertRow(int row)
{
    ForEachFlatColumn([row](TVnColumn* column) { column->InsertCell(row); });
    // The count is kept apart from the columns because NewGroupColumn and Complete size new
    // columns by it, even when the part has none yet.
    ++m_rowCount;
}

void TVnGroupGrid::DeleteRow(int row)
{
    ForEachFlatColumn([row](TVnColumn* column) { column->DeleteCell(row); });
    m_rowCount = std::max(0, m_rowCount - 1);
}

void TVnGroupGrid::MoveRow(int fromRow, int toRow)
{
    ForEachFlatColumn([fromRow, toRow](TVnColumn* column) { column->MoveCell(fromRow, toRow); });
}

void TVnGroupGrid::SaveToStream(TGroupWriter& writer) const
{
    // LoadFromStream reads these fields in the same order: flattened count, group count, rows,
    // marker, then one record per group column, which carries its inner columns.
    writer.WriteInt32(FlatColumnCount());
    writer.WriteInt32(GroupColumnCount());
    writer.WriteInt32(m_rowCount);
    writer.WriteBytes(kTableMarker);
    for (const TVnGroupColumn* group : m_groups)
        group->SaveToStream(writer);
}

void TVnGroupGrid::LoadFromStream(TGroupReader& reader, int rowCount)
{
    reader.ReadInt32(); // the flattened count only informs
    const qint32 count = reader.ReadInt32();
    // A record takes at least 25 bytes, so a count of 5 needs 125 bytes left.
    if (count < 0 || qint64(count) * kMinGroupRecordSize > reader.BytesLeft())
        reader.Fail(QStringLiteral("a group-column count does not fit the block"));
    const qint32 rows = reader.ReadInt32();
    if (rows != rowCount)
        reader.Fail(QStringLiteral("the group part holds %1 rows, the table %2").arg(rows).arg(rowCount));
    m_rowCount = rowCount;
    // The caller's version does not apply here: the marker tells the group part's own format.
    const bool current = reader.SkipIfNext(kTableMarker);
    const QString version = current ? QStringLiteral("2004.1") : QStringLiteral("2003.1");
    for (qint32 i = 0; i < count; ++i) {
        // The group is read while the unique_ptr still holds it and joins the list when its record
        // is complete.
        auto group = std::make_unique<TVnGroupColumn>(rowCount);
        group->LoadFromStream(reader, version);
        AppendGroupColumn(std::move(group));
    }
    Complete(!current);
}

// Builds an expanded group column without inner columns, sized to the current row count; the
// caller inserts it.
std::unique_ptr<TVnGroupColumn> TVnGroupGrid::NewGroupColumn(int kind, int textMessage, int headerMessage) const
{
    auto group = std::make_unique<TVnGroupColumn>(m_rowCount);
    group->SetCaption(GroupMessageText(kMsgNewGroupCaption));
    group->SetId(NewGuidString());
    group->SetVisible(false);
    group->SetText(GroupMessageText(textMessage));
    group->SetGroupHeader(GroupMessageText(headerMessage));
    group->SetKind(kind);
    return group;
}

void TVnGroupGrid::Complete(bool oldFormat)
{
    const auto innerColumn = [this](int kind, const QString& id, const QString& caption) {
        auto column = std::make_unique<TVnColumn>(m_rowCount);
        column->SetKind(kind);
        column->SetId(id);
        column->SetCaption(caption);
        return column;
    };
    if (oldFormat && IndexOfKind(7) < 0) {
        auto group = NewGroupColumn(7, kMsgKind7Text, kMsgKind7Header);
        group->AppendColumn(innerColumn(7, NewGuidString(), GroupMessageText(kMsgKind7Column)));
        // The new group goes behind kind 3, or else behind kind 2 or 1. With kinds 0, 1, 2, 4 it
        // follows kind 2 at position 3; with none of the three, -1 + 1 puts it at the front.
        int after = IndexOfKind(3);
        if (after < 0)
            after = IndexOfKind(2);
        if (after < 0)
            after = IndexOfKind(1);
        InsertGroupColumn(after + 1, std::move(group));
    }
    TVnGroupColumn* special = GroupColumnOfKind(8);
    // Goes right behind kind 0, or to the front when there is none, by the same -1 + 1.
    if (!special)
        special = InsertGroupColumn(IndexOfKind(0) + 1, NewGroupColumn(8, kMsgKind8Text, kMsgKind8Header));
    for (const SpecialColumn& s : kSpecialColumns) {
        const QString id = QLatin1String(s.Id);
        bool present = false;
        // Matching by id lets a part that already has some of the special columns gain just the
        // others, and a complete one gain nothing.
        for (int i = 0; i < special->ColumnCount() && !present; ++i)
            present = special->GetColumn(i)->Id() == id;
        if (!present) {
            auto column = innerColumn(8, id, GroupMessageText(s.CaptionMessage));
            // Follows the rule of AddToGroup: inner columns show while their group column does
            // not.
            column->SetVisible(!special->Visible());
            special->AppendColumn(std::move(column));
        }
    }
    RebuildVisible();
}
