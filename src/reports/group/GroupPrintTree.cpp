/*
 * Builds the tree of printouts for a group document and turns each node's copies and settings into
 * calls of the matching print routine. BuildGroupPrintTree creates the nodes with zero copies, and
 * their Print methods do nothing until Copies is positive. Nodes look up their list, table or
 * layout through Root when they print, so they hold no pointers to those documents. The
 * per-company nodes share one Print that picks the companies and hands each to PrintCompany, which
 * goes through the callback installed with SetGroupPrintTreePrinters.
 */
#include "reports/group/GroupPrintTree.h"

#include "group/GroupMessages.h"
#include "group/GroupPrinting.h"
#include "group/AcquisitionModule.h"
#include "group/CompanyList.h"
#include "group/DcForms.h"
#include "group/JuridicalPerson.h"
#include "group/VnAvsIndDoc.h"
#include "group/VnRoot.h"
#include "reports/group/ChooseCompaniesForm.h"
#include "reports/group/DraftFormPage.h"
#include "reports/group/FieldNotePrintTree.h"
#include "reports/group/VnForePage.h"
#include "tables/TableFieldNote.h"
#include "tables/VnTableDoc.h"

namespace {

// Shared by all trees in the process; CompanyData stays empty until SetGroupPrintTreePrinters
// installs one, so it is tested before each call.
TGroupPrintTreePrinters g_printers;

constexpr int kTreeMsgCompanyPrintouts = 381;
constexpr int kTreeMsgCompanyList = 380;
constexpr int kTreeMsgCompanyBasicInfo = 382;
constexpr int kTreeMsgAllCompanies = 383;
constexpr int kTreeMsgCompanyAccounts = 384;
constexpr int kTreeMsgLayouts = 386;
constexpr int kTreeMsgGroupTables = 387;
// This caption and the balance sheet one are used twice, for the layout nodes and for the group
// table nodes; only the folder above tells them apart.
constexpr int kTreeMsgIncomeStatement = 275;
constexpr int kTreeMsgBalanceSheet = 278;
constexpr int kTreeMsgForms = 141;
constexpr int kTreeWorkflowGroup = 1;

// 1 prints, 0 previews, as the group printouts take it.
int PrintMode(bool preview)
{
    return preview ? 0 : 1;
}

// Null both without a document and when the document has no list, so callers need a single test.
TCompanyList* CompaniesOf(TVnRoot* root)
{
    return root ? root->FindCompanyList() : nullptr;
}

// Visits the node itself before its children and goes down through folders, so starting at the
// tree's top reaches the selecting nodes in all branches.
void ForEachSelectCompaniesNode(TPrintNode* node, const std::function<void(TBaseSelectCompaniesPrintTreeNode&)>& visit)
{
    if (auto* select = dynamic_cast<TBaseSelectCompaniesPrintTreeNode*>(node))
        visit(*select);
    for (int i = 0; i < node->Count(); ++i)
        ForEachSelectCompaniesNode(node->Child(i), visit);
}

template <class TNode>
TPrintNode* AddNode(TPrintNode* parent, std::unique_ptr<TNode> node)
{
    // The pointer is taken before the move, which leaves node empty; it lets the caller hang
    // children under a node that the tree now owns.
    TPrintNode* result = node.get();
    AddChild(parent, std::move(node));
    return result;
}

TPrintNode* AddFolder(TPrintNode* parent, int captionMessage, TVnRoot* root)
{
    return AddNode(parent, std::make_unique<TBasePrintTreeNode>(GroupMessageText(captionMessage), root, 0, true));
}

} // namespace

// Gives an empty vector without a document, a list or a parent company, so owned companies alone
// yield nothing. Null entries among the children are left out: a parent P with children A, null
// and B gives P, A, B.
std::vector<TJuridicalPerson*> CompaniesToPrint(TVnRoot* root)
{
    std::vector<TJuridicalPerson*> companies;
    TCompanyList* list = CompaniesOf(root);
    if (!list || !list->HasParentCompany())
        return companies;
    companies.push_back(list->GetParentCompany());
    for (int i = 0; i < list->GetChildCount(); ++i)
        if (TJuridicalPerson* company = list->GetChildCompany(i))
            companies.push_back(company);
    return companies;
}

TGroupPrintTreePrinters SetGroupPrintTreePrinters(TGroupPrintTreePrinters printers)
{
    // After the swap the parameter holds the former printers, so returning it lets a caller put
    // them back later.
    std::swap(g_printers, printers);
    return printers;
}

