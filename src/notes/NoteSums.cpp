#include "notes/NoteSums.h"

#include "System/Base/modelview/MvValueNodes.h"
#include "notes/NoteListGroup.h"

#include <QSet>
#include <algorithm>
#include <exception>
#include <typeinfo>
#include <utility>

namespace {

// The address a sum object registers at, kept as its text alone. Tens of thousands of sums observe
// a few nodes each; a full address holds a list of its steps beside the text the observer list
// keeps, several times the text's size. The list's entry takes its text from this one, so the two
// share it, and the sum removes its registration by the same text. The steps, which the list needs
// only to tell observers of a subtree, are made from the text when asked for.
class TObservedAddress final : public IAddress
{
public:
    explicit TObservedAddress(QString text) : m_text(std::move(text)) {}
    void Append(const QString& text) override
    {
        TAddress steps = Steps();
        steps.Append(text);
        m_text = steps.GetText();
    }
    void Prepend(const QString& text) override
    {
        TAddress steps = Steps();
        steps.Prepend(text);
        m_text = steps.GetText();
    }
    void SetText(const QString& text) override { m_text = TAddress(text).GetText(); }
    QString GetText() const override { return m_text; }
    // What the list asks of an entry's address when a notice comes from below it: read off the
    // text without making every step.
    QString Step(int index) const override { return StepViews().value(index).toString(); }
    int Count() const override { return int(StepViews().size()); }
    bool IsBelow(const IAddress& other) const override { return Steps().IsBelow(other); }
    std::shared_ptr<IAddress> Parent() const override { return Steps().Parent(); }
    int RowIndex() const override { return Steps().RowIndex(); }

private:
    // The steps as TAddress makes them of a text: the non-empty texts between "/".
    QList<QStringView> StepViews() const { return QStringView(m_text).split(u'/', Qt::SkipEmptyParts); }
    TAddress Steps() const { return TAddress(m_text); }

    QString m_text;
};

// Cells lie apart in memory, each a node of its own, and a column's cells are read one after the
// other: asking early for the cells a few rows on lets the reading wait less.
constexpr int kPrefetchRows = 6;

void PrefetchCell(const TMd* cell)
{
    const char* bytes = reinterpret_cast<const char*>(cell);
    for (size_t offset = 0; offset < sizeof(TFloatMd); offset += 64)
        __builtin_prefetch(bytes + offset);
}

double ColumnCellTotal(const TColMd* column)
{
    double total = 0;
    const int rows = column ? column->GetChildCount() : 0;
    for (int r = 0; r < std::min(rows, kPrefetchRows); ++r)
        PrefetchCell(column->GetChild(r));
    for (int r = 0; r < rows; ++r) {
        if (r + kPrefetchRows < rows)
            PrefetchCell(column->GetChild(r + kPrefetchRows));
        total += column->GetChild(r)->AsFloat();
    }
    return total;
}

// The node a table's sub-total or total reads for column i: its "Sum" + i, or its column when it
// has no such node; none when column i is no amount column.
const TMd* TableColumnSource(const TListGroup* table, int column)
{
    if (const TFloatMd* sum = table->SumNode<TFloatMd>(column, nskSum))
        return sum;
    if (column >= table->ColumnCount() || table->Columns()[size_t(column)].FieldType != nftAmount)
        return nullptr;
    return table->ColumnNode(column);
}

// What a table adds to a sub-total or total of column i.
double TableColumnTotal(const TListGroup* table, int column)
{
    const TMd* source = TableColumnSource(table, column);
    if (auto* sum = dynamic_cast<const TFloatMd*>(source))
        return sum->GetValue();
    return ColumnCellTotal(dynamic_cast<const TColMd*>(source));
}

} // namespace

std::vector<TListGroup*> LiveNoteTables(const std::vector<TNoteGroupRef<TListGroup>>& refs)
{
    std::vector<TListGroup*> tables;
    tables.reserve(refs.size());
    for (const auto& ref : refs) {
        if (TListGroup* table = ref.Get())
            tables.push_back(table);
    }
    return tables;
}

TMd* FirstMemberTextSum(const std::vector<TListGroup*>& members, const QString& name)
{
    for (TListGroup* member : members) {
        if (auto* node = dynamic_cast<TStrMd*>(ChildNamed(member, name)))
            return node;
    }
    return nullptr;
}

