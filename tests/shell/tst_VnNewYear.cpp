#include "ImportedGroup.h"
#include "ShellTesting.h"
#include "System/Base/modelview/MvValueNodes.h"
#include "System/Base/ui/WorkProgressWindow.h"
#include "framework/DefaultStorageManager.h"
#include "group/CompanyList.h"
#include "group/YearbookNotesHook.h"
#include "import/ui/ConvertYearForm.h"
#include "import/ui/ImportUiLibrary.h"
#include "notes/GroupNotesBuilder.h"
#include "notes/NoteListGroup.h"
#include "notes/NotesLibrary.h"
#include "shell/VnMainForm.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace shelltest;

// The new-year command of the main window rolls the group over through the wizard.
class VnNewYearTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
        RegisterImportUi();
        RegisterNotes();
    }
    void cleanupTestCase()
    {
        SetYearbookNotesFactory(nullptr);
        UnregisterGroupFileLibraries();
    }
    void init() { ResetGroupFileGlobals(); }

    void newYearFromTheMenu()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
        QVERIFY(root && main);
        QCOMPARE(root->GetCompanyList()->GetYearEnd(), u"31122010"_qs);
        group.Module.UpdateActions();
        QAction* item = group.Module.Action(QStringLiteral("NewYearAction"));
        QVERIFY(item && item->isEnabled());
        QString proposed;
        vntest::WhenModal<TConvertYearForm>([&proposed](TConvertYearForm& form) {
            QCOMPARE(form.Pages->currentWidget()->objectName(), u"FirstPage"_qs);
            form.NextButton->click();
            proposed = form.FYNewYearEdit->text();
            // Pictures of the wizard for a look by hand.
            if (qEnvironmentVariableIsSet("VN_LOOK_DIR"))
                form.grab().save(qEnvironmentVariable("VN_LOOK_DIR") + u"/NewYearWizard.png"_qs);
            form.FinishButton->click();
        });
        item->trigger();
        group.RunQueue();
        QCOMPARE(proposed, u"01012011-31122011"_qs);
        QCOMPARE(group.Root(), root);
        QCOMPARE(root->GetCompanyList()->GetYearStart(), u"01012011"_qs);
        QCOMPARE(root->GetCompanyList()->GetYearEnd(), u"31122011"_qs);
        // The rolled-over group is a new file and changed.
        QVERIFY(root->DocumentFileName().isEmpty());
        QVERIFY(root->GetModified());
    }

    // Cancelling the wizard changes nothing.
    void cancelledWizardKeepsTheYear()
    {
        ImportedGroup group({QStringLiteral("Sie1.se")});
        QVERIFY(group.Imported);
        vntest::WhenModal<TConvertYearForm>([](TConvertYearForm& form) { form.CancelButton->click(); });
        group.Module.UpdateActions();
        group.Module.Action(QStringLiteral("NewYearAction"))->trigger();
        QCOMPARE(group.Root()->GetCompanyList()->GetYearEnd(), u"31122010"_qs);
        QVERIFY(!group.Messages.entries.contains(u"?241"_qs));
    }

    // "Nytt år" of a group with year-end notes, from the main window's menu: the program answers
    // while it works (a timer set going before the command runs during the roll-over), the work's
    // window shows how far it has come and offers no cancel, as the group cannot stop halfway; and
    // each company's notes carry their closing amounts into the opening column, the sum notes
    // adding them up.
    void newYearOfNotesAnswersWhileItWorks()
    {
        constexpr int kCompanies = 3, kNotes = 4, kRows = 2;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Noter.vtr"));
        {
            auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
            auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
            QVERIFY(root);
            notesbuild::AddGroupCompanies(*root, kCompanies, 5);
            notesbuild::GiveGroupNotes(*root, kNotes, kRows, notesbuild::TNoteShape::Filed);
            QVERIFY(TDefaultStorageManager::SaveDocument(root, path));
            root->UnlockDocumentFile();
        }
        // As the main block installs it, shown at once and answering at every step.
        InstallWorkProgressWindow();
        SetWorkProgressTiming(0, 0);
        const auto restore = qScopeGuard([] {
            SetWorkProgressWindowFactory(nullptr);
            SetWorkProgressTiming(500, 50);
        });
        GroupFileMessages messages;
        auto created = TProtoPlatForm::Create<GroupFileApp>();
        QVERIFY(created);
        QMainWindow* main = PressCtrlO(*created, path);
        QVERIFY(main);
        TVnRoot* root = created->Group();
        QVERIFY2(root, qPrintable(messages.entries.join(u'\n')));
        TVnNoteManager* notes = GetVnNoteManager(*root);
        QVERIFY(notes);
        const std::vector<TSumNote*> sums = notes->Notes().SumNotes();
        QCOMPARE(int(sums.size()), kNotes);
        // Closing ("I år") 3 000.50 + row + 1 + 10.25 x company, opening ("I fjor") 2 000.75 + row
        // + company, companies 0 to 2, rows 0 and 1:
        // closing 3 001.50 + 3 002.50 + 3 011.75 + 3 012.75 + 3 022.00 + 3 023.00 = 18 073.50;
        // again as 6 x 3 000.50 + 3 x (1 + 2) + 2 x 10.25 x (0 + 1 + 2) = 18 003 + 9 + 61.50.
        // Opening 6 x 2 000.75 + 3 x (0 + 1) + 2 x (0 + 1 + 2) = 12 004.50 + 3 + 6 = 12 013.50.
        for (TSumNote* sum : sums) {
            auto* table = dynamic_cast<TListGroup*>(sum->Group(2));
            QVERIFY(table);
            QCOMPARE(table->SumNode<TFloatMd>(1, nskSum)->GetValue(), 18073.5);
            QCOMPARE(table->SumNode<TFloatMd>(2, nskSum)->GetValue(), 12013.5);
        }

        // What the work's window shows while the roll-over runs, seen from a timer that only
        // runs when the program handles its events.
        QStringList texts;
        QList<int> bar;
        int ticks = 0;
        bool cancelOffered = false;
        QImage look;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->objectName() != u"WorkProgressWindow" || !top->isVisible())
                    continue;
                ++ticks;
                const QString text = top->findChild<QLabel*>(QStringLiteral("WorkProgressText"))->text();
                if (texts.isEmpty() || texts.last() != text)
                    texts << text;
                bar << top->findChild<QProgressBar*>()->value();
                auto* cancel = top->findChild<QPushButton*>(QStringLiteral("WorkProgressCancel"));
                cancelOffered = cancelOffered || cancel->isVisible();
                if (text == u"Flytter notene til det nye året" && look.isNull())
                    look = top->grab().toImage();
            }
        });
        vntest::WhenModal<TConvertYearForm>([](TConvertYearForm& form) {
            form.NextButton->click();
            form.FinishButton->click();
        });
        VnResourceDataModule().UpdateActions();
        watch.start();
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Arkiv"),
                                      QStringLiteral("N&ytt räkenskapsår / Ny period...")));
        watch.stop();
        QCOMPARE(root->GetCompanyList()->GetYearStart(), u"01012022"_qs);
        QVERIFY2(ticks > 0, "the program handled no event while the year rolled over");
        QVERIFY2(texts.contains(u"Flytter notene til det nye året"_qs), qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(u"Nullstiller saldoene"_qs));
        QVERIFY(!cancelOffered);
        QVERIFY(std::is_sorted(bar.begin(), bar.end()));
        QVERIFY(!look.isNull());
        look.save(vntest::GrabPath(QStringLiteral("new-year-progress.png")));
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY(top->objectName() != u"WorkProgressWindow" || !top->isVisible());

        // Each member row's closing amount now stands in its opening column, the closing column
        // is empty, and the sum notes add up the moved amounts: opening 18 073.50, closing 0.
        for (TSumNote* sum : notes->Notes().SumNotes()) {
            for (int c = 0; c < kCompanies; ++c) {
                TNote* member = FindMember(*sum, QString::number(900000000 + c));
                QVERIFY(member);
                auto* table = dynamic_cast<TListGroup*>(member->Group(2));
                QVERIFY(table);
                QCOMPARE(table->RowCount(), kRows);
                for (int r = 0; r < kRows; ++r) {
                    QCOMPARE(table->Grid()->GetCell(0, r)->AsString(), QStringLiteral("Post %1").arg(r + 1));
                    QCOMPARE(table->Grid()->GetCell(1, r)->AsFloat(), 0.0);
                    QCOMPARE(table->Grid()->GetCell(2, r)->AsFloat(), notesbuild::FiledFirstAmount(c, r));
                }
                QCOMPARE(table->SumNode<TFloatMd>(1, nskSum)->GetValue(), 0.0);
            }
            auto* table = dynamic_cast<TListGroup*>(sum->Group(2));
            QCOMPARE(table->SumNode<TFloatMd>(1, nskSum)->GetValue(), 0.0);
            QCOMPARE(table->SumNode<TFloatMd>(2, nskSum)->GetValue(), 18073.5);
            // "Post 1": 3 001.50 + 3 011.75 + 3 022.00 = 9 035.25.
            QCOMPARE(table->Grid()->GetCell(0, 0)->AsString(), u"Post 1"_qs);
            QCOMPARE(table->Grid()->GetCell(2, 0)->AsFloat(), 9035.25);
        }
        QVERIFY(root->GetModified());
    }
};

VN_TEST_CLASS(VnNewYearTest);
#include "tst_VnNewYear.moc"
