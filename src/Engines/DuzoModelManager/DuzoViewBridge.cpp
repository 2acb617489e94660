#include "Engines/DuzoModelManager/DuzoViewBridge.h"

#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoCore/DuzoProtocol.h"
#include "Engines/DuzoModelManager/DuzoEvents.h"
#include "Engines/DuzoModelManager/DuzoFieldNoteList.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "Engines/DuzoModelManager/DuzoViewOptions.h"
#include "System/Base/DateRules.h"
#include "System/Base/HelpSystem.h"
#include "System/Base/ZolDate.h"
#include "platform/Launcher.h"

#include <algorithm>

namespace {

const QString kModalCaption = QStringLiteral("#Modal");

std::vector<TActiveViewItem>& ActivePages()
{
    static std::vector<TActiveViewItem> list;
    return list;
}

const IDuzoAddress* AddressOf(const IControlDataHandle* handle)
{
    return handle ? handle->GetAddress().get() : nullptr;
}

// A copy of the address with another node number, or none without an address.
IDuzoAddressPtr WithAttr(const IDuzoAddressPtr& address, int attr)
{
    if (!address)
        return nullptr;
    IDuzoAddressPtr copy = CopyDuzoAddress(*address);
    copy->GetBinPath().Attr = attr;
    return copy;
}

// Writes the page-focused Boolean of an activated page.
void SetFocus(const TActiveViewItem& item, bool value)
{
    if (item.PageFocusedAttr == 0)
        return;
    IDuzoAddressPtr formAddress;
    QString formId;
    item.Bridge->GetCurrentFormId(formAddress, formId);
    if (IDuzoAddressPtr focused = WithAttr(formAddress, item.PageFocusedAttr))
        SetDuzoBoolean(*focused, value);
}

int IndexOfActive(const TDuzoViewBridge* bridge, int focusedAttr)
{
    const auto& list = ActivePages();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Bridge == bridge && list[i].PageFocusedAttr == focusedAttr)
            return int(i);
    return -1;
}

} // namespace

const std::vector<TActiveViewItem>& ActivePageList()
{
    return ActivePages();
}

IControlDataHandlePtr TControlDataHandle::CreateForField(int fieldNo) const
{
    IDuzoAddressPtr copy = m_address ? CopyDuzoAddress(*m_address) : nullptr;
    if (copy)
        copy->GetBinPath().Attr = fieldNo;
    return std::make_shared<TControlDataHandle>(copy, fieldNo);
}

IDuzoViewBridgePtr CreateDuzoViewBridge(const std::shared_ptr<TDuzoModel>& model, TDuzoViewOptions* options)
{
    return std::make_shared<TDuzoViewBridge>(model, options);
}

// ---- life ----

TDuzoViewBridge::TDuzoViewBridge(std::shared_ptr<TDuzoModel> model, TDuzoViewOptions* options)
    : m_options(options), m_model(std::move(model))
{
    if (auto manager = std::dynamic_pointer_cast<TDuzoModelManager>(m_model->GetModelManager()))
        m_packageName = manager->Package();
    ++m_model->UseCount;
}

TDuzoViewBridge::~TDuzoViewBridge()
{
    // No entry of the active-page list may outlive its bridge.
    auto& list = ActivePages();
    list.erase(std::remove_if(list.begin(), list.end(), [this](const TActiveViewItem& item) { return item.Bridge == this; }),
               list.end());
    if (--m_model->UseCount < 1) {
        if (auto manager = std::dynamic_pointer_cast<TDuzoModelManager>(m_model->GetModelManager()))
            manager->RemoveModel(m_model->FormId(), m_model->Instance());
    }
}

// ---- values ----

bool TDuzoViewBridge::GetBoolean(const IControlDataHandle* handle)
{
    const IDuzoAddress* address = AddressOf(handle);
    return address && IsDuzoTrue(*address);
}

void TDuzoViewBridge::SetBoolean(const IControlDataHandle* handle, bool value)
{
    if (const IDuzoAddress* address = AddressOf(handle))
        SetDuzoBoolean(*address, value);
}

double TDuzoViewBridge::GetDouble(const IControlDataHandle* handle)
{
    const IDuzoAddress* address = AddressOf(handle);
    return address ? GetDuzoFloat(*address) : 0;
}

