/*
 * Tests how a group's consolidated figures are written to XML and read back as the accounts of a
 * company in another group. BuildGroup makes a small group with an income statement, a balance
 * sheet and a worksheet in which an elimination column and a 2020 reference column are filled in.
 * A test then either compares the XML that Payload returns, or saves a group or a small
 * hand-written archive to a temporary folder and lets UpdateCompanyFromFile read it into a company
 * added by AddOwned. The layouts must have their rows before the worksheet is opened, and a
 * company must name its file before it is updated. The later tests cover change detection by file
 * time and content, refused files, questions to the user, and layouts rebuilt from the parent's
 * file.
 */
#include "TablesTestSupport.h"
#include "common/TestSupport.h"
#include "group/ArchiveTestSupport.h"
#include "group/CompanyListTestSupport.h"

#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "framework/DefaultStorageManager.h"
#include "group/BalansAvsInd.h"
#include "group/CompanyList.h"
#include "group/ConsolidatedDataXml.h"
#include "group/NoConsolidatedDataVantrolXml.h"
#include "group/ResultatAvsInd.h"
#include "group/VnArchiveEntries.h"
#include "group/VnConsolidatedDataXml.h"
#include "group/VnFileUtils.h"
#include "group/VnRoot.h"
#include "tables/TableFieldNote.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tabletest;

