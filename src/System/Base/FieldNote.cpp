/*
 * Writes a field note as a little-endian byte stream, reads it back, and supplies the remaining
 * behaviour of the plain note. The small readers turn a short read into EInOutError, so the
 * loading code needs no checks of its own, and the writers do the same for a refused write.
 * Loading branches on the leading version byte between one list of text and amount pairs and two
 * separate lists. Editing and the modified mark go on to the owning list, while the
 * annotated-value operations just throw.
 */
#include "System/Base/FieldNote.h"

#include "System/Base/FieldNoteList.h"
#include "System/Base/FileUtils.h"
#include "platform/Exception.h"
#include "platform/Text8.h"

#include <QtEndian>
#include <cstring>

namespace {

[[noreturn]] void Fail(const char* reason)
{
    throw EInOutError(QStringLiteral("TFieldNote.LoadFromStream: %1").arg(QLatin1String(reason)));
}

qint64 BytesLeft(const QIODevice& stream)
{
    // A sequential device has no usable size or position, so only the bytes that have already
    // arrived count there.
    return stream.isSequential() ? stream.bytesAvailable() : stream.size() - stream.pos();
}

void ReadRaw(QIODevice& stream, char* data, qint64 size)
{
    if (stream.read(data, size) != size)
        Fail("the stream ends early");
}

qint32 ReadInt32(QIODevice& stream)
{
    char raw[4];
    ReadRaw(stream, raw, 4);
    return qFromLittleEndian<qint32>(raw);
}

double ReadDouble(QIODevice& stream)
{
    char raw[8];
    ReadRaw(stream, raw, 8);
    const quint64 bits = qFromLittleEndian<quint64>(raw);
    double value;
    // The byte order is settled on the integer form, and memcpy then moves the bits into the
    // double without breaking the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString ReadText(QIODevice& stream)
{
    QByteArray bytes;
    if (!ReadStringFromStream(stream, bytes))
        Fail("the stream ends early");
    return vn::FromText8(bytes);
}

// A count of records of at least minSize bytes each that the rest of the stream can hold.
qint32 ReadCount(QIODevice& stream, qint64 minSize)
{
    const qint32 count = ReadInt32(stream);
    // The product is taken in 64 bits, so a huge count cannot wrap round and pass. With minSize 12
    // and 30 bytes left, a count of 2 passes (24) and 3 is refused (36).
    if (count < 0 || qint64(count) * minSize > BytesLeft(stream))
        Fail("a line count does not fit the stream");
    return count;
}

void WriteRaw(QIODevice& stream, const char* data, qint64 size)
{
    if (stream.write(data, size) != size)
        throw EInOutError(QStringLiteral("TFieldNote.SaveToStream: the stream refused the data"));
}

void WriteInt32(QIODevice& stream, qint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    WriteRaw(stream, raw, 4);
}

void WriteDouble(QIODevice& stream, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    char raw[8];
    qToLittleEndian(bits, raw);
    WriteRaw(stream, raw, 8);
}

void WriteText(QIODevice& stream, const QString& text)
{
    const QByteArray bytes = vn::ToText8(text);
    // The length counts the encoded bytes, not the characters of the QString, because
    // ReadStringFromStream takes it as a byte count.
    WriteInt32(stream, qint32(bytes.size()));
    if (!bytes.isEmpty())
        WriteRaw(stream, bytes.constData(), bytes.size());
}

} // namespace

void TFieldNote::SaveToStream(QIODevice& stream) const
{
    // LoadFromStream reads the fields in exactly this order, so a change of layout here needs a
    // matching branch there.
    const char version = char(kStreamVersion);
    WriteRaw(stream, &version, 1);
    WriteText(stream, m_title);
    WriteText(stream, m_comment);
    WriteText(stream, m_caption);
    WriteInt32(stream, qint32(m_items.size()));
    for (const TFieldNoteItem& item : m_items) {
        WriteText(stream, item.Text);
        WriteDouble(stream, item.Value);
    }
}

void TFieldNote::LoadFromStream(QIODevice& stream)
{
    char version = 0;
    ReadRaw(stream, &version, 1);
    // All three texts go into locals first, so a stream that breaks off among them leaves the
    // note's old texts in place.
    QString title = ReadText(stream);
    QString comment = ReadText(stream);
    QString caption = ReadText(stream);
    m_title = std::move(title);
    m_comment = std::move(comment);
    m_caption = std::move(caption);
    // The cast matters where char is signed: a version byte of 128 or more would otherwise be
    // negative and fall into the older layout.
    if (quint8(version) >= 2) {
        // A line is at least a text length and an amount.
        const qint32 count = ReadCount(stream, 4 + 8);
        for (qint32 i = 0; i < count; ++i) {
            TFieldNoteItem item;
            item.Text = ReadText(stream);
            item.Value = ReadDouble(stream);
            m_items.push_back(std::move(item));
        }
        return;
    }
    // The older layout keeps the texts and the (whole-number) amounts in two lists.
    const qint32 textCount = ReadCount(stream, 4);
    QStringList texts;
    for (qint32 i = 0; i < textCount; ++i)
        texts << ReadText(stream);
    const qint32 amountCount = ReadCount(stream, 4);
    for (qint32 i = 0; i < amountCount; ++i) {
        // An amount without a text of its own gets an empty text rather than refusing the note.
        TFieldNoteItem item{i < texts.size() ? texts.at(i) : QString(), double(ReadInt32(stream))};
        m_items.push_back(std::move(item));
    }
}

void TFieldNote::Assign(const IFieldNote& source)
{
    // The copy reads the private fields of the other note, so the source must be a TFieldNote; for
    // another implementation the cast gives null.
    const auto* other = dynamic_cast<const TFieldNote*>(&source);
    if (!other)
        throw EInvalidCast(QStringLiteral("TFieldNote.Assign: Invalid class typecast"));
    if (other == this)
        return;
    m_title = other->m_title;
    m_comment = other->m_comment;
    m_attached = other->m_attached;
    m_caption = other->m_caption;
    m_items = other->m_items;
}

void TFieldNote::SetModified(bool value)
{
    if (m_modified == value)
        return;
    m_modified = value;
    // False is not passed on: the list's SetModified(false) clears the mark of every note in it,
    // so clearing one note would clear its neighbours too.
    if (value && m_owner)
        m_owner->SetModified(true);
}

// EditNote calls this, or ClearField, once a transfer is decided, so a note class whose dialog can
// decide one has to override both.
void TFieldNote::SetFieldValue(double)
{
    throw ENotImplemented(QStringLiteral("TFieldNote.SetFieldValue: Abstract Error"));
}

double TFieldNote::GetFieldValue()
{
    throw ENotImplemented(QStringLiteral("TFieldNote.GetFieldValue: Abstract Error"));
}

void TFieldNote::ClearField()
{
    throw ENotImplemented(QStringLiteral("TFieldNote.ClearField: Abstract Error"));
}

IFieldNotePtr TFieldNote::Clone() const
{
    throw ENotImplemented(QStringLiteral("TFieldNote.Clone: Abstract Error"));
}

void TFieldNote::ClearItemValues()
{
    for (TFieldNoteItem& item : m_items)
        item.Value = 0;
}

double TFieldNote::ItemSum() const
{
    double sum = 0;
    for (const TFieldNoteItem& item : m_items)
        sum += item.Value;
    return sum;
}

void TFieldNote::ShowEditor(const TFieldNotePrintEvent& onPrint, const TPrintFieldNoteHeader& onPrintHeader)
{
    if (!m_owner)
        throw EArgumentError(QStringLiteral("TFieldNote.ShowEditor: the note belongs to no list"));
    // shared_from_this needs a note that a shared_ptr already holds, and throws std::bad_weak_ptr
    // otherwise. The note is passed as an existing one, so cancelling does not take it out of the
    // list.
    m_owner->ShowNote(shared_from_this(), false, onPrint, onPrintHeader);
}

// After TFieldNoteList::Delete other holders may still share the note, and they then see it
// emptied.
void TFieldNote::Clear()
{
    m_title.clear();
    m_comment.clear();
    m_caption.clear();
    m_items.clear();
}
