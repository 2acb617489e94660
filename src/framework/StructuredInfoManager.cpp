/*
 * Opens lists by name, shares them through a cache and knows which zip archive holds which entry.
 * StartStructuredInfo fetches the single manager and registers the chart archive; FindArchiveOf
 * then answers from the entry names gathered there. GetInfo hands out lists, and ReleaseInfo tells
 * cached ones from caller-owned ones by searching the cache.
 */
#include "framework/StructuredInfoManager.h"

#include "System/Base/ZolSettings.h"
#include "System/Base/storage/ZipFile.h"
#include "platform/FolderRoles.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// A function-local static is built at the first call, so it is ready whatever the order of static
// initialization elsewhere.
std::unique_ptr<TStructuredInfoManager>& ManagerInstance()
{
    static std::unique_ptr<TStructuredInfoManager> instance;
    return instance;
}

} // namespace

QString DefaultStructuredInfoArchivePassword()
{
    return QStringLiteral("quietmorningGRkey");
}

// Until the settings are initialized the default is returned. They are read anew on each call, so
// a change reaches archives registered later.
QString StructuredInfoArchivePassword()
{
    QString password = DefaultStructuredInfoArchivePassword();
    if (TZOLSettings::IsInitialized())
        TZOLSettings::GetInstance().ReadString(QStringLiteral("StructuredInfo"), QStringLiteral("ArchivePassword"),
                                               password, false, password);
    return password;
}

TStructuredInfoManager::TStructuredInfoManager() : m_defaultFormatHandler(std::make_unique<TFormatHandler>()) {}

TStructuredInfoManager::~TStructuredInfoManager() = default;

TStructuredInfo* TStructuredInfoManager::GetInfo(const QString& fileName, TFormatHandler* formatHandler, bool useCache)
{
    const bool cached = useCache && m_cacheEnabled;
    if (cached) {
        // A hit returns the list as first opened: the format handler passed now is ignored.
        for (const auto& info : m_cache)
            if (info->Name().compare(fileName, Qt::CaseInsensitive) == 0)
                return info.get();
    }
    // The list holds a reference to its handler, so one given by the caller must outlive the list.
    // A throw here leaves the cache as it was.
    auto info = std::make_unique<TStructuredInfo>(*this, formatHandler ? *formatHandler : *m_defaultFormatHandler,
                                                  fileName);
    if (!cached)
        return info.release();
    m_cache.push_back(std::move(info));
    return m_cache.back().get();
}

void TStructuredInfoManager::ReleaseInfo(TStructuredInfo* info, bool remove)
{
    if (!info)
        return;
    // Ownership is decided by address alone: a pointer not in the cache is deleted. A list already
    // freed by SetCacheEnabled(false) must therefore not be passed in.
    const auto it = std::find_if(m_cache.begin(), m_cache.end(), [info](const auto& item) { return item.get() == info; });
    if (it == m_cache.end())
        delete info;
    else if (remove)
        m_cache.erase(it);
}

void TStructuredInfoManager::SetCacheEnabled(bool on)
{
    if (!on)
        m_cache.clear();
    m_cacheEnabled = on;
}

void TStructuredInfoManager::RegisterArchives(const QStringList& names)
{
    for (const QString& name : names) {
        if (name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
            continue;
        std::unique_ptr<IZipFile> zip = CreateZipFile();
        // Stands outside the try: a failure to open ends the whole call, though archives handled
        // earlier stay registered.
        zip->Open(name, true);
        zip->SetPassword(StructuredInfoArchivePassword());
        // Names are gathered before the archive is added, so one that fails halfway leaves no
        // partial entry list.
        QStringList entries;
        try {
            for (int i = 0; i < zip->GetCount(); ++i)
                entries << zip->GetZipEntry(i).GetName();
        } catch (const Exception& e) {
            vn::LogLine(QStringLiteral("Structured information: the entries of \"%1\" cannot be listed: %2")
                            .arg(name, e.Message()));
            continue;
        }
        m_archives.emplace_back(name, entries);
    }
}

QString TStructuredInfoManager::FindArchiveOf(const QString& fileName) const
{
    // Registration order decides when two archives hold the same name.
    for (const auto& [archive, entries] : m_archives)
        for (const QString& entry : entries)
            if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
                return archive;
    return QString();
}

std::unique_ptr<TZolData> TStructuredInfoManager::EvaluateExpression(TStructuredInfo& info, TStructuredInfoRow& row,
                                                                     TStructuredInfoColumn& column)
{
    if (!OnEvaluateExpression)
        throw TStructuredInfoExpressionException(QStringLiteral("Can not evaluate expression"));
    return OnEvaluateExpression(info, row, column);
}

std::unique_ptr<TZolData> TStructuredInfoManager::EvaluateParameter(TStructuredInfo& info, TStructuredInfoRow& row,
                                                                    const QString& name, TStructuredInfoColumn& column)
{
    if (!OnEvaluateParameter)
        throw TStructuredInfoExpressionException(
            QStringLiteral("Can not evaluate parameter \"%1\" in \"%2\"").arg(name, info.GetCaption()));
    return OnEvaluateParameter(info, row, name, column);
}

// After FreeStructuredInfoManager the next call makes a fresh manager without archives or events;
// references taken before are dead.
TStructuredInfoManager& GetStructuredInfoManager()
{
    auto& instance = ManagerInstance();
    if (!instance)
        instance = std::make_unique<TStructuredInfoManager>();
    return *instance;
}

void FreeStructuredInfoManager()
{
    ManagerInstance().reset();
}

void StartStructuredInfo()
{
    TStructuredInfoManager& manager = GetStructuredInfoManager();
    manager.SetCacheEnabled(true);
    const QString archive = QDir(vn::ProgramDir()).filePath(QStringLiteral("Chart-of-accounts.sia"));
    // A missing archive is logged and leaves the cache on with nothing registered here.
    if (!QFileInfo::exists(archive)) {
        vn::LogLine(QStringLiteral("Structured information: no chart archive \"%1\"").arg(archive));
        return;
    }
    try {
        manager.RegisterArchives({archive});
    } catch (const Exception& e) {
        // The charts only help keying in accounts; the program runs without them.
        vn::LogLine(QStringLiteral("Structured information: \"%1\" cannot be opened: %2").arg(archive, e.Message()));
    }
}
