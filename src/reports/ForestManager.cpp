/*
 * Finds band layouts in the zip store by reading its metadata into a list of entries and filtering
 * that list. SetSource only records where the store is; the first count, item access or search
 * then loads the metadata through EnsureLoaded. The entries belong to the manager, and searches
 * hand out plain pointers to them, so those pointers die with the next SetSource, LoadMetadata or
 * FreeForestManager. One manager serves the whole process.
 */
#include "reports/ForestManager.h"

#include "reports/ReportCommon.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/storage/ZipFile.h"
#include "platform/XmlDom.h"

// The extern declarations in ForestManager.h give these constants external linkage; without that
// include a namespace-scope const would be private to this source file.
const QString kForeStoreWordSetting = QStringLiteral("ForeStoreWord");
const QString kForeStoreWordDefault = QStringLiteral("wqz");
const QString kForeMetadataEntry = QStringLiteral("metadata.xml");

namespace {

// A metadata.xml larger than this is no list of layouts.
constexpr qint64 kForeMetadataMaxSize = 16 * 1024 * 1024;

// Hands out the holder rather than the manager, so that FreeForestManager can empty it and
// GetForestManager can fill it again.
std::unique_ptr<TForestManager2>& ForestManagerInstance()
{
    static std::unique_ptr<TForestManager2> manager;
    return manager;
}

bool ForePagePasses(int requested, int page)
{
    if (requested == -1)
        return true;
    // An entry without a page element has page -1, so only a request for -1 finds it; a request
    // for -2 finds nothing.
    return requested >= 0 && page == requested;
}

bool ForeKindPasses(const TMetaDataItem2& entry, bool exactFlags, int flags)
{
    const bool quick = (flags & kForeFlagQuick) != 0;
    const bool detail = (flags & kForeFlagDetail) != 0;
    // With flags 3, an exact search wants an entry that serves both printouts, while the loose one
    // takes an entry serving either. With flags 0, the exact search finds entries serving neither
    // and the loose one finds none.
    if (exactFlags)
        return entry.IsQuick == quick && entry.IsDetail == detail;
    return (quick && entry.IsQuick) || (detail && entry.IsDetail);
}

} // namespace

void TForestManager2::SetSource(const QString& folder, const QString& prefix)
{
    m_folder = folder;
    m_prefix = prefix;
    m_entries.clear();
    m_loaded = false;
}

QString TForestManager2::GetStorePath() const
{
    // Folder "apps" and prefix "VN" give "apps/VNfore.dat"; an empty folder gets no slash, so the
    // path stays relative.
    QString path = m_folder;
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
    return path + m_prefix + QStringLiteral("fore.dat");
}

QString TForestManager2::GetStorePassword()
{
    if (!TZOLSettings::IsInitialized())
        return kForeStoreWordDefault;
    QString value;
    TZOLSettings::GetInstance().ReadString(QStringLiteral("Storage"), kForeStoreWordSetting, value, false,
                                           kForeStoreWordDefault);
    return value;
}

QString TForestManager2::GetWorkingCopyPath() const
{
    return m_folder + QStringLiteral("~Fore.for");
}

void TForestManager2::LoadMetadata()
{
    // Cleared before the store is opened, so a failure leaves an empty, unloaded list and the next
    // use tries again.
    m_entries.clear();
    m_loaded = false;
    std::unique_ptr<IZipFile> store = OpenZipFile(GetStorePath());
    store->SetPassword(GetStorePassword());
    vn::XmlDocument document;
    document.Load(store->ExtractToBytes(kForeMetadataEntry, kForeMetadataMaxSize));
    const vn::XmlNode list = document.DocumentElement().ChildElement(QStringLiteral("report-list"));
    // Collected in a local list and moved over at the end, so an error halfway leaves no partial
    // list behind.
    std::vector<std::unique_ptr<TMetaDataItem2>> entries;
    // Each child element becomes an entry, whatever its tag name.
    for (const vn::XmlNode& node : list.ChildElements()) {
        auto entry = std::make_unique<TMetaDataItem2>();
        entry->ReportId = ReadChildText(node, QStringLiteral("reportid"), QString());
        entry->Page = ReadChildInteger(node, QStringLiteral("page"), -1);
        entry->Language = ReadChildText(node, QStringLiteral("language"), QString());
        entry->QuickDescription = ReadChildText(node, QStringLiteral("description-quick"), QString());
        entry->DetailDescription = ReadChildText(node, QStringLiteral("description-detail"), QString());
        entry->IsQuick = ReadChildBoolean(node, QStringLiteral("is-quick"), false);
        entry->IsDetail = ReadChildBoolean(node, QStringLiteral("is-detail"), false);
        entry->FileName = ReadChildText(node, QStringLiteral("filename"), QString());
        entries.push_back(std::move(entry));
    }
    m_entries = std::move(entries);
    m_loaded = true;
}

void TForestManager2::EnsureLoaded()
{
    if (!m_loaded)
        LoadMetadata();
}

int TForestManager2::Count()
{
    EnsureLoaded();
    return int(m_entries.size());
}

TMetaDataItem2* TForestManager2::GetItem(int index)
{
    EnsureLoaded();
    if (index < 0 || index >= int(m_entries.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_entries[std::size_t(index)].get();
}

std::unique_ptr<IForestMetadataList> TForestManager2::FindReports(const QString& reportId, int page, bool exactFlags,
                                                                  int flags, bool matchLanguage,
                                                                  const QString& language)
{
    EnsureLoaded();
    auto found = std::make_unique<TForestMetadataList>();
    // Only the requested id is upper-cased, so the ids in the metadata have to be in upper case to
    // be found.
    const QString id = reportId.toUpper();
    for (const auto& entry : m_entries) {
        if (entry->ReportId == id && ForePagePasses(page, entry->Page) &&
            (!matchLanguage || entry->Language == language) && ForeKindPasses(*entry, exactFlags, flags))
            found->Add(entry.get());
    }
    return found;
}

bool TForestManager2::FindReport(const QString& reportId, int page, QString& fileName, bool exactFlags,
                                 QString& description, int flags, bool matchLanguage, const QString& language)
{
    fileName.clear();
    description.clear();
    const auto found = FindReports(reportId, page, exactFlags, flags, matchLanguage, language);
    if (found->GetCount() == 0)
        return false;
    const TMetaDataItem2& entry = *found->GetItem(0);
    fileName = entry.FileName;
    // Quick comes first: with flags 3, an entry serving both gives its quick description, and its
    // detail description only if the quick one is empty.
    if ((flags & kForeFlagQuick) && entry.IsQuick && !entry.QuickDescription.isEmpty())
        description = entry.QuickDescription;
    else if ((flags & kForeFlagDetail) && entry.IsDetail && !entry.DetailDescription.isEmpty())
        description = entry.DetailDescription;
    return true;
}

TForestManager2& GetForestManager()
{
    auto& manager = ForestManagerInstance();
    // After FreeForestManager this creates a manager without folder or prefix, so SetSource is
    // needed again.
    if (!manager)
        manager = std::make_unique<TForestManager2>();
    return *manager;
}

void FreeForestManager()
{
    ForestManagerInstance().reset();
}
