/*
 * Shows the forms of an acquisition module as a tree and turns a click on a node into an action
 * queued with the shell. Rebuild empties the tree and refills it from the module, and AddNode
 * files each node's action in m_actions under the item's pointer, where clicks, expansion and
 * preselection find it again. The tree and that map must therefore be cleared and filled together.
 * While m_building is set, expansion signals are ignored, so that building the tree does not
 * overwrite the open or closed state kept with the companies.
 */
#include "group/ui/AmGfoMonitor.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "framework/ui/MonitorClasses.h"
#include "group/AcquisitionModule.h"
#include "group/CompanyList.h"
#include "group/DcForms.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/VnShellHooks.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

std::function<bool(QString& pageName, int& instance)> TAmGfoMonitor::ActivePage;

namespace {

// A form whose path has no such child counts as not shown; the value is read only after the child
// was found.
bool ShownOnOverview(const TDcForm& form)
{
    TValuePath field;
    return DcChildPath(form.Path, QStringLiteral("ShowOnGfo"), field) && DcGetBool(field);
}

QIcon NodeIcon(int image)
{
    QStyle* style = QApplication::style();
    switch (image) {
    case TAmGfoMonitor::kCompanyCollapsed: return style->standardIcon(QStyle::SP_DirClosedIcon);
    case TAmGfoMonitor::kCompanyExpanded: return style->standardIcon(QStyle::SP_DirOpenIcon);
    case TAmGfoMonitor::kCashFlowCommand: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    default: return style->standardIcon(QStyle::SP_FileIcon);
    }
}

// The image index is kept on the item beside its icon, because ExpansionChanged has to know which
// picture is showing and a QIcon cannot tell.
constexpr int kImageRole = Qt::UserRole + 1;

} // namespace

void TTreeNodeCommandAction::Execute()
{
    if (IVnShellHooks* shell = VnShellHooks())
        shell->QueueAction(m_actionName);
}

TTreeNodeDcFormAction::TTreeNodeDcFormAction(const TDcForm& form, int tag) : m_form(form), m_tag(tag) {}

void TTreeNodeDcFormAction::Execute()
{
    QString page;
    int instance = 0;
    // The page key is name, dash and page number: a form "Abc" on page 2 gives "Abc-2", which
    // matches a shown page "ABC - 2" once its spaces are gone. The instance must match too, as two
    // instances of a form share the same key.
    const QString shownPage = m_form.FormName + u'-' + QString::number(m_form.Page);
    if (TAmGfoMonitor::ActivePage && TAmGfoMonitor::ActivePage(page, instance)
        && page.remove(u' ').compare(shownPage, Qt::CaseInsensitive) == 0 && instance == m_form.Path.Instance())
        return;
    if (IVnShellHooks* shell = VnShellHooks())
        shell->QueueFormAction(m_form.FormName, m_form.Path.Instance(), m_form.SortText, m_tag);
}

TAmGfoMonitor::TAmGfoMonitor(QWidget* owner, TAcquisitionModule* module) : TProtoMonitor(owner, QStringLiteral("VnAMMonitor"))
{
    // Without a host the monitor is a window of its own that floats above the others; the
    // constructor with a host leaves the window flags alone.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    Build(module);
}

TAmGfoMonitor::TAmGfoMonitor(QWidget* owner, TProtoMonitor* parentMonitor, QWidget* host, TAcquisitionModule* module)
    : TProtoMonitor(owner, parentMonitor, QStringLiteral("VnAMMonitor"), host)
{
    Build(module);
}

void TAmGfoMonitor::Build(TAcquisitionModule* module)
{
    setObjectName(QStringLiteral("VnAMMonitor"));
    setWindowTitle(QStringLiteral("Översikt"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("GfoTreeView"));
    m_tree->setHeaderHidden(true);
    m_tree->setIndentation(20);
    m_tree->setMouseTracking(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Company names run long: an entry is never cut short; the column takes its longest entry
    // and the tree scrolls sideways where the panel is narrower.
    m_tree->setTextElideMode(Qt::ElideNone);
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(m_tree);
    // Focus given to the monitor goes on to the tree, so the keyboard works in it at once.
    setFocusProxy(m_tree);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { TreeClicked(); });
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { ExpansionChanged(item, true); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { ExpansionChanged(item, false); });
    // The module must be set before Rebuild, which reads it and returns at once when it is null,
    // leaving an empty tree.
    m_module = module;
    SetGroup(module);
    Rebuild();
}

TTreeNodeCustomAction* TAmGfoMonitor::ActionOf(QTreeWidgetItem* item) const
{
    const auto found = m_actions.find(item);
    return found == m_actions.end() ? nullptr : found->second.get();
}

// A null parent makes a top-level node. The tree owns the item and m_actions owns the action, so a
// node added by other means would have no action and ActionOf would return null for it.
QTreeWidgetItem* TAmGfoMonitor::AddNode(QTreeWidgetItem* parent, const QString& caption, int image,
                                        std::unique_ptr<TTreeNodeCustomAction> action)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setText(0, caption);
    item->setToolTip(0, caption);
    item->setIcon(0, NodeIcon(image));
    item->setData(0, kImageRole, image);
    m_actions[item] = std::move(action);
    return item;
}

