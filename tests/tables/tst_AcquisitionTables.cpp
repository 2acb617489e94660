/*
 * Exercises the acquisition module against a small group of one parent and one subsidiary. Data
 * travels both ways: company facts and row amounts are read from the layouts into the module's
 * base form, and the export form's field values are written into the subsidiary's column of the
 * balance and income tables. The setup before each test rebuilds the application, root, layouts,
 * schema and one export form, and the teardown undoes it, so a test may change ids, rows or forms
 * freely. The helpers look rows up by caption and columns by company id, which is why those
 * strings must match the ones used when the group is built.
 */
#include "common/TestSupport.h"
#include "TablesTestSupport.h"
#include "framework/FrameworkTestSupport.h"
#include "group/CompanyListTestSupport.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoApi/DuzoBridges.h"
#include "Engines/DuzoApi/DuzoExternalFunction.h"
#include "Engines/DuzoCore/DuzoProtocol.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "group/AcquisitionModule.h"
#include "group/BalansAvsInd.h"
#include "group/CompanyList.h"
#include "group/ConsolidationFunctions.h"
#include "group/ResultatAvsInd.h"
#include "group/VnDcApi.h"
#include "group/VnGlo.h"
#include "group/VnRoot.h"
#include "System/Base/ZolSettings.h"

#include <QDir>
#include <QTest>

using namespace tabletest;

