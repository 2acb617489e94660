#include "FixtureProgramFolder.h"
#include "ShellTesting.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "reports/ForeTestSupport.h"
#include "reports/ui/FilePrinterCatalog.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoModelManager/ui/DuzoModelManagerUiLibrary.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "System/Base/DateTimeValue.h"
#include "System/Base/ZolGlobal.h"
#include "framework/QovDocument.h"
#include "framework/dc/DcZolAddress.h"
#include "framework/dc/ui/FormManager.h"
#include "framework/dc/ui/FrameworkDcUiLibrary.h"
#include "framework/ui/MonitorClasses.h"
#include "framework/ui/WindowManager.h"
#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "System/Base/MessageService.h"
#include "group/JuridicalPerson.h"
#include "group/VnRoot.h"
#include "platform/Text8.h"
#include "reports/ForestManager.h"
#include "reports/PrinterOption.h"
#include "reports/ReportsLibrary.h"
#include "reports/ZolPrinter.h"
#include "reports/group/TestPrintForm.h"
#include "reports/ui/PreviewForm.h"
#include "reports/ui/ReportsUiLibrary.h"
#include "System/Base/ZolSettings.h"
#include "shell/VnApp.h"
#include "shell/VnMainForm.h"
#include "shell/VnResourceDataModule.h"
#include "tables/TablesLibrary.h"

#include <QTest>

namespace {

class FormPrintoutApp : public TVnApp
{
public:
    FormPrintoutApp() : TVnApp(QStringList{}) {}
    ~FormPrintoutApp() override { Teardown(); }
    bool InputQuery(const QString&, const QString&, int, QString& value) override
    {
        if (answers.isEmpty())
            return false;
        value = answers.takeFirst();
        return true;
    }
    QStringList answers;
};

// The layout of page 1 of K1: the company heading, a fixed text and the amount of field 4 of the
// instance printed.
QString FormPrintoutLayout()
{
    TDcZolAddress amount;
    amount.SetForm(QStringLiteral("K1"));
    amount.SetPage(1);
    amount.SetField(4);
    return QStringLiteral(
               "object L: TForeReport\n  ReportId = 'K1'\n  DescriptionDetail = 'Verdier'\n  IsDetail = True\n"
               "  object B: TForeBody\n"
               "    object H: TForeSection\n      Top = 1\n      CodeHook = 'companyheader'\n    end\n"
               "    object R: TForeRow\n      Top = 10\n    end\n"
               "    object T: TForeText\n      Top = 10\n      Caption = 'Skjemautskrift'\n    end\n"
               "    object A: TForeNumberField\n      Top = 10\n      Position = 120\n      Address.AddressStr = %1\n"
               "      MinDecimals = 2\n      MaxDecimals = 2\n      ShowThousand = stoSpace\n"
               "      DecimalSeparator = dsComma\n    end\n"
               "  end\nend\n")
        .arg(ForeQuoted(amount.AsXml()));
}

} // namespace

