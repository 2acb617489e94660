/*
 * Builds, copies, reads and prints the typed parameter messages. A parameter's value is a type
 * number plus either a text or ten little-endian bytes: the setters clear both through SetType and
 * fill one, the checked getters compare the type number before reading, and the Data readers take
 * the bytes unchecked. Messages, lists, parameters and meta data own their parts through unique
 * pointers, so copying goes down the whole tree. Packages of storage paths are dropped on the way,
 * and only Swap, which exchanges the pointers, keeps them.
 */
#include "Engines/DuzoApi/DuzoMessages.h"

#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "Engines/DuzoCore/CoreStream.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

using namespace vn::duzo;

QString DuzoFieldTypeName(int fieldType)
{
    // The position in the table is the field type, so the order is fixed: 12 gives "Encoded". The
    // table must hold at least kFieldTypeCount names, because the check below relies on that count
    // alone.
    static const char* const names[] = {"Int",    "EnclNo", "InstanceNo", "Amount", "Bool",    "Double",
                                        "Share",  "Percent", "Currency",  "String", "Date",    "Ssn",
                                        "Encoded", "List",   "Tuple",     "Enum"};
    return fieldType >= 0 && fieldType < kFieldTypeCount ? QString::fromLatin1(names[fieldType]) : QString();
}

QString DuzoAddressKindName(int kind)
{
    static const char* const names[] = {"Form",  "Instance", "Page", "Group", "Endless",
                                        "Field", "Attribute", "None", "Type",  "Root"};
    // The upper bound is akRoot, so a kind added after it needs both a new name and a new bound.
    // Any other number gives a null string.
    return kind >= 0 && kind <= akRoot ? QString::fromLatin1(names[kind]) : QString();
}

void ClearPathRec(TDuzoPathRec& rec)
{
    // The member initializers supply the values, so a cleared record holds -1 in each number, not
    // 0.
    rec = TDuzoPathRec();
}

// --- TBinPathObj ------------------------------------------------------------------------------

std::unique_ptr<TBinPathObj> TBinPathObj::Clone() const
{
    // The copy's package stays empty, unlike with the implicit copy constructor, which TMetaObj
    // uses and which takes the package along.
    auto copy = std::make_unique<TBinPathObj>();
    copy->CopyNumbers(this);
    return copy;
}

namespace {

void AssignNumbers(TBinPathObj& path, const TDuzoPathRec& rec)
{
    path.Root = rec.Root;
    path.Form = rec.Form;
    path.Attr = rec.Attr;
    path.Inst = rec.Inst;
    path.Row = rec.Row;
}

} // namespace

void TBinPathObj::CopyNumbers(const TBinPathObj* source)
{
    // A null source resets the numbers to -1. The package of this path is left as it is in either
    // case.
    AssignNumbers(*this, source ? source->GetPathRec() : TDuzoPathRec());
}

TDuzoPathRec TBinPathObj::GetPathRec() const
{
    return TDuzoPathRec{Root, Form, Attr, Inst, Row};
}

void TBinPathObj::SetPathRec(const TDuzoPathRec& rec)
{
    // The record carries no package, so the old one must not stay behind with numbers from
    // elsewhere.
    Package.clear();
    AssignNumbers(*this, rec);
}

QString TBinPathObj::NumbersText() const
{
    return QStringLiteral("%1 %2 %3 %4 %5").arg(Root).arg(Form).arg(Attr).arg(Inst).arg(Row);
}

bool TBinPathObj::IsEqual(const TBinPathObj& other) const
{
    // The package counts too: a path with a non-empty package is not equal to its own Clone().
    return Package == other.Package && Root == other.Root && Form == other.Form && Attr == other.Attr
        && Inst == other.Inst && Row == other.Row;
}

// --- TMetaObj ---------------------------------------------------------------------------------

