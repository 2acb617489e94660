/*
 * Builds byte images of a stored currency table from small lists of currencies, loads them into a
 * fresh root's table and compares what it answers, saves and reports. A test with a _data twin
 * runs once per row of that twin, each run with its own TestRoot, so no table leaks from one run
 * to the next. Some state does outlive a run: the current LCID, the program's short version and
 * the standard file in the program folder. The saved bytes contain the short version, so a test
 * that compares them sets it first.
 */
#include "common/TestSupport.h"
#include "GroupTestSupport.h"

#include "group/CurrencyTranslationForm.h"
#include "System/Base/ZolGlobal.h"
#include "platform/FolderRoles.h"
#include "platform/FormatSettings.h"

#include <QScopeGuard>
#include <QTest>

using namespace grouptest;

namespace {

// SEK with a decimal comma, EUR with a decimal point (a table written under another locale),
// USD in units of 1, and currencies whose texts cannot be used.
std::vector<StoredCurrency> SampleCurrencies()
{
    // The three texts after the units are the closing, average and own rates, while the rate kinds
    // count average 0, closing 1, own 2. So SEK has 95 as kind 1, 96 as kind 0 and 90 as kind 2,
    // each for 100 units. A new row written in kind order would swap closing and average.
    return {
        {"Svenska kronor", "SEK", "100", "95", "96", "90"},
        {"Euro", "EUR", "100", "1150.5", "1149,25", "1100"},
        {"US dollar", "USD", "1", "10,5", "10.25", "10"},
        {"Bad units", "BDU", "abc", "1", "1", "1"},
        {"Zero units", "ZRU", "0", "1", "1", "1"},
        {"Bad rate", "BDR", "1", "1,2,3", "x", "1"},
        {"No rate", "NOR", "1", "0", "-2", "1"},
    };
}

} // namespace

