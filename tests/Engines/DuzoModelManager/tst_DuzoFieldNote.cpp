#include "common/TestSupport.h"

#include "Engines/DuzoModelManager/DuzoFieldNote.h"

#include <QTest>

namespace {

QString Lines(const IFieldNote& note)
{
    QStringList lines;
    for (int i = 0; i < note.ItemCount(); ++i)
        lines << note.Item(i).Text + u'=' + QString::number(note.Item(i).Value);
    return lines.join(u';');
}

} // namespace

class TstDuzoFieldNote : public QObject
{
    Q_OBJECT

private slots:
    // The worked example: quotes and "#" escaped in the texts, a comma in a line text escaped
    // again inside the lines, amounts in the scientific format, "-1" for attached.
    void textForm()
    {
        TDuzoFieldNote note(12, nullptr);
        note.SetTitle(QStringLiteral("Leie \"A\""));
        note.AddItem({QStringLiteral("Jan"), 1500});
        note.AddItem({QStringLiteral("Feb, mars"), 250.5});
        note.AddItem({QString(), 0});
        note.SetAttached(true);
        const QString text = note.AsText();
        QCOMPARE(text, QStringLiteral("(12,\"Leie #'A#'\",\"Jan, 1.50000000000000E+0003,Feb##, mars, "
                                      "2.50500000000000E+0002\",\"\",\"-1\")"));
        TDuzoFieldNote read(text);
        QCOMPARE(read.FieldNo(), 12);
        QCOMPARE(read.Title(), note.Title());
        QCOMPARE(Lines(read), QStringLiteral("Jan=1500;Feb, mars=250.5"));
        QVERIFY(read.Comment().isEmpty());
        QVERIFY(read.Attached());
        QCOMPARE(read.AsText(), text);
    }

    void amounts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("negative") << -0.125 << QStringLiteral("-1.25000000000000E-0001");
        QTest::newRow("zero") << 0.0 << QStringLiteral(" 0.00000000000000E+0000");
        QTest::newRow("large") << 1.5e12 << QStringLiteral(" 1.50000000000000E+0012");
    }
    void amounts()
    {
        QFETCH(double, value);
        QTEST(DuzoNoteAmountText(value), "text");
    }

    // A text without its flag part goes along as attached; "#" and quotes in title and comment
    // survive; an unreadable field number is 0; a last text without amount is dropped.
    void olderAndOddTexts()
    {
        TDuzoFieldNote old(QStringLiteral("(7,\"Gammel\",\"x, 2.00000000000000E+0000\",\"Merk\")"));
        QVERIFY(old.Attached());
        QCOMPARE(old.FieldNo(), 7);
        QCOMPARE(old.Comment(), QStringLiteral("Merk"));
        QCOMPARE(Lines(old), QStringLiteral("x=2"));

        TDuzoFieldNote odd(0, nullptr);
        odd.SetTitle(QStringLiteral("#1 \"sitat\" ##"));
        odd.SetComment(QStringLiteral("a#b\"c"));
        TDuzoFieldNote back(odd.AsText());
        QCOMPARE(back.Title(), odd.Title());
        QCOMPARE(back.Comment(), odd.Comment());
        QVERIFY(!back.Attached());

        TDuzoFieldNote dropped(QStringLiteral("(x,\"T\",\"a, 1.0E+0000,b\",\"\",\"0\")"));
        QCOMPARE(dropped.FieldNo(), 0);
        QCOMPARE(Lines(dropped), QStringLiteral("a=1"));
        // An empty note has no text form.
        QVERIFY(TDuzoFieldNote(3, nullptr).AsText().isEmpty());
    }
};

VN_TEST_CLASS(TstDuzoFieldNote);
#include "tst_DuzoFieldNote.moc"
