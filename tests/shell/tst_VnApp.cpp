/*
 * Drives a TVnApp through the life of a group file and through its start-up. Group files are
 * created, saved, closed and reopened, first by direct calls and then by commands sent to the main
 * window, while other cases start the real program as a separate process, alone or beside the
 * application of the test. Helpers write group files, answer file dialogs and send commands; each
 * case then reads the current root, the recent files or the logged messages. The recent files and
 * the global object outlive a single application, so the order of setting up, closing and creating
 * applications matters throughout.
 */
#include "GroupFileTestSupport.h"
#include "ShellTesting.h"
#include "common/TestSupport.h"
#include "common/TvMessageLog.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoModelManager/DuzoModelManagerLibrary.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "dc/FrameworkDcLibrary.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/storage/StorageEntry.h"
#include "framework/DefaultStorageManager.h"
#include "framework/GloClass.h"
#include "framework/QovDocument.h"
#include "framework/SeRoot.h"
#include "framework/ProtoRoot.h"
#include "framework/SeStartup.h"
#include "framework/TvBasic.h"
#include "framework/ui/WindowManager.h"
#include "System/Base/MessageService.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/modelview/ExternalDocumentManager.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "common/DialogTesting.h"
#include "framework/RuntimeMenuHooks.h"
#include "framework/ui/FrameworkUiLibrary.h"
#include "shell/VnApp.h"
#include "shell/VnMainForm.h"
#include "group/BalansAvsInd.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRoot.h"
#include "tables/GridManager.h"
#include "tables/TablesLibrary.h"

#include <QDialog>
#include <QFileDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using shelltest::RecentFiles;

// Records what the command lines handed over ask to open.
class RecordingVnApp : public TVnApp
{
public:
    RecordingVnApp() : TVnApp(QStringList{}) {}
    // Teardown runs here, while this part of the object still exists, so virtual calls made during
    // it still reach the overrides above; from the base destructor they would dispatch to TVnApp's
    // own versions.
    ~RecordingVnApp() override { Teardown(); }
    void OpenDocumentFromCommandLine(const QString& document, const QString& client, const QString&,
                                     const QString& pe) override
    {
        // The three values go in by one arg call, so a percent sign in a path is not taken for a
        // placeholder. With no client and no period two blanks are left at the end; trimming them
        // gives the plain "document <path>" that the "existing file" row expects.
        opened << QStringLiteral("document %1 %2 %3").arg(document, client, pe).trimmed();
    }
    void OpenClientFromCommandLine(const QString& client, const QString& pe, const QString&, const QString&) override
    {
        // "/C12345 /PE202112" is recorded as "client 12345 202112". There is no trimming here, so
        // an empty period would leave a trailing blank.
        opened << QStringLiteral("client %1 %2").arg(client, pe);
    }
    QStringList opened;
};

using MessageLog = vntest::TvMessageLog;

// Attaches a file to the document as the program does: a working copy of its own.
void AttachFile(TSeRoot& root, const QString& name, const QByteArray& bytes)
{
    auto attachments = root.StorageUnit()->GetModelManager<TExternalDocumentManager>();
    auto document = std::make_unique<TExternalDocument>(attachments.get());
    document->SetKind(edkFileCopy);
    document->SetSourceFileName(name);
    document->SetDescription(name);
    const QString workingCopy = MakeExternalTempPath(attachments->TempFolder(), name);
    QFile file(workingCopy);
    // A failed check returns from this helper only: the test counts as failed, but its caller goes
    // on without the attachment.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the bytes to disk before the document is given the path of its working copy.
    file.close();
    document->SetTempFile(workingCopy);
    // The manager takes over ownership here, so the document has to be fully described before this
    // line.
    attachments->Add(std::move(document));
}

// A group file with one overview document, written by the program itself.
void WriteGroupFile(const QString& path)
{
    RegisterQovDocument();
    GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
    GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
    // The application is held by a local and ends with this helper, so callers can create their
    // own, or start the program, afterwards.
    auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
    auto* root = static_cast<TSeRoot*>(app->OpenNewRoot());
    root->NewQovDocument(2, QStringLiteral("Resultat"));
    QVERIFY(TDefaultStorageManager::SaveDocument(root, path));
}

// Answers the next file dialog with the typed path.
void TypeInFileDialog(const QString& path)
{
    // Call this before the command that opens the dialog, because the command does not return
    // while the dialog is open. The path is captured by value since the answer is given after this
    // function has returned.
    vntest::WhenModal<QFileDialog>([path](QFileDialog& dialog) { vntest::TypeFileName(dialog, path); });
}

