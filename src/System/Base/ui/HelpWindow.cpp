/*
 * Shows help pages in a single reusable window and limits what its browser may load. The viewer
 * registered by InstallHelpWindow leads to ShowPage, which sets the help folder, ties the window
 * to a modal dialog if one is active, and then loads the page. Clicks come back through OpenLink;
 * both clicks and page loads rely on the same FileInsideHelp check. While tied to a dialog, the
 * window watches it through an event filter and breaks free when the dialog hides.
 */
#include "System/Base/ui/HelpWindow.h"

#include "System/Base/FileUtils.h"
#include "System/Base/HelpSystemHtmlFolder.h"
#include "System/Base/MessageService.h"
#include "System/Base/ui/UiElem.h"
#include "platform/Log.h"

#include <QApplication>
#include <QEvent>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

QPointer<THelpWindow>& Window()
{
    // The guarded pointer turns null when the window is deleted, so Existing then answers nullptr
    // and Instance builds a new window.
    static QPointer<THelpWindow> window;
    return window;
}

bool IsWebLink(const QUrl& url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

} // namespace

QString THelpBrowser::FileInsideHelp(const QUrl& name) const
{
    // Relative names count from the page being shown: "../b.html" on a page in help/a leads to
    // help/b.html, which is then checked like an absolute name.
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (!url.isLocalFile() || m_helpFolder.isEmpty())
        return QString();
    // The local path carries no fragment, so "page.html#part" is checked as page.html; a folder
    // fails the isFile test.
    const QString path = url.toLocalFile();
    return vn::IsPathInside(m_helpFolder, path) && QFileInfo(path).isFile() ? path : QString();
}

QVariant THelpBrowser::loadResource(int type, const QUrl& name)
{
    // The first page passes through here as well as its pictures and styles, so it must also lie
    // inside the help folder; an invalid variant means nothing is loaded.
    if (FileInsideHelp(name).isEmpty())
        return QVariant();
    return QTextBrowser::loadResource(type, name);
}

THelpWindow::THelpWindow()
    : QWidget(nullptr, Qt::Window)
    , m_browser(new THelpBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    // The browser must not follow links itself, or a click would bypass OpenLink.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &THelpWindow::OpenLink);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &THelpWindow::UpdateTitle);
    resize(720, 600);
    // Escape closes the help as it closes the program's dialogs.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    // The window has no owner to free it, so its deletion is scheduled when the application quits.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);
}

THelpWindow& THelpWindow::Instance()
{
    if (!Window())
        Window() = new THelpWindow();
    return *Window();
}

THelpWindow* THelpWindow::Existing()
{
    return Window().data();
}

void THelpWindow::ShowPage(const QString& helpFolder, const QString& pageFile)
{
    m_helpFolder = helpFolder;
    // The folder has to be set before setSource, because loading the page already checks against
    // it.
    m_browser->SetHelpFolder(helpFolder);
    // A modal dialog blocks every window that is not its own; the help it asked for is made its.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != m_modal)
        AttachToModal(modal);
    m_browser->setSource(QUrl::fromLocalFile(pageFile));
    show();
    raise();
    activateWindow();
}

void THelpWindow::OpenLink(const QUrl& link)
{
    const QUrl url = link.isRelative() ? m_browser->source().resolved(link) : link;
    if (IsWebLink(url)) {
        OpenHelpWebPage(url.toString());
        return;
    }
    if (!m_browser->FileInsideHelp(url).isEmpty()) {
        // The URL is passed on rather than the checked path, so that a fragment still scrolls to
        // its place.
        m_browser->setSource(url);
        return;
    }
    vn::LogLine(QStringLiteral("THelpWindow.OpenLink: a link of scheme \"%1\" or outside the help folder is not "
                               "followed.")
                    .arg(url.scheme()));
}

void THelpWindow::UpdateTitle()
{
    const QString title = m_browser->documentTitle();
    setWindowTitle(title.isEmpty() ? ApplicationTitle() : title);
}

void THelpWindow::AttachToModal(QWidget* modal)
{
    DetachFromModal();
    const QRect place = geometry();
    // A window never yet created on screen has no place worth keeping, so its geometry is left
    // alone.
    const bool placed = testAttribute(Qt::WA_WState_Created);
    // Changing the parent hides the window; ShowPage shows it again afterwards.
    setParent(modal, Qt::Window);
    if (placed)
        setGeometry(place);
    m_modal = modal;
    modal->installEventFilter(this);
}

void THelpWindow::DetachFromModal()
{
    if (!m_modal)
        return;
    m_modal->removeEventFilter(this);
    m_modal = nullptr;
    const QRect place = geometry();
    // Visibility and geometry are read before setParent, which hides the window and can lose its
    // place.
    const bool wasVisible = isVisible();
    setParent(nullptr, Qt::Window);
    setGeometry(place);
    if (wasVisible)
        show();
}

bool THelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The dialog is going away: the window becomes a window of its own again before the dialog
    // can take it along.
    if (watched == m_modal && event->type() == QEvent::Hide)
        DetachFromModal();
    return QWidget::eventFilter(watched, event);
}

void InstallHelpWindow()
{
    // The window is looked up at each call, so installing the viewer creates none and a deleted
    // window is replaced.
    SetHelpPageViewer([](const QString& helpFolder, const QString& pageFile) {
        THelpWindow::Instance().ShowPage(helpFolder, pageFile);
    });
}

#include "moc_HelpWindow.cpp"
