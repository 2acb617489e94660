#include "AcquisitionFormsSupport.h"
#include "GroupFileTestSupport.h"
#include "ImportedGroup.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "import/ImportTestSupport.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolSettings.h"
#include "group/GroupMessages.h"
#include "group/VnRoot.h"
#include "group/VnSettings.h"
#include "import/ui/ImportSieForm.h"
#include "Engines/DuzoApi/DuzoApiLibrary.h"
#include "Engines/DuzoModelManager/ui/DuzoModelManagerUiLibrary.h"
#include "dc/ui/FrameworkDcUiLibrary.h"
#include "group/ui/GroupUiLibrary.h"
#include "reports/PdfTestSupport.h"
#include "reports/ReportsLibrary.h"
#include "reports/group/GroupPrintTree.h"
#include "reports/group/PrintDialogs.h"
#include "reports/group/PrintTreeFrame.h"
#include "reports/group/ReportsGroupLibrary.h"
#include "reports/ui/FilePrinterCatalog.h"
#include "reports/ui/PreviewForm.h"
#include "reports/ui/ReportsUiLibrary.h"
#include "shell/VnMainForm.h"
#include "shell/VnResourceDataModule.h"
#include "group/CompanyList.h"
#include "group/JuridicalPerson.h"
#include "framework/ui/WindowManager.h"
#include "tables/VnTableDoc.h"
#include "tables/ui/NoTableMonitorForm.h"
#include "tables/ui/TkOvcTable.h"
#include "tables/ui/TablesUiLibrary.h"
#include "framework/ui/MonitorClasses.h"

#include <QFileDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>
#include <QScopeGuard>
#include <QTemporaryDir>
#include "framework/QovDocument.h"

#include <QTest>
#include <functional>

// A group of one SIE company on a desktop without printers, the group's message texts from the
// message file; the texts before it come back when it goes.
struct NoPrinterGroup
{
    explicit NoPrinterGroup(const QStringList& files = {QStringLiteral("Sie1.se")})
        : previousTexts((RegisterReportsLibraries(),
                         SetGroupMessageTextProvider([](int number) { return GetMessageText(number); }))),
          group(files)
    {
        SetMessageHandler(noPrinters.Messages);
    }
    ~NoPrinterGroup() { SetGroupMessageTextProvider(previousTexts); }
    static void RegisterReportsLibraries()
    {
        RegisterReports();
        RegisterReportsUi();
        RegisterReportsGroup();
    }

    TGroupMessageTextProvider previousTexts;
    FilePrinterFixture noPrinters;
    shelltest::ImportedGroup group;
};

namespace {

// One word of "pdftotext -bbox": its text and its box on the page, in points from the top left.
struct PdfWord
{
    QString Text;
    double Top = 0;
    double Bottom = 0;
};

QList<PdfWord> PdfWords(const QString& pdf)
{
    QList<PdfWord> words;
    const QString html = PdfToText(pdf, {QStringLiteral("-bbox")}).Output;
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        words.push_back({found.captured(3), found.captured(1).toDouble(), found.captured(2).toDouble()});
    }
    return words;
}

const PdfWord* FirstWord(const QList<PdfWord>& words, const QString& text)
{
    for (const PdfWord& word : words) {
        if (word.Text == text)
            return &word;
    }
    return nullptr;
}

} // namespace