void CopyMemberTextSums(TListGroup& target, const std::vector<TListGroup*>& members, int column)
{
    for (TNoteSumKind kind : kNoteSumKinds) {
        const QString name = SumNodeName(kind, column);
        if (TMd* source = FirstMemberTextSum(members, name))
            CopyValue(source, ChildNamed(&target, name));
    }
}

// --- quiet changes ----------------------------------------------------------------------------

TQuietGridChange::TQuietGridChange(TGridMd* grid) : m_grid(grid), m_manager(grid ? grid->Manager() : nullptr)
{
    if (m_manager)
        m_grid->SetManagerTree(nullptr);
}

TQuietGridChange::~TQuietGridChange()
{
    if (m_manager)
        m_grid->SetManagerTree(m_manager);
}

void TQuietGridChange::Done()
{
    if (!m_manager)
        return;
    TModelManager* manager = std::exchange(m_manager, nullptr);
    m_grid->SetManagerTree(manager);
    for (int c = 0; c < m_grid->GetChildCount(); ++c) {
        TMd* column = m_grid->GetChild(c);
        column->NotifyChange(omkChanged);
        // Only an observer bound to a cell needs a notice of its own.
        if (!manager->Observers().AnyBelow(*TMd::GetAddress(column)))
            continue;
        for (int r = 0; r < column->GetChildCount(); ++r)
            column->GetChild(r)->NotifyChange(omkChanged);
    }
    m_grid->NotifyChange(omkChanged);
}

// --- batches ----------------------------------------------------------------------------------

namespace {
int g_batchDepth = 0;
std::vector<std::weak_ptr<TNoteSum>> g_marked;
} // namespace

TNoteSumBatch::TNoteSumBatch()
{
    ++g_batchDepth;
}

TNoteSumBatch::~TNoteSumBatch() noexcept(false)
{
    if (g_batchDepth > 1) {
        --g_batchDepth;
        return;
    }
    // Still open while the marked compute, so that what they change is marked in turn.
    try {
        while (!g_marked.empty()) {
            std::vector<std::weak_ptr<TNoteSum>> marked;
            marked.swap(g_marked);
            for (const auto& weak : marked) {
                if (const std::shared_ptr<TNoteSum> sum = weak.lock()) {
                    sum->m_marked = false;
                    if (!sum->m_addresses.empty())
                        sum->Recompute();
                }
            }
        }
    } catch (...) {
        for (const auto& weak : g_marked) {
            if (const std::shared_ptr<TNoteSum> sum = weak.lock())
                sum->m_marked = false;
        }
        g_marked.clear();
        --g_batchDepth;
        if (std::uncaught_exceptions() == 0)
            throw;
        return;
    }
    --g_batchDepth;
}

// --- TNoteSum ----------------------------------------------------------------------------------

void TNoteSum::Update(const std::shared_ptr<IObserverMessage>& message)
{
    if (message->GetKind() > m_lastKind)
        return;
    if (g_batchDepth > 0) {
        if (!m_marked) {
            m_marked = true;
            g_marked.push_back(weak_from_this());
        }
        return;
    }
    TNoteSumBatch batch;
    Recompute();
}

QString TNoteSum::GetName() const
{
    return QStringLiteral("- [%1]").arg(ClassNameOf(typeid(*this)));
}

void TNoteSum::Observe(TModelManager& manager, const TMd* node)
{
    if (!node)
        return;
    m_manager = &manager;
    m_managerAlive = manager.Lifetime();
    std::shared_ptr<IAddress> address = std::make_shared<TObservedAddress>(TMd::GetAddress(node)->GetText());
    manager.AddObserver(address, shared_from_this(), false);
    m_addresses.push_back(std::move(address));
}

void TNoteSum::Disconnect(TModelManager& manager)
{
    for (const auto& address : m_addresses)
        manager.RemoveObserver(*address, this);
    m_addresses.clear();
}

void TNoteSum::DisconnectFromOwnManager()
{
    if (m_manager && !m_managerAlive.expired())
        Disconnect(*m_manager);
    m_addresses.clear();
}

void DropNoteSum(std::shared_ptr<INoteSum>& sum)
{
    if (auto* own = dynamic_cast<TNoteSum*>(sum.get()))
        own->DisconnectFromOwnManager();
    sum.reset();
}

void DropNoteSums(std::vector<std::shared_ptr<INoteSum>>& sums)
{
    for (auto& sum : sums)
        DropNoteSum(sum);
    sums.clear();
}

// --- column sums -------------------------------------------------------------------------------

