/*
 * Runs the identity and organisation number rules of Norway, Denmark and Sweden on worked numbers,
 * with locale 1033 as a country without rules. Each table test has a _data slot that fills named
 * columns and a slot that fetches them and calls the rule object of one locale. The later tests go
 * through the shared rules in force, whose locale changes by SetLocale or by the choice of program
 * language. That state and the year source are global, so init sets both before each test, and a
 * test that needs another locale switches first.
 */
#include "System/Base/LocalizationUtils.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolMessages.h"
#include "clientregister/ClientRegisterLibrary.h"
#include "clientregister/SsnRules.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "platform/Exception.h"

#include <QTest>

namespace {

// Finds rules by locale id without touching the rules in force, so a test can use a country
// whatever SetLocale last chose. The pointer is dereferenced unchecked: pass a locale the manager
// knows.
const ISsnRules& RulesOf(int lcid)
{
    return *SsnRuleManager().FindByLocale(lcid);
}

// Pairs the verdict with the text as Normalize left it, because a refused number comes back either
// emptied or unchanged and the table checks which.
struct NormalizeResult
{
    bool valid;
    QString text;
};

NormalizeResult NormalizeWith(int lcid, const QString& input, int kind)
{
    // Normalize rewrites its argument, so it gets a copy. The limit of 255 is far above the
    // longest result, so no row is cut; normalizeCutsToMaxLength covers the limit.
    QString text = input;
    const bool valid = RulesOf(lcid).Normalize(text, 255, kind);
    return {valid, text};
}

} // namespace

