/*
 * Implements the fields of older forms: their values, attributes, definitions and stored records.
 * A definition is read first and sets defaults and display settings; ReadValue then replaces the
 * flags and the value. Each class converts between its own value and a byte form through SetData
 * and GetData, and its record routines translate that form to and from the stream. Reads consume
 * the stream in a fixed order without markers, so a changed, added or skipped read shifts
 * everything after it.
 */
#include "framework/legacy/LegacyField.h"

#include "framework/TvBasic.h"
#include "framework/legacy/LegacyStream.h"
#include "framework/legacy/LegacyTextScramble.h"
#include "platform/FormatSettings.h"
#include "platform/Text8.h"
#include "System/Base/DateRules.h"
#include "System/Base/ZolDate.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kNumberOverflowMessage = 10262;
constexpr int kDateDisplayRule = 3;
constexpr int kLargeSampleLength = 2047;

bool ReadFlagByte(QIODevice& reader)
{
    return ReadLegacyByte(reader) != 0;
}

QByteArray DoubleBytes(double value)
{
    char bytes[8];
    qToLittleEndian<double>(value, bytes);
    return QByteArray(bytes, 8);
}

double DoubleFromBytes(const QByteArray& data)
{
    // Short data is filled up with zero bytes and longer data is cut at eight, so empty data gives
    // 0.
    char bytes[8] = {};
    std::memcpy(bytes, data.constData(), size_t(std::min<qsizetype>(data.size(), 8)));
    return qFromLittleEndian<double>(bytes);
}

// Step 1 of the display rules: the number with its decimals and the count of decimals.
QString NumberDigits(double value, bool decimal, bool forceDecimals, int& decimals)
{
    decimals = 0;
    // Whole-number fields, and whole values without forced decimals, are written with no decimals
    // at all.
    if (!(decimal && (value != std::trunc(value) || forceDecimals)))
        return FloatToTextDec(0, value);
    QString text = FloatToTextDec(5, value);
    decimals = 5;
    const int least = forceDecimals ? 2 : 0;
    // Trailing zeros go, down to two decimals when they are forced: 2.50000 becomes "2.5", or
    // "2.50" with forced decimals.
    while (decimals > least && text.endsWith(u'0')) {
        text.chop(1);
        --decimals;
    }
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// Blanks before the third-last and the sixth-last whole digit, while the text fits the width.
void InsertGroupBlanks(QString& text, int decimals, int width)
{
    // Both positions come from the length before any insertion. Working from the right keeps the
    // second one valid: "1234567" gives 5 and 2, then "1234 567" and "1 234 567".
    const auto n = int(text.size());
    const int tail = decimals == 0 ? 0 : decimals + 1;
    for (const int position : {n - tail - 2, n - tail - 5}) {
        // A position of 1 or less would put the blank in front of the number. With a width of 8,
        // "1234567" gets only the right blank, as a second would make nine characters.
        if (position <= 1 || (width > 0 && text.size() + 1 > width))
            continue;
        text.insert(position - 1, u' ');
    }
    // A blank can land right behind the sign: "-123456" becomes "- 123 456" and is put right to
    // "-123 456".
    if (text.startsWith(QLatin1String("- ")))
        text.remove(1, 1);
}

} // namespace

