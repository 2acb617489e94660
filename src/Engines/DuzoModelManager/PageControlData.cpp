/*
 * Turns label segments and SRU data into little-endian byte blocks and back. Reading goes through
 * a cursor that throws vn::EReadError as soon as a length exceeds the bytes left, and fields must
 * be read in exactly the order the matching writer appends them. Label lists have a single layout,
 * whereas the SRU reader first works out the version and then picks the field widths. Bytes after
 * the last field are ignored.
 */
#include "Engines/DuzoModelManager/PageControlData.h"

#include "platform/ComponentStream.h"
#include "platform/Text8.h"

#include <QtEndian>

namespace {

const QString kSruMarker = QStringLiteral("SruHeader");

// Little-endian reading that checks every length against the bytes left.
class TBlockReader
{
public:
    // Keeps a reference to the block, not a copy, so the block must outlive the reader.
    TBlockReader(const QByteArray& data, const char* what) : m_data(data), m_what(what) {}

    qsizetype Pos() const { return m_pos; }
    void Seek(qsizetype pos) { m_pos = pos; }
    qsizetype Left() const { return m_data.size() - m_pos; }

    template <class T>
    T Read()
    {
        Need(qsizetype(sizeof(T)));
        const T value = qFromLittleEndian<T>(m_data.constData() + m_pos);
        m_pos += qsizetype(sizeof(T));
        return value;
    }

    QByteArray ReadBytes(qint64 count)
    {
        // A negative length has to be refused here: Need would let it pass, as it is smaller than
        // the number of bytes left.
        if (count < 0)
            Fail();
        Need(count);
        const QByteArray bytes = m_data.mid(m_pos, qsizetype(count));
        m_pos += qsizetype(count);
        return bytes;
    }

    void Need(qint64 count) const
    {
        if (count > Left())
            Fail();
    }

    [[noreturn]] void Fail() const
    {
        throw vn::EReadError(QStringLiteral("%1: damaged block").arg(QLatin1String(m_what)));
    }

private:
    const QByteArray& m_data;
    const char* m_what;
    qsizetype m_pos = 0;
};

template <class T>
void Append(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    out.append(bytes, qsizetype(sizeof(T)));
}

void AppendLongString(QByteArray& out, const QString& text)
{
    const QByteArray bytes = vn::ToText8(text);
    Append<qint32>(out, qint32(bytes.size()));
    out.append(bytes);
}

QString ReadLongString(TBlockReader& reader)
{
    return vn::FromText8(reader.ReadBytes(reader.Read<qint32>()));
}

// The smallest a segment can be: empty text and parameter.
constexpr qint64 kMinSegmentSize = 1 + 1 + 2 + 4 + 2 + 1;

} // namespace

// An application command 5 gives 0x700D + 5 = 0x7012, a standard one 0x7005, and any other kind
// keeps the command unchanged. Sums above 0xFFFF wrap around.
quint16 ButtonCommandNumber(int kind, int command)
{
    int offset = 0;
    if (kind == bkApplication)
        offset = 0x700D;
    else if (kind == bkStandard)
        offset = 0x7000;
    return quint16(offset + command);
}

TLabelStringList ReadTextList(const QByteArray& block)
{
    TBlockReader reader(block, "TLabelCtrl.TextList");
    const quint16 count = reader.Read<quint16>();
    // A segment takes at least 11 bytes, so a count of 3 with fewer than 33 bytes left fails
    // before reserve allocates anything for it.
    reader.Need(qint64(count) * kMinSegmentSize);
    TLabelStringList segments;
    segments.reserve(count);
    for (int i = 0; i < count; ++i) {
        TLabelSegment segment;
        segment.Text = vn::FromText8(reader.ReadBytes(reader.Read<quint8>()));
        segment.Data.Kind = reader.Read<quint8>();
        segment.Data.Command = reader.Read<quint16>();
        segment.Data.CommandParam = ReadLongString(reader);
        segment.Data.FirstCommand = reader.Read<quint16>();
        segment.Data.IsLink = reader.Read<quint8>() != 0;
        segments.push_back(std::move(segment));
    }
    return segments;
}

