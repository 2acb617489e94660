/*
 * Holds the cells and columns of a worksheet and keeps their sums current as amounts change. A
 * change enters through TVnCell::SetValue and goes to the column, which passes the row to the sum
 * column it feeds, runs its callback and renews its total; after that the cells of the same column
 * that sum the changed one recalculate and pass their own change on alike. Which rows sum which
 * lies in a TVnSumLinks that several columns may share, so a column takes its own copy through
 * OwnSums before it changes the structure for itself. Columns and containers know each other, and
 * both sides must be undone before a column is freed. Loading writes values without passing them
 * on, so a column has to be read before it joins a group column.
 */
#include "tables/VnColumn.h"

#include "group/GroupMessages.h"
#include "group/GroupStream.h"
#include "tables/TableFieldNote.h"
#include "tables/VnGrid.h"

#include <QUuid>
#include <algorithm>

const QByteArray kTableMarker = QByteArray::fromHex("00FF00FF00000000");

QString NewGuidString()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

namespace {

// Column records of blocks before 2001.1 carry no period dates; ReadPeriod then reads nothing and
// leaves both dates as they are.
bool HasPeriod(const QString& version)
{
    return VersionAtLeast(version, "2001.1");
}

// Messages of the kind-0 group column of tables stored before its texts were fixed.
constexpr int kMsgOldKind0Text = 356;
constexpr int kMsgOldKind0Header = 355;

} // namespace

// ---------------------------------------------------------------------------------------------
// TColumnContainer

void TColumnContainer::ReleaseColumns(std::vector<TVnColumn*>& columns)
{
    // A column forgets this container before it is freed, so freeing it never calls back here.
    // The list keeps its storage: rebuilding a list of borrowed columns allocates nothing.
    for (TVnColumn* column : columns) {
        // Asked before ForgetContainer, which resets the owner. Asked afterwards, no column would
        // count as owned and none would be freed.
        const bool owned = column->Owner() == this;
        column->ForgetContainer(this);
        if (owned)
            delete column;
    }
    columns.clear();
}

// ---------------------------------------------------------------------------------------------
// TVnSumLinks

TVnSumLinks::TVnSumLinks(int rowCount)
    : Sources(size_t(std::max(rowCount, 0)), -1), Dependents(size_t(std::max(rowCount, 0)), -1),
      Sum(size_t(std::max(rowCount, 0)), 0)
{
}

// Freed links are used again before the pool grows. Growing may move the pool, so callers keep
// indexes across this call, not references into Links.
qint32 TVnSumLinks::NewLink(int row)
{
    qint32 index;
    if (FreeLinks != -1) {
        index = FreeLinks;
        FreeLinks = Links[size_t(index)].Next;
        Links[size_t(index)] = Link{qint32(row), -1};
    } else {
        index = qint32(Links.size());
        Links.push_back(Link{qint32(row), -1});
    }
    return index;
}

void TVnSumLinks::AddLink(qint32& head, int row)
{
    // (The head may lie in a vector that taking a link does not move.)
    const qint32 index = NewLink(row);
    if (head == -1) {
        head = index;
        return;
    }
    qint32 tail = head;
    while (Links[size_t(tail)].Next != -1)
        tail = Links[size_t(tail)].Next;
    Links[size_t(tail)].Next = index;
}

// Walks with a pointer to the index that leads to the current link, so the head and a later link
// are taken out the same way. Takes out the first match and stops: a row listed twice needs two
// calls. The link's Next then belongs to the free list, so a caller must not be walking the same
// list.
void TVnSumLinks::RemoveLink(qint32& head, int row)
{
    qint32* at = &head;
    while (*at != -1) {
        Link& link = Links[size_t(*at)];
        if (link.Row == row) {
            const qint32 index = *at;
            *at = link.Next;
            link.Next = FreeLinks;
            FreeLinks = index;
            return;
        }
        at = &link.Next;
    }
}

// Hangs the whole list in front of the free list in one step, which is why its tail is looked up
// first. The head ends as -1, so the list can be filled again at once.
void TVnSumLinks::FreeList(qint32& head)
{
    if (head == -1)
        return;
    qint32 tail = head;
    while (Links[size_t(tail)].Next != -1)
        tail = Links[size_t(tail)].Next;
    Links[size_t(tail)].Next = FreeLinks;
    FreeLinks = head;
    head = -1;
}

// Goes over the whole pool, free links included. The row of a free link means nothing, and NewLink
// overwrites it.
template <class F>
void TVnSumLinks::RenumberLinks(F newRow)
{
    for (Link& link : Links)
        link.Row = qint32(newRow(int(link.Row)));
}

