/*
 * Drives one field note through the running application, from the form page to a printed PDF, in a
 * single long test. Each stage works on what the one before left: the note's sum replaces the
 * field value, the saved group is closed and opened again, and printing starts from the reopened
 * group. Modal dialogs are answered by handlers that must be queued before the action that opens
 * the dialog. The field note dialog, group services and message handler are set process-wide, so
 * setup and cleanup come in pairs, some per class and some inside the test.
 */
#include "FixtureProgramFolder.h"
#include "GroupFileTestSupport.h"
#include "common/DialogTesting.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoModelManager/DuzoFieldNoteList.h"
#include "Engines/DuzoModelManager/ui/DuzoModelManagerUiLibrary.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "Engines/DuzoModelManager/ui/FieldCtrl.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/ui/FieldNotesDlg.h"
#include "framework/DefaultStorageManager.h"
#include "framework/FieldNotesModelManager.h"
#include "framework/QovDocument.h"
#include "dc/ui/FormManager.h"
#include "dc/ui/FrameworkDcUiLibrary.h"
#include "framework/ui/MonitorClasses.h"
#include "framework/ui/WindowManager.h"
#include "reports/PdfExportSettings.h"
#include "reports/PdfTestSupport.h"
#include "reports/ReportsLibrary.h"
#include "reports/group/FieldNotePrintTree.h"
#include "reports/group/GroupPrintTree.h"
#include "reports/group/PrintDialogs.h"
#include "reports/group/PrintTreeFrame.h"
#include "reports/group/ReportsGroupLibrary.h"
#include "reports/ui/ReportsUiLibrary.h"
#include "shell/VnActions.h"
#include "shell/VnMainForm.h"
#include "shell/VnResourceDataModule.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace shelltest;

namespace {

// The form page shown in the main window's work area, and its field control of a name.
TDuzoView* ShownFormView()
{
    // Gives null when there is no window manager or when the active monitor is not a form manager,
    // so callers check the result before using it.
    TWindowManager* wm = TWindowManager::Current();
    auto* monitor = wm ? dynamic_cast<TFormManager*>(wm->ActiveMonitor()) : nullptr;
    return monitor ? monitor->CurrentView() : nullptr;
}

// Finds the item by object name, not by its visible text. A missing menu becomes an empty list, so
// it ends in the same null as a missing item.
QAction* BilagorItem(TVnApp& app, const char* name)
{
    QMenu* menu = app.MainForm()->Menu(QStringLiteral("&Bilagor"));
    for (QAction* item : menu ? menu->actions() : QList<QAction*>{})
        if (item->objectName() == QLatin1String(name))
            return item;
    return nullptr;
}

class NoteFormsApp : public TVnApp
{
public:
    NoteFormsApp() : TVnApp(QStringList{}) {}
    // Teardown runs before the TVnApp destructor starts, while the base object is still intact.
    ~NoteFormsApp() override { Teardown(); }
};

// The acquisition analysis is in use, so the attachment commands open their forms at once.
class NoteFormsServices : public IVnGroupServices
{
public:
    bool AcquisitionInUse(TVnRoot&) override { return true; }
};

} // namespace

