// Compiling formulas of numbers to programs, and running them (see FormulaProgram.h). Every rule
// here repeats one of the expression tree's (FormulaEvaluator.cpp, FormulaReading.cpp); where the
// tree would write a trace line the program gives up instead, so the tree writes it.
#include "Engines/DuzoCore/FormulaProgram.h"

#include "Engines/DuzoCore/Core.h"
#include "Engines/DuzoCore/FormulaEvaluator.h"

#include <cmath>

namespace vn::duzo {

namespace {

// Gives formulas of numbers a short cut round the expression tree: the compiler flattens a tree
// into postfix steps, which are run on a small fixed stack. A tree the steps cannot express yields
// an empty program, and a value they do not handle, such as a text or a zero divisor, makes the
// run return false, so that the tree is evaluated instead. RunSteps finds instances through the
// evaluator's scope, while RunOwnSteps works on one instance its caller has located, for programs
// that RunsOwnSteps accepts, usually laid out first by LayOutOwnSteps. Neither runner checks its
// stack; the depth limit kept while compiling bounds it.
class ProgramCompiler
{
public:
    explicit ProgramCompiler(const Formula& code) : m_code(code) {}

    FormulaProgram Take(const Expr& root)
    {
        // Steps emitted before a failure are dropped with the compiler; an empty program means the
        // formula is left to the tree.
        if (!Emit(root, 0))
            return {};
        return std::move(m_program);
    }

private:
    const Formula& m_code;
    FormulaProgram m_program;

    bool Push(ProgramStep step, int depth)
    {
        // The depth passed in is the number of values already waiting. The runners' stacks have
        // kMaxDepth places and are not checked, so every step that makes the stack grow must come
        // through here.
        if (depth + 1 > FormulaProgram::kMaxDepth)
            return false;
        m_program.Depth = std::max(m_program.Depth, depth + 1);
        m_program.Steps.push_back(step);
        return true;
    }

    static bool IsPlainInstance(const Reference& ref)
    {
        // Other modes need a walk over instances or an instance worked out at run time, which a
        // Load step cannot do.
        return ref.Instances == Reference::OwnInstance || ref.Instances == Reference::FixedInstance;
    }

    bool Emit(const Expr& expr, int depth)
    {
        // Emit adds steps that leave one value at place depth. F1 + F2 * 3 becomes Load F1, Load
        // F2, ArithmeticLiteral * 3, Arithmetic +, with a recorded depth of 3.
        ProgramStep step;
        switch (expr.Kind) {
        case ExprKind::Literal: {
            const CalcValue& literal = expr.Literal;
            if (literal.Type != CalcValue::Nothing && literal.Type != CalcValue::Undefined && !literal.IsNumber()
                && literal.Type != CalcValue::Boolean)
                return false;
            step.Kind = ProgramStep::Push;
            step.LiteralType = literal.Type;
            // A Boolean is brought to 0 or 1, because ProgramCompare tells two Booleans apart by
            // Whole.
            step.Whole = literal.Type == CalcValue::Boolean ? (literal.Whole != 0 ? 1 : 0) : literal.Whole;
            step.Number = literal.Number;
            return Push(step, depth);
        }
        case ExprKind::Reference: {
            const Reference& ref = m_code.Refs[expr.Index];
            // A value in a block is taken from the row being evaluated; one with a row index, or
            // one bound to an aggregate's rows, is refused here.
            const bool rowOk = ref.Block < 0 ? ref.Rows == Reference::NoRow : ref.Rows == Reference::SameRow;
            if (!IsPlainInstance(ref) || ref.Node < 0 || !rowOk)
                return false;
            step.Kind = ProgramStep::Load;
            step.Index = expr.Index;
            return Push(step, depth);
        }
        case ExprKind::Negate:
            if (!Emit(*expr.Args[0], depth))
                return false;
            // Works on the top value in place, so the stack does not grow and Push is not needed.
            step.Kind = ProgramStep::Negate;
            m_program.Steps.push_back(step);
            return true;
        case ExprKind::Binary:
            // The right operand is compiled one place higher, as the left value is waiting below
            // it. Joining makes a text and stays with the tree.
            if (expr.Op == opJoin || !Emit(*expr.Args[0], depth) || !Emit(*expr.Args[1], depth + 1))
                return false;
            // Relies on the comparison operators being numbered from opEqual upwards, after the
            // arithmetic ones.
            step.Kind = expr.Op >= opEqual ? ProgramStep::Compare : ProgramStep::Arithmetic;
            step.Op = expr.Op;
            // A literal right operand (F1 + 1) rides on the arithmetic step: one step less to
            // dispatch and no trip over the stack. Its push was counted in the depth all the same.
            if (step.Kind == ProgramStep::Arithmetic && expr.Args[1]->Kind == ExprKind::Literal) {
                // A literal emits exactly one step, so the last step is its Push; the type and
                // value in it are kept and just the kind and operator change.
                ProgramStep& pushed = m_program.Steps.back();
                pushed.Kind = ProgramStep::ArithmeticLiteral;
                pushed.Op = expr.Op;
                return true;
            }
            m_program.Steps.push_back(step);
            return true;
        case ExprKind::Aggregate: return EmitAggregate(expr, depth);
        // Conditions, logic, functions, calls and handler arguments are evaluated by the tree.
        default: return false;
        }
    }

