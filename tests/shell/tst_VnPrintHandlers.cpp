/*
 * Checks the print, preview, export, PDF and e-mail commands: when they are enabled, and what
 * running them sets off. Most tests create a PrintApp, make a document of some type active, then
 * ask the update functions for their state and run the execute functions. Nothing reaches a
 * printer or a mail program: page commands land in PrintApp, company list printouts in PrinterLog,
 * and mail in a lambda put in by the test. The last two tests go through a group file on disk and
 * through the import dialog, and look at which group is open along the way.
 */
#include "ActiveDocumentSupport.h"
#include "GroupFileTestSupport.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "System/Base/ZolSettings.h"
#include "framework/ProtoForm.h"
#include "framework/ProtoRoot.h"
#include "framework/ui/MonitorClasses.h"
#include "framework/ui/ProtoMonitor.h"
#include "framework/ui/WindowManager.h"
#include "group/CompanyList.h"
#include "group/CompanyListTestSupport.h"
#include "group/GroupMessages.h"
#include "group/JuridicalPerson.h"
#include "group/VnRoot.h"
#include "group/VnSettings.h"
#include "import/ImportTestSupport.h"
#include "import/ui/ImportSieForm.h"
#include "group/GroupPrinting.h"
#include "reports/group/PrintTreeToPdf.h"
#include "shell/VnPrintHandlers.h"
#include "shell/VnResourceDataModule.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace shelltest;

// A form page of that name.
class NamedForm : public TProtoForm
{
public:
    // Type 7 is among the types initTestCase registers a monitor for; a form given another type
    // would need its own entry there.
    explicit NamedForm(const QByteArray& name) : TProtoForm(1, 1), m_name(name) { SetDocType(7); }
    // The name with its length in one byte before it: "WELCOME" gives the byte 7 and then seven
    // letters.
    QByteArray FormDefinition() const override { return char(m_name.size()) + m_name; }
    std::uint16_t InstanceNo() const override { return 1; }
    void RegisterNavigator() override {}

private:
    QByteArray m_name;
};

// Notes each command passed to the active page, in order, and prints nothing. An empty list
// therefore shows that no command got as far as the page.
class PrintApp : public GroupFileApp
{
public:
    bool ActivePageCommand(bool preview) override
    {
        pageCommands << (preview ? QStringLiteral("preview") : QStringLiteral("print"));
        return true;
    }
    QStringList pageCommands;
};

// Records the company list and layout printouts.
class PrinterLog
{
public:
    PrinterLog()
    {
        // Only the company list printer is filled in; the other members keep their defaults while
        // the log is in place. The lambda holds this object's address, so the destructor has to
        // take it out again before the object goes.
        TGroupPrinters printers;
        printers.CompanyList = [this](TCompanyList&, int mode, int copies) {
            calls << QStringLiteral("list %1 %2").arg(mode).arg(copies);
        };
        m_previous = SetGroupPrinters(printers);
    }
    ~PrinterLog() { SetGroupPrinters(m_previous); }
    QStringList calls;

private:
    TGroupPrinters m_previous;
};

} // namespace

