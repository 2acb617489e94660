/*
 * Keeps the start page's calendar and news as XML documents, cached on disk and refreshed by a
 * background download. TDownloadThread fetches each text, parses it into its document class and
 * replaces the cache file; the load functions later read those files into documents the caller
 * owns. The calendar gets a second layer from the registry: hidden downloaded entries and the
 * user's own dates, merged on load and written back by SaveStartPageOwnDates. The thread and the
 * loaders share no document, only the files. The element classes describe their attributes in
 * static ClassInfo tables, with a few attributes handled by hand.
 */
#include "shell/StartPageContent.h"

#include "clientregister/QvRegManager.h"
#include "platform/Log.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

using namespace vn;

namespace {

const QString kStartPageXmlUnit = QStringLiteral("StartPageXml");
const QString kImportantDatesKey = QStringLiteral("Software\\Tarvesk\\Important Dates");
const QString kDeletedTags = QStringLiteral("DelDateTags");
const QString kOwnDatesCount = QStringLiteral("OwnDatesCount");

QString StartPageDateText(TDateTime value)
{
    return TXmlObject::DateTimeToXmlText(value, DateTimeType::Date);
}

// The stars on both sides keep ids apart in the joined text: with "*12**7*" stored, a search for
// "*1*" finds nothing, while "*12*" and "*7*" match.
QString StartPageDeletedTag(qint32 id)
{
    return u'*' + QString::number(id) + u'*';
}

// Replaces the cache file whole: the document goes to a file beside it, renamed when complete.
void SaveStartPageCacheFile(TXmlObject& document, const QString& fileName)
{
    // QSaveFile touches the real file only in commit(). If SaveToStream throws, the destructor
    // discards the temporary file and the old cache stays.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EXmlException(QStringLiteral("TDownloadThread.Execute: cannot write %1").arg(fileName));
    document.SaveToStream(file);
    if (!file.commit())
        throw EXmlException(QStringLiteral("TDownloadThread.Execute: cannot write %1").arg(fileName));
}

template <class TDocument>
void StoreDownloadedDocument(const QString& text, const QString& fileName)
{
    // An empty text is a failed download: the document refuses it and the old file stays.
    TDocument document;
    // Parsing comes before the cache file is opened, so a text that does not parse throws here and
    // cannot replace a good copy. What is saved is the parsed document written out again, not the
    // raw text.
    document.LoadFromString(text);
    SaveStartPageCacheFile(document, fileName);
}

// A missing file is no error and leaves the document as the caller passed it. A file that fails to
// load is logged and the document is cleared, so no half-read content remains.
void LoadStartPageDocument(TXmlObject& document, const QString& fileName)
{
    if (!QFile::exists(fileName))
        return;
    try {
        document.LoadFromFile(fileName);
    } catch (const std::exception& e) {
        LogLine(QStringLiteral("Start page: %1 is not readable: %2").arg(fileName, QString::fromUtf8(e.what())));
        document.Clear();
    }
}

} // namespace

// ---- element classes ----

const ClassInfo& TCalendarEntryXml::StaticClassInfo()
{
    // Built once, on the first call; the language makes that initialisation thread-safe, which
    // matters because the download thread uses these classes too.
    static const ClassInfo info = [] {
        using T = TCalendarEntryXml;
        ClassInfo c("TCalendarEntryXml", &TXmlObject::StaticClassInfo(), MakeFactory<T>(), kStartPageXmlUnit);
        c.Add(MakeProperty("Id", PropKind::Integer, &T::Id, &T::SetId));
        c.Add(MakeProperty("Title", PropKind::String, &T::Title, &T::SetTitle));
        c.Add(MakeProperty("Link", PropKind::String, &T::Link, &T::SetLink));
        return c;
    }();
    return info;
}

// Date is missing from the property table, so it is written here and read in SetAttribute; the two
// must stay in step. A date of 0 counts as unset and writes no attribute.
QString TCalendarEntryXml::GetAttributesText() const
{
    QString text = TXmlObject::GetAttributesText();
    if (m_date != 0)
        text += QStringLiteral(" Date=\"%1\"").arg(StartPageDateText(m_date));
    return text;
}

