/*
 * Reads SIE files, a stored example or ones written line by line to a temporary folder, with
 * ReadSieFile into a TJuridicalPerson, and compares what the company then holds, its accounts and
 * facts put into texts by two helpers. The option bits passed in choose which parts of the file
 * are taken. An ImportRecorder is set up before the read; it supplies the answers to what the
 * reader asks and keeps the messages, inputs and questions, so a test can also show that nothing
 * was asked. The group root is declared before the company built on it, so that it is destroyed
 * after it.
 */
#include "ImportTestSupport.h"
#include "import/CompanyDataRules.h"

#include "common/DialogTesting.h"
#include "group/ChartOfAccounts.h"
#include "group/VnSettings.h"
#include "import/SieReader.h"
#include "System/Base/ZolSettings.h"

#include <QBuffer>
#include <QDir>
#include <QTest>

using namespace importtest;

namespace {

// An id and one full year are what the reader insists on: without the id it asks for one, and
// without the dates it refuses the file, as missingOrgNo shows. With these lines in front, the
// account rows meet neither case.
const QStringList kHeader{u"#FLAGGA 0"_qs, u"#ORGNR 556252-9155"_qs, u"#FNAMN \"Test AB\""_qs,
                          u"#RAR 0 20210101 20211231"_qs};

// "number class balance rate-kind name" per account, in stored order.
QStringList AccountTexts(const TJuridicalPerson& company)
{
    QStringList texts;
    // The list is sorted by account number, so the expected texts are in that order whatever the
    // order of the lines in the file.
    const TSortedAccountList& accounts = company.Accounts();
    for (int i = 0; i < accounts.Count(); ++i) {
        const TAccountClass* a = accounts.Items(i);
        const char* kind = a->AccountClass == kAccountIncome ? "R" : a->AccountClass == kAccountBalance ? "B" : "N";
        // Two decimals hide the binary rounding of a sum such as 100.10 + 0.20. The name goes in
        // last, as a later arg() would replace a percent marker inside it, and trimmed() removes
        // the blank left when there is no name, as in "3740 R -2.20 0".
        texts << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(a->Number)
                     .arg(QLatin1String(kind))
                     .arg(a->Balance, 0, 'f', 2)
                     .arg(a->RateKind)
                     .arg(a->Name)
                     .trimmed();
    }
    return texts;
}

// The identity facts of a company that an import may change.
QString CompanyFacts(const TJuridicalPerson& c)
{
    // An empty field leaves two bars side by side; Share is empty in every expected text, hence
    // the doubled bar after MS or DS. The chart comes last, as a number.
    return QStringList{c.CompanyId(), c.Name(), c.ShortName(), c.Relation, c.Share, c.Period, c.ClientNumber,
                       c.Address, c.ZipCode, c.City, QString::number(c.ChartOfAccounts)}
        .join(u'|');
}

} // namespace

class SieReaderTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    }
    // The switch outlives a test function, and zeroBalances turns it on, so it is turned off
    // before each function and row.
    void init() { SetImportBalanceZero(false); }

    void accounts_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("accounts");
        // The first number is the year, 0 for the current one and -1 for the one before. With no
        // balance account to offset the -150 000, this is not taken for a year left unclosed, so
        // 2099 and 8999 are not added.
        QTest::newRow("result of the year, previous year ignored")
            << QStringList{u"#KONTO 3010 Försäljning"_qs, u"#RES 0 3010 -150000.00"_qs, u"#RES -1 3010 -120000"_qs}
            << QStringList() << QStringList{u"3010 R -150000.00 0 Försäljning"_qs};
        // The result is 800, not 500 or 1 300: with a closing balance given, the opening one is
        // not used.
        QTest::newRow("closing balance wins over opening")
            << QStringList{u"#KONTO 1910 Kassa"_qs, u"#IB 0 1910 500"_qs, u"#UB 0 1910 800"_qs,
                           u"#IB -1 1910 7"_qs, u"#UB -1 1910 9"_qs}
            << QStringList() << QStringList{u"1910 B 800.00 1 Kassa"_qs};
        // An account with neither a closing balance nor a result for year 0 is dropped, even if
        // declared; zeroBalances shows the exception.
        QTest::newRow("opening balance only is left out")
            << QStringList{u"#KONTO 1910 Kassa"_qs, u"#IB 0 1910 500"_qs} << QStringList() << QStringList();
        QTest::newRow("several lines add up")
            << QStringList{u"#KONTO 1930 Bank"_qs, u"#UB 0 1930 100.10"_qs, u"#UB 0 1930 0.20"_qs}
            << QStringList() << QStringList{u"1930 B 100.30 1 Bank"_qs};
        // The kind of line sets the class where no #KONTO line exists: #UB makes 2440 a balance
        // account, #RES makes 3740 a result account. The second answer is empty, which keeps 3740
        // and its amount without a name.
        QTest::newRow("undeclared account keeps its balance, name asked")
            << QStringList{u"#UB 0 2440 -10.50"_qs, u"#RES 0 3740 -2.2"_qs} << QStringList{u"Skuld"_qs, QString()}
            << QStringList{u"2440 B -10.50 1 Skuld"_qs, u"3740 R -2.20 0"_qs};
        // Names are asked for only once the whole file has been read, so a #KONTO line after the
        // balance is in time and no question comes.
        QTest::newRow("undeclared account named later")
            << QStringList{u"#UB 0 2440 -10.50"_qs, u"#KONTO 2440 \"Leverantörsskulder\""_qs} << QStringList()
            << QStringList{u"2440 B -10.50 1 Leverantörsskulder"_qs};
        QTest::newRow("SRU alone creates the account")
            << QStringList{u"#SRU 1510 7251"_qs, u"#UB 0 1510 5"_qs} << QStringList{u"Kundfordringar"_qs}
            << QStringList{u"1510 B 5.00 1 Kundfordringar"_qs};
        // Only the first #KONTO line for a number gives the name. Header lines work the other way,
        // the last one counting, as header shows for #ORGNR.
        QTest::newRow("first name wins")
            << QStringList{u"#KONTO 1910 Kassa"_qs, u"#KONTO 1910 Bank"_qs, u"#UB 0 1910 1"_qs} << QStringList()
            << QStringList{u"1910 B 1.00 1 Kassa"_qs};
        // Both 99 and 1000000000 fall outside, one below the lowest and one above the highest
        // number; their balances go with them and no name is asked. 100 is the lowest number
        // taken.
        QTest::newRow("numbers outside 100 to 999999999")
            << QStringList{u"#KONTO 99 Test"_qs, u"#UB 0 99 1"_qs, u"#KONTO 1000000000 Stor"_qs,
                           u"#UB 0 1000000000 1"_qs, u"#KONTO 100 Minst"_qs, u"#UB 0 100 1"_qs}
            << QStringList() << QStringList{u"100 B 1.00 1 Minst"_qs};
        // Of the three #UB lines in capitals, one counts: 1,5 is no number, 19x0 is no account,
        // and of 2 7 the amount is 2 and the quantity after it is ignored. The lines in small
        // letters are not known keywords, so 1910 does not appear.
        QTest::newRow("lower-case keyword, comma and bad number skipped")
            << QStringList{u"#konto 1910 Kassa"_qs, u"#ub 0 1910 3"_qs, u"#KONTO 1920 Plusgiro"_qs,
                           u"#UB 0 1920 1,5"_qs, u"#UB 0 19x0 4"_qs, u"#UB 0 1920 2 7"_qs}
            << QStringList() << QStringList{u"1920 B 2.00 1 Plusgiro"_qs};
        // #ACCOUNT, #CLOSEBAL and #OPENBAL are read as #KONTO, #UB and #IB. The 12.50 on 1910
        // offsets the -12.50 on 3000, so the year counts as not closed, and the result is booked:
        // -12.50 on 2099 and 12.50 on 8999, neither of which is in the lines. #XREF comes before
        // 3000 has been declared and does not cost it its name.
        QTest::newRow("own text format keywords")
            << QStringList{u"#ACCOUNT 1910 Cash"_qs, u"#CLOSEBAL 0 1910 12.5"_qs, u"#XREF 3000 7410"_qs,
                           u"#ACCOUNT 3000 Sales"_qs, u"#RES 0 3000 -12.5"_qs, u"#OPENBAL 0 1910 1"_qs}
            << QStringList()
            << QStringList{u"1910 B 12.50 1 Cash"_qs, u"2099 B -12.50 0 Årets resultat"_qs, u"3000 R -12.50 0 Sales"_qs,
                           u"8999 R 12.50 0 Årets resultat"_qs};
        QTest::newRow("quoted name trimmed")
            << QStringList{u"#KONTO 1910   \"Kassa och bank\"  "_qs, u"#UB 0 1910 1"_qs} << QStringList()
            << QStringList{u"1910 B 1.00 1 Kassa och bank"_qs};
    }
    void accounts()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, accounts);
        ImportRecorder recorder;
        recorder.Answers = answers;
        QTemporaryDir dir;
        grouptest::ListRoot root;
        TJuridicalPerson company(&root);
        QVERIFY(ReadSieFile(WriteSieFile(dir.path(), u"a.se"_qs, kHeader + lines), company, kReadNewCompany));
        QCOMPARE(AccountTexts(company), accounts);
        // As many questions as answers, so a row with no answers also shows that nothing was
        // asked.
        QCOMPARE(recorder.Inputs.size(), answers.size());
        for (const QString& input : recorder.Inputs)
            QVERIFY2(input.startsWith(u"m167|m168 "_qs) && input.endsWith(u" m169 m170|40"_qs), qPrintable(input));
    }

    // With the switch on, declared accounts without a figure for the year are kept at zero. 1910
    // has an opening balance only and 3000 a result for year -1 only; both come in at 0.00, not at
    // 500 or -4. Account 99 is still outside the range.
    void zeroBalances()
    {
        ImportRecorder recorder;
        SetImportBalanceZero(true);
        QTemporaryDir dir;
        grouptest::ListRoot root;
        TJuridicalPerson company(&root);
        const QStringList lines{u"#KONTO 1910 Kassa"_qs, u"#IB 0 1910 500"_qs, u"#KONTO 3000 Sales"_qs,
                                u"#RES -1 3000 -4"_qs, u"#KONTO 99 Test"_qs};
        QVERIFY(ReadSieFile(WriteSieFile(dir.path(), u"a.se"_qs, kHeader + lines), company, kReadNewCompany));
        QCOMPARE(AccountTexts(company), (QStringList{u"1910 B 0.00 1 Kassa"_qs, u"3000 R 0.00 0 Sales"_qs}));
    }

    // The worked example of a real file: tabs, code page 850, standard dates.
    void workedExample()
    {
        ImportRecorder recorder;
        grouptest::ListRoot root;
        TJuridicalPerson company(&root);
        QVERIFY(ReadSieFile(SieFixturesDir() + u"/Sie1.se"_qs, company, kReadNewCompany));
        QCOMPARE(company.Name(), u"Övningsbolaget AB"_qs);
        QCOMPARE(company.CompanyId(), u"556252-9155"_qs);
        QCOMPARE(company.ClientNumber, u"TESTBOLAG"_qs);
        QCOMPARE(company.Period, u"01012010-31122010"_qs);
        QCOMPARE(company.ZipCode, u"200 10"_qs);
        QCOMPARE(company.City, u"MALMÖ"_qs);
        QCOMPARE(company.ChartOfAccounts, uint8_t(kChartBas));
        QCOMPARE(company.Relation, u"MS"_qs);
        QCOMPARE(company.SourceFile, SieFixturesDir() + u"/Sie1.se"_qs);
        QVERIFY(!company.ImportDate.isEmpty() && !company.ImportTime.isEmpty());
        const QStringList accounts = AccountTexts(company);
        // Its year not closed (the balance accounts leave the result, 65 207,50 in profit), it is
        // stored as closed: what 2099 held, 1 000, on 2098, the result on 2099 against 8999.
        QCOMPARE(accounts.size(), 55);
        QVERIFY(accounts.filter(QRegularExpression(u"^2098 B 1000.00 1 "_qs)).size() == 1);
        // Credits are negative, so the profit of 65 207.50 stands as -65207.50 here and with the
        // opposite sign on 8999; the first brings the balance accounts to zero, the second the
        // result accounts.
        QVERIFY(accounts.contains(u"2099 B -65207.50 0 Årets resultat"_qs));
        QVERIFY(accounts.contains(u"8999 R 65207.50 0 Årets resultat"_qs));
        // The amounts are doubles, so the sum is held against half a hundredth and not against
        // exact zero.
        QVERIFY(std::fabs(company.Accounts().BalanceSheetSum()) < 0.005);
        QVERIFY(accounts.contains(u"1910 B 4618.00 1 Kassa"_qs));
        QVERIFY(accounts.contains(u"2440 B -133214.25 1 Leverantörsskulder"_qs));
        QVERIFY(accounts.contains(u"3740 R -2.20 0 Öres- och kronutjämning"_qs));
        QVERIFY(accounts.filter(QRegularExpression(u"^3001 R -1068599.00 0 "_qs)).size() == 1);
        QVERIFY(company.IsBalanced());
        QVERIFY(recorder.Inputs.isEmpty());
        // Said once, naming the file, the result booked and last year's result moved; the three
        // accounts booked are kept to be marked.
        QCOMPARE(recorder.Messages, QStringList{u"10867 "_qs + SieFixturesDir() + u"/Sie1.se|"_qs + BalanceText(-65207.50)
                                                + u'|' + BalanceText(1000)});
        QCOMPARE(company.ClosingBooked, (QList<int32_t>{2098, 2099, 8999}));
    }

    // Control characters in the file's texts are dropped as they are read (a NUL above all, which
    // the group file's records cannot hold), so the company reopens from its record with every
    // field: its name, year, short name and source file, and its accounts with their class.
    void controlCharactersInTextsAreDropped()
    {
        ImportRecorder recorder;
        QTemporaryDir dir;
        grouptest::ListRoot root;
        TJuridicalPerson company(&root);
        // Caret marks keep the test text readable and are swapped for the real characters here. A
        // QString carries a NUL in its middle, where a C string would end at it.
        const auto withControls = [](QString text) {
            return text.replace(u"^@"_qs, QString(QChar(0))).replace(u"^A"_qs, QString(QChar(1))).replace(u"^?"_qs, QString(QChar(0x7F)));
        };
        const QStringList lines{u"#FLAGGA 0"_qs, u"#ORGNR 556252-9155"_qs, withControls(u"#FNAMN \"Nord^@ic^A AB\""_qs),
                                u"#RAR 0 20210101 20211231"_qs, withControls(u"#KONTO 3010 \"Försäl^@jning^?\""_qs),
                                u"#RES 0 3010 -900"_qs, withControls(u"#KONTO 1930 Bank^Akonto"_qs), u"#UB 0 1930 900"_qs};
        QVERIFY(ReadSieFile(WriteSieFile(dir.path(), u"a.se"_qs, lines), company, kReadNewCompany));
        QCOMPARE(company.Name(), u"Nordic AB"_qs);
        // 900 on the bank against -900 in sales is a year not closed, hence the accounts 2099 and
        // 8999 that the lines do not name.
        const QStringList accounts{u"1930 B 900.00 1 Bankkonto"_qs, u"2099 B -900.00 0 Årets resultat"_qs,
                                   u"3010 R -900.00 0 Försäljning"_qs, u"8999 R 900.00 0 Årets resultat"_qs};
        QCOMPARE(AccountTexts(company), accounts);

        QBuffer record;
        record.open(QIODevice::ReadWrite);
        company.SaveToStream(record);
        // Saving leaves the buffer at its end, so loading from there would find nothing.
        record.seek(0);
        TJuridicalPerson reopened(&root);
        reopened.LoadFromStream(record, u"2015.1"_qs);
        // The reopened company is held against the one that was saved, so a field lost or shifted
        // in the record shows up. CompanyFacts leaves out the source file, which is why that is
        // compared on its own.
        QCOMPARE(CompanyFacts(reopened), CompanyFacts(company));
        QCOMPARE(reopened.SourceFile, company.SourceFile);
        QCOMPARE(AccountTexts(reopened), accounts);
    }

    void header_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("facts");
        // The 2 after the quoted id and the #RAR line for year -1 are ignored, and Nord AB gives
        // the short name NORD. The address line fills street, postal code and city; its first and
        // fourth fields are not among the facts. The 2 at the end is the chart, not the type 5
        // that ClassifyChartType gives for bas2000.
        QTest::newRow("year first dates, quoted address")
            << QStringList{u"#FNR K1"_qs, u"#ORGNR \"556677-8899\" 2"_qs, u"#FNAMN \"Nord AB\""_qs,
                           u"#RAR 0 20210101 20211231"_qs, u"#RAR -1 20200101 20201231"_qs,
                           u"#ADRESS \"Kari\" \"Storgata 1\" \"0150 Oslo\" 22334455"_qs, u"#KPTYP bas2000"_qs}
            << u"556677-8899|Nord AB|NORD|MS||01012021-31122021|K1|Storgata 1|0150|Oslo|2"_qs;
        QTest::newRow("day first dates, later lines overwrite")
            << QStringList{u"#ORGNR 1"_qs, u"#ORGNR 556677-8899"_qs, u"#FNAMN Nord"_qs,
                           u"#RAR 0 01012021 31122021"_qs, u"#KPTYP \"EU BAS 99\""_qs}
            << u"556677-8899|Nord|NORD|MS||01012021-31122021|||||2"_qs;
        // The six-digit dates are widened to four-digit years, 010121 to 01012021, and a file
        // without #FNAMN is still read, with name and short name empty.
        QTest::newRow("unquoted chart type with blanks")
            << QStringList{u"#ORGNR 556677-8899"_qs, u"#RAR 0 010121 311221"_qs, u"#KPTYP BAS 2000"_qs}
            << u"556677-8899|||MS||01012021-31122021|||||2"_qs;
    }
    void header()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, facts);
        ImportRecorder recorder;
        QTemporaryDir dir;
        grouptest::ListRoot root;
        TJuridicalPerson company(&root);
        QVERIFY(ReadSieFile(WriteSieFile(dir.path(), u"a.se"_qs, lines), company, kReadNewCompany));
        QCOMPARE(CompanyFacts(company), facts);
    }

    // The chart a company is read on: every BAS version and a file without a chart type are the
    // current BAS chart, BAS95 and BAS96 the older one; a year-end archive's export is Norwegian.
    void chartType_data()
    {
        QTest::addColumn<QString>("kptyp"); // the #KPTYP line, none when empty
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("chart");
        QTest::newRow("BAS2010") << u"#KPTYP BAS2010"_qs << int(kSourceCompanyFile) << int(kChartBas);
        QTest::newRow("BAS2014") << u"#KPTYP BAS2014"_qs << int(kSourceCompanyFile) << int(kChartBas);
        QTest::newRow("none") << QString() << int(kSourceCompanyFile) << int(kChartBas);
        QTest::newRow("EUBAS97") << u"#KPTYP EUBAS97"_qs << int(kSourceCompanyFile) << int(kChartBas);
        QTest::newRow("EUBAS99 quoted") << u"#KPTYP \"EU BAS 99\""_qs << int(kSourceCompanyFile) << int(kChartBas);
        QTest::newRow("BAS2000") << u"#KPTYP BAS2000"_qs << int(kSourceCompanyFile) << int(kChartBas);
        QTest::newRow("BAS96") << u"#KPTYP BAS96"_qs << int(kSourceCompanyFile) << int(kChartOlderBas);
        QTest::newRow("bas95") << u"#KPTYP bas95"_qs << int(kSourceCompanyFile) << int(kChartOlderBas);
        // The source decides over the file: EUBAS97 gives the BAS chart for a company file and the
        // Norwegian one here.
        QTest::newRow("year-end archive") << u"#KPTYP EUBAS97"_qs << int(kSourceYearEnd) << int(kChartNorwegian);
    }
    void chartType()
    {
        QFETCH(QString, kptyp);
        QFETCH(int, source);
        QFETCH(int, chart);
        ImportRecorder recorder;
        QTemporaryDir dir;
        grouptest::ListRoot root;
        TJuridicalPerson company(&root);
        company.SourceKind = uint8_t(source);
        // Starts on a chart other than the expected one, so the row passes only if the read sets
        // it, also when the file has no #KPTYP line.
        company.ChartOfAccounts = kChartOlderBas == chart ? kChartBas : kChartOlderBas;
        QStringList lines{u"#ORGNR 556677-8899"_qs, u"#FNAMN \"Syd AB\""_qs, u"#RAR 0 20210101 20211231"_qs,
                          u"#KONTO 1930 Bank"_qs, u"#UB 0 1930 5"_qs};
        if (!kptyp.isEmpty())
            lines.insert(3, kptyp);
        QVERIFY(ReadSieFile(WriteSieFile(dir.path(), u"a.se"_qs, lines), company, kReadNewCompany));
        QCOMPARE(int(company.ChartOfAccounts), chart);
    }

    // Options 1 (new company, taken as 7) and 6 (update: address, accounts and chart type), with
    // and without the bureau flag, on a company that holds other facts.
    void options_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("bureau");
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("facts");
        QTest::addColumn<int>("accounts");
        QTest::newRow("new company") << 1 << false << QString()
                                     << u"556677-8899|Ny AB|NY|MS||01012021-31122021|K9|Gata 2|5003|Bergen|2"_qs << 1;
        // With the bureau flag the company keeps its year 2020, client number K1 and old address,
        // while name, chart and accounts still come from the file.
        QTest::newRow("new company from the bureau")
            << 1 << true << QString() << u"556677-8899|Ny AB|NY|MS||01012020-31122020|K1|Old 1|0150|Oslo|2"_qs << 1;
        // A relation of DS lets the address through in spite of the flag; year and client number
        // are still the company's own.
        QTest::newRow("bureau subsidiary takes its address")
            << 1 << true << u"DS"_qs << u"556677-8899|Ny AB|NY|DS||01012020-31122020|K1|Gata 2|5003|Bergen|2"_qs
            << 1;
        // 6 is 2 for the address plus 4 for accounts and chart. The client number stays K1; the
        // file's K9 is taken for a new company without the bureau flag.
        QTest::newRow("update") << 6 << false << u"DS"_qs
                                << u"556677-8899|Ny AB|NY|DS||01012021-31122021|K1|Gata 2|5003|Bergen|2"_qs << 1;
        QTest::newRow("update from the bureau, parent company")
            << 6 << true << u"MS"_qs << u"556677-8899|Ny AB|NY|MS||01012020-31122020|K1|Old 1|0150|Oslo|2"_qs << 1;
        // With 2 alone the name and year are still taken, but the chart stays 0 and no account is
        // read.
        QTest::newRow("address only") << 2 << false << u"DS"_qs
                                      << u"556677-8899|Ny AB|NY|DS||01012021-31122021|K1|Gata 2|5003|Bergen|0"_qs
                                      << 0;
    }
    void options()
    {
        QFETCH(int, options);
        QFETCH(bool, bureau);
        QFETCH(QString, relation);
        QFETCH(QString, facts);
        QFETCH(int, accounts);
        ImportRecorder recorder;
        QTemporaryDir dir;
        grouptest::ListRoot root;
        TJuridicalPerson company(&root);
        // The same id as in the file, so an update does not ask whether a new id is to be taken.
        company.SetCompanyId(u"556677-8899"_qs);
        company.Relation = relation;
        company.ClientNumber = u"K1"_qs;
        company.Address = u"Old 1"_qs;
        company.ZipCode = u"0150"_qs;
        company.City = u"Oslo"_qs;
        company.ChartOfAccounts = 0;
        company.Period = u"01012020-31122020"_qs;
        company.SourceChosen = bureau ? 1 : 0;
        if (!bureau) // the company's own year would otherwise be kept
            company.Period.clear();
        // The empty first field has to be there, as the address fields are told apart by position;
        // Gata 2 must come second to be read as the street.
        const QStringList lines{u"#FNR K9"_qs, u"#ORGNR 556677-8899"_qs, u"#FNAMN \"Ny AB\""_qs,
                                u"#RAR 0 20210101 20211231"_qs, u"#ADRESS \"\" \"Gata 2\" \"5003 Bergen\""_qs,
                                u"#KPTYP BAS2000"_qs, u"#KONTO 1910 Kassa"_qs, u"#UB 0 1910 5"_qs};
        QVERIFY(ReadSieFile(WriteSieFile(dir.path(), u"a.se"_qs, lines), company, uint8_t(options)));
        QCOMPARE(CompanyFacts(company), facts);
        QCOMPARE(company.Accounts().Count(), accounts);
    }

    // A file whose year is not closed (its balance accounts leave what its result accounts sum to)
    // is stored as its closing would book it: what 2099 held, earlier years' result, on 2098, the
    // year's result on 2099 against 8999. A closed file, a file on the older BAS chart, and one
    // whose own 2098 is a result account are stored as read. A result account of class 9 (internal
    // accounting) is stored as read, outside the year's result and outside the test whether the
    // year is closed.
    void yearNotClosedStoredAsClosed_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("accounts");
        // Three rows use these accounts with something added, and the addition decides: BAS2014
        // lets the closing be booked, BAS96 and a result account 2098 prevent it.
        const QStringList open{u"#KONTO 1930 Bank"_qs, u"#UB 0 1930 1000"_qs, u"#KONTO 2081 Aktiekapital"_qs,
                               u"#UB 0 2081 -500"_qs, u"#KONTO 2099 \"Årets resultat\""_qs, u"#UB 0 2099 -300"_qs,
                               u"#KONTO 3010 Sales"_qs, u"#RES 0 3010 -200"_qs};
        // 1 000 = 500 + 300 + the year's 200 not booked.
        QTest::newRow("last year's result on 2099")
            << (QStringList{u"#KPTYP BAS2014"_qs} + open)
            << QStringList{u"1930 B 1000.00 1 Bank"_qs, u"2081 B -500.00 1 Aktiekapital"_qs,
                           u"2098 B -300.00 1 Vinst eller förlust från föregående år"_qs,
                           u"2099 B -200.00 0 Årets resultat"_qs, u"3010 R -200.00 0 Sales"_qs,
                           u"8999 R 200.00 0 Årets resultat"_qs};
        // Last year's result already moved: 700 = 500 + the year's 200.
        QTest::newRow("2099 empty")
            << QStringList{u"#KONTO 1930 Bank"_qs, u"#UB 0 1930 700"_qs, u"#KONTO 2081 Aktiekapital"_qs,
                           u"#UB 0 2081 -500"_qs, u"#KONTO 3010 Sales"_qs, u"#RES 0 3010 -200"_qs}
            << QStringList{u"1930 B 700.00 1 Bank"_qs, u"2081 B -500.00 1 Aktiekapital"_qs,
                           u"2099 B -200.00 0 Årets resultat"_qs, u"3010 R -200.00 0 Sales"_qs,
                           u"8999 R 200.00 0 Årets resultat"_qs};
        // Both sides are at zero, 700 - 500 - 200 among the balance accounts and -200 + 200 among
        // the result accounts, so nothing is booked and the file's own name Resultat stays.
        QTest::newRow("closed")
            << QStringList{u"#KONTO 1930 Bank"_qs, u"#UB 0 1930 700"_qs, u"#KONTO 2081 Aktiekapital"_qs,
                           u"#UB 0 2081 -500"_qs, u"#KONTO 2099 Resultat"_qs, u"#UB 0 2099 -200"_qs,
                           u"#KONTO 3010 Sales"_qs, u"#RES 0 3010 -200"_qs, u"#KONTO 8999 Resultat"_qs,
                           u"#RES 0 8999 200"_qs}
            << QStringList{u"1930 B 700.00 1 Bank"_qs, u"2081 B -500.00 1 Aktiekapital"_qs, u"2099 B -200.00 0 Resultat"_qs,
                           u"3010 R -200.00 0 Sales"_qs, u"8999 R 200.00 0 Resultat"_qs};
        // 1 000 = 500 + 300 + the year's 200 not booked, of which 50 on the suspense account 9999
        // against a sale: the closing books 2099 and 8999 with classes 3 to 8 alone, 250 (3010's
        // -250; with 9999, -250 + 50 = -200), and 9999 keeps its 50. Before, 2099 took -200.
        QTest::newRow("class 9 outside the year's result")
            << QStringList{u"#KONTO 1930 Bank"_qs,      u"#UB 0 1930 1000"_qs,
                           u"#KONTO 2081 Aktiekapital"_qs, u"#UB 0 2081 -500"_qs,
                           u"#KONTO 2099 \"Årets resultat\""_qs, u"#UB 0 2099 -300"_qs,
                           u"#KONTO 3010 Sales"_qs,     u"#RES 0 3010 -250"_qs,
                           u"#KONTO 9999 Obs-konto"_qs,  u"#RES 0 9999 50"_qs}
            << QStringList{u"1930 B 1000.00 1 Bank"_qs, u"2081 B -500.00 1 Aktiekapital"_qs,
                           u"2098 B -300.00 1 Vinst eller förlust från föregående år"_qs,
                           u"2099 B -250.00 0 Årets resultat"_qs, u"3010 R -250.00 0 Sales"_qs,
                           u"8999 R 250.00 0 Årets resultat"_qs, u"9999 R 50.00 0 Obs-konto"_qs};
        // Closed by BAS (8999 = -3010's -250 onto 2099) while 9999 holds 50 booked against the
        // bank: the balance accounts sum to 700 - 500 - 250 = -50, which the result accounts of
        // classes 3 to 8 do not leave (-250 + 250 = 0). Before, 9999's 50 made the year look open
        // and 2099's result was booked again, onto 2098.
        QTest::newRow("closed, class 9 holding an amount")
            << QStringList{u"#KONTO 1930 Bank"_qs,        u"#UB 0 1930 700"_qs,
                           u"#KONTO 2081 Aktiekapital"_qs, u"#UB 0 2081 -500"_qs,
                           u"#KONTO 2099 Resultat"_qs,     u"#UB 0 2099 -250"_qs,
                           u"#KONTO 3010 Sales"_qs,        u"#RES 0 3010 -250"_qs,
                           u"#KONTO 8999 Resultat"_qs,     u"#RES 0 8999 250"_qs,
                           u"#KONTO 9999 Obs-konto"_qs,    u"#RES 0 9999 50"_qs}
            << QStringList{u"1930 B 700.00 1 Bank"_qs, u"2081 B -500.00 1 Aktiekapital"_qs,
                           u"2099 B -250.00 0 Resultat"_qs, u"3010 R -250.00 0 Sales"_qs,
                           u"8999 R 250.00 0 Resultat"_qs, u"9999 R 50.00 0 Obs-konto"_qs};
        QTest::newRow("older BAS chart")
            << (QStringList{u"#KPTYP BAS96"_qs} + open)
            << QStringList{u"1930 B 1000.00 1 Bank"_qs, u"2081 B -500.00 1 Aktiekapital"_qs,
                           u"2099 B -300.00 0 Årets resultat"_qs, u"3010 R -200.00 0 Sales"_qs};
        // 2098 is a result account by its #RES line, not by its number. It stands last in the file
        // and third in the result, as the accounts are sorted.
        QTest::newRow("2098 a result account")
            << (open + QStringList{u"#KONTO 2098 Vinst"_qs, u"#RES 0 2098 -50"_qs})
            << QStringList{u"1930 B 1000.00 1 Bank"_qs, u"2081 B -500.00 1 Aktiekapital"_qs,
                           u"2098 R -50.00 0 Vinst"_qs, u"2099 B -300.00 0 Årets resultat"_qs,
                           u"3010 R -200.00 0 Sales"_qs};
    }
    void yearNotClosedStoredAsClosed()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, accounts);
        ImportRecorder recorder;
        QTemporaryDir dir;
        grouptest::ListRoot root;
        TJuridicalPerson company(&root);
        QVERIFY(ReadSieFile(WriteSieFile(dir.path(), u"a.se"_qs, kHeader + lines), company, kReadNewCompany));
        QCOMPARE(AccountTexts(company), accounts);
        // 2098, 2099 and 8999 can be added without a #KONTO line; they bring their names with
        // them, so nothing is asked.
        QVERIFY(recorder.Inputs.isEmpty());
    }

    // A company read again (each year's update) keeps the rate kinds the user gave its accounts that
    // are still there, of the same class; a new account, and one whose class changed, take the
    // default (closing rate for a balance, average for a result and for 2099).
    void rateKindsKeptWhenReadAgain()
    {
        ImportRecorder recorder;
        QTemporaryDir dir;
        grouptest::ListRoot root;
        TJuridicalPerson company(&root);
        // The balance accounts come to 500 - 400 - 100 = 0 while the result is -300, so this does
        // not count as a year not closed, and the company holds just these four accounts.
        const QStringList first{u"#KONTO 1910 Kassa"_qs, u"#UB 0 1910 500"_qs, u"#KONTO 2081 Aktiekapital"_qs,
                                u"#UB 0 2081 -400"_qs, u"#KONTO 2098 Vinst"_qs, u"#UB 0 2098 -100"_qs,
                                u"#KONTO 3010 Sales"_qs, u"#RES 0 3010 -300"_qs};
        QVERIFY(ReadSieFile(WriteSieFile(dir.path(), u"a.se"_qs, kHeader + first), company, kReadNewCompany | kReadAccounts));
        // CopyAccounts gives a separate list, and the change reaches the company with SetAccounts.
        // A number that is not in the list changes nothing and gives no error.
        auto setKind = [&company](int32_t number, uint8_t kind) {
            std::unique_ptr<TSortedAccountList> accounts = company.CopyAccounts();
            for (int i = 0; i < accounts->Count(); ++i)
                if (accounts->Items(i)->Number == number)
                    accounts->Edit(i)->RateKind = kind;
            company.SetAccounts(*accounts);
        };
        // In the texts the kinds are 0 for average, 1 for closing and 2 for own. 2081 and 3010
        // leave their defaults, 1 and 0, for 2 and 1, so the second read must carry them over to
        // give the expected texts.
        setKind(2081, kRateOwn);
        setKind(2098, kRateAverage);
        setKind(3010, kRateClosing);
        // The next year: 2098 now a result account, 2091 new.
        const QStringList next{u"#KONTO 1910 Kassa"_qs, u"#UB 0 1910 700"_qs, u"#KONTO 2081 Aktiekapital"_qs,
                               u"#UB 0 2081 -400"_qs, u"#KONTO 2091 Balanserad"_qs, u"#UB 0 2091 -100"_qs,
                               u"#KONTO 2098 Vinst"_qs, u"#RES 0 2098 -50"_qs, u"#KONTO 3010 Sales"_qs,
                               u"#RES 0 3010 -200"_qs};
        // Read with the accounts bit alone: the figures are replaced, 1910 going from 500 to 700,
        // while the kinds are matched to the old accounts by number and class.
        QVERIFY(ReadSieFile(WriteSieFile(dir.path(), u"b.se"_qs, kHeader + next), company, kReadAccounts));
        QCOMPARE(AccountTexts(company), (QStringList{u"1910 B 700.00 1 Kassa"_qs, u"2081 B -400.00 2 Aktiekapital"_qs,
                                                     u"2091 B -100.00 1 Balanserad"_qs, u"2098 R -50.00 0 Vinst"_qs,
                                                     u"3010 R -200.00 1 Sales"_qs}));
    }

    // A rate typed on an account is kept when the company is read again, as its kind is; the
    // year's result in the balance (2099) an earlier version read at the closing rate takes the
    // average rate, the result's.
    void typedRateKeptAndYearResultAtTheAverage()
    {
        ImportRecorder recorder;
        QTemporaryDir dir;
        grouptest::ListRoot root;
        TJuridicalPerson company(&root);
        const QStringList lines{u"#KONTO 1910 Kassa"_qs, u"#UB 0 1910 500"_qs, u"#KONTO 2091 Balanserad"_qs,
                                u"#UB 0 2091 -400"_qs, u"#KONTO 2099 Resultat"_qs, u"#UB 0 2099 -100"_qs};
        QVERIFY(ReadSieFile(WriteSieFile(dir.path(), u"a.se"_qs, kHeader + lines), company, kReadNewCompany | kReadAccounts));
        std::unique_ptr<TSortedAccountList> accounts = company.CopyAccounts();
        accounts->Edit(accounts->IndexOfNumber(2091))->ExplicitRate = 0.88;
        accounts->Edit(accounts->IndexOfNumber(2099))->RateKind = kRateClosing;
        company.SetAccounts(*accounts);
        QVERIFY(ReadSieFile(WriteSieFile(dir.path(), u"b.se"_qs, kHeader + lines), company, kReadAccounts));
        QCOMPARE(company.FindAccountByNumber(2091)->ExplicitRate, 0.88);
        // 2099 is the exception to keeping kinds: the closing rate set above gives way to the
        // average.
        QCOMPARE(company.FindAccountByNumber(2099)->RateKind, uint8_t(kRateAverage));
        // QCOMPARE compares doubles with a relative tolerance, which is nil at 0.0, so this has to
        // be exactly zero.
        QCOMPARE(company.FindAccountByNumber(1910)->ExplicitRate, 0.0);
        QCOMPARE(AccountTexts(company), (QStringList{u"1910 B 500.00 1 Kassa"_qs, u"2091 B -400.00 1 Balanserad"_qs,
                                                     u"2099 B -100.00 0 Resultat"_qs}));
    }

    // A company whose year differs keeps it and is told (176); one with the same year is silent.
    void periodKept()
    {
        ImportRecorder recorder;
        const vntest::DialogLog& dialogs = recorder.Dialogs;
        QTemporaryDir dir;
        grouptest::ListRoot root;
        TJuridicalPerson company(&root);
        company.SetCompanyId(u"556677-8899"_qs);
        company.Period = u"01072020-30062021"_qs;
        const QString file = WriteSieFile(dir.path(), u"a.se"_qs,
                                          {u"#ORGNR 556677-8899"_qs, u"#RAR 0 20210101 20211231"_qs});
        QVERIFY(ReadSieFile(file, company, 6));
        QCOMPARE(company.Period, u"01072020-30062021"_qs);
        QCOMPARE(dialogs.captions.size(), 1);
        QVERIFY(dialogs.captions.constFirst().endsWith(u"I7334"_qs));
        company.Period = u"010121-311221"_qs; // the period as read counts as the same
        QVERIFY(ReadSieFile(file, company, 6));
        // Still 1 from the first read: the log is not cleared, so a second notice would make it 2.
        QCOMPARE(dialogs.captions.size(), 1);
    }

    // The id checks of a new company and of an update, each on a group whose parent has the id
    // 556000-0001. Refused files leave the company as it was.
    void companyId_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("ownId");
        QTest::addColumn<QString>("fileId");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("new, id free") << 1 << QString() << u"556000-0002"_qs << kGroupAnswerYes << true << QString()
                                      << QStringList();
        QTest::newRow("new, id in the group") << 1 << QString() << u"556000-0001"_qs << kGroupAnswerYes << false
                                              << u"64 556000-0001"_qs << QStringList();
        // The answer would be no, so the file can be read only because no question is put for the
        // company's own id.
        QTest::newRow("update, own id") << 6 << u"556000-0002"_qs << u"556000-0002"_qs << kGroupAnswerNo << true
                                        << QString() << QStringList();
        QTest::newRow("update, another company's id") << 6 << u"556000-0002"_qs << u"556000-0001"_qs << kGroupAnswerYes
                                                      << false << u"64 556000-0001"_qs << QStringList();
        // An id that is neither the company's own nor in the group is put to the user as question
        // 33, and the answer decides.
        QTest::newRow("update, new id accepted") << 6 << u"556000-0002"_qs << u"556000-0003"_qs << kGroupAnswerYes
                                                 << true << QString() << QStringList{u"33 556000-0003"_qs};
        QTest::newRow("update, new id refused") << 6 << u"556000-0002"_qs << u"556000-0003"_qs << kGroupAnswerNo
                                                << false << QString() << QStringList{u"33 556000-0003"_qs};
    }
    void companyId()
    {
        QFETCH(int, options);
        QFETCH(QString, ownId);
        QFETCH(QString, fileId);
        QFETCH(int, answer);
        QFETCH(bool, read);
        QFETCH(QString, shown);
        QFETCH(QStringList, asked);
        ImportRecorder recorder;
        recorder.Questions.DefaultAnswer = answer;
        QTemporaryDir dir;
        grouptest::ListRoot root;
        // The group holds this one company. The company read into is not added to the list, so a
        // hit on the id can only come from the parent.
        root.List->AddGroupCompany(grouptest::MakeCompany(&root, u"556000-0001"_qs, u"Mor AB"_qs));
        TJuridicalPerson company(&root);
        company.SetCompanyId(ownId);
        company.SetCompanyName(u"Gammal"_qs);
        // Taken after the id and the name Gammal are set, so that a refused file which had already
        // written its name Ny would be noticed.
        const QString before = CompanyFacts(company);
        const QString file = WriteSieFile(dir.path(), u"a.se"_qs,
                                          {u"#ORGNR "_qs + fileId, u"#FNAMN Ny"_qs, u"#RAR 0 20210101 20211231"_qs,
                                           u"#KONTO 1910 Kassa"_qs, u"#UB 0 1910 5"_qs});
        QCOMPARE(ReadSieFile(file, company, uint8_t(options)), read);
        QCOMPARE(recorder.Messages.join(u';'), shown);
        QCOMPARE(recorder.Questions.Asked, asked);
        if (!read) {
            QCOMPARE(CompanyFacts(company), before);
            QCOMPARE(company.Accounts().Count(), 0);
        } else {
            QCOMPARE(company.CompanyId(), fileId);
        }
    }

    // The number check only warns: a number the rules refuse is kept as read. A Swedish
    // organisation or personal number (ten digits, Luhn) passes by the Swedish rule while the
    // Norwegian rules are in force, and a Norwegian organisation number by those.
    void numberCheck_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QList<int>>("messages");
        // Luhn, doubling every other digit from the first and adding the digits of the products:
        // 1+5+3+2+1+2+9+1+1+5 = 30, which divides by 10. With the last digit 6, as in the final
        // row, it is 31 and fails.
        QTest::newRow("Swedish organisation number") << "556252-9155" << QList<int>{};
        QTest::newRow("Swedish, without the hyphen") << "5566547898" << QList<int>{};
        QTest::newRow("Swedish personal number") << "430226-2334" << QList<int>{};
        // The first eight digits weighted 3, 2, 7, 6, 5, 4, 3, 2 add up to 126, which leaves 5
        // when divided by 11; 11 - 5 = 6 is the last digit.
        QTest::newRow("Norwegian organisation number") << "923609016" << QList<int>{};
        QTest::newRow("check digit wrong") << "556252-9156" << QList<int>{1714};
    }
    void numberCheck()
    {
        QFETCH(QString, number);
        ImportRecorder recorder;
        QTemporaryDir dir;
        grouptest::ListRoot root;
        TJuridicalPerson company(&root);
        const QString file =
            WriteSieFile(dir.path(), u"a.se"_qs, {u"#ORGNR "_qs + number, u"#RAR 0 20210101 20211231"_qs});
        QVERIFY(ReadSieFile(file, company, kReadNewCompany));
        // QTEST compares with the messages column of the current row, so that column needs no
        // QFETCH.
        QTEST(recorder.Service->Numbers(), "messages");
        QCOMPARE(company.CompanyId(), number);
    }

    void missingOrgNo_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("inputs");
        QTest::addColumn<QString>("shown");
        QTest::newRow("answered") << u"#RAR 0 20210101 20211231"_qs << QStringList{u"556677-8899"_qs} << true << 1
                                  << QString();
        // No answer is queued, which stands for a cancelled input: asked once, then the file is
        // refused without a message.
        QTest::newRow("cancelled") << u"#RAR 0 20210101 20211231"_qs << QStringList() << false << 1 << QString();
        // The year is checked first: nothing is asked for a file that is refused anyway.
        QTest::newRow("year without dates") << u"#RAR 0 "_qs << QStringList{u"556677-8899"_qs} << false << 0
                                            << u"7335 -"_qs;
        // 1 January 2020 to 31 December 2021 is two years. The message gives the dates in the
        // six-digit form ReadSieDate returns.
        QTest::newRow("year too long") << u"#RAR 0 20200101 20211231"_qs << QStringList{u"556677-8899"_qs} << false
                                       << 0 << u"7335 010120-311221"_qs;
    }
    void missingOrgNo()
    {
        QFETCH(QString, year);
        QFETCH(QStringList, answers);
        QFETCH(bool, read);
        QFETCH(int, inputs);
        QFETCH(QString, shown);
        ImportRecorder recorder;
        recorder.Answers = answers;
        QTemporaryDir dir;
        grouptest::ListRoot root;
        TJuridicalPerson company(&root);
        const QString file =
            WriteSieFile(dir.path(), u"a.se"_qs, {u"#ORGNR "_qs, u"#FNAMN \"Ny AB\""_qs, year, u"#KONTO 1910 K"_qs,
                                                  u"#UB 0 1910 1"_qs});
        QCOMPARE(ReadSieFile(file, company, kReadNewCompany), read);
        QCOMPARE(recorder.Inputs.size(), inputs);
        // The question names the company although #FNAMN stands after #ORGNR, so it is put after
        // the header has been read. constFirst() needs an entry, hence the guard.
        if (inputs)
            QCOMPARE(recorder.Inputs.constFirst(), u"m182|m183 Ny AB:|11"_qs);
        QCOMPARE(recorder.Messages.join(u';'), shown);
        QCOMPARE(company.CompanyId(), read ? answers.constFirst() : QString());
        QCOMPARE(company.Accounts().Count(), read ? 1 : 0);
    }

    // Files that cannot be read, and files that are no company file at all.
    void unreadable()
    {
        ImportRecorder recorder;
        QTemporaryDir dir;
        grouptest::ListRoot root;
        TJuridicalPerson company(&root);
        // An empty path and a missing file are refused silently; the message is for something that
        // exists and cannot be read as a company file.
        QVERIFY(!ReadSieFile(QString(), company, kReadNewCompany));
        QVERIFY(!ReadSieFile(dir.filePath(u"missing.se"_qs), company, kReadNewCompany));
        QVERIFY(recorder.Messages.isEmpty());
        // There, but no file that opens.
        QVERIFY(QDir(dir.path()).mkdir(u"folder.se"_qs));
        QVERIFY(!ReadSieFile(dir.filePath(u"folder.se"_qs), company, kReadNewCompany));
        QCOMPARE(recorder.Messages, QStringList{u"23 "_qs + dir.filePath(u"folder.se"_qs)});
        recorder.Messages.clear();
        // Without the # the second line is no keyword, so the id in it does not make this a
        // company file.
        const QString page = WriteSieFile(dir.path(), u"page.se"_qs,
                                          {u"<html><body>"_qs, u"ORGNR 556677-8899"_qs, u"</body></html>"_qs});
        QVERIFY(!ReadSieFile(page, company, kReadNewCompany));
        QCOMPARE(recorder.Messages, QStringList{u"23 "_qs + page});
        // Not asking for an id shows that the file was turned down before the check for a missing
        // one.
        QVERIFY(recorder.Inputs.isEmpty());
        QVERIFY(company.CompanyId().isEmpty());
    }
};

VN_TEST_CLASS(SieReaderTest);
#include "tst_SieReader.moc"
