/*
 * Checks the conversion of group documents to the program's current layouts. The first tests take
 * single decisions apart: which new row an old key stands for, which column kind takes over, and
 * what the lock codes do. Others start and end the converter, with and without a readable table.
 * layoutConversion then runs a whole old document through TVnLayoutConversion and inspects its
 * report, accounts and columns. The converter tests rely on the engine double that init installs.
 */
#include "ConversionTestSupport.h"
#include "GroupConversionTestSupport.h"

#include "group/CompanyListTestSupport.h"
#include "tables/TablesTestSupport.h"

#include "common/RecordingMessages.h"
#include "group/BalansAvsInd.h"
#include "group/CompanyList.h"
#include "group/JuridicalPerson.h"
#include "group/LayoutFile.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRoot.h"
#include "common/TestSupport.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolMessages.h"
#include "framework/TvBasic.h"
#include "import/VnConvert.h"
#include "import/VnLayoutConversion.h"
#include "tables/GridManager.h"
#include "tables/TablesLibrary.h"
#include "tables/VnGrid.h"

#include <QTemporaryDir>
#include <QTest>

using namespace convtest;

namespace {

// A group part with the inner columns given per kind as "id:caption" texts.
std::unique_ptr<TVnGroupGrid> GroupGridOf(const QMap<int, QStringList>& kinds)
{
    auto grid = std::make_unique<TVnGroupGrid>(3);
    for (auto it = kinds.begin(); it != kinds.end(); ++it) {
        auto group = std::make_unique<TVnGroupColumn>(3);
        // The kind is set on the group column and on its inner columns alike, as both carry one of
        // their own.
        group->SetKind(it.key());
        // The grid takes ownership here, so the inner columns are added through the returned
        // pointer; the moved unique_ptr is empty from now on.
        TVnGroupColumn* added = grid->AppendGroupColumn(std::move(group));
        for (const QString& column : it.value()) {
            auto inner = std::make_unique<TVnColumn>(3);
            inner->SetKind(it.key());
            // The text before the first colon is the id, the rest the caption. ":Justering"
            // therefore gives a column with an empty id.
            inner->SetId(column.section(u':', 0, 0));
            inner->SetCaption(column.section(u':', 1));
            added->AppendColumn(std::move(inner));
        }
    }
    return grid;
}

// The result is dereferenced without a null check, so the layout asked for must have a
// TGridManager as its grid manager.
TGridManager& ConvGridManager(TVnRoot& root, bool income)
{
    return *dynamic_cast<TGridManager*>((income ? root.IncomeLayout() : root.BalanceLayout())->GridManager());
}

} // namespace

class GroupConversionTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set as the converter's engine for one test at a time and replaced by a new one in init, so
    // recorded calls do not carry over.
    EngineDouble m_engine;