class TstCurrencyTranslation : public QObject
{
    Q_OBJECT
private slots:
    void translate_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("problem");
        const int none = int(TCurrencyProblem::None);
        // The value is amount * rate / units with the amount's sign kept: 1500 * 95 / 100 = 1425.
        QTest::newRow("SEK closing, per 100") << "SEK" << 1 << 1500.0 << true << 1425.0 << none;
        QTest::newRow("SEK average, negative") << "SEK" << 0 << -2000.0 << true << -1920.0 << none;
        QTest::newRow("SEK own") << "SEK" << 2 << 1000.0 << true << 900.0 << none;
        QTest::newRow("lower-case abbreviation") << "sek" << 1 << 100.0 << true << 95.0 << none;
        // One currency mixes both separators: closing "1150.5" gives 200 * 1150.5 / 100 = 2301,
        // and average "1149,25" gives -400 * 1149.25 / 100 = -4597.
        QTest::newRow("EUR point decimals") << "EUR" << 1 << 200.0 << true << 2301.0 << none;
        QTest::newRow("EUR comma decimals, negative") << "EUR" << 0 << -400.0 << true << -4597.0 << none;
        QTest::newRow("USD units 1") << "USD" << 1 << -10.0 << true << -105.0 << none;
        QTest::newRow("zero amount") << "USD" << 0 << 0.0 << true << 0.0 << none;
        // NOK has no entry in the sample table; as the group currency it needs none and the amount
        // comes back unchanged.
        QTest::newRow("group currency is taken as it is") << "NOK" << 1 << -123.45 << true << -123.45 << none;
        // A refused translation gives the value -1. A real amount can also be -1, so callers must
        // go by Ok or Problem and not by the value.
        QTest::newRow("unknown currency") << "DKK" << 1 << 100.0 << false << -1.0 << int(TCurrencyProblem::UnknownCurrency);
        QTest::newRow("units not a number") << "BDU" << 1 << 100.0 << false << -1.0 << int(TCurrencyProblem::BadUnits);
        QTest::newRow("units zero") << "ZRU" << 1 << 100.0 << false << -1.0 << int(TCurrencyProblem::BadUnits);
        QTest::newRow("rate with two separators") << "BDR" << 1 << 100.0 << false << -1.0 << int(TCurrencyProblem::BadRate);
        QTest::newRow("rate not a number") << "BDR" << 0 << 100.0 << false << -1.0 << int(TCurrencyProblem::BadRate);
        QTest::newRow("rate zero is no rate") << "NOR" << 1 << 100.0 << false << -1.0 << int(TCurrencyProblem::NoRate);
        // Multiplied out, -100 at a rate of -2 would give a plausible 200, so the sign of the rate
        // has to be tested before any arithmetic.
        QTest::newRow("negative rate is no rate") << "NOR" << 0 << -100.0 << false << -1.0 << int(TCurrencyProblem::NoRate);
        QTest::newRow("rate kind out of range") << "SEK" << 3 << 100.0 << false << -1.0 << int(TCurrencyProblem::BadRateKind);
    }
    void translate()
    {
        QFETCH(QString, currency);
        QFETCH(int, kind);
        QFETCH(double, amount);
        TestRoot root;
        root.LoadTable(StoredTable(SampleCurrencies()));
        const TTranslationResult r = root.Table.TranslateChecked(currency, uint8_t(kind), amount);
        QTEST(r.Ok, "ok");
        QTEST(r.Value, "value");
        QTEST(int(r.Problem), "problem");
        double value = 0;
        // The short form must accept and refuse exactly what TranslateChecked does; only its
        // return value is compared here.
        QCOMPARE(root.Table.Translate(currency, uint8_t(kind), amount, value), r.Ok);
    }

    // A table written under an English locale reads the same under Norwegian settings and back.
    void decimalSeparatorDoesNotDependOnLocale()
    {
        for (int lcid : {1044, 1033, 1053}) {
            vn::FormatSettings::SetCurrentLcid(lcid);
            TestRoot root;
            root.LoadTable(StoredTable({{"Euro", "EUR", "1", "11.5", "11,5", "1"}}));
            QCOMPARE(root.Table.GetRatePerUnit("EUR", kRateClosing), 11.5);
            QCOMPARE(root.Table.GetRatePerUnit("EUR", kRateAverage), 11.5);
        }
        // The LCID is set for the whole process, so it is put back for the tests that run after
        // this one.
        vn::FormatSettings::SetCurrentLcid(1044);
    }

    void ratePerUnit_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("rate");
        // The rate is for a single unit: 95 per 100 gives 0.95. No usable rate is answered with
        // -1, which cannot be mistaken for a rate because negative ones are refused.
        QTest::newRow("SEK closing") << "SEK" << 1 << 0.95;
        QTest::newRow("USD average") << "USD" << 0 << 10.25;
        QTest::newRow("group currency") << "NOK" << 1 << 1.0;
        QTest::newRow("unknown") << "DKK" << 1 << -1.0;
        QTest::newRow("zero rate is no rate, not a divisor") << "NOR" << 1 << -1.0;
        QTest::newRow("zero units") << "ZRU" << 1 << -1.0;
    }
    void ratePerUnit()
    {
        QFETCH(QString, currency);
        QFETCH(int, kind);
        TestRoot root;
        root.LoadTable(StoredTable(SampleCurrencies()));
        QTEST(root.Table.GetRatePerUnit(currency, uint8_t(kind)), "rate");
    }

    void storedTableRoundTripsByteForByte()
    {
        const QByteArray stored = StoredTable(SampleCurrencies());
        GetZOLGlobal().SetShortVersion("2021.1"); // the main block stores the release text
        TestRoot root;
        root.LoadTable(stored);
        QVERIFY(root.Table.Valid());
        QCOMPARE(root.Table.Count(), 7);
        // The table keeps the rate as the text it was stored with, comma included. Rewriting it as
        // a number in one fixed form would break the byte comparison that follows.
        QCOMPARE(root.Table.RateText(1, kRateAverage), QStringLiteral("1149,25"));
        QCOMPARE(Bytes([&](QIODevice& d) { QVERIFY(root.Table.SaveToStream(d)); }), stored);
    }

    // The table keeps the whole version of the program that wrote it: "2021.11" is never cut to
    // "2021.1". A version of six characters or fewer keeps the field an earlier build wrote, and
    // a table an earlier build wrote reads as before.
    void storedVersionIsWhole_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("field");
        // The field is a length byte followed by the text, here 1 + 7 = 8 bytes. The literal is
        // split after the length because a hex escape takes every hex digit that follows it, so
        // "\x072021" would be read as one oversized character.
        QTest::newRow("2021.11") << "2021.11" << QByteArray("\x07" "2021.11", 8);
        QTest::newRow("2021.9") << "2021.9" << QByteArray("\x06" "2021.9", 7);
        QTest::newRow("2021.1") << "2021.1" << QByteArray("\x06" "2021.1", 7);
        QTest::newRow("2022.1.10") << "2022.1.10" << QByteArray("\x09" "2022.1.10", 10);
        // Text shorter than six characters is padded with zeros while the length byte still says
        // 4, so the field stays 1 + 6 = 7 bytes. The explicit size is needed, since a QByteArray
        // made from the bare literal would end at the first zero.
        QTest::newRow("2022") << "2022" << QByteArray("\x04" "2022\0\0", 7);
    }
    void storedVersionIsWhole()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, field);
        const QString program = GetZOLGlobal().ShortVersion();
        // A failing QCOMPARE returns from the test at once; the guard puts the program's version
        // back on that path too.
        const auto restore = qScopeGuard([program] { GetZOLGlobal().SetShortVersion(program); });
        GetZOLGlobal().SetShortVersion(version);
        TestRoot root;
        root.LoadTable(StoredTable(SampleCurrencies()));
        QVERIFY(root.Table.Valid());
        // The loaded table reports the version it was written with, not the one the program has
        // now. Only saving brings in the new one.
        QCOMPARE(root.Table.StoredVersion(), QStringLiteral("2021.1"));
        const QByteArray saved = Bytes([&](QIODevice& d) { QVERIFY(root.Table.SaveToStream(d)); });
        // The version field is compared by itself because its length varies. The rest is then
        // compared from byte 7 of the original, whose own field is 1 + 6 bytes.
        QCOMPARE(saved.left(field.size()), field);
        // What follows the version is the table an earlier build wrote, unchanged.
        QCOMPARE(saved.mid(field.size()), StoredTable(SampleCurrencies()).mid(7));
        TestRoot again;
        again.LoadTable(saved);
        QVERIFY(again.Table.Valid());
        QCOMPARE(again.Table.StoredVersion(), version);
        QCOMPARE(again.Table.Rates(), root.Table.Rates());
        QCOMPARE(again.Table.Abbreviations(), root.Table.Abbreviations());
    }

    void damagedTableIsDisabled_data()
    {
        QTest::addColumn<QByteArray>("stored");
        const QByteArray good = StoredTable(SampleCurrencies());
        QTest::newRow("flag 0") << StoredTable({}, 0);
        QTest::newRow("truncated in the rates") << good.left(good.size() - 3);
        QTest::newRow("truncated in the version") << good.left(4);
        QByteArray hugeCount = good;
        // The 7 bytes of version and 4 of flag put the count at byte 11, low byte first. Writing
        // 0x7f there turns 7 currencies into 127.
        hugeCount[11] = char(0x7f); // currency count far beyond the data
        QTest::newRow("count beyond the data") << hugeCount;
        QByteArray wrongRates = StoredTable({{"Euro", "EUR", "1", "1", "1", "1"}});
        // Rate count 2 for one currency (3 expected), with two rates following.
        const int rateCountAt = 7 + 4 + 4 + 3 * 4 + 4 + 3 + 1;
        wrongRates[rateCountAt] = 2;
        // A rate "1" takes 5 bytes, a four-byte length and one character. Dropping the last one
        // makes the data agree with the count of 2, so nothing is cut short and only the rule of
        // three rates per currency can refuse it.
        wrongRates.chop(5);
        QTest::newRow("rate count not three per currency") << wrongRates;
    }
    void damagedTableIsDisabled()
    {
        QFETCH(QByteArray, stored);
        // The log has to exist before the load, because the message is raised while the table is
        // being read.
        MessageLog log;
        TestRoot root;
        root.LoadTable(stored);
        QVERIFY(!root.Table.Valid());
        // A refused table holds one placeholder currency instead of being empty, so code that
        // shows the lists still has an entry.
        QCOMPARE(root.Table.Abbreviations(), QStringList{"ERR"});
        QCOMPARE(root.Table.Units(), QStringList{"999"});
        QCOMPARE(log.Messages.size(), size_t(1));
        QCOMPARE(log.Messages[0].Number, 10014);
        QCOMPARE(log.Messages[0].Tag, QStringLiteral("F3612"));
        double value = 0;
        QVERIFY(!root.Table.Translate("SEK", kRateClosing, 100, value));
    }

    void standardFile()
    {
        MessageLog log;
        {
            // No "Curry.dat" in the program folder: a usable document with the placeholder.
            TCurrencyTranslationForm table;
            QVERIFY(!table.Valid());
            QCOMPARE(table.Abbreviations(), QStringList{"ERR"});
            QCOMPARE(log.Messages.size(), size_t(1));
            QCOMPARE(log.Messages[0].Tag, QStringLiteral("F3610"));
            QCOMPARE(log.Messages[0].Parameter, QStringLiteral("Curry.dat"));
        }
        TestRoot root;
        root.LoadTable(StoredTable(SampleCurrencies()));
        QVERIFY(root.Table.SaveStandardFile());
        QCOMPARE(TCurrencyTranslationForm::StandardFileName(), QDir(vn::ProgramDir()).filePath("Curry.dat"));
        // Cleared so that the next check sees only messages from constructing the second form,
        // which reads the file just saved.
        log.Messages.clear();
        TCurrencyTranslationForm loaded;
        QVERIFY(log.Messages.empty());
        QVERIFY(loaded.Valid());
        QVERIFY(!loaded.IsModified());
        QCOMPARE(loaded.Abbreviations(), root.Table.Abbreviations());
        QCOMPARE(loaded.Rates(), root.Table.Rates());
        QCOMPARE(loaded.CurrentIndex(), 2); // USD is preselected

        QFile file(TCurrencyTranslationForm::StandardFileName());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Version (7 bytes), flag 1 (4 bytes) and only two bytes of the four-byte count: 13 in
        // all. The explicit length is needed because the data contains zeros.
        file.write("\x06" "2021.1\x01\x00\x00\x00\x05\x00", 13);
        file.close();
        TCurrencyTranslationForm damaged;
        QCOMPARE(log.Messages.back().Tag, QStringLiteral("F3613"));
        QVERIFY(!damaged.Valid());
    }

    void addCurrencyKeepsRateBlocksInOrder()
    {
        TestRoot root;
        root.LoadTable(StoredTable({{"A", "AAA", "1", "11", "12", "13"},
                                    {"B", "BBB", "1", "21", "22", "23"},
                                    {"C", "CCC", "1", "31", "32", "33"}}));
        // Abbreviations are compared without regard to case, so "bbb" is the existing BBB. The
        // refused call leaves the table at three currencies.
        QVERIFY(!root.Table.AddCurrency("Duplicate", "bbb", 1));
        QVERIFY(root.Table.AddCurrency("A name longer than twenty-five characters", "ddd", 100));
        // Rates lie in one block per kind, closing, average, own, with the currencies in table
        // order inside each. A fourth currency therefore adds a "1" at positions 3, 7 and 11;
        // adding all three at the end would shift the other currencies' average and own rates.
        QCOMPARE(root.Table.Rates(), (QStringList{"11", "21", "31", "1", "12", "22", "32", "1", "13", "23", "33", "1"}));
        QCOMPARE(root.Table.Names().last(), QStringLiteral("A name longer than twenty"));
        QCOMPARE(root.Table.Abbreviations().last(), QStringLiteral("DDD"));
        QVERIFY(root.Table.IsModified());
        // Reverting returns to the table as it was loaded, so the added currency goes.
        root.Table.RevertTable();
        QCOMPARE(root.Table.Count(), 3);
    }

    void assignCopiesTheTable()
    {
        TestRoot root;
        root.LoadTable(StoredTable(SampleCurrencies()));
        root.Table.TestAmount = 55;
        TCurrencyTranslationForm copy(TCurrencyTranslationForm::NoStandardFile{});
        copy.Assign(root.Table);
        QCOMPARE(copy.Rates(), root.Table.Rates());
        QVERIFY(copy.Valid());
        // The amount and rate kind used for trying out a translation are not part of the table: 55
        // stays behind in the source and the copy has its start values.
        QCOMPARE(copy.TestAmount, 0.0);
        QCOMPARE(copy.TestRateKind, uint8_t(kRateClosing));
    }
};

VN_TEST_CLASS(TstCurrencyTranslation);
#include "tst_CurrencyTranslation.moc"
