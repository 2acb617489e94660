/*
 * Maps typed getters and setters onto child elements of a metadata document, and converts states,
 * multi-line texts, flags, dates and times to and from their text forms. A document comes from one
 * of the load or new functions, whose root handle shares ownership of it with the handles derived
 * from it. Getters go through Child, which appends a missing element, so even reading or searching
 * can change the document. Conversion happens on each access, which means that a malformed date or
 * time raises when it is asked for and not when the document is loaded.
 */
#include "docgen/TemplateXml.h"

#include "docgen/StrictCommaText.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"

#include <QRegularExpression>
#include <cmath>

namespace {

const QString kTemplateLineBreak = QStringLiteral("\r\n");

TTemplateXmlNode TemplateDocumentRoot(const QString& rootName)
{
    auto document = std::make_shared<vn::XmlDocument>();
    return {document, document->CreateDocumentElement(rootName)};
}

TTemplateXmlNode TemplateLoadedRoot(const QByteArray& data, const QString& rootName)
{
    auto document = std::make_shared<vn::XmlDocument>();
    document->Load(data);
    const vn::XmlNode root = document->DocumentElement();
    // A document without a root and one with a different root name fail in the same way.
    if (!root || root.Name() != rootName)
        RaiseInvalidCast();
    return {document, root};
}

} // namespace

vn::XmlNode TTemplateXmlNode::Child(const QString& name) const
{
    const vn::XmlNode child = m_node.ChildElement(name);
    return child ? child : m_node.AppendElement(name);
}

TTemplateState TXMLMetadataType::State() const
{
    const QString text = ChildText(QStringLiteral("state"));
    if (text.compare(QLatin1String("system"), Qt::CaseInsensitive) == 0)
        return tsSystem;
    if (text.compare(QLatin1String("user"), Qt::CaseInsensitive) == 0)
        return tsUser;
    // Unknown or empty text counts as system, so a state element that was just added reads as
    // tsSystem.
    return tsSystem;
}

void TXMLMetadataType::SetState(TTemplateState state) const
{
    SetChildText(QStringLiteral("state"), state == tsUser ? QStringLiteral("user") : QStringLiteral("system"));
}

QString TXMLMetadataType::LongDescription() const
{
    // The stored text a,"b,c" gives two lines, "a" and "b,c".
    return ParseStrictCommaText(ChildText(QStringLiteral("long-description"))).join(kTemplateLineBreak);
}

void TXMLMetadataType::SetLongDescription(const QString& text) const
{
    // Lines end at CR LF, a lone LF or a lone CR; a text ending in a break has no empty last line.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!lines.isEmpty() && lines.last().isEmpty() && lines.size() > 1)
        lines.removeLast();
    // Splitting empty text gives one empty string, which would look like one empty line, so the
    // list is cleared.
    if (text.isEmpty())
        lines.clear();
    // One empty line is written as an empty quoted item, so that it reads back as a line.
    const bool oneEmptyLine = lines.size() == 1 && lines.front().isEmpty();
    SetChildText(QStringLiteral("long-description"), oneEmptyLine ? QStringLiteral("\"\"") : StrictCommaText(lines));
}

TDateTime TXMLMetadataType::CreationDate() const
{
    return XmlTextToDate(ChildText(QStringLiteral("creation-date")));
}

void TXMLMetadataType::SetCreationDate(TDateTime date) const
{
    SetChildText(QStringLiteral("creation-date"), DateToXmlText(date));
}

TDateTime TXMLUserChangesType::Date() const
{
    return XmlTextToDate(ChildText(QStringLiteral("date")));
}

TDateTime TXMLUserChangesType::Time() const
{
    return XmlTextToTime(ChildText(QStringLiteral("time")));
}

void TXMLUserChangesType::SetDate(TDateTime date) const
{
    SetChildText(QStringLiteral("date"), DateToXmlText(date));
}

void TXMLUserChangesType::SetTime(TDateTime time) const
{
    SetChildText(QStringLiteral("time"), TimeToXmlText(time));
}

bool TXMLTemplateType::Purewp() const
{
    // Older files carry "Purewp"; the writer has always written "purewp". Either is read.
    vn::XmlNode element = m_node.ChildElement(QStringLiteral("purewp"));
    if (!element)
        element = m_node.ChildElement(QStringLiteral("Purewp"));
    if (!element)
        element = m_node.AppendElement(QStringLiteral("purewp"));
    return element.Text() == QLatin1String("true");
}

void TXMLTemplateType::SetPurewp(bool value) const
{
    // Only the lower-case element is written. An older "Purewp" stays in the document, but the
    // getter finds the new element first.
    SetChildText(QStringLiteral("purewp"), value ? QStringLiteral("true") : QStringLiteral("false"));
}

TXMLTemplateType TXMLLanguageType::FindTemplate(const QString& name) const
{
    const TXMLTemplatesType templates = Templates();
    for (int i = 0; i < templates.Count(); ++i) {
        const TXMLTemplateType item = templates.Template(i);
        // Name() adds an empty name element to a template that lacks one, so an empty search name
        // matches such a template.
        if (item.Name() == name)
            return item;
    }
    return TXMLTemplateType();
}

TXMLGrouptemplateType LoadGroupTemplate(const QByteArray& data)
{
    const TTemplateXmlNode root = TemplateLoadedRoot(data, QStringLiteral("group-template"));
    // This type has no constructor taking a plain node handle, unlike the metadata type, so it is
    // built from the document and the node.
    return {root.Document(), root.Node()};
}

TXMLGrouptemplateType NewGroupTemplate()
{
    const TTemplateXmlNode root = TemplateDocumentRoot(QStringLiteral("group-template"));
    return {root.Document(), root.Node()};
}

TXMLMetadataType LoadTemplateMetadata(const QByteArray& data)
{
    return TemplateLoadedRoot(data, QStringLiteral("metadata"));
}

TXMLMetadataType NewTemplateMetadata()
{
    return TemplateDocumentRoot(QStringLiteral("metadata"));
}

QString DateToXmlText(TDateTime date)
{
    if (date == 0)
        return QString();
    int year = 0;
    int month = 0;
    int day = 0;
    vn::DecodeDate(date, year, month, day);
    // Only the year is padded, to four digits: year 987 is written as 0987.
    return QStringLiteral("%1-%2-%3").arg(year, 4, 10, QLatin1Char('0')).arg(month).arg(day);
}

TDateTime XmlTextToDate(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // Leading zeros are optional on reading, so "2021-03-05" and "2021-3-5" give the same date.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    TDateTime date = 0;
    if (!match.hasMatch()
        || !vn::TryEncodeDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(), date))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return date;
}

QString TimeToXmlText(TDateTime time)
{
    // Midnight is 0 and so becomes empty text, which XmlTextToTime turns back into 0.
    if (time == 0)
        return QString();
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
    // Seconds and milliseconds are decoded but not written, so 14:05:59 is cut to 14 hours and 05
    // minutes, not rounded up.
    vn::DecodeTime(time, hour, minute, second, msec);
    return QStringLiteral("%1%2%3")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(vn::FormatSettings::Current().TimeSeparator)
        .arg(minute, 2, 10, QLatin1Char('0'));
}

TDateTime XmlTextToTime(const QString& text)
{
    if (text.isEmpty())
        return 0;
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    TDateTime time = 0;
    if (!match.hasMatch()
        || !vn::TryEncodeTime(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(), 0, time))
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
    return time;
}
