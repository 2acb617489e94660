/*
 * Keeps the three callbacks through which the group model shows messages, asks questions and
 * fetches numbered texts, each in its own slot with a fallback while it is empty. Each setter
 * swaps its slot and returns the former callback, so that a caller can put it back afterwards.
 */
#include "group/GroupMessages.h"

#include "platform/Log.h"

#include <QtDebug>

namespace {
TGroupMessageHandler& Handler()
{
    // Made at the first call, so a handler can be installed even while other static objects are
    // still being set up.
    static TGroupMessageHandler handler;
    return handler;
}
} // namespace

void ShowGroupMessage(const QString& tag, int number, const QString& parameter, int parameterMessage)
{
    ShowGroupMessage(TGroupMessage{tag, number, parameter, parameterMessage, {}});
}

void ShowGroupMessage(const TGroupMessage& message)
{
    // An empty std::function tests false; calling it would throw std::bad_function_call.
    if (Handler())
        Handler()(message);
    else
        qWarning().noquote()
            << QStringLiteral("[%1] message %2: %3").arg(message.Tag).arg(message.Number).arg(message.Parameter);
}

TGroupMessageHandler SetGroupMessageHandler(TGroupMessageHandler handler)
{
    TGroupMessageHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

namespace {
TGroupMessageTextProvider& TextProvider()
{
    static TGroupMessageTextProvider provider;
    return provider;
}
} // namespace

QString GroupMessageText(int number)
{
    return TextProvider() ? TextProvider()(number) : QString();
}

TGroupMessageTextProvider SetGroupMessageTextProvider(TGroupMessageTextProvider provider)
{
    TGroupMessageTextProvider previous = std::move(TextProvider());
    TextProvider() = std::move(provider);
    return previous;
}

namespace {
TGroupQuestionHandler& QuestionHandler()
{
    static TGroupQuestionHandler handler;
    return handler;
}
} // namespace

int AskGroupQuestion(int number, const QString& parameter)
{
    // The empty second parameter marks a question that takes only one.
    return AskGroupQuestion(number, parameter, QString());
}

int AskGroupQuestion(int number, const QString& parameter, const QString& parameter2)
{
    if (QuestionHandler())
        return QuestionHandler()(TGroupQuestion{number, parameter, parameter2});
    // Only the number is logged, and the caller goes on as if the user had said No.
    vn::LogLine(QStringLiteral("Question %1 answered No, as no one can be asked").arg(number));
    return kGroupAnswerNo;
}

TGroupQuestionHandler SetGroupQuestionHandler(TGroupQuestionHandler handler)
{
    TGroupQuestionHandler previous = std::move(QuestionHandler());
    QuestionHandler() = std::move(handler);
    return previous;
}
