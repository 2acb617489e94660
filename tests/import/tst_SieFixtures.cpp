#include "ImportTestSupport.h"

#include "group/ChartOfAccounts.h"
#include "group/SrListCollection.h"
#include "group/VnSettings.h"
#include "import/SieFolderList.h"
#include "System/Base/ZolSettings.h"

#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>
#include <QTest>
#include <cmath>
#include <map>
#include <optional>

using namespace importtest;

namespace {

struct ExpectedSums
{
    std::map<int32_t, double> Closing;
    std::map<int32_t, double> Result;
};

// The "#UB 0" and "#RES 0" amounts of a file, summed per account by a plain split of the lines.
ExpectedSums PlainSums(const QString& path)
{
    ExpectedSums sums;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return sums;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QList<QByteArray> f = raw.simplified().split(' ');
        if (f.size() < 4 || f[1] != "0" || (f[0] != "#UB" && f[0] != "#RES"))
            continue;
        (f[0] == "#UB" ? sums.Closing : sums.Result)[f[2].toInt()] += f[3].toDouble();
    }
    return sums;
}

// What the reader books on a file whose year is not closed, worked by hand from each file's "#UB 0"
// and "#RES 0" lines: its balance accounts leave what its result accounts sum to, so the year's
// result goes to 2099 against 8999, and what 2099 held (last year's result) to 2098.
struct Booked
{
    double Account2098 = 0, Account2099 = 0, Account8999 = 0;
};

// "number class balance rate-kind" of the accounts of a file: its plain sums, and on a file whose
// year the reader closes, 2098, 2099 and 8999 as booked.
QStringList ExpectedAccounts(ExpectedSums sums, const std::optional<Booked>& booked)
{
    if (booked) {
        sums.Closing[2098] = booked->Account2098;
        sums.Closing[2099] = booked->Account2099;
        sums.Result[8999] = booked->Account8999;
    }
    std::map<int32_t, QString> rows;
    const auto add = [&rows](const std::map<int32_t, double>& amounts, const char* kind, int rate) {
        for (auto [number, sum] : amounts) {
            if (number >= 100 && number <= 999999999 && std::fabs(sum) >= 0.005)
                // The year's result on 2099 is translated at the average rate, as the result is.
                rows[number] = QStringLiteral("%1 %2 %3 %4")
                                   .arg(number)
                                   .arg(QLatin1String(kind))
                                   .arg(sum, 0, 'f', 2)
                                   .arg(number == 2099 ? 0 : rate);
        }
    };
    add(sums.Closing, "B", 1);
    add(sums.Result, "R", 0);
    QStringList texts;
    for (const auto& [number, text] : rows)
        texts << text;
    return texts;
}