// Keeps both directions in step: AddSources(5, {1, 2, 5}) gives row 5 the sources 1 and 2, passes
// over 5 itself, and enters row 5 as a dependent of rows 1 and 2. Duplicates are not filtered, so
// a row named twice counts twice in the sum.
void TVnSumLinks::AddSources(int row, const std::vector<int>& rows)
{
    const int count = int(Sources.size());
    // The sources are appended behind the last one found once, not searched for per row: a sum
    // row over many rows would otherwise walk its list for each.
    // (The tail is kept as an index: taking a link may move the pool.)
    qint32 tail = Sources[size_t(row)];
    while (tail != -1 && Links[size_t(tail)].Next != -1)
        tail = Links[size_t(tail)].Next;
    for (int source : rows) {
        if (source < 0 || source >= count || source == row)
            continue;
        const qint32 added = NewLink(source);
        if (tail == -1)
            Sources[size_t(row)] = added;
        else
            Links[size_t(tail)].Next = added;
        tail = added;
        AddLink(Dependents[size_t(source)], row);
    }
    // A sum row over no rows is still a sum row: it shows 0 and takes no input.
    Sum[size_t(row)] = 1;
}

// For each link in the row's source list, one link back is taken from that source's dependents,
// which also settles a source listed twice. The list being walked stays whole until FreeList, as
// the links taken out belong to other lists.
void TVnSumLinks::ClearSources(int row)
{
    for (qint32 l = Sources[size_t(row)]; l != -1; l = Links[size_t(l)].Next)
        RemoveLink(Dependents[size_t(Links[size_t(l)].Row)], row);
    FreeList(Sources[size_t(row)]);
    Sum[size_t(row)] = 0;
}

void TVnSumLinks::InsertRow(int row)
{
    Sources.insert(Sources.begin() + row, -1);
    Dependents.insert(Dependents.begin() + row, -1);
    Sum.insert(Sum.begin() + row, 0);
    // Rows of the pool that referred to the new row's place now mean the row after it; the new
    // row itself starts without links.
    RenumberLinks([row](int r) { return r >= row ? r + 1 : r; });
}

// The links are undone first, while the row numbers still match the vectors; then the row's
// entries go and the later rows are renumbered. Deleting row 2 turns links to row 3 into links to
// row 2. A dependent that loses its last source stays marked as a sum row.
void TVnSumLinks::DeleteRow(int row)
{
    ClearSources(row);
    for (qint32 l = Dependents[size_t(row)]; l != -1; l = Links[size_t(l)].Next)
        RemoveLink(Sources[size_t(Links[size_t(l)].Row)], row);
    FreeList(Dependents[size_t(row)]);
    Sources.erase(Sources.begin() + row);
    Dependents.erase(Dependents.begin() + row);
    Sum.erase(Sum.begin() + row);
    RenumberLinks([row](int r) { return r > row ? r - 1 : r; });
}

// Moving row 1 to 3 turns the order a b c d e into a c d b e, so links to 1 become 3, links to 2
// become 1 and links to 3 become 2. The rotation and the renumbering must describe the same move,
// or lists and rows no longer fit each other.
void TVnSumLinks::MoveRow(int fromRow, int toRow)
{
    const auto rotate = [&](auto& rows) {
        const auto first = rows.begin();
        if (fromRow < toRow)
            std::rotate(first + fromRow, first + fromRow + 1, first + toRow + 1);
        else
            std::rotate(first + toRow, first + fromRow, first + fromRow + 1);
    };
    rotate(Sources);
    rotate(Dependents);
    rotate(Sum);
    RenumberLinks([fromRow, toRow](int r) {
        if (r == fromRow)
            return toRow;
        if (fromRow < toRow && r > fromRow && r <= toRow)
            return r - 1;
        if (fromRow > toRow && r >= toRow && r < fromRow)
            return r + 1;
        return r;
    });
}

// ---------------------------------------------------------------------------------------------
// TVnCell

TVnCell::TVnCell(TVnColumn* column) noexcept : m_column(column) {}

TVnCell::~TVnCell()
{
    // A list may still hold the note after its cell is gone.
    if (m_note)
        m_note->SetCell(nullptr);
}

TVnCell::TVnCell(TVnCell&& other) noexcept
{
    TakeFrom(other);
}

TVnCell& TVnCell::operator=(TVnCell&& other) noexcept
{
    if (this != &other)
        TakeFrom(other);
    return *this;
}

