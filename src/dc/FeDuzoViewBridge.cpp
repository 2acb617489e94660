/*
 * Stands between a view and one form instance, turning the view's page indexes and field handles
 * into calls on the form, its module and its fields. SetPage picks the page by its 1-based place
 * in PageList, and the page key and focused field are then read from that page. Reads find the
 * field through FieldOf and decode its stored bytes, while the typed stores near the end go to the
 * module by field number. Without a module or a matching field, number and text reads give 0 or
 * empty text and stores change nothing. A few operations only raise an exception.
 */
#include "dc/FeDuzoViewBridge.h"

#include "System/Base/TextConvert.h"
#include "System/Base/ZolDate.h"
#include "framework/ProtoForm.h"
#include "framework/ProtoRoot.h"
#include "framework/ProtoWindowManager.h"
#include "framework/legacy/LegacyDate.h"
#include "framework/legacy/ProtoDataContainer.h"
#include "platform/Exception.h"
#include "platform/Text8.h"

#include <QStringList>
#include <cstring>

namespace {

constexpr int kMaxShortText = 255;

// A number of the stored form, little-endian; missing bytes count as 0.
template <class T>
T NumberIn(const QByteArray& data)
{
    // Starting from zero is what makes short data work: the two bytes 05 01 read as a 32-bit
    // number give 261, with the upper two bytes left at 0.
    T value{};
    std::memcpy(&value, data.constData(), std::min<std::size_t>(sizeof(T), std::size_t(data.size())));
    return value;
}

// A short string of the stored form; a length beyond the data reads what is there.
QString ShortTextIn(const QByteArray& data)
{
    if (data.isEmpty())
        return QString();
    // The first byte is the length, taken as unsigned so that 200 does not turn negative. For the
    // bytes 05 41 42 it claims 5, but only 2 follow, so 2 are read.
    const int length = std::min(int(std::uint8_t(data.at(0))), int(data.size()) - 1);
    return vn::FromText8(data.mid(1, length));
}

} // namespace

// A form whose parent is not a TProtoModule leaves m_module null, which is why the methods below
// test it before use.
TFeDuzoViewBridge::TFeDuzoViewBridge(TProtoForm& form, TCommandCallback commandCallback, bool quiet)
    : m_commandCallback(std::move(commandCallback)), m_module(dynamic_cast<TProtoModule*>(form.Parent())),
      m_form(form), m_quiet(quiet)
{
}

int TFeDuzoViewBridge::Instance() const
{
    return m_form.InstanceNo();
}

QByteArray TFeDuzoViewBridge::PageList() const
{
    return m_form.PageNumbers().left(kMaxShortText);
}

std::uint8_t TFeDuzoViewBridge::PageNumberAt(int index) const
{
    const QByteArray pages = PageList();
    // Indexes count from 1, and one outside the list gives 0 instead of reading past its end.
    return index >= 1 && index <= pages.size() ? std::uint8_t(pages.at(index - 1)) : 0;
}

TProtoDataContainer* TFeDuzoViewBridge::FieldOf(const IControlDataHandle* handle) const
{
    if (!handle || !m_module)
        return nullptr;
    return m_module->FindField(PageNumber(), Instance(), handle->GetFieldNo());
}

QByteArray TFeDuzoViewBridge::DataOf(const IControlDataHandle* handle) const
{
    TProtoDataContainer* field = FieldOf(handle);
    // A missing field gives empty data, which NumberIn decodes as 0 and ShortTextIn as empty text,
    // so their callers need no test of their own.
    return field ? field->GetData() : QByteArray();
}

void TFeDuzoViewBridge::NotImplemented(const char* operation)
{
    // The exception ends the call, so the methods with a result that use this never get as far as
    // returning one.
    throw Exception(QStringLiteral("TFeDuzoViewBridge.%1: not implemented.").arg(QLatin1String(operation)));
}

bool TFeDuzoViewBridge::IsTargetForm(int, int instance, int page) const
{
    // The form number is not compared, and only the low byte of page counts: 0x0103 matches page
    // 3.
    return instance == Instance() && std::uint8_t(page & 0xFF) == PageNumber();
}

void TFeDuzoViewBridge::DataChangedElsewhere(TProtoDataContainer* field)
{
    if (m_module)
        m_module->Refresh(PageNumber(), Instance(), field);
}

TProtoDataContainer* TFeDuzoViewBridge::FindFieldObject(int fieldNo)
{
    return m_module ? m_module->FindField(PageNumber(), Instance(), fieldNo) : nullptr;
}

