/*
 * Builds, restructures, copies and stores note tables, whose data lies in child nodes: a grid with
 * one node per column, and sum nodes named by kind and column index. m_columns says which of these
 * nodes belong to the table, so SetColumns changes definitions and nodes together, and the other
 * methods reach the nodes by index. A sum table adds links to the members' tables, which
 * ConnectSums makes and ReleaseSums ends, and a list of joins that names rows by their key text.
 * Row mode, column types and sum options form the kind text that goes into note signatures.
 */
#include "notes/NoteListGroup.h"

#include "System/Base/modelview/MvValueNodes.h"
#include "notes/NoteSums.h"

#include <algorithm>

namespace {

const QString kGridNode = QStringLiteral("GridModel");
// SplitRow's text that splits every join into a row.
const QString kSplitAllJoins = QStringLiteral("??$$!!");

// The letters become part of KindText, so their order must stay fixed: a column with a sum and a
// sub-total gives "SU". Changing a letter changes the signature of each note with such a table.
QString TableSumLetters(const TColumn& column)
{
    QString letters;
    if (column.Has(coHasSum))
        letters += u'S';
    if (column.Has(coHasTotalSum))
        letters += u'T';
    if (column.Has(coHasSubTotalSum))
        letters += u'U';
    return letters;
}

// The last column with the option, or -1.
int LastColumnWith(const TColumns& columns, TColumnOption option)
{
    for (int i = int(columns.size()) - 1; i >= 0; --i) {
        if (columns[size_t(i)].Has(option))
            return i;
    }
    return -1;
}

} // namespace

// --- structure ---------------------------------------------------------------------------------

TListGroup::~TListGroup()
{
    // A destructor has no TModelManager to hand to Disconnect, so the sums go through DropNoteSums
    // here and not through ReleaseColumnSums.
    DropNoteSums(m_sums);
}

std::unique_ptr<TListGroup> TListGroup::Create(const TColumns& columns, TListOptions options, int rowCount)
{
    auto group = std::make_unique<TListGroup>(NewNoteId());
    // The options must be in place before SetColumns, because SetGridRows reads loFixedRowCount to
    // decide whether rowCount counts at all.
    group->m_options = options;
    group->SetColumns(columns, rowCount);
    return group;
}

TGridMd* TListGroup::Grid() const
{
    return dynamic_cast<TGridMd*>(ChildNamed(this, kGridNode));
}

TColMd* TListGroup::ColumnNode(int column) const
{
    // A column node's name is its index in decimal, so the third column is the child "2". The
    // names must follow the positions in m_columns.
    return dynamic_cast<TColMd*>(ChildNamed(Grid(), QString::number(column)));
}

int TListGroup::RowCount() const
{
    const TGridMd* grid = Grid();
    return grid ? grid->GetModelRowCount() : 0;
}

// Looks the nodes up through the current m_columns, so it must run before SetColumns stores the
// new definitions. Amounts can be dropped because they are computed again; texts were written by
// the user and are handed back for reuse.
std::vector<std::unique_ptr<TMd>> TListGroup::TakeSumNodes()
{
    std::vector<std::unique_ptr<TMd>> held;
    for (int i = 0; i < ColumnCount(); ++i) {
        for (TNoteSumKind kind : kNoteSumKinds) {
            TMd* node = m_columns[size_t(i)].Has(TColumnOption(kind)) ? ChildNamed(this, SumNodeName(kind, i)) : nullptr;
            if (dynamic_cast<TStrMd*>(node))
                held.push_back(ExtractChild(node));
            else if (node)
                DeleteChild(node);
        }
    }
    return held;
}

bool TListGroup::NeedsNewGrid(const TColumns& columns) const
{
    if (!Grid())
        return true;
    // Compares the columns both layouts share, by position and type. Going from text, amount to
    // text, amount, check keeps the grid and its cells; going to amount, text rebuilds it, since
    // the existing cells have the wrong type.
    const size_t common = std::min(columns.size(), m_columns.size());
    for (size_t i = 0; i < common; ++i) {
        if (columns[i].FieldType != m_columns[i].FieldType)
            return true;
    }
    return false;
}

