#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Numbered messages shown by the group model (a five-character location tag whose first letter
// picks the dialog, the message number, and its parameter). They go through one handler so that
// the model stays free of dialogs; the application installs the message service's handler at
// start-up, and tests install their own to see what would be shown.
struct TGroupMessage
{
    QString Tag;
    int Number = 0;
    QString Parameter;
    // When not 0, the parameter is the text of this numbered message.
    int ParameterMessage = 0;
    // The help topic the dialog offers ("INFO_10079"); empty for none.
    QString HelpTopic;
    // The parameters after the first (%2, %3 ...), for a message that names more than one thing.
    QStringList MoreParameters = {};
};

using TGroupMessageHandler = std::function<void(const TGroupMessage&)>;

// Number 0 shows `parameter` as a plain text, for the few messages that are not in the message file.
void ShowGroupMessage(const QString& tag, int number, const QString& parameter = {}, int parameterMessage = 0);
void ShowGroupMessage(const TGroupMessage& message);
// Installs a handler and returns the previous one. Without a handler messages are logged.
TGroupMessageHandler SetGroupMessageHandler(TGroupMessageHandler handler);

// The text of a numbered message for captions the model builds itself (the application installs
// the message file's reader). Without a provider the text is empty.
QString GroupMessageText(int number);
using TGroupMessageTextProvider = std::function<QString(int number)>;
TGroupMessageTextProvider SetGroupMessageTextProvider(TGroupMessageTextProvider provider);

// A Yes/No question of the group model: the numbered message with its parameter, or for Number 0
// the text of Parameter itself.
struct TGroupQuestion
{
    int Number = 0;
    QString Parameter;
    // The second parameter of the few questions that take two; empty for the others.
    QString Parameter2;
};
// Modal results of a question.
constexpr int kGroupAnswerYes = 6;
constexpr int kGroupAnswerNo = 7;
using TGroupQuestionHandler = std::function<int(const TGroupQuestion&)>;

// Asks the question through the installed handler and returns its modal result. Without a handler
// the question is logged and answered No, the answer that changes nothing.
int AskGroupQuestion(int number, const QString& parameter = {});
int AskGroupQuestion(int number, const QString& parameter, const QString& parameter2);
// Installs a handler and returns the previous one.
TGroupQuestionHandler SetGroupQuestionHandler(TGroupQuestionHandler handler);
