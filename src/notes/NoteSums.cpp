#include "notes/NoteSums.h"

#include "System/Base/modelview/MvValueNodes.h"
#include "notes/NoteListGroup.h"

namespace {

std::vector<TListGroup*> MemberTables(const std::vector<TBaseGroup*>& members)
{
    std::vector<TListGroup*> tables;
    tables.reserve(members.size());
    for (TBaseGroup* member : members) {
        if (auto* table = dynamic_cast<TListGroup*>(member))
            tables.push_back(table);
    }
    return tables;
}

double ColumnCellTotal(const TColMd* column)
{
    double total = 0;
    for (int r = 0; column && r < column->GetChildCount(); ++r)
        total += column->GetChild(r)->AsFloat();
    return total;
}

// What a table adds to a sub-total or total of column i: its "Sum" + i, or its cells when it has
// no such node; nothing when column i is no amount column.
double TableColumnTotal(const TListGroup* table, int column)
{
    if (const TFloatMd* sum = table->SumNode<TFloatMd>(column, nskSum))
        return sum->GetValue();
    if (column >= table->ColumnCount() || table->Columns()[size_t(column)].FieldType != nftAmount)
        return 0;
    return ColumnCellTotal(table->ColumnNode(column));
}

// The node a table's sub-total or total reads for column i, as TableColumnTotal does.
const TMd* TableColumnSource(const TListGroup* table, int column)
{
    if (const TFloatMd* sum = table->SumNode<TFloatMd>(column, nskSum))
        return sum;
    if (column >= table->ColumnCount() || table->Columns()[size_t(column)].FieldType != nftAmount)
        return nullptr;
    return table->ColumnNode(column);
}

} // namespace

TMd* FirstMemberTextSum(const std::vector<TListGroup*>& members, const QString& name)
{
    for (TListGroup* member : members) {
        if (auto* node = dynamic_cast<TStrMd*>(ChildNamed(member, name)))
            return node;
    }
    return nullptr;
}

// --- TNoteSum ----------------------------------------------------------------------------------

void TNoteSum::Update(const std::shared_ptr<IObserverMessage>& message)
{
    if (message->GetKind() <= m_lastKind)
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
    std::shared_ptr<IAddress> address = TMd::GetAddress(node);
    manager.AddObserver(address, shared_from_this(), false);
    m_addresses.push_back(std::move(address));
}

void TNoteSum::Disconnect(TModelManager& manager)
{
    for (const auto& address : m_addresses)
        manager.RemoveObserver(*address, this);
    m_addresses.clear();
}

// --- column sums -------------------------------------------------------------------------------

// Appending a row adds an empty cell, which changes no sum; a deletion does.
TColumnSum::TColumnSum(TFloatMd* target, TColMd* column) : TNoteSum(omkRowDeleted), m_target(target), m_column(column)
{
}

void TColumnSum::ObserveSources(TModelManager& manager)
{
    Observe(manager, m_column);
}

void TColumnSum::Recompute()
{
    m_target->SetValue(ColumnCellTotal(m_column));
}

TColumnTotSum::TColumnTotSum(TFloatMd* target, TListGroup* table, int column, std::vector<TListGroup*> chain)
    : TNoteSum(omkRowInserted), m_target(target), m_table(table), m_column(column), m_chain(std::move(chain))
{
}

void TColumnTotSum::ObserveSources(TModelManager& manager)
{
    Observe(manager, TableColumnSource(m_table, m_column));
    for (const TListGroup* table : m_chain)
        Observe(manager, TableColumnSource(table, m_column));
}

void TColumnTotSum::Recompute()
{
    double total = TableColumnTotal(m_table, m_column);
    for (const TListGroup* table : m_chain)
        total += TableColumnTotal(table, m_column);
    m_target->SetValue(total);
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
    if (m_source)
        Observe(manager, m_source->CaptionNode());
}

void TCaptionSum::Recompute()
{
    if (m_source)
        m_target->SetCaption(m_source->GetCaption());
}

TTextGroupSum::TTextGroupSum(TSumTextGroup* target, const std::vector<TBaseGroup*>& members)
    : TNoteSum(omkChanged), m_target(target), m_members(members)
{
}