// The other cell is left without a note, so its destructor does not detach the note that now
// points here. The column pointer is copied as it is, since cells move within the array of one
// column.
void TVnCell::TakeFrom(TVnCell& other) noexcept
{
    m_column = other.m_column;
    m_stored = other.m_stored;
    m_adjustment = other.m_adjustment;
    m_locked = other.m_locked;
    m_note = std::move(other.m_note);
    if (m_note)
        m_note->SetCell(this);
}

// Passes the change on even when the value is the same as before. A caller that wants to spare the
// propagation compares first, as Recalculate does.
void TVnCell::SetValue(double value)
{
    m_stored = value;
    Changed();
}

// The column goes first, so its sum column already holds the new amount when the dependent rows
// recalculate. Each dependent goes through SetValue in turn, which carries a change through sums
// of sums, and the chain ends where a sum comes out unchanged.
void TVnCell::Changed()
{
    if (!m_column)
        return;
    TVnColumn& column = *m_column;
    const int row = RowIndex();
    column.CellChanged(row);
    // Held while the sums recalculate: a callback may rebuild the column's sums meanwhile.
    const std::shared_ptr<const TVnSumLinks> sums = column.m_sums;
    if (!sums)
        return;
    for (qint32 l = sums->Dependents[size_t(row)]; l != -1;) {
        // Taken as a copy, because a callback run by Recalculate may add links to this structure
        // and so move its pool.
        const TVnSumLinks::Link link = sums->Links[size_t(l)];
        column.m_cells[size_t(link.Row)].Recalculate();
        l = link.Next;
    }
}

// Adds the sources with their adjustments but writes the stored value, so this cell's own
// adjustment stays on top. Sources of 10 and 5 with an adjustment of 0.5 on the first give a
// stored 15.5. Without sources the result is 0.
void TVnCell::Recalculate()
{
    if (!m_column)
        return;
    const TVnColumn& column = *m_column;
    long double sum = 0;
    if (const TVnSumLinks* sums = column.m_sums.get()) {
        for (qint32 l = sums->Sources[size_t(RowIndex())]; l != -1; l = sums->Links[size_t(l)].Next)
            sum += column.m_cells[size_t(sums->Links[size_t(l)].Row)].GetValue();
    }
    // A sum that did not change has nothing to pass on: what it feeds already holds it. (A sum
    // structure rebuilt over unchanged amounts then costs no propagation at all.)
    if (double(sum) == m_stored)
        return;
    SetValue(double(sum));
}

void TVnCell::SetSources(const std::vector<int>& rows)
{
    if (!m_column)
        return;
    m_column->OwnSums().AddSources(RowIndex(), rows);
    Recalculate();
}

void TVnCell::ClearSources()
{
    // Without a sum structure there is nothing to leave, and OwnSums would build one just to clear
    // it.
    if (!m_column || !m_column->m_sums)
        return;
    m_column->OwnSums().ClearSources(RowIndex());
}

bool TVnCell::IsSum() const
{
    return m_column && m_column->m_sums && m_column->m_sums->Sum[size_t(RowIndex())] != 0;
}

// Found from the cell's address, so it holds for a cell inside its column's array. A temporary
// that a move fills has a column too, but no row that means anything.
int TVnCell::RowIndex() const
{
    return m_column ? int(this - m_column->m_cells.data()) : -1;
}

TTableFieldNote& TVnCell::FieldNote()
{
    return *FieldNotePtr();
}

std::shared_ptr<TTableFieldNote> TVnCell::FieldNotePtr()
{
    if (!m_note)
        m_note = std::make_shared<TTableFieldNote>(this);
    return m_note;
}

// Asks without making a note, unlike FieldNote, so saving a table does not give every cell one.
bool TVnCell::HasFieldNote() const
{
    return m_note && !m_note->IsEmpty();
}

// The stored value is written without the adjustment, and neither the adjustment nor the lock goes
// into the record.
void TVnCell::SaveToStream(TGroupWriter& writer) const
{
    writer.WriteDouble(m_stored);
    writer.WriteBytes(kTableMarker);
    const bool withNote = HasFieldNote();
    writer.WriteByte(withNote ? 1 : 0);
    if (withNote)
        m_note->SaveToStream(writer.Stream());
}

void TVnCell::LoadFromStream(TGroupReader& reader)
{
    // Set directly, without Changed, so reading a cell recalculates no sum, runs no callback and
    // leaves the column's total as it was.
    m_stored = reader.ReadDouble();
    if (!reader.SkipIfNext(kTableMarker))
        return;
    if (reader.ReadByte() != 0)
        FieldNote().LoadFromStream(reader.Stream());
}

