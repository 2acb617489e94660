// Named events (command 316): parameter 0 is the event's name, the rest are its arguments. The
// form of the addressed instance may define a handler; an event it does not handle succeeds
// without effect.
#include "Engines/DuzoCore/Core.h"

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
    // A copy: a function the handler calls may send commands of its own.
    const QList<EventStatement> statements = *handler;
    for (const EventStatement& statement : statements)
        if (!RunStatement(message, statement, changes))
            return false;
    return true;
}

// The first statement that fails ends the handler; what earlier statements changed stays.
bool Core::RunStatement(const CoreMessage& event, const EventStatement& statement, Changes& changes)
{
    QList<CoreValue> operands;
    for (const EventOperand& operand : statement.Operands) {
        if (operand.Argument == 0)
            operands << operand.Literal;
        else if (operand.Argument < event.Params.size())
            operands << event.Params[operand.Argument].Value;
        else
            return false;
    }
    if (statement.Kind == EventStatement::Call) {
        CoreMessage call;
        call.Header = kNotificationHeader;
        call.Command = ntfExternalFunction;
        call.Path = event.Path;
        call.Params << CoreParam{akNone, ftString, {}, event.Path, CoreValue::MakeString(statement.Target), {}};
        for (const CoreValue& value : operands)
            call.Params << CoreParam{akNone, ftInt, {}, event.Path, value, {}};
        if (m_host)
            m_host->Notify(call);
        return true;
    }
    QString instance;
    if (!PathToText(CorePath{event.Path.Root, event.Path.Form, -1, event.Path.Inst, -1}, instance))
        return false;
    const std::optional<Location> target = ParseText(instance + u' ' + statement.Target);
    if (!target)
        return false;
    CoreMessage write;
    write.Command = cmdSetData;
    write.Path = target->Path;
    write.Params << CoreParam{akNone, ftInt, {}, target->Path, operands.value(0), {}};
    return WriteValue(write, changes);
}

} // namespace vn::duzo
