/*
 * Turns feed text into a list of messages and writes that list out as a local cache. Bytes become
 * text in DecodeFeed and an XML tree in LoadFromText; Walk then fills one pending item through
 * SetField, and AddUnlisted keeps it unless an equal one is listed. The earlier item wins, so the
 * user's marks survive when the cache is loaded first and the feed is added after it with append.
 * A date of 0 stands for one that could not be read.
 */
#include "altinn/AltinnRss.h"

#include "System/Base/ZolSettings.h"
#include "platform/AtomicFile.h"
#include "platform/FormatSettings.h"
#include "platform/Text8.h"
#include "platform/XmlDom.h"

#include <QFile>
#include <QRegularExpression>
#include <QTime>

namespace {

// Walk calls itself once per level, so this limit also bounds its recursion.
constexpr int kAltinnRssMaxDepth = 64;
const QString kAltinnRssDcNamespace = QStringLiteral("http://purl.org/dc/elements/1.1/");

// The decimal separator is "." while a feed is read, whatever the user's is.
class AltinnRssDecimalPoint
{
public:
    AltinnRssDecimalPoint() : m_saved(vn::FormatSettings::Current())
    {
        vn::FormatSettings point = m_saved;
        point.DecimalSeparator = u'.';
        vn::FormatSettings::SetCurrent(point);
    }
    // Runs when an exception leaves the scope as well, so a feed that is not XML still gives the
    // user's separator back.
    ~AltinnRssDecimalPoint() { vn::FormatSettings::SetCurrent(m_saved); }

private:
    vn::FormatSettings m_saved;
};

TDateTime AltinnRssParseTime(QString text)
{
    // The zone offset is dropped, not applied: "10:30:00+01:00" is read as 10:30:00.
    const int plus = text.indexOf(QLatin1Char('+'));
    if (plus >= 0)
        text.truncate(plus);
    text = text.trimmed();
    const vn::FormatSettings& format = vn::FormatSettings::Current();
    // The first pattern that fits wins. LongTimeFormat leads because AltinnRssDateText writes the
    // cache with it; the fixed patterns cover feeds whose times do not follow the user's settings.
    for (const QString& pattern : {format.LongTimeFormat, format.ShortTimeFormat, QStringLiteral("HH:mm:ss"),
                                   QStringLiteral("HH:mm:ss.zzz"), QStringLiteral("H:mm:ss"), QStringLiteral("HH:mm")}) {
        const QTime time = QTime::fromString(text, pattern);
        TDateTime value = 0;
        if (time.isValid() && vn::TryEncodeTime(time.hour(), time.minute(), time.second(), 0, value))
            return value;
    }
    // Unreadable text gives the same value as midnight, so ParseDate then returns the bare day.
    return 0;
}

// A day before 1900 is no date a feed means (before 1899-12-30 the day and the time of a
// date-time value no longer add up), and the cache writes the year in four digits: other days are
// unknown.
bool AltinnRssUsableDay(const QDate& date)
{
    return date.isValid() && date.year() >= 1900 && date.year() <= 9999;
}

// Gives 0 for text that is no date or a day out of range, which ParseDate takes as the sign to try
// the RFC 822 form.
TDateTime AltinnRssParseDay(const QString& text)
{
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    return AltinnRssUsableDay(date) ? vn::FromQDate(date) : 0;
}

// The text has the shape ParseDate splits at the "T". Milliseconds are left out.
QString AltinnRssDateText(TDateTime value)
{
    int hour = 0, minute = 0, second = 0, msec = 0;
    vn::DecodeTime(value, hour, minute, second, msec);
    const QTime time(hour, minute, second);
    return vn::DateOf(value).toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') +
           time.toString(vn::FormatSettings::Current().LongTimeFormat);
}

QString AltinnRssSetting(const QString& name)
{
    QString value;
    if (TZOLSettings::IsInitialized())
        TZOLSettings::GetInstance().ReadString(QStringLiteral("Altinn"), name, value, false, QString());
    return value;
}

} // namespace