// Appending a row adds an empty cell, which changes no sum; a deletion does.
TColumnSum::TColumnSum(TListGroup* table, int column) : TNoteSum(omkRowDeleted), m_table(table), m_column(column)
{
}

void TColumnSum::ObserveSources(TModelManager& manager)
{
    if (TListGroup* table = m_table.Get())
        Observe(manager, table->ColumnNode(m_column));
}

void TColumnSum::Recompute()
{
    TListGroup* table = m_table.Get();
    if (TFloatMd* target = table ? table->SumNode<TFloatMd>(m_column, nskSum) : nullptr)
        target->SetValue(ColumnCellTotal(table->ColumnNode(m_column)));
}

TColumnTotSum::TColumnTotSum(TListGroup* table, int column, TNoteSumKind kind, const std::vector<TListGroup*>& chain)
    : TNoteSum(omkRowInserted), m_table(table), m_column(column), m_kind(kind)
{
    for (TListGroup* earlier : chain)
        m_chain.emplace_back(earlier);
}

void TColumnTotSum::ObserveSources(TModelManager& manager)
{
    if (TListGroup* table = m_table.Get())
        Observe(manager, TableColumnSource(table, m_column));
    for (TListGroup* table : LiveNoteTables(m_chain))
        Observe(manager, TableColumnSource(table, m_column));
}

void TColumnTotSum::Recompute()
{
    TListGroup* table = m_table.Get();
    TFloatMd* target = table ? table->SumNode<TFloatMd>(m_column, m_kind) : nullptr;
    if (!target)
        return;
    double total = TableColumnTotal(table, m_column);
    for (TListGroup* earlier : LiveNoteTables(m_chain))
        total += TableColumnTotal(earlier, m_column);
    target->SetValue(total);
}

// --- captions and texts ------------------------------------------------------------------------

TCaptionSum::TCaptionSum(TBaseGroup* target, const std::vector<TBaseGroup*>& members)
    : TNoteSum(omkChanged), m_target(target)
{
    for (TBaseGroup* member : members) {
        if (member->HasCaption()) {
            m_source = member;
            break;
        }
    }
}

void TCaptionSum::ObserveSources(TModelManager& manager)
{
    if (TBaseGroup* source = m_source.Get())
        Observe(manager, source->CaptionNode());
}

void TCaptionSum::Recompute()
{
    TBaseGroup* target = m_target.Get();
    TBaseGroup* source = m_source.Get();
    if (target && source)
        target->SetCaption(source->GetCaption());
}

TTextGroupSum::TTextGroupSum(TSumTextGroup* target, const std::vector<TBaseGroup*>& members)
    : TNoteSum(omkChanged), m_target(target), m_members(NoteGroupRefs<TTextGroup>(members))
{
}

void TTextGroupSum::ObserveSources(TModelManager& manager)
{
    for (const auto& member : m_members) {
        if (TTextGroup* text = member.Get())
            Observe(manager, text->MemoNode());
    }
    if (TSumTextGroup* target = m_target.Get())
        Observe(manager, target->FetchValues());
}

void TTextGroupSum::Recompute()
{
    TSumTextGroup* target = m_target.Get();
    if (!target || !target->FetchValues()->GetValue())
        return;
    QStringList texts;
    QSet<QString> seen;
    seen.reserve(qsizetype(m_members.size()));
    for (const auto& member : m_members) {
        TTextGroup* text = member.Get();
        if (!text)
            continue;
        // An empty text counts as a text; the first occurrence keeps its place.
        QString value = text->GetText();
        if (!seen.contains(value)) {
            seen.insert(value);
            texts.append(std::move(value));
        }
    }
    target->SetText(texts.join(QStringLiteral("\r\n")));
}

// --- fixed-row sum tables ----------------------------------------------------------------------

TListGroupRowSum::TListGroupRowSum(TSumListGroup* target, int column, const std::vector<TBaseGroup*>& members)
    : TNoteSum(omkRowInserted), m_target(target), m_column(column), m_members(NoteGroupRefs<TListGroup>(members))
{
}

void TListGroupRowSum::ObserveSources(TModelManager& manager)
{
    const std::vector<TListGroup*> members = LiveNoteTables(m_members);
    for (const TListGroup* member : members)
        Observe(manager, member->ColumnNode(m_column));
    for (TNoteSumKind kind : kNoteSumKinds)
        Observe(manager, FirstMemberTextSum(members, SumNodeName(kind, m_column)));
    if (TSumListGroup* target = m_target.Get())
        Observe(manager, target->FetchValues());
}