    bool EmitAggregate(const Expr& expr, int depth)
    {
        const AggregateFrame& frame = m_code.Frames[expr.Index];
        // No step stands for a list, a product, a condition or a walk over instances.
        if (expr.Op == agList || expr.Op == agProduct || expr.Where || frame.WildcardForm >= 0 || expr.Args.empty())
            return false;
        ProgramStep step;
        step.Op = expr.Op;
        step.Index = expr.Index;
        step.Count = int(expr.Args.size());
        // No block to walk, as in sum(F1, F2, 3).
        if (frame.Block < 0) {
            // One visit: the arguments as values, folded.
            for (size_t i = 0; i < expr.Args.size(); ++i)
                if (!Emit(*expr.Args[i], depth + int(i)))
                    return false;
            step.Kind = ProgramStep::Gather;
            // Gather replaces its Count values by one and so needs no more room than they took.
            m_program.Steps.push_back(step);
            return true;
        }
        // The column limit is the size of the fixed array in ProgramColumns, which does not check
        // it.
        if (!IsPlainInstance(m_code.Refs[frame.BlockRef]) || step.Count > FormulaProgram::kMaxColumns)
            return false;
        for (const auto& arg : expr.Args) {
            // Each argument must be a bare column of this aggregate's own rows; sum(A * B) is
            // refused, and so is a column that follows another aggregate's row.
            if (arg->Kind != ExprKind::Reference)
                return false;
            const Reference& ref = m_code.Refs[arg->Index];
            if (!IsPlainInstance(ref) || ref.Rows != Reference::ColumnRow || ref.RowFrame != expr.Index)
                return false;
        }
        step.Kind = ProgramStep::Aggregate;
        if (!Push(step, depth))
            return false;
        // The columns follow their Aggregate step directly; they are its operands and not steps to
        // run, and RunSteps counts on finding exactly Count of them there.
        for (const auto& arg : expr.Args) {
            ProgramStep column;
            column.Kind = ProgramStep::Column;
            column.Index = arg->Index;
            m_program.Steps.push_back(column);
        }
        return true;
    }
};

ProgramValue ProgramNumber(CalcValue::Kind type, qint64 whole = 0, double number = 0)
{
    return ProgramValue{quint8(type), whole, number};
}

// A stored value of a type the program does not handle (texts, dates) makes it give up.
bool ProgramFromStored(int type, qint64 whole, double number, ProgramValue& out)
{
    // Currency comes from the floating value, and any Boolean other than 0 becomes 1.
    switch (type) {
    case vtSmallInt:
    case vtInteger:
    case vtError:
    case vtByte: out = ProgramNumber(CalcValue::Integer, whole); return true;
    case vtSingle:
    case vtDouble:
    case vtCurrency: out = ProgramNumber(CalcValue::Float, 0, number); return true;
    case vtBoolean: out = ProgramNumber(CalcValue::Boolean, whole != 0 ? 1 : 0); return true;
    case vtNothing: out = ProgramNumber(CalcValue::Nothing); return true;
    case vtUndefined: out = ProgramNumber(CalcValue::Undefined); return true;
    default: return false;
    }
}

bool ProgramFromKept(const CompactValue* kept, const CoreValue& fallback, ProgramValue& out)
{
    // A kept value hides the default, even when it is Nothing; the default counts only where
    // nothing is kept.
    if (kept)
        return !kept->KeepsText() && ProgramFromStored(kept->Type(), kept->Whole(), kept->Float(), out);
    return fallback.Text.isNull() && ProgramFromStored(fallback.Type, fallback.Integer, fallback.Number, out);
}

bool ProgramIsNumber(const ProgramValue& v)
{
    return v.Type == CalcValue::Integer || v.Type == CalcValue::Float;
}

double ProgramNumberOf(const ProgramValue& v)
{
    // Nothing counts as 0 here, since its Whole is 0.
    return v.Type == CalcValue::Float ? v.Number : double(v.Whole);
}

bool ProgramNegate(ProgramValue& v)
{
    if (v.Type == CalcValue::Undefined)
        return true;
    // The smallest 64-bit integer has no positive twin, so its negation becomes a float; Nothing
    // becomes the integer 0; a Boolean makes the program give up.
    if (v.Type == CalcValue::Float)
        v.Number = -v.Number;
    else if (v.Type == CalcValue::Integer && v.Whole == std::numeric_limits<qint64>::min())
        v = ProgramNumber(CalcValue::Float, 0, -double(v.Whole));
    else if (v.Type == CalcValue::Integer || v.Type == CalcValue::Nothing)
        v = ProgramNumber(CalcValue::Integer, -v.Whole);
    else
        return false;
    return true;
}

// The result goes into a.
bool ProgramArithmetic(quint8 op, ProgramValue& a, const ProgramValue& b)
{
    // Two whole numbers added, subtracted or multiplied without overflow: the most common case,
    // done before the general rules below, which give the same.
    if (a.Type == CalcValue::Integer && b.Type == CalcValue::Integer && op <= opMultiply) {
        qint64 result = 0;
        // The operator test before this relies on add, subtract and multiply being numbered first.
        // On overflow the wrapped result is dropped and the general rules give a float.
        const bool overflow = op == opAdd        ? __builtin_add_overflow(a.Whole, b.Whole, &result)
                              : op == opSubtract ? __builtin_sub_overflow(a.Whole, b.Whole, &result)
                                                 : __builtin_mul_overflow(a.Whole, b.Whole, &result);
        if (!overflow) {
            a.Whole = result;
            return true;
        }
    }
    // Tested before the operand types, so Undefined + True is Undefined, while 1 + True gives up.
    if (a.Type == CalcValue::Undefined || b.Type == CalcValue::Undefined) {
        a = ProgramNumber(CalcValue::Undefined);
        return true;
    }
    const auto isOperand = [](const ProgramValue& v) { return ProgramIsNumber(v) || v.Type == CalcValue::Nothing; };
    if (!isOperand(a) || !isOperand(b))
        return false;
    const double x = ProgramNumberOf(a);
    const double y = ProgramNumberOf(b);
    // Nothing counts as whole, so Nothing + 5 is the integer 5.
    const bool whole = a.Type != CalcValue::Float && b.Type != CalcValue::Float;
    qint64 result = 0;
    bool fits = false;
    double real = 0;
    switch (op) {
    // Both results are prepared and fits picks one: 9223372036854775807 + 1 does not fit and
    // becomes a float.
    case opAdd: fits = whole && !__builtin_add_overflow(a.Whole, b.Whole, &result); real = x + y; break;
    case opSubtract: fits = whole && !__builtin_sub_overflow(a.Whole, b.Whole, &result); real = x - y; break;
    case opMultiply: fits = whole && !__builtin_mul_overflow(a.Whole, b.Whole, &result); real = x * y; break;
    case opDivide:
        // Division gives a float even when it comes out even: 6 / 3 is 2.0. A divisor of Nothing
        // counts as 0 and gives up too.
        if (y == 0)
            return false;
        real = x / y;
        break;
    default: // div and mod
        if (y == 0)
            return false;
        // This pair would overflow in C++ for both operators, so it is never handed to them: mod
        // gives the integer 0 from the initial result, div a float.
        if (whole && a.Whole == std::numeric_limits<qint64>::min() && b.Whole == -1) {
            fits = op == opMod;
            real = -x;
        } else if (whole) {
            fits = true;
            // C++ cuts towards zero: -7 div 2 is -3 and -7 mod 2 is -1.
            result = op == opDiv ? a.Whole / b.Whole : a.Whole % b.Whole;
        } else {
            // trunc and fmod follow the same rule for floats: -7.5 div 2 is -3 and -7.5 mod 2 is
            // -1.5.
            real = op == opDiv ? std::trunc(x / y) : std::fmod(x, y);
        }
        break;
    }
    a = fits ? ProgramNumber(CalcValue::Integer, result) : ProgramNumber(CalcValue::Float, 0, real);
    return true;
}

// -1, 0 or 1 for two numbers; none for anything else.
std::optional<int> ProgramOrder(const ProgramValue& a, const ProgramValue& b)
{
    const auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    // Whole numbers are compared as such, because neighbours beyond 2^53 can become the same
    // double.
    if (a.Type == CalcValue::Integer && b.Type == CalcValue::Integer)
        return order(a.Whole, b.Whole);
    if (ProgramIsNumber(a) && ProgramIsNumber(b))
        return order(ProgramNumberOf(a), ProgramNumberOf(b));
    return std::nullopt;
}

bool ProgramCompare(quint8 op, ProgramValue& a, const ProgramValue& b)
{
    if (a.Type == CalcValue::Undefined || b.Type == CalcValue::Undefined) {
        a = ProgramNumber(CalcValue::Undefined);
        return true;
    }
    bool holds = false;
    if (op == opEqual || op == opNotEqual) {
        const std::optional<int> order = ProgramOrder(a, b);
        // Values that are not both numbers are equal when type and Whole agree: Nothing = Nothing
        // holds, while Nothing = 0 and True = 1 do not.
        const bool same = order ? *order == 0 : a.Type == b.Type && a.Whole == b.Whole;
        // For "<>" the right side is false, which turns the answer round.
        holds = same == (op == opEqual);
    } else if (a.Type != CalcValue::Nothing && b.Type != CalcValue::Nothing) {
        const std::optional<int> order = ProgramOrder(a, b);
        // Booleans have no order here, so True < 2 gives up. With Nothing on either side this
        // branch is skipped and the answer is False.
        if (!order)
            return false;
        switch (op) {
        case opLess: holds = *order < 0; break;
        case opLessEqual: holds = *order <= 0; break;
        case opGreater: holds = *order > 0; break;
        default: holds = *order >= 0; break;
        }
    }
    a = ProgramNumber(CalcValue::Boolean, holds ? 1 : 0);
    return true;
}

// What sum, count, min and max keep while they visit values; as the tree's accumulator.
class ProgramAccumulator
{
public:
    explicit ProgramAccumulator(quint8 op) : m_op(op) {}

