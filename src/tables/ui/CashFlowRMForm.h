#pragma once

#include "framework/ui/ProtoMonitor.h"

#include <functional>
#include <map>

class IGroupRoot;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QScrollArea;
class QTabWidget;
class QToolBar;
class TCfRowListModel;
class TCfRowListView;
class TRMRow;
class TVnCashFlowRMDoc;
class TVnCashflowRowManager;

// "Avsnittsindelning - kassaflöde": the cash-flow layout row by row, the details of the selected
// row (caption, typed amount, link to a statement row or a form field, sign) and the value scale.
class TCashFlowRMForm : public TProtoMonitor
{
    Q_OBJECT
public:
    static constexpr int kMonitorClass = 25;
    static constexpr int kCfIncomeEntryIndex = 0;
    static constexpr int kCfBalanceEntryIndex = 1;
    TCashFlowRMForm(QWidget* owner, TVnCashFlowRMDoc* document);
    TCashFlowRMForm(QWidget* owner, TVnCashFlowRMDoc* document, QWidget* host);
    ~TCashFlowRMForm() override;

    void Notify(TProtoGroup* sender, int event, std::intptr_t data) override;
    void Replace(TProtoGroup* document, std::intptr_t viewParameter) override;
    int Exec(QWidget* ownerWindow) override;
    int MonitorClass() override { return kMonitorClass; }
    bool WantsDialogKeys() override { return false; }
    void HandleCommand(TMessage& message) override;

    // The statement row "Koppla" offers; the window shows the row-choice dialog unless a test
    // installs its own. nullptr: none chosen.
    static std::function<TRMRow*(IGroupRoot* root)> ChooseRowDialog;

    TVnCashFlowRMDoc* Document() const { return m_document; }
    TCfRowListView* RowList() const { return m_list; }
    QAction* Action(const QString& name) const;
    int CurrentIndex() const;
    void SetCurrentIndex(int index);
    // The details' controls by name ("ApplyButton", "UbEdit", "LinkRowRadio", ...).
    QWidget* Control(const QString& name) const;
    QRadioButton* ScaleButton(int scale) const;
    QComboBox* SwitchBox() const { return m_switch; }
    QComboBox* TypeBox() const { return m_typeBox; }
    // Runs "Koppla" of the page shown, applies and undoes the edits of the details.
    void LinkClicked();
    void Apply();
    void Undo();

    // The list and the details side by side; scrolls sideways where the window is narrower than
    // the list's rows whole and the details.
    QScrollArea* Body() const { return m_body; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    QWidget* BuildDetails();
    QWidget* BuildLinkPage(const QString& captionLabel, bool import);
    QWidget* BuildSettings();
    void BuildActions();
    void ShowDocument(TVnCashFlowRMDoc* document);
    void RefreshList();
    void ShowDetails();
    void SetChanged();
    void LinkSideChosen();
    void ScaleChosen(int scale);
    void SwitchChosen(int index);
    void UpdateActions();
    void UpdateTypeBox();
    void FillFieldBoxes();
    void SetAmountEdge();
    // The list at least as wide as its widest row with its amount.
    void FitList();
    QLineEdit* CaptionEditOf(int kind) const;
    TRMRow* SelectedRow() const;

    TVnCashFlowRMDoc* m_document = nullptr;
    TVnCashflowRowManager* m_layout = nullptr;
    TCfRowListView* m_list = nullptr;
    TCfRowListModel* m_model = nullptr;
    QWidget* m_listPanel = nullptr;
    QScrollArea* m_body = nullptr;
    QTabWidget* m_tabs = nullptr;
    QWidget* m_details = nullptr;
    QMetaObject::Connection m_focusWatch;
    QStackedWidget* m_pages = nullptr;
    QToolBar* m_toolBar = nullptr;
    QComboBox* m_switch = nullptr;
    QComboBox* m_typeBox = nullptr;
    QMenu* m_popup = nullptr;
    std::map<QString, QWidget*> m_controls;
    std::map<int, QWidget*> m_pageOf;
    std::map<QString, QAction*> m_actions;
    QButtonGroup* m_scaleGroup = nullptr;
    TRMRow* m_chosenRow = nullptr;
    bool m_changed = false;
    bool m_showing = false;
};
