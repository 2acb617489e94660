/*
 * Starts the application in-process with chosen command-line parameters and checks what the start
 * leaves behind, then exercises shell behaviour that needs a started application. The tests go
 * through Start, which builds a StartApp: a real TVnApp whose questions and document opening are
 * replaced by recorders, so a test compares lists of recorded strings instead of driving dialogs.
 * Back-end creators, message handlers and static switches have to be in place before Start,
 * because the start itself uses them. They are process-wide and outlive the application, so the
 * tests put them back afterwards. The single-instance tests also run the built program as a
 * separate process, since the running mark is contested between processes.
 */
#include "FormCompiler.h"
#include "GroupFileTestSupport.h"
#include "common/BureauServerDouble.h"
#include "common/DataApiDouble.h"
#include "common/RecordingMessages.h"
#include "common/VorakBackEndDouble.h"
#include "common/TestSupport.h"
#include "common/TvMessageLog.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoModelManager/DuzoModelManagerLibrary.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/storage/StorageMetaData.h"
#include "System/Base/storage/ZipFile.h"
#include "framework/DefaultStorageManager.h"
#include "clientregister/BureauFacadeHandler.h"
#include "clientregister/BureauFlags.h"
#include "clientregister/BureauRecords.h"
#include "clientregister/VorakBureauConnection.h"
#include "common/DialogTesting.h"
#include "group/CompanyListHooks.h"
#include "group/ui/VnWizard.h"
#include "clientregister/ui/BureauCheckList.h"
#include "shell/VnResourceDataModule.h"
#include "framework/GloClass.h"
#include "framework/RuntimeMenuHooks.h"
#include "framework/SeStartup.h"
#include "framework/TvBasic.h"
#include "dc/FrameworkDcLibrary.h"
#include "framework/ui/FrameworkUiLibrary.h"
#include "framework/ui/MonitorClasses.h"
#include "framework/ui/ProtoMonitor.h"
#include "framework/ui/WindowManager.h"
#include "group/CompanyList.h"
#include "group/JuridicalPerson.h"
#include "group/VnGlo.h"
#include "group/VnRoot.h"
#include "group/VnRootSave.h"
#include "group/VnShellHooks.h"
#include "platform/Exception.h"
#include "platform/InstanceChannel.h"
#include "reports/ExportSupport.h"
#include "shell/VnGroupServices.h"
#include "shell/StartPageSupportForm.h"
#include "shell/VnMainBlock.h"
#include "shell/VnResourceDataModule.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Records what start-up hands to the operations other work fills.
// The data API of the form-instance commands: a lookup finds every instance but 9; a deletion is
// recorded with the instance of its path.
class RecordingDataApi : public vntest::DataApiDouble
{
public:
    // No form is consulted: the path is built from the arguments alone, with the instance as its
    // fourth word. Instance 9 is reported missing, although its path is filled like the others.
    bool LocatePath(int rootId, const QString& formId, int instance, const QString&, int, const QString&,
                    const QString&, TValuePath& path) override
    {
        calls << QStringLiteral("locate %1 %2").arg(formId).arg(instance);
        path.Words = {rootId, 1, 0, instance, 0};
        return instance != 9;
    }
    // The instance is read back from the path, so "delete 3" proves that the path filled by
    // LocatePath is the one the command passed on.
    bool EngineCall39(const TValuePath& path) override
    {
        calls << QStringLiteral("delete %1").arg(path.Instance());
        return true;
    }
    // Static because the object is made inside CreateDataApi, where a test gets no pointer to it.
    // The list therefore outlives each application, and a test clears it before the command it
    // wants to observe.
    static inline QStringList calls;
};

// The application under test. Opening, closing, exit, form display, input and error display are
// recorded without calling the base class; InitProductGlobals and CreateDataApi run the real code
// unless their static switch is set.
class StartApp : public TVnApp
{
public:
    // The hooks are registered by address. m_queued is already constructed when the body runs, and
    // the destructor takes the address back before the member goes.
    explicit StartApp(const QStringList& parameters) : TVnApp(parameters) { SetVnShellHooks(&m_queued); }
    // The order matters: the window's visibility is read while the window still exists, the hooks
    // are withdrawn, and Teardown comes last. Calling it here rather than leaving it to a base
    // destructor means virtual calls made during it still reach the overrides of this class.
    ~StartApp() override
    {
        // A start that failed may have no window manager or no main window; the chain then gives
        // false instead of following a null pointer.
        auto* wm = dynamic_cast<TWindowManager*>(WindowManager());
        lastMainWindowVisible = wm && wm->MainForm() && wm->MainForm()->isVisible();
        ++destroyed;
        SetVnShellHooks(nullptr);
        Teardown();
    }
    // Nothing is opened, and null is returned. The brackets make empty arguments visible in the
    // record: a start with neither folder nor client would read "open [g.vtr] [] []".
    TProtoRoot* OpenGroupFile(const QString& name, const QString& folder, const QString& client) override
    {
        calls << QStringLiteral("open [%1] [%2] [%3]").arg(name, folder, client);
        return nullptr;
    }
    bool CloseDocumentQuery() override
    {
        calls << QStringLiteral("close query");
        return true;
    }
    // With exitAllowed false the question is still recorded but refused, which is how
    // windowCommands keeps the main window open.
    bool ExitQuery() override
    {
        calls << QStringLiteral("exit query");
        return exitAllowed;
    }
    // The bool is written as 0 or 1, so an undocked B10-3, instance 2, reads "show B10-3 2 0".
    void ShowFormPage(const QString& page, int instance, bool docked) override
    {
        calls << QStringLiteral("show %1 %2 %3").arg(page).arg(instance).arg(docked);
    }
    // The exception leaves from the middle of the start, and its text is what the failure test
    // expects to find in errors.
    bool InitProductGlobals() override
    {
        if (failInProductGlobals)
            throw Exception(QStringLiteral("TVnApp.InitProductGlobals: test failure"));
        return TVnApp::InitProductGlobals();
    }
    void ShowStartupError(const QString& text) override { errors << text; }
    // Consulted while the application is being started, before the test holds a pointer to it,
    // hence a static switch rather than a member.
    std::unique_ptr<TProtoDcApi> CreateDataApi() override
    {
        if (recordingDataApi)
            return std::make_unique<RecordingDataApi>();
        return TVnApp::CreateDataApi();
    }
    // Answers are used up from the front, one for each question. An empty list stands for Cancel
    // and leaves value untouched; the question is recorded first, so a cancelled one shows up in
    // calls too.
    bool InputQuery(const QString& caption, const QString& prompt, int maxLength, QString& value) override
    {
        calls << QStringLiteral("ask %1|%2|%3").arg(caption, prompt).arg(maxLength);
        if (answers.isEmpty())
            return false;
        value = answers.takeFirst();
        return true;
    }
    // Names of the actions the start put in the queue instead of running them at once.
    const QStringList& Queued() const { return m_queued.names; }

