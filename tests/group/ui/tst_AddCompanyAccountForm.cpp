/*
 * Drives the add-account dialog through its real widgets and checks what it leaves in the account
 * list, the table and the company dialog double. A test first creates a message log and a company,
 * then calls RunDialog, which queues the user's script before opening the modal form, because that
 * call blocks. The script therefore runs while the dialog is open, and the lists and counters are
 * compared once the call has returned. Messages arrive through globally installed handlers, so the
 * log has to outlive every dialog run of its test.
 */
#include "FieldTesting.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "group/AccountClass.h"
#include "group/CurrencyTranslationForm.h"
#include "group/GroupMessages.h"
#include "group/SortedAccountList.h"
#include "group/ui/AddCompanyAccountForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// The company data dialog as the add-account dialog sees it.
class CompanyDialogDouble : public ICompanyDataDialog
{
public:
    QString CurrencyText() const override { return Currency; }
    int ChartSelection() const override { return 0; }
    // Counted rather than flagged, so a test can tell one refresh per added account from a single
    // one for both.
    void RefreshAccountView() override { ++Refreshed; }
    void SetModified() override { Modified = true; }
    // EUR differs from the SEK that message text 118 supplies, which leaves the rate field
    // enabled. Setting SEK here before a run disables it.
    QString Currency = u"EUR"_qs;
    int Refreshed = 0;
    bool Modified = false;
};

// The group model's messages as "number parameter", and the message texts the dialog compares.
class AccountFormMessageLog
{
public:
    // Both setters return the handler they replace, which is kept for the destructor. The message
    // handler captures this object, so the log must stay where it was built while it is installed.
    AccountFormMessageLog()
    {
        m_previous = SetGroupMessageHandler([this](const TGroupMessage& m) {
            Shown << QStringLiteral("%1 %2").arg(m.Number).arg(m.Parameter);
        });
        // The dialog compares against these texts: a company currency equal to text 118 needs no
        // rate, and a typed "ek" matches text 123 and gives kRateOwn.
        m_previousText = SetGroupMessageTextProvider([](int number) {
            switch (number) {
            case 118: return u"SEK"_qs;
            case 121: return u"BK"_qs;
            case 122: return u"GK"_qs;
            case 123: return u"EK"_qs;
            default: return QString();
            }
        });
    }
    ~AccountFormMessageLog()
    {
        // Puts the earlier handlers back so that a later message can't call into a destroyed log.
        SetGroupMessageHandler(std::move(m_previous));
        SetGroupMessageTextProvider(std::move(m_previousText));
    }
    QStringList Shown;

private:
    TGroupMessageHandler m_previous;
    TGroupMessageTextProvider m_previousText;
};

// An account list with 1930, shown in a two-column table.
struct Company
{
    Company()
    {
        Accounts.SetRowMode(false);
        Accounts.SetSorted(true);
        auto account = std::make_unique<TAccountClass>();
        account->Number = 1930;
        Accounts.Insert(std::move(account));
        // The row has to exist before setItem, since a table without rows has no place for the
        // item. List and table then start in step, with one account and one row.
        Table.setRowCount(1);
        Table.setItem(0, 0, new QTableWidgetItem(u"1930"_qs));
    }
    TSortedAccountList Accounts;
    QTableWidget Table{0, 2};
    CompanyDialogDouble Dialog;
};

// Runs the dialog with `script` as the user.
void RunDialog(Company& company, std::function<void(TAddCompanyAccountForm&)> script)
{
    vntest::WhenModal<TAddCompanyAccountForm>([script](TAddCompanyAccountForm& form) {
        // Focus moves only within an active window. Without this, TypeAndLeave would not make the
        // field lose focus and its check would not run.
        QApplication::setActiveWindow(&form);
        script(form);
    });
    ShowAddCompanyAccountDialog(company.Accounts, company.Table, company.Dialog);
}

} // namespace

