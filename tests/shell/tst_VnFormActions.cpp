#include "FixtureProgramFolder.h"
#include "ShellTesting.h"
#include "common/RecordingLauncher.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "common/TvMessageLog.h"

#include "Engines/DuzoApi/DcBinApi.h"
#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoModelManager/ui/DuzoModelManagerUiLibrary.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "System/Base/ZolGlobal.h"
#include "framework/QovDocument.h"
#include "platform/FolderRoles.h"
#include "framework/TvBasic.h"
#include "dc/ui/FormManager.h"
#include "dc/ui/FrameworkDcUiLibrary.h"
#include "framework/ui/MonitorClasses.h"
#include "framework/ui/WindowManager.h"
#include "group/GroupMessages.h"
#include "group/GroupUtils.h"
#include "group/VnRoot.h"
#include "shell/VnApp.h"
#include "shell/VnExternalFunctions.h"
#include "shell/VnGroupServices.h"
#include "shell/VnMainForm.h"
#include "tables/TablesLibrary.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

class FormActionsApp : public TVnApp
{
public:
    FormActionsApp() : TVnApp(QStringList{}) {}
    ~FormActionsApp() override { Teardown(); }
};

// The acquisition module's answers, and what the form actions told it.
class AcquisitionServices : public IVnGroupServices
{
public:
    bool inUse = true;
    QStringList calls;

    bool AcquisitionInUse(TVnRoot&) override { return inUse; }
    void SetAcquisitionModule(TVnRoot&, bool on) override { calls << QStringLiteral("module %1").arg(on); }
    void SetAcquisitionFormsDisabled(TVnRoot&, bool disabled) override
    {
        calls << QStringLiteral("forms disabled %1").arg(disabled);
    }
    void SetWorkflowKind(TVnRoot&, int kind) override { calls << QStringLiteral("workflow %1").arg(kind); }
};

// A group document open in the main window on the package of tests/fixtures/attachforms.
struct AttachmentGroup
{
    AttachmentGroup() : program(vntest::FixturesDir() + QStringLiteral("/attachforms"))
    {
        RegisterDuzoModelManagerUi();
        RegisterFrameworkDcUi();
        SetVnGroupServices(&services);
        previousQuestions = SetGroupQuestionHandler([this](const TGroupQuestion& question) {
            asked << question.Number;
            return answers.isEmpty() ? kGroupAnswerNo : answers.takeFirst();
        });
        app = TProtoPlatForm::Create<FormActionsApp>();
        root = app ? dynamic_cast<TVnRoot*>(app->OpenNewRoot()) : nullptr;
        if (!root)
            return;
        app->SetCurrentRoot(root->RootId());
        // The group's forms, as its acquisition module makes them.
        TValuePath form;
        for (const char* id : {"WELCOME", "SCRIPT"})
            DcLocateForm(root->RootId(), QLatin1String(id), 1, form);
    }
    ~AttachmentGroup()
    {
        app.reset();
        SetGroupQuestionHandler(std::move(previousQuestions));
        SetVnGroupServices(nullptr);
        UnregisterFrameworkDcUi();
        UnregisterMonitorClasses();
    }

