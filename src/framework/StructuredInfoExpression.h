#pragma once

#include "framework/StructuredInfoValues.h"
#include "System/Data/Expression.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TStructuredInfoRow;
class TStructuredInfoColumn;

// Evaluates the expressions of calculated columns in the report expression language; the names
// in an expression are the list's columns (or the manager's parameters) for the row at hand.
class TExpressionHandler
{
public:
    // The value of a name for a row and column; the holder keeps a value made for the call.
    using TEvalParameter = std::function<const TZolData*(const QString& name, TStructuredInfoRow& row,
                                                         TStructuredInfoColumn& column,
                                                         std::unique_ptr<TZolData>& holder)>;

    explicit TExpressionHandler(TEvalParameter onEvalParameter = {}) : m_onEvalParameter(std::move(onEvalParameter)) {}

    // The value of the expression for the row: text, number or boolean by the expression's type;
    // none when the expression does not parse or cannot be evaluated.
    std::unique_ptr<TZolData> Evaluate(const QString& expression, TStructuredInfoRow& row, TStructuredInfoColumn& column);
    // A literal of the named value for the context on top; none for a value that is no text,
    // number or boolean. Raises Exception without a parameter event.
    TExpressionRef ParameterLiteral(const QString& name);

    static std::unique_ptr<TZolData> CreateValue(const QString& text, std::uint8_t dataType)
    {
        return CreateZolValue(text, dataType);
    }

private:
    struct TContext
    {
        TStructuredInfoRow* Row;
        TStructuredInfoColumn* Column;
    };
    TEvalParameter m_onEvalParameter;
    std::vector<TContext> m_contexts;
};
