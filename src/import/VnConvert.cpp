/*
 * Holds the one running converter of a group file and runs the group's own conversion steps when
 * it ends. Starting stores a new converter; ending takes it out, looks up the root by the
 * converter's id and, for older documents, runs the layout conversion and hands its report to the
 * installed handler. Ending without a started converter does nothing. The remaining functions map
 * old layout rows to new ones and choose the group kind that takes over the old columns.
 */
#include "import/VnConvert.h"

#include "framework/TvBasic.h"
#include "group/VnRoot.h"
#include "import/VnLayoutConversion.h"
#include "tables/VnGrid.h"

#include <QHash>
#include <exception>

namespace {

// Empty until a handler is installed; a report that arrives before then is dropped.
TConversionReportHandler g_conversionReport;

// The running group converter: at most one conversion runs at a time.
std::unique_ptr<TVnConvert>& RunningGroupConversion()
{
    static std::unique_ptr<TVnConvert> conversion;
    return conversion;
}

const QString kIncomeResultKey = QStringLiteral("{5BDFAA9D-120B-11D3-A6AD-00600849A041}");

// Keys must match exactly, braces and letter case included. Some values carry a SUM or TOTALSUM
// prefix before the GUID, and it is returned as part of the text.
const QHash<QString, QString>& VnConvRowGuids()
{
    static const QHash<QString, QString> guids{
        {QStringLiteral("{5BDFAADD-120B-11D3-A6AD-00600849A041}"), QStringLiteral("{28658DE5-9089-4EE6-9E96-197EC23D676D}")},
        {QStringLiteral("{EE700C21-1E6F-11D3-A881-0060979EA772}"),
         QStringLiteral("TOTALSUM{28658DE5-9089-4EE6-9E96-197EC23D676D}")},
        {QStringLiteral("{5BDFAAF8-120B-11D3-A6AD-00600849A041}"), QStringLiteral("SUM{AC80AD79-F263-4159-B866-23A77B965788}")},
        {QStringLiteral("{5BDFAAF9-120B-11D3-A6AD-00600849A041}"), QStringLiteral("{85BBE641-E9FB-4BEC-8746-21964E0C432E}")},
        {QStringLiteral("{5BDFAAF6-120B-11D3-A6AD-00600849A041}"), QStringLiteral("SUM{356C5188-75F3-4C6E-AD3D-4A8065159B0F}")},
        {QStringLiteral("{5BDFAAF7-120B-11D3-A6AD-00600849A041}"), QStringLiteral("{AB4704C5-C812-4CBC-B229-8622408220FB}")},
        {QStringLiteral("{8E23A9E3-351A-11D3-8964-0060979EA15F}"), QStringLiteral("{ADA86776-E707-4F02-8CF8-C44152F4F884}")},
    };
    return guids;
}

// Two columns are counterparts when the kind-1 column has an id and the ids are equal, or, when
// it has none, when the captions are equal (both without regard to case).
bool VnConvCounterparts(const TVnColumn& kindOne, const TVnColumn& other)
{
    // A column with an id never falls back to its caption: equal captions with different ids are
    // no counterparts.
    if (!kindOne.Id().isEmpty())
        return kindOne.Id().compare(other.Id(), Qt::CaseInsensitive) == 0;
    return kindOne.Caption().compare(other.Caption(), Qt::CaseInsensitive) == 0;
}

} // namespace

QString MapLayoutRowGuid(const QString& oldGuid, bool income)
{
    // This key has two targets and is missing from the table, so it must be handled before the
    // lookup.
    if (oldGuid == kIncomeResultKey)
        return income ? kConvResultRowGuid : QStringLiteral("{22CCADC9-BFCF-4149-9EB9-2D9674FD7ACB}");
    return VnConvRowGuids().value(oldGuid);
}

