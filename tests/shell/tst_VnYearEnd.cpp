/*
 * Checks what the commands of an open group lead to: recorded program starts, files on disk,
 * messages and stored settings. Before each test or data row, init resets the globals, imports two
 * files into m_group and empties its recordings; cleanup drops the group again. A test first puts
 * in place what the command will look up (a MachineFile, a setting, a queued answer, a WhenModal
 * handler) and a RecordingLauncher, then runs the command and compares launcher.calls, the
 * messages and the files. The settings, the registry, the program-folder variable and the
 * hand-over folder outlive a single test, so several tests clean up there themselves.
 */
#include "ImportedGroup.h"
#include "common/RecordingLauncher.h"

#include "Engines/DuzoApi/DuzoInterface.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/AboutDlg.h"
#include "clientregister/BureauFlags.h"
#include "group/VnGlo.h"
#include "group/VnSettings.h"
#include "group/YearbookNotesHook.h"
#include "notes/NotesLibrary.h"
#include "notes/VnNoteManager.h"
#include "System/Base/storage/ZipFile.h"
#include "platform/FolderRoles.h"
#include "platform/Registry.h"
#include "shell/VnApp.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTest>

using namespace shelltest;

namespace {

// A program folder holding only the machine file, for as long as it lives; the year-end program
// and the client register are looked up there.
struct MachineFile
{
    // With an empty string the file holds its header line alone, which is how
    // programsTheUserLooksFor gets a machine where no program is registered.
    explicit MachineFile(const QString& lines)
    {
        QFile file(Folder.filePath(QStringLiteral("machine.reg")));
        if (file.open(QIODevice::WriteOnly))
            file.write("VANTREL-REGISTRY 1\n" + lines.toUtf8());
        // The variable counts for the whole process and its earlier value is not kept, so only one
        // MachineFile should live at a time, made before the command that looks a program up.
        qputenv("VANTREL_PROGRAM_DIR", Folder.path().toUtf8());
    }
    // The body runs before Folder is destroyed, so the program folder is switched away while the
    // temporary one still exists.
    ~MachineFile() { vntest::UseBuildProgramDir(); }
    QTemporaryDir Folder;
};

// ExecPath comes back in a recorded call as the program after "start", StartPath as the folder
// after "@". Each entry ends its own line, since the text is put straight after the header.
const QString kYearEndProgram = QStringLiteral("[SOFTWARE\\Tarvesk\\Roderuzodurido\\Hevrik]\n"
                                               "\"ExecPath\"=sz:\"/opt/hevrik/Hevrik\"\n"
                                               "\"StartPath\"=sz:\"/opt/hevrik\"\n");

// Subfolders are left out and a folder that does not exist gives an empty list, so a listing taken
// before a command can be compared with one taken after it.
QStringList HandOverFiles()
{
    return QDir(TVnApp::HandOverFolder()).entryList(QDir::Files);
}

// Empty lines are dropped, so the line break at the end of a file adds no entry: "A\n\nB\n" gives
// two lines. A file that cannot be opened gives an empty list, which the callers must check for.
QStringList FileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// The hand-over to the year-end program, the client register, the group-total text export and
// the tools, help and debug commands, run through the main window's actions on an imported group.
class TstVnYearEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<ImportedGroup> m_group;

private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterNotes();
    }
    void cleanupTestCase()
    {
        // Taken down in the reverse order of initTestCase: the notes' factory goes before the
        // group-file libraries.
        SetYearbookNotesFactory(nullptr);
        UnregisterGroupFileLibraries();
    }
    // Qt Test calls this before every test function and before every data row, so each row of
    // commandLines and makerPages works on a freshly imported group.
    void init()
    {
        ResetGroupFileGlobals();
        m_group = std::make_unique<ImportedGroup>(QStringList{QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(m_group->Imported);
        // Set after the reset and the import. The tests only compare this path as text in the
        // commands; noYearEndFileWritesNothing empties it to take the other branch.
        GetVnGlo().ParentYearEndFile = QStringLiteral("/data/Ar 2021.hvd");
        // What the import itself reported is dropped here and on the next line, because tests
        // compare whole lists, such as exactly one "?36", or read the first entry.
        m_group->Recorder.Service->shown.clear();
        m_group->Messages.entries.clear();
    }
    // Runs after a failed test too, so the global path does not reach the next one.
    void cleanup()
    {
        GetVnGlo().ParentYearEndFile.clear();
        m_group.reset();
    }

    // "text" is the command line in one piece, with quoted paths and a leading space; "macro"
    // holds the same parts unquoted, one per entry.
    void commandLines_data()
    {
        QTest::addColumn<bool>("totals");
        QTest::addColumn<bool>("notes");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("macro");
        // The empty path for B still gives its switch, written with empty quotes in the text and
        // bare in the macro lines. An empty year-end file, as in the next row, drops /VNFile
        // altogether.
        QTest::newRow("totals") << true << false << "/data/Ar 2021.hvd"
                                << " /VNFile\"/data/Ar 2021.hvd\" /VNExportB\"\" /VNExportR\"/t/r.xml\" /VNExportC\"/t/c.xml\""
                                << QStringList{"/VNFile/data/Ar 2021.hvd", "/VNExportB", "/VNExportR/t/r.xml", "/VNExportC/t/c.xml"};
        QTest::newRow("totals and notes") << true << true << "" << " /VNExportB\"\" /VNExportR\"/t/r.xml\" /VNExportC\"/t/c.xml\" /VNExportN\"/t/n.txt\""
                                          << QStringList{"/VNExportB", "/VNExportR/t/r.xml", "/VNExportC/t/c.xml", "/VNExportN/t/n.txt"};
        // The paths for R and C are passed here as well, but without totals none of the B, R and C
        // switches appears.
        QTest::newRow("notes alone") << false << true << "" << " /VNExportN\"/t/n.txt\"" << QStringList{"/VNExportN/t/n.txt"};
        // The text ends in a space when nothing follows the file; the comparison is exact, so that
        // space belongs to the expected value.
        QTest::newRow("the file alone") << false << false << "/d/a.hvd" << " /VNFile\"/d/a.hvd\" " << QStringList{"/VNFile/d/a.hvd"};
    }
    // One set of inputs goes through the text form, the macro form and a real start, so the three
    // cannot drift apart unnoticed.
    void commandLines()
    {
        QFETCH(bool, totals);
        QFETCH(bool, notes);
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QStringList, macro);
        // Every row passes all three paths; only the flags decide which of them are used.
        const QString n = QStringLiteral("/t/n.txt"), c = QStringLiteral("/t/c.xml"), r = QStringLiteral("/t/r.xml");
        QCOMPARE(TVnApp::YearEndArguments(totals, notes, n, c, r, QString(), file), text);
        QCOMPARE(TVnApp::YearEndMacroLines(totals, notes, n, c, r, QString(), file), macro);
        MachineFile machine(kYearEndProgram);
        vntest::RecordingLauncher launcher;
        m_group->App->StartYearEndProgram(totals, notes, n, c, r, QString(), file);
        // The start carries the unquoted macro lines, not the quoted text. For "the file alone"
        // the call is "start /opt/hevrik/Hevrik | /VNFile/d/a.hvd @ /opt/hevrik".
        QCOMPARE(launcher.calls, QStringList{QStringLiteral("start /opt/hevrik/Hevrik | %1 @ /opt/hevrik").arg(macro.join(QStringLiteral(" | ")))});
    }

    // F9 writes the group's consolidated data and cash flow and starts the year-end program with
    // them.
    void handOverFromTheMenu()
    {
        MachineFile machine(kYearEndProgram);
        vntest::RecordingLauncher launcher;
        QVERIFY(m_group->Run("StartHarvelinAction"));
        QCOMPARE(launcher.calls.size(), 1);
        // Splitting at " | " leaves the space inside "Ar 2021.hvd" alone. The five parts are the
        // program, the file, B, R, and C with the start folder still attached.
        const QStringList parts = launcher.calls.first().split(QStringLiteral(" | "));
        QCOMPARE(parts.size(), 5);
        QCOMPARE(parts.at(1), QStringLiteral("/VNFile/data/Ar 2021.hvd"));
        QCOMPARE(parts.at(2), QStringLiteral("/VNExportB"));
        QVERIFY(parts.at(3).startsWith(QStringLiteral("/VNExportR") + TVnApp::HandOverFolder()));
        // "/VNExportR" is 10 characters long, so mid(10) leaves the bare path.
        QFile r(parts.at(3).mid(10));
        QVERIFY(r.open(QIODevice::ReadOnly));
        const QByteArray xml = r.readAll();
        QVERIFY(xml.startsWith("<?xml"));
        QVERIFY(xml.contains(m_group->Root()->ParentCompany()->CompanyId().toUtf8()));
        // The last part reads "/VNExportC<path> @ /opt/hevrik": it is cut at the first space, then
        // the 10 characters of the switch go. This holds only while the hand-over path has no
        // space in it.
        const QString c = parts.at(4).section(u' ', 0, 0).mid(10);
        // The size of a missing file is 0, so this covers both that the file exists and that it
        // has content.
        QVERIFY(QFileInfo(c).size() > 0);
        QVERIFY(parts.at(4).endsWith(QStringLiteral(" @ /opt/hevrik")));
    }

    // The notes go to the year-end program as a zip in the hand-over folder, protected by the
    // default word: the note model with the year settings, and per sum note a printout and a
    // note-info file named by the parent company's note.
    void notesExport()
    {
        TVnRoot* root = m_group->Root();
        TVnNoteManager* manager = GetVnNoteManager(*root);
        QVERIFY(manager);
        const QString parentId = root->FindCompanyList()->GetParentCompany()->CompanyId();
        const QString kept = QStringLiteral("{00000001-0000-0000-0000-0000000000C1}");
        TNoteManager set;
        set.SetCompanyId(parentId);
        // The middle id is no GUID but a relative path. Used as it stands it would put path parts
        // into the entry names, which the loop over the names below rules out.
        const QStringList ids{kept, QStringLiteral("..\\..\\Utanför"), QStringLiteral("{00000001-0000-0000-0000-0000000000C3}")};
        // The three notes make three sum notes in this order; the indexes 0 and 2 used further
        // down depend on it.
        for (int i = 0; i < ids.size(); ++i) {
            std::unique_ptr<TNote> note = TNote::Create(ids.at(i), QStringLiteral("Not %1").arg(i), QStringLiteral("TYP"));
            auto text = TTextGroup::Create();
            text->SetText(QStringLiteral("Textrad %1").arg(i));
            note->AddChild(std::move(text));
            set.AddChild(std::move(note));
        }
        manager->Notes().AttachCompanyNotes(set);
        manager->Notes().ConnectAll(manager->ModelManager());
        manager->Notes().SumNotes().at(0)->RowGuids() = QStringList{QStringLiteral("{R1}")};
        // A removed sum note is left out of the export, so only the notes at 0 and 1 are expected
        // in the zip.
        manager->Notes().SumNotes().at(2)->SetRemoved(true);

        QString n, c, r, b;
        // The four strings are filled by the call. With totals off and notes on only n gets a
        // path, and c and r stay empty.
        m_group->App->WriteYearEndExports(false, true, n, c, r, b);
        QVERIFY(n.startsWith(TVnApp::HandOverFolder()));
        QVERIFY(c.isEmpty() && r.isEmpty());
        QCOMPARE(TVnApp::YearEndArguments(false, true, n, c, r, b, QString()), QStringLiteral(" /VNExportN\"%1\"").arg(n));
        std::unique_ptr<IZipFile> zip = OpenZipFile(n);
        QVERIFY(zip->IsEncrypted());
        // The same word in another case must fail: the password is case-sensitive.
        QVERIFY(!zip->CheckPassword(QStringLiteral("brama")));
        QVERIFY(zip->CheckPassword(QStringLiteral("Brama")));
        // Set before any entry is extracted, as the entries are encrypted.
        zip->SetPassword(QStringLiteral("Brama"));
        // Two sum notes with an .rtf and an .xml each, plus NoteManager.zip: 2 x 2 + 1 = 5
        // entries.
        QStringList names;
        for (int i = 0; i < zip->GetCount(); ++i)
            names << zip->GetZipEntry(i).GetName();
        names.sort();
        // Three names for the two sum notes left: the id that is no GUID was replaced by one.
        QCOMPARE(names.size(), 5);
        QVERIFY(names.contains(kept + QStringLiteral(".rtf")) && names.contains(kept + QStringLiteral(".xml")));
        QVERIFY(names.contains(QStringLiteral("NoteManager.zip")));
        for (const QString& name : names)
            QVERIFY2(!name.contains(QStringLiteral("..")) && !name.contains(u'\\') && !name.contains(u'/'), qPrintable(name));
        const QString info = QString::fromUtf8(zip->ExtractToBytes(kept + QStringLiteral(".xml"), 1 << 20));
        QVERIFY2(info.contains(QStringLiteral("<name>Not 0</name>")), qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("<row-guids><row-guid>{R1}</row-guid></row-guids>")), qPrintable(info));
        // The name expected in the info file is that of the parent company's member inside the sum
        // note, not of the sum note itself.
        const QString memberId = FindMember(*manager->Notes().SumNotes().at(0), parentId)->Name();
        QVERIFY2(info.contains(QStringLiteral("<bug-fix-id>%1</bug-fix-id>").arg(memberId)), qPrintable(info));
        const QByteArray rtf = zip->ExtractToBytes(kept + QStringLiteral(".rtf"), 1 << 20);
        QVERIFY2(rtf.contains("Textrad 0"), rtf.constData());

        // The model and the year settings travel in a zip of their own.
        QTemporaryDir dir;
        // The inner zip is written to disk first because OpenZipFile takes a path. No password is
        // set on it before its entries are read.
        const QString inner = dir.filePath(QStringLiteral("NoteManager.zip"));
        zip->ExtractToFile(inner, QStringLiteral("NoteManager.zip"));
        zip->Close();
        std::unique_ptr<IZipFile> model = OpenZipFile(inner);
        QVERIFY(model->EntryExists(QStringLiteral("NoteManager.xml")));
        const QByteArray settings = model->ExtractToBytes(QStringLiteral("NoteManager.dat"), 1 << 20);
        QVERIFY2(settings.contains("ShowLastYear="), settings.constData());
        model->Close();

        // A model of the new version sends only the model.
        manager->Notes().SetNewVersion(true);
        // The same variables are used again, so n now names the new export. The first zip was
        // closed above before its pointer is replaced.
        m_group->App->WriteYearEndExports(false, true, n, c, r, b);
        zip = OpenZipFile(n);
        QCOMPARE(zip->GetCount(), 1);
        QCOMPARE(zip->GetZipEntry(0).GetName(), QStringLiteral("NoteManager.zip"));
    }

    void noYearEndFileWritesNothing()
    {
        GetVnGlo().ParentYearEndFile.clear();
        // Other tests may have left files in the shared folder, so the listing is compared with
        // itself rather than with an empty one.
        const QStringList before = HandOverFiles();
        vntest::RecordingLauncher launcher;
        // Run succeeds although nothing is handed over: the action ran, and the refusal shows in
        // the message alone.
        QVERIFY(m_group->Run("StartHarvelinAction"));
        QVERIFY(launcher.calls.isEmpty());
        QCOMPARE(HandOverFiles(), before);
        QCOMPARE(m_group->Recorder.Service->shown.size(), 1);
        QVERIFY(m_group->Recorder.Service->shown.first().startsWith(QStringLiteral("0 error Morselskapets harvedålsfil")));
    }

    // Without the program in the machine file the user is asked whether to look for it, and the
    // program he picks starts in its folder; the client register asks its own question.
    void programsTheUserLooksFor()
    {
        MachineFile machine{QString()};
        QTemporaryDir folder;
        const QString picked = folder.filePath(QStringLiteral("Hevrik.exe"));
        // An empty file is enough, since the start is only recorded. The temporary QFile closes at
        // the end of the statement.
        QFile(picked).open(QIODevice::WriteOnly);
        vntest::RecordingLauncher launcher;
        m_group->Messages.answers = {kYes};
        // Has to be set up before the command, which does not return until the modal dialog is
        // closed.
        vntest::WhenModal<QFileDialog>([picked](QFileDialog& dialog) { vntest::TypeFileName(dialog, picked); });
        m_group->App->OpenInYearEndProgram(QStringLiteral("/d/a.hvd"));
        QCOMPARE(m_group->Messages.entries, QStringList{QStringLiteral("?36")});
        // Without a registered StartPath the start folder is the one that holds the picked file.
        QCOMPARE(launcher.calls, QStringList{QStringLiteral("start %1 | /VNFile/d/a.hvd @ %2").arg(picked, folder.path())});

        // Both records are emptied so that the second command is judged on its own question and
        // starts.
        m_group->Messages.entries.clear();
        launcher.calls.clear();
        QVERIFY(m_group->Run("StartKlientAction"));
        QCOMPARE(m_group->Messages.entries, QStringList{QStringLiteral("?55")});
        QVERIFY(launcher.calls.isEmpty());
    }

    // The group total as text: the balance rows, then the income rows, none that rounds to 0.
    void groupTotalToText()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("total.txt"));
        vntest::WhenModal<QFileDialog>([path](QFileDialog& dialog) { vntest::TypeFileName(dialog, path); });
        QVERIFY(m_group->Run("ExportGroupTotalToTextAction"));
        const QStringList lines = FileLines(path);
        QVERIFY2(lines.size() > 2, qPrintable(lines.join(u'\n')));
        // With a regular expression indexOf matches the whole string, so this finds the first line
        // starting with "RR ". It gives -1 without income rows and 0 without balance rows, and the
        // next check fails on both.
        const qsizetype firstIncome = lines.indexOf(QRegularExpression(QStringLiteral("RR .*")));
        QVERIFY2(firstIncome > 0, qPrintable(lines.join(u'\n')));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QVERIFY2(lines[i].startsWith(i < firstIncome ? QStringLiteral("BR ") : QStringLiteral("RR ")), qPrintable(lines[i]));
            // Everything after the first tab is the amount; a bare "0" would be a row that should
            // have been left out.
            QVERIFY2(lines[i].contains(u'\t') && lines[i].section(u'\t', 1) != QLatin1String("0"), qPrintable(lines[i]));
        }

        // An existing file is replaced only on Yes.
        QVERIFY(vntest::WriteFileBytes(path, "kept"));
        // The handler is set up again for the second export, which opens a dialog of its own.
        vntest::WhenModal<QFileDialog>([path](QFileDialog& dialog) { vntest::TypeFileName(dialog, path); });
        QVERIFY(m_group->Run("ExportGroupTotalToTextAction"));
        QVERIFY(m_group->Messages.entries.contains(QStringLiteral("?50")));
        QCOMPARE(vntest::FileBytes(path), QByteArray("kept"));
    }

    // A file that cannot be written, whoever runs the program: message 10012.
    void unwritableExportFile()
    {
        // Linux lets nobody create files under /proc, not even root, so the test does not depend
        // on permission bits that root would pass.
        const QString path = QStringLiteral("/proc/total.txt");
        vntest::WhenModal<QFileDialog>([path](QFileDialog& dialog) { vntest::TypeFileName(dialog, path); });
        QVERIFY(m_group->Run("ExportGroupTotalToTextAction"));
        QCOMPARE(m_group->Messages.entries, QStringList{QStringLiteral("F0000 10012")});
        QVERIFY(!QFileInfo::exists(path));
    }

    // The tools and debug commands that only answer: the newsletter's warning, the table check
    // declined, the engine log stopped without a file, the bureau switches locked while a group
    // is open, and a missing folder.
    void commandsThatAnswer()
    {
        QVERIFY(m_group->Run("NewsletterSubscriptionAction"));
        // value(0) gives an empty string when no message was shown, so the check fails cleanly
        // instead of reading past the list.
        QVERIFY(m_group->Recorder.Service->shown.value(0).startsWith(QStringLiteral("10461 warning")));

        // A known start for the check at the end of this step: a declined command must not mark
        // the group as changed.
        m_group->Root()->SetModified(false);
        m_group->Messages.answers = {2};
        QVERIFY(m_group->Run("ValidateGridAction"));
        QCOMPARE(m_group->Messages.entries, QStringList{QStringLiteral("?426")});
        QVERIFY(!m_group->Root()->GetModified());

        m_group->Messages.entries.clear();
        QVERIFY(m_group->Run("DebugStopDcDebugAction"));
        QVERIFY(m_group->Recorder.Service->asked.isEmpty());

        // The enabled states are worked out anew before they are read.
        m_group->Module.UpdateActions();
        for (const char* name : {"ShutOffIsBureauUsedAction", "ShutOffIsBureauConnectedAction"})
            QVERIFY(!m_group->Module.Action(QLatin1String(name))->isEnabled());

        SetSieImportFolder(QStringLiteral("/nonexistent/vantrel/sie/"));
        vntest::RecordingLauncher launcher;
        QVERIFY(m_group->Run("ExploreSieFilesFolderAction"));
        QVERIFY(launcher.calls.isEmpty());
        // Messages from the earlier steps are still in the record, so only the latest number
        // counts here.
        QCOMPARE(m_group->Recorder.Service->Numbers().last(), 1704);

        // Remote support without an Internet connection: message 1740, nothing opened.
        vn::Registry user;
        QVERIFY(GetZolCommonSettings());
        QVERIFY(user.OpenKey(u'\\' + GetZolCommonSettings()->Path() + QStringLiteral("InternetConnection"), true));
        user.WriteInteger(QStringLiteral("ConnectionType"), 0);
        // The result is kept and checked only after the value is deleted. A failing QVERIFY leaves
        // the function at once and would leave the connection type behind for later tests.
        const bool ran = m_group->Run("TKDirectAction");
        user.DeleteValue(QStringLiteral("ConnectionType"));
        QVERIFY(ran);
        QVERIFY(launcher.calls.isEmpty());
        QCOMPARE(m_group->Recorder.Service->Numbers().last(), 1740);
    }

    // The maker's pages of the Help menu open on the addresses the installation set up; without
    // them the user is told (1710) and nothing opens, except where the program's own help has the
    // page (news, work flow), which shows instead. The remote-help program is a local command.
    void makerPages_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("call");
        // True where the program's own help has the page, so that no message is expected while the
        // address is unset.
        QTest::addColumn<bool>("ownPage");
        QTest::newRow("news") << "NoHjelpNyheterAction" << "Software" << "https://programvare.example.no"
                              << "open https://programvare.example.no/support/vantrel/nyheter.pdf" << true;
        QTest::newRow("work flow") << "NoHjelpArbeidsgangAction" << "Software" << "https://programvare.example.no"
                                   << "open https://programvare.example.no/support/vantrel/arbeidsgang.pdf" << true;
        QTest::newRow("home page") << "NoHjelpTarveskHjemmesideAction" << "HomePage" << "https://www.example.no"
                                   << "open https://www.example.no" << false;
        QTest::newRow("support") << "NoHjelpSupportAction" << "HomePage" << "https://www.example.no"
                                 << "open https://www.example.no/kundestotte-vantrel" << false;
        // The command is split at its space into program and argument. %1 stands for the program
        // folder, filled in when the row is checked.
        QTest::newRow("remote help") << "NoHjelpFjernhjelpAction" << "Command" << "/opt/fjernhjelp/start --kunde"
                                     << "start /opt/fjernhjelp/start | --kunde @ %1" << false;
    }
    // Each row runs its action twice, first with the setting empty and then with the row's value,
    // on the same launcher and message record.
    void makerPages()
    {
        QFETCH(QString, action);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, call);
        QFETCH(bool, ownPage);
        const QString section = name == QLatin1String("Command") ? QStringLiteral("RemoteSupport") : QStringLiteral("Addresses");
        TZOLSettings& settings = TZOLSettings::GetInstance();
        vntest::RecordingLauncher launcher;
        settings.WriteString(section, name, false, QString());
        QVERIFY(m_group->Run(action.toLatin1().constData()));
        QVERIFY(launcher.calls.isEmpty());
        // Checked before the second run, while the record holds only what the unset address
        // caused.
        QCOMPARE(m_group->Recorder.Service->Numbers(), ownPage ? QList<int>{} : QList<int>{1710});
        settings.WriteString(section, name, false, value);
        QVERIFY(m_group->Run(action.toLatin1().constData()));
        // Emptied before the comparison below, which would leave the function on failure; the
        // settings object is shared by all tests.
        settings.WriteString(section, name, false, QString());
        // The first run was shown to start nothing, so the single call belongs to the second. Rows
        // without %1 keep their text unchanged.
        QCOMPARE(launcher.calls, QStringList{call.arg(vn::ProgramDir())});
    }

    // The about box shows the show-at-start choice from the settings and keeps what the user made
    // of it.
    void aboutBoxKeepsTheStartChoice()
    {
        TZOLSettings& settings = TZOLSettings::GetInstance();
        settings.WriteInteger(QStringLiteral("About"), QStringLiteral("State"), false, 1);
        // Carried out of the handler and checked afterwards, because a QVERIFY inside the lambda
        // would end only the lambda, not the test.
        bool wasChecked = false;
        vntest::WhenModal<TUiAboutDlg>([&wasChecked](TUiAboutDlg& box) {
            wasChecked = box.ShowStartCheckBox()->isChecked();
            box.ShowStartCheckBox()->setChecked(false);
            box.accept();
        });
        QVERIFY(m_group->Run("AboutAction"));
        QVERIFY(wasChecked);
        // The fallback passed here is 1, so reading 0 proves that the unticked choice was really
        // stored.
        QCOMPARE(settings.ReadInteger(QStringLiteral("About"), QStringLiteral("State"), false, 1), 0);
    }

    // Hand-over files older than seven days go at start; younger ones stay.
    void handOverFolderCleanUp()
    {
        QDir().mkpath(TVnApp::HandOverFolder());
        // One moment serves both for dating the files and for the clean-up, so their ages are
        // exactly 8 and 6 days, one on each side of the limit of seven.
        const QDateTime now = QDateTime::currentDateTime();
        for (auto [name, days] : {std::pair{"old.xml", 8}, std::pair{"young.xml", 6}}) {
            // The name is appended directly, so HandOverFolder has to end in a separator.
            QFile file(TVnApp::HandOverFolder() + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Qt sets a file's time only while the file is open, hence inside the loop and before
            // the QFile goes out of scope.
            file.setFileTime(now.addDays(-days), QFileDevice::FileModificationTime);
        }
        TVnApp::CleanHandOverFolder(now);
        QVERIFY(!QFile::exists(TVnApp::HandOverFolder() + QStringLiteral("old.xml")));
        QVERIFY(QFile::exists(TVnApp::HandOverFolder() + QStringLiteral("young.xml")));
        // The younger file survives the clean-up by design, so the test takes it out of the shared
        // folder itself.
        QFile::remove(TVnApp::HandOverFolder() + QStringLiteral("young.xml"));
    }
};

VN_TEST_CLASS(TstVnYearEnd);
#include "tst_VnYearEnd.moc"
