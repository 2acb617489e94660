/*
 * Carries commands from the views to one statement layout and the results back. Adding, deleting
 * or moving a row up or down first asks the views for their current row, then lets the row manager
 * change the layout, marks the document modified if that succeeded, and has the views select the
 * resulting row. Drag and drop passes its own indexes and leaves selection to the caller. While
 * view notifications are off, the stored row is used as it stands and no view is told of changes.
 * Layout changes made elsewhere arrive as broadcasts and rebuild the views.
 */
#include "group/VnAvsIndDoc.h"

#include "System/Base/HelpSystem.h"
#include "group/BalansAvsInd.h"
#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/LayoutFile.h"
#include "group/VnRoot.h"
#include "platform/FolderRoles.h"

#include <QDir>
#include <algorithm>

namespace {
constexpr int kQuestionResetLayouts = 70;
} // namespace

TVnAvsIndDoc::TVnAvsIndDoc(std::uint8_t docType, quint8 kind, TVnRowManager& layout, TVnRoot* root)
    : TProtoEngine(10, 10), m_layout(&layout), m_kind(kind), m_root(root)
{
    SetDocType(docType);
    TBroadcast::Subscribe(m_root, this, &TVnAvsIndDoc::OnBroadcast);
}

TVnAvsIndDoc::~TVnAvsIndDoc()
{
    // Must name the same root, object and method as the constructor's Subscribe, or a later
    // broadcast could reach a destroyed document.
    TBroadcast::Unsubscribe(m_root, this, &TVnAvsIndDoc::OnBroadcast);
}

int TVnAvsIndDoc::SavedListIndex() const
{
    // With 9 visible rows a saved 12 becomes 8; with none the inner minimum is -1, which the outer
    // maximum lifts to 0.
    return std::max(0, std::min(m_savedListIndex, m_layout->VisibleRowCount() - 1));
}

int TVnAvsIndDoc::GetCurrentRow()
{
    if (m_notifyViews)
        NotifyObservers(kLayoutViewReadCurrentRow, 0);
    return m_currentRow;
}

void TVnAvsIndDoc::SetCurrentRow(int index, int scrollDelta)
{
    // Row and delta are both stored before the notification, so a view answering it finds the new
    // values.
    m_currentRow = index;
    m_scrollDelta = scrollDelta;
    if (m_notifyViews)
        NotifyObservers(kLayoutViewSelectCurrentRow, 0);
}

void TVnAvsIndDoc::RefreshViews()
{
    if (m_notifyViews)
        NotifyObservers(kLayoutViewRebuild, 0);
}

bool TVnAvsIndDoc::AddRow()
{
    const int current = GetCurrentRow();
    if (current == -1)
        return false;
    const int added = m_layout->AddRow(current);
    if (added == -1)
        return false;
    SetModified(true);
    SetCurrentRow(added, 0);
    return true;
}

bool TVnAvsIndDoc::DeleteRow()
{
    const int current = GetCurrentRow();
    if (current < 0 || !m_layout->DeleteRow(current))
        return false;
    SetModified(true);
    // The views are asked again because their row may differ once the row is gone; the zero delta
    // clears what an earlier move left.
    SetCurrentRow(GetCurrentRow(), 0);
    return true;
}

int TVnAvsIndDoc::MoveAndMark(int from, const std::function<int()>& move)
{
    const int to = m_layout->MoveElsewhere(from, move);
    if (to >= 0)
        SetModified(true);
    return to;
}

bool TVnAvsIndDoc::MovedTo(int from, int to)
{
    if (to < 0)
        return false;
    // A row moved from index 5 to 3 gives a delta of -2, so the view scrolls along with it.
    SetCurrentRow(to, to - from);
    return true;
}

bool TVnAvsIndDoc::MoveRowUp()
{
    const int current = GetCurrentRow();
    return MovedTo(current, MoveAndMark(current, [&] { return m_layout->MoveRowUp(current); }));
}