namespace consolidatedtest {

const QString kParentId = QStringLiteral("911111111");
const QString kOtherParentId = QStringLiteral("955555555");
// The group year as day, month and year without separators. The written document gives the same
// dates as 2021-01-01 and 2021-12-31, and a company file must contain this year to be accepted.
const QString kPeriod = QStringLiteral("01012021-31122021");

// Rows with fixed GUIDs, so that two groups share them and the written text is known.
template <class Row>
TRMRow* AddRow(TRMRow* parent, TVnRowManager& layout, const QString& guid, const QString& caption,
               const QString& intervals = {}, int typeIndex = 0)
{
    // The GUID is set after the row is made. It ends up as the Id of the written Row and as the Id
    // of the account read from it, so a fixed text lets the tests compare both literally.
    TRMRow* row = grouptest::AddStatementRow<Row>(parent, layout, caption, intervals, typeIndex);
    row->SetGUID(guid);
    return row;
}

// The worksheet: the standard columns, an elimination column (kind 1) and a reference column.
void OpenWorksheet(TVnRowManager& layout, const std::vector<double>& elimination, const std::vector<double>& reference)
{
    // The shape is sized by the rows the layout has now, so the rows must be added before this
    // call. Both vectors are indexed by table row with headings counted: in the income statement 0
    // is the heading, 1 sales and 2 cost, so {0, 0, -100} eliminates on cost. Rows past a vector's
    // end count as 0.
    TableShape table = StandardTable(layout.TableRowCount());
    table.Groups[1].Inner.push_back(ColumnShape{kElimId, QStringLiteral("Elim"), 1, elimination});
    // This column gives the second Value of each written Row. The -700 at index 1 of the income
    // statement therefore comes out as the second Value of {I-SALES}.
    table.Periods.push_back(ColumnShape{QStringLiteral("P2020"), QStringLiteral("2020"), 0, reference}.WithPeriod(
        QStringLiteral("01012020-31122020")));
    table.GroupTotalPeriod = kPeriod;
    QBuffer buffer;
    buffer.setData(TableBlock(table));
    buffer.open(QIODevice::ReadOnly);
    // The grid is created from the buffer and handed to the layout before BuildGrid, and the
    // companies are placed last, when there are columns to take their balances.
    layout.SetGridManager(layout.CreateGridManager(buffer, QStringLiteral("2021.1")));
    layout.BuildGrid();
    layout.PlaceAllCompanies();
}

// A group of one parent company: an income statement with a heading, two value rows and a sum
// row, and a balance sheet with a heading, a value row and a sum row, and a heading with a value
// row.
void BuildGroup(TVnRoot& root, const QString& parentId, bool extraRow = false)
{
    TCompanyList* list = root.GetCompanyList();
    // Each account falls in the interval of one value row: 3010 in sales, 1930 in bank and 2050 in
    // share capital. Cost gets no account, so its total is the elimination alone. In the accounts'
    // signs income and equity are negative.
    auto parent = grouptest::MakeCompany(&root, parentId, QStringLiteral("Mor AS"), {{3010, -900}, {1930, 800}, {2050, -800}}, kPeriod);
    // These fields become attributes of the document's root element, which is why they are filled
    // in although no figure depends on them. The zip code is text, so its leading zero is kept.
    parent->ClientNumber = QStringLiteral("42");
    parent->Address = QStringLiteral("Storgata 1");
    parent->ZipCode = QStringLiteral("0155");
    parent->City = QStringLiteral("Oslo");
    list->AddGroupCompany(std::move(parent));

    auto income = std::make_unique<TResultatAvsInd>(&root);
    TRMRow* revenue = AddRow<TResultatRubrikRad>(income->Root(), *income, "{I-HEAD}", "Driftsinntekter");
    AddRow<TResultatSaldoRad>(revenue, *income, "{I-SALES}", "Salgsinntekt", "3000-3999");
    AddRow<TResultatSaldoRad>(revenue, *income, "{I-COST}", "Varekostnad", "4000-5999");
    // Only the test of the rebuilt layouts asks for this row. It gives the reading group a row
    // that the parent's file does not have.
    if (extraRow)
        AddRow<TResultatSaldoRad>(revenue, *income, "{I-EXTRA}", "Annen inntekt", "8000-8099");
    // The sum row lies directly under the root and not under the heading, so it is written beside
    // the heading's Row. Its total is -900 - 100 = -1000.
    AddRow<TResultatSummaRad>(income->Root(), *income, "{I-RESULT}", "Resultat", {}, kIncomeTotal);
    OpenWorksheet(*income, {0, 0, -100}, {0, -700});
    root.SetResultLayout(std::move(income));

    auto balance = std::make_unique<TBalansAvsInd>(&root);
    TRMRow* assets = AddRow<TBalansRubrikRad>(balance->Root(), *balance, "{B-HEAD}", "Eiendeler");
    AddRow<TBalansSaldoRad>(assets, *balance, "{B-BANK}", "Bank & kasse", "1900-1959", brtOT);
    AddRow<TBalansSummaRad>(assets, *balance, "{B-SUM}", "Sum eiendeler");
    TRMRow* equity = AddRow<TBalansRubrikRad>(balance->Root(), *balance, "{B-EQHEAD}", "Egenkapital");
    AddRow<TBalansSaldoRad>(equity, *balance, "{B-EQUITY}", "Aksjekapital", "2000-2099", brtEK);
    // Index 1 is the bank row, so its total is the account's 800 and the elimination 50, together
    // 850. The equity row has no elimination and stays at -800.
    OpenWorksheet(*balance, {0, 50}, {0, 600});
    root.SetBalanceLayout(std::move(balance));
    // Placed again with both layouts in the document, as after reading a file.
    root.IncomeLayout()->PlaceAllAgain();
    root.BalanceLayout()->PlaceAllAgain();
}

// Needs a layout whose worksheet is already open, as BuildGroup leaves both of them, because the
// result of the cast is dereferenced directly.
TGridManager& Grid(TVnRowManager* layout)
{
    return *dynamic_cast<TGridManager*>(layout->GridManager());
}

// "GUID=group total" of every table row of both layouts.
QStringList GroupTotals(TVnRoot& root)
{
    QStringList totals;
    for (TVnRowManager* layout : {root.IncomeLayout(), root.BalanceLayout()}) {
        for (int i = 0; i < layout->TableRowCount(); ++i)
            totals << layout->TableRowAt(i)->GUID() + u'=' + QString::number(Grid(layout).GetGroupTotal(i));
    }
    return totals;
}

// One line of text for each account, in list order, so that a single comparison covers the number
// of accounts, their order, balances, rate kinds and classes.
QStringList Accounts(const TJuridicalPerson& company)
{
    QStringList lines;
    for (int i = 0; i < company.Accounts().Count(); ++i) {
        const TAccountClass* a = company.Accounts().Items(i);
        lines << QStringLiteral("%1=%2 kind %3 class %4").arg(a->Id).arg(a->Balance).arg(a->RateKind).arg(a->AccountClass);
    }
    return lines;
}

// Returns what the group would store as its consolidated data, without saving a file. The result
// is empty when the writer writes nothing.
QByteArray Payload(TVnRoot& root)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteGroupConsolidatedData(&root, buffer);
    return buffer.data();
}

