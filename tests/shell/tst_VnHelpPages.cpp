#include "GroupFileTestSupport.h"
#include "common/DialogTesting.h"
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
#include "shell/VnActionTable.h"
#include "shell/VnResourceDataModule.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QDialog>
#include <QDirIterator>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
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
        // A listed topic that nothing asks for is left over (or the search above lost its way).
        for (const QString& topic : listed)
            QVERIFY2(askedUpper.contains(topic.toUpper()), qPrintable(topic + QStringLiteral(" is asked by nothing")));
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
