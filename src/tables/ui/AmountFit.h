#pragma once

#include <QFontMetrics>
#include <QString>

// What a cell shows of an amount in the width it has: the amount whole where it fits; else an
// ellipsis, which the user knows as "more than shows here", the whole amount in the cell's
// tooltip. A run of "#" read as a fault, and an amount cut mid-number reads as another amount.
inline const QString kAmountCut = QStringLiteral("\u2026");

inline QString FittedAmount(const QString& text, const QFontMetrics& metrics, int width, bool& cut)
{
    cut = !text.isEmpty() && metrics.horizontalAdvance(text) > width;
    return cut ? kAmountCut : text;
}
