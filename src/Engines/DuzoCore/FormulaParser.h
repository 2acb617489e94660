#pragma once

#include "Engines/DuzoCore/CoreSchema.h"
#include "Engines/DuzoCore/FormulaScanner.h"
#include "Engines/DuzoCore/FormulaSyntax.h"

namespace vn::duzo {

// Compiles the formula of an attribute (`calc { }`) against a loaded schema. Raises ESchemaError
// naming the schema line for a formula that breaks a rule of the language.
std::shared_ptr<const Formula> CompileFormula(const Schema& schema, int form, int node, const QString& text,
                                              int line);
// Compiles the statements of an event handler (`on <event> { }`) of a form.
std::shared_ptr<const Handler> CompileHandler(const Schema& schema, int form, const QString& text, int line);

// Reads the tokens of one formula or handler into its compiled form, resolving every reference.
class FormulaParser
{
public:
    // owner: the node that carries the formula; -1 for an event handler.
    FormulaParser(const Schema& schema, int form, int owner, const QString& text, int line);

    Formula TakeFormula();
    Handler TakeHandler();

private:
    using ExprPtr = std::unique_ptr<Expr>;

    // A path word as written, before it is resolved.
    struct Word
    {
        QString Name;
        bool Star = false;    // "(*)"
        ExprPtr Instance;     // "(<expression>)"
        ExprPtr Row;          // "[<expression>]"
    };

    const Schema& m_schema;
    const SchemaForm& m_form;
    int m_formIndex;
    int m_owner;
    int m_page = -1;  // the page of the formula's node
    int m_block = -1; // the endless block whose rows the formula's node has
    std::vector<FormulaToken> m_tokens;
    size_t m_pos = 0;
    Formula m_formula;
    std::vector<int> m_aggregates; // frames of the enclosing aggregates, innermost last

    bool IsHandler() const { return m_owner < 0; }
    const FormulaToken& Peek(size_t ahead = 0) const;
    const FormulaToken& Next();
    [[noreturn]] void Fail(const QString& what) const;
    void Expect(const char* symbol);
    QString ExpectName(const char* what);

    // Expressions (FormulaParser.cpp).
    ExprPtr ParseExpression();
    ExprPtr ParseAnd();
    ExprPtr ParseLogical(const char* word, ExprKind kind, ExprPtr (FormulaParser::*operand)());
    ExprPtr ParseNot();
    ExprPtr ParseComparison();
    ExprPtr ParseJoin();
    ExprPtr ParseSum();
    ExprPtr ParseProduct();
    ExprPtr ParseUnary();
    ExprPtr ParsePrimary();
    ExprPtr ParseBracketed();
    ExprPtr ParseNamed();
    ExprPtr ParseCall();
    ExprPtr ParseFunction(int builtin, const QString& name);
    ExprPtr ParseAggregate(int op);
    void FindInstanceKey(const Expr& aggregate);
    bool IsKeyReference(const Expr& expr, Reference::InstanceMode mode, int frame) const;
    std::vector<ExprPtr> ParseArguments();

    // Statements of event handlers (FormulaStatements.cpp).
    std::vector<Statement> ParseStatements(bool inBraces);
    Statement ParseStatement();
    Statement ParseSet();
    Statement ParseIf();
    Statement ParseLegacyCall(const QString& name);
    int ParseTarget();

    // References (FormulaReferences.cpp).
    ExprPtr ParseReference();
    Word ParseWord();
    ExprPtr Bind(std::vector<Word>& words, const QString& text);
    int FirstNode(int form, bool own, const QString& word) const;
    void BindInstance(Reference& ref, Word& first);
    void BindRows(Reference& ref, int rowBlock, ExprPtr rowIndex);
    int BindWildcard(int form);
    int BindColumn(int ref, int form, int block);
};

} // namespace vn::duzo
