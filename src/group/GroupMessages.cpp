#include "group/GroupMessages.h"

#include <QtDebug>

namespace {
TGroupMessageHandler& Handler()
{
    static TGroupMessageHandler handler;
    return handler;
}
} // namespace

void ShowGroupMessage(const QString& tag, int number, const QString& parameter, int parameterMessage)
{
    const TGroupMessage message{tag, number, parameter, parameterMessage};
    if (Handler())
        Handler()(message);
    else
        qWarning().noquote() << QStringLiteral("[%1] message %2: %3").arg(tag).arg(number).arg(parameter);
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
