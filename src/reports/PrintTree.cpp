/*
 * Runs a tree of printable items group by group. A node counts as selected by its copy count and
 * belongs to a group by id, while the root owns the managers of the groups. Run takes the managers
 * in the order they were added, passes over groups without a selection, and walks the whole tree
 * between BeginRun and EndRun, so that nodes print inside the job their manager opened. The
 * printer driver's job is shared by the whole program and must be installed beforehand.
 */
#include "reports/PrintTree.h"

#include "reports/PdfGenerator.h"

#include "reports/ReportGeneratorManager.h"

namespace {

TPrinterDriverJob g_printerDriverJob;

template <class TVisit>
bool AnyInSubtree(const TPrintNode* node, const TVisit& visit)
{
    if (!node)
        return false;
    if (visit(*node))
        return true;
    for (int i = 0; i < node->Count(); ++i)
        if (AnyInSubtree(node->Child(i), visit))
            return true;
    return false;
}

} // namespace

// ---- TPrintNode ----

TPrintNode::TPrintNode() : TPrintNode(QString()) {}

TPrintNode::TPrintNode(const QString& caption) : TPrintNode(caption, kReportGeneratorPrintGroupId, -1, true) {}

TPrintNode::TPrintNode(const QString& caption, bool isFolder)
    : TPrintNode(caption, kReportGeneratorPrintGroupId, 0, isFolder)
{
}

TPrintNode::TPrintNode(const QString& caption, int copies, bool isFolder)
    : TPrintNode(caption, kReportGeneratorPrintGroupId, copies, isFolder)
{
}

TPrintNode::TPrintNode(const QString& caption, const QString& groupId, int copies, bool isFolder)
    : IsFolder(isFolder), Copies(copies), Caption(caption), GroupId(groupId)
{
}

TPrintNode::~TPrintNode() = default;

void TPrintNode::Append(std::unique_ptr<TPrintNode> child)
{
    if (!child)
        return;
    child->Parent = this;
    m_children.push_back(std::move(child));
}

// The index is not checked and must lie within 0 to Count() - 1. Later siblings move down by one.
void TPrintNode::Delete(int index)
{
    m_children.erase(m_children.begin() + index);
}

// A folder does not count for itself, only through its descendants. The children are asked through
// the virtual methods, so a derived class can answer for its own subtree.
bool TPrintNode::HasSelection(const QString& groupId, bool forPreview) const
{
    if (!IsFolder && Copies > 0 && (!forPreview || PreviewAllowed) && GetGroupId() == groupId)
        return true;
    for (const auto& child : m_children)
        if (forPreview ? child->HasPreviewSelectionInGroup(groupId) : child->HasSelectionInGroup(groupId))
            return true;
    return false;
}

bool TPrintNode::HasSelectionInGroup(const QString& groupId) const
{
    return HasSelection(groupId, false);
}

bool TPrintNode::HasPreviewSelectionInGroup(const QString& groupId) const
{
    return HasSelection(groupId, true);
}

// ---- group managers ----

int TPrintTreeGroupList::Add(std::unique_ptr<TPrintTreeGroupManager> manager)
{
    m_items.push_back(std::move(manager));
    return int(m_items.size()) - 1;
}

TPrinterDriverJob SetPrinterDriverJob(TPrinterDriverJob job)
{
    std::swap(g_printerDriverJob, job);
    return job;
}

bool TOldStandardPrintTreeGroupManager::BeginRun(int mode)
{
    // A preview needs no driver document. Print and PDF runs both open one, and a missing BeginDoc
    // counts as a failed start.
    if (mode == kPrintRunPreview)
        return true;
    return g_printerDriverJob.BeginDoc && g_printerDriverJob.BeginDoc();
}

void TOldStandardPrintTreeGroupManager::EndRun(int mode)
{
    if (mode != kPrintRunPreview && g_printerDriverJob.EndDoc)
        g_printerDriverJob.EndDoc();
}

bool TReportGeneratorPrintTreeGroupManager::BeginRun(int mode)
{
    m_jobBegun = false;
    if (mode != kPrintRunPrint)
        return true;
    // A PDF file (no printer) that could not be begun is said with its cause; a cancelled save
    // dialog says nothing.
    QString failure;
    m_jobBegun = GetReportGeneratorManager().BeginJob(PrintoutRendererClass(), &failure);
    if (!failure.isEmpty())
        ShowPdfFailure(failure);
    return m_jobBegun;
}

void TReportGeneratorPrintTreeGroupManager::EndRun(int mode)
{
    if (mode != kPrintRunPrint)
        return;
    QString failure;
    // EndJob stands first in the condition so that it runs whatever m_jobBegun says; the flag only
    // decides whether its failure is shown.
    if (!GetReportGeneratorManager().EndJob(&failure) && m_jobBegun && !failure.isEmpty())
        ShowPdfFailure(failure);
    m_jobBegun = false;
}

// ---- TPrintTreeRoot ----

TPrintTreeRoot::TPrintTreeRoot() = default;
TPrintTreeRoot::~TPrintTreeRoot() = default;