// ---- base nodes ----

TBasePrintTreeNode::TBasePrintTreeNode(const QString& caption, TVnRoot* root, int copies, bool isFolder)
    : TPrintNode(caption, kReportGeneratorPrintGroupId, copies, isFolder), Root(root)
{
}

TBaseSelectCompaniesPrintTreeNode::TBaseSelectCompaniesPrintTreeNode(const QString& caption, TVnRoot* root,
                                                                     int copies, bool isFolder)
    : TBasePrintTreeNode(caption, root, copies, isFolder)
{
    // Companies is still empty here, so a new node starts with the text for all companies.
    UpdateSettingsText();
}

void TBaseSelectCompaniesPrintTreeNode::UpdateSettingsText()
{
    TCompanyList* list = CompaniesOf(Root);
    const int all = int(CompaniesToPrint(Root).size());
    // Choosing as many ids as there are companies reads as all: with three companies, three ids
    // give message 383 and two ids give two names. Without a list or parent the count is 0, so
    // this branch is always taken and list is not null below.
    if (Companies.isEmpty() || Companies.size() >= all) {
        SettingsText = GroupMessageText(kTreeMsgAllCompanies);
        return;
    }
    QStringList names;
    // An id that no longer belongs to a company adds no name, though it still counts in the size
    // test above.
    for (const QString& id : Companies)
        if (TJuridicalPerson* company = list->FindCompany(id))
            names << company->Name();
    SettingsText = names.join(QStringLiteral(", "));
}

// Returns false when the choice is cancelled, leaving the text as it was. With forAll set, the
// choice is also copied to the other selecting nodes of the same tree, so basic data and accounts
// then print for the same companies.
bool TBaseSelectCompaniesPrintTreeNode::EditSettings()
{
    bool forAll = false;
    if (!ExecuteChooseCompanies(Companies, Root, forAll))
        return false;
    UpdateSettingsText();
    if (forAll) {
        TPrintNode* top = GetTreeRoot(this);
        ForEachSelectCompaniesNode(top, [this](TBaseSelectCompaniesPrintTreeNode& other) {
            // This node already has the new choice and text.
            if (&other == this)
                return;
            other.Companies = Companies;
            other.UpdateSettingsText();
        });
        // The change is reported once, after all nodes are updated, so a listener finds them
        // consistent.
        if (auto* treeRoot = dynamic_cast<TPrintTreeRoot*>(top))
            treeRoot->DoChange();
    }
    return true;
}

// Nothing prints without a parent company, even if ids were chosen. An empty choice is resolved at
// print time, so companies added since the tree was built are included; chosen ids print in the
// order they are stored, and unknown ones are skipped.
void TBaseSelectCompaniesPrintTreeNode::Print(bool preview)
{
    TCompanyList* list = CompaniesOf(Root);
    if (Copies <= 0 || !list || !list->HasParentCompany())
        return;
    if (Companies.isEmpty()) {
        for (TJuridicalPerson* company : CompaniesToPrint(Root))
            PrintCompany(*company, preview);
        return;
    }
    for (const QString& id : Companies)
        if (TJuridicalPerson* company = list->FindCompany(id))
            PrintCompany(*company, preview);
}

TBaseTablePrintTreeNode::TBaseTablePrintTreeNode(const QString& caption, TVnRoot* root, quint8 tableKind)
    : TBasePrintTreeNode(caption, root, 0, false), m_tableKind(tableKind)
{
    // The table kind is set in the initializer list, so TableDoc can already be used here. Without
    // a table document the settings text stays empty.
    if (TVnTableDoc* doc = TableDoc())
        SettingsText = doc->GetPrintDescription();
}

TVnTableDoc* TBaseTablePrintTreeNode::TableDoc() const
{
    if (!Root)
        return nullptr;
    // A kind other than kTableIncome selects the balance table. The cast gives null for a missing
    // document as well as for one of another type, and callers treat both alike.
    TProtoEngine* doc = m_tableKind == kTableIncome ? Root->GetResultTableDoc() : Root->GetBalanceTableDoc();
    return dynamic_cast<TVnTableDoc*>(doc);
}

bool TBaseTablePrintTreeNode::EditSettings()
{
    TVnTableDoc* doc = TableDoc();
    if (!doc || !doc->PrintSettings())
        return false;
    // The description is read again only after the options were confirmed, since the options live
    // in the table document and not in this node.
    SettingsText = doc->GetPrintDescription();
    return true;
}

