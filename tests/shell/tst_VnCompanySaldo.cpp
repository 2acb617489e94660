#include "AcquisitionFormsSupport.h"
#include "ImportedGroup.h"
#include "ShellTesting.h"

#include "group/Broadcast.h"
#include "group/ChartOfAccounts.h"
#include "group/CurrencyTranslationForm.h"
#include "group/ResultatAvsInd.h"
#include "group/BalansAvsInd.h"
#include "import/CompanyDataRules.h"
#include "import/ui/AccountSaldoModel.h"
#include "import/ui/ConvertYearForm.h"
#include "import/ui/ImportUiLibrary.h"
#include "import/ui/ShowCompanyDataForm.h"
#include "tables/ui/NoCompanyListMonitorForm.h"
#include "tables/ui/TablesUiLibrary.h"
#include "platform/Currency.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

using namespace shelltest;

namespace {

qint64 SaldoCents(double value)
{
    return qint64(vn::RoundHalfToEven((long double)value * 100));
}

// The numbers of the company's accounts that the layouts list among the accounts on no row.
QSet<int> UnplacedNumbers(TVnRoot& root, const TJuridicalPerson& company)
{
    QSet<int> unplaced;
    for (TVnRowManager* layout : {static_cast<TVnRowManager*>(root.ResultLayout()),
                                  static_cast<TVnRowManager*>(root.GetBalanceLayout())}) {
        TVnRMNotConnectedList& list = layout->NotConnected();
        for (int i = 0; i < list.Count(); ++i)
            if (list.Items(i).CompanyId == company.CompanyId())
                unplaced << list.Items(i).AccountNo;
    }
    return unplaced;
}

// The company's accounts that no row of either layout takes, translated, in cents.
qint64 AccountsOnNoRow(TVnRoot& root, const TJuridicalPerson& company)
{
    const QSet<int> unplaced = UnplacedNumbers(root, company);
    qint64 sum = 0;
    const TSortedAccountList& accounts = company.Accounts();
    for (int i = 0; i < accounts.Count(); ++i)
        if (unplaced.contains(accounts.Items(i)->Number))
            sum += SaldoCents(accounts.Items(i)->GetTranslatedBalance(accounts.Currency()));
    return sum;
}

// Opens the company whose name holds Name as a user does: "Företagslista" from the main window's
// menu "Vantrol", then a double click on its line. Work runs on its dialog.
bool OpenCompanyByMenu(ImportedGroup& group, QMainWindow& main, const QString& name,
                            std::function<void(TShowCompanyDataForm&)> work)
{
    group.Module.UpdateActions();
    if (!vntest::ClickMenuItem(main, QStringLiteral("&Vantrol"), QString::fromUtf8("&Företagslista")))
        return false;
    group.RunQueue();
    auto* list = dynamic_cast<TNoCompanyListMonitorForm*>(group.Windows()->ActiveMonitor());
    if (!list)
        return false;
    QTreeWidget* view = list->ListView();
    for (int row = 0; row < view->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = view->topLevelItem(row);
        if (!item->text(0).contains(name) && !item->text(1).contains(name))
            continue;
        vntest::WhenModal<TShowCompanyDataForm>([&](TShowCompanyDataForm& dialog) { work(dialog); });
        view->scrollToItem(item);
        const QPoint at = view->visualItemRect(item).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        group.RunQueue();
        return true;
    }
    return false;
}

// Clicks the dialog's page tab of that index ("Basuppgifter" 0, "Saldo" 1).
void ClickDialogPage(TShowCompanyDataForm& dialog, int page)
{
    QTabBar* tabs = dialog.PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
}

// The texts of the kroner column, one per account, and whether any holds a figure.
QStringList KronerColumnTexts(TShowCompanyDataForm& dialog)
{
    QStringList texts;
    for (int row = 0; row < dialog.SaldoModel().rowCount(); ++row)
        texts << dialog.SaldoModel().index(row, TAccountSaldoModel::kTranslatedColumn).data().toString();
    return texts;
}

TJuridicalPerson* SaldoCompanyNamed(TVnRoot& root, const QString& part)
{
    for (int i = 0; i < root.GetCompanyList()->GetChildCount(); ++i)
        if (root.GetCompanyList()->GetChildCompany(i)->Name().contains(part))
            return root.GetCompanyList()->GetChildCompany(i);
    return nullptr;
}

// A company of 2021 on the Swedish chart with these balances (#UB), every account named.
SieText SwedishBalances(const QString& orgNo, const QString& name, const std::vector<std::pair<int, int>>& balances)
{
    QStringList lines{u"#FLAGGA 0"_qs, u"#ORGNR "_qs + orgNo, u"#FNAMN \""_qs + name + u'"',
                      u"#RAR 0 20210101 20211231"_qs, u"#KPTYP EUBAS97"_qs};
    for (const auto& [account, amount] : balances)
        lines << QStringLiteral("#KONTO %1 \"Konto %1\"").arg(account);
    for (const auto& [account, amount] : balances)
        lines << QStringLiteral("#UB 0 %1 %2.00").arg(account).arg(amount);
    return {name.section(u' ', 0, 0).toLower() + u".se"_qs, lines};
}

} // namespace

