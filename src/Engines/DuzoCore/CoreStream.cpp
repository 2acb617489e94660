/*
 * Turns a CoreMessage into a flat run of bytes and back. WriteCoreMessage puts the header,
 * command, path and parameter count first, then WriteCoreParam appends each parameter;
 * ReadCoreMessage and ReadCoreParam take the same fields in the same order. Fields carry no tags,
 * so a write function and its read function have to change together. Every read passes through
 * Need, which raises EStreamError before a byte beyond the end is touched.
 */
#include "Engines/DuzoCore/CoreStream.h"

#include "platform/Text8.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vn::duzo {

void StreamWriter::Text(const QString& text)
{
    // The count is taken after the conversion, since it announces bytes and not QString
    // characters.
    const QByteArray ansi = vn::ToText8(text);
    Put<qint32>(qint32(ansi.size()));
    bytes.append(ansi);
}

QString StreamReader::Text()
{
    const qint32 count = Get<qint32>();
    if (count <= 0)
        return QString();
    Need(count);
    const QString text = vn::FromText8(m_data.constData() + m_pos, count);
    m_pos += count;
    return text;
}

void StreamReader::Raw(unsigned char* target, int count)
{
    Need(count);
    std::memcpy(target, m_data.constData() + m_pos, size_t(count));
    m_pos += count;
}

// Only checks; the callers move the position after their copy. A request for exactly what remains
// passes.
void StreamReader::Need(qsizetype count) const
{
    if (count > Remaining())
        throw EStreamError(QStringLiteral("TBinMsgArgObj.ReadFromStream: the stream ends early"));
}

// Writer and reader both size the value by this function, which keeps them in step. A type that
// yields 0 has no value bytes; a text travels in the parameter's text slot instead.
int StreamValueByteCount(int valueType)
{
    switch (valueType) {
    case vtSmallInt:
        return 2;
    case vtInteger:
    case vtSingle:
    case vtError:
        return 4;
    case vtDouble:
    case vtDate:
        return 8;
    case vtCurrency:
        return 10;
    case vtBoolean:
    case vtByte:
        return 1;
    default:
        return 0;
    }
}

bool StreamHasValueBytes(int command)
{
    return command != cmdGetMeta && command != cmdListFileForms;
}

void PutExtended(unsigned char* tenBytes, long double number)
{
    std::memset(tenBytes, 0, 10);
    quint16 signExp = std::signbit(number) ? 0x8000 : 0;
    quint64 mantissa = 0;
    if (std::isnan(number) || std::isinf(number)) {
        // Both use the highest exponent; the bits below the leading one tell NaN (some set) from
        // infinity (none set).
        signExp |= 0x7FFF;
        mantissa = std::isnan(number) ? 0xC000000000000000ULL : 0x8000000000000000ULL;
    } else if (number != 0) {
        // frexp gives a fraction in [0.5, 1), so scaling by 2^64 always sets the explicit leading
        // bit; the exponent drops by one to match. For -2.5 the fraction is 0.625 and the exponent
        // 2: mantissa 0xA000000000000000, sign and exponent 0xC000. Zero skips this and keeps only
        // its sign.
        int exponent = 0;
        const long double fraction = std::frexp(std::fabs(number), &exponent); // in [0.5, 1)
        mantissa = quint64(std::ldexp(fraction, 64));
        signExp |= quint16(std::clamp(exponent - 1 + 16383, 1, 0x7FFE));
    }
    qToLittleEndian(mantissa, tenBytes);
    qToLittleEndian(signExp, tenBytes + 8);
}

long double GetExtended(const unsigned char* tenBytes)
{
    const quint64 mantissa = qFromLittleEndian<quint64>(tenBytes);
    const quint16 signExp = qFromLittleEndian<quint16>(tenBytes + 8);
    const int exponent = signExp & 0x7FFF;
    long double result = 0;
    // The shift drops the explicit leading bit, so only the fraction bits decide between NaN and
    // infinity.
    if (exponent == 0x7FFF)
        result = (mantissa << 1) != 0 ? std::numeric_limits<long double>::quiet_NaN()
                                      : std::numeric_limits<long double>::infinity();
    else if (mantissa != 0)
        result = std::ldexp((long double)mantissa, exponent - 16383 - 63);
    return (signExp & 0x8000) ? -result : result;
}

