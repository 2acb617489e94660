#pragma once

#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DuzoMessages.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDuzoStackObject;
class TRequiredFormList;

// The bridge to the forms-engine core. The bridge writes the core's reply into the message it was
// given and answers a result code (vn::duzo::ResultCode).
class IDuzoEngineInterface
{
public:
    virtual ~IDuzoEngineInterface() = default;
    virtual int ExecuteBinCommand(int command, TBinMsgArgObj& message) = 0;
    virtual int ExecutePathCommand(int command, TStrToBinMsgArgObj& message) = 0;
};

// Receiver of the core's notifications; kind as MapNotifyCommand gives it.
class INotifyAppObserver
{
public:
    virtual ~INotifyAppObserver() = default;
    virtual void Notify(quint8 kind, TBinMsgArgObj& message) = 0;
};

class TNotifyAppObserverList
{
public:
    void Add(INotifyAppObserver* observer) { m_items.push_back(observer); }
    // Removes every entry of the observer.
    void Remove(INotifyAppObserver* observer);
    int Count() const { return int(m_items.size()); }
    // From the last observer to the first; an observer may remove itself or others meanwhile.
    void Notify(quint8 kind, TBinMsgArgObj& message);

private:
    std::vector<INotifyAppObserver*> m_items;
};

// A list of handlers of one event; Add answers a handle for Remove.
template <typename... Args>
class TDuzoEvent
{
public:
    int Add(std::function<void(Args...)> handler)
    {
        m_items.emplace_back(++m_lastId, std::move(handler));
        return m_lastId;
    }
    void Remove(int handle)
    {
        std::erase_if(m_items, [handle](const auto& item) { return item.first == handle; });
    }
    int Count() const { return int(m_items.size()); }
    void Notify(Args... args) const
    {
        const auto items = m_items; // handlers may add or remove handlers
        for (const auto& item : items)
            item.second(args...);
    }

private:
    std::vector<std::pair<int, std::function<void(Args...)>>> m_items;
    int m_lastId = 0;
};

struct TBinPathTimeStamp
{
    TDuzoPathRec Path;
    qint32 Level = 0;
};

class TBinPathTimeStampList
{
public:
    void Add(const TBinPathObj& path, int level) { m_items.push_back({path.GetPathRec(), level}); }
    void Delete(int index) { m_items.erase(m_items.begin() + index); }
    int Count() const { return int(m_items.size()); }
    const TBinPathTimeStamp& Item(int index) const { return m_items.at(index); }
    void RemoveRoot(int root);
    void Clear() { m_items.clear(); }

private:
    std::vector<TBinPathTimeStamp> m_items;
};

struct TFormInstanceObject
{
    QString FormId;
    IDuzoAddressPtr Address = NewEmptyDuzoAddress();
};

class TFormInstanceObjectList
{
public:
    TFormInstanceObject& Add();
    int Count() const { return int(m_items.size()); }
    TFormInstanceObject& Item(int index) { return *m_items.at(index); }
    // By default form ids compared case-insensitively, then instance numbers ascending.
    void Sort(std::function<bool(const TFormInstanceObject&, const TFormInstanceObject&)> less = {});

private:
    std::vector<std::unique_ptr<TFormInstanceObject>> m_items;
};

// Session state flags.
enum TDuzoStateFlag : quint16 {
    dsfMuteMode = 0x0001,
    dsfEvalOn = 0x0002,
    dsfReadingData = 0x0004,
    dsfCoreCreatesForms = 0x0008,
    dsfReadingOtherFile = 0x0010,
    dsfUndoOn = 0x0020,
    dsfEndConversionAllowed = 0x0040,
    dsfConversionRunning = 0x0080,
    dsfExcludesOn = 0x0100,
    dsfRequiresOn = 0x0200,
};
constexpr quint16 kInitialDuzoFlags = 0x342;

// The program's one connection to the forms-engine core: sends commands through the bridge, turns
// result codes into success, failure or an exception, hands the core's notifications to observers
// and runs the deferred form operations once the outermost command has returned.
// The values of a loaded form-data file that the forms had no place for (a form, field or row
// removed since it was saved, or a type that cannot hold the value): how many, and the first of
// them as "<address> (<reason>)". Apart from them the values that are damage in the file: of a
// file saved with these very forms, a value they have no place for; of any file, a field
// written twice (its first value stays).
struct TDuzoValuesLeftOut
{
    int Count = 0;
    QStringList Listed;
    int DamagedCount = 0;
    QStringList DamagedListed;
};

