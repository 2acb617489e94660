#pragma once

#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/DuzoViewOptions.h"
#include "System/Base/modelview/DataModelTypes.h"

#include <QWidget>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;
class QTabBar;
class QToolButton;
class TDuzoModel;
class TDuzoViewCommands;
class TDuzoViewFeCommands;
class TComboFlyWeight;
class TFieldFlyWeight;
class TFormProxy;
class TNavigator;
class TSpeedFlyWeight;
class TToggleFlyWeight;

// The frame that shows one form instance page by page: the page proxy read from the form
// package, the page tabs, the query buttons, field navigation, the engine's change notifications
// and the zoom of the page. Hosts talk to it through IZOLView and its command objects.
class TDuzoView : public QWidget, public IZOLView, public IControlOwner
{
    Q_OBJECT
public:
    explicit TDuzoView(QWidget* parent = nullptr);
    ~TDuzoView() override;

    // IZOLView
    QWidget* GetViewObject() override { return this; }
    void ShowIn(QWidget* parent) override;
    void HideView() override;
    TObject* GetModel() override;
    void SetModel(TObject* model, TObject* options) override;
    void Activate() override;
    void Deactivate(int32_t modalResult) override;
    bool StoreChanges() override;
    void AddEventListener(IZOLEventListener* listener) override;
    void RemoveEventListener(IZOLEventListener* listener) override;
    QObject* GetOwnerObject() override { return this; }
    void Notify(TObject* model, int32_t event, TObject* data) override;

    // IControlOwner
    int Notify(quint8 command, TObject* param) override;
    bool IsEnabled() override;

    // The model's own notification events (IZOLView.Notify): repaint a field, go to a field.
    enum { vnRepaintField = 0, vnChangeField = 1, vnGetView = 2 };

    TDuzoViewCommands& Commands() { return *m_commands; }
    TDuzoViewFeCommands& FeCommands() { return *m_feCommands; }
    TNavigator& Navigator() { return *m_navigator; }
    TFormProxy* Proxy() const { return m_proxy; }
    const TDuzoViewOptions& Options() const { return *m_options; }
    const IDuzoViewBridgePtr& Bridge() const { return m_bridge; }
    TDuzoModel* Model() const { return m_model.get(); }
    IDuzoControl* CurrentControl() const { return m_currentControl; }
    int PageNo() const { return m_pageNo; }
    int FormNo() const { return m_formNo; }
    int ZoomPercent() const { return m_zoomPercent; }
    int DesignWidth() const { return m_designWidth; }
    int DesignHeight() const { return m_designHeight; }
    bool Activated() const { return m_activated; }
    QTabBar* TabPageSelector() const { return m_tabs; }
    QWidget* QueryButtonPanel() const { return m_queryPanel; }
    const std::vector<bool>& PageHasTab() const { return m_pageHasTab; }

    void ShowPage(int page);
    bool ActivateField(IDuzoControl* control, int field);
    void FocusFirst();
    void Navigate(int field, int kind);
    void StepPage(bool forward);
    void GotoFirstPage();
    void GotoLastPage();
    void GotoPageField(int page, int field);
    void CommitEdit();
    void RebuildTabs();
    void UpdatePageButtons();
    void UpdateTitle();
    // The page change protocol before another page is shown.
    void LeaveCurrentPage();
    // The engine's change of a field: the field to go to, then a redraw of the fields that show it.
    void FieldChanged(TBinMsgArgObj& message);
    // The shared editor of a kind (0 field, 1 toggle, 2 speed button); null for others.
    QObject* FlyWeight(int kind) const;

    // The percentage the page was scaled to, from the draft zoom setting and the screen.
    int ScalePage(TFormProxy& proxy);

    // The draft printout: the printer named by deviceName, or a PDF file when fileName is given;
    // the margin in tenths of a millimetre.
    bool BeginPrint(const QString& deviceName, bool fieldsPlain, int margin, const QString& fileName = QString());
    // Prints the page shown; unless last a new sheet follows. False when no printout runs.
    bool PrintPage(bool last);
    void EndPrint(bool aborted = false);

    // The host of a modal view fits its window to the page.
    QSize FitSize(int extraWidth, int extraHeight) const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class EngineObserver;

    void LoadPage(const QString& key);
    void AfterShow();
    // The focus a page takes when it is shown: the saved field (a cell position), else the first.
    void FocusOnOpening(int saved);
    void InitPageControls(QObject* parent, TInitControlParam& init);
    void TabPageSelectorChange(int index);
    void ReleaseFlyWeights();
    void MoveFlyWeightsTo(QWidget* page);
    int NavigateTarget(int field, int kind, IDuzoControl*& target);
    void ScrollLines(bool vertical, int lines);
    bool IsQueryDocument() const;

    std::vector<IZOLEventListener*> m_listeners;
    std::shared_ptr<TDuzoModel> m_model;
    std::unique_ptr<TDuzoViewOptions> m_options;
    std::unique_ptr<TDuzoViewCommands> m_commands;
    std::unique_ptr<TDuzoViewFeCommands> m_feCommands;
    std::unique_ptr<TFieldFlyWeight> m_fieldEditor;
    std::unique_ptr<TToggleFlyWeight> m_toggleEditor;
    std::unique_ptr<TSpeedFlyWeight> m_speedEditor;
    std::unique_ptr<TComboFlyWeight> m_comboEditor;
    bool m_themeChangePending = false;
    std::vector<bool> m_pageHasTab;
    IDuzoControl* m_currentControl = nullptr;
    bool m_inActivate = false;
    IDuzoViewBridgePtr m_bridge;
    std::unique_ptr<TNavigator> m_navigator;
    TFormProxy* m_proxy = nullptr;
    int m_pageNo = 0;
    int m_formNo = -1;
    bool m_busy = false;
    bool m_destroying = false;
    int m_designHeight = 0;
    int m_designWidth = 0;
    int m_zoomPercent = 100;
    bool m_activated = false;
    std::unique_ptr<EngineObserver> m_engineObserver;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_printPainter;
    int m_printMargin = 0;
    bool m_printFieldsPlain = false;

    QTabBar* m_tabs = nullptr;
    QWidget* m_queryPanel = nullptr;
    QToolButton* m_firstBtn = nullptr;
    QToolButton* m_prevBtn = nullptr;
    QToolButton* m_nextBtn = nullptr;
    QToolButton* m_lastBtn = nullptr;
};

