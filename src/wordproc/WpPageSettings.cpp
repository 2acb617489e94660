/*
 * Loads and stores the page number, text logo, title and graphic logo settings of a document.
 * Values come from tag lines, from the program's settings or from a binary stream. A tag list is
 * applied first and the settings after it, with the current value as the fallback, so a stored
 * setting wins over a tag and a tag over the earlier value. The stream holds bare values without
 * names or a version, so each save method and its load method must keep the same order and sizes.
 */
#include "wordproc/WpPageSettings.h"

#include "System/Base/FileUtils.h"
#include "System/Base/TextConvert.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ZolSettings.h"
#include "platform/Exception.h"
#include "platform/Text8.h"
#include "System/Data/TagParser.h"

#include <QIODevice>
#include <QtEndian>

// The page number, title and graphic logo keys are in this section too; their prefixes keep them
// apart.
const QString kWpTextLogoSection = QStringLiteral("WpTextLogo");

namespace {

constexpr int kWpTextLogoParseMessage = 1249;

// Shared by the whole process and read only when a text logo is constructed, so new defaults do
// not reach logos that already exist.
QStringList& WpDefaultLogoLines()
{
    static QStringList lines;
    return lines;
}

// Settings keys are read only once the program's settings exist; tools and tests without them keep
// the current values.
qint32 WpReadSettingInt(const QString& key, qint32 current)
{
    if (!TZOLSettings::IsInitialized())
        return current;
    return TZOLSettings::GetInstance().ReadInteger(kWpTextLogoSection, key, false, current);
}

// The length limit applies to the stored value; without settings the current text comes back
// uncut.
QString WpReadSettingText(const QString& key, const QString& current, int maxLength)
{
    if (!TZOLSettings::IsInitialized())
        return current;
    QString value;
    TZOLSettings::GetInstance().ReadString(kWpTextLogoSection, key, value, false, current);
    return value.left(maxLength);
}

// The field's own value is the fallback, so a missing key changes nothing. The cast keeps the low
// 8 bits: a setting of 300 becomes 44.
void WpReadByteSetting(const QString& key, quint8& field)
{
    field = quint8(WpReadSettingInt(key, field));
}

// The cast keeps the low 16 bits with their sign, so a setting of 40000 becomes -25536.
void WpReadWordSetting(const QString& key, qint16& field)
{
    field = qint16(WpReadSettingInt(key, field));
}

// A partial write counts as a failure too, since one lost byte would shift every value after it.
void WpWriteBytes(QIODevice& stream, const void* data, int size)
{
    if (stream.write(static_cast<const char*>(data), size) != size)
        throw EInOutError(QStringLiteral("Stream write error"));
}

// A stream that ends inside a value raises, as when only one byte of a word is left.
void WpReadBytes(QIODevice& stream, void* data, int size)
{
    if (stream.read(static_cast<char*>(data), size) != size)
        throw EInOutError(QStringLiteral("Stream read error"));
}

void WpWriteByte(QIODevice& stream, quint8 value)
{
    WpWriteBytes(stream, &value, 1);
}

// Words are stored low byte first on every platform: 258, which is 0x0102, is written as the bytes
// 02 01.
void WpWriteWord(QIODevice& stream, qint16 value)
{
    const qint16 little = qToLittleEndian(value);
    WpWriteBytes(stream, &little, 2);
}

quint8 WpReadByte(QIODevice& stream)
{
    quint8 value = 0;
    WpReadBytes(stream, &value, 1);
    return value;
}

qint16 WpReadWord(QIODevice& stream)
{
    qint16 value = 0;
    WpReadBytes(stream, &value, 2);
    return qFromLittleEndian(value);
}

void WpWriteText(QIODevice& stream, const QString& text)
{
    WriteStringToStream(stream, vn::ToText8(text));
}

// The whole text is read before it is cut, so the stream stands at the next value even when the
// stored text is longer than maxLength. The limit counts characters after decoding, not bytes.
QString WpReadText(QIODevice& stream, int maxLength)
{
    QByteArray bytes;
    if (!ReadStringFromStream(stream, bytes))
        throw EInOutError(QStringLiteral("Stream read error"));
    return vn::FromText8(bytes).left(maxLength);
}

// Calls read(tag, value) for every line; the tag's content is its value.
template <class Read>
void WpForEachTag(const QStringList& lines, Read read)
{
    // One parser serves all lines, so read must copy what it wants to keep: the next Parse
    // replaces the name and content.
    TTagParser parser;
    for (const QString& line : lines) {
        parser.Parse(line);
        read(parser);
    }
}

} // namespace

