#pragma once

#include "System/Data/Expression.h"

// A built-in function: its parameters (none when the name was written without parentheses).
// Parameters are checked when the value is computed; a wrong count or type raises EExpression
// "Invalid parameter to %s" with the function's name.
class TFunction : public TExpression
{
public:
    explicit TFunction(TParameterListRef parameters);

    int ParameterCount() const { return m_parameters ? m_parameters->Count() : 0; }
    // The parameter at the index, which must be below ParameterCount().
    TExpression* Param(int index) const { return m_parameters->Param(index); }

protected:
    [[noreturn]] static void RaiseInvalidParameter(const QString& name);

private:
    TParameterListRef m_parameters;
};

// STRING, FLOAT, INTEGER and BOOLEAN: the first parameter read as the target type. Read as
// another type, the node reads its parameter as that type.
class TTypeCast : public TFunction
{
public:
    TTypeCast(TExprType target, TParameterListRef parameters);

    QString AsString(TExprError& error) const override;
    double AsFloat(TExprError& error) const override;
    int AsInteger(TExprError& error) const override;
    bool AsBoolean(TExprError& error) const override;
    TExprType ExprType() const override { return m_target; }

private:
    // The first parameter; an error without one.
    const TExpression& Source() const;

    TExprType m_target;
};

// The numeric functions, by number: Integer for TRUNC and ROUND, Float for the others. No
// parameter may be a String.
class TMathExpression : public TFunction
{
public:
    enum TMathFunction : std::uint8_t {
        mfTrunc, mfRound, mfAbs, mfArcTan, mfCos, mfExp, mfFrac, mfInt, mfLn, mfPi, mfSin, mfSqr, mfSqrt, mfPower,
    };

    TMathExpression(TMathFunction function, TParameterListRef parameters);

    double AsFloat(TExprError& error) const override;
    int AsInteger(TExprError& error) const override;
    TExprType ExprType() const override;

    // The function of an upper-cased name; false when the name is none of them.
    static bool FindFunction(const QString& name, TMathFunction& function);

private:
    void CheckParameters() const;
    double FloatValue(double x, TExprError& error) const;

    TMathFunction m_function;
};

// UPPER, LOWER and COPY give texts, POS and LENGTH Integers. Parameters are read as texts, the
// position and count of COPY as Integers.
class TStringExpression : public TFunction
{
public:
    enum TStringFunction : std::uint8_t { sfUpper, sfLower, sfCopy, sfPos, sfLength };

    TStringExpression(TStringFunction function, TParameterListRef parameters);

    QString AsString(TExprError& error) const override;
    int AsInteger(TExprError& error) const override;
    TExprType ExprType() const override;

    static bool FindFunction(const QString& name, TStringFunction& function);

private:
    void CheckParameters() const;

    TStringFunction m_function;
};

// IF(condition, then, else): only the branch the condition selects is read, and the node's type
// is that branch's type, so asking it reads the condition.
class TConditional : public TFunction
{
public:
    explicit TConditional(TParameterListRef parameters);

    QString AsString(TExprError& error) const override;
    double AsFloat(TExprError& error) const override;
    int AsInteger(TExprError& error) const override;
    bool AsBoolean(TExprError& error) const override;
    TExprType ExprType() const override;

private:
    // EExpression "Invalid parameters to If" unless there are three and the first is Boolean.
    void CheckParameters() const;
    const TExpression& Selected(TExprError& error) const;
};

// The built-in function of an upper-cased name, taking the parameters; none, with the
// parameters left where they were, when the name is not built in.
TExpressionRef CreateBuiltInFunction(const QString& name, TParameterListRef& parameters);
