#include "FixtureProgramFolder.h"
#include "ShellTesting.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "reports/ForeTestSupport.h"
#include "reports/PdfTestSupport.h"
#include "reports/ui/FilePrinterCatalog.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoModelManager/ui/DuzoModelManagerUiLibrary.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "System/Base/DateTimeValue.h"
#include "System/Base/ZolGlobal.h"
#include "framework/QovDocument.h"
#include "dc/DcZolAddress.h"
#include "dc/ui/FormManager.h"
#include "dc/ui/FrameworkDcUiLibrary.h"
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
#include "reports/group/DuzoViewDraftPrint.h"
#include "reports/group/TestPrintForm.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include "reports/ui/PreviewForm.h"
#include "reports/ui/ReportsUiLibrary.h"
#include "System/Base/ZolSettings.h"
#include "shell/VnApp.h"
#include "shell/VnMainForm.h"
#include "shell/VnResourceDataModule.h"
#include "tables/TablesLibrary.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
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

// The fixture forms in the program folder, with a layout store holding the given layouts (entry
// name, layout text), the clock at 15.03.2022 09:00, the file printer "Office" as the printer of
// the preferences (none at all with noPrinter), and the application with a group whose parent is
// "Moder AB"; instances 1 and 3 of K1 hold 1 234 and 56 in field 4.
struct FormPrintoutSession
{
    explicit FormPrintoutSession(const std::vector<std::pair<QString, QString>>& layouts, bool noPrinter = false)
        : program(vntest::FixturesDir() + QStringLiteral("/forms"))
    {
        const QString store = program.folder + QStringLiteral("/VNfore.dat");
        QFile::remove(store);
        QByteArray reports;
        std::vector<std::pair<QString, QByteArray>> entries;
        for (const auto& [entry, layout] : layouts) {
            reports += ForeMetadataReport("K1", "1", false, true, entry);
            entries.emplace_back(entry, vn::ToText8(layout));
        }
        entries.insert(entries.begin(), {kForeMetadataEntry, ForeMetadata(reports)});
        WriteForeStore(store, kForeStoreWordDefault, entries);
        RegisterDuzoModelManagerUi();
        RegisterFrameworkDcUi();
        previousTexts = SetGroupMessageTextProvider([](int number) { return GetMessageText(number); });
        previousClock = vn::SetClock([] { return QDateTime(QDate(2022, 3, 15), QTime(9, 0)); });
        // The printouts' renderers first; the file printers then take the place of the system's.
        RegisterReports();
        RegisterReportsUi();
        files = std::make_unique<FilePrinterFixture>();
        if (!noPrinter)
            files->Catalog->Printers = {FilePrinter(QStringLiteral("Office"))};
        files->Catalog->Default = noPrinter ? QString() : QStringLiteral("Office");
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        TZOLSettings& settings = TZOLSettings::GetInstance();
        settings.WriteBool(kPrinterPrefsSection, QStringLiteral("UseWinDefault"), false, false);
        settings.WriteString(kPrinterPrefsSection, QStringLiteral("Device"), false, QStringLiteral("Office"));
        settings.WriteString(kPrinterPrefsSection, QStringLiteral("Driver"), false, QStringLiteral("Generic PDF"));
        settings.WriteString(kPrinterPrefsSection, QStringLiteral("Port"), false, QStringLiteral("CUPS"));
        CreatePrinterObjects();
        app = TProtoPlatForm::Create<FormPrintoutApp>();
        root = app ? dynamic_cast<TVnRoot*>(app->OpenNewRoot()) : nullptr;
        if (!root)
            return;
        auto parent = std::make_unique<TJuridicalPerson>(root);
        parent->SetCompanyId(QStringLiteral("911111111"));
        parent->SetCompanyName(QStringLiteral("Moder AB"));
        root->GetCompanyList()->AddCompany(std::move(parent), true, false);
        for (const auto& [instance, value] : {std::pair{1, 1234.0}, std::pair{3, 56.0}}) {
            TValuePath form, amount;
            DcLocateForm(root->RootId(), QStringLiteral("K1"), instance, form);
            DcLocateField(root->RootId(), QStringLiteral("K1"), instance, 1, 4, amount);
            DcSetFloat(amount, value);
        }
        app->SetCurrentRoot(root->RootId());
    }
    ~FormPrintoutSession()
    {
        app.reset();
        FreePrinterObjects();
        files.reset();
        UnregisterReports();
        vn::SetClock(previousClock);
        SetGroupMessageTextProvider(previousTexts);
        FreeForestManager();
        UnregisterFrameworkDcUi();
        UnregisterMonitorClasses();
    }
    // Opens the form page through "go to page" and makes the main window active.
    bool ShowFormPage(const QString& page, const QString& instance)
    {
        app->answers = QStringList{page, instance};
        VnResourceDataModule().Action(QStringLiteral("DebugJumpToPageAction"))->trigger();
        QWidget* main = app->MainForm();
        main->activateWindow();
        const bool active = QTest::qWaitForWindowActive(main);
        VnResourceDataModule().UpdateActions();
        return active;
    }
    QString Printed(int document = 1) const { return files->Catalog->OutputFile(QStringLiteral("Office"), document); }