void TZolPageNo::LoadSettings()
{
    WpReadByteSetting(QStringLiteral("UsePageNumber"), UsePageNumber);
    WpReadWordSetting(QStringLiteral("PNIFirstPage"), FirstPage);
    WpReadByteSetting(QStringLiteral("PNIOnFirstPage"), OnFirstPage);
    WpReadByteSetting(QStringLiteral("PNITopPosition"), TopPosition);
    WpReadByteSetting(QStringLiteral("PNIAlignment"), Alignment);
    WpReadWordSetting(QStringLiteral("PNITabPos"), TabPos);
    Format = WpReadSettingText(QStringLiteral("PNIFormatStr"), Format, 30);
}

// The fixed part takes 8 bytes (1 + 2 + 1 + 1 + 1 + 2), followed by the format text.
void TZolPageNo::SaveToStream(QIODevice& stream) const
{
    WpWriteByte(stream, UsePageNumber);
    WpWriteWord(stream, FirstPage);
    WpWriteByte(stream, OnFirstPage);
    WpWriteByte(stream, TopPosition);
    WpWriteByte(stream, Alignment);
    WpWriteWord(stream, TabPos);
    WpWriteText(stream, Format);
}

void TZolPageNo::LoadFromStream(QIODevice& stream)
{
    UsePageNumber = WpReadByte(stream);
    FirstPage = WpReadWord(stream);
    OnFirstPage = WpReadByte(stream);
    TopPosition = WpReadByte(stream);
    Alignment = WpReadByte(stream);
    TabPos = WpReadWord(stream);
    Format = WpReadText(stream, 30);
}

// Some tag names differ from the settings keys for the same field, such as "Position" and
// "PNITopPosition". Unknown tags are skipped, and a repeated tag overwrites the earlier value. A
// number that cannot be converted raises out of this method before the settings are applied.
void TZolPageNo::LoadFromTagList(const QStringList& lines)
{
    WpForEachTag(lines, [this](const TTagParser& tag) {
        const QString& name = tag.TagName();
        const QString& value = tag.Content();
        if (name == QLatin1String("OnFirstPage"))
            OnFirstPage = quint8(StrToInt(value));
        else if (name == QLatin1String("Position"))
            TopPosition = quint8(StrToInt(value));
        else if (name == QLatin1String("Alignment"))
            Alignment = quint8(StrToInt(value));
        else if (name == QLatin1String("TabPos"))
            TabPos = qint16(StrToInt(value));
        else if (name == QLatin1String("UsePageNo"))
            UsePageNumber = quint8(StrToInt(value));
        else if (name == QLatin1String("FirstPage"))
            FirstPage = qint16(StrToInt(value));
        else if (name == QLatin1String("Format"))
            Format = value.trimmed().left(30);
    });
    // Must come last: run before the loop, the tags would overwrite the user's settings.
    LoadSettings();
}

// The prefix separates the users of these shared keys: "TLI" gives "TLIOnFirstPage" for the text
// logo, "TI" gives "TIOnFirstPage" for the title.
void TZolLogoPlacement::LoadPlacementSettings(const QString& prefix)
{
    WpReadByteSetting(prefix + QStringLiteral("OnFirstPage"), OnFirstPage);
    WpReadByteSetting(prefix + QStringLiteral("OnFollowingPages"), OnFollowingPages);
    WpReadByteSetting(prefix + QStringLiteral("TopPosition"), TopPosition);
    WpReadByteSetting(prefix + QStringLiteral("Alignment"), Alignment);
    WpReadWordSetting(prefix + QStringLiteral("TabPos"), TabPos);
}