QString TDuzoViewBridge::GetDateText(const IControlDataHandle* handle, int dateRule)
{
    const IDuzoAddress* address = AddressOf(handle);
    const double date = address ? GetDuzoDate(*address) : 0;
    return date != 0 ? GetDateRules().FormatDateTime(dateRule, date) : QString();
}

QString TDuzoViewBridge::GetDecodedText(const IControlDataHandle* handle)
{
    const IDuzoAddress* address = AddressOf(handle);
    return address ? GetDuzoDecodedText(*address) : QString();
}

QString TDuzoViewBridge::GetEnclNo(const TBinParamObj& parameter)
{
    QString text;
    if (m_options && m_options->OnGetEnclNoText)
        m_options->OnGetEnclNoText(parameter, text);
    else if (parameter.GetValueType() == vn::duzo::vtInteger)
        text = QString::number(parameter.GetAsInteger());
    return text;
}

QString TDuzoViewBridge::GetEnclCon(const TBinParamObj& parameter)
{
    QString text;
    if (m_options && m_options->OnGetEnclConText)
        m_options->OnGetEnclConText(parameter, text);
    else if (parameter.GetValueType() == vn::duzo::vtEncoded)
        text = NormalizeInstanceRange(StripSquareBrackets(parameter.GetAsEncoded()));
    return text;
}

int TDuzoViewBridge::GetInteger(const IControlDataHandle* handle)
{
    const IDuzoAddress* address = AddressOf(handle);
    return address ? GetDuzoInteger(*address) : 0;
}

QString TDuzoViewBridge::GetString(const IControlDataHandle* handle)
{
    const IDuzoAddress* address = AddressOf(handle);
    return address ? GetDuzoString(*address) : QString();
}

QString TDuzoViewBridge::GetStringValue(const IControlDataHandle* handle)
{
    return GetString(handle);
}

void TDuzoViewBridge::GetTextLines(const IControlDataHandle* handle, QStringList& lines)
{
    const IDuzoAddress* address = AddressOf(handle);
    SplitDuzoList(lines, address ? GetDuzoEncodedText(*address) : QString(), false, false);
}

QString TDuzoViewBridge::GetNumericChars()
{
    QString text = QStringLiteral("0123456789,-");
    if (m_options && m_options->OnGetNumericChars)
        m_options->OnGetNumericChars(text);
    return text;
}

void TDuzoViewBridge::SetString(const IControlDataHandle* handle, const QString& text)
{
    if (const IDuzoAddress* address = AddressOf(handle))
        SetDuzoString(*address, text);
}

void TDuzoViewBridge::SetDouble(const IControlDataHandle* handle, double value, bool isNothing)
{
    const IDuzoAddress* address = AddressOf(handle);
    if (!address)
        return;
    if (isNothing)
        SetDuzoNothing(*address);
    else
        SetDuzoFloat(*address, value);
}

void TDuzoViewBridge::SetDate(const IControlDataHandle* handle, double date, bool isNothing)
{
    const IDuzoAddress* address = AddressOf(handle);
    if (!address)
        return;
    TZolDate check;
    if (isNothing)
        SetDuzoNothing(*address);
    else if (check.SetFromDateTime(date))
        SetDuzoDate(*address, vn::DateOf(date));
    else
        SetDuzoEncodedDate(*address, QStringLiteral("<<0-0-0>>"));
}

QString TDuzoViewBridge::SetEncodedText(const IControlDataHandle* handle, const QString& text)
{
    const IDuzoAddress* address = AddressOf(handle);
    if (!address)
        return {};
    if (m_options && m_options->OnSetEncodedText)
        m_options->OnSetEncodedText(*m_model, handle->GetAddress(), text);
    else
        SetDuzoEncodedDate(*address, u'[' + NormalizeInstanceRange(text) + u']');
    return StripSquareBrackets(GetDuzoEncodedText(*address));
}

void TDuzoViewBridge::SetIntegerText(const IControlDataHandle* handle, const QString& text)
{
    const IDuzoAddress* address = AddressOf(handle);
    if (!address)
        return;
    if (m_options && m_options->OnSetIntegerText) {
        m_options->OnSetIntegerText(*m_model, handle->GetAddress(), text);
        return;
    }
    // Blanks and control characters at both ends, as the user's editor may leave them.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    const QString trimmed = text.mid(begin, end - begin);
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(trimmed));
    SetDuzoInteger(*address, value);
}

