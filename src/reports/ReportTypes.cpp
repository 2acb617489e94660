/*
 * Turns a side number into a margin field; numbers outside 0 to 2 answer Bottom.
 */
#include "reports/ReportTypes.h"

double& TMargins::operator[](int side)
{
    switch (side) {
    case 0: return Left;
    case 1: return Top;
    case 2: return Right;
    default: return Bottom;
    }
}

double TMargins::operator[](int side) const
{
    return const_cast<TMargins&>(*this)[side];
}
