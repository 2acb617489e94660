#pragma once

#include <QString>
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
};

using TGroupMessageHandler = std::function<void(const TGroupMessage&)>;

// Number 0 shows `parameter` as a plain text, for the few messages that are not in the message file.
void ShowGroupMessage(const QString& tag, int number, const QString& parameter = {}, int parameterMessage = 0);
// Installs a handler and returns the previous one. Without a handler messages are logged.
TGroupMessageHandler SetGroupMessageHandler(TGroupMessageHandler handler);

// The text of a numbered message for captions the model builds itself (the application installs
// the message file's reader). Without a provider the text is empty.
QString GroupMessageText(int number);
using TGroupMessageTextProvider = std::function<QString(int number)>;
TGroupMessageTextProvider SetGroupMessageTextProvider(TGroupMessageTextProvider provider);