void TCalendarEntryXml::SetAttribute(const QString& name, const QString& value)
{
    if (name.compare(QStringLiteral("Date"), Qt::CaseInsensitive) == 0)
        m_date = XmlTextToDateTime(value);
    else
        TXmlObject::SetAttribute(name, value);
}

QDate TCalendarEntryXml::DatePart() const
{
    return DateOf(m_date);
}

const ClassInfo& TCalendarXml::StaticClassInfo()
{
    static const ClassInfo info("TCalendarXml", &TXmlObject::StaticClassInfo(), MakeFactory<TCalendarXml>(),
                                kStartPageXmlUnit);
    return info;
}

// Entry() and Sort() cast children to TCalendarEntryXml without a check, so they rely on this
// restriction.
bool TCalendarXml::CanContain(const TXmlObject& child) const
{
    return child.InheritsFrom(TCalendarEntryXml::StaticClassInfo());
}

void TCalendarXml::Sort()
{
    SortChildren([](TXmlObject* a, TXmlObject* b) {
        const auto* left = static_cast<TCalendarEntryXml*>(a);
        const auto* right = static_cast<TCalendarEntryXml*>(b);
        // Negative when left is earlier: 1 May against 3 May gives -2, so left sorts first. The
        // 64-bit day count is reduced to -1 or 1 instead of being narrowed to int.
        const qint64 days = right->DatePart().daysTo(left->DatePart());
        if (days != 0)
            return days < 0 ? -1 : 1;
        return left->Title().compare(right->Title(), Qt::CaseInsensitive);
    });
}

const ClassInfo& TInformationBaseItemXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TInformationBaseItemXml;
        ClassInfo c("TInformationBaseItemXml", &TXmlObject::StaticClassInfo(), MakeFactory<T>(), kStartPageXmlUnit);
        c.Add(MakeProperty("EndDate", PropKind::DateTime, &T::EndDate, &T::SetEndDate));
        c.Add(MakeProperty("Title", PropKind::String, &T::Title, &T::SetTitle));
        c.Add(MakeProperty("StartDate", PropKind::DateTime, &T::StartDate, &T::SetStartDate));
        c.Add(MakeProperty("Version", PropKind::String, &T::Version, &T::SetVersion));
        // The declared default has to agree with the true that the constructor sets.
        c.Add(MakeProperty("Visible", PropKind::Boolean, &T::Visible, &T::SetVisible)).WithDefault(true);
        return c;
    }();
    return info;
}

const ClassInfo& TItemXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TItemXml;
        ClassInfo c("TItemXml", &TInformationBaseItemXml::StaticClassInfo(), MakeFactory<T>(), kStartPageXmlUnit);
        c.Add(MakeProperty("Link", PropKind::String, &T::Link, &T::SetLink));
        return c;
    }();
    return info;
}

// The icon is held as a number but written as a word. Kind 0, like any number other than 1 and 2,
// writes no attribute.
QString TItemXml::GetAttributesText() const
{
    QString text = TInformationBaseItemXml::GetAttributesText();
    if (m_icon == 1)
        text += QStringLiteral(" Icon=\"Warning\"");
    else if (m_icon == 2)
        text += QStringLiteral(" Icon=\"Error\"");
    return text;
}

void TItemXml::SetAttribute(const QString& name, const QString& value)
{
    if (name.compare(QStringLiteral("Icon"), Qt::CaseInsensitive) != 0) {
        TInformationBaseItemXml::SetAttribute(name, value);
        return;
    }
    // Case is ignored, so "error" is read as 2 and written back as "Error". An unknown word resets
    // the icon to 0 instead of failing.
    if (value.compare(QStringLiteral("Warning"), Qt::CaseInsensitive) == 0)
        m_icon = 1;
    else if (value.compare(QStringLiteral("Error"), Qt::CaseInsensitive) == 0)
        m_icon = 2;
    else
        m_icon = 0;
}

const ClassInfo& TGroupXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TGroupXml;
        ClassInfo c("TGroupXml", &TInformationBaseItemXml::StaticClassInfo(), MakeFactory<T>(), kStartPageXmlUnit);
        c.Add(MakeProperty("Timestamp", PropKind::DateTime, &T::Timestamp, &T::SetTimestamp));
        return c;
    }();
    return info;
}

