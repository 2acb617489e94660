#include "common/TestSupport.h"

#include "group/ForeignCarry.h"
#include "group/GroupStream.h"

#include <QBuffer>
#include <QTest>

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
    return carry;
}

QByteArray Saved(const TForeignCarry& carry)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    carry.SaveToStream(buffer);
    return buffer.data();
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
        QCOMPARE(carry.LastClosingRate(u"556000-0002"_qs), 0.93);
        // A record without a rate of its own answers with its currency's.
        QCOMPARE(carry.LastClosingRate(u"556000-0003"_qs), 0.88);
        QCOMPARE(carry.LastClosingRate(u"unknown"_qs), 0.0);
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
        QCOMPARE(carry.LastClosingRate(u"D1"_qs), 0.93);
        QCOMPARE(carry.Rows(u"D1"_qs)->OwnKr.value(u"{ROW-1}"_qs), 1023000.0);
        carry.RemoveCompany(u"D1"_qs);
        QVERIFY(!carry.Find(u"D1"_qs));
        QVERIFY(!carry.Rows(u"D1"_qs));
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

    void damagedEntryRefused_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown format") << 0 << QByteArray("\x07\0\0\0", 4) << u"unknown format 7"_qs;
        QTest::newRow("currency count beyond the data") << 0 << QByteArray() << u"currency count"_qs;
        QTest::newRow("cut short") << 20 << QByteArray() << u"TForeignCarry.LoadFromStream"_qs;
        // The last account's amounts cut off.
        QTest::newRow("account cut short") << 8 << QByteArray() << u"TForeignCarry.LoadFromStream"_qs;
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
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        TForeignCarry read = SampleCarry();
        read.SetClosingRateOfCurrency(u"USD"_qs, 10.5);
        const TForeignCarry before = read;
        const QString raised = vntest::RaisedText([&] { read.LoadFromStream(in); });
        QVERIFY2(raised.contains(reason), qPrintable(raised));
        QVERIFY(read == before);
    }
};

VN_TEST_CLASS(TstForeignCarry);
#include "tst_ForeignCarry.moc"
