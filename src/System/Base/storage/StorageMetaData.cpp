/*
 * Keeps a document's metadata as an ordered list of name and value pairs and turns it into the
 * archive comment and back. Saving passes the list through Text and EncodeText; loading passes the
 * comment through DecodeComment, splits it into lines and swaps in the new list once it is
 * complete. Lookups by name and changes, those of the write settings included, share two helpers,
 * so an empty value deletes its entry in both classes. Dates are stored as text to the minute.
 */
#include "System/Base/storage/StorageMetaData.h"

#include "System/Base/storage/StorageEntry.h"
#include "System/Base/Crypt.h"
#include "platform/Text8.h"

#include <QRegularExpression>

namespace {

int IndexIn(const std::vector<std::pair<QString, QString>>& values, const QString& name)
{
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// An existing entry keeps its place and the spelling of its name; only the value changes. A new
// name goes to the end.
void SetIn(std::vector<std::pair<QString, QString>>& values, const QString& name, const QString& value)
{
    const int index = IndexIn(values, name);
    if (value.isEmpty()) {
        if (index >= 0)
            values.erase(values.begin() + index);
    } else if (index >= 0) {
        values[static_cast<size_t>(index)].second = value;
    } else {
        values.emplace_back(name, value);
    }
}

bool IsAllHex(const QString& text)
{
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

// The hex form states the text's length; it must be the length of what follows it. Encoding the
// decoded text again gives the stated length as it should read.
bool StatedLengthMatches(const QString& hex, const QByteArray& text)
{
    // The form takes two digits per byte after a head of 16 digits, so three bytes of text need
    // 22. Anything shorter than the head has no complete length in digits 9 to 16 to compare.
    if (hex.size() % 2 != 0 || hex.size() < 16)
        return false;
    return TCrypt::EncodeHexText(text).mid(8, 8).compare(hex.mid(8, 8), Qt::CaseInsensitive) == 0;
}

} // namespace

TStorageMetaData::TStorageMetaData()
{
    // One reading of the clock serves both dates, so they start equal. The list is filled directly
    // because SetMetaData would mark the object modified.
    const QString now = FormatDateTimeText(vn::NowDateTime());
    m_values = {{QStringLiteral("ZolEnvironment"), QStringLiteral("win32")},
                {QStringLiteral("Created"), now},
                {QStringLiteral("LastModified"), now}};
}

void TStorageMetaData::Assign(const TStorageMetaData* source)
{
    if (!source)
        return;
    m_values = source->m_values;
    m_modified = source->m_modified;
}

int TStorageMetaData::IndexOf(const QString& name) const
{
    return IndexIn(m_values, name);
}

QString TStorageMetaData::GetMetaData(const QString& name) const
{
    const int index = IndexOf(name);
    return index >= 0 ? m_values[static_cast<size_t>(index)].second : QString();
}

void TStorageMetaData::SetMetaData(const QString& name, const QString& value)
{
    // A line break inside a value would split its line on loading: "a", LF, "B=c" would come back
    // with a second entry named B.
    for (const char16_t code : {u'\0', u'\n', u'\r'}) {
        if (value.contains(QChar(code)))
            throw Exception(QStringLiteral("A value with a character #%1 has been set in TStorageMetaData.SetMetaData with Name %2")
                                .arg(static_cast<int>(code))
                                .arg(name));
    }
    SetIn(m_values, name, value);
    m_modified = true;
}

QString TStorageMetaData::Text() const
{
    QString text;
    for (const auto& [name, value] : m_values)
        text += name + u'=' + value + QStringLiteral("\r\n");
    return text;
}

// Counted without building or encoding the text, for comparison with kMaxTextBytes.
int TStorageMetaData::TextBytes() const
{
    int bytes = 0;
    for (const auto& [name, value] : m_values)
        bytes += LineBytes(name, value);
    return bytes;
}

int TStorageMetaData::LineBytes(const QString& name, const QString& value)
{
    // "=" and CR LF; the comment's code page has one byte per character.
    return static_cast<int>(vn::ToText8(name).size() + vn::ToText8(value).size()) + 3;
}

QString TStorageMetaData::SaveToText() const
{
    return EncodeText(Text());
}

// The modified flag stays as it was, and so does the list when DecodeComment raises.
void TStorageMetaData::LoadFromText(const QString& comment)
{
    const QString text = DecodeComment(comment);
    std::vector<std::pair<QString, QString>> values;
    // CR LF stands first in the pattern so that the pair counts as one break.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& line : lines) {
        // The first equals sign splits the line: "A=b=c" gives the name A and the value "b=c".
        // Lines without one, or with nothing before it, are dropped.
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        // For a repeated name the later line wins, in the earlier one's place; a later "A="
        // removes A.
        SetIn(values, line.left(eq), line.mid(eq + 1));
    }
    m_values = std::move(values);
}

QString TStorageMetaData::EncodeText(const QString& text)
{
    return TCrypt::EncodeHexText(vn::ToText8(text));
}

QString TStorageMetaData::DecodeComment(const QString& comment)
{
    // IsAllHex is true for empty text, so an empty comment has to be answered before it.
    if (comment.isEmpty())
        return {};
    if (!IsAllHex(comment))
        return comment;
    const QByteArray bytes = TCrypt::DecodeHexText(comment);
    if (!StatedLengthMatches(comment, bytes))
        throw EStorageWrongFileFormat(QStringLiteral("The metadata of the file are damaged."));
    QString text = vn::FromText8(bytes);
    const QString deklMode = QStringLiteral("DeklMode=");
    // A zero character right after the first "DeklMode=" becomes the digit 0, since values must
    // not hold character 0. The size test covers a text that ends at the equals sign.
    const qsizetype at = text.indexOf(deklMode);
    if (at >= 0 && at + deklMode.size() < text.size() && text[at + deklMode.size()] == QChar(0))
        text[at + deklMode.size()] = u'0';
    return text;
}

QString TStorageMetaData::FormatDateTimeText(TDateTime value)
{
    int year = 0, month = 0, day = 0;
    if (!vn::DecodeDate(value, year, month, day))
        return {};
    int hour = 0, minute = 0, second = 0, msec = 0;
    vn::DecodeTime(value, hour, minute, second, msec);
    const QString date = QStringLiteral("%1-%2-%3")
                             .arg(year, 4, 10, QLatin1Char('0'))
                             .arg(month, 2, 10, QLatin1Char('0'))
                             .arg(day, 2, 10, QLatin1Char('0'));
    // Seconds count in this test but are not written: half a minute past midnight gives the date
    // with "00:00", not the date alone.
    if (hour == 0 && minute == 0 && second == 0 && msec == 0)
        return date;
    return date + QStringLiteral(" %1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

TDateTime TStorageMetaData::ParseDateTimeText(const QString& text)
{
    // The pattern limits only the number of digits; month 13 matches and is left to TryEncodeDate.
    static const QRegularExpression form(
        QStringLiteral("^(\\d{1,4})-(\\d{1,2})-(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return 0;
    TDateTime date = 0;
    TDateTime time = 0;
    if (!vn::TryEncodeDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(), date))
        return 0;
    // Groups missing from the text are captured empty and toInt makes them 0, so a date alone
    // reads as midnight.
    if (!vn::TryEncodeTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), 0, time))
        return 0;
    return vn::ComposeDateTime(date, time);
}

QString TWriteSettings::GetSetting(const QString& name) const
{
    const int index = IndexIn(m_values, name);
    return index >= 0 ? m_values[static_cast<size_t>(index)].second : QString();
}

void TWriteSettings::SetSetting(const QString& name, const QString& value)
{
    SetIn(m_values, name, value);
}

// Replaces the whole list instead of merging: settings absent from the source are gone afterwards.
void TWriteSettings::Assign(const TWriteSettings& source)
{
    m_autoSave = source.m_autoSave;
    m_values = source.m_values;
}
