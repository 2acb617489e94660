/*
 * Converts builder definition values to and from text: comma lists, booleans, numbers, lines and
 * name=value items, with small helpers for XML child text. Strictness differs, as an unreadable
 * boolean raises an error while an unreadable number becomes 0. The name=value methods share one
 * item list and find entries through IndexOfName.
 */
#include "docgen/BuilderDefinitionText.h"

#include "System/Base/TextConvert.h"
#include "docgen/StrictCommaText.h"
#include "platform/Exception.h"

#include <QRegularExpression>

namespace {

// A list holding one empty item differs from a list with no items, so the writers below give it
// explicitly as a pair of quotes.
bool IsBuilderSingleEmptyList(const QStringList& items)
{
    return items.size() == 1 && items.first().isEmpty();
}

} // namespace

QString BuilderStrictCommaText(const QStringList& items)
{
    return IsBuilderSingleEmptyList(items) ? QStringLiteral("\"\"") : StrictCommaText(items);
}

QStringList ParseBuilderStrictCommaText(const QString& text)
{
    return ParseStrictCommaText(text);
}

QString BuilderPlainCommaText(const QStringList& items)
{
    return IsBuilderSingleEmptyList(items) ? QStringLiteral("\"\"") : CommaText(items);
}

QStringList ParseBuilderPlainCommaText(const QString& text)
{
    return ParseCommaText(text);
}

// Blank text returns the caller's default. Otherwise "true" and "false" match in any case, then
// numbers count by being non-zero: "-1" is true, "0.0" is false, and "yes" raises EConvertError.
bool ParseBuilderBoolean(const QString& text, bool missing)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return missing;
    if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("Could not convert variant of type (String) into type (Boolean)"));
    return number != 0;
}

int ParseBuilderLcid(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

QStringList BuilderTextLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    // "\r\n" comes first in the pattern so that the pair counts as one break. "a\r\nb\n" gives "a"
    // and "b"; "a\n\n" keeps one empty line after "a".
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A text that ends with a line break has no further empty line.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString BuilderChildText(const vn::XmlNode& element, const QString& name)
{
    const vn::XmlNode child = element.ChildElement(name);
    // A missing child and an empty one both read as an empty string.
    return child ? child.Text() : QString();
}

vn::XmlNode AddBuilderTextElement(vn::XmlNode& element, const QString& name, const QString& text)
{
    vn::XmlNode child = element.AppendElement(name);
    if (!text.isEmpty())
        child.SetText(text);
    return child;
}

QString TBuilderNameValues::Name(int index) const
{
    const QString& item = m_items.at(index);
    // Only the first "=" divides an item: "a=b=c" has the name "a" and the value "b=c".
    const int equals = item.indexOf(u'=');
    return equals < 0 ? item : item.left(equals);
}

QString TBuilderNameValues::ValueAt(int index) const
{
    const QString& item = m_items.at(index);
    const int equals = item.indexOf(u'=');
    return equals < 0 ? QString() : item.mid(equals + 1);
}

int TBuilderNameValues::IndexOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        // Items without "=" are passed over, although Name() returns their whole text. The first
        // match wins.
        if (m_items.at(i).indexOf(u'=') >= 0 && Name(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TBuilderNameValues::Value(const QString& name) const
{
    const int index = IndexOfName(name);
    return index < 0 ? QString() : ValueAt(index);
}

void TBuilderNameValues::SetValue(const QString& name, const QString& value)
{
    const int index = IndexOfName(name);
    // An empty value removes the entry here, whereas SetPair would store "name=".
    if (value.isEmpty()) {
        if (index >= 0)
            m_items.removeAt(index);
        return;
    }
    SetPair(name, value);
}

void TBuilderNameValues::SetPair(const QString& name, const QString& value)
{
    const int index = IndexOfName(name);
    // Replacing in place keeps the order of items, and the name takes on the caller's letter case.
    if (index >= 0)
        m_items[index] = name + u'=' + value;
    else
        m_items << name + u'=' + value;
}