void TBaseTablePrintTreeNode::Print(bool preview)
{
    if (Copies <= 0)
        return;
    if (TVnTableDoc* doc = TableDoc())
        PrintGroupTable(*doc, false, Copies, PrintMode(preview));
}

// ---- the printouts ----

TCompanyListPrintTree::TCompanyListPrintTree(const QString& caption, TVnRoot* root)
    : TBasePrintTreeNode(caption, root, 0, false)
{
}

void TCompanyListPrintTree::Print(bool preview)
{
    // Unlike the per-company printouts, this one needs only the list itself and does not ask for a
    // parent company.
    TCompanyList* list = CompaniesOf(Root);
    if (Copies > 0 && list)
        PrintCompanyList(*list, PrintMode(preview), Copies);
}

TCompanyBasicInfoPrintTree::TCompanyBasicInfoPrintTree(const QString& caption, TVnRoot* root)
    : TBaseSelectCompaniesPrintTreeNode(caption, root, 0, false)
{
}

void TCompanyBasicInfoPrintTree::PrintCompany(TJuridicalPerson& company, bool preview)
{
    // Basic data and accounts share one printer and differ in which count is set: with Copies at 2
    // this passes 2 basic and 0 account copies, while the account node passes 0 and 2.
    if (g_printers.CompanyData)
        g_printers.CompanyData(company, Copies, 0, preview);
}

TCompanyAccountPrintTree::TCompanyAccountPrintTree(const QString& caption, TVnRoot* root)
    : TBaseSelectCompaniesPrintTreeNode(caption, root, 0, false)
{
}

void TCompanyAccountPrintTree::PrintCompany(TJuridicalPerson& company, bool preview)
{
    if (g_printers.CompanyData)
        g_printers.CompanyData(company, 0, Copies, preview);
}

TLayoutPrintTree::TLayoutPrintTree(const QString& caption, TVnRoot* root, quint8 kind)
    : TBasePrintTreeNode(caption, root, 0, false), m_kind(kind)
{
}

void TLayoutPrintTree::Print(bool preview)
{
    if (Copies <= 0 || !Root)
        return;
    // Kind 0 takes the income statement layout and other values the balance sheet; a document
    // without that layout prints nothing.
    TVnAvsIndDoc* doc = m_kind == 0 ? Root->GetResultLayoutDoc() : Root->GetBalanceLayoutDoc();
    if (doc)
        PrintRowLayout(*doc, PrintMode(preview), Copies);
}

TIncomePrintTree::TIncomePrintTree(const QString& caption, TVnRoot* root) : TLayoutPrintTree(caption, root, 0) {}

TBalancePrintTree::TBalancePrintTree(const QString& caption, TVnRoot* root) : TLayoutPrintTree(caption, root, 1) {}

TIncomeTablePrintTree::TIncomeTablePrintTree(const QString& caption, TVnRoot* root)
    : TBaseTablePrintTreeNode(caption, root, kTableIncome)
{
}

TBalanceTablePrintTree::TBalanceTablePrintTree(const QString& caption, TVnRoot* root)
    : TBaseTablePrintTreeNode(caption, root, kTableBalance)
{
}

// ---- form pages ----

TVifPrintTree::TVifPrintTree(const QString& caption, TVnRoot* root, const QString& formId, int instance)
    : TBasePrintTreeNode(caption, root, 0, false), FormId(formId), Instance(instance)
{
}

// The form description is looked up on each print, because its result decides between the two
// printers, and the report id and flags matter only to the band layout.
void TVifPrintTree::Print(bool preview)
{
    if (Copies <= 0)
        return;
    QString reportId;
    int flags = 1;
    // A form without a band layout prints as its pages are shown, under the company heading.
    if (GetFormDescription(FormId, 1, reportId, flags) == kFormDescriptionBand)
        RunVnForePage(reportId, FormId, std::uint16_t(Instance), nullptr, preview, Copies, flags);
    else
        RunDraftFormPage(FormId, Instance, preview, Copies);
}

