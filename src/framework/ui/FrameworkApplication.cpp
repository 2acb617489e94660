/*
 * Keeps the message loop running when an event handler throws. The application's notify passes
 * each event through DeliverGuarded, which turns an exception into a call of the one installed
 * handler, or into a log line when none is set, and answers false.
 */
#include "framework/ui/FrameworkApplication.h"

#include "System/Base/BaseObject.h"
#include "platform/Exception.h"
#include "platform/Log.h"

#include <typeinfo>

namespace {
TApplicationExceptionHandler& Handler()
{
    // Made on first use, so a handler can be installed whatever the order of static
    // initialisation.
    static TApplicationExceptionHandler handler;
    return handler;
}
} // namespace

TExceptionSender TExceptionSender::Of(const QObject* object)
{
    if (!object)
        return Named(QStringLiteral("nil"));
    // QObject is polymorphic, so typeid gives the class of the actual object.
    return TExceptionSender{object, ClassNameOf(typeid(*object))};
}

TExceptionSender TExceptionSender::Named(const QString& className)
{
    return TExceptionSender{nullptr, className};
}

void SetApplicationExceptionHandler(TApplicationExceptionHandler handler)
{
    Handler() = std::move(handler);
}

void HandleApplicationException(const TExceptionSender& sender, const std::exception& error)
{
    if (Handler()) {
        Handler()(sender, error);
        return;
    }
    vn::LogLine(QStringLiteral("Exception in %1: %2").arg(sender.ClassName, QString::fromUtf8(error.what())));
}

bool DeliverGuarded(QObject* receiver, const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (const std::exception& error) {
        HandleApplicationException(TExceptionSender::Of(receiver), error);
    } catch (...) {
        // A thrown value that is no std::exception is replaced by one, to fit the handler's
        // signature.
        HandleApplicationException(TExceptionSender::Of(receiver), Exception(QStringLiteral("Unknown exception")));
    }
    return false;
}

TFrameworkApplication::TFrameworkApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool TFrameworkApplication::notify(QObject* receiver, QEvent* event)
{
    return DeliverGuarded(receiver, [&] { return QApplication::notify(receiver, event); });
}

#include "moc_FrameworkApplication.cpp"
