#pragma once

#include "platform/Exception.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The small typed expression language of reports: conditions that decide whether a section
// prints, sort keys of loop rows, printed expressions and conditions in document templates. A
// text is parsed into a tree of nodes, which is then evaluated; names the language does not know
// itself go to a resolver of the caller, which answers a node for them.

// Value types. The order matters: an operation on two types works in the lower one.
enum TExprType : std::uint8_t {
    ttString = 0,
    ttFloat = 1,
    ttInteger = 2,
    ttBoolean = 3,
};

enum TExprOperator : std::uint8_t {
    opNot,
    opExp,
    opMult,
    opDivide,
    opDiv,
    opMod,
    opAnd,
    opShl,
    opShr,
    opPlus,
    opMinus,
    opOr,
    opXor,
    opEq,
    opNEQ,
    opLT,
    opGT,
    opLTE,
    opGTE,
};

// "String", "Float", "Integer", "Boolean": as the messages name them.
QString ExprTypeName(TExprType type);
// "opNot" ... "opGTE": as the messages name them.
QString ExprOperatorName(TExprOperator op);
bool IsRelationalOperator(TExprOperator op);

// Syntax, type and parameter errors of the language, and a division by zero.
VN_DECLARE_EXCEPTION(EExpression, Exception);

// Shared by every node of one evaluation. Once a division by zero set it, the nodes return
// neutral values (0, empty text, false) without computing, and the evaluation entry point raises.
enum TExprError : std::uint8_t {
    eeNone = 0,
    eeDivideByZero = 1,
};

// A node of an expression tree; it owns its children. The base reads a value of one type as
// another (an Integer as Float, a Boolean as 1 or 0, anything but a String as text); each node
// computes the value of its own type.
class TExpression
{
public:
    TExpression() = default;
    TExpression(const TExpression&) = delete;
    TExpression& operator=(const TExpression&) = delete;
    virtual ~TExpression();

    virtual QString AsString(TExprError& error) const;
    virtual double AsFloat(TExprError& error) const;
    virtual int AsInteger(TExprError& error) const;
    virtual bool AsBoolean(TExprError& error) const;
    // Type errors surface here, so a tree whose type was asked reads without them.
    virtual TExprType ExprType() const = 0;

    // Levels below and including this node; the parser refuses trees too deep to evaluate.
    int Height() const { return m_height; }

protected:
    void SetHeight(int height) { m_height = height; }

private:
    int m_height = 1;
};

using TExpressionRef = std::unique_ptr<TExpression>;

// The parameters of a function call; it frees its nodes.
class TParameterList
{
public:
    int Count() const { return int(m_items.size()); }
    // The node at the index, which must be below Count().
    TExpression* Param(int index) const { return m_items[std::size_t(index)].get(); }
    void Add(TExpressionRef parameter) { m_items.push_back(std::move(parameter)); }
    // The highest of the parameters' heights; 0 without parameters.
    int MaxHeight() const;

private:
    std::vector<TExpressionRef> m_items;
};

using TParameterListRef = std::unique_ptr<TParameterList>;

// Literals: what resolvers answer for values fetched from outside, frozen into the tree.
class TStringLiteral : public TExpression
{
public:
    explicit TStringLiteral(QString value) : m_value(std::move(value)) {}
    QString AsString(TExprError& error) const override;
    TExprType ExprType() const override { return ttString; }

private:
    QString m_value;
};

class TFloatLiteral : public TExpression
{
public:
    explicit TFloatLiteral(double value) : m_value(value) {}
    double AsFloat(TExprError& error) const override;
    TExprType ExprType() const override { return ttFloat; }

private:
    double m_value;
};

class TIntegerLiteral : public TExpression
{
public:
    explicit TIntegerLiteral(int value) : m_value(value) {}
    int AsInteger(TExprError& error) const override;
    TExprType ExprType() const override { return ttInteger; }

private:
    int m_value;
};

class TBooleanLiteral : public TExpression
{
public:
    explicit TBooleanLiteral(bool value) : m_value(value) {}
    bool AsBoolean(TExprError& error) const override;
    TExprType ExprType() const override { return ttBoolean; }

private:
    bool m_value;
};

// Answers a node for a name the language does not know: an identifier (upper-cased; no list
// when no parentheses followed it) or the text of a bracketed address (as written, with an empty
// list). It owns the list it is given, and may make it the list of the node it answers. No node
// means it does not know the name.
using TExprResolver = std::function<TExpressionRef(const QString& name, TParameterListRef parameters)>;

// Parses the whole text into a tree owned by the caller; EExpression on a syntax or type error,
// EConvertError on a decimal integer beyond 2147483647. Nothing built survives a failure.
TExpressionRef ParseExpression(const QString& text, const TExprResolver& resolver);

// Evaluate a tree with a fresh error flag; EExpression "Divide by zero" when a division by zero
// set it.
QString EvalAsString(const TExpression& expression);
double EvalAsFloat(const TExpression& expression);
int EvalAsInteger(const TExpression& expression);
bool EvalAsBoolean(const TExpression& expression);

// A computed Float that is not finite: EOverflow "Floating point overflow" for an infinity,
// EInvalidOp "Invalid floating point operation" otherwise. Finite values pass.
double CheckedFloat(double value);
