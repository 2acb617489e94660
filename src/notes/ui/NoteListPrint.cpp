/*
 * Turns the manager's notes into text tables when the report is built, and lays them out on pages
 * later. The TNoteListPrint constructor makes a TPrintNote for each note shown in the current
 * mode, and AddRows flattens the note's tree into numbered rows that its columns share by index.
 * PrintBody walks slices of columns, and within a slice the notes, through PrintNoteSlice and
 * PrintNoteHeader. ColumnLeft and SliceFrame give header and rows the same geometry. Field notes
 * are read from the manager at print time, so its notes must still exist then.
 */
#include "notes/ui/NoteListPrint.h"

#include "group/CompanyList.h"
#include "group/JuridicalPerson.h"
#include "group/NoConsolidatedDataVantrolXml.h"
#include "group/VnRoot.h"
#include "notes/NoteTableManager.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ZolRowFrame.h"
#include "System/Data/DataProvider.h"
#include "tables/VnTableDoc.h"

namespace {

constexpr int kNoteListRowHeight = 12;
constexpr int kNoteListColumnWidth = 25;
constexpr int kNoteListNameRoom = 70;
constexpr int kNoteListShade = 10;
// Below these (device units) a note, or the next row, starts on a new page.
constexpr int kNoteListNoteRoom = 299;
constexpr int kNoteListRowRoom = 39;
const QString kNoteListBoldMedium = QStringLiteral("BM");
const QString kNoteListBoldSmall = QStringLiteral("BS");
const QString kNoteListSmall = QStringLiteral("NS");

} // namespace

void TNoteListPrintColumn::SetCell(int row, const QString& text)
{
    // Rows without a text are filled with empty ones: a first amount in row 2 creates rows 0 to 2.
    while (m_cells.size() <= row)
        m_cells.append(QString());
    m_cells[row] = text;
}

// ---- a printed note ---------------------------------------------------------------------------

TPrintNote::TPrintNote(TNoteListPrint& owner, TNoNoteManager& manager, const TConsolidatedDataVantrolNoteXml& note)
    : m_owner(owner), m_manager(manager), m_title(QStringLiteral("%1 - %2").arg(note.NoteNumber()).arg(note.Name()))
{
    // Column 0 is the parent and column j + 1 is child company j, the same index AddRows hands to
    // GetCompanyAmount. Without a company list or a parent, the elimination gets index 0 and the
    // sum index 1.
    TCompanyList* companies = manager.CompanyList();
    if (TJuridicalPerson* parent = companies ? companies->GetParentCompany() : nullptr) {
        m_columns.push_back(std::make_unique<TNoteListPrintColumn>(parent->ShortName()));
        for (int j = 0; j < companies->GetChildCount(); ++j)
            m_columns.push_back(std::make_unique<TNoteListPrintColumn>(companies->GetChildCompany(j)->ShortName()));
    }
    m_eliminationIndex = int(m_columns.size());
    m_columns.push_back(std::make_unique<TNoteListPrintColumn>(QStringLiteral("Eliminering")));
    m_sumIndex = int(m_columns.size());
    m_columns.push_back(std::make_unique<TNoteListPrintColumn>(QStringLiteral("Sum")));
    AddRows(note, 0);
}

// Walks the tree depth first and takes the next number from m_rowCount for each group and each
// non-empty field, so names and amounts stay in step across the recursion.
void TPrintNote::AddRows(const TXmlObject& container, int level)
{
    const QString indent(4 * level, u' ');
    for (int i = 0; i < container.GetChildCount(); ++i) {
        TXmlObject* child = container.GetChild(i);
        if (auto* group = dynamic_cast<TConsolidatedDataNoteGroupXml*>(child)) {
            // A group gets a row with just its name, even when its fields turn out empty.
            m_nameColumn.SetCell(m_rowCount++, indent + group->Name());
            AddRows(*group, level + 1);
            continue;
        }
        auto* field = dynamic_cast<TConsolidatedDataVantrolNoteFieldXml*>(child);
        if (!field || field->IsEmpty())
            continue;
        const int row = m_rowCount++;
        m_nameColumn.SetCell(row, indent + field->Name());
        for (int c = 0; c < m_eliminationIndex; ++c)
            m_columns[size_t(c)]->SetCell(row, m_manager.FormatAmount(field->GetCompanyAmount(c)));
        m_columns[size_t(m_eliminationIndex)]->SetCell(row, m_manager.FormatAmount(field->Elimination()));
        // The sum is scaled down from ten-thousandths, unlike the amounts above: 12500000 reaches
        // FormatAmount as 1250.
        m_columns[size_t(m_sumIndex)]->SetCell(row, m_manager.FormatAmount(double(field->GetAmount()) / 10000.0));
    }
}

// ---- the printout -----------------------------------------------------------------------------

