// The session's notifications, events and the process-wide instance.
#include "Engines/DuzoApi/DuzoBridges.h"
#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoExternalFunction.h"
#include "Engines/DuzoApi/DuzoInterface.h"

using namespace vn::duzo;

// Kinds 0 and 4 are the ones Notify treats specially, so renumbering them means changing both
// places.
int MapNotifyCommand(int command)
{
    switch (command) {
    case ntfExternalFunction:
        return 0;
    case ntfFieldChanged:
        return 1;
    case ntfObserver403:
        return 2;
    case ntfObserver404:
        return 3;
    case ntfInstanceCreated:
        return 4;
    case ntfInstanceChanged:
        return 5;
    default:
        throw EDuzoException(
            QStringLiteral("TDuzoInterface.MapDuzoCommandToEnum: Command %1 not supported.").arg(command));
    }
}

// Counts separately from MapNotifyCommand: 0 stands for ntfConversion here and for
// ntfExternalFunction there.
int MapConversionCommand(int command)
{
    switch (command) {
    case ntfConversion:
        return 0;
    case cmdSetData:
        return 1;
    case cmdCreateForm:
        return 2;
    default:
        throw EDuzoException(
            QStringLiteral("TDuzoInterface.MapDuzoConversionCommandToEnum: Command %1 not supported.").arg(command));
    }
}

void TDuzoInterface::Notify(int kind, TBinMsgArgObj& message)
{
    if (kind == 0) {
        // Observers are told before the handler gets the message, which it may modify.
        m_observers.Notify(0, message);
        if (OnExternalFunction)
            OnExternalFunction(message);
        return;
    }
    // The bookkeeping for a new instance precedes the observers, so they already find the time
    // stamp and the last instance number up to date. The two flags are independent of each other.
    if (kind == 4) {
        if (m_flags & dsfUndoOn)
            m_timeStamps.Add(message.Path(), ReadUndoLevel(message.Path().Root));
        if (m_flags & dsfCoreCreatesForms)
            m_lastInstance = message.Path().Inst;
    }
    m_observers.Notify(quint8(kind), message);
}

bool TDuzoInterface::DoConversionCallback(int kind, TBinMsgArgObj& message)
{
    return OnConversion ? OnConversion(kind, message) : true;
}

bool TDuzoInterface::PreCreateForm(const QString& formId, const IDuzoAddress& address)
{
    // The handler can refuse the form; observers hear of it only after a yes. Without a handler
    // the answer is yes.
    const bool answer = OnPreCreateForm ? OnPreCreateForm(formId, address) : true;
    if (answer)
        PreCreateFormObservers.Notify(formId, address);
    return answer;
}

void TDuzoInterface::PostCreateForm(const QString& formId, const IDuzoAddress& address)
{
    PostCreateFormObservers.Notify(formId, address);
}

void TDuzoInterface::CreateFormFailed(int root, const QString& formId, int instance)
{
    CreateFormFailedObservers.Notify(root, formId, instance);
}

void TDuzoInterface::PreDeleteForm(const IDuzoAddress& address)
{
    PreDeleteFormObservers.Notify(address);
}

void TDuzoInterface::PostDeleteForm(const IDuzoAddress& address)
{
    PostDeleteFormObservers.Notify(address);
}

void TDuzoInterface::PreDeleteRoot(const QString& package, int root)
{
    PreDeleteRootObservers.Notify(package, root);
}

void TDuzoInterface::PostDeleteRoot(const QString& package, int root)
{
    PostDeleteRootObservers.Notify(package, root);
}

bool TDuzoInterface::CheckRequiredForms(const QString& package, int root, const QString& text,
                                        const TRequiredFormList& required)
{
    // Without a handler the requirement counts as met.
    return OnRequiredForms ? OnRequiredForms(package, root, text, required) : true;
}

namespace {
std::unique_ptr<TDuzoInterface>& Instance()
{
    // Created on first use, so it does not depend on the initialization order of other statics.
    // Returning the reference lets the functions below fill and reset the pointer.
    static std::unique_ptr<TDuzoInterface> instance;
    return instance;
}
} // namespace

TDuzoInterface& GetDuzoInterface(int mode)
{
    std::unique_ptr<TDuzoInterface>& instance = Instance();
    // The mode matters only when the session is created; later calls ignore theirs until
    // FreeDuzoInterface has run.
    if (!instance) {
        auto session = std::make_unique<TDuzoInterface>(mode);
        // Formulas' calls of external functions are answered by the registry's dispatcher.
        session->OnExternalFunction = [](TBinMsgArgObj& message) {
            GetDuzoExternalFunctionManager().HandleCall(message, false);
        };
        // The session is stored only after its bridge is set, so an exception leaves no half-built
        // instance and the next call starts afresh. Code run while the bridge is being created
        // must use the session passed in, since GetDuzoInterface would still find none and begin
        // another.
        session->SetBridge(CreateDuzoBridge(mode, *session));
        instance = std::move(session);
    }
    return *instance;
}

TDuzoInterface* FindDuzoInterface()
{
    // Never creates a session; the result is null before the first GetDuzoInterface and after
    // FreeDuzoInterface.
    return Instance().get();
}

void FreeDuzoInterface()
{
    // References from GetDuzoInterface are invalid after this, and its next call builds a new
    // session.
    Instance().reset();
}