    QStringList calls, errors, answers;
    bool exitAllowed = true;
    // The two switches must be set before an instance exists and keep their value after it is
    // gone, so a test that sets one also clears it.
    static inline bool failInProductGlobals = false;
    static inline bool recordingDataApi = false;
    // Read after the application has been destroyed, when no member could be asked any more.
    static inline int destroyed = 0;
    static inline bool lastMainWindowVisible = false;

private:
    shelltest::ActionQueue m_queued;
};

// The caller owns the application, and the end of its scope is what tears it down. A start that
// fails still returns the object, with the reason in errors, so a non-null pointer alone does not
// prove a good start.
std::unique_ptr<StartApp> Start(const QStringList& parameters)
{
    return TProtoPlatForm::Create<StartApp>(parameters);
}

// The cast is unchecked: call it only for an application whose start got as far as its window
// manager.
QWidget* MainForm(TVnApp& app)
{
    return static_cast<TWindowManager*>(app.WindowManager())->MainForm();
}

// For commands that carry a record, lparam is the address of a local variable of the test, so the
// record must live until the call returns. The tests compare their records immediately afterwards.
void SendWindowCommand(TVnApp& app, std::uint16_t command, std::intptr_t lparam = 0)
{
    SendMessage(dynamic_cast<IMessageWindow*>(MainForm(app)), kWmCommand, command, lparam);
}

// A copy of the program, offscreen, holding the running mark once started.
struct RunningCopy
{
    QProcess process;
    // Returns true only once the child runs and has written the mark. Starting the application
    // under test earlier would let it take the mark first and turn the roles around.
    bool Start()
    {
        // The child inherits the whole environment, with only the platform plugin replaced, so it
        // needs no display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VN_PROGRAM_FILE), QStringList{});
        if (!process.waitForStarted())
            return false;
        // The mark file names its holder's process id first. Read, never locked: a probe that
        // took the mark for a moment could make the starting copy believe another one runs.
        const QByteArray pid = QByteArray::number(process.processId());
        // The path depends on the application name, which initTestCase sets before any copy is
        // started.
        const QString markPath = vn::InstanceChannel::MarkPath(QCoreApplication::applicationName());
        // The wait ends either when the mark carries the child's process id or when the child has
        // died; the state check after it tells the two apart. A mark left by an earlier process
        // holds another id and does not end the wait. QFile is made anew for each poll, so the
        // file is closed between reads.
        return QTest::qWaitFor([&] {
            QFile mark(markPath);
            return process.state() != QProcess::Running
                   || (mark.open(QIODevice::ReadOnly) && mark.readLine().trimmed() == pid);
        }, 30000) && process.state() == QProcess::Running;
    }
    // Waiting after the kill ensures that the process is gone before the next test starts its own
    // copy. Both calls do no harm when the process has already ended.
    ~RunningCopy()
    {
        process.kill();
        process.waitForFinished();
    }
};

// Only makes the inherited constructors usable: the one with a host for a docked monitor, the
// short one for a free-standing monitor.
class StubMonitor : public TProtoMonitor
{
public:
    using TProtoMonitor::TProtoMonitor;
};

} // namespace

