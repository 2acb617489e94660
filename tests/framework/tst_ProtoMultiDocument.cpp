/*
 * Checks a document made of several frames: how it reads their coordinates from text, how it
 * writes them back in one normal form, and what happens to the frames when its documents are
 * replaced. In the text a group starts with F or H and holds four or eight coordinates, each a P
 * or R with a number, and either letter goes with either count. The helper Document builds the
 * object from predictable numbers, so a value found in a frame tells which list it came from.
 */
#include "common/TestSupport.h"
#include "framework/ProtoMultiDocument.h"

#include <QTest>

namespace {

// Frame i gets document 10 + i, third value 20 + i and flags i. With two frames that is 10 and 11,
// 20 and 21, 0 and 1, so lists that were mixed up would be noticed.
std::unique_ptr<TProtoMultiDocument> Document(int frames, const QString& coordinates)
{
    std::vector<std::int32_t> documents;
    std::vector<std::int32_t> values;
    std::vector<std::uint8_t> flags;
    for (int i = 0; i < frames; ++i) {
        documents.push_back(10 + i);
        values.push_back(20 + i);
        flags.push_back(std::uint8_t(i));
    }
    // The constructor takes the flags before the values, whereas SetDocuments takes the values
    // before the flags.
    return std::make_unique<TProtoMultiDocument>(1, documents, flags, values, coordinates);
}

} // namespace

class TstProtoMultiDocument : public QObject
{
    Q_OBJECT
private slots:
    void frameCoordinatesAreWrittenBack_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        // P0 comes back as R0, because a stored zero has no sign left to tell the two kinds apart.
        QTest::newRow("four coordinates") << 1 << "F(P0,P0,R50,R50)" << "F(R0,R0,R50,R50)";
        QTest::newRow("eight coordinates") << 1 << "H(P10,P20,P30,P40,R5,P0,R5,P0)"
                                           << "H(P10,P20,P30,P40,R5,R0,R5,R0)";
        QTest::newRow("two frames, blanks round it") << 2 << "  F(P1,P2,P3,P4),H(R10,R20,R30,R40)  "
                                                     << "F(P1,P2,P3,P4),H(R10,R20,R30,R40)";
        // The tail 10, 0, 10, 0 is what a frame gets when only four coordinates are given, so it
        // can be left out without loss. P0 and R0 are the same here.
        QTest::newRow("tail of 10 0 10 0 is left out") << 1 << "F(P1,P2,P3,P4,P10,P0,P10,R0)" << "F(P1,P2,P3,P4)";
        // A tail of zeros is not the tail 10, 0, 10, 0, so all eight coordinates are written.
        QTest::newRow("no text") << 2 << "" << "F(R0,R0,R0,R0,R0,R0,R0,R0),F(R0,R0,R0,R0,R0,R0,R0,R0)";
    }
    void frameCoordinatesAreWrittenBack()
    {
        QFETCH(int, frames);
        QFETCH(QString, text);
        QFETCH(QString, written);
        auto document = Document(frames, text);
        QCOMPARE(document->GetFrameCoordinates(), written);
        QCOMPARE(document->DocType(), kDocTypeMultiDocument);
        // The document was not added to a root, and -1 says so.
        QCOMPARE(document->RootId(), -1);
    }

    void storedCoordinates()
    {
        auto document = Document(1, QStringLiteral("F(P0,P0,R50,R50)"));
        const TFrameInfo& frame = document->Frame(0);
        QVERIFY(frame.Visible);
        // P is stored as it stands and R as minus a hundred times its number, so R50 becomes
        // -5000. The last four are filled in, as the text gives only four.
        QCOMPARE(frame.Coordinates, (std::array<std::int32_t, 8>{0, 0, -5000, -5000, 10, 0, 10, 0}));
        QCOMPARE(frame.BaseWidth, 10000);
        QCOMPARE(frame.Document, 10);
        QCOMPARE(frame.ThirdValue, 20);
    }

    void badTextsRaise_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("no group letter") << "X(P1,P2,P3,P4)";
        QTest::newRow("five coordinates") << "F(P1,P2,P3,P4,P5)";
        QTest::newRow("coordinate kind") << "F(P1,P2,Q3,P4)";
        QTest::newRow("number") << "F(P1,P2,Rx,P4)";
        QTest::newRow("no closing bracket") << "F(P1,P2,P3,P4";
        // The first group is good and the second has a wrong letter, so the error comes after one
        // frame has been filled.
        QTest::newRow("second group bad") << "F(P7,P2,P3,P4),G(P1,P2,P3,P4)";
    }
    void badTextsRaise()
    {
        QFETCH(QString, text);
        auto document = Document(2, QString());
        // Each row gets the same text, so the message does not tell which rule was broken.
        QCOMPARE(vntest::RaisedText([&] { document->SetFrameCoordinates(text); }),
                 QStringLiteral("Error parsing FrameCoordinates in TProtoMultiDocument.CreateFrames"));
        // Frames filled by earlier groups keep their values.
        if (text.startsWith(QLatin1String("F(P7")))
            QCOMPARE(document->Frame(0).Coordinates[0], 7);
    }

    void setDocuments()
    {
        auto document = Document(2, QStringLiteral("F(P1,P2,P3,P4),H(P5,P6,P7,P8)"));
        // The same number of documents keeps the frames.
        document->SetDocuments({40, 41}, {50, 51}, {6, 7});
        QCOMPARE(document->FrameCount(), 2);
        QCOMPARE(document->Frame(1).Document, 41);
        QCOMPARE(document->Frame(1).ThirdValue, 51);
        // The flags came as the third list here, unlike in the constructor.
        QCOMPARE(document->Frame(1).Flags, std::uint8_t(7));
        QCOMPARE(document->GetFrameCoordinates(), QStringLiteral("F(P1,P2,P3,P4),H(P5,P6,P7,P8)"));
        // Another number makes them anew.
        document->SetDocuments({1, 2, 3}, {0, 0, 0}, {0, 0, 0});
        QCOMPARE(document->FrameCount(), 3);
        QVERIFY(document->FrameVisible(1));
        // The coordinate was 1 before, so frames made anew do not take over old coordinates.
        QCOMPARE(document->Frame(0).Coordinates[0], 0);
        // Lists of unequal length are refused before anything is changed: there are still three
        // frames afterwards, not two.
        QCOMPARE(vntest::RaisedText([&] { document->SetDocuments({1, 2}, {0}, {0, 0}); }),
                 QStringLiteral("Error in parameters to TProtoMultiDocument.SetDocuments"));
        QCOMPARE(document->FrameCount(), 3);
        // With three frames the last index is 2, so 3 is the first one out of range.
        QCOMPARE(vntest::RaisedText([&] { document->SetFrameVisible(3, true); }),
                 QStringLiteral("TProtoMultiDocument.SetFrameVisible called with invalid index"));
        QVERIFY(document->IsFrameIndex(2) && !document->IsFrameIndex(3) && !document->IsFrameIndex(-1));
        // The base reaches frames that exist already, here checked on the last one.
        document->SetFrameBase(5000, 2000);
        QCOMPARE(document->Frame(2).BaseHeight, 2000);
    }
};

VN_TEST_CLASS(TstProtoMultiDocument);
#include "tst_ProtoMultiDocument.moc"
