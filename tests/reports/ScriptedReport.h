#pragma once

#include "ReportsTestSupport.h"
#include "reports/ZolReport.h"
#include "System/Data/DataProvider.h"

#include <QHash>
#include <functional>
#include <memory>

// A report class whose header, body and footer are given by the test. The steps run while the
// pages are generated, so the measuring canvas is there; the helpers reach the layout steps a
// report class prints with.
class ScriptedReport : public TZolReport
{
public:
    explicit ScriptedReport(const QString& name = QStringLiteral("Scripted"),
                            TDataProviderRef provider = std::make_shared<TDataProvider>())
        : TZolReport(std::move(provider), name)
    {
    }

    // Above 0: generation measures with FixedWidthCanvas of that character width instead of the
    // fonts (8 gives every row 40 units).
    int FixedCharWidth = 0;
    // The macros the report answers, by name with its "%".
    QHash<QString, QString> Macros;

    std::function<void(ScriptedReport&, int)> Header;
    std::function<void(ScriptedReport&)> Body;
    std::function<void(ScriptedReport&, int)> Footer;
    std::function<void(ScriptedReport&, int)> RunOnHeading;
    int BodyRuns = 0;
    int EndRuns = 0;

    void PrintPageHeader(int page) override
    {
        if (Header)
            Header(*this, page);
    }
    void PrintBody() override
    {
        ++BodyRuns;
        if (Body)
            Body(*this);
    }
    void PrintPageFooter(int page) override
    {
        if (Footer)
            Footer(*this, page);
    }
    void PrintRunOnHeading(int page) override
    {
        if (RunOnHeading)
            RunOnHeading(*this, page);
    }
    void EndReport() override { ++EndRuns; }
    void GetMacroValue(const QString& name, QString& value) override { value = Macros.value(name, name); }
    std::unique_ptr<IMeasuringCanvas> CreateMeasuringCanvas() override
    {
        if (FixedCharWidth > 0)
            return std::make_unique<FixedWidthCanvas>(FixedCharWidth);
        return TZolReport::CreateMeasuringCanvas();
    }

    // Places a label as it is, not cut to the width.
    void Text(const QString& text, double x, TTabAlignment alignment = tabLeft,
              const QString& alias = QStringLiteral("NM"), const TZolFrame* frame = nullptr,
              double width = TPrnTextObj::kTextWidth)
    {
        AddTextObject(text, alias, text, vkText, false, frame, width, false, alignment, x);
    }
    // A label as the print operations place one: cut to the width on the page.
    void Caption(const QString& text, double x, double width)
    {
        PrintText(text, QStringLiteral("NM"), false, nullptr, width, tabLeft, x);
    }
    // A number as the print operations place one: shown formatted, exported plain with a point.
    void Number(const QString& display, const QString& exportText, double x, TTabAlignment alignment = tabRight,
                const QString& alias = QStringLiteral("NM"))
    {
        AddTextObject(display, alias, exportText, vkNumber, display.isEmpty(), nullptr, TPrnTextObj::kTextWidth, true,
                      alignment, x);
    }
    void PageNo(const QString& format, double x, TTabAlignment alignment)
    {
        auto object = std::make_unique<TPrnPageNoObj>(*this, format);
        object->X = x;
        object->Alignment = alignment;
        object->FontAlias = QStringLiteral("NM");
        PlaceObject(std::move(object));
    }
    void Line(std::uint8_t penWidth, double startX, double endX)
    {
        PlaceObject(std::make_unique<TPrnLineObj>(*this, penWidth, true, startX, 0, endX, 0));
    }
    void EndRow(TRowSpacing spacing = rs1, int points = 12, const TZolRowFrame* rowFrame = nullptr)
    {
        PlaceRowEnd(spacing, points, rowFrame);
    }
    void NextPage() { StartNextPage(); }
};

inline std::shared_ptr<ScriptedReport> MakeScriptedReport()
{
    return MakeReport<ScriptedReport>();
}