private slots:
    // The layouts' worksheets are the tables library's.
    void initTestCase() { RegisterTables(); }
    void init()
    {
        GetZOLGlobal().SetShortVersion(QStringLiteral("2023.1"));
        m_engine = EngineDouble();
        TConvert::SetEngine(&m_engine);
    }
    void cleanup() { TConvert::SetEngine(nullptr); }

    void rowGuids_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<bool>("income");
        QTest::addColumn<QString>("mapped");
        // The same old key leads to different rows in the two layouts, as the next row shows. The
        // income result is a sum row, marked by the "SUM" before its key.
        QTest::newRow("result key, income") << u"{5BDFAA9D-120B-11D3-A6AD-00600849A041}"_qs << true
                                            << u"SUM{C9C70D4D-1DCC-4718-9676-A973F21CC194}"_qs;
        QTest::newRow("result key, balance") << u"{5BDFAA9D-120B-11D3-A6AD-00600849A041}"_qs << false
                                             << u"{22CCADC9-BFCF-4149-9EB9-2D9674FD7ACB}"_qs;
        QTest::newRow("total sum") << u"{EE700C21-1E6F-11D3-A881-0060979EA772}"_qs << true
                                   << u"TOTALSUM{28658DE5-9089-4EE6-9E96-197EC23D676D}"_qs;
        QTest::newRow("plain") << u"{8E23A9E3-351A-11D3-8964-0060979EA15F}"_qs << false
                               << u"{ADA86776-E707-4F02-8CF8-C44152F4F884}"_qs;
        // The key of the row above in small letters. It is not found, and a key that is not found
        // gives an empty text.
        QTest::newRow("keys are case-sensitive") << u"{8e23a9e3-351a-11d3-8964-0060979ea15f}"_qs << false << u""_qs;
        QTest::newRow("unknown") << u"{00000000-0000-0000-0000-000000000001}"_qs << true << u""_qs;
    }
    void rowGuids()
    {
        QFETCH(QString, old);
        QFETCH(bool, income);
        QTEST(MapLayoutRowGuid(old, income), "mapped");
    }

    void takingOverKind_data()
    {
        QTest::addColumn<QStringList>("kindOne");
        QTest::addColumn<QStringList>("kindFour");
        QTest::addColumn<QStringList>("kindFive");
        QTest::addColumn<QStringList>("kindSix");
        QTest::addColumn<int>("kind");
        // A kind 1 column with an id is matched by id, one without an id by caption, in both cases
        // ignoring case. Kinds 4, 5 and 6 are tried in turn, and the first that is empty or has a
        // column without such a counterpart takes over.
        const QStringList ones{u"a:Eliminering"_qs, u":Justering"_qs};
        QTest::newRow("empty kind 4") << ones << QStringList{} << QStringList{u"a:x"_qs} << QStringList{} << 4;
        // "A" matches the id "a" and "justering" matches the caption of the column without id, so
        // 4 and 5 are passed over and the empty 6 is taken.
        QTest::newRow("4 and 5 all counterparts, 6 empty")
            << ones << QStringList{u"A:other"_qs} << QStringList{u"z:justering"_qs} << QStringList{} << 6;
        // The captions agree, but the kind 1 column has the id "a" and this one "b". It has no
        // counterpart, so kind 4 is taken although 5 and 6 are empty.
        QTest::newRow("a column without counterpart") << ones << QStringList{u"b:Eliminering"_qs}
                                                      << QStringList{} << QStringList{} << 4;
        // In all three kinds the single column has a counterpart, so none is left and the answer
        // is -1.
        QTest::newRow("none qualifies") << ones << QStringList{u"a:x"_qs} << QStringList{u"a:y"_qs}
                                        << QStringList{u":JUSTERING"_qs} << -1;
    }
    void takingOverKind()
    {
        QFETCH(QStringList, kindOne);
        QFETCH(QStringList, kindFour);
        QFETCH(QStringList, kindFive);
        QFETCH(QStringList, kindSix);
        auto grid = GroupGridOf({{1, kindOne}, {4, kindFour}, {5, kindFive}, {6, kindSix}});
        QTEST(ConvTakingOverKind(*grid), "kind");
    }

    void lockCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("locked");
        QTest::newRow("247 unlocks") << 247 << false;
        QTest::newRow("248 locks") << 248 << true;
    }
    void lockCodes()
    {
        QFETCH(int, code);
        const QString table = m_dir.filePath(QStringLiteral("VNCNVTAB.ARR"));
        // The lock code is the flag byte itself, a character above 127, hence the cast and the
        // count of one.
        QByteArray flags(1, char(code));
        QVERIFY(WriteTable(table, {{u"2004.1"_qs, false, {{u"A"_qs, 1, 0, {{1, 2, flags, QString(), 2}}}}}}));
        TVnConvert converter(u"2004.1"_qs, u"0"_qs, table);
        m_engine.Types.insert(2, vn::duzo::ftInt);
        TBinParamObj value;
        value.SetAsInteger(4);
        // The value starts in the opposite state, locked for 247 and unlocked for 248, so a
        // converter that ignored the code would fail both rows.
        value.SetLocked(code == 247 ? 1 : 0);
        TBinMsgArgObj message = SetDataMessage(u"A"_qs, 1, 1, value);
        QVERIFY(converter.HandleEngineNotification(1, message));
        QTEST(message.Params().Item(0).IsLocked(), "locked");
        // Joining the calls lets one search cover them all: changing the lock must not make the
        // engine record an event.
        QVERIFY(!m_engine.Calls.join(u'|').contains(u"event"_qs));
    }

    void startFailureWarnsAndRunsNothing()
    {
        QStringList shown;
        TTvMessageHooks hooks;
        // Catches the message as text instead of showing it. The lambda holds a reference to the
        // local list, so the hooks must be gone before this function returns.
        hooks.ShowByTag = [&](const QString& tag, int number, const QStringList& parameters, bool&, bool,
                              const QString&, int) {
            shown << QStringLiteral("%1 %2 %3").arg(tag).arg(number).arg(parameters.join(u'|'));
        };
        SetTvMessageHooks(hooks);
        const bool started = StartGroupConversion(u"2013.1"_qs, m_dir.filePath(u"missing.arr"_qs), u"0"_qs);
        // Reset before the checks, because a failing QVERIFY returns at once and would leave a
        // hook pointing to a dead list.
        SetTvMessageHooks({});
        QVERIFY(!started);
        QCOMPARE(shown.size(), 1);
        // Said in the program's words, naming the table and why.
        QVERIFY2(shown[0].startsWith(u"V2549 2 Kan ikke åpne filen «%1»: finnes ikke"_qs.arg(m_dir.filePath(u"missing.arr"_qs))),
                 qPrintable(shown[0]));
        QCOMPARE(GetZOLGlobal().RunningConversion(), nullptr);
        // Ending must also be possible when the start failed and no conversion is running.
        EndGroupConversion();
    }

    // An old group carried to the template's layouts: its accounts take the new rows, the one
    // on an unknown row is reported, the company gets the year's result and the file loses its name.
    void layoutConversion()
    {
        tabletest::MessageTexts texts;
        QTemporaryDir program;
        {
            TVnRoot current;
            // The new layouts are written out as the template file the conversion reads. The block
            // ends this root before the old document is built.
            ConvLayouts(current, false);
            WriteLayoutFile(current, program.filePath(u"VNMALL.001"_qs));
        }
        // Leads the program to the temporary directory with the template. It holds for the whole
        // process, so UseBuildProgramDir sets it back right after the run, before a check can
        // return early.
        qputenv("VANTREL_PROGRAM_DIR", program.path().toUtf8());
        TVnRoot root;
        ConvLayouts(root, true);
        // The balances add up to zero, 800 - 500 - 300. The 800 of account 1930 is the amount the
        // report must list later.
        root.GetCompanyList()->AddGroupCompany(grouptest::MakeCompany(
            &root, u"911111111"_qs, u"Mor AS"_qs, {{1930, 800}, {2050, -500}, {3010, -300}}, u"01012012-31122012"_qs));
        root.IncomeLayout()->PlaceAllCompanies();
        root.BalanceLayout()->PlaceAllCompanies();
        // A file name and a cleared modified flag are set so that the checks below can see the
        // conversion drop the one and raise the other.
        root.SetDocumentFileName(m_dir.filePath(u"old.vtr"_qs));
        root.SetModified(false);
        // Old income group columns: kind 1 lands in the taking-over kind (4: it is empty), kind 2 stays.
        for (const auto& [kind, id, caption] : {std::tuple{1, u"e1"_qs, u"Eliminering A"_qs},
                                                 std::tuple{2, u"j1"_qs, u"Justering B"_qs}}) {
            // The column is made with as many rows as the income table has, and it is added to the
            // income side alone. The conversion has to bring it into the balance table too.
            auto column = std::make_unique<TVnColumn>(root.IncomeLayout()->TableRowCount());
            column->SetKind(kind);
            column->SetId(id);
            column->SetCaption(caption);
            ConvGridManager(root, true).AddGroupColumn(std::move(column));
        }

        TVnLayoutConversion conversion(root);
        const QString report = conversion.Run();
        vntest::UseBuildProgramDir();

        // The account of the unknown row is listed; those of the mapped rows are not.
        const QStringList lines = report.split(u'\n', Qt::SkipEmptyParts);
        // A report line is company, old row name and amount with tabs between. It appears because
        // the account's row has no counterpart in the new layout.
        QVERIFY2(lines.contains(u"Mor AS\tUkjent rad\t800"_qs), qPrintable(report));
        QVERIFY2(lines.filter(u"Minoritet"_qs).isEmpty() && lines.filter(u"Annen egenkapital"_qs).isEmpty(), qPrintable(report));
        QVERIFY(root.DocumentFileName().isEmpty());
        QVERIFY(root.GetModified());
        QVERIFY(root.IncomeLayout()->FindRowByGuid(kConvResultRowGuid));
        QStringList accounts;
        const TSortedAccountList& list = root.GetCompanyList()->GetParentCompany()->Accounts();
        for (int i = 0; i < list.Count(); ++i)
            accounts << QStringLiteral("%1 %2 %3").arg(list.Items(i)->Id, list.Items(i)->Name).arg(list.Items(i)->Balance);
        QVERIFY2(accounts.filter(u"{ADA86776-E707-4F02-8CF8-C44152F4F884}"_qs).size() == 1, qPrintable(accounts.join(u'|')));
        // The result account is checked by key and name together, and the size of 1 also rules out
        // a second one.
        QVERIFY2(accounts.filter(kConvResultRowGuid + u" Årets resultat"_qs).size() == 1, qPrintable(accounts.join(u'|')));
        QVERIFY2(accounts.filter(u"SUM{356C5188-75F3-4C6E-AD3D-4A8065159B0F}"_qs).size() == 1, qPrintable(accounts.join(u'|')));
        QVERIFY(accounts.filter(kOldEquity).isEmpty());
        // Each old group column is in the group column of its translated kind once, in both tables.
        QCOMPARE(conversion.TakingOverKind(), 4);
        for (bool income : {true, false}) {
            const auto captions = [&](int kind) {
                QStringList list;
                // There may be no group column of the kind. The loop condition then gives an empty
                // list, so the comparison fails with a readable text instead of a crash.
                const TVnGroupColumn* group = ConvGridManager(root, income).GroupGrid().GroupColumnOfKind(kind);
                for (int i = 0; group && i < group->ColumnCount(); ++i)
                    list << QStringLiteral("%1:%2:%3").arg(group->GetColumn(i)->Id(), group->GetColumn(i)->Caption())
                                .arg(group->GetColumn(i)->Kind());
                return list;
            };
            // The old kind 1 column has become kind 4, on the column itself as well as by its
            // place. Comparing with a list of one also fails when it was added twice.
            QCOMPARE(captions(4).filter(u"Eliminering A"_qs), QStringList{u"e1:Eliminering A:4"_qs});
            QCOMPARE(captions(2).filter(u"Justering B"_qs), QStringList{u"j1:Justering B:2"_qs});
        }
    }

    void endFreesTheConverter()
    {
        const QString table = m_dir.filePath(QStringLiteral("VNCNVTAB.ARR"));
        // A table without versions is still a readable table, so the start succeeds, unlike with
        // the missing file above.
        QVERIFY(WriteTable(table, {}));
        QVERIFY(StartGroupConversion(u"2013.1"_qs, table, u"42"_qs));
        QVERIFY(GetZOLGlobal().RunningConversion());
        EndGroupConversion();
        QCOMPARE(GetZOLGlobal().RunningConversion(), nullptr);
        // The id given at the start comes back in the closing call, which shows that the converter
        // was really ended and not just unregistered.
        QVERIFY(m_engine.Calls.contains(u"end 42"_qs));
    }
};

VN_TEST_CLASS(GroupConversionTest);
#include "tst_GroupConversion.moc"