    // Lets the loops stop early, as no later value can change an Undefined result.
    bool Undefined() const { return m_undefined; }

    // False when the program must give up.
    bool Add(const ProgramValue& value)
    {
        if (value.Type == CalcValue::Undefined) {
            m_undefined = true;
            return true;
        }
        // Nothing is passed over and not counted: count over 4, Nothing and 6 is 2.
        if (value.Type == CalcValue::Nothing)
            return true;
        // Tested before the number check, so Booleans are counted although they cannot be summed.
        if (m_op == agCount) {
            ++m_whole;
            return true;
        }
        if (!ProgramIsNumber(value))
            return false;
        if (m_op == agSum) {
            // On overflow the wrapped total is thrown away: the sum goes on as a float from the
            // whole numbers added so far.
            qint64 total = 0;
            if (!m_float && value.Type == CalcValue::Integer && !__builtin_add_overflow(m_whole, value.Whole, &total)) {
                m_whole = total;
                return true;
            }
            // The change to a float happens once and stays: after 1 and 2, adding 0.5 starts from
            // 3.0 and gives 3.5.
            if (!m_float) {
                m_float = true;
                m_number = double(m_whole);
            }
            m_number += ProgramNumberOf(value);
            return true;
        }
        if (m_best.Type == CalcValue::Nothing) {
            m_best = value;
            return true;
        }
        // Both are numbers here, the value by the check above and m_best because nothing else is
        // stored in it, so an order exists.
        const int order = *ProgramOrder(value, m_best);
        // Strict on both sides, so the first of equal values stays: min(1, 1.0) keeps the integer
        // 1.
        if (m_op == agMin ? order < 0 : order > 0)
            m_best = value;
        return true;
    }

