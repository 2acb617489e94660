#pragma once

#include "System/Data/Expression.h"

// The result type of an operator applied in an operand type; EExpression "Operator %s
// incompatible with %s" where the language has no such operation.
TExprType OperatorResultType(TExprOperator op, TExprType operandType);

// NOT, unary plus and unary minus. The operand's type is taken when the node is built; the
// node's own type, and its type error, when its type is asked.
class TUnaryOp : public TExpression
{
public:
    TUnaryOp(TExprOperator op, TExpressionRef operand);

    double AsFloat(TExprError& error) const override;
    int AsInteger(TExprError& error) const override;
    bool AsBoolean(TExprError& error) const override;
    TExprType ExprType() const override { return OperatorResultType(m_operator, m_operandType); }

private:
    TExprOperator m_operator;
    TExpressionRef m_operand;
    TExprType m_operandType;
};

// The arithmetic, bitwise, logical and concatenating operators. Both operands are read in the
// lower of their two types; AND and OR of Booleans read the right operand only when it decides.
class TBinaryOp : public TExpression
{
public:
    TBinaryOp(TExprOperator op, TExpressionRef left, TExpressionRef right);

    QString AsString(TExprError& error) const override;
    double AsFloat(TExprError& error) const override;
    int AsInteger(TExprError& error) const override;
    bool AsBoolean(TExprError& error) const override;
    TExprType ExprType() const override { return OperatorResultType(m_operator, m_operandType); }

private:
    TExprOperator m_operator;
    TExpressionRef m_left;
    TExpressionRef m_right;
    TExprType m_operandType;
};

// =, <>, <, >, <= and >=: always Boolean. Texts compare by character codes (case-sensitive, a
// prefix first); Booleans only for equality.
class TRelationalOp : public TExpression
{
public:
    TRelationalOp(TExprOperator op, TExpressionRef left, TExpressionRef right);

    bool AsBoolean(TExprError& error) const override;
    TExprType ExprType() const override { return ttBoolean; }

private:
    // Whether the operator holds between the two values read.
    template <class T>
    bool Holds(T left, T right) const;

    TExprOperator m_operator;
    TExpressionRef m_left;
    TExpressionRef m_right;
    TExprType m_operandType;
};

// e^(exponent * ln base) as the language's ^ and POWER compute it: EZeroDivide for a base of 0,
// EInvalidOp for a negative base (even with a whole exponent), EOverflow beyond the double range.
double ExprPower(double base, double exponent);
