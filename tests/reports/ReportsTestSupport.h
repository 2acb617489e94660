#pragma once

#include "reports/ReportTypes.h"

#include <QTest>

// Failure output of margin comparisons.
inline char* toString(const TMargins& m)
{
    return QTest::toString(QStringLiteral("(%1, %2, %3, %4)").arg(m.Left).arg(m.Top).arg(m.Right).arg(m.Bottom));
}

Q_DECLARE_METATYPE(TMargins)