int TPrintTreeRoot::AddGroupManager(std::unique_ptr<TPrintTreeGroupManager> manager)
{
    return m_groupManagers.Add(std::move(manager));
}

// The order here is the order of printing. The older driver group takes part only when its manager
// is added separately.
void TPrintTreeRoot::AddDefaultGroupManagers()
{
    AddGroupManager(std::make_unique<TStandardPrintTreeGroupManager>());
    AddGroupManager(std::make_unique<TReportGeneratorPrintTreeGroupManager>());
    AddGroupManager(std::make_unique<TExternalDocPrintTreeGroupManager>());
}

void TPrintTreeRoot::DoChange()
{
    if (m_onChange)
        m_onChange();
}

bool TPrintTreeRoot::HasSelectionThrough(bool printerDriver) const
{
    for (int i = 0; i < m_groupManagers.Count(); ++i) {
        TPrintTreeGroupManager* manager = m_groupManagers.GetItem(i);
        if (manager->PrintsThroughPrinterDriver() == printerDriver && HasSelectionInGroup(manager->GetGroupId()))
            return true;
    }
    return false;
}

bool TPrintTreeRoot::HasPrinterDriverSelection() const
{
    return HasSelectionThrough(true);
}

bool TPrintTreeRoot::HasExportSelection() const
{
    return HasSelectionThrough(false);
}

void TPrintTreeRoot::RunGroup(TPrintTreeGroupManager& manager, const QString& groupId, int mode, bool preview)
{
    if (!manager.BeginRun(mode))
        return;
    try {
        for (int i = 0; i < Count(); ++i)
            PrintGroupInSubtree(Child(i), groupId, preview);
    } catch (...) {
        manager.EndRun(mode);
        throw;
    }
    // This call stays outside the try block: inside it, an exception thrown by EndRun itself would
    // lead to a second call.
    manager.EndRun(mode);
}

void TPrintTreeRoot::Run(bool preview, bool printerDriverPass)
{
    if (m_groupManagers.Count() == 0)
        AddDefaultGroupManagers();
    // PdfMode outranks preview: with both set the mode is kPrintRunPdf, though the nodes still
    // receive preview as true.
    const int mode = PdfMode ? kPrintRunPdf : preview ? kPrintRunPreview : kPrintRunPrint;
    for (int i = 0; i < m_groupManagers.Count(); ++i) {
        TPrintTreeGroupManager& manager = *m_groupManagers.GetItem(i);
        const QString groupId = manager.GetGroupId();
        if (!HasSelectionInGroup(groupId))
            continue;
        // Only PDF runs are split by route, so covering all groups takes two calls, one with
        // printerDriverPass true and one with false. Other runs ignore the flag.
        if (PdfMode && manager.PrintsThroughPrinterDriver() != printerDriverPass)
            continue;
        RunGroup(manager, groupId, mode, preview);
    }
}

// ---- tree routines ----

void AddChild(TPrintNode* node, std::unique_ptr<TPrintNode> child)
{
    if (node)
        node->Append(std::move(child));
}

TPrintNode* GetTreeRoot(TPrintNode* node)
{
    while (node && node->Parent)
        node = node->Parent;
    return node;
}

bool IsPrintable(const TPrintNode* node)
{
    return node && node->Copies >= 0;
}

void SetAllCopies(TPrintNode* node, int copies)
{
    if (!node)
        return;
    // Headings keep their -1: setting 2 on nodes with -1, 0 and 1 copies leaves -1, 2 and 2. A
    // negative count would turn items into headings that later calls skip.
    if (IsPrintable(node))
        node->Copies = copies;
    for (int i = 0; i < node->Count(); ++i)
        SetAllCopies(node->Child(i), copies);
}

void ClearAllCopies(TPrintNode* node)
{
    SetAllCopies(node, 0);
}

bool AnySelected(const TPrintNode* node)
{
    return AnyInSubtree(node, [](const TPrintNode& n) { return IsPrintable(&n) && n.Copies > 0; });
}

bool AnyPreviewable(const TPrintNode* node)
{
    return AnyInSubtree(node, [](const TPrintNode& n) {
        return IsPrintable(&n) && n.Copies > 0 && n.PreviewAllowed && !n.GetGroupId().isEmpty();
    });
}

void PruneEmptyFolders(TPrintNode* node)
{
    if (!node)
        return;
    // After a deletion i stays where it is, since the next sibling now has that index. The node
    // passed in is not removed itself, even when it ends up empty.
    int i = 0;
    while (i < node->Count()) {
        TPrintNode* child = node->Child(i);
        PruneEmptyFolders(child);
        if (child->IsFolder && child->Count() == 0)
            node->Delete(i);
        else
            ++i;
    }
}

void PrintGroupInSubtree(TPrintNode* node, const QString& groupId, bool preview)
{
    if (!node)
        return;
    // Copies is not tested here, so a derived Print must itself heed it, including 0. A node of
    // another group does not end the walk, as its children may belong to this one.
    if (node->GetGroupId() == groupId)
        node->Print(preview);
    for (int i = 0; i < node->Count(); ++i)
        PrintGroupInSubtree(node->Child(i), groupId, preview);
}
