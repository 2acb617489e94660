#include "GroupFileTestSupport.h"
#include "common/DialogTesting.h"
#include "common/RecordingDialogs.h"
#include "common/RecordingLauncher.h"
#include "common/TestSupport.h"
#include "tables/TableExample.h"

#include "System/Base/TopicIdList.h"
#include "System/Base/BaseLibrary.h"
#include "System/Base/FileUtils.h"
#include "System/Base/HelpSystemHtmlFolder.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/ui/HelpWindow.h"
#include "framework/ui/WindowManager.h"
#include "group/GroupMessages.h"
#include "shell/VnActionTable.h"
#include "shell/VnMainForm.h"
#include "shell/VnResourceDataModule.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QDirIterator>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace shelltest;

namespace {

QString SourceRoot()
{
    return QDir(vntest::FixturesDir() + QStringLiteral("/../..")).canonicalPath();
}

QString HelpFolder()
{
    return vntest::BuildProgramDir() + QStringLiteral("/help");
}

// The topic names of data/help/topics.txt, in file order.
QStringList ListedTopics()
{
    QStringList names;
    const QString text = QString::fromUtf8(vntest::FileBytes(SourceRoot() + QStringLiteral("/data/help/topics.txt")));
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            names << line.section(u'|', 0, 0).trimmed();
    }
    return names;
}

