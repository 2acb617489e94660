#include "AcquisitionFormsSupport.h"
#include "ImportedGroup.h"
#include "ShellTesting.h"

#include "group/ChartOfAccounts.h"
#include "group/CurrencyTranslationForm.h"
#include "group/ResultatAvsInd.h"
#include "group/BalansAvsInd.h"
#include "import/CompanyDataRules.h"
#include "import/ui/AccountSaldoModel.h"
#include "import/ui/ImportUiLibrary.h"
#include "import/ui/ShowCompanyDataForm.h"
#include "tables/ui/NoCompanyListMonitorForm.h"
#include "tables/ui/TablesUiLibrary.h"
#include "platform/Currency.h"

#include <QComboBox>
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

// The company's accounts that no row of either layout takes, translated, in cents.
qint64 AccountsOnNoRow(TVnRoot& root, const TJuridicalPerson& company)
{
    QSet<int> unplaced;
    for (TVnRowManager* layout : {static_cast<TVnRowManager*>(root.ResultLayout()),
                                  static_cast<TVnRowManager*>(root.GetBalanceLayout())}) {
        TVnRMNotConnectedList& list = layout->NotConnected();
        for (int i = 0; i < list.Count(); ++i)
            if (list.Items(i).CompanyId == company.CompanyId())
                unplaced << list.Items(i).AccountNo;
    }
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

} // namespace

// The company data dialog's balance page on a group made by importing SIE files: its "Differens"
// sums the layout rows, the account printout every account.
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
    // account printout's checksum less the translated accounts that no layout row takes.
    void differenceIsTheAccountsOnNoRow()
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
        vntest::WhenModal<TShowCompanyDataForm>([&](TShowCompanyDataForm& dialog) {
            dialog.PageControl1->setCurrentIndex(1);
            shown = dialog.SekTotLabel->text();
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
        // The accounts on no row are far from nothing here, so the figure is far from the checksum.
        QVERIFY(onNoRow != 0);
        QCOMPARE(shown, BalanceText(double(SaldoCents(all.Group) - onNoRow) / 100));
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
        const QString said = QStringLiteral("I3030 6147 SEK|NOK");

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
};

VN_TEST_CLASS(TstVnCompanySaldo);
#include "tst_VnCompanySaldo.moc"