void TListGroupRowSum::SumFixedRows(TSumListGroup& target, const std::vector<TListGroup*>& members, int fixedRows)
{
    const quint8 fieldType = target.Columns()[size_t(m_column)].FieldType;
    TColMd* sumColumn = target.ColumnNode(m_column);
    // The members' columns, found once for all the rows.
    std::vector<const TColMd*> columns;
    columns.reserve(members.size());
    for (const TListGroup* member : members)
        columns.push_back(member->ColumnNode(m_column));
    const TColMd* first = columns.empty() ? nullptr : columns.front();
    for (int q = 0; q < fixedRows && sumColumn; ++q) {
        if (fieldType == nftText) {
            if (first && q < first->GetChildCount())
                CopyValue(first->GetChild(q), sumColumn->Cell(q));
        } else if (fieldType == nftAmount) {
            double total = 0;
            for (const TColMd* column : columns) {
                if (column && q < column->GetChildCount())
                    total += column->GetChild(q)->AsFloat();
            }
            if (auto* cell = dynamic_cast<TFloatMd*>(sumColumn->Cell(q)))
                cell->SetValue(total);
        }
    }
}

void TListGroupRowSum::SizeExtraRows(TSumListGroup& target, const std::vector<TListGroup*>& members, int fixedRows)
{
    int extra = 0;
    for (const TListGroup* member : members)
        extra += std::max(0, member->RowCount() - fixedRows);
    while (target.RowCount() < fixedRows + extra)
        target.AddExtraRow();
    while (target.RowCount() > fixedRows + extra && target.ExtraRows() > 0)
        target.RemoveExtraRow();
}

void TListGroupRowSum::Recompute()
{
    TSumListGroup* target = m_target.Get();
    if (!target || !target->FetchValues()->GetValue())
        return;
    const std::vector<TListGroup*> members = LiveNoteTables(m_members);
    CopyMemberTextSums(*target, members, m_column);
    TQuietGridChange fill(target->Grid());
    const int fixedRows = target->FixedRowCount();
    SumFixedRows(*target, members, fixedRows);
    SizeExtraRows(*target, members, fixedRows);
    TColMd* sumColumn = target->ColumnNode(m_column);
    int row = fixedRows;
    for (const TListGroup* member : members) {
        const TColMd* column = member->ColumnNode(m_column);
        for (int r = fixedRows; sumColumn && column && r < column->GetChildCount() && row < sumColumn->GetChildCount(); ++r)
            CopyValue(column->GetChild(r), sumColumn->Cell(row++));
    }
    fill.Done();
}

// --- joined sum tables -------------------------------------------------------------------------

namespace {

// The text node a key cell is, if any; most are plain texts, known without a search of the classes.
const TStrMd* KeyTextCell(const TMd* cell)
{
    if (cell && typeid(*cell) == typeid(TStrMd))
        return static_cast<const TStrMd*>(cell);
    return dynamic_cast<const TStrMd*>(cell);
}

// IsEmptyValue, with plain texts and amounts read without a search of the classes.
bool IsEmptyCell(const TMd* cell)
{
    if (typeid(*cell) == typeid(TStrMd)) {
        if (auto* text = static_cast<const TStrMd*>(cell); !text->OnGetValue())
            return text->StoredValue().isEmpty();
    } else if (typeid(*cell) == typeid(TFloatMd)) {
        if (auto* amount = static_cast<const TFloatMd*>(cell); !amount->OnGetValue())
            return amount->StoredValue() == 0;
    }
    return IsEmptyValue(cell);
}

void PrefetchMemberRow(const std::vector<TColMd*>& columns, int row)
{
    for (const TColMd* column : columns) {
        if (row < column->GetChildCount())
            PrefetchCell(column->GetChild(row));
    }
}

// Whether every cell of the member row is empty or missing: such a row is left out of the sum.
bool IsEmptyMemberRow(const std::vector<TColMd*>& columns, int row)
{
    for (const TColMd* column : columns) {
        if (row < column->GetChildCount() && !IsEmptyCell(column->GetChild(row)))
            return false;
    }
    return true;
}

// A value node without handlers and not yet defined: what the member rows make of it can be worked
// out beside it and stored once.
template <class T>
bool PlainUndefined(const T& node)
{
    return !node.HasHandlers() && !node.GetDefined();
}

// What one member cell does to a sum cell, node by node: an amount adds to the amount, a text
// replaces the text.
void AddCellInto(TFldMd* cell, const TMd* source)
{
    if (auto* text = dynamic_cast<TStrMd*>(cell))
        text->SetValue(source->AsString());
    else if (auto* amount = dynamic_cast<TFloatMd*>(cell))
        amount->SetValue(amount->GetValue() + source->AsFloat());
}

// Stores the value the rows made in a plain node that was undefined: when the rows came back to the
// value it held, the node only becomes defined.
template <class TNode, class TValue>
void StoreWorkedOut(TNode* node, const TValue& value)
{
    if (value == node->StoredValue())
        node->SetDefined(true);
    else
        node->SetValue(value);
}

} // namespace

