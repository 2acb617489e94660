/*
 * Joins form pages and their controls to the engine through one abstract interface, and declares
 * the implementation for engine forms. A control keeps a handle, an address plus field number, and
 * passes it as a plain pointer with each value or row call; page calls such as showing, entering
 * and stepping take no handle and concern the page the bridge is on. The bridge shares ownership
 * of its model, while the view options are a plain pointer that nothing here keeps alive.
 * Activated bridges can also be found through a common list, which holds plain pointers to them.
 */
#pragma once

#include "Engines/DuzoApi/DuzoAddress.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The one interface through which a form page and its controls reach the engine: reading and
// writing field values, stepping between pages, injecting events, and handing the decisions of
// the hosting window to the view options. The engine forms and the older framework forms each
// supply an implementation.

class TBinParamObj;
class TDuzoFieldNoteList;
class TDuzoModel;
class TDuzoViewBridge;
class TDuzoViewOptions;

// An engine address bound to a control.
class IControlDataHandle;
using IControlDataHandlePtr = std::shared_ptr<IControlDataHandle>;

// Has only const getters, so a handle is not changed once made; moving to another field means
// making a new handle with CreateForField while the old one stays as it was.
class IControlDataHandle
{
public:
    virtual ~IControlDataHandle() = default;
    // Can be null, because a handle may be made without an address; check the result before using
    // it.
    virtual IDuzoAddressPtr GetAddress() const = 0;
    virtual int GetFieldNo() const = 0;
    // A new handle on a copy of the address with fieldNo in it (null without an address).
    virtual IControlDataHandlePtr CreateForField(int fieldNo) const = 0;
};

class IDuzoViewBridge
{
public:
    virtual ~IDuzoViewBridge() = default;

    // Handles arrive here and below as plain pointers without ownership. Code that needs the
    // target after the call should keep the shared pointer from GetAddress, not the handle
    // pointer.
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
    // Both arguments are references the call can change. The OnGetPageTitle handler in the options
    // takes the same pair in the opposite order, caption first.
    virtual void GetPageTitle(bool& showInstanceNo, QString& caption) = 0;
    // Tells a host which implementation it has before it treats the object as a TDuzoViewBridge;
    // the engine bridge answers true.
    virtual bool IsEngineBridge() = 0;
    virtual int GetBridgeLevel() = 0;
    virtual void GetTextLines(const IControlDataHandle* handle, QStringList& lines) = 0;
    virtual QString GetNumericChars() = 0;
    virtual TDuzoFieldNoteList* GetFieldNoteList() = 0;
    // The handle is not const here, unlike in InsertEndlessRow and DeleteEndlessRow. An override
    // must match that exactly, or it declares a different function.
    virtual bool AddEndlessRow(IControlDataHandle* handle) = 0;
    virtual bool InsertEndlessRow(const IControlDataHandle* handle) = 0;
    virtual bool DeleteEndlessRow(const IControlDataHandle* handle, int flags) = 0;
    virtual int GetRowCount(const IControlDataHandle* handle) = 0;
    // The row has to fit in 16 bits, at most 32767, although GetRowCount and GetCurrentRow work
    // with int; a larger int passed here would be narrowed to another row number.
    virtual void SetCurrentRow(const IControlDataHandle* handle, qint16 row) = 0;
    virtual int GetCurrentRow(const IControlDataHandle* handle) = 0;
    virtual bool IsActivePage() = 0;
    virtual void SetActivePage(bool active) = 0;
    virtual void SetCurrentField(const IControlDataHandle* handle, int fieldNo) = 0;
    virtual void SetString(const IControlDataHandle* handle, const QString& text) = 0;
    virtual QString GetStringValue(const IControlDataHandle* handle) = 0;
    virtual void FieldChanged(int fieldNo) = 0;
    // The object behind the interface, for what a host asks beyond it.
    virtual IDuzoViewBridge* GetObject() = 0;
    virtual void FieldContextMenu(int fieldNo) = 0;
    virtual int GetCurrentFieldNo() = 0;
    // Gives two results: the int is returned and the address comes back through the reference.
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
    // Both arguments are plain ints, so swapping them compiles without complaint: the focused
    // attribute comes first, the visible one second.
    virtual void SetPageAttributes(int focusedAttr, int visibleAttr) = 0;
    virtual void ShowPage() = 0;
    virtual void EnterPage() = 0;
    virtual void GetPageButtonsState(bool& canGoBack, bool& canGoForward) = 0;
    virtual void GetPageCaptions(QStringList& captions) = 0;
    virtual bool IsPageHidden(int page) = 0;
    virtual bool IsQueryDocument() = 0;
    virtual QString GetFooterText() = 0;
    virtual bool FieldDoubleClick(int fieldNo) = 0;
    // The name is read-only here, but the OnCommand handler in the options takes a changeable
    // QString, so an implementation that calls the handler needs a copy of its own to pass.
    virtual bool HandleCommand(quint16 command, const QString& name, const IDuzoAddressPtr& address) = 0;
    virtual int GetFirstPage() = 0;
    virtual int GetLastPage() = 0;
    virtual int GetAdjacentPage(int page, bool forward) = 0;
    virtual IControlDataHandlePtr GetFormHandle() = 0;
    virtual int GetPageCount() = 0;
    // The flag travels beside the value, so a field without a value can be told from one holding
    // 0. GetDouble returns a bare number and has no such flag.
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

using IDuzoViewBridgePtr = std::shared_ptr<IDuzoViewBridge>;

// An engine address (may be none) and the field number it was made for.
class TControlDataHandle final : public IControlDataHandle
{
public:
    // Takes the pointer by value and moves it in, so the handle becomes one more owner of the
    // address without an extra reference count step. The field number is not checked against the
    // address.
    TControlDataHandle(IDuzoAddressPtr address, int fieldNo) : m_address(std::move(address)), m_fieldNo(fieldNo) {}
    IDuzoAddressPtr GetAddress() const override { return m_address; }
    int GetFieldNo() const override { return m_fieldNo; }
    IControlDataHandlePtr CreateForField(int fieldNo) const override;

private:
    IDuzoAddressPtr m_address;
    // Stored beside the address, not read out of it, so GetFieldNo also answers when the address
    // is null.
    int m_fieldNo;
};

// The bridge of engine forms: one form instance and the page of it that is shown.
class TDuzoViewBridge final : public IDuzoViewBridge
{
public:
    // Counts itself as a user of the model; the last user gone releases the model from its manager.
    TDuzoViewBridge(std::shared_ptr<TDuzoModel> model, TDuzoViewOptions* options);
    // Must be defined where TDuzoFieldNoteList is a complete type, because m_fieldNotes deletes
    // its object here. This header only forward-declares that class, so a destructor defaulted
    // inline would fail to compile in files that do not include it.
    ~TDuzoViewBridge() override;

