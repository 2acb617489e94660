/*
 * Works out the value of a formula or event handler by walking its expression tree recursively,
 * each operator combining the values of its operands. The step that meets an error writes the
 * trace line and gives Undefined, which the operators above hand on without a line of their own. A
 * call to the program leaves as a message through the core, and the answer is read from that same
 * message. A missing event argument also sets m_failed, which keeps calls from being sent
 * afterwards.
 */
#include "Engines/DuzoCore/FormulaEvaluator.h"

#include "Engines/DuzoCore/Core.h"

#include <cmath>

namespace vn::duzo {

FormulaEvaluator::FormulaEvaluator(Core& core, const Formula& code, const EvalScope& scope)
    : m_core(core), m_code(code), m_scope(scope), m_frames(code.Frames.size())
{
    // A caller that already has the instance's data saves the first lookup. The entry carries the
    // current data generation, because the pointer holds only while that number stays the same.
    if (scope.Data)
        m_cache = {scope.Form, scope.Instance, core.DataGeneration(), scope.Data};
}

// Traces under the formula's own address and returns Undefined, so that a failing step can end
// with "return Error(...)". It leaves m_failed alone.
CalcValue FormulaEvaluator::Error(const QString& why)
{
    m_core.TraceEvaluation(m_scope.Caller, why);
    return CalcValue::MakeUndefined();
}

CalcValue FormulaEvaluator::Evaluate(const Expr& expr)
{
    switch (expr.Kind) {
    case ExprKind::Literal: return expr.Literal;
    case ExprKind::Reference: return Read(m_code.Refs[expr.Index]);
    case ExprKind::Argument: {
        // Arguments is null when no event message is being handled, so any argument fails then.
        // Undefined alone would not stop a call from being sent, hence m_failed as well.
        if (!m_scope.Arguments || expr.Index >= m_scope.Arguments->size()) {
            m_failed = true;
            return Error(QStringLiteral("the event has no argument %1").arg(expr.Index));
        }
        return FromCoreValue((*m_scope.Arguments)[expr.Index].Value);
    }
    case ExprKind::Negate: return Negate(Evaluate(*expr.Args[0]));
    case ExprKind::Not:
    case ExprKind::And:
    case ExprKind::Or:
    case ExprKind::If: return Logic(expr);
    case ExprKind::Binary: {
        // Both sides are evaluated, left first, even when the left one is already Undefined; only
        // Logic skips operands.
        const CalcValue left = Evaluate(*expr.Args[0]);
        const CalcValue right = Evaluate(*expr.Args[1]);
        // Relies on the order of the operator numbers: comparisons from opEqual upwards,
        // arithmetic and joining below it.
        return expr.Op >= opEqual ? Comparison(expr.Op, left, right) : Arithmetic(expr.Op, left, right);
    }
    case ExprKind::Function: return Function(expr);
    case ExprKind::Aggregate: return Aggregate(expr);
    case ExprKind::Call: return Call(expr);
    case ExprKind::Visit: return CalcValue::MakeBoolean(true);
    case ExprKind::Failure: return Error(expr.Literal.Chars);
    }
    return CalcValue::MakeUndefined();
}

CoreValue FormulaEvaluator::EvaluateToCore(const Expr& expr)
{
    // Hands over the stored value itself, without the way through CalcValue and back. An index out
    // of range falls through to Evaluate, which records the failure.
    if (expr.Kind == ExprKind::Argument && m_scope.Arguments && expr.Index < m_scope.Arguments->size())
        return (*m_scope.Arguments)[expr.Index].Value;
    return ToCoreValue(Evaluate(expr));
}

std::optional<bool> FormulaEvaluator::Condition(const CalcValue& value)
{
    if (value.Type == CalcValue::Boolean)
        return value.Whole != 0;
    if (value.Type == CalcValue::Nothing)
        return false;
    // Undefined gets no line here; a text or a number used as a condition does.
    if (value.Type != CalcValue::Undefined)
        Error(QStringLiteral("a %1 is no condition").arg(QLatin1String(KindName(value.Type))));
    return std::nullopt;
}

// not, and, or and if evaluate only what decides the result.
CalcValue FormulaEvaluator::Logic(const Expr& expr)
{
    // An unknown first operand settles the result: Undefined or true is Undefined, while true or
    // Undefined is true, since the second is then not looked at.
    const std::optional<bool> first = Condition(Evaluate(*expr.Args[0]));
    if (!first)
        return CalcValue::MakeUndefined();
    switch (expr.Kind) {
    case ExprKind::Not: return CalcValue::MakeBoolean(!*first);
    case ExprKind::If: return Evaluate(*expr.Args[*first ? 1 : 2]);
    default: break;
    }
    // The first operand decides when it is true under "or" or false under "and". For "and" with
    // false, the right side is false too, so false is returned; with true the second operand is
    // needed.
    if (*first == (expr.Kind == ExprKind::Or))
        return CalcValue::MakeBoolean(*first);
    const std::optional<bool> second = Condition(Evaluate(*expr.Args[1]));
    return second ? CalcValue::MakeBoolean(*second) : CalcValue::MakeUndefined();
}

CalcValue FormulaEvaluator::Negate(const CalcValue& value)
{
    if (value.Type == CalcValue::Undefined)
        return value;
    if (value.Type == CalcValue::Float)
        return CalcValue::MakeFloat(-value.Number);
    // The smallest qint64, -2^63, has no positive counterpart in the type, so its negation becomes
    // the float 2^63.
    if (value.Type == CalcValue::Integer && value.Whole == std::numeric_limits<qint64>::min())
        return CalcValue::MakeFloat(-double(value.Whole));
    if (value.Type == CalcValue::Integer || value.Type == CalcValue::Nothing)
        return CalcValue::MakeInteger(-value.Whole);
    return Error(QStringLiteral("- of a %1").arg(QLatin1String(KindName(value.Type))));
}

// Nothing counts as 0. Whole numbers stay whole under + - * unless they overflow; "/" always
// gives a float, and a division by zero gives Undefined.
CalcValue FormulaEvaluator::Arithmetic(quint8 op, const CalcValue& a, const CalcValue& b)
{
    // Tested before joining, so that a text built from an unknown part is Undefined too.
    if (a.Type == CalcValue::Undefined || b.Type == CalcValue::Undefined)
        return CalcValue::MakeUndefined();
    if (op == opJoin)
        return CalcValue::MakeText(PlainText(a) + PlainText(b));
    const std::optional<double> x = NumberOf(a);
    const std::optional<double> y = NumberOf(b);
    // Indexed by op, so the order here must follow the operator numbers, starting with opAdd at 0.
    static const char* const symbols[] = {"+", "-", "*", "/", "div", "mod"};
    if (!x || !y)
        return Error(QStringLiteral("%1 %2 %3")
                         .arg(QLatin1String(KindName(a.Type)), QLatin1String(symbols[op]), QLatin1String(KindName(b.Type))));
    if (op == opDiv || op == opMod)
        return WholeDivision(op, a, b);
    const bool whole = a.Type != CalcValue::Float && b.Type != CalcValue::Float;
    qint64 result = 0;
    switch (op) {
    case opAdd:
        // The builtin returns true on overflow, and the sum is then taken again in floats:
        // 9223372036854775807 + 1 gives 9223372036854775808.0.
        if (whole && !__builtin_add_overflow(a.Whole, b.Whole, &result))
            return CalcValue::MakeInteger(result);
        return CalcValue::MakeFloat(*x + *y);
    case opSubtract:
        if (whole && !__builtin_sub_overflow(a.Whole, b.Whole, &result))
            return CalcValue::MakeInteger(result);
        return CalcValue::MakeFloat(*x - *y);
    case opMultiply:
        if (whole && !__builtin_mul_overflow(a.Whole, b.Whole, &result))
            return CalcValue::MakeInteger(result);
        return CalcValue::MakeFloat(*x * *y);
    default:
        if (*y == 0)
            return Error(QStringLiteral("division by zero"));
        return CalcValue::MakeFloat(*x / *y);
    }
}

// div: the quotient cut towards zero; mod: what remains, with the sign of the dividend.
CalcValue FormulaEvaluator::WholeDivision(quint8 op, const CalcValue& a, const CalcValue& b)
{
    const double x = *NumberOf(a);
    const double y = *NumberOf(b);
    // Also catches Nothing as the divisor, and must come before the integer / and % below, which
    // are undefined for 0.
    if (y == 0)
        return Error(QStringLiteral("division by zero"));
    if (a.Type != CalcValue::Float && b.Type != CalcValue::Float) {
        // The quotient would be 2^63, one more than qint64 holds, and C++ leaves both / and %
        // undefined for this pair.
        if (a.Whole == std::numeric_limits<qint64>::min() && b.Whole == -1)
            return op == opDiv ? CalcValue::MakeFloat(-x) : CalcValue::MakeInteger(0);
        // C++ cuts integer quotients towards zero: -7 div 2 is -3 and -7 mod 2 is -1. The float
        // branch agrees: -7.5 div 2 is -3.0 and -7.5 mod 2 is -1.5.
        return CalcValue::MakeInteger(op == opDiv ? a.Whole / b.Whole : a.Whole % b.Whole);
    }
    return CalcValue::MakeFloat(op == opDiv ? std::trunc(x / y) : std::fmod(x, y));
}

// Nothing equals only Nothing and has no order; values of kinds that have no common order are an
// error in <, <=, > and >=.
CalcValue FormulaEvaluator::Comparison(quint8 op, const CalcValue& a, const CalcValue& b)
{
    if (a.Type == CalcValue::Undefined || b.Type == CalcValue::Undefined)
        return CalcValue::MakeUndefined();
    if (op == opEqual || op == opNotEqual)
        return CalcValue::MakeBoolean(SameCalcValue(a, b) == (op == opEqual));
    // No error is traced here: both Nothing < 5 and Nothing >= 5 are false, so one is not the
    // negation of the other.
    if (a.Type == CalcValue::Nothing || b.Type == CalcValue::Nothing)
        return CalcValue::MakeBoolean(false);
    const std::optional<int> order = CompareCalcValues(a, b);
    if (!order)
        return Error(QStringLiteral("a %1 and a %2 have no order")
                         .arg(QLatin1String(KindName(a.Type)), QLatin1String(KindName(b.Type))));
    switch (op) {
    case opLess: return CalcValue::MakeBoolean(*order < 0);
    case opLessEqual: return CalcValue::MakeBoolean(*order <= 0);
    case opGreater: return CalcValue::MakeBoolean(*order > 0);
    default: return CalcValue::MakeBoolean(*order >= 0);
    }
}

// "call Name(args)": notification 401 on the formula's own address, the name as parameter 0 and
// the arguments after it; the program writes its answer into parameter 0.
CalcValue FormulaEvaluator::Call(const Expr& expr)
{
    CoreMessage call;
    call.Header = kNotificationHeader;
    call.Command = ntfExternalFunction;
    call.Path = m_scope.Caller;
    call.Params << CoreParam{akNone, ftString, {}, m_scope.Caller, CoreValue::MakeString(expr.Name), {}};
    for (const auto& arg : expr.Args) {
        const CoreValue value = EvaluateToCore(*arg);
        // Encoded values (dates, personal numbers, lists) go with their type, as the program's own
        // typed values do.
        const bool typed = value.Type == vtEncoded;
        call.Params << CoreParam{typed ? akType : akNone, typed ? ftEncoded : ftInt, {}, m_scope.Caller, value, {}};
    }
    // Checked after the arguments are evaluated, so the program never sees a call built on a
    // missing event argument. An argument that is merely Undefined does not stop the call.
    if (m_failed)
        return CalcValue::MakeUndefined();
    if (!m_core.NotifyHost(call))
        return Error(QStringLiteral("no program answers call %1").arg(expr.Name));
    // An answer replaces the parameters by one; a message that comes back as it went (the program
    // failed inside the function) has no answer.
    const bool asSent = call.Params.size() == qsizetype(expr.Args.size()) + 1 && call.Params[0].Value.Type == vtString
                        && call.Params[0].Value.Text == expr.Name;
    // A call with arguments goes out with at least two parameters, so one left over means an
    // answer. Without arguments it goes out with one, and only the changed name tells the answer
    // apart.
    if (call.Params.size() != 1 || asSent)
        return Error(QStringLiteral("call %1 gave no answer").arg(expr.Name));
    return FromCoreValue(call.Params[0].Value);
}

} // namespace vn::duzo
