/*
 * Encodes and decodes StreamObject trees as the binary component stream: a four-byte signature,
 * then nested objects whose property and child lists each end in a zero byte. BinaryReader moves
 * one position through a byte array, and its reads go through bounds-checked helpers that throw
 * EReadError. BinaryWriter appends to one buffer in the same order, so a change to the layout has
 * to be made in both classes. The free functions at the end wrap the two for byte arrays and
 * devices and join them to the text form.
 */
#include "platform/ComponentStream.h"

#include "platform/Text8.h"

#include <QIODevice>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace vn {

namespace {

// There is no terminating zero, so the reader compares and the writer appends exactly four bytes.
constexpr char kSignature[4] = {'T', 'P', 'F', '0'};

// 80-bit extended (little-endian: 64-bit mantissa with explicit integer bit, then sign and a
// 15-bit exponent of bias 16383) to and from double.
double ExtendedToDouble(const char* bytes)
{
    const quint64 mantissa = qFromLittleEndian<quint64>(bytes);
    const quint16 signExp = qFromLittleEndian<quint16>(bytes + 8);
    const bool negative = signExp & 0x8000;
    const int exponent = signExp & 0x7FFF;
    double value = 0;
    // Shifting out the explicit integer bit leaves the fraction, which is zero for infinity and
    // nonzero for NaN. A finite value is the mantissa times 2^(exponent - 16383 - 63): for 1.0 the
    // mantissa is 2^63 and the exponent 16383, so ldexp(2^63, -63) gives 1. Converting the
    // mantissa to double rounds its 64 bits to 53.
    if (exponent == 0x7FFF)
        value = (mantissa << 1) == 0 ? HUGE_VAL : std::nan("");
    else if (mantissa != 0)
        value = std::ldexp(double(mantissa), exponent - 16383 - 63);
    return negative ? -value : value;
}

QByteArray DoubleToExtended(double value)
{
    char bytes[10] = {};
    // signbit also sees the sign of -0.0, which a comparison with zero would miss.
    quint16 signExp = std::signbit(value) ? 0x8000 : 0;
    quint64 mantissa = 0;
    if (std::isnan(value)) {
        signExp |= 0x7FFF;
        mantissa = 0xC000000000000000ULL;
    } else if (std::isinf(value)) {
        signExp |= 0x7FFF;
        mantissa = 0x8000000000000000ULL;
    } else if (value != 0) {
        int e = 0;
        const double m = std::frexp(std::fabs(value), &e); // 0.5 <= m < 1
        // As m is at least 0.5 and below 1, the product lies from 2^63 up to but not including
        // 2^64, so the integer bit is set and the result fits in 64 bits. For 1.0, frexp gives m =
        // 0.5 and e = 1, hence mantissa 2^63 and exponent 1 - 1 + 16383 = 16383.
        mantissa = quint64(std::ldexp(m, 64));
        signExp |= quint16(e - 1 + 16383);
    }
    qToLittleEndian(mantissa, bytes);
    qToLittleEndian(signExp, bytes + 8);
    return QByteArray(bytes, 10);
}

// Keeps a reference to the caller's array, not a copy, so the array must outlive the reader.
class BinaryReader
{
public:
    BinaryReader(const QByteArray& data, qsizetype pos) : m_data(data), m_pos(pos) {}

    qsizetype Pos() const { return m_pos; }

    StreamObject ReadRoot()
    {
        const char* sig = Take(4);
        if (std::memcmp(sig, kSignature, 4) != 0)
            Fail(QStringLiteral("Invalid stream format"));
        return ReadObject(0);
    }

private:
    [[noreturn]] void Fail(const QString& what) const
    {
        throw EReadError(QStringLiteral("%1 (offset %2)").arg(what).arg(m_pos));
    }

    // Comparing count with the bytes left, rather than adding it to m_pos first, keeps a huge
    // count from overflowing. The position moves only on success, so the error gives the offset
    // where the read began. The result points into m_data, and callers copy what they keep.
    const char* Take(qsizetype count)
    {
        if (count < 0 || count > m_data.size() - m_pos)
            Fail(QStringLiteral("Stream read error"));
        const char* p = m_data.constData() + m_pos;
        m_pos += count;
        return p;
    }
    quint8 Byte() { return quint8(*Take(1)); }
    quint8 PeekByte()
    {
        if (m_pos >= m_data.size())
            Fail(QStringLiteral("Stream read error"));
        return quint8(m_data.at(m_pos));
    }
    template <typename T> T Little() { return qFromLittleEndian<T>(Take(sizeof(T))); }

