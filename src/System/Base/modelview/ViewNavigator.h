#pragma once

#include "System/Base/modelview/DataModelTypes.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// One place in a view's history, handed by a view to its view manager (commands 2 and 3). The
// forms-engine view navigator is the one descendant.
class TViewNavigator : public TObject
{
public:
    // An empty identity gets a new GUID text.
    explicit TViewNavigator(const QString& identity = QString());

    const QString& Identity() const { return m_identity; }

    virtual bool IsValid() = 0;
    virtual bool IsSamePlace(TViewNavigator* other) = 0;
    // Asked of a new navigator that is the same place as the current one.
    virtual bool ReplacesCurrent();
    // Shows the place's model in the view manager.
    virtual void Navigate(TZOLViewManager* viewManager) = 0;

private:
    QString m_identity;
};

// A view manager's history of places; owns its navigators.
class TViewNavigatorList
{
public:
    explicit TViewNavigatorList(TZOLViewManager* owner) : m_owner(owner) {}

    // A navigator for the current place takes its position only when it ReplacesCurrent, else it
    // is dropped; otherwise the places after the current one are cut off and it is appended as
    // the current one.
    void Add(std::unique_ptr<TViewNavigator> navigator);
    // The first navigator with the same identity is replaced by this one; without one it is
    // dropped.
    void Replace(std::unique_ptr<TViewNavigator> navigator);

    TZOLViewManager* Owner() const { return m_owner; }
    int Count() const { return int(m_items.size()); }
    int Current() const { return m_current; }
    TViewNavigator* Item(int index) const { return m_items.at(size_t(index)).get(); }

private:
    TZOLViewManager* m_owner;
    std::vector<std::unique_ptr<TViewNavigator>> m_items;
    int m_current = -1;
};

// What views report to their hosts: DoCommand(command, data) on each listener in list order.
void NotifyEventListeners(const std::vector<IZOLEventListener*>& listeners, uint8_t command, TObject* data);

// For a view's SetModel: the view stops observing the old model and observes the new one (under
// the name "TZOLView"); objects that are no models are passed over.
void SwitchViewModel(IZOLView* view, TObject* oldModel, TObject* newModel);

// Whether the current modal level is the outermost one; the window manager installs the answer.
// True while nothing is installed.
void SetOutermostModalLevelHook(std::function<bool()> hook);
bool IsOutermostModalLevel();
