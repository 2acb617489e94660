// The data API's contract: each operation is one engine value operation on the path's address.
#include "Engines/DuzoApi/DcBinApi.h"

#include "Engines/DuzoApi/DcHooks.h"
#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "System/Base/DateRules.h"

using namespace vn::duzo;

namespace {

// Fills the record from the reply of a text-to-path conversion.
void FillValueInfo(const TStrToBinMsgArgObj& reply, TDcValueInfo& info)
{
    // The reply carries the resolved parameter: Meta describes the address and its declared type,
    // Value the data found there. Both halves are flattened into the record, so a caller gets
    // address and value from one engine call.
    const TBinParamObj& param = reply.Param;
    info.Header = uint32_t(reply.Header);
    info.Command = uint32_t(reply.Command);
    info.Reserved = 0;
    info.AddressKind = param.Meta.Kind;
    info.Path = DcPathOf(param.Meta.Path());
    info.FieldType = param.Meta.Type().FieldType;
    info.TypeText = param.Meta.Type().TypeName;
    info.ValueType = uint16_t(param.Value.ValueType);
    info.Locked = uint16_t(param.Value.Locked);
    info.Words = {uint16_t(param.Value.Reserved1), uint16_t(param.Value.Reserved2)};
    // DcValueOf fills just the member that fits the value type, so after these copies at most one
    // of Integer, Float and Text holds the value; ValueType tells which.
    const TDcValue value = DcValueOf(param);
    info.Integer = value.Integer;
    info.Float = value.Float;
    info.Text = value.Text;
    // The caller may pass a record used before. Without the reset, a value that has no storage
    // path would keep the one of the previous lookup.
    info.StoragePath.reset();
    if (const TStoragePathObj* storage = param.StoragePath()) {
        TDcStoragePath path;
        path.Root = storage->Root;
        path.Form = storage->Form;
        path.Numbers = {storage->Inst, storage->Page, storage->Row, storage->Field};
        path.Texts = {storage->Group, storage->Endless, storage->Attr};
        info.StoragePath = path;
    }
}

} // namespace

// Reads the parameter's data at the width its type code calls for: 16 bits for small integers and
// booleans, 32 for integers and errors, one byte for bytes. A type not listed here answers with
// ValueType set and no data read, so callers must look at ValueType before they use a member.
TDcValue DcValueOf(const TBinParamObj& Param)
{
    TDcValue value;
    value.ValueType = Param.Value.ValueType;
    switch (value.ValueType) {
    case vtSmallInt:
    case vtBoolean:
        value.Integer = Param.DataInt16();
        break;
    case vtInteger:
    case vtError:
        value.Integer = Param.DataInt32();
        break;
    case vtSingle:
        value.Float = Param.DataSingle();
        break;
    case vtByte:
        value.Integer = Param.DataByte();
        break;
    case vtDouble:
    case vtDate:
        value.Float = Param.DataDouble();
        break;
    case vtCurrency:
        // Currency is converted to double here, so it shares Float with singles, doubles and
        // dates, and a caller needs no fourth member for it.
        value.Float = double(Param.DataExtended());
        break;
    case vtString:
    case vtEncoded:
        value.Text = Param.Value.Text;
        break;
    default:
        break;
    }
    return value;
}

// Builds a text path from the parts and lets the engine turn it into a binary one; the same
// message object carries the question out and the reply back. Info is written only on success, so
// after false it still holds whatever the caller put there.
bool TDcBinApi::LocateValue(int RootId, const QString& FormId, int Instance, const QString& Page, const QString& Group,
                            const QString& Endless, int EndlessRow, const QString& Field, const QString& Attribute,
                            TDcValueInfo& Info)
{
    TStrToBinMsgArgObj message;
    // MakeTextPath takes the parts in nearly the reverse order of this method, from attribute and
    // field out to page and instance. Most of them are QStrings, so two swapped arguments would
    // still compile and address another value.
    message.TextPath = MakeTextPath(QString(), QString::number(RootId), FormId, Attribute, Field, EndlessRow, Endless,
                                    Group, Page, Instance);
    if (!GetDuzoInterface().Execute(cmdStrToBin, message))
        return false;
    FillValueInfo(message, Info);
    return true;
}

bool TDcBinApi::LocateValueShort(int RootId, const QString& FormId, int Instance, const QString& Page, int EndlessRow,
                                 const QString& Field, const QString& Attribute, TDcValueInfo& Info)
{
    return LocateValue(RootId, FormId, Instance, Page, QString(), QString(), EndlessRow, Field, Attribute, Info);
}

// A date of 0 counts as no date and gives an empty text; formatting it would show a day that
// nobody entered. DateFormat is handed to the date rules unchanged.
QString TDcBinApi::GetDateText(const TValuePath& Path, int DateFormat)
{
    const double date = GetDuzoDate(*DcAddressOf(Path));
    return date != 0 ? GetDateRules().FormatDateTime(DateFormat, date) : QString();
}

double TDcBinApi::GetFloat(const TValuePath& Path)
{
    // The address object is a temporary that lives until the end of this statement. The raw
    // pointer is therefore good for the call only and must not be kept; the same holds for the
    // other one-line methods that use get().
    return GetDoubleAt(DcAddressOf(Path).get());
}