// Status, link and description play no part, so a message marked Read in the cache still matches
// its unmarked copy in the feed.
bool TAltinnRssItem::IsSameAs(const TAltinnRssItem& other) const
{
    return Date == other.Date && Title.compare(other.Title, Qt::CaseInsensitive) == 0;
}

TAltinnRss::TAltinnRss() = default;
TAltinnRss::~TAltinnRss() = default;

// Items hands out bare pointers into this list; they must not be used after this call, nor after a
// load without append.
void TAltinnRss::Clear()
{
    m_items.clear();
}

bool TAltinnRss::Contains(const TAltinnRssItem& item) const
{
    for (const auto& listed : m_items)
        if (listed->IsSameAs(item))
            return true;
    return false;
}

// A missing file leaves the list as it was, while an existing empty file clears it.
void TAltinnRss::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw vn::EXmlDomError(QStringLiteral("TAltinnRss.LoadFromFile: %1 cannot be read").arg(fileName));
    LoadFromText(DecodeFeed(file.readAll()), false);
}

QString TAltinnRss::DecodeFeed(const QByteArray& bytes)
{
    // The declaration is looked for in the first 200 bytes only, in lower case so that
    // "ISO-8859-1" matches too. If its "?>" lies further on, the bytes are read as UTF-8.
    const QByteArray head = bytes.left(200).toLower();
    const int end = head.indexOf("?>");
    const QByteArray declaration = end > 0 ? head.left(end) : QByteArray();
    if (declaration.contains("iso-8859-1") || declaration.contains("iso8859-1") ||
        declaration.contains("windows-1252"))
        return vn::FromText8(bytes);
    return vn::FromUtf8Text(bytes);
}

void TAltinnRss::LoadFromText(const QString& source, bool append)
{
    AltinnRssDecimalPoint decimalPoint;
    // Clearing comes before the text is looked at: without append, an empty or unreadable text
    // leaves an empty list.
    if (!append)
        Clear();
    if (source.isEmpty())
        return;
    QString text = source;
    text.replace(QStringLiteral("<?xml version=\"1.0\"?>"),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("ISO8859-1"), QStringLiteral("iso-8859-1"), Qt::CaseInsensitive);
    if (!text.contains(QStringLiteral("xmlns:dc"))) {
        // Declares the dc prefix for feeds that use it undeclared: <rss version="2.0"> gets the
        // xmlns:dc attribute between "rss" and " version".
        const int rss = text.indexOf(QStringLiteral("rss"));
        if (rss >= 0)
            text.insert(rss + 3, QStringLiteral(" xmlns:dc=\"%1\"").arg(kAltinnRssDcNamespace));
    }
    vn::XmlDocument document;
    document.LoadString(text);

    const vn::XmlNode root = document.DocumentElement();
    // A feed nested deeper than any real one is refused before it is walked.
    if (vn::NodeDepth(root) > kAltinnRssMaxDepth)
        throw vn::EXmlDomError(QStringLiteral("TAltinnRss.LoadFromText: the feed is nested too deeply"));
    std::unique_ptr<TAltinnRssItem> current;
    // Must be set before Walk, since SetField picks the treatment of descriptions by it.
    m_readingCache = root.Name() == QLatin1String("internalrss");
    Walk(root, current);
    // Walk stores an item only when the next one begins, so the last is still pending here.
    AddUnlisted(current);
}

// Visits the elements in document order and shares one pending item across all levels. Until the
// first "item" there is none, so the title and link of the channel itself are passed over.
void TAltinnRss::Walk(const vn::XmlNode& node, std::unique_ptr<TAltinnRssItem>& current)
{
    for (const vn::XmlNode& child : node.ChildElements()) {
        const QString name = child.Name();
        if (name == QLatin1String("item")) {
            AddUnlisted(current);
            current = std::make_unique<TAltinnRssItem>();
        } else if (current) {
            SetField(*current, name, child.Text());
        }
        Walk(child, current);
    }
}