TNoteListPrint::TNoteListPrint(TDataProviderRef dataProvider, TNoNoteManager& manager)
    : TVnPrnPageBase(std::move(dataProvider),
                     manager.CashFlowMode() ? QStringLiteral("Kontantstrøm") : QStringLiteral("Noter")),
      m_manager(manager), m_title(manager.CashFlowMode() ? QStringLiteral("Kontantstrøm") : QStringLiteral("Noter"))
{
    SetGroupRoot(manager.Root());
    SetOrientation(poLandscape);
    for (int i = 0; i < manager.NoteCount(); ++i) {
        TConsolidatedDataVantrolNoteXml* note = manager.GetNote(i);
        if (note && manager.ShownInMode(*note))
            m_notes.push_back(std::make_unique<TPrintNote>(*this, manager, *note));
    }
}

TNoteListPrint::~TNoteListPrint() = default;

int TNoteListPrint::ColumnsPerSlice(int printableWidth)
{
    // A width of 267 gives (267 - 70) / 25 + 1 = 8 columns and leaves 69 for the names. A narrow
    // page still gets one column; with zero, the slice loop in PrintBody would not advance.
    return std::max(1, (printableWidth - kNoteListNameRoom) / kNoteListColumnWidth + 1);
}

void TNoteListPrint::PrintPageHeader(int page)
{
    TVnPrnPageBase::PrintPageHeader(page);
    PrintGroupReportHeader(*this, m_title, GroupRoot());
    NewRow(rsUserDefinedPoints, kNoteListRowHeight);
    TVnRoot* root = m_manager.Root();
    PrintText(GetAmountUnitText(root ? root->IncomeLayout() : nullptr), kNoteListSmall, false, nullptr,
              TPrnTextObj::kTextWidth, tabLeft, 0);
    NewRow(rsUserDefinedPoints, kNoteListRowHeight);
}

void TNoteListPrint::PrintBody()
{
    // The first note can speak for all, because their columns come from the same company list.
    const int columns = m_notes.empty() ? 0 : m_notes.front()->ColumnCount();
    const int perSlice = ColumnsPerSlice(GetPrintableWidth());
    // With 11 columns and 8 per slice, the passes cover columns 0 to 7 and 8 to 10. The notes are
    // all printed for one slice before the next begins on a new page.
    for (int first = 0; first < columns; first += perSlice) {
        if (first > 0)
            NewPage();
        const int count = std::min(perSlice, columns - first);
        bool firstOfSlice = true;
        for (const auto& note : m_notes) {
            // An empty note leaves firstOfSlice set, so the first note that does print keeps its
            // place on the fresh page.
            if (note->RowCount() == 0)
                continue;
            PrintNoteSlice(*note, first, count, firstOfSlice);
            firstOfSlice = false;
        }
    }
    std::vector<const TFieldNote*> fieldNotes;
    for (int i = 0; i < m_manager.NoteCount(); ++i) {
        TConsolidatedDataVantrolNoteXml* note = m_manager.GetNote(i);
        if (!note || !m_manager.ShownInMode(*note))
            continue;
        // Held in a std::function so that the lambda can call itself for nested groups.
        std::function<void(const TXmlObject&)> collect = [&](const TXmlObject& container) {
            for (int c = 0; c < container.GetChildCount(); ++c) {
                TXmlObject* child = container.GetChild(c);
                if (auto* field = dynamic_cast<TConsolidatedDataVantrolNoteFieldXml*>(child)) {
                    if (!field->FieldNote().IsEmpty())
                        fieldNotes.push_back(&field->FieldNote());
                } else if (dynamic_cast<TConsolidatedDataNoteGroupXml*>(child)) {
                    collect(*child);
                }
            }
        };
        collect(*note);
    }
    PrintFieldNotes(fieldNotes);
}

int TNoteListPrint::RemainingHeight()
{
    return BodyHeight(CurrentPage()) - CurrentY();
}

double TNoteListPrint::ColumnLeft(int index, int count) const
{
    // Columns are placed from the right, so a short last slice leaves the names more room. For
    // width 267 and 3 columns the edges are 194, 219, 244 and 269.
    return const_cast<TNoteListPrint*>(this)->GetPrintableWidth() + 2.0 - (count - index) * kNoteListColumnWidth;
}

std::unique_ptr<TZolRowFrame> TNoteListPrint::SliceFrame(int count, bool shaded, bool framedName) const
{
    auto frame = std::make_unique<TZolRowFrame>();
    frame->SetCellCount(count + 1);
    for (int i = 0; i <= count; ++i) {
        TCell& cell = frame->GetCell(i);
        // An edge is the right side of a cell: cell 0 holds the name and cell i the amount column
        // i - 1.
        cell.SetEdge(int(ColumnLeft(i, count)));
        TBorderSet borders = BorderSetOf(bsLeft) | BorderSetOf(bsBottom);
        if (shaded)
            borders |= BorderSetOf(bsTop);
        if (i == count)
            borders |= BorderSetOf(bsRight);
        if (i == 0 && framedName)
            borders = kAllBorders;
        cell.SetBorders(borders);
        if (shaded)
            cell.SetGrayBackground(kNoteListShade);
    }
    return frame;
}

