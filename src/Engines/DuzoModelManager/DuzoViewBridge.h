#pragma once

#include "Engines/DuzoApi/DuzoAddress.h"

#include <QString>
#include <QStringList>
#include <memory>

// The one interface through which a form page and its controls reach the engine: reading and
// writing field values, stepping between pages, injecting events, and handing the decisions of
// the hosting window to the view options. The engine forms and the older framework forms each
// supply an implementation.

class TBinParamObj;
class TDuzoFieldNoteList;
class TDuzoViewBridge;

// An engine address bound to a control.
class IControlDataHandle;
using IControlDataHandlePtr = std::shared_ptr<IControlDataHandle>;

class IControlDataHandle
{
public:
    virtual ~IControlDataHandle() = default;
    virtual IDuzoAddressPtr GetAddress() const = 0;
    virtual int GetFieldNo() const = 0;
    // A new handle on a copy of the address with fieldNo in it (null without an address).
    virtual IControlDataHandlePtr CreateForField(int fieldNo) const = 0;
};

class IDuzoViewBridge
{
public:
    virtual ~IDuzoViewBridge() = default;

    virtual bool GetBoolean(const IControlDataHandle* handle) = 0;
    virtual void SetBoolean(const IControlDataHandle* handle, bool value) = 0;
    virtual int GetPageKind() = 0;
    virtual double GetDouble(const IControlDataHandle* handle) = 0;
    virtual QString GetDateText(const IControlDataHandle* handle, int dateRule) = 0;
    virtual QString GetDecodedText(const IControlDataHandle* handle) = 0;
    virtual QString GetEnclNo(const TBinParamObj& parameter) = 0;
    virtual QString GetEnclCon(const TBinParamObj& parameter) = 0;
    virtual int GetInteger(const IControlDataHandle* handle) = 0;
    virtual QString GetString(const IControlDataHandle* handle) = 0;
    virtual void UpdateFieldDisplay(const IControlDataHandle* handle, int value1, int value2, int value3) = 0;
    virtual void GetPageTitle(bool& showInstanceNo, QString& caption) = 0;
    virtual bool IsEngineBridge() = 0;
    virtual int GetBridgeLevel() = 0;
    virtual void GetTextLines(const IControlDataHandle* handle, QStringList& lines) = 0;
    virtual QString GetNumericChars() = 0;
    virtual TDuzoFieldNoteList* GetFieldNoteList() = 0;
    virtual bool AddEndlessRow(IControlDataHandle* handle) = 0;
    virtual bool InsertEndlessRow(const IControlDataHandle* handle) = 0;
    virtual bool DeleteEndlessRow(const IControlDataHandle* handle, int flags) = 0;
    virtual int GetRowCount(const IControlDataHandle* handle) = 0;
    virtual void SetCurrentRow(const IControlDataHandle* handle, qint16 row) = 0;
    virtual int GetCurrentRow(const IControlDataHandle* handle) = 0;
    virtual bool IsActivePage() = 0;
    virtual void SetActivePage(bool active) = 0;
    virtual void SetCurrentField(const IControlDataHandle* handle, int fieldNo) = 0;
    virtual void SetString(const IControlDataHandle* handle, const QString& text) = 0;
    virtual QString GetStringValue(const IControlDataHandle* handle) = 0;
    virtual void FieldChanged(int fieldNo) = 0;
    virtual TDuzoViewBridge* GetObject() = 0;
    virtual void FieldContextMenu(int fieldNo) = 0;
    virtual int GetCurrentFieldNo() = 0;
    virtual int GetCurrentField(IDuzoAddressPtr& address) = 0;
    virtual void GetPageAddress(IDuzoAddressPtr& address, QString& pageKey) = 0;
    virtual void GetCurrentFormId(IDuzoAddressPtr& address, QString& formId) = 0;
    virtual int GetQueryPage() = 0;
    virtual void FindField() = 0;
    virtual void GetFocusedPage() = 0;
    virtual void GetFocusedModule() = 0;
    virtual int GotoQueryPage(int page) = 0;
    virtual void LeavePage() = 0;
    virtual void HidePage() = 0;
    virtual int GetPageNo() = 0;
    virtual void SetPage(int page) = 0;
    virtual QString GetPageKey() = 0;
    virtual void SetPageAttributes(int focusedAttr, int visibleAttr) = 0;
    virtual void ShowPage() = 0;
    virtual void EnterPage() = 0;
    virtual void GetPageButtonsState(bool& canGoBack, bool& canGoForward) = 0;
    virtual void GetPageCaptions(QStringList& captions) = 0;
    virtual bool IsPageHidden(int page) = 0;
    virtual bool IsQueryDocument() = 0;
    virtual QString GetFooterText() = 0;
    virtual bool FieldDoubleClick(int fieldNo) = 0;
    virtual bool HandleCommand(quint16 command, const QString& name, const IDuzoAddressPtr& address) = 0;
    virtual int GetFirstPage() = 0;
    virtual int GetLastPage() = 0;
    virtual int GetAdjacentPage(int page, bool forward) = 0;
    virtual IControlDataHandlePtr GetFormHandle() = 0;
    virtual int GetPageCount() = 0;
    virtual void SetDouble(const IControlDataHandle* handle, double value, bool isNothing) = 0;
    virtual void SetDate(const IControlDataHandle* handle, double date, bool isNothing) = 0;
    virtual QString SetEncodedText(const IControlDataHandle* handle, const QString& text) = 0;
    virtual void SetIntegerText(const IControlDataHandle* handle, const QString& text) = 0;
    virtual void SetFieldText(const IControlDataHandle* handle, const QString& text) = 0;
    virtual void BeginModal() = 0;
    virtual void EndModal(int modalResult, bool last) = 0;
    virtual void ViewAttached() = 0;
    virtual void ViewDetached() = 0;
    virtual bool IsSameInstance(int formNo, int instanceNo) = 0;
    virtual void PageCommand(int value) = 0;
};