TMetaObj::TMetaObj() : m_path(std::make_unique<TBinPathObj>()), m_type(std::make_unique<TBinTypeObj>())
{
}

// Both pointers are filled by each constructor and never reset to null, which lets Path() and
// Type() dereference them unchecked.
TMetaObj::TMetaObj(const TMetaObj& other)
    : Kind(other.Kind), m_path(std::make_unique<TBinPathObj>(*other.m_path)),
      m_type(std::make_unique<TBinTypeObj>(*other.m_type))
{
}

TMetaObj& TMetaObj::operator=(const TMetaObj& other)
{
    // Assignment writes into the existing path and type objects, so references from Path() and
    // Type() stay valid.
    if (this != &other) {
        Kind = other.Kind;
        *m_path = *other.m_path;
        *m_type = *other.m_type;
    }
    return *this;
}

void TMetaObj::SetPath(const TBinPathObj* path)
{
    // The new object is complete before the old one is released, so a pointer to this object's own
    // path may be passed. References taken earlier from Path() are invalid afterwards; SetType
    // works the same way.
    m_path = std::make_unique<TBinPathObj>(path ? *path : TBinPathObj());
}

void TMetaObj::SetType(const TBinTypeObj* type)
{
    m_type = std::make_unique<TBinTypeObj>(type ? *type : TBinTypeObj());
}

QString TMetaObj::AsText() const
{
    // Indexed by the kind, up to akAttribute; each word brings its own trailing blank.
    static const char* const words[] = {"Form ", "Instance ", "Page ", "Group ", "Endless ", "Field ", "Attr "};
    if (Kind <= akAttribute)
        return QLatin1String(words[Kind]) + m_path->NumbersText();
    if (Kind == akType)
        return QStringLiteral("Attr ") + m_path->NumbersText() + QStringLiteral(" Type");
    if (Kind == akRoot)
        return QStringLiteral("Root ") + m_path->NumbersText();
    return QString();
}

// --- TStoragePathObj --------------------------------------------------------------------------

void TStoragePathObj::Assign(const TStoragePathObj& other)
{
    // The whole-object assignment also overwrites the package, so it is saved and put back. Fields
    // added to the class later are copied without a change here.
    const QString package = Package;
    *this = other;
    Package = package;
}

// --- TBinParamObj -----------------------------------------------------------------------------

TBinParamObj::TBinParamObj(const TBinParamObj& other) : Meta(other.Meta), Value(other.Value)
{
    // Goes through SetStoragePath so that the copy gets its own storage path, with an empty
    // package, or none when the source has none.
    SetStoragePath(other.m_storage.get());
}

TBinParamObj& TBinParamObj::operator=(const TBinParamObj& other)
{
    // Without this check a self-assignment would replace the storage path with a copy that lacks
    // its package.
    if (this != &other) {
        Meta = other.Meta;
        Value = other.Value;
        SetStoragePath(other.m_storage.get());
    }
    return *this;
}

void TBinParamObj::SetStoragePath(const TStoragePathObj* path)
{
    if (!path) {
        m_storage.reset();
        return;
    }
    // The fresh object's package is empty and Assign preserves that. The copy is finished before
    // m_storage is replaced, so the argument may be the parameter's own storage path.
    auto copy = std::make_unique<TStoragePathObj>();
    copy->Assign(*path);
    m_storage = std::move(copy);
}

