/*
 * Shows help topics, follows links and presses keys in the help window, and checks which page is
 * shown and what is handed to the desktop instead. The help system is installed once, on a small
 * help folder copied into a temporary directory, and the tests share it. They also share the
 * single help window, which keeps its page from one test to the next, so a test that depends on
 * the page shows a topic first. The last test reaches the same window through the Help button of a
 * message box.
 */
#include "common/RecordingLauncher.h"
#include "common/TestSupport.h"
#include "System/Base/BaseLibrary.h"
#include "System/Base/HelpSystem.h"
#include "System/Base/HelpSystemHtmlFolder.h"
#include "System/Base/TopicListFile.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ui/HelpWindow.h"
#include "System/Base/ui/MessageBoxSetup.h"
#include "System/Base/ui/MessageInterface.h"
#include "System/Base/ui/MsgDlgForms.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// QFile::copy neither makes folders nor overwrites, so the target's folder is made first, and a
// target that exists already gives false.
bool CopyFixture(const QString& relative, const QString& target)
{
    return QDir().mkpath(QFileInfo(target).path())
           && QFile::copy(vntest::FixturesDir() + QStringLiteral("/help/") + relative, target);
}

} // namespace

class TstHelpWindow : public QObject
{
    Q_OBJECT
private:
    // Removed with the test object, thus after cleanupTestCase has deleted the window that shows
    // pages from it.
    QTemporaryDir m_dir;
    QString m_help;

    // Needs a window, so a topic must have been shown before this or ShownFile is called.
    THelpBrowser* Browser() const { return THelpWindow::Existing()->Browser(); }
    // toLocalFile leaves out the fragment, so an anchor has to be checked on the source itself.
    QString ShownFile() const { return Browser()->source().toLocalFile(); }

private slots:
    void initTestCase()
    {
        RegisterBase();
        vntest::StartMessageBoxes();

        // The help folder sits in a folder of its own, beside a page that is not help.
        m_help = m_dir.filePath(QStringLiteral("help"));
        QVERIFY(CopyFixture(QStringLiteral("index.html"), m_help + QStringLiteral("/index.html")));
        QVERIFY(CopyFixture(QStringLiteral("pages/second.html"), m_help + QStringLiteral("/pages/second.html")));
        // This page really exists, so when "../outside.html" is refused, the reason is its place
        // and not a missing file.
        QVERIFY(vntest::WriteBytes(m_dir.filePath(QStringLiteral("outside.html")), "<title>Outside</title>"));
        const QString topics = m_dir.filePath(QStringLiteral("vninf.arr"));
        QVERIFY(vntest::WriteBytes(topics, vntest::TopicRecord("Welcome", "index.html", 1)
                                               + vntest::TopicRecord("DLG_PrintOut", "pages/second.html", 2)));
        THelpSystem::SetHelpSystem(std::make_shared<THelpSystemHtmlFolder>(m_help, topics));
    }
    void cleanupTestCase()
    {
        THelpSystem::SetHelpSystem(nullptr);
        SetMessageFormObserver(nullptr);
        vntest::StopMessageBoxes();
        // The window has no parent that would delete it. If no topic was ever shown this deletes
        // null, which does nothing.
        delete THelpWindow::Existing();
    }

    void topicsShowTheirPageInOneWindow()
    {
        // The topic list says "Welcome"; the lower case here shows that topics are found
        // regardless of case.
        THelpSystem::ShowTopic(QStringLiteral("welcome"));
        THelpWindow* window = THelpWindow::Existing();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Vantrel help"));
        QVERIFY(window->Browser()->toPlainText().contains(QStringLiteral("Welcome to Vantrel")));

        THelpSystem::ShowTopic(QStringLiteral("DLG_PrintOut"));
        // The same pointer means the second topic reused the window, while title and page changed
        // with it.
        QCOMPARE(THelpWindow::Existing(), window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Printing"));
        QCOMPARE(ShownFile(), m_help + QStringLiteral("/pages/second.html"));
    }

    void linksStayInsideTheHelpOrGoToTheBrowser_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("shown"); // the page shown afterwards, relative to the help folder
        QTest::addColumn<QStringList>("opened");
        // A link has one of three outcomes: the page changes, the desktop gets a call, or neither
        // happens. For an ignored link both columns matter, since the page must stay at index.html
        // and the list of calls must be empty.
        QTest::newRow("another help page") << "pages/second.html" << "pages/second.html" << QStringList();
        QTest::newRow("web page") << "https://www.tarvesk.no/hjelp" << "index.html"
                                  << QStringList{"open https://www.tarvesk.no/hjelp"};
        QTest::newRow("other scheme ignored") << "ftp://example.org/manual.pdf" << "index.html" << QStringList();
        QTest::newRow("mail ignored") << "mailto:support@tarvesk.no" << "index.html" << QStringList();
        QTest::newRow("page outside the help ignored") << "../outside.html" << "index.html" << QStringList();
        QTest::newRow("missing page ignored") << "pages/none.html" << "index.html" << QStringList();
    }
    void linksStayInsideTheHelpOrGoToTheBrowser()
    {
        QFETCH(QString, link);
        QFETCH(QString, shown);
        QFETCH(QStringList, opened);
        vntest::RecordingLauncher desktop;
        // Brings every row back to index.html. After the first row the window is at
        // pages/second.html, and the relative links that follow would start from the pages folder.
        THelpSystem::ShowTopic(QStringLiteral("Welcome"));
        // The signal is sent by hand, so the link need not occur on the page shown.
        emit Browser()->anchorClicked(QUrl(link));
        QCOMPARE(ShownFile(), m_help + u'/' + shown);
        QCOMPARE(desktop.calls, opened);
    }

