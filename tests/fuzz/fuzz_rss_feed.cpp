// An Altinn RSS feed as the program downloads it. What was read is written as the program's cache
// and the cache read back; it must hold the same messages, and writing it again the same bytes.
#include "FuzzSupport.h"

#include "altinn/AltinnRss.h"
#include "platform/Exception.h"

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "rss_feed";

QString Dump(const TAltinnRss& rss)
{
    QString text;
    for (int i = 0; i < rss.Count(); ++i) {
        const TAltinnRssItem& item = *rss.Items(i);
        text += QStringLiteral("%1|%2|%3|%4|%5|%6|%7\n")
                    .arg(item.Title, item.Link, item.Description)
                    .arg(item.Date, 0, 'g', 17)
                    .arg(item.ExpDate, 0, 'g', 17)
                    .arg(item.Prio)
                    .arg(int(item.Status));
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    TAltinnRss feed;
    try {
        feed.LoadFromText(TAltinnRss::DecodeFeed(input), false);
    } catch (const Exception&) {
        return 0;
    }
    const QByteArray cache = feed.SaveToBytes();
    TAltinnRss reread;
    try {
        reread.LoadFromText(TAltinnRss::DecodeFeed(cache), false);
    } catch (const Exception& e) {
        Finding(kTarget, QStringLiteral("the cache does not read: ") + e.Message(), QString::fromLatin1(cache));
    }
    // Messages the feed repeats are kept once; the cache holds each once too.
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the cache reads otherwise"), Dump(feed), Dump(reread));
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the cache writes otherwise"), cache, reread.SaveToBytes());
    return 0;
}