class TstVnPrintHandlers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        // Has to cover every type the tests show: 7 for NamedForm, 23 for the company list, and
        // the types in the rows of stateByActiveType.
        RegisterPlainMonitors({7, 11, 18, 21, 22, 23, 24, 25, 26, 27});
    }
    void cleanupTestCase()
    {
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    // QtTest runs this before each test function and again before each data row, so no row starts
    // with the group state of the one before.
    void init() { ResetGroupFileGlobals(); }

    // Three cases: type 11 allows neither command, type 18 printing but no preview, and the
    // remaining rows both.
    void stateByActiveType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("preview");
        QTest::newRow("information") << 11 << false << false;
        QTest::newRow("report preview") << 18 << true << false;
        QTest::newRow("balance-sheet table") << 21 << true << true;
        QTest::newRow("income-statement table") << 22 << true << true;
        QTest::newRow("company list") << 23 << true << true;
        QTest::newRow("balance-sheet layout") << 24 << true << true;
        QTest::newRow("cash-flow layout") << 26 << true << true;
        QTest::newRow("cash-flow table") << 27 << true << true;
    }
    void stateByActiveType()
    {
        QFETCH(int, type);
        QFETCH(bool, print);
        QFETCH(bool, preview);
        auto app = TProtoPlatForm::Create<PrintApp>();
        // With no document active yet both commands must be off, so a state found on below comes
        // from the document.
        QVERIFY(!PrintActionUpdate(*app).Enabled);
        QVERIFY(!PreviewActionUpdate(*app).Enabled);
        // Declared after the application and so destroyed before it.
        ActiveDocument active(*app, type);
        QCOMPARE(PrintActionUpdate(*app).Enabled, print);
        QCOMPARE(PreviewActionUpdate(*app).Enabled, preview);
        QVERIFY(!PreviewActionUpdate(*app).Checked);
        QCOMPARE(PSExportActionUpdate(*app).Enabled, type == 18);
        // Documents without their own print routine do nothing.
        PrintActionExecute(*app);
        PreviewActionExecute(*app);
        QVERIFY(app->pageCommands.isEmpty());
    }

    void formPagesPrintThemselvesButWelcomeIsNotPreviewed()
    {
        auto app = TProtoPlatForm::Create<PrintApp>();
        {
            // The inner block ends the welcome page before the next page is made active on the
            // same application.
            ActiveDocument active(*app, new NamedForm("WELCOME"));
            QVERIFY(PrintActionUpdate(*app).Enabled);
            QVERIFY(!PreviewActionUpdate(*app).Enabled);
        }
        ActiveDocument active(*app, new NamedForm("EQUITY"));
        QVERIFY(PreviewActionUpdate(*app).Enabled);
        PrintActionExecute(*app);
        PreviewActionExecute(*app);
        QCOMPARE(app->pageCommands, QStringList({"print", "preview"}));
    }

    void companyListPrintsThroughItsPrinter()
    {
        // Declared before the application, so the recording printer stays in place until the
        // application is gone.
        PrinterLog log;
        auto app = TProtoPlatForm::Create<PrintApp>();
        auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
        QVERIFY(root);
        app->WindowManager()->ShowDocument(root->GetCompanyList(), 0);
        QCOMPARE(app->WindowManager()->ActiveDocType(), 23);
        PrintActionExecute(*app);
        PreviewActionExecute(*app);
        // Mode comes first, then copies: printing passes mode 1, preview mode 0, each with one
        // copy.
        QCOMPARE(log.calls, QStringList({"list 1 1", "list 0 1"}));
    }

    // Takes the mail commands through four states in turn: no group, a group with mail switched
    // off, mail switched on but no sender set, and both in place. Only the last enables them.
    void sendAndWaitingCommands()
    {
        auto app = TProtoPlatForm::Create<PrintApp>();
        TVnResourceDataModule& module = VnResourceDataModule();
        // Updates the action before reading it, as isEnabled only returns the state last set. The
        // tips lambda does not update, so both mail actions must go through here before each call
        // to it.
        const auto enabled = [&module](const char* name) {
            TVnAction* action = module.Action(QLatin1String(name));
            action->Update();
            return action->isEnabled();
        };
        // A greyed e-mail item says why in its tooltip; enabled, it shows its caption.
        const auto tips = [&module] {
            QStringList texts;
            for (const char* name : {"PostPDFAction", "PostProjectFileAction"})
                texts << module.Action(QLatin1String(name))->toolTip();
            return texts;
        };
        const QString noGroup = QStringLiteral("Åpne en vantrel først: det er vantrelen som sendes.");
        const QString noMail = QStringLiteral("E-post er ikke slått på. Kryss av for «Aktivera e-postfunktionen» på "
                                              "siden «Internet» under Verktyg > Inställningar.");
        QVERIFY(!enabled("PDFAction"));
        QVERIFY(!enabled("PostPDFAction") && !enabled("PostProjectFileAction"));
        QCOMPARE(tips(), QStringList({noGroup, noGroup}));
        app->ActivateRoot(app->OpenNewRoot()->RootId());
        QVERIFY(enabled("PDFAction"));
        QVERIFY(!enabled("PostPDFAction"));
        QVERIFY(!enabled("PostProjectFileAction"));
        QCOMPARE(tips(), QStringList({noMail, noMail}));
        TZOLSettings::GetInstance().WriteBool(QStringLiteral("SMTP"), QStringLiteral("Activated"), false, true);
        QVERIFY(!enabled("PostPDFAction"));
        const TSendFileByEmail previous =
            SetSendFileByEmail([](const QString&, const QString&, const QString&, const QString&) { return true; });
        QVERIFY(enabled("PostPDFAction"));
        QVERIFY(enabled("PostProjectFileAction"));
        // Only the start is compared; what follows the opening parenthesis is left open.
        for (const QString& tip : tips())
            QVERIFY2(tip.startsWith(QStringLiteral("E-postmottagare (")), qPrintable(tip));
        SetSendFileByEmail(previous);
        for (const char* name : {"ImportSubGroupAction", "UpdateGroupCompanyAction"})
            QVERIFY2(enabled(name), name);
        QVERIFY(enabled("ExportGroupTotalToTextAction"));
        TVnAction* harvelin = module.Action(QStringLiteral("ImportHarvelinWithNotesAction"));
        harvelin->Update();
        QVERIFY(!harvelin->isVisible());
    }

    // Sending the group file: it is saved and closed before the mail is composed and opened again
    // afterwards; No to the question leaves it as it is.
    void sendTheGroupFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("send.vtr"));
        WriteGroup(path, false);
        auto app = TProtoPlatForm::Create<PrintApp>();
        QVERIFY(app->OpenGroupFile(QStringLiteral("send.vtr"), dir.path(), QString()));
        // Set after the file was opened, so at this point it exists in memory only. It is also the
        // recipient expected in the sent mail.
        app->Group()->FindCompanyList()->GetParentCompany()->EMail = QStringLiteral("mor@example.se");
        QStringList sent;
        const TSendFileByEmail previous = SetSendFileByEmail(
            [&sent, &app](const QString& recipient, const QString& file, const QString&, const QString&) {
                // The last part is 1 while a group is open and 0 when none is, so the 0 expected
                // below shows the file was closed when the mail was composed.
                sent << QStringLiteral("%1 %2 %3").arg(recipient, QFileInfo(file).fileName()).arg(app->CurrentRoot() != nullptr);
                // The group must be opened again even when the sender returns false.
                return false;
            });
        grouptest::QuestionScript questions(kGroupAnswerNo);
        PostProjectFileActionExecute(*app);
        QVERIFY(sent.isEmpty());
        QVERIFY(app->CurrentRoot());

        QCOMPARE(questions.Asked, QStringList({"399 "}));
        questions.DefaultAnswer = kGroupAnswerYes;
        PostProjectFileActionExecute(*app);
        SetSendFileByEmail(previous);
        QCOMPARE(sent, QStringList({"mor@example.se send.vtr 0"}));
        QVERIFY(app->Group());
        // Canonical paths resolve symbolic links, which the temporary folder's path may contain.
        QCOMPARE(QFileInfo(app->Group()->DocumentFileName()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
        // The e-mail address was saved with the file before it was sent.
        QCOMPARE(app->Group()->FindCompanyList()->GetParentCompany()->EMail, QStringLiteral("mor@example.se"));
    }

    // An import with no document open: the group made for it is closed again when the dialog is
    // cancelled, and the start page shows.
    void cancelledImportClosesTheEmptyGroup()
    {
        importtest::ImportRecorder recorder;
        QTemporaryDir sie;
        QVERIFY(QFile::copy(importtest::SieFixturesDir() + QStringLiteral("/Sie1.se"), sie.filePath("Sie1.se")));
        auto app = TProtoPlatForm::Create<PrintApp>();
        SetSieImportFolder(sie.path() + u'/');
        QVERIFY(!app->CurrentRoot());
        bool shown = false;
        // Set up before the action runs, because Execute does not return until the modal dialog is
        // closed, and this handler is what closes it.
        vntest::WhenModal<TImportSIEForm>([&shown](TImportSIEForm& form) {
            // Proves that the dialog came up with a group open; without it, the check for no group
            // at the end would also hold if the import had never started.
            shown = TProtoPlatForm::Application()->CurrentRoot() != nullptr;
            form.reject();
        });
        VnResourceDataModule().Action(QStringLiteral("ImportSIEAction"))->Execute();
        QVERIFY(shown);
        QVERIFY(!app->CurrentRoot());
        QCOMPARE(app->ShownPage(), 0);
    }
};

VN_TEST_CLASS(TstVnPrintHandlers);
#include "tst_VnPrintHandlers.moc"
