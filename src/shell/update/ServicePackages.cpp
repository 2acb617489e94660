#include "shell/update/ServicePackages.h"

#include "System/Base/HttpProxy.h"
#include "System/Base/MakerAddresses.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolMessages.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/XmlDom.h"
#include "shell/update/UpdateSettings.h"

#include <QFile>

namespace {

constexpr int kAskCheckForUpdates = 2400;
constexpr int kListNotFetched = 2411;
constexpr int kDownloadFailed = 99;

qint32 ServicePackInteger(const vn::XmlNode& element, const QString& name)
{
    bool ok = false;
    const qint32 value = element.AttributeValue(name).trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(element.AttributeValue(name)));
    return value;
}

TFileVersionListItem ReadServicePackFile(const vn::XmlNode& element)
{
    TFileVersionListItem file;
    file.FileName = element.AttributeValue(QStringLiteral("filename"));
    file.FileDateTime = element.AttributeValue(QStringLiteral("file-date-time"));
    if (!element.HasAttribute(QStringLiteral("version")))
        throw EConvertError(QStringLiteral("The file %1 of a service pack has no version").arg(file.FileName));
    if (element.AttributeValue(QStringLiteral("version-type")) == QLatin1String("vCrc")) {
        file.VersionType = TVersionType::vCrc;
        file.Checksum = ServicePackInteger(element, QStringLiteral("version"));
    } else {
        file.Version = ParseFileVersion(element.AttributeValue(QStringLiteral("version")));
    }
    return file;
}

std::unique_ptr<TServicePack> ReadServicePack(const vn::XmlNode& element)
{
    auto pack = std::make_unique<TServicePack>();
    pack->Id = ServicePackInteger(element, QStringLiteral("id"));
    pack->Size = ServicePackInteger(element, QStringLiteral("size"));
    pack->ReleaseVersion = element.AttributeValue(QStringLiteral("release-version"));
    pack->ExternalDescription = element.AttributeValue(QStringLiteral("external-description"));
    pack->InternalDescription = element.AttributeValue(QStringLiteral("internal-description"));
    pack->Category = element.AttributeValue(QStringLiteral("category")) == QLatin1String("ucCritical")
                         ? TUpdateCategory::ucCritical
                         : TUpdateCategory::ucRecommended;
    for (const vn::XmlNode& child : element.ChildElements()) {
        if (child.Name() == QLatin1String("location") && !child.Attributes().empty())
            pack->Location = child.AttributeValue(QStringLiteral("url"));
        if (child.Name() != QLatin1String("servicepack-files"))
            continue;
        for (const vn::XmlNode& fileElement : child.ChildElements(QStringLiteral("servicepack-file"))) {
            if (fileElement.Attributes().empty())
                continue;
            if (!pack->Files)
                pack->Files = std::make_unique<TFileVersionList>();
            pack->Files->push_back(ReadServicePackFile(fileElement));
        }
    }
    return pack;
}

bool BeginsAsXml(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) && file.readLine().startsWith("<?xml version");
}

} // namespace

void TServicePackages::Clear()
{
    *this = TServicePackages();
}

bool TServicePackages::Load(bool ask, const TFetcher& fetch)
{
    TZolUpdateSettings& settings = ZolUpdateSettings();
    if (ask && AskMsg(kAskCheckForUpdates,
                      QStringLiteral("Do you want to check for updates on your version of %1. The process of doing this "
                                     "will not send any information to us about your installation.")
                          .arg(settings.ApplicationTitle),
                      TZOLQuestionButtons::YesNo,
                      QStringLiteral("This requires an Internet connection. Don''t forget to hang up when done."),
                      QString(), TZOLDefaultAnswer::Yes)
                   != TZOLAnswer::Yes)
        return false;
    Clear();
    const QString local = ListFile();
    QFile::remove(local);
    const QString url = ListUrl();
    if (url.isEmpty()) {
        if (ask)
            MakerAddressOrMessage(TMakerAddress::UpdateHost);
        vn::LogLine(QStringLiteral("TServicePackages.Load: no update server is set up (settings \"Update\", \"Host\")."));
        return true;
    }
    if (!fetch)
        return ReadFetched(DownloadUrlToFile(url, local, THttpCallKind::UpdateList));
    const TFetch fetched = fetch(url, local);
    if (fetched == TFetch::Cancelled) {
        QFile::remove(local);
        return false;
    }
    return ReadFetched(fetched == TFetch::Fetched);
}

