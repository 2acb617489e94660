#include "AcquisitionFormsSupport.h"
#include "GroupFileTestSupport.h"
#include "ImportedGroup.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "framework/QovDocument.h"
#include "group/AcquisitionEdit.h"
#include "group/AcquisitionModule.h"
#include "group/LayoutFile.h"
#include "group/ui/AcquisitionDialogs.h"
#include "shell/VnMainForm.h"
#include "tables/GridManager.h"
#include "tables/VnColumn.h"

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace shelltest;

namespace {

const QString kIncomeRow = QStringLiteral("Inntekt på investering i datterselskap");
// The subsidiary's column "Eliminering av aksjer".
constexpr int kSharesColumn = 2;

// The links of the layout's rows, by GUID.
QMap<QString, qint32> Links(TVnRowManager* layout)
{
    QMap<QString, qint32> links;
    layout->ForEachRowButCompanyRows([&](TRMRow* row) {
        if (auto* vnRow = dynamic_cast<TVnRMRow*>(row); vnRow && !vnRow->IsPlacementRow() && vnRow->FmRowId() != -1)
            links.insert(row->GUID(), vnRow->FmRowId());
    });
    return links;
}

// The template's links of the rows the group's layout has.
QMap<QString, qint32> TemplateLinks(TVnRowManager* group, TVnRowManager* shipped)
{
    const QMap<QString, qint32> all = Links(shipped);
    QMap<QString, qint32> links;
    group->ForEachRowButCompanyRows([&](TRMRow* row) {
        if (all.contains(row->GUID()))
            links.insert(row->GUID(), all.value(row->GUID()));
    });
    return links;
}

TVnRMRow* RowCaptioned(TVnRowManager* layout, const QString& caption)
{
    TVnRMRow* found = nullptr;
    layout->ForEachRowButCompanyRows([&](TRMRow* row) {
        if (!found && row->Caption() == caption)
            found = dynamic_cast<TVnRMRow*>(row);
    });
    return found;
}

// The company's cell of a group column on the row; NaN when there is none.
double Cell(TVnRowManager* layout, const QString& caption, const QString& companyId)
{
    auto* grid = dynamic_cast<TGridManager*>(layout->GridManager());
    const TVnRMRow* row = RowCaptioned(layout, caption);
    TVnGroupColumn* group = grid ? grid->GetGroupColumn(kSharesColumn) : nullptr;
    for (int c = 0; row && group && c < group->ColumnCount(); ++c)
        if (group->GetColumn(c)->Id() == companyId)
            return group->GetColumn(c)->GetCell(row->TableRowIndex())->GetValue();
    return std::nan("");
}

double Total(TVnRowManager* layout, const QString& caption)
{
    const TVnRMRow* row = RowCaptioned(layout, caption);
    return row ? layout->GridManager()->GetGroupTotal(row->TableRowIndex()) : std::nan("");
}

// The companies' own amounts on the row, before any elimination: the group total less the group
// columns' cells of every company.
double CompaniesOwn(TVnRowManager* layout, const QString& caption)
{
    const TVnRMRow* row = RowCaptioned(layout, caption);
    auto* grid = dynamic_cast<TGridManager*>(layout->GridManager());
    if (!row || !grid)
        return std::nan("");
    double eliminated = 0;
    for (int kind = 1; kind <= 6; ++kind)
        if (TVnGroupColumn* group = grid->GetGroupColumn(kind))
            for (int c = 0; c < group->ColumnCount(); ++c)
                eliminated += group->GetColumn(c)->GetCell(row->TableRowIndex())->GetValue();
    return grid->GetGroupTotal(row->TableRowIndex()) - eliminated;
}

// The sale of `change` per cent through "Nytt förvärv/avyttring"; the new form's instance.
int SellThroughTheDialog(TVnRoot& root, const QString& companyId, int change)
{
    vntest::WhenModal<TNewAcquisitionForm>([change](TNewAcquisitionForm& form) {
        form.ChangeSpin->setValue(change);
        form.OkButton->click();
    });
    return ShowNewAcquisitionDialog(root, companyId);
}

} // namespace

