#pragma once

#include "framework/SeRoot.h"

#include <QtGlobal>
#include <functional>
#include <utility>

class TVnRoot;
class TVnRowManager;

// Document-type codes of the layout documents (they pick the layout view).
constexpr std::uint8_t kDocTypeBalanceLayout = 24;
constexpr std::uint8_t kDocTypeResultLayout = 25;

// View notifications of a layout document.
constexpr int kLayoutViewReadCurrentRow = 1;
constexpr int kLayoutViewSelectCurrentRow = 2;
constexpr int kLayoutViewRebuild = 3;

// The document through which a layout view and the main actions work on one statement layout:
// the current row, row commands, the special rows of the balance sheet and resetting the layouts
// to a template. The layout belongs to the group root; the document lives as long as the root.
class TVnAvsIndDoc : public TProtoEngine
{
public:
    // Kind 0 income statement, 1 balance sheet.
    TVnAvsIndDoc(std::uint8_t docType, quint8 kind, TVnRowManager& layout, TVnRoot* root);
    ~TVnAvsIndDoc() override;

    quint8 Kind() const { return m_kind; }
    TVnRowManager& Layout() const { return *m_layout; }
    TVnRoot* GroupRoot() const { return m_root; }
    bool NotifyViews() const { return m_notifyViews; }
    void SetNotifyViews(bool value) { m_notifyViews = value; }
    int ScrollDelta() const { return m_scrollDelta; }

    // The list position a closing view left, but at most the last visible row.
    int SavedListIndex() const;
    void SetSavedListIndex(int index) { m_savedListIndex = index; }
    int SavedPageIndex() const { return m_savedPageIndex; }
    void SetSavedPageIndex(int index) { m_savedPageIndex = index; }
    // The page a check before the worksheet asks the next view to put in front (0: the accounts
    // on no row); taken once, -1 when none was asked for.
    void RequestPage(int page) { m_requestedPage = page; }
    int TakeRequestedPage() { return std::exchange(m_requestedPage, -1); }

    // The views write their current index first.
    int GetCurrentRow();
    // Stored, and the views select it (scrolling by the delta first).
    void SetCurrentRow(int index, int scrollDelta);
    void SetCurrentRowFromView(int index) { m_currentRow = index; }
    void RefreshViews();

    // The row commands; each change marks the group changed, so that closing asks about it and
    // auto-save keeps it.
    bool AddRow();
    bool DeleteRow();
    bool MoveRowUp();
    bool MoveRowDown();
    // An account row dragged from visible index Source onto the row at Target: the account's
    // visible index where it landed, -1 when it stayed where it was. EAvsIntervallError passes on
    // when the target's intervals refuse it.
    int MoveAccountTo(int target, int source);
    // A line of the accounts page dropped on the row at Index: an account on no row, or (balance
    // sheet, WrongSign) one whose balance has the wrong sign for its row. The visible index of the
    // placed account; -1 when nothing was placed. EAvsIntervallError passes on as above.
    int ConnectAccount(int index, const QString& item, bool wrongSign);
    // Balance-sheet document only; false without a current row. The group changes when the
    // special row does (the user may say no to the question, or choose the same row).
    bool SelectCurrencyDiffRow();
    bool SelectYearResultRow();
    // One level of rows more or fewer ("Vis&a mer", "Vi&sa mindre"); the group changes with the
    // levels shown, which the layout keeps.
    void ShowMoreLevels();
    void ShowFewerLevels();
    // The help page of the layout: the income statement's or the balance sheet's.
    void ShowHelp() const;
    // Reads the template of the group's standard and the statement form chosen into the group
    // after question 70; false when the user declines (nothing is read).
    bool ResetToTemplate(bool functionDivided);

private:
    void OnBroadcast(int event, void* data);
    // Runs Move on the row at visible index From; when the row then stands elsewhere in the tree,
    // the group is marked changed and its new visible index returned, else -1.
    int MoveAndMark(int from, const std::function<int()>& move);
    // Selects the moved row; false when it did not move.
    bool MovedTo(int from, int to);
    void ShowLevelsAndMark(const std::function<void()>& show);

    TVnRowManager* m_layout;
    quint8 m_kind;
    TVnRoot* m_root;
    int m_savedListIndex = 0;
    int m_savedPageIndex = 0;
    int m_requestedPage = -1;
    bool m_notifyViews = true;
    int m_scrollDelta = 0;
    int m_currentRow = 0;
};
