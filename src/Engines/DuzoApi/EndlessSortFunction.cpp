// EndlessSort: sorts the rows of an endless block of the caller's form instance by one or more
// columns. The core has no row-moving command, so every value of a row is read, the rows are
// sorted in memory and each value that moved is written to its new row.
#include "Engines/DuzoApi/StandardFormFunctions.h"

#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DuzoExternalFunction.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "Engines/DuzoApi/DuzoValues.h"

#include <algorithm>
#include <optional>

using namespace vn::duzo;

namespace {

struct TSortKey
{
    int Column = 0; // 1-based position of the field within the row
    bool Ascending = true;
};

// A value read before the rows moved: where it was and what it held, locked flag included.
struct TKeptValue
{
    TBinPathObj Path;
    TBinParamObj Value;
};

// A field of a row: its "value" attribute, which the keys compare, and the field's other
// attributes, which move with it.
struct TLocalField
{
    int FieldType = ftString;
    TKeptValue Value;
    std::vector<TKeptValue> Others;
};

struct TLocalRows
{
    std::vector<TLocalField> Fields;
    int Row = 0; // the row's number before sorting
};

// Keys in the engine's list syntax: "[(1,true),(3,false)]"; none when a column is below 1.
std::optional<std::vector<TSortKey>> ParseKeys(const QString& text)
{
    QStringList items;
    SplitDuzoList(items, text, false, false);
    std::vector<TSortKey> keys;
    for (const QString& item : items) {
        QStringList parts;
        SplitDuzoTuple(parts, item.trimmed(), true, false);
        const int column = parts.value(0).trimmed().toInt();
        if (column < 1)
            return std::nullopt;
        keys.push_back({column, parts.value(1).trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0});
    }
    return keys;
}

std::optional<TKeptValue> ReadKept(const TBinPathObj& path)
{
    const std::unique_ptr<TBinMsgArgObj> reply = QueryDuzoValue(TDuzoAddress(path, true));
    if (!reply || reply->Params().Count() == 0)
        return std::nullopt;
    return TKeptValue{path, reply->Params().Item(0)};
}

std::vector<TKeptValue> ReadOtherAttributes(const TBinPathObj& field, int valueAttr)
{
    std::vector<TKeptValue> kept;
    TBinMsgArgObj children;
    children.SetPath(&field);
    if (!GetDuzoInterface().GetChildren(children))
        return kept;
    for (int i = 0; i < children.Params().Count(); ++i) {
        const TBinPathObj& path = children.Params().Item(i).Meta.Path();
        if (path.Attr == valueAttr)
            continue;
        if (std::optional<TKeptValue> value = ReadKept(path))
            kept.push_back(std::move(*value));
    }
    return kept;
}

TLocalRows ReadRow(const TBinPathObj& rowPath, int row)
{
    TLocalRows result;
    result.Row = row;
    TBinMsgArgObj children;
    children.SetPath(&rowPath);
    if (!GetDuzoInterface().GetChildren(children))
        return result;
    for (int i = 0; i < children.Params().Count(); ++i) {
        const TBinParamObj& child = children.Params().Item(i);
        if (child.Meta.Kind != akField)
            continue;
        bool found = false;
        const std::unique_ptr<TBinPathObj> valuePath = child.Meta.Path().ExtendWithAttribute(QStringLiteral("value"), &found);
        std::optional<TKeptValue> value = found ? ReadKept(*valuePath) : std::nullopt;
        if (!value)
            continue;
        const int fieldType = GetDuzoInterface().GetFieldType(*valuePath);
        result.Fields.push_back({fieldType, std::move(*value), ReadOtherAttributes(child.Meta.Path(), valuePath->Attr)});
    }
    return result;
}

template <typename T>
int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Values of one value type.
int CompareSameType(const TLocalField& a, const TLocalField& b)
{
    const TBinParamObj& x = a.Value.Value;
    const TBinParamObj& y = b.Value.Value;
    switch (x.GetValueType()) {
    case vtSmallInt: return Order(x.DataInt16(), y.DataInt16());
    case vtInteger: return Order(x.DataInt32(), y.DataInt32());
    case vtByte: return Order(x.DataByte(), y.DataByte());
    case vtSingle: return Order(x.DataSingle(), y.DataSingle());
    case vtDouble:
    case vtDate: return Order(x.DataDouble(), y.DataDouble());
    case vtCurrency: return Order(x.DataExtended(), y.DataExtended());
    case vtBoolean: return Order(x.DataInt16() != 0, y.DataInt16() != 0);
    case vtString: return Order(x.Value.Text.compare(y.Value.Text), 0);
    case vtEncoded:
        if (a.FieldType == ftSsn)
            return Order(x.Value.Text.compare(y.Value.Text), 0);
        if (a.FieldType == ftDate)
            return Order(x.GetAsDate(), y.GetAsDate());
        return 0;
    default: return 0;
    }
}

bool IsEmptyValueType(int valueType)
{
    // 1 is the null value of the core's older value numbering.
    return valueType == vtNone || valueType == 1 || valueType == vtNothing || valueType == vtUndefined;
}

// Key by key; empty values come before others. Two values of different non-empty types make the
// rows equal without looking at further keys.
int CompareRows(const TLocalRows& a, const TLocalRows& b, const std::vector<TSortKey>& keys)
{
    for (const TSortKey& key : keys) {
        const size_t index = size_t(key.Column - 1);
        if (index >= a.Fields.size() || index >= b.Fields.size())
            continue;
        const int direction = key.Ascending ? 1 : -1;
        const TLocalField& fa = a.Fields[index];
        const TLocalField& fb = b.Fields[index];
        const int typeA = fa.Value.Value.GetValueType();
        const int typeB = fb.Value.Value.GetValueType();
        if (typeA == typeB) {
            if (const int order = CompareSameType(fa, fb))
                return order * direction;
            continue;
        }
        const bool emptyA = IsEmptyValueType(typeA);
        const bool emptyB = IsEmptyValueType(typeB);
        if (emptyA != emptyB)
            return (emptyA ? -1 : 1) * direction;
        return 0;
    }
    return 0;
}

// Writes the value to the same attribute at the new row. An entered value arrives locked. A
// computed value is written as well and then unlocked, so that it stays computed: a value the
// core does not compute again (one a form handler wrote) still belongs to the row it came with.
void MoveKept(const TKeptValue& kept, int row)
{
    TBinPathObj path = kept.Path;
    path.Row = row;
    TBinMsgArgObj message;
    message.SetPath(&path);
    message.Params().Add() = kept.Value;
    GetDuzoInterface().Execute(cmdSetData, message);
    if (!kept.Value.IsLocked())
        SetDuzoLocked(TDuzoAddress(path, true), false);
}

bool SortEndlessRows(const TBinPathObj& caller, const QString& formId, int page, const QString& endless,
                     const QString& keysText)
{
    const std::optional<std::vector<TSortKey>> keys = ParseKeys(keysText);
    if (!keys)
        return false;
    const QString pageWord = QStringLiteral("sid%1").arg(page);
    const IDuzoAddressPtr rowCount = NewDuzoAddress(QString(), caller.Root, formId, false, QStringLiteral("RowCount"),
                                                    QString(), -1, endless, QString(), pageWord, caller.Inst);
    if (!rowCount)
        return false;
    std::vector<TLocalRows> rows;
    const int count = GetDuzoInteger(*rowCount);
    for (int row = 0; row < count; ++row) {
        const IDuzoAddressPtr rowAddress = NewDuzoAddress(QString(), caller.Root, formId, false, QString(), QString(),
                                                          row, endless, QString(), pageWord, caller.Inst);
        if (rowAddress)
            rows.push_back(ReadRow(rowAddress->GetBinPath(), row));
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [&keys](const TLocalRows& a, const TLocalRows& b) { return CompareRows(a, b, *keys) < 0; });
    for (int position = 0; position < int(rows.size()); ++position) {
        if (rows[size_t(position)].Row == position)
            continue;
        for (const TLocalField& field : rows[size_t(position)].Fields) {
            MoveKept(field.Value, position);
            for (const TKeptValue& other : field.Others)
                MoveKept(other, position);
        }
    }
    return true;
}

} // namespace

void EndlessSortFunction(const QString&, TDuzoExternalParamAndResult& call)
{
    const auto typeAt = [&call](int index) { return call.GetParam(index).GetValueType(); };
    if (call.ParamCount() != 3 || typeAt(0) != vtInteger || typeAt(1) != vtString || typeAt(2) != vtEncoded) {
        call.SetResultBoolean(false);
        return;
    }
    const int page = call.GetParam(0).GetAsInteger();
    const QString endless = call.GetParam(1).GetAsString();
    const QString keys = DecodeEncoded(call.GetParam(2).GetAsEncoded());
    call.SetResultBoolean(SortEndlessRows(call.CallerPath(), call.CallerFormId(), page, endless, keys));
}
