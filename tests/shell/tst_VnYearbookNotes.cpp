#include "ImportedGroup.h"
#include "common/DialogTesting.h"
#include "common/RecordingDialogs.h"
#include "common/SanitizerAllocator.h"
#include "System/Base/NumberedMessage.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/WorkProgressWindow.h"
#include "System/Base/storage/ZipFile.h"
#include "System/Base/storage/ZipStorage.h"
#include "framework/DefaultStorageManager.h"
#include "framework/QovDocument.h"
#include "framework/ui/MonitorClasses.h"
#include "group/BalansAvsInd.h"
#include "group/CompanyList.h"
#include "group/JuridicalPerson.h"
#include "shell/VnResourceDataModule.h"
#include "group/GroupMessages.h"
#include "group/ResultatAvsInd.h"
#include "group/YearbookNotesHook.h"
#include "notes/GroupNotesBuilder.h"
#include "notes/NotesLibrary.h"
#include "notes/VnNoteManager.h"
#include "notes/ui/ChooseSumNotForm.h"
#include "notes/ui/YearbookNoteDialogs.h"
#include "notes/ui/YearbookNotesForm.h"
#include "platform/FaultPoints.h"
#include "reports/PrinterOption.h"
#include "reports/ReportsLibrary.h"
#include "reports/ZolPrinter.h"
#include "reports/ui/FilePrinterCatalog.h"
#include "reports/ui/PreviewPanel.h"
#include "reports/ui/ReportsUiLibrary.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QBuffer>
#include <QComboBox>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QListWidget>
#include <QScopeGuard>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <functional>
#include <thread>

#include <sys/resource.h>

#include <zip.h>

using namespace shelltest;

namespace {

// Records the notes' messages to the user while it lives (those on opening them, "F361...", and
// the save's refusals, "F2568") as "tag number parameter"; the handler before it is restored.
class TNotesMessagesShown
{
public:
    explicit TNotesMessagesShown(QStringList& shown)
        : m_previous(SetGroupMessageHandler([&shown](const TGroupMessage& m) {
              if (m.Tag.startsWith(u"F361") || m.Tag == u"F2568")
                  shown << QStringLiteral("%1 %2 %3").arg(m.Tag).arg(m.Number).arg(m.Parameter).trimmed();
          }))
    {
    }
    ~TNotesMessagesShown() { SetGroupMessageHandler(std::move(m_previous)); }
    TNotesMessagesShown(const TNotesMessagesShown&) = delete;
    TNotesMessagesShown& operator=(const TNotesMessagesShown&) = delete;

private:
    TGroupMessageHandler m_previous;
};

const QString kYearbookPledgedNote = QStringLiteral("Ställda säkerheter för skulder");
const QString kYearbookFlowNote = QStringLiteral("Betalda räntor");

std::unique_ptr<TNote> YearbookTextNote(const QString& id, const QString& name, const QStringList& rowCaptions)
{
    std::unique_ptr<TNote> note = TNote::Create(id, name, QStringLiteral("TYP"));
    note->RowCaptions() = rowCaptions;
    auto text = TTextGroup::Create();
    text->SetText(QStringLiteral("Företagsinteckningar"));
    note->AddChild(std::move(text));
    return note;
}

// The parent company brings two notes: one whose row caption names the pledged assets, one
// connected to no row.
void YearbookGiveNotes(TVnRoot& root)
{
    TVnNoteManager* manager = GetVnNoteManager(root);
    QVERIFY(manager);
    TJuridicalPerson* parent = root.FindCompanyList()->GetParentCompany();
    TNoteManager set;
    set.SetCompanyId(parent->CompanyId());
    set.SetCompanyName(parent->Name());
    set.AddChild(YearbookTextNote(QStringLiteral("{00000001-0000-0000-0000-0000000000B1}"), kYearbookPledgedNote,
                                  {QStringLiteral("Ställda säkerheter")}));
    set.AddChild(YearbookTextNote(QStringLiteral("{00000001-0000-0000-0000-0000000000B2}"), kYearbookFlowNote, {}));
    manager->Notes().AttachCompanyNotes(set);
    // As a merge does: the members in the company order, the sums connected.
    manager->UpdateCompanyOrder();
    manager->ConnectRowsByCaptions(root.GetBalanceLayout(), root.ResultLayout(),
                                   root.CashFlow() ? &root.CashFlow()->Layout() : nullptr);
}

QByteArray YearbookEntry(TVnRoot& root)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteYearbookNotesEntry(root, buffer, QStringLiteral("VnNotesArchiveEntry"));
    return buffer.data();
}

QTreeWidgetItem* YearbookFind(QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

TVnYearbookNotesForm* YearbookView(ImportedGroup& group, int choice)
{
    // Hidden from the menus, the command runs from the bar's item, which asks for it by name.
    TVnAction* show = group.Module.Action(QStringLiteral("ShowNotesAction"));
    show->Update();
    if (show->isVisible() || !group.Run("ShowNotesAction"))
        return nullptr;
    QApplication::processEvents();
    group.RunQueue();
    auto* view = dynamic_cast<TVnYearbookNotesForm*>(group.Windows()->ActiveMonitor());
    if (view) {
        view->ViewChooser()->setCurrentIndex(choice);
        Q_EMIT view->ViewChooser()->activated(choice);
    }
    return view;
}


// The process's peak memory since ResetPeakMemory, in MB.
void ResetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}
qint64 MemoryMb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong() >> 10;
    }
    return -1;
}
qint64 PeakMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() >> 10;
    }
    return -1;
}

// The group file opened as an archive, and the name its index gives the notes entry (empty when
// it has none).
std::unique_ptr<IZipFile> OpenGroupArchive(const QString& path, QString& notesName)
{
    std::unique_ptr<IZipFile> zip = CreateZipFile();
    zip->SetPassword(ArchivePasswordFor(QString()));
    zip->Open(path, false);
    const QString index = QString::fromUtf8(zip->ExtractToBytes(QStringLiteral("index.xml"), 1 << 20));
    const QRegularExpressionMatch entry =
        QRegularExpression(QStringLiteral("\"VnNotesArchiveEntry\"><descr/><names><name>([^<]+)<")).match(index);
    notesName = entry.hasMatch() ? entry.captured(1) : QString();
    return zip;
}

// The stored bytes of the group file's notes entry.
QByteArray NotesEntryBytes(const QString& path)
{
    QString name;
    std::unique_ptr<IZipFile> zip = OpenGroupArchive(path, name);
    const QByteArray bytes = name.isEmpty() ? QByteArray() : zip->ExtractToBytes(name, 1 << 30);
    zip->Close();
    return bytes;
}

// The group file with its notes entry stored as it is (method 0), as another writer may store it.
void StoreNotesAsTheyAre(const QString& path)
{
    QString name;
    std::unique_ptr<IZipFile> zip = OpenGroupArchive(path, name);
    QVERIFY(!name.isEmpty());
    TDeflatingWriter plain;
    plain.open(QIODevice::WriteOnly);
    plain.write(zip->ExtractToBytes(name, 1 << 30));
    QVERIFY(plain.Finish());
    TZipStoredEntry entry;
    entry.Packed = plain.Unpacked();
    entry.Size = plain.PlainSize();
    entry.Crc = plain.PlainCrc();
    entry.Method = 0;
    QTemporaryDir staged;
    QVERIFY(zip->HoldStored(staged.filePath(name), entry));
    zip->AddFileRelative(name, staged.path());
    zip->Close();
}

// The idle passes of the program until no queued action waits.
void RunIdlePasses()
{
    for (bool done = false; !done;) {
        done = true;
        VnResourceDataModule().ApplicationEventsIdle(done);
    }
}

// The group file's notes entry as it is stored, its data never unpacked.
TZipStoredEntry StoredNotesEntry(const QString& path)
{
    QString name;
    std::unique_ptr<IZipFile> zip = OpenGroupArchive(path, name);
    const TZipStoredEntry stored = name.isEmpty() ? TZipStoredEntry() : zip->ExtractStored(name);
    zip->Close();
    return stored;
}

// A new group of `companies` companies with `notes` notes each, saved at `path` by the program.
bool SaveGroupWithNotes(const QString& path, int companies, int notes)
{
    auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
    auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
    if (!root)
        return false;
    notesbuild::AddGroupCompanies(*root, companies, 1);
    notesbuild::GiveGroupNotes(*root, notes, 3);
    const bool saved = TDefaultStorageManager::SaveDocument(root, path);
    root->UnlockDocumentFile();
    return saved;
}

