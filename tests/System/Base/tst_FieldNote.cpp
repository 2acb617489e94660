/*
 * Checks the binary stream format of TFieldNote and the rules for emptying and copying a note.
 * NoteBytes builds the expected or damaged streams independently of the class under test, so an
 * error made alike in saving and loading cannot cancel itself out. Save and Load pass the bytes
 * through a QBuffer, and Lines turns the items into one string for comparison.
 */
#include "common/TestSupport.h"

#include "System/Base/FieldNote.h"

#include <QBuffer>
#include <QTest>
#include <QtEndian>
#include <cstring>

namespace {

// Note streams written byte by byte from the format.
class NoteBytes
{
public:
    // A stream starts with the version in a single byte; the calls chained after it must follow
    // the order of the format.
    explicit NoteBytes(int version) { m_b.append(char(version)); }
    // Numbers are stored in four bytes, lowest byte first, whatever the byte order of the machine.
    NoteBytes& Int(qint32 v)
    {
        char raw[4];
        qToLittleEndian(v, raw);
        m_b.append(raw, 4);
        return *this;
    }
    // A text is its length in bytes followed by the bytes, with no terminator.
    NoteBytes& Text(const QByteArray& s)
    {
        Int(qint32(s.size()));
        m_b.append(s);
        return *this;
    }
    // memcpy takes over the bit pattern of the double without converting the number, and the eight
    // bytes are then written lowest first.
    NoteBytes& Amount(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        char raw[8];
        qToLittleEndian(bits, raw);
        m_b.append(raw, 8);
        return *this;
    }
    const QByteArray& Data() const { return m_b; }

private:
    QByteArray m_b;
};

QByteArray Save(const TFieldNote& note)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    note.SaveToStream(buffer);
    return buffer.data();
}

void Load(TFieldNote& note, const QByteArray& data)
{
    QBuffer buffer;
    // QBuffer accepts new data only while it is closed, so setData has to come before open.
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    note.LoadFromStream(buffer);
}

QString Lines(const TFieldNote& note)
{
    QStringList lines;
    for (int i = 0; i < note.ItemCount(); ++i)
        lines << note.Item(i).Text + u'=' + QString::number(note.Item(i).Value);
    return lines.join(u' ');
}

} // namespace

class TstFieldNote : public QObject
{
    Q_OBJECT

private slots:
    // The stream keeps title, comment, caption and lines in order, in 8-bit text; the attached
    // mark is not stored.
    void roundTrip()
    {
        TFieldNote note;
        note.SetTitle(QStringLiteral("Avstemming"));
        note.SetComment(QStringLiteral("Sjekket mot kontoutskrift\r\nÅpen post"));
        note.SetCaption(QStringLiteral("Balanse"));
        note.SetAttached(true);
        note.AddItem({QStringLiteral("Bank"), 1250.75});
        note.AddItem({QStringLiteral("Kasse"), -3});
        const QByteArray data = Save(note);
        // Å takes one byte, C5, in the stream. The escape ends there because the p that follows is
        // not a hexadecimal digit.
        QCOMPARE(data, NoteBytes(2)
                           .Text("Avstemming")
                           .Text("Sjekket mot kontoutskrift\r\n\xC5pen post")
                           .Text("Balanse")
                           .Int(2)
                           .Text("Bank")
                           .Amount(1250.75)
                           .Text("Kasse")
                           .Amount(-3)
                           .Data());
        // The saved note was attached and this one starts detached, so the last check shows that
        // loading does not set the mark.
        TFieldNote read;
        Load(read, data);
        QCOMPARE(read.Comment(), note.Comment());
        QCOMPARE(Lines(read), QStringLiteral("Bank=1250.75 Kasse=-3"));
        QVERIFY(!read.Attached());
    }

    // Older versions keep texts and whole-number amounts in two lists; later versions read the
    // current layout. Lines read are appended to those the note has.
    void versions_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("lines");
        // Title "T", a comment of length 0 and a caption of length -1, which must be read as empty
        // and replace the caption the note had.
        const auto head = [](int version) {
            return NoteBytes(version).Text("T").Text(QByteArray()).Int(-1);
        };
        // Texts and amounts are paired by position: a with 100 and b with -5. Each list has its
        // own count.
        QTest::newRow("version 1") << head(1).Int(2).Text("a").Text("b").Int(2).Int(100).Int(-5).Data()
                                   << QStringLiteral("old=1 a=100 b=-5");
        // With one text and two amounts, the longer list decides the number of lines, and the
        // second line gets an empty text.
        QTest::newRow("version 0, an amount without text")
            << head(0).Int(1).Text("a").Int(2).Int(7).Int(8).Data() << QStringLiteral("old=1 a=7 =8");
        QTest::newRow("version 3") << head(3).Int(1).Text("x").Amount(0.5).Data() << QStringLiteral("old=1 x=0.5");
    }
    void versions()
    {
        QFETCH(QByteArray, data);
        TFieldNote note;
        note.SetCaption(QStringLiteral("replaced"));
        note.AddItem({QStringLiteral("old"), 1});
        Load(note, data);
        QCOMPARE(note.Title(), QStringLiteral("T"));
        QCOMPARE(note.Caption(), QString());
        QTEST(Lines(note), "lines");
    }

    // A line count the stream cannot hold, or a stream that ends early, is a read error.
    void damagedStreams_data()
    {
        QTest::addColumn<QByteArray>("data");
        // A million lines are announced but no byte follows, so the count must not be trusted as
        // it stands.
        QTest::newRow("line count beyond the stream") << NoteBytes(2).Text("T").Text("").Text("").Int(1000000).Data();
        // The text of the line is complete, but the eight bytes of its amount are absent.
        QTest::newRow("cut in a line") << NoteBytes(2).Text("T").Text("").Text("").Int(1).Text("x").Data();
        QTest::newRow("text longer than the stream") << NoteBytes(2).Int(50).Data();
    }
    void damagedStreams()
    {
        QFETCH(QByteArray, data);
        TFieldNote note;
        // Only the start of the message is compared, so the test fixes where the error is reported
        // and leaves the rest of the wording free.
        QVERIFY(vntest::RaisedText([&] { Load(note, data); }).startsWith(QStringLiteral("TFieldNote.LoadFromStream")));
    }

    // Empty means no title, no line and no comment; caption and attached mark do not count.
    // Clear keeps the attached mark; Assign copies it.
    void emptyClearAssign()
    {
        TFieldNote note;
        note.SetCaption(QStringLiteral("Balanse"));
        note.SetAttached(true);
        QVERIFY(note.IsEmpty());
        note.AddItem({QStringLiteral("x"), 1});
        QVERIFY(!note.IsEmpty());
        TFieldNote copy;
        copy.Assign(note);
        QVERIFY(copy.Attached());
        // Caption and lines are joined without a separator, so "Balanse" and "x=1" give
        // "Balansex=1".
        QCOMPARE(copy.Caption() + Lines(copy), QStringLiteral("Balansex=1"));
        note.Clear();
        QVERIFY(note.IsEmpty());
        QVERIFY(note.Caption().isEmpty());
        QVERIFY(note.Attached());
    }
};

VN_TEST_CLASS(TstFieldNote);
#include "tst_FieldNote.moc"