struct TListGroupColumnSum::GatheredRow
{
    const std::vector<TColMd*>* Columns;
    int Row;
    const TMd* Cell(int column) const { return (*Columns)[size_t(column)]->GetChild(Row); }
};

// A cell of a sum row while the member rows are placed. A plain amount or text node is worked out
// here, exactly as its SetValue would take the rows one by one (a value equal to the one held
// changes nothing; any change makes the node defined), and stored once; any other node takes each
// row as it comes.
struct TListGroupColumnSum::SumCell
{
    enum TKind : quint8 { Unseen, Amount, Text, Node, Nothing };
    TFldMd* Field = nullptr;
    TKind Kind = Unseen;
    bool Changed = false;
    double AmountValue = 0;
    QString TextValue;
};

TListGroupColumnSum::TListGroupColumnSum(TSumListGroup* target, const std::vector<TBaseGroup*>& members)
    : TNoteSum(omkRowInserted), m_target(target), m_members(NoteGroupRefs<TListGroup>(members))
{
}

TListGroupColumnSum::~TListGroupColumnSum() = default;

qint64 TListGroupColumnSum::WorkMemory(qint64 rows, int columns)
{
    // The cells grow by doubling, the old block held beside the new one for a moment; each key is
    // a node of the map with a bucket, the buckets growing as the cells do.
    constexpr qint64 kKeyNode = 64, kBucket = 8;
    return rows * (3 * columns * qint64(sizeof(SumCell)) + kKeyNode + 3 * 2 * kBucket);
}

void TListGroupColumnSum::ObserveSources(TModelManager& manager)
{
    TSumListGroup* target = m_target.Get();
    if (!target)
        return;
    const std::vector<TListGroup*> members = LiveNoteTables(m_members);
    for (const TListGroup* member : members)
        Observe(manager, member->Grid());
    for (int i = 0; i < target->ColumnCount(); ++i) {
        for (TNoteSumKind kind : kNoteSumKinds)
            Observe(manager, FirstMemberTextSum(members, SumNodeName(kind, i)));
    }
    Observe(manager, target->FetchValues());
}

void TListGroupColumnSum::Add(TSumListGroup& target, const GatheredRow& row, int targetRow, int skipColumn)
{
    for (int c = 0; c < m_columnCount; ++c) {
        if (c == skipColumn || row.Row >= (*row.Columns)[size_t(c)]->GetChildCount())
            continue;
        SumCell& cell = m_cells[size_t(targetRow) * size_t(m_columnCount) + size_t(c)];
        if (cell.Kind == SumCell::Unseen) {
            cell.Field = target.Grid()->GetCell(c, targetRow);
            cell.Kind = SumCell::Nothing;
            if (cell.Field && typeid(*cell.Field) == typeid(TFloatMd)) {
                const auto* amount = static_cast<const TFloatMd*>(cell.Field);
                cell.Kind = PlainUndefined(*amount) ? SumCell::Amount : SumCell::Node;
                cell.AmountValue = amount->StoredValue();
            } else if (cell.Field && typeid(*cell.Field) == typeid(TStrMd)) {
                const auto* text = static_cast<const TStrMd*>(cell.Field);
                cell.Kind = PlainUndefined(*text) ? SumCell::Text : SumCell::Node;
                cell.TextValue = text->StoredValue();
            } else if (dynamic_cast<TStrMd*>(cell.Field) || dynamic_cast<TFloatMd*>(cell.Field)) {
                cell.Kind = SumCell::Node;
            }
        }
        switch (cell.Kind) {
        case SumCell::Amount: {
            const double next = cell.AmountValue + row.Cell(c)->AsFloat();
            if (!(next == cell.AmountValue)) {
                cell.AmountValue = next;
                cell.Changed = true;
            }
            break;
        }
        case SumCell::Text: {
            QString next = row.Cell(c)->AsString();
            if (next != cell.TextValue) {
                cell.TextValue = std::move(next);
                cell.Changed = true;
            }
            break;
        }
        case SumCell::Node:
            AddCellInto(cell.Field, row.Cell(c));
            break;
        default:
            break;
        }
    }
}