// Item() casts its children to TItemXml unchecked and depends on this rule.
bool TGroupXml::CanContain(const TXmlObject& child) const
{
    return child.InheritsFrom(TItemXml::StaticClassInfo());
}

const ClassInfo& TInformationXml::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TInformationXml;
        ClassInfo c("TInformationXml", &TXmlObject::StaticClassInfo(), MakeFactory<T>(), kStartPageXmlUnit);
        c.Add(MakeProperty("LastUpdate", PropKind::DateTime, &T::LastUpdate, &T::SetLastUpdate));
        return c;
    }();
    return info;
}

bool TInformationXml::CanContain(const TXmlObject& child) const
{
    return child.InheritsFrom(TGroupXml::StaticClassInfo());
}

void RegisterStartPageXmlClasses()
{
    // TInformationBaseItemXml is left out: it only lends its properties to groups and items.
    RegisterXmlClasses({&TCalendarEntryXml::StaticClassInfo()});
    RegisterXmlClasses({&TGroupXml::StaticClassInfo(), &TItemXml::StaticClassInfo()});
    RegisterXmlClasses({&TCalendarXml::StaticClassInfo(), &TInformationXml::StaticClassInfo()});
}

// ---- cache and registry ----

QString GetImportantDatesKey()
{
    return kImportantDatesKey;
}

// "2024-05-01 Trip=Bring tickets" gives 1 May 2024, title "Trip" and description "Bring tickets".
// Without an "=" the whole rest is the title and the description is empty. A text that is too
// short yields empty pieces, toInt fails on them and the result is null, as it is for an
// impossible date such as 2024-02-30.
std::unique_ptr<TCalendarEntryXml> ParseOwnDate(const QString& text)
{
    // "yyyy-mm-dd title=description": the date by position, the title up to the first "=".
    bool yearOk = false, monthOk = false, dayOk = false;
    const int year = text.mid(0, 4).toInt(&yearOk);
    const int month = text.mid(5, 2).toInt(&monthOk);
    const int day = text.mid(8, 2).toInt(&dayOk);
    TDateTime date = 0;
    if (!yearOk || !monthOk || !dayOk || !TryEncodeDate(year, month, day, date))
        return nullptr;
    auto entry = std::make_unique<TCalendarEntryXml>();
    entry->SetDate(date);
    entry->SetOwn(true);
    // Ten characters of date and one separator come before the title.
    const QString rest = text.mid(11);
    const qsizetype equals = rest.indexOf(u'=');
    entry->SetTitle(equals < 0 ? rest : rest.left(equals));
    entry->SetDescription(equals < 0 ? QString() : rest.mid(equals + 1));
    return entry;
}

void LoadStartPageCalendar(TCalendarXml& calendar, const QString& cacheFolder)
{
    if (!cacheFolder.isEmpty())
        LoadStartPageDocument(calendar, QDir(cacheFolder).filePath(kStartPageCalendarFile));
    Registry registry;
    // Without the key there are no user changes, and the calendar stays as read from the cache.
    if (!registry.OpenKey(GetImportantDatesKey(), false))
        return;
    try {
        const QString deleted =
            registry.GetDataType(kDeletedTags) == RegDataType::String ? registry.ReadString(kDeletedTags) : QString();
        // Hiding runs before the own dates are added. Those carry the default id 0 and so are not
        // compared with the stored tags.
        for (int i = calendar.EntryCount() - 1; i >= 0; --i) {
            TCalendarEntryXml* entry = calendar.Entry(i);
            if (deleted.contains(StartPageDeletedTag(entry->Id())))
                entry->SetHidden(true);
        }
        // A missing value, one of another type or text that is not a number counts as no own
        // dates.
        const int count = registry.GetDataType(kOwnDatesCount) == RegDataType::String
                              ? registry.ReadString(kOwnDatesCount).trimmed().toInt()
                              : 0;
        // Values are named id0, id1 and so on up to the count. A gap or an empty value is passed
        // over and does not end the loop.
        for (int n = 0; n < count; ++n) {
            const QString name = QStringLiteral("id") + QString::number(n);
            if (registry.GetDataType(name) != RegDataType::String)
                continue;
            const QString text = registry.ReadString(name);
            if (text.isEmpty())
                continue;
            // release() hands the entry over to the calendar. Own dates land after the downloaded
            // ones; ordering is left to TCalendarXml::Sort.
            if (std::unique_ptr<TCalendarEntryXml> entry = ParseOwnDate(text))
                calendar.AddChild(entry.release());
            else
                LogLine(QStringLiteral("Start page: own date %1 is not readable and is skipped.").arg(name));
        }
    } catch (const std::exception& e) {
        // Entries merged before the exception remain in the calendar.
        LogLine(QStringLiteral("Start page: the own dates are not readable: ") + QString::fromUtf8(e.what()));
    }
}

