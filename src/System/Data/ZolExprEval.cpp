/*
 * Turns one expression text into a typed value and keeps that value until it is dropped. Evaluate
 * hands the text to ParseExpression with ResolveFunction as the resolver, so the data callbacks
 * run while the parse is going on and their answers enter the expression tree as literals. The
 * type of the tree's root then picks the result member to write. GetResultType and the accessors
 * evaluate on demand, while a changed text or a newly set callback drops what is kept.
 */
#include "System/Data/ZolExprEval.h"

namespace {

struct TDataFunction
{
    QLatin1String name;
    TExprType type;
};

const TDataFunction kDataFunctions[] = {
    {QLatin1String("GetBooleanData"), ttBoolean},
    {QLatin1String("GetStringData"), ttString},
    {QLatin1String("GetIntegerData"), ttInteger},
    {QLatin1String("GetFloatData"), ttFloat},
};

const TDataFunction* FindDataFunction(const QString& name)
{
    for (const TDataFunction& function : kDataFunctions) {
        if (name.compare(function.name, Qt::CaseInsensitive) == 0)
            return &function;
    }
    return nullptr;
}

// Without a callback the value is the neutral one and the default is not read; with one, the
// callback answers for the id and the default (the second parameter, or the neutral value).
template <class Literal, class Callback, class T>
TExpressionRef Answer(const Callback& callback, const TParameterList& parameters, T (*read)(const TExpression&))
{
    // T() is false, an empty string, 0 or 0.0, depending on the data function.
    if (!callback)
        return std::make_unique<Literal>(T());
    // ResolveFunction has already checked that there are one or two parameters and that a second
    // one has the type this reader expects.
    const T defaultValue = parameters.Count() == 2 ? read(*parameters.Param(1)) : T();
    return std::make_unique<Literal>(callback(EvalAsString(*parameters.Param(0)), defaultValue));
}

} // namespace

TZolExprEval::TZolExprEval(const QString& text) : m_expr(text)
{
}

void TZolExprEval::SetExpr(const QString& text)
{
    // The same text keeps the data values read by the earlier parse; Evaluate reads them afresh.
    if (text == m_expr)
        return;
    m_expr = text;
    m_evaluated = false;
}

void TZolExprEval::Evaluate()
{
    // Cleared before the parse, so that after an exception from the parser or a callback the next
    // accessor evaluates again instead of returning an old value.
    m_evaluated = false;
    const TExpressionRef root = ParseExpression(
        m_expr, [this](const QString& name, TParameterListRef parameters) {
            return ResolveFunction(name, std::move(parameters));
        });
    const TExprType type = root->ExprType();
    // One member is written per evaluation: after an integer result 7 and then a string result,
    // m_integerResult is still 7.
    switch (type) {
    case ttString: m_stringResult = EvalAsString(*root); break;
    case ttFloat: m_floatResult = EvalAsFloat(*root); break;
    case ttInteger: m_integerResult = EvalAsInteger(*root); break;
    case ttBoolean: m_booleanResult = EvalAsBoolean(*root); break;
    }
    m_resultType = type;
    m_evaluated = true;
}

void TZolExprEval::EnsureEvaluated()
{
    if (!m_evaluated)
        Evaluate();
}

TExprType TZolExprEval::GetResultType()
{
    EnsureEvaluated();
    return m_resultType;
}

QString TZolExprEval::AsString()
{
    EnsureEvaluated();
    return m_stringResult;
}

int TZolExprEval::AsInteger()
{
    EnsureEvaluated();
    return m_integerResult;
}

double TZolExprEval::AsFloat()
{
    EnsureEvaluated();
    return m_floatResult;
}

bool TZolExprEval::AsBoolean()
{
    EnsureEvaluated();
    return m_booleanResult;
}

void TZolExprEval::SetOnGetStringData(TGetStringData callback)
{
    m_onGetStringData = std::move(callback);
    // The old callback's answers are already fixed in the result, so the new one takes effect
    // through a new parse.
    m_evaluated = false;
}

void TZolExprEval::SetOnGetIntegerData(TGetIntegerData callback)
{
    m_onGetIntegerData = std::move(callback);
    m_evaluated = false;
}

void TZolExprEval::SetOnGetFloatData(TGetFloatData callback)
{
    m_onGetFloatData = std::move(callback);
    m_evaluated = false;
}

void TZolExprEval::SetOnGetBooleanData(TGetBooleanData callback)
{
    m_onGetBooleanData = std::move(callback);
    m_evaluated = false;
}

void TZolExprEval::SetOnUnknownFunction(TExprResolver callback)
{
    m_onUnknownFunction = std::move(callback);
    m_evaluated = false;
}

void TZolExprEval::RaiseCannotEvaluate(const QString& name) const
{
    throw Exception(
        QStringLiteral("Error: Can not evaluate identifier %1 in expression (%2)").arg(name.toUpper(), m_expr));
}

TExpressionRef TZolExprEval::ResolveFunction(const QString& name, TParameterListRef parameters)
{
    const int count = parameters ? parameters->Count() : 0;
    // A data function name with another parameter count, or with an id that is not a string, is
    // not refused here: it goes on to the unknown-function callback like a foreign name.
    const bool dataCall = (count == 1 || count == 2) && parameters->Param(0)->ExprType() == ttString;
    if (const TDataFunction* function = FindDataFunction(name); function && dataCall) {
        // Defaults are not converted: GetIntegerData with a ttFloat default raises.
        if (count == 2 && parameters->Param(1)->ExprType() != function->type)
            RaiseCannotEvaluate(name);
        return DataValue(function->type, *parameters);
    }
    if (!m_onUnknownFunction)
        RaiseCannotEvaluate(name);
    return m_onUnknownFunction(name, std::move(parameters));
}

TExpressionRef TZolExprEval::DataValue(TExprType type, const TParameterList& parameters) const
{
    switch (type) {
    case ttBoolean: return Answer<TBooleanLiteral>(m_onGetBooleanData, parameters, &EvalAsBoolean);
    case ttString: return Answer<TStringLiteral>(m_onGetStringData, parameters, &EvalAsString);
    case ttInteger: return Answer<TIntegerLiteral>(m_onGetIntegerData, parameters, &EvalAsInteger);
    // kDataFunctions lists four types, so ttFloat is what arrives here.
    default: return Answer<TFloatLiteral>(m_onGetFloatData, parameters, &EvalAsFloat);
    }
}