void TListGroupColumnSum::Write(SumCell& cell)
{
    if (!cell.Changed)
        return;
    cell.Changed = false;
    if (cell.Kind == SumCell::Amount)
        StoreWorkedOut(static_cast<TFloatMd*>(cell.Field), cell.AmountValue);
    else if (cell.Kind == SumCell::Text)
        StoreWorkedOut(static_cast<TStrMd*>(cell.Field), cell.TextValue);
}

void TListGroupColumnSum::Append(TSumListGroup& target, const GatheredRow& row, int keyColumn)
{
    TGridMd* grid = target.Grid();
    const int added = grid->GetModelRowCount();
    grid->AddRow();
    m_cells.resize(m_cells.size() + size_t(m_columnCount));
    Add(target, row, added, -1);
    if (keyColumn < 0)
        return;
    // The first row of a key text is the one a later row of that text merges into; the key cell of
    // a row placed never changes, so it is written at once and its text read back.
    Write(m_cells[size_t(added) * size_t(m_columnCount) + size_t(keyColumn)]);
    m_keyRows.emplace(grid->GetCell(keyColumn, added)->AsString(), added);
}

bool TListGroupColumnSum::Place(TSumListGroup& target, const GatheredRow& row, int keyColumn, bool lastPass)
{
    const TStrMd* keyCell = keyColumn >= 0 ? KeyTextCell(row.Cell(keyColumn)) : nullptr;
    if (!keyCell) {
        Append(target, row, keyColumn);
        return true;
    }
    QString key = keyCell->GetValue();
    bool joined = false;
    for (const TJoinRow& join : target.JoinRows()) {
        if (join.OriginalRow == key) {
            key = join.JoinedWithRow;
            joined = true;
            break;
        }
    }
    if (const auto found = m_keyRows.find(key); found != m_keyRows.end()) {
        Add(target, row, found->second, keyColumn);
        return true;
    }
    // A joined row waits for its target; after the last pass it is left out of the sum.
    if (joined)
        return lastPass;
    Append(target, row, keyColumn);
    return true;
}

void TListGroupColumnSum::Recompute()
{
    TSumListGroup* target = m_target.Get();
    if (!target || !target->FetchValues()->GetValue())
        return;
    const std::vector<TListGroup*> members = LiveNoteTables(m_members);
    TGridMd* grid = target->Grid();
    TQuietGridChange fill(grid);
    while (grid->GetModelRowCount() > 0)
        grid->DeleteRow(grid->GetModelRowCount() - 1);
    m_columnCount = target->ColumnCount();
    m_memberColumns.clear();
    for (const TListGroup* member : members) {
        std::vector<TColMd*>& columns = m_memberColumns.emplace_back();
        for (int c = 0; c < m_columnCount; ++c)
            columns.push_back(member->ColumnNode(c));
        if (std::find(columns.begin(), columns.end(), nullptr) != columns.end())
            columns.clear();
    }
    const int keyColumn = target->KeyColumn();
    m_keyRows.clear();
    m_cells.clear();
    // The members' rows that are not empty, in member order; a joined row whose target is not
    // there yet is placed after all others.
    std::vector<GatheredRow> deferred;
    for (const auto& columns : m_memberColumns) {
        const int rowCount = columns.empty() ? 0 : columns.front()->GetChildCount();
        for (int r = 0; r < std::min(rowCount, kPrefetchRows); ++r)
            PrefetchMemberRow(columns, r);
        for (int r = 0; r < rowCount; ++r) {
            if (r + kPrefetchRows < rowCount)
                PrefetchMemberRow(columns, r + kPrefetchRows);
            if (IsEmptyMemberRow(columns, r))
                continue;
            const GatheredRow row{&columns, r};
            if (!Place(*target, row, keyColumn, false))
                deferred.push_back(row);
        }
    }
    for (const GatheredRow& row : deferred)
        Place(*target, row, keyColumn, true);
    for (SumCell& cell : m_cells)
        Write(cell);
    // Worked out, the cells and keys are given back: a large sum table would hold them for nothing.
    decltype(m_cells)().swap(m_cells);
    TKeyRows().swap(m_keyRows);
    fill.Done();
    for (int i = 0; i < target->ColumnCount(); ++i)
        CopyMemberTextSums(*target, members, i);
}
