/*
 * Tests the acquisition module from four sides: the text form of its row list, the external
 * functions for rates and company figures, the saved block, and the upgrade of a layout from an
 * older version. CallFunction sends a message through the function registry and reduces the answer
 * to a short text for comparison. The functions find their document through a process-wide
 * provider, so a test that calls one first installs its own root. Group messages sent during a
 * test gather in m_messages, which is emptied before each data row. SavedBlock supplies the bytes
 * that the block tests read back, cut or alter.
 */
#include "common/TestSupport.h"
#include "GroupTestSupport.h"

#include "Engines/DuzoApi/DuzoExternalFunction.h"
#include "Engines/DuzoCore/DuzoProtocol.h"
#include "group/AcquisitionModule.h"
#include "group/ConsolidationFunctions.h"
#include "group/GroupStream.h"
#include "group/LayoutFile.h"
#include "group/VnRoot.h"
#include "group/VnRowManager.h"
#include "platform/FolderRoles.h"
#include "group/RateGroups.h"

#include <QBuffer>
#include <QDir>
#include <QHash>
#include <algorithm>
#include <QTest>

using namespace vn::duzo;

namespace {

QString SourceFile(const QString& relative)
{
    // Climbs two levels from the fixtures folder, so "data/Rates.dat" is looked up beside the
    // tests folder and not among the fixtures.
    return QDir(vntest::FixturesDir()).filePath(QStringLiteral("../../") + relative);
}

// A call of an external function from instance 1 of a form, answered by the registry; the
// answer as "Nothing", "Double <x>" or "no result".
QString CallFunction(const QString& name, const std::function<void(TBinMsgArgObj&)>& arguments)
{
    TBinMsgArgObj message;
    message.Command = ntfExternalFunction;
    TBinPathObj caller;
    caller.Root = 7;
    caller.Form = 1;
    caller.Inst = 1;
    message.SetPath(&caller);
    // The function name must be added first: it takes index 0, and the arguments follow it in the
    // order the callback adds them.
    message.Params().Add().SetAsString(name);
    arguments(message);
    try {
        GetDuzoExternalFunctionManager().HandleCall(message, true);
    } catch (const Exception&) {
        // A raised exception is kept apart from an empty answer: RRMinusBR for an unknown company
        // gives "no result", while GetRate for an unknown group gives "Nothing".
        return QStringLiteral("no result");
    }
    // The answer is read from index 0, the place that held the function name before the call.
    const TBinParamObj& result = message.Params().Item(0);
    if (result.GetValueType() == vtNothing)
        return QStringLiteral("Nothing");
    if (result.GetValueType() == vtDouble)
        return QStringLiteral("Double ") + QString::number(result.GetAsDouble());
    // Any other type comes back as bare text without a type word, so an integer 0 cannot pass for
    // the expected "Double 0".
    return result.AsText();
}

// The block a fresh module writes with these two settings. The tests below use it as the good
// block and derive the older and damaged ones from it.
QByteArray SavedBlock(bool active, bool formsDisabled)
{
    grouptest::TestRoot root;
    TAcquisitionModule module(&root);
    module.SetActive(active);
    module.SetFormsDisabled(formsDisabled);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    module.SaveToStream(buffer);
    return buffer.data();
}

} // namespace

class TstAcquisitionModule : public QObject
{
    Q_OBJECT

    QStringList m_messages;
    // Holds the handler that was in force before this class. It must be put back at the end,
    // because the one installed here captures this and writes to m_messages.
    TGroupMessageHandler m_previousHandler;

private slots:
    void initTestCase()
    {
        RegisterRateXmlClasses();
        RegisterConsolidationFunctions();
        // Each message becomes tag, number and parameter with blanks between, for example "F4151 0
        // Ugyldig satsgruppe!", which is the form the getRate rows expect.
        m_previousHandler = SetGroupMessageHandler([this](const TGroupMessage& m) {
            m_messages << QStringLiteral("%1 %2 %3").arg(m.Tag).arg(m.Number).arg(m.Parameter);
        });
    }
    void cleanupTestCase()
    {
        UnregisterConsolidationFunctions();
        // Called without a file, since the tests before it pointed the rate groups at fixture and
        // temporary files.
        ResetRateGroups();
        SetGroupMessageHandler(std::move(m_previousHandler));
    }
    // Qt Test calls this before every data row too, so a row sees only the messages it caused
    // itself.
    void init() { m_messages.clear(); }

