#include "Engines/DuzoCore/Core.h"

namespace vn::duzo {

Core::Core() = default;

Core::Core(Schema schema) : m_schema(std::move(schema))
{
}

Core::~Core() = default;

void Core::SetSchema(Schema schema)
{
    m_schema = std::move(schema);
    m_roots.clear();
}

int Core::Execute(CoreMessage& message) noexcept
{
    try {
        Changes changes;
        const int code = Dispatch(message, changes);
        if (code == rcFailure) {
            message.Command = cmdFailed;
            message.Params.clear();
        }
        Deliver(changes);
        return code;
    } catch (...) {
        message.Command = cmdFailed;
        message.Params.clear();
        return rcNoReply;
    }
}

namespace {

// Nothing inside the core depends on these yet: no formulas to hold back during a conversion, and
// no own meaning for the address operation, the numbered call, root updates and passed texts.
bool IsWithoutEffect(int command)
{
    static const int commands[] = {cmdAddressOperation, cmdCallNumber,      cmdRootUpdated,
                                   cmdPassText,         cmdBeginConversion, cmdEndConversion};
    return std::find(std::begin(commands), std::end(commands), command) != std::end(commands);
}

// Endless rows, undo, saved roots, events and other data files are not served by this core yet:
// it refuses them.
bool IsNotServed(int command)
{
    static const int commands[] = {cmdEndlessAddRow,    cmdEndlessDeleteRow,  cmdEndlessInsertRow, cmdLoadRoot,
                                   cmdInjectEvent,      cmdUndoTo,            cmdSaveRoot,         cmdGetUndoLevel,
                                   cmdReadFormFromFile, cmdReadValueFromFile, cmdListFileForms,    cmdBeginUndo,
                                   cmdEndUndo};
    return std::find(std::begin(commands), std::end(commands), command) != std::end(commands);
}

} // namespace

int Core::Dispatch(CoreMessage& message, Changes& changes)
{
    bool ok = false;
    switch (message.Command) {
    case cmdGetData:
        return ReadValue(message) ? rcSuccess : rcFailure;
    case cmdGetChildren:
        return ListChildren(message) ? rcSuccess : rcFailure;
    case cmdGetMeta:
        return ReadMeta(message) ? rcSuccess : rcFailure;
    case cmdSetData:
        ok = WriteValue(message, changes);
        break;
    case cmdSetLocked:
        ok = SetLocked(message, changes);
        break;
    case cmdCreateForm:
        ok = CreateInstance(message);
        break;
    case cmdCreateRoot:
        ok = CreateRoot(message);
        break;
    case cmdDeleteForm:
        ok = DeleteInstance(message);
        break;
    case cmdDeleteRoot:
        ok = DeleteRoot(message);
        break;
    case cmdChangeInstanceNo:
        ok = ChangeInstanceNo(message);
        break;
    case cmdDebugLog:
        DebugSwitch(message);
        ok = true;
        break;
    default:
        if (IsWithoutEffect(message.Command))
            ok = true;
        else
            return IsNotServed(message.Command) ? rcFailure : rcUnknownCommand;
    }
    if (ok)
        message.Params.clear();
    return ok ? rcSuccess : rcFailure;
}

// Field notifications first, in the order of change, then one notification per changed instance.
void Core::Deliver(Changes& changes) noexcept
{
    if (!m_host)
        return;
    for (CoreMessage& field : changes.Fields)
        m_host->Notify(field);
    for (const CorePath& instance : changes.Instances) {
        CoreMessage message;
        message.Header = kNotificationHeader;
        message.Command = ntfInstanceChanged;
        message.Path = instance;
        m_host->Notify(message);
    }
}

void Core::DebugSwitch(const CoreMessage& message)
{
    // Without parameters the call only asks for the log to be on.
    if (message.Params.isEmpty())
        m_debugLog = true;
    else
        m_debugLog = message.Params[0].Value.Text.compare(QLatin1String("OFF"), Qt::CaseInsensitive) != 0;
}

bool Core::CreateRoot(const CoreMessage& message)
{
    const CorePath& p = message.Path;
    if (p.Root < 0 || p.Form != -1 || p.Inst != -1 || p.Attr != -1 || m_roots.count(p.Root))
        return false;
    m_roots.emplace(p.Root, RootData());
    return true;
}

bool Core::DeleteRoot(const CoreMessage& message)
{
    const std::optional<Location> loc = Locate(message.Path);
    if (!loc || loc->Kind != akRoot)
        return false;
    m_roots.erase(message.Path.Root);
    return true;
}

bool Core::CreateInstance(const CoreMessage& message)
{
    CorePath formPath = message.Path;
    formPath.Inst = -1;
    const std::optional<Location> loc = Locate(formPath);
    const int inst = message.Path.Inst;
    if (!loc || loc->Kind != akForm || inst < loc->Form->FirstInstance || inst > loc->Form->LastInstance)
        return false;
    auto& instances = loc->Root->Forms[formPath.Form];
    return instances.emplace(inst, InstanceData()).second;
}

bool Core::DeleteInstance(const CoreMessage& message)
{
    const std::optional<Location> loc = Locate(message.Path);
    if (!loc || loc->Kind != akInstance)
        return false;
    loc->Root->Forms[message.Path.Form].erase(message.Path.Inst);
    return true;
}

bool Core::ChangeInstanceNo(const CoreMessage& message)
{
    const std::optional<Location> loc = Locate(message.Path);
    if (!loc || loc->Kind != akInstance || message.Params.isEmpty())
        return false;
    const CoreValue& value = message.Params[0].Value;
    if (value.Type != vtInteger && value.Type != vtSmallInt)
        return false;
    const int newNo = int(value.Integer);
    const int oldNo = message.Path.Inst;
    if (newNo == oldNo)
        return true;
    auto& instances = loc->Root->Forms[message.Path.Form];
    if (newNo < loc->Form->FirstInstance || newNo > loc->Form->LastInstance || instances.count(newNo))
        return false;
    auto node = instances.extract(oldNo);
    node.key() = newNo;
    instances.insert(std::move(node));
    return true;
}

} // namespace vn::duzo
