#include "CompanyDataTestSupport.h"

#include "common/DialogTesting.h"
#include "group/CompanyList.h"
#include "group/CompanyListHooks.h"
#include "import/ui/ImportUiLibrary.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace companydatatest;

namespace {

// A year-end archive holding consolidated data of the group year with the layouts' rows.
QString WriteYearEndFile(const QString& path, TVnRoot& root)
{
    TAvsIndSaldoRowInfoList rows;
    root.CollectSaldoRows(QString(), rows);
    QString guids[2];
    for (int i = 0; i < rows.Count(); ++i) {
        if (rows[i].Caption == u"Salgsinntekt")
            guids[0] = rows[i].RowGuid;
        if (rows[i].Caption == u"Bankinnskudd")
            guids[1] = rows[i].RowGuid;
    }
    const QString xml = QStringLiteral(
                            "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
                            "<ConsolidatedData Address=\"Storgata 9\" City=\"Bergen\" ClientNo=\"77\" Name=\"Ny Mor AS\" "
                            "OrgNo=\"922222222\" ZipCode=\"5003\">\r\n"
                            "  <FinancialYear StartDate=\"2022-01-01\" EndDate=\"2022-12-31\" />\r\n"
                            "  <Row Id=\"IncomeStatement\">\r\n"
                            "    <Row Caption=\"Salgsinntekt\" Id=\"%1\" RowType=\"cdrtValue\"><Value>-700</Value></Row>\r\n"
                            "  </Row>\r\n"
                            "  <Row Id=\"BalanceSheet\">\r\n"
                            "    <Row Caption=\"Bankinnskudd\" Id=\"%2\" RowType=\"cdrtValue\"><Value>700</Value></Row>\r\n"
                            "  </Row>\r\n"
                            "</ConsolidatedData>\r\n")
                            .arg(guids[0], guids[1]);
    grouptest::WriteArchive(path, {QStringLiteral("BaseId=Bk"), QStringLiteral("FileVersion=2015.1")},
                            {{QStringLiteral("ConsolidatedData"), xml.toLatin1()}});
    return path;
}

// The K3 acquisition check of the company list: refuses the first time, then accepts.
class K3CheckDouble : public IGroupK3Handler
{
public:
    K3CheckDouble() { SetGroupK3Handler(this); }
    ~K3CheckDouble() override { SetGroupK3Handler(nullptr); }
    QString AskAcquisitionDate(const QString&, const QString&) override { return {}; }
    bool RequireAcquisitionDate(const QString&, QString&) override { return false; }
    bool CheckK3Dates(TCompanyList&, TJuridicalPerson* edited, bool interactive) override
    {
        Checked << (edited ? edited->City : QString()) + (interactive ? QString() : u" silent"_qs);
        return Checked.size() > 1;
    }
    bool CheckGroupK3Dates(TCompanyList&, bool) override { return true; }
    bool SwitchGroupToK3(TCompanyList&, const QString&) override { return true; }
    bool CheckWizardK3Dates(const std::vector<TK3DateEntry>&, bool) override { return true; }
    void ApplyK3ToCompany(IGroupRoot&, TJuridicalPerson&) override {}
    void SynchronizeAcquisition(IGroupRoot&) override {}

    QStringList Checked;
};

// Types into an edit as the user does, so that the dialog sees the change.
void Type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

class ShowCompanyDataFormTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { SetUpCompanyData(); }
    void cleanupTestCase() { TearDownGroupPrinting(); }