// ---------------------------------------------------------------------------------------------
// TVnColumn

TVnColumn::TVnColumn(int rowCount, std::pmr::memory_resource* cellMemory)
    : m_cells(cellMemory ? cellMemory : std::pmr::get_default_resource())
{
    // Reserved in one go so that filling the column does not regrow the array in the memory given.
    // A negative count gives a column without cells.
    m_cells.reserve(size_t(std::max(rowCount, 0)));
    for (int i = 0; i < rowCount; ++i)
        m_cells.emplace_back(this);
}

std::unique_ptr<TVnColumn> TVnColumn::CreateCopy(int rowCount, const TVnColumn& source)
{
    auto column = std::make_unique<TVnColumn>(rowCount);
    column->m_id = source.m_id;
    column->m_caption = source.m_caption;
    column->m_text = source.m_text;
    column->m_kind = source.m_kind;
    return column;
}

TVnColumn::~TVnColumn()
{
    // Leaves the sum column's sources without recalculating it.
    if (m_sumColumn)
        m_sumColumn->RemoveSource(this);
    RemoveFromAllContainers();
}

// The sum column is up to date when the callback runs, but the total is renewed after it, so
// Total() read inside the callback still gives the earlier figure. The search relies on the sorted
// copy that SetTotalRows makes.
void TVnColumn::CellChanged(int row)
{
    if (m_sumColumn)
        m_sumColumn->RecalcRow(row);
    if (OnChange)
        OnChange();
    // The total reads only its rows.
    if (std::binary_search(m_sortedTotalRows.begin(), m_sortedTotalRows.end(), row))
        RecalcTotal();
}

// The column is listed as a source before RecalcAll, so its amounts are in the first
// recalculation.
void TVnColumn::AddToSum(TVnSumColumn* sumColumn)
{
    if (m_sumColumn || !sumColumn)
        return;
    sumColumn->m_sources.push_back(this);
    m_sumColumn = sumColumn;
    // The sums already hold every other source; a column of zeros (a new column) changes none.
    if (!IsEmpty())
        sumColumn->RecalcAll();
}

// The order matters: the values go to 0 while the column still feeds its sum. Leaving a group
// column first would cut that tie, and the sum would keep the amounts. The object is gone on
// return, so the column must come from new and no pointer to it may be used afterwards.
void TVnColumn::Delete()
{
    ClearValues();
    RemoveFromAllContainers();
    delete this;
}

void TVnColumn::RegisterContainer(TColumnContainer* container, bool asOwner)
{
    m_containers.push_back(container);
    if (asOwner)
        m_owner = container;
}

void TVnColumn::ForgetContainer(TColumnContainer* container)
{
    const auto it = std::find(m_containers.begin(), m_containers.end(), container);
    if (it != m_containers.end())
        m_containers.erase(it);
    if (m_owner == container)
        m_owner = nullptr;
}

// Undoes both sides: the container takes the column off its list, then the column drops the
// container and, if that was its owner, is owned by none.
void TVnColumn::RemoveFromContainer(TColumnContainer* container)
{
    container->RemoveColumn(this);
    ForgetContainer(container);
}

void TVnColumn::RemoveFromAllContainers()
{
    // The loop ends because ForgetContainer takes one entry off the list in each turn.
    while (!m_containers.empty())
        RemoveFromContainer(m_containers.back());
}

void TVnColumn::AssignTexts(const TVnColumn& source)
{
    m_caption = source.m_caption;
    m_text = source.m_text;
    m_id = source.m_id;
}

bool TVnColumn::SameTexts(const TVnColumn& source) const
{
    return m_id == source.m_id && m_caption == source.m_caption && m_text == source.m_text;
}

TVnCell* TVnColumn::GetCell(int row)
{
    return row >= 0 && row < CellCount() ? &m_cells[size_t(row)] : nullptr;
}

const TVnCell* TVnColumn::GetCell(int row) const
{
    return row >= 0 && row < CellCount() ? &m_cells[size_t(row)] : nullptr;
}

// A row past the end appends. The array may move, so cell pointers taken earlier no longer hold,
// while the notes follow their cells. The total's rows are not renumbered; a caller that means the
// same cells as before names them again through SetTotalRows.
void TVnColumn::InsertCell(int row)
{
    row = std::clamp(row, 0, CellCount());
    m_cells.emplace(m_cells.begin() + row, this);
    if (m_sums)
        OwnSums().InsertRow(row);
}

