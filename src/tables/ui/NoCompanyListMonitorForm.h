#pragma once

#include "framework/ui/ProtoMonitor.h"

#include <QAction>
#include <QTimer>
#include <functional>
#include <map>
#include <set>

class QTreeWidget;
class QTreeWidgetItem;
class QToolBar;
class QMenu;
class TCompanyList;
class TJuridicalPerson;

// The state of a company's file in the company list.
enum TCompanyFileState : std::uint8_t {
    cfsUnchanged = 0, // unchanged, and of the parent company's financial year
    cfsChanged = 1,   // changed since it was read
    cfsMissing = 2,   // not found
    cfsOtherYear = 3, // of another financial year
    cfsNoFile = 4,    // no file linked
};
// The state of the company's file; the parent's period is the group's financial year.
TCompanyFileState CompanyFileState(const TJuridicalPerson* company, const QString& parentPeriod);

// The company list of a group: the parent and the companies it owns with their key data and the
// state of the file their figures were read from, refreshed every 5 seconds. Companies are added,
// shown, removed, moved, updated from changed files, and sub-group files opened.
class TNoCompanyListMonitorForm : public TProtoMonitor
{
    Q_OBJECT
public:
    static constexpr int kMonitorClass = 22;
    static constexpr int kStatusInterval = 5000;
    enum Column : int { colClientNumber, colName, colShortName, colRelation, colShare, colStatus, colFileName, colCount };

    TNoCompanyListMonitorForm(QWidget* owner, TCompanyList* list);
    TNoCompanyListMonitorForm(QWidget* owner, TCompanyList* list, TProtoMonitor* parentMonitor, QWidget* host);
    ~TNoCompanyListMonitorForm() override;

    // ---- TProtoMonitor ----
    void Replace(TProtoGroup* document, std::intptr_t viewParameter) override;
    int Exec(QWidget* ownerWindow) override;
    int MonitorClass() override { return kMonitorClass; }

    TCompanyList* CompanyList() const { return m_list; }
    QTreeWidget* ListView() const { return m_view; }
    QTimer& UpdateStatusTimer() { return m_timer; }
    QAction* Action(const QString& name) const;
    QMenu* PopupMenu() const { return m_popup; }

    // Fills the list again from the company list, keeping the selection and the ticks.
    void RefreshList();
    // The timer's work: every row's file state again (the timer is off meanwhile).
    void UpdateStatusTimerTimer();
    void UpdateActions();
    // The selected row (0 the parent, n the n-th owned company); -1 for none.
    int SelectedPosition() const;
    void SelectPosition(int position);
    TCompanyFileState RowState(int position) const;
    bool RowTicked(int position) const;
    void SetRowTicked(int position, bool ticked);

    // Opens a sub-group file as the group document once the user agreed to close the open one;
    // the shell installs it.
    static std::function<void(const QString& fileName)> OpenGroupFile;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Create(TCompanyList* list);
    void BuildForm();
    void BuildActions();
    QAction* AddAction(const QString& name, const QString& caption, const QList<QKeySequence>& shortcuts,
                       std::function<void()> execute);
    void AttachList(TCompanyList* list);
    void AttachListener(bool attach);
    QTreeWidgetItem* AddRow(TJuridicalPerson* company, bool parent);
    void ShowState(QTreeWidgetItem* item, TCompanyFileState state);
    void FitColumns();
    // The widest the client-number column grows by itself.
    int ClientNumberWidthLimit() const;
    QTreeWidgetItem* Row(int position) const;
    TJuridicalPerson* RowCompany(int position) const;
    QString ParentPeriod() const;

    void MoveUp();
    void MoveDown();
    void UpdateTicked();
    void OpenSelected();
    // The extension of the selected company's file, lower case ("bks", "vtr"); empty for none.
    QString SelectedFileExtension() const;

    TCompanyList* m_list = nullptr;
    QTreeWidget* m_view = nullptr;
    QToolBar* m_toolBar = nullptr;
    QMenu* m_popup = nullptr;
    QTimer m_timer;
    std::map<QString, QAction*> m_actions;
    bool m_updating = false;
};
