#include "CompanyDataTestSupport.h"

#include "common/DialogTesting.h"
#include "group/CompanyListHooks.h"
#include "group/VnShellHooks.h"
#include "import/ui/ImportUiLibrary.h"
#include "reports/group/GroupPrintTree.h"
#include "reports/ui/PreviewForm.h"
#include "reports/ui/PreviewGenerator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace companydatatest;

namespace {

using Column = TAccountSaldoModel::TColumn;

bool Bold(const QLabel* label)
{
    return label->font().bold();
}

bool HasLine(const QString& text, const QString& pattern)
{
    return QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text).hasMatch();
}

// The shell's settings dialog as the company data dialog asks for it.
class SettingsDialogRequests : public IVnShellHooks
{
public:
    SettingsDialogRequests() { SetVnShellHooks(this); }
    ~SettingsDialogRequests() override { SetVnShellHooks(nullptr); }
    void QueueShowForm(const QString&, int) override {}
    void ActivePageCommand(bool) override {}
    void PostCommandId(int) override {}
    bool ShowSettingsDialog(IGroupRoot* root, int page, const QString& currency) override
    {
        requests << QStringLiteral("%1 %2 %3").arg(root != nullptr).arg(page).arg(currency);
        return true;
    }
    QStringList requests;
};

// The numbers of the printout as pdftotext shows them: a plain blank between the thousands.
QString Spaced(const QString& pattern)
{
    return QString(pattern).replace(u' ', QStringLiteral("\\s"));
}

} // namespace

class CompanyAccountsPageTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { SetUpCompanyData(); }
    void cleanupTestCase() { TearDownGroupPrinting(); }

    // The SEK company at the rates per 100 GK 96 and BK 95: its group-currency column and its
    // totals; the stored translation difference closes the gap.
    void foreignCompanyShowsRatesAndTotals()
    {
        ExampleGroup group;
        OpenDialog dialog(group, *group.Svensk);
        QTableView* grid = dialog.Form.AccountSaldoTkOvcTable;
        QVERIFY(!grid->isColumnHidden(Column::kRateColumn));
        QVERIFY(!grid->isColumnHidden(Column::kTranslatedColumn));
        QVERIFY(grid->isColumnHidden(Column::kNumberColumn));
        QCOMPARE(grid->columnWidth(Column::kNameColumn), 290);
        const std::pair<const char*, const char*> expected[] = {
            {"Salgsinntekt", "-1 920"}, {"Varekostnad", "1 440"}, {"Bankinnskudd", "1 425"}, {"Leverandørgjeld", "-950"}};
        for (const auto& [caption, amount] : expected)
            QCOMPARE(dialog.Cell(QString::fromUtf8(caption), Column::kTranslatedColumn), Nb(QString::fromUtf8(amount)));
        QCOMPARE(dialog.Cell(u"Salgsinntekt"_qs, Column::kRateColumn), u"GK"_qs);
        QCOMPARE(dialog.Cell(u"Bankinnskudd"_qs, Column::kRateColumn), u"BK"_qs);
        QCOMPARE(dialog.Cell(u"Bankinnskudd"_qs, Column::kBalanceColumn), Nb(u"1 500,00"_qs));
        QCOMPARE(dialog.Form.SaldoTotLabel->text(), u"0,00"_qs);
        QVERIFY(!Bold(dialog.Form.SaldoTotLabel));
        QCOMPARE(dialog.Form.SekTotLabel->text(), u"-5,00"_qs);
        QVERIFY(Bold(dialog.Form.SekTotLabel));
        // A grid of the accounts and one free row; the rows follow the layouts.
        QCOMPARE(dialog.Form.SaldoModel().rowCount(), dialog.Form.WorkingAccounts().Count() + 1);
        QCOMPARE(dialog.Form.SaldoModel().headerData(Column::kNameColumn, Qt::Horizontal, Qt::DisplayRole).toString(),
                 u"Rad"_qs);

        dialog.Form.CurrencyRoundValueEdit->setText(u"5,00"_qs);
        dialog.Form.CurrencyRoundValueEditExit();
        QCOMPARE(dialog.Form.CurrencyRoundValueEdit->text(), u"5,00"_qs);
        QCOMPARE(dialog.Form.SekTotLabel->text(), u"0,00"_qs);
        QVERIFY(!Bold(dialog.Form.SekTotLabel));
        QVERIFY(dialog.Form.IsChanged());
    }

    // What may be typed in the rate column: a rate kind in any case, a number, nothing else.
    void rateColumn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("translated");
        QTest::newRow("bk") << u"bk"_qs << true << int(kRateClosing) << 0.0 << u"1 425"_qs;
        QTest::newRow("ek") << u"EK"_qs << true << int(kRateOwn) << 0.0 << u"1 455"_qs;
        QTest::newRow("10,25") << u"10,25"_qs << true << int(kRateClosing) << 10.25 << u"15 375"_qs;
        QTest::newRow("x") << u"x"_qs << false << int(kRateClosing) << 0.0 << u"1 425"_qs;
    }
    void rateColumn()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(int, kind);
        QFETCH(double, rate);
        QFETCH(QString, translated);
        ExampleGroup group;
        OpenDialog dialog(group, *group.Svensk);
        QCOMPARE(dialog.EditCell(u"Bankinnskudd"_qs, Column::kRateColumn, typed), accepted);
        QCOMPARE(int(dialog.Account(u"Bankinnskudd"_qs).RateKind), kind);
        QCOMPARE(dialog.Account(u"Bankinnskudd"_qs).ExplicitRate, rate);
        QCOMPARE(dialog.Cell(u"Bankinnskudd"_qs, Column::kTranslatedColumn), Nb(translated));
        QCOMPARE(group.Shown(), accepted ? QList<int>{} : QList<int>{47});
        QCOMPARE(dialog.Form.IsChanged(), accepted);
    }

    // A balance typed in the grid changes the totals; only digits, "-" and one "," can be typed.
    void balanceColumn()
    {
        ExampleGroup group;
        OpenDialog dialog(group, *group.Svensk);
        QVERIFY(dialog.EditCell(u"Bankinnskudd"_qs, Column::kBalanceColumn, u"1500,01"_qs));
        QCOMPARE(dialog.Form.SaldoTotLabel->text(), u"0,01"_qs);
        QVERIFY(Bold(dialog.Form.SaldoTotLabel));
        TSaldoFieldValidator validator;
        int pos = 0;
        for (QString text : {u"-1234,5"_qs}) {
            QCOMPARE(validator.validate(text, pos), QValidator::Acceptable);
        }
        for (QString text : {u"12,3,4"_qs, u"12a"_qs, u"1.5"_qs, u"1234567890123"_qs})
            QCOMPARE(validator.validate(text, pos), QValidator::Invalid);
    }

    // A home-currency company shows neither rate nor group-currency column; choosing SEK shows
    // both and asks to mark the company foreign, then to open the currency settings.
    void choosingAForeignCurrency()
    {
        ExampleGroup group;
        TJuridicalPerson* norsk = group.Root.GetCompanyList()->AddOwnedCompany(
            tableexample::Company(group.Root, u"944444444"_qs, u"Norsk AS"_qs, u"NORSK"_qs, {}, u"NOK"_qs), false);
        SetRowBalances(*norsk, u"NOK"_qs, {{u"Bankinnskudd"_qs, 100}});
        OpenDialog dialog(group, *norsk);
        QTableView* grid = dialog.Form.AccountSaldoTkOvcTable;
        QVERIFY(grid->isColumnHidden(Column::kRateColumn));
        QVERIFY(grid->isColumnHidden(Column::kTranslatedColumn));
        QVERIFY(!dialog.Form.SaldoTotLabel->isVisible() || dialog.Form.SaldoTotLabel->isHidden());
        QCOMPARE(grid->columnWidth(Column::kNameColumn), 450);

        group.Tv.answer = 6;
        SettingsDialogRequests settings;
        dialog.Form.ExchangeTypeComboBox->setCurrentText(u"SEK"_qs);
        dialog.Form.ExchangeTypeComboBoxChange();
        QCOMPARE(group.Asked(), (QList<int>{300, 228}));
        // The program settings on the currency page, SEK chosen.
        QCOMPARE(settings.requests, QStringList{u"1 2 SEK"_qs});
        QVERIFY(dialog.Form.ForeignCompanyCheckBox->isChecked());
        QVERIFY(!grid->isColumnHidden(Column::kRateColumn));
        QVERIFY(!grid->isColumnHidden(Column::kTranslatedColumn));
        QCOMPARE(dialog.Form.WorkingAccounts().Currency(), u"SEK"_qs);
        QCOMPARE(norsk->GetCurrency(), u"NOK"_qs);
    }

    // A company held per account (as after an SIE import) opens with one line per saldo row of
    // the two layouts; "Avbryt" keeps its accounts.
    void companyHeldPerAccount()
    {
        ExampleGroup group;
        RegisterImportUi();
        const int accounts = group.Datter->Accounts().Count();
        QVERIFY(!group.Datter->Accounts().RowMode());
        TAvsIndSaldoRowInfoList rows;
        group.Root.CollectSaldoRows(tableexample::kSubId, rows);
        QStringList captions;
        vntest::WhenModal<TShowCompanyDataForm>([&captions](TShowCompanyDataForm& form) {
            const TSortedAccountList& working = form.WorkingAccounts();
            QVERIFY(working.RowMode());
            for (int i = 0; i < working.Count(); ++i)
                captions << working.Items(i)->Name;
            form.CancelButton->click();
        });
        QVERIFY(!ShowCompanyDataDialog(*group.Datter, &group.Root));
        SetShowCompanyDataDialogHook({});
        // Every saldo row but the translation difference, which the page edits beside the grid.
        QStringList expected;
        for (int i = 0; i < rows.Count(); ++i) {
            if (rows[i].RowGuid != tableexample::kDiffGuid)
                expected << rows[i].Caption;
        }
        QCOMPARE(captions, expected);
        QVERIFY(group.Asked().isEmpty());
        QVERIFY(!group.Datter->Accounts().RowMode());
        QCOMPARE(group.Datter->Accounts().Count(), accounts);
    }

    // The printout of the SEK company: the rates per unit, each row with its rate and translated
    // balance, the translation difference and both totals.
    void printoutOfAForeignCompany()
    {
        PaperPrinter paper;
        ExampleGroup group;
        group.Svensk->Accounts().SetCurrencyDiff(5);
        PrintCompanyData(*group.Svensk, 0, 1, false);
        const QString text = paper.LayoutText();
        for (const char* expected : {"Kontoplan for firma", "Svensk AB", "556111-1111", "Kurser", "Rad", "Saldo SEK",
                                     "Kurs", "NOK", "Mor AS"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + text));
        QVERIFY2(HasLine(text, u"GK = 0,96\\s+BK = 0,95\\s+EK = 0,97"_qs), qPrintable(text));
        QVERIFY2(HasLine(text, Spaced(u"^\\s*Salgsinntekt\\s+-2 000,00\\s+GK\\s+-1 920,00\\s*$"_qs)), qPrintable(text));
        QVERIFY2(HasLine(text, Spaced(u"^\\s*Varekostnad\\s+1 500,00\\s+GK\\s+1 440,00\\s*$"_qs)), qPrintable(text));
        QVERIFY2(HasLine(text, Spaced(u"^\\s*Bankinnskudd\\s+1 500,00\\s+BK\\s+1 425,00\\s*$"_qs)), qPrintable(text));
        QVERIFY2(HasLine(text, Spaced(u"^\\s*Leverandørgjeld\\s+-1 000,00\\s+BK\\s+-950,00\\s*$"_qs)), qPrintable(text));
        QVERIFY2(HasLine(text, u"^\\s*Omregningsdifferanse\\s+5,00\\s*$"_qs), qPrintable(text));
        QVERIFY2(HasLine(text, u"^\\s*Checksumma\\s+0,00\\s+0,00\\s*$"_qs), qPrintable(text));
    }

    // The print tree's basic-data entry prints the shipped page "Utskrift basuppgifter" over the
    // dialog's fields: the group heading, the company's name, id, city, type and its memo as wrapped
    // lines; and nothing else is said.
    void printTreeEntryPrintsTheBasicData()
    {
        PaperPrinter paper;
        ExampleGroup group;
        group.Svensk->SetMemoLines({u"Revisor: Berit Ask"_qs, u"Styremøte i mai"_qs});
        RegisterImportUi();
        TCompanyBasicInfoPrintTree node(u"Basuppgifter"_qs, &group.Root);
        node.Copies = 1;
        node.Companies = QStringList{kSwedishId};
        node.Print(false);
        SetShowCompanyDataDialogHook({});
        SetGroupPrintTreePrinters({});
        const QString text = paper.LayoutText();
        for (const char* expected : {"Basuppgifter", "Mor AS", "Svensk AB", "556111-1111", "Göteborg",
                                     "Revisor: Berit Ask", "Styremøte i mai"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + text));
        QVERIFY2(!text.contains(u"Kontoplan for firma"_qs), qPrintable(text));
        QVERIFY(group.Shown().isEmpty());
    }

    // F6 previews what the page in front prints: the basic data on the base page, the accounts on
    // the saldo page.
    void f6PreviewsThePageInFront()
    {
        ExampleGroup group;
        OpenDialog dialog(group, *group.Parent);
        GetReportGeneratorManager().RegisterRenderer(std::make_shared<TPreviewGenerator>());
        QStringList previewed;
        for (QWidget* page : {dialog.Form.BasePage, dialog.Form.SaldoPage}) {
            dialog.Form.PageControl1->setCurrentWidget(page);
            vntest::WhenModal<TPreviewForm>([&](TPreviewForm& preview) {
                previewed << preview.windowTitle();
                preview.reject();
            });
            QTest::keyClick(&dialog.Form, Qt::Key_F6);
        }
        QCOMPARE(previewed.size(), 2);
        QVERIFY2(previewed[0].contains(u"Utskrift basuppgifter"_qs), qPrintable(previewed[0]));
        QVERIFY2(!previewed[1].contains(u"Utskrift basuppgifter"_qs), qPrintable(previewed[1]));
    }

    // The print tree's accounts entry prints the chosen companies' accounts through the dialog.
    void printTreeEntryPrintsTheAccounts()
    {
        PaperPrinter paper;
        ExampleGroup group;
        RegisterImportUi();
        TCompanyAccountPrintTree node(u"Kontoplaner"_qs, &group.Root);
        node.Copies = 1;
        node.Companies = QStringList{kSwedishId};
        node.Print(false);
        SetShowCompanyDataDialogHook({});
        SetGroupPrintTreePrinters({});
        const QString text = paper.LayoutText();
        // Only the chosen company.
        QCOMPARE(text.count(u"Kontoplan for firma"_qs), 1);
        QVERIFY2(text.contains(kSwedishId), qPrintable(text));
        QVERIFY2(HasLine(text, Spaced(u"^\\s*Salgsinntekt\\s+-2 000,00\\s+GK\\s+-1 920,00\\s*$"_qs)), qPrintable(text));
    }

    // A company in the group's own currency prints no rates, leaves out rows without balance
    // and closes with the group total alone; in a NOK group a NOK company is such a company.
    void printoutOfAHomeCurrencyCompany()
    {
        PaperPrinter paper;
        ExampleGroup group;
        SetRowBalances(*group.Parent, u"NOK"_qs, {{u"Bankinnskudd"_qs, 800}, {u"Leverandørgjeld"_qs, -300}});
        PrintCompanyData(*group.Parent, 0, 1, false);
        const QString text = paper.LayoutText();
        QVERIFY2(HasLine(text, u"^\\s*Bankinnskudd\\s+800,00\\s*$"_qs), qPrintable(text));
        // The share capital comes with the parent's amount on its row.
        QVERIFY2(HasLine(text, u"^\\s*Aksjekapital\\s+-500,00\\s*$"_qs), qPrintable(text));
        QVERIFY2(HasLine(text, u"^\\s*Leverandørgjeld\\s+-300,00\\s*$"_qs), qPrintable(text));
        QVERIFY2(HasLine(text, u"^\\s*Checksumma\\s+0,00\\s*$"_qs), qPrintable(text));
        for (const char* absent : {"Kurser", "Saldo NOK", "GK", "Salgsinntekt", "Omregningsdifferanse"})
            QVERIFY2(!text.contains(QString::fromUtf8(absent)), qPrintable(QString::fromUtf8(absent) + "\n" + text));
    }
};

VN_TEST_CLASS(CompanyAccountsPageTest);
#include "tst_CompanyAccountsPage.moc"