// Every company's rows take texts of their own ("Post 2-1" for the second company's first row), so
// that each makes a sum row of its own.
void YearbookGiveRowsTheirOwnTexts(TNoteManager& notes)
{
    for (TSumNote* sum : notes.SumNotes()) {
        const std::vector<TNote*> members = sum->Members();
        for (size_t m = 0; m < members.size(); ++m) {
            auto* table = members[m]->Adjust() ? nullptr : dynamic_cast<TListGroup*>(members[m]->Group(2));
            for (int r = 0; table && r < table->RowCount(); ++r)
                static_cast<TStrMd*>(table->Grid()->GetCell(0, r))->SetValue(QStringLiteral("Post %1-%2").arg(m).arg(r + 1));
        }
    }
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The group file with its notes entry replaced by `notes`, as a hand-made file would carry it.
void ReplaceNotesEntry(const QString& path, const QByteArray& notes)
{
    QString name;
    std::unique_ptr<IZipFile> zip = OpenGroupArchive(path, name);
    QVERIFY2(!name.isEmpty(), qPrintable(path));
    QByteArray bytes = notes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    zip->AddStream(buffer, name);
    zip->Close();
}
// The changed group kept by Ctrl+S, then by Arkiv > "Spara som..." as Other, as a user keeps it:
// neither says a word, and the group stands under Other.
void SaveThenSaveAs(QMainWindow* main, TVnRoot& root, const QString& other, const QStringList& shown,
                    const GroupFileMessages& messages)
{
    VnResourceDataModule().UpdateActions();
    QTest::keyClick(main, Qt::Key_S, Qt::ControlModifier);
    RunIdlePasses();
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
    QVERIFY(!root.GetModified());
    vntest::WhenModal<QFileDialog>([other](QFileDialog& dialog) { vntest::TypeFileName(dialog, other); });
    VnResourceDataModule().UpdateActions();
    QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Arkiv"), QStringLiteral("S&para som...")));
    QTRY_COMPARE(root.DocumentFileName(), other);
    RunIdlePasses();
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
    QVERIFY2(messages.entries.isEmpty(), qPrintable(messages.entries.join(u'\n')));
    root.UnlockDocumentFile();
}

// The group at `path` opened with Ctrl+O and changed, then Ctrl+S pressed with memory short
// (`runShort` makes it so, `memoryBack` undoes it): the save ends with 6177, not the program; the
// file on disk stays as it was, byte for byte, and the group stays open with its change still to
// save. With memory back the same key saves the change without a word.
void CtrlSShortOfMemoryKeepsTheFileAndTheGroup(const QString& path, const std::function<void()>& runShort,
                                               const std::function<void()>& memoryBack)
{
    const QByteArray before = ReadAll(path);
    QStringList shown;
    const TNotesMessagesShown recording(shown);
    GroupFileMessages messages;
    auto created = TProtoPlatForm::Create<GroupFileApp>();
    QVERIFY(created);
    QMainWindow* main = PressCtrlO(*created, path);
    QVERIFY(main);
    TVnRoot* root = created->Group();
    QVERIFY2(root, qPrintable(messages.entries.join(u'\n')));
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
    root->FindCompanyList()->GetParentCompany()->SetCompanyName(QStringLiteral("Endret AS"));
    root->SetModified(true);
    VnResourceDataModule().UpdateActions();

    runShort();
    QTest::keyClick(main, Qt::Key_S, Qt::ControlModifier);
    RunIdlePasses();
    memoryBack();
    QCOMPARE(shown, QStringList{QStringLiteral("F2568 6177")});
    QVERIFY2(messages.entries.isEmpty(), qPrintable(messages.entries.join(u'\n')));
    QCOMPARE(created->Group(), root);
    QVERIFY(root->GetModified());
    QCOMPARE(root->DocumentFileName(), path);
    QCOMPARE(root->FindCompanyList()->GetParentCompany()->Name(), QStringLiteral("Endret AS"));
    root->UnlockDocumentFile();
    QVERIFY(ReadAll(path) == before);
    root->LockDocumentFile();

    shown.clear();
    QTest::keyClick(main, Qt::Key_S, Qt::ControlModifier);
    RunIdlePasses();
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
    QVERIFY(!root->GetModified());
    root->UnlockDocumentFile();
}

} // namespace