void TNoteListPrint::PrintNoteHeader(const TPrintNote& note, int first, int count, bool continued)
{
    if (!m_manager.CashFlowMode()) {
        NewRow(rsUserDefinedPoints, kNoteListRowHeight);
        PrintText(note.Title() + (continued ? QStringLiteral(" (fort.)") : QString()), kNoteListBoldMedium, false,
                  nullptr, GetPrintableWidth(), tabLeft, 0);
        NewRow(rsUserDefinedPoints, kNoteListRowHeight);
    }
    const int last = first + count - 1;
    // The band row: "Selskap" over the companies, "Resultat" right of the last company.
    const bool companies = count >= 3;
    std::unique_ptr<TZolRowFrame> band = SliceFrame(count, true, companies);
    // True when the slice reaches the elimination or lies past it. With companies in columns 0 to
    // 2 and a slice of 0 to 4, lastCompany is 2, so cell 3 gets the dividing border and "Resultat"
    // starts at column 3. In a slice without companies the border follows the name cell.
    if (last >= note.EliminationIndex()) {
        const int lastCompany = std::max(first, note.EliminationIndex()) - 1;
        const int cell = lastCompany >= first ? lastCompany - first + 1 : 0;
        band->GetCell(cell).SetBorders(band->GetCell(cell).Borders() | BorderSetOf(bsRight));
        const double x = lastCompany >= first ? ColumnLeft(lastCompany - first + 1, count) : ColumnLeft(0, count);
        PrintText(QStringLiteral("Resultat"), kNoteListBoldMedium, false, nullptr, TPrnTextObj::kTextWidth, tabLeft,
                  x + 1);
    }
    // With three or more columns the first is sure to be a company, as just the elimination and
    // the sum come after the companies.
    if (companies)
        PrintText(QStringLiteral("Selskap"), kNoteListBoldMedium, false, nullptr, TPrnTextObj::kTextWidth, tabLeft,
                  ColumnLeft(0, count) + 1);
    NewRow(rsUserDefinedPoints, kNoteListRowHeight, band.get());
    // The column titles.
    PrintText(QStringLiteral("Navn"), kNoteListBoldSmall, false, nullptr, ColumnLeft(0, count) - 2, tabLeft, 1);
    for (int c = first; c <= last; ++c)
        PrintText(note.Column(c).Title(), kNoteListBoldSmall, false, nullptr, kNoteListColumnWidth - 2, tabLeft,
                  ColumnLeft(c - first, count) + 1);
    std::unique_ptr<TZolRowFrame> titles = SliceFrame(count, false, false);
    NewRow(rsUserDefinedPoints, kNoteListRowHeight, titles.get());
}

void TNoteListPrint::PrintNoteSlice(const TPrintNote& note, int first, int count, bool firstOfSlice)
{
    bool continued = first > 0;
    // The first note of a slice skips this test: it already starts at the top, and another page
    // break would leave a page without a note.
    if (!firstOfSlice && RemainingHeight() < kNoteListNoteRoom) {
        NewPage();
        continued = true;
    }
    PrintNoteHeader(note, first, count, continued);
    for (int row = 0; row < note.RowCount(); ++row) {
        PrintText(note.NameColumn().Cell(row), kNoteListSmall, false, nullptr, ColumnLeft(0, count) - 5, tabLeft, 1);
        for (int c = first; c < first + count; ++c)
            PrintText(note.Column(c).Cell(row), kNoteListSmall, true, nullptr, kNoteListColumnWidth - 2, tabRight,
                      ColumnLeft(c - first + 1, count) - 1);
        std::unique_ptr<TZolRowFrame> frame = SliceFrame(count, row % 2 == 0, false);
        // SliceFrame gives shaded cells a top border, but here the bottom border of the row above
        // already draws that line.
        for (int i = 0; i <= count; ++i) {
            TCell& cell = frame->GetCell(i);
            cell.SetBorders(cell.Borders() & ~BorderSetOf(bsTop));
        }
        NewRow(rsUserDefinedPoints, kNoteListRowHeight, frame.get());
        // Tested just when another row follows, so a break never leaves a repeated header with no
        // rows below it.
        if (row + 1 < note.RowCount() && RemainingHeight() < kNoteListRowRoom) {
            NewPage();
            PrintNoteHeader(note, first, count, true);
        }
    }
}

void PrintNoteListPages(TNoNoteManager& manager, int copies, int mode)
{
    auto provider = std::make_shared<TDataProvider>();
    // Each copy is a report of its own, built anew from the manager, while the data provider is
    // shared.
    for (int copy = 0; copy < copies; ++copy) {
        std::shared_ptr<TZolReport> page = MakeReport<TNoteListPrint>(provider, manager);
        if (mode == 1)
            GetReportGeneratorManager().Print(page);
        else
            GetReportGeneratorManager().Preview(page, 1);
    }
}
