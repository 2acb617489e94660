#pragma once

#include <QtGlobal>
#include <vector>

namespace vn::duzo {

struct Formula;

// A formula of numbers as a flat list of steps over a small stack, so that a recalculation does
// not walk the expression tree and make a full value at every node. Only what works on numbers,
// Booleans, Nothing and Undefined is compiled: literals, references in the own or a fixed instance
// (in no row or the evaluating row), unary minus, arithmetic, comparisons, and sum, count, min and
// max over columns of one block without a condition. A formula with anything else has no program.
// A run that meets a value it does not handle (a text, a date) or an error that writes a trace line
// gives up, and the expression tree is evaluated instead: the program never gives another result.
struct ProgramStep
{
    enum Code : quint8 {
        Push,      // Literal
        Load,      // Index: the reference in Formula::Refs; laid out by LayOutOwnSteps, see kOutsideRows
        Negate,
        Arithmetic, // Op: a BinaryOp below opJoin
        ArithmeticLiteral, // Arithmetic whose right operand is the step's literal, pushed by no step of its own
        Compare,    // Op: a comparison BinaryOp
        Gather,     // Op: an AggregateOp; Count: the values on the stack it takes (an aggregate of no rows)
        Aggregate,  // Op: an AggregateOp; Index: its frame; Count: the Column steps that follow
        Column,     // Index: a column reference of the aggregate before it
    };
    // A Load that LayOutOwnSteps found outside rows: Op is this, Count the value's node number.
    static constexpr quint8 kOutsideRows = 1;

    Code Kind = Push;
    quint8 Op = 0;
    int Index = -1;
    int Count = 0;
    // Push and ArithmeticLiteral: the literal as a tagged number.
    quint8 LiteralType = 0;
    qint64 Whole = 0;
    double Number = 0;
};

// A value while a program runs: a CalcValue kind (Nothing, Undefined, Integer, Float or Boolean)
// with its number. Nothing holds 0, a Boolean 0 or 1. Left unset when made, as a program's stack
// is made for every run.
struct ProgramValue
{
    quint8 Type;
    qint64 Whole;
    double Number;
};

struct FormulaProgram
{
    static constexpr int kMaxDepth = 16;
    static constexpr int kMaxColumns = 4;

    std::vector<ProgramStep> Steps;
    int Depth = 0; // the deepest the stack gets
};

// The program of a compiled formula; no steps when the formula has parts a program does not do.
FormulaProgram CompileProgram(const Formula& code);
struct CalcValue;
// A program's result as a formula value.
CalcValue ProgramResult(const ProgramValue& result);

} // namespace vn::duzo
