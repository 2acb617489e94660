// The service-pack list of the update check, as the update server answers. The list has no
// writer: what was read is used the way the update check uses it (which packs apply, their file
// names, whether a new release or year is offered), and reading the same answer again must give
// the same list.
#include "FuzzSupport.h"

#include "shell/update/ServicePackages.h"

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "update_list";

QString Dump(const TServicePackages& list)
{
    QString text = QStringList{list.ApplicationId, list.CurrentReleaseInternalVersion, list.CurrentReleaseVisualVersion,
                               list.HighestInternalVersionForShowing, list.CurrentReleaseApplicationName,
                               list.CurrentReleaseFileAddress, list.CurrentReleaseSupportPageAddress,
                               list.CurrentReleaseInfo, list.CurrentReleaseInfoBold, list.NewYearVisualVersion,
                               list.NewYearFileAddress, list.NewYearInstalledRegistryValue}
                       .join(u'|') + u'\n';
    for (int i = 0; i < list.Count(); ++i) {
        const TServicePack& pack = list.Items(i);
        text += QStringLiteral("%1|%2|%3|%4|%5|%6|%7\n")
                    .arg(pack.Id)
                    .arg(pack.ReleaseVersion, pack.ExternalDescription, pack.InternalDescription)
                    .arg(int(pack.Category))
                    .arg(pack.Location)
                    .arg(pack.Size);
        for (const QString& name : GetPackFileNames(&pack))
            text += QStringLiteral("  %1\n").arg(name);
        text += IsApplicablePack(pack) ? QStringLiteral("  applies\n") : QStringLiteral("  does not apply\n");
    }
    text += IsNewReleaseOffered(list) ? QStringLiteral("release\n") : QString();
    text += IsNewYearVersionOffered(list, false) ? QStringLiteral("year\n") : QString();
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    const QByteArray answer(reinterpret_cast<const char*>(data), qsizetype(size));
    TServicePackages first;
    const bool read = first.LoadFromFile(vn::fuzz::WriteWorkFile(QStringLiteral("spinfo"), answer));
    TServicePackages second;
    if (second.LoadFromFile(vn::fuzz::WriteWorkFile(QStringLiteral("spinfo"), answer)) != read)
        Finding(kTarget, QStringLiteral("the same answer reads once and fails once"));
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the same answer reads otherwise"), Dump(first), Dump(second));
    return 0;
}
