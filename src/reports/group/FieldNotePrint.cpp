/*
 * Lays field notes out as reports and passes them to the report generator manager. PrintNote holds
 * the layout of a single note: the one-note report calls it once, the compact report once per note
 * of its list under shared caption headings. The page header is left to a handler that comes in
 * with the report. RegisterFieldNotePrint installs two callbacks that build the one-note report
 * and go through PrintOrPreviewFieldNoteReport, which chooses between one preview and repeated
 * prints.
 */
#include "reports/group/FieldNotePrint.h"

#include "System/Base/ZolFormatting.h"
#include "framework/FieldNotesModelManager.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/RendableReport.h"
#include "System/Data/DataProvider.h"

namespace {

// A row ended with the given extra space: 0 single, 1 one and a half, 2 double.
constexpr TRowSpacing kSpace0 = rs1;
constexpr TRowSpacing kSpace1 = rs15;
constexpr TRowSpacing kSpace2 = rs2;
// Room of the amount beside a wrapped line text, and where "Sum:" starts before the right edge.
constexpr double kLineAmountRoom = 40;
constexpr double kSumRoom = 35;

// Item amounts and their sum both go through here, so a change of format keeps them alike.
QString NoteAmount(double value)
{
    return FormatAmount(value, 2, 2, false, true, true);
}

} // namespace

// The unit is kept as a bare pointer and may be null, as it is for notes printed from the
// worksheets.
TFieldNotesPrintBase::TFieldNotesPrintBase(TZOLStorageUnit* unit, TDataProviderRef dataProvider, const QString& name,
                                           TPrintFieldNoteHeader onPrintFieldNoteHeader)
    : TZolReport(std::move(dataProvider), name),
      m_storageUnit(unit),
      m_onPrintFieldNoteHeader(std::move(onPrintFieldNoteHeader))
{
}

// The base header runs first; the handler then gets the report itself and can print on from there.
// An empty std::function throws when called, hence the test.
void TFieldNotesPrintBase::PrintPageHeader(int page)
{
    TZolReport::PrintPageHeader(page);
    if (m_onPrintFieldNoteHeader)
        m_onPrintFieldNoteHeader(this, page);
}