// Takes the pending item over into the list or frees it; the caller's pointer is null afterwards
// either way. Duplicates within one feed are dropped here too.
void TAltinnRss::AddUnlisted(std::unique_ptr<TAltinnRssItem>& item)
{
    if (item && !Contains(*item))
        m_items.append(std::shared_ptr<TAltinnRssItem>(item.release()));
    item.reset();
}

void TAltinnRss::SetField(TAltinnRssItem& item, const QString& name, const QString& value) const
{
    // Lower case lets "pubDate" from a feed and "expDate" from the cache match. Other names are
    // ignored, and a repeated element overwrites the earlier value.
    const QString key = name.toLower();
    if (key == QLatin1String("title")) {
        item.Title = value;
    } else if (key == QLatin1String("link")) {
        item.Link = value;
    } else if (key == QLatin1String("description")) {
        item.Description = m_readingCache ? value : PlainDescription(value);
    } else if (key == QLatin1String("pubdate") || key == QLatin1String("date") || key == QLatin1String("dc:date")) {
        item.Date = ParseDate(value);
    } else if (key == QLatin1String("expdate")) {
        item.ExpDate = ParseDate(value);
    } else if (key == QLatin1String("prio")) {
        bool ok = false;
        const int prio = value.trimmed().toInt(&ok);
        // Kept within 1 to 10: 0 becomes 1 and 42 becomes 10, while text that is no number gives
        // the default 5.
        item.Prio = ok ? qBound(1, prio, 10) : 5;
    } else if (key == QLatin1String("status")) {
        item.Status = StatusFromText(value);
    }
}

TDateTime TAltinnRss::ParseDate(const QString& source)
{
    QString text = source.trimmed();
    // "2024-01-05T10:30:00" becomes "2024-01-05 10:30:00", so one split at the blank serves both
    // forms.
    const int t = text.indexOf(QLatin1Char('T'));
    if (t >= 0)
        text[t] = QLatin1Char(' ');
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return AltinnRssParseDay(text);
    const TDateTime day = AltinnRssParseDay(text.left(blank));
    if (day == 0) {
        // RSS 2.0 writes pubDate as an RFC 822 date ("Mon, 05 Jan 2024 10:30:00 +0100").
        QString rfcText = source.trimmed();
        // Starts again from the source because the replacement above may have hit a letter of the
        // date, such as the "T" of "Tue". A zone name is turned into a numeric offset: "10:30:00
        // GMT" becomes "10:30:00 +0000".
        for (const char* zone : {" GMT", " UT", " Z"})
            if (rfcText.endsWith(QLatin1String(zone)))
                rfcText = rfcText.left(rfcText.size() - int(qstrlen(zone))) + QStringLiteral(" +0000");
        const QDateTime rfc = QDateTime::fromString(rfcText, Qt::RFC2822Date);
        return rfc.isValid() && AltinnRssUsableDay(rfc.toLocalTime().date()) ? vn::FromQDateTime(rfc.toLocalTime()) : 0;
    }
    return day + AltinnRssParseTime(text.mid(blank + 1));
}