void TTextGroupSum::ObserveSources(TModelManager& manager)
{
    for (TBaseGroup* member : m_members) {
        if (auto* text = dynamic_cast<TTextGroup*>(member))
            Observe(manager, text->MemoNode());
    }
    Observe(manager, m_target->FetchValues());
}

void TTextGroupSum::Recompute()
{
    if (!m_target->FetchValues()->GetValue())
        return;
    QStringList texts;
    for (TBaseGroup* member : m_members) {
        auto* text = dynamic_cast<TTextGroup*>(member);
        // An empty text counts as a text; the first occurrence keeps its place.
        if (text && !texts.contains(text->GetText(), Qt::CaseSensitive))
            texts.append(text->GetText());
    }
    m_target->SetText(texts.join(QStringLiteral("\r\n")));
}

// --- fixed-row sum tables ----------------------------------------------------------------------

TListGroupRowSum::TListGroupRowSum(TSumListGroup* target, int column, const std::vector<TBaseGroup*>& members)
    : TNoteSum(omkRowInserted), m_target(target), m_column(column), m_members(MemberTables(members))
{
}

void TListGroupRowSum::ObserveSources(TModelManager& manager)
{
    for (const TListGroup* member : m_members)
        Observe(manager, member->ColumnNode(m_column));
    for (TNoteSumKind kind : kNoteSumKinds)
        Observe(manager, FirstMemberTextSum(m_members, SumNodeName(kind, m_column)));
    Observe(manager, m_target->FetchValues());
}

void TListGroupRowSum::CopyTextSums()
{
    for (TNoteSumKind kind : kNoteSumKinds) {
        const QString name = SumNodeName(kind, m_column);
        if (TMd* source = FirstMemberTextSum(m_members, name))
            CopyValue(source, ChildNamed(m_target, name));
    }
}

void TListGroupRowSum::SizeExtraRows(int fixedRows)
{
    int extra = 0;
    for (const TListGroup* member : m_members)
        extra += std::max(0, member->RowCount() - fixedRows);
    while (m_target->RowCount() < fixedRows + extra)
        m_target->AddExtraRow();
    while (m_target->RowCount() > fixedRows + extra && m_target->ExtraRows() > 0)
        m_target->RemoveExtraRow();
}

void TListGroupRowSum::Recompute()
{
    if (!m_target->FetchValues()->GetValue())
        return;
    CopyTextSums();
    const int fixedRows = m_target->FixedRowCount();
    const quint8 fieldType = m_target->Columns()[size_t(m_column)].FieldType;
    TColMd* sumColumn = m_target->ColumnNode(m_column);
    for (int q = 0; q < fixedRows && sumColumn; ++q) {
        if (fieldType == nftText) {
            const TColMd* first = m_members.empty() ? nullptr : m_members.front()->ColumnNode(m_column);
            if (first && q < first->GetChildCount())
                CopyValue(first->GetChild(q), sumColumn->Cell(q));
        } else if (fieldType == nftAmount) {
            double total = 0;
            for (const TListGroup* member : m_members) {
                const TColMd* column = member->ColumnNode(m_column);
                if (column && q < column->GetChildCount())
                    total += column->GetChild(q)->AsFloat();
            }
            if (auto* cell = dynamic_cast<TFloatMd*>(sumColumn->Cell(q)))
                cell->SetValue(total);
        }
    }
    SizeExtraRows(fixedRows);
    sumColumn = m_target->ColumnNode(m_column);
    int row = fixedRows;
    for (const TListGroup* member : m_members) {
        const TColMd* column = member->ColumnNode(m_column);
        for (int r = fixedRows; column && r < column->GetChildCount() && row < sumColumn->GetChildCount(); ++r)
            CopyValue(column->GetChild(r), sumColumn->Cell(row++));
    }
}

// --- joined sum tables -------------------------------------------------------------------------

struct TListGroupColumnSum::GatheredRow
{
    const std::vector<TColMd*>* Columns;
    int Row;
    const TMd* Cell(int column) const { return (*Columns)[size_t(column)]->GetChild(Row); }
};

TListGroupColumnSum::TListGroupColumnSum(TSumListGroup* target, const std::vector<TBaseGroup*>& members)
    : TNoteSum(omkRowInserted), m_target(target), m_members(MemberTables(members))
{
}