// Builds two levels below the company: forms with ParentInstance -1, and under each the forms of
// the same name whose ParentInstance is its instance. With instance 1 at the top, a form of that
// name with ParentInstance 1 becomes its child. The company's open state comes from its own forms
// object, so it outlives the nodes.
void TAmGfoMonitor::AddCompany(TJuridicalPerson& company, QTreeWidgetItem* parent, int tag)
{
    const bool expanded = company.Forms().OverviewExpanded;
    QTreeWidgetItem* node = AddNode(parent, company.Name() + QStringLiteral(" - ") + company.CompanyId(),
                                    expanded ? kCompanyExpanded : kCompanyCollapsed,
                                    std::make_unique<TTreeNodeJPAction>(&company));
    TDcForms& forms = company.Forms();
    for (int i = 0; i < forms.Count(); ++i) {
        const TDcForm& form = *forms.Get(i);
        if (!ShownOnOverview(form) || !m_module->IsFormInWorkflow(form.FormName) || form.ParentInstance != -1)
            continue;
        QTreeWidgetItem* formNode = AddNode(node, form.SortText, kForm, std::make_unique<TTreeNodeDcFormAction>(form, tag));
        for (int j = 0; j < forms.Count(); ++j) {
            const TDcForm& follower = *forms.Get(j);
            if (follower.FormName.compare(form.FormName, Qt::CaseInsensitive) == 0
                && follower.ParentInstance == form.Path.Instance() && &follower != &form)
                AddNode(formNode, follower.SortText, kForm, std::make_unique<TTreeNodeDcFormAction>(follower, tag));
        }
        formNode->setExpanded(true);
    }
    node->setExpanded(expanded);
}

void TAmGfoMonitor::Rebuild()
{
    // In these states the tree keeps what it showed before; nothing is cleared.
    if (!m_module || m_module->Deactivating() || (m_module->FormsDisabled() && m_module->WorkflowKind() == 1))
        return;
    m_building = true;
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    // The keys point at items that clear() has just deleted. One left behind could be handed to
    // the tree by SelectPreselected.
    m_actions.clear();
    IGroupRoot* root = m_module->Root();
    TJuridicalPerson* parent = root ? root->ParentCompany() : nullptr;
    QTreeWidgetItem* top = nullptr;
    if (parent) {
        const int tag = m_module->WorkflowKind() == 1 ? 1 : 0;
        // In workflow kind 2 the group forms hang below this command node. In the other kinds top
        // stays null, and AddNode puts the same forms at the top level.
        if (m_module->WorkflowKind() == 2)
            top = AddNode(nullptr, GroupMessageText(256), kCashFlowCommand,
                          std::make_unique<TTreeNodeCommandAction>(QStringLiteral("ShowCashflowAction")));
        TDcForms& groupForms = m_module->GroupForms();
        for (int i = 0; i < groupForms.Count(); ++i) {
            const TDcForm& form = *groupForms.Get(i);
            if (ShownOnOverview(form) && m_module->IsFormInWorkflow(form.FormName))
                AddNode(top, form.SortText, kForm, std::make_unique<TTreeNodeDcFormAction>(form, tag));
        }
        // The parent company comes before the companies of the list. Without a parent company the
        // tree stays empty, even when the list has entries.
        AddCompany(*parent, nullptr, tag);
        TCompanyList* list = root->CompanyList();
        for (int i = 0; list && i < list->GetChildCount(); ++i)
            if (TJuridicalPerson* company = list->GetChildCompany(i))
                AddCompany(*company, nullptr, tag);
    }
    m_building = false;
    m_tree->setUpdatesEnabled(true);
    // The building flag is already off here, but this node carries a command and no company, so
    // ExpansionChanged stores nothing for it.
    if (top)
        top->setExpanded(true);
    SelectPreselected();
}

