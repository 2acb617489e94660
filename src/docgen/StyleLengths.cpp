/*
 * Converts lengths between numbers and unit-suffixed text, with one shared helper for writing and
 * one for reading, so that both units round and fail alike.
 */
#include "docgen/StyleLengths.h"

#include "System/Base/DecimalRounding.h"

#include <QtGlobal>
#include <cmath>

namespace vn::docgen {

namespace {

QString TwoDecimals(double value)
{
    // The value is rounded half to even first; the formatting then only pads to two decimals.
    return QString::number(RoundHalfEven(2, value), 'f', 2);
}

double NumberBefore(const QString& text, const QString& unit)
{
    // Without the unit the whole text must be a number, so "12pt" read as centimetres gives 0.
    const qsizetype at = text.indexOf(unit);
    bool ok = false;
    const double value = (at >= 0 ? text.left(at) : text).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

} // namespace

QString CmText(double millimetres)
{
    return TwoDecimals(millimetres / 10) + QStringLiteral("cm");
}

QString PtText(double points)
{
    return TwoDecimals(points) + QStringLiteral("pt");
}

double ReadCm(const QString& text)
{
    return NumberBefore(text, QStringLiteral("cm")) * 10;
}

int ReadWholeMm(const QString& text)
{
    // A length far outside any page cannot be meant; it is held to the integer range.
    return int(qBound(-1e9, RoundHalfEven(0, ReadCm(text)), 1e9));
}

double ReadPt(const QString& text)
{
    return NumberBefore(text, QStringLiteral("pt"));
}

} // namespace vn::docgen