// The document's file is unlocked after the save, because the tests go on to save the same path
// again, change its time and read it from another group. A failing QVERIFY returns from this
// helper only; the failure is recorded and the caller goes on.
void Save(TVnRoot& root, const QString& path)
{
    QVERIFY(TDefaultStorageManager::SaveDocument(&root, path));
    root.UnlockDocumentFile();
}

// Moves the file's modification time by the seconds given from now.
void SetFileTime(const QString& path, int seconds)
{
    QFile file(path);
    // QFile can set a file's time only while the file is open, hence the opening although nothing
    // is read or written.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime));
}

// A company file of the year-end program holding this consolidated data.
QString WriteCompanyFile(const QString& path, const QByteArray& document)
{
    std::vector<std::pair<QString, QByteArray>> entries;
    // A null document leaves the entry out altogether, which is how the tests make a file without
    // consolidated data. The test is for null and not for empty, so an empty but non-null array
    // would still be written as an entry.
    if (!document.isNull())
        entries.push_back({QStringLiteral("ConsolidatedData"), document});
    entries.push_back({QStringLiteral("Other"), "x"});
    grouptest::WriteArchive(path, {QStringLiteral("BaseId=Bk"), QStringLiteral("FileVersion=2015.1")}, entries);
    return path;
}

// The company starts with no accounts and with the name "Datter " and its id. Naming the file
// reads nothing; that waits for UpdateCompanyFromFile, so a test can check that a refused file
// left this name and id as they were.
TJuridicalPerson* AddOwned(TVnRoot& root, const QString& id, const QString& file)
{
    TJuridicalPerson* company = root.GetCompanyList()->AddOwnedCompany(
        grouptest::MakeCompany(&root, id, QStringLiteral("Datter ") + id, {}, kPeriod), false);
    company->ConsolidatedFile = file;
    return company;
}

// A group saved to a file and a second group in which it is company "977777777", not yet read.
struct TwoGroups
{
    // With idTaken the second group also gets a company with the first group's organisation
    // number, so the number in the file is already in use when sub is updated.
    explicit TwoGroups(const QString& fileName, bool idTaken = false)
    {
        file = dir.filePath(fileName);
        BuildGroup(first, kParentId);
        Save(first, file);
        BuildGroup(second, kOtherParentId);
        if (idTaken)
            AddOwned(second, kParentId, QString());
        sub = AddOwned(second, QStringLiteral("977777777"), file);
    }
    // Saves the first group with another elimination of the bank row.
    void ChangeAndSave(double elimination)
    {
        // Table row 1 of the balance sheet is {B-BANK}, row 0 being its heading. The elimination
        // replaces the former 50, so 70 makes the total 800 + 70 = 870.
        InnerColumn(Grid(first.BalanceLayout()), 1, kElimId)->GetCell(1)->SetValue(elimination);
        Save(first, file);
    }

    // Members are constructed in this order and destroyed in the reverse. The message texts and
    // the folder therefore exist before the two groups and are still there while the groups are
    // destroyed.
    MessageTexts texts;
    QTemporaryDir dir;
    QString file;
    TVnRoot first;
    TVnRoot second;
    // Set at the end of the constructor to the company in the second group's list, so it must not
    // be used once second is gone.
    TJuridicalPerson* sub = nullptr;
};

