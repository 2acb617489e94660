#include "FormulaTestCore.h"

#include <QTest>

#include "common/TestSupport.h"

using namespace vn::duzo;

namespace {

// Companies with a figure, the group's sum of them, and what each company reads of that sum.
const char* const kBracketSchema = R"(duzoschema 1
form A #1 instances 1-99 {
  attribute V #2 Int
  attribute Others #3 Int calc { BG.Total - V }
  attribute Copied #4 Int
  on evCopy { set Copied = Others }
}
form G #2 {
  attribute Total #2 Int calc { sum(BA(*).V) }
  attribute Count #3 Int calc { count(BA(*)) }
}
)";

} // namespace

// The update bracket of a root (323 opens it, 324 closes it): formulas over every instance wait
// for its outermost end and are computed once there, reads and events inside it see current
// values, and the end leaves every value as the same writes without a bracket.
class TstDuzoBracket : public QObject
{
    Q_OBJECT

    std::unique_ptr<FormulaTestCore> m_core;

    FormulaTestCore& Core() { return *m_core; }
    int Begin() { return Core().Run(cmdBeginConversion, CorePath{0}); }
    int End() { return Core().Run(cmdEndConversion, CorePath{0}); }
    // Five companies made and given 10, 20, ... 50.
    void SetUpCompanies()
    {
        for (int company = 1; company <= 5; ++company) {
            QVERIFY(Core().Create("A", company));
            QVERIFY(Core().Write(QStringLiteral("0 BA %1 V").arg(company), CoreValue::MakeInteger(10 * company)));
        }
    }
    int TotalsAnnounced()
    {
        return int(Core().Notes().filter(QStringLiteral("402 0 BG 1 Total")).size());
    }

private slots:
    void init()
    {
        m_core = std::make_unique<FormulaTestCore>(QString::fromUtf8(kBracketSchema));
        QVERIFY(Core().Create("G", 1));
    }

    void theEndComputesTheGroupOnce_data()
    {
        QTest::addColumn<int>("brackets");
        QTest::addColumn<int>("announced");
        QTest::newRow("without a bracket: at every write") << 0 << 5;
        QTest::newRow("one bracket: at its end") << 1 << 1;
        QTest::newRow("nested: at the outermost end") << 2 << 1;
    }
    void theEndComputesTheGroupOnce()
    {
        QFETCH(int, brackets);
        QFETCH(int, announced);
        Core().seen.clear();
        for (int i = 0; i < brackets; ++i)
            QCOMPARE(Begin(), int(rcSuccess));
        SetUpCompanies();
        for (int i = 0; i < brackets; ++i) {
            // Until the outermost end nothing of the group is computed or announced.
            QCOMPARE(TotalsAnnounced(), brackets == 0 ? announced : 0);
            QCOMPARE(End(), int(rcSuccess));
        }
        QCOMPARE(TotalsAnnounced(), announced);
        QCOMPARE(Core().Text("0 BG 1 Total"), QString("150"));
        QCOMPARE(Core().Text("0 BG 1 Count"), QString("5"));
        for (int company = 1; company <= 5; ++company)
            QCOMPARE(Core().Read(QStringLiteral("0 BA %1 Others").arg(company)).Integer, 150 - 10 * company);
        // Closed, the next write computes the group at once again; an end too many changes nothing.
        QCOMPARE(End(), int(rcSuccess));
        QVERIFY(Core().Write("0 BA 2 V", CoreValue::MakeInteger(5)));
        QCOMPARE(Core().Text("0 BG 1 Total"), QString("135"));
        QCOMPARE(Core().Read("0 BA 1 Others").Integer, 125);
    }

    // What is read inside the bracket is what the group holds now: the group's own sum, a value
    // computed from it, and the same value copied by an event's handler.
    void readsAndEventsInsideSeeCurrentValues()
    {
        QCOMPARE(Begin(), int(rcSuccess));
        SetUpCompanies();
        QCOMPARE(Core().Read("0 BA 3 Others").Integer, 120);
        QVERIFY(Core().Write("0 BA 1 V", CoreValue::MakeInteger(110)));
        QCOMPARE(Core().Run(cmdInjectEvent, "0 BA 3", {CoreValue::MakeString("evCopy")}), int(rcSuccess));
        QCOMPARE(Core().Read("0 BA 3 Copied").Integer, 220);
        QCOMPARE(Core().Text("0 BG 1 Total"), QString("250"));
        QVERIFY(Core().Write("0 BA 2 V", CoreValue::MakeInteger(0)));
        QCOMPARE(End(), int(rcSuccess));
        QCOMPARE(Core().Text("0 BG 1 Total"), QString("230"));
        QCOMPARE(Core().Read("0 BA 3 Others").Integer, 200);
    }

    // A command that fails inside the bracket, an instance deleted in it and a root deleted with
    // its bracket open leave nothing waiting: the end, or the root's next life, is consistent.
    void failuresAndDeletionsInsideLeaveItConsistent()
    {
        QCOMPARE(Begin(), int(rcSuccess));
        SetUpCompanies();
        QCOMPARE(Core().Run(cmdSetData, "0 BA 2 V", {CoreValue::MakeString("no number")}), int(rcFailure));
        QCOMPARE(Core().Run(cmdDeleteForm, "0 BA 4"), int(rcSuccess));
        QCOMPARE(End(), int(rcSuccess));
        QCOMPARE(Core().Text("0 BG 1 Total"), QString("110"));
        QCOMPARE(Core().Text("0 BG 1 Count"), QString("4"));

        QCOMPARE(Begin(), int(rcSuccess));
        QVERIFY(Core().Write("0 BA 1 V", CoreValue::MakeInteger(1000)));
        QCOMPARE(Core().Run(cmdDeleteRoot, CorePath{0}), int(rcSuccess));
        QCOMPARE(Core().Run(cmdCreateRoot, CorePath{0}), int(rcSuccess));
        QVERIFY(Core().Create("G", 1));
        QVERIFY(Core().Create("A", 1));
        Core().seen.clear();
        QVERIFY(Core().Write("0 BA 1 V", CoreValue::MakeInteger(7)));
        // The new root has no bracket open: its sum follows at once.
        QCOMPARE(TotalsAnnounced(), 1);
        QCOMPARE(Core().Text("0 BG 1 Total"), QString("7"));
    }
};

VN_TEST_CLASS(TstDuzoBracket);
#include "tst_DuzoBracket.moc"
