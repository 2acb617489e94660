#pragma once

#include "System/Base/ZolMessages.h"

#include <QList>
#include <QStringList>

namespace vntest {

// A message handler that shows nothing: it records each message as "number kind text", the kind
// being "error", "warning" or "information", with its help topic, and each question's number; it
// answers every question with `answer` (Cancel unless a test sets it).
class RecordingMessages : public IZOLMessages
{
public:
    QStringList shown;
    QStringList helpTopics;
    // The detail text under each message shown.
    QStringList details;
    QList<int> asked;
    TZOLAnswer answer = TZOLAnswer::Cancel;

    void ShowMsg(TZOLMessageKind kind, int number, const QString& text, const QString& detail,
                 const QString& helpTopic, bool, bool& ticked) override
    {
        details << detail;
        static const char* const kinds[] = {"error", "warning", "information"};
        ticked = false;
        shown << QStringLiteral("%1 %2 %3").arg(number).arg(QLatin1String(kinds[int(kind)]), text);
        helpTopics << helpTopic;
    }
    TZOLAnswer AskMsg(int number, const QString&, const QString&, TZOLQuestionButtons, const QString&,
                      TZOLDefaultAnswer, bool, bool& ticked) override
    {
        ticked = false;
        asked << number;
        return answer;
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
