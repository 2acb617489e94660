#pragma once

#include <QtGlobal>

namespace vn {

// Nearest integer with halves to the even neighbour, whatever rounding mode the processor is in.
long double RoundHalfToEven(long double value);

// An amount with four fixed decimals, kept as the value times 10000: the form in which stored
// formats (component streams, older records) hold currency amounts.
class Currency
{
public:
    static constexpr qint64 kScale = 10000;

    constexpr Currency() = default;
    static constexpr Currency FromScaled(qint64 scaled) { return Currency(scaled); }
    // The nearest ten-thousandth, a half going to the even neighbour (0.03125 gives 0.0312), so
    // amounts converted in bulk carry no upward drift. The product is formed in extended precision
    // as the stored formats were written. NaN, infinities and values beyond the range raise
    // EConvertError.
    static Currency FromDouble(double value);

    constexpr qint64 Scaled() const { return m_scaled; }
    double ToDouble() const { return double(m_scaled) / double(kScale); }

    friend constexpr bool operator==(Currency, Currency) = default;

private:
    constexpr explicit Currency(qint64 scaled) : m_scaled(scaled) {}
    qint64 m_scaled = 0;
};

} // namespace vn
