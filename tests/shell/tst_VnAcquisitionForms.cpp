#include "AcquisitionFormsSupport.h"
#include "ForeignGroupSupport.h"
#include "ImportedGroup.h"
#include "TreeWidgetLines.h"
#include "common/TvMessageLog.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoApi/DuzoApiLibrary.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/ui/ButtonCtrl.h"
#include "Engines/DuzoModelManager/ui/DuzoModelManagerUiLibrary.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "Engines/DuzoModelManager/ui/FieldCtrl.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "Engines/DuzoModelManager/ui/PageFormSupport.h"
#include "framework/QovDocument.h"
#include "dc/ui/FormManager.h"
#include "dc/ui/FrameworkDcUiLibrary.h"
#include "framework/ui/MonitorClasses.h"
#include "group/CompanyList.h"
#include "group/CompanyListHooks.h"
#include "group/SortedAccountList.h"
#include "group/CurrencyTranslationForm.h"
#include "group/DcForms.h"
#include "group/JuridicalPerson.h"
#include "group/AcquisitionModule.h"
#include "group/ui/AcquisitionDialogs.h"
#include "group/ui/AmGfoMonitor.h"
#include "group/ui/GroupUiLibrary.h"
#include "import/NewPeriod.h"
#include "shell/InfoMonitor.h"
#include "shell/VnMainForm.h"
#include "tables/GridManager.h"
#include "tables/ui/TableMonitorForm.h"
#include "tables/ui/TablesUiLibrary.h"
#include "tables/ui/TkOvcTable.h"
#include "tables/ui/AmountFit.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "System/Base/MessageService.h"
#include "System/Base/ui/MessageInterface.h"
#include "System/Base/ui/MsgDlgForms.h"
#include "System/Base/HelpSystemHtmlFolder.h"
#include "common/RecordingMessages.h"
#include "group/GroupMessages.h"
#include "reports/PdfTestSupport.h"
#include "reports/ReportsLibrary.h"
#include "reports/group/GroupPrintTree.h"
#include "reports/group/PrintDialogs.h"
#include "reports/group/PrintTreeFrame.h"
#include "reports/group/ReportsGroupLibrary.h"
#include "reports/ui/PreviewForm.h"
#include "reports/ui/ReportsUiLibrary.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QPointer>
#include <QTimer>

#include <QClipboard>
#include <QFileDialog>
#include <QMenu>
#include <QAbstractItemView>
#include <QTextEdit>
#include <QComboBox>
#include <QTest>
#include <QTreeWidget>

using namespace shelltest;

namespace {

// The form and instance the data-entry monitor shows; empty without one.
QString ShownForm(ImportedGroup& group)
{
    TFormManager* monitor = ActiveFormManager(group);
    TDuzoView* view = monitor ? monitor->CurrentView() : nullptr;
    TDuzoModel* model = view ? view->Model() : nullptr;
    return model ? QStringLiteral("%1(%2) page %3").arg(model->FormId()).arg(model->Instance()).arg(view->PageNo())
                 : QString();
}

// The example's sale (ACQ 2) typed in: sold on 1 July 2010, in the group's year (a sale dated
// after its end counts in its own year), for 900, the equity then 400 and 1 200.
bool EnterSale(TVnRoot& root)
{
    return DcSetString(FormField(root, "ACQ", 2, "sid1 F1 value"), QStringLiteral("2010-7-1"))
           && DcSetInteger(FormField(root, "ACQ", 2, "sid1 F3 value"), 900)
           && DcSetInteger(FormField(root, "ACQ", 2, "sid1 F10 value"), 400)
           && DcSetInteger(FormField(root, "ACQ", 2, "sid1 F11 value"), 1200);
}

// The sale's page as the shell opens it; null when another page shows.
TDuzoView* ShownSalePage(ImportedGroup& group)
{
    group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 2);
    group.RunQueue();
    return ShownForm(group) == QStringLiteral("ACQ(2) page 1") ? ActiveFormManager(group)->CurrentView() : nullptr;
}

// The worksheet's amounts, the control rows' among them, that do not fit their columns, as
// "part/row/column: amount".
QStringList CutWorksheetAmounts(TTableMonitorForm& monitor)
{
    QStringList cut;
    for (int part = 0; part < 4; ++part) {
        TTkOvcTable* table = monitor.Table(part);
        for (int column = 0; column < table->model()->columnCount(); ++column) {
            // The text stands two pixels in from each edge of the cell.
            const int width = table->columnWidth(column) - 4;
            for (int row = -1; row < table->model()->rowCount(); ++row) {
                if (monitor.CellText(part, row, column, width) == kAmountCut)
                    cut << QStringLiteral("%1/%2/%3: %4")
                               .arg(part)
                               .arg(row)
                               .arg(column)
                               .arg(monitor.CellText(part, row, column, INT_MAX));
            }
        }
    }
    return cut;
}

// Every group cell of both worksheets and the control rows under the group columns.
QList<double> GroupCells(TVnRoot& root)
{
    QList<double> cells;
    for (TVnRowManager* layout : {root.BalanceLayout(), root.IncomeLayout()}) {
        auto* grid = dynamic_cast<TGridManager*>(layout->GridManager());
        for (int column = 0; column < grid->GroupColumnCount(); ++column) {
            for (int row = 0; row < grid->RowCount(); ++row)
                cells << grid->GetValue(TGridManager::kPartGroup, column, row);
            cells << grid->GetColumnCheck(TGridManager::kPartGroup, column)
                  << grid->GetCrossCheck(TGridManager::kPartGroup, column);
        }
        for (int column : {0, 1})
            cells << grid->GetColumnCheck(TGridManager::kPartTotal, column)
                  << grid->GetCrossCheck(TGridManager::kPartTotal, column);
    }
    return cells;
}

// Types `text` into the field control `name` of the page shown and leaves the field.
void TypeInto(TFormManager& monitor, const char* name, const QString& text)
{
    TDuzoView* view = monitor.CurrentView();
    IDuzoControl* field = pagetest::ControlNamed(*view, name);
    QVERIFY(field);
    QVERIFY(view->ActivateField(field, field->GetFieldNo()));
    auto* editor = qobject_cast<QWidget*>(view->FlyWeight(0));
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Tab);
}

// The numbers of the messages shown.
class NumberedMessages : public IZOLMessages
{
public:
    void ShowMsg(TZOLMessageKind, int number, const QString&, const QString&, const QString&, bool, bool&) override
    {
        shown << number;
    }
    TZOLAnswer AskMsg(int number, const QString&, const QString&, TZOLQuestionButtons buttons, const QString&,
                      TZOLDefaultAnswer, bool, bool&) override
    {
        shown << number;
        return buttons == TZOLQuestionButtons::OkCancel ? TZOLAnswer::Ok : TZOLAnswer::Yes;
    }
    QList<int> shown;
};

// Notes each message shown, with the surplus value's fair value and the form view's current
// field at that moment.
class MessagesWhileTyping : public IZOLMessages
{
public:
    MessagesWhileTyping(TValuePath fair, TDuzoView& view) : m_fair(std::move(fair)), m_view(view) {}
    void ShowMsg(TZOLMessageKind, int, const QString& text, const QString&, const QString&, bool, bool&) override
    {
        const bool inBook = m_view.CurrentControl() == pagetest::ControlNamed(m_view, "FieldBook");
        shown << QStringLiteral("%1 | fair %2 | in %3")
                     .arg(text)
                     .arg(DcGetInteger(m_fair))
                     .arg(inBook ? QStringLiteral("the book value") : QStringLiteral("another field"));
    }
    TZOLAnswer AskMsg(int, const QString& text, const QString&, TZOLQuestionButtons, const QString&,
                      TZOLDefaultAnswer, bool, bool&) override
    {
        shown << text;
        return TZOLAnswer::Yes;
    }
    QStringList shown;

private:
    TValuePath m_fair;
    TDuzoView& m_view;
};

// The form nodes of the print tree, by form id.
void CollectFormNodes(TPrintNode* node, QHash<QString, TPrintNode*>& found)
{
    if (auto* form = dynamic_cast<TVifPrintTree*>(node))
        found.insert(form->FormId.toUpper(), node);
    for (int i = 0; i < node->Count(); ++i)
        CollectFormNodes(node->Child(i), found);
}

// A company on the Swedish chart, its balances (#UB) and results (#RES) of 2021 by account. Every
// account is named, so that the import asks for no name.
SieText SwedishCompany(const QString& orgNo, const QString& name, const std::vector<std::pair<int, int>>& balances,
                       const std::vector<std::pair<int, int>>& results)
{
    QStringList lines{u"#FLAGGA 0"_qs, u"#ORGNR "_qs + orgNo, u"#FNAMN \""_qs + name + u'"',
                      u"#RAR 0 20210101 20211231"_qs, u"#KPTYP EUBAS97"_qs};
    for (const auto& amounts : {balances, results})
        for (const auto& [account, amount] : amounts)
            lines << QStringLiteral("#KONTO %1 \"Konto %1\"").arg(account);
    for (const auto& [account, amount] : balances)
        lines << QStringLiteral("#UB 0 %1 %2.00").arg(account).arg(amount);
    for (const auto& [account, amount] : results)
        lines << QStringLiteral("#RES 0 %1 %2.00").arg(account).arg(amount);
    return {name.section(u' ', 0, 0).toLower() + u".se"_qs, lines};
}

// "Nytt år" asks its wizard, as the program has it ask, until the guard returned goes; the suite's
// other hooks stay as they are (no company dialog after an import that does not balance).
[[nodiscard]] auto NewYearAsksItsWizard()
{
    const TNewPeriodHook newPeriod = SetNewPeriodHook(
        [](TbcNewPeriodRec& record, IGroupRoot& root, bool ask, bool periodGiven, const QString& text) {
            return ask ? AskNewPeriod(record, root) : PrepareNewPeriod(record, root, periodGiven, text);
        });
    return qScopeGuard([newPeriod] { SetNewPeriodHook(newPeriod); });
}

// P and S of 2010, amounts in öre: P's shares 1 500 and bank 500 against share capital 1 000 and
// the year's result 1 000; S's bank 1 600 against share capital 400 and other equity 1 200.
std::vector<SieText> MorAndDatter2010()
{
    return {ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2010,
                             {{1310, 150000}, {1920, 50000}, {2081, -100000}, {2099, -100000}}, {{3010, -100000}}),
            ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2010,
                             {{1920, 160000}, {2081, -40000}, {2091, -120000}}, {})};
}

// The subsidiary's analysis as most tests here start it: 80 % bought on 1 January 2023 for 1 500,
// when its equity was 400 and 1 200.
bool EightyPercentBought(TVnRoot& root)
{
    return SubsidiaryWithForms(root) && DcSetFloat(FormField(root, "ACQ", 1, "sid1 F2 value"), 0.8)
        && EnterAcquisition(root, "2023-1-1", 1500, 400, 1200);
}

// Page 1 of the first analysis shown, with the main window in front as a user has it.
bool ShowAnalysisPage1(ImportedGroup& group, QMainWindow& main)
{
    group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
    group.RunQueue();
    if (ShownForm(group) != QStringLiteral("ACQ(1) page 1"))
        return false;
    main.activateWindow();
    return QTest::qWaitForWindowActive(&main);
}

} // namespace