void LoadStartPageInformation(TInformationXml& information, const QString& cacheFolder)
{
    if (!cacheFolder.isEmpty())
        LoadStartPageDocument(information, QDir(cacheFolder).filePath(kStartPageInformationFile));
}

void SaveStartPageOwnDates(const TCalendarXml& calendar)
{
    Registry registry;
    // The key is emptied first because own dates are renumbered from 0. Going from five dates to
    // three would otherwise leave id3 and id4 behind.
    registry.DeleteKey(GetImportantDatesKey());
    if (!registry.OpenKey(GetImportantDatesKey(), true))
        return;
    QString deleted;
    int count = 0;
    for (int i = 0; i < calendar.EntryCount(); ++i) {
        const TCalendarEntryXml* entry = calendar.Entry(i);
        if (entry->Hidden()) {
            deleted += StartPageDeletedTag(entry->Id());
        } else if (entry->Own()) {
            // The counter grows only for entries written here, so the names have no gaps. The text
            // must keep the layout ParseOwnDate expects.
            registry.WriteString(QStringLiteral("id") + QString::number(count++), StartPageDateText(entry->Date())
                                                                                      + u' ' + entry->Title() + u'='
                                                                                      + entry->Description());
        }
    }
    // Written as text, since LoadStartPageCalendar ignores a count of any other registry type.
    registry.WriteString(kOwnDatesCount, QString::number(count));
    if (!deleted.isEmpty())
        registry.WriteString(kDeletedTags, deleted);
}

// ---- the download ----

TDownloadThread::TDownloadThread(const TQvRegManager& manager, const QString& cacheFolder)
    : m_manager(manager), m_cacheFolder(cacheFolder)
{}

// The thread uses this object's members, so it must have ended before they go. Destroying a
// std::thread that is still joinable would end the program; joinable() is false when Start was not
// called.
TDownloadThread::~TDownloadThread()
{
    Stop();
    if (m_thread.joinable())
        m_thread.join();
}

// Call it once per object: assigning to a std::thread that is still joinable terminates the
// program. The manager is held by reference and must outlive the thread.
void TDownloadThread::Start()
{
    m_thread = std::thread([this] { Execute(); });
}

void TDownloadThread::Execute()
{
    // If the folder cannot be made, opening the cache file fails later and StoreDownload logs it.
    QDir().mkpath(m_cacheFolder);
    const QDir folder(m_cacheFolder);
    // Each file on its own: a calendar that cannot be fetched leaves the news to come.
    const bool calendar = StoreDownload<TCalendarXml>([this] { return m_manager.GetCalendarXml(&m_stop); },
                                                      folder.filePath(kStartPageCalendarFile));
    // A stop during the calendar transfer skips the news altogether, and Done() then stays false.
    const bool news = !m_stop.load()
                      && StoreDownload<TInformationXml>([this] { return m_manager.GetInformationXml(&m_stop); },
                                                        folder.filePath(kStartPageInformationFile));
    // Stored before m_finished, so whoever sees Finished() return true can read the final Done().
    m_done.store(calendar && news);
    m_finished.store(true);
}

template <class TDocument>
bool TDownloadThread::StoreDownload(const std::function<QString()>& fetch, const QString& fileName)
{
    // The fetch runs inside the try as well, so transfer, parse and write errors all end as a
    // logged false. A standard exception escaping the thread function would terminate the program.
    try {
        StoreDownloadedDocument<TDocument>(fetch(), fileName);
        return true;
    } catch (const std::exception& e) {
        LogLine(QStringLiteral("Start page: %1 was not downloaded: %2")
                    .arg(QFileInfo(fileName).fileName(), QString::fromUtf8(e.what())));
        return false;
    }
}