    // "&Spara" writes the company; "Avbryt" after a change asks question 44, and No keeps the
    // company as it was. The dialog is reached through the group model's hook.
    void savingAndCancelling_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QList<int>>("asked");
        QTest::newRow("saved") << true << 7 << u"Bergen"_qs << QList<int>{};
        QTest::newRow("cancelled, not saved") << false << 7 << u"Göteborg"_qs << QList<int>{44};
        QTest::newRow("cancelled, saved after all") << false << 6 << u"Bergen"_qs << QList<int>{44};
    }
    void savingAndCancelling()
    {
        QFETCH(bool, save);
        QFETCH(int, answer);
        QFETCH(QString, city);
        QFETCH(QList<int>, asked);
        ExampleGroup group;
        RegisterImportUi();
        group.Tv.answer = answer;
        vntest::WhenModal<TShowCompanyDataForm>([save](TShowCompanyDataForm& form) {
            Type(form.CityEdit, u"Bergen"_qs);
            (save ? form.OKButton : form.CancelButton)->click();
        });
        const bool saved = ShowCompanyDataDialog(*group.Svensk, &group.Root);
        SetShowCompanyDataDialogHook({});
        QCOMPARE(saved, city == u"Bergen");
        QCOMPARE(group.Svensk->City, city);
        QCOMPARE(group.Asked(), asked);
    }

    // In a K3 group a saved subsidiary whose acquisition the check refuses gets the dialog again;
    // its special rows go into the working copy before each showing and out before saving.
    void k3GroupShowsTheDialogUntilTheAcquisitionPasses()
    {
        ExampleGroup group;
        group.Parent->K3Mode = 1;
        RegisterImportUi();
        K3CheckDouble k3;
        QStringList special;
        TCompanyDataServices services;
        services.PutSpecialRows = [&special](TJuridicalPerson& company, TSortedAccountList&) {
            special << u"put "_qs + company.Name();
        };
        services.TakeSpecialRows = [&special](TJuridicalPerson&, TSortedAccountList&) { special << u"take"_qs; };
        services.UpdateSpecialRows = [&special](TJuridicalPerson&) { special << u"update"_qs; };
        const TCompanyDataServices previous = SetCompanyDataServices(services);
        int shown = 0;
        std::function<void(TShowCompanyDataForm&)> save = [&shown, &save](TShowCompanyDataForm& form) {
            ++shown;
            if (shown == 1) {
                Type(form.CityEdit, u"Malmo"_qs);
                vntest::WhenModal<TShowCompanyDataForm>(save);
            }
            form.OKButton->click();
        };
        vntest::WhenModal<TShowCompanyDataForm>(save);
        const bool saved = ShowCompanyDataDialog(*group.Svensk, &group.Root);
        SetCompanyDataServices(previous);
        SetShowCompanyDataDialogHook({});
        QVERIFY(saved);
        QCOMPARE(shown, 2);
        QCOMPARE(k3.Checked, (QStringList{u"Malmo"_qs, u"Malmo"_qs}));
        QCOMPARE(special, (QStringList{u"put Svensk AB"_qs, u"take"_qs, u"update"_qs, u"put Svensk AB"_qs, u"take"_qs,
                                       u"update"_qs}));
    }

    // Saving without name, id or year shows message 69 and puts the focus on the first of them
    // that is empty; the dialog stays open.
    void missingFields_data()
    {
        QTest::addColumn<QString>("emptied");
        QTest::newRow("name") << u"CompanyNameEdit"_qs;
        QTest::newRow("id") << u"JPIDEdit"_qs;
        QTest::newRow("year") << u"FinancialYearEdit"_qs;
    }
    void missingFields()
    {
        QFETCH(QString, emptied);
        ExampleGroup group;
        OpenDialog dialog(group, *group.Svensk);
        QLineEdit* edit = dialog.Form.findChild<QLineEdit*>(emptied);
        edit->setText(u"  "_qs);
        dialog.Form.PageControl1->setCurrentWidget(dialog.Form.SaldoPage);
        dialog.Form.OKButtonClick();
        QCOMPARE(group.Shown(), QList<int>{69});
        QVERIFY(dialog.Form.isVisible());
        QCOMPARE(dialog.Form.focusWidget(), edit);
        QCOMPARE(dialog.Form.PageControl1->currentWidget(), dialog.Form.BasePage);
    }

    // A subsidiary may not take the parent's id: saving says so and the dialog stays open.
    void idOfTheParentIsRefusedOnSaving()
    {
        ExampleGroup group;
        OpenDialog dialog(group, *group.Svensk);
        dialog.Form.JPIDEdit->setText(tableexample::kParentId);
        dialog.Form.OKButtonClick();
        QCOMPARE(group.Recorder.Messages, QStringList{u"0 Dette org.nr. finnes fra før!"_qs});
        QVERIFY(dialog.Form.isVisible());
        QVERIFY(dialog.Form.result() != QDialog::Accepted);
        QCOMPARE(group.Svensk->CompanyId(), kSwedishId);
    }

    // Leaving the id edit with another company's id: message 39 when it is the parent's id with
    // blanks around it, 40 otherwise; the id as loaded comes back.
    void leavingTheIdEdit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("messages");
        QTest::newRow("parent's id") << tableexample::kParentId << QList<int>{40};
        QTest::newRow("parent's id with blanks") << u" "_qs + tableexample::kParentId + u" "_qs << QList<int>{39};
        QTest::newRow("another subsidiary's id") << tableexample::kSubId << QList<int>{40};
        QTest::newRow("a free id") << u"933333333"_qs << QList<int>{};
    }
    void leavingTheIdEdit()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, messages);
        ExampleGroup group;
        OpenDialog dialog(group, *group.Svensk);
        dialog.Form.JPIDEdit->setText(typed);
        dialog.Form.JPIDEditExit();
        QCOMPARE(group.Shown(), messages);
        QCOMPARE(dialog.Form.JPIDEdit->text(), messages.isEmpty() ? typed : kSwedishId);
    }

    // An acquisition date stored as "yyyy-mm-dd" or typed by the date rules is kept and saved;
    // one that is no date is cleared on leaving the edit.
    void acquisitionDate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("stored") << u"2021-05-01"_qs << u"2021-05-01"_qs;
        QTest::newRow("typed") << u"01052021"_qs << u"01052021"_qs;
        QTest::newRow("no date") << u"31022021"_qs << QString();
    }
    void acquisitionDate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        ExampleGroup group;
        OpenDialog dialog(group, *group.Svensk);
        dialog.Form.AcquisitionDateEdit->setText(typed);
        dialog.Form.AcquisitionDateEditExit();
        QCOMPARE(dialog.Form.AcquisitionDateEdit->text(), kept);
        dialog.Form.OKButtonClick();
        QCOMPARE(dialog.Form.result(), int(QDialog::Accepted));
        dialog.Form.FinishSaving();
        QCOMPARE(group.Svensk->GetAcquisitionDate(), kept);
    }

    void aYearBecomesItsCalendarYear()
    {
        ExampleGroup group;
        OpenDialog dialog(group, *group.Svensk);
        dialog.Form.FinancialYearEdit->setText(u"2021"_qs);
        QVERIFY(dialog.Form.FinancialYearEditExit());
        QCOMPARE(dialog.Form.FinancialYearEdit->text(), u"01012021-31122021"_qs);
    }

    void share_data()
    {
        QTest::addColumn<QString>("share");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("75,5") << u"75,5"_qs << true;
        QTest::newRow("100") << u"100"_qs << true;
        QTest::newRow("101") << u"101"_qs << false;
        QTest::newRow("abc") << u"abc"_qs << false;
    }
    void share()
    {
        QFETCH(QString, share);
        QFETCH(bool, accepted);
        ExampleGroup group;
        // A typed share is checked while the acquisition analysis is off; with it on, the share
        // comes from the acquisition form.
        group.Root.SetAcquisitionActive(false);
        OpenDialog dialog(group, *group.Svensk);
        dialog.Form.ShareEdit->setText(share);
        QCOMPARE(dialog.Form.ShareEditExit(), accepted);
        QCOMPARE(group.Shown(), accepted ? QList<int>{} : QList<int>{43});
    }

    // The parent's type is fixed and it has no acquisition date; a subsidiary chooses among four.
    void parentCompanyPage()
    {
        ExampleGroup group;
        OpenDialog parent(group, *group.Parent);
        QCOMPARE(parent.Form.CompanyTypeComboBox->count(), 1);
        QCOMPARE(parent.Form.CompanyTypeComboBox->currentText(), u"Morselskap"_qs);
        QVERIFY(!parent.Form.CompanyTypeComboBox->isEnabled());
        QVERIFY(!parent.Form.AcquisitionDateEdit->isVisible());
        QVERIFY(!parent.Form.AcquisitionDateLabel->isVisible());
        QCOMPARE(parent.Form.windowTitle(), u"Mor AS - Morselskap"_qs);
        QCOMPARE(parent.Form.CompanyTypeCode(), u"MS"_qs);

        OpenDialog sub(group, *group.Svensk);
        QCOMPARE(sub.Form.CompanyTypeComboBox->count(), 4);
        QVERIFY(sub.Form.AcquisitionDateEdit->isVisible());
        QCOMPARE(sub.Form.windowTitle(), u"Svensk AB - Datterselskap"_qs);
    }

    // Type codes to list entries and back, and the type message's parameters.
    void typeCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("back");
        QTest::addColumn<int>("message");
        QTest::newRow("DS") << u"DS"_qs << 0 << u"DS"_qs << 0;
        QTest::newRow("TS") << u"TS"_qs << 1 << u"TS"_qs << 1;
        QTest::newRow("UK") << u"UK"_qs << 2 << u"UK"_qs << 2;
        QTest::newRow("none") << QString() << 3 << QString() << 3;
        QTest::newRow("MS on a subsidiary") << u"MS"_qs << 0 << u"DS"_qs << 4;
        QTest::newRow("unknown") << u"XX"_qs << 3 << QString() << -1;
    }
    void typeCodes()
    {
        QFETCH(QString, code);
        QFETCH(int, entry);
        QFETCH(QString, back);
        QFETCH(int, message);
        ExampleGroup group;
        OpenDialog dialog(group, *group.Svensk);
        dialog.Form.SelectCompanyType(code);
        QCOMPARE(dialog.Form.CompanyTypeComboBox->currentIndex(), entry);
        QCOMPARE(dialog.Form.CompanyTypeCode(), back);
        QCOMPARE(dialog.Form.ImportButton->text(),
                 code == u"UK" ? u"&Importer fra Vantrel"_qs : u"&Importer fra Harvedål"_qs);
        if (message >= 0) {
            dialog.Form.SetCompanyTypeFromMessage(message);
            QCOMPARE(dialog.Form.CompanyTypeCode(), back);
        }
    }

    // A year-end archive fills the identity and the rows, keeps the parent's rate kinds by row,
    // greys the year; saving links the company to the file.
    void importFromYearEndArchive()
    {
        ExampleGroup group;
        SetRowBalances(*group.Parent, u"NOK"_qs, {{u"Bankinnskudd"_qs, 800}});
        OpenDialog dialog(group, *group.Parent);
        dialog.Account(u"Bankinnskudd"_qs).RateKind = kRateOwn;
        group.Parent->SetAccounts(dialog.Form.WorkingAccounts());
        QTemporaryDir dir;
        const QString file = WriteYearEndFile(dir.filePath(u"mor.bks"_qs), group.Root);

        QVERIFY(dialog.Form.ImportCompanyFile(file));
        QCOMPARE(dialog.Form.CompanyNameEdit->text(), u"Ny Mor AS"_qs);
        QCOMPARE(dialog.Form.JPIDEdit->text(), u"922222222"_qs);
        QCOMPARE(dialog.Form.ClientNumberEdit->text(), u"77"_qs);
        QCOMPARE(dialog.Form.AddressEdit->text(), u"Storgata 9"_qs);
        QCOMPARE(dialog.Form.ZipcodeEdit->text(), u"5003"_qs);
        QCOMPARE(dialog.Form.CityEdit->text(), u"Bergen"_qs);
        QCOMPARE(dialog.Form.FinancialYearEdit->text(), u"01012022-31122022"_qs);
        QVERIFY(!dialog.Form.FinancialYearEdit->isEnabled());
        QCOMPARE(dialog.Form.WorkingAccounts().Count(), 2);
        QCOMPARE(dialog.Cell(u"Salgsinntekt"_qs, TAccountSaldoModel::kBalanceColumn), Nb(u"-700,00"_qs));
        QCOMPARE(dialog.Account(u"Bankinnskudd"_qs).RateKind, kRateOwn);
        // Nothing reaches the company before it is saved.
        QCOMPARE(group.Parent->Name(), u"Mor AS"_qs);
        QVERIFY(group.Parent->ConsolidatedFile.isEmpty());
        dialog.Form.FinishSaving();
        QCOMPARE(group.Parent->Name(), u"Ny Mor AS"_qs);
        QCOMPARE(group.Parent->ConsolidatedFile, file);
        QCOMPARE(group.Parent->ConsolidatedPeriod, u"01012022-31122022"_qs);
    }

    // A damaged archive is reported and changes nothing: the parent keeps its working accounts,
    // so a later "&Spara" cannot wipe them.
    void damagedArchiveChangesNothing()
    {
        ExampleGroup group;
        SetRowBalances(*group.Parent, u"NOK"_qs, {{u"Bankinnskudd"_qs, 800}});
        OpenDialog dialog(group, *group.Parent);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"skadet.bks"_qs);
        QVERIFY(vntest::WriteFileBytes(file, "PK\x03\x04 not an archive"));
        const int accounts = dialog.Form.WorkingAccounts().Count();

        QVERIFY(!dialog.Form.ImportCompanyFile(file));
        // The storage layer's own message, then the reader's naming the file.
        QVERIFY(!group.Recorder.Messages.isEmpty());
        QVERIFY2(group.Recorder.Messages.last().contains(u"skadet.bks"_qs), qPrintable(group.Recorder.Messages.last()));
        QCOMPARE(dialog.Form.CompanyNameEdit->text(), u"Mor AS"_qs);
        QVERIFY(dialog.Form.FinancialYearEdit->isEnabled());
        QCOMPARE(dialog.Form.WorkingAccounts().Count(), accounts);
        QCOMPARE(dialog.Cell(u"Bankinnskudd"_qs, TAccountSaldoModel::kBalanceColumn), Nb(u"800,00"_qs));
        dialog.Form.FinishSaving();
        int index = 0;
        QVERIFY(group.Parent->Accounts().FindById(dialog.Account(u"Bankinnskudd"_qs).Id, index));
        QCOMPARE(group.Parent->Accounts().Items(index)->Balance, 800.0);
    }
};

VN_TEST_CLASS(ShowCompanyDataFormTest);
#include "tst_ShowCompanyDataForm.moc"
