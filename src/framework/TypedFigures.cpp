#include "framework/TypedFigures.h"

#include "framework/TvBasic.h"

#include <QObject>
#include <QTimer>

namespace {

constexpr int kMsgRefusedFigure = 10861;
// The words for each kind, in the order of TTypedFigure.
constexpr int kMsgFigureKinds[] = {10862, 10863, 10864, 10865};

} // namespace

QString TypedFigureText(TTypedFigure kind)
{
    return TvGetMsgText(kMsgFigureKinds[static_cast<int>(kind)]);
}

void ShowRefusedFigure(const QString& typed, const QString& field, TTypedFigure kind)
{
    TvShowMsgFmt(QStringLiteral("V6861"), kMsgRefusedFigure, {typed.trimmed(), field, TypedFigureText(kind)});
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