void TListGroup::AddSumNodes(std::vector<std::unique_ptr<TMd>>& held)
{
    for (int i = 0; i < ColumnCount(); ++i) {
        const TColumn& column = m_columns[size_t(i)];
        for (TNoteSumKind kind : kNoteSumKinds) {
            if (!column.Has(TColumnOption(kind)))
                continue;
            const QString name = SumNodeName(kind, i);
            if (column.FieldType == nftAmount) {
                AddChild(std::make_unique<TFloatMd>(name, 0));
            } else if (column.FieldType == nftText) {
                // A held text returns by node name, thus to the same column index and sum kind as
                // before. If that column is gone, is no longer text or has lost the option, the
                // text stays in the list and is freed with it.
                auto kept = std::find_if(held.begin(), held.end(), [&](const auto& node) { return node->Name() == name; });
                if (kept != held.end()) {
                    AddChild(std::move(*kept));
                    // The moved-from entry holds null and has to leave the list, because the next
                    // search calls Name() on the entries it passes.
                    held.erase(kept);
                } else {
                    AddChild(std::make_unique<TStrMd>(name));
                }
            }
        }
    }
}

void TListGroup::SetGridRows(int rowCount)
{
    TGridMd* grid = Grid();
    if (HasOption(loFixedRowCount)) {
        while (grid->GetModelRowCount() < rowCount)
            grid->AddRow();
        // The second test ends the loop at an empty grid even if rowCount is negative.
        while (grid->GetModelRowCount() > rowCount && grid->GetModelRowCount() > 0)
            grid->DeleteRow(grid->GetModelRowCount() - 1);
    } else if (grid->GetModelRowCount() == 0) {
        // Without fixed rows rowCount is ignored: existing rows stay, and an empty grid gets a
        // single row, also when 5 were asked for.
        grid->AddRow();
    }
}

// The order matters: sum nodes are taken out under the old definitions, the grid is fitted, the
// new definitions are stored, and then missing columns, sum nodes and rows are added from them.
void TListGroup::SetColumns(const TColumns& columns, int rowCount)
{
    std::vector<std::unique_ptr<TMd>> held = TakeSumNodes();
    const bool keepGrid = !NeedsNewGrid(columns);
    if (!keepGrid) {
        if (TGridMd* old = Grid())
            DeleteChild(old);
        AddChild(std::make_unique<TGridMd>(kGridNode));
    } else {
        TGridMd* grid = Grid();
        // Surplus columns go from the end, so those that remain keep names equal to their
        // positions.
        while (grid->GetChildCount() > int(columns.size()))
            grid->DeleteChildAt(grid->GetChildCount() - 1);
    }
    m_columns = columns;
    TGridMd* grid = Grid();
    const int rows = grid->GetModelRowCount();
    for (int i = grid->GetChildCount(); i < ColumnCount(); ++i) {
        auto column = std::make_unique<TColMd>(QString::number(i), NewColumnTemplate(m_columns[size_t(i)].FieldType));
        // A column added to a kept grid must have as many cells as its neighbours: with 3 rows
        // present it gets 3 cells before it joins. In a new grid there are no rows yet, and
        // SetGridRows adds them across all columns.
        for (int r = 0; keepGrid && r < rows; ++r)
            column->AddChild(column->NewCell(), false);
        grid->AddChild(std::move(column));
    }
    AddSumNodes(held);
    SetGridRows(rowCount);
}

void TListGroup::AddExtraRow()
{
    // Counting the row keeps FixedRowCount, and with it the signature, unchanged: 5 fixed rows and
    // one extra give RowCount 6 but still "(F5)".
    ++m_extraRows;
    Grid()->AddRow();
}

void TListGroup::RemoveExtraRow()
{
    // Extra rows lie at the end of the grid, so the last row is the one to delete. With none
    // counted, nothing is deleted and the fixed rows are left alone.
    if (m_extraRows <= 0)
        return;
    --m_extraRows;
    Grid()->DeleteRow(RowCount() - 1);
}

int TListGroup::HeaderLineCount() const
{
    int lines = 1;
    // Lines are newlines plus one, so "Opening\nbalance" counts as 2. A table without columns
    // answers 1.
    for (const TColumn& column : m_columns)
        lines = std::max(lines, int(column.Header.count(u'\n')) + 1);
    return lines;
}