// The acquisition analysis of an imported group's subsidiary, as the user works it in the form
// pages of the main window.
class TstVnAcquisitionForms : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterFormPageLibraries();
    }
    void cleanupTestCase()
    {
        UnregisterFormPageLibraries();
    }
    void init()
    {
        ResetGroupFileGlobals();
        RegisterQovDocument();
    }

    // "Spesifiser" on the first asset row makes the surplus value VARDE 101 and shows it; the
    // values entered there reach the row of the analysis and the subsidiary's column
    // "Eliminering av aksjer".
    void specifyOpensTheSurplusValue()
    {
        try { specify(); } catch (const Exception& e) { QFAIL(qPrintable(e.Message())); } catch (const std::exception& e) { QFAIL(e.what()); }
    }

    // "Tilleggskjøp/salg" on the first acquisition adds a follow-up that holds the change of the
    // share and its own price and equity; it is shown under the first one in the overview, its
    // goodwill uses its own share, and the company's share grows to 85 %.
    void followUpAcquisition()
    {
        try { followUp(); } catch (const Exception& e) { QFAIL(qPrintable(e.Message())); } catch (const std::exception& e) { QFAIL(e.what()); }
    }

    // A share and a price typed on the analysis reach the open worksheets once the form has
    // recalculated, as "Uppdatera tablå" would put them: goodwill and the minority move together.
    void typedShareAndPriceReachTheWorksheets()
    {
        try { typedShareAndPrice(); } catch (const Exception& e) { QFAIL(qPrintable(e.Message())); } catch (const std::exception& e) { QFAIL(e.what()); }
    }

    // The rate of a foreign company's purchase counts kroner for one unit of its currency, as the
    // company's Kurs column does, and says so beside the field. Before a rate is there the
    // analysis says it is missing instead of leaving goodwill blank; "0,88" and "0.88" typed on
    // the page both read 0.88. Goodwill: 1 000 kroner / 0.88 = 1 136.36 SEK less 80 % of the
    // equity 500 + 300 = 640 is 496 SEK; the other way, 1 000 less 640 x 0.88 = 563.20 kroner is
    // 436.80 kroner, / 0.88 = 496.36. A rate read as 88 made it 11.36 - 640 = -629.
    void acquisitionRateTakesDecimals()
    {
        ImportedGroup group({}, {SwedishCompany(u"556000-0001"_qs, u"Mor AB"_qs, {{1310, 1000}, {1920, 500}, {2081, -1500}}, {}),
                                 SwedishCompany(u"556000-0002"_qs, u"Datter AB"_qs, {{1210, 800}, {2081, -500}, {2091, -300}}, {})});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        TJuridicalPerson* subsidiary = EightyPercentSubsidiary(*root);
        QVERIFY(subsidiary);
        QVERIFY(EnterAcquisition(*root, "2021-1-1", 1000, 500, 300));
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        struct Restore { ~Restore() { SetMessageHandler(nullptr); } } restore;
        MakeForeignInSek(*subsidiary);
        group.RunQueue();
        const TValuePath rate = FormField(*root, "ACQ", 1, "sid1 F7 value");
        const TValuePath goodwill = FormField(*root, "ACQ", 1, "sid1 F22 value");
        QVERIFY(DcIsNothing(rate) || DcIsUnset(rate));
        QVERIFY(DcGetBool(FormField(*root, "ACQ", 1, "RateMissing")));
        QVERIFY2(messages->shown.join(u'\n').contains(u"Kurs på oppkjøpstidspunktet mangler"_qs),
                 qPrintable(messages->shown.join(u'\n')));

        group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
        group.RunQueue();
        TDuzoView& view = *ActiveFormManager(group)->CurrentView();
        const auto shows = [&view](const char* name) {
            auto* widget = dynamic_cast<QWidget*>(pagetest::ControlNamed(view, name));
            return widget && widget->isVisible();
        };
        QVERIFY(shows("LabelRateMissing"));
        auto* unit = dynamic_cast<TFieldCtrl*>(pagetest::ControlNamed(view, "FieldRateUnit"));
        QVERIFY(unit && shows("FieldRateUnit"));
        QCOMPARE(unit->Text(), u"kroner for 1 SEK"_qs);
        auto* field = dynamic_cast<TFieldCtrl*>(pagetest::ControlNamed(view, "FieldRate"));
        QVERIFY(field);
        for (const QString& typed : {u"0,88"_qs, u"0.88"_qs}) {
            DcSetUndefined(rate);
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            TypeInto(group, view, "FieldRate", typed);
            QVERIFY2(DcGetFloat(rate) == 0.88, qPrintable(typed + u' ' + QString::number(DcGetFloat(rate))));
            QCOMPARE(DcGetInteger(goodwill), 496);
            QCOMPARE(field->Text(), u"0,88"_qs);
            QVERIFY(!DcGetBool(FormField(*root, "ACQ", 1, "RateMissing")));
            QVERIFY(!shows("LabelRateMissing"));
        }
        SaveLook(main, u"acquisition-rate.png"_qs);
    }

    // A purchase of this year starts from the currency table's closing rate, per one unit: SEK
    // at 93 per 100 gives 0.93 once the company is foreign, and goodwill 1 000 / 0.93 - 640 =
    // 435 SEK (1 000 - 595.20 = 404.80 kroner, / 0.93 = 435.27).
    void acquisitionRateStartsFromTheTable()
    {
        ImportedGroup group({}, {SwedishCompany(u"556000-0001"_qs, u"Mor AB"_qs, {{1310, 1000}, {1920, 500}, {2081, -1500}}, {}),
                                 SwedishCompany(u"556000-0002"_qs, u"Datter AB"_qs, {{1210, 800}, {2081, -500}, {2091, -300}}, {})});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        TJuridicalPerson* subsidiary = SekSubsidiaryBoughtIn2021(group);
        QVERIFY(subsidiary);
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "sid1 F7 value")), 0.93);
        QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 1, "sid1 F22 value")), 435);
    }

    // The purchase's rate of a SEK subsidiary, which starts from the table's 93 per 100 (0,93 a
    // unit), and the sale's rate, typed with keys and Return or Tab, or pasted. In a rate a point is the decimal mark:
    // 0.880 is 0,88 and 1.234 is 1,234. A rate above ten times 0,93 (9,30) is asked about (10869,
    // naming what it makes of one SEK against the table's 0,93) and kept out on No, taken on Yes:
    // 12.500 is 12,5, 50 375,78 far above. What is no rate is refused with 10861; 0,93 stays.
    void acquisitionRateReadAsARate_data()
    {
        QTest::addColumn<int>("instance");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QString>("oneUnit");
        const QStringList asked{u"?10869"_qs};
        const QStringList refused{u"V6861 10861"_qs};
        const QString large = QStringLiteral("50\u00A0375,78");
        const std::tuple<const char*, double, const char*, QStringList, QString> table[] = {
            {"50375,78", 0.93, "0,93", asked, large},   {"50 375,78", 0.93, "0,93", asked, large},
            {"50375.78", 0.93, "0,93", asked, large},   {"-1.234,5", 0.93, "0,93", refused, {}},
            {"12.500", 0.93, "0,93", asked, u"12,5"_qs}, {"1.234", 1.234, "1,234", {}, {}},
            {"12,5", 0.93, "0,93", asked, u"12,5"_qs},   {"abc", 0.93, "0,93", refused, {}},
            {"0.880", 0.88, "0,88", {}, {}}};
        for (const auto& [typed, stored, shown, said, oneUnit] : table) {
            for (const char* how : {"return", "tab", "pasted"})
                QTest::addRow("%s %s", typed, how) << 1 << QString::fromUtf8(typed) << 7 << stored
                                                   << QString::fromUtf8(shown) << said << oneUnit;
        }
        QTest::newRow("12.500 yes return") << 1 << u"12.500"_qs << 6 << 12.5 << u"12,5"_qs << asked << u"12,5"_qs;
        QTest::newRow("9,31 yes pasted") << 1 << u"9,31"_qs << 6 << 9.31 << u"9,31"_qs << asked << u"9,31"_qs;
        QTest::newRow("9,3 return") << 1 << u"9,3"_qs << 7 << 9.3 << u"9,3"_qs << QStringList{} << QString();
        // The sale's rate ("Kurs på salgstidspunktet", ACQ 2), held at the table's 0,93 first, is
        // read the same way and judged against the same table rate.
        for (const char* how : {"return", "pasted"}) {
            QTest::addRow("sale 0.880 %s", how) << 2 << u"0.880"_qs << 7 << 0.88 << u"0,88"_qs << QStringList{} << QString();
            QTest::addRow("sale 1.234 %s", how) << 2 << u"1.234"_qs << 7 << 1.234 << u"1,234"_qs << QStringList{} << QString();
            QTest::addRow("sale 12.500 %s", how) << 2 << u"12.500"_qs << 7 << 0.93 << u"0,93"_qs << asked << u"12,5"_qs;
        }
        QTest::newRow("sale 9,31 yes tab") << 2 << u"9,31"_qs << 6 << 9.31 << u"9,31"_qs << asked << u"9,31"_qs;
    }
    void acquisitionRateReadAsARate()
    {
        QFETCH(int, instance);
        QFETCH(QString, text);
        QFETCH(int, answer);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        QFETCH(QStringList, said);
        QFETCH(QString, oneUnit);
        const QString how = QString::fromLatin1(QTest::currentDataTag()).section(u' ', -1);
        ImportedGroup group({}, {SwedishCompany(u"556000-0001"_qs, u"Mor AB"_qs, {{1310, 1000}, {1920, 500}, {2081, -1500}}, {}),
                                 SwedishCompany(u"556000-0002"_qs, u"Datter AB"_qs, {{1210, 800}, {2081, -500}, {2091, -300}}, {})});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        TJuridicalPerson* subsidiary = SekSubsidiaryBoughtIn2021(group);
        QVERIFY(subsidiary);
        if (instance == 2) {
            vntest::WhenModal<TNewAcquisitionForm>([](TNewAcquisitionForm& form) {
                form.ChangeSpin->setValue(-10);
                form.OkButton->click();
            });
            QCOMPARE(ShowNewAcquisitionDialog(*root, subsidiary->CompanyId()), 2);
            QVERIFY(DcSetFloat(FormField(*root, "ACQ", 2, "sid1 F7 value"), 0.93));
            group.RunQueue();
        }
        const TValuePath rate = FormField(*root, "ACQ", instance, "sid1 F7 value");
        QCOMPARE(DcGetFloat(rate), 0.93);
        group.Module.QueueShowForm(QStringLiteral("ACQ-1"), instance);
        group.RunQueue();
        QCOMPARE(ShownForm(group), QStringLiteral("ACQ(%1) page 1").arg(instance));
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        vntest::TvMessageLog messages;
        messages.answer = answer;
        TDuzoView& view = *ActiveFormManager(group)->CurrentView();
        IDuzoControl* field = pagetest::ControlNamed(view, "FieldRate");
        QVERIFY(field);
        QWidget* editor = FocusedEditor(view, *field);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (how == u"pasted") {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(editor, text);
        }
        QTest::keyClick(editor, how == u"tab" ? Qt::Key_Tab : Qt::Key_Return);
        for (int pass = 0; pass < 20 && view.CurrentControl() == field; ++pass) {
            QApplication::processEvents();
            group.RunQueue();
        }
        QTRY_COMPARE(messages.entries, said);
        QTest::qWait(20);
        group.RunQueue();
        QCOMPARE(messages.entries, said);
        QVERIFY2(qAbs(DcGetFloat(rate) - stored) < 1e-9, qPrintable(QString::number(DcGetFloat(rate), 'g', 12)));
        QCOMPARE(dynamic_cast<TFieldCtrl*>(field)->Text(), shown);
        if (instance == 2)
            QVERIFY(dynamic_cast<QWidget*>(pagetest::ControlNamed(view, "LabelSaleRate"))->isVisible());
        if (!oneUnit.isEmpty()) {
            const QStringList parameters = messages.asked.value(0);
            QCOMPARE(parameters.value(2), u"SEK"_qs);
            QCOMPARE(parameters.value(3), oneUnit);
            QCOMPARE(parameters.value(4), u"0,93"_qs);
        }
    }

    // Escape on the question about a rate far above the table's (10869) answers it as No does: the
    // question closes once, the rate stays the table's 0,93, and it is not asked again. It once
    // ignored Escape and stood there until Yes or No was clicked.
    void escapeAnswersTheRateQuestionNo()
    {
        ImportedGroup group({}, {SwedishCompany(u"556000-0001"_qs, u"Mor AB"_qs, {{1310, 1000}, {1920, 500}, {2081, -1500}}, {}),
                                 SwedishCompany(u"556000-0002"_qs, u"Datter AB"_qs, {{1210, 800}, {2081, -500}, {2091, -300}}, {})});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        QVERIFY(SekSubsidiaryBoughtIn2021(group));
        const TValuePath rate = FormField(*root, "ACQ", 1, "sid1 F7 value");
        QCOMPARE(DcGetFloat(rate), 0.93);
        QVERIFY(ShowAnalysisPage1(group, *main));
        // The question is put as the program puts it: the message service's own box.
        SetTvMessageHooks({});
        TBaseUiMessageDialogs boxes;
        IMessageDialogs* previous = GetMessageDialogs();
        SetMessageDialogs(&boxes);
        const auto restore = qScopeGuard([previous] { SetMessageDialogs(previous); });
        // Every question box that comes is sent Escape; one that stays after a few is closed with
        // No, so that a box deaf to Escape fails the test rather than hanging it.
        QList<QPointer<TQuestionDlgForm>> asked;
        int ignored = 0;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<TQuestionDlgForm*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            if (!asked.contains(box))
                asked << box;
            else if (++ignored > 5)
                box->Button(kMrNo)->click();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        watch.start();
        TDuzoView& view = *ActiveFormManager(group)->CurrentView();
        IDuzoControl* field = pagetest::ControlNamed(view, "FieldRate");
        QVERIFY(field);
        QWidget* editor = FocusedEditor(view, *field);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, u"50375,78"_qs);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(asked.size(), 1);
        QTest::qWait(200);
        group.RunQueue();
        QTest::qWait(50);
        watch.stop();
        QCOMPARE(ignored, 0);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(DcGetFloat(rate), 0.93);
        QCOMPARE(dynamic_cast<TFieldCtrl*>(field)->Text(), u"0,93"_qs);
    }

    // A figure pasted is a figure typed: an empty clipboard keeps "Kjøpesum" and "Kjøpt andel" as
    // typing nothing does (they were once emptied, 0 % kept after a save), and "abc" pasted is
    // refused with message 10861, never the English question before a paste. The price stays 1 500
    // and the share 80 %.
    void pasteKeepsTheValueLikeTyping_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QStringList>("said");
        const QStringList refused{u"V6861 10861"_qs};
        QTest::newRow("price empty") << u"FieldPrice"_qs << u"sid1 F3 value"_qs << QString() << 1500.0 << QStringList{};
        QTest::newRow("share empty") << u"FieldShare"_qs << u"sid1 F2 value"_qs << QString() << 0.8 << QStringList{};
        QTest::newRow("price abc") << u"FieldPrice"_qs << u"sid1 F3 value"_qs << u"abc"_qs << 1500.0 << refused;
        QTest::newRow("share abc") << u"FieldShare"_qs << u"sid1 F2 value"_qs << u"abc"_qs << 0.8 << refused;
    }
    void pasteKeepsTheValueLikeTyping()
    {
        QFETCH(QString, control);
        QFETCH(QString, address);
        QFETCH(QString, pasted);
        QFETCH(double, stored);
        QFETCH(QStringList, said);
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        QVERIFY(EightyPercentBought(*root));
        QVERIFY(ShowAnalysisPage1(group, *main));
        // A question in English would be recorded here.
        auto questions = std::make_shared<NumberedMessages>();
        SetMessageHandler(questions);
        struct Restore { ~Restore() { SetMessageHandler(nullptr); } } restore;
        vntest::TvMessageLog messages;
        TDuzoView& view = *ActiveFormManager(group)->CurrentView();
        IDuzoControl* field = pagetest::ControlNamed(view, control.toUtf8().constData());
        QVERIFY(field);
        QWidget* editor = FocusedEditor(view, *field);
        QVERIFY(editor);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Return);
        for (int pass = 0; pass < 20 && view.CurrentControl() == field; ++pass) {
            QApplication::processEvents();
            group.RunQueue();
        }
        QTRY_COMPARE(messages.entries, said);
        QCOMPARE(questions->shown, QList<int>{});
        QVERIFY(!DcIsNothing(FormField(*root, "ACQ", 1, address.toUtf8().constData())));
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, address.toUtf8().constData())), stored);
    }

    // After Return or Tab a field shows the figure it keeps, in the program's form: "50375.78"
    // typed over 50 376 in the whole-krone "Kjøpesum" or "Aksjekapital" keeps 50 376 (the øre
    // round half away from zero) and shows it so, where it once stayed as typed.
    void fieldShowsWhatItKeeps_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("how");
        for (const char* how : {"return", "tab"}) {
            QTest::addRow("price %s", how) << u"FieldPrice"_qs << u"sid1 F3 value"_qs << QString::fromLatin1(how);
            QTest::addRow("share capital %s", how) << u"FieldShareCapital"_qs << u"sid1 F10 value"_qs << QString::fromLatin1(how);
        }
    }
    void fieldShowsWhatItKeeps()
    {
        QFETCH(QString, control);
        QFETCH(QString, address);
        QFETCH(QString, how);
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        QVERIFY(EightyPercentBought(*root));
        const TValuePath value = FormField(*root, "ACQ", 1, address.toUtf8().constData());
        QVERIFY(DcSetInteger(value, 50376));
        QVERIFY(ShowAnalysisPage1(group, *main));
        vntest::TvMessageLog messages;
        TDuzoView& view = *ActiveFormManager(group)->CurrentView();
        IDuzoControl* field = pagetest::ControlNamed(view, control.toUtf8().constData());
        QVERIFY2(field, qPrintable(control));
        QWidget* editor = FocusedEditor(view, *field);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, u"50375.78"_qs);
        QTest::keyClick(editor, how == u"tab" ? Qt::Key_Tab : Qt::Key_Return);
        for (int pass = 0; pass < 20 && view.CurrentControl() == field; ++pass) {
            QApplication::processEvents();
            group.RunQueue();
        }
        QCOMPARE(DcGetFloat(value), 50376.0);
        QCOMPARE(dynamic_cast<TFieldCtrl*>(field)->Text().remove(QChar(0xA0)).remove(u' '), u"50376"_qs);
        QCOMPARE(messages.entries, QStringList{});
    }

    // Only what the rates moved is a foreign subsidiary's translation difference. Its file that
    // does not balance in SEK, or an account on no row of the balance sheet, is said on the
    // worksheet's control row as a Norwegian company's is, and the minority takes none of it: its
    // share stays that of the equity. The subsidiary, bought 80 % with its equity 500 + 300, at
    // SEK 93 per 100 (the purchase's rate and the closing rate alike, so the rates move nothing):
    // 800 x 0,93 = 744 kroner of equity, the minority's 20 % of it -148,80, rounded -149; in
    // kroner 800 x 20 % = 160. A bank balance of SEK 1 000 beside what balances leaves 930 kroner
    // (1 000 in kroner) on the control row; an asset of SEK 1 000 on no row, with the debt that
    // balances it on its row, leaves the debt: -930 (-1 000).
    void onlyTheRatesMakeATranslationDifference_data()
    {
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<int>("account");
        QTest::addColumn<int>("balancedBy");
        QTest::addColumn<double>("control");
        QTest::addColumn<double>("minority");
        QTest::newRow("SEK, in balance") << true << 0 << 0 << 0.0 << -149.0;
        QTest::newRow("SEK, file off by 1 000") << true << 1930 << 0 << 930.0 << -149.0;
        QTest::newRow("SEK, an account on no row") << true << 1005 << 2440 << -930.0 << -149.0;
        QTest::newRow("kroner, file off by 1 000") << false << 1930 << 0 << 1000.0 << -160.0;
        QTest::newRow("kroner, an account on no row") << false << 1005 << 2440 << -1000.0 << -160.0;
    }
    void onlyTheRatesMakeATranslationDifference()
    {
        QFETCH(bool, foreign);
        QFETCH(int, account);
        QFETCH(int, balancedBy);
        QFETCH(double, control);
        QFETCH(double, minority);
        std::vector<std::pair<int, int>> balances{{1210, 800}, {2081, -500}, {2091, -300}};
        if (account)
            balances.emplace_back(account, 1000);
        if (balancedBy)
            balances.emplace_back(balancedBy, -1000);
        ImportedGroup group({}, {SwedishCompany(u"556000-0001"_qs, u"Mor AB"_qs, {{1310, 1000}, {1920, 500}, {2081, -1500}}, {}),
                                 SwedishCompany(u"556000-0002"_qs, u"Datter AB"_qs, balances, {})});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        SekAt90And93(*root);
        TJuridicalPerson* subsidiary = EightyPercentSubsidiary(*root);
        QVERIFY(subsidiary);
        QVERIFY(EnterAcquisition(*root, "2021-1-1", 1000, 500, 300));
        if (foreign)
            MakeForeignInSek(*subsidiary);
        group.RunQueue();
        QVERIFY(ShowWorksheets(group));
        if (foreign)
            QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "AcqRate")), 0.93);

        TVnRowManager& balance = *root->BalanceLayout();
        if (balancedBy) {
            QStringList onNoRow;
            const TVnRMNotConnectedList& unplaced = balance.NotConnected();
            for (int i = 0; i < unplaced.Count(); ++i)
                if (unplaced.Items(i).CompanyId == subsidiary->CompanyId())
                    onNoRow << QString::number(unplaced.Items(i).AccountNo);
            QVERIFY2(onNoRow == QStringList{QString::number(account)}, qPrintable(onNoRow.join(u' ')));
        }
        auto* grid = dynamic_cast<TGridManager*>(balance.GridManager());
        QVERIFY(grid);
        const int column = balance.CompanyIndex(subsidiary->CompanyId());
        QVERIFY(column >= 0);
        QCOMPARE(grid->GetColumnCheck(TGridManager::kPartCompany, column), control);
        QCOMPARE(DcGetFloat(FormField(*root, "KOPPLING", 1, "TranslationOpen")), 0.0);
        QCOMPARE(WorksheetTotal(balance, u"Minoritetsinteresser"_qs), minority);
    }

    // A sale of a foreign company names its own rate. Made with Ctrl+A it is a sale from the
    // start, so the purchase's "Kurs på oppkjøpstidspunktet mangler" is never said of it; its date
    // typed on the sale's page makes it a sale of this year, and its "Kurs på salgstidspunktet"
    // starts from the table's closing rate as a purchase's does: SEK at 93 per 100 is 0.93 per
    // one. A purchase made the same way takes the table's rate once its date is typed. A rate the
    // user typed stays when the date is typed again.
    void saleRateStartsFromTheTable_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("sale") << -10;
        QTest::newRow("purchase") << 5;
    }
    void saleRateStartsFromTheTable()
    {
        QFETCH(int, change);
        ImportedGroup group({}, {SwedishCompany(u"556000-0001"_qs, u"Mor AB"_qs, {{1310, 1000}, {1920, 500}, {2081, -1500}}, {}),
                                 SwedishCompany(u"556000-0002"_qs, u"Datter AB"_qs, {{1210, 800}, {2081, -500}, {2091, -300}}, {})});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        TJuridicalPerson* subsidiary = SekSubsidiaryBoughtIn2021(group);
        QVERIFY(subsidiary);
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "sid1 F7 value")), 0.93);

        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        struct Restore { ~Restore() { SetMessageHandler(nullptr); } } restore;
        const std::optional<bool> refused = PressNewAcquisition(group, main, change);
        QVERIFY(refused && !*refused);
        const TValuePath rate = FormField(*root, "ACQ", 2, "sid1 F7 value");
        QVERIFY(DcIsNothing(rate) || DcIsUnset(rate));
        if (change < 0)
            QVERIFY2(!messages->shown.join(u'\n').contains(u"oppkjøpstidspunktet"_qs), qPrintable(messages->shown.join(u'\n')));

        group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 2);
        group.RunQueue();
        QCOMPARE(ShownForm(group), QStringLiteral("ACQ(2) page 1"));
        TDuzoView& view = *ActiveFormManager(group)->CurrentView();
        auto* label = dynamic_cast<QWidget*>(pagetest::ControlNamed(view, change < 0 ? "LabelSaleRate" : "LabelRate"));
        QVERIFY(label && label->isVisible());
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        TypeInto(group, view, "FieldDate", u"01.07.2021"_qs);
        QVERIFY2(DcGetBool(FormField(*root, "ACQ", 2, "AcqYear")), qPrintable(DcGetName(FormField(*root, "ACQ", 2, "sid1 F1 value"))));
        QCOMPARE(DcGetFloat(rate), 0.93);
        auto* field = dynamic_cast<TFieldCtrl*>(pagetest::ControlNamed(view, "FieldRate"));
        QVERIFY(field);
        QCOMPARE(field->Text(), u"0,93"_qs);
        QVERIFY(!DcGetBool(FormField(*root, "ACQ", 2, "RateMissing")));
        if (change < 0)
            QVERIFY2(!messages->shown.join(u'\n').contains(u"oppkjøpstidspunktet"_qs), qPrintable(messages->shown.join(u'\n')));
        SaveLook(main, change < 0 ? u"sale-rate.png"_qs : u"purchase-rate-after-date.png"_qs);

        // The rate the user types is the sale's; the date changed again keeps it, while an emptied
        // rate starts from the table again.
        QVERIFY(DcSetUndefined(rate));
        QVERIFY(DcSetString(FormField(*root, "ACQ", 2, "sid1 F1 value"), u"2021-7-3"_qs));
        group.RunQueue();
        QCOMPARE(DcGetFloat(rate), 0.93);
        QVERIFY(DcSetFloat(rate, 0.95));
        QVERIFY(DcSetString(FormField(*root, "ACQ", 2, "sid1 F1 value"), u"2021-7-2"_qs));
        group.RunQueue();
        QCOMPARE(DcGetName(FormField(*root, "ACQ", 2, "sid1 F1 value")), QStringLiteral("<<2021-7-2>>"));
        QCOMPARE(DcGetFloat(rate), 0.95);
    }

    // A foreign company's sale without a rate says so as a purchase does, each naming its own
    // field: the page shows the note beside its own field until the rate is typed there, and the
    // message names "Kurs på salgstidspunktet" for the sale and "Kurs på oppkjøpstidspunktet" for
    // the purchase, never the other's. Nothing is said on OK of "Nytt förvärv/avyttring", before
    // the page the message names is shown (it once was), nor while the page is on screen, where
    // the date typed, 1 July 2022 after the year's end, gets no rate from the table: the note
    // tells it there, and a box would take the keys typed next. The message comes when the rate
    // goes missing while the page is away (the user on "Avskrivningsplan", the rate taken away).
    void eachMissingRateNamesItsOwnField_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("notSaid");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("otherNote");
        QTest::addColumn<QString>("told");
        QTest::newRow("sale") << -10 << u"Kurs på salgstidspunktet mangler"_qs << u"oppkjøpstidspunktet"_qs
                              << u"LabelSaleRateMissing"_qs << u"LabelRateMissing"_qs
                              << u"Datter AB: skriv kursen i feltet «Kurs på salgstidspunktet» på salgets side «Analyse»"_qs;
        QTest::newRow("purchase") << 5 << u"Kurs på oppkjøpstidspunktet mangler"_qs << u"salgstidspunktet"_qs
                                  << u"LabelRateMissing"_qs << u"LabelSaleRateMissing"_qs
                                  << u"Datter AB: skriv kursen i feltet «Kurs på oppkjøpstidspunktet» på siden «Analyse»"_qs;
    }
    void eachMissingRateNamesItsOwnField()
    {
        QFETCH(int, change);
        QFETCH(QString, said);
        QFETCH(QString, notSaid);
        QFETCH(QString, note);
        QFETCH(QString, otherNote);
        QFETCH(QString, told);
        ImportedGroup group({}, {SwedishCompany(u"556000-0001"_qs, u"Mor AB"_qs, {{1310, 1000}, {1920, 500}, {2081, -1500}}, {}),
                                 SwedishCompany(u"556000-0002"_qs, u"Datter AB"_qs, {{1210, 800}, {2081, -500}, {2091, -300}}, {})});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        TJuridicalPerson* subsidiary = SekSubsidiaryBoughtIn2021(group);
        QVERIFY(subsidiary);

        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        struct Restore { ~Restore() { SetMessageHandler(nullptr); } } restore;
        const std::optional<bool> refused = PressNewAcquisition(group, main, change);
        QVERIFY(refused && !*refused);
        QVERIFY(DcGetBool(FormField(*root, "ACQ", 2, "RateMissing")));
        QVERIFY2(!messages->shown.join(u'\n').contains(u"mangler"_qs), qPrintable(messages->shown.join(u'\n')));

        group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 2);
        group.RunQueue();
        QCOMPARE(ShownForm(group), QStringLiteral("ACQ(2) page 1"));
        TDuzoView& view = *ActiveFormManager(group)->CurrentView();
        const auto shows = [&view](const QString& name) {
            auto* widget = dynamic_cast<QWidget*>(pagetest::ControlNamed(view, qPrintable(name)));
            return widget && widget->isVisible();
        };
        QVERIFY(shows(note));
        QVERIFY(!shows(otherNote));
        SaveLook(main, change < 0 ? u"sale-rate-missing.png"_qs : u"purchase-rate-missing.png"_qs);
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        TypeInto(group, view, "FieldDate", u"01.07.2022"_qs);
        QVERIFY(DcGetBool(FormField(*root, "ACQ", 2, "RateMissing")));
        QVERIFY(shows(note));
        QVERIFY2(!messages->shown.join(u'\n').contains(u"mangler"_qs), qPrintable(messages->shown.join(u'\n')));
        TypeInto(group, view, "FieldRate", u"0,95"_qs);
        const TValuePath rate = FormField(*root, "ACQ", 2, "sid1 F7 value");
        QCOMPARE(DcGetFloat(rate), 0.95);
        QVERIFY(!DcGetBool(FormField(*root, "ACQ", 2, "RateMissing")));
        QVERIFY(!shows(note));
        QVERIFY(!shows(otherNote));

        QTabBar* tabs = view.TabPageSelector();
        QVERIFY(tabs && tabs->isVisible() && tabs->count() == 2);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        group.RunQueue();
        QCOMPARE(view.PageNo(), 2);
        QVERIFY(DcSetFloat(rate, 0));
        group.RunQueue();
        const QString shown = messages->shown.join(u'\n');
        QVERIFY2(shown.contains(said) && !shown.contains(notSaid), qPrintable(shown));
        QVERIFY2(messages->details.join(u'\n').contains(told), qPrintable(messages->details.join(u'\n')));
    }

    // The currency table holds the rates of the group's year only, so a change of the share of a
    // foreign company dated after the year's end gets none of them: its rate field stays empty for
    // the rate of its date, and the page's note beside it says the rate is missing. It counts in no figure of the year, so no figure
    // of the year is wrong meanwhile. Once "Nytt år" has moved the group into its year, its rate
    // starts from that year's closing rate, as any change of the year's does. Datter AB in SEK is
    // held 80 % from 1 January 2010 (the year's closing rate 93 per 100, its purchase's rate
    // 0,93); the change is dated 1 July 2011, and 2011's closing rate is 95 per 100: 0,95.
    void rateOfAChangeAfterTheYearIsLeftToTheUser_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("note");
        QTest::newRow("sale") << -29 << u"LabelSaleRateMissing"_qs;
        QTest::newRow("purchase") << 10 << u"LabelRateMissing"_qs;
    }
    void rateOfAChangeAfterTheYearIsLeftToTheUser()
    {
        QFETCH(int, change);
        QFETCH(QString, note);
        const auto restoreHook = NewYearAsksItsWizard();
        ImportedGroup group({}, MorAndDatter2010());
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        SekAt90And93(*root);
        TJuridicalPerson* subsidiary = EightyPercentSubsidiary(*root);
        QVERIFY(subsidiary);
        QVERIFY(EnterAcquisition(*root, "2010-1-1", 1500, 400, 1200));
        MakeForeignInSek(*subsidiary);
        group.RunQueue();
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "sid1 F7 value")), 0.93);

        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        const auto restoreMessages = qScopeGuard([] { SetMessageHandler(nullptr); });
        const std::optional<bool> refused = PressNewAcquisition(group, main, change);
        QVERIFY(refused && !*refused);
        group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 2);
        group.RunQueue();
        QCOMPARE(ShownForm(group), QStringLiteral("ACQ(2) page 1"));
        TDuzoView& view = *ActiveFormManager(group)->CurrentView();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        TypeInto(group, view, "FieldDate", u"01.07.2011"_qs);
        QVERIFY(DcGetBool(FormField(*root, "ACQ", 2, "DatedAfterTheYear")));
        const TValuePath rate = FormField(*root, "ACQ", 2, "sid1 F7 value");
        QVERIFY2(DcIsNothing(rate) || DcIsUnset(rate), qPrintable(QString::number(DcGetFloat(rate))));
        auto* field = dynamic_cast<TFieldCtrl*>(pagetest::ControlNamed(view, "FieldRate"));
        QVERIFY(field);
        QCOMPARE(field->Text(), QString());
        QVERIFY(DcGetBool(FormField(*root, "ACQ", 2, "RateMissing")));
        auto* missing = dynamic_cast<QWidget*>(pagetest::ControlNamed(view, qPrintable(note)));
        QVERIFY(missing && missing->isVisible());
        // The note beside the field tells it while the page is on screen; no box takes the keys.
        QVERIFY2(!messages->shown.join(u'\n').contains(u"mangler"_qs), qPrintable(messages->shown.join(u'\n')));
        // The year goes on as without the change: 80 % held, no gain on the page.
        const TValuePath consolidation = subsidiary->Forms().PathOfName(QStringLiteral("KOPPLING"));
        TValuePath share;
        QVERIFY(DcChildPath(consolidation, QStringLiteral("sid1 F1 value"), share));
        QCOMPARE(DcGetFloat(share), 0.8);
        const TValuePath gain = FormField(*root, "ACQ", 2, "sid1 F24 value");
        QVERIFY(DcIsNothing(gain) || DcIsUnset(gain));
        SaveLook(main, change < 0 ? u"sale-after-the-year-rate.png"_qs : u"purchase-after-the-year-rate.png"_qs);

        QVERIFY(NewYearFromTheMenu(group, *main));
        QCOMPARE(root->GetCompanyList()->GetYearStart(), u"01012011"_qs);
        SetSekRates(*root, u"94"_qs, u"95"_qs);
        group.RunQueue();
        QVERIFY(!DcGetBool(FormField(*root, "ACQ", 2, "DatedAfterTheYear")));
        QCOMPARE(DcGetFloat(rate), 0.95);
        QVERIFY(!DcGetBool(FormField(*root, "ACQ", 2, "RateMissing")));
        // The purchase's rate typed in 2010 stays as it was.
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "sid1 F7 value")), 0.93);
    }

    // The group forms of menu "&Bilagor" open in the work area; F1 there opens the help's contents.
    void groupFormsFromTheMenu_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("shown");
        QTest::newRow("equity") << "EquityTkFormAction" << "EKKC(1) page 1";
        QTest::newRow("surplus values") << "ShowSumVardeTkFormAction" << "SUMVARDE(1) page 1";
        QTest::newRow("intra-group balances") << "SummaryClaimsTkFormAction" << "SUMMAMELLANHAV(1) page 1";
        QTest::newRow("internal sales") << "SummarySaleTkFormAction" << "SUMMAINTERNFORSALJ(1) page 1";
    }
    void groupFormsFromTheMenu()
    {
        QFETCH(QString, action);
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TAcquisitionModule& module = *group.Root()->GetAcquisitionModule();
        module.SetActive(true);
        module.Synchronize();
        QVERIFY(SubsidiaryWithForms(*group.Root()));
        group.Module.UpdateActions();
        QAction* item = nullptr;
        for (QAction* entry : main->Menu(QStringLiteral("&Bilagor"))->actions())
            if (entry->objectName() == action)
                item = entry;
        QVERIFY(item && item->isEnabled());
        item->trigger();
        group.RunQueue();
        QTEST(ShownForm(group), "shown");
        QApplication::processEvents();
        SaveLook(main, action + QStringLiteral(".png"));

        // The program's help has no pages of the forms' own: F1 on the form page opens the help's
        // contents, with no message about a missing page.
        QStringList viewed;
        SetHelpPageViewer([&viewed](const QString& folder, const QString& file) {
            viewed << QDir(folder).relativeFilePath(file);
        });
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        group.Module.UpdateActions();
        QTest::keyClick(main, Qt::Key_F1);
        // The form's view answers a posted command.
        QTRY_VERIFY(!viewed.isEmpty() || !messages->shown.isEmpty());
        QApplication::processEvents();
        SetHelpPageViewer(nullptr);
        SetMessageHandler(nullptr);
        QCOMPARE(messages->shown, QStringList());
        QCOMPARE(viewed, QStringList{QStringLiteral("index.html")});
    }

    // A subsidiary whose year is not closed keeps last year's result (25 000) on its result
    // account 2099, while its income statement shows this year's (30 000 - 20 000 = 10 000). The
    // minority's share of the result and the group's result are taken from the income
    // statement: 0.4 x 10 000 = 4 000; 30 000 of the parent's and 10 000 of the subsidiary's.
    void yearResultFromTheIncomeStatement()
    {
        try { yearResultOfAnOpenYear(); } catch (const Exception& e) { QFAIL(qPrintable(e.Message())); } catch (const std::exception& e) { QFAIL(e.what()); }
    }

    // "Rad i oppkjøpsanalysen" offers the acquisition rows of an asset by caption, shows the
    // chosen one and stores its code; the field help tells what the row is for.
    void surplusValueRowChosenByCaption()
    {
        try { rowChoice(); } catch (const Exception& e) { QFAIL(qPrintable(e.Message())); } catch (const std::exception& e) { QFAIL(e.what()); }
    }

    // The negative goodwill a fair value typed before its book value gives is told once, after
    // the fair value is stored and the next field has the focus; the book value and life typed
    // next reach their fields; opening and recomputing the data tell nothing.
    void negativeGoodwillToldOnceAfterTheTypedValue()
    {
        try { negativeGoodwill(); } catch (const Exception& e) { QFAIL(qPrintable(e.Message())); } catch (const std::exception& e) { QFAIL(e.what()); }
    }

    // "Nytt förvärv/avyttring" (Ctrl+A) refuses a sale that leaves the group some share of 50 % or
    // less of an 80 % subsidiary: the message says the program does not consolidate a stake without
    // control, the dialog stays open and no analysis is added. A sale that leaves more, or sells
    // every share (-80, offered down to -80), adds the sale's, whose page shows the group's gain:
    // of 29 % 900 less 0.29 x 1 600 and 29/80 of the goodwill 1 500 - 0.8 x 1 600 = 220, 356; of
    // all 80 % 900 less 0.8 x 1 600 and all the goodwill, 1 500, -600 (the carrying amount is the
    // price paid: the company earned nothing in between and the goodwill is not amortised).
    void saleEndingControlRefusedInTheDialog_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("added");
        QTest::addColumn<double>("gain");
        QTest::newRow("to 51 %") << -29 << QStringList() << true << 356.0;
        QTest::newRow("to 50 %") << -30 << QStringList{QStringLiteral("147")} << false << 0.0;
        QTest::newRow("to 1 %") << -79 << QStringList{QStringLiteral("147")} << false << 0.0;
        QTest::newRow("to nothing") << -80 << QStringList() << true << -600.0;
    }
    void saleEndingControlRefusedInTheDialog()
    {
        QFETCH(int, change);
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        TJuridicalPerson* subsidiary = EightyPercentSubsidiary(*root);
        QVERIFY(subsidiary);
        QCOMPARE(subsidiary->Share, QStringLiteral("80"));
        QVERIFY(group.Run("EquityTkFormAction"));
        group.RunQueue();
        const std::optional<bool> refused = PressNewAcquisition(group, main, change);
        QVERIFY(refused);
        QTEST(group.Recorder.Messages, "messages");
        QTEST(!*refused, "added");
        QTEST(FormField(*root, "ACQ", 2, "sid1 F2 value").IsValid(), "added");
        if (*refused)
            return;
        // The sale's page, as the shell opens it: the price received captioned as the sale price
        // and the group's gain where a purchase shows its goodwill.
        QVERIFY(EnterAcquisition(*root, "2010-1-1", 1500, 400, 1200));
        QVERIFY(EnterSale(*root));
        // Dated in the group's year, 2010: a sale dated after its end, of part or of every share, is
        // no sale of the year and shows no gain yet.
        const TValuePath saleDate = FormField(*root, "ACQ", 2, "sid1 F1 value");
        QVERIFY(DcSetString(FormField(*root, "ACQ", 1, "sid1 F1 value"), u"2010-1-1"_qs));
        QVERIFY(DcSetString(saleDate, u"2011-7-1"_qs));
        const TValuePath gain = FormField(*root, "ACQ", 2, "sid1 F24 value");
        QVERIFY(DcIsNothing(gain) || DcIsUnset(gain));
        QVERIFY(DcSetString(saleDate, u"2010-7-1"_qs));
        TDuzoView* salePage = ShownSalePage(group);
        QVERIFY2(salePage, qPrintable(ShownForm(group)));
        TDuzoView& view = *salePage;
        for (const char* name : {"LabelSalePrice", "FieldGain"})
            QVERIFY2(dynamic_cast<QWidget*>(pagetest::ControlNamed(view, name))->isVisible(), name);
        for (const char* name : {"LabelPrice", "FieldGoodwill"})
            QVERIFY2(!dynamic_cast<QWidget*>(pagetest::ControlNamed(view, name))->isVisible(), name);
        QTEST(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F24 value")), "gain");
        QApplication::processEvents();
        SaveLook(main, change == -80 ? QStringLiteral("acq-sale-all.png") : QStringLiteral("acq-sale.png"));
    }

    // A sale of part of the shares dated after the financial year's end is no sale of the year, as
    // a sale of every share is not: P holds 80 % of S, bought on 1 January 2010 (the group's year
    // 2010), and sells 29 % on 1 July 2011. In 2010 the group still holds 80 % and the minority
    // 100 - 80 = 20 %; the sale's page shows no gain until its year (the gain of 356 it shows in
    // 2011: 900 - 0,29 x 1 600 - 29/80 x (1 500 - 0,8 x 1 600) = 900 - 464 - 80 = 356).
    void partSaleAfterTheYearCountsInItsYear()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        TJuridicalPerson* subsidiary = EightyPercentSubsidiary(*root);
        QVERIFY(subsidiary);
        QVERIFY(EnterAcquisition(*root, "2010-1-1", 1500, 400, 1200));
        const std::optional<bool> refused = PressNewAcquisition(group, main, -29);
        QVERIFY(refused && !*refused);
        QVERIFY(EnterSale(*root));
        QVERIFY(DcSetString(FormField(*root, "ACQ", 2, "sid1 F1 value"), u"2011-7-1"_qs));
        group.RunQueue();
        TValuePath share, minority;
        const TValuePath consolidation = subsidiary->Forms().PathOfName(QStringLiteral("KOPPLING"));
        QVERIFY(DcChildPath(consolidation, QStringLiteral("sid1 F1 value"), share));
        QVERIFY(DcChildPath(consolidation, QStringLiteral("sid1 F3 value"), minority));
        QCOMPARE(subsidiary->Share, QStringLiteral("80"));
        QCOMPARE(DcGetFloat(share), 0.8);
        QCOMPARE(DcGetFloat(minority), 0.2);
        const TValuePath gain = FormField(*root, "ACQ", 2, "sid1 F24 value");
        QVERIFY(DcIsNothing(gain) || DcIsUnset(gain));
    }

    // "Oversikt" names each of a subsidiary's analyses by the change of the share it holds, all
    // made on the same form: the first purchase keeps the form's name, a later purchase is
    // "Tilleggskjøp" and a sale "Salg", each with its date once the date is typed, so no two lines
    // are alike. The names follow a date typed again (the purchases' order is their dates') and a
    // change taken away, the company's menu under "&Bilagor" names them the same way, and each line
    // opens its own analysis. P holds 80 % of S from 1 January 2010; through "Nytt förvärv/avyttring"
    // it buys 10 % more (90 %) on 1 March and sells 29 % (61 %, so the group keeps control) on 1 July.
    void overviewNamesEachChangeOfTheShare()
    {
        // The print selection as the program's start registers it.
        RegisterReports();
        RegisterReportsUi();
        RegisterReportsGroup();
        const auto unregister = qScopeGuard([] { UnregisterReports(); });
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(800, 600);
        TVnRoot* root = group.Root();
        TJuridicalPerson* subsidiary = EightyPercentSubsidiary(*root);
        QVERIFY(subsidiary);
        QVERIFY(EnterAcquisition(*root, "2010-1-1", 1500, 400, 1200));
        const QString company = subsidiary->Name() + QStringLiteral(" - ") + subsidiary->CompanyId();
        // The balance worksheet (Ctrl+R) shows the analyses in "Oversikt"; Ctrl+A and Ctrl+D are
        // pressed there (in a form's field Ctrl+A marks the field's text).
        const auto balanceWorksheetByKey = [&group, main] {
            group.Module.UpdateActions();
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            QTest::keyClick(main, Qt::Key_R, Qt::ControlModifier);
            group.RunQueue();
            auto* shown = dynamic_cast<TTableMonitorForm*>(group.Windows()->ActiveMonitor());
            QVERIFY(shown && shown->GridManager() == group.Root()->BalanceLayout()->GridManager());
        };
        balanceWorksheetByKey();
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(main->AcqVisible());
        const QString elimination = QStringLiteral("Eliminering av aksjer");
        QCOMPARE(OverviewLinesUnder(*main, company), (QStringList{u"Oppkjøpsanalyse"_qs, elimination}));

        // Each change opens on its page, where its date is typed; until then its line has none.
        const auto newChange = [&](int change, const QString& date) {
            balanceWorksheetByKey();
            QVERIFY(!QTest::currentTestFailed());
            const std::optional<bool> refused = PressNewAcquisition(group, main, change);
            QVERIFY(refused && !*refused);
            TFormManager* form = ActiveFormManager(group);
            QVERIFY(form && form->CurrentView());
            const QStringList lines = OverviewLinesUnder(*main, company);
            QCOMPARE(lines.mid(lines.size() - 2), (QStringList{change > 0 ? u"Tilleggskjøp"_qs : u"Salg"_qs, elimination}));
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            TypeInto(group, *form->CurrentView(), "FieldDate", date);
            group.RunQueue();
        };
        newChange(10, u"01.03.2010"_qs);
        QVERIFY(!QTest::currentTestFailed());
        newChange(-29, u"01.07.2010"_qs);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F2 value")), 0.1);
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 3, "sid1 F2 value")), -0.29);
        const QStringList named{u"Oppkjøpsanalyse"_qs, u"Tilleggskjøp 01.03.2010"_qs, u"Salg 01.07.2010"_qs, elimination};
        QCOMPARE(OverviewLinesUnder(*main, company), named);

        // The company's forms under "&Bilagor" carry the same names.
        group.Module.UpdateActions();
        QAction* tree = main->MenuItemOfTag(99);
        QVERIFY(tree && tree->menu<QMenu*>());
        QStringList menu;
        for (QAction* entry : tree->menu<QMenu*>()->actions())
            if (entry->text() == company && entry->menu())
                for (QAction* item : entry->menu()->actions())
                    menu << item->text();
        QCOMPARE(menu, named);
        // So does the print selection (Ctrl+P).
        QStringList printed;
        vntest::WhenModal<TPrintDlgForm>([&printed](TPrintDlgForm& form) {
            const std::function<void(TPrintNode*)> walk = [&](TPrintNode* node) {
                if (auto* form = dynamic_cast<TVifPrintTree*>(node); form && form->FormId.toUpper() == u"ACQ"_qs)
                    printed << node->Caption;
                for (int i = 0; i < node->Count(); ++i)
                    walk(node->Child(i));
            };
            walk(form.Tree());
            form.CloseButton->click();
        });
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTest::keyClick(main, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(printed, named.mid(0, 3));

        // The sale's line opens the sale.
        QVERIFY2(ClickInOverview(group, *main, company, u"ACQ"_qs, 3), qPrintable(OverviewLines(*main).join(u'\n')));
        QCOMPARE(ShownForm(group), QStringLiteral("ACQ(3) page 1"));
        QCOMPARE(main->AcquisitionOverview()->GfoTreeView()->currentItem()->text(0), u"Salg 01.07.2010"_qs);
        SaveLook(main, QStringLiteral("overview-purchase-further-purchase-sale.png"));

        // The first purchase's date changed to one after the further purchase's: that one is now
        // the first, as the analyses count it, and the other the later purchase; dated back, each
        // is what it was.
        QVERIFY(DcSetString(FormField(*root, "ACQ", 1, "sid1 F1 value"), u"2010-4-1"_qs));
        group.RunQueue();
        QCOMPARE(OverviewLinesUnder(*main, company),
                 (QStringList{u"Tilleggskjøp 01.04.2010"_qs, u"Oppkjøpsanalyse"_qs, u"Salg 01.07.2010"_qs, elimination}));
        QVERIFY(DcSetString(FormField(*root, "ACQ", 1, "sid1 F1 value"), u"2010-1-1"_qs));
        group.RunQueue();
        QCOMPARE(OverviewLinesUnder(*main, company), named);

        // "Ta bort förvärv/avyttring" (Ctrl+D) takes the further purchase away.
        balanceWorksheetByKey();
        QVERIFY(!QTest::currentTestFailed());
        group.Module.UpdateActions();
        bool chosen = false;
        vntest::WhenModal<TDelAcquisitionForm>([&chosen](TDelAcquisitionForm& form) {
            for (int i = 0; i < form.AcquisitionList->count(); ++i)
                if (form.AcquisitionList->item(i)->data(Qt::UserRole).toInt() == 2) {
                    form.AcquisitionList->setCurrentRow(i);
                    chosen = true;
                }
            form.OkButton->click();
        });
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == main ? focus : main, Qt::Key_D, Qt::ControlModifier);
        group.RunQueue();
        QVERIFY(chosen);
        QVERIFY(!DcFormExists(root->RootId(), u"ACQ"_qs, 2));
        QCOMPARE(OverviewLinesUnder(*main, company), (QStringList{u"Oppkjøpsanalyse"_qs, u"Salg 01.07.2010"_qs, elimination}));
    }

    // A group saved by version 2022.8 with a part sale (Konsern-2022.8.vtr: Mor AB holds 80 % of
    // Datter AB from 1 January 2010 and sells 29 % on 1 July 2011): opened with Ctrl+O it counts as
    // unchanged, and "Oversikt" names the purchase and the sale apart once the balance worksheet
    // shows it; saved (Ctrl+S) and opened again, it names them the same.
    void overviewNamesTheSaleOfAnEarlierVersionsGroup()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Konsern-2022.8.vtr"));
        QVERIFY(QFile::copy(vntest::FixturesDir() + QStringLiteral("/compat/Konsern-2022.8.vtr"), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        ImportedGroup group({});
        auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
        QVERIFY(main);
        main->resize(800, 600);
        main->show();
        const auto press = [&group, main](Qt::Key key) {
            group.Module.UpdateActions();
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            QTest::keyClick(main, key, Qt::ControlModifier);
            group.RunQueue();
        };
        const QString company = u"Datter AB - 556000-0002"_qs;
        const QStringList named{u"Oppkjøpsanalyse"_qs, u"Salg 01.07.2011"_qs, u"Eliminering av aksjer"_qs};
        for (const char* when : {"opened", "saved and opened again"}) {
            vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
            press(Qt::Key_O);
            QVERIFY2(!QTest::currentTestFailed(), when);
            TVnRoot* root = group.Root();
            QVERIFY2(root, when);
            QVERIFY2(!root->GetModified(), when);
            press(Qt::Key_R);
            QVERIFY2(!QTest::currentTestFailed(), when);
            QVERIFY2(OverviewLinesUnder(*main, company) == named, qPrintable(when + u": "_qs + OverviewLines(*main).join(u'|')));
            if (std::string_view(when) == "opened") {
                // Datter's node opened with the arrow key, as the file keeps it closed, for the look.
                QTreeWidget* tree = main->AcquisitionOverview()->GfoTreeView();
                const QList<QTreeWidgetItem*> datter = tree->findItems(company, Qt::MatchExactly);
                QCOMPARE(datter.size(), 1);
                tree->setFocus();
                tree->setCurrentItem(datter.front());
                QTest::keyClick(tree, Qt::Key_Right);
                tree->scrollToItem(datter.front()->child(datter.front()->childCount() - 1));
                QApplication::processEvents();
                SaveLook(main, QStringLiteral("overview-sale-of-2022.8.png"));
                // Ctrl+S writes the group in today's form.
                const QByteArray before = vntest::FileBytes(file);
                press(Qt::Key_S);
                QVERIFY(vntest::FileBytes(file) != before);
                QVERIFY(!root->GetModified());
                QVERIFY(group.Run("CloseAction"));
                group.RunQueue();
                QVERIFY(!group.Root());
            }
        }
    }

    // A change of the share dated after the financial year's end, a part sale or a follow-up
    // purchase, changes nothing of the year, and counts in the year it falls in once "Nytt år" has
    // moved the group there. Two companies whose files close 2010: P holds 80 % of S (bought on 1
    // January 2010 for 1 500, S's equity 400 + 1 200 = 1 600, goodwill 1 500 - 0,8 x 1 600 = 220,
    // not amortised).
    // The sale of 29 % on 1 July 2011 for 900 (the equity then typed 1 600 as well): in 2010 the
    // share 80 %, the minority 20 %, the parent's shares cost 1 500, goodwill 220, no gain. In 2011
    // the share 80 - 29 = 51 %, the minority 49 %; the shares sold cost 29/80 x 1 500 = 543,75, 544
    // in whole kroner, so the shares held cost 1 500 - 544 = 956; the goodwill sold 29/80 x 220 =
    // 79,75, 80, leaves 220 - 80 = 140; the gain 900 - (0,29 x 1 600 + 80) = 900 - 544 = 356 (the
    // other way: the carrying amount is 29/80 of what the group paid, 0,3625 x 1 500 = 543,75, as
    // nothing was earned or amortised since, so 900 - 543,75 rounds to 356).
    // The purchase of 10 % on 1 March 2011 for 300: in 2010 all as before it (80 %, 20 %, 1 500,
    // goodwill 220). In 2011 the share 90 %, the minority 10 %, the shares cost 1 500 + 300 =
    // 1 800; its goodwill 300 - 0,1 x 1 600 = 140, the group's 220 + 140 = 360 (the other way: the
    // group paid 1 800 for 0,9 x 1 600 = 1 440 of equity, 360 more).
    // The same purchase with a surplus value of its own, a building worth 700 against a book value
    // of 500, over ten years: in 2010 "Sammenstilling merverdier" shows none of it. In 2011 its 200
    // at the purchase, 200 x 10 / 120 = 16,67, 17, amortised in the ten months from 1 March to 31
    // December (20 a year, 10/12 of it) and 183 remaining; its deferred tax at 2011's rate (the table's first, 27 %) 54, so the purchase's
    // goodwill 300 - 0,1 x (1 600 + 200 - 54) = 125,4, 125, and the group's 220 + 125 = 345 (the
    // other way: 1 800 paid for 0,9 x 1 600 = 1 440 of equity and 0,1 x 146 = 14,6 of the building
    // net of tax, 345,4 more).
    void changeAfterTheYearCountsInItsYear_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("price");
        QTest::addColumn<int>("building");
        QTest::addColumn<double>("share");
        QTest::addColumn<double>("minority");
        QTest::addColumn<double>("cost");
        QTest::addColumn<double>("goodwill");
        QTest::addColumn<double>("gain");
        QTest::addColumn<QList<double>>("surplus");
        QTest::newRow("part sale") << -29 << u"2011-7-1"_qs << 900 << 0 << 0.51 << 0.49 << 956.0 << 140.0 << 356.0
                                   << QList<double>{0, 0, 0};
        QTest::newRow("purchase") << 10 << u"2011-3-1"_qs << 300 << 0 << 0.9 << 0.1 << 1800.0 << 360.0 << 0.0
                                  << QList<double>{0, 0, 0};
        QTest::newRow("purchase with a surplus value") << 10 << u"2011-3-1"_qs << 300 << 700 << 0.9 << 0.1 << 1800.0
                                                       << 345.0 << 0.0 << QList<double>{200, 17, 183};
    }
    void changeAfterTheYearCountsInItsYear()
    {
        QFETCH(int, change);
        QFETCH(QString, date);
        QFETCH(int, price);
        const auto restore = NewYearAsksItsWizard();
        ImportedGroup group({}, MorAndDatter2010());
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        TJuridicalPerson* subsidiary = EightyPercentSubsidiary(*root);
        QVERIFY(subsidiary);
        const QString companyId = subsidiary->CompanyId();
        QVERIFY(EnterAcquisition(*root, "2010-1-1", 1500, 400, 1200));
        const std::optional<bool> refused = PressNewAcquisition(group, main, change);
        QVERIFY(refused && !*refused);
        QVERIFY(DcSetString(FormField(*root, "ACQ", 2, "sid1 F1 value"), date));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F3 value"), price));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F10 value"), 400));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F11 value"), 1200));
        group.RunQueue();
        // The building's surplus value through "Spesifiser" on the purchase's analysis.
        QFETCH(int, building);
        if (building != 0) {
            group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 2);
            group.RunQueue();
            QVERIFY(ActiveFormManager(group) && ActiveFormManager(group)->CurrentView());
            auto* specify =
                dynamic_cast<TButtonCtrl*>(pagetest::ControlNamed(*ActiveFormManager(group)->CurrentView(), "SpecifyAsset"));
            QVERIFY(specify);
            specify->click();
            group.RunQueue();
            QVERIFY(DcSetInteger(FormField(*root, "VARDE", 201, "sid1 F2 value"), 221));
            QVERIFY(DcSetInteger(FormField(*root, "VARDE", 201, "sid1 F4 value"), 500));
            QVERIFY(DcSetInteger(FormField(*root, "VARDE", 201, "sid1 F3 value"), building));
            QVERIFY(DcSetInteger(FormField(*root, "VARDE", 201, "sid1 F6 value"), 10));
            group.RunQueue();
        }
        QCOMPARE(root->GetCompanyList()->GetYearStart(), u"01012010"_qs);
        // The consolidation's share, minority, the shares' cost and the goodwill eliminated, and
        // the gain on the change's page (nothing where none is shown) and in the group's result,
        // to the millionth (a share of 0,49 is held as 1 - 0,51).
        const auto figures = [&]() {
            TJuridicalPerson* company = root->FindCompany(companyId);
            const TValuePath consolidation = company ? company->Forms().PathOfName(QStringLiteral("KOPPLING")) : TValuePath();
            QList<double> found;
            for (const char* name : {"sid1 F1 value", "sid1 F3 value", "sid1 F2 value", "sid3 F292 value"}) {
                TValuePath field;
                found << (DcChildPath(consolidation, QString::fromLatin1(name), field) ? DcGetFloat(field) : -1.0);
            }
            const TValuePath gain = FormField(*root, "ACQ", 2, "sid1 F24 value");
            found << (DcIsNothing(gain) || DcIsUnset(gain) ? 0.0 : DcGetFloat(gain))
                  << DcGetFloat(FormField(*root, "ACQ", 2, "SaleGainThisYear"));
            // The buildings' surplus values in "Sammenstilling merverdier": at the purchases,
            // amortised this year and remaining.
            for (const char* name : {"sid1 F10 value", "sid1 F12 value", "sid1 F13 value"})
                found << DcGetFloat(FormField(*root, "SUMVARDE", 1, name));
            for (double& figure : found)
                figure = std::round(figure * 1e6) / 1e6;
            return found;
        };
        QCOMPARE(figures(), (QList<double>{0.8, 0.2, 1500, 220, 0, 0, 0, 0, 0}));
        QCOMPARE(subsidiary->Share, QStringLiteral("80"));

        QVERIFY(NewYearFromTheMenu(group, *main));
        QCOMPARE(root->GetCompanyList()->GetYearStart(), u"01012011"_qs);
        QFETCH(double, share);
        QFETCH(double, minority);
        QFETCH(double, cost);
        QFETCH(double, goodwill);
        QFETCH(double, gain);
        QFETCH(QList<double>, surplus);
        QCOMPARE(figures(), (QList<double>{share, minority, cost, goodwill, gain, gain} + surplus));
    }

    // A sale's share raised on its page until control would end: the error is told and the page
    // shows no gain, the goodwill leaving the group 0 and the group's share still 80 %.
    void saleEndingControlOnThePageShowsNoFigures()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        TJuridicalPerson* subsidiary = EightyPercentSubsidiary(*root);
        QVERIFY(subsidiary);
        QVERIFY(EnterAcquisition(*root, "2010-1-1", 1500, 400, 1200));
        vntest::WhenModal<TNewAcquisitionForm>([](TNewAcquisitionForm& form) {
            form.ChangeSpin->setValue(-10);
            form.OkButton->click();
        });
        QCOMPARE(ShowNewAcquisitionDialog(*root, subsidiary->CompanyId()), 2);
        QVERIFY(EnterSale(*root));
        TDuzoView* salePage = ShownSalePage(group);
        QVERIFY2(salePage, qPrintable(ShownForm(group)));
        TDuzoView& view = *salePage;
        auto* gain = dynamic_cast<TFieldCtrl*>(pagetest::ControlNamed(view, "FieldGain"));
        QVERIFY(gain);
        QVERIFY(!gain->Text().isEmpty());
        group.Recorder.Messages.clear();
        QVERIFY(DcSetFloat(FormField(*root, "ACQ", 2, "sid1 F2 value"), -0.5));
        QApplication::processEvents();
        QCOMPARE(gain->Text(), QString());
        QVERIFY(DcIsUnset(FormField(*root, "ACQ", 2, "sid1 F24 value")));
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F22 value")), 0.0);
        QCOMPARE(subsidiary->Share, QStringLiteral("80"));
        auto* gainWidget = dynamic_cast<QWidget*>(gain);
        for (QWidget* w = gainWidget->parentWidget(); w; w = w->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
                scroll->ensureWidgetVisible(gainWidget);
                break;
            }
        QApplication::processEvents();
        SaveLook(main, QStringLiteral("acq-sale-refused.png"));
    }

    // The sale's page reads as a sale: its date and the share sold, shown positive, under the
    // sale's own captions, the rate and the result before it named after the sale, no purchase
    // captions and no cash held of a purchase, the cash received beside the price; a share typed
    // there is the share sold. A sale
    // is made in "Nytt förvärv/avyttring" (Ctrl+A), or by typing a negative share on the page of
    // a follow-up ("Tilleggskjøp/salg"), which turns into the sale's page at once.
    void salePageReadsAsASale_data()
    {
        QTest::addColumn<bool>("typedOnFollowUp");
        QTest::newRow("Ctrl+A") << false;
        // A sign typed on a follow-up's purchase page never makes it a sale's page: the share is
        // refused with a word and the page stays as it was.
        QTest::newRow("follow-up typed negative is refused") << true;
    }
    void salePageReadsAsASale()
    {
        QFETCH(bool, typedOnFollowUp);
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        QVERIFY(EightyPercentSubsidiary(*root));
        QVERIFY(EnterAcquisition(*root, "2010-1-1", 1500, 400, 1200));
        // Typed as a user types it: the field entered, its text replaced, Enter.
        const auto typeShare = [&group](TDuzoView& view, const QString& text) {
            IDuzoControl* control = pagetest::ControlNamed(view, "FieldShare");
            QVERIFY(control);
            QVERIFY(view.ActivateField(control, control->GetFieldNo()));
            auto* editor = qobject_cast<QWidget*>(view.FlyWeight(0));
            QVERIFY(editor);
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
            for (int pass = 0; pass < 20 && view.CurrentControl() == control; ++pass) {
                QApplication::processEvents();
                group.RunQueue();
            }
        };
        if (typedOnFollowUp) {
            group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
            group.RunQueue();
            auto* followUp = dynamic_cast<TButtonCtrl*>(pagetest::ControlNamed(*ActiveFormManager(group)->CurrentView(), "FollowUp"));
            QVERIFY(followUp);
            followUp->click();
            group.RunQueue();
            QCOMPARE(ShownForm(group), QStringLiteral("ACQ(2) page 1"));
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            vntest::TvMessageLog messages;
            TDuzoView& followUpPage = *ActiveFormManager(group)->CurrentView();
            typeShare(followUpPage, QStringLiteral("-10"));
            QTRY_COMPARE(messages.entries, QStringList{u"V6861 10861"_qs});
            QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F2 value")), 0.0);
            const auto* saleFacts = dynamic_cast<QWidget*>(pagetest::ControlNamed(followUpPage, "SaleFacts"));
            const auto* purchaseFacts = dynamic_cast<QWidget*>(pagetest::ControlNamed(followUpPage, "PurchaseFacts"));
            QVERIFY(saleFacts && purchaseFacts);
            QVERIFY(purchaseFacts->isVisible());
            QVERIFY(!saleFacts->isVisible());
            return;
        } else {
            const std::optional<bool> refused = PressNewAcquisition(group, main, -10);
            QVERIFY(refused && !*refused);
        }
        QVERIFY(EnterSale(*root));
        TDuzoView* salePage = ShownSalePage(group);
        QVERIFY2(salePage, qPrintable(ShownForm(group)));
        TDuzoView& view = *salePage;
        const auto shows = [&view](const char* name) {
            auto* widget = dynamic_cast<QWidget*>(pagetest::ControlNamed(view, name));
            return widget && widget->isVisible();
        };
        for (const char* name : {"LabelSaleDate", "LabelSoldShare", "LabelSaleRate", "LabelSalePreResult", "LabelSalePrice",
                                 "LabelGain", "FieldGain", "FieldShare", "LabelCashReceived", "FieldCashPaid"})
            QVERIFY2(shows(name), name);
        for (const char* name : {"LabelDate", "LabelShare", "LabelRate", "LabelPreResult", "LabelPrice", "LabelCashPaid",
                                 "LabelCashHeld", "FieldCashHeld", "FieldGoodwill", "FieldGoodwillLife"})
            QVERIFY2(!shows(name), name);
        auto* share = dynamic_cast<TFieldCtrl*>(pagetest::ControlNamed(view, "FieldShare"));
        QVERIFY(share);
        QCOMPARE(share->Text(), QStringLiteral("10"));
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        typeShare(view, QStringLiteral("15"));
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F2 value")), -0.15);
        QCOMPARE(share->Text(), QStringLiteral("15"));
        // The gain of 15 % sold for 900: 0.15 x 1 600 and 15/80 of the goodwill 1 500 - 0.8 x 1 600.
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F24 value")), 619.0);
        // Enter goes from field to field as the page shows them, never into a field it hides (the
        // goodwill's life stood under the gain with its caption hidden).
        QStringList reached;
        for (int step = 0; step < 9 && view.CurrentControl(); ++step) {
            auto* current = dynamic_cast<QWidget*>(view.CurrentControl());
            QVERIFY(current);
            // Component names carry the page's prefix ("A2FieldPrice").
            const QString name = current->objectName();
            reached << name.mid(name.indexOf(QStringLiteral("Field"))) + (current->isVisible() ? QString() : QStringLiteral(" hidden"));
            auto* editor = qobject_cast<QWidget*>(view.FlyWeight(0));
            if (!editor)
                break;
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
            group.RunQueue();
        }
        QCOMPARE(reached.mid(0, 6), (QStringList{QStringLiteral("FieldPrice"), QStringLiteral("FieldRate"), QStringLiteral("FieldCashPaid"),
                                                 QStringLiteral("FieldShareCapital"), QStringLiteral("FieldOtherEquity"),
                                                 QStringLiteral("FieldPreResult")}));
        QVERIFY2(!reached.join(u'|').contains(QStringLiteral("hidden")), qPrintable(reached.join(u'|')));
        QApplication::processEvents();
        SaveLook(main, typedOnFollowUp ? QStringLiteral("acq-sale-page-typed.png") : QStringLiteral("acq-sale-page.png"));
        // The foot of the page, the gain and whatever stands under it.
        auto* gain = dynamic_cast<QWidget*>(pagetest::ControlNamed(view, "FieldGain"));
        for (QWidget* w = gain->parentWidget(); w; w = w->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                break;
            }
        QApplication::processEvents();
        SaveLook(main, typedOnFollowUp ? QStringLiteral("acq-sale-page-typed-foot.png") : QStringLiteral("acq-sale-page-foot.png"));
    }

    // A share typed on the sale's page that would leave the group 50 % or less is refused with
    // the figures that say why: the share sold and the share it leaves of the 80 % held, in
    // percent as the program writes it (80 - 45 = 35; 80 - 33,5 = 46,5; 80 - 30 = 50).
    void saleEndingControlTypedSaysTheShareLeft_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("figures");
        QTest::newRow("45") << u"45"_qs << u"av 45 % gir konsernet 35 %"_qs;
        QTest::newRow("33,5") << u"33,5"_qs << u"av 33,5 % gir konsernet 46,5 %"_qs;
        QTest::newRow("30") << u"30"_qs << u"av 30 % gir konsernet 50 %"_qs;
    }
    void saleEndingControlTypedSaysTheShareLeft()
    {
        QFETCH(QString, typed);
        QFETCH(QString, figures);
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        TJuridicalPerson* subsidiary = EightyPercentSubsidiary(*root);
        QVERIFY(subsidiary);
        QVERIFY(EnterAcquisition(*root, "2010-1-1", 1500, 400, 1200));
        const std::optional<bool> refused = PressNewAcquisition(group, main, -10);
        QVERIFY(refused && !*refused);
        QVERIFY(EnterSale(*root));
        TDuzoView* salePage = ShownSalePage(group);
        QVERIFY2(salePage, qPrintable(ShownForm(group)));
        TDuzoView& view = *salePage;
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        struct Restore { ~Restore() { SetMessageHandler(nullptr); } } restore;
        IDuzoControl* control = pagetest::ControlNamed(view, "FieldShare");
        QVERIFY(control);
        QVERIFY(view.ActivateField(control, control->GetFieldNo()));
        auto* editor = qobject_cast<QWidget*>(view.FlyWeight(0));
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        for (int pass = 0; pass < 20 && view.CurrentControl() == control; ++pass) {
            QApplication::processEvents();
            group.RunQueue();
        }
        QTRY_VERIFY(!messages->shown.isEmpty());
        QCOMPARE(messages->shown, QStringList{QStringLiteral("0 error Salget %1 av selskapet, 50 % eller mindre. Programmet "
                                                             "konsoliderer ikke en eierandel uten kontroll; et salg av "
                                                             "alle aksjene kan føres.")
                                                  .arg(figures)});
        // The refused sale changes nothing: the group's share stays 80 % and no gain shows.
        QVERIFY(DcIsUnset(FormField(*root, "ACQ", 2, "sid1 F24 value")));
        QCOMPARE(subsidiary->Share, QStringLiteral("80"));
    }

    // An amount in whole kroner typed or pasted with øre, as figures are copied from a ledger: the
    // separator, "," or ".", starts the øre, and leaving the field rounds to the krone, half a krone
    // away from zero. The øre never join the kroner (50375,78 once became 5 037 578).
    // What a user types or pastes on the sale's page is the figure meant. A whole-krone field
    // takes the øre and rounds them away when it is left; a share keeps its decimals (12,5 is
    // 12,5 %, never 125 %; the sale keeps it as a share given up, negative).
    void saleFieldsTakeWhatIsTyped_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        const QString equity = QStringLiteral("FieldOtherEquity");
        const QString equityAt = QStringLiteral("sid1 F11 value");
        for (const bool pasted : {false, true}) {
            const char* how = pasted ? "pasted" : "typed";
            QTest::addRow("%s 50375,78", how) << equity << equityAt << QStringLiteral("50375,78") << pasted << 50376.0
                                              << QStringLiteral("50376");
            QTest::addRow("%s 50375.78", how) << equity << equityAt << QStringLiteral("50375.78") << pasted << 50376.0
                                              << QStringLiteral("50376");
            QTest::addRow("%s -1,5", how) << equity << equityAt << QStringLiteral("-1,5") << pasted << -2.0
                                          << QStringLiteral("-2");
            QTest::addRow("%s 2,5", how) << equity << equityAt << QStringLiteral("2,5") << pasted << 3.0
                                         << QStringLiteral("3");
        }
        // A second separator typed is not taken; pasted, the last one starts the øre.
        QTest::newRow("typed 1,2,3") << equity << equityAt << QStringLiteral("1,2,3") << false << 1.0
                                     << QStringLiteral("1");
        QTest::newRow("pasted 50 375,78") << equity << equityAt << QString::fromUtf8("50\u00a0375,78") << true
                                          << 50376.0 << QStringLiteral("50376");
        QTest::newRow("pasted 1.234.567,49") << equity << equityAt << QStringLiteral("1.234.567,49") << true
                                             << 1234567.0 << QStringLiteral("1234567");
        const QString share = QStringLiteral("FieldShare");
        const QString shareAt = QStringLiteral("sid1 F2 value");
        QTest::newRow("share 12,5") << share << shareAt << QStringLiteral("12,5") << false << -0.125 << QString();
        QTest::newRow("share 12.5") << share << shareAt << QStringLiteral("12.5") << false << -0.125 << QString();
        QTest::newRow("share 7,25") << share << shareAt << QStringLiteral("7,25") << false << -0.0725 << QString();
        QTest::newRow("share 10") << share << shareAt << QStringLiteral("10") << false << -0.10 << QString();
    }
    void saleFieldsTakeWhatIsTyped()
    {
        QFETCH(QString, control);
        QFETCH(QString, address);
        QFETCH(QString, text);
        QFETCH(bool, pasted);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        QVERIFY(EightyPercentSubsidiary(*root));
        QVERIFY(EnterAcquisition(*root, "2010-1-1", 1500, 400, 1200));
        const std::optional<bool> refused = PressNewAcquisition(group, main, -10);
        QVERIFY(refused && !*refused);
        QVERIFY(EnterSale(*root));
        TDuzoView* salePage = ShownSalePage(group);
        QVERIFY2(salePage, qPrintable(ShownForm(group)));
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        IDuzoControl* field = pagetest::ControlNamed(*salePage, control.toUtf8().constData());
        QVERIFY(field);
        QVERIFY(salePage->ActivateField(field, field->GetFieldNo()));
        auto* editor = qobject_cast<QWidget*>(salePage->FlyWeight(0));
        QVERIFY(editor);
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (pasted) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(editor, text);
        }
        QTest::keyClick(editor, Qt::Key_Tab);
        for (int pass = 0; pass < 20 && salePage->CurrentControl() == field; ++pass) {
            QApplication::processEvents();
            group.RunQueue();
        }
        QVERIFY(salePage->CurrentControl() != field);
        const double value = DcGetFloat(FormField(*root, "ACQ", 2, address.toUtf8().constData()));
        QVERIFY2(qAbs(value - stored) < 1e-9, qPrintable(QString::number(value, 'g', 12)));
        if (!shown.isEmpty()) {
            auto* ctrl = dynamic_cast<TFieldCtrl*>(field);
            QVERIFY(ctrl);
            QCOMPARE(ctrl->Text().remove(QChar(0xA0)).remove(u' '), shown);
        }
        if (text == u"50375,78" && !pasted)
            SaveLook(main, QStringLiteral("acq-sale-page-ore-typed.png"));
    }

    // The strings a user types or pastes into the purchase page's fields, the price (whole
    // kroner) and the share bought (a percent with decimals, from 0 to 100): each gives the figure
    // meant, or is refused with message 10861 and the field keeps its value. Typed and left with
    // Return, with Tab, and pasted (Ctrl+A, then Ctrl+V). 0,8 is the share stored for 80 %. Emptied,
    // typed or pasted alike, the price is 0 and shows it, while the share is refused with 10872
    // and keeps 80 % (it was once emptied without a word and counted as 0 %). A price below 0
    // (-1.234,5) is asked about, and answered No it stays 1 500.
    void purchaseFieldsReadTheOneWay_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("said");
        const QString price = QStringLiteral("FieldPrice");
        const QString share = QStringLiteral("FieldShare");
        const QString unreadable = QStringLiteral("V6861 10861");
        const QString emptied = QStringLiteral("V6872 10872");
        // A price below 0 is asked about; answered No, the price stays.
        const QString belowZero = QStringLiteral("?10874");
        // Refused: the price stays 1 500, the share 80 %.
        const std::tuple<const char*, double, const char*, double, const char*> table[] = {
            {"50375,78", 50376, "50376", 0.8, "80"},   {"50 375,78", 50376, "50376", 0.8, "80"},
            {"50375.78", 50376, "50376", 0.8, "80"},   {"-1.234,5", 1500, "1500", 0.8, "80"},
            {"12.500", 12500, "12500", 0.8, "80"},     {"1.234", 1234, "1234", 0.8, "80"},
            {"12,5", 13, "13", 0.125, "12,5"},        {"abc", 1500, "1500", 0.8, "80"},
            {"", 0, "0", 0.8, "80"}};
        for (const auto& [typed, priceStored, priceShown, shareStored, shareShown] : table) {
            for (const char* how : {"return", "tab", "pasted"}) {
                const QString text = QString::fromUtf8(typed);
                QTest::addRow("price %s %s", typed, how) << price << text << priceStored
                                                        << QString::fromUtf8(priceShown)
                                                        << (text == u"abc"            ? unreadable
                                                            : text.startsWith(u'-') ? belowZero
                                                                                    : QString());
                QTest::addRow("share %s %s", typed, how) << share << text << shareStored
                                                        << QString::fromUtf8(shareShown)
                                                        << (text.isEmpty() ? emptied : text == u"12,5" ? QString() : unreadable);
            }
        }
        // Shares out of range are refused with a word, never turned into a sale.
        QTest::newRow("share 150 return") << share << u"150"_qs << 0.8 << u"80"_qs << unreadable;
        QTest::newRow("share -10 return") << share << u"-10"_qs << 0.8 << u"80"_qs << unreadable;
        QTest::newRow("share 100 return") << share << u"100"_qs << 1.0 << u"100"_qs << QString();
        QTest::newRow("share 0 return") << share << u"0"_qs << 0.0 << u"0"_qs << QString();
        // The rate at the purchase is above 0; a point before four digits is its decimal mark.
        const QString rate = QStringLiteral("FieldRate");
        QTest::newRow("rate 1.2345 return") << rate << u"1.2345"_qs << 1.2345 << u"1,2345"_qs << QString();
        QTest::newRow("rate 0,88 tab") << rate << u"0,88"_qs << 0.88 << u"0,88"_qs << QString();
        QTest::newRow("rate -1,2345 return") << rate << u"-1,2345"_qs << 0.0 << u""_qs << unreadable;
        QTest::newRow("rate 0 return") << rate << u"0"_qs << 0.0 << u""_qs << unreadable;
    }
    void purchaseFieldsReadTheOneWay()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        const QString how = QString::fromLatin1(QTest::currentDataTag()).section(u' ', -1);
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        QVERIFY(EightyPercentBought(*root));
        QVERIFY(ShowAnalysisPage1(group, *main));
        // The question before a paste of other than the field's keys ("abc") is answered OK.
        auto questions = std::make_shared<NumberedMessages>();
        SetMessageHandler(questions);
        struct Restore { ~Restore() { SetMessageHandler(nullptr); } } restore;
        vntest::TvMessageLog messages;
        TDuzoView& view = *ActiveFormManager(group)->CurrentView();
        IDuzoControl* field = pagetest::ControlNamed(view, control.toUtf8().constData());
        QVERIFY(field);
        QWidget* editor = FocusedEditor(view, *field);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (how == u"pasted") {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        } else {
            if (text.isEmpty())
                QTest::keyClick(editor, Qt::Key_Delete);
            QTest::keyClicks(editor, text);
        }
        QTest::keyClick(editor, how == u"tab" ? Qt::Key_Tab : Qt::Key_Return);
        for (int pass = 0; pass < 20 && view.CurrentControl() == field; ++pass) {
            QApplication::processEvents();
            group.RunQueue();
        }
        const char* address = control == u"FieldPrice"  ? "sid1 F3 value"
                               : control == u"FieldRate" ? "sid1 F7 value"
                                                         : "sid1 F2 value";
        QFETCH(QString, said);
        QTest::qWait(20);
        QCOMPARE(messages.entries, said.isEmpty() ? QStringList{} : QStringList{said});
        const double value = DcGetFloat(FormField(*root, "ACQ", 1, address));
        QVERIFY2(qAbs(value - stored) < 1e-9, qPrintable(QString::number(value, 'g', 12)));
        auto* ctrl = dynamic_cast<TFieldCtrl*>(field);
        QVERIFY(ctrl);
        QCOMPARE(ctrl->Text().remove(QChar(0xA0)).remove(u' '), shown);
        // The page stays the purchase's.
        QVERIFY(dynamic_cast<QWidget*>(pagetest::ControlNamed(view, "PurchaseFacts"))->isVisible());
    }

    // "Kjøpesum" (1 500 before) is not taken below 0 without a question: a price of -5 once went
    // in with only the negative-goodwill warning. Answered Yes (6) it is -5, answered No (7) the
    // price stays 1 500; 0 is no figure below 0. And a figure longer than the field's ten
    // characters is said, never cut to another: pasted, 123456789012 (twelve digits) is refused and
    // the price stays, while 1.234.567,49 reads as 1 234 567 (seven digits, 0,49 rounds down) and
    // fits; typed, the eleventh key is said once and not taken, so the ten typed, 1 234 567 890,
    // stand when Return ends the entry.
    void priceBelowZeroAskedAndTooLongSaid_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<int>("answer");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QStringList>("said");
        const QStringList asked{u"?10874"_qs};
        const QStringList tooLong{u"V6873 10873"_qs};
        QTest::newRow("-5 typed, no") << u"-5"_qs << false << 7 << 1500.0 << asked;
        QTest::newRow("-5 typed, yes") << u"-5"_qs << false << 6 << -5.0 << asked;
        QTest::newRow("-5 pasted, no") << u"-5"_qs << true << 7 << 1500.0 << asked;
        QTest::newRow("-5 pasted, yes") << u"-5"_qs << true << 6 << -5.0 << asked;
        QTest::newRow("0 typed") << u"0"_qs << false << 7 << 0.0 << QStringList{};
        QTest::newRow("12 digits pasted") << u"123456789012"_qs << true << 7 << 1500.0 << tooLong;
        QTest::newRow("12 digits typed") << u"123456789012"_qs << false << 7 << 1234567890.0 << tooLong;
        QTest::newRow("10 digits typed") << u"1234567890"_qs << false << 7 << 1234567890.0 << QStringList{};
        QTest::newRow("marked figure pasted") << u"1.234.567,49"_qs << true << 7 << 1234567.0 << QStringList{};
    }
    void priceBelowZeroAskedAndTooLongSaid()
    {
        QFETCH(QString, text);
        QFETCH(bool, pasted);
        QFETCH(int, answer);
        QFETCH(double, stored);
        QFETCH(QStringList, said);
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        QVERIFY(EightyPercentBought(*root));
        QVERIFY(ShowAnalysisPage1(group, *main));
        vntest::TvMessageLog messages;
        messages.answer = answer;
        TDuzoView& view = *ActiveFormManager(group)->CurrentView();
        IDuzoControl* field = pagetest::ControlNamed(view, "FieldPrice");
        QVERIFY(field);
        QWidget* editor = FocusedEditor(view, *field);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (pasted) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(editor, text);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        for (int pass = 0; pass < 20 && view.CurrentControl() == field; ++pass) {
            QApplication::processEvents();
            group.RunQueue();
        }
        QTRY_COMPARE(messages.entries, said);
        QTest::qWait(20);
        group.RunQueue();
        QCOMPARE(messages.entries, said);
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "sid1 F3 value")), stored);
    }

    // The field help of a whole-krone field says that it takes whole kroner and how the øre round;
    // a share's help does not.
    void wholeKroneFieldSaysSoInItsHelp()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        QVERIFY(SubsidiaryWithForms(*root));
        group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
        group.RunQueue();
        TDuzoView& view = *ActiveFormManager(group)->CurrentView();
        auto* help = main->FieldHelpMonitor() ? main->FieldHelpMonitor()->findChild<QTextEdit*>(QStringLiteral("InfoText")) : nullptr;
        QVERIFY(help);
        const QString sentence = QStringLiteral("Feltet tar hele kroner: øre rundes til nærmeste krone");
        for (const auto& [name, says] : {std::pair{"FieldPrice", true}, std::pair{"FieldShare", false}}) {
            IDuzoControl* field = pagetest::ControlNamed(view, name);
            QVERIFY(field);
            QVERIFY(view.ActivateField(field, field->GetFieldNo()));
            group.RunQueue();
            QVERIFY2(help->toPlainText().contains(sentence) == says, qPrintable(name + (u": "_qs + help->toPlainText())));
            if (says)
                SaveLook(main, QStringLiteral("acq-price-help.png"));
        }
    }

    // The company's page "Kontantstrøm" says in each field's help what kroner the field takes: a
    // foreign company's flows of the year at the year's average rate, its balances at the purchase
    // at the purchase's rate, last year's figures as last year's statement showed them.
    void cashFlowPageSaysWhatKronerItsFieldsTake_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("sentence");
        const QString average = QString::fromUtf8("For et utenlandsk selskap: beløpet i selskapets valuta omregnet til "
                                                  "kroner med årets gjennomsnittskurs");
        QTest::newRow("purchase of fixed assets") << u"FieldPurchaseThisYear"_qs << average;
        QTest::newRow("dividend to the minority") << u"FieldDividendThisYear"_qs << average;
        QTest::newRow("repayment") << u"FieldRepaymentThisYear"_qs << average;
        QTest::newRow("loss on a sale") << u"FieldSaleLossThisYear"_qs << average;
        QTest::newRow("last year's purchase")
            << u"FieldPurchaseLastYear"_qs << QString::fromUtf8("Fjorårets beløp i kroner, slik fjorårets kontantstrømoppstilling");
        QTest::newRow("fixed assets at the purchase")
            << u"FieldAcquired46"_qs
            << QString::fromUtf8("For et utenlandsk selskap: beløpet i selskapets valuta omregnet med kursen på "
                                 "oppkjøpstidspunktet");
        QTest::newRow("depreciation before the purchase")
            << u"FieldBefore41"_qs << QString::fromUtf8("For et utenlandsk selskap: omregnet med årets gjennomsnittskurs");
    }
    void cashFlowPageSaysWhatKronerItsFieldsTake()
    {
        QFETCH(QString, control);
        QFETCH(QString, sentence);
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TJuridicalPerson* subsidiary = SubsidiaryWithForms(*group.Root());
        QVERIFY(subsidiary);
        const int instance = subsidiary->Forms().PathOfName(QStringLiteral("KOMPKF")).Instance();
        group.Module.QueueShowForm(QStringLiteral("KOMPKF-1"), instance);
        group.RunQueue();
        QVERIFY(ActiveFormManager(group));
        TDuzoView& view = *ActiveFormManager(group)->CurrentView();
        auto* help = main->FieldHelpMonitor() ? main->FieldHelpMonitor()->findChild<QTextEdit*>(QStringLiteral("InfoText")) : nullptr;
        QVERIFY(help);
        IDuzoControl* field = pagetest::ControlNamed(view, control.toLatin1().constData());
        QVERIFY(field);
        QVERIFY(view.ActivateField(field, field->GetFieldNo()));
        group.RunQueue();
        QVERIFY2(help->toPlainText().contains(sentence), qPrintable(help->toPlainText()));
        if (control == u"FieldPurchaseThisYear"_qs)
            SaveLook(main, QStringLiteral("kompkf-field-help.png"));
    }

    // A worksheet cell the user may type an amount in takes whole kroner and says so in the field
    // help as the form fields do; a cell it takes nothing in (a heading or a sum) has no help, and
    // the help of the form field the user came from does not stand beside it.
    void wholeKroneWorksheetCellSaysSoInItsHelp()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        QVERIFY(SubsidiaryWithForms(*root));
        auto* help = main->FieldHelpMonitor() ? main->FieldHelpMonitor()->findChild<QTextEdit*>(QStringLiteral("InfoText")) : nullptr;
        QVERIFY(help);
        const QString sentence = QStringLiteral("Feltet tar hele kroner: øre rundes til nærmeste krone");
        // A form field's help first: the price's, which takes whole kroner.
        group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
        group.RunQueue();
        TDuzoView& view = *ActiveFormManager(group)->CurrentView();
        IDuzoControl* price = pagetest::ControlNamed(view, "FieldPrice");
        QVERIFY(price);
        QVERIFY(view.ActivateField(price, price->GetFieldNo()));
        group.RunQueue();
        QVERIFY(help->isVisible());
        QVERIFY(help->toPlainText().contains(sentence));

        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        QApplication::processEvents();
        auto* monitor = dynamic_cast<TTableMonitorForm*>(group.Windows()->ActiveMonitor());
        QVERIFY(monitor);
        // A cell of the group's own columns takes an amount on an account row, not on a heading
        // or a sum row.
        TTkOvcTable* table = monitor->EliminateTable();
        int column = -1;
        int editable = -1;
        int locked = -1;
        for (int c = 0; c < table->model()->columnCount() && editable < 0; ++c) {
            for (int row = 0; row < table->model()->rowCount() && editable < 0; ++row)
                if (monitor->IsCellEditable(TGridManager::kPartGroup, row, c)) {
                    column = c;
                    editable = row;
                }
        }
        for (int row = 1; row < table->model()->rowCount() && locked < 0 && column >= 0; ++row)
            if (!monitor->IsCellEditable(TGridManager::kPartGroup, row, column))
                locked = row;
        QVERIFY2(editable >= 0 && locked >= 0, qPrintable(QStringLiteral("%1 columns, editable %2, locked %3")
                                                              .arg(table->model()->columnCount()).arg(editable).arg(locked)));
        const auto click = [&](int row) {
            table->scrollTo(table->model()->index(row, column));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(row, column)).center());
            QApplication::processEvents();
            group.RunQueue();
        };
        click(locked);
        QCOMPARE(table->ActiveRow(), locked);
        QCOMPARE(help->toPlainText(), QString());
        click(editable);
        QCOMPARE(table->ActiveRow(), editable);
        QVERIFY2(help->toPlainText().contains(sentence), qPrintable(help->toPlainText()));
        SaveLook(main, QStringLiteral("worksheet-cell-help.png"));
    }

    // "Nytt förvärv/avyttring" (Ctrl+A) chooses no change for the user, whatever the company's
    // share and whether its purchase is analysed: the field is empty, the total is the holding and
    // OK stays off until the user types a change.
    void newAcquisitionOfAWholeCompany_data()
    {
        QTest::addColumn<bool>("analysed");
        QTest::newRow("no analysis") << false;
        QTest::newRow("analysed") << true;
    }
    void newAcquisitionOfAWholeCompany()
    {
        QFETCH(bool, analysed);
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        TAcquisitionModule& module = *root->GetAcquisitionModule();
        module.SetActive(true);
        module.Synchronize();
        TJuridicalPerson* subsidiary = SubsidiaryWithForms(*root);
        QVERIFY(subsidiary);
        QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F2 value"), 1.0));
        QCOMPARE(subsidiary->Share, QStringLiteral("100"));
        if (analysed)
            QVERIFY(EnterAcquisition(*root, "2023-1-1", 1800, 400, 1200));
        group.Module.UpdateActions();
        QString seen;
        vntest::WhenModal<TNewAcquisitionForm>([&](TNewAcquisitionForm& form) {
            seen = QStringLiteral("[%1] %2 %3, OK %4")
                       .arg(form.ChangeSpin->text())
                       .arg(form.ChangeSpin->value())
                       .arg(form.TotalLabel->text())
                       .arg(form.OkButton->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
            SaveLook(&form, QStringLiteral("acq-new-whole-%1.png").arg(analysed ? QStringLiteral("analysed") : QStringLiteral("new")));
            form.reject();
        });
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == main ? focus : main, Qt::Key_A, Qt::ControlModifier);
        group.RunQueue();
        QCOMPARE(seen, QStringLiteral("[] 0 100 %, OK off"));
        QVERIFY(!FormField(*root, "ACQ", 2, "sid1 F2 value").IsValid());
    }

    // Ctrl+A for a subsidiary held 80 %: the company's choice leaves "Ny andel" empty and shows the
    // holding as the total; Return there records nothing. What the user types is what OK records,
    // and it stays while the company is chosen again.
    void newAcquisitionRecordsOnlyTheTypedShare()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        QVERIFY(EightyPercentSubsidiary(*root));
        QCOMPARE(root->FindCompanyList()->GetChildCompany(0)->Share, QStringLiteral("80"));
        group.Module.UpdateActions();
        QStringList seen;
        bool stayedOpen = false;
        vntest::WhenModal<TNewAcquisitionForm>([&](TNewAcquisitionForm& form) {
            const auto look = [&form] {
                return QStringLiteral("[%1] %2, OK %3")
                    .arg(form.ChangeSpin->text(), form.TotalLabel->text(),
                         form.OkButton->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
            };
            seen << look();
            SaveLook(&form, QStringLiteral("acq-new-80-chosen.png"));
            // Return with nothing typed changes nothing and leaves the dialog open.
            QTest::keyClick(form.ChangeSpin, Qt::Key_Return);
            stayedOpen = form.isVisible();
            QTest::keyClicks(form.ChangeSpin, QStringLiteral("10"));
            seen << look();
            // Erased, the change is no change again.
            QTest::keyClick(form.ChangeSpin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(form.ChangeSpin, Qt::Key_Backspace);
            seen << look();
            QTest::keyClicks(form.ChangeSpin, QStringLiteral("10"));
            // The company chosen again keeps the typed change.
            form.CompanyCombo->setCurrentIndex(-1);
            form.CompanyCombo->setCurrentIndex(0);
            seen << look();
            SaveLook(&form, QStringLiteral("acq-new-80-typed.png"));
            QTest::keyClick(form.ChangeSpin, Qt::Key_Return);
        });
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == main ? focus : main, Qt::Key_A, Qt::ControlModifier);
        group.RunQueue();
        QVERIFY(stayedOpen);
        QCOMPARE(seen, (QStringList{QStringLiteral("[] 80 %, OK off"), QStringLiteral("[10] 90 %, OK on"),
                                    QStringLiteral("[] 80 %, OK off"), QStringLiteral("[10] 90 %, OK on")}));
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F2 value")), 0.10);
    }

