#include "System/Data/TagParser.h"

#include "System/Base/FileUtils.h"

#include <algorithm>

namespace {

bool NameBefore(const std::pair<QString, QString>& attribute, const QString& name)
{
    return attribute.first.compare(name, Qt::CaseInsensitive) < 0;
}

// The text before the first occurrence of the character; empty when it does not occur.
QString TextBefore(const QString& text, QChar character)
{
    const qsizetype at = text.indexOf(character);
    return at < 0 ? QString() : text.left(at);
}

} // namespace

void TTagParser::Parse(const QString& line)
{
    m_attributes.clear();
    QString rest = line.mid(1);

    const qsizetype close = rest.indexOf(u'>');
    const qsizetype blank = rest.indexOf(u' ');
    const qsizetype nameEnd = close < 0 ? blank : blank < 0 ? close : std::min(close, blank);
    m_tagName = nameEnd < 0 ? QString() : rest.left(nameEnd);
    rest = TrimControls(rest.mid(m_tagName.size()));

    // Every pass removes at least the "=", the opening and the closing quote, so a malformed line
    // ends the loop too.
    while (!rest.isEmpty() && !rest.startsWith(u'>')) {
        const QString name = TextBefore(rest, u'=');
        rest.remove(0, name.size() + 2);
        const QString value = TextBefore(rest, u'"');
        rest.remove(0, value.size() + 1);
        rest = TrimControls(rest);
        AddAttribute(name, value);
    }

    rest.remove(0, 1);
    m_content = TextBefore(rest, u'<');
}

void TTagParser::AddAttribute(const QString& name, const QString& value)
{
    const auto at = std::lower_bound(m_attributes.begin(), m_attributes.end(), name, NameBefore);
    // A repeated name keeps the last value given.
    if (at != m_attributes.end() && at->first.compare(name, Qt::CaseInsensitive) == 0)
        at->second = value;
    else
        m_attributes.emplace(at, name, value);
}

bool TTagParser::GetAttribute(const QString& name, QString& value) const
{
    const auto at = std::lower_bound(m_attributes.begin(), m_attributes.end(), name, NameBefore);
    if (at == m_attributes.end() || at->first.compare(name, Qt::CaseInsensitive) != 0) {
        value.clear();
        return false;
    }
    value = at->second;
    return true;
}

QString TTagParser::GetAttributeValue(const QString& name) const
{
    QString value;
    GetAttribute(name, value);
    return value;
}