// Nothing is recalculated: rows that summed this cell keep their stored value until another source
// changes or they are recalculated.
void TVnColumn::DeleteCell(int row)
{
    if (row < 0 || row >= CellCount())
        return;
    if (m_sums)
        OwnSums().DeleteRow(row);
    m_cells.erase(m_cells.begin() + row);
}

// Whole cells move, so value, lock and note stay together, and MoveRow then applies the same
// rotation to the links. No amount changes, so nothing is passed on.
void TVnColumn::MoveCell(int fromRow, int toRow)
{
    if (fromRow < 0 || fromRow >= CellCount() || toRow < 0 || toRow >= CellCount() || fromRow == toRow)
        return;
    const auto first = m_cells.begin();
    if (fromRow < toRow)
        std::rotate(first + fromRow, first + fromRow + 1, first + toRow + 1);
    else
        std::rotate(first + toRow, first + fromRow, first + fromRow + 1);
    if (m_sums)
        OwnSums().MoveRow(fromRow, toRow);
}

// Lets go of this column's hold on the structure; columns that share it keep theirs. The former
// sum rows keep their stored values.
void TVnColumn::ClearCellSums()
{
    m_sums.reset();
}

// Copies the structure when someone else holds it too. The hold that TVnCell::Changed keeps counts
// as well, so a callback that changes the sums through here works on a copy while the walk goes on
// over the old lists.
TVnSumLinks& TVnColumn::OwnSums()
{
    if (!m_sums)
        m_sums = std::make_shared<TVnSumLinks>(CellCount());
    else if (m_sums.use_count() > 1)
        m_sums = std::make_shared<TVnSumLinks>(*m_sums);
    return *m_sums;
}

// Goes past OwnSums on purpose, so the change reaches all columns that share the structure. Call
// it for one of them per row: a second call through another column would add the same sources
// again, and they would count twice.
void TVnColumn::AddSharedSources(int row, const std::vector<int>& rows)
{
    if (row < 0 || row >= CellCount())
        return;
    if (!m_sums)
        m_sums = std::make_shared<TVnSumLinks>(CellCount());
    m_sums->AddSources(row, rows);
}

// This column takes the structure of the other one. If that has none yet, an empty one is made for
// both, so sources added later through AddSharedSources to either column hold for the two of them.
bool TVnColumn::ShareSums(TVnColumn& other)
{
    if (m_sums && m_sums == other.m_sums)
        return true;
    if (m_sums || CellCount() != other.CellCount() || this == &other)
        return false;
    if (!other.m_sums)
        other.m_sums = std::make_shared<TVnSumLinks>(other.CellCount());
    m_sums = other.m_sums;
    return true;
}

// Works on the cells directly, without Changed: neither the sum column nor the callback hears of
// it. The ties to containers, owner and sum column stay.
void TVnColumn::ResetToNew(bool clearValues, bool keepSums)
{
    if (!keepSums)
        ClearCellSums();
    for (TVnCell& cell : m_cells) {
        if (cell.m_note) {
            // A list may still hold the note, so it must be cut from the cell before the cell lets
            // go of it.
            cell.m_note->SetCell(nullptr);
            cell.m_note.reset();
        }
        cell.m_locked = false;
        cell.m_adjustment = 0;
        if (clearValues)
            cell.m_stored = 0;
    }
    m_visible = true;
    m_id.clear();
    m_kind = 0;
    m_caption.clear();
    m_text.clear();
    m_comments.clear();
    m_reserved = 0;
    m_width = kDefaultWidth;
    if (keepSums) {
        // The adjustments, and perhaps the values, were just set to 0 and count in the total, so
        // it is added up again over the rows kept.
        RecalcTotal();
    } else {
        m_total = 0;
        m_totalRows.clear();
        m_sortedTotalRows.clear();
    }
    m_periodStart.Clear();
    m_periodEnd.Clear();
    OnChange = nullptr;
}

// A row named twice counts twice, and rows outside the column are passed over, so the list may
// outlast a change in the number of cells.
void TVnColumn::RecalcTotal()
{
    long double total = 0;
    for (int row : m_totalRows) {
        if (row >= 0 && row < CellCount())
            total += m_cells[size_t(row)].GetValue();
    }
    m_total = double(total);
}

// Two copies are kept: one in the order given, for TotalRows and the adding up, and a sorted one
// for the search in CellChanged. They must change together. An empty list makes the total 0.
void TVnColumn::SetTotalRows(const std::vector<int>& rows)
{
    m_totalRows = rows;
    m_sortedTotalRows = rows;
    std::sort(m_sortedTotalRows.begin(), m_sortedTotalRows.end());
    RecalcTotal();
}