class TDuzoInterface
{
public:
    explicit TDuzoInterface(int mode = 0);
    ~TDuzoInterface();
    TDuzoInterface(const TDuzoInterface&) = delete;
    TDuzoInterface& operator=(const TDuzoInterface&) = delete;

    // The engine mode (less 1000 when given as 1000 or more) and whether the bridge logs.
    int Mode() const { return m_mode; }
    bool LogBridge() const { return m_logBridge; }
    void SetBridge(std::unique_ptr<IDuzoEngineInterface> bridge);
    IDuzoEngineInterface* Bridge() const { return m_bridge.get(); }

    // Commands 301 to 335, 338, 500 and 501; any other code is not sent and gives false.
    bool Execute(int command, TBinMsgArgObj& message);
    bool Execute(int command, TStrToBinMsgArgObj& message);
    int Nesting() const { return m_nesting; }

    // Deferred form operations, run last-pushed first when no command is under way. The commands
    // of a running operation drain only the operations pushed since it began.
    void PushDeferred(std::unique_ptr<TDuzoStackObject> operation);
    int DeferredCount() const { return int(m_deferred.size()); }

    quint16 Flags() const { return m_flags; }
    void SetStateFlags(quint16 flags);
    int LastInstance() const { return m_lastInstance; }
    void SetLastInstance(int instance) { m_lastInstance = instance; }
    int MarkedUndoLevel() const { return m_markedUndoLevel; }
    void SetMarkedUndoLevel(int level) { m_markedUndoLevel = level; }
    TBinPathTimeStampList& TimeStamps() { return m_timeStamps; }

    int GetFieldType(const TBinPathObj& address);
    QString GetFieldTypeName(const TBinPathObj& address) { return DuzoFieldTypeName(GetFieldType(address)); }
    int GetAddressKind(const TBinPathObj& address);
    QString GetAddressKindName(const TBinPathObj& address) { return DuzoAddressKindName(GetAddressKind(address)); }
    bool GetChildren(TBinMsgArgObj& message) { return Execute(vn::duzo::cmdGetChildren, message); }
    std::unique_ptr<TFormInstanceObjectList> GetFormInstances(int root, bool sorted);

    int GetUndoLevel(int root);
    int ReadUndoLevel(int root);
    bool BeginUndo(int root);
    bool EndUndo(int root);
    bool UndoTo(int root, int level);
    bool UpdateRoot(int root);
    // Command 314. `text` carries the program's version in and the file's version out; `leftOut`,
    // when given, gets the values of the file that the forms had no place for: their number, and
    // the first of them by address.
    bool LoadRoot(int root, QString& text, const QString& fileName, TDuzoValuesLeftOut* leftOut = nullptr);
    bool SaveRoot(int root, const QString& text, const QString& fileName);
    bool BeginConversion(const TBinPathObj& address);
    bool EndConversion(const TBinPathObj& address);
    bool Call319(int number, const TBinPathObj& address);
    bool SetDebugLog(bool on, const QString& fileName = QString());
    bool SendText(const QString& text);

    // Events of the form layer and the root-id manager.
    bool PreCreateForm(const QString& formId, const IDuzoAddress& address);
    void PostCreateForm(const QString& formId, const IDuzoAddress& address);
    void CreateFormFailed(int root, const QString& formId, int instance);
    void PreDeleteForm(const IDuzoAddress& address);
    void PostDeleteForm(const IDuzoAddress& address);
    void PreDeleteRoot(const QString& package, int root);
    void PostDeleteRoot(const QString& package, int root);
    bool CheckRequiredForms(const QString& package, int root, const QString& text, const TRequiredFormList& required);