namespace acqtabletest {

const QString kMor = QStringLiteral("911111111");
const QString kDatter = QStringLiteral("922222222");


// Making the application open a TVnRoot is what allows the static_cast on the result of
// OpenNewRoot in init.
class GroupApp : public frametest::TestApp
{
public:
    std::unique_ptr<TProtoRoot> CreateRoot() override { return std::make_unique<TVnRoot>(); }
};

// Call this after the layout's rows are added, because the table is shaped from the row count at
// that moment. The table is read from a byte buffer, as a stored one would be, and needs its grid
// manager set before the grid is built and the companies placed.
void OpenSheet(TVnRowManager& layout)
{
    TableShape table = StandardTable(layout.TableRowCount());
    // The column's id is the subsidiary's company id; Cell finds the column by comparing against
    // it.
    table.Groups[2].Inner = {ColumnShape{kDatter, QStringLiteral("Datter"), 2, {}}};
    QBuffer buffer;
    buffer.setData(TableBlock(table));
    buffer.open(QIODevice::ReadOnly);
    layout.SetGridManager(layout.CreateGridManager(buffer, QStringLiteral("2021.1")));
    layout.BuildGrid();
    layout.PlaceAllCompanies();
}

// An fmRowId of -1 leaves the row unconnected, as Aksjekapital and Varekostnad start out.
// Connected rows carry the number that the form's rows refer to, for example 201 for the
// investment row.
TVnRMRow* AddRow(TRMRow* parent, TVnRowManager& layout, const QString& caption, const QString& intervals, int type,
                 int fmRowId, bool balance)
{
    TRMRow* row = balance ? grouptest::AddStatementRow<TBalansSaldoRad>(parent, layout, caption, intervals, type)
                          : grouptest::AddStatementRow<TResultatSaldoRad>(parent, layout, caption, intervals, type);
    // The cast is unchecked, so both row classes created above must derive from TVnRMRow.
    auto* vnRow = static_cast<TVnRMRow*>(row);
    vnRow->SetFmRowId(fmRowId);
    return vnRow;
}

// A parent owning one subsidiary, with the acquisition rows 201 and 301 connected.
void BuildAcquisitionGroup(TVnRoot& root)
{
    TCompanyList* list = root.GetCompanyList();
    // Each company's accounts balance, with debits positive and credits negative: for the parent
    // 1000 + 200 - 1200 = 0 and -500 + 500 = 0. Keep that when adding an account.
    list->AddGroupCompany(grouptest::MakeCompany(&root, kMor, QStringLiteral("Mor AS"),
                                                 {{1310, 1000}, {1920, 200}, {2000, -1200}, {3000, -500}, {4000, 500}},
                                                 QStringLiteral("01012021-31122021")));
    list->AddOwnedCompany(grouptest::MakeCompany(&root, kDatter, QStringLiteral("Datter AS"),
                                                 {{1920, 300}, {2000, -300}, {3000, -200}, {4000, 200}},
                                                 QStringLiteral("01012021-31122021")),
                          false);
    auto balance = std::make_unique<TBalansAvsInd>(&root);
    TRMRow* assets = grouptest::AddStatementRow<TBalansRubrikRad>(balance->Root(), *balance, QStringLiteral("Eiendeler"));
    // The interval 1300-1399 catches the parent's account 1310 with 1000 and nothing of the
    // subsidiary, which gives the amounts 1000 and 0 expected for row 201.
    AddRow(assets, *balance, QStringLiteral("Investeringer i datterselskap"), QStringLiteral("1300-1399"), brtAT, 201, true);
    AddRow(assets, *balance, QStringLiteral("Bankinnskudd"), QStringLiteral("1900-1999"), brtOT, 259, true);
    TRMRow* equity = grouptest::AddStatementRow<TBalansRubrikRad>(balance->Root(), *balance, QStringLiteral("Egenkapital"));
    AddRow(equity, *balance, QStringLiteral("Aksjekapital"), QStringLiteral("2000-2099"), brtEK, -1, true);
    // The sheet is opened while this function still holds the layout; after the move on the next
    // line the local pointer is null.
    OpenSheet(*balance);
    root.SetBalanceLayout(std::move(balance));

    auto income = std::make_unique<TResultatAvsInd>(&root);
    TRMRow* revenue = grouptest::AddStatementRow<TResultatRubrikRad>(income->Root(), *income, QStringLiteral("Driftsinntekter"));
    AddRow(revenue, *income, QStringLiteral("Salgsinntekt"), QStringLiteral("3000-3999"), 0, 301, false);
    AddRow(revenue, *income, QStringLiteral("Varekostnad"), QStringLiteral("4000-4999"), 0, -1, false);
    OpenSheet(*income);
    root.SetResultLayout(std::move(income));
}

// Gives the first row with the caption, or null when there is none. The walk runs on after a
// match, so the test on found is what keeps a later duplicate from replacing it. Tests use the
// result directly and so need a caption that exists.
TVnRMRow* RowOf(TVnRowManager* layout, const QString& caption)
{
    TVnRMRow* found = nullptr;
    layout->ForEachRowButCompanyRows([&](TRMRow* row) {
        if (!found && row->Caption() == caption)
            found = dynamic_cast<TVnRMRow*>(row);
    });
    return found;
}

// The subsidiary's kind-2 cell on the layout row with that caption; NaN without one.
double Cell(TVnRowManager* layout, const QString& caption, const QString& companyId = kDatter)
{
    // A missing grid, column or row ends in NaN rather than 0, so a comparison with an expected
    // 0.0 can't succeed just because the lookup failed.
    auto* grid = dynamic_cast<TGridManager*>(layout->GridManager());
    const TVnGroupColumn* group = grid ? grid->GetGroupColumn(2) : nullptr;
    const TVnRMRow* row = RowOf(layout, caption);
    for (int i = 0; group && row && i < group->ColumnCount(); ++i)
        if (group->GetColumn(i)->Id() == companyId)
            return group->GetColumn(i)->GetCell(row->TableRowIndex())->GetValue();
    return std::nan("");
}

// The prefix takes in the comma after the number, so a search for 20 does not stop at the item of
// row 201. An id that is absent gives an empty string.
QString ItemOf(const QString& rows, int id)
{
    for (const QString& item : TAmRowListParser::SplitItems(rows))
        if (item.startsWith(QStringLiteral("(%1,").arg(id)))
            return item;
    return {};
}

} // namespace acqtabletest

using namespace acqtabletest;

class TstAcquisitionTables : public QObject
{
    Q_OBJECT

    std::unique_ptr<GroupApp> m_app;
    // A plain pointer to the root opened by m_app; cleanup clears it before the application is
    // released.
    TVnRoot* m_root = nullptr;
    std::unique_ptr<TVnDcApi> m_api;
    QStringList m_messages;
    TGroupMessageHandler m_previous;