// Looks at the value with its adjustment, so a stored 5 adjusted by -5 counts as empty, as does a
// column without cells.
bool TVnColumn::IsEmpty() const
{
    return std::all_of(m_cells.begin(), m_cells.end(), [](const TVnCell& c) { return c.GetValue() == 0; });
}

void TVnColumn::ClearValues()
{
    // A sum row may be cleared before its sources and then be set again on the way. With row 0
    // summing rows 1 and 2 that hold 4 and 6, row 0 goes to 0, then to 6 when row 1 is cleared,
    // and back to 0 with row 2.
    for (TVnCell& cell : m_cells)
        cell.SetValue(0);
}

QString TVnColumn::GetPeriod() const
{
    // Two dates without text leave just the hyphen, which stands for no period.
    const QString text = m_periodStart.FormatWithRule(3) + u'-' + m_periodEnd.FormatWithRule(3);
    return text == QLatin1String("-") ? QString() : text;
}

// In "01012004-31122004" the start is read from position 0 and the end from position 9, past the
// hyphen at 8. A part that does not read as a date clears that date rather than keeping the old
// one.
void TVnColumn::SetPeriod(const QString& text)
{
    if (!m_periodStart.SetFromText(text.mid(0, 8)))
        m_periodStart.Clear();
    if (!m_periodEnd.SetFromText(text.mid(9, 8)))
        m_periodEnd.Clear();
}

// ---------------------------------------------------------------------------------------------
// Column records

void TVnColumn::WriteTexts(TGroupWriter& writer) const
{
    writer.WriteByte(m_visible ? 1 : 0);
    writer.WriteInt32(m_kind);
    writer.WriteShortString(m_caption);
    writer.WriteShortString(m_text);
}

// Must read in the order WriteTexts writes. Plain, sum and group columns and the header record all
// use this pair, so a change here changes the layout of all four.
void TVnColumn::ReadTexts(TGroupReader& reader)
{
    m_visible = reader.ReadByte() != 0;
    m_kind = reader.ReadInt32();
    m_caption = reader.ReadShortString();
    m_text = reader.ReadShortString();
}

void TVnColumn::ReadPeriod(TGroupReader& reader, const QString& version)
{
    if (!HasPeriod(version))
        return;
    // The dates are read from the stream itself, not through the reader, so the 8 bytes for both
    // are checked beforehand.
    if (reader.BytesLeft() < 8)
        reader.Fail(QStringLiteral("the stream ended early"));
    m_periodStart.ReadFromStream(reader.Stream());
    m_periodEnd.ReadFromStream(reader.Stream());
}

namespace {

void WriteStrings(TGroupWriter& writer, const QStringList& lines)
{
    writer.WriteInt32(qint32(lines.size()));
    for (const QString& line : lines)
        writer.WriteString(line);
}

QStringList ReadStrings(TGroupReader& reader)
{
    const qint32 count = reader.ReadInt32();
    // Counts at least 4 bytes for each line, in 64 bits so the product cannot overflow. A count of
    // 1000 with 100 bytes left fails here instead of starting the loop.
    if (count < 0 || qint64(count) * 4 > reader.BytesLeft())
        reader.Fail(QStringLiteral("a comment count does not fit the block"));
    QStringList lines;
    for (qint32 i = 0; i < count; ++i)
        lines << reader.ReadString();
    return lines;
}

// The load methods read these three fields back in this order, each in its own body, so a new
// field has to be added in all of them.
void WriteTail(TGroupWriter& writer, quint8 reserved, int width, const QStringList& comments)
{
    writer.WriteByte(reserved);
    writer.WriteInt32(width);
    WriteStrings(writer, comments);
}

} // namespace

void TVnColumn::WriteCells(TGroupWriter& writer) const
{
    for (const TVnCell& cell : m_cells)
        cell.SaveToStream(writer);
}

// A record may hold fewer cells than the table has rows, but not more: LoadFromStream indexes the
// cells with this count and checks no further. The id must be read before, as the message names
// it.
int TVnColumn::ReadCellCount(TGroupReader& reader) const
{
    const qint32 count = reader.ReadInt32();
    if (count < 0 || count > CellCount())
        reader.Fail(QStringLiteral("column \"%1\" holds %2 cells, the table %3 rows")
                        .arg(m_id)
                        .arg(count)
                        .arg(CellCount()));
    // A cell is at least its value.
    if (qint64(count) * 8 > reader.BytesLeft())
        reader.Fail(QStringLiteral("a cell count does not fit the block"));
    return count;
}