TListHeaderGroup* TListGroup::FindHeaderGroup() const
{
    const TMd* parent = Parent();
    if (!parent)
        return nullptr;
    // Walks back from the table. Another table in between does not stop the search, so several
    // tables can share one heading; a heading already printed ends it with null, and no earlier
    // heading is tried.
    for (int i = parent->IndexOfChild(this) - 1; i >= 0; --i) {
        TMd* sibling = parent->GetChild(i);
        if (dynamic_cast<TStaticTextGroup*>(sibling) || dynamic_cast<TTextGroup*>(sibling))
            return nullptr;
        if (auto* header = dynamic_cast<TListHeaderGroup*>(sibling))
            return header->Printed() ? nullptr : header;
    }
    return nullptr;
}

bool TListGroup::IsEmptyRow(int row) const
{
    for (int i = 0; i < ColumnCount(); ++i) {
        if (m_columns[size_t(i)].Has(coNoEmptyCheck))
            continue;
        const TColMd* column = ColumnNode(i);
        // A missing column node or a row beyond its cells counts as empty, so a row outside the
        // grid is reported empty.
        if (column && row < column->GetChildCount() && !IsEmptyValue(column->GetChild(row)))
            return false;
    }
    return true;
}

void TListGroup::ReleaseColumnSums(TModelManager& manager)
{
    for (const auto& sum : m_sums)
        sum->Disconnect(manager);
    m_sums.clear();
}

QString TListGroup::KindText() const
{
    // Extra rows are left out, and a table without fixed rows gives "(E)" whatever its row count,
    // so adding rows there does not change the signature. Header texts do not enter either.
    QString text = HasOption(loFixedRowCount) ? QStringLiteral("(F%1)").arg(FixedRowCount()) : QStringLiteral("(E)");
    text += QStringLiteral("(C%1)").arg(ColumnCount());
    for (const TColumn& column : m_columns)
        text += QStringLiteral("(%1)(%2)").arg(column.FieldType).arg(TableSumLetters(column));
    return text;
}

std::unique_ptr<TBaseGroup> TListGroup::CreateSumGroup() const
{
    // Extra rows are not carried over. The caption is created without its text, which the caption
    // sum made by ConnectSums supplies.
    std::unique_ptr<TSumListGroup> group = TSumListGroup::Create(m_columns, m_options, FixedRowCount());
    group->SetHasCaption(HasCaption());
    return group;
}

// The target must already have the same columns. Without copyValues just the columns marked
// coClone keep their cells and sum values, while the caption is copied either way.
void TListGroup::CopyTableTo(TListGroup& target, bool copyValues) const
{
    const int rows = copyValues ? RowCount() : FixedRowCount();
    // Sets the count without adding rows, because Clone has already asked for all of them: a table
    // of 5 fixed and 1 extra row is created with 6 when values are copied, and otherwise with 5
    // and no extra row.
    if (copyValues)
        target.m_extraRows = m_extraRows;
    CopyCaptionTo(target);
    for (int i = 0; i < ColumnCount(); ++i) {
        if (!copyValues && !m_columns[size_t(i)].Has(coClone))
            continue;
        const TColMd* source = ColumnNode(i);
        for (int r = 0; source && r < rows; ++r) {
            // A target without fixed rows starts with one row, so it grows here as the source rows
            // are copied.
            while (target.RowCount() <= r)
                target.Grid()->AddRow();
            CopyValue(source->Cell(r), target.ColumnNode(i)->Cell(r));
        }
        for (TNoteSumKind kind : kNoteSumKinds)
            CopyValue(ChildNamed(this, SumNodeName(kind, i)), ChildNamed(&target, SumNodeName(kind, i)));
    }
}

std::unique_ptr<TBaseGroup> TListGroup::Clone(bool copyValues) const
{
    // Create is TListGroup's own here, so cloning a sum table too gives a plain table, without
    // Adjust nodes or joins.
    std::unique_ptr<TListGroup> group = Create(m_columns, m_options, copyValues ? RowCount() : FixedRowCount());
    CopyTableTo(*group, copyValues);
    return group;
}

bool TListGroup::AddNoteTotal(double& total) const
{
    for (int i = 0; i < ColumnCount(); ++i) {
        if (!m_columns[size_t(i)].Has(coNoteSum))
            continue;
        // The first column with coNoteSum decides alone, and its widest sum wins: with Sum 500 and
        // TotSum 800, the total grows by 800. If it has no amount node, later columns are not
        // tried.
        for (TNoteSumKind kind : {nskTotSum, nskSubTotSum, nskSum}) {
            if (const TFloatMd* node = SumNode<TFloatMd>(i, kind)) {
                total += node->GetValue();
                return true;
            }
        }
        return false;
    }
    return false;
}