int TFeDuzoViewBridge::NextPageIndex(int index, int direction)
{
    if (!m_module)
        return 0;
    const std::uint8_t reference = PageNumberAt(std::uint8_t(index));
    TProtoPage* neighbour = m_module->NeighbourPage(PageNumber(), reference, direction, Instance());
    if (!neighbour)
        return 0;
    const QByteArray pages = PageList();
    const int found = pages.indexOf(char(neighbour->PageNo()));
    // The list counts from 0 and the view from 1. With pages 3, 5 and 9, neighbour 5 is found at 1
    // and gives 2; a neighbour that is not in the list gives 4, one past the end.
    return found >= 0 ? found + 1 : int(pages.size()) + 1;
}

int TFeDuzoViewBridge::FirstVisibleIndex(int start, int step)
{
    // Both bounds are tested because step may be negative: from 3 with step -1, a hidden page 3
    // leads to index 2. Running off either end gives 0, which is no valid index.
    for (int index = start; index >= 1 && index <= GetPageCount(); index += step)
        if (!IsPageHidden(index))
            return index;
    return 0;
}

// ---- field values ----

bool TFeDuzoViewBridge::GetBoolean(const IControlDataHandle* handle)
{
    TProtoDataContainer* field = FieldOf(handle);
    return field && field->GetAttribute(0);
}

void TFeDuzoViewBridge::SetBoolean(const IControlDataHandle* handle, bool value)
{
    if (TProtoDataContainer* field = FieldOf(handle))
        field->SetAttribute(0, value);
}

int TFeDuzoViewBridge::GetPageKind()
{
    return m_form.FormTag();
}

double TFeDuzoViewBridge::GetDouble(const IControlDataHandle* handle)
{
    return NumberIn<double>(DataOf(handle));
}

QString TFeDuzoViewBridge::GetDateText(const IControlDataHandle* handle, int dateRule)
{
    return FormatLegacyDate(TLegacyDate::FromStored(DataOf(handle)), dateRule);
}

QString TFeDuzoViewBridge::GetDecodedText(const IControlDataHandle* handle)
{
    return ShortTextIn(DataOf(handle));
}

QString TFeDuzoViewBridge::GetEnclNo(const TBinParamObj&)
{
    NotImplemented("GetEnclNo");
}

QString TFeDuzoViewBridge::GetEnclCon(const TBinParamObj&)
{
    NotImplemented("GetEnclCon");
}

int TFeDuzoViewBridge::GetInteger(const IControlDataHandle* handle)
{
    return NumberIn<std::int32_t>(DataOf(handle));
}

QString TFeDuzoViewBridge::GetString(const IControlDataHandle* handle)
{
    return ShortTextIn(DataOf(handle));
}

void TFeDuzoViewBridge::UpdateFieldDisplay(const IControlDataHandle* handle, int, int, int)
{
    if (TProtoDataContainer* field = FieldOf(handle))
        field->GetText();
}

QString TFeDuzoViewBridge::GetStringValue(const IControlDataHandle* handle)
{
    TProtoDataContainer* field = FieldOf(handle);
    if (!field || field->DataSize() <= 0)
        return QString();
    // The stored text ends at its first zero byte and never runs past the field's size.
    return vn::FromFixedText8(field->GetData().left(field->DataSize()));
}

void TFeDuzoViewBridge::SetString(const IControlDataHandle* handle, const QString& text)
{
    // This writes the field's data directly, whereas SetFieldText goes through the module's
    // StoreText.
    if (TProtoDataContainer* field = FieldOf(handle))
        field->SetData(vn::EncodeShortString(text));
}

void TFeDuzoViewBridge::GetTextLines(const IControlDataHandle* handle, QStringList& lines)
{
    if (m_module)
        m_module->ChoiceList(PageNumber(), Instance(), lines, FieldOf(handle));
}

QString TFeDuzoViewBridge::GetNumericChars()
{
    return QStringLiteral("0123456789,-");
}

// ---- rows ----

bool TFeDuzoViewBridge::AddEndlessRow(IControlDataHandle* handle)
{
    TProtoDataContainer* field = FieldOf(handle);
    return field && field->AddRow() != 0;
}

bool TFeDuzoViewBridge::InsertEndlessRow(const IControlDataHandle* handle)
{
    TProtoDataContainer* field = FieldOf(handle);
    return field && field->InsertRow() != 0;
}

bool TFeDuzoViewBridge::DeleteEndlessRow(const IControlDataHandle* handle, int)
{
    // The row goes through the module by field number, while adding and inserting ask the field
    // itself. The result is true in either case, so it does not tell whether a row was removed.
    if (m_module && handle)
        m_module->DeleteRow(PageNumber(), Instance(), handle->GetFieldNo());
    return true;
}

