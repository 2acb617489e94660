/*
 * Checks how web addresses, documents, folders, mail and programs are handed to the desktop, and
 * which messages the user gets when that is refused or fails. Two recorders take the place of the
 * desktop and the message display, so a test calls the function and then compares what was
 * recorded. Settings and messages are set up once for the whole class, while init() gives each
 * test and each data row new recorders and no stored connection type. The connection type travels
 * through the registry: a test stores it, and the code under test reads it back.
 */
#include "common/RecordingLauncher.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "System/Base/MessageService.h"
#include "System/Base/ShellLaunch.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "platform/Registry.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kConnectionKey = QStringLiteral("\\Software\\Tarvesk\\Common settings\\InternetConnection");

// Stores the connection type; "missing" leaves the key out, "text" stores a string value.
void StoreConnectionType(const QString& stored)
{
    vn::Registry registry;
    // Deleting first keeps a value from an earlier row from surviving; for "missing" this is all
    // that happens.
    registry.DeleteKey(kConnectionKey);
    if (stored == QLatin1String("missing"))
        return;
    // The key was deleted just above, so this open has to succeed on a key that does not exist
    // yet.
    QVERIFY(registry.OpenKey(kConnectionKey, true));
    // "no value" matches neither branch and leaves an empty key behind. Other texts are stored as
    // numbers, so "-1" becomes the integer -1.
    if (stored == QLatin1String("text"))
        registry.WriteString(QStringLiteral("ConnectionType"), QStringLiteral("1"));
    else if (stored != QLatin1String("no value"))
        registry.WriteInteger(QStringLiteral("ConnectionType"), stored.toInt());
}

// Creates an empty file, or empties an existing one, and returns its path. An empty string means
// it could not be opened, which the callers test with isEmpty(). The file is closed when the local
// QFile goes out of scope.
QString WriteFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) ? path : QString();
}

} // namespace

class TstShellLaunch : public QObject
{
    Q_OBJECT
private:
    // Shared because the installed message handler and the tests use the same object: the code
    // under test writes to it, and the tests read shown and asked afterwards.
    std::shared_ptr<vntest::RecordingMessages> m_messages;
    // No test passes this to the code under test; they count on its construction in init() to put
    // it in place until cleanup() destroys it.
    std::unique_ptr<vntest::RecordingLauncher> m_desktop;

private slots:
    void initTestCase()
    {
        vntest::UseBuildProgramDir();
        FreeZOLGlobal();
        InitCommonSettings(QStringLiteral("Tarvesk"));
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        InitMessages(QStringLiteral("VN"), 1044, false);
        QCOMPARE(RemoteSupportAddress(), QString()); // nothing opens until the installation sets one
    }
    void init()
    {
        m_messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(m_messages);
        m_desktop = std::make_unique<vntest::RecordingLauncher>();
        // Tests that store no type of their own, such as the mail test, thereby start without the
        // key and do not inherit the last row's value.
        StoreConnectionType(QStringLiteral("missing"));
    }
    void cleanup()
    {
        m_desktop.reset();
        // Messages raised after this point no longer go to the recorder of the finished test.
        SetMessageHandler(nullptr);
    }
    void cleanupTestCase()
    {
        // Undoes InitMessages and TZOLSettings::Init in the reverse order of initTestCase().
        UnloadMessageFile();
        TZOLSettings::FreeInstance();
    }

