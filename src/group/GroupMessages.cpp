#include "group/GroupMessages.h"

#include "platform/Log.h"

#include <QtDebug>

namespace {
TGroupMessageHandler& Handler()
{
    static TGroupMessageHandler handler;
    return handler;
}
} // namespace

void ShowGroupMessage(const QString& Tag, int Number, const QString& Parameter, int ParameterMessage)
{
    ShowGroupMessage(TGroupMessage{Tag, Number, Parameter, ParameterMessage, {}});
}

void ShowGroupMessage(const TGroupMessage& message)
{
    if (Handler())
        Handler()(message);
    else
        qWarning().noquote()
            << QStringLiteral("[%1] message %2: %3").arg(message.Tag).arg(message.Number).arg(message.Parameter);
}

TGroupMessageHandler SetGroupMessageHandler(TGroupMessageHandler Handler_)
{
    TGroupMessageHandler previous = std::move(Handler());
    Handler() = std::move(Handler_);
    return previous;
}

namespace {
TGroupMessageTextProvider& TextProvider()
{
    static TGroupMessageTextProvider provider;
    return provider;
}
} // namespace

QString GroupMessageText(int Number)
{
    return TextProvider() ? TextProvider()(Number) : QString();
}

TGroupMessageTextProvider SetGroupMessageTextProvider(TGroupMessageTextProvider Provider)
{
    TGroupMessageTextProvider previous = std::move(TextProvider());
    TextProvider() = std::move(Provider);
    return previous;
}

namespace {
TGroupQuestionHandler& QuestionHandler()
{
    static TGroupQuestionHandler handler;
    return handler;
}
} // namespace

int AskGroupQuestion(int Number, const QString& Parameter)
{
    return AskGroupQuestion(Number, Parameter, QString());
}

int AskGroupQuestion(int Number, const QString& Parameter, const QString& Parameter2)
{
    if (QuestionHandler())
        return QuestionHandler()(TGroupQuestion{Number, Parameter, Parameter2});
    vn::LogLine(QStringLiteral("Question %1 answered No, as no one can be asked").arg(Number));
    return kGroupAnswerNo;
}

TGroupQuestionHandler SetGroupQuestionHandler(TGroupQuestionHandler Handler_)
{
    TGroupQuestionHandler previous = std::move(QuestionHandler());
    QuestionHandler() = std::move(Handler_);
    return previous;
}
