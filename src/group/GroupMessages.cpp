#include "group/GroupMessages.h"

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
    const TGroupMessage message{Tag, Number, Parameter, ParameterMessage};
    if (Handler())
        Handler()(message);
    else
        qWarning().noquote() << QStringLiteral("[%1] message %2: %3").arg(Tag).arg(Number).arg(Parameter);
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