double TDcBinApi::GetNumber(const TValuePath& Path)
{
    return GetDuzoFloat(*DcAddressOf(Path));
}

int32_t TDcBinApi::GetInteger(const TValuePath& Path)
{
    return GetDuzoInteger(*DcAddressOf(Path));
}

QString TDcBinApi::GetStringValue(const TValuePath& Path)
{
    return GetDuzoDecodedText(*DcAddressOf(Path));
}

QString TDcBinApi::GetText(const TValuePath& Path)
{
    return GetDuzoString(*DcAddressOf(Path));
}

bool TDcBinApi::ReadStreamValue(QIODevice&, int)
{
    throw ENotImplemented(QStringLiteral("TDcBinApi.ReadStreamValue: not implemented."));
}

// Reports the lock only: 1 for a locked value, 0 otherwise. SetAttribute is the writing side.
int TDcBinApi::GetValueStatus(const TValuePath& Path)
{
    return IsDuzoValueLocked(*DcAddressOf(Path)) ? 1 : 0;
}

QString TDcBinApi::GetDefinitionText(const TValuePath& Path)
{
    return GetDuzoInterface().GetAddressKindName(DcAddressOf(Path)->GetBinPath());
}

double TDcBinApi::GetFloatAt(int RootId, const QString& FormId, int Instance, const QString& Page, const QString& Group,
                             const QString& Endless, int EndlessRow, const QString& Field)
{
    const IDuzoAddressPtr address = NewDuzoAddress(QString(), RootId, FormId, true, QStringLiteral("value"), Field,
                                                   EndlessRow, Endless, Group, Page, Instance);
    // The named local keeps the address alive while GetDoubleAt works on its raw pointer.
    return GetDoubleAt(address.get());
}

QString TDcBinApi::GetDisplayText(const TValuePath& Path)
{
    // The leading :: is needed because the class has its own GetTextAt, which hides the free
    // function of that name inside its methods.
    return ::GetTextAt(DcAddressOf(Path).get());
}

QString TDcBinApi::GetDisplayTextAtShort(int RootId, const QString& FormId, int Instance, const QString& Page,
                                         int EndlessRow, const QString& Field)
{
    return GetDisplayTextAt(RootId, FormId, Instance, Page, QString(), QString(), EndlessRow, Field);
}

// Works in two steps: LocateValue resolves the parts to a path, then GetDisplayText reads at that
// path. An address that does not resolve gives an empty text, which the caller cannot tell from an
// empty value.
QString TDcBinApi::GetDisplayTextAt(int RootId, const QString& FormId, int Instance, const QString& Page,
                                    const QString& Group, const QString& Endless, int EndlessRow, const QString& Field)
{
    TDcValueInfo info;
    if (!LocateValue(RootId, FormId, Instance, Page, Group, Endless, EndlessRow, Field, QStringLiteral("value"), info))
        return QString();
    return GetDisplayText(info.Path);
}

bool TDcBinApi::GetBool(const TValuePath& Path)
{
    return IsTrueAt(DcAddressOf(Path).get());
}

QString TDcBinApi::GetPathText(const TValuePath& Path)
{
    return DcAddressOf(Path)->GetBinPath().GetAsText();
}

QString TDcBinApi::GetName(const TValuePath& Path)
{
    return GetDuzoEncodedText(*DcAddressOf(Path));
}

// A tolerant read: a null address and an engine Exception both end as an empty text, so callers
// can probe for fields that may not exist. Exceptions of unrelated types still pass through.
QString TDcBinApi::GetTextAt(int RootId, const QString& FormId, int Instance, const QString& Page, const QString& Group,
                             const QString& Endless, int EndlessRow, const QString& Field, const QString& Attribute)
{
    try {
        const IDuzoAddressPtr address = NewDuzoAddress(QString(), RootId, FormId, false, Attribute, Field, EndlessRow,
                                                       Endless, Group, Page, Instance);
        return address ? GetDuzoString(*address) : QString();
    } catch (const Exception&) {
        return QString();
    }
}

bool TDcBinApi::SetUndefined(const TValuePath& Path)
{
    return SetDuzoNothing(*DcAddressOf(Path));
}

bool TDcBinApi::SetFloat(const TValuePath& Path, double Value)
{
    return SetDoubleAt(DcAddressOf(Path).get(), Value);
}

bool TDcBinApi::SetString(const TValuePath& Path, const QString& Value)
{
    return SetTextAt(DcAddressOf(Path).get(), Value);
}

bool TDcBinApi::SetBoolean(const TValuePath& Path, bool Value)
{
    return SetBooleanAt(DcAddressOf(Path).get(), Value);
}

bool TDcBinApi::SetInteger(const TValuePath& Path, int32_t Value)
{
    return SetDuzoInteger(*DcAddressOf(Path), Value);
}

bool TDcBinApi::SetText(const TValuePath& Path, const QString& Value)
{
    return SetDuzoValueText(*DcAddressOf(Path), Value);
}

