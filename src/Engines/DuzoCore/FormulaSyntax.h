#pragma once

#include "Engines/DuzoCore/FormulaProgram.h"
#include "Engines/DuzoCore/FormulaValue.h"

#include <memory>
#include <vector>

namespace vn::duzo {

// The compiled form of formulas and event handlers. References are resolved against the schema
// when it loads, so evaluation works with node indexes only.

enum class ExprKind : quint8 {
    Literal,   // Literal
    Reference, // Index: the reference in Formula::Refs
    Argument,  // Index: the event argument (1-based)
    Negate,    // Args[0]
    Not,       // Args[0]
    Binary,    // Op: a BinaryOp; Args[0], Args[1]
    And,       // Args[0], Args[1], evaluated left to right as far as needed
    Or,
    If,        // Args[0] condition, Args[1] then, Args[2] else
    Function,  // Op: a Builtin; Args
    Aggregate, // Op: an AggregateOp; Index: its frame; Args; Where
    Call,      // Name: the external function; Args
    Visit,     // an endless block or instance wildcard named alone: true for each visited row or instance
    Failure,   // a reference that cannot be served (an unknown form): Undefined, Literal holds why
};

enum BinaryOp : quint8 {
    opAdd, opSubtract, opMultiply, opDivide, opDiv, opMod, opJoin,
    opEqual, opNotEqual, opLess, opLessEqual, opGreater, opGreaterEqual,
};

enum Builtin : quint8 {
    fnIsNothing, fnLength, fnItem, fnFind, fnRound, fnMonths, fnYear, fnMonth, fnDay, fnDate,
    fnInstance, fnRow, fnText, fnUpper, fnLower, fnTrim, fnLeft, fnRight, fnMid,
    fnTuple, // a bracketed list of two or more values: (a, b)
};

enum AggregateOp : quint8 { agSum, agCount, agMin, agMax, agList, agProduct };

struct Expr
{
    ExprKind Kind = ExprKind::Literal;
    quint8 Op = 0;
    int Index = -1;
    CalcValue Literal;
    QString Name;
    std::vector<std::unique_ptr<Expr>> Args;
    std::unique_ptr<Expr> Where;
};

// A value named by path words. The target is an attribute of some instance of some form; which
// instance and which endless row are given by the modes.
struct Reference
{
    enum InstanceMode : quint8 {
        OwnInstance,      // no form word: the evaluating instance
        FixedInstance,    // B<ID> or B<ID>(<number>)
        ComputedInstance, // B<ID>(<expression>)
        AnyInstance,      // B<ID>(*): the instance an aggregate visits
    };
    enum RowMode : quint8 {
        NoRow,      // the target holds one value per instance
        SameRow,    // the evaluating row (or the event's row in a handler)
        IndexedRow, // <block>[<expression>]
        ColumnRow,  // the row an aggregate visits
    };

    int Form = -1;   // index of the target form in the schema
    InstanceMode Instances = OwnInstance;
    int Instance = 1; // FixedInstance
    std::unique_ptr<Expr> InstanceExpr;
    int Node = -1;    // the attribute; the endless block of a block named alone; -1 for a bare B<ID>(*)
    RowMode Rows = NoRow;
    std::unique_ptr<Expr> RowExpr;
    int Block = -1;   // the endless block of a per-row target
    int Frame = -1;   // AnyInstance: the aggregate frame that visits the instances
    int RowFrame = -1; // ColumnRow and a block named alone: the aggregate frame that visits the rows
    QString Text;     // as written, for trace lines
};

// What one aggregate visits: the instances of one form, the rows of one endless block, both
// (rows inside each instance) or neither (one visit).
struct AggregateFrame
{
    int WildcardForm = -1; // form index
    int BlockForm = -1;    // form index of the endless block
    int Block = -1;        // node index of the endless block
    int BlockRef = -1;     // the reference whose instance holds the rows
    // "B<ID>(*).<key> = <own key>" as the first test of the condition: an instance whose key
    // differs from the evaluating instance's adds nothing, so a change inside it concerns only
    // the evaluating instances with its key. References in Formula::Refs; -1 without such a test.
    int KeyRef = -1;
    int OwnKeyRef = -1;
    // Values of the evaluating instance the condition tests ("and") before the key: the same in
    // every visit. Where one is not a truth value, every visit makes the result Undefined, so the
    // instances of other keys count (as a whole) until the guards are known.
    std::vector<int> KeyGuards;
};

struct Formula
{
    std::unique_ptr<Expr> Root;
    std::vector<Reference> Refs;
    std::vector<AggregateFrame> Frames;
    bool UsesRowPosition = false; // row() or <block>[i]: inserting or deleting rows changes its value
    QString Canonical;            // the formula's tokens, for the schema fingerprint
    FormulaProgram Program;       // the same formula as a flat program, when it is one of numbers
};

struct Statement
{
    enum Kind : quint8 {
        Set,      // Target = Value
        SetPath,  // Path (words below the instance, separated by blanks) = Value
        Lock,     // Target
        Unlock,   // Target
        If,       // Value is the condition; Then, Else
        Evaluate, // Value (a call)
    };
    Kind Type = Evaluate;
    int Target = -1; // index in Formula::Refs
    QString Path;
    std::unique_ptr<Expr> Value;
    std::vector<Statement> Then;
    std::vector<Statement> Else;
};

// An event handler: its statements and the references they use.
struct Handler
{
    Formula Code;
    std::vector<Statement> Body;
};

} // namespace vn::duzo
