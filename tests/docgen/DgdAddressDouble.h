/*
 * Keeps a list of name and description pairs in memory and translates texts between the two forms.
 * Turning descriptions into names adds missing entries, writing saves the list, and reading adds
 * the saved entries and notes which names had to change. A text that came with the file must then
 * have its names passed through MapReadName, before another read replaces the notes.
 */
#pragma once

// An address list for the generator tests: "addr-field" elements with a "name" and a "desc"
// attribute, descriptions in braces. It keeps the contract the nodes and the compile rely on:
// automatic names "_AF" + counter, merging reads that rename clashing names, and the name map.

#include "docgen/TkXmlAddresses.h"

#include <QRegularExpression>
#include <utility>
#include <vector>

class DgdAddressDouble : public ITkXmlAddressManager
{
public:
    void RemoveAutoAddresses() override
    {
        // Names from a file that start with "_AF" go too. With all of them gone, the counter can
        // start at 0 again without a clash.
        std::erase_if(m_entries, [](const auto& e) { return e.first.startsWith(QLatin1String("_AF")); });
        m_counter = 0;
    }

    void ReadXML(const vn::XmlNode& element, bool merge) override
    {
        m_renames.clear();
        for (const vn::XmlNode& field : element.ChildElements(QStringLiteral("addr-field"))) {
            const QString name = field.AttributeValue(QStringLiteral("name"));
            const QString desc = field.AttributeValue(QStringLiteral("desc"));
            const QString known = NameOf(desc);
            // The description is listed already, so its present name is used. With _AF0 = "A" in
            // the list, a read _AF1 = "A" adds nothing and maps _AF1 to _AF0.
            if (merge && !known.isEmpty()) {
                m_renames.emplace_back(name, known);
                continue;
            }
            // The name is taken by another description. With _AF0 = "A" listed and the counter at
            // 1, a read _AF0 = "B" is added as _AF1, and _AF0 maps to _AF1.
            if (merge && !DescOf(name).isEmpty()) {
                const QString renamed = QStringLiteral("_AF%1").arg(m_counter++);
                m_entries.emplace_back(renamed, desc);
                m_renames.emplace_back(name, renamed);
                continue;
            }
            // Without merging, a name that is already listed with a description keeps it.
            if (DescOf(name).isEmpty())
                m_entries.emplace_back(name, desc);
        }
    }

    void WriteXML(vn::XmlNode element) const override
    {
        for (const auto& [name, desc] : m_entries) {
            vn::XmlNode field = element.AppendElement(QStringLiteral("addr-field"));
            field.SetAttribute(QStringLiteral("name"), name);
            field.SetAttribute(QStringLiteral("desc"), desc);
        }
    }

    QString DescriptionsToNames(const QString& text) override
    {
        // Equal descriptions share one name: on an empty list "{A}+{B}+{A}" becomes
        // "[_AF0]+[_AF1]+[_AF0]".
        return Replace(text, u'{', u'}', [this](const QString& desc) {
            QString name = NameOf(desc);
            if (name.isEmpty()) {
                name = QStringLiteral("_AF%1").arg(m_counter++);
                m_entries.emplace_back(name, desc);
            }
            return u'[' + name + u']';
        });
    }

    QString NamesToDescriptions(const QString& text) const override
    {
        // A name that is not listed becomes "{}".
        return Replace(text, u'[', u']', [this](const QString& name) { return u'{' + DescOf(name) + u'}'; });
    }

    QString MapReadName(const QString& name) const override
    {
        for (const auto& [read, listed] : m_renames) {
            if (read == name)
                return listed;
        }
        return name;
    }

    int Count() const { return int(m_entries.size()); }

private:
    template <class Map>
    static QString Replace(const QString& text, QChar open, QChar close, Map map)
    {
        QString result;
        int from = 0;
        while (true) {
            const int start = text.indexOf(open, from);
            const int end = start < 0 ? -1 : text.indexOf(close, start + 1);
            // An opening sign without a closing one ends the work, and the rest is copied as it
            // is: in "x{A}y{B" only A is mapped and "y{B" stays.
            if (end < 0)
                return result + text.mid(from);
            result += text.mid(from, start - from) + map(text.mid(start + 1, end - start - 1));
            from = end + 1;
        }
    }
    QString NameOf(const QString& desc) const
    {
        for (const auto& [name, d] : m_entries) {
            if (d == desc)
                return name;
        }
        return {};
    }
    QString DescOf(const QString& name) const
    {
        for (const auto& [n, desc] : m_entries) {
            if (n == name)
                return desc;
        }
        // An empty result stands for a missing name and for an empty description alike.
        return {};
    }

    std::vector<std::pair<QString, QString>> m_entries;
    // Pairs of the name in the file and the name in the list, from the latest read only.
    std::vector<std::pair<QString, QString>> m_renames;
    int m_counter = 0;
};

// Installs the double as the address list for the life of the object.
struct DgdAddressDoubleInstalled
{
    DgdAddressDoubleInstalled()
    {
        SetTkXmlAddressManagerFactory([] { return std::make_unique<DgdAddressDouble>(); });
    }
    // Clears the factory and does not bring back an earlier one, so these objects must not be
    // nested.
    ~DgdAddressDoubleInstalled() { SetTkXmlAddressManagerFactory({}); }
};
