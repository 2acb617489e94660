#include "AcquisitionFormsSupport.h"

#include "group/CurrencyTranslationForm.h"
#include "group/SortedAccountList.h"
#include "group/VnConsolidatedDataXml.h"
#include "import/CompanyDataRules.h"
#include "import/ui/AccountSaldoModel.h"
#include "import/ui/ImportUiLibrary.h"
#include "import/ui/ShowCompanyDataForm.h"
#include "import/ui/UpdateWithSieForm.h"
#include "tables/ui/NoCompanyListMonitorForm.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>

using namespace shelltest;

namespace {

// A company of the calendar year Year on the Swedish chart whose year is closed (the result on
// 2099 through 8999), every account named so that the import asks nothing. Amounts in öre.
SieText SekCompany(const QString& orgNo, const QString& name, int year,
                       const std::vector<std::pair<int, qint64>>& balances,
                       const std::vector<std::pair<int, qint64>>& results)
{
    const auto kronor = [](qint64 ore) {
        return QStringLiteral("%1%2.%3")
            .arg(ore < 0 ? u"-"_qs : QString())
            .arg(std::abs(ore) / 100)
            .arg(std::abs(ore) % 100, 2, 10, QLatin1Char('0'));
    };
    QStringList lines{u"#FLAGGA 0"_qs, u"#ORGNR "_qs + orgNo, u"#FNAMN \""_qs + name + u'"',
                      QStringLiteral("#RAR 0 %1 %2").arg(year * 10000 + 101).arg(year * 10000 + 1231),
                      u"#KPTYP EUBAS97"_qs};
    for (const auto& amounts : {balances, results})
        for (const auto& [account, amount] : amounts)
            lines << QStringLiteral("#KONTO %1 \"Konto %1\"").arg(account);
    lines << u"#KONTO 8999 \"Årets resultat\""_qs;
    for (const auto& [account, amount] : balances)
        lines << QStringLiteral("#UB 0 %1 %2").arg(account).arg(kronor(amount));
    qint64 result = 0;
    for (const auto& [account, amount] : results) {
        lines << QStringLiteral("#RES 0 %1 %2").arg(account).arg(kronor(amount));
        result += amount;
    }
    lines << QStringLiteral("#RES 0 8999 %1").arg(kronor(-result));
    return {name.section(u' ', 0, 0).toLower() + u".se"_qs, lines};
}

// SEK in the group's currency table at the rates per 100 kronor, as typed on the settings' page.
void SetSekRates(TVnRoot& root, const QString& average, const QString& closing)
{
    TCurrencyTranslationForm* table = root.CurrencyTable();
    if (table->Abbreviations().indexOf(QStringLiteral("SEK")) < 0)
        table->AddCurrency(QStringLiteral("Svenska kronor"), QStringLiteral("SEK"), 100);
    const int sek = table->Abbreviations().indexOf(QStringLiteral("SEK"));
    table->SetRateText(sek, kRateAverage, average);
    table->SetRateText(sek, kRateClosing, closing);
    table->CommitTable();
}

// Opens the company whose name holds Name from the company list, as a double click does, and
// runs Work on its dialog.
bool WorkOnCompany(ImportedGroup& group, const QString& name, std::function<void(TShowCompanyDataForm&)> work)
{
    vntest::WhenModal<TShowCompanyDataForm>([&](TShowCompanyDataForm& dialog) { work(dialog); });
    if (!group.Run("ShowCompanyListAction"))
        return false;
    auto* list = dynamic_cast<TNoCompanyListMonitorForm*>(group.Windows()->ActiveMonitor());
    if (!list)
        return false;
    bool found = false;
    for (int row = 0; row < list->ListView()->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list->ListView()->topLevelItem(row);
        if (item->text(0).contains(name) || item->text(1).contains(name)) {
            list->ListView()->setCurrentItem(item);
            found = true;
        }
    }
    if (found)
        list->Action(QStringLiteral("ShowCompanyAction"))->trigger();
    group.RunQueue();
    return found;
}

// The balance the "Saldo" page shows on the balance sheet's year-result row.
QString YearResultShown(TShowCompanyDataForm& dialog)
{
    TSortedAccountList& accounts = dialog.WorkingAccounts();
    for (int i = 0; i < accounts.Count(); ++i)
        if (accounts.Items(i)->Id.compare(kConsolidatedBalanceResultGuid, Qt::CaseInsensitive) == 0)
            return dialog.SaldoModel().index(i, TAccountSaldoModel::kBalanceColumn).data().toString();
    return {};
}

// The subsidiary of the worked example, 2010: machines 1 000 000, bank 600 000, share capital
// 500 000, other equity 300 000, the year's result 800 000 (sales 1 900 000 less costs 1 100 000).
// Its file balances: 1 000 000 + 600 000 = 500 000 + 300 000 + 800 000.
SieText Datter2010()
{
    return SekCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2010,
                          {{1210, 100000000}, {1920, 60000000}, {2081, -50000000}, {2091, -30000000}, {2099, -80000000}},
                          {{3010, -190000000}, {5010, 110000000}});
}
SieText Mor2010()
{
    return SekCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2010,
                          {{1310, 100000000}, {1920, 50000000}, {2081, -100000000}, {2091, -30000000}, {2099, -20000000}},
                          {{3010, -20000000}});
}

} // namespace

