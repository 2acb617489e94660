/*
 * Tests the import of year-end archives into a company list and the search for company files on
 * disk. Each test builds its own archives or plain files in temporary folders, runs the code on
 * them and compares the results, so no test depends on another's files. Imports go through a
 * reader double that records what it was given, and error messages are collected in a log. Global
 * settings are rebuilt before each test and released after it, while the date rules are loaded
 * once for the whole run.
 */
#include "ArchiveTestSupport.h"
#include "CompanyListTestSupport.h"
#include "common/TestSupport.h"

#include "group/BkFile.h"
#include "group/CompanyFiles.h"
#include "group/GroupUtils.h"
#include "group/VnSettings.h"
#include "System/Base/DateRules.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/storage/StorageManager.h"
#include "platform/FileLock.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace grouptest;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a missing fixture
// shows up only in later comparisons.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed QVERIFY here returns from this helper only: the failure is recorded, but the calling
// test runs on without the file.
void WriteText(const QString& path, const QByteArray& bytes = "text")
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString SieFixture(const QString& name)
{
    return vntest::SharedFixturesDir() + "/sie/" + name;
}

// Empty fields keep their separators, so an entry without number and year reads "Alfa
// AS|||LOCKED.BKS|15.02.2022".
QStringList Rows(const TSrListCollection& list)
{
    QStringList rows;
    for (int i = 0; i < list.Count(); ++i) {
        const TSrListEntry* e = list.Entry(i);
        rows << QStringList{e->Name, e->OrgNo, e->FinancialYear, e->FileName, e->Date}.join(u'|');
    }
    return rows;
}

} // namespace

class TstCompanyFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { GetDateRules().Load(1044, vntest::BuildProgramDir()); }

    // The old global object has to go before the application code is set, since the code would
    // otherwise be set on the object about to be freed.
    void init()
    {
        FreeZOLGlobal();
        GetZOLGlobal().SetApplicationCode("VN");
        TZOLSettings::Init("Tarvesk", "Vantrel", QString());
    }
    // Qt Test calls this after a failed test too, so the settings instance does not reach the next
    // one.
    void cleanup() { TZOLSettings::FreeInstance(); }

    // ---- year-end archives ----

    void importingAYearEndArchive()
    {
        QTemporaryDir dir;
        const QString archive = dir.filePath("Ovningsbolaget.bks");
        const QByteArray sie = FileBytes(SieFixture("Sie1.se"));
        WriteArchive(archive, {"BaseId=Bk", "FileVersion=2015.1", "Password=hemmelig"},
                     {{"ConsolidatedData", "<ConsolidatedData/>"}, {"BkSieExport", sie}});
        ListRoot root;
        // The double is never handed to the list, yet it records each file read, so it must exist
        // before the import starts.
        ReaderDouble reader;
        TCompanyList& list = *root.List;

        // The last argument comes back as the company's SourceChosen: 1 here, 0 after the update
        // below.
        QVERIFY(list.ImportYearEndFile(archive, true, false, false, 1));
        const TJuridicalPerson* company = list.GetParentCompany();
        QVERIFY(company);
        QCOMPARE(company->CompanyId(), QString("556252-9155"));
        QCOMPARE(company->SourceKind, uint8_t(kSourceYearEnd));
        QCOMPARE(company->SourceFile, archive);
        QCOMPARE(company->SourceChosen, uint8_t(1));
        // The reader got the archive's SIE text in a temporary file, which is gone again.
        QCOMPARE(reader.ReadBytes.value(0), sie);
        // An empty path would pass this check as well; the comparison of the bytes above is what
        // shows that a file was read.
        QVERIFY(!QFile::exists(reader.Read.value(0)));

        QVERIFY(list.UpdateCompanyFromYearEndFile("556252-9155", archive, kReadAccounts, 0));
        QCOMPARE(reader.Read.size(), 2);
        QCOMPARE(company->SourceChosen, uint8_t(0));
    }

    void failedYearEndImportsAnswerFalse_data()
    {
        QTest::addColumn<QString>("kind");
        // Number 0 stands for a message without a fixed number; its parameter must then contain
        // the archive's path.
        QTest::addColumn<int>("message");
        QTest::newRow("not an archive") << "text" << 10079;
        QTest::newRow("no SIE text") << "noentry" << 0;
        QTest::newRow("company already in the group") << "duplicate" << 64;
    }
    void failedYearEndImportsAnswerFalse()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString archive = dir.filePath("arkiv.bks");
        // The content is a real SIE text under an archive's name, so the import fails on the
        // container format and not on the accounts.
        if (kind == "text")
            WriteText(archive, FileBytes(SieFixture("Sie1.se")));
        else if (kind == "noentry")
            WriteArchive(archive, {"BaseId=Bk"}, {{"ConsolidatedData", "<ConsolidatedData/>"}});
        else
            WriteArchive(archive, {"BaseId=Bk"}, {{"BkSieExport", FileBytes(SieFixture("Sie1.se"))}});
        ListRoot root;
        ReaderDouble reader;
        // The number is the one the fixture itself carries. The company is added before the
        // message log exists, so the log holds only what the import reports.
        if (kind == "duplicate")
            root.List->AddGroupCompany(MakeCompany(&root, "556252-9155", "Övningsbolaget AB"));
        MessageLog messages;

        QVERIFY(!root.List->ImportYearEndFile(archive, false, false, false, 0));
        QCOMPARE(messages.Messages.size(), size_t(1));
        QTEST(messages.Messages[0].Number, "message");
        if (messages.Messages[0].Number == 0)
            QVERIFY(messages.Messages[0].Parameter.contains(archive));
        QCOMPARE(root.List->GetChildCount(), 0);
    }

    void archiveEntriesByType()
    {
        QTemporaryDir dir;
        const QString archive = dir.filePath("arkiv.bks");
        WriteArchive(archive, {"BaseId=Bk", "Password=x"}, {{"A", "first"}, {"B", "second"}});
        TBkFile file(archive);
        QVERIFY(file.IsOpen());
        // Entries are named by position from 0: B is the second one written, hence "1.tmp". An
        // unknown type gives an empty name, a null stream and no temporary file.
        QCOMPARE(file.EntryName("B"), QString("1.tmp"));
        QCOMPARE(file.EntryName("C"), QString());
        QCOMPARE(file.ExtractToStream("B")->data(), QByteArray("second"));
        QVERIFY(!file.ExtractToStream("C"));
        QCOMPARE(file.ExtractToTempFile("C"), QString());
    }

    // ---- the files of a folder ----

    void listingCompanyFiles()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + '/';
        const QString stamp = "LastModified=2022-02-15 12:30";
        // Version 2004.4 equals the lowest version asked for below and is listed, so the limit is
        // inclusive; 2004.3 in old.bks falls outside.
        WriteArchive(folder + "b.bks", {"BaseId=Bk", "FileVersion=2004.4", "Name=Beta AS", "SSN=987654321",
                                        "FinancialYear=01012021-31122021", stamp}, {{"BkSieExport", "x"}});
        // Three rules in one file: the code "BK" matches "Bk", a missing name is replaced by the
        // file name, and the 14-digit number is cut to its first 11 digits.
        WriteArchive(folder + "a.bks", {"BaseId=BK", "FileVersion=2015.1", "SSN=12345678901234", stamp},
                     {{"BkSieExport", "x"}});
        WriteArchive(folder + "old.bks", {"BaseId=Bk", "FileVersion=2004.3", "Name=Gammel AS", stamp}, {{"X", "x"}});
        WriteArchive(folder + "vn.bks", {"BaseId=Vn", "FileVersion=2015.1", "Name=Konsern AS", stamp}, {{"X", "x"}});
        WriteArchive(folder + "LOCKED.BKS", {"BaseId=Bk", "FileVersion=2005.1", "Name=Alfa AS", stamp}, {{"X", "x"}});
        // Shares its name with b.bks but has the lower number and is expected first, so file names
        // do not decide between equal company names.
        WriteArchive(folder + "ro.bks", {"BaseId=Bk", "FileVersion=2010.1", "Name=Beta AS", "SSN=123456789", stamp},
                     {{"X", "x"}});
        WriteArchive(folder + "other.vtr", {"BaseId=Bk", "FileVersion=2015.1", "Name=Annen AS", stamp}, {{"X", "x"}});
        // Not a container, so even the listing without code and version leaves it out: six .bks
        // archives less the two named in that call give 4.
        WriteText(folder + "text.bks");
        QVERIFY(QFile::setPermissions(folder + "ro.bks", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        vn::FileLock lock;
        // The lock is held to the end of the test, so each listing below has to cope with a file
        // locked exclusively.
        QCOMPARE(lock.Lock(folder + "LOCKED.BKS", vn::FileLockMode::Exclusive), vn::FileLockResult::Locked);

        // Sorting ignores case: "a.bks" precedes "Alfa AS" because '.' sorts before 'l', whereas a
        // case-sensitive order would put the capital A first.
        const auto list = ListCompanyFiles(dir.path(), "*.bks", QString(), "2004.4", "Bk");
        // Changed 15 February 2022, dated as the user reads dates.
        QCOMPARE(Rows(*list), QStringList({
                                  "a.bks|12345678901||a.bks|15.02.2022",
                                  "Alfa AS|||LOCKED.BKS|15.02.2022",
                                  "Beta AS|123456789||ro.bks|15.02.2022",
                                  "Beta AS|987654321|01012021-31122021|b.bks|15.02.2022",
                              }));

        // Without a code and a lowest version, every readable container is listed.
        QCOMPARE(ListCompanyFiles(dir.path(), "*.bks", "LOCKED.BKS;ro.bks", QString(), QString())->Count(), 4);

        // The files the new-group wizard has taken are left out.
        SetWizardFilesProvider([&folder] { return QStringList{folder + "b.bks"}; });
        const auto withoutTaken = ListCompanyFiles(dir.path(), "*.bks", QString(), "2004.4", "Bk");
        // The provider refers to the local folder string, so it is removed before the check, which
        // would leave the function on failure.
        SetWizardFilesProvider({});
        QCOMPARE(withoutTaken->Count(), 3);
    }

    // ---- the file of a company ----

    void findingACompanyFile_data()
    {
        QTest::addColumn<QStringList>("files");  // "Y:" year-end files folder, "S:" SIE folder
        QTest::addColumn<QString>("clientNumber");
        QTest::addColumn<QString>("found");
        // Counts the distinct file names that fit the patterns, not the hits, so it can be 1 where
        // nothing is found.
        QTest::addColumn<int>("names");
        // Lower case on purpose: the files carry "K10042", so the client number has to match
        // without regard to case.
        const QString client = "k10042";
        QTest::newRow("client number and blank") << QStringList{"Y:K10042 arsoppgjor 072009-062010.bks"} << client
                                                 << "Y:K10042 arsoppgjor 072009-062010.bks" << 1;
        QTest::newRow("client number without blank")
            << QStringList{"Y:K10042arsoppgjor 072009-062010.bks"} << client << "" << 1;
        // A blank client number must not count as contained in every file name.
        QTest::newRow("blank client number")
            << QStringList{"Y:annen firma 072009-062010.bks"} << "" << "" << 1;
        QTest::newRow("organisation number")
            << QStringList{"S:556265-1892 072009 062010.se"} << client << "S:556265-1892 072009 062010.se" << 1;
        QTest::newRow("upper-case name") << QStringList{"S:NORDISK HANDEL AB 072009 062010.se"} << client
                                         << "S:NORDISK HANDEL AB 072009 062010.se" << 1;
        // Unlike the client number, the company name is matched with regard to case, and "Nordisk
        // Handel AB" is found in its upper-case form.
        QTest::newRow("lower-case name") << QStringList{"S:nordisk handel ab 072009 062010.se"} << client << "" << 1;
        // The period 01072009-30062010 is looked for as month and year, 072009 and 062010, and
        // both must be in the name.
        QTest::newRow("period start only") << QStringList{"Y:556265-1892 072009.bks"} << client << "" << 1;
        QTest::newRow("period end only") << QStringList{"Y:556265-1892 062010.bks"} << client << "" << 1;
        // The order runs across both folders: "a ..." in the SIE folder comes before "b ..." in
        // the year-end folder.
        QTest::newRow("first in name order")
            << QStringList{"Y:b 556265-1892 072009 062010.bks", "S:a 556265-1892 072009 062010.se"} << client
            << "S:a 556265-1892 072009 062010.se" << 2;
        // For a name present in both folders, the year-end folder's file is the one returned.
        QTest::newRow("in both folders once")
            << QStringList{"S:556265-1892 072009 062010.se", "Y:556265-1892 072009 062010.se"} << client
            << "Y:556265-1892 072009 062010.se" << 1;
        QTest::newRow("pattern without regard to case")
            << QStringList{"Y:556265-1892 072009 062010.BKS", "Y:556265-1892 072009 062010.txt"} << client
            << "Y:556265-1892 072009 062010.BKS" << 1;
    }
    void findingACompanyFile()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, clientNumber);
        QFETCH(QString, found);
        QTemporaryDir yearEnd, sie;
        SetYearEndFilesFolder(yearEnd.path());
        SetSieImportFolder(sie.path());
        // Swaps the two-character folder mark for the real folder, both when the files are written
        // and when the expected path is built.
        const auto path = [&](const QString& file) {
            return (file.startsWith("Y:") ? yearEnd.path() : sie.path()) + '/' + file.mid(2);
        };
        for (const QString& file : files)
            WriteText(path(file));
        TJuridicalPerson company;
        company.ClientNumber = clientNumber;
        company.SetCompanyId("556265-1892");
        company.SetCompanyName("Nordisk Handel AB");
        TFindFiles finder(kCompanyFilePatterns, company, "01072009-30062010");
        // A search without a hit must empty the name, not leave the caller's old value in it.
        QString fileName = "stale";
        QCOMPARE(finder.Execute(fileName), !found.isEmpty());
        QCOMPARE(fileName, found.isEmpty() ? QString() : path(found));
        QTEST(int(finder.Found().size()), "names");
        QString viaFunction;
        QCOMPARE(FindCompanyFile(company, "01072009-30062010", viaFunction), !found.isEmpty());
        QCOMPARE(viaFunction, fileName);
    }
};

VN_TEST_CLASS(TstCompanyFiles);
#include "tst_CompanyFiles.moc"