int TFeDuzoViewBridge::GetRowCount(const IControlDataHandle* handle)
{
    TProtoDataContainer* field = FieldOf(handle);
    return field ? field->RowCount() : 0;
}

void TFeDuzoViewBridge::SetCurrentRow(const IControlDataHandle* handle, qint16 row)
{
    if (TProtoDataContainer* field = FieldOf(handle))
        field->SetCurrentRow(row);
}

int TFeDuzoViewBridge::GetCurrentRow(const IControlDataHandle* handle)
{
    TProtoDataContainer* field = FieldOf(handle);
    return field ? field->CurrentRow() : 0;
}

// ---- the page and its fields ----

void TFeDuzoViewBridge::GetPageTitle(bool& showInstanceNo, QString& caption)
{
    if (!m_module)
        return;
    caption = m_module->PageTitle(PageNumber(), Instance());
    showInstanceNo = true;
}

int TFeDuzoViewBridge::GetBridgeLevel()
{
    return m_module ? m_module->DocType() : 0;
}

void TFeDuzoViewBridge::SetCurrentField(const IControlDataHandle*, int fieldNo)
{
    if (m_module)
        m_module->FocusField(PageNumber(), Instance(), fieldNo);
}

void TFeDuzoViewBridge::FieldChanged(int fieldNo)
{
    if (!m_module)
        return;
    m_module->FieldChanged(PageNumber(), Instance(), fieldNo);
    // Quiet holds back only the message to the main window; the module has already been told of
    // the change.
    if (m_quiet)
        return;
    // The record lives in this call and travels as an address, so the receiver must be finished
    // with it when SendToMainWindow returns.
    TRequestRecord record;
    record.Kind = m_module->DocType();
    record.RootId = GroupRootId(m_module);
    record.Argument = fieldNo;
    if (TProtoWindowManager* wm = TProtoWindowManager::Instance())
        wm->SendToMainWindow(wm, kPlatformRequestMessage, reinterpret_cast<std::intptr_t>(&record),
                             kRequestDataChanged);
}

void TFeDuzoViewBridge::FieldContextMenu(int fieldNo)
{
    if (m_module)
        m_module->FieldQuery(PageNumber(), Instance(), fieldNo);
}

int TFeDuzoViewBridge::GetCurrentFieldNo()
{
    return m_currentPage ? m_currentPage->FocusedFieldNo() : 0;
}

int TFeDuzoViewBridge::GetCurrentField(IDuzoAddressPtr&)
{
    NotImplemented("GetCurrentField");
}

void TFeDuzoViewBridge::GetPageAddress(IDuzoAddressPtr& address, QString& pageKey)
{
    address.reset();
    pageKey = GetPageKey();
}

void TFeDuzoViewBridge::GetCurrentFormId(IDuzoAddressPtr&, QString&)
{
    NotImplemented("GetCurrentFormId");
}

void TFeDuzoViewBridge::LeavePage()
{
    if (m_module)
        m_module->LeavingPage(PageNumber(), Instance());
}

void TFeDuzoViewBridge::HidePage()
{
    if (m_module)
        m_module->PageLeft(PageNumber(), Instance());
}

void TFeDuzoViewBridge::SetPage(int page)
{
    // The index and the page object are set together and must stay in step: the buttons use the
    // index, while the page key and focused field use the object. An index outside the list looks
    // for page 0.
    m_pageIndex = page;
    m_currentPage = m_form.FindPage(PageNumberAt(page), Instance());
}

QString TFeDuzoViewBridge::GetPageKey()
{
    return m_currentPage ? m_currentPage->Name() : QString();
}

void TFeDuzoViewBridge::ShowPage()
{
    if (m_module)
        m_module->PageEntered(PageNumber(), Instance());
}

void TFeDuzoViewBridge::EnterPage()
{
    if (m_module)
        m_module->PageState(PageNumber(), Instance());
}

void TFeDuzoViewBridge::GetPageButtonsState(bool& canGoBack, bool& canGoForward)
{
    // Only the position counts here, hidden pages included: at index 1 of 3 there is no way back
    // but a way forward, at 3 the reverse.
    canGoBack = m_pageIndex > 1;
    canGoForward = m_pageIndex < GetPageCount();
}

void TFeDuzoViewBridge::GetPageCaptions(QStringList& captions)
{
    if (!m_module)
        return;
    for (char page : PageList())
        captions << m_module->PageCaption(std::uint8_t(page));
}

