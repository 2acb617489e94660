#pragma once

#include "framework/ui/ProtoMonitor.h"
#include "tables/ui/LayoutAccountsPage.h"

#include <QAction>
#include <functional>
#include <map>

class EAvsIntervallError;
class QComboBox;
class QHeaderView;
class QListView;
class QMenu;
class QMimeData;
class QSplitter;
class QTabWidget;
class QToolBar;
class TLayoutRowListModel;
class TNoValorFrame;
class TVnAvsIndDoc;
class TVnRowManager;

// The window of a statement layout: its visible rows with their amounts in an owner-drawn list,
// the commands that show more or fewer levels and switch to the other statement, and the row
// commands of the layout document behind shortcut keys. The balance-sheet and income-statement
// views differ only in the few things they pass to this base.
class TvnAvsIndMonitor : public TProtoMonitor
{
    Q_OBJECT
public:
    ~TvnAvsIndMonitor() override;

    // ---- TProtoMonitor ----
    void Notify(TProtoGroup* sender, int event, std::intptr_t data) override;
    void Replace(TProtoGroup* document, std::intptr_t viewParameter) override;
    int Exec(QWidget* ownerWindow) override;
    bool WantsDialogKeys() override { return false; }

    TVnAvsIndDoc* Document() const { return m_document; }
    TVnRowManager* Layout() const { return m_layout; }
    QListView* RowList() const { return m_list; }
    QHeaderView* Header() const { return m_header; }
    QComboBox* StatementList() const { return m_statements; }
    QToolBar* ToolBar() const { return m_toolBar; }
    QMenu* PopupMenu() const { return m_popup; }
    TNoValorFrame* ValorFrame() const { return m_valorFrame; }
    // The page area beside the rows and its page of the accounts on no row or of the wrong sign.
    QTabWidget* Pages() const { return m_pages; }
    TLayoutAccountsPage* AccountsPage() const { return m_accountsPage; }
    // The action of that name; nullptr for an action the view does not have.
    QAction* Action(const QString& name) const;

    // Sets every action's enabled state by its rule (run after each change of the list).
    void UpdateActions();
    // The list's current item; -1 when there is none.
    int CurrentIndex() const;
    void SetCurrentIndex(int index);

    // The dialog that connects layout rows to the acquisition module; the acquisition library
    // installs it. Without it the command does nothing.
    static std::function<void(TVnAvsIndDoc& document)> ConnectRowsDialog;

protected:
    // balance: the balance-sheet view (special rows, the row GUID, stricter moves). Free-standing,
    // or docked into the host.
    TvnAvsIndMonitor(QWidget* owner, TVnAvsIndDoc* document, bool balance);
    TvnAvsIndMonitor(QWidget* owner, TVnAvsIndDoc* document, bool balance, const QString& monitorName,
                     QWidget* host);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The rows take the lines dragged from the accounts page and their own account rows.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Create(TVnAvsIndDoc* document);
    void BuildForm();
    void BuildActions();
    QAction* AddAction(const QString& name, const QString& caption, const QKeySequence& shortcut, bool shown,
                       std::function<void()> execute);
    void BuildPopupMenu();
    void SetUp(TVnAvsIndDoc* document);
    void ApplyK3();
    void RestoreColumnWidths();
    void ApplyColumnPositions();
    void RebuildList();
    void ScrollAndSelect();
    void StatementChosen(int index);
    void ExecuteOnDocument(const std::function<bool(TVnAvsIndDoc&)>& command);
    // Ctrl+Up, Ctrl+Down: the document moves the current row; a row that refuses an account is
    // named to the user and the account stays selected where it stood.
    void MoveCurrentRow(bool (TVnAvsIndDoc::*command)());
    // Message Number naming the row whose intervals refused the change.
    void ShowRefusal(int number, const EAvsIntervallError& error);
    void CopyRowGuid();
    bool IsK3Group() const;
    // What a drag over the rows would do where it is: the row it would land on or that refuses it
    // (-1 where nothing would happen: not over a row, not a drag of this window's lines or account
    // rows, or back onto the row the account stands on), with the message saying why it refuses.
    struct TLayoutDrop
    {
        int Row = -1;
        int Refusal = 0;
        TLayoutAccountLine Line;
        // The dragged account row's visible index; -1 for a line of the accounts page.
        int Source = -1;
    };
    TLayoutDrop DropAt(const QMimeData* data, const QPoint& position) const;
    // The row under Position; an account or company row stands for the row it is under.
    int RowUnder(const QPoint& position) const;
    // The message why the row refuses the line; 0 when it takes it.
    int LineRefusal(int row, const TLayoutAccountLine& line) const;
    // Places the account through the document (which marks the group changed), or says why not.
    void Drop(const TLayoutDrop& drop);
    // Selects a row without scrolling: after a drop the row under the pointer stays there.
    void SelectInPlace(int index);
    void RefreshAccountsPage();
    // Shows the page area under the rows, a third of their height when it was hidden.
    void ShowPages();
    void BringAccountsPageToFront();

    bool m_balance;
    TVnAvsIndDoc* m_document = nullptr;
    TVnRowManager* m_layout = nullptr;
    QToolBar* m_toolBar = nullptr;
    QComboBox* m_statements = nullptr;
    TNoValorFrame* m_valorFrame = nullptr;
    QHeaderView* m_header = nullptr;
    QListView* m_list = nullptr;
    TLayoutRowListModel* m_model = nullptr;
    QMenu* m_popup = nullptr;
    QSplitter* m_splitter = nullptr;
    QTabWidget* m_pages = nullptr;
    TLayoutAccountsPage* m_accountsPage = nullptr;
    // A check before the worksheet asked for the accounts page: it takes the focus when shown.
    bool m_accountsPageAsked = false;
    QAction* m_specialSeparator = nullptr;
    std::map<QString, QAction*> m_actions;
    bool m_applyingWidths = false;
};

// "Linjeinndeling balanse": the view of the balance-sheet layout (document type 24).
class TvnBalansAvsIndMonitor : public TvnAvsIndMonitor
{
    Q_OBJECT
public:
    static constexpr int kMonitorClass = 23;
    TvnBalansAvsIndMonitor(QWidget* owner, TVnAvsIndDoc* document);
    TvnBalansAvsIndMonitor(QWidget* owner, TVnAvsIndDoc* document, QWidget* host);
    int MonitorClass() override { return kMonitorClass; }
};

// "Linjeinndeling resultat": the view of the income-statement layout (document type 25).
class TvnResultatAvsIndMonitor : public TvnAvsIndMonitor
{
    Q_OBJECT
public:
    static constexpr int kMonitorClass = 24;
    TvnResultatAvsIndMonitor(QWidget* owner, TVnAvsIndDoc* document);
    TvnResultatAvsIndMonitor(QWidget* owner, TVnAvsIndDoc* document, QWidget* host);
    int MonitorClass() override { return kMonitorClass; }
};
