#include "ImportedGroup.h"

#include "group/ChartOfAccounts.h"
#include "group/CurrencyTranslationForm.h"
#include "group/ResultatAvsInd.h"
#include "group/BalansAvsInd.h"
#include "import/CompanyDataRules.h"
#include "import/ui/ImportUiLibrary.h"
#include "import/ui/ShowCompanyDataForm.h"
#include "tables/ui/NoCompanyListMonitorForm.h"
#include "tables/ui/TablesUiLibrary.h"
#include "platform/Currency.h"

#include <QLabel>
#include <QTabWidget>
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
};

VN_TEST_CLASS(TstVnCompanySaldo);
#include "tst_VnCompanySaldo.moc"
