/*
 * Builds messages for the forms engine, passes them through ExecuteMessage to the bridge, and
 * reads the answers back out of the same message's parameters. The request methods differ mainly
 * in the path and parameters they fill in and in what they make of a failed command. Undo, muting
 * and conversion leave their state in the shared session flags, so their begin and end calls
 * belong in pairs. Form operations pushed while a command is under way wait on a stack until the
 * outermost command has come back. The lists at the top hold observers, undo time stamps and form
 * instances.
 */
#include "Engines/DuzoApi/DuzoInterface.h"

#include "Engines/DuzoApi/DuzoBridges.h"
#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoStackObjects.h"

using namespace vn::duzo;

// --- lists ------------------------------------------------------------------------------------

void TNotifyAppObserverList::Remove(INotifyAppObserver* observer)
{
    // Walks backwards so that an erase does not shift entries still to be checked.
    for (int i = Count() - 1; i >= 0; --i)
        if (m_items[i] == observer)
            m_items.erase(m_items.begin() + i);
}

void TNotifyAppObserverList::Notify(quint8 kind, TBinMsgArgObj& message)
{
    // Count is read again before each call because an observer may shrink the list: if the last of
    // three empties it, indices 1 and 0 are skipped instead of being read past the end.
    for (int i = Count() - 1; i >= 0; --i)
        if (i < Count())
            m_items[i]->Notify(kind, message);
}

void TBinPathTimeStampList::RemoveRoot(int root)
{
    for (int i = Count() - 1; i >= 0; --i)
        if (m_items[i].Path.Root == root)
            Delete(i);
}

TFormInstanceObject& TFormInstanceObjectList::Add()
{
    // Each entry is its own heap object, so the returned reference stays valid when the vector
    // grows or is sorted.
    m_items.push_back(std::make_unique<TFormInstanceObject>());
    return *m_items.back();
}

void TFormInstanceObjectList::Sort(std::function<bool(const TFormInstanceObject&, const TFormInstanceObject&)> less)
{
    if (!less)
        less = [](const TFormInstanceObject& a, const TFormInstanceObject& b) {
            // "ab" with instance 2 and "AB" with instance 1 count as the same form, so the
            // instance decides and "AB" comes first. Entries equal in both keep their order, as
            // the sort is stable.
            const int byId = a.FormId.compare(b.FormId, Qt::CaseInsensitive);
            return byId != 0 ? byId < 0 : a.Address->GetInstance() < b.Address->GetInstance();
        };
    std::stable_sort(m_items.begin(), m_items.end(), [&less](const auto& a, const auto& b) { return less(*a, *b); });
}

// --- session ----------------------------------------------------------------------------------

TDuzoInterface::TDuzoInterface(int mode) : m_mode(mode >= 1000 ? mode - 1000 : mode), m_logBridge(mode >= 1000)
{
}

// Operations still queued are destroyed here without being executed.
TDuzoInterface::~TDuzoInterface()
{
    // The deferred operations and the bridge may still refer to the session: free them first.
    m_deferred.clear();
    m_bridge.reset();
}

void TDuzoInterface::SetBridge(std::unique_ptr<IDuzoEngineInterface> bridge)
{
    // Takes ownership and destroys the bridge held before, so a pointer obtained earlier from
    // Bridge() must not be used afterwards.
    m_bridge = std::move(bridge);
}

bool TDuzoInterface::Execute(int command, TBinMsgArgObj& message)
{
    return ExecuteMessage(command, &message, nullptr);
}

bool TDuzoInterface::Execute(int command, TStrToBinMsgArgObj& message)
{
    return ExecuteMessage(command, nullptr, &message);
}

namespace {

bool IsSendable(int command)
{
    return (command >= cmdGetData && command <= cmdChangeInstanceNo) || command == cmdPassText
        || command == cmdBinToStr || command == cmdStrToBin;
}

// Keeps the nesting count right whatever leaves the bridge call, an exception included.
class NestingGuard
{
public:
    explicit NestingGuard(int& nesting) : m_nesting(nesting) { ++m_nesting; }
    ~NestingGuard() { --m_nesting; }

private:
    int& m_nesting;
};

// Raises the floor of the deferred stack below which nested drains leave operations alone, and
// lowers it again whatever ends the operation.
class FloorGuard
{
public:
    FloorGuard(size_t& floor, size_t value) : m_floor(floor), m_saved(floor) { m_floor = value; }
    ~FloorGuard() { m_floor = m_saved; }

private:
    size_t& m_floor;
    size_t m_saved;
};

} // namespace