// Qt Test runs a slot once for each row of its _data sibling and calls init before each of these
// runs, so every row gets fresh globals and an application of its own.
class TstVnStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        vntest::UseBuildProgramDir();
        RegisterFrameworkUi();
        QCoreApplication::setApplicationName(QStringLiteral("vantrel"));
        // The model view library may already be registered in this process; the lookup of one of
        // its factories prevents a second registration.
        if (!FindFactoryInfo(QStringLiteral("ZOLStorageUnit")))
            RegisterModelView();
        RegisterDuzoModelManager();
        RegisterFrameworkDc();
    }
    // The libraries are unregistered in the reverse of their registration order, and the package
    // data and the interface are freed after the model manager that was registered with them.
    void cleanupTestCase()
    {
        UnregisterMonitorClasses();
        UnregisterFrameworkDc();
        UnregisterDuzoModelManager();
        FreeDuzoPackageData();
        FreeDuzoInterface();
    }
    void init()
    {
        // Client, period and similar values of the previous row would otherwise still be there
        // when the next application starts.
        FreeGloClass();
        FreeVnGlo();
        // The quit marker lives in the process-wide globals.
        GetGloClass().SetAppState(QString());
    }

    // Rows give the command line, then the recorded opening calls, the queued actions, the
    // messages shown and the page reached. Page 0 is the start page and 1 the work area.
    void firstContent_data()
    {
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("queued");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("page");
        // User and period alone name no content, so nothing is opened or queued and the start page
        // stays.
        QTest::newRow("nothing named") << QStringList{"/UKari", "/PE202112"} << QStringList{} << QStringList{}
                                       << QStringList{} << 0;
        // The /D path is split at its last slash and the folder keeps that slash; the client
        // travels along as the third argument. The company list is queued even though the recorder
        // opened nothing.
        QTest::newRow("document and client")
            << QStringList{"/UKari", "/PE202112", "/D%dir/g.vtr", "/C4711"}
            << QStringList{"open [g.vtr] [%dir/] [4711]"} << QStringList{"ShowCompanyListAction"} << QStringList{}
            << -1;
        // Without a document there is no opening call. The client number alone leads to the work
        // area and the company list, with an information message on the way.
        QTest::newRow("client without server state")
            << QStringList{"/UKari", "/PE202112", "/C4711"} << QStringList{} << QStringList{"ShowCompanyListAction"}
            << QStringList{"I2501 226"} << 1;
    }
    void firstContent()
    {
        QFETCH(QStringList, parameters);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, queued);
        QFETCH(QStringList, shown);
        QFETCH(int, page);
        QTemporaryDir dir;
        // The temporary folder is not known when the rows are built, so its placeholder is
        // replaced here, both in the command line and in the calls expected from it.
        for (QStringList* list : {&parameters, &calls})
            list->replaceInStrings(QStringLiteral("%dir"), dir.path());
        // A leftover that the start has to clear; the check further down fails if it survives.
        GetVnGlo().ClientId = QStringLiteral("earlier client");
        // Must exist before Start, because the messages of interest are shown during the start.
        vntest::TvMessageLog messages;
        auto app = Start(parameters);
        QVERIFY(app);
        QVERIFY(!IsQuitState());
        QVERIFY(app->errors.isEmpty());
        TZOLSettings& settings = TZOLSettings::GetInstance();
        QCOMPARE(settings.CompanyKey(), QStringLiteral("Tarvesk"));
        QCOMPARE(settings.ProductKey(), TvGetMsgText(430));
        // The switch letter is removed: "/UKari" becomes "Kari".
        QCOMPARE(settings.UserName(), QStringLiteral("Kari"));
        const QStringList names = static_cast<TWindowManager*>(app->WindowManager())->MonitorNames();
        // Only the last nine names are compared, in order. They are the product's own monitors,
        // registered after the ones that come before them in the list.
        QCOMPARE(names.mid(names.size() - 9),
                 (QStringList{"VnTableMonitor", "VnCompanyMonitor", "VnBalansAvsIndMonitor", "VnResultatAvsIndMonitor",
                              "VnCashFlowRMMonitor", "VnAMMonitor", "VnCashFlowTableMonitor", "VnNoteMonitor",
                              "NoNotesMonitor"}));
        // The group's texts are cleared; the command line's values stay for the first content.
        QVERIFY(GetVnGlo().ClientId.isEmpty());
        QCOMPARE(GetGloClass().PeValue(), QStringLiteral("202112"));
        QCOMPARE(app->calls, calls);
        QCOMPARE(app->Queued(), queued);
        QCOMPARE(messages.entries, shown);
        QCOMPARE(app->ShownPage(), page);
        QVERIFY(!app->SecondInstance());
    }

    // Kind 0 is what the start falls back on without a bureau, kind 1 the bureau connection.
    // expectAsked holds the numbers of the questions put to the user, in order.
    void clientRegisterKindAtStart_data()
    {
        QTest::addColumn<bool>("bureauUsed");
        QTest::addColumn<bool>("backEndConnects");
        QTest::addColumn<int>("expectKind");
        QTest::addColumn<QList<int>>("expectAsked");
        QTest::newRow("no bureau") << false << true << 0 << QList<int>{};
        QTest::newRow("bureau reached") << true << true << 1 << QList<int>{};
        // Once when the kind is chosen, once when start-up connects the bureau at its end.
        QTest::newRow("bureau not reached, retry declined") << true << false << 0 << QList<int>{2207, 2207};
    }
    void clientRegisterKindAtStart()
    {
        QFETCH(bool, bureauUsed);
        QFETCH(bool, backEndConnects);
        QFETCH(int, expectKind);
        QFETCH(QList<int>, expectAsked);
        // Declared ahead of the application so that it outlives the connection the application
        // makes to it.
        vntest::BureauFacadeDouble server;
        auto messages = std::make_shared<vntest::RecordingMessages>();
        // No declines the offered retry. Each failed connection therefore gives exactly one
        // question, which makes the expected list {2207, 2207} countable.
        messages->answer = TZOLAnswer::No;
        SetMessageHandler(messages);
        BureauFlagManager().OnGetUsed = [bureauUsed](bool& value) { value = bureauUsed; };
        // Called whenever a bureau back end is needed; every back end it makes gives the same
        // connect result. The flag is captured by value, so the function does not depend on this
        // test's locals.
        TVorakConnection::SetBackEndCreator(TVorakBackEndClass::Bureau, [backEndConnects] {
            auto backEnd = std::make_unique<vntest::VorakBackEndDouble>();
            backEnd->connectResult = backEndConnects;
            return backEnd;
        });
        {
            // The block ends the application's life before the check below it that the connection
            // is gone.
            auto app = Start({QStringLiteral("/UKari")});
            QVERIFY(app);
            QVERIFY(app->errors.isEmpty());
            QVERIFY(VorakConnection());
            QCOMPARE(int(VorakConnection()->Kind()), expectKind);
            QCOMPARE(TVorakUtils::GetServerState(), expectKind);
            QCOMPARE(messages->asked, expectAsked);
            // The flag and the register's name follow the setting, not the connection: in the row
            // where the bureau is not reached the kind is 0, yet the register still carries the
            // bureau's name.
            QCOMPARE(VnGroupServices().BureauUsed(), bureauUsed);
            QCOMPARE(VnSaveRegister().DisplayName(), bureauUsed ? QString::fromUtf8("Tolmå") : QStringLiteral("Klient"));
        }
        // The connection belongs to the application's run and must not survive its teardown.
        QVERIFY(!VorakConnection());
        TVorakConnection::SetBackEndCreator(TVorakBackEndClass::Bureau, nullptr);
        BureauFlagManager().OnGetUsed = nullptr;
        SetMessageHandler(nullptr);
    }

    // Runs the path from a /C parameter to a filled parent company with the real bureau connection
    // class, talking to a local server whose records are set up here. The start meets two dialogs
    // on the way, the parent's data and the wizard, and both are answered without a user.
    void startedForClientFillsTheParentFromTheRegister()
    {
        namespace F = BureauField;
        const QString clientId = QStringLiteral("{44444444-0000-0000-0000-000000000001}");
        // The process id in the name keeps test runs going on at the same time from listening on
        // the same server name.
        const QString name = QStringLiteral("vantrel-bureau-start-%1").arg(QCoreApplication::applicationPid());
        // The message texts must be loaded first, since the product key used for the settings is
        // itself one of them.
        InitMessages(QStringLiteral("VN"), 1044, false);
        // The same company, product and user that the start will arrive at, so the server name
        // written here is found by the started application.
        TZOLSettings::Init(QStringLiteral("Tarvesk"), TvGetMsgText(430), QStringLiteral("Kari"));
        TZOLSettings::GetInstance().WriteString(QStringLiteral("RoderuZodurido"), QStringLiteral("BureauServerName"),
                                                false, name);
        // Freed so that the start sets up the settings itself instead of continuing with this
        // instance.
        TZOLSettings::FreeInstance();
        vntest::BureauServerStore store;
        store.users.insert(QStringLiteral("Kari"), QString());
        // LegalName, Number and the address's Street come back below as the parent's name, company
        // id and address.
        store.personRecords[clientId] = {
            BureauKind::Person,
            {{F::TypeCode, 10}, {F::LegalName, QStringLiteral("Nordlys Eiendom AS")},
             {F::Number, QStringLiteral("912345688")}, {F::CustomerNumber, QStringLiteral("K1001")}}};
        // Addresses are stored under the client id followed by "|-1"; the client id alone would
        // not find this one.
        store.addresses[clientId + QStringLiteral("|-1")] = {
            BureauKind::Address, {{F::Street, QStringLiteral("Storgata 1")}, {F::Location, QStringLiteral("Oslo")}}};
        // Two ISO dates joined by a hyphen. The parent is expected to hold them as day, month and
        // year without separators: 2021-01-01 becomes 01012021 and 2021-12-31 becomes 31122021.
        store.clientPeriodId = QStringLiteral("2021-01-01-2021-12-31");
        vntest::BureauStandInServer server(store);
        QVERIFY(server.Listen(name));
        // The facade is shared by the whole process; the reset drops what an earlier test
        // connected it to, so that the start connects to the server just set up.
        BureauFacadeHandler().Reset();
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        vntest::TvMessageLog log;
        BureauFlagManager().OnGetUsed = [](bool& value) { value = true; };
        TVorakConnection::SetBackEndCreator(TVorakBackEndClass::Bureau,
                                            [] { return std::make_unique<TTiVorakBureauConnection>(); });
        int parentDialogs = 0;
        // The lambda counts the call and returns true in one expression, since the count is at
        // least 1 after the increment. The dialog thus counts as confirmed without being shown.
        const TShowCompanyDataDialogHook previous =
            SetShowCompanyDataDialogHook([&parentDialogs](TJuridicalPerson&, IGroupRoot*) { return ++parentDialogs > 0; });
        bool wizardShown = false;
        // Has to be prepared before Start: the wizard runs modally inside the start, which would
        // not return until something closed it.
        vntest::WhenModal<TVnWizard>([&wizardShown](TVnWizard& wizard) {
            wizardShown = true;
            wizard.reject();
        });
        {
            auto app = Start({QStringLiteral("/UKari"), QStringLiteral("/C") + clientId});
            QVERIFY(app);
            QVERIFY(app->errors.isEmpty());
            QCOMPARE(TVorakUtils::GetServerState(), 1);
            TVnRoot* root = GetVnGroupRoot();
            QVERIFY(root);
            const TJuridicalPerson* parent = root->FindCompanyList()->GetParentCompany();
            QVERIFY(parent);
            QCOMPARE(parent->Name(), QStringLiteral("Nordlys Eiendom AS"));
            QCOMPARE(parent->CompanyId(), QStringLiteral("912345688"));
            QCOMPARE(parent->Address, QStringLiteral("Storgata 1"));
            QCOMPARE(parent->Period, QStringLiteral("01012021-31122021"));
            QCOMPARE(parentDialogs, 1);
            QVERIFY(wizardShown);
            // The work area is shown in place of the start page.
            QCOMPARE(app->ShownPage(), 1);
            app->CloseAllDocuments(true);
        }
        // The hook refers to a counter local to this test, so it must be replaced before the
        // function returns.
        SetShowCompanyDataDialogHook(previous);
        TVorakConnection::SetBackEndCreator(TVorakBackEndClass::Bureau, nullptr);
        BureauFlagManager().OnGetUsed = nullptr;
        SetMessageHandler(nullptr);
        BureauFacadeHandler().Reset();
    }

    // Checks both halves of the action: when it may be used, and that triggering it opens the
    // checklist for the group's own client and period.
    void changeStatusOpensTheChecklistOfTheGroupsClient()
    {
        namespace F = BureauField;
        vntest::BureauFacadeDouble server;
        server.store.users.insert(QStringLiteral("Kari"), QString());
        server.store.features = {QStringLiteral("ShowIKryss")};
        // Two operation types are offered, but only type 6 gets a checklist. The form is expected
        // to open on type 6 although type 5 comes first.
        server.store.operationTypes = {
            {BureauKind::OperationType, {{F::Id, 5}, {F::Name, QStringLiteral("Bokslut")}}},
            {BureauKind::OperationType, {{F::Id, 6}, {F::Name, QStringLiteral("Vantrolredovisning")}}}};
        server.store.checklists[6] = {
            {BureauKind::Operation, {{F::Id, 1}, {F::Name, QStringLiteral("Eliminering")}, {F::Completed, 0}}}};
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        BureauFlagManager().OnGetUsed = [](bool& value) { value = true; };
        TVorakConnection::SetBackEndCreator(TVorakBackEndClass::Bureau,
                                            [] { return std::make_unique<TTiVorakBureauConnection>(); });
        {
            auto app = Start({QStringLiteral("/UKari")});
            QVERIFY(app);
            // The user logged on to the register earlier in the run.
            VorakConnection()->SetLogin(QStringLiteral("Kari"), QString());
            TVnRoot* root = GetVnGroupRoot(true);
            QVERIFY(root);
            // The company is created with its root and filled before the list takes ownership;
            // after the move the local pointer is empty.
            auto parent = std::make_unique<TJuridicalPerson>(root);
            parent->SetCompanyId(QStringLiteral("912345688"));
            parent->SetCompanyName(QStringLiteral("Nordlys Eiendom AS"));
            parent->Period = QStringLiteral("01012021-31122021");
            root->GetCompanyList()->AddGroupCompany(std::move(parent));
            TVnAction* action = VnResourceDataModule().Action(QStringLiteral("ChangeStatusBureauAction"));
            QVERIFY(action);
            // Visibility and availability are separate: with the bureau in use the action is
            // visible, but it is enabled only for a group marked as a bureau document. The actions
            // do not follow the mark by themselves, hence UpdateActions after each change.
            root->SetBureauDocument(false);
            VnResourceDataModule().UpdateActions();
            QVERIFY(action->isVisible());
            QVERIFY(!action->isEnabled());
            root->SetBureauDocument(true);
            VnResourceDataModule().UpdateActions();
            QVERIFY(action->isEnabled());
            QStringList seen;
            // Prepared before the trigger, which blocks while the form is open. The texts are
            // copied while the form exists; if it never opened, seen would stay empty and the
            // comparison would fail.
            vntest::WhenModal<TBureauCheckListForm>([&seen](TBureauCheckListForm& form) {
                seen << form.windowTitle() << form.Frame->OperationComboBox->currentText()
                     << form.Frame->TreeView->currentItem()->text(0);
                form.grab().save(vntest::GrabPath(QStringLiteral("bureau-status-from-action.png")));
            });
            action->trigger();
            QCOMPARE(seen, (QStringList{QString::fromUtf8("Förenklad statuslista"), QStringLiteral("Vantrolredovisning"),
                                        QStringLiteral("Eliminering")}));
            // A refused logon or a missing client would have shown up as a message here instead of
            // as an open form.
            QVERIFY(messages->shown.isEmpty());
            app->CloseAllDocuments(true);
        }
        TVorakConnection::SetBackEndCreator(TVorakBackEndClass::Bureau, nullptr);
        BureauFlagManager().OnGetUsed = nullptr;
        SetMessageHandler(nullptr);
        BureauFacadeHandler().Reset();
    }

    void windowTitle()
    {
        auto app = Start({});
        QVERIFY(app);
        QCOMPARE(MainForm(*app)->windowTitle(), QStringLiteral("Vantrel ") + kVnProgramVersion);
        // A display name with the company twice: SetWindowTitle is expected to reduce it to one,
        // store the shortened name, and build the title from it, a space and the program version.
        QApplication::setApplicationDisplayName(QStringLiteral("Tarvesk Tarvesk Vantrel"));
        app->SetWindowTitle();
        QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Tarvesk Vantrel"));
        QCOMPARE(MainForm(*app)->windowTitle(), QStringLiteral("Tarvesk Vantrel ") + kVnProgramVersion);
    }

    void windowCommands()
    {
        auto app = Start({});
        QVERIFY(app);
        app->exitAllowed = false;
        // Closing the window asks ExitQuery first; as the answer is no, the window must remain
        // visible.
        MainForm(*app)->close();
        QVERIFY(MainForm(*app)->isVisible());
        QCOMPARE(app->calls, QStringList{"exit query"});

        app->calls.clear();
        // The latest file goes to the front of the list, so after the loop its order is c, b, a.
        for (const char* file : {"/tmp/a.vtr", "/tmp/b.vtr", "/tmp/c.vtr"})
            AddRecentFileAndSave(QString::fromLatin1(file));
        // Index 4 lies past the three files just added and gives an opening with empty name and
        // folder. Index 0 is c.vtr, split into name and folder. Each command first asks whether
        // the current document may be closed.
        SendWindowCommand(*app, kCommandFirstRecentFile + 4);
        SendWindowCommand(*app, kCommandFirstRecentFile);
        QCOMPARE(app->calls, (QStringList{"close query", "open [] [] []", "close query", "open [c.vtr] [/tmp/] []"}));

        app->calls.clear();
        TShowFormPageRecord record{QStringLiteral("B10-3"), 2};
        SendWindowCommand(*app, kCommandShowFormPage, reinterpret_cast<std::intptr_t>(&record));
        QCOMPARE(app->calls, QStringList{"show B10-3 2 0"});
    }

    // Command 5285 looks an instance up and 5286 deletes it. The expected calls show how far each
    // command gets before it stops.
    void formInstanceCommands_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("instance");
        QTest::addColumn<bool>("withDocument");
        QTest::addColumn<QStringList>("calls");
        // The form name is given in lower case and must arrive as K1.
        QTest::newRow("look up") << 5285 << "k1" << 2 << true << QStringList{"locate K1 2"};
        QTest::newRow("delete") << 5286 << "K1" << 3 << true << QStringList{"locate K1 3", "delete 3"};
        // The double reports instance 9 as missing, so the command must stop after the lookup.
        QTest::newRow("delete a missing instance") << 5286 << "K1" << 9 << true << QStringList{"locate K1 9"};
        // INFO exists in the package but is of another kind; it and the unknown X99 must be turned
        // away before the data API is asked at all.
        QTest::newRow("not a data-entry form") << 5286 << "INFO" << 1 << true << QStringList{};
        QTest::newRow("not in the package") << 5286 << "X99" << 1 << true << QStringList{};
        QTest::newRow("no document") << 5286 << "K1" << 1 << false << QStringList{};
    }
    void formInstanceCommands()
    {
        QFETCH(int, command);
        QFETCH(QString, form);
        QFETCH(int, instance);
        QFETCH(bool, withDocument);
        QFETCH(QStringList, calls);
        // Set only around Start, which is where the application creates its data API, so later
        // tests get the real one again.
        StartApp::recordingDataApi = true;
        auto app = Start({});
        StartApp::recordingDataApi = false;
        QVERIFY(app);
        // K1 is a data-entry form; INFO is a form without engine part.
        QTemporaryDir folder;
        // The fixture forms are compiled into the temporary folder and the package is opened from
        // there, with the trailing slash added because path() returns none.
        CompileFormsInto(vntest::FixturesDir() + QStringLiteral("/forms"), folder.path(), QStringLiteral("VN"));
        GetDuzoPackageData().Open(folder.path() + u'/', QStringLiteral("VN"));
        // Confirms the premise of the rows: if the fixture's K1 were of another kind, the empty
        // call lists would prove nothing.
        QCOMPARE(GetDuzoPackageData().FindForm(QStringLiteral("K1"))->Kind, kDataEntryFormKind);
        if (withDocument) {
            TProtoRoot* root = app->OpenNewRoot();
            QVERIFY(root && app->SetCurrentRoot(root->RootId()));
        }
        // Opening a document may already have used the data API; from here on only the command's
        // calls are counted.
        RecordingDataApi::calls.clear();
        TFormInstanceRecord record{form, instance};
        SendWindowCommand(*app, std::uint16_t(command), reinterpret_cast<std::intptr_t>(&record));
        // Closed before the comparison, because a failing QCOMPARE returns at once and would leave
        // the package open on a folder that is about to be removed.
        GetDuzoPackageData().Close();
        QCOMPARE(RecordingDataApi::calls, calls);
    }

    // The product's table types have a kind one below their document type, as in 22 to 21 or 30 to
    // 29. Types 7 and 29 depart from this with kinds 1 and 0. Types 1 and 29 can only be docked.
    void monitors_data()
    {
        QTest::addColumn<int>("docType");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("freeStanding");
        QTest::addColumn<bool>("docked");
        QTest::newRow("form view of other forms") << 1 << 1 << false << true;
        QTest::newRow("data-entry form") << 7 << 1 << true << true;
        QTest::newRow("income statement table") << 22 << 21 << true << true;
        QTest::newRow("company list") << 23 << 22 << true << true;
        QTest::newRow("acquisition overview") << 28 << 27 << true << true;
        QTest::newRow("yearbook notes") << 29 << 0 << false << true;
        QTest::newRow("note table") << 30 << 29 << true << true;
        // A class is registered for type 4 as well, so both results being empty shows that the
        // application itself declines the type.
        QTest::newRow("framework's own type") << 4 << 2 << false << false;
    }
    void monitors()
    {
        QFETCH(int, docType);
        QFETCH(int, kind);
        QFETCH(bool, freeStanding);
        QFETCH(bool, docked);
        auto app = Start({});
        QVERIFY(app);
        QCOMPARE(app->DocTypeToMonitorKind(std::uint8_t(docType)), kind);
        // One factory serves both cases: a host means docked, no host means free-standing. It is
        // registered for every row, so a missing monitor cannot be due to a missing class.
        RegisterMonitorClass(std::uint8_t(docType), {[](TProtoGroup*, std::intptr_t, QWidget* owner, QWidget* host) {
                                 return host ? new StubMonitor(owner, nullptr, QStringLiteral("Stub"), host)
                                             : new StubMonitor(owner, QStringLiteral("Stub"));
                             }});
        TProtoEngine document(1, 1);
        document.SetDocType(std::uint8_t(docType));
        // Declared before the two pointers so that it is destroyed after them; a host that went
        // first would delete a docked child that dock still owns.
        QWidget host;
        std::unique_ptr<TProtoMonitor> free(app->CreateMonitor(&document, 0, 1));
        std::unique_ptr<TProtoMonitor> dock(app->CreateDockedMonitor(&document, 0, &host));
        // Done before the comparisons, since a failing one leaves the function and the stub would
        // stay registered for later tests.
        UnregisterMonitorClasses();
        QCOMPARE(bool(free), freeStanding);
        QCOMPARE(bool(dock), docked);
    }

    // Fills the metadata from a parent with two subsidiaries and reads it back key by key. The
    // parent supplies the keys without a number, the subsidiaries the numbered ones, counted from
    // 0.
    void documentMetaData()
    {
        auto app = Start({});
        QVERIFY(app);
        auto* root = static_cast<TVnRoot*>(app->OpenNewRoot());
        app->SetCurrentRoot(root->RootId());
        TCompanyList* list = root->GetCompanyList();
        const auto company = [&](const char* id, const char* name, const char* period, const char* file) {
            auto c = std::make_unique<TJuridicalPerson>(root);
            c->SetCompanyId(QString::fromUtf8(id));
            c->SetCompanyName(QString::fromUtf8(name));
            c->Period = QString::fromLatin1(period);
            c->SourceFile = QString::fromLatin1(file);
            return c;
        };
        auto parent = company("556265-1892", "Moder AB", "01012021-31122021", "");
        // Mode 1 is expected to appear as "K3" under AccSetting.
        parent->K3Mode = 1;
        list->AddGroupCompany(std::move(parent));
        list->AddOwnedCompany(company("556000-0001", "Dotter Ett AB", "01012021-31122021", "/a/ett.vtr"), false);
        // This period differs from the parent's, which shows that each subsidiary's own period is
        // listed and not the group's.
        list->AddOwnedCompany(company("556000-0002", "Dotter Två AB", "01072021-30062022", "/a/to.vtr"), false);
        TStorageMetaData metaData;
        app->FillDocumentMetaData(metaData);
        QStringList keys;
        // SSNChild2 is one past the last subsidiary and must read back empty.
        for (const char* key : {"Name", "SSN", "FinancialYear", "AccSetting", "SSNChild0", "ImportFileChild0",
                                "FinancialYearChild0", "SSNChild1", "ImportFileChild1", "FinancialYearChild1",
                                "SSNChild2"})
            keys << metaData.GetMetaData(QString::fromLatin1(key));
        QCOMPARE(keys, (QStringList{"Moder AB", "556265-1892", "01012021-31122021", "K3", "556000-0001",
                                    "/a/ett.vtr", "01012021-31122021", "556000-0002", "/a/to.vtr",
                                    "01072021-30062022", ""}));
    }

    // The overview lives in the archive comment, which holds 65 535 characters: the hex of 8 bytes
    // of header and of the overview's text, so 32 759 bytes of text, of which the list leaves
    // 1 024 for what the save adds after it (31 735 for the list). A group of 120 subsidiaries
    // with long file names (300 characters of folder) lists those that fit, in order, and none an
    // earlier save listed past them; the save of such a group, which failed before, writes the
    // file, and its overview reads back as filled. Worked by hand, a line being its name, "=",
    // its value and CR LF, d(n) the digits of n, the company under key k being number k + 1:
    //   before the list: ZolEnvironment=win32 22, Created=2021-12-31 12:00 26, LastModified=
    //     (the same) 31, Name=Datter 0 AS 18, SSN=900000000 15, FinancialYear=01012021-31122021
    //     33: 145 bytes;
    //   key k: SSNChild<k>=9<8 digits> 20 + d(k), ImportFileChild<k>=<folder>datter<k + 1>.vtr
    //     15 + d(k) + 1 + 300 + 10 + d(k + 1) + 2, FinancialYearChild<k>=01012021-31122021
    //     38 + d(k): k 0..8 390, k 9 391, k 10..98 394 bytes;
    //   145 + 9 * 390 + 391 = 4 046; (31 735 - 4 046) / 394 = 70.3: 70 more, 80 listed, the text
    //     4 046 + 70 * 394 = 31 626 bytes (with an 81st, 32 020: past 31 735), the comment
    //     2 * (8 + 31 626) = 63 268 characters.
    void documentMetaDataOfManyCompanies()
    {
        auto app = Start({});
        QVERIFY(app);
        auto* root = static_cast<TVnRoot*>(app->OpenNewRoot());
        app->SetCurrentRoot(root->RootId());
        TCompanyList* list = root->GetCompanyList();
        // Padded with x to exactly 300 characters, the figure the worked sums use. The padding
        // follows the last slash and so runs into the file name; only the length matters here. The
        // Norwegian letters are counted as one byte each.
        const QString folder = QStringLiteral("/home/regnskap/Klienter/Årsoppgjør 2021/Konsernet Ærlig Øst/")
                                   .leftJustified(300, u'x');
        const auto company = [&](int i) {
            auto c = std::make_unique<TJuridicalPerson>(root);
            // A 9 and the number padded to eight digits, 900000007 for company 7, so that every id
            // has the same width and the bytes per company can be summed by hand.
            c->SetCompanyId(QStringLiteral("9%1").arg(i, 8, 10, QLatin1Char('0')));
            c->SetCompanyName(QStringLiteral("Datter %1 AS").arg(i));
            c->Period = QStringLiteral("01012021-31122021");
            c->SourceFile = folder + QStringLiteral("datter%1.vtr").arg(i);
            return c;
        };
        list->AddGroupCompany(company(0));
        constexpr int kChildren = 120;
        for (int i = 1; i <= kChildren; ++i)
            list->AddOwnedCompany(company(i), false);
        // Returns the number of subsidiaries listed, or a negative number that tells where the
        // list is wrong: -1 - i when entry i differs from the company, so -4 means entry 3, and
        // -1000 - i when key i is filled past the end, so -1080 means key 80.
        const auto listedIn = [&](const TStorageMetaData& metaData) {
            int listed = 0;
            // The count stops at the first gap; a filled key beyond it is found by the second
            // loop.
            while (!metaData.GetMetaData(QStringLiteral("SSNChild%1").arg(listed)).isEmpty())
                ++listed;
            for (int i = 0; i < listed; ++i) {
                if (metaData.GetMetaData(QStringLiteral("SSNChild%1").arg(i)) != list->GetChildCompany(i)->CompanyId()
                    || metaData.GetMetaData(QStringLiteral("ImportFileChild%1").arg(i)) != list->GetChildCompany(i)->SourceFile
                    || metaData.GetMetaData(QStringLiteral("FinancialYearChild%1").arg(i)) != list->GetChildCompany(i)->Period)
                    return -1 - i;
            }
            // Runs to 150, past the 120 subsidiaries, to cover every leftover key the test plants
            // below.
            for (int i = listed; i < 150; ++i) {
                if (!metaData.GetMetaData(QStringLiteral("SSNChild%1").arg(i)).isEmpty())
                    return -1000 - i;
            }
            return listed;
        };
        TStorageMetaData metaData;
        // Fixed times, because both lines count towards the text's size.
        metaData.SetMetaData(QStringLiteral("Created"), QStringLiteral("2021-12-31 12:00"));
        metaData.SetMetaData(QStringLiteral("LastModified"), QStringLiteral("2021-12-31 12:00"));
        // Leftovers of an earlier, longer list. The fill must overwrite the first 80 and clear the
        // remaining 70, not just those up to the present number of subsidiaries.
        for (int i = 0; i < 150; ++i)
            metaData.SetMetaData(QStringLiteral("SSNChild%1").arg(i), QStringLiteral("earlier"));
        app->FillDocumentMetaData(metaData);
        QCOMPARE(listedIn(metaData), 80);
        // Two hex digits for each of the 8 header bytes and 31 626 text bytes: 2 * 31 634 = 63
        // 268.
        QCOMPARE(metaData.SaveToText().size(), 63268);

        // The save, which failed before: its overview holds the same 80 and the save's own lines,
        // SeVer=1104 12, BaseId=VN 11, FileVersion=2022.1 20, Bureau=0 10, DeklMode=0 and a space
        // 13: 66 bytes before the list, so 31 692 when it is filled (32 086 with an 81st), and the
        // comment at least 2 * (8 + 31 692) = 63 400 characters with what the save adds after (the
        // forms' RootCrc).
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Mange.vtr"));
        QVERIFY(TDefaultStorageManager::SaveDocument(root, path));
        // The document gives up its hold on the file before the test opens the same file as an
        // archive.
        root->UnlockDocumentFile();
        std::unique_ptr<IZipFile> zip = OpenZipFile(path);
        const QString comment = zip->GetComment();
        zip->Close();
        TStorageMetaData saved;
        saved.LoadFromText(comment);
        QCOMPARE(listedIn(saved), 80);
        // The lower bound is the size worked out above, the upper one the longest comment the
        // archive format can hold. On failure the actual size is printed.
        QVERIFY2(comment.size() >= 63400 && comment.size() <= 65535, qPrintable(QString::number(comment.size())));
    }

    // The answers are those typed into the questions for form and instance, in that order; a list
    // that runs out means Cancel at that question.
    void askGoToForm_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("instance");
        QTest::addColumn<bool>("raises");
        QTest::newRow("cancel at the form") << QStringList{} << false << QString() << 0 << false;
        QTest::newRow("cancel at the instance") << QStringList{"b 10"} << false << QString() << 0 << false;
        // "b 10" must become B10, in upper case and without its space, and " 2 " must be read as
        // the number 2.
        QTest::newRow("form and instance") << QStringList{"b 10", " 2 "} << true << "B10" << 2 << false;
        QTest::newRow("not a number") << QStringList{"b10", "to"} << false << QString() << 0 << true;
        // An empty answer differs from Cancel: it goes on to the conversion and raises, just as
        // "to" does.
        QTest::newRow("empty instance") << QStringList{"b10", ""} << false << QString() << 0 << true;
    }
    void askGoToForm()
    {
        QFETCH(QStringList, answers);
        QFETCH(bool, result);
        QFETCH(QString, form);
        QFETCH(int, instance);
        QFETCH(bool, raises);
        auto app = Start({});
        QVERIFY(app);
        app->answers = answers;
        QString asked;
        int number = 0;
        bool answered = false;
        bool raised = false;
        // Only the conversion error is expected; another exception would leave the test and fail
        // it.
        try {
            answered = app->AskGoToForm(asked, number);
        } catch (const EConvertError&) {
            raised = true;
        }
        QCOMPARE(raised, raises);
        QCOMPARE(answered, result);
        // The outputs are compared only after a completed entry; what they hold after Cancel is
        // left open.
        if (result) {
            QCOMPARE(asked, form);
            QCOMPARE(number, instance);
        }
        QCOMPARE(app->calls.value(0), QStringLiteral("ask Gå til skjema|Skjema:|18"));
        // The second question may be put only when the first was answered. value() gives an empty
        // string for a missing entry, so an absent question fails the comparison instead of
        // reading past the list.
        if (answers.size() > 0)
            QCOMPARE(app->calls.value(1), QStringLiteral("ask Gå til skjema|Forekomst:|12"));
    }

    void failureDuringStartEndsTheRun()
    {
        StartApp::failInProductGlobals = true;
        StartApp::destroyed = 0;
        QStringList errors;
        // Cleared only by the guard. If the event loop kept running after the failed start, the
        // guard would end it after 20 seconds and the test would fail instead of hanging.
        bool loopEndedAtOnce = true;
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [&] {
            loopEndedAtOnce = false;
            QCoreApplication::exit(1);
        });
        guard.start(20000);
        const int exitCode = RunMainBlock({}, [&](const QStringList& parameters) {
            auto app = Start(parameters);
            // Copied here because RunMainBlock takes over the application and has destroyed it by
            // the time it returns.
            errors = app->errors;
            return app;
        });
        guard.stop();
        // Reset before the checks, as a failing check returns at once and would make every later
        // start fail.
        StartApp::failInProductGlobals = false;
        // A failed start still ends with exit code 0; the failure is seen in the recorded error
        // and in the quit state.
        QCOMPARE(exitCode, 0);
        QVERIFY(loopEndedAtOnce);
        QCOMPARE(errors, QStringList{"TVnApp.InitProductGlobals: test failure"});
        QCOMPARE(StartApp::destroyed, 1);
        QVERIFY(!StartApp::lastMainWindowVisible);
        QVERIFY(IsQuitState());
    }

    // Documents exported to the desktop's programs go once they are older than the days the
    // export folder keeps them, when the program starts (a start that fails too).
    void oldExportedDocumentsGoAtStart()
    {
        QTemporaryDir data;
        const QByteArray home = qgetenv("XDG_DATA_HOME");
        // Sends the export folder into the temporary folder. It must come before the first
        // CreateExportFile, which would otherwise create its file among the user's own data.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        const QString old = CreateExportFile(QStringLiteral(".rtf"));
        const QString recent = CreateExportFile(QStringLiteral(".xlsx"));
        QFile file(old);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // One day past the limit, set through the modification time, which QFile can change only
        // while the file is open. The second file keeps its current time and must survive.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-kExportFileDays - 1),
                                 QFileDevice::FileModificationTime));
        file.close();
        // Checks that the redirection took hold before the start removes any file.
        QVERIFY(old.startsWith(data.path()));
        // The start is made to fail so that the run ends by itself, which also shows that the
        // removal does not wait for a successful start.
        StartApp::failInProductGlobals = true;
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, this, [] { QCoreApplication::exit(1); });
        guard.start(20000);
        RunMainBlock({}, [](const QStringList& parameters) { return Start(parameters); });
        guard.stop();
        StartApp::failInProductGlobals = false;
        qputenv("XDG_DATA_HOME", home);
        QVERIFY(!QFile::exists(old));
        QVERIFY(QFile::exists(recent));
    }

    // "only" is the answer expected from CheckSingleInstance while another copy runs. The switch
    // is found in either case and also in the middle of a parameter, as in "x/NIy".
    void singleInstance_data()
    {
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<bool>("only");
        QTest::newRow("no switch") << QStringList{} << false;
        QTest::newRow("lower case") << QStringList{"/ni"} << true;
        QTest::newRow("inside a parameter") << QStringList{"/C1", "x/NIy"} << true;
    }
    void singleInstance()
    {
        QFETCH(QStringList, parameters);
        QFETCH(bool, only);
        RunningCopy first;
        // The first copy must hold the mark before the application under test starts.
        QVERIFY(first.Start());
        auto app = Start(parameters);
        QVERIFY(app);
        // The second copy starts as far as the first one allows: the form package is shared.
        QVERIFY(app->errors.isEmpty());
        // The switch lets the second copy run, but the mark stays with the first in every row.
        QVERIFY(!app->HoldsRunningMark());
        // Start does not decide about the second instance; this call does, and it sets the two
        // states compared next. They therefore have to be read after it.
        QCOMPARE(app->CheckSingleInstance(), only);
        QCOMPARE(app->SecondInstance(), !only);
        QCOMPARE(IsQuitState(), !only);
        // Torn down before the last check, so that the check also covers what the second copy does
        // while closing.
        app.reset();
        // The first copy keeps running.
        QCOMPARE(first.process.state(), QProcess::Running);
    }

    // Takes the whole route through RunMainBlock, where the refusal is also reported to the user:
    // one message, exit code 0 and the application destroyed once.
    void secondStartWithoutParametersIsRefused()
    {
        RunningCopy first;
        QVERIFY(first.Start());
        vntest::TvMessageLog messages;
        StartApp::destroyed = 0;
        const int exitCode = RunMainBlock({}, [](const QStringList& parameters) { return Start(parameters); });
        QCOMPARE(exitCode, 0);
        QCOMPARE(messages.entries, QStringList{"V2500 433"});
        QCOMPARE(StartApp::destroyed, 1);
        QCOMPARE(first.process.state(), QProcess::Running);
    }

    void staleMarkIsTakenOver()
    {
        {
            // The block ends the crashed copy's life completely before the next start, so what is
            // found then is only what it left on disk.
            RunningCopy crashed;
            QVERIFY(crashed.Start());
            // Killed outright (SIGKILL): its mark and socket stay behind.
            crashed.process.kill();
            QVERIFY(crashed.process.waitForFinished());
        }
        vntest::TvMessageLog messages;
        auto app = Start({});
        QVERIFY(app);
        // Having a mark file is not enough to refuse a start: with its holder dead, the new
        // application takes the mark, counts as the only one and shows no message.
        QVERIFY(app->HoldsRunningMark());
        QVERIFY(app->CheckSingleInstance());
        QVERIFY(!IsQuitState());
        QVERIFY(messages.entries.isEmpty());
    }

    // After the start the support panel hangs collapsed on the main window's right edge; a click on
    // its tab slides it out, and its send and update buttons run the data module's commands.
    void supportPanel()
    {
        auto app = Start({});
        QVERIFY(app);
        QWidget* main = MainForm(*app);
        auto* panel = main->findChild<TStartPageSupportForm*>();
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        // In Qt right() is left plus width minus 1, hence the added 1 for a panel that ends flush
        // with the window.
        QCOMPARE(panel->geometry().right() + 1, main->width());
        QVERIFY(!panel->Expanded());
        // Collapsed, all but 38 pixels are moved out of sight; that strip is the tab.
        QCOMPARE(panel->Offset(), panel->width() - 38);
        // 20 pixels into the visible strip of 38, so the click lands on the tab.
        QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(panel->Offset() + 20, 26));
        QVERIFY(panel->Expanded());
        // Expanded is true as soon as the click is handled, while the panel is still sliding; its
        // offset is final only when the animation has ended.
        QTRY_VERIFY(!panel->Animating());
        QCOMPARE(panel->Offset(), 1);
        QCOMPARE(qAlpha(panel->DisplayedImage().pixel(200, 150)), 255);

        // A command without a handler leaves its button greyed; the update button runs the handler
        // the command has when clicked.
        TVnResourceDataModule& module = VnResourceDataModule();
        // Compared with the presence of a handler rather than with a fixed value, so the check
        // holds whether or not the command has one.
        QCOMPARE(panel->SendToSupportButton->isEnabled(),
                 bool(module.Action(QStringLiteral("NoHjelpSendTilSupportAction"))->OnExecute()));
        QVERIFY(panel->UpdateButton->isEnabled());
        int updates = 0;
        // Installed after the panel was built, so the count rises only if the click looks the
        // handler up at that moment.
        module.SetExecuteHandler(QStringLiteral("UpdateProgramActionExecute"), [&updates](TVnAction&) { ++updates; });
        // The button's point is taken in its own window's coordinates and then shifted by the
        // panel's offset, because the click is sent to the panel and not to the button.
        const QPoint update = panel->UpdateButton->mapTo(panel->UpdateButton->window(), QPoint(20, 10));
        QTest::mouseClick(panel, Qt::LeftButton, {}, update + QPoint(panel->Offset(), 0));
        QCOMPARE(updates, 1);
    }
};

// The class is declared in a source file, so the moc output for its slots has to be included after
// it.
VN_TEST_CLASS(TstVnStartup);
#include "tst_VnStartup.moc"