void TListGroup::StartNewPeriod()
{
    const int closing = LastColumnWith(m_columns, coUB);
    int opening = -1;
    for (int i = ColumnCount() - 1; i >= 0 && opening < 0; --i) {
        // A column with both options is the closing column.
        if (m_columns[size_t(i)].Has(coIB) && !m_columns[size_t(i)].Has(coUB))
            opening = i;
    }
    // Both a closing and an opening column are needed; otherwise the table keeps its values.
    if (closing < 0 || opening < 0)
        return;
    TColMd* from = ColumnNode(closing);
    TColMd* to = ColumnNode(opening);
    if (!from || !to)
        return;
    // The cells move without a notice each: the table's and its sum note's sums hear of the two
    // columns once.
    TQuietGridChange change(Grid());
    const int rows = RowCount();
    for (int r = 0; r < rows; ++r) {
        // Each value is copied before its source is cleared: closing 120 and opening 100 become
        // closing 0 and opening 120. Cells that are neither text nor amount are left as they are.
        if (auto* text = dynamic_cast<TStrMd*>(from->Cell(r))) {
            CopyValue(text, to->Cell(r));
            text->SetValue(QString());
        } else if (auto* amount = dynamic_cast<TFloatMd*>(from->Cell(r))) {
            CopyValue(amount, to->Cell(r));
            amount->SetValue(0);
        }
    }
    change.Done();
}

void TListGroup::AssignSettings(const TBaseGroup& source)
{
    auto* table = dynamic_cast<const TListGroup*>(&source);
    if (!table)
        return;
    // Replaces definitions but touches no grid or sum nodes. That holds together just because an
    // equal signature means equal column types and sum options; for another layout SetColumns is
    // needed.
    for (size_t i = 0; i < m_columns.size() && i < table->m_columns.size(); ++i)
        m_columns[i] = table->m_columns[i];
    m_options = table->m_options;
}

// --- XML ---------------------------------------------------------------------------------------

void TListGroup::CheckXml(const vn::XmlNode& element) const
{
    RequiredElement(element, "list-group-data", *this);
    RequiredElement(element, "column-list", *this);
    TBaseGroup::CheckXml(element);
}

void TListGroup::ReadXml(const vn::XmlNode& element, const QString& version)
{
    CheckXml(element);
    const vn::XmlNode data = element.ChildElement("list-group-data");
    // Settings are parsed into locals and stored after the base has read its part, so an exception
    // on the way leaves the old members in place.
    const TListOptions options = ReadListOptionsXml(data);
    const int extraRows = LenientInteger(data.AttributeValue(QStringLiteral("extra-rows")));
    TColumns columns = ReadColumnsXml(element.ChildElement("column-list"));
    TBaseGroup::ReadXml(element, version);
    m_options = options;
    m_extraRows = extraRows;
    m_columns = std::move(columns);
}

vn::XmlNode TListGroup::WriteXml(vn::XmlNode parent, int options) const
{
    vn::XmlNode md = TBaseGroup::WriteXml(parent, options);
    vn::XmlNode data = md.AppendElement(QStringLiteral("list-group-data"));
    WriteListOptionsXml(data, m_options);
    // FixedRowCount subtracts this number, so the signature of a fixed table depends on it being
    // saved.
    data.SetAttribute(QStringLiteral("extra-rows"), QString::number(m_extraRows));
    WriteColumnsXml(md, m_columns);
    return md;
}

// --- sum tables --------------------------------------------------------------------------------

TSumListGroup::~TSumListGroup()
{
    DropNoteSums(m_sumLinks);
}

std::unique_ptr<TSumListGroup> TSumListGroup::Create(const TColumns& columns, TListOptions options, int rowCount)
{
    auto group = std::make_unique<TSumListGroup>(NewNoteId());
    group->SetOptions(options);
    group->SetColumns(columns, rowCount);
    // Called for its effect: it creates the "FetchValues" child, set to true.
    group->FetchValues();
    if (!group->HasOption(loFixedRowCount)) {
        for (int i = 0; i < group->ColumnCount(); ++i) {
            const TColumn& column = columns[size_t(i)];
            // The name carries the column index, so indexes may be skipped: text, disabled amount,
            // amount gives "Adjust0" and "Adjust2". Check columns get no node.
            const QString name = QStringLiteral("Adjust%1").arg(i);
            if (column.Has(coDisabled))
                continue;
            if (column.FieldType == nftText)
                group->AddChild(std::make_unique<TStrMd>(name));
            else if (column.FieldType == nftAmount)
                group->AddChild(std::make_unique<TFloatMd>(name, 0));
        }
    }
    return group;
}

