#pragma once

#include "Engines/DuzoCore/FormulaSyntax.h"

#include <QList>

namespace vn::duzo {

class Core;
class Schema;
class CompactValue;
struct InstanceData;
struct RowData;

// Where a formula or handler is evaluated.
struct EvalScope
{
    int Root = -1;
    int Form = -1;     // index in the schema
    int Instance = -1;
    int Row = -1;      // the evaluating row; -1 outside rows
    CorePath Caller;   // the formula's own address (the event's for a handler): the path of 401
    const QList<CoreParam>* Arguments = nullptr; // handlers: the parameters of the 316 message
    const InstanceData* Data = nullptr; // the evaluating instance's data, when the caller has it
    int* Slots = nullptr; // recalculation: where each reference's value stood when read before
};

// Evaluates the expressions of one compiled formula or handler in one scope. Errors never escape:
// a value that cannot be worked out is Undefined, with a line in the core's trace.
class FormulaEvaluator
{
public:
    FormulaEvaluator(Core& core, const Formula& code, const EvalScope& scope);

    const Formula& Code() const { return m_code; }
    CalcValue Evaluate(const Expr& expr);
    // The value as a stored or sent value; an event argument is passed on as it came.
    CoreValue EvaluateToCore(const Expr& expr);
    // True once the handler used an argument the event does not have.
    bool Failed() const { return m_failed; }
    // The path of the one value a handler statement changes; none when its instance or row is absent.
    std::optional<CorePath> TargetPath(const Reference& ref);
    // The formula's program (see FormulaProgram.h); none when the program gives up and the
    // expression tree must be evaluated instead.
    std::optional<CalcValue> RunProgram(const FormulaProgram& program);
    // The same, the result as the program holds it; false when the program gives up.
    bool RunSteps(const FormulaProgram& program, ProgramValue& result);
    // The same for a program whose loads all read the evaluating instance `data` of `form` (no
    // aggregate); row -1 outside rows, refSlots as EvalScope::Slots. Needs no evaluator, so a
    // recalculation does not build one per value.
    // `steps` are the formula's program, or those LayOutOwnSteps laid out of it.
    static bool RunOwnSteps(const Schema& schema, const Formula& code, int form, const ProgramStep* steps,
                            size_t count, const InstanceData* data, int row, int* refSlots, ProgramValue& result);
    // Appends the program to `steps` as RunOwnSteps takes it, with the node number of each load
    // outside rows in the step, so that the load needs neither the reference nor the node.
    static void LayOutOwnSteps(const Schema& schema, const Formula& code, int form, std::vector<ProgramStep>& steps);
    // True when RunOwnSteps can run the formula's program for values of `form`.
    static bool RunsOwnSteps(const Formula& code, int form);
    // The condition as true or false; none for Undefined and for a value that is no condition.
    std::optional<bool> Condition(const CalcValue& value);

private:
    struct FrameState
    {
        int Instance = -1;
        int Row = -1;
    };
    class Accumulator;

    Core& m_core;
    const Formula& m_code;
    EvalScope m_scope;
    std::vector<FrameState> m_frames;
    bool m_failed = false;
    // The last instance looked up, valid while the core's data generation stays the same.
    struct
    {
        int Form = -1;
        int Instance = -1;
        quint64 Generation = 0;
        const InstanceData* Data = nullptr;
    } m_cache;

    // The rows of the last endless block looked up, valid as the instance above.
    struct
    {
        const InstanceData* Data = nullptr;
        int Block = -1;
        quint64 Generation = 0;
        const std::vector<RowData>* Rows = nullptr;
    } m_rowsCache;

    CalcValue Error(const QString& why);
    const InstanceData* FindInstance(int form, int instance);
    // The rows of a block (by node number) of an instance found above; none when it has none.
    const std::vector<RowData>* FindRows(const InstanceData* data, int block);
    // 0 when the instance is absent; -1 after an error.
    int InstanceOf(const Reference& ref);
    int RowOf(const Reference& ref);
    CalcValue Read(const Reference& ref);
    bool ProgramLoad(int refIndex, int row, ProgramValue& out);
    bool ProgramColumns(const ProgramStep& step, const ProgramStep* columns, ProgramValue& out);
    static CalcValue FromKeptValue(const CompactValue& kept);
    CalcValue Arithmetic(quint8 op, const CalcValue& a, const CalcValue& b);
    CalcValue WholeDivision(quint8 op, const CalcValue& a, const CalcValue& b);
    CalcValue Comparison(quint8 op, const CalcValue& a, const CalcValue& b);
    CalcValue Logic(const Expr& expr);
    CalcValue Negate(const CalcValue& value);
    CalcValue Aggregate(const Expr& expr);
    // An aggregate over the instances of `form` (a number) that reads nothing else: instances
    // whose version is unchanged give what they gave before (Core::VisitedPart).
    CalcValue AggregateRemembered(const Expr& expr, int form);
    // VisitOne, noting whether the condition held and the values taken.
    bool VisitRecorded(const Expr& expr, Accumulator& sum, bool& holds, std::vector<CalcValue>& values);
    bool GuardsKnown(const AggregateFrame& frame);
    bool VisitRows(const Expr& expr, Accumulator& sum);
    bool VisitOne(const Expr& expr, Accumulator& sum);
    CalcValue Call(const Expr& expr);

    // Built-in functions (FormulaFunctions.cpp).
    CalcValue Function(const Expr& expr);
    CalcValue SequenceFunction(quint8 op, const CalcValue& sequence, const CalcValue& key);
    CalcValue DateFunction(quint8 op, const std::vector<CalcValue>& args);
    CalcValue TextFunction(quint8 op, const std::vector<CalcValue>& args);
    CalcValue Round(const std::vector<CalcValue>& args);
    std::optional<qint64> WholeNumber(const CalcValue& value, const char* what);
};

} // namespace vn::duzo
