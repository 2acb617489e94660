/*
 * Keeps a view's history of places as a list with a current index, and holds free functions that
 * connect views to their listeners, models and modal level. Add moves the current index, while
 * Replace swaps one entry in its slot and leaves the index alone.
 */
#include "System/Base/modelview/ViewNavigator.h"

#include <QUuid>

TViewNavigator::TViewNavigator(const QString& identity)
    : m_identity(identity.isEmpty() ? QUuid::createUuid().toString(QUuid::WithBraces).toUpper() : identity)
{
}

bool TViewNavigator::ReplacesCurrent()
{
    return false;
}

void TViewNavigatorList::Add(std::unique_ptr<TViewNavigator> navigator)
{
    if (!navigator)
        return;
    if (m_current >= 0 && m_current < Count() && m_items[size_t(m_current)]->IsSamePlace(navigator.get())) {
        if (navigator->ReplacesCurrent())
            m_items[size_t(m_current)] = std::move(navigator);
        return;
    }
    // With five places and index 2 current, the places at 3 and 4 go and the new one lands at 3.
    // In an empty list m_current is -1, so the range starts at begin().
    m_items.erase(m_items.begin() + (m_current + 1), m_items.end());
    m_items.push_back(std::move(navigator));
    m_current = Count() - 1;
}

void TViewNavigatorList::Replace(std::unique_ptr<TViewNavigator> navigator)
{
    if (!navigator)
        return;
    for (auto& item : m_items) {
        if (item->Identity() == navigator->Identity()) {
            item = std::move(navigator);
            return;
        }
    }
}

void NotifyEventListeners(const std::vector<IZOLEventListener*>& listeners, uint8_t command, TObject* data)
{
    // The loop runs over the caller's own vector, so a listener must not change that vector from
    // DoCommand.
    for (IZOLEventListener* listener : listeners)
        listener->DoCommand(command, data);
}

void SwitchViewModel(IZOLView* view, TObject* oldModel, TObject* newModel)
{
    // A null pointer also yields null from the cast, so a view may start or end without a model.
    if (auto* model = dynamic_cast<IZOLModel*>(oldModel))
        model->RemoveObserver(view);
    if (auto* model = dynamic_cast<IZOLModel*>(newModel))
        model->AddObserver(view, QStringLiteral("TZOLView"));
}

namespace {
std::function<bool()>& OutermostHook()
{
    static std::function<bool()> hook;
    return hook;
}
} // namespace

void SetOutermostModalLevelHook(std::function<bool()> hook)
{
    OutermostHook() = std::move(hook);
}

bool IsOutermostModalLevel()
{
    return OutermostHook() ? OutermostHook()() : true;
}