namespace {

// The argument's type decides how many bytes are written, so callers must pass exactly the width
// that the matching reader uses. Bytes after the number are zero: a qint16 of -1 becomes FF FF and
// eight zeros.
template <typename T>
void PutData(TDuzoValueRec& value, T number)
{
    value.Data.fill(0);
    qToLittleEndian(number, value.Data.data());
}

template <typename T>
T GetData(const TDuzoValueRec& value)
{
    return qFromLittleEndian<T>(value.Data.data());
}

void PutExtended(TDuzoValueRec& value, long double number)
{
    // The full name is needed because this function hides the one of the same name in vn::duzo.
    vn::duzo::PutExtended(value.Data.data(), number);
}

long double GetExtended(const TDuzoValueRec& value)
{
    return vn::duzo::GetExtended(value.Data.data());
}

// Marked noreturn so that GetAsString can end in this call without returning a value.
[[noreturn]] void WrongType(const char* getter, int valueType)
{
    throw EDuzoException(QStringLiteral("Wrong type in TBinParamObj.%1 ValueType=%2")
                             .arg(QLatin1String(getter))
                             .arg(valueType));
}

bool IsUnset(int valueType)
{
    return valueType == vtNothing || valueType == vtUndefined;
}

} // namespace

// These readers ignore the value type and interpret the leading bytes as asked. For an integer
// 70000 (bytes 70 11 01 00) DataInt16 gives 4464, the low half.
qint16 TBinParamObj::DataInt16() const { return GetData<qint16>(Value); }
qint32 TBinParamObj::DataInt32() const { return GetData<qint32>(Value); }
float TBinParamObj::DataSingle() const { return GetData<float>(Value); }
double TBinParamObj::DataDouble() const { return GetData<double>(Value); }
long double TBinParamObj::DataExtended() const { return GetExtended(Value); }
quint8 TBinParamObj::DataByte() const { return Value.Data[0]; }

void TBinParamObj::SetType(int valueType)
{
    // Runs first in each typed setter, so no text or number of an earlier type survives. Locked,
    // the meta data and the storage path are kept.
    Value.ValueType = qint16(valueType);
    Value.Text.clear();
    Value.Data.fill(0);
}

// Forms the rest of a getter's body: an unset value returns the empty value of the getter's return
// type, a refused type raises, and only then is the result expression evaluated. The using
// function supplies the final semicolon.
#define VN_ACCEPT(getter, condition, result)                                                       \
    if (IsUnset(Value.ValueType))                                                                  \
        return {};                                                                                 \
    if (!(condition))                                                                              \
        WrongType(getter, Value.ValueType);                                                        \
    return result

qint16 TBinParamObj::GetAsSmallInt() const { VN_ACCEPT("GetAsSmallInt", Value.ValueType == vtSmallInt, DataInt16()); }
// The type must match exactly: a value stored by SetAsSmallInt raises here instead of being
// widened.
qint32 TBinParamObj::GetAsInteger() const { VN_ACCEPT("GetAsInteger", Value.ValueType == vtInteger, DataInt32()); }
qint32 TBinParamObj::GetAsError() const { VN_ACCEPT("GetAsError", Value.ValueType == vtError, DataInt32()); }
quint8 TBinParamObj::GetAsByte() const { VN_ACCEPT("GetAsByte", Value.ValueType == vtByte, DataByte()); }
long double TBinParamObj::GetAsCurrency() const { VN_ACCEPT("GetAsCurrency", Value.ValueType == vtCurrency, DataExtended()); }

double TBinParamObj::GetAsDouble() const
{
    // Integers are accepted as well, so a stored 3 comes back as 3.0, but single and currency
    // values raise.
    VN_ACCEPT("GetAsDouble", Value.ValueType == vtDouble || Value.ValueType == vtInteger,
              Value.ValueType == vtDouble ? DataDouble() : double(DataInt32()));
}

double TBinParamObj::GetAsDate() const
{
    // Returns 0 for an unset value and also for encoded text that does not parse as a date, so
    // callers cannot tell the two apart by the result.
    if (IsUnset(Value.ValueType))
        return 0;
    if (Value.ValueType == vtDate)
        return DataDouble();
    if (Value.ValueType != vtEncoded)
        WrongType("GetAsDate", Value.ValueType);
    QDate date;
    return TryParseDuzoDate(DecodeEncoded(Value.Text), date) ? DuzoDateToDateTime(date) : 0;
}

