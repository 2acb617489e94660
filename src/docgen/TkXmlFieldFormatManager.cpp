/*
 * Owns a list of formats and hands out names for them: a wanted format is compared with the listed
 * ones, and when none is equal a copy joins the list under the next automatic name. Requests and
 * reads share one counter, so code that empties or refills the list has to set it too. A plain
 * read keeps the stored names; a merging read goes by equality and leaves rename pairs, from which
 * MapReadName translates references.
 */
#include "docgen/TkXmlFieldFormatManager.h"

#include "System/Base/BaseObject.h"

#include <algorithm>

TTkXMLFieldFormatManager::TTkXMLFieldFormatManager()
{
    // None of these names starts with a capital F, so RemoveAutoFormats keeps them; Clear drops
    // them and does not make them again.
    for (char letter = 'A'; letter <= 'J'; ++letter) {
        auto format = std::make_unique<TFieldFormat>();
        format->SetKind(TFieldFormat::fkNumbering);
        format->SetLevelCount(1);
        AddFormat(QStringLiteral("inc") + QLatin1Char(letter), std::move(format));
    }
}

TFieldFormat* TTkXMLFieldFormatManager::GetFormat(int index) const
{
    if (index < 0 || index >= GetCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_formats[size_t(index)].get();
}

QString TTkXMLFieldFormatManager::AddFormat(const QString& name, std::unique_ptr<TFieldFormat> format)
{
    QString used = name;
    if (used.isEmpty())
        used = QStringLiteral("F") + QString::number(m_autoCounter++);
    format->SetName(used);
    // A refused format is freed on return, so the caller goes on with the returned name and keeps
    // no pointer to what it passed in.
    if (!FindFormat(used))
        m_formats.push_back(std::move(format));
    return used;
}

void TTkXMLFieldFormatManager::DeleteFormat(const QString& name)
{
    const auto it = std::find_if(m_formats.begin(), m_formats.end(),
                                 [&name](const auto& format) { return format->Name() == name; });
    if (it != m_formats.end())
        m_formats.erase(it);
}

TFieldFormat* TTkXMLFieldFormatManager::FindFormat(const QString& name) const
{
    for (const auto& format : m_formats) {
        if (format->Name() == name)
            return format.get();
    }
    return nullptr;
}

QString TTkXMLFieldFormatManager::FindEqualFormat(const TFieldFormat& format) const
{
    for (const auto& listed : m_formats) {
        if (format.IsEqual(*listed))
            return listed->Name();
    }
    return {};
}

// With the counter at 0 and nothing equal listed, the first request adds a copy as "F0"; an equal
// request later gets "F0" back and adds nothing.
QString TTkXMLFieldFormatManager::GetFormatName(const TFieldFormat& format)
{
    const QString found = FindEqualFormat(format);
    return found.isEmpty() ? AddFormat(QString(), format.Clone()) : found;
}

QString TTkXMLFieldFormatManager::GetFormatNameFor(const QString& description)
{
    return GetFormatName(TFieldFormat(description));
}

QString TTkXMLFieldFormatManager::GetFormatDescription(const QString& name) const
{
    if (name.isEmpty())
        return {};
    const TFieldFormat* format = FindFormat(name);
    return format ? format->GetDescription() : QString();
}

bool TTkXMLFieldFormatManager::IsAutomaticFormatName(const QString& name)
{
    // The first letter alone decides, in exact case, so a name meant to outlast RemoveAutoFormats
    // must not begin with a capital F.
    return name.startsWith(u'F');
}

void TTkXMLFieldFormatManager::RemoveAutoFormats()
{
    std::erase_if(m_formats, [](const auto& format) { return IsAutomaticFormatName(format->Name()); });
    m_autoCounter = 0;
}

void TTkXMLFieldFormatManager::Clear()
{
    m_formats.clear();
    m_autoCounter = 0;
}

std::unique_ptr<TTkXMLFieldFormatManager> TTkXMLFieldFormatManager::Clone() const
{
    // The private constructor skips the ten built-in formats, which would otherwise stand beside
    // their copies. Renames of the last read are not carried over.
    std::unique_ptr<TTkXMLFieldFormatManager> clone(new TTkXMLFieldFormatManager(TEmpty{}));
    for (const auto& format : m_formats)
        clone->m_formats.push_back(format->Clone());
    // The copy's next automatic name must not be one it already holds.
    clone->m_autoCounter = m_autoCounter;
    return clone;
}

void TTkXMLFieldFormatManager::ReadXML(const vn::XmlNode& element, bool merge)
{
    m_readRenames.clear();
    for (const vn::XmlNode& child : element.ChildElements()) {
        const int kind = TFieldFormat::KindOfElement(child.Name());
        if (kind < 0)
            throw Exception(QStringLiteral("Unsupported kind in TTkXMLFieldFormatManager.ReadXML"));
        // Negative kinds are ruled out above; the cast would turn -1 into 255.
        auto format = TFieldFormat::CreateFromXML(child, std::uint8_t(kind));
        if (merge)
            ReadMerging(std::move(format));
        else
            ReadAsIs(std::move(format));
    }
}

void TTkXMLFieldFormatManager::ReadMerging(std::unique_ptr<TFieldFormat> format)
{
    // Saved before the format is moved away. With the counter at 3, an unmatched "F0" is listed as
    // "F3" and the pair ("F0", "F3") is recorded; a name that comes out unchanged gets no pair.
    const QString readName = format->Name();
    QString name = FindEqualFormat(*format);
    if (name.isEmpty())
        name = AddFormat(QString(), std::move(format));
    if (name != readName)
        m_readRenames.emplace_back(readName, name);
}

void TTkXMLFieldFormatManager::ReadAsIs(std::unique_ptr<TFieldFormat> format)
{
    const QString name = format->Name();
    const auto listed = std::find_if(m_formats.begin(), m_formats.end(),
                                     [&name](const auto& f) { return f->Name() == name; });
    // What the document stores is what the user last set, built-in numbering formats included.
    if (listed != m_formats.end())
        *listed = std::move(format);
    else
        m_formats.push_back(std::move(format));
    if (IsAutomaticFormatName(name))
        m_autoCounter = vn::docgen::FollowAutoCounter(m_autoCounter, name.mid(1));
}

void TTkXMLFieldFormatManager::WriteXML(vn::XmlNode element, bool automaticOnly) const
{
    for (const auto& format : m_formats) {
        if (!automaticOnly || IsAutomaticFormatName(format->Name()))
            format->WriteXML(element);
    }
}

QString TTkXMLFieldFormatManager::MapReadName(const QString& name) const
{
    return vn::docgen::MapReadName(m_readRenames, name);
}