public:
    void yearResultOfAnOpenYear()
    {
        // The parent's year is closed: its result is booked on 2099 through 8999.
        ImportedGroup group({}, {SwedishCompany(u"556000-0001"_qs, u"Mor AB"_qs, {{1930, 80000}, {2081, -50000}, {2099, -30000}},
                                                {{3010, -50000}, {6110, 20000}, {8999, 30000}}),
                                 SwedishCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                                {{1930, 55000}, {2081, -10000}, {2091, -10000}, {2099, -25000}},
                                                {{3010, -30000}, {6110, 20000}})});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        TAcquisitionModule& module = *root->GetAcquisitionModule();
        module.SetActive(true);
        module.Synchronize();
        TJuridicalPerson* subsidiary = SubsidiaryWithForms(*root);
        QVERIFY(subsidiary);
        QCOMPARE(subsidiary->Name(), u"Datter AB"_qs);
        QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F2 value"), 0.6));
        QVERIFY(EnterAcquisition(*root, "2021-1-1", 20000, 10000, 10000));
        QVERIFY(group.Run("ShowTableIncomeRowmanagerAction"));
        group.RunQueue();
        module.RecalculateRows();

        const TValuePath koppling = subsidiary->Forms().PathOfName(QStringLiteral("KOPPLING"));
        const auto kopplingValue = [&](const char* child) {
            TValuePath path;
            return DcChildPath(koppling, QLatin1String(child), path) ? DcGetFloat(path) : std::nan("");
        };
        // The subsidiary's file is read as closed: last year's result, 25 000 on 2099, goes to 2098,
        // earned equity of earlier years beside 2091's 10 000, and the balance's year-result row
        // holds this year's 10 000. The company's equity is 10 000 + 10 000 + 25 000 and this
        // year's 10 000, of which the minority's 40 % is 22 000 (not 0.4 x 45 000 = 18 000).
        QCOMPARE(kopplingValue("LA212"), -35000.0);
        QCOMPARE(kopplingValue("LA213"), -10000.0);
        QCOMPARE(kopplingValue("sid1 F5 value"), 35000.0);
        QCOMPARE(kopplingValue("sid1 F6 value"), 10000.0);
        QCOMPARE(kopplingValue("sid1 F7 value"), 55000.0);
        QCOMPARE(kopplingValue("sid1 F8 value"), 22000.0);
        QCOMPARE(kopplingValue("sid1 F9 value"), 4000.0);
        QCOMPARE(DcGetFloat(FormField(*root, "EKKC", 1, "sid1 F11 value")), 22000.0);
        QCOMPARE(DcGetFloat(FormField(*root, "EKKC", 1, "sid1 F13 value")), 40000.0);
        QCOMPARE(DcGetFloat(FormField(*root, "EKKC", 1, "sid1 F14 value")), 4000.0);
        QCOMPARE(DcGetFloat(FormField(*root, "EKKC", 1, "sid1 F15 value")), 36000.0);
        // The income worksheet shows the same, in the sign of the accounts (this group's layout
        // does not reverse its amounts): a result of 40 000, 4 000 of it the minority's.
        TVnRowManager* income = root->IncomeLayout();
        const auto groupTotal = [&](const QString& caption) {
            for (int row = 0; row < income->TableRowCount(); ++row)
                if (income->TableRowAt(row)->Caption() == caption)
                    return income->GridManager()->GetGroupTotal(row);
            return std::nan("");
        };
        QVERIFY(!income->ChangeSign());
        QCOMPARE(groupTotal(u"Årsresultat"_qs), -40000.0);
        QCOMPARE(groupTotal(u"Minoritetsinteressers andel av årsresultatet"_qs), -4000.0);
    }

    void typedShareAndPrice()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        TJuridicalPerson* subsidiary = SubsidiaryWithForms(*root);
        QVERIFY(subsidiary);
        // Bought in full on 1 January 2023 for 1 500, when the equity was 400 and 1 200.
        QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F2 value"), 1.0));
        QVERIFY(EnterAcquisition(*root, "2023-1-1", 1500, 400, 1200));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F23 value"), 5));
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();

        group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
        group.RunQueue();
        QCOMPARE(ShownForm(group), QStringLiteral("ACQ(1) page 1"));
        // A building worth 260 more than its book value, over four years.
        auto* specify = dynamic_cast<TButtonCtrl*>(pagetest::ControlNamed(*ActiveFormManager(group)->CurrentView(), "SpecifyAsset"));
        QVERIFY(specify);
        specify->click();
        group.RunQueue();
        QVERIFY(DcSetInteger(FormField(*root, "VARDE", 101, "sid1 F4 value"), 300));
        QVERIFY(DcSetInteger(FormField(*root, "VARDE", 101, "sid1 F3 value"), 560));
        QVERIFY(DcSetInteger(FormField(*root, "VARDE", 101, "sid1 F6 value"), 4));
        // Saved and opened again, as a user comes back to the analysis.
        QTemporaryDir target;
        const QString file = target.filePath(QStringLiteral("Steg.vtr"));
        QVERIFY(group.SaveCloseAndReopen(file));
        root = group.Root();
        QVERIFY(root);
        subsidiary = root->FindCompanyList()->GetChildCompany(0);
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        QVERIFY(ShowAnalysisPage1(group, *main));
        TypeInto(*ActiveFormManager(group), "FieldShare", QStringLiteral("80"));
        TypeInto(*ActiveFormManager(group), "FieldPrice", QStringLiteral("1700"));
        group.RunQueue();
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "sid1 F2 value")), 0.8);
        QTRY_COMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "sid1 F3 value")), 1700.0);
        // 1 700 - 0.8 x (1 600 + 260 - 57).
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "sid1 F22 value")), 258.0);
        const QList<double> shown = GroupCells(*root);

        for (TVnRowManager* layout : {root->BalanceLayout(), root->IncomeLayout()})
            dynamic_cast<TGridManager*>(layout->GridManager())->ValidateGrid(true);
        group.RunQueue();
        const QList<double> updated = GroupCells(*root);
        QCOMPARE(shown.size(), updated.size());
        for (qsizetype i = 0; i < shown.size(); ++i)
            QVERIFY2(qFuzzyCompare(1 + shown[i], 1 + updated[i]),
                     qPrintable(QStringLiteral("cell %1: %2 shown, %3 updated").arg(i).arg(shown[i]).arg(updated[i])));
        // The balancing goodwill of the subsidiary's column.
        TValuePath goodwill;
        QVERIFY(DcChildPath(subsidiary->Forms().PathOfName(QStringLiteral("KOPPLING")), QStringLiteral("sid3 F292 value"), goodwill));
        QCOMPARE(DcGetFloat(goodwill), 258.0);
        QVERIFY(shown.contains(258.0));
        TValuePath minority;
        QVERIFY(DcChildPath(subsidiary->Forms().PathOfName(QStringLiteral("KOPPLING")), QStringLiteral("sid1 F3 value"), minority));
        QCOMPARE(DcGetFloat(minority), 0.2);
    }

    void rowChoice()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        QVERIFY(SubsidiaryWithForms(*root));
        group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
        group.RunQueue();
        auto* specify = dynamic_cast<TButtonCtrl*>(pagetest::ControlNamed(*ActiveFormManager(group)->CurrentView(), "SpecifyAsset"));
        QVERIFY(specify);
        specify->click();
        group.RunQueue();
        TDuzoView& view = *ActiveFormManager(group)->CurrentView();
        auto* row = dynamic_cast<TFieldCtrl*>(pagetest::ControlNamed(view, "FieldRow"));
        QVERIFY(row);
        QCOMPARE(row->Text(), QStringLiteral("221 Tomter, bygninger og annen fast eiendom"));

        QVERIFY(view.ActivateField(row, row->GetFieldNo()));
        group.RunQueue();
        auto* help = main->FieldHelpMonitor() ? main->FieldHelpMonitor()->findChild<QTextEdit*>(QStringLiteral("InfoText")) : nullptr;
        QVERIFY(help);
        QVERIFY2(help->toPlainText().startsWith(QStringLiteral("Raden i oppkjøpsanalysen")), qPrintable(help->toPlainText()));
        auto* combo = qobject_cast<QComboBox*>(view.FlyWeight(fwCombo));
        QVERIFY(combo && combo->isVisible());
        QCOMPARE(combo->count(), 3);
        combo->showPopup();
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        for (int pass = 0; pass < 20 && view.CurrentControl() == row; ++pass) {
            QApplication::processEvents();
            group.RunQueue();
        }
        TValuePath code;
        QVERIFY(DcLocateField(root->RootId(), QStringLiteral("VARDE"), 101, 1, 2, code));
        QCOMPARE(DcGetInteger(code), 222);
        QCOMPARE(row->Text(), QStringLiteral("222 Konsesjoner, patenter og lignende rettigheter"));
        QApplication::processEvents();
        SaveLook(main, QStringLiteral("varde-row-choice.png"));
    }

    void negativeGoodwill()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        QWidget* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        QVERIFY(SubsidiaryWithForms(*root));
        // 100 % on 1 January 2010 for 2 000, when the equity was 400 and 1 200: goodwill 400.
        QVERIFY(DcSetString(FormField(*root, "ACQ", 1, "sid1 F1 value"), QStringLiteral("2010-1-1")));
        QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F2 value"), 1.0));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F3 value"), 2000));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F10 value"), 400));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F11 value"), 1200));
        QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 1, "sid1 F22 value")), 400);

        group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
        group.RunQueue();
        auto* specify = dynamic_cast<TButtonCtrl*>(pagetest::ControlNamed(*ActiveFormManager(group)->CurrentView(), "SpecifyAsset"));
        QVERIFY(specify);
        specify->click();
        group.RunQueue();
        QCOMPARE(ShownForm(group), QStringLiteral("VARDE(101) page 1"));
        TDuzoView& view = *ActiveFormManager(group)->CurrentView();
        TValuePath fair, book, life;
        QVERIFY(DcLocateField(root->RootId(), QStringLiteral("VARDE"), 101, 1, 3, fair));
        QVERIFY(DcLocateField(root->RootId(), QStringLiteral("VARDE"), 101, 1, 4, book));
        QVERIFY(DcLocateField(root->RootId(), QStringLiteral("VARDE"), 101, 1, 6, life));
        auto messages = std::make_shared<MessagesWhileTyping>(fair, view);
        SetMessageHandler(messages);
        struct Restore { ~Restore() { SetMessageHandler(nullptr); } } restore;

        TypeInto(group, view, "FieldFair", QStringLiteral("5000"));
        TypeInto(group, view, "FieldBook", QStringLiteral("900"));
        TypeInto(group, view, "FieldLife", QStringLiteral("5"), true);
        QCOMPARE(DcGetInteger(fair), 5000);
        QCOMPARE(DcGetInteger(book), 900);
        QCOMPARE(DcGetInteger(life), 5);
        QVERIFY(DcGetInteger(FormField(*root, "ACQ", 1, "sid1 F22 value")) < 0);
        QCOMPARE(messages->shown, QStringList{QStringLiteral(
                     "Negativ goodwill inntektsføres i sin helhet i oppkjøpsåret. | fair 5000 | in the book value")});

        // Recomputing the data, and reading it back, tell nothing.
        messages->shown.clear();
        QVERIFY(GetDuzoInterface().UpdateRoot(root->RootId()));
        const QString file = QDir(vn::TempRootDir()).filePath(QStringLiteral("negative-goodwill.xml"));
        QVERIFY(GetDuzoInterface().SaveRoot(root->RootId(), QString(), file));
        QString text;
        QVERIFY(GetDuzoInterface().LoadRoot(root->RootId(), text, file));
        QVERIFY(DcGetInteger(FormField(*root, "ACQ", 1, "sid1 F22 value")) < 0);
        QCOMPARE(messages->shown, QStringList());
    }

    void followUp()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        TJuridicalPerson* subsidiary = SubsidiaryWithForms(*root);
        QVERIFY(subsidiary);
        // The first acquisition: 75 % on 1 January 2010 for 1 500, when the equity was 400 and 1 200
        // (the group's year is 2010: a follow-up after its end would count in its own year).
        QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F2 value"), 0.75));
        QCOMPARE(subsidiary->Share, QStringLiteral("75"));
        QVERIFY(EnterAcquisition(*root, "2010-1-1", 1500, 400, 1200));

        group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
        group.RunQueue();
        QCOMPARE(ShownForm(group), QStringLiteral("ACQ(1) page 1"));
        auto* followUp = dynamic_cast<TButtonCtrl*>(pagetest::ControlNamed(*ActiveFormManager(group)->CurrentView(), "FollowUp"));
        QVERIFY(followUp);
        QCOMPARE(followUp->text(), QStringLiteral("Tilleggskjøp/salg"));
        followUp->click();
        group.RunQueue();
        QCOMPARE(ShownForm(group), QStringLiteral("ACQ(2) page 1"));
        QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 2, "ParentInstance")), 1);
        QCOMPARE(DcGetText(FormField(*root, "ACQ", 2, "CompanyId")), subsidiary->CompanyId());

        // The follow-up on 1 July 2010: +10 % for 200, when the equity was 400 and 1 440.
        QVERIFY(DcSetString(FormField(*root, "ACQ", 2, "sid1 F1 value"), QStringLiteral("2010-7-1")));
        QVERIFY(DcSetFloat(FormField(*root, "ACQ", 2, "sid1 F2 value"), 0.10));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F3 value"), 200));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F10 value"), 400));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F11 value"), 1440));
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F22 value")), 16.0); // round(200 - 0.10 x 1 840)
        TValuePath share;
        QVERIFY(DcChildPath(subsidiary->Forms().PathOfName(QStringLiteral("KOPPLING")), QStringLiteral("sid1 F1 value"), share));
        QCOMPARE(DcGetFloat(share), 0.85);
        QCOMPARE(subsidiary->Share, QStringLiteral("85"));
        QApplication::processEvents();
        SaveLook(main, QStringLiteral("acq-follow-up.png"));

        root->GetAcquisitionModule()->SetWorkflowKind(1);
        if (!main->AcqVisible())
            QVERIFY(group.Run("ToggleAcqAction"));
        group.RunQueue();
        QVERIFY(main->AcqVisible());
        TAmGfoMonitor* overview = main->AcquisitionOverview();
        QVERIFY(overview);
        root->GetAcquisitionModule()->Notify(1);
        const QStringList lines = TreeLines(overview->GfoTreeView());
        const QString company = subsidiary->Name() + QStringLiteral(" - ") + subsidiary->CompanyId();
        const qsizetype at = lines.indexOf(company);
        QVERIFY2(at >= 0, qPrintable(lines.join(u'|')));
        // The follow-up stands under the analysis it follows, named as the later purchase it is.
        QCOMPARE(lines.mid(at, 3),
                 (QStringList{company, QStringLiteral("  Oppkjøpsanalyse"), QStringLiteral("    Tilleggskjøp 01.07.2010")}));

        group.Module.QueueShowForm(QStringLiteral("KOPPLING-1"), subsidiary->Forms().PathOfName(QStringLiteral("KOPPLING")).Instance());
        group.RunQueue();
        QApplication::processEvents();
        SaveLook(main, QStringLiteral("koppling-1.png"));
        group.Module.QueueShowForm(QStringLiteral("KOPPLING-2"), subsidiary->Forms().PathOfName(QStringLiteral("KOPPLING")).Instance());
        group.RunQueue();
        QCOMPARE(ShownForm(group).section(u' ', 1), QStringLiteral("page 2"));
        QApplication::processEvents();
        SaveLook(main, QStringLiteral("koppling-2.png"));
        group.Module.QueueShowForm(QStringLiteral("KOPPLING-3"), subsidiary->Forms().PathOfName(QStringLiteral("KOPPLING")).Instance());
        group.RunQueue();
        QApplication::processEvents();
        SaveLook(main, QStringLiteral("koppling-3.png"));
    }

    void specify()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        QWidget* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        TJuridicalPerson* subsidiary = SubsidiaryWithForms(*root);
        QVERIFY(subsidiary);
        const TValuePath acq = subsidiary->Forms().PathOfName(QStringLiteral("ACQ"));
        QVERIFY(acq.IsValid());
        QCOMPARE(acq.Instance(), 1);

        group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
        group.RunQueue();
        QCOMPARE(ShownForm(group), QStringLiteral("ACQ(1) page 1"));
        TDuzoView* view = ActiveFormManager(group)->CurrentView();
        auto* specify = dynamic_cast<TButtonCtrl*>(pagetest::ControlNamed(*view, "SpecifyAsset"));
        QVERIFY(specify);
        QCOMPARE(specify->text(), QStringLiteral("Spesifiser"));
        SaveLook(main, QStringLiteral("acq-page.png"));
        specify->click();
        group.RunQueue();
        QCOMPARE(ShownForm(group), QStringLiteral("VARDE(101) page 1"));

        TValuePath fair, book, surplus;
        QVERIFY(DcLocateField(root->RootId(), QStringLiteral("VARDE"), 101, 1, 3, fair));
        QVERIFY(DcLocateField(root->RootId(), QStringLiteral("VARDE"), 101, 1, 4, book));
        QVERIFY(DcSetInteger(book, 900));
        QVERIFY(DcSetInteger(fair, 1300));
        QApplication::processEvents();
        SaveLook(main, QStringLiteral("varde-page.png"));
        QVERIFY(DcChildPath(acq, QStringLiteral("sid1 Assets 0 F54 value"), surplus));
        QCOMPARE(DcGetFloat(surplus), 400.0);

        // No date of acquisition, no amortisation: the whole surplus value is on the row.
        auto* grid = dynamic_cast<TGridManager*>(root->BalanceLayout()->GridManager());
        QVERIFY(grid);
        TVnRMRow* buildings = nullptr;
        root->BalanceLayout()->ForEachRowButCompanyRows([&](TRMRow* row) {
            if (!buildings && row->Caption() == QStringLiteral("Tomter, bygninger og annen fast eiendom"))
                buildings = dynamic_cast<TVnRMRow*>(row);
        });
        QVERIFY(buildings);
        const TVnGroupColumn* eliminations = grid->GetGroupColumn(2);
        double cell = std::nan("");
        for (int i = 0; eliminations && i < eliminations->ColumnCount(); ++i)
            if (eliminations->GetColumn(i)->Id() == subsidiary->CompanyId())
                cell = eliminations->GetColumn(i)->GetCell(buildings->TableRowIndex())->GetValue();
        QCOMPARE(cell, 400.0);
    }