    TAcquisitionModule& Module() { return *m_root->GetAcquisitionModule(); }
    // A field that can't be found reads as "missing", so a failed comparison shows the cause.
    // Dates come back in their raw form, such as <<2021-1-1>>, because the name is tried before
    // the text.
    QString BasText(const char* name)
    {
        TValuePath field;
        if (!DcChildPath(Module().BasPath(), QLatin1String(name), field))
            return QStringLiteral("missing");
        // Encoded values and dates as their raw text, others as text.
        const QString raw = DcGetName(field);
        return raw.isEmpty() ? DcGetText(field) : raw;
    }
    // The path is looked up anew at each call and points at instance 1 of TEXP, the one init
    // creates.
    TValuePath ExportForm()
    {
        TValuePath path;
        DcFindFormPath(m_root->RootId(), QStringLiteral("TEXP"), 1, path);
        return path;
    }
    TValuePath FieldOf(const QString& child)
    {
        TValuePath path;
        DcChildPath(ExportForm(), child, path);
        return path;
    }

private slots:
    void initTestCase()
    {
        SetUpGroupFiles();
        RegisterConsolidationFunctions();
    }
    void cleanupTestCase()
    {
        UnregisterConsolidationFunctions();
        TZOLSettings::FreeInstance();
    }

    void init()
    {
        m_messages.clear();
        // Messages are recorded by number instead of being shown, and the replaced handler is kept
        // so that cleanup can put it back.
        m_previous = SetGroupMessageHandler([this](const TGroupMessage& m) { m_messages << QString::number(m.Number); });
        TRootIdManager::Reset();
        const QString bas = QString::fromUtf8(vntest::FileBytes(QDir(vntest::FixturesDir()).filePath(QStringLiteral("../../forms/BAS/form.dzs"))));
        // Both form definitions are joined under a single header line and loaded before the module
        // is switched on and creates its forms.
        DuzoInProcessCore(GetDuzoInterface(0))->LoadSchemaText(QStringLiteral("duzoschema 1\n") + bas + vntest::FixtureText(QStringLiteral("acquisition/TEXP.dzs")));
        SetQovDocumentCreator([](int id, std::uint8_t mode, const QString& name) {
            return std::make_unique<frametest::TestQovDocument>(id, mode, name);
        });
        m_app = TProtoPlatForm::Create<GroupApp>();
        m_root = static_cast<TVnRoot*>(m_app->OpenNewRoot());
        int rootId = m_root->RootId();
        TRootIdManager::CreateRoot(QString(), rootId);
        m_app->SetCurrentRoot(m_root->RootId());
        // The lambda captures the test object and reads m_root when called, so it follows the
        // current root; cleanup removes it before m_root is cleared.
        SetVnRootProvider([this](bool) -> IGroupRoot* { return m_root; });
        m_api = std::make_unique<TVnDcApi>();
        // The group must exist before the module is switched on and synchronized, and the
        // subsidiary before a form can be created for it. Applying the fields last gives the tests
        // a table that is already filled.
        BuildAcquisitionGroup(*m_root);
        Module().SetActive(true);
        Module().Synchronize();
        QVERIFY(Module().CreateForm(kDatter, QStringLiteral("TEXP"), 1).IsValid());
        Module().ApplyExportFields();
    }
    void cleanup()
    {
        // Teardown runs against the order of setup: the api object goes first, then the provider
        // that hands out the root, then the application. The message handler is restored last, so
        // messages sent during teardown still reach this object.
        m_api.reset();
        SetVnRootProvider({});
        m_root = nullptr;
        m_app.reset();
        SetQovDocumentCreator({});
        FreeDuzoInterface();
        FreeVnGlo();
        SetGroupMessageHandler(std::move(m_previous));
    }