    // The item of menu "&Bilagor" that the user clicks, enabled as the menu shows it.
    QAction* MenuItem(const char* actionName) const
    {
        QMenu* menu = app->MainForm()->Menu(QStringLiteral("&Bilagor"));
        for (QAction* item : menu ? menu->actions() : QList<QAction*>{}) {
            if (item->objectName() == QLatin1String(actionName))
                return item;
        }
        return nullptr;
    }
    void Click(const char* actionName)
    {
        VnResourceDataModule().UpdateActions();
        QAction* item = MenuItem(actionName);
        QVERIFY2(item && item->isEnabled(), actionName);
        item->trigger();
    }
    QString ShownForm() const
    {
        TWindowManager* wm = TWindowManager::Current();
        auto* monitor = wm ? dynamic_cast<TFormManager*>(wm->ActiveMonitor()) : nullptr;
        TDuzoView* view = monitor ? monitor->CurrentView() : nullptr;
        return view && view->Model() ? view->Model()->FormId() : QString();
    }
    IDuzoAddressPtr At(const QString& below) const
    {
        TBinPathObj path;
        return path.SetFromText(QStringLiteral("%1 BSCRIPT 1 %2").arg(root->RootId()).arg(below))
                   ? NewDuzoAddressFromBinPath(path, true)
                   : nullptr;
    }
    bool Fire(const char* event) const
    {
        TBinPathObj path;
        return path.SetFromText(QStringLiteral("%1 BSCRIPT 1 sid1").arg(root->RootId()))
               && InjectDuzoEvent(path, QLatin1String(event));
    }

    shelltest::FixtureProgramFolder program;
    AcquisitionServices services;
    QList<int> asked;
    QList<int> answers;
    TGroupQuestionHandler previousQuestions;
    std::unique_ptr<FormActionsApp> app;
    TVnRoot* root = nullptr;
};

// The functions of the shell registered while it lives, also when a check fails on the way.
struct ShellFunctions
{
    ShellFunctions() { RegisterShellExternalFunctions(); }
    ~ShellFunctions() { UnregisterShellExternalFunctions(); }
    ShellFunctions(const ShellFunctions&) = delete;
    ShellFunctions& operator=(const ShellFunctions&) = delete;
};

// A desktop of its own for the PDF reader question: the XDG folders point into a temporary
// folder, with or without a default application for PDF files.
class PdfDesktopFolders
{
public:
    explicit PdfDesktopFolders(bool withReader)
    {
        for (const char* name : kNames) {
            m_saved << (qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
            qunsetenv(name);
        }
        const QString root = m_root.path();
        QDir(root).mkpath(QStringLiteral("data/applications"));
        QDir(root).mkpath(QStringLiteral("config"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root + QStringLiteral("/none")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(root + QStringLiteral("/none")));
        if (!withReader)
            return;
        Write(root + QStringLiteral("/data/applications/leser.desktop"),
              "[Desktop Entry]\nType=Application\nName=Leser\nExec=true %f\nMimeType=application/pdf;\n");
        Write(root + QStringLiteral("/config/mimeapps.list"), "[Default Applications]\napplication/pdf=leser.desktop\n");
    }
    ~PdfDesktopFolders()
    {
        for (int i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i].isEmpty())
                qunsetenv(kNames[i]);
            else
                qputenv(kNames[i], m_saved[i]);
        }
    }

private:
    static void Write(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }
    static constexpr const char* kNames[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                             "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"};
    QTemporaryDir m_root;
    QList<QByteArray> m_saved;
};

// Answers the date picker as soon as it runs: picks the day (or cancels with an invalid one).
void WhenDatePicker(const QDate& day)
{
    QTimer::singleShot(0, qApp, [day] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("DatePanelDialog")) {
            WhenDatePicker(day);
            return;
        }
        if (!day.isValid()) {
            dialog->reject();
            return;
        }
        dialog->findChild<QCalendarWidget*>()->setSelectedDate(day);
        dialog->accept();
    });
}

} // namespace