    TNotifyAppObserverList& Observers() { return m_observers; }
    TDuzoEvent<const QString&, const IDuzoAddress&> PreCreateFormObservers;
    TDuzoEvent<const QString&, const IDuzoAddress&> PostCreateFormObservers;
    TDuzoEvent<int, const QString&, int> CreateFormFailedObservers;
    TDuzoEvent<const IDuzoAddress&> PreDeleteFormObservers;
    TDuzoEvent<const IDuzoAddress&> PostDeleteFormObservers;
    TDuzoEvent<const QString&, int> PreDeleteRootObservers;
    TDuzoEvent<const QString&, int> PostDeleteRootObservers;
    int AddPostCreateFormHandler(std::function<void(const QString&, const IDuzoAddress&)> h) { return PostCreateFormObservers.Add(std::move(h)); }
    void RemovePostCreateFormHandler(int handle) { PostCreateFormObservers.Remove(handle); }
    int AddPreDeleteFormHandler(std::function<void(const IDuzoAddress&)> h) { return PreDeleteFormObservers.Add(std::move(h)); }
    void RemovePreDeleteFormHandler(int handle) { PreDeleteFormObservers.Remove(handle); }
    int AddPostDeleteFormHandler(std::function<void(const IDuzoAddress&)> h) { return PostDeleteFormObservers.Add(std::move(h)); }
    void RemovePostDeleteFormHandler(int handle) { PostDeleteFormObservers.Remove(handle); }

    // Handlers; all empty at start. The error handler gets the binary or the path-conversion
    // message (the other is null).
    std::function<bool(const QString& formId, const IDuzoAddress& address)> OnPreCreateForm;
    std::function<void(int code, int command, const QString& text, const TBinMsgArgObj*, const TStrToBinMsgArgObj*)> OnError;
    std::function<bool(int kind, TBinMsgArgObj& message)> OnConversion;
    std::function<bool(const QString& package, int root, const QString& text, const TRequiredFormList&)> OnRequiredForms;
    std::function<void(int number)> OnBeforeCall319;
    std::function<void(int number)> OnAfterCall319;
    std::function<void(const QString&, const QString&)> OnDataRead;
    // Runs an external function for notification 401 and writes its result into the message;
    // GetDuzoInterface sets it to the external-function dispatcher.
    std::function<void(TBinMsgArgObj& message)> OnExternalFunction;
    // The debug log file used when SetDebugLog is switched on without a name.
    std::function<QString()> OnDefaultDebugLogName;

    // Called by the bridges.
    void Notify(int kind, TBinMsgArgObj& message);
    bool DoConversionCallback(int kind, TBinMsgArgObj& message);

    // The text path of a message's path, as error texts give it (command 500 for a binary one).
    QString MessagePathText(const TBinMsgArgObj* bin, const TStrToBinMsgArgObj* str);

private:
    bool ExecuteMessage(int command, TBinMsgArgObj* bin, TStrToBinMsgArgObj* str);
    void HandleError(int code, int command, const QString& text, const TBinMsgArgObj* bin, const TStrToBinMsgArgObj* str);
    void RunDeferred();
    bool RootCommand(int command, int root);

    int m_mode = 0;
    bool m_logBridge = false;
    std::unique_ptr<IDuzoEngineInterface> m_bridge;
    std::vector<std::unique_ptr<TDuzoStackObject>> m_deferred;
    // Entries below this index wait for the drain that is running an operation.
    size_t m_deferredFloor = 0;
    int m_nesting = 0;
    quint16 m_flags = kInitialDuzoFlags;
    int m_lastInstance = 1;
    int m_markedUndoLevel = 0;
    TBinPathTimeStampList m_timeStamps;
    TNotifyAppObserverList m_observers;
};

// While it lives, the formulas that run speak no message and ask for no page (mute mode), for work
// that is no change the user made: reading or recomputing a root, a page leaving the screen.
class TMutedFormulas
{
public:
    explicit TMutedFormulas(TDuzoInterface& session);
    ~TMutedFormulas();
    TMutedFormulas(const TMutedFormulas&) = delete;
    TMutedFormulas& operator=(const TMutedFormulas&) = delete;

private:
    TDuzoInterface& m_session;
    quint16 m_before;
};

// 401 -> 0, 402 -> 1, 403 -> 2, 404 -> 3, 406 -> 4, 407 -> 5; others raise EDuzoException.
int MapNotifyCommand(int command);
// 405 -> 0, 317 -> 1, 302 -> 2; others raise EDuzoException.
int MapConversionCommand(int command);

// The process-wide session; the first call creates it with the mode and its bridge.
TDuzoInterface& GetDuzoInterface(int mode = 0);
// The process-wide session when it exists; it is not created.
TDuzoInterface* FindDuzoInterface();
// Ends the process-wide session (program end; tests between cases).
void FreeDuzoInterface();
// The debug log name when none is given: temp folder + application code + user id (multi-user) or
// + "MASTER", then ".dbg".
QString DefaultDuzoDebugLogName(const QString& tempFolder, const QString& appCode, const QString& userId, bool multiUser);
