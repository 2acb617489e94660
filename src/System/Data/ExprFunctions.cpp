/*
 * Evaluates the built-in functions of expressions: type casts, numeric functions, text functions
 * and IF. CreateBuiltInFunction turns a name into a node through the name tables, and the node
 * takes over the parameter list. Nothing is computed at construction; reading a value checks the
 * parameters, reads them and then calculates. Failure travels in two ways: the TExprError
 * argument, which the nodes pass down to their parameters, and exceptions for wrong parameters or
 * undefined arithmetic. Numeric and text nodes leave reads outside their own type to the
 * conversions of TExpression.
 */
#include "System/Data/ExprFunctions.h"

#include "System/Base/DecimalRounding.h"
#include "System/Data/ExprOperators.h"

#include <array>
#include <climits>
#include <cmath>

namespace {

// A position here is a TExprType value in both directions: the factory casts the found index to
// the type, and Source uses the type as the index. The order must follow that enum.
const std::array<QString, 4> kCastNames = {QStringLiteral("STRING"), QStringLiteral("FLOAT"),
                                           QStringLiteral("INTEGER"), QStringLiteral("BOOLEAN")};

// Ordered as TMathFunction, since FindFunction casts the index: ROUND at 1 is mfRound and POWER at
// 13 is mfPower. A new function needs the same place in both.
const std::array<QString, 14> kMathNames = {
    QStringLiteral("TRUNC"), QStringLiteral("ROUND"), QStringLiteral("ABS"), QStringLiteral("ARCTAN"),
    QStringLiteral("COS"),   QStringLiteral("EXP"),   QStringLiteral("FRAC"), QStringLiteral("INT"),
    QStringLiteral("LN"),    QStringLiteral("PI"),    QStringLiteral("SIN"),  QStringLiteral("SQR"),
    QStringLiteral("SQRT"),  QStringLiteral("POWER")};

const std::array<QString, 5> kStringNames = {QStringLiteral("UPPER"), QStringLiteral("LOWER"),
                                             QStringLiteral("COPY"), QStringLiteral("POS"),
                                             QStringLiteral("LENGTH")};
// Exact counts, indexed by TStringFunction like the names above: COPY takes 3 and POS takes 2.
const std::array<int, 5> kStringParameterCounts = {1, 1, 3, 2, 1};

// Rounding to the nearest whole number, halves to the even one, without the tolerance of
// amounts: ROUND of 2.5000000000000004 is 3.
constexpr std::uint8_t kPlainNearest = 10;

// The comparison is case-sensitive, so a name that was not upper-cased is not found and gives -1.
template <std::size_t N>
int IndexOfName(const std::array<QString, N>& names, const QString& name)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name)
            return int(i);
    }
    return -1;
}

[[noreturn]] void RaiseInvalidFloatOperation()
{
    throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
}

} // namespace

// ---- TFunction ----

TFunction::TFunction(TParameterListRef parameters) : m_parameters(std::move(parameters))
{
    // One more than the tallest parameter, so a function without parameters has height 1. The
    // member is read because the constructor argument has already been moved from.
    SetHeight((m_parameters ? m_parameters->MaxHeight() : 0) + 1);
}

void TFunction::RaiseInvalidParameter(const QString& name)
{
    throw EExpression(QStringLiteral("Invalid parameter to %1").arg(name));
}

// ---- TTypeCast ----

TTypeCast::TTypeCast(TExprType target, TParameterListRef parameters)
    : TFunction(std::move(parameters)), m_target(target)
{
}

const TExpression& TTypeCast::Source() const
{
    // Only a missing first parameter is an error; further ones are ignored, so INTEGER(a, b) reads
    // a.
    if (ParameterCount() < 1)
        RaiseInvalidParameter(kCastNames[m_target]);
    return *Param(0);
}

QString TTypeCast::AsString(TExprError& error) const
{
    return Source().AsString(error);
}

double TTypeCast::AsFloat(TExprError& error) const
{
    return Source().AsFloat(error);
}

int TTypeCast::AsInteger(TExprError& error) const
{
    return Source().AsInteger(error);
}

bool TTypeCast::AsBoolean(TExprError& error) const
{
    return Source().AsBoolean(error);
}

// ---- TMathExpression ----

TMathExpression::TMathExpression(TMathFunction function, TParameterListRef parameters)
    : TFunction(std::move(parameters)), m_function(function)
{
}

bool TMathExpression::FindFunction(const QString& name, TMathFunction& function)
{
    const int index = IndexOfName(kMathNames, name);
    // The output is written only on a match; CreateBuiltInFunction passes an uninitialised
    // variable and relies on the result before using it.
    if (index >= 0)
        function = TMathFunction(index);
    return index >= 0;
}