class TstVnPrintToPdf : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        shelltest::RegisterGroupFileLibraries();
        // The group's forms keep query-overview documents, which a group file read back needs.
        RegisterQovDocument();
    }
    void cleanupTestCase()
    {
        SetTablePrintServices(nullptr);
        shelltest::UnregisterGroupFileLibraries();
    }
    void init() { shelltest::ResetGroupFileGlobals(); }

    // Two SIE files become a group, which is saved and opened again; the print dialog writes both
    // worksheets into one PDF file.
    void worksheetsOfAnImportedGroupIntoOnePdf()
    {
        importtest::ImportRecorder recorder;
        const TGroupMessageTextProvider previousTexts =
            SetGroupMessageTextProvider([](int number) { return GetMessageText(number); });
        RegisterReports();
        RegisterReportsUi();
        RegisterReportsGroup();
        ScriptedPdfDialogs pdfDialogs;
        QTemporaryDir sie, target;
        for (const QString& name : {QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")})
            QVERIFY(QFile::copy(importtest::SieFixturesDir() + u'/' + name, sie.filePath(name)));
        shelltest::GroupFileMessages messages;
        auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
        SetSieImportFolder(sie.path() + u'/');
        TZOLSettings::GetInstance().WriteBool(kPdfExportSettingsSection, QStringLiteral("ViewFile"), false, false);
        TVnResourceDataModule& module = VnResourceDataModule();
        const auto run = [&module](const char* name) { return module.Action(QLatin1String(name))->Execute(); };
        const auto runQueue = [&module] {
            for (bool done = false; !done;) {
                done = true;
                module.ApplicationEventsIdle(done);
            }
        };
        runQueue();

        vntest::WhenModal<TImportSIEForm>([](TImportSIEForm& form) {
            while (form.ImportStringGrid()->rowCount() > 0 && form.ImportStringGrid()->item(0, 4)) {
                form.ImportStringGrid()->selectRow(form.ImportStringGrid()->rowCount() - 1);
                form.ImportButtonClick();
            }
            form.reject();
        });
        QVERIFY(run("ImportSIEAction"));
        runQueue();
        auto* imported = dynamic_cast<TVnRoot*>(app->CurrentRoot());
        QVERIFY2(imported, qPrintable((messages.entries + recorder.Messages).join(u'\n')));
        QCOMPARE(imported->FindCompanyList()->GetChildCount(), 1);
        const QString file = target.filePath(QStringLiteral("Koncern.vtr"));
        vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
        QVERIFY(run("SaveAction"));
        runQueue();
        QVERIFY(run("CloseAction"));
        QVERIFY(!app->CurrentRoot());
        QVERIFY(app->OpenGroupFile(QStringLiteral("Koncern.vtr"), target.path(), QString()));
        auto* root = dynamic_cast<TVnRoot*>(app->CurrentRoot());
        QVERIFY(root);
        runQueue();
        QCOMPARE(root->FindCompanyList()->GetParentCompany()->Name(), QString::fromUtf8("Övningsbolaget AB"));
        // Both worksheet windows head their two total columns.
        for (TProtoEngine* engine : {root->GetResultTableDoc(), root->GetBalanceTableDoc()}) {
            auto* document = dynamic_cast<TVnTableDoc*>(engine);
            QVERIFY(document);
            TNoTableMonitorForm window(nullptr, document);
            window.resize(1000, 500);
            window.show();
            QApplication::processEvents();
            const QAbstractItemModel* totals = window.TotSumTable()->PartModel();
            QCOMPARE(totals->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Sum justeringer"));
            QCOMPARE(totals->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Konsern"));
        }

        const QString pdf = target.filePath(QStringLiteral("Koncern-utskrift.pdf"));
        pdfDialogs.ChosenFile = pdf;
        vntest::WhenModal<TPrintDlgForm>([](TPrintDlgForm& form) {
            TPrintNode* tables = form.Tree()->Child(2);
            form.Frame()->Toggle(tables);
            QCOMPARE(tables->Child(0)->Copies, 1);
            QCOMPARE(tables->Child(1)->Copies, 1);
            QVERIFY(form.PdfButton->isEnabled());
            form.PdfButton->click();
            form.CloseButton->click();
        });
        QVERIFY(run("PrintDlgAction"));
        QCOMPARE(pdfDialogs.SaveDialogNames, QStringList({"Koncern.pdf"}));

        QVERIFY2(QFile::exists(pdf), qPrintable(messages.entries.join(u'\n')));
        QCOMPARE(QDir(target.path()).entryList({QStringLiteral("*.pdf")}).size(), 1);
        const QString info = PdfInfo(pdf).Output;
        const QStringList size = PdfInfoValue(info, QStringLiteral("Page size")).split(u' ');
        QVERIFY2(size.size() >= 3 && size.at(0).toDouble() > size.at(2).toDouble(), qPrintable(info));
        const QString text = PdfToText(pdf).Output;
        for (const QString& expected : {QStringLiteral("Konsernresultat"), QStringLiteral("Konsernbalanse"),
                                        QString::fromUtf8("Övningsbolaget AB"), QStringLiteral("556252-9155")})
            QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
        // Each worksheet heads its two total columns, the group-part total and the group total; a
        // wide worksheet may print them on pages of their own.
        const QRegularExpression groupTotal(QStringLiteral("(^| )Konsern( |$)"), QRegularExpression::MultilineOption);
        QVERIFY2(text.count(QStringLiteral("Sum justeringer")) >= 2, qPrintable(text));
        QVERIFY2(text.count(groupTotal) >= 2, qPrintable(text));
        app.reset();
        SetGroupMessageTextProvider(previousTexts);
    }

    // "Skriv ut" on a desktop without printers offers a PDF file in its place, through the main
    // window's print command: the save dialog names the group, the chosen printouts go into the
    // file chosen, nothing is refused. Cancelling the save dialog prints nothing and says
    // nothing, and the print dialog stays open.
    void printingWithoutPrinterOffersAPdfFile()
    {
        NoPrinterGroup fixture;
        QVERIFY(fixture.group.Imported && fixture.group.Root());
        FilePrinterFixture& noPrinters = fixture.noPrinters;
        shelltest::ImportedGroup& group = fixture.group;
        ScriptedPdfDialogs pdfDialogs;
        TZOLSettings::GetInstance().WriteBool(kPdfExportSettingsSection, QStringLiteral("ViewFile"), false, false);
        QTemporaryDir target;
        const QString pdf = target.filePath(QStringLiteral("Utskrift uten skriver.pdf"));
        pdfDialogs.ChosenFile = pdf;
        bool stayedOpen = false;
        bool writtenWhileOpen = false;
        QStringList saidOnCancel;
        vntest::WhenModal<TPrintDlgForm>([&](TPrintDlgForm& form) {
            form.SelectAllButton->click();
            QVERIFY(form.PrintButton->isEnabled());
            form.PrintButton->click();
            writtenWhileOpen = QFile::exists(pdf);
            QFile::remove(pdf);
            pdfDialogs.SaveAnswer = false;
            form.PrintButton->click();
            saidOnCancel = noPrinters.Messages->shown;
            stayedOpen = form.isVisible();
            form.CloseButton->click();
        });
        TVnAction* command = group.Module.Action(QStringLiteral("PrintDlgAction"));
        command->Update();
        QVERIFY(command->isEnabled());
        command->trigger();
        QCOMPARE(pdfDialogs.SaveDialogNames.size(), 2);
        QVERIFY(pdfDialogs.SaveDialogNames.constFirst().endsWith(QStringLiteral(".pdf")));
        QVERIFY(writtenWhileOpen);
        QCOMPARE(saidOnCancel, QStringList());
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(stayedOpen);
    }

    // "Skriv ut" without printers into a PDF file that cannot be written (its folder is gone):
    // message 1109 names the file and the cause, once; the print dialog stays.
    void printingWithoutPrinterSaysAFailedFile()
    {
        NoPrinterGroup fixture;
        QVERIFY(fixture.group.Imported && fixture.group.Root());
        FilePrinterFixture& noPrinters = fixture.noPrinters;
        ScriptedPdfDialogs pdfDialogs;
        TZOLSettings::GetInstance().WriteBool(kPdfExportSettingsSection, QStringLiteral("ViewFile"), false, false);
        QTemporaryDir target;
        const QString pdf = target.filePath(QStringLiteral("Borte/Utskrift.pdf"));
        pdfDialogs.ChosenFile = pdf;
        QStringList said;
        bool stayedOpen = false;
        vntest::WhenModal<TPrintDlgForm>([&](TPrintDlgForm& form) {
            form.SelectAllButton->click();
            form.PrintButton->click();
            said = noPrinters.Messages->shown;
            stayedOpen = form.isVisible();
            form.CloseButton->click();
        });
        TVnAction* command = fixture.group.Module.Action(QStringLiteral("PrintDlgAction"));
        command->Update();
        QVERIFY(command->isEnabled());
        command->trigger();
        QCOMPARE(said, QStringList{QStringLiteral("1109 error Kan ikke skrive filen «%1»: finnes ikke").arg(pdf)});
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(stayedOpen);
    }

    // "Val av utskrifter" (Ctrl+P) and the cash flow's help page say the same: the sentence of the
    // page that names "Skriv ut..." says the cash flow is not in the list exactly when the list
    // holds no entry for it, and the page tells the key that prints it from its own window.
    void printListAndCashFlowHelpAgree()
    {
        NoPrinterGroup fixture;
        shelltest::ImportedGroup& group = fixture.group;
        QVERIFY(group.Imported && group.Root());
        const TGroupMessageTextProvider recorderTexts =
            SetGroupMessageTextProvider([](int number) { return GetMessageText(number); });
        const auto restore = qScopeGuard([&recorderTexts] { SetGroupMessageTextProvider(recorderTexts); });
        QWidget* main = group.App->MainForm();
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QStringList captions;
        vntest::WhenModal<TPrintDlgForm>([&captions](TPrintDlgForm& form) {
            const std::function<void(TPrintNode*)> collect = [&](TPrintNode* node) {
                for (int i = 0; i < node->Count(); ++i) {
                    captions << node->Child(i)->Caption;
                    collect(node->Child(i));
                }
            };
            collect(form.Tree());
            form.CloseButton->click();
        });
        group.Module.UpdateActions();
        QTest::keyClick(main, Qt::Key_P, Qt::ControlModifier);
        QVERIFY2(captions.contains(QStringLiteral("Firmaliste")), qPrintable(captions.join(u'\n')));
        const bool listed = !captions.filter(QRegularExpression(QString::fromUtf8("kontantstrøm|kassaflöde"),
                                                                QRegularExpression::CaseInsensitiveOption))
                                 .isEmpty();
        const QString page = QString::fromUtf8(
            vntest::FileBytes(vntest::FixturesDir() + QStringLiteral("/../../data/help/tabla/kontantstrom.html")));
        const QStringList sentences =
            page.split(QRegularExpression(QString::fromUtf8("(?<=[.!?])\\s+(?=[A-ZÆØÅ<])")))
                .filter(QStringLiteral("Skriv ut..."));
        QCOMPARE(sentences.size(), 1);
        QCOMPARE(sentences.constFirst().contains(QRegularExpression(QStringLiteral("\\bikke\\b"))), !listed);
        QVERIFY(listed || page.contains(QStringLiteral("F6")));
    }

    // "Val av utskrifter" (Ctrl+P) from a main window of 800 x 600: each caption of the list and
    // each settings text reads whole in its cell or whole in its tooltip.
    void printListReadsWholeAt800x600()
    {
        NoPrinterGroup fixture;
        shelltest::ImportedGroup& group = fixture.group;
        QVERIFY(group.Imported && group.Root());
        const TGroupMessageTextProvider recorderTexts =
            SetGroupMessageTextProvider([](int number) { return GetMessageText(number); });
        const auto restore = qScopeGuard([&recorderTexts] { SetGroupMessageTextProvider(recorderTexts); });
        QWidget* main = group.App->MainForm();
        main->resize(800, 600);
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QStringList cut;
        int read = 0;
        vntest::WhenModal<TPrintDlgForm>([&](TPrintDlgForm& form) {
            QApplication::processEvents();
            form.grab().save(vntest::GrabPath(QStringLiteral("print-list-800x600.png")));
            auto* view = form.Frame()->findChild<QTreeView*>(QStringLiteral("dxTreeList"));
            QVERIFY(view);
            const QAbstractItemModel* model = view->model();
            std::vector<QModelIndex> pending{QModelIndex()};
            while (!pending.empty()) {
                const QModelIndex parent = pending.back();
                pending.pop_back();
                for (int row = 0; row < model->rowCount(parent); ++row) {
                    pending.push_back(model->index(row, 0, parent));
                    for (const int column : {0, 3}) {
                        const QModelIndex index = model->index(row, column, parent);
                        const QString text = index.data().toString();
                        if (text.isEmpty())
                            continue;
                        ++read;
                        const QRect cell = view->visualRect(index);
                        // The caption after its check box (at most the row's height), the settings
                        // from the cell's left, each with a few pixels of margin.
                        const int lead = column == 0 ? cell.height() + 2 : 4;
                        const int end = qMin(cell.right(), view->viewport()->width() - 1);
                        const bool whole = cell.left() + lead + view->fontMetrics().horizontalAdvance(text) <= end;
                        if (!whole && index.data(Qt::ToolTipRole).toString() != text)
                            cut << QStringLiteral("%1 in %2 px").arg(text).arg(end - cell.left());
                    }
                }
            }
            form.CloseButton->click();
        });
        group.Module.UpdateActions();
        QTest::keyClick(main, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(read > 5);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    // F6 in a window on a desktop without printers writes what the window prints into the PDF
    // file the user names, and says nothing of a missing printer.
    void f6WithoutPrinterWritesPdf_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("printed");
        QTest::newRow("company list") << QString::fromUtf8("&Företagslista") << QStringLiteral("Klientnr.");
        QTest::newRow("cash flow") << QString::fromUtf8("V&antroltablå kassaflöde") << QStringLiteral("Justeringar");
    }
    void f6WithoutPrinterWritesPdf()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, printed);
        // The windows of the lists and worksheets, as the program registers them.
        RegisterTablesUi();
        const auto unregister = qScopeGuard([] { UnregisterMonitorClasses(); });
        NoPrinterGroup fixture;
        shelltest::ImportedGroup& group = fixture.group;
        QVERIFY(group.Imported && group.Root());
        const TGroupMessageTextProvider recorderTexts =
            SetGroupMessageTextProvider([](int number) { return GetMessageText(number); });
        const auto restore = qScopeGuard([&recorderTexts] { SetGroupMessageTextProvider(recorderTexts); });
        ScriptedPdfDialogs pdfDialogs;
        TZOLSettings::GetInstance().WriteBool(kPdfExportSettingsSection, QStringLiteral("ViewFile"), false, false);
        QTemporaryDir target;
        const QString pdf = target.filePath(QStringLiteral("F6.pdf"));
        pdfDialogs.ChosenFile = pdf;
        auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
        QVERIFY(main);
        main->resize(1200, 800);
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        group.Module.UpdateActions();
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Vantrol"), menuItem));
        group.RunQueue();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        group.Module.UpdateActions();
        QVERIFY(group.Module.Action(QStringLiteral("PrintAction"))->isEnabled());
        QTest::keyClick(main, Qt::Key_F6);
        QCOMPARE(fixture.noPrinters.Messages->shown, QStringList());
        QCOMPARE(pdfDialogs.SaveDialogNames.size(), 1);
        QVERIFY(QFile::exists(pdf));
        const QString text = PdfToText(pdf).Output;
        const QString parent = group.Root()->FindCompanyList()->GetParentCompany()->Name();
        QVERIFY2(text.contains(printed) && text.contains(parent), qPrintable(text));
    }

    // F6 on a form page (the acquisition analysis, whose page prints as a draft of what the view
    // shows) on a desktop without printers writes the page into the PDF file the user names and
    // says nothing of a missing printer, as the lists and worksheets do. Cancelling the save
    // dialog prints nothing and says nothing.
    void f6OnAFormPageWithoutPrinterWritesPdf()
    {
        RegisterDuzoApi();
        RegisterDuzoModelManagerUi();
        RegisterFrameworkDcUi();
        RegisterGroupUi();
        RegisterTablesUi();
        const auto unregister = qScopeGuard([] {
            UnregisterFrameworkDcUi();
            UnregisterMonitorClasses();
            UnregisterDuzoApi();
        });
        NoPrinterGroup fixture({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        shelltest::ImportedGroup& group = fixture.group;
        QVERIFY(group.Imported && group.Root());
        TVnRoot& root = *group.Root();
        QVERIFY(shelltest::SubsidiaryWithForms(root));
        QVERIFY(shelltest::EnterAcquisition(root, "2023-1-1", 1500, 400, 1200));
        const TGroupMessageTextProvider recorderTexts =
            SetGroupMessageTextProvider([](int number) { return GetMessageText(number); });
        const auto restore = qScopeGuard([&recorderTexts] { SetGroupMessageTextProvider(recorderTexts); });
        ScriptedPdfDialogs pdfDialogs;
        TZOLSettings::GetInstance().WriteBool(kPdfExportSettingsSection, QStringLiteral("ViewFile"), false, false);
        QTemporaryDir target;
        const QString pdf = target.filePath(QStringLiteral("Oppkjøpsanalyse.pdf"));
        pdfDialogs.ChosenFile = pdf;
        TVnMainForm* main = shelltest::ShownMainWindow(group);
        QVERIFY(main);
        group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
        group.RunQueue();
        auto* monitor = shelltest::ActiveFormManager(group);
        QVERIFY(monitor && monitor->CurrentView() && monitor->CurrentView()->Model());
        QCOMPARE(monitor->CurrentView()->Model()->FormId(), QStringLiteral("ACQ"));
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        group.Module.UpdateActions();
        QVERIFY(group.Module.Action(QStringLiteral("PrintAction"))->isEnabled());
        // What the analysis said of its figures is not the printing's.
        fixture.noPrinters.Messages->shown.clear();
        QTest::keyClick(main, Qt::Key_F6);
        QVERIFY2(fixture.noPrinters.Messages->shown.isEmpty(), qPrintable(fixture.noPrinters.Messages->shown.join(u'\n')));
        QCOMPARE(pdfDialogs.SaveDialogNames.size(), 1);
        QVERIFY(pdfDialogs.SaveDialogNames.constFirst().endsWith(QStringLiteral(".pdf")));
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(PdfInfoValue(PdfInfo(pdf).Output, QStringLiteral("Pages")).toInt(), 1);
        if (qEnvironmentVariableIsSet("VANTREL_GRAB_DIR"))
            QFile::copy(pdf, vntest::GrabPath(QStringLiteral("f6-form-page.pdf")));
        const QString text = PdfToText(pdf).Output;
        QVERIFY2(text.contains(QString::fromUtf8("Kjøpesum")) && text.contains(QStringLiteral("1 500")), qPrintable(text));
        // The surplus values' column headings stand in their boxes as small as the labels beside
        // them (their fonts were sized again by the file's resolution, several times too large).
        const QList<PdfWord> words = PdfWords(pdf);
        const PdfWord* heading = FirstWord(words, QStringLiteral("Beskrivelse"));
        const PdfWord* label = FirstWord(words, QStringLiteral("Aksjekapital"));
        QVERIFY(heading && label);
        QVERIFY2(heading->Bottom - heading->Top < 1.5 * (label->Bottom - label->Top),
                 qPrintable(QStringLiteral("heading %1 pt high, label %2 pt").arg(heading->Bottom - heading->Top)
                                .arg(label->Bottom - label->Top)));

        QVERIFY(QFile::remove(pdf));
        pdfDialogs.SaveAnswer = false;
        QTest::keyClick(main, Qt::Key_F6);
        QCOMPARE(pdfDialogs.SaveDialogNames.size(), 2);
        QCOMPARE(fixture.noPrinters.Messages->shown, QStringList());
        QVERIFY(!QFile::exists(pdf));
    }

    // "Skriv ut" cancelled in the save dialog it offers for want of a printer holds nothing back:
    // "Granska..." in the same dialog then shows the preview of every chosen printout, as it did
    // before.
    void refusedPrintLeavesTheNextUnaffected()
    {
        NoPrinterGroup fixture;
        QVERIFY(fixture.group.Imported && fixture.group.Root());
        FilePrinterFixture& noPrinters = fixture.noPrinters;
        shelltest::ImportedGroup& group = fixture.group;
        ScriptedPdfDialogs pdfDialogs;
        pdfDialogs.SaveAnswer = false;
        QWidget* main = group.App->MainForm();
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // Every preview that comes up is noted and closed, as many as the printouts give.
        QStringList previews;
        QTimer closer;
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, this, [&previews] {
            if (auto* preview = qobject_cast<TPreviewForm*>(QApplication::activeModalWidget())) {
                previews << preview->windowTitle();
                preview->reject();
            }
        });
        QStringList refusals;
        QStringList before;
        vntest::WhenModal<TPrintDlgForm>([&](TPrintDlgForm& form) {
            form.SelectAllButton->click();
            closer.start();
            form.PreviewButton->click();
            before = previews;
            previews.clear();
            form.PrintButton->click();
            refusals = noPrinters.Messages->shown;
            form.PreviewButton->click();
            closer.stop();
            form.CloseButton->click();
        });
        group.Module.UpdateActions();
        QTest::keyClick(main, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(refusals, QStringList());
        QCOMPARE(pdfDialogs.SaveDialogNames.size(), 1);
        QVERIFY(!before.isEmpty());
        QCOMPARE(previews, before);
    }
    // The company list chosen in the print dialog of "Arkiv > Skriv ut..." and written to PDF: its
    // caption row stands below the heading's last row (the parent's organisation number), not on
    // it, and the companies below the captions.
    void companyListPrintsItsCaptionsBelowTheHeading()
    {
        NoPrinterGroup fixture;
        shelltest::ImportedGroup& group = fixture.group;
        QVERIFY(group.Imported && group.Root());
        // The captions and titles as the message file has them (the import's recorder numbers them).
        const TGroupMessageTextProvider recorderTexts =
            SetGroupMessageTextProvider([](int number) { return GetMessageText(number); });
        const auto restore = qScopeGuard([&recorderTexts] { SetGroupMessageTextProvider(recorderTexts); });
        ScriptedPdfDialogs pdfDialogs;
        TZOLSettings::GetInstance().WriteBool(kPdfExportSettingsSection, QStringLiteral("ViewFile"), false, false);
        QTemporaryDir target;
        const QString pdf = target.filePath(QStringLiteral("Firmaliste.pdf"));
        pdfDialogs.ChosenFile = pdf;
        auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
        QVERIFY(main);
        main->show();
        QApplication::setActiveWindow(main);
        group.Module.UpdateActions();
        QString chosen;
        vntest::WhenModal<TPrintDlgForm>([&chosen](TPrintDlgForm& form) {
            TPrintNode* list = form.Tree()->Child(0)->Child(0);
            chosen = list->Caption;
            form.Frame()->Toggle(list);
            QTest::mouseClick(form.PdfButton, Qt::LeftButton);
            QTest::mouseClick(form.CloseButton, Qt::LeftButton);
        });
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Arkiv"), QStringLiteral("Skriv &ut...")));
        QTRY_VERIFY(QFile::exists(pdf));
        QCOMPARE(chosen, QStringLiteral("Firmaliste"));
        if (qEnvironmentVariableIsSet("VANTREL_GRAB_DIR"))
            QFile::copy(pdf, vntest::GrabPath(QStringLiteral("firmaliste.pdf")));

        const TJuridicalPerson* parent = group.Root()->FindCompanyList()->GetParentCompany();
        const QList<PdfWord> words = PdfWords(pdf);
        const PdfWord* orgNo = FirstWord(words, parent->CompanyId());
        const PdfWord* caption = FirstWord(words, QStringLiteral("Klientnr."));
        const PdfWord* company = FirstWord(words, parent->Name().section(u' ', 0, 0));
        QVERIFY2(orgNo && caption && company, qPrintable(PdfToText(pdf, {QStringLiteral("-bbox")}).Output));
        QVERIFY2(caption->Top >= orgNo->Bottom,
                 qPrintable(QStringLiteral("captions %1-%2 over the organisation number %3-%4")
                                .arg(caption->Top).arg(caption->Bottom).arg(orgNo->Top).arg(orgNo->Bottom)));
        // The parent's name stands in the heading first, then in the list below the captions.
        const PdfWord* listed = nullptr;
        for (const PdfWord& word : words) {
            if (word.Text == company->Text && word.Top > caption->Top)
                listed = &word;
        }
        QVERIFY(listed);
        QVERIFY(listed->Top >= caption->Bottom);
    }
};

VN_TEST_CLASS(TstVnPrintToPdf);
#include "tst_VnPrintToPdf.moc"
