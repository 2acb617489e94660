#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

// Who raised an exception that reached the message loop: the object whose handler raised, or, for
// work that no object's handler ran, only a class name.
struct TExceptionSender
{
    const QObject* Component = nullptr;
    QString ClassName;

    static TExceptionSender Of(const QObject* object);
    static TExceptionSender Named(const QString& className);
};

// The program's handler of exceptions that leave an event handler (the window manager's); while
// none is installed they are logged.
using TApplicationExceptionHandler = std::function<void(const TExceptionSender& sender, const std::exception& error)>;
void SetApplicationExceptionHandler(TApplicationExceptionHandler handler);
void HandleApplicationException(const TExceptionSender& sender, const std::exception& error);

// Runs deliver; an exception that leaves it goes to the exception handler with the receiver as
// sender, the program goes on, and the answer is false.
bool DeliverGuarded(QObject* receiver, const std::function<bool()>& deliver);

// The program's application object of the class library: every event goes through DeliverGuarded,
// so an error in a command is reported and the message loop keeps running. The main block makes
// it.
class TFrameworkApplication : public QApplication
{
    Q_OBJECT
public:
    TFrameworkApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
