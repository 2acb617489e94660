// The band layout store (VNfore.dat). The first byte picks what the rest of the input is: the
// store's "metadata.xml" (packed with the store word as the program ships it) or one band layout
// in its text form. The metadata has no writer: it is searched the way reports search it, and
// read again it must give the same. A layout is written with the program's component writer and
// read again; both readings must write the same text.
#include "FuzzGui.h"

#include "platform/ComponentStream.h"
#include "platform/ComponentStreamObjects.h"
#include "platform/Exception.h"
#include "reports/ForeLayout.h"
#include "reports/ForestManager.h"
#include "System/Base/storage/ZipFile.h"

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "band_layout";

QString DumpStore()
{
    TForestManager2 manager;
    manager.SetSource(vn::fuzz::WorkFolder(), QStringLiteral("VN"));
    QString text;
    try {
        for (int i = 0; i < manager.Count(); ++i) {
            const TMetaDataItem2& item = *manager.GetItem(i);
            text += QStringLiteral("%1 %2 %3 %4|%5 %6%7 %8\n")
                        .arg(item.ReportId)
                        .arg(item.Page)
                        .arg(item.Language, item.QuickDescription, item.DetailDescription)
                        .arg(item.IsQuick)
                        .arg(item.IsDetail)
                        .arg(item.FileName);
            for (int flags : {kForeFlagDetail, kForeFlagQuick}) {
                QString fileName;
                QString description;
                if (manager.FindReport(item.ReportId, item.Page, fileName, false, description, flags, true, item.Language))
                    text += QStringLiteral("  %1 %2\n").arg(fileName, description);
            }
        }
    } catch (const Exception& e) {
        text += QStringLiteral("refused: ") + e.Message();
    }
    return text;
}

void FuzzStore(const QByteArray& metadata)
{
    WriteZipEntries(vn::fuzz::WorkFolder() + QStringLiteral("/VNfore.dat"), {{kForeMetadataEntry, metadata}},
                    TForestManager2::GetStorePassword());
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the same store reads otherwise"), DumpStore(), DumpStore());
}

void FuzzLayout(const QByteArray& bytes)
{
    TForeReport first;
    try {
        ReadForeLayout(first, bytes);
    } catch (const Exception&) {
        return;
    }
    QString written;
    try {
        written = vn::WriteComponentText(vn::ComponentWriter().Write(first));
    } catch (const vn::EWriteError&) {
        return;
    }
    TForeReport second;
    try {
        ReadForeLayout(second, written);
    } catch (const Exception& e) {
        Finding(kTarget, QStringLiteral("the written layout does not read: ") + e.Message(), written);
    }
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the written layout reads otherwise"), written,
                        vn::WriteComponentText(vn::ComponentWriter().Write(second)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::PrepareGui();
    static const bool registered = [] {
        RegisterForeClasses();
        return true;
    }();
    (void)registered;
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] & 1)
        FuzzLayout(rest);
    else
        FuzzStore(rest);
    return 0;
}