    shelltest::FixtureProgramFolder program;
    TGroupMessageTextProvider previousTexts;
    std::function<QDateTime()> previousClock;
    std::unique_ptr<FilePrinterFixture> files;
    std::unique_ptr<FormPrintoutApp> app;
    TVnRoot* root = nullptr;
};

// The number of pages of a PDF file as pdfinfo reports it; -1 when it cannot be read.
int PrintedPageCount(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished())
        return -1;
    const auto match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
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
        vntest::InitProgramTestCaseRun();
    }

    void bandPageOfTheActiveFormPage()
    {
        FormPrintoutSession session({{QStringLiteral("k1-1.for"), FormPrintoutLayout()}});
        QVERIFY(session.root);
        QVERIFY(session.ShowFormPage(QStringLiteral("k1"), QStringLiteral(" 1")));
        QWidget* main = session.app->MainForm();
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
        const QString text = PdfText(session.Printed());
        QVERIFY2(text.contains(QStringLiteral("Firma")) && text.contains(QStringLiteral("Dato"))
                     && text.contains(QStringLiteral("Side")) && text.contains(QStringLiteral("Moder AB"))
                     && text.contains(QStringLiteral("911111111")) && text.contains(QStringLiteral("15.03.2022")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Skjemautskrift")) && text.contains(QStringLiteral("1 234,00")),
                 qPrintable(text));
    }

    // A form page without a band layout prints as a draft: F6 prints the page the view shows as
    // one page of the printer's job.
    void draftOfTheActiveFormPage()
    {
        FormPrintoutSession session({});
        QVERIFY(session.root);
        QVERIFY(session.ShowFormPage(QStringLiteral("k1"), QStringLiteral(" 1")));
        QTest::keyClick(session.app->MainForm(), Qt::Key_F6);
        QCOMPARE(PrintedPageCount(session.Printed()), 1);
        // The page's caption heads the sheet as the view prints it.
        const QString text = PdfText(session.Printed());
        QVERIFY2(text.contains(QStringLiteral("Values")), qPrintable(text));
        QVERIFY(!DraftPrint());
    }

    // Which pages of which instances a draft prints: a page id one page per instance, a form id
    // every page; instances the engine does not hold are skipped; copies repeat the whole form.
    void draftRanges_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("pages");
        QTest::newRow("page of each instance") << QStringLiteral("K1-2") << 3 << 1 << 2;
        QTest::newRow("every page of the form") << QStringLiteral(" K1 ") << 3 << 1 << 4;
        QTest::newRow("two copies") << QStringLiteral("K1") << 1 << 2 << 4;
        QTest::newRow("no instance held") << QStringLiteral("K1") << 0 << 1 << -1;
    }
    void draftRanges()
    {
        QFETCH(QString, id);
        QFETCH(int, last);
        QFETCH(int, copies);
        QFETCH(int, pages);
        FormPrintoutSession session({});
        QVERIFY(session.root);
        QVERIFY(CreateDraftPrint());
        QStringList brackets;
        DraftPrint()->FormBegins = [&](const QString& form, std::intptr_t& state) {
            brackets << QStringLiteral("begin ") + form;
            state = 7;
        };
        DraftPrint()->FormEnds = [&](std::intptr_t state) { brackets << QStringLiteral("end %1").arg(state); };
        QCOMPARE(PrintDraftPage(id, last ? 1 : 2, last ? last : 2, copies), true);
        FreeDraftPrint();
        QCOMPARE(PrintedPageCount(session.Printed()), pages);
        QCOMPARE(brackets.size(), 2 * copies);
        QCOMPARE(brackets.front(), QStringLiteral("begin K1"));
        QCOMPARE(brackets.back(), QStringLiteral("end 7"));
    }

    // A page that fails (the user cancelled the job while instance 2 was fetched) stops the
    // instances after it, and the form's end still runs.
    void draftStopsAtAFailingPage()
    {
        FormPrintoutSession session({});
        QVERIFY(session.root);
        QVERIFY(CreateDraftPrint());
        QStringList log;
        DraftPrint()->FormBegins = [&](const QString&, std::intptr_t& state) { state = 5; };
        DraftPrint()->FormEnds = [&](std::intptr_t state) { log << QStringLiteral("end %1").arg(state); };
        DraftPrint()->ModelProvider = [&](const QString& form, int instance, TDuzoModel&) {
            log << QStringLiteral("model %1 %2").arg(form).arg(instance);
            GetZolPrinter().CancelJob();
        };
        QVERIFY(!PrintDraftPage(QStringLiteral("K1-1"), 1, 3, 2));
        FreeDraftPrint();
        QCOMPARE(log, QStringList({"model K1 2", "end 5"}));
    }

    // A band report that cannot be built tells the user why and shows nothing: the test print of an
    // id the layout store does not hold, and the preview (Ctrl+F2) of a form page whose layout is
    // listed but missing from the store.
    void bandReportErrorsAreShown_data()
    {
        QTest::addColumn<bool>("testPrint");
        QTest::addColumn<QString>("message");
        QTest::newRow("test print of an unknown id") << true << "0 error Entry NOSUCH does not exist.";
        QTest::newRow("form page without its layout") << false << "0 error Entry k1-1.for does not exist.";
    }
    void bandReportErrorsAreShown()
    {
        QFETCH(bool, testPrint);
        QFETCH(QString, message);
        FormPrintoutSession session({{QStringLiteral("k1-1.for"), FormPrintoutLayout()}});
        QVERIFY(session.root);
        // The store lists the page's layout but holds no entry of it.
        const QString store = session.program.folder + QStringLiteral("/VNfore.dat");
        QVERIFY(QFile::remove(store));
        WriteForeStore(store, kForeStoreWordDefault,
                       {{kForeMetadataEntry, ForeMetadata(ForeMetadataReport("K1", "1", false, true, "k1-1.for"))}});
        QVERIFY(session.ShowFormPage(QStringLiteral("k1"), QStringLiteral(" 1")));
        auto* main = qobject_cast<QMainWindow*>(session.app->MainForm());
        QVERIFY(main);
        // A preview that came up anyway is counted and closed; nothing waits for one after the case.
        int previews = 0;
        QTimer closer;
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, this, [&previews] {
            if (auto* preview = qobject_cast<TPreviewForm*>(QApplication::activeModalWidget())) {
                ++previews;
                preview->reject();
            }
        });
        closer.start();
        if (testPrint) {
            vntest::WhenModal<TTestPrintForm>([](TTestPrintForm& form) {
                form.ReportIdEdit->setText(QStringLiteral("nosuch"));
                form.TestCheckBox->setChecked(false);
                form.PreviewButton->click();
            });
            QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Debug"), QStringLiteral("&Testa Forest-utskrift...")));
        } else {
            QTest::keyClick(main, Qt::Key_F2, Qt::ControlModifier);
        }
        QTRY_VERIFY(!session.files->Messages->shown.isEmpty());
        QCOMPARE(session.files->Messages->shown, QStringList{message});
        QCOMPARE(previews, 0);
    }

    // Without any printer the draft print goes into the PDF file the user names in the save
    // dialog, the page as the view shows it, and nothing speaks of a missing printer (message 3506
    // was said and nothing printed).
    void draftWithoutPrinter()
    {
        FormPrintoutSession session({}, true);
        QVERIFY(session.root);
        ScriptedPdfDialogs pdfDialogs;
        TZOLSettings::GetInstance().WriteBool(kPdfExportSettingsSection, QStringLiteral("ViewFile"), false, false);
        QTemporaryDir target;
        pdfDialogs.ChosenFile = target.filePath(QStringLiteral("K1.pdf"));
        QVERIFY(session.ShowFormPage(QStringLiteral("k1"), QStringLiteral(" 1")));
        QTest::keyClick(session.app->MainForm(), Qt::Key_F6);
        QCOMPARE(session.files->Messages->shown, QStringList());
        QCOMPARE(pdfDialogs.SaveDialogNames.size(), 1);
        QVERIFY(!DraftPrint());
        QVERIFY(!QFile::exists(session.Printed()));
        QCOMPARE(PrintedPageCount(pdfDialogs.ChosenFile), 1);
        const QString text = PdfText(pdfDialogs.ChosenFile);
        QVERIFY2(text.contains(QStringLiteral("Values")), qPrintable(text));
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