void TVnColumn::SaveToStream(TGroupWriter& writer) const
{
    writer.WriteShortString(m_id);
    writer.WriteInt32(CellCount());
    WriteTexts(writer);
    WriteTail(writer, m_reserved, m_width, m_comments);
    m_periodStart.WriteToStream(writer.Stream());
    m_periodEnd.WriteToStream(writer.Stream());
    WriteCells(writer);
}

// Rows past the stored count keep what they hold, which is 0 in a new column. The total is not
// renewed here.
void TVnColumn::LoadFromStream(TGroupReader& reader, const QString& version)
{
    m_id = reader.ReadShortString();
    const int cells = ReadCellCount(reader);
    ReadTexts(reader);
    m_reserved = reader.ReadByte();
    m_width = reader.ReadInt32();
    m_comments = ReadStrings(reader);
    ReadPeriod(reader, version);
    for (int i = 0; i < cells; ++i)
        m_cells[size_t(i)].LoadFromStream(reader);
}

void TVnColumn::WriteHeader(TGroupWriter& writer) const
{
    writer.WriteShortString(m_id);
    WriteTexts(writer);
    WriteTail(writer, m_reserved, m_width, m_comments);
    m_periodStart.WriteToStream(writer.Stream());
    m_periodEnd.WriteToStream(writer.Stream());
}

// Takes no version, because WriteHeader puts both dates in every record; missing bytes are
// therefore a failure and not an older layout.
void TVnColumn::ReadHeader(TGroupReader& reader)
{
    m_id = reader.ReadShortString();
    ReadTexts(reader);
    m_reserved = reader.ReadByte();
    m_width = reader.ReadInt32();
    m_comments = ReadStrings(reader);
    if (reader.BytesLeft() < 8)
        reader.Fail(QStringLiteral("the stream ended early"));
    m_periodStart.ReadFromStream(reader.Stream());
    m_periodEnd.ReadFromStream(reader.Stream());
}

// ---------------------------------------------------------------------------------------------
// TVnSumColumn

TVnSumColumn::~TVnSumColumn()
{
    // The callback goes first, and the sources then forget this column, so a source that outlives
    // it does not call into freed memory when it changes or is freed.
    OnChange = nullptr;
    for (TVnColumn* source : m_sources)
        source->m_sumColumn = nullptr;
}

// Writes the stored value and calls CellChanged rather than SetValue, so sum rows of this column
// are not recalculated from here. They get their amounts across, from the same row of the sources:
// 100 and 20 at row 3 give 120. Sources with fewer rows are passed over.
void TVnSumColumn::RecalcRow(int row)
{
    TVnCell* cell = GetCell(row);
    if (!cell)
        return;
    long double sum = 0;
    for (const TVnColumn* source : m_sources) {
        if (const TVnCell* c = source->GetCell(row))
            sum += c->GetValue();
    }
    // An unchanged sum changes nothing further on: what it feeds already holds this value.
    if (cell->StoredValue() == double(sum))
        return;
    cell->SetStoredValue(double(sum));
    CellChanged(row);
}

void TVnSumColumn::RecalcAll()
{
    for (int row = 0; row < CellCount(); ++row)
        RecalcRow(row);
}

// The source's own pointer to this column stays set. TVnGroupColumn::RemoveColumn clears it, and
// in the column's destructor it no longer matters.
void TVnSumColumn::RemoveSource(TVnColumn* source)
{
    const auto it = std::find(m_sources.begin(), m_sources.end(), source);
    if (it != m_sources.end())
        m_sources.erase(it);
}

// The record has no id, unlike that of a plain column, so loading leaves the id as it is.
void TVnSumColumn::SaveToStream(TGroupWriter& writer) const
{
    writer.WriteInt32(CellCount());
    WriteTexts(writer);
    WriteTail(writer, m_reserved, m_width, m_comments);
    m_periodStart.WriteToStream(writer.Stream());
    m_periodEnd.WriteToStream(writer.Stream());
}

void TVnSumColumn::LoadFromStream(TGroupReader& reader, const QString& version)
{
    // The cells are not stored: they follow from the sources.
    reader.ReadInt32();
    ReadTexts(reader);
    m_reserved = reader.ReadByte();
    m_width = reader.ReadInt32();
    m_comments = ReadStrings(reader);
    ReadPeriod(reader, version);
}

// ---------------------------------------------------------------------------------------------
// TVnGroupColumn

TVnGroupColumn::~TVnGroupColumn()
{
    // Done here, while the sum column part still exists: each inner column freed takes itself out
    // of the sources in its destructor.
    ReleaseColumns(m_inner);
}

