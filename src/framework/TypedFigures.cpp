#include "framework/TypedFigures.h"

#include "framework/DataApi.h"
#include "framework/TvBasic.h"
#include "System/Base/ZolFormatting.h"

#include <QObject>
#include <QTimer>

namespace {

constexpr int kMsgRefusedFigure = 10861;
constexpr int kMsgRefusedEmptied = 10872;
constexpr int kMsgTooLongFigure = 10873;
// The words for each kind, in the order of TTypedFigure.
constexpr int kMsgFigureKinds[] = {10862, 10863, 10864, 10865};
// The question about a rate far from the table's, and about one above 1 000 kroner where the
// table has none.
constexpr int kMsgUnusualRate = 10869;
constexpr int kMsgLargeRate = 10870;
// No currency costs this many kroner a unit; a table rate is seldom off by ten times.
constexpr double kLargestPlainRate = 1000;
constexpr double kRateFactor = 10;
constexpr int kRateAnswerYes = 6;

TFieldRateReference& FieldRateReferenceHook()
{
    static TFieldRateReference reference;
    return reference;
}

QString QuestionRateText(double rate)
{
    return FormatAmount(rate, 0, 6, false, true, true);
}

} // namespace

QString TypedFigureText(TTypedFigure kind)
{
    return TvGetMsgText(kMsgFigureKinds[static_cast<int>(kind)]);
}

bool EmptiedFigureIsZero(TTypedFigure kind)
{
    return kind == TTypedFigure::WholeKroner || kind == TTypedFigure::Amount;
}

void ShowRefusedFigure(const QString& typed, const QString& field, TTypedFigure kind)
{
    if (typed.trimmed().isEmpty()) {
        // The field's name begins the sentence.
        const QString named = field.isEmpty() ? field : field.at(0).toUpper() + field.mid(1);
        TvShowMsgFmt(QStringLiteral("V6872"), kMsgRefusedEmptied, {named, TypedFigureText(kind)});
        return;
    }
    TvShowMsgFmt(QStringLiteral("V6861"), kMsgRefusedFigure, {typed.trimmed(), field, TypedFigureText(kind)});
}

void PostTooLongFigure(QObject* context, const QString& typed, const QString& field, int maxLength)
{
    QTimer::singleShot(0, context, [typed, field, maxLength] {
        TvShowMsgFmt(QStringLiteral("V6873"), kMsgTooLongFigure, {typed.trimmed(), field, QString::number(maxLength)});
    });
}

void PostRefusedFigure(QObject* context, const QString& typed, const QString& field, TTypedFigure kind,
                       std::function<void()> after)
{
    QTimer::singleShot(0, context, [typed, field, kind, after = std::move(after)] {
        ShowRefusedFigure(typed, field, kind);
        if (after)
            after();
    });
}

bool IsUnusualRate(double rate, double tableRate)
{
    if (!(tableRate > 0))
        return rate > kLargestPlainRate;
    return rate > tableRate * kRateFactor || rate < tableRate / kRateFactor;
}

bool ConfirmRate(const QString& typed, double rate, double tableRate, const QString& currency, const QString& field)
{
    if (!IsUnusualRate(rate, tableRate))
        return true;
    const QString unit = currency.trimmed().isEmpty() ? QStringLiteral("valutaen") : currency.trimmed();
    TvMsgParams parameters{TvMsgParam(typed.trimmed()), TvMsgParam(field), TvMsgParam(unit), TvMsgParam(QuestionRateText(rate))};
    if (tableRate > 0)
        parameters << TvMsgParam(QuestionRateText(tableRate));
    // No is the default: a rate far off the table's changes every figure of the company.
    return TvAskMsgFmt(tableRate > 0 ? kMsgUnusualRate : kMsgLargeRate, parameters, 2, kTvButtonsYesNo) == kRateAnswerYes;
}

void SetFieldRateReference(TFieldRateReference reference)
{
    FieldRateReferenceHook() = std::move(reference);
}

bool FieldRateReference(const TValuePath& field, double& tableRate, QString& currency)
{
    return FieldRateReferenceHook() && FieldRateReferenceHook()(field, tableRate, currency);
}