// The attachment commands of menu "&Bilagor" open their forms in the work area, after the
// acquisition analysis is switched on where the form needs it, and name a form the package lacks;
// the standard functions that reach the desktop and the form view answer scripted forms.
class TstVnFormActions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        vntest::InitShellTestCase();
        RegisterTables();
    }
    void cleanupTestCase() { vntest::CleanupShellTestCase(); }
    void init()
    {
        vntest::InitProgramTestCaseRun();
    }

    void attachmentActionOpensItsForm()
    {
        AttachmentGroup group;
        QVERIFY(group.root);
        vntest::TvMessageLog messages;
        group.Click("WelcomeTkFormAction");
        QCOMPARE(group.ShownForm(), QStringLiteral("WELCOME"));
        QCOMPARE(group.services.calls, QStringList{"workflow 1"});
        QVERIFY(group.asked.isEmpty());
        QVERIFY(messages.entries.isEmpty());
    }

    // Without the analysis in use the user is asked to switch it on: Yes switches it on and shows
    // the form; No asks whether its forms are still updated, and the form stays closed.
    void analysisOffAsksFirst_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QList<int>>("asked");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("shown");
        QTest::newRow("switched on") << QList<int>{kGroupAnswerYes} << QList<int>{241}
                                     << QStringList{"workflow 1", "module 1"} << QStringLiteral("WELCOME");
        QTest::newRow("declined, forms updated") << QList<int>{kGroupAnswerNo, kGroupAnswerYes} << QList<int>{241, 374}
                                                 << QStringList{"workflow 1", "forms disabled 0"} << QString();
        QTest::newRow("declined, forms left") << QList<int>{kGroupAnswerNo, kGroupAnswerNo} << QList<int>{241, 374}
                                              << QStringList{"workflow 1", "forms disabled 1"} << QString();
    }
    void analysisOffAsksFirst()
    {
        QFETCH(QList<int>, answers);
        AttachmentGroup group;
        QVERIFY(group.root);
        group.services.inUse = false;
        group.answers = answers;
        group.Click("WelcomeTkFormAction");
        QTEST(group.asked, "asked");
        QTEST(group.services.calls, "calls");
        QTEST(group.ShownForm(), "shown");
    }

    // A form the package does not hold is named, after the analysis is switched on for it.
    void missingFormIsNamed_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("workflow");
        QTest::newRow("group statements") << "EquityTkFormAction" << "EKKC" << "workflow 1";
        QTest::newRow("surplus values") << "ShowSumVardeTkFormAction" << "SUMVARDE" << "workflow 1";
    }
    void missingFormIsNamed()
    {
        QFETCH(QString, action);
        QFETCH(QString, form);
        AttachmentGroup group;
        QVERIFY(group.root);
        group.services.inUse = false;
        vntest::TvMessageLog messages;
        group.answers = {kGroupAnswerYes};
        group.Click(qPrintable(action));
        QCOMPARE(messages.entries, QStringList{"I6108 10091"});
        QVERIFY(TvGetMsgTextFmt(10091, {form}).contains(form));
        QTEST(group.services.calls.value(0), "workflow");
        QCOMPARE(group.ShownForm(), QString());
    }

    // "&Sidval..." on a page the package lacks says so instead of doing nothing.
    void pageChoiceNamesAMissingPage()
    {
        AttachmentGroup group;
        QVERIFY(group.root);
        vntest::TvMessageLog messages;
        group.app->ShowFormPage(QStringLiteral("WELCOME-7"), 1, false);
        group.app->ShowFormPage(QStringLiteral("WELCOME-1"), 4, false);
        QCOMPARE(messages.entries, (QStringList{"I6109 10089", "I6110 10090"}));
        QCOMPARE(group.ShownForm(), QString());
    }

    // Form references as the user types them, read against the form package.
    void formReferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("instance");
        QTest::addColumn<bool>("known");
        QTest::newRow("form only") << "welcome" << "WELCOME-1" << 1 << true;
        QTest::newRow("instance in front") << "M3 script-1" << "SCRIPT-1" << 3 << true;
        QTest::newRow("M alone in front") << "Mwelcome" << "WELCOME-1" << 1 << true;
        QTest::newRow("instance too large") << "M70000SCRIPT" << "SCRIPT-1" << 1 << true;
        QTest::newRow("ends with the dash") << "SCRIPT-" << "SCRIPT-1" << 1 << true;
        QTest::newRow("unknown") << "KX-2" << "KX-2" << 1 << false;
        QTest::newRow("unknown after M") << "M4KX" << "M4KX-1" << 1 << false;
    }
    void formReferences()
    {
        QFETCH(QString, text);
        shelltest::FixtureProgramFolder program(vntest::FixturesDir() + QStringLiteral("/attachforms"));
        GetDuzoPackageData().Open(vn::ProgramDir(), QStringLiteral("VN"));
        const TFormReference reference = ParseFormReference(text);
        QTEST(reference.PageId, "page");
        QTEST(int(reference.Instance), "instance");
        QTEST(reference.Known, "known");
        if (reference.Known) {
            QCOMPARE(reference.FormId, reference.PageId.section(u'-', 0, 0));
            QCOMPARE(reference.PageNo, 1);
        }
    }

    void pdfReaderQuestions_data()
    {
        QTest::addColumn<bool>("reader");
        QTest::newRow("reader installed") << true;
        QTest::newRow("no reader") << false;
    }
    void pdfReaderQuestions()
    {
        QFETCH(bool, reader);
        AttachmentGroup group;
        QVERIFY(group.root);
        ShellFunctions functions;
        PdfDesktopFolders desktop(reader);
        QVERIFY(group.Fire("evPdf"));
        QCOMPARE(IsDuzoTrue(*group.At("Reader")), reader);
        QVERIFY(!IsDuzoTrue(*group.At("Adobe")));
        QVERIFY(!IsDuzoValueUnset(*group.At("Adobe")));
    }

    // A bare PDF name is a document of the program folder; the address goes to the browser.
    void pdfFileAndBrowser()
    {
        AttachmentGroup group;
        QVERIFY(group.root);
        ShellFunctions functions;
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        vntest::RecordingLauncher launcher;
        QVERIFY(group.Fire("evOpen"));
        QVERIFY(IsDuzoTrue(*group.At("Opened")));
        QCOMPARE(messages->Numbers(), QList<int>{1104});
        QVERIFY2(messages->shown.value(0).contains(group.program.folder + QStringLiteral("/mangler.pdf")),
                 qPrintable(messages->shown.value(0)));
        QVERIFY(group.Fire("evBrowse"));
        QVERIFY(IsDuzoTrue(*group.At("Browsed")));
        QCOMPARE(launcher.calls, QStringList{"open https://example.org/veiledning"});
        SetMessageHandler(nullptr);
    }

    // The date picker needs the form's view: without it the answer is Nothing; with it the day
    // picked, in the user's date form, or the default text when the user cancels.
    void datePicker()
    {
        AttachmentGroup group;
        QVERIFY(group.root);
        ShellFunctions functions;
        QVERIFY(group.Fire("evDate"));
        QVERIFY(IsDuzoValueUnset(*group.At("Picked")));
        group.app->ShowFormPage(QStringLiteral("SCRIPT-1"), 1, false);
        QCOMPARE(group.ShownForm(), QStringLiteral("SCRIPT"));
        WhenDatePicker(QDate(2024, 3, 20));
        QVERIFY(group.Fire("evDate"));
        QCOMPARE(GetDuzoString(*group.At("Picked")), QStringLiteral("20.03.2024"));
        WhenDatePicker(QDate());
        QVERIFY(group.Fire("evDate"));
        QCOMPARE(GetDuzoString(*group.At("Picked")), QStringLiteral("15.03.2024"));
    }

    // The current field of the caller's page moves once the engine command has returned.
    void currentFieldMoves()
    {
        AttachmentGroup group;
        QVERIFY(group.root);
        ShellFunctions functions;
        QVERIFY(group.Fire("evField"));
        QVERIFY(IsDuzoTrue(*group.At("Moved")));
        QCOMPARE(GetDuzoInteger(*group.At("sid1 CurrField")), 3);
        QVERIFY(group.Fire("evFieldHigh"));
        QCOMPARE(GetDuzoInteger(*group.At("sid1 CurrField")), 65536 + 3);
    }
};

VN_TEST_CLASS(TstVnFormActions);
#include "tst_VnFormActions.moc"
