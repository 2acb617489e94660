/*
 * Checks the import of accounts and company data from separated text files, first through the
 * plain text helpers (numbers, splitting, decoding, account class, caption distance) and then
 * through whole imports. For the latter, TextImportCase builds a root with companies and layout
 * rows, writes the lines to a temporary file and loads it. The test then gives the lines field
 * types, by hand or by AutoFormat, runs Import() and compares the chosen company and the recorded
 * messages with the expected texts. The chosen company decides the mode: accounts built from typed
 * lines, or amounts placed on layout rows. Types must be attached before Import(), since they tell
 * it how to read a line.
 */
#include "TextImportTestSupport.h"

#include "System/Base/ZolSettings.h"
#include "group/GroupUtils.h"
#include "import/TextImportTexts.h"

#include <QTemporaryDir>
#include <QTest>

using namespace importtest;

namespace {

// Ids of the four layout rows. In row mode an imported account carries the id of its row where
// account mode has an account number, so rowModeImport compares against these constants.
const QString kIncomeSales = QStringLiteral("{00000000-0000-0000-0000-0000000000A1}");
const QString kIncomeGoods = QStringLiteral("{00000000-0000-0000-0000-0000000000A2}");
const QString kBalanceBank = QStringLiteral("{00000000-0000-0000-0000-0000000000B1}");
const QString kBalanceDebt = QStringLiteral("{00000000-0000-0000-0000-0000000000B2}");

// The field types of the lines, "-" for none.
QStringList FieldTypes(const TTextImport& import)
{
    // The result has one entry per loaded line, in file order, so a comparison also catches a
    // missing or surplus line.
    QStringList types;
    for (int line = 0; line < import.LineCount(); ++line)
        types << (import.Line(line).FieldType.isEmpty() ? QStringLiteral("-") : import.Line(line).FieldType);
    return types;
}

// A text import of `lines` (tab separated unless told) for the company at `entry`.
struct TextImportCase
{
    // The layout rows are in place, and separator and company are set, before the file is loaded,
    // so a test starts with its lines already read under those settings. The rows are added for
    // account mode too, where the tests make no use of them. Income rows show up later as field
    // types with the prefix "RR", balance rows with "BR".
    explicit TextImportCase(int entry, const QStringList& lines, QChar separator = u'\t')
    {
        Root.AddCompanies();
        TextImportRoot::AddSaldoRow(*Root.Income, kIncomeSales, QStringLiteral("Salgsinntekt"));
        TextImportRoot::AddSaldoRow(*Root.Income, kIncomeGoods, QStringLiteral("Varekostnad"));
        TextImportRoot::AddSaldoRow(*Root.Balance, kBalanceBank, QStringLiteral("Bankinnskudd"));
        TextImportRoot::AddSaldoRow(*Root.Balance, kBalanceDebt, QStringLiteral("Leverandørgjeld"));
        Import = std::make_unique<TTextImport>(&Root);
        Import->SetSeparator(separator);
        Import->SetCompanyEntry(entry);
        Import->LoadTextFile(WriteTextFile(Dir.path(), QStringLiteral("lines.txt"), lines));
    }
    // Types the lines by hand; "" leaves a line untyped.
    void Type(const QStringList& types)
    {
        // A list shorter than the file leaves the remaining lines as they are. A refused type is
        // recorded as a failure with the type's name, but QVERIFY2 returns only from this method,
        // so the calling test goes on.
        for (int line = 0; line < types.size(); ++line)
            if (!types.at(line).isEmpty())
                QVERIFY2(Import->AddFieldType(line, types.at(line)), qPrintable(types.at(line)));
    }