// A Swedish subsidiary kept in SEK, consolidated as the help tells a user.
class TstVnForeignSubsidiary : public QObject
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

    // The file's 2099 holds -800 000,00 SEK. With SEK at 90 average and 93 closing per 100, the
    // layouts carry 2099 at the closing rate: -744 000 kroner. Divided by the average rate, as the
    // row takes, that was -826 666,67 SEK on the page and a Differens of -26 666,67 for a file
    // that balances. The row shows the file's figure and no Differens, read from the file, made
    // SEK, and read again from its file once SEK.
    void yearResultRowAtTheFilesFigure()
    {
        ImportedGroup group({}, {Mor2010(), Datter2010()});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        SetSekRates(*root, u"90"_qs, u"93"_qs);

        QString shown, own, difference;
        const auto makeSek = [&](TShowCompanyDataForm& dialog) {
            dialog.PageControl1->setCurrentWidget(dialog.SaldoPage);
            dialog.ForeignCompanyCheckBox->setChecked(true);
            dialog.ExchangeTypeComboBox->setCurrentIndex(dialog.ExchangeTypeComboBox->findText(u"SEK"_qs));
            dialog.ExchangeTypeComboBoxChange();
            shown = YearResultShown(dialog);
            own = dialog.SaldoTotLabel->text();
            dialog.OKButton->click();
        };
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, makeSek));
        QCOMPARE(shown, BalanceText(-800000));
        QCOMPARE(own, BalanceText(0));
        TJuridicalPerson* datter = nullptr;
        for (int i = 0; i < root->GetCompanyList()->GetChildCount(); ++i)
            if (root->GetCompanyList()->GetChildCompany(i)->Name().contains(u"Datter"_qs))
                datter = root->GetCompanyList()->GetChildCompany(i);
        QVERIFY(datter);
        QCOMPARE(datter->Accounts().Currency(), u"SEK"_qs);

        // The company read again from its file, now that it is SEK: the page shows the same.
        group.Recorder.Questions.DefaultAnswer = kGroupAnswerYes;
        bool updated = false;
        vntest::WhenModal<TUpdateWithSIEForm>([&updated](TUpdateWithSIEForm& form) {
            form.AltComboBox->setCurrentIndex(TUpdateWithSIEForm::kAllCompanies);
            form.AltComboBoxChange();
            form.UpdateButton->click();
            updated = form.Updated();
            form.reject();
        });
        QVERIFY(group.Run("UpdateGroupCompanyAction"));
        group.Recorder.Questions.DefaultAnswer = kGroupAnswerNo;
        QVERIFY(updated);
        group.RunQueue();
        QCOMPARE(datter->Accounts().Currency(), u"SEK"_qs);
        const auto look = [&](TShowCompanyDataForm& dialog) {
            dialog.PageControl1->setCurrentWidget(dialog.SaldoPage);
            shown = YearResultShown(dialog);
            own = dialog.SaldoTotLabel->text();
            dialog.reject();
        };
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, look));
        QCOMPARE(shown, BalanceText(-800000));
        QCOMPARE(own, BalanceText(0));
    }
};

VN_TEST_CLASS(TstVnForeignSubsidiary);
#include "tst_VnForeignSubsidiary.moc"