// Exactly one of bin and str is set. A code that is not sendable skips the bridge but still
// reaches the drain at the end. rcSuccess gives true and rcFailure false; another code goes to
// HandleError, and if that throws, the queued operations stay waiting for a later command.
bool TDuzoInterface::ExecuteMessage(int command, TBinMsgArgObj* bin, TStrToBinMsgArgObj* str)
{
    bool result = false;
    if (IsSendable(command)) {
        int code = rcFailure;
        {
            // The guard ends with this block, before the count is tested below. An outermost
            // command therefore finds 0 and drains, while a command sent from inside a bridge call
            // finds at least 1 and leaves the stack alone.
            NestingGuard guard(m_nesting);
            if (bin) {
                bin->Command = command;
                if (command == cmdSetData)
                    for (int i = 0; i < bin->Params().Count(); ++i)
                        bin->Params().Item(i).SetLocked(1);
            } else {
                str->Command = command;
            }
            // Without a bridge (mode 123) every command fails quietly.
            if (m_bridge)
                code = bin ? m_bridge->ExecuteBinCommand(command, *bin) : m_bridge->ExecutePathCommand(command, *str);
        }
        result = code == rcSuccess;
        if (code != rcSuccess && code != rcFailure)
            HandleError(code, command, QString(), bin, str);
    }
    if (m_nesting == 0)
        RunDeferred();
    return result;
}

void TDuzoInterface::RunDeferred()
{
    // An operation's own commands drain only what was pushed while it runs; the operations that
    // were already waiting run after it, so two queued creations never interleave and run in the
    // order they were queued for (the last pushed first).
    const size_t floor = m_deferredFloor;
    // With A and B waiting, B is taken first and the floor becomes 1. If B pushes C and then sends
    // a command, that command's drain finds 2 entries above floor 1, runs C and stops before A.
    while (m_deferred.size() > floor) {
        // Taken off the stack before it runs, because Execute may push new operations and so move
        // the vector's storage.
        const std::unique_ptr<TDuzoStackObject> operation = std::move(m_deferred.back());
        m_deferred.pop_back();
        const FloorGuard guard(m_deferredFloor, m_deferred.size());
        operation->Execute();
    }
}

void TDuzoInterface::PushDeferred(std::unique_ptr<TDuzoStackObject> operation)
{
    if (operation)
        m_deferred.push_back(std::move(operation));
}

QString TDuzoInterface::MessagePathText(const TBinMsgArgObj* bin, const TStrToBinMsgArgObj* str)
{
    if (str)
        return str->TextPath;
    return bin ? bin->Path().GetAsText() : QString();
}

void TDuzoInterface::HandleError(int code, int command, const QString& text, const TBinMsgArgObj* bin,
                                 const TStrToBinMsgArgObj* str)
{
    // An installed handler replaces the exception, and the command then just returns false to its
    // caller.
    if (OnError) {
        OnError(code, command, text, bin, str);
        return;
    }
    // Path and text are filled in by one arg call, so a "%4" inside the path is not mistaken for
    // the place of the text.
    throw EDuzoUnknownException(QStringLiteral("Unknown error in DC; Errorcode: %1; Command: %2; StrPath: %3 %4.")
                                    .arg(code)
                                    .arg(command)
                                    .arg(MessagePathText(bin, str), text));
}

void TDuzoInterface::SetStateFlags(quint16 flags)
{
    if (flags != m_flags)
        m_flags = flags;
}

// Falls back to ftString when the command fails or brings no parameter, so a caller cannot tell
// that case from a real string field.
int TDuzoInterface::GetFieldType(const TBinPathObj& address)
{
    TBinMsgArgObj message;
    message.SetPath(&address);
    if (!Execute(cmdGetMeta, message) || message.Params().Count() == 0)
        return ftString;
    return message.Params().Item(0).Meta.Type().FieldType;
}

int TDuzoInterface::GetAddressKind(const TBinPathObj& address)
{
    TBinMsgArgObj message;
    message.SetPath(&address);
    if (!Execute(cmdGetMeta, message) || message.Params().Count() == 0)
        return akNone;
    return message.Params().Item(0).Meta.Kind;
}