    // Dereferences without a check, so it may be called only while m_model is not null.
    TDuzoModel& Model() const { return *m_model; }
    TDuzoViewOptions* Options() const { return m_options; }
    int PageFocusedAttr() const { return m_pageFocusedAttr; }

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
    // Does nothing for engine forms, whatever the handle, so callers can use it on a bridge
    // without asking for its kind first.
    void UpdateFieldDisplay(const IControlDataHandle*, int, int, int) override {}
    void GetPageTitle(bool& showInstanceNo, QString& caption) override;
    bool IsEngineBridge() override { return true; }
    int GetBridgeLevel() override { return 7; }
    void GetTextLines(const IControlDataHandle* handle, QStringList& lines) override;
    QString GetNumericChars() override;
    // The notes of the page shown; none when the page has no "FieldNotes" attribute.
    TDuzoFieldNoteList* GetFieldNoteList() override { return m_fieldNotes.get(); }
    bool AddEndlessRow(IControlDataHandle* handle) override;
    bool InsertEndlessRow(const IControlDataHandle* handle) override;
    bool DeleteEndlessRow(const IControlDataHandle* handle, int flags) override;
    int GetRowCount(const IControlDataHandle* handle) override;
    void SetCurrentRow(const IControlDataHandle* handle, qint16 row) override;
    int GetCurrentRow(const IControlDataHandle* handle) override;
    bool IsActivePage() override;
    void SetActivePage(bool active) override;
    void SetCurrentField(const IControlDataHandle* handle, int fieldNo) override;
    void SetString(const IControlDataHandle* handle, const QString& text) override;
    QString GetStringValue(const IControlDataHandle* handle) override;
    void FieldChanged(int fieldNo) override;
    // The return type is narrowed to the concrete class. Called on a TDuzoViewBridge it needs no
    // cast, but called through the interface it still yields an IDuzoViewBridge pointer. The
    // pointer carries no ownership.
    TDuzoViewBridge* GetObject() override { return this; }
    void FieldContextMenu(int fieldNo) override;
    int GetCurrentFieldNo() override;
    int GetCurrentField(IDuzoAddressPtr& address) override;
    void GetPageAddress(IDuzoAddressPtr& address, QString& pageKey) override;
    void GetCurrentFormId(IDuzoAddressPtr& address, QString& formId) override;
    int GetQueryPage() override;
    void FindField() override;
    void GetFocusedPage() override;
    void GetFocusedModule() override;
    int GotoQueryPage(int page) override;
    void LeavePage() override;
    void HidePage() override;
    int GetPageNo() override { return m_pageNo; }
    void SetPage(int page) override;
    QString GetPageKey() override;
    void SetPageAttributes(int focusedAttr, int visibleAttr) override;
    void ShowPage() override;
    void EnterPage() override;
    void GetPageButtonsState(bool& canGoBack, bool& canGoForward) override;
    void GetPageCaptions(QStringList& captions) override;
    bool IsPageHidden(int page) override;
    bool IsQueryDocument() override { return m_isQuery; }
    QString GetFooterText() override;
    bool FieldDoubleClick(int fieldNo) override;
    bool HandleCommand(quint16 command, const QString& name, const IDuzoAddressPtr& address) override;
    int GetFirstPage() override;
    int GetLastPage() override;
    int GetAdjacentPage(int page, bool forward) override;
    IControlDataHandlePtr GetFormHandle() override;
    int GetPageCount() override;
    void SetDouble(const IControlDataHandle* handle, double value, bool isNothing) override;
    void SetDate(const IControlDataHandle* handle, double date, bool isNothing) override;
    QString SetEncodedText(const IControlDataHandle* handle, const QString& text) override;
    void SetIntegerText(const IControlDataHandle* handle, const QString& text) override;
    void SetFieldText(const IControlDataHandle* handle, const QString& text) override;
    void BeginModal() override;
    void EndModal(int modalResult, bool last) override;
    void ViewAttached() override;
    void ViewDetached() override;
    bool IsSameInstance(int formNo, int instanceNo) override;
    void PageCommand(int value) override;

private:
    // The page is passed by reference, so it can be both the starting point and the result; pass a
    // copy when the original number is still needed.
    bool FindAdjacentPage(int& page, bool forward);
    int QueryStep(const QString& event);
    void SetPageVisibleAttr(bool value);
    bool RowCommand(quint16 command, const IDuzoAddressPtr& address);