QByteArray WriteTextList(const TLabelStringList& segments)
{
    QByteArray out;
    // Count and loop share the limit of 65535, so the stored count matches the segments written;
    // later ones are dropped.
    Append<quint16>(out, quint16(qMin<std::size_t>(segments.size(), 0xFFFF)));
    for (std::size_t i = 0; i < segments.size() && i < 0xFFFF; ++i) {
        const TLabelSegment& segment = segments[i];
        const QByteArray text = vn::ToShortStringBytes(segment.Text);
        Append<quint8>(out, quint8(text.size()));
        out.append(text);
        Append<quint8>(out, segment.Data.Kind);
        Append<quint16>(out, segment.Data.Command);
        AppendLongString(out, segment.Data.CommandParam);
        Append<quint16>(out, segment.Data.FirstCommand);
        Append<quint8>(out, segment.Data.IsLink ? 1 : 0);
    }
    return out;
}

namespace {

// The marker and version of a block, or version 1 from the start when the marker is not there.
void ReadSruHeader(TSRUCtrl& sru, TBlockReader& reader)
{
    const qsizetype start = reader.Pos();
    sru.Version = 1;
    // The size test comes first so that Read cannot throw on a tiny block. Read then consumes 4
    // bytes, so Left() + 4 is the size at the start.
    if (reader.Left() < 4 || reader.Read<qint32>() != kSruMarker.size() || reader.Left() + 4 <= 9) {
        reader.Seek(start);
        return;
    }
    reader.Seek(start);
    try {
        // A 10-byte version 1 block with SruNo 9 and Number2 0 also starts with a 32-bit 9.
        // Reading 9 bytes from the remaining 6 throws, and the catch lets it fall back to version
        // 1.
        if (ReadLongString(reader).compare(kSruMarker, Qt::CaseInsensitive) == 0) {
            sru.Version = reader.Read<qint32>();
            return;
        }
    } catch (const vn::EReadError&) {
        // A marker cut short is an older block that happens to begin with 9.
    }
    reader.Seek(start);
    sru.Version = 1;
}

} // namespace

void ReadSruBlock(TSRUCtrl& sru, const QByteArray& block)
{
    TBlockReader reader(block, "TSRUCtrl.SRUData");
    ReadSruHeader(sru, reader);
    if (sru.Version == 1) {
        sru.SruNo = reader.Read<quint16>();
        sru.Number2 = reader.Read<quint16>();
    } else if (sru.Version == 2) {
        sru.SruNo = reader.Read<qint32>();
        sru.Number2 = reader.Read<qint32>();
    } else {
        // The other fields keep the values they had before the call; only Version has changed.
        return;
    }
    sru.B1 = reader.Read<quint8>();
    sru.B2 = reader.Read<quint8>();
    sru.B3 = reader.Read<quint8>();
    sru.B4 = reader.Read<quint8>();
    if (sru.Version == 1) {
        reader.Read<quint16>();
        sru.Text.clear();
    } else {
        sru.Text = ReadLongString(reader);
    }
}

QByteArray WriteSruBlock(const TSRUCtrl& sru)
{
    QByteArray out;
    AppendLongString(out, kSruMarker);
    // sru.Version is not consulted, so data read as version 1 is stored in the wider 32-bit
    // layout.
    Append<qint32>(out, 2);
    Append<qint32>(out, sru.SruNo);
    Append<qint32>(out, sru.Number2);
    Append<quint8>(out, sru.B1);
    Append<quint8>(out, sru.B2);
    Append<quint8>(out, sru.B3);
    Append<quint8>(out, sru.B4);
    AppendLongString(out, sru.Text);
    return out;
}