// Goes down two levels, from the root to its forms and from each form to its instances, skipping
// children of other kinds. The result is never null: a root that cannot be read gives an empty
// list, and a form that cannot be read is left out.
std::unique_ptr<TFormInstanceObjectList> TDuzoInterface::GetFormInstances(int root, bool sorted)
{
    auto list = std::make_unique<TFormInstanceObjectList>();
    const std::unique_ptr<TBinPathObj> rootPath = TBinPathObj::CreateFromText(QString::number(root));
    TBinMsgArgObj forms;
    forms.SetPath(rootPath.get());
    if (!GetChildren(forms))
        return list;
    for (int i = 0; i < forms.Params().Count(); ++i) {
        const TBinParamObj& form = forms.Params().Item(i);
        if (form.Meta.Kind != akForm)
            continue;
        TBinMsgArgObj instances;
        instances.SetPath(&form.Meta.Path());
        if (!GetChildren(instances))
            continue;
        for (int j = 0; j < instances.Params().Count(); ++j) {
            const TBinParamObj& instance = instances.Params().Item(j);
            if (instance.Meta.Kind != akInstance)
                continue;
            TFormInstanceObject& entry = list->Add();
            entry.Address->SetBinPath(&instance.Meta.Path());
            entry.FormId = TDuzoForms::FormIdFromTextPath(instance.Meta.Path().GetAsText());
        }
    }
    if (sorted)
        list->Sort();
    return list;
}

bool TDuzoInterface::RootCommand(int command, int root)
{
    TBinMsgArgObj message;
    message.Path().Root = root;
    return Execute(command, message);
}

int TDuzoInterface::GetUndoLevel(int root)
{
    // A marked level is handed out once and reset to 0, so the next call asks the core again. A
    // mark of 0 means that none is set.
    if (m_markedUndoLevel != 0)
        return std::exchange(m_markedUndoLevel, 0);
    return ReadUndoLevel(root);
}

int TDuzoInterface::ReadUndoLevel(int root)
{
    TBinMsgArgObj message;
    message.Path().Root = root;
    if (!Execute(cmdGetUndoLevel, message) || message.Params().Count() == 0)
        return 0;
    return message.Params().Item(0).AsIntegerDefault(0);
}

// Undo does not nest: a second call while it is on sends nothing and gives false. The flag goes up
// whatever the command answers, so the result speaks only for the command.
bool TDuzoInterface::BeginUndo(int root)
{
    if (m_flags & dsfUndoOn)
        return false;
    const bool result = RootCommand(cmdBeginUndo, root);
    SetStateFlags(m_flags | dsfUndoOn);
    return result;
}

// Forgets the root's time stamps as well, since they matter only while undo is on.
bool TDuzoInterface::EndUndo(int root)
{
    if (!(m_flags & dsfUndoOn))
        return false;
    const bool result = RootCommand(cmdEndUndo, root);
    m_timeStamps.RemoveRoot(root);
    SetStateFlags(m_flags & ~dsfUndoOn);
    return result;
}

// Deletes the forms stamped for this root at the given level or above, last stamp first, before
// the core is told to go back. For level 3 and stamps 2, 3 and 5, the forms of 5 and 3 go and that
// of 2 stays.
bool TDuzoInterface::UndoTo(int root, int level)
{
    TBinMsgArgObj message;
    message.Path().Root = root;
    message.Params().Add().SetAsInteger(level);
    if (m_flags & dsfUndoOn) {
        for (int i = m_timeStamps.Count() - 1; i >= 0; --i) {
            if (i >= m_timeStamps.Count())
                continue;
            // A copy, because deleting the form may change the list and leave a reference
            // dangling.
            const TBinPathTimeStamp stamp = m_timeStamps.Item(i);
            if (stamp.Path.Root != root || stamp.Level < level)
                continue;
            TDuzoForms::DeleteFormAtAddress(*NewDuzoAddressFromRec(stamp.Path));
            if (i < m_timeStamps.Count())
                m_timeStamps.Delete(i);
        }
    }
    return Execute(cmdUndoTo, message);
}

TMutedFormulas::TMutedFormulas(TDuzoInterface& session) : m_session(session), m_before(session.Flags())
{
    m_session.SetStateFlags(m_before | dsfMuteMode);
}

TMutedFormulas::~TMutedFormulas()
{
    // Restores only the mute bit and keeps other flags changed meanwhile: 0x342 becomes 0x343, and
    // if undo is switched on (0x363) the end gives 0x362. A nested guard finds the bit already set
    // and leaves it set, as when LoadRoot calls UpdateRoot.
    m_session.SetStateFlags((m_session.Flags() & ~quint16(dsfMuteMode)) | (m_before & dsfMuteMode));
}

