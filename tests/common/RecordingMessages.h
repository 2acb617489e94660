#pragma once

#include "System/Base/ZolMessages.h"

#include <QList>
#include <QStringList>

namespace vntest {

// A message handler that shows nothing: it records each message as "number kind text", the kind
// being "error", "warning" or "information", and answers every question with Cancel.
class RecordingMessages : public IZOLMessages
{
public:
    QStringList shown;

    void ShowMsg(TZOLMessageKind kind, int number, const QString& text, const QString&, const QString&, bool,
                 bool& ticked) override
    {
        static const char* const kinds[] = {"error", "warning", "information"};
        ticked = false;
        shown << QStringLiteral("%1 %2 %3").arg(number).arg(QLatin1String(kinds[int(kind)]), text);
    }
    TZOLAnswer AskMsg(int, const QString&, const QString&, TZOLQuestionButtons, const QString&, TZOLDefaultAnswer,
                      bool, bool& ticked) override
    {
        ticked = false;
        return TZOLAnswer::Cancel;
    }

    // The numbers of the messages shown, in order.
    QList<int> Numbers() const
    {
        QList<int> numbers;
        for (const QString& entry : shown)
            numbers << entry.section(u' ', 0, 0).toInt();
        return numbers;
    }
};

} // namespace vntest
