#pragma once

#include "System/Base/HttpProxy.h"
#include "shell/update/FileVersions.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace vn {
class XmlNode;
}

enum class TVersionType { vStd, vCrc };
enum class TUpdateCategory { ucCritical, ucRecommended };

// One program file that a service pack brings.
struct TFileVersionListItem
{
    QString FileName; // relative to the program folder
    QString FileDateTime;
    TVersionType VersionType = TVersionType::vStd;
    TFileVersion Version{}; // vStd
    qint32 Checksum = 0;    // vCrc: the file's CRC-32 as a signed number
};

class TFileVersionList : public std::vector<TFileVersionListItem>
{
};

struct TServicePack
{
    qint32 Id = 0;
    QString ReleaseVersion;
    QString ExternalDescription;
    QString InternalDescription;
    TUpdateCategory Category = TUpdateCategory::ucRecommended;
    // Created with the first file.
    std::unique_ptr<TFileVersionList> Files;
    QString Location;
    qint32 Size = 0; // kilobytes
};

// The service-pack list of the installed release, as the update server publishes it.
class TServicePackages
{
public:
    QString ApplicationId;
    QString CurrentReleaseInternalVersion;
    QString CurrentReleaseVisualVersion;
    QString HighestInternalVersionForShowing;
    QString CurrentReleaseApplicationName;
    QString CurrentReleaseFileAddress;
    QString CurrentReleaseSupportPageAddress;
    QString CurrentReleaseInfo;
    QString CurrentReleaseInfoBold;
    QString NewYearVisualVersion;
    QString NewYearFileAddress;
    QString NewYearInstalledRegistryValue;

    // Fetches the list from the update server into "spinfo" of the temporary root and reads it.
    // With ask, question 2400 comes first. False when the user declined or the list could not
    // be read (the packs read before the fault stay); true otherwise, also when nothing could be
    // fetched (message 2411; the list is then empty).
    // `fetch` brings the list from the address into the file; none fetches it here, on the
    // calling thread. A fetch the user cancelled answers false, as a declined question does.
    enum class TFetch { Fetched, Failed, Cancelled };
    using TFetcher = std::function<TFetch(const QString& url, const QString& file)>;
    bool Load(bool ask, const TFetcher& fetch = TFetcher());
    // The pieces of Load for a fetch on another thread: the list's address on the configured
    // server (empty when none is set up), the file it is fetched into, and the reading of what
    // came: message 2411 when the fetch failed (the list stays empty; true), else LoadFromFile.
    static QString ListUrl();
    static QString ListFile();
    bool ReadFetched(bool fetched);
    // Reads a fetched list: nothing for a file that is not XML by its first line (it is deleted);
    // false on a fault in the list.
    bool LoadFromFile(const QString& fileName);

    int Count() const { return int(m_packs.size()); }
    const TServicePack& Items(int index) const { return *m_packs.at(index); }

private:
    void Clear();
    void ReadApplication(const vn::XmlNode& element);
    void ReadElement(const vn::XmlNode& element);

    std::vector<std::unique_ptr<TServicePack>> m_packs;
};

// Downloads host + path into the target: 0 when it succeeded, 99 when it failed.
int DownloadServiceFile(const QString& host, const QString& path, const QString& target,
                        THttpCallKind kind = THttpCallKind::Download);
// The pack is for the installed version and brings a file that needs the update.
bool IsApplicablePack(const TServicePack& pack);
// A newer release is published and meant for this version to see.
bool IsNewReleaseOffered(const TServicePackages& list);
// A version for the next accounting year is published, not installed and, at start-up
// (startupForm), not shown before.
bool IsNewYearVersionOffered(const TServicePackages& list, bool startupForm = true);
// The file names of the pack's files; empty for a missing pack.
QStringList GetPackFileNames(const TServicePack* pack);
