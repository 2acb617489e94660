/*
 * Groups actions that show the same subject, so that the window can offer them as tabs. The
 * constructor files three pairs, each a row layout followed by its worksheet, and AddGroup stores
 * a full copy under every member, so a lookup from either one finds both. GetVisibleLinks works on
 * a further copy and drops the members that cannot be used at the moment.
 */
#include "shell/VnActionLinks.h"

#include "shell/VnActions.h"
#include "shell/VnResourceDataModule.h"

int TVnActionLink::IndexOf(const TVnAction* action) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].Action == action)
            return i;
    }
    return -1;
}

TVnActionLinks::TVnActionLinks(TVnResourceDataModule& module) : m_module(module)
{
    const auto pair = [&module](const char* layoutCaption, const char* layoutAction, const char* tableCaption,
                                const char* tableAction) {
        return QList<std::pair<QString, TVnAction*>>{
            {QString::fromUtf8(layoutCaption), module.Action(QLatin1String(layoutAction))},
            {QString::fromUtf8(tableCaption), module.Action(QLatin1String(tableAction))}};
    };
    AddGroup(pair("Linjeinndeling balanse", "ShowBalanceRowmanagerAction", "Vantreltablå balanse",
                  "ShowTableBalanceRowManagerAction"));
    AddGroup(pair("Linjeinndeling resultat", "ShowIncomeRowmanagerAction", "Vantreltablå resultat",
                  "ShowTableIncomeRowmanagerAction"));
    AddGroup(pair("Linjeinndeling kontantstrøm", "ShowCashflowAction", "Vantreltablå kontantstrøm",
                  "ShowTableCashFlowAction"));
}

void TVnActionLinks::AddGroup(const QList<std::pair<QString, TVnAction*>>& members)
{
    for (const auto& key : members) {
        // A name the module does not know gives a null action, which is left out both as a key and
        // as a member.
        if (!key.second)
            continue;
        auto link = std::make_unique<TVnActionLink>(key.second);
        for (const auto& [caption, action] : members) {
            if (action)
                link->Add(caption, action);
        }
        // Filing an action a second time replaces its earlier group.
        m_links[key.second] = std::move(link);
    }
}

const TVnActionLink* TVnActionLinks::FindLinks(const TVnAction* action) const
{
    const auto found = m_links.find(action);
    return found == m_links.end() ? nullptr : found->second.get();
}

std::unique_ptr<TVnActionLink> TVnActionLinks::GetVisibleLinks(TVnAction* action, int& index) const
{
    index = -1;
    if (!action)
        action = m_module.ActionForActiveDocument();
    const TVnActionLink* filed = action ? FindLinks(action) : nullptr;
    if (!filed)
        return nullptr;
    auto copy = std::make_unique<TVnActionLink>(*filed);
    // Runs from the end so that a deletion does not shift the members still to be checked. Each is
    // updated first, because its visible and enabled state may be out of date.
    for (int i = copy->Count() - 1; i >= 0; --i) {
        TVnAction* member = copy->Action(i);
        member->Update();
        if (!member->isVisible() || !member->isEnabled())
            copy->Delete(i);
    }
    // For the balance worksheet with both members usable, the index is 1 of 2. If the layout is
    // hidden, the index becomes 0, but one tab is no choice and nullptr is returned.
    index = copy->IndexOf(action);
    if (copy->Count() <= 1)
        return nullptr;
    return copy;
}