// A form page with a band layout, printed and previewed from the main window's F6 and Ctrl+F2.
class TstVnFormPrintouts : public QObject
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
        vntest::InitShellTestCaseRun();
        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
        RegisterQovDocument();
    }

    void bandPageOfTheActiveFormPage()
    {
        shelltest::FixtureProgramFolder program(vntest::FixturesDir() + QStringLiteral("/forms"));
        const QString store = program.folder + QStringLiteral("/VNfore.dat");
        QFile::remove(store);
        WriteForeStore(store, kForeStoreWordDefault,
                       {{kForeMetadataEntry, ForeMetadata(ForeMetadataReport("K1", "1", false, true, "k1-1.for"))},
                        {QStringLiteral("k1-1.for"), vn::ToText8(FormPrintoutLayout())}});
        RegisterDuzoModelManagerUi();
        RegisterFrameworkDcUi();
        const TGroupMessageTextProvider previousTexts =
            SetGroupMessageTextProvider([](int number) { return GetMessageText(number); });
        auto previousClock = vn::SetClock([] { return QDateTime(QDate(2022, 3, 15), QTime(9, 0)); });
        // The printouts' renderers first; the file printers then take the place of the system's.
        RegisterReports();
        RegisterReportsUi();
        FilePrinterFixture files;
        files.Catalog->Printers = {FilePrinter(QStringLiteral("Office"))};
        files.Catalog->Default = QStringLiteral("Office");
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        TZOLSettings& settings = TZOLSettings::GetInstance();
        settings.WriteBool(kPrinterPrefsSection, QStringLiteral("UseWinDefault"), false, false);
        settings.WriteString(kPrinterPrefsSection, QStringLiteral("Device"), false, QStringLiteral("Office"));
        settings.WriteString(kPrinterPrefsSection, QStringLiteral("Driver"), false, QStringLiteral("Generic PDF"));
        settings.WriteString(kPrinterPrefsSection, QStringLiteral("Port"), false, QStringLiteral("CUPS"));
        QVERIFY(CreatePrinterObjects());
        {
            auto app = TProtoPlatForm::Create<FormPrintoutApp>();
            QVERIFY(app);
            auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
            QVERIFY(root);
            auto parent = std::make_unique<TJuridicalPerson>(root);
            parent->SetCompanyId(QStringLiteral("911111111"));
            parent->SetCompanyName(QStringLiteral("Moder AB"));
            root->GetCompanyList()->AddCompany(std::move(parent), true, false);
            TValuePath form, amount;
            QVERIFY(DcLocateForm(root->RootId(), QStringLiteral("K1"), 1, form));
            QVERIFY(DcLocateField(root->RootId(), QStringLiteral("K1"), 1, 1, 4, amount));
            DcSetFloat(amount, 1234);
            app->SetCurrentRoot(root->RootId());
            app->answers = QStringList{QStringLiteral("k1"), QStringLiteral(" 1")};
            VnResourceDataModule().Action(QStringLiteral("DebugJumpToPageAction"))->trigger();

            QWidget* main = app->MainForm();
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            VnResourceDataModule().UpdateActions();
            QString previewTitle;
            vntest::WhenModal<TPreviewForm>([&](TPreviewForm& preview) {
                previewTitle = preview.windowTitle();
                preview.reject();
            });
            QTest::keyClick(main, Qt::Key_F2, Qt::ControlModifier);
            QVERIFY2(previewTitle.contains(QStringLiteral("Verdier")), qPrintable(previewTitle));

            // The closed preview took the focus with it.
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            VnResourceDataModule().UpdateActions();
            QTest::keyClick(main, Qt::Key_F6);
            const QString text = PdfText(files.Catalog->OutputFile(QStringLiteral("Office"), 1));
            QVERIFY2(text.contains(QStringLiteral("Firma")) && text.contains(QStringLiteral("Dato"))
                         && text.contains(QStringLiteral("Side")) && text.contains(QStringLiteral("Moder AB")) && text.contains(QStringLiteral("911111111"))
                         && text.contains(QStringLiteral("15.03.2022")),
                     qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Skjemautskrift")) && text.contains(QStringLiteral("1 234,00")),
                     qPrintable(text));
            app.reset();
        }
        FreePrinterObjects();
        UnregisterReports();
        vn::SetClock(previousClock);
        SetGroupMessageTextProvider(previousTexts);
        FreeForestManager();
        UnregisterFrameworkDcUi();
        UnregisterMonitorClasses();
    }

    // "&Testa Forest-utskrift..." runs the working copy of the program folder in the preview.
    void testPrintOfTheWorkingCopy()
    {
        shelltest::FixtureProgramFolder program(vntest::FixturesDir() + QStringLiteral("/forms"));
        QFile copy(program.folder + QStringLiteral("/~Fore.for"));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(vn::ToText8(QStringLiteral(
            "object L: TForeReport\n  ReportId = 'PROVE'\n  DescriptionDetail = 'Provelayout'\n  IsDetail = True\n"
            "  object B: TForeBody\n    object R: TForeRow\n    end\n"
            "    object T: TForeText\n      Caption = 'Arbeidskopi'\n    end\n  end\nend\n")));
        copy.close();
        RegisterReports();
        RegisterReportsUi();
        {
            auto app = TProtoPlatForm::Create<FormPrintoutApp>();
            QVERIFY(app);
            auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
            QVERIFY(root);
            app->SetCurrentRoot(root->RootId());
            vntest::WhenModal<TTestPrintForm>([](TTestPrintForm& form) {
                form.PreviewButton->click();
            });
            QStringList previewed;
            vntest::WhenModal<TPreviewForm>([&](TPreviewForm& preview) {
                previewed << preview.windowTitle();
                preview.reject();
            });
            VnResourceDataModule().Action(QStringLiteral("DebugTestForestPrintoutAction"))->trigger();
            QCOMPARE(previewed.size(), 1);
            QVERIFY2(previewed.front().contains(QStringLiteral("Provelayout")), qPrintable(previewed.front()));
            app.reset();
        }
        FreeForestManager();
        UnregisterReports();
        UnregisterMonitorClasses();
    }
};

VN_TEST_CLASS(TstVnFormPrintouts);
#include "tst_VnFormPrintouts.moc"