namespace {

// The forms of one owner the overview shows in the current workflow, in the module's order.
void AddFormPages(TPrintNode* parent, TVnRoot* root, const TAcquisitionModule& module, const TDcForms& forms,
                  bool skipWelcome)
{
    for (int i = 0; i < forms.Count(); ++i) {
        const TDcForm& form = *forms.Get(i);
        // The upper-case id serves the workflow and welcome tests only; the node keeps FormName as
        // the form spells it.
        const QString id = form.FormName.toUpper();
        if (!TAcquisitionModule::IsShownOnOverview(form) || !module.IsFormInWorkflow(id))
            continue;
        // Welcome pages are dropped from the group's own forms but kept for companies, whose call
        // passes false.
        if (skipWelcome && (id == u"WELCOME" || id == u"WELCOMEK3"))
            continue;
        AddNode(parent, std::make_unique<TVifPrintTree>(form.SortText, root, form.FormName, form.Path.Instance()));
    }
}

// The forms folder: the group's own forms, then a folder per company; only with the acquisition
// module in use. The module is looked at in the group-statements workflow and left as it was.
void AddFormsFolder(TPrintNode* tree, TVnRoot* root)
{
    if (!root->IsAcquisitionActive())
        return;
    TAcquisitionModule* module = root->GetAcquisitionModule();
    if (!module)
        return;
    const int previousKind = module->WorkflowKind();
    // Must come before AddFormPages, whose filter asks the module whether a form belongs to the
    // workflow.
    module->SetWorkflowKind(kTreeWorkflowGroup);
    // Building nodes can throw, for instance when memory runs out; the handler puts the workflow
    // back before passing the exception on, and the normal path does so after the block.
    try {
        TPrintNode* folder = AddFolder(tree, kTreeMsgForms, root);
        AddFormPages(folder, root, *module, module->GroupForms(), true);
        for (TJuridicalPerson* company : CompaniesToPrint(root)) {
            // A company gets its folder even when none of its forms pass the filter. The id in the
            // caption tells companies of the same name apart.
            TPrintNode* own = AddNode(folder, std::make_unique<TBasePrintTreeNode>(
                                                  company->Name() + QStringLiteral(" - ") + company->CompanyId(), root,
                                                  0, true));
            AddFormPages(own, root, *module, company->Forms(), false);
        }
    } catch (...) {
        module->SetWorkflowKind(previousKind);
        throw;
    }
    module->SetWorkflowKind(previousKind);
}

} // namespace

// ---- the tree ----

std::unique_ptr<TVnPrintTreeRoot> BuildGroupPrintTree(TVnRoot* root)
{
    // The group managers are added before the document test, so a tree without a document still
    // has them, just no nodes.
    auto tree = std::make_unique<TVnPrintTreeRoot>();
    tree->AddGroupManager(std::make_unique<TStandardPrintTreeGroupManager>());
    tree->AddGroupManager(std::make_unique<TOldStandardPrintTreeGroupManager>());
    tree->AddGroupManager(std::make_unique<TReportGeneratorPrintTreeGroupManager>());
    tree->AddGroupManager(std::make_unique<TExternalDocPrintTreeGroupManager>());
    if (!root)
        return tree;
    // The order of the calls from here on is the order of the folders in the tree.
    TPrintNode* companies = AddFolder(tree.get(), kTreeMsgCompanyPrintouts, root);
    AddNode(companies, std::make_unique<TCompanyListPrintTree>(GroupMessageText(kTreeMsgCompanyList), root));
    AddNode(companies, std::make_unique<TCompanyBasicInfoPrintTree>(GroupMessageText(kTreeMsgCompanyBasicInfo), root));
    AddNode(companies, std::make_unique<TCompanyAccountPrintTree>(GroupMessageText(kTreeMsgCompanyAccounts), root));
    TPrintNode* layouts = AddFolder(tree.get(), kTreeMsgLayouts, root);
    AddNode(layouts, std::make_unique<TIncomePrintTree>(GroupMessageText(kTreeMsgIncomeStatement), root));
    AddNode(layouts, std::make_unique<TBalancePrintTree>(GroupMessageText(kTreeMsgBalanceSheet), root));
    TPrintNode* tables = AddFolder(tree.get(), kTreeMsgGroupTables, root);
    AddNode(tables, std::make_unique<TIncomeTablePrintTree>(GroupMessageText(kTreeMsgIncomeStatement), root));
    AddNode(tables, std::make_unique<TBalanceTablePrintTree>(GroupMessageText(kTreeMsgBalanceSheet), root));
    AddFormsFolder(tree.get(), root);
    // The notes list belongs to this function and is destroyed on return; the node builder gets a
    // plain pointer to it.
    const std::unique_ptr<TTableFieldNotesList> tableNotes = GetTableFieldNotes(root);
    AddChild(tree.get(), BuildFieldNotePrintNode(root->StorageUnit(), tableNotes.get()));
    return tree;
}