namespace {

void WriteCorePath(StreamWriter& w, const QString& package, const CorePath& path)
{
    w.Text(package);
    for (qint32 number : {path.Root, path.Form, path.Attr, path.Inst, path.Row})
        w.Put<qint32>(number);
}

// Each number is read in its own statement because the order of the calls is the order in the
// stream.
CorePath ReadCorePath(StreamReader& r)
{
    r.Text(); // the package: the core has no use for it
    CorePath path;
    path.Root = r.Get<qint32>();
    path.Form = r.Get<qint32>();
    path.Attr = r.Get<qint32>();
    path.Inst = r.Get<qint32>();
    path.Row = r.Get<qint32>();
    return path;
}

void WriteCoreValueBytes(StreamWriter& w, const CoreValue& value)
{
    // Ten bytes hold the largest value, a Currency; only the count for the type is written.
    unsigned char data[10] = {};
    switch (value.Type) {
    case vtSmallInt: qToLittleEndian<qint16>(qint16(value.Integer), data); break;
    case vtInteger:
    case vtError: qToLittleEndian<qint32>(qint32(value.Integer), data); break;
    case vtSingle: qToLittleEndian<float>(float(value.Number), data); break;
    case vtDouble:
    case vtDate: qToLittleEndian<double>(value.Number, data); break;
    case vtCurrency: PutExtended(data, value.Number); break;
    case vtBoolean: data[0] = value.Integer != 0 ? 1 : 0; break;
    case vtByte: data[0] = quint8(value.Integer); break;
    default: break;
    }
    w.Raw(data, StreamValueByteCount(value.Type));
}

void ReadCoreValueBytes(StreamReader& r, CoreValue& value)
{
    // The value's Type must already be set, as it decides how many bytes are taken and which
    // member receives them.
    unsigned char data[10] = {};
    r.Raw(data, StreamValueByteCount(value.Type));
    switch (value.Type) {
    case vtSmallInt: value.Integer = qFromLittleEndian<qint16>(data); break;
    case vtInteger:
    case vtError: value.Integer = qFromLittleEndian<qint32>(data); break;
    case vtSingle: value.Number = qFromLittleEndian<float>(data); break;
    case vtDouble:
    case vtDate: value.Number = qFromLittleEndian<double>(data); break;
    case vtCurrency: value.Number = double(GetExtended(data)); break;
    // The stream holds 1 for true, but values hold -1 as MakeBoolean does; SameValue compares the
    // integers, so a 1 here would differ from a true made in the core.
    case vtBoolean: value.Integer = data[0] != 0 ? -1 : 0; break;
    case vtByte: value.Integer = data[0]; break;
    default: break;
    }
}

// The smallest parameter has an empty package, an empty text, no value bytes and no storage path:
// 8 bytes for kind and field type, 24 for the path, 8 for the four words, 4 for the text count and
// 1 for the storage flag. That is the 45 of kMinStreamParamBytes, which must follow any change of
// this layout.
void WriteCoreParam(StreamWriter& w, const CoreParam& param, bool valueBytes)
{
    w.Put<qint32>(param.Kind & 0xFF);
    w.Put<qint32>(param.FieldType & 0xFF);
    WriteCorePath(w, QString(), param.Path);
    const CoreValue& v = param.Value;
    for (qint16 word : {qint16(v.Type), v.Locked, v.Reserved1, v.Reserved2})
        w.Put<qint16>(word);
    // The text slot is written for every type, empty where the value is no text, so the reader can
    // take it without a condition.
    w.Text(v.Type == vtString || v.Type == vtEncoded ? v.Text : QString());
    if (valueBytes)
        WriteCoreValueBytes(w, v);
    w.Put<quint8>(param.Storage ? 1 : 0);
    if (!param.Storage)
        return;
    const CoreStoragePath& s = *param.Storage;
    w.Text(s.Package);
    w.Put<qint32>(s.Root);
    w.Text(s.Form);
    for (qint32 number : {s.Inst, s.Page, s.Row, s.Field})
        w.Put<qint32>(number);
    for (const QString* text : {&s.Group, &s.Endless, &s.Attr})
        w.Text(*text);
}

CoreParam ReadCoreParam(StreamReader& r, bool valueBytes)
{
    CoreParam param;
    param.Kind = r.Get<qint32>() & 0xFF;
    param.FieldType = r.Get<qint32>() & 0xFF;
    param.Path = ReadCorePath(r);
    CoreValue& v = param.Value;
    v.Type = r.Get<qint16>();
    v.Locked = r.Get<qint16>();
    v.Reserved1 = r.Get<qint16>();
    v.Reserved2 = r.Get<qint16>();
    // Read before the type is looked at, so that the position moves past the text even when it is
    // dropped.
    const QString text = r.Text();
    if (v.Type == vtString || v.Type == vtEncoded)
        v.Text = text;
    if (valueBytes)
        ReadCoreValueBytes(r, v);
    if (r.Get<quint8>() == 0)
        return param;
    CoreStoragePath s;
    s.Package = r.Text();
    s.Root = r.Get<qint32>();
    s.Form = r.Text();
    s.Inst = r.Get<qint32>();
    s.Page = r.Get<qint32>();
    s.Row = r.Get<qint32>();
    s.Field = r.Get<qint32>();
    s.Group = r.Text();
    s.Endless = r.Text();
    s.Attr = r.Text();
    param.Storage = s;
    return param;
}

} // namespace

QByteArray WriteCoreMessage(const CoreMessage& message)
{
    StreamWriter w;
    w.Put<qint32>(message.Header);
    w.Put<qint32>(message.Command);
    WriteCorePath(w, QString(), message.Path);
    w.Put<qint32>(qint32(message.Params.size()));
    for (const CoreParam& param : message.Params)
        WriteCoreParam(w, param, StreamHasValueBytes(message.Command));
    return w.bytes;
}

void ReadCoreMessage(const QByteArray& bytes, CoreMessage& message)
{
    StreamReader r(bytes);
    // Filled in a local message and moved out at the end, so an exception midway leaves the
    // caller's message as it was.
    CoreMessage read;
    read.Header = r.Get<qint32>();
    read.Command = r.Get<qint32>();
    read.Path = ReadCorePath(r);
    const qint32 count = r.Get<qint32>();
    // Refuses a false count before the loop: with 100 bytes left at most 2 parameters fit, so a
    // count of 3 raises. Asking for one byte more than remains makes Need throw the usual
    // exception. A negative count reads as no parameters.
    if (count > 0 && qsizetype(count) > r.Remaining() / kMinStreamParamBytes)
        r.Need(r.Remaining() + 1);
    for (qint32 i = 0; i < count; ++i)
        read.Params.append(ReadCoreParam(r, StreamHasValueBytes(read.Command)));
    message = std::move(read);
}

} // namespace vn::duzo
