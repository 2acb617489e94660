#include "common/TestSupport.h"

#include "group/ForeignCarry.h"
#include "group/GroupStream.h"

#include <QBuffer>
#include <QTest>

#include <limits>

namespace {

TForeignCarry SampleCarry()
{
    TForeignCarry carry;
    carry.SetClosingRateOfCurrency(u"sek"_qs, 0.88);
    carry.SetClosingRateOfCurrency(u"EUR"_qs, 11.6);
    TForeignCarryRecord datter;
    datter.Currency = u"SEK"_qs;
    datter.ClosingRate = 0.93;
    datter.AverageRate = 0.9;
    datter.PaidInKr = -440000;
    datter.PaidInOwn = -500000;
    datter.EarnedKr = -710000;
    datter.EarnedOwn = -800000;
    datter.EquityKnown = true;
    // Its equity accounts: share capital 500 000 SEK at 0,88, a fund of 10 000 at 0,88 and a row of
    // a company kept per row.
    datter.EquityAccounts.insert(u"2081"_qs, {-440000, -500000});
    datter.EquityAccounts.insert(u"2085"_qs, {-8800, -10000});
    datter.EquityAccounts.insert(u"@{ROW-3}"_qs, {-701200, -790000});
    carry.SetRecord(u"556000-0002"_qs, datter);
    // A company whose equity was not on the acquisition rows: its rates only.
    TForeignCarryRecord other;
    other.Currency = u"SEK"_qs;
    carry.SetRecord(u"556000-0003"_qs, other);
    TCarriedRows rows;
    rows.OwnKr.insert(u"{ROW-1}"_qs, 1023000);
    rows.GroupKr.insert(u"{ROW-2}"_qs, -200880.5);
    carry.SetRows(u"556000-0002"_qs, rows);
    carry.SetRows(u"556000-0001"_qs, {});
    // What its purchase eliminated of its share capital and premium rows.
    carry.SetPaidInEliminated(u"556000-0002"_qs, {{u"{ROW-4}"_qs, 70400}, {u"{ROW-5}"_qs, 35200.5}});
    return carry;
}

QByteArray Saved(const TForeignCarry& carry)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    carry.SaveToStream(buffer);
    return buffer.data();
}

using RowAmounts = QList<std::pair<QString, double>>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An entry of the current format written field by field, so that a test can put in it what the
// program's own writer never would.
struct RawEntry
{
    struct Record
    {
        QString Id, Currency;
        double Values[6]; // closing rate, average rate, paid-in kroner and own, earned kroner and own
    };
    struct Rows
    {
        QString Id;
        QList<std::pair<QString, double>> OwnKr;
    };
    QList<std::pair<QString, double>> Rates;
    QList<Record> Records;
    QList<Rows> RowsOf;
    QByteArray After;

    QByteArray Bytes() const
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        TGroupWriter w(out);
        w.WriteInt32(2);
        w.WriteInt32(int32_t(Rates.size()));
        for (const auto& [currency, rate] : Rates) {
            w.WriteString(currency);
            w.WriteDouble(rate);
        }
        w.WriteInt32(int32_t(Records.size()));
        for (const Record& record : Records) {
            w.WriteString(record.Id);
            w.WriteString(record.Currency);
            for (double value : record.Values)
                w.WriteDouble(value);
            w.WriteByte(1);
        }
        w.WriteInt32(int32_t(RowsOf.size()));
        for (const Rows& rows : RowsOf) {
            w.WriteString(rows.Id);
            w.WriteInt32(int32_t(rows.OwnKr.size()));
            for (const auto& [guid, amount] : rows.OwnKr) {
                w.WriteString(guid);
                w.WriteDouble(amount);
            }
            w.WriteInt32(0);
        }
        out.write(After);
        return out.data();
    }
};

// A sound entry: SEK at 0.9 last year, one Swedish company with its equity, one row carried.
RawEntry SoundEntry()
{
    RawEntry entry;
    entry.Rates = {{u"SEK"_qs, 0.9}, {u"EUR"_qs, 11.6}};
    entry.Records = {{u"D1"_qs, u"SEK"_qs, {0.9, 0.88, -90000, -100000, -45000, -50000}}};
    entry.RowsOf = {{u"D1"_qs, {{u"{ROW-1}"_qs, 1023000}}}};
    return entry;
}

