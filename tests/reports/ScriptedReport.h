#pragma once

#include "reports/ZolReport.h"
#include "reports/data/DataProvider.h"

#include <functional>
#include <memory>

// A report class whose header, body and footer are given by the test. The steps run while the
// pages are generated, so the measuring canvas is there; the helpers reach the layout steps a
// report class prints with.
class ScriptedReport : public TZolReport
{
public:
    explicit ScriptedReport(const QString& name = QStringLiteral("Scripted"))
        : TZolReport(std::make_shared<TDataProvider>(), name)
    {
    }

    std::function<void(ScriptedReport&, int)> Header;
    std::function<void(ScriptedReport&)> Body;
    std::function<void(ScriptedReport&, int)> Footer;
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
    void EndReport() override { ++EndRuns; }

    // Places a label and answers it.
    TPrnTextObj* Text(const QString& text, double x, TTabAlignment alignment = tabLeft,
                      const QString& alias = QStringLiteral("NM"), const TZolFrame* frame = nullptr,
                      double width = TPrnTextObj::kTextWidth)
    {
        auto object = std::make_unique<TPrnTextObj>(*this);
        object->DisplayText = text;
        object->ExportText = text;
        object->X = x;
        object->Alignment = alignment;
        object->FontAlias = alias;
        object->Width = width;
        if (frame)
            object->Frame = frame->Clone();
        TPrnTextObj* placed = object.get();
        PlaceObject(std::move(object));
        return placed;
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