    // Checks the length here, before Take, so that the error can name the bad length; a negative
    // one is refused too.
    qsizetype Length32()
    {
        const qint32 length = Little<qint32>();
        if (length < 0 || length > m_data.size() - m_pos)
            Fail(QStringLiteral("Invalid stream format: length %1 past the end").arg(length));
        return length;
    }
    QString ShortString()
    {
        const quint8 length = Byte();
        return FromText8(QByteArray(Take(length), length));
    }
    // Consumes the zero byte that closes a list and leaves any other byte for the item that
    // follows. This relies on an item starting with a nonzero byte, such as the length of its
    // name.
    bool EndOfList()
    {
        if (PeekByte() != 0)
            return false;
        ++m_pos;
        return true;
    }

    StreamObject ReadObject(int depth)
    {
        if (depth > kMaxStreamDepth)
            Fail(QStringLiteral("Invalid stream format: nesting too deep"));
        StreamObject object;
        const quint8 prefix = PeekByte();
        // A high half of 0xF marks a flags prefix with the flags in the low half, so 0xF1 means
        // flags 1. Any other byte stays unread, because it is already the length byte of the class
        // name.
        if ((prefix & 0xF0) == 0xF0) {
            ++m_pos;
            object.Flags = prefix & 0x0F;
            if (object.Flags & ffChildPos) {
                const StreamValue pos = ReadValue(depth + 1);
                if (!pos.IsInteger())
                    Fail(QStringLiteral("Invalid stream format: child position"));
                object.ChildPos = pos.Int;
            }
        }
        object.ClassName = ShortString();
        object.Name = ShortString();
        // Two lists follow the names, each with its own end mark: first the properties, then the
        // children. An object with neither still ends in two zero bytes.
        ReadProperties(object.Properties, depth + 1);
        while (!EndOfList())
            object.Children.push_back(ReadObject(depth + 1));
        return object;
    }

    // The values are at level `level`.
    void ReadProperties(std::vector<StreamProperty>& properties, int level)
    {
        while (!EndOfList()) {
            StreamProperty property;
            property.Name = ShortString();
            property.Value = ReadValue(level);
            properties.push_back(std::move(property));
        }
    }

    QString ReadText(ValueType type)
    {
        if (type == ValueType::String || type == ValueType::Ident)
            return ShortString();
        if (type == ValueType::WString) {
            // The length counts UTF-16 units, not bytes. It is doubled in 64 bits, because a
            // length near the 32-bit limit would overflow otherwise.
            const qint32 chars = Little<qint32>();
            if (chars < 0 || qint64(chars) * 2 > m_data.size() - m_pos)
                Fail(QStringLiteral("Invalid stream format: length %1 past the end").arg(chars));
            const char* p = Take(qsizetype(chars) * 2);
            QString text(chars, Qt::Uninitialized);
            // Reading unit by unit puts the bytes in host order and needs no alignment of p.
            for (qint32 i = 0; i < chars; ++i)
                text[i] = QChar(qFromLittleEndian<quint16>(p + 2 * i));
            return text;
        }
        const qsizetype n = Length32();
        const char* p = Take(n);
        return type == ValueType::Utf8String ? FromUtf8Text(QByteArrayView(p, n)) : FromText8(QByteArray(p, n));
    }

    StreamValue ReadValue(int depth);
    void ReadCollection(StreamValue& v, int depth);

