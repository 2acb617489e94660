/*
 * Checks the help system from the topic list on disk to the page handed to the viewer. Topic lists
 * are built as raw bytes, loaded through TTopicIDList or THelpSystemHtmlFolder, and the outcome is
 * read from two recorders: the messages shown and the pages viewed. Other slots cover the
 * command-line topic compiler, the topic names made for form pages, and the routing of requests
 * through THelpSystem. Message handler, page viewer and installed help system are process-wide, so
 * init installs fresh recorders and cleanup takes everything out again around each slot and data
 * row.
 */
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "System/Base/BaseLibrary.h"
#include "System/Base/HelpSystem.h"
#include "System/Base/HelpSystemHtmlFolder.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/TopicIdList.h"
#include "System/Base/TopicListFile.h"
#include "System/Base/ZolMessages.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using vntest::TopicInt32;
using vntest::TopicRecord;

// Returns the full path, or an empty string when writing failed, which callers can check before
// relying on the file.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    return vntest::WriteBytes(path, bytes) ? path : QString();
}

// Builds the recorded form of the unreadable-list message: number, kind, then text. The code at
// the end is the same one that LastError returns.
QString UnreadableMessage(const QString& path, int code)
{
    return QStringLiteral("2306 error %1 could not be read. The help system will not work properly. Error: %2")
        .arg(path)
        .arg(code);
}

// Takes the topic names handed to the help system.
class RecordingHelp : public IHelpSystemProvider
{
public:
    QStringList topics;
    void ShowTopic(const QString& topicName) override { topics << topicName; }
    // Answers -1, the same value that a topic list gives for an unknown name.
    std::int32_t GetTopicId(const QString&) override { return -1; }
};

// While it lives, the process may open no further file.
class NoFreeFiles
{
public:
    // dup returns the lowest free descriptor number, so all numbers below it are in use. Setting
    // the soft limit to that number leaves none to hand out: if 7 is the lowest free, descriptors
    // 0 to 6 stay usable and the next open fails with "Too many open files". Descriptor 0 must be
    // open for dup to work.
    NoFreeFiles()
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        const int lowestFree = dup(0);
        close(lowestFree);
        // The hard limit is copied unchanged. Lowering it too would keep an ordinary process from
        // raising the soft limit again in the destructor.
        rlimit limit = m_saved;
        limit.rlim_cur = rlim_t(lowestFree);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~NoFreeFiles() { setrlimit(RLIMIT_NOFILE, &m_saved); }

private:
    rlimit m_saved{};
};

// Two good records that several slots put in front of their own, so that anything wrong in the
// bytes after them can be told apart from a list that fails from the start.
const QByteArray kTwoRecords =
    TopicRecord("Welcome", "welcome.html", 10) + TopicRecord("DLG_PrintOut", "dialogs/print.html", 20);

} // namespace

class TstHelpSystem : public QObject
{
    Q_OBJECT
private:
    std::shared_ptr<vntest::RecordingMessages> m_messages;
    // A flat list with two entries for each page shown: the help folder, then the full path of the
    // page.
    QStringList m_viewed;

private slots:
    // QTest calls this before every slot and every data row, so the recorders start empty each
    // time.
    void init()
    {
        m_messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(m_messages);
        m_viewed.clear();
        SetHelpPageViewer([this](const QString& folder, const QString& file) { m_viewed << folder << file; });
    }
    // The handlers hold lambdas that refer to this object or to locals of a slot, so they must not
    // stay installed after it. Slots that expect no help system to be installed also depend on
    // this reset.
    void cleanup()
    {
        SetMessageHandler(nullptr);
        SetHelpPageViewer(nullptr);
        THelpSystem::SetHelpSystem(nullptr);
        THelpSystem::SetUnhandledHelpHandler(nullptr);
        SetHelpTopicViewer(nullptr);
    }