// Tries the kinds in the order 4, 5, 6 and stops at the first that qualifies. If each column of
// kind 4 has a counterpart and kind 5 has no columns, the result is 5. The result is -1 only when
// all three kinds have columns and every one is matched.
int ConvTakingOverKind(const TVnGroupGrid& oldGroupGrid)
{
    const TVnGroupColumn* kindOne = oldGroupGrid.GroupColumnOfKind(1);
    for (int kind : {4, 5, 6}) {
        const TVnGroupColumn* group = oldGroupGrid.GroupColumnOfKind(kind);
        // A group that does not exist counts as empty and is chosen as well.
        if (!group || group->ColumnCount() == 0)
            return kind;
        for (int i = 0; i < group->ColumnCount(); ++i) {
            bool found = false;
            // Without a kind-1 group, found stays false, so the first column looked at already
            // decides for its kind.
            for (int k = 0; kindOne && k < kindOne->ColumnCount() && !found; ++k)
                found = VnConvCounterparts(*kindOne->GetColumn(k), *group->GetColumn(i));
            if (!found)
                return kind;
        }
    }
    return -1;
}

TVnConvert::TVnConvert(const QString& documentVersion, const QString& rootId, const QString& tablePath)
    : TConvert(documentVersion, true, rootId, tablePath, QStringLiteral("2004.1"))
{
}

bool TVnConvert::EngineSpecialCode(int rootId, const QString& formId, bool& postEval, bool& valid,
                                   TBinParamObj& parameter, int code, const TConvTarget& path, int field, int page,
                                   int instance)
{
    // Code 248 locks the parameter and 247 unlocks it. Both are finished here, with postEval and
    // valid left untouched; other codes go to the base class.
    if (code == 247 || code == 248) {
        parameter.SetLocked(code == 248 ? 1 : 0);
        return true;
    }
    return TConvert::EngineSpecialCode(rootId, formId, postEval, valid, parameter, code, path, field, page, instance);
}

void TVnConvert::RunGroupSteps(TVnRoot& root)
{
    // Both early returns leave the taking-over kind at -1.
    if (DocumentVersion() == QLatin1String("0000.0"))
        return;
    // The root brought its own parts up to date from this version when its load ended.
    if (CompareReleaseTexts(DocumentVersion(), QStringLiteral("2014.2")) >= 0)
        return;
    TVnLayoutConversion conversion(root);
    const QString report = conversion.Run();
    // Read after Run, while the conversion object still exists, and kept because that object ends
    // with this method.
    m_takingOverKind = conversion.TakingOverKind();
    if (!report.isEmpty() && g_conversionReport)
        g_conversionReport(QStringLiteral("Konvertering av gamle filer"), QStringLiteral("Kontoer som ikke kunne konverteres:"),
                           report);
}

bool StartGroupConversion(const QString& documentVersion, const QString& tablePath, const QString& rootId)
{
    try {
        // The previous converter is freed before the new one is built, so two never exist
        // together. If building fails, none is left running and a later end call does nothing.
        RunningGroupConversion().reset();
        RunningGroupConversion() = std::make_unique<TVnConvert>(documentVersion, rootId, tablePath);
        return true;
    } catch (const std::exception& e) {
        TvShowMsgFmt(QStringLiteral("V2549"), 2, {TvMsgParam(QString::fromUtf8(e.what()))});
        return false;
    }
}

void EndGroupConversion(bool runGroupSteps)
{
    // Freed on every way out, also when the steps raise.
    const std::unique_ptr<TVnConvert> conversion = std::move(RunningGroupConversion());
    // The converter has already been moved out of the shared holder, so while the group steps run
    // no conversion is registered as running.
    if (!conversion || !runGroupSteps)
        return;
    // When no root has this id, the steps are skipped silently and the converter is just freed.
    if (TVnRoot* root = TVnRoot::FindById(conversion->RootId().toInt()))
        conversion->RunGroupSteps(*root);
}

void SetConversionReportHandler(TConversionReportHandler handler)
{
    // Replaces the earlier handler; passing an empty one turns the report off.
    g_conversionReport = std::move(handler);
}