    void baseFormHoldsTheGroupFactsAndTheRowAmounts()
    {
        QCOMPARE(BasText("CompanyName"), QStringLiteral("Mor AS"));
        QCOMPARE(BasText("FYearStart"), QStringLiteral("<<2021-1-1>>"));
        QCOMPARE(BasText("PeriodStop"), QStringLiteral("<<2021-12-31>>"));
        const QString rows = BasText("FMRows");
        // Each company entry holds its id, the layout amount and the account amount. The
        // subsidiary is listed with zeros although it has no account in the row's interval.
        QCOMPARE(ItemOf(rows, 201), QStringLiteral("(201,\"\",1,\"Investeringer i datterselskap\",[(\"911111111\",1000,1000),(\"922222222\",0,0)])"));
        // Declared but connected to no layout row.
        QCOMPARE(ItemOf(rows, 211), QStringLiteral("(211,\"X\",1,\"Innskutt egenkapital\",[(\"\",0,0)])"));
        // The goodwill row of the analysis is connected to nothing here.
        QVERIFY(m_messages.contains(QStringLiteral("406")));
    }

    // Under the balance sheet's change-sign setting only the equity and liability rows show
    // reversed amounts; the account amount follows the layout amount's sign, row by row.
    void accountAmountFollowsTheLayoutSign()
    {
        m_root->BalanceLayout()->SetChangeSign(true);
        // Connecting the equity row to 211 gives that row amounts to report: account 2000 holds
        // -1200 and -300, shown reversed as 1200 and 300, while the asset row keeps its 1000.
        RowOf(m_root->BalanceLayout(), QStringLiteral("Aksjekapital"))->SetFmRowId(211);
        Module().RecalculateRows();
        const QString rows = BasText("FMRows");
        QCOMPARE(ItemOf(rows, 201), QStringLiteral("(201,\"\",1,\"Investeringer i datterselskap\",[(\"911111111\",1000,1000),(\"922222222\",0,0)])"));
        QCOMPARE(ItemOf(rows, 211), QStringLiteral("(211,\"X\",1,\"Innskutt egenkapital\",[(\"911111111\",1200,1200),(\"922222222\",300,300)])"));
    }

    void exportFieldsFillTheSubsidiaryColumns()
    {
        // No account holds 1234 or 77; those amounts arrive through the export form's fields,
        // which init has already applied.
        QCOMPARE(Cell(m_root->BalanceLayout(), QStringLiteral("Investeringer i datterselskap")), 1234.0);
        // An income-statement field is stored negated.
        QCOMPARE(Cell(m_root->ResultLayout(), QStringLiteral("Salgsinntekt")), -500.0);
        // Row 211 reaches no layout row: nothing is written until one is connected.
        QCOMPARE(Cell(m_root->BalanceLayout(), QStringLiteral("Aksjekapital")), 0.0);
        // The new connection takes effect in RecalculateRows, without another call to
        // ApplyExportFields.
        RowOf(m_root->BalanceLayout(), QStringLiteral("Aksjekapital"))->SetFmRowId(211);
        Module().RecalculateRows();
        QCOMPARE(Cell(m_root->BalanceLayout(), QStringLiteral("Aksjekapital")), 77.0);
    }

    void changedValueAndRowReachTheTable()
    {
        // Setting the form field is enough here; the test makes no call to apply the fields, so
        // the change has to reach the cell by itself.
        QVERIFY(DcSetInteger(FieldOf(QStringLiteral("sid1 F1 value")), 2000));
        QCOMPARE(Cell(m_root->BalanceLayout(), QStringLiteral("Investeringer i datterselskap")), 2000.0);
        // A new "fmRow" clears the old cell and fills the new one.
        QVERIFY(DcSetInteger(FieldOf(QStringLiteral("sid1 F1 fmRow")), 259));
        // 259 is the number BuildAcquisitionGroup gave the bank row, so the 2000 moves there and
        // the investment cell falls back to 0.
        QCOMPARE(Cell(m_root->BalanceLayout(), QStringLiteral("Investeringer i datterselskap")), 0.0);
        QCOMPARE(Cell(m_root->BalanceLayout(), QStringLiteral("Bankinnskudd")), 2000.0);
    }

