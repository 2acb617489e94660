/*
 * Evaluates the operator nodes of an expression tree. A node notes the type its operands are read
 * in when it is built, and OperatorResultType derives the node's own type from that. A read in the
 * node's own type reads the children and combines their values, while a read in another type goes
 * to the TExpression base, which converts by calling back into the own-type read. One TExprError
 * is handed by reference through the whole tree: a division by zero sets it, and operator nodes
 * entered afterwards return a neutral value. Type errors and floating point faults are thrown
 * instead.
 */
#include "System/Data/ExprOperators.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

[[noreturn]] void RaiseIncompatible(TExprOperator op, TExprType type)
{
    throw EExpression(
        QStringLiteral("Operator %1 incompatible with %2").arg(ExprOperatorName(op), ExprTypeName(type)));
}

// Integer arithmetic wraps modulo 2^32: computed unsigned, where overflow is defined.
int Wrapped(std::uint32_t value)
{
    return int(value);
}

int IntegerResult(TExprOperator op, int left, int right, TExprError& error)
{
    const auto l = std::uint32_t(left);
    const auto r = std::uint32_t(right);
    switch (op) {
    case opMult: return Wrapped(l * r);
    case opPlus: return Wrapped(l + r);
    case opMinus: return Wrapped(l - r);
    case opDiv:
    case opMod:
        // Tested before dividing, because an integer division by zero is undefined in C++. The 0
        // returned is only a filler; the flag carries the failure.
        if (right == 0) {
            error = eeDivideByZero;
            return 0;
        }
        // -2147483648 DIV -1 wraps to itself, as negating it does; its remainder is 0.
        if (right == -1)
            return op == opDiv ? Wrapped(0u - l) : 0;
        // Truncates toward zero, and the remainder takes the sign of the left operand: -7 DIV 2 is
        // -3 and -7 MOD 2 is -1.
        return op == opDiv ? left / right : left % right;
    case opAnd: return left & right;
    case opOr: return left | right;
    case opXor: return left ^ right;
    // Only the low five bits of the count are used, since shifting 32 bits by 32 or more is
    // undefined: 1 SHL 33 is 2.
    case opShl: return Wrapped(l << (r & 31u));
    // Shifts the unsigned pattern, so zeros enter from the left and the sign is not kept: -1 SHR
    // 28 is 15.
    case opShr: return Wrapped(l >> (r & 31u));
    default: RaiseIncompatible(op, ttInteger);
    }
}

double FloatResult(TExprOperator op, double left, double right, TExprError& error)
{
    switch (op) {
    case opExp: return ExprPower(left, right);
    case opMult: return CheckedFloat(left * right);
    case opDivide:
        // Caught ahead of CheckedFloat, so a zero divisor sets the flag like DIV and MOD do and
        // does not end in a floating point exception.
        if (right == 0) {
            error = eeDivideByZero;
            return 0;
        }
        return CheckedFloat(left / right);
    case opPlus: return CheckedFloat(left + right);
    case opMinus: return CheckedFloat(left - right);
    default: RaiseIncompatible(op, ttFloat);
    }
}

} // namespace

double ExprPower(double base, double exponent)
{
    if (base == 0)
        throw EZeroDivide(QStringLiteral("Floating point division by zero"));
    if (base < 0)
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    // In extended precision, so whole powers come out whole: 2 ^ 3 is 8, not 7.999999999999998.
    return CheckedFloat(double(std::exp(static_cast<long double>(exponent) * std::log(static_cast<long double>(base)))));
}

TExprType OperatorResultType(TExprOperator op, TExprType operandType)
{
    // Relational operators answer Boolean whatever the operands are, so they must be settled
    // before the switch on the operand type.
    if (IsRelationalOperator(op))
        return ttBoolean;
    switch (operandType) {
    case ttString:
        if (op == opPlus)
            return ttString;
        break;
    case ttFloat:
        if (op == opPlus || op == opMinus || op == opMult || op == opDivide || op == opExp)
            return ttFloat;
        break;
    case ttInteger:
        // Division and power leave the integers: 7 / 2 is 3.5, where 7 DIV 2 is 3. TBinaryOp then
        // reads both Integer operands through AsFloat.
        if (op == opDivide || op == opExp)
            return ttFloat;
        return ttInteger;
    case ttBoolean:
        if (op == opAnd || op == opOr || op == opXor || op == opNot)
            return ttBoolean;
        break;
    }
    RaiseIncompatible(op, operandType);
}

// ---- TUnaryOp ----

TUnaryOp::TUnaryOp(TExprOperator op, TExpressionRef operand)
    : m_operator(op), m_operand(std::move(operand)), m_operandType(m_operand->ExprType())
{
    SetHeight(m_operand->Height() + 1);
}

double TUnaryOp::AsFloat(TExprError& error) const
{
    // ExprType raises for an impossible pairing such as NOT on a Float, so a type error comes
    // before the operand is read.
    if (ExprType() != ttFloat)
        return TExpression::AsFloat(error);
    if (error != eeNone)
        return 0;
    const double value = m_operand->AsFloat(error);
    return m_operator == opMinus ? -value : value;
}

