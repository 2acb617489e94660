/*
 * Lays out the collected shipments as a landscape list with a heading, column titles and a
 * numbered footer. AddShipment fills the rows before the report goes to Print or Preview, and
 * PrintBody reads them from there. The header and the body take their positions from the same
 * column table, which keeps titles and cells aligned.
 */
#include "altinn/AltinnStatusReport.h"

#include "altinn/AltinnManager.h"
#include "reports/ReportGeneratorManager.h"
#include "System/Data/DataProvider.h"

namespace {

const QString kAltinnStatusReportTitle = QStringLiteral("Oversikt over forsendelser til Altinn");

// Each x is the previous x plus its width plus a gap of 2: 0 + 20 + 2 = 22, 22 + 110 + 2 = 134,
// and so on until the last column ends at 272. Widening a column means moving those to its right.
struct AltinnStatusReportColumn
{
    const char* title;
    double x;
    double width;
};

// Positions and widths in mm, as laid out for landscape A4.
constexpr AltinnStatusReportColumn kAltinnStatusReportColumns[] = {
    {"Org.nr.", 0, 20}, {"Navn", 22, 110}, {"Skjema", 134, 50}, {"Eksportert", 186, 34}, {"Status", 222, 50}};

} // namespace

TAltinnBaseReport::TAltinnBaseReport(const QString& name) : TZolReport(std::make_shared<TDataProvider>(), name) {}

void TAltinnBaseReport::AfterConstruction()
{
    // The base class finishes first, so the manager hears of the report only after that step.
    // Without a manager the notice is skipped.
    TZolReport::AfterConstruction();
    if (TAltinnManager* manager = TAltinnManager::Instance())
        manager->StatusReportCreated();
}

TAltinnStatusReport::TAltinnStatusReport() : TAltinnBaseReport(kAltinnStatusReportTitle)
{
    SetOrientation(poLandscape);
}

void TAltinnStatusReport::AddShipment(const QString& orgNo, const QString& name, const QString& schema,
                                      const QString& exported, const QString& status)
{
    m_shipments.push_back({orgNo, name, schema, exported, status});
}

bool TAltinnStatusReport::Print(const std::shared_ptr<TAltinnStatusReport>& report)
{
    return GetReportGeneratorManager().Print(report);
}

bool TAltinnStatusReport::Preview(const std::shared_ptr<TAltinnStatusReport>& report)
{
    return GetReportGeneratorManager().Preview(report, 1);
}

void TAltinnStatusReport::PrintRule()
{
    // The width is asked for at each call, so the rule follows the page format in use.
    AddLine(1, true, 0, 0, GetPrintableWidth(), 0);
}

void TAltinnStatusReport::PrintPageHeader(int page)
{
    TAltinnBaseReport::PrintPageHeader(page);
    PrintText(kAltinnStatusReportTitle, QStringLiteral("H1"), false, nullptr, -1, tabLeft, 0);
    NewRow(rs2, 12);
    // The titles are stored as plain char pointers and decoded as UTF-8 here, so a title with
    // Norwegian letters has to be UTF-8 in the source.
    for (const AltinnStatusReportColumn& column : kAltinnStatusReportColumns)
        PrintText(QString::fromUtf8(column.title), QStringLiteral("BM"), false, nullptr, column.width, tabLeft, column.x);
    NewRow(rs1, 12);
    PrintRule();
}

void TAltinnStatusReport::PrintBody()
{
    TAltinnBaseReport::PrintBody();
    // A page without body rows is dropped; an empty list still prints its header and footer.
    if (m_shipments.empty()) {
        PrintText(QString(), QStringLiteral("NM"), false, nullptr, -1, tabLeft, 0);
        NewRow(rs1, 12);
    }
    for (const TShipmentData& row : m_shipments) {
        // These texts must stand in the order of the column table, since the index c picks both
        // the text and its position. A new column needs a change here, in the table and in the
        // loop's limit.
        const QString texts[] = {row.OrgNo, row.Name, row.Schema, row.Exported, row.Status};
        for (int c = 0; c < 5; ++c) {
            const AltinnStatusReportColumn& column = kAltinnStatusReportColumns[c];
            PrintText(texts[c], QStringLiteral("NM"), true, nullptr, column.width, tabLeft, column.x);
        }
        NewRow(rs1, 12);
    }
}

void TAltinnStatusReport::PrintPageFooter(int page)
{
    TAltinnBaseReport::PrintPageFooter(page);
    NewRow(rs1, 12);
    PrintRule();
    NewRow(rs1, 12);
    PrintPageNo(QStringLiteral("Side %P"), QStringLiteral("NS"), nullptr, tabLeft, 0);
}