    // Not held by a smart pointer, so the options object has to outlive every use the bridge makes
    // of it.
    TDuzoViewOptions* m_options;
    // Declared before m_model and so initialised before it. A constructor initialiser for this
    // member must not read m_model, which does not exist yet at that point.
    QString m_packageName;
    // Shared ownership keeps the model valid for the bridge even if other owners let go of it, so
    // the reference from Model() holds as long as the bridge does not drop or replace this
    // pointer.
    std::shared_ptr<TDuzoModel> m_model;
    // The initial 0 is below the first page a view starts on, since start pages below 1 count as
    // 1.
    int m_pageNo = 0;
    // This and the two address members below are null until assigned.
    IDuzoAddressPtr m_formAddress;
    int m_pageVisibleAttr = 0;
    int m_pageFocusedAttr = 0;
    IDuzoAddressPtr m_currFieldAttr;
    IDuzoAddressPtr m_currentFieldAddress;
    // Owned by the bridge alone. GetFieldNoteList hands out the plain pointer, so callers must not
    // delete it or keep it after the list is replaced. Declared after m_model, it is destroyed
    // first, while the bridge still holds the model.
    std::unique_ptr<TDuzoFieldNoteList> m_fieldNotes;
    bool m_isQuery = false;
    int m_undoLevel = 0;
};

// Returns the interface type, so callers stay independent of the concrete class. The options
// pointer is passed on without ownership.
IDuzoViewBridgePtr CreateDuzoViewBridge(const std::shared_ptr<TDuzoModel>& model, TDuzoViewOptions* options);

// The pages that were activated, the active one first, each with the page-focused attribute it
// had when activated. A bridge leaves the list when it goes.
struct TActiveViewItem
{
    // Not owned. It would dangle if a bridge were destroyed with its entry still in the list,
    // which is why leaving the list is part of a bridge's end.
    TDuzoViewBridge* Bridge;
    // A copy by value, with no link to m_pageFocusedAttr of the bridge; a later change there does
    // not reach this entry by itself.
    int PageFocusedAttr;
};
// Returns the list itself and not a copy. Activating or destroying a bridge can change it, so copy
// it before a loop that may do either, and test for empty before reading the first entry.
const std::vector<TActiveViewItem>& ActivePageList();