private slots:
    // With the analysis filled, every amount of the balance worksheet shows whole in the window's
    // first size.
    void worksheetAmountsShowWhole()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        QVERIFY(SubsidiaryWithForms(*root));
        QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F2 value"), 0.8));
        QVERIFY(EnterAcquisition(*root, "2023-1-1", 1500000, 400000, 1200000));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F23 value"), 5));
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        QApplication::processEvents();
        auto* monitor = dynamic_cast<TTableMonitorForm*>(group.Windows()->ActiveMonitor());
        QVERIFY(monitor);
        SaveLook(main, QStringLiteral("balance-worksheet-acq.png"));
        const QStringList cut = CutWorksheetAmounts(*monitor);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    // The tab row under the analysis's title names each page once: the title names the form, the
    // tabs its pages, and a click on a tab shows its page.
    void tabRowNamesEachPageOnce()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
        main->resize(1200, 800);
        main->show();
        QVERIFY(SubsidiaryWithForms(*group.Root()));
        group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
        group.RunQueue();
        QApplication::processEvents();
        QCOMPARE(ShownForm(group), QStringLiteral("ACQ(1) page 1"));
        const QString title = ActiveFormManager(group)->CurrentView()->windowTitle();
        QCOMPARE(title, QStringLiteral("Oppkjøpsanalyse"));
        QTabBar* tabs = main->DockTabs();
        QStringList texts;
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        QCOMPARE(texts, (QStringList{QStringLiteral("Analyse"), QStringLiteral("Avskrivningsplan")}));
        QVERIFY(!texts.contains(title));

        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        group.RunQueue();
        QCOMPARE(ShownForm(group), QStringLiteral("ACQ(1) page 2"));
    }

    // The analysis in the print tree: its ticked forms, which have no band layout, go into the PDF
    // file as the pages the form view shows, under the company heading, one PDF page per form
    // page, and "Granska..." previews each form.
    void analysisToPdf()
    {
        const TGroupMessageTextProvider previousTexts =
            SetGroupMessageTextProvider([](int number) { return GetMessageText(number); });
        RegisterReports();
        RegisterReportsUi();
        RegisterReportsGroup();
        ScriptedPdfDialogs pdfDialogs;
        QTemporaryDir target;
        {
            ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
            QVERIFY(group.Imported);
            QWidget* main = group.Windows()->MainForm();
            main->resize(1200, 800);
            main->show();
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            TVnRoot* root = group.Root();
            TJuridicalPerson* subsidiary = SubsidiaryWithForms(*root);
            QVERIFY(subsidiary);
            group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
            group.RunQueue();
            auto* specify = dynamic_cast<TButtonCtrl*>(
                pagetest::ControlNamed(*ActiveFormManager(group)->CurrentView(), "SpecifyAsset"));
            QVERIFY(specify);
            specify->click();
            group.RunQueue();
            TValuePath fair, book;
            QVERIFY(DcLocateField(root->RootId(), QStringLiteral("VARDE"), 101, 1, 3, fair));
            QVERIFY(DcLocateField(root->RootId(), QStringLiteral("VARDE"), 101, 1, 4, book));
            QVERIFY(DcSetInteger(book, 900));
            QVERIFY(DcSetInteger(fair, 1300));
            QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F2 value"), 0.75));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F3 value"), 1500));
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            group.Module.UpdateActions();

            const QString pdf = target.filePath(QStringLiteral("Analys.pdf"));
            pdfDialogs.ChosenFile = pdf;
            int pages = 0;
            int previews = 0;
            QTimer closer;
            closer.setInterval(20);
            connect(&closer, &QTimer::timeout, this, [&previews] {
                if (auto* preview = qobject_cast<TPreviewForm*>(QApplication::activeModalWidget())) {
                    ++previews;
                    preview->reject();
                }
            });
            vntest::WhenModal<TPrintDlgForm>([&](TPrintDlgForm& form) {
                QHash<QString, TPrintNode*> nodes;
                CollectFormNodes(form.Tree(), nodes);
                // The surplus values themselves stay out of the tree; their summary lists them.
                for (const char* id : {"ACQ", "SUMVARDE", "KOPPLING"}) {
                    QVERIFY2(nodes.contains(QLatin1String(id)), id);
                    form.Frame()->Toggle(nodes.value(QLatin1String(id)));
                    pages += int(GetDuzoPackageData().FindForm(QLatin1String(id))->Pages.size());
                }
                form.PdfButton->click();
                closer.start();
                form.PreviewButton->click();
                closer.stop();
                form.CloseButton->click();
            });
            QTest::keyClick(main, Qt::Key_P, Qt::ControlModifier);
            QVERIFY(pages >= 3);
            QCOMPARE(previews, 3);
            QVERIFY2(QFile::exists(pdf), qPrintable(group.Messages.entries.join(u'\n')));
            QCOMPARE(PdfInfoValue(PdfInfo(pdf).Output, QStringLiteral("Pages")).toInt(), pages);
            // Each page under the heading of the company whose form it is, with the page's captions
            // and amounts: the price paid, the surplus value's fair and book values and the surplus.
            const QString text = PdfToText(pdf).Output;
            const QString parent = root->FindCompanyList()->GetParentCompany()->Name();
            for (const QString& expected :
                 {subsidiary->Name(), subsidiary->CompanyId(), parent, QStringLiteral("Sammenstilling merverdier"),
                  QStringLiteral("Oppkjøpsanalyse"), QStringLiteral("Kjøpesum (NOK)"), QStringLiteral("Eierandel (%)"),
                  QStringLiteral("1 500"), QStringLiteral("1 300"), QStringLiteral("900"), QStringLiteral("400")})
                QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
        }
        UnregisterReports();
        SetGroupMessageTextProvider(previousTexts);
    }

    // The analysis printed to PDF through Ctrl+P: the surplus-value table's column headings stand
    // on a line of their own above its first row, which reads row, fair value, book value and
    // surplus in that order.
    void printedSurplusTableHeadsItsRows()
    {
        const TGroupMessageTextProvider previousTexts =
            SetGroupMessageTextProvider([](int number) { return GetMessageText(number); });
        RegisterReports();
        RegisterReportsUi();
        RegisterReportsGroup();
        ScriptedPdfDialogs pdfDialogs;
        QTemporaryDir target;
        QString text;
        {
            ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
            QVERIFY(group.Imported);
            QWidget* main = ShownMainWindow(group);
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            TVnRoot* root = group.Root();
            QVERIFY(SubsidiaryWithForms(*root));
            group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
            group.RunQueue();
            auto* specify = dynamic_cast<TButtonCtrl*>(
                pagetest::ControlNamed(*ActiveFormManager(group)->CurrentView(), "SpecifyAsset"));
            QVERIFY(specify);
            specify->click();
            group.RunQueue();
            TValuePath row, fair, book;
            QVERIFY(DcLocateField(root->RootId(), QStringLiteral("VARDE"), 101, 1, 2, row));
            QVERIFY(DcLocateField(root->RootId(), QStringLiteral("VARDE"), 101, 1, 3, fair));
            QVERIFY(DcLocateField(root->RootId(), QStringLiteral("VARDE"), 101, 1, 4, book));
            QVERIFY(DcSetInteger(row, 221));
            QVERIFY(DcSetInteger(book, 300000));
            QVERIFY(DcSetInteger(fair, 500000));
            QVERIFY(EnterAcquisition(*root, "2020-1-1", 1500000, 100000, 400000));
            main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(main));
            group.Module.UpdateActions();

            const QString pdf = target.filePath(QStringLiteral("Analyse.pdf"));
            pdfDialogs.ChosenFile = pdf;
            vntest::WhenModal<TPrintDlgForm>([&](TPrintDlgForm& form) {
                QHash<QString, TPrintNode*> nodes;
                CollectFormNodes(form.Tree(), nodes);
                QVERIFY(nodes.contains(QStringLiteral("ACQ")));
                form.Frame()->Toggle(nodes.value(QStringLiteral("ACQ")));
                form.PdfButton->click();
                form.CloseButton->click();
            });
            QTest::keyClick(main, Qt::Key_P, Qt::ControlModifier);
            QVERIFY2(QFile::exists(pdf), qPrintable(group.Messages.entries.join(u'\n')));
            text = PdfToText(pdf).Output;
        }
        UnregisterReports();
        SetGroupMessageTextProvider(previousTexts);

        const QStringList lines = text.split(u'\n');
        int heading = -1;
        for (int i = 0; i < lines.size() && heading < 0; ++i)
            heading = lines[i].contains(QStringLiteral("Virkelig verdi")) ? i : -1;
        QVERIFY2(heading >= 0, qPrintable(text));
        const QString& headings = lines[heading];
        QVERIFY2(headings.contains(QStringLiteral("Rad")) && headings.contains(QStringLiteral("Bokført verdi"))
                     && headings.contains(QStringLiteral("Merverdi")),
                 qPrintable(headings));
        QVERIFY2(!headings.contains(QRegularExpression(QStringLiteral("\\d"))), qPrintable(headings));
        const QRegularExpression firstRow(QStringLiteral("221\\s+500 000\\s+300 000\\s+200 000"));
        int rowLine = -1;
        for (int i = heading + 1; i < lines.size() && rowLine < 0; ++i)
            rowLine = lines[i].contains(firstRow) ? i : -1;
        QVERIFY2(rowLine > heading, qPrintable(text));
    }
};

VN_TEST_CLASS(TstVnAcquisitionForms);
#include "tst_VnAcquisitionForms.moc"
