/*
 * Turns a formula's chart call into a TShowGraphicsRequest and passes it to an installed hook.
 * ShowGraphicsFunction first settles which of three argument lists was given, then splits the
 * encoded arguments into series, legends and labels and looks up the chart kind and bar width. The
 * hook sits in one process-wide slot and must be installed before a call for the request to reach
 * it.
 */
#include "Engines/DuzoApi/ShowGraphicsFunction.h"

#include "Engines/DuzoApi/DuzoExternalFunction.h"
#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "System/Base/LocaleValueTexts.h"

#include <QLocale>
#include <utility>

using namespace vn::duzo;

namespace {

TShowGraphicsHook& GraphicsHook()
{
    static TShowGraphicsHook hook;
    return hook;
}

// The list items of an encoded argument; none for Nothing.
QStringList ListItems(const TBinParamObj& param, bool unquote)
{
    QStringList items;
    if (param.GetValueType() == vtEncoded)
        SplitDuzoList(items, DecodeEncoded(param.GetAsEncoded()), unquote, true);
    return items;
}

// A number of a series: the user's number format first; the core writes its numbers with a
// point, so a text with a point reads as well. Nothing and any other text count as 0.
double SeriesValue(const QString& text)
{
    const QString trimmed = text.trimmed();
    double value = 0;
    if (TryStrToFloat(trimmed, value))
        return value;
    bool ok = false;
    // Runs only after the user's format has refused the text, so a text that both formats accept
    // keeps the user's reading.
    value = QLocale::c().toDouble(trimmed, &ok);
    return ok ? value : 0;
}

// The outer split leaves quotes alone because each item is split again; the inner one removes
// them. "[[1,2],[3]]" gives {1,2} and {3}.
std::vector<std::vector<double>> SeriesOf(const TBinParamObj& param)
{
    std::vector<std::vector<double>> data;
    for (const QString& series : ListItems(param, false)) {
        QStringList values;
        SplitDuzoList(values, series.trimmed(), true, true);
        // Added before the values are converted, so a series without values still holds its index
        // and later series keep theirs.
        std::vector<double>& out = data.emplace_back();
        for (const QString& value : values)
            out.push_back(SeriesValue(value));
    }
    return data;
}

QString TextOf(const TBinParamObj& param)
{
    return param.GetValueType() == vtString ? param.GetAsString() : QString();
}

int GraphIntegerOr(const TBinParamObj& param, int nothing)
{
    return param.GetValueType() == vtInteger ? int(param.GetAsInteger()) : nothing;
}

} // namespace

TShowGraphicsHook SetShowGraphicsHook(TShowGraphicsHook hook)
{
    return std::exchange(GraphicsHook(), std::move(hook));
}

int ShowGraphicsChartKind(int chartType)
{
    // Indexed by chart type, 0 to 23: type 3 gives kind 8 and type 9 gives kind 2. Types 1 and 2
    // share kind 1.
    static const int kinds[] = {0, 1, 1, 8, 9, 11, 12, 3, 4, 2, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    return chartType >= 0 && chartType < int(std::size(kinds)) ? kinds[chartType] : -1;
}

int ShowGraphicsBarWidth(int code)
{
    switch (code) {
    case 0: return 40;
    case 1: return 60;
    case 2: return 80;
    case 4: return 130;
    case 5: return 150;
    default: return 100;
    }
}

void ShowGraphicsFunction(const QString&, TDuzoExternalParamAndResult& call)
{
    // The first argument list that matches is used.
    const bool seven = call.ValidParameters({vtEncoded, vtEncoded, vtEncoded, vtString, vtString, vtDouble, vtString});
    const bool eight = !seven && call.ValidParameters({vtEncoded, vtEncoded, vtEncoded, vtString, vtString, vtDouble,
                                                       vtString, vtInteger});
    const bool eleven = !seven && !eight
                        && call.ValidParameters({vtEncoded, vtEncoded, vtEncoded, vtString, vtString, vtDouble,
                                                 vtString, vtInteger, vtInteger, vtString, vtBoolean});
    if (!seven && !eight && !eleven)
        return;
    // The conditions keep GetParam inside the argument list: index 8 is read only with eleven
    // arguments. Seven arguments give code 4, a bar width of 130; eight give code 3, which falls
    // to the default of 100.
    const int chartType = seven ? 0 : GraphIntegerOr(call.GetParam(7), 0);
    const int widthCode = seven ? 4 : eight ? 3 : GraphIntegerOr(call.GetParam(8), 4);
    TShowGraphicsRequest request;
    if (eleven) {
        request.FileName = TextOf(call.GetParam(9));
        request.Flag = call.GetParam(10).GetValueType() == vtBoolean && call.GetParam(10).GetAsBoolean();
    }
    request.Data = SeriesOf(call.GetParam(0));
    request.Legends = ListItems(call.GetParam(1), true);
    request.Labels = ListItems(call.GetParam(2), true);
    request.Title = TextOf(call.GetParam(3));
    request.Subtitle = TextOf(call.GetParam(4));
    request.Scale = call.GetParam(5).GetValueType() == vtDouble ? call.GetParam(5).GetAsDouble() : 1.0;
    request.AxisTexts = TextOf(call.GetParam(6));
    request.ChartKind = ShowGraphicsChartKind(chartType);
    // Taken from the chart type, since ShowGraphicsChartKind gives 1 for both and the difference
    // would be lost.
    request.HasStacking = chartType == 1 || chartType == 2;
    request.Stacked = chartType == 2;
    request.BarWidth = ShowGraphicsBarWidth(widthCode);
    // Calling an empty std::function would throw std::bad_function_call.
    if (GraphicsHook())
        GraphicsHook()(request);
    call.SetResultBoolean(true);
}
