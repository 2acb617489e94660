#pragma once

#include "framework/TvBasic.h"

#include <QStringList>

namespace vntest {

// The older framework's numbered messages, shown nowhere: messages as "tag number", questions as
// "?number", each question answered with `answer` (7, No, unless a test says otherwise).
struct TvMessageLog
{
    QStringList entries;
    // The parameters of each question asked, in order.
    QList<QStringList> asked;
    int answer = 7;

    TvMessageLog()
    {
        TTvMessageHooks hooks;
        hooks.ShowByTag = [this](const QString& tag, int number, const QStringList&, bool&, bool, const QString&,
                                 int) { entries << QStringLiteral("%1 %2").arg(tag).arg(number); };
        hooks.Ask = [this](int number, const QStringList& parameters, int, bool&, bool, int, const QString&, int) {
            entries << QStringLiteral("?%1").arg(number);
            asked << parameters;
            return answer;
        };
        SetTvMessageHooks(hooks);
    }
    ~TvMessageLog() { SetTvMessageHooks({}); }
    TvMessageLog(const TvMessageLog&) = delete;
    TvMessageLog& operator=(const TvMessageLog&) = delete;
};

} // namespace vntest
