// Expressions of the formula language, by precedence from low to high: or; and; not;
// comparisons; "&"; "+" and "-"; "*", "/", div and mod; unary "-"; literals, calls and references.
#include "Engines/DuzoCore/FormulaParser.h"

#include <functional>

#include <QRegularExpression>

namespace vn::duzo {

namespace {

// Turns the tokens of one formula or handler into an expression tree by recursive descent: each
// precedence level parses its operands with the next tighter level and folds them into nodes.
// References, aggregate frames and flags gather in m_formula as parsing goes on, and the tree
// points to them by index, so the tree and that formula belong together. A parser serves one text,
// since taking the result moves m_formula out. The functions at the end run a parser and, for a
// formula, also compile the tree to a program of steps.
struct NamedFunction
{
    const char* Name;
    int Builtin;
    int MinArgs;
    // Both bounds are inclusive: 1 and 2 for round mean one or two arguments, equal bounds a fixed
    // count.
    int MaxArgs;
};

const NamedFunction kFunctions[] = {
    {"IsNothing", fnIsNothing, 1, 1}, {"length", fnLength, 1, 1},   {"item", fnItem, 2, 2},
    {"find", fnFind, 2, 2},           {"round", fnRound, 1, 2},     {"months", fnMonths, 2, 2},
    {"year", fnYear, 1, 1},           {"month", fnMonth, 1, 1},     {"day", fnDay, 1, 1},
    {"date", fnDate, 3, 3},           {"instance", fnInstance, 0, 0}, {"row", fnRow, 0, 0},
    {"text", fnText, 1, 1},           {"upper", fnUpper, 1, 1},     {"lower", fnLower, 1, 1},
    {"trim", fnTrim, 1, 1},           {"left", fnLeft, 2, 2},       {"right", fnRight, 2, 2},
    {"mid", fnMid, 2, 3},
};

// The position of a name is the aggregate's operation code, which ParseAggregate stores in the
// node and compares with agList, so the order must stay that of the ag constants.
const char* const kAggregates[] = {"sum", "count", "min", "max", "list", "product"};

const NamedFunction* FindFunction(const QString& name)
{
    for (const NamedFunction& function : kFunctions)
        if (name.compare(QLatin1String(function.Name), Qt::CaseInsensitive) == 0)
            return &function;
    // No error here: ParseNamed goes on to try the name as an aggregate and then as a reference.
    return nullptr;
}

int FindAggregate(const QString& name)
{
    for (int i = 0; i < int(std::size(kAggregates)); ++i)
        if (name.compare(QLatin1String(kAggregates[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::unique_ptr<Expr> MakeExpr(ExprKind kind, quint8 op = 0)
{
    auto expr = std::make_unique<Expr>();
    expr->Kind = kind;
    expr->Op = op;
    return expr;
}

std::unique_ptr<Expr> MakeBinary(ExprKind kind, quint8 op, std::unique_ptr<Expr> left, std::unique_ptr<Expr> right)
{
    auto expr = MakeExpr(kind, op);
    // The left operand is Args[0] and the right one Args[1]; subtraction, ordering and the
    // left-to-right walk in FindInstanceKey depend on it.
    expr->Args.push_back(std::move(left));
    expr->Args.push_back(std::move(right));
    return expr;
}

} // namespace

FormulaParser::FormulaParser(const Schema& schema, int form, int owner, const QString& text, int line)
    : m_schema(schema), m_form(schema.Forms()[form]), m_formIndex(form), m_owner(owner),
      m_tokens(ScanFormula(text, line))
{
    // For a handler the page and block both stay -1; for a formula the block stays -1 as well
    // unless its node has a value per row.
    if (owner >= 0) {
        m_page = m_form.Nodes[owner].Page;
        if (m_form.IsPerRow(owner))
            m_block = m_form.Nodes[owner].Endless;
    }
    m_formula.Canonical = CanonicalFormulaText(m_tokens);
}

Formula FormulaParser::TakeFormula()
{
    m_formula.Root = ParseExpression();
    // The whole text must be used up: "1 2" parses as 1 and then fails at the 2.
    if (Peek().Type != FormulaToken::End)
        Fail(QStringLiteral("\"%1\" is not expected here").arg(Peek().Chars));
    return std::move(m_formula);
}

Handler FormulaParser::TakeHandler()
{
    Handler handler;
    handler.Body = ParseStatements(false);
    // Must come after the body is parsed, because the expressions in the statements add their
    // references and frames to m_formula.
    handler.Code = std::move(m_formula);
    return handler;
}

const FormulaToken& FormulaParser::Peek(size_t ahead) const
{
    // Looking past the end gives the last token again, so callers may look ahead without a check.
    // The token list must not be empty, or size() - 1 would wrap.
    return m_tokens[std::min(m_pos + ahead, m_tokens.size() - 1)];
}

const FormulaToken& FormulaParser::Next()
{
    // The reference stays good after the step forward, since the token list is not changed once
    // the parser is built.
    const FormulaToken& token = Peek();
    if (m_pos < m_tokens.size() - 1)
        ++m_pos;
    return token;
}

void FormulaParser::Fail(const QString& what) const
{
    // The line is that of the token not yet consumed, so a check made before Next names the line
    // of the offending token itself.
    throw ESchemaError(QStringLiteral("Schema line %1: %2").arg(Peek().Line).arg(what));
}

void FormulaParser::Expect(const char* symbol)
{
    if (!Peek().Is(symbol))
        Fail(QStringLiteral("\"%1\" expected").arg(QLatin1String(symbol)));
    Next();
}

QString FormulaParser::ExpectName(const char* what)
{
    if (Peek().Type != FormulaToken::Name)
        Fail(QStringLiteral("%1 expected").arg(QLatin1String(what)));
    return Next().Chars;
}

FormulaParser::ExprPtr FormulaParser::ParseExpression()
{
    // The loosest level, and the one that brackets, arguments and conditions start again from: "a
    // or b and c" becomes Or(a, And(b, c)).
    return ParseLogical("or", ExprKind::Or, &FormulaParser::ParseAnd);
}

FormulaParser::ExprPtr FormulaParser::ParseAnd()
{
    return ParseLogical("and", ExprKind::And, &FormulaParser::ParseNot);
}

// <operand> { <word> <operand> }, evaluated from the left.
FormulaParser::ExprPtr FormulaParser::ParseLogical(const char* word, ExprKind kind, ExprPtr (FormulaParser::*operand)())
{
    ExprPtr left = (this->*operand)();
    while (Peek().IsWord(word)) {
        Next();
        // The tree grows to the left: "a or b or c" becomes Or(Or(a, b), c).
        left = MakeBinary(kind, 0, std::move(left), (this->*operand)());
    }
    return left;
}

FormulaParser::ExprPtr FormulaParser::ParseNot()
{
    // "not" binds looser than comparisons, so "not a = b" negates the whole comparison.
    if (!Peek().IsWord("not"))
        return ParseComparison();
    Next();
    ExprPtr expr = MakeExpr(ExprKind::Not);
    expr->Args.push_back(ParseNot());
    return expr;
}

FormulaParser::ExprPtr FormulaParser::ParseComparison()
{
    // "<" stands before "<=", so the search relies on each symbol being one whole token.
    static const std::pair<const char*, BinaryOp> operators[] = {
        {"=", opEqual}, {"<>", opNotEqual}, {"<", opLess}, {"<=", opLessEqual}, {">", opGreater}, {">=", opGreaterEqual}};
    ExprPtr left = ParseJoin();
    for (const auto& [symbol, op] : operators)
        if (Peek().Is(symbol)) {
            Next();
            // Returns after one comparison, so they do not chain: in "a < b < c" the second "<" is
            // left to the caller, and TakeFormula rejects it.
            return MakeBinary(ExprKind::Binary, op, std::move(left), ParseJoin());
        }
    return left;
}

FormulaParser::ExprPtr FormulaParser::ParseJoin()
{
    // Sums bind tighter than "&": "x" & 1 + 2 joins the text with 3.
    ExprPtr left = ParseSum();
    while (Peek().Is("&")) {
        Next();
        left = MakeBinary(ExprKind::Binary, opJoin, std::move(left), ParseSum());
    }
    return left;
}

FormulaParser::ExprPtr FormulaParser::ParseSum()
{
    ExprPtr left = ParseProduct();
    while (Peek().Is("+") || Peek().Is("-")) {
        // Next returns the operator just consumed. Folding to the left makes 10 - 3 - 2 equal (10
        // - 3) - 2 = 5.
        const BinaryOp op = Next().Is("+") ? opAdd : opSubtract;
        left = MakeBinary(ExprKind::Binary, op, std::move(left), ParseProduct());
    }
    return left;
}

FormulaParser::ExprPtr FormulaParser::ParseProduct()
{
    ExprPtr left = ParseUnary();
    while (true) {
        BinaryOp op;
        if (Peek().Is("*"))
            op = opMultiply;
        else if (Peek().Is("/"))
            op = opDivide;
        else if (Peek().IsWord("div"))
            op = opDiv;
        else if (Peek().IsWord("mod"))
            op = opMod;
        else
            return left;
        // Consumed once an operator is recognised; any other token stays for the level above.
        // Equal rank and left folding make 7 div 2 * 3 equal 3 * 3 = 9.
        Next();
        left = MakeBinary(ExprKind::Binary, op, std::move(left), ParseUnary());
    }
}

FormulaParser::ExprPtr FormulaParser::ParseUnary()
{
    // A plus sign leaves no node in the tree; the recursion lets signs pile up, as in "+-3".
    if (Peek().Is("+")) {
        Next();
        return ParseUnary();
    }
    if (!Peek().Is("-"))
        return ParsePrimary();
    Next();
    // A sign is not part of a literal: "-5" is Negate over the literal 5.
    ExprPtr expr = MakeExpr(ExprKind::Negate);
    expr->Args.push_back(ParseUnary());
    return expr;
}

FormulaParser::ExprPtr FormulaParser::ParsePrimary()
{
    const FormulaToken& token = Peek();
    if (token.Type == FormulaToken::Number) {
        ExprPtr expr = MakeExpr(ExprKind::Literal);
        bool ok = false;
        // Whole numbers that fit 64 bits become integers; "1.5", or digits too long for that, fail
        // here and are read as a float, which sets ok anew.
        const qint64 whole = token.Chars.toLongLong(&ok);
        expr->Literal = ok ? CalcValue::MakeInteger(whole) : CalcValue::MakeFloat(token.Chars.toDouble(&ok));
        // Reached with ok false when neither reading worked.
        if (!ok)
            Fail(QStringLiteral("\"%1\" is no number").arg(token.Chars));
        Next();
        return expr;
    }
    if (token.Type == FormulaToken::Text) {
        ExprPtr expr = MakeExpr(ExprKind::Literal);
        expr->Literal = CalcValue::MakeText(Next().Chars);
        return expr;
    }
    if (token.Is("("))
        return ParseBracketed();
    if (token.Type == FormulaToken::Name)
        return ParseNamed();
    Fail(token.Type == FormulaToken::End ? QStringLiteral("the formula ends too early")
                                         : QStringLiteral("\"%1\" is not expected here").arg(token.Chars));
}

// "(a)" is a in brackets; "(a, b, ...)" a tuple of its values, as one that is read from a text.
FormulaParser::ExprPtr FormulaParser::ParseBracketed()
{
    Next();
    ExprPtr first = ParseExpression();
    if (!Peek().Is(",")) {
        Expect(")");
        // Plain brackets leave no node, so a tuple has at least two values.
        return first;
    }
    ExprPtr tuple = MakeExpr(ExprKind::Function, quint8(fnTuple));
    tuple->Args.push_back(std::move(first));
    while (Peek().Is(",")) {
        Next();
        tuple->Args.push_back(ParseExpression());
    }
    Expect(")");
    return tuple;
}

// Literal words, arguments, calls, functions, aggregates and references.
FormulaParser::ExprPtr FormulaParser::ParseNamed()
{
    // No leading zero and lower case only: "arg0" and "Arg1" do not match and are taken for other
    // names further down.
    static const QRegularExpression argument(QStringLiteral("^arg([1-9][0-9]*)$"));
    const FormulaToken& token = Peek();
    static const std::pair<const char*, CalcValue> literals[] = {{"True", CalcValue::MakeBoolean(true)},
                                                                 {"False", CalcValue::MakeBoolean(false)},
                                                                 {"Nothing", CalcValue()},
                                                                 {"Undefined", CalcValue::MakeUndefined()}};
    // Literal words are tested first, so no function, argument or reference can be reached under
    // these names.
    for (const auto& [word, value] : literals)
        if (token.IsWord(word)) {
            Next();
            ExprPtr expr = MakeExpr(ExprKind::Literal);
            expr->Literal = value;
            return expr;
        }
    if (token.IsWord("call"))
        return ParseCall();
    const QRegularExpressionMatch match = argument.match(token.Chars);
    if (match.hasMatch()) {
        if (!IsHandler())
            Fail(QStringLiteral("%1 is known only in event handlers").arg(token.Chars));
        Next();
        ExprPtr expr = MakeExpr(ExprKind::Argument);
        // Kept as written, counting from one: "arg1" gives 1.
        expr->Index = match.captured(1).toInt();
        return expr;
    }
    // A name is a function or aggregate just when a bracket follows; "length" alone is a
    // reference. A bracket after an unknown name also goes to ParseReference, since path words may
    // carry an instance in brackets.
    if (Peek(1).Is("(")) {
        if (token.IsWord("if")) {
            Next();
            std::vector<ExprPtr> args = ParseArguments();
            if (args.size() != 3)
                Fail(QStringLiteral("if needs a condition and two values"));
            ExprPtr expr = MakeExpr(ExprKind::If);
            expr->Args = std::move(args);
            return expr;
        }
        if (const NamedFunction* function = FindFunction(token.Chars))
            return ParseFunction(function->Builtin, Next().Chars);
        const int aggregate = FindAggregate(token.Chars);
        if (aggregate >= 0) {
            Next();
            return ParseAggregate(aggregate);
        }
    }
    return ParseReference();
}

// "call <name>(<arguments>)": the program's external function; its answer is the value.
FormulaParser::ExprPtr FormulaParser::ParseCall()
{
    Next();
    ExprPtr expr = MakeExpr(ExprKind::Call);
    expr->Name = ExpectName("function name");
    expr->Args = ParseArguments();
    return expr;
}

FormulaParser::ExprPtr FormulaParser::ParseFunction(int builtin, const QString& name)
{
    // Looked up again for the argument bounds; the name must be one that FindFunction knows, as
    // the result is used unchecked.
    const NamedFunction* function = FindFunction(name);
    ExprPtr expr = MakeExpr(ExprKind::Function, quint8(builtin));
    expr->Args = ParseArguments();
    const int count = int(expr->Args.size());
    if (count < function->MinArgs || count > function->MaxArgs)
        Fail(QStringLiteral("%1 takes %2 argument(s)")
                 .arg(QLatin1String(function->Name))
                 .arg(function->MinArgs == function->MaxArgs
                          ? QString::number(function->MinArgs)
                          : QStringLiteral("%1 or %2").arg(function->MinArgs).arg(function->MaxArgs)));
    // Set on the whole formula, even when row() stands deep inside another expression.
    if (builtin == fnRow)
        m_formula.UsesRowPosition = true;
    return expr;
}

// "<aggregate>(<arguments> [where <condition>])": the arguments are taken at every row or instance
// that the aggregate visits (see BindWildcard and BindColumn) for which the condition holds.
FormulaParser::ExprPtr FormulaParser::ParseAggregate(int op)
{
    ExprPtr expr = MakeExpr(ExprKind::Aggregate, quint8(op));
    // The frame is reserved before the arguments are parsed, so in sum(count(...)) the outer one
    // has index 0 and the inner 1. An index is kept rather than a pointer because nested
    // aggregates may make the vector move.
    expr->Index = int(m_formula.Frames.size());
    m_formula.Frames.emplace_back();
    // While it is on this stack the frame is the innermost enclosing aggregate; it is popped once
    // the condition is read too.
    m_aggregates.push_back(expr->Index);
    Expect("(");
    while (!Peek().Is(")") && !Peek().IsWord("where")) {
        expr->Args.push_back(ParseExpression());
        if (!Peek().Is(","))
            break;
        Next();
    }
    if (Peek().IsWord("where")) {
        Next();
        expr->Where = ParseExpression();
    }
    Expect(")");
    m_aggregates.pop_back();
    // Just list may go without a value.
    if (expr->Args.empty() && op != agList)
        Fail(QStringLiteral("%1 needs a value").arg(QLatin1String(kAggregates[op])));
    // Has to run last: whether the frame visits instances is known after the arguments and the
    // condition are bound.
    FindInstanceKey(*expr);
    return expr;
}

// "where [<own value> and ...] B<ID>(*).<key> = <own key> [and ...]": the test that decides
// first whether a visited instance counts. Only values of the evaluating instance may be tested
// before it (they are the same in every visit); whatever else the condition evaluates before it is
// read in every instance (an Undefined there makes the whole result Undefined).
void FormulaParser::FindInstanceKey(const Expr& aggregate)
{
    AggregateFrame& frame = m_formula.Frames[aggregate.Index];
    if (!aggregate.Where || frame.WildcardForm < 0)
        return;
    std::vector<const Expr*> tests;
    // Spreads nested "and" nodes into a list in reading order, so "a and (b and c)" gives a, b, c.
    const std::function<void(const Expr&)> flatten = [&](const Expr& expr) {
        if (expr.Kind != ExprKind::And) {
            tests.push_back(&expr);
            return;
        }
        flatten(*expr.Args[0]);
        flatten(*expr.Args[1]);
    };
    flatten(*aggregate.Where);
    std::vector<int> guards;
    for (const Expr* test : tests) {
        if (test->Kind == ExprKind::Binary && test->Op == opEqual) {
            // Both sides are tried, so the key may stand left or right of the equals sign.
            for (int side = 0; side < 2; ++side) {
                const Expr& key = *test->Args[side];
                const Expr& own = *test->Args[1 - side];
                if (IsKeyReference(key, Reference::AnyInstance, aggregate.Index)
                    && IsKeyReference(own, Reference::OwnInstance, -1)) {
                    frame.KeyRef = key.Index;
                    frame.OwnKeyRef = own.Index;
                    // Tests after the key are not looked at here; they stay part of the condition.
                    frame.KeyGuards = std::move(guards);
                    return;
                }
            }
        }
        // A guard must be a bare own value. "Own > 1" before the key ends the search and leaves
        // the frame without a key.
        if (!IsKeyReference(*test, Reference::OwnInstance, -1))
            return;
        guards.push_back(test->Index);
    }
}

// A value outside rows, of an instance the aggregate visits or of the evaluating instance.
bool FormulaParser::IsKeyReference(const Expr& expr, Reference::InstanceMode mode, int frame) const
{
    if (expr.Kind != ExprKind::Reference)
        return false;
    const Reference& ref = m_formula.Refs[expr.Index];
    if (ref.Instances != mode || ref.Node < 0 || ref.Rows != Reference::NoRow)
        return false;
    const SchemaNode& node = m_schema.Forms()[ref.Form].Nodes[ref.Node];
    if (node.Kind != akAttribute || m_schema.Forms()[ref.Form].IsPerRow(ref.Node))
        return false;
    // The frame matters for a visited instance alone, where it rules out references bound to
    // another aggregate; own values must be of the form being compiled.
    return mode == Reference::AnyInstance ? ref.Frame == frame : ref.Form == m_formIndex;
}

std::vector<FormulaParser::ExprPtr> FormulaParser::ParseArguments()
{
    std::vector<ExprPtr> args;
    Expect("(");
    // "()" is an empty list; after a comma an expression must follow.
    if (Peek().Is(")")) {
        Next();
        return args;
    }
    while (true) {
        args.push_back(ParseExpression());
        if (Peek().Is(")"))
            break;
        Expect(",");
    }
    Next();
    return args;
}

std::shared_ptr<const Formula> CompileFormula(const Schema& schema, int form, int node, const QString& text, int line)
{
    Formula formula = FormulaParser(schema, form, node, text, line).TakeFormula();
    // Compiled from the finished formula, as the steps hold indexes into its references and
    // frames; being indexes, they survive the move below. A formula that steps cannot express gets
    // an empty program.
    formula.Program = CompileProgram(formula);
    return std::make_shared<const Formula>(std::move(formula));
}

std::shared_ptr<const Handler> CompileHandler(const Schema& schema, int form, const QString& text, int line)
{
    // The owner -1 marks a handler, which allows arg1, arg2 and so on.
    return std::make_shared<const Handler>(FormulaParser(schema, form, -1, text, line).TakeHandler());
}

} // namespace vn::duzo
