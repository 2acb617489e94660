/*
 * Keeps a report's font aliases and boolean property names in sorted lists, and converts XML child
 * elements to and from text, integers and booleans. Both lists find the place of a new entry by a
 * case-insensitive binary search, which relies on Add being the one way in. The readers share one
 * path: find the child, take its joined text, convert it. A missing parent or child travels down
 * that path as a null node and comes out as the caller's default.
 */
#include "reports/ReportCommon.h"

#include "System/Base/VersionInfo.h"

#include <algorithm>

// The search needs the list sorted by the very comparison it uses. With "NM" stored, adding "nm"
// answers the index of "NM", and the new item is destroyed together with its pointer.
int TFontList::Add(std::unique_ptr<TFontItem> item)
{
    const QString alias = item->Alias;
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), alias,
        [](const std::unique_ptr<TFontItem>& entry, const QString& key) {
            return entry->Alias.compare(key, Qt::CaseInsensitive) < 0;
        });
    if (at != m_items.end() && (*at)->Alias.compare(alias, Qt::CaseInsensitive) == 0)
        return int(at - m_items.begin());
    return int(m_items.insert(at, std::move(item)) - m_items.begin());
}

TFontItem* TFontList::FindFont(const QString& alias) const
{
    int index = -1;
    return FindFontIndex(alias, index);
}

// The comparison is exact although the sort ignores case, so with "NM" stored a lookup of "nm"
// finds nothing. An insertion or Clear can leave m_lastFound stale; that is harmless because the
// size and the alias are both tested before the remembered item is used.
TFontItem* TFontList::FindFontIndex(const QString& alias, int& index) const
{
    // Aliases are unique, so the item found last is the one when its alias matches: a page
    // asks for the same few aliases text after text.
    if (m_lastFound < m_items.size() && m_items[m_lastFound]->Alias == alias) {
        index = int(m_lastFound);
        return m_items[m_lastFound].get();
    }
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->Alias == alias) {
            index = int(i);
            m_lastFound = i;
            return m_items[i].get();
        }
    }
    index = -1;
    return nullptr;
}

bool TBooleanPropertyList::Add(const QString& name)
{
    const auto at = std::lower_bound(m_names.begin(), m_names.end(), name, [](const QString& entry, const QString& key) {
        return entry.compare(key, Qt::CaseInsensitive) < 0;
    });
    if (at != m_names.end() && at->compare(name, Qt::CaseInsensitive) == 0)
        return false;
    m_names.insert(at, name);
    return true;
}

bool TBooleanPropertyList::Contains(const QString& name) const
{
    return std::any_of(m_names.begin(), m_names.end(),
                       [&](const QString& entry) { return entry.compare(name, Qt::CaseInsensitive) == 0; });
}

namespace {

// The texts of a node's children joined, element children with everything they hold.
QString ReportCommonJoinedText(const vn::XmlNode& node)
{
    // The recursion keeps document order: an element holding "x", a child element with "y", then
    // "z" gives "xyz". Node types other than text, CDATA and elements add nothing.
    QString text;
    for (const vn::XmlNode& child : node.Children()) {
        switch (child.Type()) {
        case vn::XmlNodeType::Text:
        case vn::XmlNodeType::CData:
            text += child.Value();
            break;
        case vn::XmlNodeType::Element:
            text += ReportCommonJoinedText(child);
            break;
        default:
            break;
        }
    }
    return text;
}

// A node's value; false when it has none (a missing node or an element without content).
bool ReportCommonNodeValue(const vn::XmlNode& node, QString& value)
{
    if (node.IsNull())
        return false;
    if (node.Type() != vn::XmlNodeType::Element) {
        value = node.Value();
        return true;
    }
    // An element that has children but no text among them still counts as having a value, the
    // empty text. NodeToInteger then throws and NodeToBoolean answers false; neither falls back to
    // the default.
    if (node.FirstChild().IsNull())
        return false;
    value = ReportCommonJoinedText(node);
    return true;
}

vn::XmlNode ReportCommonChild(const vn::XmlNode& node, const QString& name)
{
    return node.IsNull() ? vn::XmlNode() : node.ChildElement(name);
}

} // namespace

void AddTextChild(vn::XmlNode node, const QString& name, const QString& text)
{
    node.AppendElement(name).SetText(text);
}

void AddBooleanChild(vn::XmlNode node, const QString& name, bool value)
{
    AddTextChild(node, name, value ? QStringLiteral("t") : QStringLiteral("f"));
}

QString ReadChildText(const vn::XmlNode& node, const QString& name, const QString& defaultValue)
{
    QString value;
    return ReportCommonNodeValue(ReportCommonChild(node, name), value) ? value : defaultValue;
}

int ReadChildInteger(const vn::XmlNode& node, const QString& name, int defaultValue)
{
    return NodeToInteger(ReportCommonChild(node, name), defaultValue);
}

bool ReadChildBoolean(const vn::XmlNode& node, const QString& name, bool defaultValue)
{
    return NodeToBoolean(ReportCommonChild(node, name), defaultValue);
}

int NodeToInteger(const vn::XmlNode& node, int defaultValue)
{
    QString value;
    if (!ReportCommonNodeValue(node, value))
        return defaultValue;
    // Blanks around the number are dropped, so " 12 " gives 12. "1.5", an empty text or a number
    // beyond the range of int fails the conversion, and the message quotes the untrimmed value.
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    if (!ok)
        throw EVariantTypeCastError(QStringLiteral("NodeToInteger: could not convert \"%1\" into an integer").arg(value));
    return number;
}

bool NodeToBoolean(const vn::XmlNode& node, bool defaultValue)
{
    QString value;
    if (!ReportCommonNodeValue(node, value))
        return defaultValue;
    // The value is compared untrimmed, unlike an integer: "T" is true, " t" is false.
    return value.compare(QStringLiteral("t"), Qt::CaseInsensitive) == 0;
}

QString GetFileVersionText(const QString& fileName)
{
    // The second argument selects the two-argument overload, so this function does not call
    // itself.
    return GetFileVersionText(fileName, false);
}

QString GetSystemDir()
{
    return {};
}
