#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TDuzoExternalParamAndResult;

// What a formula's chart request hands to the chart window: the series with their legends, the
// point labels, the texts, the divisor, the chart kind and the bar width of every series.
struct TShowGraphicsRequest
{
    std::vector<std::vector<double>> Data;
    QStringList Legends;
    QStringList Labels;
    QString Title;
    QString Subtitle;
    double Scale = 1.0;
    // "X-axis text;Y-axis text".
    QString AxisTexts;
    // A series type code of the chart window; -1 keeps the window's default.
    int ChartKind = -1;
    // Chart types 1 and 2 mark every series as not stacked or stacked.
    bool HasStacking = false;
    bool Stacked = false;
    int BarWidth = 130;
    QString FileName;
    bool Flag = false;
    int Width = 600;
    int Height = 400;
};

// The chart window's side of "ShowGraphics": the library that draws charts installs it. Without
// one the request is dropped (the function still answers true).
using TShowGraphicsHook = std::function<void(const TShowGraphicsRequest& request)>;
// Installs the hook and returns the previous one.
TShowGraphicsHook SetShowGraphicsHook(TShowGraphicsHook hook);

// The chart kind a formula's ChartType selects (-1 for a type without one) and the bar width of a
// width code.
int ShowGraphicsChartKind(int chartType);
int ShowGraphicsBarWidth(int code);

// "ShowGraphics" with 7, 8 or 11 arguments; other argument lists set no result.
void ShowGraphicsFunction(const QString& name, TDuzoExternalParamAndResult& call);