// A note without items gets no calculation block and one with an empty comment no annotation
// block, so a bare note is just its title.
void TFieldNotesPrintBase::PrintNote(const IFieldNote& note)
{
    const double width = GetPrintableWidth();
    PrintLongText(note.Title(), QStringLiteral("BM"), 0, width, rs1, 0, false);
    NewRow(kSpace1, 0);
    if (note.ItemCount() > 0) {
        PrintText(kFieldNotesCalculations, QStringLiteral("BS"), false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
        NewRow(kSpace0, 0);
        PrintText(kFieldNotesText, QStringLiteral("NS"), false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
        PrintText(kFieldNotesAmount, QStringLiteral("NS"), false, nullptr, TPrnTextObj::kTextWidth, tabRight, width);
        NewRow(kSpace1, 0);
        double sum = 0;
        for (int i = 0; i < note.ItemCount(); ++i) {
            const TFieldNoteItem& item = note.Item(i);
            // A line is dropped when both parts are blank. Items ("Rent", 100), ("", 0) and ("",
            // 50.5) give two lines and the sum 150.5; a text with the value 0 still prints.
            if (item.Text.isEmpty() && item.Value == 0)
                continue;
            // The amount goes out before the text: the text may wrap over several rows, and the
            // amount belongs beside the first of them.
            PrintText(NoteAmount(item.Value), QStringLiteral("NS"), true, nullptr, TPrnTextObj::kTextWidth, tabRight,
                      width);
            PrintLongText(item.Text, QStringLiteral("NS"), 0, width - kLineAmountRoom, rs1, 0, false);
            NewRow(kSpace1, 0);
            sum += item.Value;
        }
        PrintText(kFieldNotesSum, QStringLiteral("BS"), false, nullptr, TPrnTextObj::kTextWidth, tabLeft, width - kSumRoom);
        PrintText(NoteAmount(sum), QStringLiteral("BS"), true, nullptr, TPrnTextObj::kTextWidth, tabRight, width);
        NewRow(kSpace0, 0);
    }
    if (!note.Comment().isEmpty()) {
        PrintText(kFieldNotesAnnotations, QStringLiteral("BS"), false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
        NewRow(kSpace0, 0);
        PrintLongText(note.Comment(), QStringLiteral("NS"), 0, width, rs1, 0, false);
        NewRow(kSpace0, 0);
    }
}

// The base is initialised before m_note, so the caption and title are read while note still holds
// its pointer; the move comes after. The note must not be null.
TFieldNotesPrint::TFieldNotesPrint(TZOLStorageUnit* unit, TDataProviderRef dataProvider, IFieldNotePtr note,
                                   TPrintFieldNoteHeader onPrintFieldNoteHeader)
    : TFieldNotesPrintBase(unit, std::move(dataProvider), note->Caption() + QStringLiteral("  ") + note->Title(),
                           std::move(onPrintFieldNoteHeader)),
      m_note(std::move(note))
{
}

void TFieldNotesPrint::PrintBody()
{
    PrintNote(*m_note);
}

// The list is held by reference, so it must outlive the report.
TFieldNotesPrintCompact::TFieldNotesPrintCompact(TZOLStorageUnit* unit, TDataProviderRef dataProvider,
                                                 const TFieldNoteList& list,
                                                 TPrintFieldNoteHeader onPrintFieldNoteHeader)
    : TFieldNotesPrintBase(unit, std::move(dataProvider), QString(), std::move(onPrintFieldNoteHeader)),
      m_noteList(list)
{
}

void TFieldNotesPrintCompact::PrintBody()
{
    PrintText(kFieldNotesAllFieldNotes, QStringLiteral("H2"), false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
    NewRow(kSpace2, 0);
    QString lastCaption;
    for (int i = 0; i < m_noteList.Count(); ++i) {
        const IFieldNotePtr note = m_noteList.GetNote(i);
        // The caption is compared with the previous note's only: captions A, A, B, A give the
        // headings A, B, A. Notes with an empty caption at the start of the list get no heading,
        // as lastCaption starts empty.
        if (note->Caption() != lastCaption) {
            NewRow(kSpace1, 0);
            PrintText(note->Caption(), QStringLiteral("BL"), false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
            NewRow(kSpace0, 0);
            lastCaption = note->Caption();
        }
        PrintNote(*note);
        NewRow(kSpace2, 0);
    }
}

void PrintOrPreviewFieldNoteReport(const std::shared_ptr<TZolReport>& report, bool preview, int copies)
{
    // This test comes before the preview branch, so 0 copies also suppresses the preview.
    if (copies <= 0)
        return;
    TReportGeneratorManager& manager = GetReportGeneratorManager();
    if (preview) {
        manager.Preview(report, 1);
        return;
    }
    for (int copy = 0; copy < copies; ++copy)
        manager.Print(report);
}

void RegisterFieldNotePrint()
{
    SetFieldNoteReportPrinter([](TZOLStorageUnit* unit, const IFieldNotePtr& note, bool preview, int copies,
                                 const TPrintFieldNoteHeader& header) {
        auto report = MakeReport<TFieldNotesPrint>(unit, std::make_shared<TDataProvider>(), note, header);
        PrintOrPreviewFieldNoteReport(report, preview, copies);
    });
    // The worksheets print a note without a document's header handler.
    SetFieldNotePrinter([](const IFieldNotePtr& note, bool preview, int, int copies, const TPrintFieldNoteHeader& header) {
        // The unnamed int argument is not used here, and the null unit means StorageUnit() answers
        // null for such a report.
        auto report = MakeReport<TFieldNotesPrint>(nullptr, std::make_shared<TDataProvider>(), note, header);
        PrintOrPreviewFieldNoteReport(report, preview, copies);
    });
}