// The company data dialog's balance page on a group made by importing SIE files: its "Differens"
// sums the layout rows and the accounts on no row, as the account printout sums every account.
class TstVnCompanySaldo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
        RegisterImportUi();
    }
    void cleanupTestCase() { UnregisterGroupFileLibraries(); }
    void init() { ResetGroupFileGlobals(); }

    // Test4.SE beside Sie1.se, held in SEK at average rate 96 and closing rate 95: "Differens" is the
    // account printout's checksum, the accounts that no layout row takes counted too: they stand on
    // the page after the rows, each by its number. (Before, the page's rows left them out, so the
    // figure was the checksum less their translated balances, and the dialog's OK dropped them.)
    void accountsOnNoRowCountInTheDifference()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test4.SE")});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        TCurrencyTranslationForm* table = root->CurrencyTable();
        table->AddCurrency(QStringLiteral("Svenska kronor"), QStringLiteral("SEK"), 100);
        const int sek = table->Abbreviations().indexOf(QStringLiteral("SEK"));
        table->SetRateText(sek, kRateAverage, QStringLiteral("96"));
        table->SetRateText(sek, kRateClosing, QStringLiteral("95"));
        table->CommitTable();
        TJuridicalPerson* company = nullptr;
        for (int i = 0; i < root->GetCompanyList()->GetChildCount(); ++i)
            if (root->GetCompanyList()->GetChildCompany(i)->Name().contains(QStringLiteral("44")))
                company = root->GetCompanyList()->GetChildCompany(i);
        QVERIFY(company);
        std::unique_ptr<TSortedAccountList> accounts = company->CopyAccounts();
        accounts->SetCurrency(QStringLiteral("SEK"));
        // Counted as a company on the Norwegian chart, many of the file's accounts find no row.
        company->ChartOfAccounts = kChartNorwegian;
        company->SetAccounts(*accounts);
        group.RunQueue();

        const TAccountTotals all = ComputeAccountTotals(company->Accounts(), root);
        const qint64 onNoRow = AccountsOnNoRow(*root, *company);
        QString shown;
        QSet<int> listed;
        vntest::WhenModal<TShowCompanyDataForm>([&](TShowCompanyDataForm& dialog) {
            dialog.PageControl1->setCurrentIndex(1);
            shown = dialog.SekTotLabel->text();
            const QAbstractItemModel& model = dialog.SaldoModel();
            for (int row = 0; row < model.rowCount(); ++row)
                listed << model.index(row, TAccountSaldoModel::kNameColumn).data().toString().section(u' ', 0, 0).toInt();
            dialog.reject();
        });
        QVERIFY(group.Run("ShowCompanyListAction"));
        auto* list = dynamic_cast<TNoCompanyListMonitorForm*>(group.Windows()->ActiveMonitor());
        QVERIFY(list);
        for (int row = 0; row < list->ListView()->topLevelItemCount(); ++row)
            if (list->ListView()->topLevelItem(row)->text(0).contains(QStringLiteral("44"))
                || list->ListView()->topLevelItem(row)->text(1).contains(QStringLiteral("44")))
                list->ListView()->setCurrentItem(list->ListView()->topLevelItem(row));
        list->Action(QStringLiteral("ShowCompanyAction"))->trigger();
        // The accounts on no row are far from nothing here: left out, the figure would be far from
        // the checksum.
        QVERIFY(onNoRow != 0);
        QCOMPARE(shown, BalanceText(double(SaldoCents(all.Group)) / 100));
        const QSet<int> unplaced = UnplacedNumbers(*root, *company);
        QVERIFY(!unplaced.isEmpty());
        QVERIFY2(listed.contains(unplaced), qPrintable(QString::number(unplaced.size())));
    }

    // A subsidiary set to SEK while the currency table has SEK without rates: choosing the
    // currency on the "Saldo" page says so with its number, and the kroner column and its total
    // stay empty rather than show the SEK figures as kroner. Opened again in SEK, the page says
    // it once when it is shown; with the rates typed in the table, nothing is said and the column
    // holds kroner.
    void currencyWithoutRateIsSaid()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test4.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        TCurrencyTranslationForm* table = root->CurrencyTable();
        if (table->Abbreviations().indexOf(QStringLiteral("SEK")) < 0)
            table->AddCurrency(QStringLiteral("Svenska kronor"), QStringLiteral("SEK"), 100);
        table->CommitTable();
        QVERIFY(table->GetRatePerUnit(QStringLiteral("SEK"), kRateClosing) < 0);
        TJuridicalPerson* company = SaldoCompanyNamed(*root, QStringLiteral("44"));
        QVERIFY(company);
        const QString said = QStringLiteral("I6147 6147 SEK|NOK");

        // Chosen by keys in the currency list of the "Saldo" page; the questions that follow are
        // answered No.
        QStringList chosen, kroner;
        QString total, shownAfterSwitch;
        QVERIFY(OpenCompanyByMenu(group, *main, QStringLiteral("44"), [&](TShowCompanyDataForm& dialog) {
            ClickDialogPage(dialog, 1);
            group.Messages.entries.clear();
            dialog.ExchangeTypeComboBox->setFocus();
            QTest::keyClicks(dialog.ExchangeTypeComboBox, QStringLiteral("SEK"));
            chosen = group.Messages.entries.filter(QStringLiteral("6147"));
            kroner = KronerColumnTexts(dialog);
            total = dialog.SekTotLabel->text();
            dialog.resize(1000, 640);
            SaveLook(&dialog, QStringLiteral("saldo-sek-without-rate.png"));
            // Told once: the page shown again says nothing more.
            ClickDialogPage(dialog, 0);
            ClickDialogPage(dialog, 1);
            shownAfterSwitch = group.Messages.entries.filter(QStringLiteral("6147")).join(u';');
            dialog.OKButtonClick();
        }));
        QCOMPARE(chosen, QStringList{said});
        QVERIFY(kroner.size() > 10);
        QCOMPARE(kroner.filter(QRegularExpression(QStringLiteral("\\S"))), QStringList());
        QCOMPARE(total, QString());
        QCOMPARE(shownAfterSwitch, said);
        QCOMPARE(company->Accounts().Currency(), QStringLiteral("SEK"));

        // Opened again: the page says it when it is shown.
        QStringList onThePage;
        QVERIFY(OpenCompanyByMenu(group, *main, QStringLiteral("44"), [&](TShowCompanyDataForm& dialog) {
            group.Messages.entries.clear();
            ClickDialogPage(dialog, 1);
            onThePage = group.Messages.entries;
            dialog.reject();
        }));
        QCOMPARE(onThePage, QStringList{said});

        // With the rates in the table the column holds kroner and nothing is said.
        const int sek = table->Abbreviations().indexOf(QStringLiteral("SEK"));
        table->SetRateText(sek, kRateAverage, QStringLiteral("96"));
        table->SetRateText(sek, kRateClosing, QStringLiteral("95"));
        table->CommitTable();
        QStringList withRates;
        QVERIFY(OpenCompanyByMenu(group, *main, QStringLiteral("44"), [&](TShowCompanyDataForm& dialog) {
            group.Messages.entries.clear();
            ClickDialogPage(dialog, 1);
            withRates = group.Messages.entries;
            kroner = KronerColumnTexts(dialog);
            total = dialog.SekTotLabel->text();
            dialog.reject();
        }));
        QCOMPARE(withRates, QStringList());
        QVERIFY(!kroner.filter(QRegularExpression(QStringLiteral("\\d"))).isEmpty());
        QVERIFY(!total.isEmpty());
    }

    // Whether to open the currency settings is asked as the first company of the group leaves
    // the home currency; answered (No), it is not asked again for the second company made
    // foreign, while the question whether to mark the company foreign is each company's own.
    void currencySettingsAskedOncePerGroup()
    {
        ImportedGroup group({}, {SwedishBalances(u"556000-0001"_qs, u"Mor AB"_qs, {{1920, 1000}, {2081, -1000}}),
                                 SwedishBalances(u"556000-0002"_qs, u"Datter AB"_qs, {{1920, 500}, {2081, -500}}),
                                 SwedishBalances(u"556000-0003"_qs, u"Søster AB"_qs, {{1920, 300}, {2081, -300}})});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TCurrencyTranslationForm* table = group.Root()->CurrencyTable();
        if (table->Abbreviations().indexOf(QStringLiteral("SEK")) < 0)
            table->AddCurrency(QStringLiteral("Svenska kronor"), QStringLiteral("SEK"), 100);
        table->CommitTable();
        TCompanyList* companies = group.Root()->GetCompanyList();
        QCOMPARE(companies->GetChildCount(), 2);
        QList<QStringList> asked;
        for (const QString& name : {companies->GetChildCompany(0)->Name(), companies->GetChildCompany(1)->Name()}) {
            QVERIFY(OpenCompanyByMenu(group, *main, name, [&](TShowCompanyDataForm& dialog) {
                ClickDialogPage(dialog, 1);
                group.Messages.entries.clear();
                dialog.ExchangeTypeComboBox->setFocus();
                QTest::keyClicks(dialog.ExchangeTypeComboBox, QStringLiteral("SEK"));
                asked << group.Messages.entries.filter(QRegularExpression(QStringLiteral("^\\?")));
                dialog.OKButtonClick();
            }));
            QCOMPARE(SaldoCompanyNamed(*group.Root(), name)->Accounts().Currency(), QStringLiteral("SEK"));
        }
        QCOMPARE(asked, (QList<QStringList>{{u"?300"_qs, u"?228"_qs}, {u"?300"_qs}}));
    }

    // A currency the table already translates (SEK at 90 and 93 per 100) needs no visit to the
    // currency settings: choosing it asks only whether to mark the company foreign.
    void currencyWithRatesAsksNoSettings()
    {
        ImportedGroup group({}, {SwedishBalances(u"556000-0001"_qs, u"Mor AB"_qs, {{1920, 1000}, {2081, -1000}}),
                                 SwedishBalances(u"556000-0002"_qs, u"Datter AB"_qs, {{1920, 500}, {2081, -500}})});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        SekAt90And93(*group.Root());
        QStringList asked;
        QVERIFY(OpenCompanyByMenu(group, *main, u"Datter AB"_qs, [&](TShowCompanyDataForm& dialog) {
            ClickDialogPage(dialog, 1);
            group.Messages.entries.clear();
            dialog.ExchangeTypeComboBox->setFocus();
            QTest::keyClicks(dialog.ExchangeTypeComboBox, QStringLiteral("SEK"));
            asked = group.Messages.entries.filter(QRegularExpression(QStringLiteral("^\\?")));
            dialog.OKButtonClick();
        }));
        QCOMPARE(asked, QStringList{u"?300"_qs});
        QCOMPARE(SaldoCompanyNamed(*group.Root(), u"Datter AB"_qs)->Accounts().Currency(), u"SEK"_qs);
    }

    // A foreign subsidiary's equity takes the rates it was bought and earned at, not a kind of the
    // table: its "Saldo" page's Kurs column shows the rate its rows take, marked HK, while the
    // asset takes BK. Bought 80 % on 1 January 2021 at the closing rate the table proposes, SEK at
    // 93 per 100 (0,93); "Nytt år" with the balances kept carries the equity at 0,93 into 2022,
    // whose rates are 95 and 97: share capital 500 SEK x 0,93 = 465 kroner, other equity 300 x
    // 0,93 = 279, the machines 800 x 0,97 = 776. Opened at its own size, the dialog shows a
    // foreign company's Kurs and kroner columns whole, with no scrolling to the side.
    void equityRowsShowTheRateTheyTake()
    {
        ImportedGroup group({}, {SwedishBalances(u"556000-0001"_qs, u"Mor AB"_qs, {{1310, 1000}, {1920, 500}, {2081, -1500}}),
                                 SwedishBalances(u"556000-0002"_qs, u"Datter AB"_qs, {{1210, 800}, {2081, -500}, {2091, -300}})});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        TJuridicalPerson* subsidiary = SekSubsidiaryBoughtIn2021(group);
        QVERIFY(subsidiary);
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 1, "sid1 F7 value")), 0.93);

        vntest::WhenModal<TConvertYearForm>([](TConvertYearForm& form) {
            form.FYKeepAccountsCheckBox->setChecked(true);
            form.NextButton->click();
            form.FinishButton->click();
        });
        group.Module.UpdateActions();
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Arkiv"), QString::fromUtf8("N&ytt räkenskapsår / Ny period...")));
        group.RunQueue();
        QCOMPARE(root->GetCompanyList()->GetYearStart(), u"01012022"_qs);
        // The rates of 2022, as the settings dialog's OK gives them to the companies and forms.
        TCurrencyTranslationForm* table = root->CurrencyTable();
        const int sek = table->Abbreviations().indexOf(QStringLiteral("SEK"));
        table->SetRateText(sek, kRateAverage, QStringLiteral("95"));
        table->SetRateText(sek, kRateClosing, QStringLiteral("97"));
        table->CommitTable();
        TBroadcast::Send(root, kbcCurrencyTableChanged);
        TBroadcast::Send(root, kbcGroupDataChanged);
        group.RunQueue();

        QHash<QString, QString> rates, kroner;
        int kronerRight = 0, viewportWidth = -1, sideScroll = -1;
        QVERIFY(OpenCompanyByMenu(group, *main, QStringLiteral("Datter"), [&](TShowCompanyDataForm& dialog) {
            ClickDialogPage(dialog, 1);
            TSortedAccountList& accounts = dialog.WorkingAccounts();
            for (int row = 0; row < accounts.Count(); ++row) {
                const QString name = dialog.SaldoModel().index(row, TAccountSaldoModel::kNameColumn).data().toString();
                rates[name] = dialog.SaldoModel().index(row, TAccountSaldoModel::kRateColumn).data().toString();
                kroner[name] =
                    dialog.SaldoModel().index(row, TAccountSaldoModel::kTranslatedColumn).data().toString();
            }
            QTableView* grid = dialog.AccountSaldoTkOvcTable;
            const QModelIndexList shareCapital = dialog.SaldoModel().match(
                dialog.SaldoModel().index(0, TAccountSaldoModel::kNameColumn), Qt::DisplayRole, u"Aksjekapital"_qs, 1, Qt::MatchExactly);
            if (!shareCapital.isEmpty())
                grid->scrollTo(shareCapital.first(), QAbstractItemView::PositionAtTop);
            kronerRight = grid->columnViewportPosition(TAccountSaldoModel::kTranslatedColumn)
                          + grid->columnWidth(TAccountSaldoModel::kTranslatedColumn);
            viewportWidth = grid->viewport()->width();
            sideScroll = grid->horizontalScrollBar()->maximum();
            SaveLook(&dialog, QStringLiteral("saldo-foreign-equity-rates.png"));
            dialog.reject();
        }));
        QVERIFY2(!rates.isEmpty(), "no rows");
        QCOMPARE(rates.value(u"Aksjekapital"_qs), u"HK 0,93"_qs);
        QCOMPARE(rates.value(u"Annen egenkapital"_qs), u"HK 0,93"_qs);
        QCOMPARE(rates.value(u"Maskiner og anlegg"_qs), u"BK"_qs);
        // The figures in kroner are those rates' (and the closing rate's for the asset), whole
        // kroner with their ",00" as the balances beside them.
        QCOMPARE(kroner.value(u"Aksjekapital"_qs), u"-465,00"_qs);
        QCOMPARE(kroner.value(u"Annen egenkapital"_qs), u"-279,00"_qs);
        QCOMPARE(kroner.value(u"Maskiner og anlegg"_qs), u"776,00"_qs);
        QVERIFY2(kronerRight <= viewportWidth, qPrintable(QStringLiteral("%1 > %2").arg(kronerRight).arg(viewportWidth)));
        QCOMPARE(sideScroll, 0);
    }

    // On a screen of 800 x 600 the dialog of a company made foreign (SEK chosen on its "Saldo"
    // page, which shows the rows of the currency difference, the totals and the booking hint)
    // fits: it opens no taller than the screen's room and a user can make it smaller still, the
    // page scrolling in it and its buttons in sight, where it stayed at some 632 px, cut under the
    // screen's edge. Its width stays that of the grid's columns, the Kurs and kroner columns whole.
    void saldoPageOfAForeignCompanyFitsIn800x600()
    {
        ImportedGroup group({}, {SwedishBalances(u"556000-0001"_qs, u"Mor AB"_qs, {{1920, 1000}, {2081, -1000}}),
                                 SwedishBalances(u"556000-0002"_qs, u"Datter AB"_qs, {{1920, 500}, {2081, -500}})});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(800, 600);
        SekAt90And93(*group.Root());
        QRect room;
        QSize opened, shrunk;
        QRect okButton, cancelButton;
        int kronerRight = 0, viewportWidth = -1, notesShown = 0;
        bool basicScrolls = false, nameFocused = false;
        int nameShown = 0;
        QString currency;
        QVERIFY(OpenCompanyByMenu(group, *main, u"Datter AB"_qs, [&](TShowCompanyDataForm& dialog) {
            room = dialog.screen()->availableGeometry();
            opened = dialog.size();
            ClickDialogPage(dialog, 1);
            dialog.ExchangeTypeComboBox->setFocus();
            QTest::keyClicks(dialog.ExchangeTypeComboBox, QStringLiteral("SEK"));
            currency = dialog.ExchangeTypeComboBox->currentText();
            // Made as small as a window of 800 x 600 with its title bar leaves room for.
            dialog.resize(std::min(dialog.width(), 800), 540);
            QApplication::processEvents();
            shrunk = dialog.size();
            okButton = QRect(dialog.OKButton->mapTo(&dialog, QPoint()), dialog.OKButton->size());
            cancelButton = QRect(dialog.CancelButton->mapTo(&dialog, QPoint()), dialog.CancelButton->size());
            QTableView* grid = dialog.AccountSaldoTkOvcTable;
            kronerRight = grid->columnViewportPosition(TAccountSaldoModel::kTranslatedColumn)
                          + grid->columnWidth(TAccountSaldoModel::kTranslatedColumn);
            viewportWidth = grid->viewport()->width();
            SaveLook(&dialog, QStringLiteral("saldo-sek-800x600.png"));
            // The basic data, too tall for it, scroll: the notes at their foot are reached.
            ClickDialogPage(dialog, 0);
            QApplication::processEvents();
            if (auto* area = qobject_cast<QScrollArea*>(dialog.BasePage)) {
                basicScrolls = area->verticalScrollBar()->isVisible() && area->verticalScrollBar()->maximum() > 0;
                area->ensureWidgetVisible(dialog.MemoryMemo);
                notesShown = dialog.MemoryMemo->visibleRegion().boundingRect().height();
                // Enter on the contact person goes back to the name, at the page's top: in sight.
                QTest::mouseClick(dialog.ReferencePersonEdit, Qt::LeftButton);
                QTest::keyClick(dialog.ReferencePersonEdit, Qt::Key_Return);
                QApplication::processEvents();
                nameFocused = dialog.CompanyNameEdit->hasFocus();
                nameShown = dialog.CompanyNameEdit->visibleRegion().boundingRect().height();
            }
            SaveLook(&dialog, QStringLiteral("saldo-basic-data-800x600.png"));
            dialog.reject();
        }));
        QCOMPARE(currency, u"SEK"_qs);
        // The test screen is the offscreen one of 800 x 600: opened, the dialog is no taller than
        // nine tenths of it (540 px), the rest kept for the title bar.
        QVERIFY2(opened.height() <= room.height() * 9 / 10,
                 qPrintable(QStringLiteral("opened %1 px high on %2").arg(opened.height()).arg(room.height())));
        QCOMPARE(shrunk.height(), 540);
        QVERIFY2(shrunk.width() <= 800, qPrintable(QString::number(shrunk.width())));
        const QRect inside(QPoint(), shrunk);
        QVERIFY(inside.contains(okButton));
        QVERIFY(inside.contains(cancelButton));
        QVERIFY2(kronerRight <= viewportWidth, qPrintable(QStringLiteral("%1 > %2").arg(kronerRight).arg(viewportWidth)));
        QVERIFY(basicScrolls);
        QVERIFY(notesShown > 0);
        QVERIFY(nameFocused);
        QVERIFY(nameShown > 0);
    }
};

VN_TEST_CLASS(TstVnCompanySaldo);
#include "tst_VnCompanySaldo.moc"
