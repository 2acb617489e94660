/*
 * Small helpers around the main window, event processing, help pages and the program name. The
 * main window is searched for anew on each call, not remembered.
 */
#include "System/Base/ui/UiElem.h"

#include "System/Base/ShellLaunch.h"

#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QUrl>

QWidget* MainFormWidget()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w))
            return w;
    return nullptr;
}

bool PostInit()
{
    return true;
}

void ProcessPendingMessages()
{
    QWidget* main = MainFormWidget();
    // A window that was already disabled is left so, which also keeps nested calls from enabling
    // it too early.
    const bool disable = main && main->isEnabled();
    if (disable)
        main->setEnabled(false);
    try {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    } catch (...) {
        if (disable)
            main->setEnabled(true);
        throw;
    }
    if (disable)
        main->setEnabled(true);
}

void OpenHelpWebPage(const QString& address)
{
    // fromUserInput completes a bare host name with http; other schemes are dropped silently.
    const QUrl url = QUrl::fromUserInput(address);
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        OpenWebAddress(url.toString());
}

QString GetExeBaseName()
{
    // Only the last extension goes: "a.b.exe" gives "a.b".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().left(255);
}
