#include "ImportedGroup.h"
#include "System/Base/ZolSettings.h"
#include "framework/DefaultStorageManager.h"
#include "framework/QovDocument.h"
#include "framework/ui/MonitorClasses.h"
#include "group/BalansAvsInd.h"
#include "group/CompanyList.h"
#include "group/JuridicalPerson.h"
#include "group/ResultatAvsInd.h"
#include "group/YearbookNotesHook.h"
#include "notes/NotesLibrary.h"
#include "notes/VnNoteManager.h"
#include "notes/ui/YearbookNotesForm.h"
#include "reports/ExportRtf.h"
#include "reports/data/DataProvider.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QBuffer>
#include <QComboBox>
#include <QTest>

using namespace shelltest;

namespace {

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
        SetYearbookNotesFactory(nullptr);
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init() { ResetGroupFileGlobals(); }

    void showDragSaveAndPrint()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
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
        main->grab().save(QStringLiteral("/tmp/notes2-balance.png"));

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
        main->grab().save(QStringLiteral("/tmp/notes2-cashflow.png"));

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

        // The print command is there for the view, and its page holds what the view shows.
        view = YearbookView(group, 1);
        QVERIFY(view);
        TVnAction* print = group.Module.Action(QStringLiteral("PrintAction"));
        print->Update();
        QVERIFY(print->isEnabled());
        auto page = MakeReport<TYearbookPrnPage>(std::make_shared<TDataProvider>(), 1, view->PrintLines());
        page->Generate();
        const QByteArray rtf = RtfDocument(*page);
        for (const QString& expected : {QStringLiteral("Noter per rad i balansen"), QStringLiteral("Ställda säkerheter"),
                                        kYearbookPledgedNote})
            QVERIFY2(rtf.contains(expected.toLatin1()) || QString::fromLatin1(rtf).contains(expected),
                     qPrintable(expected));
    }
};

VN_TEST_CLASS(TstVnYearbookNotes);
#include "tst_VnYearbookNotes.moc"