TExprType TMathExpression::ExprType() const
{
    // ABS counts as Float even over an Integer parameter, although AsInteger has a separate path
    // for it.
    return m_function == mfTrunc || m_function == mfRound ? ttInteger : ttFloat;
}

void TMathExpression::CheckParameters() const
{
    // PI reads no parameters, so whatever was written between its parentheses is accepted.
    if (m_function == mfPi)
        return;
    const int count = ParameterCount();
    bool valid = count == (m_function == mfPower ? 2 : 1);
    // A wrong count skips this loop. Asking the type of an IF parameter evaluates that parameter's
    // condition.
    for (int i = 0; valid && i < count; ++i)
        valid = Param(i)->ExprType() != ttString;
    if (!valid)
        RaiseInvalidParameter(kMathNames[m_function]);
}

double TMathExpression::FloatValue(double x, TExprError& error) const
{
    switch (m_function) {
    case mfAbs: return std::fabs(x);
    case mfArcTan: return std::atan(x);
    case mfCos: return CheckedFloat(std::cos(x));
    case mfExp: return CheckedFloat(std::exp(x));
    // The fraction keeps the sign: -2.75 gives -0.75 here and -2 from INT.
    case mfFrac: return CheckedFloat(x - std::trunc(x));
    case mfInt: return std::trunc(x);
    // Zero and negative values are caught beforehand because std::log would return minus infinity
    // or NaN for them instead of raising.
    case mfLn:
        if (x == 0)
            throw EZeroDivide(QStringLiteral("Floating point division by zero"));
        if (x < 0)
            RaiseInvalidFloatOperation();
        return CheckedFloat(std::log(x));
    case mfSin: return CheckedFloat(std::sin(x));
    case mfSqr: return CheckedFloat(x * x);
    case mfSqrt:
        if (x < 0)
            RaiseInvalidFloatOperation();
        return std::sqrt(x);
    // The second parameter is read only here, as the other functions have just x.
    case mfPower: return ExprPower(x, Param(1)->AsFloat(error));
    default: return x;
    }
}

double TMathExpression::AsFloat(TExprError& error) const
{
    if (ExprType() != ttFloat)
        return TExpression::AsFloat(error);
    CheckParameters();
    // An error already set by the caller ends the evaluation before a parameter is read.
    if (error != eeNone)
        return 0;
    if (m_function == mfPi)
        return 3.141592653589793;
    const double x = Param(0)->AsFloat(error);
    const double value = FloatValue(x, error);
    // Tested after FloatValue because POWER reads its exponent in there and may set the error too.
    return error != eeNone ? 0 : value;
}

int TMathExpression::AsInteger(TExprError& error) const
{
    if (m_function != mfTrunc && m_function != mfRound && m_function != mfAbs)
        return TExpression::AsInteger(error);
    CheckParameters();
    if (error != eeNone)
        return 0;
    if (m_function == mfAbs) {
        const int value = Param(0)->AsInteger(error);
        // Negated as unsigned to avoid signed overflow: -5 gives 5, while INT_MIN comes back as
        // INT_MIN.
        return value < 0 ? int(0u - std::uint32_t(value)) : value;
    }
    const double x = Param(0)->AsFloat(error);
    if (error != eeNone)
        return 0;
    // The range test below applies to the whole number, not to x: 2147483647.6 truncates to
    // 2147483647, which fits, but rounds to 2147483648, which raises. It is written as a negated
    // inside test because comparisons with NaN are false, so NaN raises as well.
    const double whole = m_function == mfTrunc ? std::trunc(x) : DecimalRoundDefault(x, 0, kPlainNearest);
    // Outside the 32-bit range (or not a number) there is no Integer to give.
    if (!(whole >= double(INT_MIN) && whole <= double(INT_MAX)))
        RaiseInvalidParameter(kMathNames[m_function]);
    return int(whole);
}

// ---- TStringExpression ----

TStringExpression::TStringExpression(TStringFunction function, TParameterListRef parameters)
    : TFunction(std::move(parameters)), m_function(function)
{
}

bool TStringExpression::FindFunction(const QString& name, TStringFunction& function)
{
    const int index = IndexOfName(kStringNames, name);
    if (index >= 0)
        function = TStringFunction(index);
    return index >= 0;
}

TExprType TStringExpression::ExprType() const
{
    return m_function == sfPos || m_function == sfLength ? ttInteger : ttString;
}