// A field note on a field of a form page, as a user makes it: the attachment menu opens the page,
// Shift+F2 on the field opens the note, the group file keeps it, and the print tree prints it.
class TstVnFormFieldNotes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterReports();
        RegisterReportsUi();
        RegisterReportsGroup();
        // The parent window is looked up when a note is opened, not here, so the dialog belongs to
        // whichever window is active at that moment.
        SetFieldNoteDialog([](const IFieldNotePtr& note, TFieldNoteShowOptions& options, bool attached) {
            return ShowFieldNoteDialog(QApplication::activeWindow(), note, options, attached);
        });
    }
    void cleanupTestCase()
    {
        SetFieldNoteDialog({});
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init()
    {
        ResetGroupFileGlobals();
        RegisterQovDocument();
    }

    void noteOnAFormField()
    {
        FixtureProgramFolder program(vntest::FixturesDir() + QStringLiteral("/noteforms"));
        RegisterDuzoModelManagerUi();
        RegisterFrameworkDcUi();
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        QTemporaryDir dir;
        NoteFormsServices services;
        SetVnGroupServices(&services);
        auto app = TProtoPlatForm::Create<NoteFormsApp>();
        auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
        QVERIFY(root);
        app->SetCurrentRoot(root->RootId());
        TValuePath form;
        // The services above make no forms, so the test asks for instance 1 of WELCOME itself.
        // Only success matters; the path is not read afterwards.
        QVERIFY(DcLocateForm(root->RootId(), QStringLiteral("WELCOME"), 1, form));
        auto* wm = dynamic_cast<TWindowManager*>(app->WindowManager());
        // The field note callback takes the active window as parent, so the main window is shown
        // and activated before any action runs.
        wm->MainForm()->show();
        QApplication::setActiveWindow(wm->MainForm());

        // Brings the enabled states up to date with the group just opened. Triggering a disabled
        // QAction does nothing, so the state is checked before the trigger.
        VnResourceDataModule().UpdateActions();
        QAction* welcome = BilagorItem(*app, "WelcomeTkFormAction");
        QVERIFY(welcome && welcome->isEnabled());
        welcome->trigger();
        TDuzoView* view = ShownFormView();
        QVERIFY(view);
        // The rent field (field 12, its value node 13 naming it for navigation).
        TFieldCtrl* rent = nullptr;
        // The control answers to number 13, while the address below takes field number 12; the two
        // must not be swapped.
        for (TFieldCtrl* field : view->findChildren<TFieldCtrl*>())
            if (field->GetFieldNo() == 13)
                rent = field;
        QVERIFY(rent);
        const IDuzoAddressPtr value =
            NewFieldValueAddress(QString(), root->RootId(), QStringLiteral("WELCOME"), true, 12, 1, 1);
        // The starting value differs from the note's sum, so 1750.5 further down can only come
        // from the note, and the change from 800 puts the no-question check to use.
        SetDuzoFloat(*value, 800);
        QVERIFY(view->ActivateField(rent, rent->GetFieldNo()));

        TVnResourceDataModule& module = VnResourceDataModule();
        TVnAction* action = module.Action(QStringLiteral("FieldNoteAction"));
        QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Shift+F2")));
        bool shown = false;
        // Queued before the trigger, because the handler has to act while the dialog is open. The
        // flag proves that it ran; without it a dialog that never appeared would go unnoticed
        // here.
        vntest::WhenModal<TFieldNotesDlg>([&](TFieldNotesDlg& dialog) {
            shown = true;
            dialog.TitleEdit()->setText(QStringLiteral("Husleie"));
            dialog.NumExprGrid()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Januar")));
            dialog.NumExprGrid()->setItem(0, 1, new QTableWidgetItem(QStringLiteral("1500")));
            dialog.NumExprGrid()->setItem(1, 0, new QTableWidgetItem(QStringLiteral("Februar")));
            // The amount is typed with a decimal comma. 1500 + 250,50 gives the 1750.5 expected in
            // the field, in the saved note and, as 1 750,50, in the PDF.
            dialog.NumExprGrid()->setItem(1, 1, new QTableWidgetItem(QStringLiteral("250,50")));
            dialog.SaveButton()->click();
        });
        module.UpdateActions();
        QVERIFY(action->isEnabled());
        action->trigger();
        QTRY_VERIFY(shown);
        // The forms engine's transfer type carries a changed sum without asking.
        QVERIFY(messages->asked.isEmpty());
        QCOMPARE(GetDuzoFloat(*value), 1750.5);
        QVERIFY(rent->HasFieldNote());
        QVERIFY(rent->IsNoteValue());
        // Typing into the field the note fixes changes nothing and says why in the status bar.
        QVERIFY(view->ActivateField(rent, rent->GetFieldNo()));
        auto* editor = qobject_cast<QLineEdit*>(view->FlyWeight(0));
        QVERIFY(editor && editor->isReadOnly());
        QTest::keyClicks(editor, QStringLiteral("9"));
        QCOMPARE(GetDuzoFloat(*value), 1750.5);
        auto* main = dynamic_cast<TVnMainForm*>(wm->MainForm());
        QVERIFY(main);
        QCOMPARE(main->StatusPanel(0)->text(), QStringLiteral("Värdet kommer från fältanteckningen och ändras där (Shift+F2)."));

        // The group file keeps the note with the form data.
        const QString file = dir.filePath(QStringLiteral("Skjemanotat.vtr"));
        QVERIFY(TDefaultStorageManager::SaveDocument(root, file));
        // Closing first makes the checks below read what the file holds. The old root, view and
        // field control belong to the closed document and are not used again; root is fetched anew
        // after opening.
        app->CloseAllDocuments(true);
        QVERIFY(app->OpenGroupFile(QStringLiteral("Skjemanotat.vtr"), dir.path(), QString()));
        root = dynamic_cast<TVnRoot*>(app->CurrentRoot());
        QVERIFY(root);
        {
            std::unique_ptr<TFieldNoteListList> lists = CollectFieldNoteLists(*root->StorageUnit());
            // QCOMPARE leaves the function on a mismatch, so index 0 is read only when exactly one
            // list was found.
            QCOMPARE(lists->Count(), 1);
            const IFieldNotePtr note = lists->GetList(0)->GetNote(0);
            QCOMPARE(note->Title(), QStringLiteral("Husleie"));
            QCOMPARE(note->Caption(), QStringLiteral("WELCOME-1"));
            QCOMPARE(note->ItemCount(), 2);
            QCOMPARE(note->GetFieldValue(), 1750.5);
        }

        // Printed compactly from the print tree of the reopened group into a PDF file.
        TZOLSettings::GetInstance().WriteBool(kPdfExportSettingsSection, QStringLiteral("ViewFile"), false, false);
        // This object is never handed to the print dialog, so the choice has to be saved before
        // the dialog opens.
        TFieldNoteMainPrintSettings settings;
        settings.CompactPrintOut = true;
        settings.Save();
        ScriptedPdfDialogs pdfDialogs;
        const QString pdf = dir.filePath(QStringLiteral("Skjemanotat.pdf"));
        pdfDialogs.ChosenFile = pdf;
        vntest::WhenModal<TPrintDlgForm>([&](TPrintDlgForm& dialog) {
            // The field notes are expected as the last top-level node, hence Count() - 1; the
            // caption check confirms it.
            TPrintNode* notes = dialog.Tree()->Child(dialog.Tree()->Count() - 1);
            QCOMPARE(notes->Caption, QStringLiteral("All field notes"));
            QCOMPARE(notes->Count(), 1);
            // The node text joins the note's caption and title with " : ".
            QCOMPARE(notes->Child(0)->Caption, QStringLiteral("WELCOME-1 : Husleie"));
            dialog.Frame()->Toggle(notes);
            dialog.PdfButton->click();
            dialog.CloseButton->click();
        });
        module.UpdateActions();
        // The file is checked right after this call with no waiting, so the handler must have
        // clicked both buttons by the time trigger() returns.
        module.Action(QStringLiteral("PrintDlgAction"))->trigger();
        QVERIFY(QFile::exists(pdf));
        // Non-breaking spaces become plain ones, so a thousands separator of either kind matches
        // "1 750,50".
        const QString text = PdfToText(pdf).Output.replace(QChar(0x00A0), u' ');
        for (const QString& expected : {QStringLiteral("All field notes"), QStringLiteral("WELCOME-1"),
                                        QStringLiteral("Husleie"), QStringLiteral("Sum:"), QStringLiteral("1 750,50")})
            QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
        app->CloseAllDocuments(true);
        // The application goes before the services pointer is cleared, so the services are still
        // set while it tears down.
        app.reset();
        SetVnGroupServices(nullptr);
        UnregisterFrameworkDcUi();
        SetMessageHandler(nullptr);
    }
};

VN_TEST_CLASS(TstVnFormFieldNotes);
#include "tst_VnFormFieldNotes.moc"
