// Named events (command 316): parameter 0 is the event's name, the rest are its arguments. The
// form of the addressed instance may define a handler; an event it does not handle succeeds
// without effect.
#include "Engines/DuzoCore/Core.h"
#include "Engines/DuzoCore/FormulaEvaluator.h"

namespace vn::duzo {

bool Core::InjectEvent(CoreMessage& message, Changes& changes)
{
    if (message.Params.isEmpty() || message.Params[0].Value.Type != vtString)
        return false;
    const std::optional<Location> loc = Locate(message.Path);
    if (!loc)
        return false;
    if (!loc->Instance)
        return true;
    const auto handler = loc->Form->Events.constFind(message.Params[0].Value.Text.toLower());
    if (handler == loc->Form->Events.cend())
        return true;
    // Copies: a function the handler calls may send commands of its own.
    const std::shared_ptr<const Handler> code = *handler;
    const CoreMessage event = message;
    EvalScope scope;
    scope.Root = event.Path.Root;
    scope.Form = m_schema.FormIndexByNumber(event.Path.Form);
    scope.Instance = event.Path.Inst;
    scope.Row = event.Path.Row;
    scope.Caller = event.Path;
    scope.Arguments = &event.Params;
    FormulaEvaluator evaluator(*this, code->Code, scope);
    return RunStatements(code->Body, evaluator, event, changes);
}

bool Core::RunStatements(const std::vector<Statement>& statements, FormulaEvaluator& evaluator,
                         const CoreMessage& event, Changes& changes)
{
    for (const Statement& statement : statements)
        if (!RunStatement(statement, evaluator, event, changes))
            return false;
    return true;
}

// The first statement that fails ends the handler; what earlier statements changed stays. A
// statement fails when it uses an argument the event does not have, when its value is absent
// (instance or row) or when the value it writes does not fit.
bool Core::RunStatement(const Statement& statement, FormulaEvaluator& evaluator, const CoreMessage& event,
                        Changes& changes)
{
    // What earlier statements changed is computed first, so that this one reads it.
    Recalculate(changes);
    if (!m_deferred.empty())
        ComputeDeferredForHandler(event.Path.Root, evaluator.Code(), changes);
    const Reference* target = statement.Target >= 0 ? &evaluator.Code().Refs[statement.Target] : nullptr;
    switch (statement.Type) {
    case Statement::Evaluate:
        evaluator.Evaluate(*statement.Value);
        return !evaluator.Failed();
    case Statement::If: {
        const std::optional<bool> holds = evaluator.Condition(evaluator.Evaluate(*statement.Value));
        return !evaluator.Failed()
               && RunStatements(holds.value_or(false) ? statement.Then : statement.Else, evaluator, event, changes);
    }
    case Statement::Set: {
        const CoreValue value = evaluator.EvaluateToCore(*statement.Value);
        const std::optional<CorePath> path = evaluator.TargetPath(*target);
        return !evaluator.Failed() && path && WriteAt(*path, value, changes);
    }
    case Statement::SetPath: {
        const CoreValue value = evaluator.EvaluateToCore(*statement.Value);
        QString instance;
        if (evaluator.Failed()
            || !PathToText(CorePath{event.Path.Root, event.Path.Form, -1, event.Path.Inst, -1}, instance))
            return false;
        const std::optional<Location> loc = ParseText(instance + u' ' + statement.Path);
        return loc && WriteAt(loc->Path, value, changes);
    }
    case Statement::Lock:
    case Statement::Unlock: {
        const std::optional<CorePath> path = evaluator.TargetPath(*target);
        if (evaluator.Failed() || !path)
            return false;
        CoreMessage lock;
        lock.Command = cmdSetLocked;
        lock.Path = *path;
        lock.Params << CoreParam{akNone, ftBool, {}, *path, CoreValue::MakeBoolean(statement.Type == Statement::Lock), {}};
        return SetLocked(lock, changes);
    }
    }
    return false;
}

// A handler writes a value as command 317 would. A computed value is entered (locked), since the
// formula would otherwise take it back at once; other values keep the lock word they are given.
bool Core::WriteAt(const CorePath& path, const CoreValue& value, Changes& changes)
{
    const std::optional<Location> loc = Locate(path);
    if (!loc || loc->Node < 0)
        return false;
    CoreMessage write;
    write.Command = cmdSetData;
    write.Path = path;
    write.Params << CoreParam{akNone, ftInt, {}, path, value, {}};
    if (loc->Form->Nodes[loc->Node].Site >= 0)
        write.Params[0].Value.Locked = 1;
    return WriteValue(write, changes);
}

} // namespace vn::duzo