bool TDuzoInterface::UpdateRoot(int root)
{
    TMutedFormulas muted(*this);
    return RootCommand(cmdRootUpdated, root);
}

bool TDuzoInterface::LoadRoot(int root, QString& text, const QString& fileName, TDuzoValuesLeftOut* leftOut)
{
    TBinMsgArgObj message;
    message.Path().Root = root;
    message.Params().Add().SetAsString(fileName);
    message.Params().Add().SetAsString(text);
    TMutedFormulas muted(*this);
    const bool result = Execute(cmdLoadRoot, message);
    if (message.Params().Count() > 0)
        text = message.Params().Item(0).AsText();
    // The counts left out as saved with other forms and as damage, how many of the first are
    // listed, then the listed values of each.
    if (leftOut && result && message.Params().Count() > 3) {
        // With 2 listed and 7 parameters, items 4 and 5 go to Listed and item 6 to DamagedListed.
        // The counts are overwritten but the texts are appended, so the caller should pass a fresh
        // struct.
        leftOut->Count = message.Params().Item(1).AsIntegerDefault(0);
        leftOut->DamagedCount = message.Params().Item(2).AsIntegerDefault(0);
        const int listed = message.Params().Item(3).AsIntegerDefault(0);
        for (int i = 4; i < message.Params().Count(); ++i)
            (i - 4 < listed ? leftOut->Listed : leftOut->DamagedListed) << message.Params().Item(i).AsText();
    }
    if (result)
        UpdateRoot(root);
    return result;
}

bool TDuzoInterface::SaveRoot(int root, const QString& text, const QString& fileName)
{
    TBinMsgArgObj message;
    message.Path().Root = root;
    message.Params().Add().SetAsString(fileName);
    message.Params().Add().SetAsString(text);
    const bool result = Execute(cmdSaveRoot, message);
    if (result)
        UpdateRoot(root);
    return result;
}

bool TDuzoInterface::BeginConversion(const TBinPathObj& address)
{
    TBinMsgArgObj message;
    message.SetPath(&address);
    const bool result = Execute(cmdBeginConversion, message);
    // The mask 3 clears both dsfMuteMode and dsfEvalOn before muting is set: the initial 0x342
    // becomes 0x341, and EndConversion turns it back into 0x342.
    if (result)
        SetStateFlags((m_flags & ~quint16(3)) | dsfMuteMode);
    return result;
}

bool TDuzoInterface::EndConversion(const TBinPathObj& address)
{
    // Without this flag nothing is sent and the session stays muted with evaluation off.
    if (!(m_flags & dsfEndConversionAllowed))
        return false;
    TBinMsgArgObj message;
    message.SetPath(&address);
    const bool result = Execute(cmdEndConversion, message);
    if (result)
        SetStateFlags((m_flags & ~quint16(dsfMuteMode)) | dsfEvalOn);
    return result;
}

bool TDuzoInterface::Call319(int number, const TBinPathObj& address)
{
    TBinMsgArgObj message;
    message.SetPath(&address);
    message.Params().Add().SetAsInteger(number);
    if (OnBeforeCall319)
        OnBeforeCall319(number);
    const bool result = Execute(cmdCallNumber, message);
    // Runs after a failed command too, so it does not signal success.
    if (OnAfterCall319)
        OnAfterCall319(number);
    return result;
}

// "/tmp", "APP" and user "7" give "/tmp/APP7.dbg", or "/tmp/APPMASTER.dbg" when not multi-user. An
// empty folder gets no slash, which leaves a bare file name.
QString DefaultDuzoDebugLogName(const QString& tempFolder, const QString& appCode, const QString& userId, bool multiUser)
{
    QString folder = tempFolder;
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder + appCode + (multiUser ? userId : QStringLiteral("MASTER")) + QStringLiteral(".dbg");
}

bool TDuzoInterface::SetDebugLog(bool on, const QString& fileName)
{
    QString name = fileName;
    // The default name is asked for only when switching on; switching off sends the name as given,
    // even if empty.
    if (on && name.isEmpty() && OnDefaultDebugLogName)
        name = OnDefaultDebugLogName();
    TBinMsgArgObj message;
    message.Params().Add().SetAsString(on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    message.Params().Add().SetAsString(name);
    return Execute(cmdDebugLog, message);
}

bool TDuzoInterface::SendText(const QString& text)
{
    TBinMsgArgObj message;
    message.Params().Add().SetAsString(text);
    return Execute(cmdPassText, message);
}
