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
#include "group/VnRoot.h"
#include "import/ui/ImportSieForm.h"
#include "reports/group/GroupPrintTree.h"
#include "reports/group/PrintTreeToPdf.h"
#include "shell/VnPrintHandlers.h"
#include "shell/VnResourceDataModule.h"

#include <QTest>

namespace {

using namespace shelltest;

class PrintMonitor : public TProtoMonitor
{
public:
    PrintMonitor(TProtoGroup* document, QWidget* owner, QWidget* host)
        : TProtoMonitor(owner, nullptr, QStringLiteral("Plain"), host)
    {
        SetGroup(document);
    }
    void Replace(TProtoGroup* document, std::intptr_t) override { SetGroup(document); }
    int MonitorClass() override
    {
        auto* engine = dynamic_cast<TProtoEngine*>(Group());
        return engine ? TProtoPlatForm::Application()->DocTypeToMonitorKind(engine->DocType()) : 0;
    }
};

void RegisterPrintMonitors()
{
    for (int type : {7, 11, 18, 21, 22, 23, 24, 25, 26, 27}) {
        RegisterMonitorClass(std::uint8_t(type),
                             {[](TProtoGroup* document, std::intptr_t, QWidget* owner, QWidget* host) {
                                 return new PrintMonitor(document, owner, host);
                             }});
    }
}

// A form page of that name.
class NamedForm : public TProtoForm
{
public:
    explicit NamedForm(const QByteArray& name) : TProtoForm(1, 1), m_name(name) { SetDocType(7); }
    QByteArray FormDefinition() const override { return char(m_name.size()) + m_name; }
    std::uint16_t InstanceNo() const override { return 1; }
    void RegisterNavigator() override {}

private:
    QByteArray m_name;
};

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

// The document, in a root of its own, as the active document while it lives.
struct ActivePrintDocument
{
    ActivePrintDocument(TVnApp& app, TProtoEngine* document) : app(app)
    {
        root = app.OpenNewRoot();
        root->AddChild(document);
        app.WindowManager()->ShowDocument(document, 0);
    }
    ~ActivePrintDocument() { app.CloseRoot(root->RootId()); }
    TVnApp& app;
    TProtoRoot* root = nullptr;
};

TProtoEngine* DocumentOfType(int type)
{
    auto* document = new TProtoEngine(1, 1);
    document->SetDocType(std::uint8_t(type));
    return document;
}

// Records the company list and layout printouts.
class PrinterLog
{
public:
    PrinterLog()
    {
        TGroupPrintTreePrinters printers;
        printers.CompanyList = [this](TCompanyList&, int mode, int copies) {
            calls << QStringLiteral("list %1 %2").arg(mode).arg(copies);
        };
        m_previous = SetGroupPrintTreePrinters(printers);
    }
    ~PrinterLog() { SetGroupPrintTreePrinters(m_previous); }
    QStringList calls;

private:
    TGroupPrintTreePrinters m_previous;
};

} // namespace

class TstVnPrintHandlers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterPrintMonitors();
    }
    void cleanupTestCase()
    {
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init() { ResetGroupFileGlobals(); }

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
        QVERIFY(!PrintActionUpdate(*app).Enabled);
        QVERIFY(!PreviewActionUpdate(*app).Enabled);
        ActivePrintDocument active(*app, DocumentOfType(type));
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
            ActivePrintDocument active(*app, new NamedForm("WELCOME"));
            QVERIFY(PrintActionUpdate(*app).Enabled);
            QVERIFY(!PreviewActionUpdate(*app).Enabled);
        }
        ActivePrintDocument active(*app, new NamedForm("EQUITY"));
        QVERIFY(PreviewActionUpdate(*app).Enabled);
        PrintActionExecute(*app);
        PreviewActionExecute(*app);
        QCOMPARE(app->pageCommands, QStringList({"print", "preview"}));
    }

    void companyListPrintsThroughItsPrinter()
    {
        PrinterLog log;
        auto app = TProtoPlatForm::Create<PrintApp>();
        auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
        QVERIFY(root);
        app->WindowManager()->ShowDocument(root->GetCompanyList(), 0);
        QCOMPARE(app->WindowManager()->ActiveDocType(), 23);
        PrintActionExecute(*app);
        PreviewActionExecute(*app);
        QCOMPARE(log.calls, QStringList({"list 1 1", "list 0 1"}));
    }

    void sendAndWaitingCommands()
    {
        auto app = TProtoPlatForm::Create<PrintApp>();
        TVnResourceDataModule& module = VnResourceDataModule();
        const auto enabled = [&module](const char* name) {
            TVnAction* action = module.Action(QLatin1String(name));
            action->Update();
            return action->isEnabled();
        };
        QVERIFY(!enabled("PDFAction"));
        app->ActivateRoot(app->OpenNewRoot()->RootId());
        QVERIFY(enabled("PDFAction"));
        QVERIFY(!enabled("PostPDFAction"));
        QVERIFY(!enabled("PostProjectFileAction"));
        TZOLSettings::GetInstance().WriteBool(QStringLiteral("SMTP"), QStringLiteral("Activated"), false, true);
        QVERIFY(!enabled("PostPDFAction"));
        const TSendFileByEmail previous =
            SetSendFileByEmail([](const QString&, const QString&, const QString&, const QString&) { return true; });
        QVERIFY(enabled("PostPDFAction"));
        QVERIFY(enabled("PostProjectFileAction"));
        SetSendFileByEmail(previous);
        for (const char* name : {"ImportSubGroupAction", "UpdateGroupCompanyAction", "ExportGroupTotalToTextAction"})
            QVERIFY2(!enabled(name), name);
        TVnAction* harvelin = module.Action(QStringLiteral("ImportHarvelinWithNotesAction"));
        harvelin->Update();
        QVERIFY(!harvelin->isVisible());
    }

    // Year-end files imported with no document open: the group made for them is closed again when
    // the dialog is cancelled, and the start page shows.
    void cancelledImportClosesTheEmptyGroup()
    {
        auto app = TProtoPlatForm::Create<PrintApp>();
        QVERIFY(!app->CurrentRoot());
        vntest::WhenModal<TImportSIEForm>([&app](TImportSIEForm& form) {
            QVERIFY(app->CurrentRoot());
            form.reject();
        });
        VnResourceDataModule().Action(QStringLiteral("ImportHarvelinWithNotesAction"))->Execute();
        QVERIFY(!app->CurrentRoot());
        QCOMPARE(app->ShownPage(), 0);
    }
};

VN_TEST_CLASS(TstVnPrintHandlers);
#include "tst_VnPrintHandlers.moc"
