/*
 * Holds what all expression nodes share: reading a value as another type, the literals' values,
 * the names used in messages, and the entry points of evaluation. A node overrides the read that
 * matches its ExprType; its other reads land in the base, which asks the type and calls the
 * matching read through virtual dispatch. If a node lacks that override, the base raises
 * EExpression and does not recurse. The EvalAs functions start the walk with a clear error flag
 * and turn a set flag into an exception.
 */
#include "System/Data/Expression.h"

#include "System/Base/LocaleValueTexts.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

[[noreturn]] void RaiseCannotRead(TExprType type, const char* asWhat)
{
    throw EExpression(QStringLiteral("Cannot read %1 as %2").arg(ExprTypeName(type), QLatin1String(asWhat)));
}

template <class Value, class Read>
Value Evaluated(const TExpression& expression, Read read)
{
    TExprError error = eeNone;
    // The member pointer still dispatches virtually, so the node's own override runs. The value is
    // a mere filler if the flag was set, which is why the flag is tested before returning.
    Value value = (expression.*read)(error);
    if (error != eeNone)
        throw EExpression(QStringLiteral("Divide by zero"));
    return value;
}

} // namespace

QString ExprTypeName(TExprType type)
{
    static const std::array<QString, 4> names = {QStringLiteral("String"), QStringLiteral("Float"),
                                                 QStringLiteral("Integer"), QStringLiteral("Boolean")};
    return type < names.size() ? names[type] : QString();
}

QString ExprOperatorName(TExprOperator op)
{
    // Indexed by the enum value, so the order must follow TExprOperator exactly.
    static const std::array<QString, 19> names = {
        QStringLiteral("opNot"),  QStringLiteral("opExp"),   QStringLiteral("opMult"), QStringLiteral("opDivide"),
        QStringLiteral("opDiv"),  QStringLiteral("opMod"),   QStringLiteral("opAnd"),  QStringLiteral("opShl"),
        QStringLiteral("opShr"),  QStringLiteral("opPlus"),  QStringLiteral("opMinus"), QStringLiteral("opOr"),
        QStringLiteral("opXor"),  QStringLiteral("opEq"),    QStringLiteral("opNEQ"),  QStringLiteral("opLT"),
        QStringLiteral("opGT"),   QStringLiteral("opLTE"),   QStringLiteral("opGTE")};
    return op < names.size() ? names[op] : QString();
}

bool IsRelationalOperator(TExprOperator op)
{
    // Relies on the six comparisons standing together in the enum, from opEq to opGTE.
    return op >= opEq && op <= opGTE;
}

// ---- TExpression ----

TExpression::~TExpression() = default;

QString TExpression::AsString(TExprError& error) const
{
    switch (const TExprType type = ExprType()) {
    case ttFloat: return FloatToStr(AsFloat(error));
    case ttInteger: return QString::number(AsInteger(error));
    case ttBoolean: return AsBoolean(error) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default: RaiseCannotRead(type, "String");
    }
}

double TExpression::AsFloat(TExprError& error) const
{
    switch (const TExprType type = ExprType()) {
    // Exact, since a double holds every 32-bit integer.
    case ttInteger: return AsInteger(error);
    case ttBoolean: return AsBoolean(error) ? 1 : 0;
    default: RaiseCannotRead(type, "Float");
    }
}

int TExpression::AsInteger(TExprError& error) const
{
    const TExprType type = ExprType();
    // A Float is never rounded or cut to an Integer: reading 7 / 2 this way raises, although 7 DIV
    // 2 works.
    if (type != ttBoolean)
        RaiseCannotRead(type, "prInteger");
    return AsBoolean(error) ? 1 : 0;
}

bool TExpression::AsBoolean(TExprError&) const
{
    // No other type converts to Boolean, so a number such as 1 cannot serve as a condition.
    RaiseCannotRead(ExprType(), "boolean");
}

int TParameterList::MaxHeight() const
{
    int height = 0;
    for (const TExpressionRef& item : m_items)
        height = std::max(height, item->Height());
    return height;
}

// ---- literals ----

QString TStringLiteral::AsString(TExprError&) const
{
    return m_value;
}

double TFloatLiteral::AsFloat(TExprError&) const
{
    return m_value;
}

int TIntegerLiteral::AsInteger(TExprError&) const
{
    return m_value;
}

bool TBooleanLiteral::AsBoolean(TExprError&) const
{
    return m_value;
}

// ---- evaluation ----

QString EvalAsString(const TExpression& expression)
{
    return Evaluated<QString>(expression, &TExpression::AsString);
}

double EvalAsFloat(const TExpression& expression)
{
    return Evaluated<double>(expression, &TExpression::AsFloat);
}

int EvalAsInteger(const TExpression& expression)
{
    return Evaluated<int>(expression, &TExpression::AsInteger);
}

bool EvalAsBoolean(const TExpression& expression)
{
    return Evaluated<bool>(expression, &TExpression::AsBoolean);
}

// Double arithmetic overflows without throwing, so the Float operators pass their results through
// here: 1e308 * 10 becomes an infinity and raises EOverflow.
double CheckedFloat(double value)
{
    if (std::isinf(value))
        throw EOverflow(QStringLiteral("Floating point overflow"));
    if (std::isnan(value))
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return value;
}
