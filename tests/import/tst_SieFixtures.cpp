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

// "number class balance rate-kind" of the accounts the plain sums expect, in number order. A file
// on the current BAS chart whose year is not closed (its balance accounts leave what its result
// accounts sum to) is stored as its closing would book it: 2099's balance on 2098, the year's
// result on 2099 against 8999. The year's result is that of classes 3 to 8: a result account of
// class 9 (internal accounting; BL0001's suspense account 9999) stays as read.
QStringList ExpectedAccounts(ExpectedSums sums, bool bas)
{
    const auto classNine = [](int32_t number) { return QString::number(number).startsWith(u'9'); };
    double balance = 0, result = 0;
    for (auto [number, sum] : sums.Closing)
        balance += number >= 100 && number <= 999999999 ? sum : 0;
    for (auto [number, sum] : sums.Result)
        result += number >= 100 && number <= 999999999 && !classNine(number) ? sum : 0;
    if (bas && std::fabs(balance) >= 0.005 && std::fabs(balance + result) < std::fabs(balance)) {
        sums.Closing[2098] += sums.Closing[2099];
        sums.Closing[2099] = result;
        sums.Result[8999] -= result;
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
        const QStringList expected = ExpectedAccounts(PlainSums(path), company->ChartOfAccounts == kChartBas);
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
        QCOMPARE(!closings.isEmpty(), company->ClosingBooked.contains(2099));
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
        QCOMPARE(sie1, (QStringList{u"Övningsbolaget AB"_qs, u"556252-9155"_qs, u"01012010-31122010"_qs, u"6"_qs}));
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
        WriteSieFile(dir.path(), u"a.SE"_qs, lines);
        WriteSieFile(dir.path(), u"b.txt"_qs, lines);
        const std::unique_ptr<TSrListCollection> list = BuildSieFileList(kSieListAllFiles, dir.filePath(u"*.se"_qs));
        QCOMPARE(list->Count(), 1);
        const TSrListEntry* e = list->Entry(0);
        QCOMPARE(e->FileName, u"a.SE"_qs);
        QCOMPARE(e->OrgNo + u'|' + e->Name + u'|' + e->FinancialYear, columns);
        QCOMPARE(e->Date, QFileInfo(dir.filePath(u"a.SE"_qs)).lastModified().date().toString(u"ddMMyy"_qs));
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