QString LegacyNumberText(double value, bool decimal, bool forceDecimals, int width, bool showZero,
                         bool noThousandsSpace)
{
    int decimals = 0;
    QString text = NumberDigits(value, decimal, forceDecimals, decimals);
    if (width > 0) {
        // Decimals are cut off, not rounded, until the text fits: 1234.567 in a width of 6 becomes
        // "1234.5". A width of 0 sets no limit.
        while (text.contains(u'.') && text.size() > width && !text.endsWith(u'.'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
        const qsizetype point = text.indexOf(u'.');
        // Counted again because the cut may have removed decimals, and the grouping finds the
        // whole digits by this count.
        decimals = point < 0 ? 0 : int(text.size() - point - 1);
        // The whole part alone is too wide here. The message is returned at once and so is not cut
        // to the width.
        if (text.size() > width)
            return width < 8 ? QStringLiteral("?") : TvGetMsgTextFmt2(kNumberOverflowMessage, {});
    }
    text.replace(u'.', vn::FormatSettings::Current().DecimalSeparator);
    // Tests the value, not the text: an exact zero shows as "0" even with forced decimals, while a
    // tiny value that rounds to "0" stays visible without the show-zero attribute.
    if (value == 0)
        text = showZero ? QStringLiteral("0") : QString();
    if (text.size() > 3 && !noThousandsSpace)
        InsertGroupBlanks(text, decimals, width);
    if (width > 0)
        text.truncate(width);
    return text;
}

// ---- TField ----

TField::TField(std::uint32_t creationId)
    : m_number(std::uint16_t(creationId & 0xFFFF)), m_tag(std::uint8_t((creationId >> 16) & 0xFF)),
      m_blockNumber(std::uint8_t(creationId >> 24))
{
}

// Takes one attribute bit at a time; a combination such as 3 matches no case and changes nothing.
void TField::SetAttribute(int attribute, bool value)
{
    switch (attribute) {
    case 1: m_showZero = value; break;
    case 2: m_unlocked = value; break;
    case 4: m_visible = value; break;
    case 8: m_overridden = value; break;
    case 16: m_transferOn = value; break;
    case 64: m_decimal = value; break;
    case 128: m_showNegative = value; break;
    case 256: m_forceDecimals = value; break;
    case 512: m_isTarget = value; break;
    case 1024: m_lockedInput = value; break;
    case 2048: m_noThousandsSpace = value; break;
    case 4096: m_transferable = value; break;
    default: break; // 32 (in block) is read only
    }
}

bool TField::GetAttribute(int attribute) const
{
    switch (attribute) {
    case 1: return m_showZero;
    case 2: return m_unlocked;
    case 4: return m_visible;
    case 8: return m_overridden;
    case 16: return m_transferOn;
    case 32: return IsInBlock();
    case 64: return m_decimal;
    case 128: return m_showNegative;
    case 256: return m_forceDecimals;
    case 512: return m_isTarget;
    case 1024: return m_lockedInput;
    case 2048: return m_noThousandsSpace;
    case 4096: return m_transferable;
    default: return false;
    }
}

std::uint8_t TField::GetFlags() const
{
    std::uint8_t flags = 0;
    // Only the attributes 1, 2, 4, 8 and 16 fit the stored byte. Show zero and visible together
    // give 5; the higher ones are not part of a record.
    for (int bit = 0; bit < 5; ++bit)
        if (GetAttribute(1 << bit))
            flags |= std::uint8_t(1 << bit);
    return flags;
}

void TField::SetFlags(std::uint8_t flags)
{
    // Sets and clears: 5 turns attributes 1 and 4 on and 2, 8 and 16 off. A bit masked out by the
    // caller therefore switches its attribute off.
    for (int bit = 0; bit < 5; ++bit)
        SetAttribute(1 << bit, (flags >> bit) & 1);
}

void TField::ReadValue(QIODevice& stream, int version)
{
    // Starts at the flags, so the caller must already have read the id and the type byte that
    // WriteRecord puts before them.
    SetFlags(ReadLegacyByte(stream) & AttributeMask(version));
    SetData(ReadRecordData(stream, version));
}

void TField::WriteValue(TLegacyWriter& writer)
{
    WriteRecord(writer, Number());
}

void TField::WriteRecord(TLegacyWriter& writer, std::uint32_t id)
{
    writer.WriteUInt32(id);
    writer.WriteByte(RecordType());
    writer.WriteByte(GetFlags() & AttributeMask(writer.Version()));
    WriteRecordData(writer);
}

void TField::ReadAccessFlags(QIODevice& reader)
{
    m_lockedInput = ReadFlagByte(reader);
    m_unlocked = ReadFlagByte(reader);
    m_visible = ReadFlagByte(reader);
}

// ---- TTextField ----

QString TTextField::DecodeStored(const QByteArray& data) const
{
    if (data.isEmpty())
        return QString();
    // The first byte is the length, limited to the bytes that follow: a length of 5 before two
    // characters yields those two.
    const int length = std::min(int(std::uint8_t(data.at(0))), int(data.size()) - 1);
    return vn::FromText8(data.mid(1, length));
}

QByteArray TTextField::EncodeStored(const QString& text) const
{
    return vn::EncodeShortString(text);
}

void TTextField::SetData(const QByteArray& data)
{
    m_value = DecodeStored(data);
}

QByteArray TTextField::GetData() const
{
    return EncodeStored(m_value);
}

bool TTextField::IsEmpty() const
{
    const QString value = Value();
    // A text of blanks only counts as empty, as does one without characters; a tab does not.
    return std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c == u' '; });
}

void TTextField::FillSampleValue()
{
    SetValue(QString::number(Number() * 100));
}

void TTextField::ReadDefinition(QIODevice& reader)
{
    m_size = ReadLegacyWord(reader);
    // The default's length is a 16-bit word here, unlike the single byte in a record.
    m_default = vn::FromText8(ReadLegacyBytes(reader, ReadLegacyWord(reader)));
    SetValue(m_default);
    ReadAccessFlags(reader);
}

