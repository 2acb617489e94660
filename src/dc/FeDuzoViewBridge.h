#pragma once

#include "Engines/DuzoModelManager/DuzoViewBridge.h"
#include "platform/Messages.h"

#include <QByteArray>
#include <functional>

class TProtoDataContainer;
class TProtoForm;
class TProtoModule;
class TProtoPage;

// Request code with which an older form tells the other windows that one of its fields changed.
constexpr std::uint16_t kRequestDataChanged = 5167;

// The texts a command key hands to the monitor's command handler with WM_COMMAND.
struct TCommandKeyTexts
{
    QString First;
    QString Second;
};

// The form view's bridge to a form of the older form layer: its field objects, its module and the
// form itself answer what the forms engine answers for engine forms. Field handles carry the field
// number on the current page; the module finds the field object of that number. What the view's
// interface has no room for (the page of a target check, the field whose data changed elsewhere,
// field lookups) the data-entry monitor asks this class directly.
class TFeDuzoViewBridge final : public IDuzoViewBridge
{
public:
    using TCommandCallback = std::function<void(TMessage& message)>;

    // The module is the form's owner when that is a module.
    TFeDuzoViewBridge(TProtoForm& form, TCommandCallback commandCallback, bool quiet);

    TProtoForm& Form() const { return m_form; }
    TProtoModule* Module() const { return m_module; }
    TProtoPage* CurrentPageObject() const { return m_currentPage; }
    // The page number at the current page index; 0 outside the page list.
    std::uint8_t PageNumber() const { return PageNumberAt(m_pageIndex); }
    int Instance() const;

    // ---- what the monitor asks beyond the view's interface ----
    // The instance is the form's and the low 8 bits of page are the current page number.
    bool IsTargetForm(int form, int instance, int page) const;
    void DataChangedElsewhere(TProtoDataContainer* field);
    TProtoDataContainer* FindFieldObject(int fieldNo);
    TProtoPage* FocusedPage() const { return m_currentPage; }
    TProtoModule* FocusedModule() const { return m_module; }
    int NextPageIndex(int index, int direction);

    // ---- IDuzoViewBridge ----
    bool GetBoolean(const IControlDataHandle* handle) override;
    void SetBoolean(const IControlDataHandle* handle, bool value) override;
    int GetPageKind() override;
    double GetDouble(const IControlDataHandle* handle) override;
    QString GetDateText(const IControlDataHandle* handle, int dateRule) override;
    QString GetDecodedText(const IControlDataHandle* handle) override;
    QString GetEnclNo(const TBinParamObj& parameter) override;
    QString GetEnclCon(const TBinParamObj& parameter) override;
    int GetInteger(const IControlDataHandle* handle) override;
    QString GetString(const IControlDataHandle* handle) override;
    void UpdateFieldDisplay(const IControlDataHandle* handle, int, int, int) override;
    void GetPageTitle(bool& showInstanceNo, QString& caption) override;
    bool IsEngineBridge() override { return false; }
    int GetBridgeLevel() override;
    void GetTextLines(const IControlDataHandle* handle, QStringList& lines) override;
    QString GetNumericChars() override;
    TDuzoFieldNoteList* GetFieldNoteList() override { return nullptr; }
    bool AddEndlessRow(IControlDataHandle* handle) override;
    bool InsertEndlessRow(const IControlDataHandle* handle) override;
    bool DeleteEndlessRow(const IControlDataHandle* handle, int flags) override;
    int GetRowCount(const IControlDataHandle* handle) override;
    void SetCurrentRow(const IControlDataHandle* handle, qint16 row) override;
    int GetCurrentRow(const IControlDataHandle* handle) override;
    bool IsActivePage() override { return m_pageActive; }
    void SetActivePage(bool active) override { m_pageActive = active; }
    void SetCurrentField(const IControlDataHandle* handle, int fieldNo) override;
    void SetString(const IControlDataHandle* handle, const QString& text) override;
    QString GetStringValue(const IControlDataHandle* handle) override;
    void FieldChanged(int fieldNo) override;
    TFeDuzoViewBridge* GetObject() override { return this; }
    void FieldContextMenu(int fieldNo) override;
    int GetCurrentFieldNo() override;
    int GetCurrentField(IDuzoAddressPtr& address) override;
    void GetPageAddress(IDuzoAddressPtr& address, QString& pageKey) override;
    void GetCurrentFormId(IDuzoAddressPtr& address, QString& formId) override;
    int GetQueryPage() override { return 0; }
    void FindField() override {}
    void GetFocusedPage() override {}
    void GetFocusedModule() override {}
    int GotoQueryPage(int) override { return 0; }
    void LeavePage() override;
    void HidePage() override;
    int GetPageNo() override { return m_pageIndex; }
    void SetPage(int page) override;
    QString GetPageKey() override;
    void SetPageAttributes(int, int) override {}
    void ShowPage() override;
    void EnterPage() override;
    void GetPageButtonsState(bool& canGoBack, bool& canGoForward) override;
    void GetPageCaptions(QStringList& captions) override;
    bool IsPageHidden(int page) override;
    bool IsQueryDocument() override { return false; }
    QString GetFooterText() override;
    bool FieldDoubleClick(int fieldNo) override;
    bool HandleCommand(quint16 command, const QString& name, const IDuzoAddressPtr& address) override;
    int GetFirstPage() override;
    int GetLastPage() override;
    int GetAdjacentPage(int page, bool forward) override;
    IControlDataHandlePtr GetFormHandle() override;
    int GetPageCount() override { return int(PageList().size()); }
    void SetDouble(const IControlDataHandle* handle, double value, bool isNothing) override;
    void SetDate(const IControlDataHandle* handle, double date, bool isNothing) override;
    QString SetEncodedText(const IControlDataHandle* handle, const QString& text) override;
    void SetIntegerText(const IControlDataHandle* handle, const QString& text) override;
    void SetFieldText(const IControlDataHandle* handle, const QString& text) override;
    void BeginModal() override {}
    void EndModal(int, bool) override {}
    void ViewAttached() override;
    void ViewDetached() override;
    bool IsSameInstance(int formNo, int instanceNo) override;
    void PageCommand(int value) override;

private:
    QByteArray PageList() const;
    std::uint8_t PageNumberAt(int index) const;
    // The field object behind the handle; nullptr without a handle, a module or a field.
    TProtoDataContainer* FieldOf(const IControlDataHandle* handle) const;
    QByteArray DataOf(const IControlDataHandle* handle) const;
    // The first index from start in the step's direction whose page is not hidden; 0 for none.
    int FirstVisibleIndex(int start, int step);
    [[noreturn]] static void NotImplemented(const char* operation);

    TCommandCallback m_commandCallback;
    TProtoModule* m_module;
    TProtoPage* m_currentPage = nullptr;
    TProtoForm& m_form;
    int m_pageIndex = 0;
    bool m_quiet;
    bool m_pageActive = false;
};
