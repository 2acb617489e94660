/*
 * Checks the lookups of raw form and page records and the small helpers that work on form names,
 * page names and number sets. The expected values come from the fixture package, so a change to
 * its forms FEA or B10 can break several tests at once. Each test gets a new environment from
 * init(), which cleanup() drops again.
 */
#include "DcTestSupport.h"

#include "dc/RawRecords.h"

#include <QTest>

using namespace dctest;

// The records copied out of the form package of tests/fixtures/dcforms.
class TstRawRecords : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<DcEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void moduleLetters()
    {
        // The letters do not follow the numbers in alphabetical order: 1 gives B, yet 23 gives E.
        // A number with the high bit set still gives a letter, and a letter without a number gives
        // 0.
        QCOMPARE(ModuleLetterOfNumber(1), QChar(u'B'));
        QCOMPARE(ModuleLetterOfNumber(23), QChar(u'E'));
        QCOMPARE(ModuleLetterOfNumber(0x80 + 3), QChar(u'G'));
        QCOMPARE(ModuleNumberOfLetter(u'M'), 22);
        QCOMPARE(ModuleNumberOfLetter(u'W'), 0);
    }

    void formRecord()
    {
        TRawFormRecord record;
        // Blanks and case do not matter in the lookup: " fe a" finds FEA.
        QVERIFY(GetRawFormRecord(QStringLiteral(" fe a"), record));
        QCOMPARE(record.Bytes().size(), 290);
        QCOMPARE(record.FormId(), QStringLiteral("FEA"));
        QCOMPARE(record.FormKind(), std::uint16_t(7));
        QCOMPARE(record.ModuleNumber(), std::uint8_t(4));
        // One byte for each page, holding its number: 1 and 11, for FEA-1 and FEA-11.
        QCOMPARE(record.PageList(), QByteArray("\x01\x0b", 2));
        QCOMPARE(record.PageCount(), std::uint8_t(2));
        QVERIFY(record.MultiInstance());
        QCOMPARE(record.InstanceField(), std::uint16_t(1));
        QCOMPARE(record.AllowedKinds(), std::uint16_t(4));
        QCOMPARE(record.DefaultFormFlags(), std::uint8_t(5));
        QCOMPARE(record.Caption(), QStringLiteral("Module form"));
        // The filled record is used again on purpose, to show that a failed lookup clears the
        // earlier data.
        QVERIFY(!GetRawFormRecord(QStringLiteral("NOSUCH"), record));
        QVERIFY(record.IsEmpty());
    }

    void pageRecord()
    {
        TRawPageRecord page;
        QVERIFY(GetRawPageRecord(QStringLiteral("fea-11"), page));
        QCOMPARE(page.Bytes().size(), 89);
        QCOMPARE(page.ModuleNumber(), std::uint8_t(4));
        QCOMPARE(page.OwnerFormId(), QStringLiteral("FEA"));
        QCOMPARE(page.PageName(), QStringLiteral("FEA-11"));
        QCOMPARE(page.PageNumber(), std::uint8_t(11));
        QCOMPARE(page.SecondText(), QStringLiteral("Details"));
        QCOMPARE(page.Visibility(), std::uint16_t(1));
        QVERIFY(GetRawPageRecord(QStringLiteral("B10-2"), page));
        QCOMPARE(page.Visibility(), std::uint16_t(2));
        QVERIFY(!GetRawPageRecord(QStringLiteral("B10-9"), page));
        // After a miss the record keeps its 89 bytes, all zero, so nothing of B10-2 is left.
        QCOMPARE(page.Bytes(), QByteArray(89, '\0'));
    }

    void pagePositions_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("position");
        QTest::newRow("first") << "FEA-1" << 1;
        // The position is the place in the form's page list, not the number after the dash: the
        // list of FEA is 1, 11, so page 11 is second.
        QTest::newRow("second") << "FEA-11" << 2;
        QTest::newRow("third of B10") << "B10-3" << 3;
        // An unknown page gives 1 as well, so the result does not tell whether the page exists.
        QTest::newRow("not in the package") << "XYZ-4" << 1;
    }
    void pagePositions()
    {
        QFETCH(QString, page);
        QFETCH(int, position);
        QCOMPARE(PageNumberInForm(page), position);
    }

    void formIdOfPageName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("formId");
        // A suffix shorter than two characters is filled up with 1s before the lookup: "FEA-" and
        // "FEA-1" both become "FEA-11". If the page is not found, the name itself comes back, cut
        // to 18 characters.
        QTest::newRow("nothing after the dash looks up FEA-11") << "FEA-" << "FEA";
        QTest::newRow("one character looks up FEA-11") << "FEA-1" << "FEA";
        QTest::newRow("two characters are looked up as they are") << "FEA-11" << "FEA";
        QTest::newRow("a page not in the package") << "FEA-12" << "FEA-12";
        QTest::newRow("B10-1 looks up B10-11, which is not there") << "B10-1" << "B10-1";
        QTest::newRow("no dash") << "SOMEFORM" << "SOMEFORM";
        QTest::newRow("cut to 18") << "ABCDEFGHIJKLMNOPQRSTU" << "ABCDEFGHIJKLMNOPQR";
    }
    void formIdOfPageName()
    {
        QFETCH(QString, name);
        QFETCH(QString, formId);
        QCOMPARE(FormIdOfPageName(name), formId);
    }

    void setMembersAndSuffixes()
    {
        // A set of 256 bits: member n is bit n % 8 of byte n / 8. 0x28 has bits 3 and 5, and bit 7
        // of byte 31 is 31 * 8 + 7 = 255.
        QByteArray set(32, '\0');
        set[0] = char(0x28); // 3 and 5
        set[31] = char(0x80); // 255
        QCOMPARE(NextSetMember(0, set), 3);
        QCOMPARE(NextSetMember(3, set), 5);
        QCOMPARE(NextSetMember(5, set), 255);
        // The search starts after the given member, and 0 means that no more follow.
        QCOMPARE(NextSetMember(255, set), 0);
        QCOMPARE(AddDefaultInstanceSuffix(QStringLiteral("B10")), QStringLiteral("B10-1"));
        QCOMPARE(AddDefaultInstanceSuffix(QStringLiteral("B10-")), QStringLiteral("B10-1"));
        QCOMPARE(AddDefaultInstanceSuffix(QStringLiteral("B10-3")), QStringLiteral("B10-3"));
        QCOMPARE(AddDefaultInstanceSuffix(QString()), QString());
        // The name already has 22 characters, and the result must not grow beyond that.
        QCOMPARE(AddDefaultInstanceSuffix(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUV")).size(), 22);
    }

private:
    std::unique_ptr<DcEnvironment> m_env;
};

VN_TEST_CLASS(TstRawRecords);
#include "tst_RawRecords.moc"
