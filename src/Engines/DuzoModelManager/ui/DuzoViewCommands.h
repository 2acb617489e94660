#pragma once

#include "Engines/DuzoModelManager/DuzoViewOptions.h"
#include "System/Base/modelview/ViewNavigator.h"

#include <QDialog>
#include <QRect>
#include <memory>

class TDuzoModel;
class TDuzoModelManager;
class TDuzoView;
class TZOLViewManager;
class QDialogButtonBox;

// What the hosts of a form view ask of it; each operation is one step on the view.
class TDuzoViewCommands
{
public:
    explicit TDuzoViewCommands(TDuzoView& view) : m_view(view) {}

    void GotoField(int field);
    // The date picker under the field's control; 0 when cancelled, unparsable or without control.
    double PickDate(int field, double date);
    void DeleteKey();
    void InsertKey();
    void EditField();
    int GetCurrentField(IDuzoAddressPtr& address);
    void GetCurrentFormId(IDuzoAddressPtr& address, QString& id);
    void GetPageAddress(IDuzoAddressPtr& address, QString& key);
    int GetPageNo();
    QRect GetFieldScreenRect(int field);
    QString GetHelpTopic();
    bool IsCommandEnabled(int command);
    bool IsEditing();
    void GetPageButtonsState(bool& back, bool& forward);
    void CommitEdit();
    void FirstPage();
    void LastPage();
    void Zoom();
    void SetEndlessHeader(int field, const QString& text);
    // Opens the field note of the field (the current control when the field has none), with the
    // transfer type of the forms-engine settings and the printing of the document's field-notes
    // manager.
    void ShowFieldNote(int field);
    void ClickCommand(int command);
    void StepPage(bool forward);
    void ToggleBrowseMode();
    void ToggleIdentMode();

private:
    void SendToCurrent(quint8 command);
    TDuzoView& m_view;
};

// The commands of the older monitor protocol: one control command to the control of a field.
class TDuzoViewFeCommands
{
public:
    explicit TDuzoViewFeCommands(TDuzoView& view) : m_view(view) {}

    void RefreshRows(int field) { Send(field, 3); }
    void RowAdded(int field) { Send(field, 4); }
    void RowDeleted(int field) { Send(field, 5); }
    void ScrollRowsToEnd(int field) { Send(field, 10); }
    void ResetRows(int field) { Send(field, 12); }
    void UpdateFieldState(int field) { Send(field, 15); }
    void UpdateFieldState2(int field) { Send(field, 17); }
    void GotoCell(int cell);
    void ScrollToRow(int cell);
    void RefreshField(int field);
    void SetFieldVisible(int field, bool visible);
    void RefreshAll();
    void RebuildTabs();
    void FindCurrentField();

private:
    void Send(int field, quint8 command, TObject* param = nullptr);
    TDuzoView& m_view;
};

// The history entry of a shown page: the form instance and the options with the page shown.
class TDuzoViewNavigator : public TViewNavigator
{
public:
    TDuzoViewNavigator(TDuzoModel& model, const TDuzoViewOptions& options, int page);

    bool IsValid() override;
    bool IsSamePlace(TViewNavigator* other) override;
    void Navigate(TZOLViewManager* viewManager) override;

private:
    std::weak_ptr<TDuzoModelManager> m_manager;
    QString m_address;
    int m_root;
    QString m_formId;
    int m_instance;
    std::unique_ptr<TDuzoViewOptions> m_options;
};

// A modal dialog that hosts a form view; Tab and the arrow keys reach the page.
class TDuzoViewModalForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDuzoViewModalForm(QWidget* parent = nullptr);
    TZOLViewManager* ZOLViewManager;
    QDialogButtonBox* Buttons;

protected:
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
};

// The size a window takes to show a page whole: the page's client size plus the frame, bounded by
// the work area (its height less 60 pixels). A cut height makes room for a vertical scroll bar;
// scrolls tells whether the page must scroll.
QSize FitFormSize(QSize client, QSize frame, const QRect& workArea, int scrollBarWidth, bool& scrolls);

// Installs the form view as the view of the forms-engine models.
void InstallDuzoViewFactory();