    // Only 0, 1 and 2 are taken as they stand. A missing key, a missing value, a number outside
    // that range or a value of the wrong kind all give 2.
    void connectionTypeReadsTheSharedPolicy_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("type");
        QTest::newRow("no connection") << "0" << 0;
        QTest::newRow("ask first") << "1" << 1;
        QTest::newRow("connected") << "2" << 2;
        QTest::newRow("key missing") << "missing" << 2;
        QTest::newRow("value missing") << "no value" << 2;
        QTest::newRow("minus one") << "-1" << 2;
        QTest::newRow("out of range") << "7" << 2;
        QTest::newRow("byte-sized") << "255" << 2;
        QTest::newRow("below range") << "-2" << 2;
        // The stored string is "1", so a result of 1 would mean the text had been converted; 2
        // shows that it is treated as unusable.
        QTest::newRow("stored as text") << "text" << 2;
    }
    void connectionTypeReadsTheSharedPolicy()
    {
        QFETCH(QString, stored);
        QFETCH(int, type);
        StoreConnectionType(stored);
        QCOMPARE(int(GetInternetConnectionType()), type);
    }

    void webAddresses_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("desktopFails");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("messages");
        // A recorded message reads as number, kind and text with blanks between them, here "2901",
        // "error" and the sentence.
        const QString noConnection = QStringLiteral(
            "2901 error Your current Internet connection setting states there are no Internet connection available. "
            "Change your connection type in the settings dialog.");
        QTest::newRow("connected") << "2" << "https://www.tarvesk.no" << false
                                   << QStringList{"open https://www.tarvesk.no"} << QStringList();
        // Type 1 asks nothing for a web address, whereas remoteSupport() expects a question for
        // the same type.
        QTest::newRow("ask first opens without asking") << "1" << "http://example.org" << false
                                                        << QStringList{"open http://example.org"} << QStringList();
        QTest::newRow("no connection") << "0" << "https://www.tarvesk.no" << false << QStringList()
                                       << QStringList{noConnection};
        // The recorder notes the call even when it is told to fail, so the address appears among
        // the opened ones and the message follows from the failure.
        QTest::newRow("no browser") << "2" << "https://www.tarvesk.no" << true
                                    << QStringList{"open https://www.tarvesk.no"}
                                    << QStringList{"1709 information No web browser is installed."};
        // The connection type is 2, so only the scheme can stop this address. Neither a call nor a
        // message is expected.
        QTest::newRow("other scheme refused quietly") << "2" << "file:///etc/passwd" << false << QStringList()
                                                      << QStringList();
    }
    void webAddresses()
    {
        QFETCH(QString, connection);
        QFETCH(QString, address);
        QFETCH(bool, desktopFails);
        QFETCH(QStringList, opened);
        QFETCH(QStringList, messages);
        StoreConnectionType(connection);
        // Has to be set before the call, since the recorder is consulted while the address is
        // being opened.
        m_desktop->openFails = desktopFails;
        OpenWebAddressIfOnline(address);
        QCOMPARE(m_desktop->calls, opened);
        QCOMPARE(m_messages->shown, messages);
    }

    void documentsAndFolders_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("target"); // relative to the test folder; "/" is the root
        QTest::addColumn<bool>("desktopFails");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("message"); // %1 is the test folder
        QTest::newRow("pdf") << "pdf" << "Årsregnskap 2021.pdf" << false << true << "";
        QTest::newRow("pdf missing") << "pdf" << "gone.pdf" << false << false
                                     << "1104 information The PDF document %1/gone.pdf was not found.";
        QTest::newRow("pdf without reader")
            << "pdf" << "Årsregnskap 2021.pdf" << true << false
            << "1106 information No application found in the system that can read the PDF file format. If you want "
               "to read this file you must install Adobe Reader or another PDF file reader on your computer.";
        QTest::newRow("text file") << "text" << "vnlog.txt" << false << true << "";
        QTest::newRow("text file missing") << "text" << "gone.txt" << false << false
                                           << "1700 warning File %1/gone.txt doesn't exist.";
        QTest::newRow("text file not opened") << "text" << "vnlog.txt" << true << false
                                              << "1702 warning Kunne ikke starte tekstredigeringsprogrammet.";
        QTest::newRow("folder") << "folder" << "export" << false << true << "";
        // The root consists of nothing but a separator, so it must survive the handling that drops
        // a trailing separator in the next row.
        QTest::newRow("root folder") << "folder" << "/" << false << true << "";
        QTest::newRow("folder missing, shown without separator")
            << "folder" << "gone/" << false << false << "1704 warning Path %1/gone doesn't exist.";
        // The file exists, so existence alone is not enough: the target has to be a folder.
        QTest::newRow("a file is no folder") << "folder" << "vnlog.txt" << false << false
                                             << "1704 warning Path %1/vnlog.txt doesn't exist.";
        // The folder exists here, so the message comes from the failing desktop and not from the
        // check of the path.
        QTest::newRow("no file manager") << "folder" << "export/" << true << false
                                         << "1706 warning Kunne ikke starte filbehandleren.";
    }
    void documentsAndFolders()
    {
        QFETCH(QString, operation);
        QFETCH(QString, target);
        QFETCH(bool, desktopFails);
        QFETCH(bool, result);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // Each row gets its own folder holding export, the PDF and vnlog.txt. The names beginning
        // with "gone" are never created, which is what makes the missing-target rows work.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("export"))));
        QVERIFY(!WriteFile(dir.filePath(QStringLiteral("Årsregnskap 2021.pdf"))).isEmpty());
        QVERIFY(!WriteFile(dir.filePath(QStringLiteral("vnlog.txt"))).isEmpty());
        // QTemporaryDir::filePath() takes relative names only, so the root has to bypass it.
        const QString path = target == QLatin1String("/") ? target : dir.filePath(target);
        m_desktop->openFails = desktopFails;
        bool done = false;
        if (operation == QLatin1String("pdf")) {
            OpenPdfFile(path);
            // For a PDF, success is judged by the absence of messages; the recorder is new for
            // each row, so an earlier row cannot disturb this.
            done = m_messages->shown.isEmpty();
        } else if (operation == QLatin1String("text")) {
            done = OpenInNotepad(path);
        } else {
            // Takes the remaining operation, "folder".
            done = ShowInExplorer(path);
        }
        QCOMPARE(done, result);
        // Messages without the marker are left alone, because QString::arg() warns when there is
        // no place to fill.
        if (message.contains(QLatin1String("%1")))
            message = message.arg(dir.path());
        QCOMPARE(m_messages->shown, message.isEmpty() ? QStringList() : QStringList{message});
        // The desktop gets the file itself (blanks and all) as a local URL, and only what was found.
        const bool handedOver = result || desktopFails;
        // A call is expected on success or when the desktop itself fails, since the rows with a
        // failing desktop all name existing targets. "pdf missing" has false for both and expects
        // 0 calls; "pdf without reader" has desktopFails true and expects 1.
        QCOMPARE(m_desktop->calls.size(), handedOver ? 1 : 0);
        // mid(5) cuts the leading "open " from the recorded call, which leaves the URL to be
        // turned back into a local path.
        if (handedOver)
            QCOMPARE(QUrl(m_desktop->calls[0].mid(5)).toLocalFile(), QFileInfo(path).absoluteFilePath());
    }

    // Type 2 opens the address at once, type 1 opens it only after a Yes to question 10741, and
    // type 0 shows message 1740 instead. The asked column lists question numbers, the shown column
    // message numbers.
    void remoteSupport_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QList<int>>("asked");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QList<int>>("shown");
        const QString support = QStringLiteral("https://support.example.org/remote");
        const QStringList opened{QStringLiteral("open ") + support};
        // The answer is Cancel, yet the address opens: with type 2 the prepared answer is not
        // used.
        QTest::newRow("connected: no question") << "2" << support << int(TZOLAnswer::Cancel) << QList<int>() << opened
                                                << QList<int>();
        QTest::newRow("ask first, yes") << "1" << support << int(TZOLAnswer::Yes) << QList<int>{10741} << opened
                                        << QList<int>();
        QTest::newRow("ask first, no") << "1" << support << int(TZOLAnswer::No) << QList<int>{10741} << QStringList()
                                       << QList<int>();
        QTest::newRow("no connection") << "0" << support << int(TZOLAnswer::Yes) << QList<int>() << QStringList()
                                       << QList<int>{1740};
        // Type 2 and the answer Yes remove every other obstacle, so the empty address alone keeps
        // anything from opening. The next row does the same for the scheme.
        QTest::newRow("no address set") << "2" << "" << int(TZOLAnswer::Yes) << QList<int>() << QStringList()
                                        << QList<int>();
        QTest::newRow("address of another scheme") << "2" << "file:///usr/bin/xterm" << int(TZOLAnswer::Yes)
                                                   << QList<int>() << QStringList() << QList<int>();
    }
    void remoteSupport()
    {
        QFETCH(QString, connection);
        QFETCH(QString, address);
        QFETCH(int, answer);
        QFETCH(QList<int>, asked);
        QFETCH(QStringList, opened);
        QFETCH(QList<int>, shown);
        StoreConnectionType(connection);
        // Written for every row, because the settings object lives for the whole class and would
        // otherwise keep the previous row's address. The check for an empty address in
        // initTestCase() runs before any of these writes.
        TZOLSettings::GetInstance().WriteString(QStringLiteral("RemoteSupport"), QStringLiteral("Address"), false,
                                                address);
        // The question is answered during StartRemoteSupport(), so the answer must be in place
        // first.
        m_messages->answer = TZOLAnswer(answer);
        TISLLight::StartRemoteSupport();
        QCOMPARE(m_messages->asked, asked);
        QCOMPARE(m_desktop->calls, opened);
        QCOMPARE(m_messages->Numbers(), shown);
    }

    void mailGoesToTheMailProgram()
    {
        QVERIFY(OpenMailTo(QStringLiteral("support@tarvesk.no")));
        // Compared before the second attempt, which goes to the same recorder.
        QCOMPARE(m_desktop->calls, QStringList{QStringLiteral("open mailto:support@tarvesk.no")});
        m_desktop->openFails = true;
        QVERIFY(!OpenMailTo(QStringLiteral("support@tarvesk.no")));
        QCOMPARE(m_messages->shown, QStringList{QStringLiteral("10674 error Ingen e-postadresse er oppgitt.")});
    }

    // A command line is split into a program and separate arguments. The quotes disappear but the
    // blank inside them stays, so "12 34" remains one argument.
    void programsStartWithArgumentLists()
    {
        TProcessInformation info;
        QVERIFY(RunProgramEx(QStringLiteral("\"/opt/tarvesk/vorak\" /C \"12 34\""), QStringLiteral("/srv"), info));
        QCOMPARE(info.ProcessId, qint64(4242));
        QVERIFY(RunProgram(QStringLiteral("vorak"), QString()));
        // A recorded start lists program and arguments with " | " between them, then " @ " and the
        // working folder; an empty folder leaves nothing after it. The extra parentheses keep the
        // commas inside the braces from splitting the macro's arguments.
        QCOMPARE(m_desktop->calls, (QStringList{QStringLiteral("start /opt/tarvesk/vorak | /C | 12 34 @ /srv"),
                                                QStringLiteral("start vorak @ ")}));
        m_desktop->startFails = true;
        // A failed start raises an exception naming the program, unlike a failed open, which
        // OpenMailTo reports through its result.
        QCOMPARE(vntest::RaisedText([] { RunProgram(QStringLiteral("vorak"), QString()); }),
                 QStringLiteral("StartProcess: vorak: No such file or directory"));
    }
};

VN_TEST_CLASS(TstShellLaunch);
#include "tst_ShellLaunch.moc"