bool TBinParamObj::GetAsBoolean() const
{
    // An integer passes as a flag only when it is 0 or 1; a stored 2 raises. For a real boolean
    // any nonzero number means true.
    const bool integerFlag = Value.ValueType == vtInteger && (DataInt32() == 0 || DataInt32() == 1);
    VN_ACCEPT("GetAsBoolean", Value.ValueType == vtBoolean || integerFlag,
              Value.ValueType == vtBoolean ? DataInt16() != 0 : DataInt32() == 1);
}

QString TBinParamObj::GetAsString() const
{
    // Narrower than AsText: single and boolean values raise here although AsText can print them,
    // and so do dates, errors and bytes.
    switch (Value.ValueType) {
    case vtNothing:
    case vtUndefined:
        return QString();
    case vtString:
        return Value.Text;
    case vtEncoded:
        return DecodeEncoded(Value.Text);
    case vtDouble:
        return DuzoFloatToStr(DataDouble());
    case vtCurrency:
        // Narrowing to double comes first, so digits beyond double precision do not reach the
        // text.
        return DuzoFloatToStr(double(DataExtended()));
    case vtSmallInt:
        return QString::number(DataInt16());
    case vtInteger:
        return QString::number(DataInt32());
    default:
        WrongType("GetAsString", Value.ValueType);
    }
}

QString TBinParamObj::GetAsEncoded() const
{
    // Returns the stored text as it is, without decoding it; GetAsString is the getter that
    // decodes.
    VN_ACCEPT("GetAsEncoded", Value.ValueType == vtString || Value.ValueType == vtEncoded, Value.Text);
}

#undef VN_ACCEPT

qint32 TBinParamObj::AsIntegerDefault(qint32 defaultValue) const
{
    // The three Default readers neither convert nor raise: an unset value or any other type yields
    // the default.
    return Value.ValueType == vtInteger ? DataInt32() : defaultValue;
}

bool TBinParamObj::AsBooleanDefault(bool defaultValue) const
{
    // An integer 1 gives the default here, while GetAsBoolean would read it as true.
    return Value.ValueType == vtBoolean ? DataInt16() != 0 : defaultValue;
}

QString TBinParamObj::AsStringDefault(const QString& defaultValue) const
{
    return Value.ValueType == vtString ? Value.Text : defaultValue;
}

void TBinParamObj::SetAsSmallInt(qint16 value) { SetType(vtSmallInt); PutData(Value, value); }
void TBinParamObj::SetAsInteger(qint32 value) { SetType(vtInteger); PutData(Value, value); }
void TBinParamObj::SetAsSingle(float value) { SetType(vtSingle); PutData(Value, value); }
void TBinParamObj::SetAsDouble(double value) { SetType(vtDouble); PutData(Value, value); }
void TBinParamObj::SetAsCurrency(long double value) { SetType(vtCurrency); PutExtended(Value, value); }
void TBinParamObj::SetAsDate(double value) { SetType(vtDate); PutData(Value, value); }
void TBinParamObj::SetAsError(qint32 value) { SetType(vtError); PutData(Value, value); }
// True is stored as -1 in two bytes. The cast fixes that width; a plain int would make PutData
// write four.
void TBinParamObj::SetAsBoolean(bool value) { SetType(vtBoolean); PutData(Value, qint16(value ? -1 : 0)); }
void TBinParamObj::SetAsByte(quint8 value) { SetType(vtByte); Value.Data[0] = value; }
void TBinParamObj::SetAsString(const QString& text) { SetType(vtString); Value.Text = text; }
// Expects text that is already encoded, since GetAsString, GetAsDate and AsText decode it on
// reading.
void TBinParamObj::SetAsEncoded(const QString& text) { SetType(vtEncoded); Value.Text = text; }
void TBinParamObj::SetNothing() { SetType(vtNothing); }
void TBinParamObj::SetUndefined() { SetType(vtUndefined); }
// For example, -1 is stored as 127, while 128 becomes 0 and leaves the parameter unlocked.
void TBinParamObj::SetLocked(qint16 locked) { Value.Locked = qint16(locked & 0x7F); }

