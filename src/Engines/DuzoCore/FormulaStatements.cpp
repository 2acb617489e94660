// Statements of event handlers: set, lock, unlock, if/else and call. The older forms stay valid:
// "set <path words separated by blanks> = <operand>" and "call <name> <operand> ...".
#include "Engines/DuzoCore/FormulaParser.h"

namespace vn::duzo {

namespace {

// The words ParseStatement accepts as a beginning. A new statement word has to be added here as
// well, or ParseLegacyCall would take it for an operand of the call before it.
bool IsStatementWord(const FormulaToken& token)
{
    return token.IsWord("set") || token.IsWord("call") || token.IsWord("lock") || token.IsWord("unlock")
           || token.IsWord("if");
}

} // namespace

std::vector<Statement> FormulaParser::ParseStatements(bool inBraces)
{
    std::vector<Statement> statements;
    if (inBraces)
        Expect("{");
    // Inside braces the loop also stops at End, leaving the missing "}" to Expect. Without braces
    // a stray "}" goes to ParseStatement, which refuses it.
    while (!(inBraces && Peek().Is("}")) && Peek().Type != FormulaToken::End)
        statements.push_back(ParseStatement());
    if (inBraces)
        Expect("}");
    else if (Peek().Type != FormulaToken::End)
        Fail(QStringLiteral("\"%1\" is not expected here").arg(Peek().Chars));
    return statements;
}

Statement FormulaParser::ParseStatement()
{
    const FormulaToken& token = Peek();
    if (token.IsWord("set"))
        return ParseSet();
    if (token.IsWord("if"))
        return ParseIf();
    if (token.IsWord("lock") || token.IsWord("unlock")) {
        Statement statement;
        statement.Type = Next().IsWord("lock") ? Statement::Lock : Statement::Unlock;
        statement.Target = ParseTarget();
        return statement;
    }
    if (token.IsWord("call")) {
        // Peek(2) is the token after the name. With "(" there, ParseCall takes over while the
        // position is still on "call"; otherwise the word is consumed here. Blanks make no tokens,
        // so "call f (1)" is read the newer way too.
        if (!Peek(2).Is("(")) {
            Next();
            return ParseLegacyCall(ExpectName("function name"));
        }
        Statement statement;
        statement.Type = Statement::Evaluate;
        statement.Value = ParseCall();
        return statement;
    }
    Fail(QStringLiteral("\"%1\" is not allowed in an event handler").arg(token.Chars));
}

// "set <reference> = <expression>", or the older "set <path words> = <operand>".
Statement FormulaParser::ParseSet()
{
    Next();
    Statement statement;
    // Two words side by side with no "." between them mark the older form: "set a b = 1" stores
    // the path "a b" unresolved, while "set a.b = 1" has "." second and is bound to the schema by
    // ParseTarget.
    if (Peek().Type == FormulaToken::Name && (Peek(1).Type == FormulaToken::Name || Peek(1).Type == FormulaToken::Number)) {
        QStringList words;
        while (Peek().Type == FormulaToken::Name || Peek().Type == FormulaToken::Number)
            words << Next().Chars;
        statement.Type = Statement::SetPath;
        statement.Path = words.join(u' ');
    } else {
        statement.Type = Statement::Set;
        statement.Target = ParseTarget();
    }
    Expect("=");
    statement.Value = ParseExpression();
    return statement;
}

// "if <condition> { ... } [else { ... } | else if ...]"
Statement FormulaParser::ParseIf()
{
    Next();
    Statement statement;
    statement.Type = Statement::If;
    statement.Value = ParseExpression();
    statement.Then = ParseStatements(true);
    if (Peek().IsWord("else")) {
        Next();
        // An "else if" becomes a single If statement inside Else, so a further "else" belongs to
        // that inner one.
        if (Peek().IsWord("if"))
            statement.Else.push_back(ParseIf());
        else
            statement.Else = ParseStatements(true);
    }
    return statement;
}

// "call <name> <operand> ...": the operands run up to the next statement or the end.
Statement FormulaParser::ParseLegacyCall(const QString& name)
{
    auto call = std::make_unique<Expr>();
    call->Kind = ExprKind::Call;
    call->Name = name;
    // In "call f a b set x = 1" the operands are a and b, since "set" begins the next statement.
    // The "}" test leaves the brace for the enclosing block to consume.
    while (Peek().Type != FormulaToken::End && !Peek().Is("}") && !IsStatementWord(Peek()))
        call->Args.push_back(ParseUnary());
    Statement statement;
    statement.Type = Statement::Evaluate;
    statement.Value = std::move(call);
    return statement;
}

// The value a set, lock or unlock statement changes: one attribute of one instance.
int FormulaParser::ParseTarget()
{
    if (Peek().Type != FormulaToken::Name)
        Fail(QStringLiteral("a value to change expected"));
    // ParseReference has already stored the reference in m_formula.Refs, so the expression node
    // can be dropped on return and the index alone kept.
    const ExprPtr target = ParseReference();
    // An unknown form comes back as Failure. A formula may carry that as Undefined, but a
    // statement needs something to change, so here it stops the load.
    if (target->Kind != ExprKind::Reference)
        Fail(QStringLiteral("a value of a form this schema has expected"));
    const Reference& ref = m_formula.Refs[target->Index];
    // A computed instance or a row in brackets still names one value and passes.
    if (ref.Instances == Reference::AnyInstance || ref.Rows == Reference::ColumnRow)
        Fail(QStringLiteral("\"%1\" names more than one value").arg(ref.Text));
    return target->Index;
}

} // namespace vn::duzo
