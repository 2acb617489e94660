#pragma once

#include "framework/ui/ProtoMonitor.h"

#include "group/DcForms.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
class TAcquisitionModule;
class TJuridicalPerson;

// What a node of the overview does when clicked.
class TTreeNodeCustomAction
{
public:
    virtual ~TTreeNodeCustomAction() = default;
    virtual void Execute() {}
};

// Queues a command of the shell.
class TTreeNodeCommandAction : public TTreeNodeCustomAction
{
public:
    explicit TTreeNodeCommandAction(QString actionName) : m_actionName(std::move(actionName)) {}
    void Execute() override;

private:
    QString m_actionName;
};

// Opens a form of the module, unless its page is the one shown already.
class TTreeNodeDcFormAction : public TTreeNodeCustomAction
{
public:
    TTreeNodeDcFormAction(const TDcForm& form, int tag);
    void Execute() override;
    const TDcForm& Form() const { return m_form; }
    int Tag() const { return m_tag; }

private:
    // A copy: the module's lists may be rebuilt before the tree is.
    TDcForm m_form;
    int m_tag;
};

// A company node: clicking it does nothing.
class TTreeNodeJPAction : public TTreeNodeCustomAction
{
public:
    explicit TTreeNodeJPAction(TJuridicalPerson* company) : Company(company) {}
    TJuridicalPerson* Company;
};

// "Översikt": the forms of the acquisition module as a tree, the group forms and per company its
// forms, for the current workflow. Clicking a form opens it.
class TAmGfoMonitor : public TProtoMonitor
{
    Q_OBJECT
public:
    static constexpr int kMonitorClass = 27;
    // Image indexes of the nodes.
    enum TImage { kCompanyCollapsed = 0, kForm = 1, kCashFlowCommand = 2, kCompanyExpanded = 3 };

    TAmGfoMonitor(QWidget* owner, TAcquisitionModule* module);
    TAmGfoMonitor(QWidget* owner, TProtoMonitor* parentMonitor, QWidget* host, TAcquisitionModule* module);

    QTreeWidget* GfoTreeView() const { return m_tree; }
    TTreeNodeCustomAction* ActionOf(QTreeWidgetItem* item) const;
    void Rebuild();
    void SelectPreselected();
    // A click on the selected node.
    void TreeClicked();

    void Notify(TProtoGroup* sender, int event, std::intptr_t data) override;
    void Replace(TProtoGroup* document, std::intptr_t viewParameter) override;
    int Exec(QWidget* ownerWindow) override;
    int MonitorClass() override { return kMonitorClass; }

    // The page and instance the data-entry view in front shows; the shell installs it.
    static std::function<bool(QString& pageName, int& instance)> ActivePage;

private:
    void Build(TAcquisitionModule* module);
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& caption, int image,
                             std::unique_ptr<TTreeNodeCustomAction> action);
    void AddCompany(TJuridicalPerson& company, QTreeWidgetItem* parent, int tag);
    void ExpansionChanged(QTreeWidgetItem* item, bool expanded);

    TAcquisitionModule* m_module = nullptr;
    QTreeWidget* m_tree = nullptr;
    bool m_building = false;
    std::map<QTreeWidgetItem*, std::unique_ptr<TTreeNodeCustomAction>> m_actions;
};

void RegisterAmGfoMonitor();