void TDuzoViewBridge::SetFieldText(const IControlDataHandle* handle, const QString& text)
{
    if (const IDuzoAddress* address = AddressOf(handle))
        SetTextAt(address, text);
}

// ---- rows ----

bool TDuzoViewBridge::AddEndlessRow(IControlDataHandle* handle)
{
    // On success the handle's address takes the new row.
    IDuzoAddressPtr address = handle ? handle->GetAddress() : nullptr;
    return EndlessAddRow(address.get());
}

bool TDuzoViewBridge::InsertEndlessRow(const IControlDataHandle* handle)
{
    return EndlessCommand309(AddressOf(handle));
}

bool TDuzoViewBridge::DeleteEndlessRow(const IControlDataHandle* handle, int flags)
{
    if (!handle || !m_options)
        return false;
    if (m_options->OnBeforeDeleteRow && !m_options->OnBeforeDeleteRow(*m_model, m_pageNo, flags, handle->GetAddress()))
        return false;
    const int currentField = m_currFieldAttr ? (GetDuzoInteger(*m_currFieldAttr) & 0xFFFF) : 0;
    const int row = m_currentFieldAddress ? m_currentFieldAddress->GetBinPath().Row : -1;
    TDuzoEvents::InjectEventWithParams(m_currentFieldAddress.get(),
                                       {QStringLiteral("evDeleteEndlessRow"), currentField, row});
    return EndlessDeleteRow(AddressOf(handle));
}

int TDuzoViewBridge::GetRowCount(const IControlDataHandle* handle)
{
    return GetInteger(handle);
}

void TDuzoViewBridge::SetCurrentRow(const IControlDataHandle* handle, qint16 row)
{
    if (const IDuzoAddress* address = AddressOf(handle))
        SetDuzoInteger(*address, row);
}

int TDuzoViewBridge::GetCurrentRow(const IControlDataHandle* handle)
{
    return GetInteger(handle);
}

IControlDataHandlePtr TDuzoViewBridge::GetFormHandle()
{
    IDuzoAddressPtr address = std::make_shared<TDuzoAddress>();
    address->SetPackage(m_packageName);
    if (m_formAddress)
        address->SetBinPath(&m_formAddress->GetBinPath());
    return std::make_shared<TControlDataHandle>(address, 0);
}

// ---- current field and active page ----

bool TDuzoViewBridge::IsActivePage()
{
    return IndexOfActive(this, m_pageFocusedAttr) == 0;
}

void TDuzoViewBridge::SetActivePage(bool active)
{
    auto& list = ActivePages();
    const int index = IndexOfActive(this, m_pageFocusedAttr);
    if (active) {
        if (index == 0)
            return;
        if (index > 0)
            list.erase(list.begin() + index);
        if (!list.empty())
            SetFocus(list.front(), false);
        list.insert(list.begin(), {this, m_pageFocusedAttr});
        SetFocus(list.front(), true);
        return;
    }
    if (index >= 0) {
        const TActiveViewItem item = list[size_t(index)];
        SetFocus(item, false);
        list.erase(list.begin() + index);
    }
    if (!list.empty())
        SetFocus(list.front(), true);
}

void TDuzoViewBridge::SetCurrentField(const IControlDataHandle* handle, int fieldNo)
{
    if (m_currFieldAttr) {
        const int current = GetDuzoInteger(*m_currFieldAttr);
        if (current < 0 || current != fieldNo)
            SetDuzoInteger(*m_currFieldAttr, fieldNo);
    }
    m_currentFieldAddress = handle && handle->GetAddress() ? CopyDuzoAddress(*handle->GetAddress()) : nullptr;
}

int TDuzoViewBridge::GetCurrentFieldNo()
{
    return m_currFieldAttr ? GetDuzoInteger(*m_currFieldAttr) : 0;
}

int TDuzoViewBridge::GetCurrentField(IDuzoAddressPtr& address)
{
    if (!m_currentFieldAddress) {
        address = nullptr;
        return 0;
    }
    address = CopyDuzoAddress(*m_currentFieldAddress);
    return GetCurrentFieldNo();
}

void TDuzoViewBridge::FieldChanged(int fieldNo)
{
    if (m_options && m_options->OnFieldChanged)
        m_options->OnFieldChanged(*m_model, m_pageNo, fieldNo);
    if (auto manager = std::dynamic_pointer_cast<TDuzoModelManager>(m_model->GetModelManager()))
        manager->SetInstanceModified(m_model->FormId(), m_model->Instance(), true);
}

