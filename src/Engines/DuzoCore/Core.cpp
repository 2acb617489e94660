#include "Engines/DuzoCore/Core.h"

namespace vn::duzo {

Core::Core() = default;

Core::Core(Schema schema) : m_schema(std::move(schema))
{
    PlanSites();
    PlanKeys();
    PlanVisits();
    PlanBrackets();
}

Core::~Core() = default;

void Core::SetSchema(Schema schema)
{
    m_schema = std::move(schema);
    PlanSites();
    PlanKeys();
    PlanVisits();
    PlanBrackets();
    m_roots.clear();
    m_undo.clear();
    m_converting.clear();
    m_deferred.clear();
    m_computedWholeAt.clear();
}

int Core::Execute(CoreMessage& message) noexcept
{
    // A command may arrive while another one waits for an external function; readers of the
    // outer command notice the new generation and look their data up again.
    ++m_nesting;
    ++m_generation;
    int code = rcNoReply;
    try {
        Changes changes;
        TakeRoom(changes);
        code = Dispatch(message, changes);
        if (code == rcFailure) {
            message.Command = cmdFailed;
            message.Params.clear();
        }
        // What the command changed is complete, also when it failed half-way (a handler), so the
        // formulas follow before anything is announced.
        Recalculate(changes);
        Deliver(changes);
        KeepRoom(changes);
    } catch (...) {
        message.Command = cmdFailed;
        message.Params.clear();
        code = rcNoReply;
    }
    --m_nesting;
    return code;
}

namespace {

// No own meaning in this core: the address operation, the numbered call, passed texts.
bool IsWithoutEffect(int command)
{
    static const int commands[] = {cmdAddressOperation, cmdCallNumber, cmdPassText};
    return std::find(std::begin(commands), std::end(commands), command) != std::end(commands);
}

bool IsReply(int command)
{
    return command == cmdGetData || command == cmdGetChildren || command == cmdGetMeta || command == cmdGetUndoLevel
        || command == cmdLoadRoot || command == cmdReadValueFromFile || command == cmdListFileForms;
}

} // namespace

int Core::Dispatch(CoreMessage& message, Changes& changes)
{
    if (!m_deferred.empty())
        ComputeDeferredFor(message, changes);
    if (IsReply(message.Command))
        return DispatchReply(message);
    // A root being converted hands the values it reads to the program, and its group-level
    // formulas wait for the outermost end.
    if (message.Command == cmdBeginConversion || message.Command == cmdEndConversion) {
        if (message.Command == cmdBeginConversion)
            BeginBracket(message.Path.Root);
        else
            EndBracket(message.Path.Root, changes);
        message.Params.clear();
        return rcSuccess;
    }
    if (IsWithoutEffect(message.Command)) {
        message.Params.clear();
        return rcSuccess;
    }
    const std::optional<bool> ok = DispatchChange(message, changes);
    if (!ok)
        return rcUnknownCommand;
    if (!*ok)
        return rcFailure;
    message.Params.clear();
    return rcSuccess;
}

// Commands whose reply carries parameters.
int Core::DispatchReply(CoreMessage& message)
{
    bool ok = false;
    switch (message.Command) {
    case cmdGetData: ok = ReadValue(message); break;
    case cmdGetChildren: ok = ListChildren(message); break;
    case cmdGetMeta: ok = ReadMeta(message); break;
    case cmdGetUndoLevel: ok = ReadUndoLevel(message); break;
    case cmdLoadRoot: ok = LoadRoot(message); break;
    case cmdReadValueFromFile: ok = ReadValueFromFile(message); break;
    case cmdListFileForms: ok = ListFileForms(message); break;
    default: break;
    }
    return ok ? rcSuccess : rcFailure;
}

// Commands that may change data; none for a command the core does not know.
std::optional<bool> Core::DispatchChange(CoreMessage& message, Changes& changes)
{
    switch (message.Command) {
    case cmdSetData: return WriteValue(message, changes);
    case cmdSetLocked: return SetLocked(message, changes);
    case cmdCreateForm: return CreateInstance(message, changes);
    case cmdCreateRoot: return CreateRoot(message);
    case cmdDeleteForm: return DeleteInstance(message, changes);
    case cmdDeleteRoot: return DeleteRoot(message);
    case cmdChangeInstanceNo: return ChangeInstanceNo(message, changes);
    case cmdRootUpdated: return RecomputeRootCommand(message, changes);
    case cmdEndlessAddRow:
    case cmdEndlessInsertRow:
    case cmdEndlessDeleteRow: return ChangeRows(message, changes);
    case cmdBeginUndo: return BeginUndo(message);
    case cmdEndUndo: return EndUndo(message);
    case cmdUndoTo: return UndoTo(message, changes);
    case cmdSaveRoot: return SaveRoot(message);
    case cmdReadFormFromFile: return ReadFormFromFile(message, changes);
    case cmdInjectEvent: return InjectEvent(message, changes);
    case cmdDebugLog: DebugSwitch(message); return true;
    default: return std::nullopt;
    }
}

// Field notifications first, in the order of change, then one notification per changed instance.
void Core::Deliver(Changes& changes) noexcept
{
    if (!m_host)
        return;
    for (const CorePath& instance : changes.CreatedInstances) {
        CoreMessage message;
        message.Header = kNotificationHeader;
        message.Command = ntfInstanceCreated;
        message.Path = instance;
        m_host->Notify(message);
    }
    // One message for all of them, its parameter overwritten in place: a large recalculation
    // announces thousands of values. The host may have changed or kept the message meanwhile.
    CoreMessage message;
    for (const ChangedField& field : changes.Fields) {
        message.Header = kNotificationHeader;
        message.Command = ntfFieldChanged;
        message.Path = field.Path;
        if (message.Params.size() != 1)
            message.Params = {CoreParam()};
        CoreParam& param = message.Params.first();
        param.Kind = akNone;
        param.FieldType = field.FieldType;
        param.TypeName.clear();
        param.Path = field.Path;
        // A whole number is set in place when the value there keeps no text, as it was left by the
        // last message unless the host changed it.
        CoreValue& value = param.Value;
        if (field.Value.IsPlainInteger() && value.Text.isNull()) {
            value.Type = vtInteger;
            value.Locked = field.Value.Locked();
            value.Reserved1 = 0;
            value.Reserved2 = 0;
            value.Integer = field.Value.Whole();
            value.Number = 0;
        } else {
            value = field.Value.Value();
        }
        if (param.Storage)
            param.Storage.reset();
        m_host->Notify(message);
    }
    for (const CorePath& instance : changes.Instances) {
        CoreMessage message;
        message.Header = kNotificationHeader;
        message.Command = ntfInstanceChanged;
        message.Path = instance;
        m_host->Notify(message);
    }
}

// Commands come one after the other, nested only while a call or a notification runs, so a few
// rooms serve them all. Mostly only the room of a command of up to a few hundred values is kept: a
// single large recalculation pays little for growing its lists, and its room would stay taken for
// nothing. Large ones in a row (figure after figure typed at the head of a long chain) keep theirs
// for the next one, which would otherwise grow the same lists again; the first smaller command
// lets the room go.
void Core::TakeRoom(Changes& changes)
{
    // The queue is kept whatever the command's size: it grows with the schema, not the data.
    if (!m_spareQueues.empty()) {
        changes.Queue = std::move(m_spareQueues.back());
        m_spareQueues.pop_back();
    }
    if (m_spareRoom.empty())
        return;
    changes.Fields = std::move(m_spareRoom.back().Fields);
    changes.Announced = std::move(m_spareRoom.back().Announced);
    m_spareRoom.pop_back();
}

void Core::KeepRoom(Changes& changes)
{
    constexpr size_t kLargestKept = 1024;
    // A command that marked every formula of a form at once leaves a long list of entries; only
    // the bits and the table by formula are worth keeping then.
    if (changes.Queue.Entries.capacity() > kLargestKept / 4) {
        std::vector<PendingCells>().swap(changes.Queue.Entries);
        std::vector<int>().swap(changes.Queue.Free);
    }
    changes.Queue.Root = -1;
    m_spareQueues.push_back(std::move(changes.Queue));
    m_announcedBefore = changes.Fields.size();
    const bool large = changes.Fields.size() > kLargestKept / 2;
    const bool largeBefore = std::exchange(m_largeBefore, large);
    if (!(large && largeBefore)
        && (changes.Announced.Capacity() > kLargestKept || changes.Fields.capacity() > kLargestKept / 2))
        return;
    changes.Fields.clear();
    changes.Announced.Clear();
    m_spareRoom.push_back({std::move(changes.Fields), std::move(changes.Announced)});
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
    m_undo.erase(message.Path.Root);
    ForgetVisits(message.Path.Root);
    ForgetRoot(message.Path.Root);
    return true;
}

bool Core::CreateInstance(const CoreMessage& message, Changes& changes)
{
    CorePath formPath = message.Path;
    formPath.Inst = -1;
    const std::optional<Location> loc = Locate(formPath);
    const int inst = message.Path.Inst;
    if (!loc || loc->Kind != akForm || inst < loc->Form->FirstInstance || inst > loc->Form->LastInstance)
        return false;
    auto& instances = loc->Root->Forms[formPath.Form];
    if (!instances.emplace(inst, InstanceData()).second)
        return false;
    RefreshKeys(*loc->Root, m_schema.FormIndexByNumber(formPath.Form), inst);
    MarkInstanceChanged(changes, formPath.Root, m_schema.FormIndexByNumber(formPath.Form), inst, true);
    return true;
}

bool Core::DeleteInstance(const CoreMessage& message, Changes& changes)
{
    const std::optional<Location> loc = Locate(message.Path);
    if (!loc || loc->Kind != akInstance)
        return false;
    auto gone = loc->Root->Forms[message.Path.Form].extract(message.Path.Inst);
    RefreshKeys(*loc->Root, m_schema.FormIndexByNumber(message.Path.Form), message.Path.Inst);
    MarkInstanceChanged(changes, message.Path.Root, m_schema.FormIndexByNumber(message.Path.Form), message.Path.Inst,
                        false, &gone.mapped());
    return true;
}

bool Core::ChangeInstanceNo(const CoreMessage& message, Changes& changes)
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
    RefreshKeys(*loc->Root, m_schema.FormIndexByNumber(message.Path.Form), oldNo);
    RefreshKeys(*loc->Root, m_schema.FormIndexByNumber(message.Path.Form), newNo);
    // Formulas of the instance may use its number (instance()); readers elsewhere may name it.
    MarkInstanceChanged(changes, message.Path.Root, m_schema.FormIndexByNumber(message.Path.Form), newNo, true);
    return true;
}

} // namespace vn::duzo