bool TVnAvsIndDoc::MoveRowDown()
{
    const int current = GetCurrentRow();
    return MovedTo(current, MoveAndMark(current, [&] { return m_layout->MoveRowDown(current); }));
}

int TVnAvsIndDoc::MoveAccountTo(int target, int source)
{
    return MoveAndMark(source, [&] { return m_layout->MoveRow(target, source, 1); });
}

int TVnAvsIndDoc::ConnectAccount(int index, const QString& item, bool wrongSign)
{
    // Stays -1 when a wrong-sign account is dropped on a layout that is no balance sheet, or when
    // the balance sheet refuses the move.
    int placed = -1;
    if (!wrongSign) {
        placed = m_layout->ConnectNotConnected(index, item);
    } else if (auto* balance = dynamic_cast<TBalansAvsInd*>(m_layout)) {
        TRMPositions modes = 0;
        if (balance->CanMovePosNegEntry(index, item, modes))
            placed = balance->MovePosNegEntry(index, item);
    }
    if (placed >= 0)
        SetModified(true);
    return placed;
}

bool TVnAvsIndDoc::SelectCurrencyDiffRow()
{
    auto* balance = dynamic_cast<TBalansAvsInd*>(m_layout);
    const int current = GetCurrentRow();
    if (!balance || current < 0)
        return false;
    // The user may say no, or choose the row that is the special row already.
    const QString before = balance->CurrencyDiffRowGuid();
    balance->SelectCurrencyDiffRow(current);
    if (balance->CurrencyDiffRowGuid() != before)
        SetModified(true);
    // True means the command could be carried out, not that the special row changed.
    return true;
}

bool TVnAvsIndDoc::SelectYearResultRow()
{
    auto* balance = dynamic_cast<TBalansAvsInd*>(m_layout);
    const int current = GetCurrentRow();
    if (!balance || current < 0)
        return false;
    const QString before = balance->AretsResultatRowGUID();
    balance->SelectYearResultRow(current);
    if (balance->AretsResultatRowGUID() != before)
        SetModified(true);
    return true;
}

void TVnAvsIndDoc::ShowMoreLevels()
{
    ShowLevelsAndMark([this] { m_layout->ShowMoreLevels(); });
}

void TVnAvsIndDoc::ShowFewerLevels()
{
    ShowLevelsAndMark([this] { m_layout->ShowFewerLevels(); });
}

void TVnAvsIndDoc::ShowLevelsAndMark(const std::function<void()>& show)
{
    // The levels shown are kept with the layout, and so with the group.
    const int before = m_layout->ShowLevelState();
    show();
    if (m_layout->ShowLevelState() != before)
        SetModified(true);
}

bool TVnAvsIndDoc::ResetToTemplate(bool functionDivided)
{
    if (AskGroupQuestion(kQuestionResetLayouts) != kGroupAnswerYes)
        return false;
    const TCompanyList* list = m_root->CompanyList();
    const QString name = LayoutTemplateName(list && list->IsK3Group(), functionDivided);
    ReadLayoutFile(QDir(vn::ProgramDir()).filePath(name), *m_root, true, true, true);
    // The saved positions refer to the rows just replaced, so they start over.
    m_savedListIndex = 0;
    m_savedPageIndex = 0;
    SetModified(true);
    TBroadcast::Send(m_root, kbcGroupDataChanged);
    TBroadcast::Send(m_root, kbcLayoutsRebuilt);
    // OnBroadcast answers neither event sent above, so this document's views are rebuilt
    // explicitly.
    RefreshViews();
    return true;
}

void TVnAvsIndDoc::OnBroadcast(int event, void* data)
{
    // Addresses are compared, so the sender must pass the layout as the same TVnRowManager
    // pointer; changes to other layouts are ignored.
    if (event == kbcLayoutChanged && data == m_layout)
        RefreshViews();
}

void TVnAvsIndDoc::ShowHelp() const
{
    THelpSystem::ShowTopic(m_kind == 0 ? QStringLiteral("Avsnittresultat") : QStringLiteral("Avsnittbalans"));
}