class AddCompanyAccountFormTest : public QObject
{
    Q_OBJECT
private slots:
    void accountNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("addEnabled");
        // Message 45 rejects a text that is no usable number and 46 one already in the list, each
        // repeating the text as typed. The lower limit lies between 99, refused, and 100,
        // accepted.
        QTest::newRow("below 100") << u"99"_qs << u"45 99"_qs << false;
        QTest::newRow("ten digits") << u"1000000000"_qs << u"45 1000000000"_qs << false;
        QTest::newRow("not a number") << u"19a"_qs << u"45 19a"_qs << false;
        QTest::newRow("100") << u"100"_qs << QString() << true;
        QTest::newRow("existing") << u"1930"_qs << u"46 1930"_qs << false;
    }
    void accountNumbers()
    {
        QFETCH(QString, number);
        QFETCH(QString, message);
        QFETCH(bool, addEnabled);
        AccountFormMessageLog log;
        Company company;
        // Starts as the opposite of the expected value, so the test fails if the script never
        // runs.
        bool enabled = !addEnabled;
        RunDialog(company, [&](TAddCompanyAccountForm& form) {
            wizardtest::TypeAndLeave(form.AccountEdit, number, form.NameEdit);
            enabled = form.AddButton->isEnabled();
        });
        QCOMPARE(log.Shown, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(enabled, addEnabled);
        // The script never clicks Add, so even the valid 100 leaves 1930 as the sole account.
        QCOMPARE(company.Accounts.Count(), 1);
    }

    // Two accounts in a row; a typed rate is an explicit rate whose kind follows the number.
    void addsAccountsOneAfterTheOther()
    {
        AccountFormMessageLog log;
        Company company;
        RunDialog(company, [](TAddCompanyAccountForm& form) {
            QVERIFY(form.RateComboBox->isEnabled());
            for (const QString& number : {u"1510"_qs, u"3010"_qs}) {
                wizardtest::TypeAndLeave(form.AccountEdit, number, form.NameEdit);
                form.NameEdit->setText(u"Konto "_qs + number);
                // Moving on to the rate box runs the balance check. The comma is the decimal mark,
                // so the stored balance is -1250.5.
                wizardtest::TypeAndLeave(form.BalanceEdit, u"-1250,50"_qs, form.RateComboBox);
                // Index 1 is stored as kAccountBalance and index 0 as kAccountIncome.
                form.AccountTypeComboBox->setCurrentIndex(number == u"1510" ? 1 : 0);
                form.RateComboBox->setEditText(u"1,25"_qs);
                QTest::mouseClick(form.AddButton, Qt::LeftButton);
                // Add keeps the dialog open but empties the number and disables the button, so the
                // second pass starts from a blank entry.
                QCOMPARE(form.AccountEdit->text(), QString());
                QVERIFY(!form.AddButton->isEnabled());
            }
        });
        QVERIFY(log.Shown.isEmpty());
        QCOMPARE(company.Accounts.Count(), 3);
        QCOMPARE(company.Table.rowCount(), 3);
        // Looked up by number because the list is sorted: 1510 belongs before the 1930 that was
        // there first.
        const TAccountClass* receivables = company.Accounts.Items(company.Accounts.IndexOfNumber(1510));
        const TAccountClass* sales = company.Accounts.Items(company.Accounts.IndexOfNumber(3010));
        QCOMPARE(receivables->ExplicitRate, 1.25);
        QCOMPARE(receivables->RateKind, quint8(kRateClosing));
        QCOMPARE(receivables->AccountClass, quint8(kAccountBalance));
        QCOMPARE(receivables->Balance, -1250.5);
        QCOMPARE(sales->ExplicitRate, 1.25);
        QCOMPARE(sales->RateKind, quint8(kRateAverage));
        QCOMPARE(sales->AccountClass, quint8(kAccountIncome));
        // The row added last is the current one, wherever it was placed.
        QCOMPARE(company.Table.item(company.Table.currentRow(), 0)->text(), u"3010"_qs);
        QCOMPARE(company.Dialog.Refreshed, 2);
        QVERIFY(company.Dialog.Modified);
    }

    // A company in the group currency needs no rate; a rate kind by name is taken as that kind.
    void rateField()
    {
        AccountFormMessageLog log;
        Company company;
        company.Dialog.Currency = u"SEK"_qs;
        // Starts true, so a script that never ran can't pass for a disabled field.
        bool rateEnabled = true;
        RunDialog(company, [&](TAddCompanyAccountForm& form) { rateEnabled = form.RateComboBox->isEnabled(); });
        QVERIFY(!rateEnabled);

        company.Dialog.Currency = u"EUR"_qs;
        RunDialog(company, [](TAddCompanyAccountForm& form) {
            wizardtest::TypeAndLeave(form.AccountEdit, u"2440"_qs, form.NameEdit);
            // Leaving the field with an unknown rate reports message 47 with the text in capitals
            // and clears the field, so "x1" is logged as "47 X1".
            wizardtest::TypeAndLeave(form.RateComboBox->lineEdit(), u"x1"_qs, form.NameEdit);
            QCOMPARE(form.RateComboBox->currentText(), QString());
            form.RateComboBox->setEditText(u"ek"_qs);
            QTest::mouseClick(form.AddButton, Qt::LeftButton);
        });
        // A single entry shows that "ek" in small letters was accepted without a message.
        QCOMPARE(log.Shown, QStringList{u"47 X1"_qs});
        QCOMPARE(company.Accounts.Items(company.Accounts.IndexOfNumber(2440))->RateKind, quint8(kRateOwn));
    }
};

VN_TEST_CLASS(AddCompanyAccountFormTest);
#include "tst_AddCompanyAccountForm.moc"