int TUnaryOp::AsInteger(TExprError& error) const
{
    if (ExprType() != ttInteger)
        return TExpression::AsInteger(error);
    if (error != eeNone)
        return 0;
    const int value = m_operand->AsInteger(error);
    switch (m_operator) {
    case opMinus: return Wrapped(0u - std::uint32_t(value));
    // On an Integer NOT flips every bit, so NOT 5 is -6; the Boolean NOT is in AsBoolean.
    case opNot: return ~value;
    default: return value;
    }
}

bool TUnaryOp::AsBoolean(TExprError& error) const
{
    if (ExprType() != ttBoolean)
        return TExpression::AsBoolean(error);
    if (error != eeNone)
        return false;
    return !m_operand->AsBoolean(error);
}

// ---- TBinaryOp ----

TBinaryOp::TBinaryOp(TExprOperator op, TExpressionRef left, TExpressionRef right)
    : m_operator(op), m_left(std::move(left)), m_right(std::move(right)),
      m_operandType(std::min(m_left->ExprType(), m_right->ExprType()))
{
    // A literal has height 1, so 1 + 2 * 3 has height 3. The parser compares this figure with its
    // depth limit.
    SetHeight(std::max(m_left->Height(), m_right->Height()) + 1);
}

QString TBinaryOp::AsString(TExprError& error) const
{
    if (ExprType() != ttString)
        return TExpression::AsString(error);
    if (error != eeNone)
        return QString();
    // Read into a local first, so the left operand is evaluated before the right. The operand type
    // is the lower of the two, so 'a' + 1 reads the 1 as text and gives "a1".
    const QString left = m_left->AsString(error);
    return left + m_right->AsString(error);
}

double TBinaryOp::AsFloat(TExprError& error) const
{
    if (ExprType() != ttFloat)
        return TExpression::AsFloat(error);
    if (error != eeNone)
        return 0;
    const double left = m_left->AsFloat(error);
    const double right = m_right->AsFloat(error);
    // The flag is tested again because an operand may just have set it. Without this, (1 / 0) ^ 2
    // would pass the filler 0 to ExprPower and raise EZeroDivide in place of the division error.
    return error != eeNone ? 0 : FloatResult(m_operator, left, right, error);
}

int TBinaryOp::AsInteger(TExprError& error) const
{
    if (ExprType() != ttInteger)
        return TExpression::AsInteger(error);
    if (error != eeNone)
        return 0;
    const int left = m_left->AsInteger(error);
    const int right = m_right->AsInteger(error);
    return error != eeNone ? 0 : IntegerResult(m_operator, left, right, error);
}

bool TBinaryOp::AsBoolean(TExprError& error) const
{
    if (ExprType() != ttBoolean)
        return TExpression::AsBoolean(error);
    if (error != eeNone)
        return false;
    const bool left = m_left->AsBoolean(error);
    switch (m_operator) {
    // The right operand is skipped once the left one decides, so FALSE AND (1 / 0 = 1) is FALSE
    // and sets no flag.
    case opAnd: return left && m_right->AsBoolean(error);
    case opOr: return left || m_right->AsBoolean(error);
    // XOR of two Booleans is their inequality, so it needs both operands.
    default: return left != m_right->AsBoolean(error);
    }
}

// ---- TRelationalOp ----

TRelationalOp::TRelationalOp(TExprOperator op, TExpressionRef left, TExpressionRef right)
    : m_operator(op), m_left(std::move(left)), m_right(std::move(right)),
      m_operandType(std::min(m_left->ExprType(), m_right->ExprType()))
{
    SetHeight(std::max(m_left->Height(), m_right->Height()) + 1);
}

template <class T>
bool TRelationalOp::Holds(T left, T right) const
{
    switch (m_operator) {
    case opEq: return left == right;
    case opNEQ: return left != right;
    case opLT: return left < right;
    case opGT: return left > right;
    case opLTE: return left <= right;
    default: return left >= right;
    }
}

bool TRelationalOp::AsBoolean(TExprError& error) const
{
    // ExprType answers Boolean without looking at the operands, so TRUE < FALSE is refused here,
    // when the node is read. 1 < TRUE passes, since its operand type is Integer and TRUE is read
    // as 1.
    if (m_operandType == ttBoolean && m_operator != opEq && m_operator != opNEQ)
        throw EExpression(
            QStringLiteral("cannot apply %1 to boolean operands").arg(ExprOperatorName(m_operator)));
    if (error != eeNone)
        return false;
    // Mixed operands compare in the lower type: 10 < '9' compares texts and holds, because "1"
    // comes before "9".
    switch (m_operandType) {
    case ttString: {
        const QString left = m_left->AsString(error);
        // The comparison yields a negative, zero or positive order, and applying the operator to
        // that order and 0 gives the answer for the texts.
        return Holds(QString::compare(left, m_right->AsString(error), Qt::CaseSensitive), 0);
    }
    case ttFloat: {
        const double left = m_left->AsFloat(error);
        return Holds(left, m_right->AsFloat(error));
    }
    case ttInteger: {
        const int left = m_left->AsInteger(error);
        return Holds(left, m_right->AsInteger(error));
    }
    default: {
        const bool left = m_left->AsBoolean(error);
        return Holds(left, m_right->AsBoolean(error));
    }
    }
}