    void backLinkWithAnAnchor()
    {
        THelpSystem::ShowTopic(QStringLiteral("DLG_PrintOut"));
        // Starting from pages/second.html, the two dots lead to index.html in the help folder.
        // Going up is therefore allowed as long as the page reached is still inside.
        emit Browser()->anchorClicked(QUrl(QStringLiteral("../index.html#top")));
        QCOMPARE(ShownFile(), m_help + QStringLiteral("/index.html"));
        QCOMPARE(Browser()->source().fragment(), QStringLiteral("top"));
    }

    void resourcesOnlyFromInsideTheHelp()
    {
        THelpSystem::ShowTopic(QStringLiteral("Welcome"));
        const auto load = [this](int type, const QString& name) { return Browser()->loadResource(type, QUrl(name)); };
        QVERIFY(load(QTextDocument::HtmlResource, QStringLiteral("pages/second.html")).isValid());
        QVERIFY(!load(QTextDocument::HtmlResource, QStringLiteral("../outside.html")).isValid());
        // The same outside page by its absolute address, and asked for as an image: neither the
        // form of the name nor the kind of resource may open a way out.
        QVERIFY(!load(QTextDocument::ImageResource,
                      QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("outside.html"))).toString())
                     .isValid());
    }

    // Escape closes the help window, wherever the focus is in it.
    void escapeClosesTheWindow()
    {
        THelpSystem::ShowTopic(QStringLiteral("Welcome"));
        THelpWindow* window = THelpWindow::Existing();
        QVERIFY(window && window->isVisible());
        // Focus takes effect only in an active window, so the test waits for that before it sets
        // the focus and sends the key.
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->Browser()->setFocus();
        // Sent to the browser inside the window, which must not keep Escape for itself.
        QTest::keyClick(window->Browser(), Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        // Shown again, it comes back and closes the same way.
        THelpSystem::ShowTopic(QStringLiteral("DLG_PrintOut"));
        // The old pointer is still used here: closing only hides the window, and the next topic
        // shows that same object.
        QVERIFY(window->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
    }

    void helpButtonOfAMessageBox()
    {
        // A window left open by an earlier test would make the check below succeed without the
        // button having done anything.
        if (THelpWindow* window = THelpWindow::Existing())
            window->hide();
        bool shownWhileOpen = false;
        bool usableWhileOpen = false;
        SetMessageFormObserver([&](TBaseMsgDlgForm& form) {
            // The timer waits for the event loop of the box, so the button is clicked while the
            // box is open and blocking other windows.
            QTimer::singleShot(0, &form, [&] {
                for (QPushButton* button : form.VisibleButtons())
                    if (button->text() == QLatin1String("&Help"))
                        button->click();
                THelpWindow* window = THelpWindow::Existing();
                // Results are stored and checked later: a failing QVERIFY in here would leave the
                // lambda before reject, and ShowMsg would not return.
                shownWhileOpen = window && window->isVisible();
                // A window of the open dialog's own is not blocked by it.
                usableWhileOpen = window && window->parentWidget() == &form;
                form.reject();
            });
        });
        ShowMsg(TZOLMessageKind::Information, 64, QStringLiteral("A company with this number exists already."),
                QString(), QStringLiteral("Welcome"));
        // The observer refers to local variables of this test and must not outlive them.
        SetMessageFormObserver(nullptr);
        QVERIFY(shownWhileOpen);
        QVERIFY(usableWhileOpen);
        // Once the box is gone the help window stays, on its own.
        THelpWindow* window = THelpWindow::Existing();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        // Qt deletes child widgets with their parent, so the window survives only because it was
        // taken from the box before the box went away.
        QVERIFY(!window->parentWidget());
        QCOMPARE(ShownFile(), m_help + QStringLiteral("/index.html"));
    }
};

VN_TEST_CLASS(TstHelpWindow);
#include "tst_HelpWindow.moc"