// Sends a menu command to the main window as a message. The command's work is finished on return,
// which is why callers check the outcome on the next line.
void Command(TVnApp& app, std::uint16_t command)
{
    auto* wm = static_cast<TWindowManager*>(app.WindowManager());
    SendMessage(dynamic_cast<IMessageWindow*>(wm->MainForm()), kWmCommand, command, 0);
}

// Gives an empty string both when no group is open and when the current root is not a TSeRoot, as
// the cast yields null in either case.
QString CurrentFile(TVnApp& app)
{
    auto* root = dynamic_cast<TSeRoot*>(app.CurrentRoot());
    return root ? root->DocumentFileName() : QString();
}

} // namespace

class TstVnApp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The copy under test runs as the program does ("vantrel"), so a start of the program
        // meets it.
        vntest::InitShellTestCase();
        // The group's layouts come with their worksheets, as in the program.
        RegisterTables();
    }
    void cleanupTestCase() { vntest::CleanupShellTestCase(); }
    // Qt Test calls this before each test function and each data row, so no case starts with the
    // GloClass state of the one before.
    void init() { FreeGloClass(); }

    // The title bar's release and the product version a PDF's creator names come from one build.
    void programVersionNamesOneRelease()
    {
        const QString product = GetZOLGlobal().VersionText();
        // The added dot ends the release number: "2022.13.5" passes, while "2022.130.5" does not.
        QVERIFY2(product.startsWith(kVnProgramVersion + u'.'), qPrintable(product));
        QCOMPARE(kVnProgramVersion, QStringLiteral("2022.13"));
    }

    // What is checked at the end has been through two writes and two reads. The second file is
    // saved from a root that was itself loaded, so anything lost in loading shows up as well as
    // anything lost in saving.
    void documentOpensSavesAndReopens()
    {
        RegisterQovDocument();
        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("group.vtr"));
        const QString second = dir.filePath(QStringLiteral("copy.vtr"));
        auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
        QVERIFY(app);
        auto* root = static_cast<TSeRoot*>(app->OpenNewRoot());
        root->NewQovDocument(2, QStringLiteral("Resultat"));
        root->NewQovDocument(4, QStringLiteral("Balanse"));
        AttachFile(*root, QStringLiteral("Rentesatser.txt"), "3,75 %");
        QVERIFY(TDefaultStorageManager::SaveDocument(root, first));
        app->CloseRoot(root->RootId());

        QVERIFY(app->OpenDocument(first));
        auto* opened = static_cast<TSeRoot*>(app->CurrentRoot());
        QVERIFY(opened && opened->FileLocked());
        QVERIFY(TDefaultStorageManager::SaveDocument(opened, second));
        // Saving under another path moves the open root to that path; it does not just write a
        // copy.
        QCOMPARE(opened->DocumentFileName(), second);
        app->CloseRoot(opened->RootId());
        QVERIFY(app->OpenDocument(second));
        QStringList overviews;
        // The root holds items of other kinds too, so the cast picks out the overviews. Each line
        // is id, engine class and text: the first document, made with class 2, gives "0 2
        // Resultat".
        app->CurrentRoot()->ForEach([&](TObject* item) {
            if (auto* doc = dynamic_cast<TQOVDocument*>(item))
                overviews << QStringLiteral("%1 %2 %3").arg(doc->Id()).arg(doc->EngineClass()).arg(doc->Text());
        });
        QCOMPARE(overviews, (QStringList{"0 2 Resultat", "1 4 Balanse"}));
        auto attachments = app->CurrentRoot()->StorageUnit()->FindModelManager<TExternalDocumentManager>();
        QVERIFY(attachments && attachments->Count() == 1);
        // The application gave the manager the program's temporary folder and the idle check.
        QCOMPARE(attachments->TempFolder(), GetTempFolder());
        QVERIFY(attachments->IdleCheckEnabled());
        TExternalDocument* attached = attachments->Items(0);
        QCOMPARE(attached->SourceFileName(), QStringLiteral("Rentesatser.txt"));
        QCOMPARE(attached->Description(), QStringLiteral("Rentesatser.txt"));
        QFile workingCopy(attached->TempFile());
        QVERIFY(workingCopy.open(QIODevice::ReadOnly));
        QCOMPARE(workingCopy.readAll(), QByteArray("3,75 %"));
        // Neither loading nor reading the attachment may mark the group as changed.
        QVERIFY(!app->CurrentRoot()->GetModified());

        // Lists the saved file with the external unzip tool, which must be installed: if it cannot
        // start, waitForFinished returns false and the case fails. The listing is lowered so that
        // the case of entry names does not matter.
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), second});
        QVERIFY(unzip.waitForFinished());
        QCOMPARE(unzip.exitCode(), 0);
        const QByteArray listing = unzip.readAllStandardOutput().toLower();
        QVERIFY(listing.contains("index.xml"));
        QVERIFY(listing.contains("0.tmp"));
    }

    void newGroupStartsFromTheK3Template()
    {
        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
        auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
        auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
        QVERIFY(root);
        TBalansAvsInd* balance = root->GetBalanceLayout();
        TResultatAvsInd* income = root->ResultLayout();
        QVERIFY(balance && income);
        // "VNMALL.003": by type of cost, with the rows of K3 groups, each layout with its worksheet.
        QVERIFY(!income->GetFunktionsIndelad());
        QVERIFY(balance->FindRowByGuid(kBalanceK3FixedRowGuid));
        QVERIFY(balance->FindRowByGuid(kBalanceK3AccountRowGuid));
        QCOMPARE(balance->AretsResultatRowGUID(), kBalanceYearResultRowGuid);
        // Both layouts are cast to their common base so that one loop can check that each
        // worksheet has as many rows as its layout's table.
        for (TVnRowManager* layout : {static_cast<TVnRowManager*>(income), static_cast<TVnRowManager*>(balance)}) {
            auto* grid = dynamic_cast<TGridManager*>(layout->GridManager());
            QVERIFY(grid);
            QCOMPARE(grid->RowCount(), layout->TableRowCount());
        }
        app->CloseRoot(root->RootId());
    }

    void fileMenuOpensSavesAndReopens()
    {
        QTemporaryDir dir;
        const QString group = dir.filePath(QStringLiteral("g.vtr"));
        WriteGroupFile(group);
        auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});

        // The main window shows page 0 while no group is open and page 1 once one is.
        QCOMPARE(app->MainForm()->PageIndex(), 0);
        TypeInFileDialog(group);
        Command(*app, kCommandOpenDocument);
        QCOMPARE(CurrentFile(*app), group);
        QCOMPARE(app->MainForm()->PageIndex(), 1);

        // The initial name's extension before another one: the other one goes.
        TypeInFileDialog(dir.filePath(QStringLiteral("Kopi.vtr.xls")));
        Command(*app, kCommandSaveDocumentAs);
        const QString copy = dir.filePath(QStringLiteral("Kopi.vtr"));
        QCOMPARE(CurrentFile(*app), copy);
        QVERIFY(QFile::exists(copy));
        // The newest file comes first: the copy just saved stands before the group opened earlier.
        QCOMPARE(RecentFiles(), (QStringList{copy, group}));

        app->CloseRoot(app->CurrentRoot()->RootId());
        // The first recent entry is the copy. Reopening it leaves the list as it was, with no
        // second entry for the same file.
        Command(*app, kCommandFirstRecentFile);
        QCOMPARE(CurrentFile(*app), copy);
        QCOMPARE(RecentFiles(), (QStringList{copy, group}));
    }

    // A save killed in an earlier run left its staging folder beside a recent file: the next start
    // removes it, while the folder of a save at work in another copy (its lock held) stays.
    void startRemovesWhatKilledSavesLeftBesideRecentFiles()
    {
        QTemporaryDir dir;
        const QString group = dir.filePath(QStringLiteral("g.vtr"));
        WriteGroupFile(group);
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        // The recent file is stored before the application exists, because the clean-up happens
        // while Create runs and looks beside the files listed by then.
        TZOLSettings::GetInstance().WriteString(QStringLiteral("Last files2"), QStringLiteral("F0"), false, group);
        // The name has the same prefix and suffix as the working folder below, so the two can be
        // told apart only by the lock.
        const QString left = dir.filePath(QStringLiteral(".g.vtr.k1ll3d.save"));
        QVERIFY(QDir().mkpath(left));
        // A file inside means the folder is not empty, so its contents have to be removed along
        // with it.
        QVERIFY(vntest::WriteFileBytes(left + QStringLiteral("/document.AbC123"), QByteArray(1000, 'p')));
        const vn::StagingFolder working(dir.path(), QStringLiteral(".g.vtr."), QStringLiteral(".save"));

        auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
        QVERIFY(!QFileInfo::exists(left));
        QVERIFY(QFileInfo::exists(working.Path()));
        QVERIFY(QFileInfo::exists(group));
    }

    void commandLineDocumentBecomesRecent()
    {
        QTemporaryDir dir;
        WriteGroupFile(dir.filePath(QStringLiteral("g.vtr")));
        QProcess program;
        // The program is given only "g.vtr", so it resolves the name against this folder; the
        // recent list must nevertheless hold the full path.
        program.setWorkingDirectory(dir.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VN_PROGRAM_FILE), {QStringLiteral("g.vtr")});
        QVERIFY(program.waitForStarted());
        // The wait also ends when the program stops early, so as not to sit out the 30 seconds. It
        // then still yields true, and the comparison of the list below decides.
        const bool stored = QTest::qWaitFor([&] {
            return RecentFiles() == QStringList{dir.filePath(QStringLiteral("g.vtr"))}
                   || program.state() == QProcess::NotRunning;
        }, 30000);
        // The list is read before the kill, so it shows what the running program had stored by
        // itself.
        const QStringList files = RecentFiles();
        program.kill();
        program.waitForFinished();
        QVERIFY(stored);
        QCOMPARE(files, QStringList{dir.filePath(QStringLiteral("g.vtr"))});
    }

    void windowManager()
    {
        auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
        QVERIFY(app);
        auto* wm = dynamic_cast<TWindowManager*>(app->WindowManager());
        QVERIFY(wm);
        QCOMPARE(wm->Title(), TvGetMsgText(172));
        QCOMPARE(wm->Title(), QStringLiteral("Vantrel"));
        QCOMPARE(wm->ResourcePrefix(), QStringLiteral("VN"));
        QVERIFY(wm->MainForm() && wm->MainForm()->isVisible());
        QVERIFY(app->HoldsRunningMark());
        QVERIFY(!IsQuitState());
        // No monitors yet: a document opens in none.
        QVERIFY(!app->CreateDockedMonitor(app->OpenNewRoot(), 0, nullptr));
    }

    void secondStartHandsOver_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("shown");
        // "%dir" stands for the temporary folder, which does not exist yet when the rows are
        // built; the test fills it in before comparing.
        QTest::newRow("existing file") << QStringList{"g.vtr"} << false << QStringList{"document %dir/g.vtr"}
                                       << QStringList{};
        QTest::newRow("client with period") << QStringList{"/C12345", "/PE202112"} << false
                                            << QStringList{"client 12345 202112"} << QStringList{};
        QTest::newRow("during a modal dialog") << QStringList{"/C12345"} << true << QStringList{}
                                               << QStringList{"I3811 10217"};
    }
    // The application in this process holds the running mark while the real program is started as
    // a second process. That process must exit normally with code 0, leaving its request to be
    // recorded here or, during a modal dialog, answered by a message.
    void secondStartHandsOver()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, modal);
        QFETCH(QStringList, opened);
        QFETCH(QStringList, shown);
        QTemporaryDir dir;
        // An empty file is enough, since the recording application only notes the request and does
        // not open it.
        QFile file(dir.filePath(QStringLiteral("g.vtr")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        MessageLog messages;
        auto app = TProtoPlatForm::Create<RecordingVnApp>();
        QVERIFY(app && app->HoldsRunningMark());

        QProcess second;
        second.setWorkingDirectory(dir.path());
        // Declared after the application, the dialog is destroyed before it, so the main window is
        // never left to delete a child that lives on the stack.
        QDialog dialog(static_cast<TWindowManager*>(app->WindowManager())->MainForm());
        QTimer poll;
        QElapsedTimer clock;
        // The end of the second process alone is not enough, as its request may still be waiting
        // to be handled here; something must have been recorded or shown as well.
        const auto done = [&] {
            return second.state() == QProcess::NotRunning && (!app->opened.isEmpty() || !messages.entries.isEmpty());
        };
        connect(&poll, &QTimer::timeout, this, [&] {
            if (dialog.isVisible() && !messages.entries.isEmpty())
                dialog.reject();
            // After 30 seconds the loop ends whatever has happened, and the comparisons below
            // report what is lacking.
            if ((done() && !dialog.isVisible()) || clock.elapsed() > 30000)
                QCoreApplication::exit(0);
        });
        // Runs once the event loop of Run is turning. The clock and the poll start before the
        // dialog, because exec blocks until the dialog closes; the poll keeps ticking inside it
        // and rejects it once a message has been logged.
        QTimer::singleShot(0, this, [&] {
            clock.start();
            poll.start(20);
            second.start(QStringLiteral(VN_PROGRAM_FILE), arguments);
            if (modal)
                dialog.exec();
        });
        app->Run();
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // The canonical path is used because the temporary folder may be reached through a
        // symbolic link, while the handed-over path has links resolved.
        for (QString& line : opened)
            line.replace(QStringLiteral("%dir"), QDir(dir.path()).canonicalPath());
        QCOMPARE(app->opened, opened);
        QCOMPARE(messages.entries, shown);
    }
};

VN_TEST_CLASS(TstVnApp);
#include "tst_VnApp.moc"
