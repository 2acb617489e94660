#pragma once

#include "System/Base/BaseObject.h"
#include "System/Data/Expression.h"

#include <QString>
#include <functional>

// Evaluates one expression text and keeps its typed result. It adds the data functions
// GetBooleanData, GetStringData, GetIntegerData and GetFloatData (an id and an optional default
// of the function's type), answered through callbacks while the text is parsed; other names go
// to OnUnknownFunction.
class TZolExprEval : public TObject
{
public:
    using TGetStringData = std::function<QString(const QString& id, const QString& defaultValue)>;
    using TGetIntegerData = std::function<int(const QString& id, int defaultValue)>;
    using TGetFloatData = std::function<double(const QString& id, double defaultValue)>;
    using TGetBooleanData = std::function<bool(const QString& id, bool defaultValue)>;

    explicit TZolExprEval(const QString& text = QString());

    QString GetExpr() const { return m_expr; }
    // Drops the result only when the text changes (case-sensitive comparison).
    void SetExpr(const QString& text);

    // Parses and evaluates now, whatever is kept: the data functions are answered during the
    // parse, so their values are those of this moment. A failure leaves no result kept.
    void Evaluate();

    // These evaluate first when no result is kept. The accessors never convert: the caller reads
    // the one of the result's type; the others hold what earlier evaluations left.
    TExprType GetResultType();
    QString AsString();
    int AsInteger();
    double AsFloat();
    bool AsBoolean();

    // Each setter drops the result.
    void SetOnGetStringData(TGetStringData callback);
    void SetOnGetIntegerData(TGetIntegerData callback);
    void SetOnGetFloatData(TGetFloatData callback);
    void SetOnGetBooleanData(TGetBooleanData callback);
    void SetOnUnknownFunction(TExprResolver callback);

    // The plain exception ("Error: Can not evaluate identifier %s in expression (%s)") that names
    // an identifier nobody can evaluate in this evaluator's text.
    [[noreturn]] void RaiseCannotEvaluate(const QString& name) const;

private:
    TExpressionRef ResolveFunction(const QString& name, TParameterListRef parameters);
    // A literal of the data function's type with the callback's answer.
    TExpressionRef DataValue(TExprType type, const TParameterList& parameters) const;
    void EnsureEvaluated();

    QString m_expr;
    bool m_evaluated = false;
    TExprType m_resultType = ttString;
    QString m_stringResult;
    int m_integerResult = 0;
    double m_floatResult = 0;
    bool m_booleanResult = false;
    TGetStringData m_onGetStringData;
    TGetIntegerData m_onGetIntegerData;
    TGetFloatData m_onGetFloatData;
    TGetBooleanData m_onGetBooleanData;
    TExprResolver m_onUnknownFunction;
};