    void moduleOffWritesNothing()
    {
        Module().SetActive(false);
        // The form takes the 999 while the table keeps 1234, even after the explicit call to apply
        // the fields.
        QVERIFY(DcSetInteger(FieldOf(QStringLiteral("sid1 F1 value")), 999));
        Module().ApplyExportFields();
        QCOMPARE(Cell(m_root->BalanceLayout(), QStringLiteral("Investeringer i datterselskap")), 1234.0);
        // Back on, every field is written again.
        Module().SetActive(true);
        QCOMPARE(Cell(m_root->BalanceLayout(), QStringLiteral("Investeringer i datterselskap")), 999.0);
        QVERIFY(GetVnGlo().RefreshAcquisition);
    }

    void companyEventsReachTheForms()
    {
        // 25: the accounts were edited, the form learns the company's currency.
        QVERIFY(DcSetString(FieldOf(QStringLiteral("CompanyCurrency")), QStringLiteral("X")));
        // The currency field was overwritten with X just before, so a match afterwards shows that
        // the event refreshed it.
        TbcAccountsChangedRec edited{kDatter};
        TBroadcast::Send(m_root, kbcAccountsEdited, &edited);
        QCOMPARE(DcGetText(FieldOf(QStringLiteral("CompanyCurrency"))),
                 m_root->FindCompany(kDatter)->GetCurrency());

        // 2: a new company id reaches the form and the export fields.
        const QString newId = QStringLiteral("944444444");
        m_root->FindCompany(kDatter)->SetCompanyId(newId);
        QCOMPARE(DcGetText(FieldOf(QStringLiteral("CompanyId"))), newId);
        for (const TExportField& field : Module().ExportFields().Fields())
            QCOMPARE(field.Address.CompanyId, newId);

        // 16: a company about to be deleted takes its forms and their export fields along.
        m_root->GetCompanyList()->RemoveOwnedCompany(newId);
        // The removal above uses the new id, since the company is no longer known by the old one.
        QVERIFY(!DcFormExists(m_root->RootId(), QStringLiteral("TEXP"), 1));
        QCOMPARE(Module().ExportFields().Count(), 0);
        QVERIFY(GetVnGlo().RefreshAcquisition);
    }

    // The forms' "TaBortFormular" deletes every instance of the form the company holds.
    void deleteFormFunctionRemovesEveryInstance()
    {
        // With the instance from init this makes three. The form name is spelled texp, TEXP and
        // Texp in this test, so creation and deletion both have to ignore case.
        QVERIFY(Module().CreateForm(kDatter, QStringLiteral("texp"), 2).IsValid());
        QVERIFY(Module().CreateForm(kDatter, QStringLiteral("TEXP"), 3).IsValid());
        QCOMPARE(m_root->FindCompany(kDatter)->Forms().Count(), 3);
        // Creating forms may already have raised the flag, so it is lowered to make the last check
        // speak for the deletion alone.
        GetVnGlo().RefreshAcquisition = false;
        TBinMsgArgObj message;
        message.Command = vn::duzo::ntfExternalFunction;
        TBinPathObj caller;
        caller.Root = m_root->RootId();
        caller.Form = 9;
        caller.Inst = 1;
        message.SetPath(&caller);
        // The parameters go in the order function name, form name, company id.
        message.Params().Add().SetAsString(QStringLiteral("TaBortFormular"));
        message.Params().Add().SetAsString(QStringLiteral("Texp"));
        message.Params().Add().SetAsString(kDatter);
        GetDuzoExternalFunctionManager().HandleCall(message, true);
        // The first parameter went in as the function's name and comes back as the result, which
        // here has no value.
        QCOMPARE(message.Params().Item(0).GetValueType(), int(vn::duzo::vtNothing));
        QCOMPARE(m_root->FindCompany(kDatter)->Forms().Count(), 0);
        for (int instance : {1, 2, 3})
            QVERIFY(!DcFormExists(m_root->RootId(), QStringLiteral("TEXP"), instance));
        QCOMPARE(Module().ExportFields().Count(), 0);
        QVERIFY(GetVnGlo().RefreshAcquisition);
    }
};

VN_TEST_CLASS(TstAcquisitionTables);
#include "tst_AcquisitionTables.moc"