    // ---- the FMRows text ----

    void amountTexts_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("no trailing zeros") << 1234.5 << "1234.5";
        // 0.125 and 0.375 are exact in binary and therefore true ties at two decimals. 0.125 goes
        // to 0.12 and 0.375 to 0.38, both times to the even last digit.
        QTest::newRow("half down to even") << 0.125 << "0.12";
        QTest::newRow("half up to even") << 0.375 << "0.38";
        QTest::newRow("negative") << -2500.0 << "-2500";
        QTest::newRow("whole kroner, no separators") << 1234567.0 << "1234567";
        QTest::newRow("zero") << 0.0 << "0";
    }
    void amountTexts()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(TAmRowListParser::AmountText(amount), text);
    }

    void listTextReadsBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("as written") << "[(201,\"\",1,\"Investeringer i datterselskap\",[(\"\",0,0)]),(211,\"X\",1,\"Aksjekapital, overkurs\",[(\"A\",1234.5,-0.12),(\"B\",0,0)])]";
        // The same list with each quote mark doubled, as it looks inside a quoted string. An empty
        // text is then four marks instead of two.
        QTest::newRow("doubled quotes") << "[(201,\"\"\"\",1,\"\"Investeringer i datterselskap\"\",[(\"\"\"\",0,0)]),(211,\"\"X\"\",1,\"\"Aksjekapital, overkurs\"\",[(\"\"A\"\",1234.5,-0.12)])]";
        // Blanks after the commas must be skipped, and the second row has an empty amount list,
        // which is still a valid item.
        QTest::newRow("as the core writes a list") << "[(201, \"\", 1, \"Investeringer i datterselskap\", [(\"\", 0, 0)]), (211, \"X\", 1, \"Aksjekapital, overkurs\", [])]";
    }
    void listTextReadsBack()
    {
        QFETCH(QString, text);
        // Only commas between the outer items may split the text. The caption "Aksjekapital,
        // overkurs" and the nested amounts contain commas as well, yet exactly two items must come
        // out.
        const QStringList items = TAmRowListParser::SplitItems(text);
        QCOMPARE(items.size(), 2);
        TAmRows rows;
        for (const QString& item : items) {
            std::unique_ptr<TAmRow> row = TAmRowListParser::ReadItem(item);
            QVERIFY2(row, qPrintable(item));
            rows.Add(std::move(row));
        }
        QCOMPARE(rows.Find(201)->Caption, QStringLiteral("Investeringer i datterselskap"));
        QVERIFY(!rows.Find(201)->IsMultiRow());
        QCOMPARE(rows.Find(201)->RmType, quint8(1));
        QCOMPARE(rows.Find(211)->Caption, QStringLiteral("Aksjekapital, overkurs"));
        // The flag text "X" decides this, not the number of amounts: in the second data row both
        // items carry one amount, and in the third this one carries none.
        QVERIFY(rows.Find(211)->IsMultiRow());
    }

    void itemTextsAndEmptyList()
    {
        TAmRow row;
        row.Id = 212;
        row.Flags = QStringLiteral("X");
        row.RmType = 1;
        row.Caption = QStringLiteral("Annen egenkapital");
        // An unconnected row: one amount with an empty company id.
        QCOMPARE(TAmRowListParser::ItemText(row, {TAmCompanyAmount()}),
                 QStringLiteral("(212,\"X\",1,\"Annen egenkapital\",[(\"\",0,0)])"));
        // With companies, each amount is a company id and two figures, rounded as AmountText does
        // it: 0.125 is written 0.12, -0.375 is written -0.38, and 7 stays without decimals.
        QCOMPARE(TAmRowListParser::ItemText(row, {{"MS1", 1234.5, 0.125}, {"DS1", -0.375, 7}}),
                 QStringLiteral("(212,\"X\",1,\"Annen egenkapital\",[(\"MS1\",1234.5,0.12),(\"DS1\",-0.38,7)])"));
        QCOMPARE(TAmRowListParser::ListText({}), QStringLiteral("[]"));
        // An empty list must split into no items, not into one empty item that ReadItem would then
        // have to handle.
        QVERIFY(TAmRowListParser::SplitItems(QStringLiteral("[]")).isEmpty());
        // A row declared again keeps its connections and takes the new texts.
        TAmRows rows;
        auto first = std::make_unique<TAmRow>(row);
        first->Connect(TAmLayout::Balance, QStringLiteral("{G}"));
        // The same layout and GUID a second time is refused with false and adds nothing, which is
        // why the count at the end is still 1.
        QVERIFY(!first->Connect(TAmLayout::Balance, QStringLiteral("{G}")));
        rows.Add(std::move(first));
        auto again = std::make_unique<TAmRow>();
        again->Id = 212;
        again->Caption = QStringLiteral("Ny tekst");
        rows.Add(std::move(again));
        QCOMPARE(rows.Count(), 1);
        QCOMPARE(rows.Find(212)->Caption, QStringLiteral("Ny tekst"));
        QCOMPARE(int(rows.Find(212)->Connections.size()), 1);
    }

    void exportFieldsKeepTheFirstOfAPath()
    {
        TExportFields fields;
        TExportField a;
        // Words[0] is the root number and Words[3] the form instance. The loops below change only
        // Words[3] to get further distinct paths.
        a.Path.Words = {3, 5, 20, 1, -1};
        a.Address.AmRowId = 201;
        a.Address.CompanyId = QStringLiteral("DS1");
        TExportField b = a;
        b.Path.Words[0] = 4; // another root number names the same value
        b.Address.AmRowId = 212;
        QVERIFY(fields.Add(a));
        // b differs from a only in the root number, so it counts as a duplicate. The stored
        // address stays that of a, and looking up the path of b gives row 201, not 212.
        QVERIFY(!fields.Add(b));
        QCOMPARE(fields.Find(b.Path)->Address.AmRowId, 201);
        // Fields added out of order are each found by their path, and a path not added is not.
        for (const int instance : {9, 2, 7}) {
            // Copies a and gives each instance its own row id, so a lookup that lands on the wrong
            // entry shows: instance 9 has 309, 2 has 302 and 7 has 307.
            TExportField other = a;
            other.Path.Words[3] = instance;
            other.Address.AmRowId = 300 + instance;
            QVERIFY(fields.Add(other));
        }
        for (const int instance : {2, 7, 9}) {
            TValuePath path = a.Path;
            path.Words[3] = instance;
            QVERIFY(fields.Find(path));
            QCOMPARE(fields.Find(path)->Address.AmRowId, 300 + instance);
        }
        TValuePath missing = a.Path;
        // 5 lies between the stored instances 2 and 7, so a search that settles for the nearest
        // entry instead of an equal one would be caught here.
        missing.Words[3] = 5;
        QVERIFY(!fields.Find(missing));
        for (const int instance : {2, 7, 9}) {
            TValuePath path = a.Path;
            path.Words[3] = instance;
            // Takes away the fields of this instance alone. After the loop only the field of
            // instance 1 is left, so front() below can be no other.
            fields.RemoveForm(path);
        }
        fields.ReplaceCompanyId(QStringLiteral("DS1"), QStringLiteral("DS9"));
        QCOMPARE(fields.Fields().front().Address.CompanyId, QStringLiteral("DS9"));
        fields.RemoveForm(a.Path);
        QCOMPARE(fields.Count(), 0);
    }

    // ---- rates ----

    void getRate_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        const QString cases = QStringLiteral("fixture");
        const QString shipped = QStringLiteral("shipped");
        // Arguments are written with their type in front: "S:" passes a text and "I:" an integer.
        // "Gap" here and "gap" in the next row must find the same group, so case does not matter
        // in group names.
        QTest::newRow("year between two rates") << cases << QStringList{"S:Gap", "I:2020"} << "Double 0.19" << "";
        QTest::newRow("year before every rate") << cases << QStringList{"S:gap", "I:2018"} << "Double 0.19" << "";
        QTest::newRow("period below the last") << cases << QStringList{"S:Periods", "I:2020", "S:9"} << "Double 0.06" << "";
        QTest::newRow("no period") << cases << QStringList{"S:Periods", "I:2020"} << "Double 0.12" << "";
        QTest::newRow("other kind") << cases << QStringList{"S:Kinds", "I:2020", "S:B"} << "Double 0.4" << "";
        // Without a kind the answer is the 0.4 that a kind not found also gets; only the kind "a"
        // in the next row gets 0.5.
        QTest::newRow("no kind") << cases << QStringList{"S:Kinds", "I:2020"} << "Double 0.4" << "";
        QTest::newRow("its kind") << cases << QStringList{"S:Kinds", "I:2020", "S:a"} << "Double 0.5" << "";
        // The year has to arrive as an integer. The text "2020" is not converted but answered with
        // nothing and a message.
        QTest::newRow("text for the year") << cases << QStringList{"S:Gap", "S:2020"} << "Nothing"
                                           << "F4151 0 Ugyldige parametre!";
        QTest::newRow("unknown group") << cases << QStringList{"S:None", "I:2020"} << "Nothing"
                                       << "F4151 0 Ugyldig satsgruppe!";
        QTest::newRow("group without rates") << cases << QStringList{"S:Empty", "I:2020"} << "Nothing"
                                             << "F4151 0 Ugyldig satsgruppe!";
        // Unlike the wrong parameters and the unknown group above, a rate that cannot be read as a
        // number gives nothing without sending a message.
        QTest::newRow("rate that is no number") << cases << QStringList{"S:Broken", "I:2020"} << "Nothing" << "";
        // This row and the two after it read the shipped Rates.dat, so an edit to the tax rates
        // there can change the answers expected here.
        QTest::newRow("tax rate after the last year") << shipped << QStringList{"S:SKATTESATS", "I:2025"} << "Double 0.22" << "";
        QTest::newRow("tax rate in a gap") << shipped << QStringList{"S:SKATTESATS", "I:2015"} << "Double 0.27" << "";
        QTest::newRow("tax rate of its year") << shipped << QStringList{"S:skattesats", "I:2017"} << "Double 0.24" << "";
    }
    void getRate()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, arguments);
        QFETCH(QString, answer);
        QFETCH(QString, message);
        // The rate groups are shared by the whole process, so every row names its file anew and
        // does not depend on the row before it.
        ResetRateGroups(file == QLatin1String("shipped") ? SourceFile(QStringLiteral("data/Rates.dat"))
                                                         : QDir(vntest::FixturesDir()).filePath(QStringLiteral("rates/Rates.dat")));
        grouptest::TestRoot root;
        const TVnRootProvider previous = SetVnRootProvider([&root](bool) -> IGroupRoot* { return &root; });
        const QString got = CallFunction(QStringLiteral("GetRate"), [&](TBinMsgArgObj& m) {
            for (const QString& a : arguments) {
                // mid(2) drops the letter and the colon: "I:2020" is added as the integer 2020,
                // "S:2020" as the text "2020".
                if (a.startsWith(u'I'))
                    m.Params().Add().SetAsInteger(a.mid(2).toInt());
                else
                    m.Params().Add().SetAsString(a.mid(2));
            }
        });
        // Put back before the comparisons, because a failing QCOMPARE leaves the function at once
        // and the provider would keep referring to a root that is gone.
        SetVnRootProvider(previous);
        QCOMPARE(got, answer);
        // The whole list is compared, so an empty expectation also demands that no message was
        // sent.
        QCOMPARE(m_messages.join(u'|'), message);
    }

    void malformedRateFileAnswersNothing()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Rates.dat"));
        // The group and the root element are never closed, although the rate asked for, 0.1 for
        // 2020, stands complete before the break. The answer must still be nothing: a partly read
        // file is not used.
        QVERIFY(vntest::WriteFileBytes(file, "<Rates><RateGroup Name=\"X\"><Rate Year=\"2020\">0.1</Rate>"));
        ResetRateGroups(file);
        grouptest::TestRoot root;
        const TVnRootProvider previous = SetVnRootProvider([&root](bool) -> IGroupRoot* { return &root; });
        const QString got = CallFunction(QStringLiteral("GetRate"), [](TBinMsgArgObj& m) {
            m.Params().Add().SetAsString(QStringLiteral("X"));
            m.Params().Add().SetAsInteger(2020);
        });
        SetVnRootProvider(previous);
        QCOMPARE(got, QStringLiteral("Nothing"));
        // The caller only sees an empty answer, so the failure itself is checked through the flag
        // and the log line.
        QVERIFY(RateGroupsLoadFailed());
        QVERIFY(vntest::LogTexts().join(u'\n').contains(QStringLiteral("Rate groups:")));
    }

    void companyFigures()
    {
        grouptest::TestRoot root;
        TJuridicalPerson company(&root);
        company.SetCompanyId(QStringLiteral("DS1"));
        // The class given to each account decides which side of RRMinusBR it counts on.
        auto add = [&](int32_t number, double balance, uint8_t cls) {
            auto account = std::make_unique<TAccountClass>(&root);
            account->Number = number;
            account->Balance = balance;
            account->AccountClass = cls;
            company.AddAccount(std::move(account));
        };
        add(3000, -500, kAccountIncome);
        add(4000, 200, kAccountIncome);
        add(1920, 1000, kAccountBalance);
        company.Accounts().SetCurrencyDiff(12.5);
        root.Parent = &company;
        const TVnRootProvider previous = SetVnRootProvider([&root](bool) -> IGroupRoot* { return &root; });
        const auto withId = [](const QString& id) {
            // The id is captured by value, because the returned function runs after the parameter
            // of withId has gone out of scope.
            return [id](TBinMsgArgObj& m) { m.Params().Add().SetAsString(id); };
        };
        // The income accounts give -500 + 200 = -300 and the balance account 1000, so the
        // difference is -300 - 1000 = -1300.
        QCOMPARE(CallFunction(QStringLiteral("RRMinusBR"), withId(QStringLiteral("DS1"))), QStringLiteral("Double -1300"));
        QCOMPARE(CallFunction(QStringLiteral("RRMinusBR"), withId(QStringLiteral("XX"))), QStringLiteral("no result"));
        QCOMPARE(CallFunction(QStringLiteral("GetCurrencyDiff"), withId(QStringLiteral("DS1"))), QStringLiteral("Double 12.5"));
        // For an unknown company this function answers 0, where RRMinusBR above gives no result at
        // all.
        QCOMPARE(CallFunction(QStringLiteral("GetCurrencyDiff"), withId(QStringLiteral("XX"))), QStringLiteral("Double 0"));
        SetVnRootProvider(previous);
    }

    // ---- the stored block ----

    void blockRoundTrip_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("formsDisabled");
        QTest::newRow("on") << true << false;
        QTest::newRow("off, forms usable") << false << false;
        QTest::newRow("off, forms disabled") << false << true;
    }
    void blockRoundTrip()
    {
        QFETCH(bool, active);
        QFETCH(bool, formsDisabled);
        const QByteArray block = SavedBlock(active, formsDisabled);
        // The 47 bytes are 18 for the name with its length byte, 23 zero bytes, 4 for the block
        // size, and one byte for each of the two flags, Active first.
        QCOMPARE(block.size(), 47);
        // 0x11 is 17, the length of the name. The literal is written in two pieces because the A
        // would otherwise be read as a further hex digit of the escape.
        QCOMPARE(block.left(18), QByteArray("\x11" "AcquisitionModule"));
        QCOMPARE(block.mid(18, 23), QByteArray(23, '\0'));
        // The size is stored low byte first and counts the whole block: 0x2f is 47. The length 4
        // is given explicitly, since the text would otherwise end at its first zero byte.
        QCOMPARE(block.mid(41, 4), QByteArray("\x2f\x00\x00\x00", 4));

        grouptest::TestRoot root;
        TAcquisitionModule module(&root);
        // Starts from the opposite value, so the check below passes only if loading really sets
        // the flag.
        module.SetActive(!active);
        QBuffer buffer;
        buffer.setData(block);
        buffer.open(QIODevice::ReadOnly);
        module.LoadFromStream(buffer, QStringLiteral("2021.1"));
        QCOMPARE(module.Active(), active);
        QCOMPARE(module.FormsDisabled(), formsDisabled);
    }

    // A file older than the row links takes them from the shipped template's rows of the same
    // GUID; so does a file older than the gain on a sale's row for every acquisition row none of
    // its rows feeds (here: all of them); a later file keeps its own.
    void olderFileTakesTheTemplatesRowLinks_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("linked");
        QTest::newRow("before the links") << "2000.2" << true;
        QTest::newRow("with the links, before the gain's row") << "2001.1" << true;
        QTest::newRow("with the gain's row") << "2021.3" << false;
    }
    void olderFileTakesTheTemplatesRowLinks()
    {
        QFETCH(QString, version);
        QFETCH(bool, linked);
        vntest::UseBuildProgramDir();
        TVnRoot root;
        ReadLayoutFile(QDir(vn::ProgramDir()).filePath(QStringLiteral("VNMALL.001")), root, true, false, true);
        QHash<QString, qint32> template_;
        for (TVnRowManager* layout : {root.IncomeLayout(), root.BalanceLayout()})
            layout->ForEachRow([&](TRMRow* row) {
                // Placement rows and rows without a GUID are left out, because the upgrade matches
                // rows by GUID and could not find them again.
                if (auto* vnRow = dynamic_cast<TVnRMRow*>(row); vnRow && !vnRow->IsPlacementRow() && !row->GUID().isEmpty()) {
                    template_.insert(row->GUID(), vnRow->FmRowId());
                    // The link is first remembered and then cleared to -1, so the root looks like
                    // a file in which no row feeds an acquisition row.
                    vnRow->SetFmRowId(-1);
                }
            });
        // Guards against an empty test: if the template had hardly any links, comparing -1 with -1
        // would succeed whatever the upgrade does.
        QVERIFY(std::count_if(template_.begin(), template_.end(), [](qint32 id) { return id != -1; }) > 5);
        const auto previous = TAcquisitionModule::AskConnectModule;
        // Answers no in place of the usual question. The hook is static and shared by all modules,
        // so it is put back right after the upgrade.
        TAcquisitionModule::AskConnectModule = [] { return false; };
        root.GetAcquisitionModule()->UpgradeFromVersion(version);
        TAcquisitionModule::AskConnectModule = previous;
        int differing = 0;
        for (TVnRowManager* layout : {root.IncomeLayout(), root.BalanceLayout()})
            layout->ForEachRow([&](TRMRow* row) {
                auto* vnRow = dynamic_cast<TVnRMRow*>(row);
                // A linked version must restore the remembered id of each row, a later one must
                // leave -1. Differences are counted because a QCOMPARE inside the lambda would
                // only leave the lambda, not the test.
                if (vnRow && template_.contains(row->GUID()) && vnRow->FmRowId() != (linked ? template_.value(row->GUID()) : -1))
                    ++differing;
            });
        QCOMPARE(differing, 0);
    }

    void olderBlockReadsOnlyTheActiveFlag()
    {
        grouptest::TestRoot root;
        TAcquisitionModule module(&root);
        QBuffer buffer;
        // Those files wrote the header and the Active flag only.
        QByteArray block = SavedBlock(false, true).left(46);
        // The size field must agree with the shortened block. Changing its low byte from 47 to 46
        // is enough, since the other three are zero.
        block[41] = char(46);
        buffer.setData(block);
        buffer.open(QIODevice::ReadOnly);
        module.LoadFromStream(buffer, QStringLiteral("2003.2"));
        QVERIFY(!module.Active());
        // The block was saved with the forms disabled, but the byte that says so was cut off, so
        // the flag must stay false.
        QVERIFY(!module.FormsDisabled());
    }

    void damagedBlockFails_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QString>("reason");
        const QByteArray good = SavedBlock(true, false);
        // Both altered blocks keep their 47 bytes and change only the low byte of the size at
        // offset 41.
        QByteArray pastEnd = good;
        pastEnd[41] = char(60);
        QByteArray tooSmall = good;
        tooSmall[41] = char(45);
        // 44 bytes end inside the size field, which takes offsets 41 to 44. The other two rows
        // have a size that claims more than the data holds, or one that ends just before the
        // flags.
        QTest::newRow("cut short") << good.left(44) << "fewer than the 47";
        QTest::newRow("size past the end") << pastEnd << "block size 60";
        QTest::newRow("size below the fields") << tooSmall << "block size 45";
    }
    void damagedBlockFails()
    {
        QFETCH(QByteArray, block);
        QFETCH(QString, reason);
        grouptest::TestRoot root;
        TAcquisitionModule module(&root);
        // The good block says active, so the check at the end shows that a refused block has
        // changed nothing in the module.
        module.SetActive(false);
        QBuffer buffer;
        buffer.setData(block);
        buffer.open(QIODevice::ReadOnly);
        const QString raised = vntest::RaisedText([&] { module.LoadFromStream(buffer, QStringLiteral("2021.1")); });
        QVERIFY2(raised.contains(reason) && raised.contains(QStringLiteral("VnAcquisitionModuleArchiveEntry")),
                 qPrintable(raised));
        QVERIFY(!module.Active());
    }
};

VN_TEST_CLASS(TstAcquisitionModule);
#include "tst_AcquisitionModule.moc"