    // Declaration order matters: members are built from top to bottom and destroyed in reverse.
    // The recorder therefore exists before the root and the import, and the import, which was
    // given a pointer to Root, is gone before Root is. Dir removes its directory when the case
    // ends, so files in it last as long as the case.
    ImportRecorder Recorder;
    QTemporaryDir Dir;
    TextImportRoot Root;
    std::unique_ptr<TTextImport> Import;
};

// Positions passed to SetCompanyEntry(). Entry 2 is imported in account mode and entry 3 in row
// mode, which autoFormat() confirms before formatting; entry 0 means that no company is chosen.
constexpr int kSubsidiary = 2;
constexpr int kRowCompany = 3;

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus "_data". Tests that
// need an import build a fresh TextImportCase inside the slot, so accounts, types and messages do
// not carry over from one row to the next.
class TextImportTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, so the settings are initialised before any
    // import object is built.
    void initTestCase() { TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString()); }

    void numberTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("emptyAsZero");
        QTest::addColumn<QString>("normal");
        QTest::addColumn<bool>("integer");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        // Blanks between digits are removed and the decimal comma stays: "1 250,00" becomes
        // "1250,00", which is a number but not an integer.
        QTest::newRow("blank thousands") << u"1 250,00"_qs << false << u"1250,00"_qs << false << true << 1250.0;
        QTest::newRow("no-break thousands") << u"1\u00A0250,00"_qs << false << u"1250,00"_qs << false << true << 1250.0;
        QTest::newRow("negative") << u"-800 000"_qs << false << u"-800000"_qs << true << true << -800000.0;
        // Without the option an empty text is neither integer nor number. With it, as in the next
        // row, it is normalized to "0" and counts as both.
        QTest::newRow("empty") << QString() << false << QString() << false << false << 0.0;
        QTest::newRow("empty as zero") << QString() << true << u"0"_qs << true << true << 0.0;
        // The option concerns empty text only: letters stay unreadable although it is on.
        QTest::newRow("letters") << u"abc"_qs << true << u"abc"_qs << false << false << 0.0;
        QTest::newRow("point is no decimal separator") << u"12.5"_qs << false << u"12.5"_qs << false << false << 0.0;
    }
    void numberTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, emptyAsZero);
        // Set before the helpers run because the accepted decimal separator depends on the locale.
        // Norwegian uses a comma, which is why "12.5" is expected to be refused.
        vn::FormatSettings::SetCurrentLcid(vn::kLcidNorwegian);
        QFETCH(QString, normal);
        QCOMPARE(NormalizeNumberText(text, emptyAsZero), normal);
        QFETCH(bool, integer);
        QCOMPARE(IsIntegerText(text, emptyAsZero), integer);
        QFETCH(bool, number);
        QCOMPARE(IsNumberText(text, emptyAsZero), number);
        QFETCH(double, value);
        // Starts at 0, so rows with unreadable text expect 0 whether TextToNumber writes it or
        // leaves the variable alone.
        double converted = 0;
        TextToNumber(text, emptyAsZero, converted);
        QCOMPARE(converted, value);
    }

    void splitting_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("skipFirst");
        QTest::addColumn<QStringList>("columns");
        // Two separators in a row act as one, so "Kassa" is the second column and not the third.
        QTest::newRow("empty field does not count")
            << u"1910;;Kassa;1 250,00"_qs << u";"_qs << false << QStringList{u"1910"_qs, u"Kassa"_qs, u"1 250,00"_qs};
        // Separators at the start are skipped, and a line with fewer than three fields is filled
        // up with empty columns: two fields found, three returned.
        QTest::newRow("leading separators") << u";;1910;Kassa"_qs << u";"_qs << false
                                            << QStringList{u"1910"_qs, u"Kassa"_qs, QString()};
        QTest::newRow("skip first column") << u"A\t1910\tKassa\t100"_qs << u"\t"_qs << true
                                           << QStringList{u"1910"_qs, u"Kassa"_qs, u"100"_qs};
        // Four columns are the limit; the fifth field, "300", is dropped.
        QTest::newRow("fourth column") << u"1910,Kassa,100,200,300"_qs << u","_qs << false
                                       << QStringList{u"1910"_qs, u"Kassa"_qs, u"100"_qs, u"200"_qs};
        // The escape takes four hex digits, so the last field is the control character U+0001
        // followed by "100". It is trimmed away together with the blanks.
        QTest::newRow("trimmed") << u" 1910 : Kassa :\u0001100 "_qs << u":"_qs << false
                                 << QStringList{u"1910"_qs, u"Kassa"_qs, u"100"_qs};
    }
    void splitting()
    {
        QFETCH(QString, line);
        QFETCH(QString, separator);
        QFETCH(bool, skipFirst);
        QFETCH(QStringList, columns);
        QCOMPARE(SplitTextLine(line, separator.at(0), skipFirst), columns);
    }

    // Without the OEM option a file is UTF-8 when it is valid UTF-8, else Windows-1252; with it,
    // the DOS code page.
    void decoding_data()
    {
        // The "ø" tells the encodings apart: Windows-1252 stores it as the single byte F8, which
        // is not valid UTF-8, so that file must fall back to Windows-1252. The empty line in the
        // middle must survive as a line of its own.
        const QString text = u"2400\tLeverandørgjeld\r\n\r\nSumma"_qs;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("oem");
        QTest::newRow("utf-8") << text.toUtf8() << false;
        QTest::newRow("windows-1252") << vn::ToText8(text, vn::CodePage::Windows1252) << false;
        QTest::newRow("code page 850") << vn::ToText8(text, vn::CodePage::Dos850) << true;
        // Plain LF breaks split lines as CR LF does, and a break at the end of the file adds no
        // fourth line.
        QTest::newRow("LF and a final break") << (text + u"\n"_qs).toUtf8().replace("\r\n", "\n") << false;
        // Control characters other than tab are dropped, as the company-file import drops them.
        const QByteArray controls = QByteArrayLiteral("24\x00" "00\tLever\x01" "andørgjeld\x7f\r\n\x1b\r\nSum\x00ma");
        // The literal above is split after some escapes because a hex escape swallows any hex
        // digits that follow it, such as the "00" of 2400 or the "a" of "and". The line holding
        // only an escape character becomes the empty second line once that character is dropped.
        QTest::newRow("control characters, utf-8") << controls << false;
        QTest::newRow("control characters, code page 850")
            << vn::ToText8(QString::fromUtf8(controls), vn::CodePage::Dos850) << true;
    }
    void decoding()
    {
        vn::FormatSettings::SetCurrentLcid(vn::kLcidNorwegian);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, oem);
        // Each row expects the same three lines, whatever its encoding, line breaks or control
        // characters.
        QCOMPARE(DecodeTextLines(bytes, oem),
                 (QStringList{u"2400\tLeverandørgjeld"_qs, QString(), u"Summa"_qs}));
    }

    // The class follows the number, the rate kind the class.
    void accountClass_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("kind");
        // In these rows the leading digit and not the size decides: 2440, 29999 and 1234567 are
        // balance accounts, while 500, 3010 and 999999 are result accounts. Rate kind 0 is the
        // average rate and 1 the closing rate.
        QTest::newRow("2440 balance") << 2440 << u"B 1"_qs;
        QTest::newRow("3010 result") << 3010 << u"R 0"_qs;
        QTest::newRow("500 result at the average rate") << 500 << u"R 0"_qs;
        QTest::newRow("29999 balance at the closing rate") << 29999 << u"B 1"_qs;
        QTest::newRow("999999 result") << 999999 << u"R 0"_qs;
        QTest::newRow("1234567 balance at the closing rate") << 1234567 << u"B 1"_qs;
    }
    void accountClass()
    {
        QFETCH(int, number);
        QFETCH(QString, kind);
        const uint8_t accountClass = TextAccountClass(number);
        QCOMPARE(QStringLiteral("%1 %2")
                     .arg(accountClass == kAccountIncome ? u"R"_qs : u"B"_qs)
                     .arg(RateKindOfClass(accountClass)),
                 kind);
    }

    // Accounts built over lines: finished when number, name and amount are present.
    void pendingAccounts_data()
    {
        // Expected accounts read as number, name, amount, class and rate kind; expected messages
        // as the message number followed by its text.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<bool>("emptyAsZero");
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<QStringList>("messages");
        const QString numberAmount = textfield::kNumberAmount;
        const QString all = textfield::kNumberNameAmount;
        // The account lacks a name when the lines end, so it is not added, and nothing is
        // reported.
        QTest::newRow("number and amount alone make none")
            << QStringList{u"1910\t1 000,50"_qs} << QStringList{numberAmount} << false << QStringList{} << QStringList{};
        QTest::newRow("a name line finishes it")
            << QStringList{u"1910\t1 000,50"_qs, u"Kasse"_qs} << QStringList{numberAmount, textfield::kName} << false
            << QStringList{u"1910 Kasse 1000.50 B 1"_qs} << QStringList{};
        QTest::newRow("three lines")
            << QStringList{u"3010"_qs, u"Salg"_qs, u"-500"_qs}
            << QStringList{textfield::kNumber, textfield::kName, textfield::kAmount} << false
            << QStringList{u"3010 Salg -500.00 R 0"_qs} << QStringList{};
        // Message 88 names the unreadable number. The bad line does not stop the import: account
        // 2440 on the next line is still added.
        QTest::newRow("unreadable number is not added")
            << QStringList{u"19x0\tKasse\t100"_qs, u"2440\tGjeld\t-100"_qs} << QStringList{all, all} << false
            << QStringList{u"2440 Gjeld -100.00 B 1"_qs} << QStringList{u"88 19x0"_qs};
        // Unlike an unreadable number, an unreadable amount does not lose the account: it is added
        // with 0 and reported by message 89.
        QTest::newRow("unreadable amount is 0")
            << QStringList{u"1910\tKasse\tabc"_qs} << QStringList{all} << false << QStringList{u"1910 Kasse 0.00 B 1"_qs}
            << QStringList{u"89 abc"_qs};
        // An empty amount is reported like an unreadable one, with nothing after the message
        // number. The next row gives the same account without the message, because the option
        // makes the empty text a valid 0.
        QTest::newRow("empty amount without the option")
            << QStringList{u"1910\t"_qs, u"Kasse"_qs} << QStringList{numberAmount, textfield::kName} << false
            << QStringList{u"1910 Kasse 0.00 B 1"_qs} << QStringList{u"89"_qs};
        QTest::newRow("empty amount as zero")
            << QStringList{u"1910\t"_qs, u"Kasse"_qs} << QStringList{numberAmount, textfield::kName} << true
            << QStringList{u"1910 Kasse 0.00 B 1"_qs} << QStringList{};
        // 2440 has neither name nor amount when the file ends, so only the finished 1910 remains,
        // and no message tells of the loss.
        QTest::newRow("pending at the end is dropped")
            << QStringList{u"1910\tKasse\t5"_qs, u"2440"_qs} << QStringList{all, textfield::kNumber} << false
            << QStringList{u"1910 Kasse 5.00 B 1"_qs} << QStringList{};
    }
    void pendingAccounts()
    {
        QFETCH(QStringList, lines);
        TextImportCase c(kSubsidiary, lines);
        QFETCH(bool, emptyAsZero);
        c.Import->EmptyStringAsZero = emptyAsZero;
        QFETCH(QStringList, types);
        c.Type(types);
        // Import() returns true even for rows that add no account or report messages; unreadable
        // fields do not count as a failed import.
        QVERIFY(c.Import->Import());
        QFETCH(QStringList, accounts);
        QCOMPARE(ImportedAccounts(*c.Import->Company()), accounts);
        QFETCH(QStringList, messages);
        QCOMPARE(c.Recorder.Messages, messages);
    }

    // Without clearing the old accounts stay; clearing keeps the company's currency and mode.
    void clearingKeepsCurrency()
    {
        // Each pass builds its own case, so the second does not see the account imported by the
        // first.
        for (bool clear : {true, false}) {
            TextImportCase c(kSubsidiary, {u"1910\tKasse\t5"_qs});
            c.Import->Company()->Accounts().SetCurrency(QStringLiteral("EUR"));
            c.Import->ClearAccountList = clear;
            c.Type({textfield::kNumberNameAmount});
            c.Import->Import();
            const TJuridicalPerson& company = *c.Import->Company();
            QCOMPARE(company.GetCurrency(), u"EUR"_qs);
            QVERIFY(!company.Accounts().RowMode());
            // With clearing only the imported account is left; without it the company's earlier
            // account stays beside it, which makes two.
            QCOMPARE(company.Accounts().Count(), clear ? 1 : 2);
        }
    }

    void companyFields()
    {
        // The zip code and city come from two columns of one line, and the zip code is kept as
        // text, so "0150" does not lose its zero. The dots of the financial year are removed:
        // 01.01.2024-31.12.2024 is stored as 01012024-31122024. Memo lines are collected in file
        // order.
        TextImportCase c(kSubsidiary, {u"Datter AS"_qs, u"0150\tOslo"_qs, u"01.01.2024-31.12.2024"_qs,
                                       u"Første merknad"_qs, u"Andre merknad"_qs});
        c.Type({textfield::kCompanyName, textfield::kZipCodeCity, textfield::kFinancialYear, textfield::kMemoLine,
                textfield::kMemoLine});
        c.Import->Import();
        const TJuridicalPerson& company = *c.Import->Company();
        QCOMPARE(company.Name(), u"Datter AS"_qs);
        QCOMPARE(company.ZipCode + u' ' + company.City, u"0150 Oslo"_qs);
        QCOMPARE(company.Period, u"01012024-31122024"_qs);
        QCOMPARE(company.MemoLines(), (QStringList{u"Første merknad"_qs, u"Andre merknad"_qs}));
        QVERIFY(c.Recorder.Messages.isEmpty());
    }

    // A financial year the period check refuses is reported and leaves the year as it was.
    void invalidFinancialYear()
    {
        TextImportCase c(kSubsidiary, {u"2024"_qs});
        c.Type({textfield::kFinancialYear});
        // Read before Import(), since a valid financial year would overwrite it. A bare "2024" is
        // not a full period and is refused.
        const QString before = c.Import->Company()->Period;
        c.Import->Import();
        QCOMPARE(c.Import->Company()->Period, before);
        QCOMPARE(c.Recorder.Messages.size(), 1);
    }

    // Entries without "*" are attached once; with it, to many lines. A company must be chosen.
    void attachingByHand()
    {
        TextImportCase c(kSubsidiary, {u"A"_qs, u"B"_qs, u"C"_qs});
        // Starts from untyped lines, so that the checks below depend only on the types attached
        // here.
        c.Import->ClearFieldTypes();
        QVERIFY(c.Import->AddFieldType(0, textfield::kCompanyName));
        QVERIFY(!c.Import->AvailableFields().contains(textfield::kCompanyName));
        QVERIFY(!c.Import->AddFieldType(1, textfield::kCompanyName));
        QVERIFY(c.Import->AddFieldType(1, textfield::kMemoLine));
        QVERIFY(c.Import->AddFieldType(2, textfield::kMemoLine));
        QVERIFY(!c.Import->AddFieldType(2, textfield::kCity));
        c.Import->RemoveFieldType(0);
        QVERIFY(c.Import->AvailableFields().contains(textfield::kCompanyName));
        QCOMPARE(c.Import->TypedLineCount(), 2);
        c.Import->SetCompanyEntry(0);
        QVERIFY(!c.Import->CanAddFieldType(0, textfield::kCompanyName));
        QVERIFY(!c.Import->CanImport());
    }

    // The automatic formattings. Account mode by the lines' shape; row mode by the nearest
    // layout row, each row used once, in line order.
    void autoFormat_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QStringList>("messages");
        // "Summa" is no account number, so the total line stays untyped although it has an amount.
        QTest::newRow("one line")
            << kSubsidiary << textformat::kOneLine << QStringList{u"1910\tKassa\t1000"_qs, u"Summa\t1000"_qs}
            << QStringList{textfield::kNumberNameAmount, u"-"_qs} << QStringList{};
        // Number, name and amount must follow each other on three lines; the heading before them
        // and the total after them stay untyped.
        QTest::newRow("three lines")
            << kSubsidiary << textformat::kThreeLines
            << QStringList{u"Saldo"_qs, u"1910"_qs, u"Kassa"_qs, u"1 000"_qs, u"Summa"_qs}
            << QStringList{u"-"_qs, textfield::kNumber, textfield::kName, textfield::kAmount, u"-"_qs}
            << QStringList{};
        QTest::newRow("memo lines") << kSubsidiary << textformat::kAllMemo << QStringList{u"Kassa"_qs, u"1910"_qs}
                                    << QStringList{textfield::kMemoLine, textfield::kMemoLine} << QStringList{};
        // Message 146 is reported when the formatting finds no line to type.
        QTest::newRow("nothing found") << kSubsidiary << textformat::kOneLine << QStringList{u"Summa\t1000"_qs}
                                       << QStringList{u"-"_qs} << QStringList{u"146"_qs};
        // "Salgsinntekter" is two letters from its row and passes silently. "Bank" still gets its
        // nearest row, but the match is distant, so message 148 names the line, counted from 1,
        // and its caption. "1910" stays untyped without a message, although two rows are still
        // free.
        QTest::newRow("closest, all rows")
            << kRowCompany << textformat::kClosestAll
            << QStringList{u"Salgsinntekter\t-800000"_qs, u"Bank\t100"_qs, u"1910\t5"_qs}
            << QStringList{u"RR Salgsinntekt"_qs, u"BR Bankinnskudd"_qs, u"-"_qs} << QStringList{u"148 2 - Bank"_qs};
        QTest::newRow("closest, far from every caption")
            << kRowCompany << textformat::kClosestAll << QStringList{u"Avskrivning på maskiner\t5"_qs}
            << QStringList{u"BR Bankinnskudd"_qs} << QStringList{u"148 1 - Avskrivning på maskiner"_qs};
        // There are only two result rows. The third line would match the first row exactly, but
        // that row is used, so the line stays untyped and is reported by 148.
        QTest::newRow("closest, result rows, surplus lines untyped")
            << kRowCompany << textformat::kClosestResult
            << QStringList{u"Salgsinntekt\t1"_qs, u"Varekostnad\t2"_qs, u"Salgsinntekt\t3"_qs}
            << QStringList{u"RR Salgsinntekt"_qs, u"RR Varekostnad"_qs, u"-"_qs}
            << QStringList{u"148 3 - Salgsinntekt"_qs};
        // Only balance rows are candidates here, so the line takes the nearest of them, with a
        // message, although a result row has exactly its caption.
        QTest::newRow("closest, balance rows")
            << kRowCompany << textformat::kClosestBalance << QStringList{u"Salgsinntekt\t1"_qs}
            << QStringList{u"BR Bankinnskudd"_qs} << QStringList{u"148 1 - Salgsinntekt"_qs};
        // The lines themselves begin with the prefix of the row's field type, "BR" or "RR". Upper
        // and lower case are treated alike, in the prefix as in the caption.
        QTest::newRow("closest, with flags")
            << kRowCompany << textformat::kClosestFlags
            << QStringList{u"BR Leverandørgjeld\t-5"_qs, u"rr varekostnad\t7"_qs}
            << QStringList{u"BR Leverandørgjeld"_qs, u"RR Varekostnad"_qs} << QStringList{};
    }
    void autoFormat()
    {
        QFETCH(int, entry);
        QFETCH(QString, format);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, types);
        QFETCH(QStringList, messages);
        TextImportCase c(entry, lines);
        QCOMPARE(c.Import->RowMode(), entry == kRowCompany);
        // Drops what was recorded while the case was set up, so that only messages from AutoFormat
        // are compared.
        c.Recorder.Messages.clear();
        c.Import->AutoFormat(format);
        QCOMPARE(FieldTypes(*c.Import), types);
        QCOMPARE(c.Recorder.Messages, messages);
    }

    void editDistance_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("distance");
        // Each letter to be removed costs 1: "er" at the end gives 2.
        QTest::newRow("two letters more") << u"Salgsinntekter"_qs << u"Salgsinntekt"_qs << 2;
        // Replacing a character costs as much as removing one and inserting another, 1 + 1 = 2.
        QTest::newRow("blank for a letter costs 2") << u"Salgs inntekt"_qs << u"SalgsXinntekt"_qs << 2;
        QTest::newRow("case does not count") << u"SALG"_qs << u"salg"_qs << 0;
    }
    void editDistance()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, distance);
        QCOMPARE(TextDistance(first, second), distance);
    }

    // Row mode import: the amount of column 2, else column 1, goes to the row's entry.
    void rowModeImport()
    {
        // The first line has its amount in column 2. The second has a single column, so "-1 500"
        // itself is the amount. The third has text where the amount should be.
        TextImportCase c(kRowCompany, {u"Salgsinntekter\t-800 000"_qs, u"-1 500"_qs, u"Varekostnad\tingen"_qs});
        c.Import->ClearFieldTypes();
        c.Type({u"RR Salgsinntekt"_qs, u"BR Leverandørgjeld"_qs, u"RR Varekostnad"_qs});
        c.Recorder.Messages.clear();
        c.Import->Import();
        // Only two accounts are expected: in row mode a line with an unreadable amount adds
        // nothing, whereas account mode adds the account with 0. Message 90 below shows both
        // columns of that line and its field type. The last figure is the rate kind, 0 for the
        // result row and 1 for the balance row.
        QCOMPARE(ImportedAccounts(*c.Import->Company()),
                 (QStringList{kIncomeSales + u" Salgsinntekt -800000.00 N 0"_qs,
                              kBalanceDebt + u" Leverandørgjeld -1500.00 N 1"_qs}));
        QCOMPARE(c.Recorder.Messages, (QStringList{u"90 Varekostnad/ingen, RR Varekostnad"_qs}));
    }

    // A file that cannot be read leaves no lines and says so, naming the file and the cause.
    void unreadableFile()
    {
        // The case first loads a good file with one line, so the line count of 0 below shows that
        // a failed load also discards the lines read earlier.
        TextImportCase c(kSubsidiary, {u"1910\tKasse\t5"_qs});
        c.Recorder.Messages.clear();
        const QString missing = c.Dir.filePath(u"missing.txt"_qs);
        QVERIFY(!c.Import->LoadTextFile(missing));
        QCOMPARE(c.Import->LineCount(), 0);
        QCOMPARE(c.Recorder.Messages,
                 QStringList{u"10234 "_qs + missing + u"|Filen finnes ikke, eller programmet har ikke lov til å lese den."_qs});
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in this source file;
// without it the slots and their meta object would have no definition.
VN_TEST_CLASS(TextImportTest);
#include "tst_TextImport.moc"