void TDuzoViewBridge::FieldContextMenu(int fieldNo)
{
    if (m_options && m_options->OnFieldContextMenu)
        m_options->OnFieldContextMenu(*m_model, m_pageNo, fieldNo);
}

bool TDuzoViewBridge::FieldDoubleClick(int fieldNo)
{
    bool handled = false;
    if (m_options && m_options->OnFieldDoubleClick)
        m_options->OnFieldDoubleClick(*m_model, m_pageNo, fieldNo, handled);
    return handled;
}

// ---- pages ----

int TDuzoViewBridge::GetPageKind()
{
    return m_options && m_options->OnGetPageKind ? m_options->OnGetPageKind(*m_model, m_pageNo) : 0;
}

void TDuzoViewBridge::GetPageTitle(bool& showInstanceNo, QString& caption)
{
    caption = GetDuzoPackageData().GetPageCaption(GetPageKey());
    showInstanceNo = true;
    if (m_options && m_options->OnGetPageTitle)
        m_options->OnGetPageTitle(*m_model, m_pageNo, caption, showInstanceNo);
}

void TDuzoViewBridge::GetPageAddress(IDuzoAddressPtr& address, QString& pageKey)
{
    TDuzoForms::GetPageAddress(m_packageName, m_model->RootId(), m_model->FormId(), address, true, m_pageNo,
                               m_model->Instance());
    pageKey = GetPageKey();
}

void TDuzoViewBridge::GetCurrentFormId(IDuzoAddressPtr& address, QString& formId)
{
    address = m_formAddress ? CopyDuzoAddress(*m_formAddress) : nullptr;
    formId = m_model->FormId();
}

int TDuzoViewBridge::GetQueryPage()
{
    return m_model->GetQueryCurrentPage();
}

void TDuzoViewBridge::FindField()
{
    throw ENotImplemented(QStringLiteral("TDuzoViewBridge.FindField: Not implemented in DC"));
}

void TDuzoViewBridge::GetFocusedPage()
{
    throw ENotImplemented(QStringLiteral("TDuzoViewBridge.GetFocusedPage: Not implemented in DC"));
}

void TDuzoViewBridge::GetFocusedModule()
{
    throw ENotImplemented(QStringLiteral("TDuzoViewBridge.GetFocusedModule: Not implemented in DC"));
}

// Injects a query-navigation event and answers the page the engine moved to; 0 when it stays.
int TDuzoViewBridge::QueryStep(const QString& event)
{
    TDuzoEvents::InjectEvent(m_formAddress.get(), event);
    const int page = m_model->GetQueryCurrentPage();
    return page == m_pageNo ? 0 : page;
}

int TDuzoViewBridge::GotoQueryPage(int page)
{
    if (!m_isQuery || page <= 0)
        return 0;
    if (!TDuzoEvents::InjectEventWithParams(m_formAddress.get(), {QStringLiteral("QGoto"), page}))
        return 0;
    const int shown = m_model->GetQueryCurrentPage();
    return shown == m_pageNo ? 0 : shown;
}

void TDuzoViewBridge::LeavePage()
{
    if (m_options && m_options->OnPageLeave)
        m_options->OnPageLeave(*m_model, m_pageNo);
}

void TDuzoViewBridge::SetPageVisibleAttr(bool value)
{
    if (IDuzoAddressPtr visible = m_pageVisibleAttr != 0 ? WithAttr(m_formAddress, m_pageVisibleAttr) : nullptr)
        SetDuzoBoolean(*visible, value);
}

void TDuzoViewBridge::HidePage()
{
    if (m_options && m_options->OnPageHide)
        m_options->OnPageHide(*m_model, m_pageNo);
    // A page leaving the screen changes nothing the user entered. What its formulas tell only
    // while the page is away (a missing rate its note showed) stays unsaid now: the user saw the
    // note, and a box here would stand in the middle of a page change or of closing the window.
    const TMutedFormulas muted(GetDuzoInterface());
    SetPageVisibleAttr(false);
}

void TDuzoViewBridge::ShowPage()
{
    SetPageVisibleAttr(true);
    if (m_options && m_options->OnPageShow)
        m_options->OnPageShow(*m_model, m_pageNo);
}