// Reading Bytes into a carry holding Carry is refused with a message holding Reason, and the carry
// keeps what it held.
void RefusedAndKept(const QByteArray& bytes, const QString& reason, TForeignCarry carry)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    const TForeignCarry before = carry;
    const QString raised = vntest::RaisedText([&] { carry.LoadFromStream(in); });
    QVERIFY2(raised.contains(reason), qPrintable(raised));
    QVERIFY(carry == before);
}

} // namespace

// What "Nytt år" carries for the foreign companies: kept whole through the group file, asked by
// company or by currency, and a damaged entry refused without a half-read carry.
class TstForeignCarry : public QObject
{
    Q_OBJECT
private slots:
    void questions()
    {
        const TForeignCarry carry = SampleCarry();
        QCOMPARE(carry.LastClosingRate(u"556000-0002"_qs, u"SEK"_qs), 0.93);
        QCOMPARE(carry.LastClosingRate(u"556000-0002"_qs, u" sek"_qs), 0.93);
        // A record without a rate of its own answers with its currency's.
        QCOMPARE(carry.LastClosingRate(u"556000-0003"_qs, u"SEK"_qs), 0.88);
        QCOMPARE(carry.LastClosingRate(u"unknown"_qs, u"SEK"_qs), 0.88);
        QCOMPARE(carry.LastClosingRate(u"unknown"_qs, u"USD"_qs), 0.0);
        // The company made EUR since the year carried it in SEK: its SEK rate 0,93 is none of
        // EUR's; EUR's own of last year, 11,6, and none for a currency the table did not hold.
        QCOMPARE(carry.LastClosingRate(u"556000-0002"_qs, u"EUR"_qs), 11.6);
        QCOMPARE(carry.LastClosingRate(u"556000-0002"_qs, u"USD"_qs), 0.0);
        QCOMPARE(carry.LastClosingRateOfCurrency(u" Sek"_qs), 0.88);
        QCOMPARE(carry.LastClosingRateOfCurrency(u"USD"_qs), 0.0);
        QCOMPARE(carry.Find(u"556000-0002"_qs)->EquityKr(), -1150000.0);
        QCOMPARE(carry.Find(u"556000-0002"_qs)->EquityOwn(), -1300000.0);
        QVERIFY(!carry.Find(u"556000-0003"_qs)->EquityKnown);
    }

    void roundTrip()
    {
        const TForeignCarry carry = SampleCarry();
        const QByteArray bytes = Saved(carry);
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        TForeignCarry read;
        read.LoadFromStream(in);
        QVERIFY(read == carry);
        // The same carry saves to the same bytes, whatever order it was filled in.
        QCOMPARE(Saved(read), bytes);
    }

    void followsTheCompanyId()
    {
        TForeignCarry carry = SampleCarry();
        carry.RenameCompany(u"556000-0002"_qs, u"D1"_qs);
        QVERIFY(!carry.Find(u"556000-0002"_qs));
        QCOMPARE(carry.LastClosingRate(u"D1"_qs, u"SEK"_qs), 0.93);
        QCOMPARE(carry.Rows(u"D1"_qs)->OwnKr.value(u"{ROW-1}"_qs), 1023000.0);
        QCOMPARE(carry.PaidInEliminated(u"D1"_qs)->value(u"{ROW-5}"_qs), 35200.5);
        QVERIFY(!carry.PaidInEliminated(u"556000-0002"_qs));
        carry.RemoveCompany(u"D1"_qs);
        QVERIFY(!carry.Find(u"D1"_qs));
        QVERIFY(!carry.Rows(u"D1"_qs));
        QVERIFY(!carry.PaidInEliminated(u"D1"_qs));
    }

