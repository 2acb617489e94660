#pragma once

#include <QList>
#include <QString>
#include <map>
#include <memory>

class TVnAction;
class TVnResourceDataModule;

// The actions that show views of one subject, as tab captions and actions in tab order, filed
// under one of them (the key action).
class TVnActionLink
{
public:
    explicit TVnActionLink(TVnAction* keyAction) : m_keyAction(keyAction) {}

    TVnAction* KeyAction() const { return m_keyAction; }
    int Count() const { return int(m_items.size()); }
    const QString& Caption(int index) const { return m_items.at(index).Caption; }
    TVnAction* Action(int index) const { return m_items.at(index).Action; }
    int IndexOf(const TVnAction* action) const;
    void Add(const QString& caption, TVnAction* action) { m_items.append({caption, action}); }
    void Delete(int index) { m_items.removeAt(index); }

private:
    struct TItem
    {
        QString Caption;
        TVnAction* Action = nullptr;
    };
    TVnAction* m_keyAction;
    QList<TItem> m_items;
};

// Which actions belong together as views of one subject: a row layout and its worksheet. The
// main window shows the members of the current view's group as tabs.
class TVnActionLinks
{
public:
    // Files the balance, income and cash-flow pairs of the module.
    explicit TVnActionLinks(TVnResourceDataModule& module);

    // The list filed under the action, or nullptr.
    const TVnActionLink* FindLinks(const TVnAction* action) const;
    // The members of the action's group (the active view's action when none is given) that are
    // visible and enabled after their update, and the action's position among them (-1 when it
    // was dropped); nullptr when fewer than two are left.
    std::unique_ptr<TVnActionLink> GetVisibleLinks(TVnAction* action, int& index) const;

    // Files one copy of the group under each of its member actions.
    void AddGroup(const QList<std::pair<QString, TVnAction*>>& members);

private:
    TVnResourceDataModule& m_module;
    std::map<const TVnAction*, std::unique_ptr<TVnActionLink>> m_links;
};