    // A whole number added to a sum of whole numbers without overflow; false, having added
    // nothing, for anything else, which Add then takes.
    bool AddWhole(qint64 whole)
    {
        qint64 total = 0;
        if (m_op != agSum || m_float || __builtin_add_overflow(m_whole, whole, &total))
            return false;
        m_whole = total;
        return true;
    }

    ProgramValue Result() const
    {
        if (m_undefined)
            return ProgramNumber(CalcValue::Undefined);
        // With no values added, sum and count give the integer 0, min and max Nothing.
        switch (m_op) {
        case agSum: return m_float ? ProgramNumber(CalcValue::Float, 0, m_number) : ProgramNumber(CalcValue::Integer, m_whole);
        case agCount: return ProgramNumber(CalcValue::Integer, m_whole);
        default: return m_best;
        }
    }

private:
    quint8 m_op;
    bool m_undefined = false;
    bool m_float = false;
    // The total of a whole sum, or the count.
    qint64 m_whole = 0;
    // Holds the sum from the moment m_float is set; m_whole no longer changes then.
    double m_number = 0;
    ProgramValue m_best = ProgramNumber(CalcValue::Nothing);
};

// The value of node `number` of a located map; `slot`, when given, is where it stood when read
// before. The node itself (`nodeOf()`) is looked at only for a value that is not a plain whole
// number, which takes its default.
template <class NodeOf>
Q_ALWAYS_INLINE bool ProgramReadNumber(const CoreValueMap& values, int number, int* slot, NodeOf nodeOf, ProgramValue& out)
{
    const CompactValue* kept = slot ? values.findFrom(number, *slot) : values.find(number);
    if (kept && kept->IsPlainInteger()) {
        out = ProgramNumber(CalcValue::Integer, kept->Whole());
        return true;
    }
    return ProgramFromKept(kept, nodeOf().Default, out);
}

bool ProgramRead(const CoreValueMap& values, const SchemaNode& node, int* slot, ProgramValue& out)
{
    return ProgramReadNumber(values, node.Number, slot, [&]() -> const SchemaNode& { return node; }, out);
}

// Two whole numbers added, subtracted or multiplied into `a`; false, leaving `a` as it was, for
// any other operation or on overflow.
inline bool WholeArithmetic(quint8 op, qint64& a, qint64 b)
{
    qint64 whole = 0;
    // Starts as true so that division, div and mod come out as not done.
    bool overflow = true;
    switch (op) {
    case opAdd: overflow = __builtin_add_overflow(a, b, &whole); break;
    case opSubtract: overflow = __builtin_sub_overflow(a, b, &whole); break;
    case opMultiply: overflow = __builtin_mul_overflow(a, b, &whole); break;
    default: break;
    }
    if (overflow)
        return false;
    // Written on success alone; on false the caller can run ProgramArithmetic with the same
    // operands.
    a = whole;
    return true;
}

// The steps every way of running a program takes alike: a sign change, arithmetic and comparison
// on the top of the stack.
inline bool ProgramOperate(const ProgramStep& step, ProgramValue* stack, int& top)
{
    switch (step.Kind) {
    case ProgramStep::Negate: return ProgramNegate(stack[top - 1]);
    // Lowering top drops the right operand, which still lies at stack[top], and the result takes
    // the place of the left one.
    case ProgramStep::Arithmetic: --top; return ProgramArithmetic(step.Op, stack[top - 1], stack[top]);
    case ProgramStep::Compare: --top; return ProgramCompare(step.Op, stack[top - 1], stack[top]);
    default: return false;
    }
}

} // namespace

FormulaProgram CompileProgram(const Formula& code)
{
    // A formula without a root gets an empty program, which RunSteps refuses.
    return code.Root ? ProgramCompiler(code).Take(*code.Root) : FormulaProgram();
}

CalcValue ProgramResult(const ProgramValue& result)
{
    switch (result.Type) {
    case CalcValue::Integer: return CalcValue::MakeInteger(result.Whole);
    case CalcValue::Float: return CalcValue::MakeFloat(result.Number);
    case CalcValue::Boolean: return CalcValue::MakeBoolean(result.Whole != 0);
    case CalcValue::Undefined: return CalcValue::MakeUndefined();
    default: return CalcValue();
    }
}

std::optional<CalcValue> FormulaEvaluator::RunProgram(const FormulaProgram& program)
{
    ProgramValue result;
    // An empty optional means that the program gave up, not that the value is Nothing.
    if (!RunSteps(program, result))
        return std::nullopt;
    return ProgramResult(result);
}

bool FormulaEvaluator::RunSteps(const FormulaProgram& program, ProgramValue& result)
{
    // An empty program marks a formula that could not be compiled.
    if (program.Steps.empty())
        return false;
    ProgramValue stack[FormulaProgram::kMaxDepth];
    int top = 0;
    const std::vector<ProgramStep>& steps = program.Steps;
    for (size_t i = 0; i < steps.size(); ++i) {
        const ProgramStep& step = steps[i];
        bool ok = true;
        switch (step.Kind) {
        case ProgramStep::Push: stack[top++] = ProgramValue{step.LiteralType, step.Whole, step.Number}; break;
        // The place is taken before it is filled; if the load fails, the whole run is dropped and
        // result stays untouched.
        case ProgramStep::Load: ok = ProgramLoad(step.Index, m_scope.Row, stack[top++]); break;
        case ProgramStep::Negate:
        case ProgramStep::Arithmetic:
        case ProgramStep::Compare: ok = ProgramOperate(step, stack, top); break;
        case ProgramStep::ArithmeticLiteral:
            ok = ProgramArithmetic(step.Op, stack[top - 1], ProgramValue{step.LiteralType, step.Whole, step.Number});
            break;
        case ProgramStep::Gather: {
            ProgramAccumulator sum(step.Op);
            // After this the arguments lie at stack[top] and above: for sum(F1, F2, 3) top goes
            // from 3 to 0, and the sum is written to place 0.
            top -= step.Count;
            for (int k = 0; k < step.Count && ok && !sum.Undefined(); ++k)
                ok = sum.Add(stack[top + k]);
            stack[top++] = sum.Result();
            break;
        }
        case ProgramStep::Aggregate:
            ok = ProgramColumns(step, &steps[i + 1], stack[top++]);
            // Passes over the Column steps that ProgramColumns has just read.
            i += size_t(step.Count);
            break;
        case ProgramStep::Column: break;
        }
        if (!ok)
            return false;
    }
    // Each expression leaves one value, so the result of the root is at the bottom.
    result = stack[0];
    return true;
}

bool FormulaEvaluator::RunsOwnSteps(const Formula& code, int form)
{
    const std::vector<ProgramStep>& steps = code.Program.Steps;
    if (steps.empty())
        return false;
    for (const ProgramStep& step : steps) {
        // RunOwnSteps has no case for these kinds.
        if (step.Kind == ProgramStep::Gather || step.Kind == ProgramStep::Aggregate || step.Kind == ProgramStep::Column)
            return false;
        if (step.Kind == ProgramStep::Load) {
            const Reference& ref = code.Refs[size_t(step.Index)];
            // One located instance is all that RunOwnSteps gets, so a fixed instance or another
            // form would be read from the wrong data.
            if (ref.Instances != Reference::OwnInstance || ref.Form != form)
                return false;
        }
    }
    return true;
}

// As RunSteps with ProgramLoad, the instance being the one the caller located. A value outside
// rows read as a whole number, and whole numbers added, subtracted or multiplied, are the usual
// steps, taken without leaving the loop.
void FormulaEvaluator::LayOutOwnSteps(const Schema& schema, const Formula& code, int form, std::vector<ProgramStep>& steps)
{
    const SchemaForm& schemaForm = schema.Forms()[size_t(form)];
    // Copied by value, as the formula's own program must stay as compiled for RunSteps.
    for (ProgramStep step : code.Program.Steps) {
        if (step.Kind == ProgramStep::Load) {
            const Reference& ref = code.Refs[size_t(step.Index)];
            if (ref.Block < 0) {
                // Op and Count are free in a Load step; they now hold a mark and the node's
                // number, which spares the way through reference and node on each run.
                step.Op = ProgramStep::kOutsideRows;
                step.Count = schemaForm.Nodes[size_t(ref.Node)].Number;
            }
        }
        // Appended without clearing, so the vector may already hold other steps; RunOwnSteps
        // therefore takes a pointer and a count.
        steps.push_back(step);
    }
}

bool FormulaEvaluator::RunOwnSteps(const Schema& schema, const Formula& code, int form, const ProgramStep* steps,
                                   size_t count, const InstanceData* data, int row, int* refSlots, ProgramValue& result)
{
    ProgramValue stack[FormulaProgram::kMaxDepth];
    int top = 0;
    const SchemaForm& schemaForm = schema.Forms()[size_t(form)];
    // The rows of the block looked up last are kept, so that several loads from one block search
    // for it once; a block that was not found is remembered as null.
    const std::vector<RowData>* rows = nullptr;
    int rowsBlock = -1;
    for (const ProgramStep* end = steps + count; steps != end; ++steps) {
        const ProgramStep& step = *steps;
        switch (step.Kind) {
        case ProgramStep::Push: stack[top++] = ProgramValue{step.LiteralType, step.Whole, step.Number}; continue;
        case ProgramStep::Load: {
            ProgramValue& out = stack[top++];
            // Slots are indexed by reference, not by step, and there may be none.
            int* slot = refSlots ? &refSlots[step.Index] : nullptr;
            if (data && step.Op == ProgramStep::kOutsideRows) {
                const auto nodeOf = [&]() -> const SchemaNode& {
                    return schemaForm.Nodes[size_t(code.Refs[size_t(step.Index)].Node)];
                };
                if (!ProgramReadNumber(data->Values, step.Count, slot, nodeOf, out))
                    return false;
                continue;
            }
            const Reference& ref = code.Refs[size_t(step.Index)];
            const SchemaNode& node = schemaForm.Nodes[size_t(ref.Node)];
            // Serves loads outside rows that carry no mark from LayOutOwnSteps.
            if (data && ref.Block < 0) {
                if (!ProgramRead(data->Values, node, slot, out))
                    return false;
                continue;
            }
            const CoreValueMap* values = nullptr;
            if (data && row >= 0) {
                const int block = schemaForm.Nodes[size_t(ref.Block)].Number;
                if (block != rowsBlock) {
                    const auto found = data->Rows.constFind(block);
                    rows = found == data->Rows.cend() ? nullptr : &*found;
                    rowsBlock = block;
                }
                if (rows && row < int(rows->size()))
                    values = &(*rows)[size_t(row)].Values;
            }
            // No instance, no row or a row past the end gives Nothing; the node's default applies
            // to a row that exists but keeps no value for the node.
            if (!values)
                out = ProgramNumber(CalcValue::Nothing);
            else if (!ProgramRead(*values, node, slot, out))
                return false;
            continue;
        }
        case ProgramStep::Arithmetic: {
            ProgramValue& a = stack[top - 2];
            const ProgramValue& b = stack[top - 1];
            // The right operand stays readable through b, since nothing is pushed before it is
            // used.
            --top;
            // A failed attempt leaves a unchanged, so the general rules below start from the same
            // operands.
            if (a.Type == CalcValue::Integer && b.Type == CalcValue::Integer && WholeArithmetic(step.Op, a.Whole, b.Whole))
                continue;
            if (!ProgramArithmetic(step.Op, a, b))
                return false;
            continue;
        }
        case ProgramStep::ArithmeticLiteral: {
            ProgramValue& a = stack[top - 1];
            if (a.Type == CalcValue::Integer && step.LiteralType == CalcValue::Integer
                && WholeArithmetic(step.Op, a.Whole, step.Whole))
                continue;
            if (!ProgramArithmetic(step.Op, a, ProgramValue{step.LiteralType, step.Whole, step.Number}))
                return false;
            continue;
        }
        case ProgramStep::Negate:
        case ProgramStep::Compare:
            if (!ProgramOperate(step, stack, top))
                return false;
            continue;
        default: return false;
        }
    }
    result = stack[0];
    return true;
}

// A reference in the own or a fixed instance, in no row or in `row`; as Read.
bool FormulaEvaluator::ProgramLoad(int refIndex, int row, ProgramValue& out)
{
    const Reference& ref = m_code.Refs[size_t(refIndex)];
    const int instance = ref.Instances == Reference::OwnInstance ? m_scope.Instance : ref.Instance;
    // An instance number of 0 or less stands for no instance and is read as Nothing below.
    const InstanceData* data = instance > 0 ? FindInstance(ref.Form, instance) : nullptr;
    if (!data || (ref.Block >= 0 && row < 0)) {
        out = ProgramNumber(CalcValue::Nothing);
        return true;
    }
    const SchemaForm& form = m_core.GetSchema().Forms()[ref.Form];
    const SchemaNode& node = form.Nodes[ref.Node];
    const CoreValueMap* values = &data->Values;
    if (ref.Block >= 0) {
        const std::vector<RowData>* rows = FindRows(data, form.Nodes[ref.Block].Number);
        // The row comes from the evaluated node's place and may lie beyond the rows this instance
        // has.
        if (!rows || row >= int(rows->size())) {
            out = ProgramNumber(CalcValue::Nothing);
            return true;
        }
        values = &(*rows)[size_t(row)].Values;
    }
    return ProgramRead(*values, node, m_scope.Slots ? &m_scope.Slots[refIndex] : nullptr, out);
}

// sum, count, min or max over the rows of one block: each column is looked up once, then read row
// by row straight from the cells.
bool FormulaEvaluator::ProgramColumns(const ProgramStep& step, const ProgramStep* columns, ProgramValue& out)
{
    const AggregateFrame& frame = m_code.Frames[size_t(step.Index)];
    const Schema& schema = m_core.GetSchema();
    const Reference& blockRef = m_code.Refs[size_t(frame.BlockRef)];
    const int instance = blockRef.Instances == Reference::OwnInstance ? m_scope.Instance : blockRef.Instance;
    const InstanceData* owner = instance > 0 ? FindInstance(frame.BlockForm, instance) : nullptr;
    // This list alone decides how many rows are visited; the columns may come from other instances
    // with fewer or more rows.
    const std::vector<RowData>* walked =
        owner ? FindRows(owner, schema.Forms()[frame.BlockForm].Nodes[frame.Block].Number) : nullptr;
    struct
    {
        const std::vector<RowData>* Rows;
        const SchemaNode* Node;
    } column[FormulaProgram::kMaxColumns];
    for (int k = 0; k < step.Count; ++k) {
        const Reference& ref = m_code.Refs[size_t(columns[k].Index)];
        const SchemaForm& form = schema.Forms()[ref.Form];
        const int at = ref.Instances == Reference::OwnInstance ? m_scope.Instance : ref.Instance;
        const InstanceData* data = at > 0 ? FindInstance(ref.Form, at) : nullptr;
        // A column without an instance or rows keeps a null list and reads as Nothing in every
        // row.
        column[k] = {data ? FindRows(data, form.Nodes[ref.Block].Number) : nullptr, &form.Nodes[ref.Node]};
    }
    ProgramAccumulator sum(step.Op);
    // Without rows the loop does not run, and the result is 0 for sum and count or Nothing for min
    // and max.
    const size_t rowCount = walked ? walked->size() : 0;
    for (size_t row = 0; row < rowCount && !sum.Undefined(); ++row) {
        for (int k = 0; k < step.Count && !sum.Undefined(); ++k) {
            ProgramValue value;
            // A column shorter than the walked block gives Nothing for the rows it lacks, which
            // the accumulator passes over.
            if (!column[k].Rows || row >= column[k].Rows->size()) {
                value = ProgramNumber(CalcValue::Nothing);
            } else {
                // Mostly a whole number going into a sum: added without making a value.
                const CompactValue* kept = (*column[k].Rows)[row].Values.find(column[k].Node->Number);
                // AddWhole refuses min, max, count, a sum that is already a float and an overflow,
                // having added nothing, so the value is not counted twice further down.
                if (kept && kept->IsPlainInteger() && sum.AddWhole(kept->Whole()))
                    continue;
                if (!ProgramFromKept(kept, column[k].Node->Default, value))
                    return false;
            }
            if (!sum.Add(value))
                return false;
        }
    }
    out = sum.Result();
    return true;
}

} // namespace vn::duzo
