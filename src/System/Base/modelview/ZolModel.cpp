/*
 * Implements the observer side of a model and the numbered error messages used when an observer
 * fails. NotifyObservers first offers the event to InterceptNotification, then calls the observers
 * in order of registration; a failure is turned into a message and costs that observer its place.
 * Messages go through one process-wide hook, or to the log while the hook is empty.
 */
#include "System/Base/modelview/ZolModel.h"

#include "System/Base/modelview/ZolEventManager.h"
#include "platform/Exception.h"
#include "platform/Log.h"

namespace {

TZOLErrorMessageHook& ErrorMessageHook()
{
    static TZOLErrorMessageHook hook;
    return hook;
}

} // namespace

void SetZOLErrorMessageHook(TZOLErrorMessageHook hook)
{
    ErrorMessageHook() = std::move(hook);
}

void ShowZOLErrorMessage(int number, const QString& text)
{
    if (ErrorMessageHook())
        ErrorMessageHook()(number, text);
    else
        vn::LogLine(QStringLiteral("Error %1: %2").arg(number).arg(text));
}

TZOLModel::TZOLModel(const std::shared_ptr<IZOLModelManager>& manager) : m_manager(manager)
{
}

TZOLModel::~TZOLModel() = default;

bool TZOLModel::Close()
{
    // The event goes out before the manager is let go, so listeners can still reach the manager
    // through the model.
    GetZOLEventManager().FireEvent(ekModelClosed, this);
    m_manager.reset();
    return false;
}

int TZOLModel::IndexOfObserver(IZOLModelNotification* observer) const
{
    for (size_t i = 0; i < m_observers.size(); ++i) {
        if (m_observers[i].observer == observer)
            return int(i);
    }
    return -1;
}

void TZOLModel::AddObserver(IZOLModelNotification* observer, const QString& name)
{
    // Uniqueness by pointer lets RemoveObserver stop at one entry; the name serves only for
    // messages.
    if (IndexOfObserver(observer) >= 0)
        throw Exception(
            QStringLiteral("Observer %1 has already been added in TZOLModel.AddObserver.").arg(name));
    m_observers.push_back({observer, name});
}

void TZOLModel::RemoveObserver(IZOLModelNotification* observer)
{
    const int index = IndexOfObserver(observer);
    if (index >= 0)
        m_observers.erase(m_observers.begin() + index);
}

bool TZOLModel::InterceptNotification(int32_t, TObject*)
{
    return false;
}

void TZOLModel::NotifyObservers(int32_t event, TObject* data)
{
    if (InterceptNotification(event, data))
        return;
    size_t i = 0;
    while (i < m_observers.size()) {
        // A copy, because Notify may add or remove observers and so move the entries, while the
        // name and pointer are still needed after a failure.
        const TObserverObject entry = m_observers[i];
        QString failure;
        try {
            entry.observer->Notify(this, event, data);
            ++i;
            continue;
        } catch (const Exception& e) {
            // Only these two kinds of exception are absorbed; anything else thrown ends the loop
            // and reaches the caller.
            failure = e.Message();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        // A failing observer is reported once and loses its registration; the one that now stands
        // at its position is next.
        ShowZOLErrorMessage(1000, QStringLiteral("Error notifying observer %1 in TZOLModel.NotifyObservers.")
                                          .arg(entry.name) +
                                      QStringLiteral("\n \"%1\"").arg(failure));
        // Removal goes by pointer, as the position may have changed, and does nothing if the
        // observer has already left. With A, B and C, a failing B at 1 is erased, C moves to 1,
        // and i stays at 1.
        RemoveObserver(entry.observer);
    }
}

TObject* TZOLModel::GetModelManagerObject()
{
    const std::shared_ptr<IZOLModelManager> manager = m_manager.lock();
    return manager ? manager->GetObject() : nullptr;
}