class TstSsnRules : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The current year decides the Swedish separator and century, so it is pinned: in 2026 a
        // birth year of 1912 means an age of 114 and a plus sign, 1981 an age of 45 and a dash.
        // With the real year the expected texts could change as time passes.
        SetSsnCurrentYearSource([] { return 2026; });
        SsnRules().SetLocale(1044);
    }
    // Takes the fixed year away again, so that it does not reach code that runs after the test.
    void cleanup() { SetSsnCurrentYearSource({}); }

    void normalize_data()
    {
        QTest::addColumn<int>("lcid");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("output");
        // Norway
        QTest::newRow("NO person, blank inserted") << 1044 << "01019010046" << 1 << true << "010190 10046";
        QTest::newRow("NO person, dash kept") << 1044 << "010190-10046" << 1 << true << "010190-10046";
        QTest::newRow("NO person, blanks removed") << 1044 << " 010190 100 46" << 1 << true << "010190 10046";
        // The weights 3 7 6 1 8 9 4 5 2 over 010190100 give 84, which leaves 7 modulo 11, so the
        // first check digit is 11 - 7 = 4 and a 5 in its place is refused.
        QTest::newRow("NO first check digit wrong") << 1044 << "01019010056" << 1 << false << "";
        // With that 4 included, the weights 5 4 3 2 7 6 5 4 3 2 give 82, which leaves 5, so the
        // last digit must be 6. A refused Norwegian number comes back as empty text.
        QTest::newRow("NO second check digit wrong") << 1044 << "01019010047" << 1 << false << "";
        QTest::newRow("NO letter") << 1044 << "0101901004A" << 1 << false << "";
        QTest::newRow("NO organisation") << 1044 << "912 345 688" << 2 << true << "912345688";
        // The check digit is right here: the weighted sum is 127, which leaves 6 modulo 11, and 11
        // - 6 = 5. The leading 7 is what refuses the number.
        QTest::newRow("NO organisation starting 7") << 1044 << "712345675" << 2 << false << "";
        // Kind 3 takes either sort, and the result has the form of the sort that was recognised: a
        // blank after six digits for a person, nine plain digits for an organisation.
        QTest::newRow("NO either, person") << 1044 << "01019010046" << 3 << true << "010190 10046";
        QTest::newRow("NO either, organisation") << 1044 << "912345688" << 3 << true << "912345688";
        QTest::newRow("NO empty") << 1044 << "" << 1 << false << "";
        // Denmark
        QTest::newRow("DK person") << 1030 << "010190-1234" << 1 << true << "010190 1234";
        // The date part is checked, but no check digit is demanded of a Danish person: 0101901234
        // has a weighted sum of 84, which 11 does not divide, and the row with those digits
        // passes.
        QTest::newRow("DK day 32") << 1030 << "3201901234" << 1 << false << "";
        // The weights 2 7 6 5 4 3 2 1 give 110, a multiple of 11. A last digit of 5 gives 111, so
        // the next row fails.
        QTest::newRow("DK organisation") << 1030 << "12345674" << 2 << true << "12345674";
        QTest::newRow("DK organisation bad check") << 1030 << "12345675" << 2 << false << "";
        // Sweden
        QTest::newRow("SE ten digits") << 1053 << "8112189876" << 1 << true << "811218-9876";
        // Kind 1 is the ten-digit form. The century is dropped and has to survive in the
        // separator: a dash for 1981, a plus for 1912.
        QTest::newRow("SE twelve digits to ten") << 1053 << "198112189876" << 1 << true << "811218-9876";
        QTest::newRow("SE over a hundred years") << 1053 << "191212121212" << 1 << true << "121212+1212";
        // The prefix 16 marks an organisation and is no century, so it is dropped without leading
        // to a plus sign.
        QTest::newRow("SE 16 prefix") << 1053 << "165560360793" << 1 << true << "556036-0793";
        // Kind 2 is the twelve-digit form. The year 81 becomes 1981, since 2081 lies after the
        // fixed year 2026.
        QTest::newRow("SE kind 2 gives twelve") << 1053 << "811218-9876" << 2 << true << "198112189876";
        // The Luhn sum of 8112189876 is 50; a last digit of 5 makes it 49, not a multiple of ten.
        // The text is kept when the sum or the separator is wrong, whereas a letter among the
        // digits empties it.
        QTest::newRow("SE Luhn fails") << 1053 << "811218-9875" << 1 << false << "811218-9875";
        QTest::newRow("SE separator misplaced") << 1053 << "81121-89876" << 1 << false << "81121-89876";
        // Swedish rules accept an empty number and Norwegian ones refuse it;
        // swedishNumberStoredTenDigits relies on this.
        QTest::newRow("SE empty passes") << 1053 << "" << 1 << true << "";
        QTest::newRow("SE letter in digits") << 1053 << "81121A-9876" << 1 << false << "";
        // No rules
        QTest::newRow("US anything") << 1033 << "8112189876" << 1 << false << "8112189876";
    }
    void normalize()
    {
        QFETCH(int, lcid);
        QFETCH(QString, input);
        QFETCH(int, kind);
        QFETCH(bool, valid);
        QFETCH(QString, output);
        const auto result = NormalizeWith(lcid, input, kind);
        QCOMPARE(result.valid, valid);
        QCOMPARE(result.text, output);
    }

    // The number is checked whole and cut afterwards: 01019010046 becomes 010190 10046, of which
    // six characters stay. Cutting first would leave too few digits for a person number, and the
    // call would fail.
    void normalizeCutsToMaxLength()
    {
        QString text = QStringLiteral("01019010046");
        QVERIFY(RulesOf(1044).Normalize(text, 6, 1));
        QCOMPARE(text, QStringLiteral("010190"));
    }

    void normalizeAnyKind_data()
    {
        QTest::addColumn<int>("lcid");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("kind");
        QTest::newRow("NO person") << 1044 << "01019010046" << true << 1;
        // Kind 3 would fit this number too, but the narrow kind is reported.
        QTest::newRow("NO organisation, never kind 3") << 1044 << "912345688" << true << 2;
        QTest::newRow("NO invalid keeps kind") << 1044 << "123" << false << -7;
        QTest::newRow("SE twelve digits is kind 1") << 1053 << "198112189876" << true << 1;
        QTest::newRow("DK organisation") << 1030 << "12345674" << true << 2;
    }
    void normalizeAnyKind()
    {
        QFETCH(int, lcid);
        QFETCH(QString, input);
        QFETCH(bool, valid);
        QFETCH(int, kind);
        // -7 is no kind, so the row with 123 can show that a refused number leaves the caller's
        // variable alone, while its text is emptied.
        int found = -7;
        QString text = input;
        QCOMPARE(RulesOf(lcid).NormalizeAny(text, 255, found), valid);
        QCOMPARE(found, kind);
        if (!valid)
            QVERIFY(text.isEmpty());
    }

    void numberQueries_data()
    {
        QTest::addColumn<int>("lcid");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("organisation");
        QTest::addColumn<bool>("male");
        QTest::newRow("NO person kind 1") << 1044 << "01019010046" << 1 << false << false;
        QTest::newRow("NO organisation kind 3") << 1044 << "912345688" << 3 << true << false;
        // Kind 3 leaves the sort open, so the number itself decides. The ninth digit gives the
        // sex: 1 in 01015590110 is odd, a man, and 0 in 01019010046 is even.
        QTest::newRow("NO person kind 3") << 1044 << "01015590110" << 3 << false << true;
        // In Denmark the last digit decides, so this number and the next differ in nothing else.
        QTest::newRow("DK even last digit") << 1030 << "0101901234" << 1 << false << false;
        QTest::newRow("DK odd last digit") << 1030 << "0101901235" << 1 << false << true;
        QTest::newRow("DK organisation") << 1030 << "12345674" << 2 << true << false;
        QTest::newRow("SE person") << 1053 << "8112189876" << 1 << false << true;
        QTest::newRow("SE person twelve") << 1053 << "198112189876" << 2 << false << true;
        // The ninth digit is 9, odd as for a man, yet the answer is false: IsMale has to rule out
        // organisations before the digit counts.
        QTest::newRow("SE organisation") << 1053 << "5560360793" << 1 << true << false;
        QTest::newRow("SE organisation twelve") << 1053 << "165560360793" << 2 << true << false;
    }
    void numberQueries()
    {
        QFETCH(int, lcid);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(bool, organisation);
        QFETCH(bool, male);
        QCOMPARE(RulesOf(lcid).IsOrganisationNumber(text, kind), organisation);
        QCOMPARE(RulesOf(lcid).IsMale(text, kind), male);
    }

    void birthDate_data()
    {
        QTest::addColumn<int>("lcid");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("date");
        // Norway by the individual number
        QTest::newRow("NO 000-499") << 1044 << "010190 10046" << 1 << true << "19900101";
        // The three digits after the date and the two-digit year pick the century together: 901
        // with 55 gives 1955, 600 with 60 gives 1860 and 500 with 10 gives 2010. The last two
        // numbers have endings that fail the check digits, so GetBirthDate reads a number without
        // checking them.
        QTest::newRow("NO 900-999 with 55 is 1955") << 1044 << "010155 90110" << 1 << true << "19550101";
        QTest::newRow("NO 500-749 with 54 or more") << 1044 << "010160 60000" << 1 << true << "18600101";
        QTest::newRow("NO 500-999 with up to 39") << 1044 << "010110 50000" << 1 << true << "20100101";
        QTest::newRow("NO 750-899 with 40-54 as before") << 1044 << "010145 80000" << 1 << true << "20450101";
        QTest::newRow("NO empty") << 1044 << "" << 1 << false << "";
        // Denmark by the seventh digit
        QTest::newRow("DK 0-3") << 1030 << "010190 1234" << 1 << true << "19900101";
        // The same seventh digit means two centuries, split by the year: with 4, year 36 gives
        // 2036 and 37 gives 1937; with 5, 57 gives 2057 and 58 gives 1858. The rows sit on both
        // sides of each split, so moving it by one year fails.
        QTest::newRow("DK 4 up to 36") << 1030 << "010136 4234" << 1 << true << "20360101";
        QTest::newRow("DK 4 above 36") << 1030 << "010137 4234" << 1 << true << "19370101";
        QTest::newRow("DK 5-8 up to 57") << 1030 << "010157 5234" << 1 << true << "20570101";
        QTest::newRow("DK 5-8 above 57") << 1030 << "010158 5234" << 1 << true << "18580101";
        // Sweden from the twelve-digit form
        QTest::newRow("SE ten digits") << 1053 << "811218-9876" << 1 << true << "19811218";
        QTest::newRow("SE over a hundred") << 1053 << "121212+1212" << 1 << true << "19121212";
        QTest::newRow("SE bad month") << 1053 << "19811318" << 2 << false << "";
    }
    void birthDate()
    {
        QFETCH(int, lcid);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(bool, valid);
        QFETCH(QString, date);
        TZolDate result;
        // A real date is put in first, so that a refused number is seen to clear it and not to
        // leave the caller's old date behind.
        result.SetDate(2000, 5, 5);
        QCOMPARE(RulesOf(lcid).GetBirthDate(text, kind, result), valid);
        QCOMPARE(result.CompactText(), date);
        if (!valid)
            QCOMPARE(result.GetYear() + result.Month + result.Day, 0);
    }

    void swedishConversion()
    {
        const ISsnRules& rules = RulesOf(1053);
        QString out;
        rules.ConvertKind(1, QStringLiteral("556036-0793"), 2, out);
        QCOMPARE(out, QStringLiteral("165560360793"));
        // The same object is source and result here, so ConvertKind must be done with its input
        // before it writes the output.
        rules.ConvertKind(2, out, 1, out);
        QCOMPARE(out, QStringLiteral("556036-0793"));
        // The plus sign carries the century; with a dash, year 12 would mean 2012 under the fixed
        // year.
        rules.ConvertKind(1, QStringLiteral("121212+1212"), 2, out);
        QCOMPARE(out, QStringLiteral("191212121212"));
        rules.ConvertKind(2, QString(), 1, out);
        QCOMPARE(out, QString());
        rules.ConvertKind(1, QStringLiteral("811218-9876"), 3, out);
        QCOMPARE(out, QString());
    }

    // Converting to kind 3 leaves the text alone, since that kind holds either sort. Converting
    // from it works when the text fits the narrower kind: nine digits fit kind 2, the twelve
    // characters of a person number do not.
    void norwegianConversion_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("result");
        QTest::newRow("1 to 2 incompatible") << 1 << "010190 10046" << 2 << "";
        QTest::newRow("1 to 3 unchanged") << 1 << "010190 10046" << 3 << "010190 10046";
        QTest::newRow("3 to 2 fits") << 3 << "912345688" << 2 << "912345688";
        QTest::newRow("3 to 2 too long") << 3 << "010190 10046" << 2 << "";
        QTest::newRow("3 to 1 fits") << 3 << "010190 10046" << 1 << "010190 10046";
    }
    void norwegianConversion()
    {
        QFETCH(int, from);
        QFETCH(QString, text);
        QFETCH(int, to);
        QFETCH(QString, result);
        // Starts with a text, so that an impossible conversion must clear it.
        QString out = QStringLiteral("x");
        RulesOf(1044).ConvertKind(from, text, to, out);
        QCOMPARE(out, result);
    }

    // The leading digits pick the type, and a longer prefix goes before a shorter one: 8844 gives
    // 1, while another number starting with 8 gives 6. A number with no listed prefix and no birth
    // date, such as 202100-0001, gives 1 as well.
    void swedishPersonType_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("type");
        QTest::newRow("516") << "516000-0005" << true << 1;
        QTest::newRow("8844") << "884400-0003" << true << 1;
        QTest::newRow("person") << "811218-9876" << true << 2;
        QTest::newRow("person twelve digits") << "198112189876" << true << 2;
        QTest::newRow("55") << "556036-0793" << true << 3;
        QTest::newRow("6") << "622000-0001" << true << 12;
        QTest::newRow("7") << "702000-0001" << true << 5;
        QTest::newRow("8") << "802000-0009" << true << 6;
        QTest::newRow("91") << "912000-0006" << true << 4;
        QTest::newRow("96") << "962000-0001" << true << 4;
        QTest::newRow("other") << "202100-0001" << true << 1;
        // The Luhn sum is 11 with this ending and 10 with a final 1, so the check fails. The type
        // is then set to 0 and does not stay at the -1 the slot starts from.
        QTest::newRow("invalid") << "202100-0002" << false << 0;
    }
    void swedishPersonType()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, type);
        int found = -1;
        QCOMPARE(RulesOf(1053).GetPersonType(text, 1, found), ok);
        QCOMPARE(found, type);
        // GetSsnPersonType asks the rules in force, which init left at Norway, so they are
        // switched first; the call above took its rules by locale.
        SsnRules().SetLocale(1053);
        QCOMPARE(GetSsnPersonType(text), type);
    }

    void currentRules()
    {
        TSsnRules& rules = SsnRules();
        QCOMPARE(rules.AllowedCharacters, QStringLiteral("0123456789-+ "));
        // The kinds end at 3, and numbers outside them, here 0 and 4, give empty text.
        QCOMPARE(rules.GetFormatMask(0), QString());
        QCOMPARE(rules.GetFormatMask(3), QStringLiteral("Organ/Person"));
        QCOMPARE(rules.GetFormatMask(4), QString());

        // An unknown locale raises and keeps the rules in force.
        QVERIFY_THROWS_EXCEPTION(Exception, rules.SetLocale(9999));
        TSsnNumber number;
        QVERIFY(rules.Parse(number, QStringLiteral("01019010046")));
        QCOMPARE(number.Kind, 1);
        QCOMPARE(number.Text, QStringLiteral("010190 10046"));

        // ConvertNumber changes the number it is given besides returning the text. When a person
        // number cannot become kind 2 it is reset to kind 0, so a caller that still needs it must
        // keep a copy.
        QCOMPARE(rules.ConvertNumber(number, 2), QString());
        QCOMPARE(number.Kind, 0);
        QVERIFY(!number.IsValid());

        rules.SetLocale(1033);
        QCOMPARE(rules.AllowedCharacters, QString());
        QVERIFY(!rules.Parse(number, QStringLiteral("01019010046")));
        QVERIFY(!rules.Parse(number, QStringLiteral("8112189876")));
    }

    void swedishNumberStoredTenDigits()
    {
        // TSsnNumber takes its form from the rules in force, so the locale must be set before
        // SetText.
        SsnRules().SetLocale(1053);
        TSsnNumber number;
        number.SetText(QStringLiteral("198112189876"));
        QCOMPARE(number.Text, QStringLiteral("811218-9876"));
        QCOMPARE(number.Kind, 1);
        // Empty text passes the Swedish check, but a stored number without text is still not
        // valid, so the one answer cannot replace the other.
        number.SetText(QString());
        QVERIFY(!number.IsValid());
        QString empty;
        QVERIFY(NormalizeSsn(empty, true));
    }

    void normalizeSsnReportsOnce()
    {
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        vntest::UseBuildProgramDir();
        RegisterClientRegister();
        // The language set-up switches the rules to the program language.
        SsnRules().SetLocale(1053);
        // Sweden was set first because init had already chosen Norway; without that detour the
        // comparison below would hold even if SelectLanguage changed nothing.
        TLocalizationUtils::SelectLanguage(1044, true);
        QCOMPARE(SsnRules().Current().GetLocaleId(), 1044);
        // Messages from the set-up are dropped, so that the counts below cover the checks alone.
        messages->shown.clear();

        QString text = QStringLiteral("01019010047");
        QVERIFY(!CheckSsn(text, 1));
        QVERIFY(text.isEmpty());
        QCOMPARE(messages->Numbers(), QList<int>{1714});

        text = QStringLiteral("01019010046");
        QVERIFY(CheckSsn(text, 1));
        QCOMPARE(text, QStringLiteral("010190 10046"));
        text = QStringLiteral("bad");
        // With false as second argument NormalizeSsn refuses in silence: the count stays at the
        // one message CheckSsn caused.
        QVERIFY(!NormalizeSsn(text, false));
        QCOMPARE(messages->shown.size(), 1);

        // Kind conversion reaches the same rules: a person number is no organisation number.
        QCOMPARE(ConvertSsnKind(QStringLiteral("01019010046"), 3), QStringLiteral("010190 10046"));
        QCOMPARE(ConvertSsnKind(QStringLiteral("01019010046"), 2), QString());
        // What number fields of form pages show of the rules in force.
        QCOMPARE(SsnKindCount(), SsnRules().GetKindCount());
        QCOMPARE(SsnFormatMask(1), SsnRules().GetFormatMask(1));
        // Without this, the comparison above would also hold if both sides were empty.
        QVERIFY(!SsnFormatMask(1).isEmpty());
        QCOMPARE(SsnAllowedCharacters(), SsnRules().AllowedCharacters);

        // The hooks and the message handler are global, so they are emptied to keep later code
        // from calling what was set up here.
        SetSsnRulesInfo({});
        SetSsnNormalizer({});
        SetSsnConverter({});
        SetSsnRulesLocaleSetter({});
        SetMessageHandler(nullptr);
    }
};

VN_TEST_CLASS(TstSsnRules);
#include "tst_SsnRules.moc"