bool TFeDuzoViewBridge::IsPageHidden(int page)
{
    // The argument is an index into PageList, not a page number. A page that is not found counts
    // as visible.
    TProtoPage* object = m_form.FindPage(PageNumberAt(page), Instance());
    return object && object->IsHidden();
}

QString TFeDuzoViewBridge::GetFooterText()
{
    return m_module ? m_module->FieldInfo(PageNumber(), Instance(), GetCurrentFieldNo()) : QString();
}

bool TFeDuzoViewBridge::FieldDoubleClick(int fieldNo)
{
    return m_module && m_module->TargetPage(PageNumber(), Instance(), fieldNo) != 0;
}

bool TFeDuzoViewBridge::HandleCommand(quint16 command, const QString& name, const IDuzoAddressPtr&)
{
    TCommandKeyTexts texts{name, QString()};
    TMessage message{kWmCommand, command, reinterpret_cast<std::intptr_t>(&texts), 0};
    if (m_commandCallback)
        m_commandCallback(message);
    // The message is examined after the callback has run, so the answer is true only if it still
    // carries the same command. With no callback it stays as built above.
    return message.Msg == kWmCommand && CommandId(message) == command;
}

int TFeDuzoViewBridge::GetFirstPage()
{
    // The first visible index is only a starting point: NextPageIndex hands its page to the
    // module's NeighbourPage, which settles the index returned. With no visible page the answer is
    // 0 without asking.
    const int index = FirstVisibleIndex(1, 1);
    return index ? NextPageIndex(index, 1) : 0;
}

int TFeDuzoViewBridge::GetLastPage()
{
    const int index = FirstVisibleIndex(GetPageCount(), -1);
    return index ? NextPageIndex(index, 1) : 0;
}

int TFeDuzoViewBridge::GetAdjacentPage(int page, bool forward)
{
    return NextPageIndex(page, forward ? 1 : -1);
}

IControlDataHandlePtr TFeDuzoViewBridge::GetFormHandle()
{
    return std::make_shared<TControlDataHandle>(nullptr, 0);
}

// ---- stores: the field number selects the field ----

void TFeDuzoViewBridge::SetDouble(const IControlDataHandle* handle, double value, bool isNothing)
{
    if (m_module && handle)
        m_module->StoreNumber(PageNumber(), Instance(), isNothing, value, handle->GetFieldNo());
}

void TFeDuzoViewBridge::SetDate(const IControlDataHandle* handle, double date, bool isNothing)
{
    if (!m_module || !handle)
        return;
    TZolDate value;
    TLegacyDate stored;
    // A number that SetFromDateTime refuses leaves stored as constructed, and that value still
    // goes to StoreDate together with isNothing.
    if (value.SetFromDateTime(date))
        stored = TLegacyDate{std::uint16_t(value.GetYear()), value.Month, value.Day};
    m_module->StoreDate(PageNumber(), Instance(), isNothing, stored.ToStored(), handle->GetFieldNo());
}

QString TFeDuzoViewBridge::SetEncodedText(const IControlDataHandle* handle, const QString& text)
{
    // The text returned has the same 255-character cut that SetFieldText applies, so the caller
    // sees what was handed to the module.
    SetFieldText(handle, text);
    return text.left(kMaxShortText);
}

void TFeDuzoViewBridge::SetIntegerText(const IControlDataHandle* handle, const QString& text)
{
    // The conversion comes before the test for a module and handle, so it runs even when nothing
    // will be stored.
    const int value = StrToInt(text.trimmed());
    if (m_module && handle)
        m_module->StoreNumber(PageNumber(), Instance(), false, value, handle->GetFieldNo());
}

void TFeDuzoViewBridge::SetFieldText(const IControlDataHandle* handle, const QString& text)
{
    if (m_module && handle)
        m_module->StoreText(PageNumber(), Instance(), false, text.left(kMaxShortText), handle->GetFieldNo());
}

// ---- the view's use ----

void TFeDuzoViewBridge::ViewAttached()
{
    if (m_module)
        m_module->ViewAttached();
}

void TFeDuzoViewBridge::ViewDetached()
{
    if (m_module)
        m_module->ViewDetached();
}

bool TFeDuzoViewBridge::IsSameInstance(int formNo, int instanceNo)
{
    // Passing the bridge's own page makes the page test succeed, and the form number is ignored,
    // so the instance alone decides.
    return IsTargetForm(formNo, instanceNo, PageNumber());
}

void TFeDuzoViewBridge::PageCommand(int value)
{
    m_form.FormPageEvent(m_pageIndex, value);
}