void TListGroupColumnSum::ObserveSources(TModelManager& manager)
{
    for (const TListGroup* member : m_members)
        Observe(manager, member->Grid());
    for (int i = 0; i < m_target->ColumnCount(); ++i) {
        for (TNoteSumKind kind : kNoteSumKinds)
            Observe(manager, FirstMemberTextSum(m_members, SumNodeName(kind, i)));
    }
    Observe(manager, m_target->FetchValues());
}

void TListGroupColumnSum::Gather(std::vector<GatheredRow>& rows) const
{
    for (const auto& columns : m_memberColumns) {
        const int rowCount = columns.empty() ? 0 : columns.front()->GetChildCount();
        for (int r = 0; r < rowCount; ++r) {
            GatheredRow row{&columns, r};
            bool empty = true;
            for (size_t c = 0; c < columns.size() && empty; ++c)
                empty = IsEmptyValue(row.Cell(int(c)));
            if (!empty)
                rows.push_back(row);
        }
    }
}

void TListGroupColumnSum::Fill(const GatheredRow& row, int targetRow, int skipColumn)
{
    TGridMd* grid = m_target->Grid();
    if (targetRow >= grid->GetModelRowCount())
        grid->AddRow();
    for (int c = 0; c < m_target->ColumnCount(); ++c) {
        if (c == skipColumn)
            continue;
        TFldMd* cell = grid->GetCell(c, targetRow);
        if (auto* text = dynamic_cast<TStrMd*>(cell))
            text->SetValue(row.Cell(c)->AsString());
        else if (auto* amount = dynamic_cast<TFloatMd*>(cell))
            amount->SetValue(amount->GetValue() + row.Cell(c)->AsFloat());
    }
}

bool TListGroupColumnSum::Place(const GatheredRow& row, int keyColumn, bool lastPass)
{
    TGridMd* grid = m_target->Grid();
    auto* keyCell = keyColumn >= 0 ? dynamic_cast<const TStrMd*>(row.Cell(keyColumn)) : nullptr;
    if (!keyCell) {
        Fill(row, grid->GetModelRowCount(), -1);
        return true;
    }
    QString key = keyCell->GetValue();
    bool joined = false;
    for (const TJoinRow& join : m_target->JoinRows()) {
        if (join.OriginalRow == key) {
            key = join.JoinedWithRow;
            joined = true;
            break;
        }
    }
    for (int r = 0; r < grid->GetModelRowCount(); ++r) {
        if (grid->GetCell(keyColumn, r)->AsString() == key) {
            Fill(row, r, keyColumn);
            return true;
        }
    }
    if (joined)
        return lastPass;
    Fill(row, grid->GetModelRowCount(), -1);
    return true;
}

void TListGroupColumnSum::CopyTextSums()
{
    for (int i = 0; i < m_target->ColumnCount(); ++i) {
        for (TNoteSumKind kind : kNoteSumKinds) {
            const QString name = SumNodeName(kind, i);
            if (TMd* source = FirstMemberTextSum(m_members, name))
                CopyValue(source, ChildNamed(m_target, name));
        }
    }
}

void TListGroupColumnSum::Recompute()
{
    if (!m_target->FetchValues()->GetValue())
        return;
    TGridMd* grid = m_target->Grid();
    while (grid->GetModelRowCount() > 0)
        grid->DeleteRow(grid->GetModelRowCount() - 1);
    m_memberColumns.clear();
    for (const TListGroup* member : m_members) {
        std::vector<TColMd*>& columns = m_memberColumns.emplace_back();
        for (int c = 0; c < m_target->ColumnCount(); ++c)
            columns.push_back(member->ColumnNode(c));
        if (std::find(columns.begin(), columns.end(), nullptr) != columns.end())
            columns.clear();
    }
    std::vector<GatheredRow> rows;
    Gather(rows);
    const int keyColumn = m_target->KeyColumn();
    std::vector<GatheredRow> deferred;
    for (const GatheredRow& row : rows) {
        if (!Place(row, keyColumn, false))
            deferred.push_back(row);
    }
    for (const GatheredRow& row : deferred)
        Place(row, keyColumn, true);
    CopyTextSums();
}
