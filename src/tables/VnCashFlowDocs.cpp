/*
 * Supplies the layout document and the table document of the cash-flow statement and the method
 * that makes them. Both keep the address of a layout passed by reference, so it must outlive them,
 * and both listen to the root's broadcasts from construction to destruction. An edit goes to the
 * layout first; only if it succeeds is the document marked as modified. Views are reached through
 * observer notifications, which m_notifyViews can hold back.
 */
#include "tables/VnCashFlowDocs.h"

#include "System/Base/HelpSystem.h"
#include "group/Broadcast.h"
#include "group/VnRoot.h"
#include "tables/CfGridManager.h"
#include "tables/VnCashFlowRowManager.h"

namespace {
// The workflow kind of the cash-flow forms (change event 24).
constexpr int kCfWorkflowKind = 2;
constexpr int kCfPreviewMode = 0;
} // namespace

// The caller receives a newly allocated document, or nullptr for a type that is neither of the
// two.
TProtoEngine* TVnCashflowRowManager::CreateDocument(std::uint8_t docType, TVnRoot& root)
{
    if (docType == kDocTypeCashFlowLayout)
        return new TVnCashFlowRMDoc(*this, &root);
    if (docType == kDocTypeCashFlowTable)
        return new TVnCashFlowTableDoc(*this, &root);
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// TVnCashFlowRMDoc

TVnCashFlowRMDoc::TVnCashFlowRMDoc(TVnCashflowRowManager& layout, IGroupRoot* root)
    : TProtoEngine(10, 10), m_layout(&layout), m_root(root)
{
    SetDocType(kDocTypeCashFlowLayout);
    TBroadcast::Subscribe(m_root, this, &TVnCashFlowRMDoc::OnBroadcast);
}

TVnCashFlowRMDoc::~TVnCashFlowRMDoc()
{
    // Takes back the subscription of the constructor with the same root, object and method, so no
    // event reaches a destroyed document.
    TBroadcast::Unsubscribe(m_root, this, &TVnCashFlowRMDoc::OnBroadcast);
}

int TVnCashFlowRMDoc::SelectedRow()
{
    // The notification comes before the field is read, giving a view the chance to store its
    // current selection. With notifications held back, the last stored index is returned.
    if (m_notifyViews)
        NotifyObservers(kCfLayoutViewReadSelection, 0);
    return m_selectedRow;
}

void TVnCashFlowRMDoc::SetSelectedRow(int index, int delta)
{
    m_selectedRow = index;
    // The index and the delta are both stored before the views are notified, so a view reading
    // them sees the new pair.
    m_scrollDelta = delta;
    if (m_notifyViews)
        NotifyObservers(kCfLayoutViewSelectRow, 0);
}

bool TVnCashFlowRMDoc::AddRow()
{
    const int selected = SelectedRow();
    if (selected < 0)
        return false;
    const int added = m_layout->AddRowAt(selected);
    if (added == -1)
        return false;
    SetModified(true);
    SetSelectedRow(added, 0);
    return true;
}

bool TVnCashFlowRMDoc::DeleteRow()
{
    const int selected = SelectedRow();
    if (selected < 0 || !m_layout->DeleteRow(selected))
        return false;
    SetModified(true);
    // The selection is asked for again after the deletion and sent back with a delta of 0.
    SetSelectedRow(SelectedRow(), 0);
    return true;
}

bool TVnCashFlowRMDoc::MovedTo(int from, int to)
{
    // A negative target means that nothing moved, so neither the modified mark nor the selection
    // changes. A move from 5 to 4 selects row 4 with a delta of -1.
    if (to < 0)
        return false;
    SetModified(true);
    SetSelectedRow(to, to - from);
    return true;
}

bool TVnCashFlowRMDoc::MoveRowUp()
{
    const int selected = SelectedRow();
    // The move itself is passed as a function to MoveElsewhere, whose result is the row's new
    // index.
    return MovedTo(selected, m_layout->MoveElsewhere(selected, [&] { return m_layout->MoveRowUp(selected); }));
}

bool TVnCashFlowRMDoc::MoveRowDown()
{
    const int selected = SelectedRow();
    return MovedTo(selected, m_layout->MoveElsewhere(selected, [&] { return m_layout->MoveRowDown(selected); }));
}

int TVnCashFlowRMDoc::MoveRow(int target, int dragged, int zone)
{
    // Unlike the moves up and down, this one leaves the selection alone and returns the new index
    // to the caller.
    const int to = m_layout->MoveElsewhere(dragged, [&] { return m_layout->MoveRow(target, dragged, zone); });
    if (to >= 0)
        SetModified(true);
    return to;
}

void TVnCashFlowRMDoc::SetModified(bool value)
{
    // Setting the mark also sets the base document's; clearing it clears only this one and leaves
    // the base as it was.
    m_modified = value;
    if (value)
        TProtoEngine::SetModified(true);
}

void TVnCashFlowRMDoc::Preview()
{
    m_layout->PrintLayout(kCfPreviewMode, 1);
}

void TVnCashFlowRMDoc::Print(int mode, int copies)
{
    m_layout->PrintLayout(mode, copies);
}

void TVnCashFlowRMDoc::Help()
{
    THelpSystem::ShowTopic(QStringLiteral("avsnittkassa"));
}

void TVnCashFlowRMDoc::OnBroadcast(int event, void* data)
{
    // The event's data is compared as an address, so a change of another layout does not rebuild
    // these views.
    if (event == kbcCashFlowLayoutChanged && data == static_cast<void*>(m_layout)) {
        if (m_notifyViews)
            NotifyObservers(kCfLayoutViewRebuild, 0);
    } else if (event == kbcPreSelectDcPage) {
        // Page name and instance are taken over only from a record of the cash-flow workflow; an
        // event without a record is ignored.
        if (const auto* rec = static_cast<const TbcPreSelectDcPageRec*>(data); rec && rec->WorkflowKind == kCfWorkflowKind) {
            m_pageName = rec->PageName;
            m_pageInstance = rec->Instance;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TVnCashFlowTableDoc

TVnCashFlowTableDoc::TVnCashFlowTableDoc(TVnCashflowRowManager& layout, IGroupRoot* root)
    : TProtoEngine(10, 10), m_layout(&layout), m_root(root)
{
    SetDocType(kDocTypeCashFlowTable);
    TBroadcast::Subscribe(m_root, this, &TVnCashFlowTableDoc::OnBroadcast);
}

TVnCashFlowTableDoc::~TVnCashFlowTableDoc()
{
    TBroadcast::Unsubscribe(m_root, this, &TVnCashFlowTableDoc::OnBroadcast);
}

TCfGridManager* TVnCashFlowTableDoc::Table() const
{
    return m_layout->Table();
}

void TVnCashFlowTableDoc::Preview()
{
    // Without a table there is nothing to print, and the call ends quietly.
    if (TCfGridManager* table = Table())
        table->PrintTable(kCfPreviewMode, 1);
}

void TVnCashFlowTableDoc::Print(int mode, int copies)
{
    if (TCfGridManager* table = Table())
        table->PrintTable(mode, copies);
}

void TVnCashFlowTableDoc::Help()
{
    THelpSystem::ShowTopic(QStringLiteral("kassa"));
}

void TVnCashFlowTableDoc::OnBroadcast(int event, void*)
{
    // The event's data is not looked at here, so the event number alone decides on the refresh.
    if (event == kbcCashFlowTableChanged && m_notifyViews)
        NotifyObservers(kCfTableViewRefresh, 0);
}