// The undo calls work on a whole root and go to the engine session by root id; no value path is
// involved.
bool TDcBinApi::EngineCall27(int RootId, int UndoLevel)
{
    return GetDuzoInterface().UndoTo(RootId, UndoLevel);
}

// Asks the session's ReadUndoLevel, whereas EngineCall33 asks its GetUndoLevel. They are separate
// engine calls, so one should not be swapped for the other.
int TDcBinApi::EngineCall28(int RootId)
{
    return GetDuzoInterface().ReadUndoLevel(RootId);
}

// The integer is reduced to a lock flag: 0 unlocks, while 1, 2 or -1 all lock. GetValueStatus then
// reports 1, not the number passed in.
bool TDcBinApi::SetAttribute(const TValuePath& Path, int Value)
{
    return SetDuzoLocked(*DcAddressOf(Path), Value != 0);
}

bool TDcBinApi::EngineCall30(int RootId)
{
    return GetDuzoInterface().UpdateRoot(RootId);
}

// Opens an undo step on the root; EngineCall32 is the call that ends it.
bool TDcBinApi::EngineCall31(int RootId)
{
    return GetDuzoInterface().BeginUndo(RootId);
}

bool TDcBinApi::EngineCall32(int RootId)
{
    return GetDuzoInterface().EndUndo(RootId);
}

int TDcBinApi::EngineCall33(int RootId)
{
    return GetDuzoInterface().GetUndoLevel(RootId);
}

// The lookup goes through the process-wide API instance and not through this object, so whichever
// implementation is installed there resolves the path. Path is assigned only on success.
bool TDcBinApi::LocatePath(int RootId, const QString& FormId, int Instance, const QString& Page, int EndlessRow,
                           const QString& Field, const QString& Attribute, TValuePath& Path)
{
    TProtoDcApi* api = TProtoDcApi::Instance();
    TDcValueInfo info;
    if (!api || !api->LocateValueShort(RootId, FormId, Instance, Page, EndlessRow, Field, Attribute, info))
        return false;
    Path = info.Path;
    return true;
}

bool TDcBinApi::IsEmptyValue(const TValuePath& Path)
{
    return IsDuzoValueEmpty(*DcAddressOf(Path));
}

bool TDcBinApi::IsUnset(const TValuePath& Path)
{
    return IsDuzoValueUnset(*DcAddressOf(Path));
}

bool TDcBinApi::IsNothing(const TValuePath& Path)
{
    return IsDuzoValueUndefined(*DcAddressOf(Path));
}

// Sends the named event to the engine for the path's address. No array and no value is written
// here, whatever the method's name suggests.
bool TDcBinApi::SetValueArray(const TValuePath& Path, const QString& EventName)
{
    return InjectDuzoEvent(DcAddressOf(Path)->GetBinPath(), EventName);
}

// Deletes the whole form instance that the address lies in or names; DcDeleteFormAtPath reaches it
// under this number.
bool TDcBinApi::EngineCall39(const TValuePath& Path)
{
    return TDuzoForms::DeleteFormAtAddress(*DcAddressOf(Path));
}

// Adds a row to the endless table at the path; EngineQuery308 deletes one. These two and their
// neighbours 307 and 309 hand the address to the engine's endless helpers and return their answer.
bool TDcBinApi::EngineQuery306(const TValuePath& Path)
{
    return EndlessAddRow(DcAddressOf(Path).get());
}

bool TDcBinApi::EngineQuery309(const TValuePath& Path)
{
    return EndlessCommand309(DcAddressOf(Path).get());
}

bool TDcBinApi::EngineQuery308(const TValuePath& Path)
{
    return EndlessDeleteRow(DcAddressOf(Path).get());
}

bool TDcBinApi::EngineQuery307(const TValuePath& Path)
{
    return EndlessCommand307(DcAddressOf(Path).get());
}

namespace {

// The page flag child of the path is false; false without a data API or without the child.
bool PageFlagIsOff(const TValuePath& path, const QString& child)
{
    TDcBinApi* api = DcBinApi();
    TValuePath flag;
    // The order matters: flag is filled by ChildPath, so GetBool may read it only after ChildPath
    // has succeeded.
    return api && api->ChildPath(path, child, flag) && !api->GetBool(flag);
}

} // namespace

// A previous page exists when the "QFirstPage" flag can be read and is false. A form without that
// flag answers false, as if it stood on its first page; HasNextPage works the same way with
// "QLastPage".
bool TDcBinApi::HasPreviousPage(const TValuePath& Path)
{
    return PageFlagIsOff(Path, QStringLiteral("QFirstPage"));
}

bool TDcBinApi::HasNextPage(const TValuePath& Path)
{
    return PageFlagIsOff(Path, QStringLiteral("QLastPage"));
}

// Both flags are left as they are when no view is active or its bridge does not talk to the
// engine, so the caller must set them beforehand.
void TDcBinApi::ViewCommand(bool& CanGoBack, bool& CanGoForward)
{
    IDcActiveFormView* view = DcActiveFormView();
    if (view && view->IsEngineBridge())
        view->GetPageButtonsState(CanGoBack, CanGoForward);
}