    const QByteArray& m_data;
    qsizetype m_pos;
};

// Reads the tag byte and then the payload that the tag calls for. Lists and collections come back
// here with a greater depth, so the check at the top bounds the recursion whatever the input
// holds.
StreamValue BinaryReader::ReadValue(int depth)
{
    if (depth > kMaxStreamDepth)
        Fail(QStringLiteral("Invalid stream format: nesting too deep"));
    StreamValue v;
    const quint8 tag = Byte();
    // Must come before the cast to ValueType, so that the switch sees no tag above the last known
    // one.
    if (tag > quint8(ValueType::Double))
        Fail(QStringLiteral("Invalid stream format: unknown value type %1").arg(tag));
    v.Type = ValueType(tag);
    switch (v.Type) {
    case ValueType::Null:
        Fail(QStringLiteral("Invalid stream format: value missing"));
    case ValueType::List:
        while (!EndOfList())
            v.List.push_back(ReadValue(depth + 1));
        break;
    // The signed types extend the sign into the 64-bit Int: the byte 0xFF under Int8 becomes -1,
    // not 255.
    case ValueType::Int8: v.Int = Little<qint8>(); break;
    case ValueType::Int16: v.Int = Little<qint16>(); break;
    case ValueType::Int32: v.Int = Little<qint32>(); break;
    case ValueType::Int64:
    case ValueType::Currency: v.Int = Little<qint64>(); break;
    case ValueType::Extended:
        // The ten raw bytes are kept beside the rounded double, so that the writer can put an
        // unchanged value back bit for bit.
        v.RawExtended = QByteArray(Take(10), 10);
        v.Float = ExtendedToDouble(v.RawExtended.constData());
        break;
    case ValueType::Double:
    case ValueType::Date: v.Float = Little<double>(); break;
    case ValueType::Single: v.Float = Little<float>(); break;
    case ValueType::String:
    case ValueType::Ident:
    case ValueType::LString:
    case ValueType::Utf8String:
    case ValueType::WString: v.Text = ReadText(v.Type); break;
    case ValueType::False:
    case ValueType::True:
    case ValueType::Nil: break;
    case ValueType::Binary: {
        const qsizetype n = Length32();
        v.Bytes = QByteArray(Take(n), n);
        break;
    }
    case ValueType::Set:
        // A set has no count: its names follow one another until an empty one, which is a single
        // zero byte.
        for (QString item = ShortString(); !item.isEmpty(); item = ShortString())
            v.Items.append(item);
        break;
    case ValueType::Collection: ReadCollection(v, depth); break;
    }
    return v;
}

void BinaryReader::ReadCollection(StreamValue& v, int depth)
{
    while (!EndOfList()) {
        StreamCollectionItem item;
        const quint8 next = PeekByte();
        // An item may begin with an integer that is its index. The tag is only peeked at, because
        // ReadValue has to read it again as part of the value.
        if (next == quint8(ValueType::Int8) || next == quint8(ValueType::Int16) || next == quint8(ValueType::Int32)) {
            item.HasIndex = true;
            item.Index = ReadValue(depth + 1);
        }
        // With or without an index, a List tag opens the item's properties. They end in one zero
        // byte, and another one after the last item ends the collection.
        if (Byte() != quint8(ValueType::List))
            Fail(QStringLiteral("Invalid stream format: collection item"));
        ReadProperties(item.Properties, depth + 1);
        v.Collection.push_back(std::move(item));
    }
}

class BinaryWriter
{
public:
    QByteArray& Out() { return m_out; }

    // Recurses without a depth check of its own; WriteComponentBinary tests the whole tree before
    // calling it.
    void WriteObject(const StreamObject& object)
    {
        // A child without class name would read as the end of its parent's children.
        if (object.ClassName.isEmpty())
            throw EWriteError(QStringLiteral("An object without class name cannot be written"));
        // A class name of 240 bytes or more starts with a length byte that reads as the flags
        // prefix, so such an object gets a prefix even without flags.
        if (object.Flags != 0 || ToText8(object.ClassName).size() >= 0xF0) {
            m_out.append(char(0xF0 | (object.Flags & 0x0F)));
            // The position has to come directly after the prefix and before the class name, where
            // ReadObject looks for it when this flag is set.
            if (object.Flags & ffChildPos)
                WriteValue(StreamValue::Integer(object.ChildPos));
        }
        ShortString(object.ClassName);
        ShortString(object.Name);
        WriteProperties(object.Properties);
        for (const auto& child : object.Children)
            WriteObject(child);
        m_out.append('\0');
    }

private:
    template <typename T> void Little(T value)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(value, bytes);
        m_out.append(bytes, sizeof(T));
    }
    void Tag(ValueType type) { m_out.append(char(type)); }
    // The limit applies to the converted bytes, since the length has to fit in one byte. Longer
    // names raise an error instead of being cut, as a shortened name would refer to something
    // else.
    void ShortString(const QString& text)
    {
        if (!IsText8Representable(text))
            throw EWriteError(QStringLiteral("Name not representable in the stream: %1").arg(text.left(40)));
        const QByteArray bytes = ToText8(text);
        if (bytes.size() > 255)
            throw EWriteError(QStringLiteral("Name too long for the stream: %1").arg(text.left(40)));
        m_out.append(char(bytes.size()));
        m_out.append(bytes);
    }
    void WriteProperties(const std::vector<StreamProperty>& properties)
    {
        for (const auto& p : properties) {
            ShortString(p.Name);
            WriteValue(p.Value);
        }
        m_out.append('\0');
    }
    void WriteString(const StreamValue& v);
    void WriteValue(const StreamValue& v);

    QByteArray m_out;
};

void BinaryWriter::WriteString(const StreamValue& v)
{
    // Chooses the narrowest tag that can hold the text. A String of 300 representable characters
    // becomes LString, while one with a character outside Text8 becomes WString whatever its
    // length. The wide test comes first so that such text never reaches ToText8. WString and
    // Utf8String keep their tags.
    ValueType type = v.Type;
    if ((type == ValueType::String || type == ValueType::LString) && !IsText8Representable(v.Text))
        type = ValueType::WString;
    if (type == ValueType::String && v.Text.size() > 255)
        type = ValueType::LString;
    Tag(type);
    if (type == ValueType::String) {
        ShortString(v.Text);
    } else if (type == ValueType::WString) {
        Little<qint32>(qint32(v.Text.size()));
        for (QChar c : v.Text)
            Little<quint16>(c.unicode());
    } else {
        const QByteArray bytes = type == ValueType::Utf8String ? v.Text.toUtf8() : ToText8(v.Text);
        Little<qint32>(qint32(bytes.size()));
        m_out.append(bytes);
    }
}

