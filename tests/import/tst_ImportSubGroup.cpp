/*
 * Runs the import of a sub-group, a whole group with its own layouts and notes, into another group
 * as a single company. BuildSubGroupTestGroup builds source and target from the same rows with a
 * few planted differences; the tests then import or update and read the target's company back
 * through SubGroupBalances. ImportRecorder gathers the messages given on the way, while source
 * rows without a match in the target come out through a replaceable display callback. A layout
 * needs its rows before SubGroupWorksheet, and its worksheet before it moves into the root.
 */
#include "import/ImportTestSupport.h"
#include "group/PlacementTestSupport.h"
#include "tables/TablesTestSupport.h"

#include "System/Base/storage/StorageMetaData.h"
#include "group/BalansAvsInd.h"
#include "group/CompanyList.h"
#include "group/JuridicalPerson.h"
#include "group/ResultatAvsInd.h"
#include "group/SortedAccountList.h"
#include "group/VnRoot.h"
#include "import/ImportSubGroup.h"
#include "notes/NoteDefinitions.h"
#include "notes/NoteManager.h"
#include "notes/VnNoteManager.h"

#include <QTest>

using namespace importtest;

namespace {

// Used for both the company's accounts and the worksheet's GroupTotalPeriod, so the two agree.
const QString kPeriod = QStringLiteral("01012021-31122021");

// The GUID is set by hand so that both groups can share row identities and the tests can name a
// row in their expected texts. The row is returned so it can serve as parent of further rows or be
// registered as the year's result.
template <class Row>
TRMRow* SubGroupRow(TRMRow* parent, TVnRowManager& layout, const QString& guid, const QString& caption,
                    const QString& intervals = {}, int typeIndex = 0)
{
    TRMRow* row = grouptest::AddStatementRow<Row>(parent, layout, caption, intervals, typeIndex);
    row->SetGUID(guid);
    return row;
}

// The table is sized from the layout's row count at this moment, so all rows must be added before
// the call. The grid manager comes from the table block, the grid is built on it, and only then
// are the companies placed.
void SubGroupWorksheet(TVnRowManager& layout)
{
    tabletest::TableShape table = tabletest::StandardTable(layout.TableRowCount());
    table.GroupTotalPeriod = kPeriod;
    QBuffer buffer;
    buffer.setData(tabletest::TableBlock(table));
    buffer.open(QIODevice::ReadOnly);
    layout.SetGridManager(layout.CreateGridManager(buffer, QStringLiteral("2021.1")));
    layout.BuildGrid();
    layout.PlaceAllCompanies();
}

// A group of one parent company. The sub-group (`source`) has rows the group lacks ("Annen
// inntekt" with an amount, "Renteinntekt" without) and its cost row under another GUID.
void BuildSubGroupTestGroup(TVnRoot& root, const QString& parentId, bool source)
{
    // Each account falls in the interval of one row: 3010 gives sales -1234.5, 4010 cost 400, 8010
    // other income -750, 8999 the year's result 300, 1930 bank 800 and 2050 equity -800. The
    // target's lone -100 on 3010 belongs to its own parent company and must not show in the
    // imported one.
    const std::vector<std::pair<int32_t, double>> accounts =
        source ? std::vector<std::pair<int32_t, double>>{{3010, -1234.5}, {4010, 400}, {8010, -750}, {8999, 300}, {1930, 800}, {2050, -800}}
               : std::vector<std::pair<int32_t, double>>{{3010, -100}};
    root.GetCompanyList()->AddGroupCompany(
        grouptest::MakeCompany(&root, parentId, source ? u"Datter Konsern AS"_qs : u"Mor AS"_qs, accounts, kPeriod));
    auto income = std::make_unique<TResultatAvsInd>(&root);
    TRMRow* head = SubGroupRow<TResultatRubrikRad>(income->Root(), *income, u"{I-HEAD}"_qs, u"Driftsinntekter"_qs);
    SubGroupRow<TResultatSaldoRad>(head, *income, u"{I-SALES}"_qs, u"Salgsinntekt"_qs, u"3000-3999"_qs);
    // The caption has to stay the same in both groups, since the differing GUIDs cannot tie the
    // two cost rows together.
    SubGroupRow<TResultatSaldoRad>(head, *income, source ? u"{I-COST-SUB}"_qs : u"{I-COST}"_qs, u"Varekostnad"_qs,
                                   u"4000-5999"_qs);
    // 8010 lies in 8000-8099, so the first row holds -750 and must be reported. No account lies in
    // 8100-8199, so the second totals zero and must not be.
    if (source) {
        SubGroupRow<TResultatSaldoRad>(head, *income, u"{I-OTHER}"_qs, u"Annen inntekt"_qs, u"8000-8099"_qs);
        SubGroupRow<TResultatSaldoRad>(head, *income, u"{I-ZERO}"_qs, u"Renteinntekt"_qs, u"8100-8199"_qs);
    }
    TRMRow* result = SubGroupRow<TResultatSaldoRad>(income->Root(), *income, u"{I-YR}"_qs, u"Årets resultat"_qs,
                                                    u"8900-8999"_qs);
    // Being the registered year-result row is what sets this one apart: its 300 from account 8999
    // is expected in the target as -300.
    income->SetAretsResultatRow(result);
    SubGroupWorksheet(*income);
    root.SetResultLayout(std::move(income));
    auto balance = std::make_unique<TBalansAvsInd>(&root);
    TRMRow* assets = SubGroupRow<TBalansRubrikRad>(balance->Root(), *balance, u"{B-HEAD}"_qs, u"Eiendeler"_qs);
    SubGroupRow<TBalansSaldoRad>(assets, *balance, u"{B-BANK}"_qs, u"Bank"_qs, u"1900-1959"_qs, brtOT);
    SubGroupRow<TBalansSummaRad>(assets, *balance, u"{B-SUM}"_qs, u"Sum eiendeler"_qs);
    TRMRow* equity = SubGroupRow<TBalansRubrikRad>(balance->Root(), *balance, u"{B-EQHEAD}"_qs, u"Egenkapital"_qs);
    SubGroupRow<TBalansSaldoRad>(equity, *balance, u"{B-EQUITY}"_qs, u"Aksjekapital"_qs, u"2000-2099"_qs, brtEK);
    SubGroupWorksheet(*balance);
    root.SetBalanceLayout(std::move(balance));
    // The worksheets placed the companies while each layout was still outside the root, so both
    // are placed again now that the root holds them. The local pointers are empty after the moves,
    // hence the access through the root.
    root.IncomeLayout()->PlaceAllAgain();
    root.BalanceLayout()->PlaceAllAgain();
}

// The row accounts of a company with a balance, as "GUID=balance".
QStringList SubGroupBalances(const TJuridicalPerson& company)
{
    QStringList lines;
    for (int i = 0; i < company.Accounts().Count(); ++i) {
        const TAccountClass* account = company.Accounts().Items(i);
        // Id holds the row's GUID here. A whole amount prints without decimals, so "-1234" also
        // shows that the -1234.5 was rounded on import and not merely formatted.
        if (account->Balance != 0)
            lines << account->Id + u'=' + QString::number(account->Balance);
    }
    // Sorted so that the comparison does not depend on the order in which the accounts are stored.
    lines.sort();
    return lines;
}

// A note of the sub-group's own notes, connected to the sales row.
void AddSubGroupSumNote(TVnRoot& root)
{
    TNoteManager company;
    company.SetCompanyId(u"922222222"_qs);
    company.SetCompanyName(u"Datter Konsern AS"_qs);
    company.AddChild(TNote::Create(u"{NOTE-1}"_qs, u"Salgsinntekter"_qs, u"N1"_qs));
    TNoteManager& notes = GetVnNoteManager(root)->Notes();
    notes.AttachCompanyNotes(company);
    // The cast is unchecked and holds only while the first child after the attach is a sum note.
    // The GUID is that of the row captioned "Salgsinntekt", the caption the import test later
    // looks for on the member.
    static_cast<TSumNote*>(notes.GetChild(0))->RowGuids() << u"{I-SALES}"_qs;
}

} // namespace

class ImportSubGroupTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test function, so the group files and the note
    // definitions are in place for all of them.
    void initTestCase()
    {
        tabletest::SetUpGroupFiles();
        RegisterYearbookNotes();
    }

    // Only files from version 2001.1 with the group's K3 setting come in.
    void fileChecks_data()
    {
        // The names and types here must match the QFETCH lines in fileChecks, which Qt runs once
        // for each row below.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("accSetting");
        QTest::addColumn<bool>("targetK3");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::newRow("old version") << 0 << u"2000.2"_qs << QString() << false << false << u"203 s.vtr"_qs;
        QTest::newRow("non-K3 into K3") << 0 << u"2021.1"_qs << QString() << true << false
                                        << u"0 s.vtr är en vantrol som inte är redovisad enligt K3. Nuvarande vantrols moderbolag är i K3."_qs;
        QTest::newRow("K3 into non-K3") << 0 << u"2021.1"_qs << u"K3"_qs << false << false
                                        << u"0 s.vtr är en vantrol som är redovisad enligt K3. Nuvarande vantrols moderbolag är inte "
                                           u"enligt K3."_qs;
        // Status 5 is let through just as 0 is when the version and the setting fit.
        QTest::newRow("read-only, matching") << 5 << u"2021.1"_qs << u"K3"_qs << true << true << QString();
        // The version and the setting fit the target, so it is the status alone that refuses the
        // file, and it does so without a message.
        QTest::newRow("damaged") << 1 << u"2021.1"_qs << QString() << false << false << QString();
    }
    void fileChecks()
    {
        QFETCH(int, status);
        QFETCH(QString, version);
        QFETCH(QString, accSetting);
        QFETCH(bool, targetK3);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        ImportRecorder recorder;
        TStorageMetaData metaData;
        metaData.SetMetaData(u"FileVersion"_qs, version);
        metaData.SetMetaData(u"AccSetting"_qs, accSetting);
        QCOMPARE(SubGroupFileAccepted(u"s.vtr"_qs, status, metaData, targetK3), accepted);
        // Only the first line of the first message is compared. With no message at all, value(0)
        // gives an empty string, which is what the rows without a message expect.
        QCOMPARE(recorder.Messages.value(0).section(u"\r\n"_qs, 0, 0), message);
    }

    // The totals come in rounded per row; rows the group lacks are listed when they hold an
    // amount; the sub-group's sum note joins the group's notes.
    void importsTotalsAndNotes()
    {
        ImportRecorder recorder;
        TVnRoot source, target;
        BuildSubGroupTestGroup(source, u"922222222"_qs, true);
        BuildSubGroupTestGroup(target, u"911111111"_qs, false);
        AddSubGroupSumNote(source);
        TImportSubGroupErrors shown;
        // The previous display is kept because the setting outlives this test.
        const TSubGroupErrorDisplay previous =
            SetSubGroupErrorDisplay([&shown](const TImportSubGroupErrors& errors) { shown = errors; });
        TImportSubGroup import(source, target);
        const bool imported = import.ImportCompany(u"/tmp/sub.vtr"_qs, 0, u"2021-01-01"_qs, false);
        // Put back before the first QVERIFY: a failing check returns at once, and the callback
        // would be left holding a reference to the local `shown`.
        SetSubGroupErrorDisplay(previous);
        QVERIFY(imported);
        TJuridicalPerson* company = target.GetCompanyList()->FindCompany(u"922222222"_qs);
        QVERIFY(company);
        QCOMPARE(company->Relation, u"UK"_qs);
        QCOMPARE(company->SourceFile, u"/tmp/sub.vtr"_qs);
        // -1 234.5 rounds half to even; the year-result row turns its sign; the cost row is found
        // by its caption.
        QCOMPARE(SubGroupBalances(*company),
                 (QStringList{u"{B-BANK}=800"_qs, u"{B-EQUITY}=-800"_qs, u"{I-COST}=400"_qs, u"{I-SALES}=-1234"_qs, u"{I-YR}=-300"_qs}));
        // One entry only: "Varekostnad" was matched by caption and "Renteinntekt" has no amount.
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].Caption, u"Annen inntekt"_qs);
        QCOMPARE(shown[0].Amount, -750.0);
        QCOMPARE(int(shown[0].Layout), 1);
        const TNoteManager& notes = GetVnNoteManager(target)->Notes();
        QCOMPARE(notes.GetChildCount(), 1);
        const auto* sum = dynamic_cast<const TSumNote*>(notes.GetChild(0));
        QVERIFY(sum);
        QCOMPARE(sum->GetNoteName(), u"Salgsinntekter"_qs);
        // The member carries the captions of the sub-group's rows its sum note was connected to.
        const TNote* member = FindMember(*sum, u"922222222"_qs);
        QVERIFY(member);
        QCOMPARE(member->RowCaptions(), QStringList{u"Salgsinntekt"_qs});
    }

    void companyAlreadyInGroup()
    {
        ImportRecorder recorder;
        TVnRoot source, target;
        BuildSubGroupTestGroup(source, u"911111111"_qs, true);
        BuildSubGroupTestGroup(target, u"911111111"_qs, false);
        TImportSubGroup import(source, target);
        QVERIFY(!import.ImportCompany(u"sub.vtr"_qs, 0, u"2021-01-01"_qs, false));
        QCOMPARE(recorder.Messages, QStringList{u"160 911111111"_qs});
        // The group's own company is not counted among the children, so zero means the refused
        // import added nothing.
        QCOMPARE(target.GetCompanyList()->GetChildCount(), 0);
    }

    // An update keeps the company and writes "UK" as its type once the user agrees.
    void updateOfAccountModeCompany()
    {
        ImportRecorder recorder;
        TVnRoot source, target;
        BuildSubGroupTestGroup(source, u"922222222"_qs, true);
        BuildSubGroupTestGroup(target, u"911111111"_qs, false);
        auto owned = grouptest::MakeCompany(&target, u"922222222"_qs, u"Datter"_qs, {{3010, -5}}, kPeriod);
        owned->Relation = u"DB"_qs;
        // Starts in account mode with another relation, so that the checks below can see the
        // update change both.
        owned->Accounts().SetRowMode(false);
        // The list takes over ownership; the raw pointer stays usable because the update keeps the
        // same company object.
        TJuridicalPerson* company = target.GetCompanyList()->AddCompany(std::move(owned), false, false);
        SetSubGroupErrorDisplay([](const TImportSubGroupErrors&) {});
        QVERIFY(UpdateSubGroupCompany(source, target, true, u"922222222"_qs));
        SetSubGroupErrorDisplay({});
        QCOMPARE(company->Relation, u"UK"_qs);
        QVERIFY(company->Accounts().RowMode());
        // The old -5 on 3010 is replaced by the sub-group's rounded row total, not added to it.
        QVERIFY(SubGroupBalances(*company).contains(u"{I-SALES}=-1234"_qs));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the generated .moc must be included after it, or
// its meta-object code would be missing at link time.
VN_TEST_CLASS(ImportSubGroupTest);
#include "tst_ImportSubGroup.moc"