void TStringExpression::CheckParameters() const
{
    bool valid = ParameterCount() == kStringParameterCounts[m_function];
    // Only the position and count of COPY have their types checked, and a Float raises there; text
    // parameters may have any type since they are read as strings. Testing valid first keeps Param
    // from being called beyond a short list.
    for (int i = 1; valid && m_function == sfCopy && i < 3; ++i) {
        const TExprType type = Param(i)->ExprType();
        valid = type == ttInteger || type == ttBoolean;
    }
    if (!valid)
        RaiseInvalidParameter(kStringNames[m_function]);
}

QString TStringExpression::AsString(TExprError& error) const
{
    if (ExprType() != ttString)
        return TExpression::AsString(error);
    CheckParameters();
    if (error != eeNone)
        return QString();
    const QString text = Param(0)->AsString(error);
    switch (m_function) {
    case sfUpper: return text.toUpper();
    case sfLower: return text.toLower();
    // Only COPY gets here, as POS and LENGTH left through the type test above.
    default: {
        // Positions count from 1, and lower ones are raised to 1 without shortening the count:
        // COPY of ABCDE from 0 for 2 gives AB.
        const int position = std::max(Param(1)->AsInteger(error), 1);
        const int count = Param(2)->AsInteger(error);
        if (error != eeNone || position > text.size() || count <= 0)
            return QString();
        // QString::mid counts from 0 and stops at the end of the text: COPY of ABCDE from 4 for 10
        // becomes mid(3, 10) and gives DE.
        return text.mid(position - 1, count);
    }
    }
}

int TStringExpression::AsInteger(TExprError& error) const
{
    if (ExprType() != ttInteger)
        return TExpression::AsInteger(error);
    CheckParameters();
    if (error != eeNone)
        return 0;
    const QString first = Param(0)->AsString(error);
    // The length is in UTF-16 code units, so a character outside the basic plane counts as 2.
    if (m_function == sfLength)
        return int(first.size());
    const QString text = Param(1)->AsString(error);
    // The first parameter is the text sought, the second the one searched, with case respected. C
    // in ABC is at index 2 and gives 3; a miss gives -1 + 1 = 0. An empty search text is handled
    // apart, as indexOf would find it at 0 and the result would be 1.
    return first.isEmpty() ? 0 : int(text.indexOf(first)) + 1;
}

// ---- TConditional ----

TConditional::TConditional(TParameterListRef parameters) : TFunction(std::move(parameters))
{
}

void TConditional::CheckParameters() const
{
    // The count is tested first so that Param(0) exists when its type is asked. The condition must
    // be Boolean itself; an Integer is not converted.
    if (ParameterCount() != 3 || Param(0)->ExprType() != ttBoolean)
        throw EExpression(QStringLiteral("Invalid parameters to If"));
}

const TExpression& TConditional::Selected(TExprError& error) const
{
    // Does not check the count itself, so callers run CheckParameters before it.
    return *Param(Param(0)->AsBoolean(error) ? 1 : 2);
}

TExprType TConditional::ExprType() const
{
    CheckParameters();
    // A type query has no way to report an error, so one from the condition is dropped here;
    // reading a value evaluates the condition again with the caller's error variable.
    TExprError ignored = eeNone;
    return Selected(ignored).ExprType();
}

QString TConditional::AsString(TExprError& error) const
{
    CheckParameters();
    // The branch gets the same error variable as the condition, so a failure in either reaches the
    // caller.
    return error != eeNone ? QString() : Selected(error).AsString(error);
}

double TConditional::AsFloat(TExprError& error) const
{
    CheckParameters();
    return error != eeNone ? 0 : Selected(error).AsFloat(error);
}

int TConditional::AsInteger(TExprError& error) const
{
    CheckParameters();
    return error != eeNone ? 0 : Selected(error).AsInteger(error);
}

bool TConditional::AsBoolean(TExprError& error) const
{
    CheckParameters();
    return error != eeNone ? false : Selected(error).AsBoolean(error);
}

// ---- built-in names ----

TExpressionRef CreateBuiltInFunction(const QString& name, TParameterListRef& parameters)
{
    // The caller's list is moved only inside a branch whose name matched, which is what leaves it
    // intact for the nullptr result at the end.
    if (name == QLatin1String("IF"))
        return std::make_unique<TConditional>(std::move(parameters));
    if (const int cast = IndexOfName(kCastNames, name); cast >= 0)
        return std::make_unique<TTypeCast>(TExprType(cast), std::move(parameters));
    if (TMathExpression::TMathFunction math; TMathExpression::FindFunction(name, math))
        return std::make_unique<TMathExpression>(math, std::move(parameters));
    if (TStringExpression::TStringFunction text; TStringExpression::FindFunction(name, text))
        return std::make_unique<TStringExpression>(text, std::move(parameters));
    return nullptr;
}