// Selects the node of the form the module wants in front. From a page "Abc-2" only "Abc" is
// compared, together with the instance; a page without a dash selects nothing. Setting the current
// item does not emit itemClicked, so the form is marked but not opened.
void TAmGfoMonitor::SelectPreselected()
{
    const QString page = m_module ? m_module->PreselectedPage() : QString();
    const int dash = page.indexOf(u'-');
    if (dash < 0)
        return;
    const QString formName = page.left(dash);
    for (const auto& [item, action] : m_actions) {
        auto* formAction = dynamic_cast<TTreeNodeDcFormAction*>(action.get());
        if (formAction && formAction->Form().FormName.compare(formName, Qt::CaseInsensitive) == 0
            && formAction->Form().Path.Instance() == m_module->PreselectedInstance()) {
            m_tree->setCurrentItem(item);
            return;
        }
    }
}

// Works on the current item, so it can also be called without a mouse click. In workflow kind 0
// clicks do nothing, and a company node runs the empty Execute of the base class.
void TAmGfoMonitor::TreeClicked()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!m_module || m_module->WorkflowKind() == 0 || !item)
        return;
    if (TTreeNodeCustomAction* action = ActionOf(item))
        action->Execute();
}

// Stores the user's opening or closing of a company node where AddCompany reads it at the next
// Rebuild. Form and command nodes drop out at the cast, which also yields null for an item without
// an action.
void TAmGfoMonitor::ExpansionChanged(QTreeWidgetItem* item, bool expanded)
{
    if (!m_module || m_module->WorkflowKind() == 0 || m_building)
        return;
    auto* company = dynamic_cast<TTreeNodeJPAction*>(ActionOf(item));
    if (!company || !company->Company)
        return;
    company->Company->Forms().OverviewExpanded = expanded;
    const int image = item->data(0, kImageRole).toInt();
    if (expanded && image == kCompanyCollapsed) {
        item->setData(0, kImageRole, kCompanyExpanded);
        item->setIcon(0, NodeIcon(kCompanyExpanded));
    } else if (!expanded && image == kCompanyExpanded) {
        item->setData(0, kImageRole, kCompanyCollapsed);
        item->setIcon(0, NodeIcon(kCompanyCollapsed));
    }
}

// Events of other groups go to the base class. For its own module the monitor handles event 1 by
// rebuilding and event 2 by reselecting, with the module's notifications off meanwhile. The former
// setting is put back rather than simply switched on, so a module that was already silent stays
// silent.
void TAmGfoMonitor::Notify(TProtoGroup* sender, int event, std::intptr_t data)
{
    if (!m_module || sender != m_module) {
        TProtoMonitor::Notify(sender, event, data);
        return;
    }
    const bool enabled = m_module->NotifyEnabled();
    m_module->SetNotifyEnabled(false);
    if (event == 1)
        Rebuild();
    else if (event == 2)
        SelectPreselected();
    m_module->SetNotifyEnabled(enabled);
}

// Moves the monitor to another acquisition module. A document of another type, or the module
// already shown, changes nothing and does not bring the window up either.
void TAmGfoMonitor::Replace(TProtoGroup* document, std::intptr_t)
{
    auto* module = dynamic_cast<TAcquisitionModule*>(document);
    if (!module || module == m_module)
        return;
    m_module = module;
    SetGroup(module);
    Rebuild();
    show();
}

// Returns 0 as soon as the window is shown and does not wait for it to close; the modality is what
// blocks the other windows.
int TAmGfoMonitor::Exec(QWidget*)
{
    setWindowModality(Qt::ApplicationModal);
    show();
    return 0;
}

void RegisterAmGfoMonitor()
{
    RegisterMonitorClass(TAcquisitionModule::kDocType,
                         {[](TProtoGroup* document, std::intptr_t, QWidget* owner, QWidget* host) -> TProtoMonitor* {
                             auto* module = dynamic_cast<TAcquisitionModule*>(document);
                             // A host means the monitor is embedded, without a parent monitor;
                             // without one it opens as a floating window.
                             if (host)
                                 return new TAmGfoMonitor(owner, nullptr, host, module);
                             return new TAmGfoMonitor(owner, module);
                         }});
}

#include "moc_AmGfoMonitor.cpp"