QString TBinParamObj::AsText() const
{
    switch (Value.ValueType) {
    case vtSmallInt:
        return QString::number(DataInt16());
    case vtInteger:
        return QString::number(DataInt32());
    case vtSingle:
        return DuzoFloatToStr(DataSingle());
    case vtDouble:
        return DuzoFloatToStr(DataDouble());
    case vtCurrency:
        return DuzoFloatToStr(double(DataExtended()));
    case vtBoolean:
        return BoolText(DataInt16() != 0);
    case vtString:
        return Value.Text;
    case vtEncoded:
        return DecodeEncoded(Value.Text);
    // Dates, errors and bytes end here together with unset values, so an empty text does not prove
    // that there is no value.
    default:
        return QString();
    }
}

// --- TBinParamList ----------------------------------------------------------------------------

TBinParamList& TBinParamList::operator=(const TBinParamList& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

TBinParamObj& TBinParamList::Add()
{
    // The list holds pointers, so the returned reference survives further calls of Add. Delete of
    // that item, Clear and Assign end its life.
    m_items.push_back(std::make_unique<TBinParamObj>());
    return *m_items.back();
}

void TBinParamList::Delete(int index)
{
    // The index must lie between 0 and Count() - 1, as it is not checked here. Later parameters
    // move down by one.
    m_items.erase(m_items.begin() + index);
}

void TBinParamList::Assign(const TBinParamList& other)
{
    // The copies are collected apart from m_items, so an exception while copying leaves the list
    // unchanged.
    std::vector<std::unique_ptr<TBinParamObj>> copies;
    for (const auto& item : other.m_items)
        copies.push_back(std::make_unique<TBinParamObj>(*item));
    m_items = std::move(copies);
}

std::unique_ptr<TBinParamList> TBinParamList::Clone() const
{
    return std::make_unique<TBinParamList>(*this);
}

// --- TBinMsgArgObj ----------------------------------------------------------------------------

TBinMsgArgObj::TBinMsgArgObj()
    : m_path(std::make_unique<TBinPathObj>()), m_params(std::make_unique<TBinParamList>())
{
}

// The default constructor runs first because Assign writes through m_path and m_params, which must
// already exist.
TBinMsgArgObj::TBinMsgArgObj(const TBinMsgArgObj& other) : TBinMsgArgObj()
{
    Assign(other);
}

TBinMsgArgObj& TBinMsgArgObj::operator=(const TBinMsgArgObj& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

// Overwrites the existing path object, package included, so references from Path() stay valid,
// unlike with TMetaObj::SetPath.
void TBinMsgArgObj::SetPath(const TBinPathObj* path)
{
    *m_path = path ? *path : TBinPathObj();
}

void TBinMsgArgObj::SetParams(const TBinParamList* params)
{
    // Only the contents change, never the list object, so references from Params() remain usable.
    if (params)
        m_params->Assign(*params);
    else
        m_params->Clear();
}

void TBinMsgArgObj::Assign(const TBinMsgArgObj& other)
{
    Header = other.Header;
    Command = other.Command;
    SetPath(other.m_path.get());
    SetParams(other.m_params.get());
}

std::unique_ptr<TBinMsgArgObj> TBinMsgArgObj::Clone() const
{
    return std::make_unique<TBinMsgArgObj>(*this);
}

void TBinMsgArgObj::Swap(TBinMsgArgObj& other) noexcept
{
    // Nothing is allocated, so this cannot throw. References taken from Path() or Params() follow
    // their objects into the other message.
    std::swap(Header, other.Header);
    std::swap(Command, other.Command);
    m_path.swap(other.m_path);
    m_params.swap(other.m_params);
}