QString TServicePackages::ListUrl()
{
    const TZolUpdateSettings& settings = ZolUpdateSettings();
    const QString host = settings.GetHost();
    return host.isEmpty() ? QString() : host + settings.GetPath() + settings.ListFileName;
}

QString TServicePackages::ListFile()
{
    return GetWindowsTempPath() + QStringLiteral("spinfo");
}

bool TServicePackages::ReadFetched(bool fetched)
{
    Clear();
    if (!fetched) {
        ShowMsg(TZOLMessageKind::Error, kListNotFetched,
                QStringLiteral("Retrieving information about available service packages was unsuccessfull. Please check "
                               "your Internet connection for errors."));
        return true;
    }
    const QString local = ListFile();
    const bool read = LoadFromFile(local);
    QFile::remove(local);
    return read;
}

bool TServicePackages::LoadFromFile(const QString& fileName)
{
    Clear();
    if (!QFile::exists(fileName))
        return true;
    if (!BeginsAsXml(fileName)) {
        QFile::remove(fileName);
        return true;
    }
    try {
        vn::XmlDocument document;
        document.LoadFile(fileName);
        // The list comes from the network and is walked recursively: a hostile nesting is refused
        // before the walk.
        vn::RequireNodeDepth(document.DocumentElement(), QStringLiteral("The update list %1").arg(fileName));
        ReadElement(document.DocumentElement());
        return true;
    } catch (const Exception&) {
        vn::LogCaughtError(QStringLiteral("TServicePackages.Load"));
        return false;
    }
}

void TServicePackages::ReadApplication(const vn::XmlNode& element)
{
    auto text = [&](const char* name) { return element.AttributeValue(QString::fromLatin1(name)); };
    ApplicationId = text("id");
    CurrentReleaseInternalVersion = text("current-release-internal-version");
    CurrentReleaseVisualVersion = text("current-release-visual-version");
    HighestInternalVersionForShowing = text("highest-internal-version-for-showing");
    CurrentReleaseApplicationName = text("current-release-application-name");
    CurrentReleaseFileAddress = text("current-release-application-file-address");
    CurrentReleaseSupportPageAddress = text("current-release-application-support-page-address");
    CurrentReleaseInfo = text("current-release-application-info");
    CurrentReleaseInfoBold = text("current-release-application-info-bold");
    NewYearVisualVersion = text("new-year-visual-version");
    NewYearFileAddress = text("new-year-application-file-address");
    NewYearInstalledRegistryValue = text("new-year-application-installed-registry-value");
}

// Depth-first in document order: a pack counts only when the application read before it is ours.
void TServicePackages::ReadElement(const vn::XmlNode& element)
{
    if (element.Name() == QLatin1String("application")) {
        ReadApplication(element);
    } else if (element.Name() == QLatin1String("servicepack")) {
        std::unique_ptr<TServicePack> pack = ReadServicePack(element);
        if (ApplicationId == ZolUpdateSettings().ApplicationId)
            m_packs.push_back(std::move(pack));
    }
    for (const vn::XmlNode& child : element.ChildElements())
        ReadElement(child);
}

int DownloadServiceFile(const QString& host, const QString& path, const QString& target, THttpCallKind kind)
{
    return DownloadUrlToFile(host + path, target, kind) ? 0 : kDownloadFailed;
}

bool IsApplicablePack(const TServicePack& pack)
{
    return pack.ReleaseVersion == ZolUpdateSettings().InstalledVersion && FilesNeedUpdate(pack.Files.get());
}

bool IsNewReleaseOffered(const TServicePackages& list)
{
    const QString& installed = ZolUpdateSettings().InstalledVersion;
    return CompareVersionTexts(list.CurrentReleaseInternalVersion, installed) > 0
           && (list.HighestInternalVersionForShowing.isEmpty()
               || CompareVersionTexts(list.HighestInternalVersionForShowing, installed) >= 0)
           && (!list.CurrentReleaseFileAddress.isEmpty() || !list.CurrentReleaseSupportPageAddress.isEmpty());
}

bool IsNewYearVersionOffered(const TServicePackages& list, bool startupForm)
{
    const bool published = !list.NewYearFileAddress.isEmpty()
                           || (!list.CurrentReleaseSupportPageAddress.isEmpty() && !list.NewYearVisualVersion.isEmpty());
    return published && !RegistryValueExists(list.NewYearInstalledRegistryValue)
           && (!startupForm || !GetNewYearApplicationMessageShown());
}

QStringList GetPackFileNames(const TServicePack* pack)
{
    QStringList names;
    if (pack && pack->Files)
        for (const TFileVersionListItem& file : *pack->Files)
            names << file.FileName;
    return names;
}