void TDuzoViewBridge::SetPage(int page)
{
    m_pageNo = page;
    m_formAddress = m_model->Address() ? CopyDuzoAddress(*m_model->Address()) : nullptr;
    IDuzoAddressPtr pageAddress;
    TDuzoForms::GetPageAddress(m_packageName, m_model->RootId(), m_model->FormId(), pageAddress, true, m_pageNo,
                               m_model->Instance());
    m_currFieldAttr = pageAddress->NewExtendWithAttribute(QStringLiteral("CurrField"), true);
    m_isQuery = m_model->IsQueryDocument();
    m_fieldNotes = std::make_unique<TDuzoFieldNoteList>();
    if (!m_fieldNotes->Load(m_packageName, m_model->RootId(), m_pageNo, m_model->Instance(), m_model->FormId()))
        m_fieldNotes.reset();
}

QString TDuzoViewBridge::GetPageKey()
{
    return m_model->FormId() + u'-' + QString::number(m_pageNo);
}

void TDuzoViewBridge::SetPageAttributes(int focusedAttr, int visibleAttr)
{
    m_pageFocusedAttr = focusedAttr;
    m_pageVisibleAttr = visibleAttr;
}

void TDuzoViewBridge::EnterPage()
{
    if (!m_options || !m_options->OnPageEnter)
        return;
    int previous = m_pageNo;
    int next = m_pageNo;
    const bool previousExists = FindAdjacentPage(previous, false);
    const bool nextExists = FindAdjacentPage(next, true);
    m_options->OnPageEnter(*m_model, m_pageNo, previousExists, nextExists);
}

void TDuzoViewBridge::GetPageButtonsState(bool& canGoBack, bool& canGoForward)
{
    if (m_isQuery) {
        const IDuzoAddressPtr first = m_formAddress ? m_formAddress->NewExtendWithAttribute(QStringLiteral("QFirstPage"), false) : nullptr;
        const IDuzoAddressPtr last = m_formAddress ? m_formAddress->NewExtendWithAttribute(QStringLiteral("QLastPage"), false) : nullptr;
        canGoBack = !(first && IsDuzoTrue(*first));
        canGoForward = !(last && IsDuzoTrue(*last));
        return;
    }
    int page = m_pageNo;
    canGoForward = FindAdjacentPage(page, true);
    page = m_pageNo;
    canGoBack = FindAdjacentPage(page, false);
}

void TDuzoViewBridge::GetPageCaptions(QStringList& captions)
{
    if (!m_formAddress)
        return;
    try {
        const IDuzoAddressPtr tabCaption = m_formAddress->NewExtendWithAttribute(QStringLiteral("TabCaption"), true);
        QStringList list;
        SplitDuzoList(list, GetDuzoEncodedText(*tabCaption), true, false);
        captions = list;
    } catch (const std::exception&) {
        // A form without readable captions keeps the list as it was.
    }
}

bool TDuzoViewBridge::IsPageHidden(int page)
{
    return m_options && m_options->OnIsPageHidden && m_options->OnIsPageHidden(*m_model, page);
}

QString TDuzoViewBridge::GetFooterText()
{
    QString text;
    if (m_options && m_options->OnGetFooterText)
        m_options->OnGetFooterText(*m_model, m_pageNo, text);
    return text;
}

// The next page in the direction that is neither a modal page nor hidden by the host.
bool TDuzoViewBridge::FindAdjacentPage(int& page, bool forward)
{
    QStringList captions;
    GetPageCaptions(captions);
    if (captions.isEmpty())
        return false;
    const int step = forward ? 1 : -1;
    for (int index = forward ? page : page - 2; index >= 0 && index < captions.size(); index += step) {
        if (captions.at(index) != kModalCaption && !IsPageHidden(index + 1)) {
            page = index + 1;
            return true;
        }
    }
    return false;
}

int TDuzoViewBridge::GetFirstPage()
{
    if (m_isQuery)
        return QueryStep(QStringLiteral("QFirst"));
    return m_pageNo == 1 ? 0 : 1;
}

int TDuzoViewBridge::GetLastPage()
{
    if (m_isQuery)
        return QueryStep(QStringLiteral("QLast"));
    const int page = GetPageCount();
    return page == m_pageNo ? 0 : page;
}

int TDuzoViewBridge::GetAdjacentPage(int page, bool forward)
{
    if (m_isQuery)
        return QueryStep(forward ? QStringLiteral("QNext") : QStringLiteral("QPrevious"));
    int candidate = page;
    if (candidate == 0) {
        candidate = m_pageNo;
        FindAdjacentPage(candidate, forward);
    }
    if (candidate > GetPageCount() || candidate < 1 || candidate == m_pageNo)
        return quint8(m_pageNo);
    return candidate;
}

