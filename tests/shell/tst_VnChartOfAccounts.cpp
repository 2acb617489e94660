/*
 * Checks that the add-account dialog completes an account from the shipped chart, and that name
 * and number can be typed by hand once the chart archives are gone. Each test starts the program
 * and hands RunAddAccount a script, which runs inside the modal form and ends with the form's
 * three fields joined by bars. Group messages raised on the way are collected by number, and both
 * tests expect none. The message handler and the structured info manager are shared between tests,
 * so they are put back after each one.
 */
#include "ShellTesting.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "framework/GloClass.h"
#include "framework/StructuredInfoManager.h"
#include "framework/ui/StructuredInfoForm.h"
#include "framework/ui/StructuredInfoListviewFrame.h"
#include "group/AccountClass.h"
#include "group/GroupMessages.h"
#include "group/SortedAccountList.h"
#include "group/VnRoot.h"
#include "group/ui/AddCompanyAccountForm.h"
#include "platform/FolderRoles.h"
#include "shell/VnApp.h"
#include "tables/TablesLibrary.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// The company data dialog as "Lägg till konto" sees it, with the chart "BAS 20XX" chosen.
class CompanyDialogDouble : public ICompanyDataDialog
{
public:
    QString CurrencyText() const override { return QStringLiteral("EUR"); }
    int ChartSelection() const override { return 1; }
    void RefreshAccountView() override {}
    void SetModified() override {}
};

// Bundles what the dialog works on. It is built afresh for each run and lives until the modal call
// has returned, because the form uses these objects while it is open.
struct AddAccount
{
    AddAccount()
    {
        Accounts.SetRowMode(false);
        Accounts.SetSorted(true);
    }
    TSortedAccountList Accounts;
    QTableWidget Table{0, 2};
    CompanyDialogDouble Dialog;
};

// The fields of "Lägg till konto" after the script: number | name | account type.
QString RunAddAccount(std::function<void(TAddCompanyAccountForm&)> script)
{
    AddAccount company;
    QString fields;
    // The watcher has to be set before the dialog is shown, since ShowAddCompanyAccountDialog
    // returns only after the form closes, and the click on CloseButton below is what closes it.
    vntest::WhenModal<TAddCompanyAccountForm>([&](TAddCompanyAccountForm& form) {
        QApplication::setActiveWindow(&form);
        script(form);
        // The fields are read while the form is still open, giving for example
        // "1930|Bank|Resultat".
        fields = QStringList{form.AccountEdit->text(), form.NameEdit->text(), form.AccountTypeComboBox->currentText()}
                     .join(u'|');
        form.CloseButton->click();
    });
    ShowAddCompanyAccountDialog(company.Accounts, company.Table, company.Dialog);
    return fields;
}

void TypeAndEnter(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    // Without clearing, the keys would be added to any text already in the field.
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class TstVnChartOfAccounts : public QObject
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
        FreeGloClass();
        m_messages.clear();
        // The setter hands back the handler it replaces. The new one captures this test object, so
        // cleanup must put the old one back.
        m_previous = SetGroupMessageHandler([this](const TGroupMessage& m) { m_messages << m.Number; });
    }
    void cleanup()
    {
        SetGroupMessageHandler(std::move(m_previous));
        // Drops the manager whose archives and cache setting a test may have changed, so that the
        // next test does not inherit them.
        FreeStructuredInfoManager();
    }

    // The program started as a user starts it looks accounts up in the chart it ships.
    void shippedChartFillsTheAccount()
    {
        auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
        auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
        QVERIFY(root);
        QCOMPARE(GetStructuredInfoManager().FindArchiveOf(u"chart-of-accountsAB.xml"_qs),
                 QDir(vn::ProgramDir()).filePath(u"Chart-of-accounts.sia"_qs));

        QCOMPARE(RunAddAccount([](TAddCompanyAccountForm& form) { TypeAndEnter(form.AccountEdit, u"1930"_qs); }),
                 u"1930|Företagskonto/checkkonto/affärskonto|Balans"_qs);

        // A short number opens the chart; the user searches 3000 there and takes it over.
        QString caption;
        // Stays -1 unless the chart list opens with a row selected, which is what the check for 0
        // or more relies on below.
        int initial = -1;
        const QString grabDir = qEnvironmentVariable("VN_GRAB_DIR");
        const QString fields = RunAddAccount([&](TAddCompanyAccountForm& form) {
            // Set inside the account form's script and before "19" is typed, because the list
            // opens on top of that form.
            vntest::WhenModal<TStructuredInfoForm>([&](TStructuredInfoForm& list) {
                caption = list.windowTitle();
                initial = list.ListFrame->SelectedIndex();
                if (!grabDir.isEmpty())
                    list.grab().save(QDir(grabDir).filePath(u"Kontoforteckning.png"_qs));
                QTest::keyClicks(list.ListFrame->SearchEdit, u"3000"_qs);
                // Waits for the selected row to become 3000, so that OK does not take over the row
                // that was selected when the list opened.
                QTRY_COMPARE(list.ListFrame->List()->GetRow(list.ListFrame->SelectedIndex())->GetCell(0)->GetText(),
                             u"3000"_qs);
                list.OKButton->click();
            });
            TypeAndEnter(form.AccountEdit, u"19"_qs);
        });
        QCOMPARE(caption, u"Kontoförteckning"_qs);
        QVERIFY(initial >= 0);
        QCOMPARE(fields, u"3000|Försäljning inom Sverige|Resultat"_qs);
        QCOMPARE(m_messages, QList<int>());
        app->CloseRoot(root->RootId());
    }

    // Without the archive the account is keyed in by hand, as before there were charts.
    void withoutTheArchiveAccountsAreKeyedIn()
    {
        auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
        // With no archive and no cache, the lookup of 1930 has no chart to answer from.
        GetStructuredInfoManager().ClearArchives();
        GetStructuredInfoManager().SetCacheEnabled(false);
        const QString fields = RunAddAccount([](TAddCompanyAccountForm& form) {
            TypeAndEnter(form.AccountEdit, u"1930"_qs);
            QTest::keyClicks(form.NameEdit, u"Bank"_qs);
        });
        // The chart gives 1930 the type Balans, so Resultat here shows that the type was not
        // filled in from it.
        QCOMPARE(fields, u"1930|Bank|Resultat"_qs);
        QCOMPARE(m_messages, QList<int>());
    }

private:
    QList<int> m_messages;
    TGroupMessageHandler m_previous;
};

VN_TEST_CLASS(TstVnChartOfAccounts);
#include "tst_VnChartOfAccounts.moc"
