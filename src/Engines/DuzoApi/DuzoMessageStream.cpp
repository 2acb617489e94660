/*
 * Turns a binary message into a flat byte array and back. The stream holds no field names, so the
 * read functions must take the values in exactly the order and width in which the write functions
 * put them, and a change to one side needs the same change to the other. The command comes before
 * the parameters because it decides whether they carry raw value bytes.
 */
#include "Engines/DuzoApi/DuzoMessageStream.h"

#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoCore/CoreStream.h"

#include <QtEndian>
#include <cstring>

using namespace vn::duzo;

namespace {

using Writer = StreamWriter;
using Reader = StreamReader;

// The package text comes first, then five 32-bit numbers in the order that ReadPath expects.
void WritePath(Writer& w, const TBinPathObj& path)
{
    w.Text(path.Package);
    for (qint32 number : {path.Root, path.Form, path.Attr, path.Inst, path.Row})
        w.Put<qint32>(number);
}

void ReadPath(Reader& r, TBinPathObj& path)
{
    path.Package = r.Text();
    path.Root = r.Get<qint32>();
    path.Form = r.Get<qint32>();
    path.Attr = r.Get<qint32>();
    path.Inst = r.Get<qint32>();
    path.Row = r.Get<qint32>();
}

void WriteParam(Writer& w, const TBinParamObj& param, bool valueBytes)
{
    w.Put<qint32>(param.Meta.Kind);
    w.Put<qint32>(param.Meta.Type().FieldType);
    WritePath(w, param.Meta.Path());
    const TDuzoValueRec& v = param.Value;
    for (qint16 word : {v.ValueType, v.Locked, v.Reserved1, v.Reserved2})
        w.Put<qint16>(word);
    w.Text(v.Text);
    if (valueBytes) {
        // A boolean travels as one byte, 1 or 0. ReadParam widens a non-zero byte to the 16-bit
        // value -1, so a stored 1 comes back as -1.
        if (v.ValueType == vtBoolean)
            w.Put<quint8>(param.DataInt16() != 0 ? 1 : 0);
        else
            w.Raw(v.Data.data(), StreamValueByteCount(v.ValueType));
    }
    const TStoragePathObj* storage = param.StoragePath();
    // This byte tells the reader whether a storage path follows.
    w.Put<quint8>(storage ? 1 : 0);
    if (!storage)
        return;
    w.Text(storage->Package);
    w.Put<qint32>(storage->Root);
    w.Text(storage->Form);
    for (qint32 number : {storage->Inst, storage->Page, storage->Row, storage->Field})
        w.Put<qint32>(number);
    for (const QString* text : {&storage->Group, &storage->Endless, &storage->Attr})
        w.Text(*text);
}

void ReadParam(Reader& r, TBinParamObj& param, bool valueBytes)
{
    // Written as 32 bits but kept in 8: only the low byte survives, so 0x102 would become 2.
    param.Meta.Kind = quint8(r.Get<qint32>() & 0xFF);
    param.Meta.Type().FieldType = quint8(r.Get<qint32>() & 0xFF);
    ReadPath(r, param.Meta.Path());
    TDuzoValueRec& v = param.Value;
    v.ValueType = r.Get<qint16>();
    v.Locked = r.Get<qint16>();
    v.Reserved1 = r.Get<qint16>();
    v.Reserved2 = r.Get<qint16>();
    v.Text = r.Text();
    // Cleared first, so bytes that the value type does not fill, or the whole buffer when no value
    // bytes are sent, read as zero.
    v.Data.fill(0);
    if (valueBytes) {
        if (v.ValueType == vtBoolean)
            qToLittleEndian<qint16>(r.Get<quint8>() != 0 ? -1 : 0, v.Data.data());
        else
            r.Raw(v.Data.data(), StreamValueByteCount(v.ValueType));
    }
    if (r.Get<quint8>() == 0) {
        param.SetStoragePath(nullptr);
        return;
    }
    TStoragePathObj storage;
    storage.Package = r.Text();
    storage.Root = r.Get<qint32>();
    storage.Form = r.Text();
    storage.Inst = r.Get<qint32>();
    storage.Page = r.Get<qint32>();
    storage.Row = r.Get<qint32>();
    storage.Field = r.Get<qint32>();
    storage.Group = r.Text();
    storage.Endless = r.Text();
    storage.Attr = r.Text();
    param.SetStoragePath(&storage);
    param.StoragePath()->Package = storage.Package;
}

} // namespace

QByteArray WriteDuzoMessage(const TBinMsgArgObj& message)
{
    Writer w;
    w.Put<qint32>(message.Header);
    w.Put<qint32>(message.Command);
    WritePath(w, message.Path());
    const TBinParamList& params = message.Params();
    w.Put<qint32>(params.Count());
    for (int i = 0; i < params.Count(); ++i)
        WriteParam(w, params.Item(i), StreamHasValueBytes(message.Command));
    return w.bytes;
}

void ReadDuzoMessage(const QByteArray& bytes, TBinMsgArgObj& message)
{
    Reader r(bytes);
    TBinMsgArgObj read;
    try {
        read.Header = r.Get<qint32>();
        read.Command = r.Get<qint32>();
        ReadPath(r, read.Path());
        // The count is checked against the bytes left before any parameter is created, so a false
        // count cannot start a huge loop. Zero or less reads no parameters.
        const qint32 count = r.Get<qint32>();
        // A larger count than the rest of the stream can hold cannot be real.
        if (count > 0 && qsizetype(count) > r.Remaining() / kMinStreamParamBytes)
            r.Need(r.Remaining() + 1);
        for (qint32 i = 0; i < count; ++i)
            ReadParam(r, read.Params().Add(), StreamHasValueBytes(read.Command));
    } catch (const EStreamError& e) {
        throw EDuzoException(e.Message());
    }
    // Swapped in only after the whole message was read, so an exception leaves the caller's
    // message unchanged.
    message.Swap(read);
}