void BinaryWriter::WriteValue(const StreamValue& v)
{
    if (v.IsString()) {
        // Strings leave before the tag is written, because WriteString may pick another tag than
        // v.Type.
        WriteString(v);
        return;
    }
    Tag(v.Type);
    switch (v.Type) {
    case ValueType::Null:
        throw EWriteError(QStringLiteral("A property without value cannot be written"));
    case ValueType::List:
        for (const auto& item : v.List)
            WriteValue(item);
        m_out.append('\0');
        break;
    // The tag alone sets the width, so Type must be wide enough for Int: 300 tagged as Int8 would
    // go out as 44.
    case ValueType::Int8: Little<qint8>(qint8(v.Int)); break;
    case ValueType::Int16: Little<qint16>(qint16(v.Int)); break;
    case ValueType::Int32: Little<qint32>(qint32(v.Int)); break;
    case ValueType::Int64:
    case ValueType::Currency: Little<qint64>(v.Int); break;
    case ValueType::Extended:
        // The raw bytes are used only while they still decode to Float. Once Float has been
        // changed, or if it is NaN and so equals nothing, the bytes are made afresh from the
        // double.
        if (v.RawExtended.size() == 10 && ExtendedToDouble(v.RawExtended.constData()) == v.Float)
            m_out.append(v.RawExtended);
        else
            m_out.append(DoubleToExtended(v.Float));
        break;
    case ValueType::Double:
    case ValueType::Date: Little<double>(v.Float); break;
    case ValueType::Single: Little<float>(float(v.Float)); break;
    case ValueType::Ident: ShortString(v.Text); break;
    case ValueType::Binary:
        Little<qint32>(qint32(v.Bytes.size()));
        m_out.append(v.Bytes);
        break;
    case ValueType::Set:
        for (const auto& item : v.Items)
            ShortString(item);
        m_out.append('\0');
        break;
    case ValueType::Collection:
        for (const auto& item : v.Collection) {
            // The reader knows an item's index by its tag: only the three short integer tags.
            if (item.HasIndex && item.Index.Type != ValueType::Int8 && item.Index.Type != ValueType::Int16 &&
                item.Index.Type != ValueType::Int32)
                throw EWriteError(QStringLiteral("A collection index must be a 32-bit integer"));
            if (item.HasIndex)
                WriteValue(item.Index);
            Tag(ValueType::List);
            WriteProperties(item.Properties);
        }
        m_out.append('\0');
        break;
    default: break; // False, True, Nil: the tag alone
    }
}

} // namespace

// Reads one stream starting at pos and moves pos just past it, so streams lying back to back can
// be read in turn. If reading throws, pos keeps its old value.
StreamObject ReadComponentBinary(const QByteArray& data, qsizetype& pos)
{
    BinaryReader reader(data, pos);
    StreamObject object = reader.ReadRoot();
    pos = reader.Pos();
    return object;
}

StreamObject ReadComponentBinary(const QByteArray& data)
{
    qsizetype pos = 0;
    return ReadComponentBinary(data, pos);
}

StreamObject ReadComponentBinary(QIODevice& device)
{
    const qint64 start = device.pos();
    // The length of the object is not known beforehand, so everything left is read and the device
    // is then set back to the first byte after the object. A start of 100 and an object of 40
    // bytes leave it at 140. The device must therefore support seeking.
    const QByteArray data = device.readAll();
    qsizetype pos = 0;
    StreamObject object = ReadComponentBinary(data, pos);
    if (!device.seek(start + pos))
        throw EReadError(QStringLiteral("Stream read error"));
    return object;
}

QByteArray WriteComponentBinary(const StreamObject& object)
{
    // Checked before any output, since BinaryWriter recurses as deep as the tree goes.
    if (ExceedsStreamDepth(object))
        throw EWriteError(QStringLiteral("Objects nested too deep"));
    BinaryWriter writer;
    writer.Out().append(kSignature, 4);
    writer.WriteObject(object);
    return writer.Out();
}

void WriteComponentBinary(QIODevice& device, const StreamObject& object)
{
    // The whole stream is built first, so an object that cannot be encoded throws before the
    // device is touched.
    const QByteArray data = WriteComponentBinary(object);
    if (device.write(data) != data.size())
        throw EWriteError(QStringLiteral("Stream write error"));
}

QString ObjectBinaryToText(const QByteArray& data)
{
    return WriteComponentText(ReadComponentBinary(data));
}

QByteArray ObjectTextToBinary(const QString& text)
{
    return WriteComponentBinary(ReadComponentText(text));
}

} // namespace vn
