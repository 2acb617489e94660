#pragma once

#include "System/Base/DateTimeValue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace vn {
class XmlNode;
}

enum TAltinnRssStatus { arsNew = 0, arsRead = 1, arsDeleted = 2 };

// One message of an Altinn feed, with the mark the user gave it.
class TAltinnRssItem
{
public:
    QString Title;
    QString Link;
    QString Description;
    TDateTime Date = 0;
    TDateTime ExpDate = 0;
    int Prio = 5;
    TAltinnRssStatus Status = arsNew;

    // The same message: equal dates and titles equal but for case.
    bool IsSameAs(const TAltinnRssItem& other) const;
};

// The messages of one feed: read from the feed's RSS text and from the local cache, which keeps
// the marks from one run to the next.
class TAltinnRss
{
public:
    TAltinnRss();
    ~TAltinnRss();
    TAltinnRss(const TAltinnRss&) = delete;
    TAltinnRss& operator=(const TAltinnRss&) = delete;

    void Clear();
    int Count() const { return int(m_items.size()); }
    TAltinnRssItem* Items(int index) const { return m_items.at(index).get(); }
    bool Contains(const TAltinnRssItem& item) const;

    // The whole file to LoadFromText without append; nothing when the file does not exist.
    void LoadFromFile(const QString& fileName);
    // Adds the items of the text that are not listed yet (after clearing, without append).
    // Raises vn::EXmlDomError when the text is not XML.
    void LoadFromText(const QString& text, bool append);
    // Writes every item, deleted ones too, as the cache file.
    void SaveToFile(const QString& fileName) const;
    QByteArray SaveToBytes() const;

    static QString StatusText(TAltinnRssStatus status);
    static TAltinnRssStatus StatusFromText(const QString& text);
    // Feed dates: "yyyy-mm-dd", optionally "T" or a blank and a time; RFC 822 dates too.
    static TDateTime ParseDate(const QString& text);
    // Markup removed and the common entities decoded. Only a "<" that opens a tag (a letter, "/",
    // "!" or "?" follows) starts markup: "Rente < 5 % og > 3 %" is text.
    static QString PlainDescription(const QString& text);
    // "&", "<", ">", '"' and "'" as entities.
    static QString Escape(const QString& text);
    // Feed bytes as text: the declared 8-bit encoding, else UTF-8.
    static QString DecodeFeed(const QByteArray& bytes);

private:
    void Walk(const vn::XmlNode& node, std::unique_ptr<TAltinnRssItem>& current);
    void AddUnlisted(std::unique_ptr<TAltinnRssItem>& item);
    void SetField(TAltinnRssItem& item, const QString& name, const QString& value) const;

    QList<std::shared_ptr<TAltinnRssItem>> m_items;
    // Set while the program's own cache is read: its descriptions are plain text already.
    bool m_readingCache = false;
};

// The feeds: 0 operational messages, 1 news.
QString AltinnRssCacheFileName(int kind);
// The feed's address: the portal's address (setting "Altinn"/"Rss Server", empty by default)
// followed by the feed's path; empty while the portal is not set.
QString AltinnRssAddress(int kind);
