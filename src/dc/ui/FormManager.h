#pragma once

#include "framework/DataApi.h"
#include "framework/ui/ProtoMonitor.h"

#include <cstdint>
#include <memory>

class QEventLoop;
class QPushButton;
class TDuzoView;
class TDuzoViewOptions;
class TFeDuzoViewBridge;
class TProtoDCForm;
class TProtoForm;
class TZOLViewManager;
class IDuzoAddress;
class IDuzoViewBridge;

// The record of the monitor's notification event 0: the field under which the date panel opens
// and the date it shows first; the picked date replaces it.
struct TDateRequestRecord
{
    std::uint16_t FieldNo = 0;
    double Date = 0;
};

// The command-state record that request 409 fills: whether the page's four command buttons
// "PF4", "PF5", "PF8" and "evCtrlI" are enabled.
struct TFieldCommandState
{
    bool PF4 = false;
    bool PF5 = false;
    bool PF8 = false;
    bool CtrlI = false;
};

// The value path of a form view's field address; unset without one.
TValuePath ValuePathOfAddress(const std::shared_ptr<IDuzoAddress>& address);

// Construction flags of the data-entry monitor.
namespace formflags {
constexpr std::uint32_t kStartPageMask = 0xFF;
constexpr std::uint32_t kSingleBorder = 1u << 8;
constexpr std::uint32_t kSizeableModal = 1u << 9;
constexpr std::uint32_t kNoCloseItem = 1u << 12;
constexpr std::uint32_t kAlternativeLayout = 1u << 13;
constexpr std::uint32_t kShowButtons = 1u << 16;
constexpr std::uint32_t kKeepViewOptions = 1u << 17;
} // namespace formflags

// The monitor window in which the pages of a data-entry form are edited: a forms-engine form
// (document type 7) or a form of the older form layer (type 1). A view manager shows the form's
// model in the form view; this window builds the view's options, routes the view's events to the
// shown form, turns the platform requests of the other documents and the menu commands into steps
// on the view, and runs as a dialog with OK, Cancel and Help buttons when modal.
class TFormManager : public TProtoMonitor
{
    Q_OBJECT
public:
    static constexpr const char* kMonitorName = "FormManager";

    // Free-standing (or embedded); border mode 2 runs modally as a dialog.
    TFormManager(QWidget* owner, bool embedded, std::uint8_t borderMode, std::uint32_t flags, TProtoGroup* form);
    // Docked into the host panel of the main window.
    TFormManager(QWidget* owner, std::uint32_t flags, TProtoGroup* form, TProtoMonitor* parentMonitor, QWidget* host);
    ~TFormManager() override;

    TDuzoView* CurrentView() const;
    // The current view's bridge; nullptr without a view.
    IDuzoViewBridge* Bridge() const;
    TProtoForm* ShownForm() const { return m_shownForm; }
    const TValuePath& ShownDcFormPath() const { return m_shownPath; }
    std::uint32_t Flags() const { return m_flags; }
    int ModalResult() const { return m_modalResult; }
    TZOLViewManager* ViewManager() const { return m_viewManager; }
    QWidget* ButtonPanel() const { return m_buttonPanel; }
    QWidget* HelpPanel() const { return m_helpPanel; }
    QPushButton* OkButton() const { return m_okButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }
    // The Close item of the window's system menu is off (flag bit 12).
    bool CloseItemDisabled() const { return m_closeItemDisabled; }

    // ---- the monitor's operations ----
    void HandleCommand(TMessage& message) override;
    void Notify(TProtoGroup* sender, int event, std::intptr_t data) override;
    QString GetDescription() override;
    void Replace(TProtoGroup* document, std::intptr_t viewParameter) override;
    int Exec(QWidget* ownerWindow) override;
    void ExecDone(int result, bool topLevelModal) override;
    bool IsMonitorOf(TProtoGroup* group) override;
    int MonitorClass() override { return 1; }
    bool WantsDialogKeys() override { return true; }
    void WndProc(TMessage& message) override;

    // Shows the initial form: run at the first show.
    void DoShow();
    // OK 1, Cancel 2, Help 9: a window command through the message pre-filter; for OK and Cancel
    // the id that comes back becomes the modal result.
    void ButtonCommand(std::uint16_t id);
    // Ends a modal run with the result (0 keeps it running).
    void SetModalResult(int result);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The focus goes on to the form view.
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    void BuildWindow();
    void SwapForm(TProtoForm* form, TProtoForm*& released);
    void ReleaseForm(TProtoForm* form);
    std::unique_ptr<TDuzoViewOptions> BuildViewOptions(TProtoForm* form);
    void UpdateButtonPanels(bool showPanel);
    void BindFormEvents(TDuzoViewOptions& options);
    void BindEditEvents(TDuzoViewOptions& options);
    TProtoDCForm* ShownDcForm() const;
    TFeDuzoViewBridge* FeBridge() const;
    void SetResultOfTop(int result);

    // ---- platform requests and window commands ----
    void BroadCast(TMessage& message);
    bool HoldsTarget(const TRequestRecord& record);
    void CarryOutTargetCode(std::uint16_t code, const TRequestRecord& record);
    bool CarryOutFieldCode(std::uint16_t code, const TRequestRecord& record);
    void CarryOutActivePageCode(std::uint16_t code, const TRequestRecord& record, TMessage& message);
    bool HandleWindowCommand(TMessage& message);

    bool m_embedded = false;
    std::uint32_t m_flags = 0;
    TProtoGroup* m_initialForm = nullptr;
    TProtoForm* m_shownForm = nullptr;
    TValuePath m_shownPath;
    bool m_closeItemDisabled = false;
    bool m_firstShowDone = false;
    bool m_destroying = false;
    int m_modalResult = 0;
    QEventLoop* m_modalLoop = nullptr;

    QWidget* m_buttonPanel = nullptr;
    QWidget* m_helpPanel = nullptr;
    QWidget* m_okCancelPanel = nullptr;
    QPushButton* m_helpButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_okButton = nullptr;
    TZOLViewManager* m_viewManager = nullptr;
};
