/*
 * Turns a calculated column's expression into a typed value. Evaluate puts the row and column on a
 * stack and parses the expression; the parser's callback hands plain names to ParameterLiteral,
 * which asks the parameter event for the value in the topmost context. The type of the resulting
 * tree then picks the kind of value returned.
 */
#include "framework/StructuredInfoExpression.h"

#include "platform/Exception.h"

std::unique_ptr<TZolData> TExpressionHandler::Evaluate(const QString& expression, TStructuredInfoRow& row,
                                                       TStructuredInfoColumn& column)
{
    // The context goes on before parsing because the name callback reads the top of the stack. A
    // stack lets the event evaluate another cell in between.
    m_contexts.push_back({&row, &column});
    std::unique_ptr<TZolData> result;
    try {
        const TExpressionRef tree = ParseExpression(
            expression, [this](const QString& name, TParameterListRef parameters) -> TExpressionRef {
                // Functions of the list are none: only plain names are parameters.
                return parameters ? nullptr : ParameterLiteral(name);
            });
        switch (tree->ExprType()) {
        case ttString: result = std::make_unique<TStringZolData>(EvalAsString(*tree)); break;
        case ttFloat:
        case ttInteger: result = std::make_unique<TDoubleZolData>(EvalAsFloat(*tree)); break;
        case ttBoolean: result = std::make_unique<TBooleanZolData>(EvalAsBoolean(*tree)); break;
        }
    } catch (const EExpression&) {
        result.reset();
    } catch (const EConvertError&) {
        result.reset();
    } catch (...) {
        // Other errors reach the caller, but the stack is restored first.
        m_contexts.pop_back();
        throw;
    }
    m_contexts.pop_back();
    return result;
}

TExpressionRef TExpressionHandler::ParameterLiteral(const QString& name)
{
    if (!m_onEvalParameter)
        throw Exception(QStringLiteral("Can not find parameter, because OnEvalParameter not set"));
    if (m_contexts.empty())
        return nullptr;
    // Keeps a value made for this call alive until the literal is built from it.
    std::unique_ptr<TZolData> holder;
    // The event may re-enter Evaluate and grow the vector, so this reference must not be used
    // after the call.
    const TContext& context = m_contexts.back();
    const TZolData* value = m_onEvalParameter(name, *context.Row, *context.Column, holder);
    if (!value)
        return nullptr;
    switch (value->DataType()) {
    case zdtString:
    case zdtEMail:
    case zdtAnyUri: return std::make_unique<TStringLiteral>(static_cast<const TStringZolData*>(value)->Value());
    case zdtDouble: return std::make_unique<TFloatLiteral>(static_cast<const TDoubleZolData*>(value)->Value());
    case zdtBoolean: return std::make_unique<TBooleanLiteral>(static_cast<const TBooleanZolData*>(value)->Value());
    default: return nullptr;
    }
}