// The files whose year the reader closes, worked by hand. B is the sum of the file's "#UB 0"
// amounts, R of its "#RES 0" amounts of classes 3 to 8 (class 9, internal accounting, is in
// neither); the year is open where B is not 0 and B + R is nearer 0 than B is. Then 2098 gets what
// 2099 held, 2099 gets R and 8999 gets -R (no file has an 8999 of its own).
// - BL0001_typ1..4 (EUBAS97): B 212 583,47, R -223 703,47 (9999's 11 120,00 left out),
//   B + R -11 120,00: open. 2099 held -5 224,60, no 2098: 2098 -5 224,60.
// - SIE4_Exempelfil_med_underdim (EUBAS97): B 1 074 344,11, R -1 074 344,11, B + R 0: open.
//   2098 -485 166,48 - 585 964,73 = -1 071 131,21.
// - SIE_exempelfil (no #KPTYP: BAS): B 1 097 464,19, R -1 033 931,27, B + R 63 532,92: open;
//   no 2099 to move, no 2098.
// - Sie1 (EUBAS97): B 65 207,50, R -65 207,50, B + R 0: open; 2099 held 1 000,00: 2098 1 000,00.
// - Sie2, Sie3, Sie4 (no #KPTYP): B 1 553 165,56, R -1 586 291,28, B + R -33 125,72: open;
//   2099 held -81 696 735,23: 2098 -81 696 735,23.
// - Test1, Test2, Test4 (EUBAS97): B -718 781,23, R 718 781,23, B + R 0: open; no 2099 or 2098.
// - transaktioner_ovnbolag-bad-balance (EUBAS97): B 1 429 476,61, R -277 798,46,
//   B + R 1 151 678,15: open; 2098 -485 166,48 - 585 964,73 = -1 071 131,21.
// - typ1..4 (no #KPTYP): B -28 073,88, R 28 073,88, B + R 0: open; no 2099; 2098 -193 179,00 stays.
// Left as read: Sie4.si (B 76 663,00, no "#RES": B + R is B, not nearer 0), Test3.SE (BAS96, the
// older chart, whose 2099 and 8999 mean other things: B + R 100,00), typ4si.si (no amounts).
const std::map<QString, Booked> kBooked{
    {u"BL0001_typ1.SE"_qs, {-5224.60, -223703.47, 223703.47}},
    {u"BL0001_typ2.SE"_qs, {-5224.60, -223703.47, 223703.47}},
    {u"BL0001_typ3.SE"_qs, {-5224.60, -223703.47, 223703.47}},
    {u"BL0001_typ4.SE"_qs, {-5224.60, -223703.47, 223703.47}},
    {u"SIE4_Exempelfil_med_underdim.SE"_qs, {-1071131.21, -1074344.11, 1074344.11}},
    {u"SIE_exempelfil.se"_qs, {0, -1033931.27, 1033931.27}},
    {u"Sie1.se"_qs, {1000.00, -65207.50, 65207.50}},
    {u"Sie2.se"_qs, {-81696735.23, -1586291.28, 1586291.28}},
    {u"Sie3.se"_qs, {-81696735.23, -1586291.28, 1586291.28}},
    {u"Sie4.se"_qs, {-81696735.23, -1586291.28, 1586291.28}},
    {u"Test1.SE"_qs, {0, 718781.23, -718781.23}},
    {u"Test2.SE"_qs, {0, 718781.23, -718781.23}},
    {u"Test4.SE"_qs, {0, 718781.23, -718781.23}},
    {u"transaktioner_ovnbolag-bad-balance.se"_qs, {-1071131.21, -277798.46, 277798.46}},
    {u"typ1.se"_qs, {-193179.00, 28073.88, -28073.88}},
    {u"typ2.se"_qs, {-193179.00, 28073.88, -28073.88}},
    {u"typ3.se"_qs, {-193179.00, 28073.88, -28073.88}},
    {u"typ4.se"_qs, {-193179.00, 28073.88, -28073.88}},
};

QStringList StoredAccounts(const TJuridicalPerson& company)
{
    QStringList texts;
    for (int i = 0; i < company.Accounts().Count(); ++i) {
        const TAccountClass* a = company.Accounts().Items(i);
        texts << QStringLiteral("%1 %2 %3 %4")
                     .arg(a->Number)
                     .arg(QLatin1String(a->AccountClass == kAccountIncome ? "R" : "B"))
                     .arg(a->Balance, 0, 'f', 2)
                     .arg(a->RateKind);
    }
    return texts;
}

double AccountSum(const TJuridicalPerson& company)
{
    double sum = 0;
    for (int i = 0; i < company.Accounts().Count(); ++i)
        sum += company.Accounts().Items(i)->Balance;
    return sum;
}

const QStringList kWebPages{u"BokSald.SE"_qs, u"ObjSald.SE"_qs, u"PerSald.SE"_qs, u"TRANSAK.SE"_qs};
// Files whose accounts do not sum to zero, with their sum.
const std::map<QString, double> kUnbalanced{{u"SIE_exempelfil.se"_qs, 63532.92},
                                             {u"Sie2.se"_qs, -33125.72},
                                             {u"Sie3.se"_qs, -33125.72},
                                             {u"Sie4.se"_qs, -33125.72},
                                             {u"Sie4.si"_qs, 76663.00},
                                             {u"Test3.SE"_qs, 100.00},
                                             {u"transaktioner_ovnbolag-bad-balance.se"_qs, 1151678.15}};
// Files with an empty "#ORGNR": the number is asked first.
const QStringList kAskedOrgNo{u"SIE_exempelfil.se"_qs, u"Sie4.si"_qs};

} // namespace

class SieFixturesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        SetImportBalanceZero(false);
    }

    // Every file of the SIE fixtures imported through the company list into a group of its own.
    void importEveryFile_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : QDir(SieFixturesDir()).entryList(QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(name)) << name;
    }
    void importEveryFile()
    {
        QFETCH(QString, name);
        const QString path = SieFixturesDir() + u'/' + name;
        ImportRecorder recorder;
        recorder.Questions.DefaultAnswer = kGroupAnswerNo;
        recorder.Answers = QStringList{u"556000-0001"_qs};
        grouptest::ListRoot root;
        TJuridicalPerson* company = root.List->ImportCompanyFile(path, true, kSourceCompanyFile, false, true);

        if (kWebPages.contains(name)) {
            QVERIFY(!company);
            QCOMPARE(recorder.Messages, QStringList{u"23 "_qs + path});
            QVERIFY(recorder.Inputs.isEmpty() && recorder.Questions.Asked.isEmpty());
            QVERIFY(!root.List->HasParentCompany());
            return;
        }
        if (name == u"BL0001_typ4I.SI") {
            QVERIFY(!company);
            QCOMPARE(recorder.MessageNumbers(), QList<int>{7335});
            QVERIFY(recorder.Inputs.isEmpty());
            QVERIFY(!root.List->HasParentCompany());
            return;
        }
        QVERIFY(company);
        QCOMPARE(root.List->GetParentCompany(), company);
        QCOMPARE(recorder.Inputs.size(), kAskedOrgNo.contains(name) ? 1 : 0);
        // The files' Swedish organisation numbers (and the one typed in) pass the Swedish rule,
        // though the Norwegian rules are in force.
        QCOMPARE(recorder.Service->Numbers(), QList<int>{});
        // Every SIE file is on BAS; only BAS95 and BAS96 name the older chart.
        QCOMPARE(int(company->ChartOfAccounts), int(name == u"Test3.SE" ? kChartOlderBas : kChartBas));
        const auto booked = kBooked.find(name);
        const QStringList expected = ExpectedAccounts(
            PlainSums(path), booked != kBooked.end() ? std::optional<Booked>(booked->second) : std::nullopt);
        QCOMPARE(expected.isEmpty(), name == u"typ4si.si");
        QCOMPARE(StoredAccounts(*company), expected);
        const auto unbalanced = kUnbalanced.find(name);
        if (unbalanced != kUnbalanced.end()) {
            QCOMPARE(QString::number(AccountSum(*company), 'f', 2), QString::number(unbalanced->second, 'f', 2));
            QCOMPARE(recorder.Questions.Asked, QStringList{u"13 "_qs + company->Name()});
        } else {
            QVERIFY(recorder.Questions.Asked.isEmpty());
        }
        if (name == u"typ4si.si")
            QCOMPARE(company->Accounts().Count(), 0);
        // A file whose year the reader closed says so once, naming the file, and its company
        // keeps the accounts so booked to mark them; nothing else is said.
        QStringList said = recorder.Messages;
        const QStringList closings = said.filter(QRegularExpression(u"^1086[78] "_qs));
        said.removeIf([](const QString& entry) { return entry.startsWith(u"10867 "_qs) || entry.startsWith(u"10868 "_qs); });
        QVERIFY2(said.isEmpty(), qPrintable(said.join(u'\n')));
        QVERIFY(closings.size() <= 1);
        QCOMPARE(!closings.isEmpty(), booked != kBooked.end());
        QCOMPARE(company->ClosingBooked.contains(2099), booked != kBooked.end());
        if (!closings.isEmpty())
            QVERIFY2(closings.first().section(u'|', 0, 0).endsWith(u' ' + path), qPrintable(closings.first()));
    }

    // The folder list reads the header lines of every ".se" file, whatever the letter case.
    void folderList()
    {
        ImportRecorder recorder;
        const std::unique_ptr<TSrListCollection> list = BuildSieFileList(kSieListAllFiles, SieFixturesDir() + u"/*.se"_qs);
        QCOMPARE(list->Count(), 23);
        QStringList sie1;
        for (int i = 0; i < list->Count(); ++i) {
            const TSrListEntry* e = list->Entry(i);
            if (e->FileName == u"Sie1.se")
                sie1 << e->Name << e->OrgNo << e->FinancialYear << QString::number(e->Date.size());
            if (i > 0)
                QVERIFY(list->Entry(i - 1)->Name.compare(e->Name, Qt::CaseInsensitive) <= 0);
        }
        // The date as "dd.mm.yyyy".
        QCOMPARE(sie1, (QStringList{u"Övningsbolaget AB"_qs, u"556252-9155"_qs, u"01012010-31122010"_qs, u"10"_qs}));
    }

    void folderListHeaders_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("columns");
        QTest::newRow("year first") << QStringList{u"#RAR 0 20210101 20211231"_qs} << u"||01012021-31122021"_qs;
        QTest::newRow("day first") << QStringList{u"#RAR 0 01012021 31122021"_qs} << u"||01012021-31122021"_qs;
        QTest::newRow("previous year only") << QStringList{u"#RAR -1 20200101 20201231"_qs} << u"||"_qs;
        QTest::newRow("first current year wins")
            << QStringList{u"#RAR -1 20200101 20201231"_qs, u"#RAR 0 20210101 20211231"_qs,
                           u"#RAR 0 20220101 20221231"_qs}
            << u"||01012021-31122021"_qs;
        QTest::newRow("number with a second field") << QStringList{u"#ORGNR 556677-8899 2"_qs} << u"556677-8899||"_qs;
        QTest::newRow("quoted number and name")
            << QStringList{u"#ORGNR \"000000-0000\" 1"_qs, u"#FNAMN   \"Övningsföretaget AB\"  "_qs}
            << u"000000-0000|Övningsföretaget AB|"_qs;
        QTest::newRow("own keywords") << QStringList{u"#ORGID 1"_qs, u"#CNAME Own"_qs, u"#FINANCEYR 0 010121 311221"_qs}
                                      << u"1|Own|010121-311221"_qs;
        QTest::newRow("no header lines") << QStringList{u"<html>"_qs} << u"||"_qs;
    }
    void folderListHeaders()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, columns);
        ImportRecorder recorder;
        QTemporaryDir dir;
        QFile listed(WriteSieFile(dir.path(), u"a.SE"_qs, lines));
        QVERIFY(listed.open(QIODevice::ReadWrite));
        QVERIFY(listed.setFileTime(QDateTime(QDate(2026, 12, 5), QTime(9, 30)), QFileDevice::FileModificationTime));
        listed.close();
        WriteSieFile(dir.path(), u"b.txt"_qs, lines);
        const std::unique_ptr<TSrListCollection> list = BuildSieFileList(kSieListAllFiles, dir.filePath(u"*.se"_qs));
        QCOMPARE(list->Count(), 1);
        const TSrListEntry* e = list->Entry(0);
        QCOMPARE(e->FileName, u"a.SE"_qs);
        QCOMPARE(e->OrgNo + u'|' + e->Name + u'|' + e->FinancialYear, columns);
        // The file's date as the user reads dates, day first and the year whole.
        QCOMPARE(e->Date, u"05.12.2026"_qs);
    }

    // Two files of one company and year are both listed, in file-name order.
    void sameCompanyTwice()
    {
        ImportRecorder recorder;
        QTemporaryDir dir;
        const QStringList lines{u"#ORGNR 556677-8899"_qs, u"#FNAMN A"_qs, u"#RAR 0 20210101 20211231"_qs};
        WriteSieFile(dir.path(), u"z.se"_qs, lines);
        WriteSieFile(dir.path(), u"b.se"_qs, lines);
        const std::unique_ptr<TSrListCollection> list = ListSieFiles(dir.filePath(u"*.se"_qs));
        QCOMPARE(list->Count(), 2);
        QCOMPARE(list->Entry(0)->FileName, u"b.se"_qs);
        QCOMPARE(list->Entry(1)->FileName, u"z.se"_qs);
    }
};

VN_TEST_CLASS(SieFixturesTest);
#include "tst_SieFixtures.moc"
