// Field-by-field conversion between the program's parameter messages and the core's messages.
#include "Engines/DuzoApi/DuzoBridges.h"

using namespace vn::duzo;

namespace {

// Package is left out here, and FromCorePath leaves the target's Package untouched.
CorePath ToCorePath(const TBinPathObj& path)
{
    return CorePath{path.Root, path.Form, path.Attr, path.Inst, path.Row};
}

void FromCorePath(const CorePath& source, TBinPathObj& path)
{
    path.Root = source.Root;
    path.Form = source.Form;
    path.Attr = source.Attr;
    path.Inst = source.Inst;
    path.Row = source.Row;
}

// Folds the program's value types into three carriers: Integer for whole numbers, errors and
// booleans, Number for floating-point, date and currency values, Text for strings. Type says which
// one counts, so a new value type needs a case both here and in FromCoreValue.
CoreValue ToCoreValue(const TBinParamObj& param)
{
    const TDuzoValueRec& rec = param.Value;
    CoreValue value;
    value.Type = rec.ValueType;
    value.Locked = rec.Locked;
    value.Reserved1 = rec.Reserved1;
    value.Reserved2 = rec.Reserved2;
    switch (rec.ValueType) {
    case vtSmallInt:
        value.Integer = param.DataInt16();
        break;
    case vtInteger:
    case vtError:
        value.Integer = param.DataInt32();
        break;
    case vtByte:
        value.Integer = param.DataByte();
        break;
    case vtBoolean:
        // Any nonzero value becomes -1: a stored 1 reaches the core as -1, and FromCoreValue
        // accepts either as true.
        value.Integer = param.DataInt16() != 0 ? -1 : 0;
        break;
    case vtSingle:
        value.Number = param.DataSingle();
        break;
    case vtDouble:
    case vtDate:
        value.Number = param.DataDouble();
        break;
    case vtCurrency:
        // Currency crosses as a double, so any precision beyond a double's ends here.
        value.Number = double(param.DataExtended());
        break;
    case vtString:
    case vtEncoded:
        value.Text = rec.Text;
        break;
    // A type without a case still passes its type code and flags; only its data stays behind.
    default:
        break;
    }
    return value;
}

void FromCoreValue(const CoreValue& value, TBinParamObj& param)
{
    switch (value.Type) {
    // The narrowing casts do not check the range: an Integer of 65541 under vtSmallInt would
    // arrive as 5. Values that came from ToCoreValue with the same type fit.
    case vtSmallInt: param.SetAsSmallInt(qint16(value.Integer)); break;
    case vtInteger: param.SetAsInteger(qint32(value.Integer)); break;
    case vtError: param.SetAsError(qint32(value.Integer)); break;
    case vtByte: param.SetAsByte(quint8(value.Integer)); break;
    case vtBoolean: param.SetAsBoolean(value.Integer != 0); break;
    case vtSingle: param.SetAsSingle(float(value.Number)); break;
    case vtDouble: param.SetAsDouble(value.Number); break;
    case vtDate: param.SetAsDate(value.Number); break;
    case vtCurrency: param.SetAsCurrency(value.Number); break;
    case vtString: param.SetAsString(value.Text); break;
    case vtEncoded: param.SetAsEncoded(value.Text); break;
    default:
        // Starting from a fresh record keeps data of the parameter's former type from surviving
        // under the new type code.
        param.Value = TDuzoValueRec();
        param.Value.ValueType = qint16(value.Type);
        break;
    }
    // These must follow the switch, because the default branch replaces the whole record and would
    // wipe flags set earlier.
    param.Value.Locked = value.Locked;
    param.Value.Reserved1 = value.Reserved1;
    param.Value.Reserved2 = value.Reserved2;
}

CoreParam ToCoreParam(const TBinParamObj& param)
{
    CoreParam result;
    result.Kind = param.Meta.Kind;
    result.FieldType = param.Meta.Type().FieldType;
    result.TypeName = param.Meta.Type().TypeName;
    result.Path = ToCorePath(param.Meta.Path());
    result.Value = ToCoreValue(param);
    // Storage is filled only when the parameter has a storage path, and its absence is what
    // FromCoreParam tests. The initialiser is positional: Inst and Page come before Row, and Attr
    // is last, unlike in CorePath, where Attr is third. Reordering the members of CoreStoragePath
    // would silently mix up the numbers.
    if (const TStoragePathObj* s = param.StoragePath())
        result.Storage = CoreStoragePath{s->Package, s->Root, s->Form,  s->Inst,    s->Page,
                                         s->Row,     s->Field, s->Group, s->Endless, s->Attr};
    return result;
}

void FromCoreParam(const CoreParam& source, TBinParamObj& param)
{
    param.Meta.Kind = quint8(source.Kind);
    param.Meta.Type().FieldType = quint8(source.FieldType);
    param.Meta.Type().TypeName = source.TypeName;
    FromCorePath(source.Path, param.Meta.Path());
    FromCoreValue(source.Value, param);
    if (!source.Storage) {
        // Removes a storage path the parameter may already have, so absence in the core's message
        // is carried over too.
        param.SetStoragePath(nullptr);
        return;
    }
    const CoreStoragePath& s = *source.Storage;
    TStoragePathObj storage;
    storage.Root = s.Root;
    storage.Form = s.Form;
    storage.Inst = s.Inst;
    storage.Page = s.Page;
    storage.Row = s.Row;
    storage.Field = s.Field;
    storage.Group = s.Group;
    storage.Endless = s.Endless;
    storage.Attr = s.Attr;
    param.SetStoragePath(&storage);
    // Package is written to the parameter's own storage path, which is certain to exist only after
    // the SetStoragePath call above; before it, StoragePath() may be null.
    param.StoragePath()->Package = s.Package;
}

} // namespace

CoreMessage ToCoreMessage(const TBinMsgArgObj& message)
{
    CoreMessage result;
    result.Header = message.Header;
    result.Command = message.Command;
    result.Path = ToCorePath(message.Path());
    // Parameters keep their order, which matters because commands find them by index, as with
    // Item(1) of the debug log command.
    for (int i = 0; i < message.Params().Count(); ++i)
        result.Params.append(ToCoreParam(message.Params().Item(i)));
    return result;
}

void FromCoreMessage(const CoreMessage& source, TBinMsgArgObj& message)
{
    message.Header = source.Header;
    message.Command = source.Command;
    FromCorePath(source.Path, message.Path());
    // Cleared first so that the reply replaces the parameters instead of adding to them: a message
    // sent with three and answered with two ends with two.
    message.Params().Clear();
    for (const CoreParam& param : source.Params)
        FromCoreParam(param, message.Params().Add());
}
