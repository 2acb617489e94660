/*
 * Builds a list of known programs from a constant table and reads from the Windows registry where
 * a given version of one is installed. The list's constructor turns the rows into objects of the
 * edition's subclass, which supplies the base path, and inserts them in product key order.
 * FindByKey relies on that order for a binary search, so insertion and lookup share one
 * comparison. GetAppPath uses none of the list's state and opens the registry anew on each call.
 */
#include "clientregister/appconnection/ZolApplications.h"

#include "clientregister/appconnection/AppConnectionUtils.h"
#include "platform/Registry.h"

#include <algorithm>

namespace {

enum class ZolEdition { Swedish, Norwegian, Danish };

struct ZolApplicationRow
{
    ZolEdition edition;
    const char16_t* productKey;
    const char16_t* subKey;
    int applicationId;
};

// Rows may stand in any order, since Add sorts them. The product key must be unique across the
// table; the application id need not be, as 10 stands in all three editions.
const ZolApplicationRow kZolApplicationRows[] = {
    {ZolEdition::Swedish, u"TormelundHarvelin", u"Harvelin", 10},
    {ZolEdition::Swedish, u"TormelundPelmar", u"Pelmar", 11},
    {ZolEdition::Swedish, u"TormelundCorvane", u"DODarad", 12},
    {ZolEdition::Swedish, u"TormelundVermada", u"Vermada", 13},
    {ZolEdition::Swedish, u"TormelundQuintaris", u"Quintaris", 14},
    {ZolEdition::Swedish, u"TormelundVantrol", u"Vantrol", 15},
    {ZolEdition::Norwegian, u"TarveskHarvedål", u"Harvedål", 10},
    {ZolEdition::Norwegian, u"TarveskPelmar", u"Pelmar", 11},
    {ZolEdition::Norwegian, u"TarveskCorvanje", u"DODarad", 12},
    {ZolEdition::Norwegian, u"TarveskVermada", u"Vermada", 13},
    {ZolEdition::Norwegian, u"TarveskQuintørel", u"Quintørel", 16},
    {ZolEdition::Norwegian, u"TarveskVantrel", u"Vantrel", 15},
    {ZolEdition::Danish, u"Marvion DessekHarvedøl", u"Harvedol", 10},
    {ZolEdition::Danish, u"Marvion DessekPelvo", u"Pelvo Dirsa", 11},
    {ZolEdition::Danish, u"Marvion DessekCorvane", u"DoDarad", 12},
    {ZolEdition::Danish, u"Marvion DessekVermada", u"Vermada", 13},
};

std::unique_ptr<TZolApplicationInfo> MakeZolApplication(const ZolApplicationRow& row)
{
    const QString key = QString::fromUtf16(row.productKey);
    const QString subKey = QString::fromUtf16(row.subKey);
    switch (row.edition) {
    case ZolEdition::Swedish: return std::make_unique<TSwedishZolApplicationInfo>(key, row.applicationId, subKey);
    case ZolEdition::Norwegian: return std::make_unique<TNorwegianZolApplicationInfo>(key, row.applicationId, subKey);
    // Leaves the switch for the return below, so every path gives an object. A new edition needs
    // its own case, or its rows would become Danish ones.
    case ZolEdition::Danish: break;
    }
    return std::make_unique<TDanishZolApplicationInfo>(key, row.applicationId, subKey);
}

// Case-insensitive and independent of the user's locale, so the order is the same on every
// machine.
int CompareZolKeys(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

} // namespace

TZolApplicationInfo::TZolApplicationInfo(const QString& productKey, int applicationId, const QString& subKey,
                                         const QString& basePath)
    : m_productKey(productKey), m_applicationId(applicationId), m_subKey(subKey), m_basePath(basePath)
{
}

// Takes two steps: the value named after the version, under base path plus subkey, holds the path
// of a second key, and that key holds the program's own values. For the first table row the first
// key is \SOFTWARE\Tormelund Lavrenk\Roderuzodurido\DefaultApps\Harvelin.
bool TZolApplicationInfo::GetAppPath(const QString& version, QString& programPath, QString& startFolder,
                                     bool& bureauReady) const
{
    // Cleared first, so nothing from an earlier call survives when the version is not registered.
    programPath.clear();
    startFolder.clear();
    bureauReady = false;
    bool found = false;
    try {
        vn::Registry registry(vn::RegistryHive::LocalMachine, true);
        if (registry.OpenKeyReadOnly(u'\\' + m_basePath + m_subKey) && registry.ValueExists(version)) {
            const QString key = registry.ReadString(version);
            if (registry.OpenKeyReadOnly(u'\\' + key)) {
                programPath = registry.ReadString(QStringLiteral("ExecPath"));
                startFolder = registry.ReadString(QStringLiteral("StartPath"));
                // This value is optional: without it the program counts as not bureau ready, yet
                // is still found.
                if (registry.ValueExists(QStringLiteral("IsBureauReady")))
                    bureauReady = registry.ReadBool(QStringLiteral("IsBureauReady"));
                found = true;
            }
        }
    } catch (const std::exception&) {
        // A registration that cannot be read counts as none.
        found = false;
    }
    TAppConnectionUtils::LogFmt(QStringLiteral("GetAppPath - Version:%s, IsBureauReadyAppVersion:%s, ExecPath:%s, StartPath:%s"),
                                {version, TAppConnectionUtils::BoolText(bureauReady), programPath, startFolder});
    return found;
}

TZolApplications::TZolApplications()
{
    for (const ZolApplicationRow& row : kZolApplicationRows)
        Add(MakeZolApplication(row));
}

// Takes ownership in either case: a rejected duplicate is destroyed on return, and the entry added
// first stays.
bool TZolApplications::Add(std::unique_ptr<TZolApplicationInfo> info)
{
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), info->ProductKey(),
                                     [](const auto& item, const QString& key) { return CompareZolKeys(item->ProductKey(), key) < 0; });
    if (at != m_items.end() && CompareZolKeys((*at)->ProductKey(), info->ProductKey()) == 0)
        return false;
    // The position was found with the key of info, so the move has to come after the search.
    // Inserting there keeps the vector sorted.
    m_items.insert(at, std::move(info));
    return true;
}

// The list keeps ownership of the result. An empty key lands on the first item, fails the equality
// test and gives nullptr.
const TZolApplicationInfo* TZolApplications::FindByKey(const QString& productKey) const
{
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), productKey,
                                     [](const auto& item, const QString& key) { return CompareZolKeys(item->ProductKey(), key) < 0; });
    return at != m_items.end() && CompareZolKeys((*at)->ProductKey(), productKey) == 0 ? at->get() : nullptr;
}