QByteArray TTextField::GetDefault() const
{
    return EncodeStored(m_default);
}

void TTextField::WriteRecordData(TLegacyWriter& writer)
{
    // Drops the length byte of the byte form, since the length is written separately and must stay
    // unscrambled.
    const QByteArray text = GetData().mid(1);
    writer.WriteByte(std::uint8_t(text.size()));
    // The field's own number goes into the scrambling, whatever id WriteRecord was given; reading
    // passes the same number.
    writer.WriteBytes(ScrambleText(text, writer.Version(), Number()));
}

QByteArray TTextField::ReadRecordData(QIODevice& stream, int version)
{
    return EncodeStored(ReadLegacyText(stream, Number(), version));
}

// ---- TLargeTextField ----

QString TLargeTextField::DecodeStored(const QByteArray& data) const
{
    // The text ends at the first zero byte, or with the data when there is none.
    const qsizetype end = data.indexOf('\0');
    return vn::FromText8(end < 0 ? data : data.left(end));
}

QByteArray TLargeTextField::EncodeStored(const QString& text) const
{
    return vn::ToText8(text) + '\0';
}

void TLargeTextField::FillSampleValue()
{
    const QString head = QStringLiteral("%1: ").arg(Number() * 100);
    // The filler brings the sample to 2047 characters: field 12 gets "1200: " and 2041 times "M".
    SetValue(head + QString(kLargeSampleLength - head.size(), u'M'));
}

void TLargeTextField::ReadDefinition(QIODevice& reader)
{
    m_size = ReadLegacyWord(reader);
    // The size is also the length of the initial text. With 0 no text follows and the value stays
    // as it was.
    if (m_size != 0)
        SetValue(vn::FromText8(ReadLegacyBytes(reader, m_size)));
    ReadAccessFlags(reader);
}

void TLargeTextField::WriteRecordData(TLegacyWriter& writer)
{
    const QByteArray text = vn::ToText8(Value());
    // Large texts take a 32-bit length and are written without scrambling or the closing zero
    // byte.
    writer.WriteInt32(std::int32_t(text.size()));
    writer.WriteBytes(text);
}

QByteArray TLargeTextField::ReadRecordData(QIODevice& stream, int version)
{
    return EncodeStored(ReadLegacyMemo(stream, version));
}

// ---- TRealField ----

double TRealField::Value() const
{
    return DoubleFromBytes(GetData());
}

void TRealField::SetValue(double value)
{
    SetData(DoubleBytes(value));
}

void TRealField::SetData(const QByteArray& data)
{
    // Each value set this way passes StoredForm, so a field without decimals keeps only whole
    // numbers, with 2.5 rounding to 2 and 3.5 to 4.
    m_value = DoubleFromBytes(StoredForm(data));
}

QByteArray TRealField::StoredForm(const QByteArray& data) const
{
    const double value = DoubleFromBytes(data);
    return DoubleBytes(m_decimal ? value : RoundHalfEven(value));
}

QByteArray TRealField::GetData() const
{
    return DoubleBytes(m_value);
}

bool TRealField::IsEmpty() const
{
    // Zero counts as a value when the show-zero attribute is on.
    return Value() == 0 && !GetAttribute(1);
}

void TRealField::FillSampleValue()
{
    SetValue(Number() * 100.0);
}

void TRealField::ReadDefinition(QIODevice& reader)
{
    m_displayWidth = ReadLegacyWord(reader);
    m_default = DoubleFromBytes(ReadLegacyBytes(reader, 8));
    // Assigned directly because m_decimal is read further down; SetData would round by the setting
    // from before.
    m_value = m_default;
    m_definitionValue = ReadLegacyWord(reader);
    // The list is in stream order, one byte for each flag, so its entries must not be rearranged.
    for (bool* flag : {&m_isTarget, &m_lockedInput, &m_unlocked, &m_visible, &m_showZero, &m_showNegative, &m_decimal,
                       &m_forceDecimals, &m_noThousandsSpace, &m_transferable})
        *flag = ReadFlagByte(reader);
    m_size = 8;
    // A transferable field starts with its transfer switched on; for others the switch is left
    // alone.
    if (m_transferable)
        m_transferOn = true;
}

QByteArray TRealField::GetDefault() const
{
    return DoubleBytes(m_default);
}

QString TRealField::DisplayText() const
{
    return LegacyNumberText(Value(), m_decimal, m_forceDecimals, m_displayWidth, GetAttribute(1), m_noThousandsSpace);
}

