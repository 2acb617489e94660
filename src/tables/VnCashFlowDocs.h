#pragma once

#include "framework/SeRoot.h"

#include <QString>

class TCfGridManager;
class TVnCashflowRowManager;
class IGroupRoot;

// View notifications of the cash-flow layout document.
constexpr int kCfLayoutViewReadSelection = 1;
constexpr int kCfLayoutViewSelectRow = 2;
constexpr int kCfLayoutViewRebuild = 3;
// View notification of the cash-flow table document.
constexpr int kCfTableViewRefresh = 1;

// The document of the cash-flow layout (type 26): the selection of the layout editor and the
// row, print and help commands. The layout belongs to the group root.
class TVnCashFlowRMDoc : public TProtoEngine
{
public:
    TVnCashFlowRMDoc(TVnCashflowRowManager& layout, IGroupRoot* root);
    ~TVnCashFlowRMDoc() override;

    TVnCashflowRowManager& Layout() const { return *m_layout; }
    IGroupRoot* GroupRoot() const { return m_root; }
    bool NotifyViews() const { return m_notifyViews; }
    void SetNotifyViews(bool value) { m_notifyViews = value; }
    int ScrollDelta() const { return m_scrollDelta; }
    const QString& RememberedPage() const { return m_pageName; }
    int RememberedInstance() const { return m_pageInstance; }

    // The views store their selection first.
    int SelectedRow();
    // Stored; the views select the row (a view calls SetSelectedRowFromView to store its own).
    void SetSelectedRow(int index, int delta);
    void SetSelectedRowFromView(int index) { m_selectedRow = index; }

    // The row commands; each change marks the group changed, so that closing asks about it and
    // auto-save keeps it. A move selects the row where it landed; false when it stayed.
    bool AddRow();
    bool DeleteRow();
    bool MoveRowUp();
    bool MoveRowDown();
    // The row at visible index Dragged dropped on the zone of the row at Target (0 before, 1
    // first child, 2 after): its visible index where it landed, -1 when it stayed where it was.
    int MoveRow(int target, int dragged, int zone);
    void SetModified(bool value) override;
    bool Modified() const { return m_modified; }
    void Preview();
    void Print(int mode, int copies);
    void Help();

private:
    void OnBroadcast(int event, void* data);
    // A row moved from visible index From to To (-1: it stayed) changes the document and is
    // selected; false when it stayed.
    bool MovedTo(int from, int to);

    TVnCashflowRowManager* m_layout;
    IGroupRoot* m_root;
    bool m_modified = false;
    int m_selectedRow = 0;
    int m_scrollDelta = 0;
    bool m_notifyViews = true;
    QString m_pageName;
    int m_pageInstance = 0;
};

// The document of the cash-flow table (type 27).
class TVnCashFlowTableDoc : public TProtoEngine
{
public:
    TVnCashFlowTableDoc(TVnCashflowRowManager& layout, IGroupRoot* root);
    ~TVnCashFlowTableDoc() override;

    TVnCashflowRowManager& Layout() const { return *m_layout; }
    TCfGridManager* Table() const;
    IGroupRoot* GroupRoot() const { return m_root; }
    bool NotifyViews() const { return m_notifyViews; }
    void SetNotifyViews(bool value) { m_notifyViews = value; }
    int SelectedRow() const { return m_selectedRow; }
    void SetSelectedRow(int row) { m_selectedRow = row; }
    // 0 none, 1 the adjustment table, 2 the total table.
    quint8 ActiveTable() const { return m_activeTable; }
    void SetActiveTable(quint8 table) { m_activeTable = table; }
    void Preview();
    void Print(int mode, int copies);
    void Help();

private:
    void OnBroadcast(int event, void* data);

    TVnCashflowRowManager* m_layout;
    IGroupRoot* m_root;
    bool m_notifyViews = true;
    int m_selectedRow = 0;
    quint8 m_activeTable = 0;
};