// Returns false for a tag that is no placement tag, which lets the caller try its own names next.
// The tag "OnRestOfPages" fills the field whose settings key ends in "OnFollowingPages".
bool TZolLogoPlacement::ReadPlacementTag(const QString& tag, const QString& value)
{
    if (tag == QLatin1String("OnFirstPage"))
        OnFirstPage = quint8(StrToInt(value));
    else if (tag == QLatin1String("OnRestOfPages"))
        OnFollowingPages = quint8(StrToInt(value));
    else if (tag == QLatin1String("Position"))
        TopPosition = quint8(StrToInt(value));
    else if (tag == QLatin1String("Alignment"))
        Alignment = quint8(StrToInt(value));
    else if (tag == QLatin1String("TabPos"))
        TabPos = qint16(StrToInt(value));
    else
        return false;
    return true;
}

// Takes 6 bytes: four single bytes and one word. ReadPlacement has to mirror this order, and the
// logo and title streams build on it.
void TZolLogoPlacement::WritePlacement(QIODevice& stream) const
{
    WpWriteByte(stream, OnFirstPage);
    WpWriteByte(stream, OnFollowingPages);
    WpWriteByte(stream, TopPosition);
    WpWriteByte(stream, Alignment);
    WpWriteWord(stream, TabPos);
}

void TZolLogoPlacement::ReadPlacement(QIODevice& stream)
{
    OnFirstPage = WpReadByte(stream);
    OnFollowingPages = WpReadByte(stream);
    TopPosition = WpReadByte(stream);
    Alignment = WpReadByte(stream);
    TabPos = WpReadWord(stream);
}

TZolTextLogo::TZolTextLogo()
{
    OnFirstPage = 1;
    OnFollowingPages = 1;
    const QStringList& defaults = WpDefaultLogoLines();
    // Default lines after the fourth are ignored; with fewer than four, the remaining lines stay
    // empty.
    for (int i = 0; i < 4 && i < defaults.size(); ++i)
        SetTextLine(i, defaults.at(i));
}

void TZolTextLogo::SetDefaultLines(const QStringList& lines)
{
    WpDefaultLogoLines() = lines;
}

QString TZolTextLogo::GetTextLine(int index) const
{
    return index >= 0 && index < 4 ? m_lines[size_t(index)] : QString();
}

// An index outside 0 to 3 is ignored, so a tag with a wrong row number changes nothing. Longer
// text is cut to kLineLength.
void TZolTextLogo::SetTextLine(int index, const QString& text)
{
    if (index >= 0 && index < 4)
        m_lines[size_t(index)] = text.left(kLineLength);
}

void TZolTextLogo::LoadSettings()
{
    LoadPlacementSettings(QStringLiteral("TLI"));
    for (int i = 0; i < 4; ++i)
        m_lines[size_t(i)] =
            WpReadSettingText(QStringLiteral("TLITextLines%1").arg(i + 1), m_lines[size_t(i)], kLineLength);
}

void TZolTextLogo::SaveToStream(QIODevice& stream) const
{
    WritePlacement(stream);
    for (const QString& line : m_lines)
        WpWriteText(stream, line);
}

void TZolTextLogo::LoadFromStream(QIODevice& stream)
{
    ReadPlacement(stream);
    for (QString& line : m_lines)
        line = WpReadText(stream, kLineLength);
}

// A "Rows" tag names its line in the attribute "Nr", counted from 0: Nr 0 sets the line that
// "TLITextLines1" may then replace.
void TZolTextLogo::LoadFromTagList(const QStringList& lines)
{
    TTagParser parser;
    for (const QString& line : lines) {
        parser.Parse(line);
        try {
            if (ReadPlacementTag(parser.TagName(), parser.Content()))
                continue;
            if (parser.TagName() == QLatin1String("Rows"))
                SetTextLine(StrToInt(parser.GetAttributeValue(QStringLiteral("Nr"))), parser.Content());
        } catch (const EConvertError& error) {
            // A failed conversion is reported once and ends the loop. Tags read before it keep
            // their effect, later ones are not read, and the settings are still applied.
            ShowMsg(TZOLMessageKind::Error, kWpTextLogoParseMessage,
                    QStringLiteral("Error parsing parameter %1 in TZolTextLogo.\r\n%2")
                        .arg(parser.TagName(), QString::fromUtf8(error.what())));
            break;
        }
    }
    LoadSettings();
}

