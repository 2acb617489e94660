/*
 * Keeps a history entry as a root id and an action name instead of a pointer, so an entry can
 * outlive its document. The root is looked up again whenever the entry is tested or used.
 */
#include "group/VnDocumentNavigator.h"

#include "framework/PlatForm.h"
#include "group/VnRoot.h"
#include "group/VnShellHooks.h"

TVnBaseDocumentNavigator::TVnBaseDocumentNavigator(int rootId, QString actionName)
    : m_rootId(rootId), m_actionName(std::move(actionName))
{
}

bool TVnBaseDocumentNavigator::IsValid()
{
    TProtoPlatForm* app = TProtoPlatForm::Application();
    return app && app->HasRoot(m_rootId);
}

bool TVnBaseDocumentNavigator::IsSamePlace(TZOLNavigatorItem* other)
{
    auto* navigator = dynamic_cast<TVnBaseDocumentNavigator*>(other);
    return navigator && IsSameAs(navigator);
}

// The action name is not compared: two views of one root are the same place unless a subclass
// narrows this.
bool TVnBaseDocumentNavigator::IsSameAs(TVnBaseDocumentNavigator* other)
{
    return other && other->m_rootId == m_rootId;
}

void TVnBaseDocumentNavigator::Navigate()
{
    // The root must become current before the action is queued; if that fails, nothing is queued.
    TProtoPlatForm* app = TProtoPlatForm::Application();
    if (!app || !dynamic_cast<TVnRoot*>(app->FindRoot(m_rootId)) || !app->SetCurrentRoot(m_rootId))
        return;
    if (IVnShellHooks* hooks = VnShellHooks())
        hooks->QueueAction(m_actionName);
}

void AddToNavigationHistory(std::unique_ptr<TZOLNavigatorItem> item)
{
    TProtoPlatForm* app = TProtoPlatForm::Application();
    if (app && app->NavigatorList())
        app->NavigatorList()->Add(std::move(item));
}