// The sums are not recalculated and still hold the column's amounts, unless these were set to 0
// before, as Delete does. A column that feeds another sum keeps that tie. Dropping this container
// from the column's own list is left to the caller.
void TVnGroupColumn::RemoveColumn(TVnColumn* column)
{
    const auto it = std::find(m_inner.begin(), m_inner.end(), column);
    if (it != m_inner.end())
        m_inner.erase(it);
    RemoveSource(column);
    if (column->m_sumColumn == this)
        column->m_sumColumn = nullptr;
}

void TVnGroupColumn::SetVisible(bool value)
{
    m_visible = value;
    for (TVnColumn* column : m_inner)
        column->SetVisible(!value);
}

// The index sets the place among the inner columns; the sources simply grow at the end, as their
// order follows the adding and not the display. A column that already feeds another sum goes into
// the group without being summed here.
TVnColumn* TVnGroupColumn::InsertColumn(int index, std::unique_ptr<TVnColumn> column)
{
    TVnColumn* raw = AdoptColumn(m_inner, index, std::move(column));
    raw->AddToSum(this);
    return raw;
}

TVnColumn* TVnGroupColumn::AppendColumn(std::unique_ptr<TVnColumn> column)
{
    return InsertColumn(ColumnCount(), std::move(column));
}

TVnColumn* TVnGroupColumn::GetColumn(int index) const
{
    return index >= 0 && index < ColumnCount() ? m_inner[size_t(index)] : nullptr;
}

bool TVnGroupColumn::IsShown() const
{
    return m_visible || (!m_inner.empty() && m_inner.front()->Visible());
}

// Columns that compare equal keep their order. The sources are not reordered, so no sum needs
// recalculating. Without an owner, or with one of another type, the cast gives null and nothing is
// rebuilt.
void TVnGroupColumn::SortColumns(const std::function<int(const TVnColumn&, const TVnColumn&)>& compare)
{
    std::stable_sort(m_inner.begin(), m_inner.end(),
                     [&compare](const TVnColumn* a, const TVnColumn* b) { return compare(*a, *b) < 0; });
    if (auto* grid = dynamic_cast<TVnGroupGrid*>(m_owner))
        grid->RebuildVisible();
}

void TVnGroupColumn::AssignTexts(const TVnColumn& source)
{
    TVnColumn::AssignTexts(source);
    if (const auto* group = dynamic_cast<const TVnGroupColumn*>(&source))
        m_groupHeader = group->m_groupHeader;
}

// Neither id, period nor sums are written. The inner columns follow as full records, and the sums
// come back from them on loading.
void TVnGroupColumn::SaveToStream(TGroupWriter& writer) const
{
    writer.WriteInt32(CellCount());
    WriteTexts(writer);
    writer.WriteShortString(m_groupHeader);
    WriteTail(writer, m_reserved, m_width, m_comments);
    writer.WriteInt32(ColumnCount());
    for (const TVnColumn* column : m_inner)
        column->SaveToStream(writer);
}

void TVnGroupColumn::LoadFromStream(TGroupReader& reader, const QString& version)
{
    const qint32 rows = reader.ReadInt32();
    // The row count must match exactly here, while an inner column's record may hold fewer cells.
    if (rows != CellCount())
        reader.Fail(QStringLiteral("a group column holds %1 rows, the table %2").arg(rows).arg(CellCount()));
    ReadTexts(reader);
    m_groupHeader = reader.ReadShortString();
    m_reserved = reader.ReadByte();
    m_width = reader.ReadInt32();
    m_comments = ReadStrings(reader);
    // The stored texts are read first, so the stream stands right for the next field, and are then
    // replaced.
    if (!VersionAtLeast(version, "2004.1") && m_kind == 0) {
        m_text = GroupMessageText(kMsgOldKind0Text);
        m_groupHeader = GroupMessageText(kMsgOldKind0Header);
    }
    const qint32 count = reader.ReadInt32();
    // With kMinRecordSize at 21, a count of 10 needs at least 210 bytes left, so a damaged count
    // fails before any column is made.
    if (count < 0 || qint64(count) * TVnColumn::kMinRecordSize > reader.BytesLeft())
        reader.Fail(QStringLiteral("an inner column count does not fit the block"));
    for (qint32 i = 0; i < count; ++i) {
        auto column = std::make_unique<TVnColumn>(CellCount());
        column->LoadFromStream(reader, version);
        // Appended after it is read, because reading passes nothing on: AddToSum then adds the
        // finished values to the group's sums. Appended while still empty, the column would leave
        // the sums without its amounts.
        AppendColumn(std::move(column));
    }
}
