#pragma once

#include "platform/XmlDom.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

// The font list of the report aliases, the boolean property names of a report, the XML child
// routines of field formats and stored band reports, and two file routines.

// One font alias ("NM") and the font it stands for.
struct TFontItem
{
    QString Alias;
    QString FontName;
    std::int32_t Size = 0;
    // Bit 0 bold, bit 1 italic, bit 2 underline, bit 3 strike-out.
    std::uint8_t Style = 0;
    // A Windows colour value; 0 is black.
    std::int32_t Color = 0;
};

// The fonts of a report by alias, kept in alias order (ignoring case, as the list sorts); an alias
// already present keeps its first item. Lookups compare the alias exactly.
class TFontList
{
public:
    // Answers the item's index.
    int Add(std::unique_ptr<TFontItem> item);
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    TFontItem* GetItem(int index) const { return m_items.at(std::size_t(index)).get(); }
    // nullptr when absent.
    TFontItem* FindFont(const QString& alias) const;
    // nullptr and index -1 when absent.
    TFontItem* FindFontIndex(const QString& alias, int& index) const;

private:
    std::vector<std::unique_ptr<TFontItem>> m_items;
    mutable std::size_t m_lastFound = 0;
};

// The names of a report's boolean properties: sorted, case-insensitive, without duplicates.
class TBooleanPropertyList
{
public:
    // False when the name is there already (in any case).
    bool Add(const QString& name);
    bool Contains(const QString& name) const;
    const QStringList& Names() const { return m_names; }

private:
    QStringList m_names;
};

// Appends a child element of that name holding the text.
void AddTextChild(vn::XmlNode node, const QString& name, const QString& text);
// Appends a child element holding "t" or "f".
void AddBooleanChild(vn::XmlNode node, const QString& name, bool value);
// The child's text: the default when the node or the child is absent or the child holds nothing;
// otherwise the texts of all its children joined without separator.
QString ReadChildText(const vn::XmlNode& node, const QString& name, const QString& defaultValue);
// The child's value as an integer, or the default as above. A value that is no integer raises
// EVariantTypeCastError.
int ReadChildInteger(const vn::XmlNode& node, const QString& name, int defaultValue);
// True when the child's value is "t" in any case, false for any other value, or the default as
// above.
bool ReadChildBoolean(const vn::XmlNode& node, const QString& name, bool defaultValue);
// The same conversions of a node's own value.
int NodeToInteger(const vn::XmlNode& node, int defaultValue);
bool NodeToBoolean(const vn::XmlNode& node, bool defaultValue);

// A stored value that does not convert to the type asked for.
VN_DECLARE_EXCEPTION(EVariantTypeCastError, Exception);

// The file version as major.minor.release.build; empty when the file has no version data.
QString GetFileVersionText(const QString& fileName);
// There is no Windows system folder here: always empty.
QString GetSystemDir();
