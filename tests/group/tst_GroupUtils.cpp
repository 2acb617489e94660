/*
 * Checks the free helper functions of the group module: amounts, periods, company short names,
 * text distances, registry texts and the question about the acquisition analysis. Most tests are
 * table driven: a _data function fills named columns, and the function of the same name runs once
 * for each row and fetches them. The date rules are loaded once before the first test, since the
 * period tests read and write dates through them. The format settings and the question handler are
 * shared by the whole process, so a test that swaps one puts the previous one back before it
 * compares results.
 */
#include "GroupTestSupport.h"
#include "common/TestSupport.h"

#include "group/GroupMessages.h"
#include "group/GroupUtils.h"
#include "platform/FormatSettings.h"
#include "System/Base/DateRules.h"
#include "System/Base/ZolGlobal.h"
#include "platform/Registry.h"

#include <QTest>

using namespace grouptest;

class TstGroupUtils : public QObject
{
    Q_OBJECT
private slots:
    // Dates are read and written by the shipped date rules.
    void initTestCase() { GetDateRules().Load(1044, vntest::BuildProgramDir()); }

    // The flags are bits that can be combined. As the rows show, 8 gives two decimals, 16 gives
    // one, 4 divides by a thousand, 2 writes zero as a dash and 1 writes zero as an empty text.
    // With no flag set the amount is rounded to a whole number.
    void formatAmount_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("two decimals") << 8 << 1234.5 << "1 234.50";
        QTest::newRow("negative, blank after minus") << 0 << -1234.0 << "- 1 234";
        QTest::newRow("millions") << 0 << 1234567.0 << "1 234 567";
        QTest::newRow("negative hundreds") << 0 << -123.0 << "- 123";
        // Exact halves go to the even neighbour, so 2.5 becomes 2 while 3.5 in the next row
        // becomes 4.
        QTest::newRow("half to even down") << 0 << 2.5 << "2";
        QTest::newRow("half to even up") << 0 << 3.5 << "4";
        // Rounding has to come before grouping: 9999.96 becomes 10000.0, which has one digit more
        // and needs a blank that the unrounded number would not get.
        QTest::newRow("one decimal") << 16 << 9999.96 << "10 000.0";
        // 1234567 divided by 1000 is 1234.567, which is then rounded to 1235 and grouped.
        QTest::newRow("thousands") << 4 << 1234567.0 << "1 235";
        QTest::newRow("tiny with two decimals") << 8 << 0.004 << "0.00";
        // Zero is judged on the rounded amount: 0.004 is not zero, but with two decimals it
        // becomes 0.00 and so gets the dash.
        QTest::newRow("tiny with dash") << (8 | 2) << 0.004 << "-";
        QTest::newRow("zero empty") << 1 << 0.0 << "";
        // An amount that rounds to zero also loses its minus sign, so -0.01 does not come out as a
        // negative zero.
        QTest::newRow("zero one decimal") << 16 << -0.01 << "0.0";
        QTest::newRow("zero") << 0 << 0.4 << "0";
    }
    void formatAmount()
    {
        QFETCH(int, flags);
        QFETCH(double, value);
        // The column holds an int, so the flags are narrowed to a byte here; the largest value in
        // the table is 16.
        QTEST(FormatAmount(uint8_t(flags), value), "text");
    }

    // What a window shows takes the decimal separator of the format settings; only that changes.
    void formatScreenAmount_data()
    {
        QTest::addColumn<int>("lcid");
        QTest::addColumn<QString>("text");
        QTest::newRow("Norwegian") << 1044 << "- 1 234,50";
        QTest::newRow("English") << 1033 << "- 1 234.50";
    }
    void formatScreenAmount()
    {
        QFETCH(int, lcid);
        // The settings go back before QTEST, because a failing QTEST returns from the function at
        // once and later tests would then run with this row's locale.
        const vn::FormatSettings before = vn::FormatSettings::Current();
        vn::FormatSettings::SetCurrentLcid(lcid);
        const QString text = FormatScreenAmount(kAmountTwoDecimals, -1234.5);
        vn::FormatSettings::SetCurrent(before);
        QTEST(text, "text");
    }

    // What a user types or pastes into an amount cell, read by the format settings: the blanks
    // and separators a window writes are read back.
    void readScreenAmount_data()
    {
        QTest::addColumn<int>("lcid");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("Norwegian decimal comma") << 1044 << "1 234,5" << true << 1234.5;
        QTest::newRow("as a window writes it") << 1044 << "- 1 234,50" << true << -1234.5;
        // The grouping blanks may be non-breaking ones, as in text pasted from elsewhere; they are
        // skipped like ordinary blanks.
        QTest::newRow("non-breaking blanks") << 1044 << u"1\u00A0234\u00A0567"_qs << true << 1234567.0;
        // The same comma that is the decimal separator under 1044 is a thousands separator under
        // 1033, so here it is dropped and the point starts the decimals.
        QTest::newRow("English thousands and point") << 1033 << "1,234.5" << true << 1234.5;
        QTest::newRow("letters") << 1044 << "12a" << false << 0.0;
        QTest::newRow("empty") << 1044 << "" << false << 0.0;
    }
    void readScreenAmount()
    {
        QFETCH(int, lcid);
        QFETCH(QString, text);
        QFETCH(double, value);
        const vn::FormatSettings before = vn::FormatSettings::Current();
        vn::FormatSettings::SetCurrentLcid(lcid);
        // Starts at a value no row expects, so the refused rows prove that a failed read sets the
        // result to 0 rather than leaving it alone.
        double read = 99;
        const bool ok = ReadScreenAmount(text, read);
        vn::FormatSettings::SetCurrent(before);
        QTEST(ok, "ok");
        QCOMPARE(read, value);
    }

    // The text an amount edit starts with: the settings' decimal separator and no grouping, so
    // that what is read back is the amount itself.
    void screenEditAmount_data()
    {
        QTest::addColumn<int>("lcid");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // A decimals value of -1 keeps the digits as they are; with 2 the amount is rounded first,
        // so .126 becomes .13 and the value read back is the rounded one.
        QTest::newRow("Norwegian, every digit") << 1044 << -1 << "-1234567,126" << -1234567.126;
        QTest::newRow("English, two decimals") << 1033 << 2 << "-1234567.13" << -1234567.13;
    }
    void screenEditAmount()
    {
        QFETCH(int, lcid);
        QFETCH(int, decimals);
        const vn::FormatSettings before = vn::FormatSettings::Current();
        vn::FormatSettings::SetCurrentLcid(lcid);
        const QString text = ScreenEditAmount(-1234567.126, decimals);
        double read = 0;
        // Read back while the row's locale is still set, since the decimal separator in the text
        // belongs to that locale.
        const bool ok = ReadScreenAmount(text, read);
        vn::FormatSettings::SetCurrent(before);
        QTEST(text, "text");
        QVERIFY(ok);
        QTEST(read, "value");
    }

    // An accepted period is rewritten in the stored form, two dates of eight digits joined by a
    // dash. A refused one gives a message number and a tag; a bad start and a bad end share number
    // 61, and only the tag tells them apart.
    void validatePeriodText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("tag");
        QTest::newRow("calendar year") << " 01.01.2021 - 31.12.2021" << true << "01012021-31122021" << 0 << "";
        QTest::newRow("compact dates") << "01012021-30062022" << true << "01012021-30062022" << 0 << "";
        // The longest period accepted here: January 2021 to June 2022 is 18 months. The next row
        // ends one month later and is refused with 63.
        QTest::newRow("18 months") << "01.01.2021-30.06.2022" << true << "01012021-30062022" << 0 << "";
        QTest::newRow("19 months") << "01.01.2021-31.07.2022" << false << "" << 63 << "V5685";
        QTest::newRow("no dash") << "01012021" << false << "" << 60 << "V5688";
        QTest::newRow("bad start") << "32.01.2021-31.12.2021" << false << "" << 61 << "V5689";
        QTest::newRow("bad end") << "01.01.2021-xx" << false << "" << 61 << "V5687";
        QTest::newRow("start after end") << "01.02.2021-31.01.2021" << false << "" << 62 << "V5686";
    }
    void validatePeriodText()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, message);
        MessageLog log;
        // The function rewrites its argument, so it works on a copy and the fetched text stays
        // available for the comparison on refusal.
        QString period = text;
        QCOMPARE(ValidatePeriodText(period, true), ok);
        if (ok) {
            QTEST(period, "result");
            QVERIFY(log.Messages.empty());
        } else {
            QCOMPARE(period, text); // unchanged on refusal
            QCOMPARE(log.Messages.size(), size_t(1));
            QCOMPARE(log.Messages[0].Number, message);
            QTEST(log.Messages[0].Tag, "tag");
            // With false as the second argument the same text is still refused, but silently: the
            // log keeps its single message.
            QVERIFY(!ValidatePeriodText(period, false));
            QCOMPARE(log.Messages.size(), size_t(1));
        }
    }

    // The name gives at most five capitals after the legal form is dropped: 2 + 2 + 1 letters from
    // three words (NO, TR, P), 3 + 2 from two (FOO, BA), or the first five of a single word.
    void companyShortName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortName");
        QTest::newRow("legal form first, three words") << "AB Nordic Trade Partners" << "NOTRP";
        QTest::newRow("legal form last, two words") << "Foo Bar AB" << "FOOBA";
        QTest::newRow("one word") << "Acme" << "ACME";
        QTest::newRow("long word") << "Byggmästarna" << "BYGGM";
        // The ampersand is taken out without splitting the word, so two words remain and give SMI
        // and CA; as a word break it would have left three.
        QTest::newRow("ampersand and accents removed") << "Smith&Söner Café" << "SMICA";
        QTest::newRow("legal form inside a word stays") << "Abba Kebab" << "ABBKE";
    }
    void companyShortName()
    {
        QFETCH(QString, name);
        QTEST(MakeCompanyShortName(name), "shortName");
    }

    // Inserting or deleting a character costs 1, and so does replacing a letter by another one.
    // Replacing a blank costs more.
    void textDistance_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("distance");
        QTest::newRow("case-insensitive") << "abc" << "ABD" << 1;
        QTest::newRow("equal") << "Nordic" << "NORDIC" << 0;
        QTest::newRow("insertions") << "" << "abc" << 3;
        // Deleting the blank and inserting b costs 1 + 1 = 2; an ordinary letter in the place of
        // the blank would have given 1.
        QTest::newRow("blank substituted costs 2, insert and delete cheaper") << "a c" << "abc" << 2;
        QTest::newRow("deletion") << "Nordic AB" << "Nordic" << 3;
    }
    void textDistance()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QTEST(TextDistance(a, b), "distance");
    }

    void smallRoutines()
    {
        QCOMPARE(AcquisitionCaption("ACQ_D"), QStringLiteral("Förvärvsanalys"));
        QVERIFY(AcquisitionCaption("ACQ").isEmpty());
        QVERIFY(IsValidAccountNumber(100) && IsValidAccountNumber(999999999));
        // The bounds are tested from both sides: account numbers have three to nine digits, 100 to
        // 999999999.
        QVERIFY(!IsValidAccountNumber(99) && !IsValidAccountNumber(1000000000));
        TestRoot root;
        QVERIFY(GetParentEMail(&root).isEmpty());
        TJuridicalPerson parent(&root);
        parent.EMail = "post@example.no";
        root.Parent = &parent;
        QCOMPARE(GetParentEMail(&root), QStringLiteral("post@example.no"));
        QCOMPARE(DateTimeToDate(DateToDateTime(QDate(2021, 12, 31))), QDate(2021, 12, 31));
        // Dates are counted in days from 30 December 1899, so 1 January 1900 is day 2.
        QCOMPARE(DateToDateTime(QDate(1900, 1, 1)), 2.0);
    }

    // Both the stored and the typed form are accepted, and both dates must be valid: a missing
    // end, 30 February or a missing dash gives an empty text rather than half a period.
    void periodText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stored form") << "01012021-31122021" << "01. januar 2021-31. desember 2021";
        QTest::newRow("typed form") << "01.07.2020 - 30.06.2021" << "01. juli 2020-30. juni 2021";
        QTest::newRow("end missing") << "01012021-" << "";
        QTest::newRow("invalid date") << "30022021-31122021" << "";
        QTest::newRow("no dash") << "01012021" << "";
    }
    void periodText()
    {
        QFETCH(QString, text);
        QTEST(FormatPeriodText(text), "expected");
    }

    void versionAndRegistryTexts()
    {
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
        QCOMPARE(GetVersionFileSuffix(), QStringLiteral("2021_1"));

        const QString key = QStringLiteral("\\Software\\Tarvesk\\Test");
        WriteRegistryText(vn::RegistryHive::CurrentUser, key, QStringLiteral("Version"), QStringLiteral("1.2"));
        // A separate registry object reads the value back, so the text must really have reached
        // the key and not just the writer.
        vn::Registry reg(vn::RegistryHive::CurrentUser, true);
        QVERIFY(reg.OpenKeyReadOnly(key));
        QCOMPARE(reg.ReadString(QStringLiteral("Version")), QStringLiteral("1.2"));

        // The machine part is read-only here: recording the version must neither raise nor write.
        RecordProgramVersion();
        vn::Registry machine(vn::RegistryHive::LocalMachine, true);
        QVERIFY(!machine.OpenKeyReadOnly(QStringLiteral("\\Software\\Tormelund Lavrenk\\Vantrol")));
    }

    // The acquisition analysis offered over a group document: in use, nothing is asked; Yes to 241
    // switches it on; No asks 374, whose answer says whether the module's forms stay updated.
    void askActivateAcquisition_data()
    {
        QTest::addColumn<bool>("active");
        // Answers are used up in the order the questions come, and the asked column must then hold
        // exactly the same number of questions.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QList<int>>("asked");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("in use") << true << QList<int>{} << true << QList<int>{} << QStringList{};
        QTest::newRow("switched on") << false << QList<int>{kGroupAnswerYes} << true << QList<int>{241}
                                     << QStringList{"active 1"};
        QTest::newRow("off, forms updated") << false << QList<int>{kGroupAnswerNo, kGroupAnswerYes} << false
                                            << QList<int>{241, 374} << QStringList{"forms disabled 0"};
        QTest::newRow("off, forms left") << false << QList<int>{kGroupAnswerNo, kGroupAnswerNo} << false
                                         << QList<int>{241, 374} << QStringList{"forms disabled 1"};
    }
    void askActivateAcquisition()
    {
        QFETCH(bool, active);
        QFETCH(QList<int>, answers);
        // Stands in for the group document and logs the setter calls in order.
        // SetAcquisitionActive leaves Active unchanged, so the result has to come from the
        // answers.
        struct AcquisitionRoot : TestRoot
        {
            bool IsAcquisitionActive() const override { return Active; }
            void SetAcquisitionActive(bool on) override { Calls << QStringLiteral("active %1").arg(on); }
            void SetAcquisitionFormsDisabled(bool disabled) override
            {
                Calls << QStringLiteral("forms disabled %1").arg(disabled);
            }
            bool Active = false;
            QStringList Calls;
        } root;
        root.Active = active;
        QList<int> asked;
        TGroupQuestionHandler previous = SetGroupQuestionHandler([&](const TGroupQuestion& question) {
            asked << question.Number;
            // An unexpected extra question is answered No, so it shows up as a surplus number in
            // asked instead of taking from an empty list.
            return answers.isEmpty() ? kGroupAnswerNo : answers.takeFirst();
        });
        const bool result = AskActivateAcquisition(&root);
        // The handler refers to local variables, so it must be gone before this function returns,
        // including an early return from a failing QTEST.
        SetGroupQuestionHandler(std::move(previous));
        QTEST(result, "result");
        QTEST(asked, "asked");
        QTEST(root.Calls, "calls");
        QVERIFY(!AskActivateAcquisition(nullptr));
    }
};

VN_TEST_CLASS(TstGroupUtils);
#include "tst_GroupUtils.moc"