// A sale of shares in a group saved before the group's gain had a row of its own: the gain finds
// the row the income statement has for it, and a sale with no such row is refused rather than
// left out of the income statement.
class TstVnSaleGainRow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { RegisterFormPageLibraries(); }
    void cleanupTestCase()
    {
        UnregisterDuzoApi();
        UnregisterQovDocument();
        UnregisterGroupFileLibraries();
    }
    void init()
    {
        ResetGroupFileGlobals();
        RegisterQovDocument();
        TRootIdManager::Reset();
    }

    // The group of 2021.1 opened by today's program: its income row takes the gain's link. The
    // build that saved it made layouts before the template carried links, so none of its rows
    // feeds an acquisition row and each takes the template's link. P buys 80 % of S on 1 January for 4 000 (S's share capital 1 000,
    // other equity 3 000: goodwill 800 over five years) and sells 10 % on 1 July for 700, when S
    // has earned 300; its own gain is 700 - 10/80 x 4 000 = 200.
    //
    // The elimination column: the carrying amount of the shares sold is 0.1 x 4 300 = 430 and
    // 10/80 of the 720 of goodwill then left, 90: 520, so the group's gain is 180 and the parent's
    // 200 is reduced by 20 on the income row. The investment -4 000 + 500 = -3 500; share capital
    // 800 - 100 = 700; other equity 2 400 - 330 = 2 070; the year's result 80 + 70 of goodwill
    // amortised and the 20: 170; goodwill balances them, 3 500 - 700 - 2 070 - 170 = 560.
    // The group balance line by line: goodwill 800 - 80 - 90 - 70 = 560 and the investment
    // -3 500 on top of what the companies hold; the group's gain 180 on the income row is the
    // parent's 200 less 20.
    void earlierGroupFeedsTheSaleGain()
    {
        GroupFileMessages messages;
        auto app = TProtoPlatForm::Create<GroupFileApp>();
        GetZOLGlobal().SetShortVersion(kVnProgramVersion);
        app->ParseCommandLine({QStringLiteral("/D") + vntest::FixturesDir() + QStringLiteral("/compat/Konsern-2021.1.vtr")});
        TVnRoot* root = app->Group();
        QVERIFY2(root, qPrintable(messages.entries.join(u'\n')));
        QCOMPARE(RowCaptioned(root->IncomeLayout(), kIncomeRow)->FmRowId(), kAmSaleGainRowId);
        TVnRoot shipped;
        ReadLayoutFile(QDir(vntest::BuildProgramDir()).filePath(QStringLiteral("VNMALL.001")), shipped, true, false, true);
        QCOMPARE(Links(root->IncomeLayout()), TemplateLinks(root->IncomeLayout(), shipped.IncomeLayout()));
        QCOMPARE(Links(root->BalanceLayout()), TemplateLinks(root->BalanceLayout(), shipped.BalanceLayout()));

        TAcquisitionModule& module = *root->GetAcquisitionModule();
        module.SetActive(true);
        module.Synchronize();
        TJuridicalPerson* subsidiary = SubsidiaryWithForms(*root);
        QVERIFY(subsidiary);
        const QString s = subsidiary->CompanyId();
        QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F2 value"), 0.8));
        QVERIFY(EnterAcquisition(*root, "2010-1-1", 4000, 1000, 3000));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F23 value"), 5));
        QCOMPARE(SellThroughTheDialog(*root, s, -10), 2);
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F3 value"), 700));
        QVERIFY(DcSetString(FormField(*root, "ACQ", 2, "sid1 F1 value"), QStringLiteral("2010-7-1")));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F10 value"), 1000));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F11 value"), 3000));
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F13 value"), 300));
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F24 value")), 180.0);

        TVnRowManager* income = root->IncomeLayout();
        TVnRowManager* balance = root->BalanceLayout();
        // The elimination column; income is credit (negative) in this statement.
        QCOMPARE(Cell(income, kIncomeRow, s), 20.0);
        QCOMPARE(Cell(balance, QStringLiteral("Investeringer i datterselskap"), s), -3500.0);
        QCOMPARE(Cell(balance, QStringLiteral("Aksjekapital"), s), 700.0);
        QCOMPARE(Cell(balance, QStringLiteral("Annen egenkapital"), s), 2070.0);
        QCOMPARE(Cell(balance, QStringLiteral("Årets resultat"), s), 170.0);
        QCOMPARE(Cell(balance, QStringLiteral("Goodwill"), s), 560.0);
        // The group's lines: what the companies hold and the sale's figures.
        QCOMPARE(Total(balance, QStringLiteral("Goodwill")), CompaniesOwn(balance, QStringLiteral("Goodwill")) + 560);
        QCOMPARE(Total(balance, QStringLiteral("Investeringer i datterselskap")),
                 CompaniesOwn(balance, QStringLiteral("Investeringer i datterselskap")) - 3500);
        QCOMPARE(-(Total(income, kIncomeRow) - CompaniesOwn(income, kIncomeRow)) + 200, 180.0);
        QCOMPARE(messages.entries, QStringList());
    }

    // With no income row fed by the gain's acquisition row, "Nytt förvärv/avyttring" refuses a
    // sale and says which row to connect, as Ctrl+A on the main window reaches it; once the row
    // is connected again, the sale goes through.
    void saleWithoutGainRowRefusedInTheDialog()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        QVERIFY(EightyPercentSubsidiary(*root));
        QVERIFY(group.Run("EquityTkFormAction"));
        group.RunQueue();
        TVnRMRow* incomeRow = RowCaptioned(root->IncomeLayout(), kIncomeRow);
        QVERIFY(incomeRow);
        incomeRow->SetFmRowId(-1);
        const auto sale = [&](int change) {
            const std::optional<bool> refused = PressNewAcquisition(group, main, change);
            QVERIFY(refused);
            QCOMPARE(*refused, !group.Recorder.Messages.isEmpty());
        };
        sale(-10);
        QCOMPARE(group.Recorder.Messages, QStringList{QStringLiteral("143")});
        QVERIFY(!FormField(*root, "ACQ", 2, "sid1 F2 value").IsValid());
        incomeRow->SetFmRowId(kAmSaleGainRowId);
        sale(-10);
        QCOMPARE(group.Recorder.Messages, QStringList());
        QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F2 value")), -0.1);
    }
};

VN_TEST_CLASS(TstVnSaleGainRow);
#include "tst_VnSaleGainRow.moc"