int TDuzoViewBridge::GetPageCount()
{
    return m_model->FormData().PageCount();
}

bool TDuzoViewBridge::IsSameInstance(int formNo, int instanceNo)
{
    return m_formAddress && m_formAddress->GetBinPath().Form == formNo && m_formAddress->GetBinPath().Inst == instanceNo;
}

void TDuzoViewBridge::PageCommand(int value)
{
    if (m_options && m_options->OnPageCommand)
        m_options->OnPageCommand(*m_model, m_pageNo, value);
}

void TDuzoViewBridge::ViewAttached()
{
    if (m_options && m_options->OnViewAttach)
        m_options->OnViewAttach(*m_model, m_pageNo);
}

void TDuzoViewBridge::ViewDetached()
{
    if (m_options && m_options->OnViewDetach)
        m_options->OnViewDetach(*m_model, m_pageNo);
}

// ---- modal pages ----

void TDuzoViewBridge::BeginModal()
{
    TDuzoInterface& session = GetDuzoInterface();
    session.BeginUndo(m_model->RootId());
    m_undoLevel = session.GetUndoLevel(m_model->RootId());
}

void TDuzoViewBridge::EndModal(int modalResult, bool last)
{
    TDuzoInterface& session = GetDuzoInterface();
    if (modalResult == 2)
        session.UndoTo(m_model->RootId(), m_undoLevel - 1);
    else
        TDuzoEvents::InjectEvent(m_currentFieldAddress.get(), QStringLiteral("evCloseModalPage"));
    if (last) {
        session.UpdateRoot(m_model->RootId());
        session.EndUndo(m_model->RootId());
    }
}

// ---- commands ----

// Insert (0x7005) or delete (0x7007) the current row of the endless block at the address.
bool TDuzoViewBridge::RowCommand(quint16 command, const IDuzoAddressPtr& address)
{
    const IDuzoAddressPtr currRowAddress = address ? address->NewExtendWithAttribute(QStringLiteral("CurrRow"), false) : nullptr;
    if (!currRowAddress)
        return false;
    const IDuzoAddressPtr rowCountAddress = address->NewExtendWithAttribute(QStringLiteral("RowCount"), false);
    const int currentRow = GetDuzoInteger(*currRowAddress);
    const int rowCount = rowCountAddress ? GetDuzoInteger(*rowCountAddress) : 0;
    IDuzoAddressPtr rowAddress = NewDuzoAddressFromBinPath(address->GetBinPath(), true);
    rowAddress->SetPackage(m_packageName);
    rowAddress->GetBinPath().Row = currentRow;
    const TControlDataHandle handle(rowAddress, rowAddress->GetBinPath().Attr);
    if (command == 0x7005) {
        InsertEndlessRow(&handle);
    } else if (DeleteEndlessRow(&handle, 0) && currentRow + 1 == rowCount && rowCount > 1) {
        SetDuzoInteger(*currRowAddress, currentRow - 1);
    }
    return true;
}

bool TDuzoViewBridge::HandleCommand(quint16 command, const QString& name, const IDuzoAddressPtr& address)
{
    bool handled = false;
    QString eventName = name;
    if (m_options && m_options->OnCommand)
        m_options->OnCommand(*m_model, m_pageNo, command, eventName, address, handled);
    if (handled)
        return false;

    if (command == 9) {
        THelpSystem::ShowTopic(eventName);
        return true;
    }
    if ((command == 0x7005 || command == 0x7007) && RowCommand(command, address))
        return true;
    if (command == 0x700C) {
        // Only web and mail addresses: a page must never start a program or open a file.
        vn::Launcher::OpenWebAddress(eventName);
        return true;
    }

    switch (command) {
    case 0x7000: eventName = QStringLiteral("evPrint"); break;
    case 0x7001: eventName = QStringLiteral("PF4"); break;
    case 0x7002: eventName = QStringLiteral("PF5"); break;
    case 0x7003: eventName = QStringLiteral("PF8"); break;
    case 0x7004: eventName = QStringLiteral("evCtrlI"); break;
    default: break;
    }
    TDuzoEvents::InjectEvent(address.get(), eventName);
    return true;
}