class TstConsolidatedData : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { SetUpGroupFiles(); }
    void cleanupTestCase() { TZOLSettings::FreeInstance(); }

    // Each Row carries the group total and then the reference value; a row with both 0 none.
    void groupWritesItsOwnConsolidatedData()
    {
        MessageTexts texts;
        TVnRoot root;
        BuildGroup(root, kParentId);
        // Sales: the parent's -900; cost: the elimination -100; bank: 800 and the elimination 50;
        // the references are those of the 2020 column. Headings total 0 and carry no Value.
        const QString expected = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
            "<ConsolidatedData Address=\"Storgata 1\" City=\"Oslo\" ClientNo=\"42\" Name=\"Mor AS\" "
            "OrgNo=\"911111111\" ZipCode=\"0155\">\r\n"
            "  <FinancialYear StartDate=\"2021-01-01\" EndDate=\"2021-12-31\" />\r\n"
            "  <Row Id=\"IncomeStatement\">\r\n"
            "    <Row Caption=\"Driftsinntekter\" Id=\"{I-HEAD}\" RowType=\"cdrtHeader\">\r\n"
            "      <Row Caption=\"Salgsinntekt\" Id=\"{I-SALES}\" RowType=\"cdrtValue\">\r\n"
            "        <Value>-900</Value>\r\n"
            "        <Value>-700</Value>\r\n"
            "      </Row>\r\n"
            "      <Row Caption=\"Varekostnad\" Id=\"{I-COST}\" RowType=\"cdrtValue\">\r\n"
            "        <Value>-100</Value>\r\n"
            "        <Value>0</Value>\r\n"
            "      </Row>\r\n"
            "    </Row>\r\n"
            "    <Row Caption=\"Resultat\" Id=\"{I-RESULT}\" RowType=\"cdrtSum\">\r\n"
            "      <Value>-1000</Value>\r\n"
            "      <Value>-700</Value>\r\n"
            "    </Row>\r\n"
            "  </Row>\r\n"
            "  <Row Id=\"BalanceSheet\">\r\n"
            "    <Row Caption=\"Eiendeler\" Id=\"{B-HEAD}\" RowType=\"cdrtHeader\">\r\n"
            "      <Row Caption=\"Bank &amp; kasse\" Id=\"{B-BANK}\" RowType=\"cdrtValue\">\r\n"
            "        <Value>850</Value>\r\n"
            "        <Value>600</Value>\r\n"
            "      </Row>\r\n"
            "      <Row Caption=\"Sum eiendeler\" Id=\"{B-SUM}\" RowType=\"cdrtSum\">\r\n"
            "        <Value>850</Value>\r\n"
            "        <Value>600</Value>\r\n"
            "      </Row>\r\n"
            "    </Row>\r\n"
            "    <Row Caption=\"Egenkapital\" Id=\"{B-EQHEAD}\" RowType=\"cdrtHeader\">\r\n"
            "      <Row Caption=\"Aksjekapital\" Id=\"{B-EQUITY}\" RowType=\"cdrtValue\">\r\n"
            "        <Value>-800</Value>\r\n"
            "        <Value>0</Value>\r\n"
            "      </Row>\r\n"
            "    </Row>\r\n"
            "  </Row>\r\n"
            "</ConsolidatedData>\r\n");
        // The document declares iso-8859-1, one byte for each character, so the bytes are decoded
        // as Latin-1. The whole text is compared, including line ends, indentation, attribute
        // order and the escaped ampersand.
        QCOMPARE(QString::fromLatin1(Payload(root)), expected);
    }

    // A saved group is a company of a second group: one account per value row with the first
    // group's total; a later save with another elimination is found and offered once.
    void savedGroupIsASubGroupCompanyOfAnother()
    {
        Questions questions;
        TwoGroups groups(QStringLiteral("konsern.vtr"));
        TJuridicalPerson* sub = groups.sub;
        // The company's id changes from 977777777 to the file's 911111111, which is allowed here
        // because the second group's own parent has 955555555.
        QVERIFY(UpdateCompanyFromFile(*sub));
        QCOMPARE(sub->CompanyId(), kParentId);
        QCOMPARE(sub->Name(), QStringLiteral("Mor AS"));
        QCOMPARE(sub->City, QStringLiteral("Oslo"));
        QCOMPARE(sub->ConsolidatedPeriod, kPeriod);
        // Only the four value rows give accounts; the headings and the sum rows give none. Rows of
        // the income statement get rate kind 0 and rows of the balance sheet kind 1.
        QCOMPARE(Accounts(*sub), (QStringList{"{I-SALES}=-900 kind 0 class 2", "{I-COST}=-100 kind 0 class 2",
                                              "{B-BANK}=850 kind 1 class 2", "{B-EQUITY}=-800 kind 1 class 2"}));
        QVERIFY(GroupTotals(groups.first).contains(QStringLiteral("{B-BANK}=850")));
        QCOMPARE(sub->ConsolidatedFileTime, FileDateTimeText(groups.file));
        QVERIFY(questions.Asked.isEmpty());
        // The file's time was recorded by the update, so at once afterwards the file is not newer
        // and there is nothing to read.
        QVERIFY(!ReadConsolidatedEntry(*sub));

        groups.ChangeAndSave(70);
        // The two saves may lie too close for their times to differ, so the file is moved ten
        // seconds ahead to count as newer than the recorded time.
        SetFileTime(groups.file, 10);
        QVERIFY(ReadConsolidatedEntry(*sub));
        // One answer is queued, and it is used by the first question. The question asked further
        // down has none queued and the update goes ahead.
        questions.Answers = {kGroupAnswerNo};
        UpdateChangedCompanies(*groups.second.GetCompanyList(), false, true, true);
        QCOMPARE(questions.Asked, QStringList{"text"});
        // After the no the company keeps the old 850. The change stays pending, so the next check
        // finds the same file and asks again.
        QVERIFY(Accounts(*sub).contains(QStringLiteral("{B-BANK}=850 kind 1 class 2")));

        // As after opening the group, the setting being on by default.
        CheckCompanyFileUpdates(groups.second);
        QCOMPARE(questions.Asked.size(), 2);
        QVERIFY(questions.Parameters.last().startsWith(QStringLiteral("Noen selskapsfiler i Harvedål er endret")));
        QVERIFY(Accounts(*sub).contains(QStringLiteral("{B-BANK}=870 kind 1 class 2")));
        // Nothing changed since: no question.
        UpdateChangedCompanies(*groups.second.GetCompanyList(), false, true, true);
        QCOMPARE(questions.Asked.size(), 2);
    }

    // The change check answers false for a newer file with the same figures, and for a file not
    // newer than the recorded time whatever changed.
    void fileNotNewerCountsAsUnchanged()
    {
        TwoGroups groups(QStringLiteral("a.vtr"));
        TJuridicalPerson* sub = groups.sub;
        QVERIFY(UpdateCompanyFromFile(*sub));
        // Saved again with the same figures: the entry's bytes and stamp are the same.
        Save(groups.first, groups.file);
        // The file is now newer than the recorded time, so the false answer comes from the
        // unchanged content and not from the time.
        SetFileTime(groups.file, 10);
        QVERIFY(!ReadConsolidatedEntry(*sub));
        groups.ChangeAndSave(70);
        // The content now differs, 870 against the 850 read, but an hour back puts the file before
        // the recorded time, and the time alone decides.
        SetFileTime(groups.file, -3600);
        QVERIFY(!ReadConsolidatedEntry(*sub));
        sub->ConsolidatedFile = groups.dir.filePath(QStringLiteral("missing.vtr"));
        // A file that does not exist also counts as unchanged; the check answers false and raises
        // no error.
        QVERIFY(!ReadConsolidatedEntry(*sub));
    }

    // The file's organisation number becomes the company id only when no other company has it;
    // otherwise nothing of the company changes.
    void companyIdOfAnotherCompanyIsRefused()
    {
        TwoGroups groups(QStringLiteral("a.vtr"), true);
        TJuridicalPerson* sub = groups.sub;
        // The note is a marker: the file's data would replace more than the id and the name, so
        // finding it afterwards shows that the refusal came before anything was changed.
        sub->Notes().AddNote()->SetId(QStringLiteral("kept"));
        const QStringList accounts = Accounts(*sub);
        const QString error = vntest::RaisedText([&] { UpdateCompanyFromFile(*sub); });
        QVERIFY2(error.startsWith(QStringLiteral("a.vtr har organisasjonsnummer 911111111")), qPrintable(error));
        QCOMPARE(sub->CompanyId(), QStringLiteral("977777777"));
        QCOMPARE(sub->Name(), QStringLiteral("Datter 977777777"));
        QCOMPARE(Accounts(*sub), accounts);
        QVERIFY(sub->FindNote(QStringLiteral("kept")));
        // A refused file leaves no time behind, so the company does not count as read.
        QVERIFY(sub->ConsolidatedFileTime.isEmpty());
    }

    void companyFileErrors_data()
    {
        // The first two cases differ only in the file's name, so the extension decides which
        // message is given, and the upper case .BKS is recognised too. The third file has its
        // entry, but only the year 2020 while the group's year is 2021.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("error");
        QTest::newRow("year-end file without the entry")
            << "gammel.BKS" << QByteArray() << "gammel.BKS er en eldre fil enn fra Harvedål 2014.1";
        QTest::newRow("group file without the entry")
            << "gammel.vtr" << QByteArray() << "gammel.vtr er en eldre fil enn fra Vantrel 2014.2";
        QTest::newRow("no year of the group")
            << "annet.bks"
            << QByteArray("<ConsolidatedData><FinancialYear StartDate=\"2020-01-01\" EndDate=\"2020-12-31\"/>"
                          "</ConsolidatedData>")
            << "annet.bks mangler aktuelt regnskapsår!";
    }
    void companyFileErrors()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, document);
        QFETCH(QString, error);
        MessageTexts texts;
        QTemporaryDir dir;
        TVnRoot group;
        BuildGroup(group, kOtherParentId);
        TJuridicalPerson* sub = AddOwned(group, QStringLiteral("977777777"), WriteCompanyFile(dir.filePath(name), document));
        QCOMPARE(vntest::RaisedText([&] { UpdateCompanyFromFile(*sub); }), error);
        QCOMPARE(sub->CompanyId(), QStringLiteral("977777777"));
    }

    // The second year's Values are taken when the second FinancialYear is the group year; a
    // re-read keeps the rate kinds the user set; two Rows of one Id make one account.
    void companyFileWithTwoYears()
    {
        MessageTexts texts;
        QTemporaryDir dir;
        // Values belong to the FinancialYear elements by position. The group's 2021 is the second,
        // so R1 gives 2.5 and not 1. The document also holds a sum row whose only Value belongs to
        // 2020, and a balance sheet row with no Value at all.
        const QByteArray document =
            "<ConsolidatedData OrgNo=\"988888888\" Name=\"Datter AS\">"
            "<FinancialYear StartDate=\"2020-01-01\" EndDate=\"2020-12-31\"/>"
            "<FinancialYear StartDate=\"2021-01-01\" EndDate=\"2021-12-31\"/>"
            "<Row Id=\"IncomeStatement\"><Row Id=\"R1\" Caption=\"Salg\" RowType=\"cdrtValue\">"
            "<Value>1</Value><Value>2.5</Value></Row>"
            "<Row Id=\"SUM{C9C70D4D-1DCC-4718-9676-A973F21CC194}\" Caption=\"Resultat\" RowType=\"cdrtSum\">"
            "<Value>3</Value></Row></Row>"
            "<Row Id=\"BalanceSheet\"><Row Id=\"B1\" Caption=\"Bank\" RowType=\"cdrtValue\"><Value>7</Value>"
            "<Value>8</Value></Row><Row Id=\"B1\" RowType=\"cdrtValue\"><Value>0</Value><Value>9</Value></Row>"
            "<Row Id=\"{22CCADC9-BFCF-4149-9EB9-2D9674FD7ACB}\" RowType=\"cdrtValue\"/></Row>"
            "<Note Id=\"N1\" NoteNumber=\"3\"/></ConsolidatedData>";
        TVnRoot group;
        BuildGroup(group, kOtherParentId);
        TJuridicalPerson* sub = AddOwned(group, QStringLiteral("977777777"),
                                         WriteCompanyFile(dir.filePath(QStringLiteral("datter.bks")), document));
        QVERIFY(UpdateCompanyFromFile(*sub));
        // The sum row and the row without a Value both become accounts of 0. B1 comes twice, with
        // 8 and then 9 for 2021, and the later one stands: 9, not the sum 17. The last account has
        // rate kind 0 although it lies in the balance sheet, where B1 has kind 1.
        const QStringList expected{"R1=2.5 kind 0 class 2", "SUM{C9C70D4D-1DCC-4718-9676-A973F21CC194}=0 kind 0 class 2",
                                   "B1=9 kind 1 class 2", "{22CCADC9-BFCF-4149-9EB9-2D9674FD7ACB}=0 kind 0 class 2"};
        QCOMPARE(Accounts(*sub), expected);
        QCOMPARE(sub->CompanyId(), QStringLiteral("988888888"));
        QVERIFY(sub->FindNote(QStringLiteral("N1")));

        // Plays the user's change of a rate kind: the accounts are copied to a new list, B1 with
        // kRateOwn, and the list replaces the company's accounts as a whole.
        TSortedAccountList changed(&group);
        changed.SetRowMode(true);
        for (int i = 0; i < sub->Accounts().Count(); ++i) {
            auto account = TAccountClass::CreateCopy(*sub->Accounts().Items(i));
            if (account->Id == u"B1")
                account->RateKind = kRateOwn;
            changed.Insert(std::move(account));
        }
        sub->SetAccounts(changed);
        // The same file is read again although it is no newer, since a direct update does not
        // depend on the time. B1 would get kind 1 as on the first reading if the kind set above,
        // 2, were not carried over.
        QVERIFY(UpdateCompanyFromFile(*sub));
        QCOMPARE(Accounts(*sub).at(2), QStringLiteral("B1=9 kind 2 class 2"));
    }

    // A file without rows is taken only when the user says so.
    void fileWithoutRowsAsksFirst()
    {
        MessageTexts texts;
        Questions questions;
        QTemporaryDir dir;
        TVnRoot group;
        BuildGroup(group, kOtherParentId);
        TJuridicalPerson* sub = AddOwned(
            group, QStringLiteral("977777777"),
            WriteCompanyFile(dir.filePath(QStringLiteral("tom.bks")),
                             "<ConsolidatedData Name=\"Tom AS\"><FinancialYear StartDate=\"2021-01-01\" "
                             "EndDate=\"2021-12-31\"/></ConsolidatedData>"));
        // The no is for the first update, which then returns false and leaves the name alone. The
        // second update finds no queued answer and takes the file.
        questions.Answers = {kGroupAnswerNo};
        QVERIFY(!UpdateCompanyFromFile(*sub));
        QVERIFY(questions.Parameters.first().startsWith(
            QStringLiteral("tom.bks inneholder ikke noen verdier fra linjeinndelingen.")));
        QCOMPARE(sub->Name(), QStringLiteral("Datter 977777777"));
        QVERIFY(UpdateCompanyFromFile(*sub));
        QCOMPARE(sub->Name(), QStringLiteral("Tom AS"));
        // The file has no OrgNo, so the company keeps its id while the name is taken from the
        // file.
        QCOMPARE(sub->CompanyId(), QStringLiteral("977777777"));
    }

    // The parent company's file gives the layouts; rows that keep their GUID keep their cells.
    void parentFileRebuildsTheLayoutsKeepingCells()
    {
        MessageTexts texts;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("mor.vtr"));
        TVnRoot source;
        BuildGroup(source, kParentId);
        Save(source, file);

        TVnRoot group;
        // The reading group has the extra row and the source has not, so one rebuild shows both a
        // row that is kept and a row that disappears.
        BuildGroup(group, kOtherParentId, true);
        TGridManager& income = Grid(group.IncomeLayout());
        TVnColumn* elim = InnerColumn(income, 1, kElimId);
        const int costRow = group.IncomeLayout()->TableIndexOfRow(group.IncomeLayout()->FindRowByGuid("{I-COST}"));
        const int extraRow = group.IncomeLayout()->TableIndexOfRow(group.IncomeLayout()->FindRowByGuid("{I-EXTRA}"));
        // The cell gets an adjustment, a value and a note title, each checked after the rebuild.
        // The value -40 differs from the -100 that both groups start with, so it can only have
        // come from this cell.
        elim->GetCell(costRow)->SetAdjustment(0.25);
        elim->GetCell(costRow)->SetValue(-40);
        elim->GetCell(costRow)->FieldNote().SetTitle(QStringLiteral("Internsalg"));
        elim->GetCell(extraRow)->SetValue(-5);
        // This number belongs to the row and not to a cell, so it checks that the row's own data
        // is carried over by GUID as well.
        static_cast<TVnRMRow*>(group.IncomeLayout()->FindRowByGuid("{I-COST}"))->SetFmRowId(12);
        TJuridicalPerson* parent = group.GetCompanyList()->GetParentCompany();
        parent->ConsolidatedFile = file;

        QVERIFY(UpdateCompanyFromFile(*parent));
        // Layout, row, grid and cell are fetched anew from here on. The update rebuilds the
        // layouts, so the references and row indexes taken before it may no longer fit.
        TVnRowManager* layout = group.IncomeLayout();
        QVERIFY(!layout->FindRowByGuid("{I-EXTRA}"));
        TRMRow* cost = layout->FindRowByGuid("{I-COST}");
        QVERIFY(dynamic_cast<TResultatSaldoRad*>(cost));
        QCOMPARE(static_cast<TVnRMRow*>(cost)->FmRowId(), 12);
        // The Row elements carry no account intervals, so the interval has to be kept from the
        // group's former row.
        QCOMPARE(cost->GetIntervalSet(1), QStringList{"4000-5999"});
        const int newCostRow = layout->TableIndexOfRow(cost);
        TVnCell* cell = InnerColumn(Grid(layout), 1, kElimId)->GetCell(newCostRow);
        QCOMPARE(cell->StoredValue(), -40.0);
        QCOMPARE(cell->Adjustment(), 0.25);
        QCOMPARE(cell->FieldNote().Title(), QStringLiteral("Internsalg"));
        // The worksheet must have a row for each table row of the rebuilt layout, or cells and
        // rows would no longer match by index.
        QCOMPARE(Grid(layout).RowCount(), layout->TableRowCount());
        QCOMPARE(layout->AretsResultatRowGUID(), kConsolidatedIncomeResultGuid);
        // The parent takes the file's figures, one account per value row, placed by GUID.
        QCOMPARE(parent->CompanyId(), kParentId);
        // The parent's account brings the source's total 850, which already includes the source's
        // elimination. This group's own elimination of 50 on the same GUID is kept and added: 850
        // + 50 = 900.
        QVERIFY(GroupTotals(group).contains(QStringLiteral("{B-BANK}=900")));
    }

    // A new root has no companies, and the document's name and organisation number come from the
    // parent company. Nothing at all is written then, not even an empty root element.
    void groupWithoutParentWritesNothing()
    {
        TVnRoot root;
        QVERIFY(Payload(root).isEmpty());
    }
};

VN_TEST_CLASS(TstConsolidatedData);

} // namespace consolidatedtest

#include "tst_ConsolidatedData.moc"