QString TAltinnRss::PlainDescription(const QString& source)
{
    QString text = source;
    const auto opensTag = [&text](int at) {
        if (at + 1 >= text.size())
            return false;
        const QChar next = text.at(at + 1);
        return next.isLetter() || next == u'/' || next == u'!' || next == u'?';
    };
    // Each round either moves start forward or removes a tag, so the loop ends. "<p>5 < 6</p>"
    // loses "<p>", steps over the "<" before the blank, loses "</p>" and leaves "5 < 6".
    int start = text.indexOf(QLatin1Char('<'));
    while (start >= 0) {
        if (!opensTag(start)) {
            start = text.indexOf(QLatin1Char('<'), start + 1);
            continue;
        }
        const int close = text.indexOf(QLatin1Char('>'), start);
        if (close < 0)
            break;
        // Another tag opening before the ">" means the first "<" was text: "a <b og <i>x</i>"
        // becomes "a <b og x".
        const int inner = text.indexOf(QLatin1Char('<'), start + 1);
        if (inner >= 0 && inner < close && opensTag(inner)) {
            start = inner;
            continue;
        }
        text.remove(start, close - start + 1);
        start = text.indexOf(QLatin1Char('<'), start);
    }
    // Entities are decoded after the tags are gone, so "&lt;b&gt;" stays as the visible text
    // "<b>". A second pass would delete it, which is why cached descriptions skip this method.
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    return text;
}

QString TAltinnRss::Escape(const QString& source)
{
    QString text = source;
    // "&" has to go first; later it would turn the "&lt;" made from "<" into "&amp;lt;".
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    text.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    text.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    return text;
}

QString TAltinnRss::StatusText(TAltinnRssStatus status)
{
    switch (status) {
    case arsRead:
        return QStringLiteral("Read");
    case arsDeleted:
        return QStringLiteral("Deleted");
    default:
        return QStringLiteral("New");
    }
}

// Anything but "Read" or "Deleted", empty text included, counts as new.
TAltinnRssStatus TAltinnRss::StatusFromText(const QString& text)
{
    const QString value = text.trimmed();
    if (value.compare(QLatin1String("Read"), Qt::CaseInsensitive) == 0)
        return arsRead;
    if (value.compare(QLatin1String("Deleted"), Qt::CaseInsensitive) == 0)
        return arsDeleted;
    return arsNew;
}

QByteArray TAltinnRss::SaveToBytes() const
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                                  "<internalrss version=\"1.0\" xmlns:dc=\"%1\" >\r\n")
                       .arg(kAltinnRssDcNamespace);
    // Both values go in with one arg call, so a "%1" inside a title is not taken for a
    // placeholder.
    const auto line = [&text](const QString& name, const QString& value) {
        text += QStringLiteral("    <%1>%2</%1>\r\n").arg(name, value);
    };
    for (const auto& item : m_items) {
        text += QStringLiteral("  <item>\r\n");
        line(QStringLiteral("description"), Escape(item->Description));
        // Left out when unknown; the item then keeps its default of 0 on reading.
        if (item->ExpDate > 0)
            line(QStringLiteral("expDate"), AltinnRssDateText(item->ExpDate));
        // Escaped as well: a raw "&" in a link would make the whole cache unreadable.
        line(QStringLiteral("link"), Escape(item->Link));
        line(QStringLiteral("prio"), QString::number(item->Prio));
        // Written even when unknown: 0 comes out as a day in 1899, which ParseDate refuses and
        // turns back into 0.
        line(QStringLiteral("dc:date"), AltinnRssDateText(item->Date));
        line(QStringLiteral("status"), StatusText(item->Status));
        line(QStringLiteral("title"), Escape(item->Title));
        text += QStringLiteral("  </item>\r\n");
    }
    text += QStringLiteral("</internalrss>\r\n");
    return vn::XmlEncode(text, vn::XmlEncoding::Windows1252);
}

void TAltinnRss::SaveToFile(const QString& fileName) const
{
    vn::WriteFileAtomically(fileName, SaveToBytes());
}

// Every kind other than 0 is treated as news, here and in AltinnRssAddress.
QString AltinnRssCacheFileName(int kind)
{
    return kind == 0 ? QStringLiteral("Altinn driftsmeldinger.rss") : QStringLiteral("Altinn nyheter.rss");
}

QString AltinnRssAddress(int kind)
{
    return AltinnRssSetting(kind == 0 ? QStringLiteral("Rss Driftsmeldinger Address")
                                      : QStringLiteral("Rss Nyheter Address"));
}