void TZolTitle::LoadSettings()
{
    LoadPlacementSettings(QStringLiteral("TI"));
    TitleText = WpReadSettingText(QStringLiteral("TITitleText"), TitleText, kTitleLength);
}

void TZolTitle::SaveToStream(QIODevice& stream) const
{
    WritePlacement(stream);
    // The text is cut to 255 characters before conversion because a short string keeps its length
    // in one byte.
    WriteShortStringToStream(stream, vn::ToText8(TitleText.left(255)));
}

void TZolTitle::LoadFromStream(QIODevice& stream)
{
    ReadPlacement(stream);
    QByteArray bytes;
    if (!ReadShortStringFromStream(stream, bytes))
        throw EInOutError(QStringLiteral("Stream read error"));
    TitleText = vn::FromText8(bytes).left(kTitleLength);
}

// Placement tags are tried first, and "Rows" carries the whole title here, without a row number.
// With several "Rows" tags the last one stays.
void TZolTitle::LoadFromTagList(const QStringList& lines)
{
    WpForEachTag(lines, [this](const TTagParser& tag) {
        if (!ReadPlacementTag(tag.TagName(), tag.Content()) && tag.TagName() == QLatin1String("Rows"))
            TitleText = tag.Content().left(kTitleLength);
    });
    LoadSettings();
}

// The key prefix belongs to the object, so logos with different prefixes can share the section.
// INT_MAX leaves the path uncut.
void TZolGraphicLogo::LoadSettings()
{
    LoadPlacementSettings(m_keyPrefix);
    FilePath = WpReadSettingText(m_keyPrefix + QStringLiteral("FilePath"), FilePath, INT_MAX);
}

// Writes the same key names that LoadSettings reads. The two page flags are stored as truth
// values, so any non-zero flag is written as true. Without program settings nothing is written.
void TZolGraphicLogo::SaveSettings() const
{
    if (!TZOLSettings::IsInitialized())
        return;
    TZOLSettings& settings = TZOLSettings::GetInstance();
    settings.WriteBool(kWpTextLogoSection, m_keyPrefix + QStringLiteral("OnFirstPage"), false, OnFirstPage != 0);
    settings.WriteBool(kWpTextLogoSection, m_keyPrefix + QStringLiteral("OnFollowingPages"), false,
                       OnFollowingPages != 0);
    settings.WriteInteger(kWpTextLogoSection, m_keyPrefix + QStringLiteral("TopPosition"), false, TopPosition);
    settings.WriteInteger(kWpTextLogoSection, m_keyPrefix + QStringLiteral("Alignment"), false, Alignment);
    settings.WriteInteger(kWpTextLogoSection, m_keyPrefix + QStringLiteral("TabPos"), false, TabPos);
    settings.WriteString(kWpTextLogoSection, m_keyPrefix + QStringLiteral("FilePath"), false, FilePath);
}

// Writes 7 bytes, Lead before the 6 placement bytes. FilePath is not part of the stream, so
// loading from a stream leaves the current path in place.
void TZolGraphicLogo::SaveToStream(QIODevice& stream) const
{
    WpWriteByte(stream, Lead);
    WritePlacement(stream);
}

void TZolGraphicLogo::LoadFromStream(QIODevice& stream)
{
    Lead = WpReadByte(stream);
    ReadPlacement(stream);
}

// The path is taken from the tag as it stands, neither trimmed nor cut, and a stored "FilePath"
// setting then replaces it.
void TZolGraphicLogo::LoadFromTagList(const QStringList& lines)
{
    WpForEachTag(lines, [this](const TTagParser& tag) {
        if (!ReadPlacementTag(tag.TagName(), tag.Content()) && tag.TagName() == QLatin1String("FilePath"))
            FilePath = tag.Content();
    });
    LoadSettings();
}