int TSumListGroup::KeyColumn() const
{
    for (int i = 0; i < ColumnCount(); ++i) {
        if (Columns()[size_t(i)].Has(coSumEqual))
            return i;
    }
    return -1;
}

bool TSumListGroup::KeyText(int row, QString& text) const
{
    const int key = KeyColumn();
    const TColMd* column = key >= 0 ? ColumnNode(key) : nullptr;
    // Callers may pass -1 or a row that has been deleted. An empty key text is still a key and
    // answers true.
    if (!column || row < 0 || row >= column->GetChildCount())
        return false;
    auto* cell = dynamic_cast<const TStrMd*>(column->GetChild(row));
    if (!cell)
        return false;
    text = cell->GetValue();
    return true;
}

void TSumListGroup::JoinTargets(int row, QStringList& list) const
{
    QString own;
    if (!KeyText(row, own))
        return;
    for (int r = 0; r < RowCount(); ++r) {
        QString text;
        if (r != row && KeyText(r, text))
            list.append(text);
    }
}

void TSumListGroup::JoinRow(int row, const QString& target)
{
    QString own;
    if (KeyText(row, own))
        m_joinRows.push_back({own, target});
}

void TSumListGroup::JoinedRows(int row, QStringList& list) const
{
    QString own;
    if (!KeyText(row, own))
        return;
    for (const TJoinRow& join : m_joinRows) {
        // Lists direct joins only: with A joined into B and B into C, the row C gives B.
        if (join.JoinedWithRow == own)
            list.append(join.OriginalRow);
    }
}

void TSumListGroup::SplitRow(int row, const QString& text)
{
    QString own;
    if (!KeyText(row, own))
        return;
    // Runs backwards so that an erase does not shift entries still to be checked. If the same join
    // was recorded twice, both go.
    for (int i = int(m_joinRows.size()) - 1; i >= 0; --i) {
        const TJoinRow& join = m_joinRows[size_t(i)];
        if (join.JoinedWithRow == own && (text == kSplitAllJoins || join.OriginalRow == text))
            m_joinRows.erase(m_joinRows.begin() + i);
    }
}

void TSumListGroup::ConnectSums(TModelManager& manager, const std::vector<TBaseGroup*>& members)
{
    TListGroup::ConnectSums(manager, members);
    // With fixed rows each column gets its own link; otherwise one link serves the whole table.
    // Links are appended, so ReleaseSums must come before connecting again.
    if (HasOption(loFixedRowCount)) {
        for (int i = 0; i < ColumnCount(); ++i)
            m_sumLinks.push_back(ConnectNoteSum<TListGroupRowSum>(manager, this, i, members));
    } else {
        m_sumLinks.push_back(ConnectNoteSum<TListGroupColumnSum>(manager, this, members));
    }
}

void TSumListGroup::ReleaseSums(TModelManager& manager)
{
    TListGroup::ReleaseSums(manager);
    for (const auto& link : m_sumLinks)
        link->Disconnect(manager);
    m_sumLinks.clear();
}

void TSumListGroup::ReadXml(const vn::XmlNode& element, const QString& version)
{
    TListGroup::ReadXml(element, version);
    // Reading replaces the joins, so a second read does not double them.
    m_joinRows.clear();
    const vn::XmlNode joins = element.ChildElement("join-rows");
    for (const vn::XmlNode& join : joins.ChildElements(QStringLiteral("join-row")))
        m_joinRows.push_back({join.ChildElement("original-row").Text(),
                              join.ChildElement("joined-with-row").Text()});
}

vn::XmlNode TSumListGroup::WriteXml(vn::XmlNode parent, int options) const
{
    vn::XmlNode md = TListGroup::WriteXml(parent, options);
    if (m_joinRows.empty())
        return md;
    vn::XmlNode joins = md.AppendElement(QStringLiteral("join-rows"));
    for (const TJoinRow& join : m_joinRows) {
        vn::XmlNode element = joins.AppendElement(QStringLiteral("join-row"));
        AppendNoteTextElement(element, QStringLiteral("original-row"), join.OriginalRow);
        AppendNoteTextElement(element, QStringLiteral("joined-with-row"), join.JoinedWithRow);
    }
    return md;
}
