#include "platform/Currency.h"

#include "platform/Exception.h"

#include <cmath>

namespace vn {

long double RoundHalfToEven(long double value)
{
    return ::roundevenl(value);
}

Currency Currency::FromDouble(double value)
{
    const long double scaled = RoundHalfToEven(static_cast<long double>(value) * kScale);
    // 2^63 itself is out of range; every long double below it converts exactly.
    constexpr long double kLimit = 9223372036854775808.0L;
    if (!(scaled >= -kLimit && scaled < kLimit))
        throw EConvertError(QStringLiteral("%1 is not a valid currency value").arg(value));
    return Currency(static_cast<qint64>(scaled));
}

} // namespace vn
