/*
 * Prints an acquisition module's export fields and debug rows as two plain tables. The constructor
 * turns both into lists of texts, so PrintBody works from those copies and does not go back to the
 * module. PrintTable lays out either list in columns of fixed width, and PreviewAcqDebugPrint
 * builds the report and passes it to the report generator manager.
 */
#include "reports/group/AcqDebugPrint.h"

#include "group/AcquisitionModule.h"
#include "reports/ReportGeneratorManager.h"
#include "System/Data/DataProvider.h"

namespace {
const QString kDebugHeadFont = QStringLiteral("BM");
const QString kDebugRowFont = QStringLiteral("NS");
constexpr int kDebugRowHeight = 10;
constexpr double kDebugColumnWidth = 24;
} // namespace

TDebugAcqPrint::TDebugAcqPrint(TDataProviderRef dataProvider, TAcquisitionModule& module)
    : TZolReport(std::move(dataProvider), QStringLiteral("Debug"))
{
    for (const TExportField& field : module.ExportFields().Fields()) {
        const TValuePath& path = field.Path;
        // The order of the texts must follow the captions in PrintBody, which are matched by
        // position alone; the instance therefore stands between the second and third word.
        m_fields.push_back({QString::number(path.Words[0]), QString::number(path.Words[1]),
                            QString::number(path.Instance()), QString::number(path.Words[2]),
                            field.Address.CompanyId, QString::number(field.Address.AmRowId),
                            QString::number(field.Address.Column)});
    }
    for (const TAmDebugRow& row : module.DebugRows())
        m_rows.push_back({QString::number(row.RowId), row.AmRowCaption, QString::number(row.RmType), row.RmCaption,
                          QString::number(row.GridRow)});
}

void TDebugAcqPrint::PrintTable(const QString& heading, const QStringList& captions,
                                const std::vector<QStringList>& lines)
{
    PrintText(heading, kDebugHeadFont, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
    NewRow(rsUserDefinedPoints, kDebugRowHeight);
    // Counts the data lines without the caption line; an empty list still prints its heading, a
    // count of 0 and the captions.
    PrintText(QStringLiteral("Number of rows: %1").arg(lines.size()), kDebugRowFont, false, nullptr,
              TPrnTextObj::kTextWidth, tabLeft, 0);
    NewRow(rsUserDefinedPoints, kDebugRowHeight);
    const auto printLine = [&](const QStringList& texts, const QString& font) {
        // Column c starts at c * 24, so the seventh export field column starts at 144. All texts
        // of a line share one row, hence NewRow only after the loop.
        for (int c = 0; c < texts.size(); ++c)
            PrintText(texts[c], font, false, nullptr, kDebugColumnWidth, tabLeft, c * kDebugColumnWidth);
        NewRow(rsUserDefinedPoints, kDebugRowHeight);
    };
    printLine(captions, kDebugHeadFont);
    for (const QStringList& line : lines)
        printLine(line, kDebugRowFont);
    NewRow(rsUserDefinedPoints, kDebugRowHeight);
}

void TDebugAcqPrint::PrintBody()
{
    PrintTable(QStringLiteral("Exportfields"),
               {QStringLiteral("Root"), QStringLiteral("Form"), QStringLiteral("Instance"), QStringLiteral("Field"),
                QStringLiteral("CompanyId"), QStringLiteral("AMRowId"), QStringLiteral("ColumnType")},
               m_fields);
    PrintTable(QStringLiteral("Acquisition module rows"),
               {QStringLiteral("RowId"), QStringLiteral("AmRowCaption"), QStringLiteral("RmType"),
                QStringLiteral("RmCaption"), QStringLiteral("GridRow")},
               m_rows);
}

void PreviewAcqDebugPrint(TAcquisitionModule& module)
{
    // The new data provider only satisfies the report's constructor; PrintBody asks it for
    // nothing.
    GetReportGeneratorManager().Preview(MakeReport<TDebugAcqPrint>(std::make_shared<TDataProvider>(), module), 1);
}