// "Summera noter" through the main window: the view of the sum notes under the statement rows,
// connecting by drag and drop, the group file and the printout.
class TstVnYearbookNotes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
        RegisterQovDocument();
        RegisterNotes();
        RegisterYearbookNotesUi();
    }
    void cleanupTestCase()
    {
        UnregisterReports();
        SetYearbookNotesFactory(nullptr);
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init() { ResetGroupFileGlobals(); }

    // A few MB of group file may unpack to notes of tens of MB: read, they stay within the memory
    // a reader may take, and beyond it the group is refused with the open's message, the program
    // far below a GB either way. Tags without text are the densest tree a text can make.
    void largeNotesStayWithinBoundedMemory_data()
    {
        QTest::addColumn<int>("elements");
        QTest::addColumn<bool>("opens");
        QTest::newRow("16 MB of elements, read") << 4000000 << true;
        QTest::newRow("48 MB of elements, notes refused") << 12000000 << false;
    }
    void largeNotesStayWithinBoundedMemory()
    {
        QFETCH(int, elements);
        QFETCH(bool, opens);
        QStringList shown;
        const TNotesMessagesShown recording(shown);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Notes.vtr"));
        WriteGroup(path, false);
        QByteArray notes = QByteArrayLiteral("<?xml version=\"1.0\"?><notes>");
        notes += QByteArrayLiteral("<a/>").repeated(elements);
        notes += QByteArrayLiteral("</notes>");
        ReplaceNotesEntry(path, notes);
        notes.clear();
        QVERIFY(QFileInfo(path).size() < 1 << 20);
        ResetPeakMemory();
        GroupFileMessages messages;
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        QVERIFY(created);
        const bool opened = created->OpenGroupFile(QStringLiteral("Notes.vtr"), dir.path(), QString()) != nullptr;
        const qint64 peak = PeakMemoryMb();
        // The group opens either way; notes beyond what a reader may take are refused alone.
        QVERIFY(opened);
        QVERIFY(messages.entries.isEmpty());
        QCOMPARE(shown.size(), opens ? 0 : 1);
        if (!opens)
            QCOMPARE(shown.first(), QStringLiteral("F3615 10763"));
        // A sanitizer's shadow and quarantine count in the peak: the bound is the optimised build's.
        if (!vntest::kSanitizerAllocator)
            QVERIFY2(peak > 0 && peak < 800, qPrintable(QStringLiteral("peak %1 MB").arg(peak)));
    }

    // A group's forms are worked while it is saved, also before a window has made it the current
    // document (here: three companies with notes, never shown): their tax rate ("SKATTESATS") is
    // looked up for the group that holds them, so the save shows no message on the rates.
    void groupSavedBeforeItIsShownFindsItsRates()
    {
        QStringList rateMessages;
        TGroupMessageHandler previous = SetGroupMessageHandler([&rateMessages](const TGroupMessage& m) {
            if (m.Tag == u"F4151")
                rateMessages << m.Parameter;
        });
        QTemporaryDir dir;
        const bool saved = SaveGroupWithNotes(dir.filePath(QStringLiteral("Noter.vtr")), 3, 2);
        SetGroupMessageHandler(std::move(previous));
        QVERIFY(saved);
        QCOMPARE(rateMessages, QStringList());
    }

    // Notes that cannot be read keep the group open without them, with message 10763; the notes
    // command says they cannot be shown (message 10764) rather than show an empty set, and a save
    // writes the stored bytes back as they were, so the next open finds them again. Notes as the
    // program saved them are read and written again unchanged.
    void unreadableNotesKeepTheGroupOpen_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("as saved") << false;
        QTest::newRow("cut short") << true;
    }
    void unreadableNotesKeepTheGroupOpen()
    {
        QFETCH(bool, damaged);
        constexpr int kCompanies = 3, kNotes = 2;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Noter.vtr"));
        QVERIFY(SaveGroupWithNotes(path, kCompanies, kNotes));
        QByteArray stored = NotesEntryBytes(path);
        QVERIFY(stored.size() > 1000);
        if (damaged) {
            stored.truncate(stored.size() / 2);
            ReplaceNotesEntry(path, stored);
        }
        // The notes' own messages; the forms' messages of a group without figures are left aside.
        QStringList shown;
        const TNotesMessagesShown recording(shown);
        GroupFileMessages messages;
        const QString again = dir.filePath(QStringLiteral("Igjen.vtr"));
        for (const QString& file : {path, again}) {
            shown.clear();
            auto created = TProtoPlatForm::Create<GroupFileApp>();
            QVERIFY(created);
            auto* root = OpenVnGroup(*created, file);
            QVERIFY2(root, qPrintable(messages.entries.join(u'\n')));
            QVERIFY2(messages.entries.isEmpty(), qPrintable(messages.entries.join(u'\n')));
            QCOMPARE(root->FindCompanyList()->GetChildCount(), kCompanies - 1);
            QVERIFY(root->FindCompanyList()->GetParentCompany());
            if (damaged) {
                // What the notes' reader said goes to the log, not to the user.
                QCOMPARE(shown, QStringList{QStringLiteral("F3615 10763")});
                QVERIFY(!GetVnNoteManager(*root));
            } else {
                QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
                QCOMPARE(int(GetVnNoteManager(*root)->Notes().SumNotes().size()), kNotes);
            }
            // "Summera noter", hidden from the menus, runs by its name as the bar's item asks for it.
            shown.clear();
            TVnAction* show = VnResourceDataModule().Action(QStringLiteral("ShowNotesAction"));
            QVERIFY(show);
            show->Update();
            QVERIFY(!show->isVisible());
            QVERIFY(show->Execute());
            QCOMPARE(shown, damaged ? QStringList{QStringLiteral("F3616 10764")} : QStringList{});
            QCOMPARE(created->services.calls.contains(QStringLiteral("view 29")), !damaged);
            if (file == path) {
                QVERIFY(TDefaultStorageManager::SaveDocument(root, again));
                root->UnlockDocumentFile();
            }
        }
        QVERIFY(NotesEntryBytes(again) == stored);
    }

    // The save writes nothing its open refuses: no more notes XML than the open reads, and notes
    // whose model, sums worked out included, fits the memory the open gives them. With a bound at
    // the notes' own figure the group is saved and opens with its notes whole; one byte under, the
    // save is refused with message 6171 and the file is as it was, and the open of a file holding
    // the same notes refuses them at that bound: one measure for both. The bounds are set small so
    // that a small group reaches them; the program's XML bound is first met by some 120 companies
    // with 20 notes of 1 000 rows each. Rows of the same text make one sum row; rows of a text of
    // their own make a sum row each, as many as all the companies' rows.
    void theSaveWritesNoNotesItsOpenRefuses_data()
    {
        QTest::addColumn<bool>("memory");
        QTest::addColumn<bool>("ownTexts");
        QTest::addColumn<qint64>("overTheNotes");
        QTest::newRow("XML at the notes' size: saved and read") << false << false << qint64(0);
        QTest::newRow("XML one byte under: the save refused") << false << false << qint64(-1);
        QTest::newRow("memory, rows of the same texts, at theirs: saved and read") << true << false << qint64(0);
        QTest::newRow("memory, rows of the same texts, one byte under: refused") << true << false << qint64(-1);
        QTest::newRow("memory, rows of their own texts, at theirs: saved and read") << true << true << qint64(0);
        QTest::newRow("memory, rows of their own texts, one byte under: refused") << true << true << qint64(-1);
    }
    void theSaveWritesNoNotesItsOpenRefuses()
    {
        QFETCH(bool, memory);
        QFETCH(bool, ownTexts);
        QFETCH(qint64, overTheNotes);
        constexpr int kCompanies = 4, kNotes = 2, kRows = 30;
        const qint64 entryBound = NotesEntryBound();
        const qint64 modelBound = NotesModelBound();
        const auto restoreBounds = qScopeGuard([entryBound, modelBound] {
            SetNotesEntryBound(entryBound);
            SetNotesModelBound(modelBound);
        });
        QStringList shown;
        const TNotesMessagesShown recording(shown);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Noter.vtr"));
        bool saved = false;
        {
            auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
            auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
            QVERIFY(root);
            notesbuild::AddGroupCompanies(*root, kCompanies, 1);
            // For the XML bound the file holds fewer notes than the group then has, so that a save
            // that went through would change it; the memory is measured on the notes as saved.
            notesbuild::GiveGroupNotes(*root, memory ? kNotes : 1, kRows);
            QVERIFY(TDefaultStorageManager::SaveDocument(root, path));
            const QByteArray before = ReadAll(path);
            if (!memory)
                notesbuild::GiveGroupNotes(*root, kNotes, kRows);
            TVnNoteManager* manager = GetVnNoteManager(*root);
            if (ownTexts)
                YearbookGiveRowsTheirOwnTexts(manager->Notes());
            if (memory)
                SetNotesModelBound(manager->OpenMemory() + overTheNotes);
            else
                SetNotesEntryBound(YearbookEntry(*root).size() + overTheNotes);
            root->SetModified(true);
            saved = root->SaveDocument(false, false);
            root->UnlockDocumentFile();
            QCOMPARE(saved, overTheNotes >= 0);
            if (!saved) {
                QCOMPARE(shown, QStringList{QStringLiteral("F2568 6171 0")});
                QVERIFY(ReadAll(path) == before);
                QVERIFY(root->GetModified());
                if (!memory || ownTexts)
                    return;
            } else {
                QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
            }
        }
        if (!saved) {
            // The file holds these very notes: its open, measuring what it read by the same rule,
            // refuses them at the same bound and opens the group without them.
            shown.clear();
            GroupFileMessages messages;
            auto created = TProtoPlatForm::Create<GroupFileApp>();
            auto* root = OpenVnGroup(*created, path);
            QVERIFY2(root, qPrintable(messages.entries.join(u'\n')));
            QVERIFY(!GetVnNoteManager(*root));
            QCOMPARE(shown, QStringList{QStringLiteral("F3615 10763")});
            return;
        }
        // Opened within the same bounds, the notes are read whole and their sums worked out.
        GroupFileMessages messages;
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        auto* root = OpenVnGroup(*created, dir.filePath(QStringLiteral("Noter.vtr")));
        QVERIFY2(root, qPrintable(messages.entries.join(u'\n')));
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
        const std::vector<TSumNote*> sums = GetVnNoteManager(*root)->Notes().SumNotes();
        QCOMPARE(int(sums.size()), kNotes);
        for (TSumNote* sum : sums) {
            auto* table = dynamic_cast<TListGroup*>(sum->Group(2));
            QVERIFY(table);
            QCOMPARE(table->RowCount(), ownTexts ? kCompanies * kRows : kRows);
        }
    }

    // Notes the open would refuse refuse the save, which says why, and the file stays as it was:
    // - the program's own bound, 320 MB of XML: 60 notes, each a text of 600 000 "&" (written
    //   "&amp;"), with the sum note's text as long again, make some 360 MB (6171, naming the MB);
    // - a sum note the open could not read back: its member's text of 9 Mi "=" counts as more
    //   attributes than a document may take (6170, naming the note as the user knows it).
    void aSaveItsOpenWouldRefuseLeavesTheFile_data()
    {
        QTest::addColumn<int>("companies");
        QTest::addColumn<int>("notes");
        QTest::addColumn<bool>("everyNote");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("past 320 MB of XML")
            << 1 << 60 << true << QString(600000, u'&') << u"F2568 6171 320"_qs;
        QTest::newRow("a sum note not read back")
            << 2 << 2 << false << QString(qsizetype(9) << 20, u'=') << u"F2568 6170 Note 2"_qs;
    }
    void aSaveItsOpenWouldRefuseLeavesTheFile()
    {
        QFETCH(int, companies);
        QFETCH(int, notes);
        QFETCH(bool, everyNote);
        QFETCH(QString, text);
        QStringList shown;
        const TNotesMessagesShown recording(shown);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Noter.vtr"));
        auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
        auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
        QVERIFY(root);
        notesbuild::AddGroupCompanies(*root, companies, 1);
        notesbuild::GiveGroupNotes(*root, notes, 1);
        QVERIFY(TDefaultStorageManager::SaveDocument(root, path));
        const QByteArray before = ReadAll(path);
        std::vector<TSumNote*> sums = GetVnNoteManager(*root)->Notes().SumNotes();
        if (!everyNote)
            sums.erase(sums.begin(), sums.end() - 1);
        for (TSumNote* sum : sums) {
            auto* member = dynamic_cast<TTextGroup*>(sum->Members().front()->Group(0));
            QVERIFY(member);
            member->SetText(text);
        }
        root->SetModified(true);
        QVERIFY(!root->SaveDocument(false, false));
        QTEST(shown.join(u'\n'), "message");
        root->UnlockDocumentFile();
        QVERIFY(ReadAll(path) == before);
    }

    // A save short of memory ends with 6177, not the program: the file on disk stays as it was,
    // byte for byte, the group stays open with its change still to save, and with memory back the
    // same key saves it. The failure is made where an address-space limit strikes a large save
    // (see platform/FaultPoints.h), each on its own thread: the notes' writer growing a note's
    // text, a worker deflating the notes as they are written, a helper deflating the other entries,
    // and zlib's own allocation for a deflating stream, which answers with an error code (not an
    // exception) that is no fault of the data.
    void aSaveShortOfMemoryKeepsTheFileAndTheGroup_data()
    {
        QTest::addColumn<int>("point");
        QTest::newRow("a note's text growing") << int(vn::FaultPoint::NoteTextGrowth);
        QTest::newRow("the notes deflated by a worker") << int(vn::FaultPoint::DeflateAsWritten);
        QTest::newRow("the other entries deflated by a helper") << int(vn::FaultPoint::DeflateAheadHelper);
        QTest::newRow("zlib's allocation for a deflating stream") << int(vn::FaultPoint::DeflateStreamMemory);
    }
    void aSaveShortOfMemoryKeepsTheFileAndTheGroup()
    {
        QFETCH(int, point);
        const auto fault = vn::FaultPoint(point);
        if (fault == vn::FaultPoint::DeflateAheadHelper && std::thread::hardware_concurrency() < 2)
            QSKIP("one core: the archive's entries are deflated without a helper");
        constexpr int kCompanies = 3, kNotes = 2;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Noter.vtr"));
        QVERIFY(SaveGroupWithNotes(path, kCompanies, kNotes));
        const auto disarm = qScopeGuard([] { vn::DisarmFaults(); });
        CtrlSShortOfMemoryKeepsTheFileAndTheGroup(
            path,
            [fault] {
                vn::DisarmFaults();
                vn::ArmFault(fault);
            },
            [] {});
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(vn::FaultsRaised(fault), 1);
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        auto* root = OpenVnGroup(*created, path);
        QVERIFY(root);
        QCOMPARE(root->FindCompanyList()->GetParentCompany()->Name(), QStringLiteral("Endret AS"));
        QCOMPARE(int(GetVnNoteManager(*root)->Notes().SumNotes().size()), kNotes);
        root->UnlockDocumentFile();
    }

    // The same under a real limit of address space, which strikes wherever the save's memory runs
    // out and on whichever thread, not where a test says: a note of a table of 300 000 rows of
    // empty cells is some 26 MB of notes text (the 277 MB of 3 190 000 such rows is 87 bytes a
    // row; 87 x 300 000 = 26.1 MB), and the save is left 8 MB of address space over what the
    // process holds, less than a third of that text alone.
    void aSaveUnderAnAddressSpaceLimitKeepsTheFileAndTheGroup()
    {
        if (vntest::kSanitizerAllocator)
            QSKIP("a sanitizer's allocator reserves its shadow and pools ahead: a limit of address space fails "
                  "the sanitizer, not the save");
        constexpr int kRows = 300000;
        constexpr qint64 kLeftMb = 8;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Stor note.vtr"));
        {
            auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
            auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
            QVERIFY(root);
            notesbuild::AddGroupCompanies(*root, 1, 1);
            notesbuild::GiveShapedNote(*root, kRows, QString(), 0);
            QVERIFY(TDefaultStorageManager::SaveDocument(root, path));
            root->UnlockDocumentFile();
        }
        rlimit unlimited{};
        QCOMPARE(getrlimit(RLIMIT_AS, &unlimited), 0);
        const auto lift = [unlimited] { setrlimit(RLIMIT_AS, &unlimited); };
        const auto liftAtTheEnd = qScopeGuard(lift);
        CtrlSShortOfMemoryKeepsTheFileAndTheGroup(
            path,
            [unlimited] {
                const qint64 heldMb = MemoryMb("VmSize:");
                const rlimit limited{rlim_t(heldMb + kLeftMb) << 20, unlimited.rlim_max};
                QVERIFY(heldMb > 0 && setrlimit(RLIMIT_AS, &limited) == 0);
            },
            lift);
        if (QTest::currentTestFailed())
            return;
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        auto* root = OpenVnGroup(*created, path);
        QVERIFY(root);
        QCOMPARE(root->FindCompanyList()->GetParentCompany()->Name(), QStringLiteral("Endret AS"));
        const std::vector<TSumNote*> sums = GetVnNoteManager(*root)->Notes().SumNotes();
        QCOMPARE(int(sums.size()), 1);
        QVERIFY(!sums.front()->Members().empty());
        auto* table = dynamic_cast<TListGroup*>(sums.front()->Members().front()->Group(2));
        QVERIFY(table);
        QCOMPARE(table->RowCount(), kRows);
        root->UnlockDocumentFile();
    }

    // The largest note the open reads, a table of 3 190 000 rows of empty cells (277 MB of notes
    // text), saves in a program held to 1.5 GB of address space: the save measures what the open
    // would read in the parts of the note's text, not in a second copy of it, and the deflated
    // pieces keep what they deflated to, not the room zlib asked for. Before, such a save reserved
    // some 2 GB (1 035 MB of it resident) and was refused with 6177. The file is opened and saved
    // in a program of its own (this executable again), as a user opens it, so that only what the
    // open and the save take is counted.
    void theLargestNoteSavesUnderAnAddressSpaceLimit()
    {
        if (vntest::kSanitizerAllocator)
            QSKIP("a sanitizer's allocator reserves its shadow and pools ahead: a limit of address space fails "
                  "the sanitizer, not the save");
        constexpr qint64 kLimitMb = 1536;
        constexpr int kRows = 3190000;
        const QString opened = qEnvironmentVariable("VN_TEST_SAVE_UNDER_ADDRESS_LIMIT");
        if (opened.isEmpty()) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("Stor note.vtr"));
            {
                auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
                auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
                QVERIFY(root);
                notesbuild::AddGroupCompanies(*root, 1, 1);
                notesbuild::GiveShapedNote(*root, kRows, QString(), 0);
                QVERIFY(TDefaultStorageManager::SaveDocument(root, path));
                root->UnlockDocumentFile();
            }
            QProcess child;
            child.setProcessChannelMode(QProcess::MergedChannels);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("VN_TEST_SAVE_UNDER_ADDRESS_LIMIT"), path);
            child.setProcessEnvironment(environment);
            child.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(metaObject()->className()), QString::fromLatin1(QTest::currentTestFunction())});
            const bool finished = child.waitForFinished(600000);
            const QByteArray output = child.readAll();
            QVERIFY2(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                         && output.contains("PASS   : "),
                     output.constData());
            for (const QByteArray& line : output.split('\n')) {
                if (line.contains("address space at most"))
                    qInfo("%s", line.constData());
            }
            return;
        }
        // The child: the group opened as the user opens it, then saved under the limit.
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        TVnRoot* root = OpenVnGroup(*created, opened);
        QVERIFY(root);
        const qint64 heldMb = MemoryMb("VmSize:");
        QVERIFY2(heldMb > 0 && heldMb < kLimitMb, qPrintable(QString::number(heldMb)));
        rlimit unlimited{};
        QCOMPARE(getrlimit(RLIMIT_AS, &unlimited), 0);
        const rlimit limited{rlim_t(kLimitMb) << 20, unlimited.rlim_max};
        QCOMPARE(setrlimit(RLIMIT_AS, &limited), 0);
        const QString again = QFileInfo(opened).absolutePath() + QStringLiteral("/Lagret igjen.vtr");
        bool saved = false;
        QString failure;
        try {
            saved = TDefaultStorageManager::SaveDocument(root, again);
        } catch (const std::bad_alloc&) {
            failure = QStringLiteral("short of memory");
        } catch (const Exception& e) {
            failure = e.Message();
        }
        const qint64 peakMb = MemoryMb("VmPeak:");
        setrlimit(RLIMIT_AS, &unlimited);
        qInfo("the save of %d rows: address space at most %lld MB, resident at most %lld MB", kRows, peakMb,
              PeakMemoryMb());
        QVERIFY2(saved, qPrintable(failure + QStringLiteral(" at %1 MB held, %2 MB at the peak").arg(heldMb).arg(peakMb)));
        root->UnlockDocumentFile();
        created.reset();
        // The file saved under the limit holds the whole table.
        auto reading = TProtoPlatForm::Create<GroupFileApp>();
        TVnRoot* reopened = OpenVnGroup(*reading, again);
        QVERIFY(reopened);
        const std::vector<TSumNote*> sums = GetVnNoteManager(*reopened)->Notes().SumNotes();
        QCOMPARE(int(sums.size()), 1);
        auto* table = dynamic_cast<TListGroup*>(sums.front()->Members().front()->Group(2));
        QVERIFY(table);
        QCOMPARE(table->RowCount(), kRows);
        reopened->UnlockDocumentFile();
    }

    // Notes the open cannot unpack (damaged in the archive by one byte, deflated or stored as they
    // are (method 0), a local header at odds with the archive's directory, or larger than it
    // reads) refuse only themselves: the group opens without them and says so once, in its own
    // words (6172, 6174), without the lower layers' text. Its other work is kept: Ctrl+S and
    // "Spara som" save it, and both files hold the notes entry as the file stored it, byte for
    // byte with its checksum and sizes, so the next open refuses damaged data again and reads
    // notes whose data are sound.
    void notesTheOpenCannotUnpackStayInTheFile_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("damaged in the archive") << QStringLiteral("data");
        QTest::newRow("stored as they are, damaged") << QStringLiteral("method 0");
        QTest::newRow("local header at odds with the directory") << QStringLiteral("local header");
        QTest::newRow("larger than the open reads") << QString();
    }
    void notesTheOpenCannotUnpackStayInTheFile()
    {
        QFETCH(QString, damage);
        // Damaged data, not only a damaged header, are refused again at every later open.
        const bool refusedAgain = damage == u"data" || damage == u"method 0";
        constexpr int kCompanies = 3, kNotes = 2;
        const qint64 programBound = NotesEntryBound();
        const auto restoreBound = qScopeGuard([programBound] { SetNotesEntryBound(programBound); });
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Noter.vtr"));
        const QString other = dir.filePath(QStringLiteral("Kopi.vtr"));
        QVERIFY(SaveGroupWithNotes(path, kCompanies, kNotes));
        const QByteArray notes = NotesEntryBytes(path);
        QVERIFY(notes.size() > 1000);
        if (damage == u"method 0")
            StoreNotesAsTheyAre(path);
        if (!damage.isEmpty()) {
            QString name;
            OpenGroupArchive(path, name)->Close();
            QByteArray file = ReadAll(path);
            if (damage == u"local header")
                QVERIFY(vntest::SetZipEntrySize(file, name.toUtf8(), 123, vntest::ZipSizeField::LocalHeaderOnly));
            else
                QVERIFY(vntest::DamageZipEntryData(file, name.toUtf8(), 1));
            QVERIFY(vntest::WriteFileBytes(path, file));
        } else {
            SetNotesEntryBound(notes.size() - 1);
        }
        const TZipStoredEntry stored = StoredNotesEntry(path);
        QCOMPARE(stored.Method, quint16(damage == u"method 0" ? 0 : 8));
        QStringList shown;
        const TNotesMessagesShown recording(shown);
        GroupFileMessages messages;
        {
            auto created = TProtoPlatForm::Create<GroupFileApp>();
            QVERIFY(created);
            QMainWindow* main = PressCtrlO(*created, path);
            QVERIFY(main);
            TVnRoot* root = created->Group();
            QVERIFY2(root, qPrintable(messages.entries.join(u'\n')));
            QVERIFY2(messages.entries.isEmpty(), qPrintable(messages.entries.join(u'\n')));
            QCOMPARE(root->FindCompanyList()->GetChildCount(), kCompanies - 1);
            QCOMPARE(shown, QStringList{!damage.isEmpty() ? QStringLiteral("F3615 6172")
                                                         : QStringLiteral("F3615 6174 %1").arg(NotesEntryBound() >> 20)});
            QVERIFY(!GetVnNoteManager(*root));
            shown.clear();

            // Other work of the session, kept by Ctrl+S and by "Spara som".
            root->FindCompanyList()->GetParentCompany()->SetCompanyName(QStringLiteral("Endret AS"));
            root->SetModified(true);
            SaveThenSaveAs(main, *root, other, shown, messages);
            if (QTest::currentTestFailed())
                return;
        }
        for (const QString& file : {path, other}) {
            const TZipStoredEntry kept = StoredNotesEntry(file);
            QVERIFY2(kept.Packed == stored.Packed, qPrintable(file));
            QCOMPARE(kept.Crc, stored.Crc);
            QCOMPARE(kept.Size, stored.Size);
            QCOMPARE(kept.Method, stored.Method);
        }

        // Opened again, each file has the rest of the work; notes too large for that bound are
        // read whole at the program's, damaged ones are refused again as before.
        SetNotesEntryBound(programBound);
        for (const QString& file : {path, other}) {
            shown.clear();
            auto created = TProtoPlatForm::Create<GroupFileApp>();
            auto* root = OpenVnGroup(*created, file);
            QVERIFY(root);
            QCOMPARE(root->FindCompanyList()->GetParentCompany()->Name(), QStringLiteral("Endret AS"));
            if (refusedAgain) {
                QCOMPARE(shown, QStringList{QStringLiteral("F3615 6172")});
                QVERIFY(!GetVnNoteManager(*root));
            } else {
                QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
                QCOMPARE(int(GetVnNoteManager(*root)->Notes().SumNotes().size()), kNotes);
                QVERIFY(YearbookEntry(*root) == notes);
            }
            root->UnlockDocumentFile();
        }
    }

    // Notes that cannot be read even as the file stores them (here under an encryption the
    // program does not write, with another password) cannot be written back: the open says that a
    // save loses them (6175), and Ctrl+S asks first (6176). No keeps the file as it was; Yes saves
    // the group without them, and the next open has nothing to say about notes.
    void notesNotEvenReadAsStoredAreLostOnlyWhenTheUserSays()
    {
        if (!zip_encryption_method_supported(ZIP_EM_AES_256, 1))
            QSKIP("this libzip writes no AES encryption");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Noter.vtr"));
        QVERIFY(SaveGroupWithNotes(path, 3, 2));
        const QByteArray notes = NotesEntryBytes(path);
        {
            QString name;
            OpenGroupArchive(path, name)->Close();
            int error = 0;
            zip_t* za = zip_open(QFile::encodeName(path).constData(), 0, &error);
            QVERIFY(za);
            const zip_int64_t index = zip_name_locate(za, name.toUtf8().constData(), 0);
            QVERIFY(index >= 0);
            zip_source_t* source = zip_source_buffer(za, notes.constData(), zip_uint64_t(notes.size()), 0);
            QCOMPARE(zip_file_replace(za, zip_uint64_t(index), source, 0), 0);
            QCOMPARE(zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_AES_256, "Annet"), 0);
            QCOMPARE(zip_close(za), 0);
        }
        const QByteArray before = ReadAll(path);
        QStringList shown;
        const TNotesMessagesShown recording(shown);
        GroupFileMessages messages;
        TGroupQuestionHandler asked = SetGroupQuestionHandler([&messages](const TGroupQuestion& question) {
            messages.entries << QStringLiteral("?%1").arg(question.Number);
            return messages.answers.isEmpty() ? kNo : messages.answers.takeFirst();
        });
        const auto restoreQuestions = qScopeGuard([&asked] { SetGroupQuestionHandler(std::move(asked)); });
        {
            auto created = TProtoPlatForm::Create<GroupFileApp>();
            QVERIFY(created);
            QMainWindow* main = PressCtrlO(*created, path);
            QVERIFY(main);
            TVnRoot* root = created->Group();
            QVERIFY2(root, qPrintable(messages.entries.join(u'\n')));
            QCOMPARE(shown, QStringList{QStringLiteral("F3615 6175")});
            QVERIFY(!GetVnNoteManager(*root));
            shown.clear();
            root->FindCompanyList()->GetParentCompany()->SetCompanyName(QStringLiteral("Endret AS"));
            root->SetModified(true);
            VnResourceDataModule().UpdateActions();
            QTest::keyClick(main, Qt::Key_S, Qt::ControlModifier);
            RunIdlePasses();
            QCOMPARE(messages.entries, QStringList{QStringLiteral("?6176")});
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
            QVERIFY(root->GetModified());
            root->UnlockDocumentFile();
            QVERIFY(ReadAll(path) == before);
            root->LockDocumentFile();
            messages.entries.clear();
            messages.answers = {kYes};
            QTest::keyClick(main, Qt::Key_S, Qt::ControlModifier);
            RunIdlePasses();
            QCOMPARE(messages.entries, QStringList{QStringLiteral("?6176")});
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
            QVERIFY(!root->GetModified());
            root->UnlockDocumentFile();
        }
        messages.entries.clear();
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        auto* root = OpenVnGroup(*created, path);
        QVERIFY(root);
        QCOMPARE(root->FindCompanyList()->GetParentCompany()->Name(), QStringLiteral("Endret AS"));
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
        QVERIFY2(messages.entries.isEmpty(), qPrintable(messages.entries.join(u'\n')));
    }

    // The program's own save is read by its open however well the notes pack: one company with
    // 20 notes of 40 000 identical rows ("Post", 0, 0) writes some 78 MB of notes XML packed some
    // 300 to 1, which the rule for zip entries of unknown origin would refuse. Opened with Ctrl+O,
    // the group has its 20 notes, every row of them.
    void notesThatPackWellOpenAsSaved()
    {
        constexpr int kNotes = 20, kRows = 40000;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Like.vtr"));
        {
            auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
            auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
            QVERIFY(root);
            notesbuild::AddGroupCompanies(*root, 1, 1);
            notesbuild::GiveGroupNotes(*root, kNotes, kRows, notesbuild::TNoteShape::Identical);
            QVERIFY(TDefaultStorageManager::SaveDocument(root, path));
            root->UnlockDocumentFile();
        }
        const TZipStoredEntry stored = StoredNotesEntry(path);
        QVERIFY2(stored.Size > qint64(64) << 20 && stored.Size > 100 * stored.Packed.size(),
                 qPrintable(QStringLiteral("%1 bytes packed to %2").arg(stored.Size).arg(stored.Packed.size())));
        QStringList shown;
        const TNotesMessagesShown recording(shown);
        GroupFileMessages messages;
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        QVERIFY(created);
        created->dialogName = path;
        QWidget* main = created->MainForm();
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        VnResourceDataModule().UpdateActions();
        QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
        TVnRoot* root = created->Group();
        QVERIFY2(root, qPrintable(messages.entries.join(u'\n')));
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
        TVnNoteManager* manager = GetVnNoteManager(*root);
        QVERIFY(manager);
        const std::vector<TSumNote*> sums = manager->Notes().SumNotes();
        QCOMPARE(int(sums.size()), kNotes);
        for (TSumNote* sum : sums) {
            TNote* member = FindMember(*sum, QStringLiteral("900000000"));
            QVERIFY(member);
            auto* table = dynamic_cast<TListGroup*>(member->Group(2));
            QVERIFY(table);
            QCOMPARE(table->RowCount(), kRows);
            QCOMPARE(table->Grid()->GetCell(0, kRows - 1)->AsString(), QStringLiteral("Post"));
        }
    }

    // Notes past what the open reads, 320 MB of XML, are not unpacked whoever made the file (here a
    // text of counters, which packs some 5 to 1): the group opens without them and message 6174 says
    // so.
    void notesPastTheOpensBoundOpenWithoutThem()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Noter.vtr"));
        QVERIFY(SaveGroupWithNotes(path, 2, 1));
        {
            // Written to a file a megabyte at a time, and packed from there: never held whole.
            QString name;
            std::unique_ptr<IZipFile> zip = OpenGroupArchive(path, name);
            QVERIFY(!name.isEmpty());
            QTemporaryDir staged;
            QFile notes(staged.filePath(name));
            QVERIFY(notes.open(QIODevice::WriteOnly));
            qint64 line = 0;
            while (notes.size() <= NotesEntryBound()) {
                QByteArray lines;
                for (; lines.size() < 1 << 20; ++line)
                    lines += QByteArray::number(line).rightJustified(9, '0') + '\n';
                QVERIFY(notes.write(lines) == lines.size());
            }
            notes.close();
            zip->AddFileRelative(name, staged.path());
            zip->Close();
        }
        QStringList shown;
        const TNotesMessagesShown recording(shown);
        GroupFileMessages messages;
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        auto* root = OpenVnGroup(*created, dir.filePath(QStringLiteral("Noter.vtr")));
        QVERIFY2(root, qPrintable(messages.entries.join(u'\n')));
        QVERIFY2(messages.entries.isEmpty(), qPrintable(messages.entries.join(u'\n')));
        QCOMPARE(root->FindCompanyList()->GetChildCount(), 1);
        QCOMPARE(shown, QStringList{QStringLiteral("F3615 6174 320")});
        QVERIFY(!GetVnNoteManager(*root));
    }

    // Notes that would take more memory than the open gives them are not read, whoever made the
    // file: the group opens without them, message 10763 says why, and a save writes them back as
    // they were.
    void notesPastTheMemoryTheOpenGivesThemOpenWithoutThem()
    {
        const qint64 programBound = NotesModelBound();
        const auto restoreBound = qScopeGuard([programBound] { SetNotesModelBound(programBound); });
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Noter.vtr"));
        QVERIFY(SaveGroupWithNotes(path, 3, 2));
        const QByteArray stored = NotesEntryBytes(path);
        qint64 memory = 0;
        {
            auto created = TProtoPlatForm::Create<GroupFileApp>();
            auto* root = OpenVnGroup(*created, dir.filePath(QStringLiteral("Noter.vtr")));
            QVERIFY(root && GetVnNoteManager(*root));
            memory = GetVnNoteManager(*root)->OpenMemory();
        }
        // Half what the notes take: less than any open of them.
        SetNotesModelBound(memory / 2);
        QStringList shown;
        const TNotesMessagesShown recording(shown);
        GroupFileMessages messages;
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        auto* root = OpenVnGroup(*created, dir.filePath(QStringLiteral("Noter.vtr")));
        QVERIFY2(root, qPrintable(messages.entries.join(u'\n')));
        QCOMPARE(root->FindCompanyList()->GetChildCount(), 2);
        QVERIFY(!GetVnNoteManager(*root));
        // The user is told the notes were not read and stay in the file; the memory they would
        // have taken (6178) goes to the log.
        QCOMPARE(shown, QStringList{QStringLiteral("F3615 10763")});
        shown.clear();
        root->SetModified(true);
        QVERIFY(root->SaveDocument(false, false));
        root->UnlockDocumentFile();
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
        QVERIFY(NotesEntryBytes(path) == stored);
    }

    // Cancelled while its notes are read, the open leaves no group and reports nothing: the user's
    // cancel is no damage to the notes.
    void cancelWhileReadingNotes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Noter.vtr"));
        {
            auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
            auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
            QVERIFY(root);
            notesbuild::AddGroupCompanies(*root, 3, 1);
            notesbuild::GiveGroupNotes(*root, 4, 3);
            QVERIFY(TDefaultStorageManager::SaveDocument(root, path));
            root->UnlockDocumentFile();
        }
        InstallWorkProgressWindow();
        SetWorkProgressTiming(0, 0);
        QStringList shown;
        const TNotesMessagesShown recording(shown);
        const auto restore = qScopeGuard([&] {
            SetWorkProgressWindowFactory(nullptr);
            SetWorkProgressTiming(500, 50);
        });
        GroupFileMessages messages;
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        QVERIFY(created);
        bool clicked = false;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* text = top->findChild<QLabel*>(QStringLiteral("WorkProgressText"));
                if (!clicked && top->isVisible() && text && text->text() == u"Leser notene") {
                    clicked = true;
                    QTest::mouseClick(top->findChild<QPushButton*>(QStringLiteral("WorkProgressCancel")), Qt::LeftButton);
                }
            }
        });
        watch.start();
        QVERIFY(!created->OpenGroupFile(QStringLiteral("Noter.vtr"), dir.path(), QString()));
        watch.stop();
        QVERIFY(clicked);
        QCOMPARE(created->Count(), 0);
        QVERIFY2(messages.entries.isEmpty(), qPrintable(messages.entries.join(u'\n')));
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
    }

    // A group grown by ordinary work: 300 companies, each with 20 notes of a text, a header and a
    // table of 50 rows, attached as a merge attaches them and saved by the program's save, opens
    // with every note and the sums as they were. The save adds to the program a few times what it
    // writes, not a tree of the whole notes, and so does the open.
    void largeGroupWithNotesSavesAndOpensWhole()
    {
        constexpr int kCompanies = 300, kNotes = 20, kRows = 50;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Noter.vtr"));
        qint64 saveAdded = 0;
        {
            auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
            auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
            QVERIFY(root);
            notesbuild::AddGroupCompanies(*root, kCompanies, 1);
            notesbuild::GiveGroupNotes(*root, kNotes, kRows);
            ResetPeakMemory();
            const qint64 before = MemoryMb("VmRSS:");
            QVERIFY(TDefaultStorageManager::SaveDocument(root, path));
            saveAdded = PeakMemoryMb() - before;
            root->UnlockDocumentFile();
        }

        // Some 50 MB of notes in a file of 2 MB, more than one document may take to read.
        const QByteArray notes = NotesEntryBytes(path);
        GroupFileMessages messages;
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        ResetPeakMemory();
        const qint64 before = MemoryMb("VmRSS:");
        auto* root = OpenVnGroup(*created, dir.filePath(QStringLiteral("Noter.vtr")));
        const qint64 openAdded = PeakMemoryMb() - before;
        QVERIFY2(root, qPrintable(messages.entries.join(u'\n')));
        QVERIFY2(messages.entries.isEmpty(), qPrintable(messages.entries.join(u'\n')));
        // Read, the notes are their model: their text is held no longer.
        QVERIFY(root->KeptPayload(QStringLiteral("VnNotesArchiveEntry")).isEmpty());
        QVERIFY2(notes.size() > 45 << 20 && QFileInfo(path).size() < 4 << 20,
                 qPrintable(QStringLiteral("%1 bytes of notes, file %2").arg(notes.size()).arg(QFileInfo(path).size())));
        QVERIFY(!vn::FitsDocumentMemory(notes));
        TVnNoteManager* manager = GetVnNoteManager(*root);
        const std::vector<TSumNote*> sums = manager->Notes().SumNotes();
        QCOMPARE(int(sums.size()), kNotes);
        for (TSumNote* sum : sums) {
            QCOMPARE(int(sum->Members().size()), kCompanies + 1);
            auto* table = dynamic_cast<TListGroup*>(sum->Group(2));
            QVERIFY(table);
            // The companies' rows of the same text make one row each.
            QCOMPARE(table->RowCount(), kRows);
            // 1 000 x (1 + 2 + ... + 300) x 50 rows + 300 x (0 + 1 + ... + 49)
            QCOMPARE(table->SumNode<TFloatMd>(1, nskSum)->GetValue(), 2257867500.0);
            // 300 x (0 + 1 + ... + 49)
            QCOMPARE(table->SumNode<TFloatMd>(2, nskSum)->GetValue(), 367500.0);
        }
        // Every cell of the last company's last note, as that company brought it.
        TNote* last = FindMember(*sums.back(), QString::number(900000000 + kCompanies - 1));
        QVERIFY(last);
        QCOMPARE(last->GetNoteName(), QStringLiteral("Note %1").arg(kNotes));
        auto* table = dynamic_cast<TListGroup*>(last->Group(2));
        QVERIFY(table);
        QCOMPARE(table->RowCount(), kRows);
        for (int r = 0; r < kRows; ++r) {
            QCOMPARE(table->Grid()->GetCell(0, r)->AsString(), QStringLiteral("Post %1").arg(r + 1));
            QCOMPARE(table->Grid()->GetCell(1, r)->AsFloat(), notesbuild::FirstAmount(kCompanies - 1, r));
            QCOMPARE(table->Grid()->GetCell(2, r)->AsFloat(), notesbuild::SecondAmount(kCompanies - 1, r));
        }
        // Written again, the notes are the bytes read.
        QVERIFY(YearbookEntry(*root) == notes);
        const qint64 notesMb = notes.size() >> 20;
        // A sanitizer's shadow and quarantine count in the peak: the bound is the optimised build's.
        if (!vntest::kSanitizerAllocator)
            QVERIFY2(saveAdded < 4 * notesMb && openAdded < 4 * notesMb,
                     qPrintable(QStringLiteral("%1 MB of notes: the save added %2 MB, the open %3 MB")
                                    .arg(notesMb).arg(saveAdded).arg(openAdded)));
    }

    // A group of the program's own whose sum notes are larger than one document takes is saved by
    // Ctrl+S and by "Spara som" and opens again with every note: the save measures a sum note as
    // the open reads it, apart from its tables' cells, which the open reads from the text.
    // - 300 companies, each with a note of a table of 1 000 rows: some 40 MB of notes XML, one sum
    //   note with its 300 members;
    // - one sum note of some 100 MB of XML: 2 companies, each with a note of 400 000 rows.
    void sumNotesLargerThanADocumentSaveAndOpen_data()
    {
        QTest::addColumn<int>("companies");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("notesMb");
        QTest::newRow("300 companies of 1 000 rows") << 300 << 1000 << 36;
        QTest::newRow("a sum note of 100 MB") << 2 << 400000 << 100;
    }
    void sumNotesLargerThanADocumentSaveAndOpen()
    {
        QFETCH(int, companies);
        QFETCH(int, rows);
        QFETCH(int, notesMb);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Noter.vtr"));
        const QString other = dir.filePath(QStringLiteral("Kopi.vtr"));
        QStringList shown;
        const TNotesMessagesShown recording(shown);
        {
            auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
            auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
            QVERIFY(root);
            notesbuild::AddGroupCompanies(*root, companies, 1);
            notesbuild::GiveGroupNotes(*root, 1, rows);
            QVERIFY2(TDefaultStorageManager::SaveDocument(root, path), qPrintable(shown.join(u'\n')));
            root->UnlockDocumentFile();
        }
        const QByteArray notes = NotesEntryBytes(path);
        QVERIFY2(notes.size() > qsizetype(notesMb) << 20 && !vn::FitsDocumentMemory(notes),
                 qPrintable(QStringLiteral("%1 bytes of notes").arg(notes.size())));
        // The sum note, every member and every row, the last company's as it brought them.
        const auto everyNote = [&](TVnRoot& root) {
            TVnNoteManager* manager = GetVnNoteManager(root);
            QVERIFY(manager);
            const std::vector<TSumNote*> sums = manager->Notes().SumNotes();
            QCOMPARE(int(sums.size()), 1);
            // Each company's note, and the group's adjustments.
            QCOMPARE(int(sums.front()->Members().size()), companies + 1);
            for (TNote* member : sums.front()->Members()) {
                auto* table = member->Adjust() ? nullptr : dynamic_cast<TListGroup*>(member->Group(2));
                QVERIFY(table || member->Adjust());
                QCOMPARE(table ? table->RowCount() : rows, rows);
            }
            TNote* last = FindMember(*sums.front(), QString::number(900000000 + companies - 1));
            QVERIFY(last);
            auto* table = dynamic_cast<TListGroup*>(last->Group(2));
            QCOMPARE(table->Grid()->GetCell(0, rows - 1)->AsString(), QStringLiteral("Post %1").arg(rows));
            QCOMPARE(table->Grid()->GetCell(1, rows - 1)->AsFloat(), notesbuild::FirstAmount(companies - 1, rows - 1));
            QCOMPARE(table->Grid()->GetCell(2, rows - 1)->AsFloat(), notesbuild::SecondAmount(companies - 1, rows - 1));
        };
        GroupFileMessages messages;
        {
            auto created = TProtoPlatForm::Create<GroupFileApp>();
            QVERIFY(created);
            QMainWindow* main = PressCtrlO(*created, path);
            QVERIFY(main);
            TVnRoot* root = created->Group();
            QVERIFY2(root, qPrintable(messages.entries.join(u'\n')));
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
            everyNote(*root);
            if (QTest::currentTestFailed())
                return;
            // Marked changed, the group is written again, its notes with it.
            root->SetModified(true);
            SaveThenSaveAs(main, *root, other, shown, messages);
            if (QTest::currentTestFailed())
                return;
        }
        // Both files hold the notes as read, byte for byte, and open with every one of them.
        QVERIFY(NotesEntryBytes(path) == notes);
        QVERIFY(NotesEntryBytes(other) == notes);
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        auto* root = OpenVnGroup(*created, other);
        QVERIFY2(root, qPrintable(messages.entries.join(u'\n')));
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
        everyNote(*root);
        root->UnlockDocumentFile();
    }

    // Notes whose model the open reads at the very edge of the memory it gives them save and open
    // again: the save measures them by the rule the open measures what it read (a table's lists of
    // cells as a read grows them, each key text as stored), not by one of its own that counts more.
    // The bound is set at what the open measured, so that a small group reaches it; the very large
    // shapes (millions of rows, a text of 33 000 000 "Ž") are in tests/bench/bench_notes_memory.
    // Each group is opened with Ctrl+O, changed, saved with Ctrl+S and "Spara som", and both files
    // open again with the note whole.
    void notesAtTheEdgeOfTheirBoundSaveAndOpenAgain_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("keyLength");
        QTest::newRow("rows of empty cells") << 20000 << 0;
        QTest::newRow("rows of long keys of their own") << 300 << 2000;
    }
    void notesAtTheEdgeOfTheirBoundSaveAndOpenAgain()
    {
        QFETCH(int, rows);
        QFETCH(int, keyLength);
        const qint64 programBound = NotesModelBound();
        const auto restoreBound = qScopeGuard([programBound] { SetNotesModelBound(programBound); });
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Noter.vtr"));
        const QString other = dir.filePath(QStringLiteral("Kopi.vtr"));
        {
            auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
            auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
            QVERIFY(root);
            notesbuild::AddGroupCompanies(*root, 1, 1);
            notesbuild::GiveShapedNote(*root, rows, QStringLiteral("Pant"), keyLength);
            QVERIFY(TDefaultStorageManager::SaveDocument(root, path));
            root->UnlockDocumentFile();
        }
        const auto noteWhole = [&](TVnRoot& root) {
            TVnNoteManager* manager = GetVnNoteManager(root);
            QVERIFY(manager);
            const std::vector<TSumNote*> sums = manager->Notes().SumNotes();
            QCOMPARE(int(sums.size()), 1);
            auto* table = dynamic_cast<TListGroup*>(sums.front()->Members().front()->Group(2));
            QVERIFY(table);
            QCOMPARE(table->RowCount(), rows);
            QCOMPARE(table->Grid()->GetCell(0, rows - 1)->AsString(),
                     keyLength ? QStringLiteral("%1").arg(rows - 1, keyLength, 10, QChar(u'0')) : QString());
        };
        qint64 measured = 0;
        {
            auto created = TProtoPlatForm::Create<GroupFileApp>();
            auto* root = OpenVnGroup(*created, path);
            QVERIFY(root);
            noteWhole(*root);
            measured = GetVnNoteManager(*root)->OpenMemory();
            root->UnlockDocumentFile();
        }
        SetNotesModelBound(measured);
        QStringList shown;
        const TNotesMessagesShown recording(shown);
        GroupFileMessages messages;
        {
            auto created = TProtoPlatForm::Create<GroupFileApp>();
            QMainWindow* main = PressCtrlO(*created, path);
            QVERIFY(main);
            TVnRoot* root = created->Group();
            QVERIFY2(root, qPrintable(messages.entries.join(u'\n')));
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
            noteWhole(*root);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(GetVnNoteManager(*root)->OpenMemory(), measured);
            root->SetModified(true);
            SaveThenSaveAs(main, *root, other, shown, messages);
            if (QTest::currentTestFailed())
                return;
        }
        for (const QString& saved : {path, other}) {
            auto created = TProtoPlatForm::Create<GroupFileApp>();
            auto* root = OpenVnGroup(*created, saved);
            QVERIFY2(root, qPrintable(messages.entries.join(u'\n')));
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
            noteWhole(*root);
            root->UnlockDocumentFile();
        }
    }

    void showDragSaveAndPrint()
    {
        // The printouts' renderers first; the file printers then take the place of the system's.
        RegisterReports();
        RegisterReportsUi();
        FilePrinterFixture files;
        files.Catalog->Printers = {FilePrinter(QStringLiteral("Office"))};
        files.Catalog->Default = QStringLiteral("Office");
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        TZOLSettings& store = TZOLSettings::GetInstance();
        store.WriteBool(kPrinterPrefsSection, QStringLiteral("UseWinDefault"), false, false);
        store.WriteString(kPrinterPrefsSection, QStringLiteral("Device"), false, QStringLiteral("Office"));
        store.WriteString(kPrinterPrefsSection, QStringLiteral("Driver"), false, QStringLiteral("Generic PDF"));
        store.WriteString(kPrinterPrefsSection, QStringLiteral("Port"), false, QStringLiteral("CUPS"));
        QVERIFY(CreatePrinterObjects());
        YearbookGiveNotes(*group.Root());
        QWidget* main = group.Windows()->MainForm();
        main->resize(1200, 700);
        main->show();

        // The balance sheet shows the pledged-assets note under its special row.
        TVnYearbookNotesForm* view = YearbookView(group, 1);
        QVERIFY(view);
        QTreeWidgetItem* heading = YearbookFind(view->RowsTree(), QStringLiteral("Ställda säkerheter och ansvarsförbindelser"));
        QVERIFY(heading);
        QCOMPARE(heading->child(0)->text(0), QStringLiteral("Ställda säkerheter"));
        QCOMPARE(heading->child(0)->child(0)->text(0), kYearbookPledgedNote);
        QVERIFY(!YearbookFind(view->UnconnectedTree(), kYearbookPledgedNote));
        QVERIFY(YearbookFind(view->UnconnectedTree(), kYearbookFlowNote));
        main->grab().save(vntest::GrabPath(QStringLiteral("notes2-balance.png")));

        // A company note dragged onto a cash-flow row gets a sum note of its own there.
        view = YearbookView(group, 2);
        QTreeWidgetItem* row = nullptr;
        for (QTreeWidgetItemIterator it(view->RowsTree()); *it && !row; ++it)
            if ((*it)->parent())
                row = *it;
        QVERIFY(row);
        const QString rowCaption = row->text(0);
        QTreeWidgetItem* sumItem = YearbookFind(view->UnconnectedTree(), kYearbookFlowNote);
        QTreeWidgetItem* member = nullptr;
        QTreeWidgetItem* adjustment = nullptr;
        for (int i = 0; i < sumItem->childCount(); ++i)
            (TVnYearbookNotesForm::NoteOf(sumItem->child(i))->Adjust() ? adjustment : member) = sumItem->child(i);
        QVERIFY(member && adjustment);
        // The adjustment note stays with its sum note.
        QVERIFY(!view->DragNote(adjustment, row));
        QVERIFY(view->DragNote(member, row));
        row = YearbookFind(view->RowsTree(), rowCaption);
        QVERIFY(row && row->childCount() > 0);
        auto* made = dynamic_cast<TSumNote*>(TVnYearbookNotesForm::NoteOf(row->child(row->childCount() - 1)));
        QVERIFY(made);
        QCOMPARE(made->GetNoteName(), kYearbookFlowNote);
        QCOMPARE(made->RowGuids().size(), 1);
        main->grab().save(vntest::GrabPath(QStringLiteral("notes2-cashflow.png")));

        // Saved and opened again, the group file holds the same notes.
        const QByteArray entry = YearbookEntry(*group.Root());
        QVERIFY(entry.contains(kYearbookFlowNote.toUtf8()) || entry.contains(kYearbookFlowNote.toLatin1()));
        QTemporaryDir dir;
        QVERIFY(TDefaultStorageManager::SaveDocument(group.Root(), dir.filePath(QStringLiteral("Noter.vtr"))));
        group.App->CloseAllDocuments(true);
        QVERIFY(group.App->OpenGroupFile(QStringLiteral("Noter.vtr"), dir.path(), QString()));
        group.RunQueue();
        QVERIFY(group.Root());
        QVERIFY(FindYearbookNotesDoc(*group.Root()));
        QCOMPARE(YearbookEntry(*group.Root()), entry);

        // The print command prints what the view shows to the file printer.
        view = YearbookView(group, 1);
        QVERIFY(view);
        TVnAction* print = group.Module.Action(QStringLiteral("PrintAction"));
        print->Update();
        QVERIFY(print->isEnabled());
        print->trigger();
        const QString printed = PdfText(files.Catalog->OutputFile(QStringLiteral("Office"), 1));
        for (const QString& expected : {QStringLiteral("Noter per rad i balansen"), QStringLiteral("Ställda säkerheter"),
                                        kYearbookPledgedNote})
            QVERIFY2(printed.contains(expected), qPrintable(expected + u'\n' + printed + files.Messages->shown.join(u'\n')));
    }

    // The view's commands make, change, remove and restore notes through their dialogs.
    void editCreateRemoveAndRestore()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        YearbookGiveNotes(*group.Root());
        QWidget* main = group.Windows()->MainForm();
        main->resize(1200, 700);
        main->show();
        TVnYearbookNotesForm* view = YearbookView(group, 1);
        QVERIFY(view);

        // Statement rows with a group total show it.
        bool totals = false;
        for (QTreeWidgetItemIterator it(view->RowsTree()); *it; ++it)
            totals = totals || (!TVnYearbookNotesForm::NoteOf(*it) && !(*it)->text(2).isEmpty());
        QVERIFY(totals);

        vntest::RecordingDialogs dialogs;
        IMessageDialogs* previousDialogs = GetMessageDialogs();
        SetMessageDialogs(&dialogs);
        const auto restoreDialogs = qScopeGuard([previousDialogs] { SetMessageDialogs(previousDialogs); });

        // "Ändra markerad not..." on the sum note opens the sum-note dialog with its row; Cancel
        // leaves its connection as it was.
        QTreeWidgetItem* sumItem = YearbookFind(view->RowsTree(), kYearbookPledgedNote);
        QVERIFY(sumItem);
        view->RowsTree()->setFocus();
        view->RowsTree()->setCurrentItem(sumItem);
        QAction* edit = view->Action(QStringLiteral("Ändra markerad not..."));
        QVERIFY(edit && edit->isEnabled());
        bool shown = false;
        vntest::WhenModal<TSumNoteForm>([&](TSumNoteForm& form) {
            shown = true;
            QCOMPARE(form.windowTitle(), QStringLiteral("Summanot"));
            QCOMPARE(form.Rows()->count(), 1);
            QCOMPARE(form.Rows()->item(0)->text(), QStringLiteral("Ställda säkerheter"));
            form.grab().save(vntest::GrabPath(QStringLiteral("notes2-sumnote.png")));
            form.Tabs()->setCurrentIndex(1);
            auto* review = qobject_cast<TPreviewPanel*>(form.ReviewPage());
            QVERIFY(review);
            QCOMPARE(review->PageCount(), 1);
            form.grab().save(vntest::GrabPath(QStringLiteral("notes2-review.png")));

            // "&Koppla" chooses the rows: a heading of the balance sheet cannot take the note,
            // the second special row can.
            vntest::WhenModal<TSelectNoteRowsForm>([&](TSelectNoteRowsForm& rows) {
                QListWidgetItem* heading = rows.List()->item(2);
                QVERIFY(heading->data(Qt::UserRole).toString().isEmpty());
                heading->setSelected(true);
                rows.ItemClicked(heading);
                QCOMPARE(dialogs.shown, QStringList{QStringLiteral("kan inte koppla denna rad")});
                QVERIFY(!heading->isSelected());
                QListWidgetItem* last = rows.List()->item(rows.List()->count() - 1);
                QVERIFY(rows.List()->item(rows.List()->count() - 2)->isSelected());
                last->setSelected(true);
                rows.ItemClicked(last);
                rows.grab().save(vntest::GrabPath(QStringLiteral("notes2-rows.png")));
                rows.accept();
            });
            form.ConnectButtonClick();
            QCOMPARE(form.Rows()->count(), 2);
            QCOMPARE(form.Rows()->item(1)->text(), QStringLiteral("Ansvarsförbindelser"));
            QCOMPARE(static_cast<TSumNote&>(form.Note()).RowGuids().size(), 2);
            form.reject();
        });
        edit->trigger();
        QVERIFY(shown);
        sumItem = YearbookFind(view->RowsTree(), kYearbookPledgedNote);
        QCOMPARE(static_cast<TSumNote*>(TVnYearbookNotesForm::NoteOf(sumItem))->RowGuids().size(), 1);

        // A double click on the imported member opens it read-only (the notes are locked).
        QTreeWidgetItem* memberItem = sumItem->child(0);
        QVERIFY(!TVnYearbookNotesForm::NoteOf(memberItem)->Adjust());
        view->RowsTree()->setCurrentItem(memberItem);
        shown = false;
        vntest::WhenModal<TNoteForm>([&](TNoteForm& form) {
            shown = true;
            QVERIFY(form.Tabs()->isHidden());
            QVERIFY(form.findChild<QLineEdit*>()->isReadOnly());
            form.grab().save(vntest::GrabPath(QStringLiteral("notes2-note.png")));
            form.reject();
        });
        Q_EMIT view->RowsTree()->itemDoubleClicked(memberItem, 0);
        QVERIFY(shown);

        // "Skapa en ny not..." for the subsidiary adds its hand-made member to the sum note.
        sumItem = YearbookFind(view->RowsTree(), kYearbookPledgedNote);
        TSumNote* sumNote = static_cast<TSumNote*>(TVnYearbookNotesForm::NoteOf(sumItem));
        const size_t members = sumNote->Members().size();
        const std::vector<TYearbookCompany> companies = YearbookCompanies(*group.Root());
        QVERIFY(companies.size() >= 2);
        vntest::WhenModal<TChooseCompanyForm>([](TChooseCompanyForm& form) {
            form.List()->setCurrentRow(1);
            form.accept();
        });
        vntest::WhenModal<TChooseSumNotForm>([&](TChooseSumNotForm& form) {
            for (int i = 0; i < form.List()->count(); ++i) {
                if (form.List()->item(i)->text() == kYearbookPledgedNote)
                    form.List()->setCurrentRow(i);
            }
            form.OkButtonClick();
        });
        view->Action(QStringLiteral("Skapa en ny not..."))->trigger();
        QCOMPARE(sumNote->Members().size(), members + 1);
        TNote* added = FindMember(*sumNote, companies[1].Id);
        QVERIFY(added && added->NotImported());
        sumItem = YearbookFind(view->RowsTree(), kYearbookPledgedNote);
        QTreeWidgetItem* addedItem = nullptr;
        for (int i = 0; i < sumItem->childCount(); ++i) {
            if (TVnYearbookNotesForm::NoteOf(sumItem->child(i)) == added)
                addedItem = sumItem->child(i);
        }
        QVERIFY(addedItem);
        QCOMPARE(addedItem->text(1), companies[1].Name);

        // Removed, it leaves the view.
        group.Recorder.Questions.DefaultAnswer = kGroupAnswerYes;
        // The dialogs have just closed: the view's window takes the focus back before the tree
        // can hold it, and the actions follow the tree with the focus.
        view->activateWindow();
        QCoreApplication::processEvents();
        view->RowsTree()->setFocus();
        view->RowsTree()->setCurrentItem(addedItem);
        QAction* remove = view->Action(QStringLiteral("Ta bort markerad not..."));
        QTRY_VERIFY(remove->isEnabled());
        remove->trigger();
        // A hand-made note is deleted, not marked: the sum note no longer holds one for the company.
        sumItem = YearbookFind(view->RowsTree(), kYearbookPledgedNote);
        QVERIFY(sumItem);
        QVERIFY(!FindMember(*static_cast<TSumNote*>(TVnYearbookNotesForm::NoteOf(sumItem)), companies[1].Id));
        QCOMPARE(sumItem->childCount(), int(members));
        // Deleted, the hand-made note leaves nothing to restore; the view stays as it was.
        vntest::WhenModal<TRecoverNoteForm>([&](TRecoverNoteForm& form) {
            form.Companies()->setCurrentIndex(1);
            Q_EMIT form.Companies()->activated(1);
            QCOMPARE(form.List()->count(), 0);
            form.accept();
        });
        view->Action(QStringLiteral("Återställ borttagen not..."))->trigger();
        sumItem = YearbookFind(view->RowsTree(), kYearbookPledgedNote);
        QCOMPARE(sumItem->childCount(), int(members));
    }
};

VN_TEST_CLASS(TstVnYearbookNotes);
#include "tst_VnYearbookNotes.moc"