    void topicLookup_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("id");
        QTest::newRow("as written") << "Welcome" << "welcome.html" << 10;
        QTest::newRow("other case") << "dlg_printout" << "dialogs/print.html" << 20;
        // The list also holds "welcome" with id 11. Names are compared without regard to case and
        // the first record wins, so the answer is id 10.
        QTest::newRow("first of two with one name") << "WELCOME" << "welcome.html" << 10;
        // The record stores a single blank as its page, which GetTopicPage turns into an empty
        // string while the id remains available.
        QTest::newRow("blank page is no page") << "Kassa" << "" << 30;
        QTest::newRow("Windows-1252 name") << "ÆRLIG" << "aerlig.html" << 40;
        QTest::newRow("unknown") << "StartPage" << "" << -1;
    }
    void topicLookup()
    {
        QFETCH(QString, topic);
        QFETCH(QString, page);
        QFETCH(int, id);
        QTemporaryDir dir;
        const QString path =
            WriteFile(dir, QStringLiteral("vninf.arr"),
                      kTwoRecords + TopicRecord("welcome", "second.html", 11) + TopicRecord("kassa", " ", 30)
                          + TopicRecord("\xe6rlig", "aerlig.html", 40));
        TTopicIDList list;
        QVERIFY(list.LoadFromFile(path));
        // The second "welcome" is kept as a record of its own; loading does not merge duplicates.
        QCOMPARE(list.Count(), 5);
        QCOMPARE(list.GetTopicPage(topic), page);
        QCOMPARE(list.GetTopicId(topic), id);
        QVERIFY(m_messages->shown.isEmpty());
    }

    void emptyListLoadsSilently()
    {
        QTemporaryDir dir;
        TTopicIDList list;
        // A file of zero bytes is a valid list without records. An empty path fails, but without a
        // message.
        QVERIFY(list.LoadFromFile(WriteFile(dir, QStringLiteral("vninf.arr"), QByteArray())));
        QCOMPARE(list.Count(), 0);
        QVERIFY(!list.LoadFromFile(QString()));
        QVERIFY(m_messages->shown.isEmpty());
    }

    void readErrorsKeepTheRecordsBefore_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("code");
        // The cut rows below count bytes in this record: 4 for the name length, 9 for "StartPage",
        // 4 for the page length, 10 for "start.html" and 4 for the id, 31 in all. The code tells
        // which field could not be read: 200 name, 300 page length, 400 page, 500 id.
        const QByteArray next = TopicRecord("StartPage", "start.html", 30);
        // Two bytes are too few for another name length, so they count as the end of the list and
        // not as an error.
        QTest::newRow("stray bytes after the last record") << QByteArray("\x01\x02", 2) << 0;
        QTest::newRow("name cut") << next.left(4 + 5) << 200;
        QTest::newRow("page length cut") << next.left(4 + 9 + 2) << 300;
        // Keeps 20 bytes: the name, the page length and three of the ten page characters.
        QTest::newRow("page cut") << next.left(4 + 9 + 4 + 3) << 400;
        QTest::newRow("topic id cut") << next.left(next.size() - 1) << 500;
        QTest::newRow("name longer than 255")
            << TopicInt32(256) + QByteArray(256, 'x') + TopicInt32(1) + "p" + TopicInt32(1) << 200;
        // A length of 2147483647 with one byte behind it has to be refused by its size, as a name
        // may have at most 255 bytes.
        QTest::newRow("huge name length") << TopicInt32(0x7fffffff) + QByteArray("x") << 200;
        QTest::newRow("negative name length") << TopicInt32(-1) + TopicInt32(1) + "p" + TopicInt32(1) << 200;
        QTest::newRow("page longer than 255")
            << TopicInt32(1) + "n" + TopicInt32(300) + QByteArray(300, 'p') + TopicInt32(1) << 400;
        QTest::newRow("negative page length") << TopicInt32(1) + "n" + TopicInt32(-5) + TopicInt32(1) << 400;
    }
    void readErrorsKeepTheRecordsBefore()
    {
        QFETCH(QByteArray, tail);
        QFETCH(int, code);
        QTemporaryDir dir;
        const QString path = WriteFile(dir, QStringLiteral("vninf.arr"), kTwoRecords + tail);
        TTopicIDList list;
        // Success and the message both follow from the code, but the two records read before the
        // faulty one stay usable in every row.
        QCOMPARE(list.LoadFromFile(path), code == 0);
        QCOMPARE(int(list.LastError()), code);
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list.GetTopicPage(QStringLiteral("DLG_PrintOut")), QStringLiteral("dialogs/print.html"));
        QCOMPARE(m_messages->shown, code == 0 ? QStringList() : QStringList{UnreadableMessage(path, code)});
    }

    void missingListIsReportedOnceAtTheFirstRequest()
    {
        QTemporaryDir dir;
        const QString listFile = dir.filePath(QStringLiteral("vninf.arr"));
        THelpSystemHtmlFolder help(dir.path(), listFile);
        // Constructing the help system does not read the list, so a missing file goes unreported
        // until help is asked for.
        QVERIFY(m_messages->shown.isEmpty());
        help.ShowTopic(QStringLiteral("Welcome"));
        help.ShowTopic(QStringLiteral("Welcome"));
        QCOMPARE(help.GetTopicId(QStringLiteral("Welcome")), -1);
        const QString noTopic = QStringLiteral("2300 information Hjelpen har ingen side om dette emnet.");
        // The first ShowTopic reports the missing list with code 600 and then the missing topic;
        // the second reports just the topic. GetTopicId adds nothing, so three messages remain.
        QCOMPARE(m_messages->shown, (QStringList{UnreadableMessage(listFile, 600), noTopic, noTopic}));
        QCOMPARE(m_messages->helpTopics.last(), QStringLiteral("INFO_10522"));
    }

    void topicsOpenTheirPageInsideTheHelpFolder_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("expected"); // "view <page>" or the message
        QTest::newRow("page shown") << "welcome" << "view welcome.html";
        QTest::newRow("page in a sub-folder") << "DLG_PrintOut" << "view dialogs/print.html";
        QTest::newRow("unknown topic") << "Nothing" << "2300";
        QTest::newRow("blank page") << "Kassa" << "2300";
        QTest::newRow("page file missing") << "Missing" << "2300";
        // The entry exists under the help folder but is a directory, so checking that the path
        // exists is not enough.
        QTest::newRow("page names a folder") << "Folder" << "2300";
        QTest::newRow("page leads out") << "Out" << "2300";
        QTest::newRow("absolute page") << "Absolute" << "2300";
        QTest::newRow("link inside leads out") << "Link" << "2300";
        // The topic name serves as a switch for the slot below, which then skips the topic lookup
        // and asks for the page directly.
        QTest::newRow("page cannot be opened") << "Welcome busy" << "2303 information Too many open files";
    }
    void topicsOpenTheirPageInsideTheHelpFolder()
    {
        QFETCH(QString, topic);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString help = dir.filePath(QStringLiteral("help"));
        QVERIFY(QDir().mkpath(help + QStringLiteral("/dialogs")));
        QVERIFY(QDir().mkpath(help + QStringLiteral("/folder.html")));
        QVERIFY(!WriteFile(dir, QStringLiteral("help/welcome.html"), "<p>Welcome</p>").isEmpty());
        QVERIFY(!WriteFile(dir, QStringLiteral("help/dialogs/print.html"), "<p>Print</p>").isEmpty());
        const QString secret = WriteFile(dir, QStringLiteral("secret.html"), "<p>Not help</p>");
        QVERIFY(QFile::link(secret, help + QStringLiteral("/link.html")));
        const QString listFile = WriteFile(
            dir, QStringLiteral("vninf.arr"),
            kTwoRecords + TopicRecord("Kassa", " ", 3) + TopicRecord("Missing", "gone.html", 4)
                + TopicRecord("Folder", "folder.html", 5) + TopicRecord("Out", "../secret.html", 6)
                + TopicRecord("Absolute", secret.toLocal8Bit(), 7) + TopicRecord("Link", "link.html", 8)
                + TopicRecord("Welcome busy", "welcome.html", 9));
        THelpSystemHtmlFolder system(help, listFile);
        if (topic.endsWith(QLatin1String("busy"))) {
            // ShowTopic would have to open the topic list first and would fail there, so the page
            // is requested by file name. The block ends the limit before the checks run.
            NoFreeFiles busy;
            system.ShowHelpPage(QStringLiteral("welcome.html"));
        } else {
            system.ShowTopic(topic);
        }
        if (expected.startsWith(QLatin1String("view "))) {
            QVERIFY(m_messages->shown.isEmpty());
            // mid(5) drops the five characters of "view ", leaving the page path relative to the
            // help folder.
            QCOMPARE(m_viewed, (QStringList{help, help + u'/' + expected.mid(5)}));
        } else {
            QVERIFY(m_viewed.isEmpty());
            QCOMPARE(m_messages->shown.size(), 1);
            if (expected == QLatin1String("2300")) {
                // In the program's language, without the machine's folder.
                QCOMPARE(m_messages->shown[0], QStringLiteral("2300 information Hjelpen har ingen side om dette emnet."));
                QCOMPARE(m_messages->helpTopics[0], QStringLiteral("INFO_10522"));
            } else {
                QCOMPARE(m_messages->shown[0], expected);
            }
        }
    }

    void missingHelpFolder()
    {
        QTemporaryDir dir;
        // This folder is only named, not created. The list itself is readable and has the topic,
        // so the message must be about the folder and not about the topic.
        const QString help = dir.filePath(QStringLiteral("help"));
        THelpSystemHtmlFolder system(help, WriteFile(dir, QStringLiteral("vninf.arr"), kTwoRecords));
        system.ShowTopic(QStringLiteral("Welcome"));
        QCOMPARE(m_messages->shown,
                 QStringList{QStringLiteral("2301 warning The helpfile (%1) cannot be found.").arg(help)});
    }

    // The shipped list leads to its pages in the program folder; a name it does not hold still
    // answers that there is no such topic.
    void shippedHelpOpensItsPages()
    {
        const QString program = vntest::BuildProgramDir();
        const QString help = program + QStringLiteral("/help");
        THelpSystemHtmlFolder system(help, program + QStringLiteral("/vninf.arr"));
        system.ShowTopic(QStringLiteral("SystemInformation"));
        QVERIFY(m_messages->Numbers().isEmpty());
        QCOMPARE(m_viewed, (QStringList{help, help + QStringLiteral("/dialoger/systeminformasjon.html")}));
        system.ShowTopic(QStringLiteral("NoSuchTopic"));
        QCOMPARE(m_messages->Numbers(), QList<int>{2300});
    }

    void topicListCompiler()
    {
        const QString compiler = vntest::BuildProgramDir() + QStringLiteral("/../tools/vn_helpc");
        QTemporaryDir dir;
        const QString source = WriteFile(dir, QStringLiteral("topics.txt"),
                                         "# comment\n\nSystemInformation | dialogs/system information.html | 120\n"
                                         "  Årsoppgjør|-|7  \n");
        const QString list = dir.filePath(QStringLiteral("vninf.arr"));
        // Source lines read as name, page and id between bars. Lines starting with # and empty
        // lines are skipped, and blanks around a field are trimmed while the one inside "system
        // information.html" stays. execute returns the exit code, or a negative value if the
        // program could not be run.
        QCOMPARE(QProcess::execute(compiler, {source, list}), 0);
        TTopicIDList topics;
        QVERIFY(topics.LoadFromFile(list));
        QCOMPARE(topics.Count(), 2);
        QCOMPARE(topics.GetTopicPage(QStringLiteral("systeminformation")),
                 QStringLiteral("dialogs/system information.html"));
        QCOMPARE(topics.GetTopicId(QStringLiteral("SYSTEMINFORMATION")), 120);
        QCOMPARE(topics.Item(1).TopicName, QStringLiteral("ÅRSOPPGJØR"));
        // A dash in the source stands for no page and is stored as one blank. Item shows the
        // stored text, whereas GetTopicPage would return an empty string for it.
        QCOMPARE(topics.Item(1).Page, QStringLiteral(" "));

        // 256 characters is one more than a page may have; the other source lacks its id field.
        // Both must end with exit code 1.
        const QString tooLong = WriteFile(dir, QStringLiteral("long.txt"), "Long | " + QByteArray(256, 'p') + " | 1\n");
        const QString noId = WriteFile(dir, QStringLiteral("noid.txt"), "Topic | page.html\n");
        QProcess quiet;
        for (const QString& bad : {tooLong, noId}) {
            quiet.start(compiler, {bad, dir.filePath(QStringLiteral("bad.arr"))});
            QVERIFY(quiet.waitForFinished());
            QCOMPARE(quiet.exitCode(), 1);
        }
        // A failed run must not leave a list behind that the program could later load.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("bad.arr"))));
    }

    void formPagesAskForLetterAndNumber_data()
    {
        QTest::addColumn<int>("formType");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("topic");
        // The topic is one letter chosen by the form type followed by the page number in decimal,
        // so type 1 and page 7 give "B7".
        QTest::newRow("type 1 page 7") << 1 << 7 << "B7";
        QTest::newRow("type 3 page 12") << 3 << 12 << "G12";
        QTest::newRow("last type, last page") << 23 << 255 << "E255";
        QTest::newRow("type 0 has no letter") << 0 << 5 << QString(QChar(0)) + u'5';
    }
    void formPagesAskForLetterAndNumber()
    {
        QFETCH(int, formType);
        QFETCH(int, page);
        QFETCH(QString, topic);
        auto help = std::make_shared<RecordingHelp>();
        THelpSystem::SetHelpSystem(help);
        // The page comes first here, the reverse of the column order. Both are narrowed to eight
        // bits, so rows must stay within 0 to 255.
        ShowHelpTopicId(std::uint8_t(page), std::uint8_t(formType));
        QCOMPARE(help->topics, QStringList{topic});
    }

    void requestsReachTheInstalledSystemOrTheUnhandledHandler()
    {
        QStringList unhandled;
        // With neither a help system nor a handler in place the request vanishes, which is why
        // "Dropped" is absent from the list compared at the end.
        THelpSystem::ShowTopic(QStringLiteral("Dropped"));
        THelpSystem::SetUnhandledHelpHandler([&](const QString& topic) { unhandled << topic; });
        THelpSystem::ShowTopic(QStringLiteral("Welcome"));
        QVERIFY(!THelpSystem::IsInstalled());

        // The start-up registration puts the help system behind the hook message boxes call.
        RegisterBase();
        auto help = std::make_shared<RecordingHelp>();
        THelpSystem::SetHelpSystem(help);
        QVERIFY(THelpSystem::IsInstalled());
        ShowHelpTopic(QStringLiteral("INFO_64"));
        QCOMPARE(help->topics, QStringList{QStringLiteral("INFO_64")});
        // Once a help system is installed, requests go to it alone: INFO_64 must not reach the
        // unhandled handler as well.
        QCOMPARE(unhandled, QStringList{QStringLiteral("Welcome")});
    }
};

VN_TEST_CLASS(TstHelpSystem);
#include "tst_HelpSystem.moc"