    // An entry of the first format (rates and equity, no rows) reads as it was written.
    void firstFormatReads()
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        {
            TGroupWriter w(out);
            w.WriteInt32(1);
            w.WriteInt32(1);
            w.WriteString(u"SEK"_qs);
            w.WriteDouble(0.88);
            w.WriteInt32(0);
        }
        QBuffer in;
        in.setData(out.data());
        in.open(QIODevice::ReadOnly);
        TForeignCarry read;
        read.LoadFromStream(in);
        QCOMPARE(read.LastClosingRateOfCurrency(u"SEK"_qs), 0.88);
        QVERIFY(!read.Rows(u"556000-0002"_qs));
    }

    // An entry an earlier build wrote (format 2: rates, equity and rows, no accounts) reads with
    // no account carried, so its accounts share their part's rate.
    void secondFormatReadsWithoutAccounts()
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        {
            TGroupWriter w(out);
            w.WriteInt32(2);
            w.WriteInt32(0);
            w.WriteInt32(1);
            w.WriteString(u"556000-0002"_qs);
            w.WriteString(u"SEK"_qs);
            for (double value : {0.93, 0.9, -440000.0, -500000.0, -710000.0, -800000.0})
                w.WriteDouble(value);
            w.WriteByte(1);
            w.WriteInt32(0);
        }
        QBuffer in;
        in.setData(out.data());
        in.open(QIODevice::ReadOnly);
        TForeignCarry read;
        read.LoadFromStream(in);
        const TForeignCarryRecord* record = read.Find(u"556000-0002"_qs);
        QVERIFY(record && record->EquityKnown);
        QCOMPARE(record->EarnedKr, -710000.0);
        QVERIFY(record->EquityAccounts.isEmpty());
    }

    // The elimination of the paid-in rows: an entry an earlier build wrote (format 3) carries none,
    // so the rows are shared as they stand; a damaged one is refused like the rest of the entry.
    void paidInEliminationRead_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<RowAmounts>("rows");
        QTest::addColumn<QString>("reason");
        QTest::newRow("format 3, none carried") << 3 << RowAmounts{} << QString();
        QTest::newRow("two rows") << 4 << RowAmounts{{u"{A}"_qs, 80000}, {u"{B}"_qs, 40000}}
                                  << QString();
        QTest::newRow("amount NaN") << 4 << RowAmounts{{u"{A}"_qs, kNaN}}
                                    << u"the eliminated amount of row {A} of D1 is not a figure"_qs;
        QTest::newRow("row twice") << 4 << RowAmounts{{u"{A}"_qs, 1}, {u"{A}"_qs, 2}}
                                   << u"the eliminated row {A} of D1 is written twice"_qs;
    }
    void paidInEliminationRead()
    {
        QFETCH(int, format);
        QFETCH(RowAmounts, rows);
        QFETCH(QString, reason);
        // An entry with no rates, companies, rows or accounts, then the eliminated rows of D1.
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        {
            TGroupWriter w(out);
            for (int32_t value : {format, 0, 0, 0, 0})
                w.WriteInt32(value);
            if (format >= 4) {
                w.WriteInt32(1);
                w.WriteString(u"D1"_qs);
                w.WriteInt32(int32_t(rows.size()));
                for (const auto& [guid, amount] : rows) {
                    w.WriteString(guid);
                    w.WriteDouble(amount);
                }
            }
        }
        if (!reason.isEmpty()) {
            RefusedAndKept(out.data(), reason, SampleCarry());
            return;
        }
        QBuffer in;
        in.setData(out.data());
        in.open(QIODevice::ReadOnly);
        TForeignCarry read;
        read.LoadFromStream(in);
        const QHash<QString, double>* eliminated = read.PaidInEliminated(u"D1"_qs);
        QCOMPARE(eliminated != nullptr, !rows.isEmpty());
        for (const auto& [guid, amount] : rows)
            QCOMPARE(eliminated->value(guid), amount);
    }

    void damagedEntryRefused_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown format") << 0 << QByteArray("\x07\0\0\0", 4) << u"unknown format 7"_qs;
        QTest::newRow("currency count beyond the data") << 0 << QByteArray() << u"currency count"_qs;
        QTest::newRow("cut short") << 20 << QByteArray() << u"TForeignCarry.LoadFromStream"_qs;
        // The last amount of the entry cut off (a paid-in row's elimination).
        QTest::newRow("last amount cut short") << 8 << QByteArray() << u"TForeignCarry.LoadFromStream"_qs;
    }
    void damagedEntryRefused()
    {
        QFETCH(int, cut);
        QFETCH(QByteArray, patch);
        QFETCH(QString, reason);
        QByteArray bytes = Saved(SampleCarry());
        if (!patch.isEmpty())
            bytes.replace(0, patch.size(), patch);
        else if (cut > 0)
            bytes.chop(cut);
        else
            bytes.replace(4, 4, QByteArray("\xff\xff\xff\x0f", 4));
        TForeignCarry read = SampleCarry();
        read.SetClosingRateOfCurrency(u"USD"_qs, 10.5);
        RefusedAndKept(bytes, reason, read);
    }

    // Values the program's own writer never writes are refused like a damaged structure, and the
    // carry keeps what it had: no rate that is not a figure reaches the translation.
    void damagedValueRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const auto with = [](const std::function<void(RawEntry&)>& damage) {
            RawEntry entry = SoundEntry();
            damage(entry);
            return entry.Bytes();
        };
        QTest::newRow("last year's rate inf") << with([](RawEntry& e) { e.Rates[0].second = kInf; })
                                              << u"the rate inf of SEK is not a rate a currency table holds"_qs;
        QTest::newRow("last year's rate NaN") << with([](RawEntry& e) { e.Rates[1].second = kNaN; })
                                              << u"of EUR is not a rate a currency table holds"_qs;
        // No currency costs a billion kroner a unit, nor a billionth of a krone: 1e308 and the
        // smallest double above 0 (4,9e-324) are damage, not rates.
        QTest::newRow("last year's rate 1e308") << with([](RawEntry& e) { e.Rates[0].second = 1e308; })
                                                << u"the rate 1e+308 of SEK"_qs;
        QTest::newRow("last year's rate 4,9e-324")
            << with([](RawEntry& e) { e.Rates[1].second = std::numeric_limits<double>::denorm_min(); })
            << u"of EUR is not a rate a currency table holds"_qs;
        QTest::newRow("record's closing rate 1e308")
            << with([](RawEntry& e) { e.Records[0].Values[0] = 1e308; }) << u"the rates or equity of D1"_qs;
        QTest::newRow("record's average rate 4,9e-324")
            << with([](RawEntry& e) { e.Records[0].Values[1] = std::numeric_limits<double>::denorm_min(); })
            << u"the rates or equity of D1"_qs;
        QTest::newRow("last year's rate 0") << with([](RawEntry& e) { e.Rates[0].second = 0; })
                                            << u"the rate 0 of SEK"_qs;
        QTest::newRow("last year's rate below 0") << with([](RawEntry& e) { e.Rates[0].second = -0.9; })
                                                  << u"the rate -0.9 of SEK"_qs;
        // "sek" after "SEK" would replace 0.9 by 7.5.
        QTest::newRow("currency twice in other letters")
            << with([](RawEntry& e) { e.Rates.append({u"sek"_qs, 7.5}); }) << u"the currency sek is written twice"_qs;
        QTest::newRow("currency twice with a space")
            << with([](RawEntry& e) { e.Rates.append({u" EUR"_qs, 11.6}); }) << u"is written twice"_qs;
        QTest::newRow("record's closing rate inf")
            << with([](RawEntry& e) { e.Records[0].Values[0] = kInf; }) << u"the rates or equity of D1"_qs;
        QTest::newRow("record's average rate NaN")
            << with([](RawEntry& e) { e.Records[0].Values[1] = kNaN; }) << u"the rates or equity of D1"_qs;
        QTest::newRow("record's rate below 0")
            << with([](RawEntry& e) { e.Records[0].Values[0] = -0.9; }) << u"the rates or equity of D1"_qs;
        QTest::newRow("paid-in kroner inf")
            << with([](RawEntry& e) { e.Records[0].Values[2] = kInf; }) << u"the rates or equity of D1"_qs;
        QTest::newRow("paid-in kroner NaN")
            << with([](RawEntry& e) { e.Records[0].Values[2] = kNaN; }) << u"the rates or equity of D1"_qs;
        QTest::newRow("earned own -inf")
            << with([](RawEntry& e) { e.Records[0].Values[5] = -kInf; }) << u"the rates or equity of D1"_qs;
        QTest::newRow("company twice")
            << with([](RawEntry& e) { e.Records.append(e.Records[0]); }) << u"the company D1 is written twice"_qs;
        QTest::newRow("row amount NaN")
            << with([](RawEntry& e) { e.RowsOf[0].OwnKr[0].second = kNaN; }) << u"row {ROW-1} of D1 is not a figure"_qs;
        QTest::newRow("row twice")
            << with([](RawEntry& e) { e.RowsOf[0].OwnKr.append({u"{ROW-1}"_qs, 1}); })
            << u"the row {ROW-1} of D1 is written twice"_qs;
        QTest::newRow("rows of a company twice")
            << with([](RawEntry& e) { e.RowsOf.append(e.RowsOf[0]); }) << u"the rows of D1 are written twice"_qs;
        QTest::newRow("a byte after the end")
            << with([](RawEntry& e) { e.After = QByteArray(1, '\0'); }) << u"1 bytes follow the end"_qs;
    }
    void damagedValueRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // The sound entry reads (so the damage alone is refused).
        {
            QBuffer in;
            in.setData(SoundEntry().Bytes());
            in.open(QIODevice::ReadOnly);
            TForeignCarry read;
            read.LoadFromStream(in);
            QCOMPARE(read.LastClosingRateOfCurrency(u"sek"_qs), 0.9);
            QCOMPARE(read.Find(u"D1"_qs)->PaidInKr, -90000.0);
            QCOMPARE(read.Rows(u"D1"_qs)->OwnKr.value(u"{ROW-1}"_qs), 1023000.0);
        }
        RefusedAndKept(bytes, reason, SampleCarry());
    }

    // What the carry is given it keeps as the entry may hold it, so its own save always opens
    // again: a rate that is not a figure above 0 is not known, equity that is not a figure not
    // known, a row amount that is not a figure not carried.
    void keepsOnlyWhatItOpens_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("paidInKr");
        QTest::addColumn<double>("rowKr");
        QTest::addColumn<double>("keptRate");
        QTest::addColumn<bool>("equityKnown");
        QTest::addColumn<bool>("rowKept");
        QTest::newRow("figures") << 0.9 << -90000.0 << 1000.0 << 0.9 << true << true;
        QTest::newRow("rate inf") << kInf << -90000.0 << 1000.0 << 0.0 << true << true;
        QTest::newRow("rate NaN") << kNaN << -90000.0 << 1000.0 << 0.0 << true << true;
        QTest::newRow("rate below 0") << -0.9 << -90000.0 << 1000.0 << 0.0 << true << true;
        // The bounds of a rate a currency table holds: 1e-9 and 1e9 kroner a unit are kept, what
        // lies beyond them is not known.
        QTest::newRow("rate 1e-9, the smallest kept") << 1e-9 << -90000.0 << 1000.0 << 1e-9 << true << true;
        QTest::newRow("rate 1e9, the largest kept") << 1e9 << -90000.0 << 1000.0 << 1e9 << true << true;
        QTest::newRow("rate 1,0000001e9") << 1.0000001e9 << -90000.0 << 1000.0 << 0.0 << true << true;
        QTest::newRow("rate 1e308") << 1e308 << -90000.0 << 1000.0 << 0.0 << true << true;
        QTest::newRow("rate 0,99e-9") << 0.99e-9 << -90000.0 << 1000.0 << 0.0 << true << true;
        QTest::newRow("rate 4,9e-324") << std::numeric_limits<double>::denorm_min() << -90000.0 << 1000.0 << 0.0
                                       << true << true;
        QTest::newRow("paid-in inf") << 0.9 << kInf << 1000.0 << 0.9 << false << true;
        QTest::newRow("paid-in NaN") << 0.9 << kNaN << 1000.0 << 0.9 << false << true;
        QTest::newRow("row NaN") << 0.9 << -90000.0 << kNaN << 0.9 << true << false;
    }
    void keepsOnlyWhatItOpens()
    {
        QFETCH(double, rate);
        QFETCH(double, paidInKr);
        QFETCH(double, rowKr);
        QFETCH(double, keptRate);
        QFETCH(bool, equityKnown);
        QFETCH(bool, rowKept);
        TForeignCarry carry;
        carry.SetClosingRateOfCurrency(u"SEK"_qs, rate);
        TForeignCarryRecord record;
        record.Currency = u"SEK"_qs;
        record.ClosingRate = rate;
        record.AverageRate = rate;
        record.PaidInKr = paidInKr;
        record.PaidInOwn = -100000;
        record.EquityKnown = true;
        carry.SetRecord(u"D1"_qs, record);
        TCarriedRows rows;
        rows.OwnKr.insert(u"{ROW-1}"_qs, rowKr);
        carry.SetRows(u"D1"_qs, rows);

        QCOMPARE(carry.LastClosingRateOfCurrency(u"SEK"_qs), keptRate);
        QCOMPARE(carry.LastClosingRate(u"D1"_qs, u"SEK"_qs), keptRate);
        QCOMPARE(carry.Find(u"D1"_qs)->AverageRate, keptRate);
        QCOMPARE(carry.Find(u"D1"_qs)->EquityKnown, equityKnown);
        QCOMPARE(carry.Find(u"D1"_qs)->PaidInKr, equityKnown ? -90000.0 : 0.0);
        QCOMPARE(carry.Rows(u"D1"_qs)->OwnKr.contains(u"{ROW-1}"_qs), rowKept);

        QBuffer in;
        in.setData(Saved(carry));
        in.open(QIODevice::ReadOnly);
        TForeignCarry read;
        const QString raised = vntest::RaisedText([&] { read.LoadFromStream(in); });
        QVERIFY2(raised.isEmpty(), qPrintable(raised));
        QVERIFY(read == carry);
    }

    // Only what is carried of the companies given stays: a company's record, rows and eliminated
    // rows go together, whichever of them it has; the rates of the currencies stay.
    void keepsOnlyTheCompaniesGiven()
    {
        TForeignCarry carry;
        carry.SetClosingRateOfCurrency(u"SEK"_qs, 0.9);
        TForeignCarryRecord record;
        record.Currency = u"SEK"_qs;
        record.ClosingRate = 0.9;
        TCarriedRows rows;
        rows.OwnKr.insert(u"{ROW-1}"_qs, 1000);
        const QHash<QString, double> eliminated{{u"{ROW-2}"_qs, -500}};
        // D1 has all three, D2 rows only, D3 eliminated rows only, D4 a record only.
        carry.SetRecord(u"D1"_qs, record);
        carry.SetRows(u"D1"_qs, rows);
        carry.SetPaidInEliminated(u"D1"_qs, eliminated);
        carry.SetRows(u"D2"_qs, rows);
        carry.SetPaidInEliminated(u"D3"_qs, eliminated);
        carry.SetRecord(u"D4"_qs, record);

        // D2 and D4 are not held: 2 companies left out.
        QCOMPARE(carry.KeepOnlyCompanies({u"D1"_qs, u"D3"_qs, u"D9"_qs}), 2);
        QVERIFY(carry.Find(u"D1"_qs) && carry.Rows(u"D1"_qs) && carry.PaidInEliminated(u"D1"_qs));
        QVERIFY(carry.PaidInEliminated(u"D3"_qs));
        QVERIFY(!carry.Rows(u"D2"_qs) && !carry.Find(u"D4"_qs));
        QCOMPARE(carry.LastClosingRateOfCurrency(u"SEK"_qs), 0.9);
        // Nothing more to leave out.
        QCOMPARE(carry.KeepOnlyCompanies({u"D1"_qs, u"D3"_qs}), 0);
        QCOMPARE(carry.KeepOnlyCompanies({}), 2);
        QVERIFY(!carry.IsEmpty());
        QCOMPARE(carry.LastClosingRateOfCurrency(u"SEK"_qs), 0.9);
    }
};

VN_TEST_CLASS(TstForeignCarry);
#include "tst_ForeignCarry.moc"