void TRealField::WriteRecordData(TLegacyWriter& writer)
{
    const double value = Value();
    // The byte gives the length of what follows: zero is stored as a lone 0, any other value as 8
    // and its eight bytes.
    writer.WriteByte(value != 0 ? 8 : 0);
    if (value != 0)
        writer.WriteDouble(value);
}

QByteArray TRealField::ReadRecordData(QIODevice& stream, int version)
{
    return DoubleBytes(ReadLegacyReal(stream, version));
}

// ---- TToggleField ----

bool TToggleField::Value() const
{
    const QByteArray data = GetData();
    return !data.isEmpty() && data.at(0) != 0;
}

void TToggleField::SetValue(bool on)
{
    SetData(QByteArray(1, on ? '\1' : '\0'));
}

void TToggleField::SetTexts(const std::optional<QString>& onText, const std::optional<QString>& offText)
{
    m_onText = onText;
    m_offText = offText;
}

void TToggleField::SetData(const QByteArray& data)
{
    // The byte is kept as it is, so 2 also means on and GetData returns it, while a record holds
    // only 0 or 1.
    m_value = data.isEmpty() ? 0 : std::uint8_t(data.at(0));
}

QByteArray TToggleField::GetData() const
{
    return QByteArray(1, char(m_value));
}

void TToggleField::SetAttribute(int attribute, bool value)
{
    // Attribute 0 stands for the toggle's value itself; the flag routines never reach it, as their
    // lowest bit is 1.
    if (attribute == 0)
        SetValue(value);
    else
        TField::SetAttribute(attribute, value);
}

bool TToggleField::GetAttribute(int attribute) const
{
    return attribute == 0 ? Value() : TField::GetAttribute(attribute);
}

void TToggleField::ReadDefinition(QIODevice& reader)
{
    m_default = ReadLegacyByte(reader);
    m_value = m_default;
    const auto readText = [&]() -> std::optional<QString> {
        const QString text = vn::FromText8(ReadLegacyBytes(reader, ReadLegacyByte(reader)));
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    // Each call consumes the stream, so the text for on must be read before the one for off.
    m_onText = readText();
    m_offText = readText();
    ReadAccessFlags(reader);
}

QString TToggleField::DisplayText() const
{
    const std::optional<QString>& text = Value() ? m_onText : m_offText;
    return text.value_or(QString());
}

void TToggleField::WriteRecordData(TLegacyWriter& writer)
{
    writer.WriteByte(Value() ? 1 : 0);
}

QByteArray TToggleField::ReadRecordData(QIODevice& stream, int version)
{
    return QByteArray(1, char(ReadLegacyToggle(stream, Number(), version)));
}

// ---- TBtnField ----

void TBtnField::ReadDefinition(QIODevice& reader)
{
    // A button stores two flags only; ReadAccessFlags would take a third byte, which belongs to
    // what follows.
    m_unlocked = ReadFlagByte(reader);
    m_visible = ReadFlagByte(reader);
}

// ---- TDateField ----

void TDateField::SetData(const QByteArray& data)
{
    m_value = TLegacyDate::FromStored(data);
}

bool TDateField::IsEmpty() const
{
    const TLegacyDate date = Value();
    return date.Year == 0 && date.Month == 0 && date.Day == 0;
}

void TDateField::FillSampleValue()
{
    // The field number serves as the year: field 12 shows 1 January of the year 12.
    SetData(TLegacyDate{std::uint16_t(Number()), 1, 1}.ToStored());
}

void TDateField::ReadDefinition(QIODevice& reader)
{
    const QString text = vn::FromText8(ReadLegacyBytes(reader, ReadLegacyByte(reader)));
    TZolDate date;
    // An empty or unreadable default leaves the date unchanged. Its bytes are consumed by then, so
    // the flags below are still read from the right place.
    if (!text.isEmpty() && GetDateRules().ParseDate(date, text) && date.IsValid()) {
        m_default = TLegacyDate{std::uint16_t(date.GetYear()), date.Month, date.Day};
        m_value = m_default;
    }
    ReadAccessFlags(reader);
}

QString TDateField::DisplayText() const
{
    return FormatLegacyDate(Value(), kDateDisplayRule);
}

void TDateField::WriteRecordData(TLegacyWriter& writer)
{
    // Six bytes with no length in front; an empty date is written as six zero bytes.
    writer.WriteBytes(Value().ToStored());
}

QByteArray TDateField::ReadRecordData(QIODevice& stream, int version)
{
    return ReadLegacyDate(stream, Number(), version).ToStored();
}