// The help topics the source names. A topic is written in code as a word (letters, digits, "_")
// in a statement that names a help topic (an identifier holding "Topic", or a THelpDialog, which
// takes its topic), or as a message's or dialog's help id ("INFO_10079", "QUES_30", "DLG_PrintOut")
// anywhere; names of published properties ("HelpTopicId") are not topics.
QSet<QString> TopicsInSource()
{
    static const QRegularExpression comments(QStringLiteral("//[^\\n]*|/\\*.*?\\*/"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    static const QRegularExpression statementEnd(QStringLiteral("[;{}]\\s"));
    static const QRegularExpression word(QStringLiteral("^\\w+$"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression helpId(QStringLiteral("^(INFO|QUES|DLG)_\\w+$"));
    QSet<QString> topics;
    QDirIterator files(SourceRoot() + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QString text = QString::fromUtf8(vntest::FileBytes(files.next()));
        text.remove(comments);
        for (const QString& statement : text.split(statementEnd)) {
            QString code = statement;
            code.remove(literal);
            const bool namesTopic = (code.contains(QLatin1String("Topic")) || code.contains(QLatin1String("HelpDialog")))
                                    && !code.contains(QLatin1String("MakeProperty("));
            for (auto match = literal.globalMatch(statement); match.hasNext();) {
                const QString value = match.next().captured(1);
                if (helpId.match(value).hasMatch() || (namesTopic && word.match(value).hasMatch()))
                    topics << value;
            }
        }
    }
    return topics;
}

// The group's questions are asked by number, and their help topic is "QUES_" and the number:
// the topics of the numbers the source asks (AskGroupQuestion with a number, or with a constant
// of its file). Their pages are optional, so these count only as asked, never as missing.
QSet<QString> TopicsOfGroupQuestions()
{
    static const QRegularExpression asked(QStringLiteral("AskGroupQuestion\\(\\s*(\\w+)"));
    QSet<QString> topics;
    QDirIterator files(SourceRoot() + QStringLiteral("/src"), {QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString text = QString::fromUtf8(vntest::FileBytes(files.next()));
        for (auto match = asked.globalMatch(text); match.hasNext();) {
            const QString name = match.next().captured(1);
            bool isNumber = false;
            int number = name.toInt(&isNumber);
            if (!isNumber) {
                const QRegularExpression constant(QStringLiteral("constexpr int %1 = (\\d+);").arg(name));
                const QRegularExpressionMatch found = constant.match(text);
                if (!found.hasMatch())
                    continue;
                number = found.captured(1).toInt();
            }
            topics << QStringLiteral("QUES_%1").arg(number);
        }
    }
    return topics;
}

// The help commands of the menus carry their topic in the action table.
QSet<QString> TopicsOfActions()
{
    QSet<QString> topics;
    for (const TVnActionDef& def : MainActionTable())
        if (def.Kind == TVnActionKind::ExtraString)
            topics << QString::fromUtf8(def.Extra);
    return topics;
}

// The files a page links to inside the help folder.
QStringList LinkedPages(const QString& pageFile)
{
    static const QRegularExpression href(QStringLiteral("href=\"([^\"#:]+)(#[^\"]*)?\""));
    QStringList files;
    const QString text = QString::fromUtf8(vntest::FileBytes(pageFile));
    for (auto match = href.globalMatch(text); match.hasNext();)
        files << QFileInfo(pageFile).dir().filePath(match.next().captured(1));
    return files;
}

// The text between a page's <title> tags.
QString PageTitle(const QString& pageFile)
{
    const QString html = QString::fromUtf8(vntest::FileBytes(pageFile));
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
    return title.match(html).captured(1).trimmed();
}

// A menu path a help page names, as its captions from the top menu down.
struct NamedPath
{
    QString Page;
    QStringList Captions;
};

QString PlainText(QString html)
{
    html.replace(QLatin1String("&gt;"), QLatin1String(">"));
    html.replace(QLatin1String("&lt;"), QLatin1String("<"));
    html.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return html.simplified();
}

// The menu commands the help pages name: "<b>Arkiv &gt; Skriv ut...</b>" and "<b>Item</b> i
// menyen <b>Menu</b>". A bold text with "&gt;" whose first part is no menu (a button such as
// "Lägg till &gt;") is left to the caller.
QList<NamedPath> NamedMenuPaths(const QString& helpFolder)
{
    static const QRegularExpression chain(QStringLiteral("<b>([^<]*&gt;[^<]*)</b>"));
    static const QRegularExpression inMenu(QStringLiteral("<b>([^<]+)</b>\\s+i\\s+menyen\\s+<b>([^<]+)</b>"));
    QList<NamedPath> paths;
    QDirIterator files(helpFolder, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString page = QDir(helpFolder).relativeFilePath(file);
        const QString html = QString::fromUtf8(vntest::FileBytes(file));
        for (auto match = chain.globalMatch(html); match.hasNext();) {
            QStringList captions;
            for (const QString& part : PlainText(match.next().captured(1)).split(u'>'))
                captions << part.trimmed();
            paths << NamedPath{page, captions};
        }
        for (auto match = inMenu.globalMatch(html); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            paths << NamedPath{page, {PlainText(found.captured(2)), PlainText(found.captured(1))}};
        }
    }
    return paths;
}

QString WithoutAccelerator(QString caption)
{
    return caption.remove(u'&');
}

// The visible item of the menu with the caption (as shown, without its accelerator mark).
QAction* VisibleItem(const QList<QAction*>& items, const QString& caption)
{
    for (QAction* item : items)
        if (item->isVisible() && !item->isSeparator() && WithoutAccelerator(item->text()) == caption)
            return item;
    return nullptr;
}

QString ShownPage()
{
    THelpWindow* window = THelpWindow::Existing();
    if (!window || !window->isVisible())
        return QString();
    return QDir(HelpFolder()).relativeFilePath(window->Browser()->source().toLocalFile());
}

} // namespace

// The shipped help: every listed topic opens a page of the help folder, every topic the program
// asks for is listed, and F1 and the Help buttons of the real dialogs open their page.
class TstVnHelpPages : public QObject
{
    Q_OBJECT
    QTemporaryDir m_pictures;
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
        // As the program registers them: help requests reach the help system, pages its window.
        RegisterBase();
        InstallHelpWindow();
    }
    void cleanupTestCase()
    {
        SetHelpTopicViewer(nullptr);
        SetHelpPageViewer(nullptr);
        vn::SetFileMessageHandler({});
        delete THelpWindow::Existing();
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init() { ResetGroupFileGlobals(); }

    void listedTopicsAndAskedTopicsMeet()
    {
        TTopicIDList compiled;
        QVERIFY(compiled.LoadFromFile(vntest::BuildProgramDir() + QStringLiteral("/vninf.arr")));
        const QStringList listed = ListedTopics();
        QCOMPARE(compiled.Count(), listed.size());
        QSet<QString> listedUpper;
        for (const QString& topic : listed) {
            listedUpper << topic.toUpper();
            const QString page = compiled.GetTopicPage(topic);
            QVERIFY2(!page.isEmpty(), qPrintable(topic));
            const QString file = HelpFolder() + u'/' + page;
            QVERIFY2(!PageTitle(file).isEmpty(), qPrintable(topic + QStringLiteral(": ") + file));
            for (const QString& linked : LinkedPages(file))
                QVERIFY2(QFileInfo(linked).isFile(), qPrintable(page + QStringLiteral(" links to ") + linked));
        }
        const QSet<QString> asked = TopicsInSource() + TopicsOfActions();
        QSet<QString> askedUpper;
        for (const QString& topic : asked) {
            askedUpper << topic.toUpper();
            QVERIFY2(listedUpper.contains(topic.toUpper()), qPrintable(topic + QStringLiteral(" is not listed")));
        }
        // The group question that the main window's worksheet commands ask first.
        QVERIFY(TopicsOfGroupQuestions().contains(QStringLiteral("QUES_74")));
        for (const QString& topic : TopicsOfGroupQuestions())
            askedUpper << topic.toUpper();
        // A listed topic that nothing asks for is left over (or the search above lost its way).
        for (const QString& topic : listed)
            QVERIFY2(askedUpper.contains(topic.toUpper()), qPrintable(topic + QStringLiteral(" is asked by nothing")));
    }

    // Every command a help page tells the user to choose is an item the menus show, under the
    // menus the page names.
    void pagesNameTheMenuItemsThatExist()
    {
        auto app = TProtoPlatForm::Create<GroupFileApp>();
        auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
        app->ActivateRoot(root->RootId());
        tableexample::Build(*root);
        auto* main = dynamic_cast<TVnMainForm*>(dynamic_cast<TWindowManager*>(app->WindowManager())->MainForm());
        QVERIFY(main);
        main->show();
        VnResourceDataModule().UpdateActions();
        const QList<NamedPath> paths = NamedMenuPaths(SourceRoot() + QStringLiteral("/data/help"));
        QStringList checked, wrong;
        for (const NamedPath& path : paths) {
            QAction* top = VisibleItem(main->menuBar()->actions(), path.Captions.first());
            if (!top) {
                // A caption that ends in ">" ("Lägg till >") is a dialog's button, not a menu path.
                QVERIFY2(path.Captions.size() == 2 && path.Captions.last().isEmpty(),
                         qPrintable(path.Page + QStringLiteral(": no menu ") + path.Captions.first()));
                continue;
            }
            QAction* item = top;
            for (const QString& caption : path.Captions.mid(1)) {
                item = item && item->menu() ? VisibleItem(item->menu()->actions(), caption) : nullptr;
            }
            const QString named = path.Page + QStringLiteral(": ") + path.Captions.join(QStringLiteral(" > "));
            if (!item || item->menu())
                wrong << named;
            checked << named;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        // The search above found the pages' paths (a broken pattern would pass on nothing).
        QVERIFY2(checked.size() > 20, qPrintable(checked.join(u'\n')));
    }

    void helpMenuOpensItsPages_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("page");
        QTest::newRow("Nyheter") << "&Nyheter" << "nyheter.html";
        QTest::newRow("Arbeidsgang") << "&Arbeidsgang" << "arbeidsgang.html";
    }
    // Without the maker's site set up, the items of menu "&Hjälp" show the program's own page of
    // the same content rather than a message that nothing is set up.
    void helpMenuOpensItsPages()
    {
        QFETCH(QString, caption);
        QFETCH(QString, page);
        vntest::RecordingLauncher desktop;
        vntest::RecordingDialogs dialogs;
        SetMessageDialogs(&dialogs);
        auto app = TProtoPlatForm::Create<GroupFileApp>();
        auto* main = dynamic_cast<TVnMainForm*>(dynamic_cast<TWindowManager*>(app->WindowManager())->MainForm());
        QVERIFY(main);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        if (THelpWindow* window = THelpWindow::Existing())
            window->hide();
        VnResourceDataModule().UpdateActions();
        QVERIFY(vntest::ClickMenuItem(*main, QString::fromUtf8("&Hjälp"), caption));
        QTRY_COMPARE(ShownPage(), page);
        SetMessageDialogs(nullptr);
        QCOMPARE(dialogs.shown, QStringList());
        QVERIFY(desktop.calls.isEmpty());
        // The news name the version they come with. What earlier versions brought stands under
        // a heading of its own version, newest first, each before this one.
        if (page == QLatin1String("nyheter.html")) {
            const QString version = QStringLiteral("versjon %1.%2 ").arg(VN_VERSION_MAJOR).arg(VN_VERSION_MINOR);
            const QString text = THelpWindow::Existing()->Browser()->toPlainText();
            QVERIFY2(text.contains(version), qPrintable(text));
            QVERIFY2(text.contains(u"Nytt i denne versjonen"_qs), qPrintable(text));
            static const QRegularExpression earlier(QStringLiteral("Nytt i versjon (\\d+)\\.(\\d+)"));
            QStringList wrong;
            QPair<int, int> newer(VN_VERSION_MAJOR, VN_VERSION_MINOR);
            bool any = false;
            for (auto match = earlier.globalMatch(text); match.hasNext();) {
                const QRegularExpressionMatch heading = match.next();
                const QPair<int, int> of(heading.captured(1).toInt(), heading.captured(2).toInt());
                if (!(of < newer))
                    wrong << heading.captured(0);
                newer = of;
                any = true;
            }
            QVERIFY2(any, qPrintable(text));
            QCOMPARE(wrong, QStringList());
        }
        const QString folder = qEnvironmentVariableIsSet("VANTREL_GRAB_DIR") ? qEnvironmentVariable("VANTREL_GRAB_DIR")
                                                                             : m_pictures.path();
        const QString picture = QDir(folder).filePath(page + QStringLiteral(".png"));
        QVERIFY(THelpWindow::Existing()->grab().save(picture));
    }

    // The help window has no owner; the news it shows once left the program running after its
    // main window was closed (Alt+F4), with nothing on screen to end it from.
    void helpClosesWithTheProgram()
    {
        vntest::RecordingLauncher desktop;
        vntest::RecordingDialogs dialogs;
        SetMessageDialogs(&dialogs);
        auto app = TProtoPlatForm::Create<GroupFileApp>();
        auto* main = dynamic_cast<TVnMainForm*>(dynamic_cast<TWindowManager*>(app->WindowManager())->MainForm());
        QVERIFY(main);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        VnResourceDataModule().UpdateActions();
        QVERIFY(vntest::ClickMenuItem(*main, QString::fromUtf8("&Hjälp"), u"&Nyheter"_qs));
        QTRY_COMPARE(ShownPage(), u"nyheter.html"_qs);
        QVERIFY(main->close());
        SetMessageDialogs(nullptr);
        QStringList left;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                left << QString::fromLatin1(window->metaObject()->className());
        QCOMPARE(left, QStringList());
    }

    void helpOfTheDialogs_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("button"); // empty: F1
        QTest::addColumn<QString>("page");
        QTest::newRow("settings, F1") << "ShowSettingsAction" << "" << "innstillinger/generelt.html";
        QTest::newRow("SIE import, Help") << "ImportSIEAction" << "&Hjälp" << "import/sie.html";
    }
    // The command of the main window opens its dialog; F1 or the Help button there shows the
    // page in the program's help window, over the dialog, without the desktop's browser.
    void helpOfTheDialogs()
    {
        QFETCH(QString, action);
        QFETCH(QString, button);
        QFETCH(QString, page);
        vntest::RecordingLauncher desktop;
        auto app = TProtoPlatForm::Create<GroupFileApp>();
        auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
        app->ActivateRoot(root->RootId());
        tableexample::Build(*root);
        auto* wm = dynamic_cast<TWindowManager*>(app->WindowManager());
        wm->MainForm()->show();
        if (THelpWindow* window = THelpWindow::Existing())
            window->hide();

        QString shown;
        bool ownedByDialog = false;
        vntest::WhenModal<QDialog>([&](QDialog& dialog) {
            if (button.isEmpty()) {
                QTest::keyClick(&dialog, Qt::Key_F1);
            } else {
                for (QPushButton* candidate : dialog.findChildren<QPushButton*>())
                    if (candidate->text() == button && candidate->isVisible())
                        candidate->click();
            }
            shown = ShownPage();
            ownedByDialog = THelpWindow::Existing() && THelpWindow::Existing()->parentWidget() == &dialog;
            dialog.reject();
        });
        TVnAction* command = VnResourceDataModule().Action(action);
        QVERIFY(command);
        command->Update();
        QVERIFY(command->isEnabled());
        command->trigger();
        QCOMPARE(shown, page);
        QVERIFY(ownedByDialog);
        QVERIFY(desktop.calls.isEmpty());
        QCOMPARE(THelpWindow::Existing()->windowTitle(), PageTitle(HelpFolder() + u'/' + page));
    }

    // Ctrl+E with accounts on no row asks question 74 first; its Help button opens the page that
    // says what Ja and Nei do, not a message that the page is missing.
    void questionOfAccountsOnNoRowHasItsPage()
    {
        struct HelpPressed : vntest::RecordingDialogs
        {
            QStringList topics;
            int QuestionDialog(const QString&, const QString&, const QString&, bool&, bool, int, TZOLQuestionButtons,
                               const QString& helpTopic) override
            {
                topics << helpTopic;
                // What the dialog's Help button does.
                ShowHelpTopic(helpTopic);
                return 7;
            }
        } dialogs;
        vntest::RecordingLauncher desktop;
        auto app = TProtoPlatForm::Create<GroupFileApp>();
        auto* wm = dynamic_cast<TWindowManager*>(app->WindowManager());
        wm->MainForm()->show();
        if (THelpWindow* window = THelpWindow::Existing())
            window->hide();
        SetMessageDialogs(&dialogs);
        AskGroupQuestion(74);
        SetMessageDialogs(nullptr);
        QCOMPARE(dialogs.topics, QStringList{QStringLiteral("QUES_74")});
        QCOMPARE(dialogs.shown, QStringList());
        QCOMPARE(ShownPage(), QStringLiteral("meldinger/kontoer-uten-rad.html"));
        QVERIFY(desktop.calls.isEmpty());
    }

    void helpOfTheMainWindow_data()
    {
        QTest::addColumn<QString>("view");    // the command that shows it; empty: none
        QTest::addColumn<bool>("startPage");  // the start page in front
        QTest::addColumn<QString>("command"); // the help command given
        QTest::addColumn<QString>("page");
        QTest::newRow("F1 on the start page") << "ShowCompanyListAction" << true << "HelpF1Action" << "startside.html";
        QTest::newRow("F1 without a view") << "" << false << "HelpF1Action" << "index.html";
        QTest::newRow("F1 on the company list") << "ShowCompanyListAction" << false << "HelpF1Action"
                                                << "selskaper/selskapsliste.html";
        QTest::newRow("F1 on the income layout") << "ShowIncomeRowmanagerAction" << false << "HelpF1Action"
                                                 << "oppstilling/resultat.html";
        QTest::newRow("F1 on the balance layout") << "ShowBalanceRowmanagerAction" << false << "HelpF1Action"
                                                  << "oppstilling/balanse.html";
        QTest::newRow("F1 on the balance worksheet") << "ShowTableBalanceRowManagerAction" << false << "HelpF1Action"
                                                     << "tabla/tabla.html";
        QTest::newRow("contents") << "" << false << "HelpContentsAction" << "index.html";
        QTest::newRow("news") << "" << false << "HelpNewsAction" << "nyheter.html";
        QTest::newRow("work flow") << "" << false << "HelpWordFlowAction" << "arbeidsgang.html";
        QTest::newRow("contact") << "" << false << "HelpContactAction" << "kontakt.html";
    }
    // F1 of the main window opens the page of what is in front, the start page's own when it is
    // shown; the topic commands of menu "&Hjälp" open theirs.
    void helpOfTheMainWindow()
    {
        QFETCH(QString, view);
        QFETCH(bool, startPage);
        QFETCH(QString, command);
        QFETCH(QString, page);
        vntest::RecordingLauncher desktop;
        const TGroupQuestionHandler previous = SetGroupQuestionHandler([](const TGroupQuestion&) { return kNo; });
        auto app = TProtoPlatForm::Create<GroupFileApp>();
        auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
        app->ActivateRoot(root->RootId());
        tableexample::Build(*root);
        auto* wm = dynamic_cast<TWindowManager*>(app->WindowManager());
        wm->MainForm()->show();
        if (THelpWindow* window = THelpWindow::Existing())
            window->hide();
        TVnResourceDataModule& module = VnResourceDataModule();
        if (!view.isEmpty()) {
            module.UpdateActions();
            module.Action(view)->trigger();
        }
        app->ShowStartPage(startPage);
        TVnAction* help = module.Action(command);
        QVERIFY(help);
        if (command == QLatin1String("HelpF1Action"))
            QCOMPARE(help->shortcut(), QKeySequence(Qt::Key_F1));
        module.UpdateActions();
        QVERIFY(help->isEnabled());
        help->trigger();
        SetGroupQuestionHandler(previous);
        QCOMPARE(ShownPage(), page);
        QVERIFY(desktop.calls.isEmpty());
    }
};

VN_TEST_CLASS(TstVnHelpPages);
#include "tst_VnHelpPages.moc"
