/*
 * Puts TVnRoot through construction, saving, loading, upgrading and damaged input, comparing a
 * group before and after as text. BuildGroup fills a root with three companies and two statements
 * with worksheets, and the Describe functions flatten such a root into string lists. EntryRecorder
 * takes the root's write entries in memory, so a test can compare an entry's bytes or damage them
 * and feed them to a read entry. Message handler, shell hooks and short version are shared by the
 * whole process: a test that sets one puts it back before its next check, because a failing
 * QCOMPARE or QVERIFY returns from the test function at once.
 */
#include "common/TestSupport.h"
#include "TablesTestSupport.h"
#include "group/CompanyListTestSupport.h"

#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/storage/ZipFile.h"
#include "framework/DefaultStorageManager.h"
#include "group/AcquisitionModule.h"
#include "group/BalansAvsInd.h"
#include "group/CompanyList.h"
#include "group/LayoutFile.h"
#include "group/ResultatAvsInd.h"
#include "group/VnArchiveEntries.h"
#include "group/VnAvsIndDoc.h"
#include "group/Broadcast.h"
#include "group/GroupStream.h"
#include "group/VnRoot.h"
#include "group/VnDuzoForm.h"
#include "group/VnGlo.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "group/VnRootSave.h"
#include "group/VnSettings.h"
#include "System/Base/storage/ZipStorage.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace tabletest;

namespace vnroottest {

// BuildGroup gives these ids to its companies, and the carry tests use them as keys. A carry set
// under another id belongs to no company of the built group.
const QString kParentId = QStringLiteral("911111111");
const QString kSub1Id = QStringLiteral("922222222");
const QString kSub2Id = QStringLiteral("933333333");

// The worksheet of a layout: the standard columns, an elimination column (kind 1) and a period
// column, each with -100 and +100 in the first two rows.
TableShape Worksheet(int rows)
{
    // Starts from the standard table, which must already have a second column group, since the
    // elimination column is added to Groups[1].
    TableShape table = StandardTable(rows);
    table.Groups[1].Inner.push_back(
        ColumnShape{kElimId, QStringLiteral("Elim"), 1, {-100, 100}}.WithText(QStringLiteral("Eliminering"),
                                                                            {QStringLiteral("Intern handel")}));
    table.Periods.push_back(ColumnShape{QStringLiteral("P2020"), QStringLiteral("2020"), 0, {-100, 100}}.WithPeriod(
        QStringLiteral("01012020-31122020")));
    // The group total is for 2021, the same period as the built companies' figures, while the
    // extra period column above is for 2020.
    table.GroupTotalPeriod = QStringLiteral("01012021-31122021");
    return table;
}

// Writes the table to memory and lets the layout read it back, so the worksheet is made by the
// same reader that takes stored table data. Call it once the layout has its statement rows: the
// table gets as many rows as TableRowCount gives at that moment.
void OpenWorksheet(TVnRowManager& layout)
{
    QBuffer buffer;
    buffer.setData(TableBlock(Worksheet(layout.TableRowCount())));
    buffer.open(QIODevice::ReadOnly);
    // The manager is handed to the layout before BuildGrid, and the companies are placed last,
    // when there is a grid to place them in.
    layout.SetGridManager(layout.CreateGridManager(buffer, QStringLiteral("2021.1")));
    layout.BuildGrid();
    layout.PlaceAllCompanies();
}

// A parent and two subsidiaries, placed on both statements, each with a worksheet.
void BuildGroup(TVnRoot& root, bool functionDivided = false)
{
    // The currency table is filled through its own stream reader with a single SEK row, the
    // currency the carry tests use as well.
    QBuffer table;
    table.setData(grouptest::StoredTable({{"Svenska kronor", "SEK", "100", "95", "96", "1"}}));
    table.open(QIODevice::ReadOnly);
    root.CurrencyTable()->LoadFromStream(table);
    // The companies go into the list before the layouts are made, because OpenWorksheet places
    // them. The parent comes first, and the amounts in a layout's rows follow this order.
    TCompanyList* list = root.GetCompanyList();
    list->AddGroupCompany(grouptest::MakeCompany(&root, kParentId, QStringLiteral("Mor AS"),
                                                 {{1930, 800}, {2081, -500}, {3010, -900}, {5010, 600}},
                                                 QStringLiteral("01012021-31122021")));
    list->AddOwnedCompany(grouptest::MakeCompany(&root, kSub1Id, QStringLiteral("Datter En AS"),
                                                 {{1930, 300}, {2081, -300}, {3010, -200}},
                                                 QStringLiteral("01012021-31122021")),
                          false);
    list->AddOwnedCompany(grouptest::MakeCompany(&root, kSub2Id, QStringLiteral("Datter To AS"),
                                                 {{1930, 50}, {2440, -50}, {5010, 40}},
                                                 QStringLiteral("01012021-31122021")),
                          false);

    // The account numbers decide where an amount lands. 1930 lies in 1900-1959, so "Bankinnskudd"
    // gets 800, 300 and 50; 2081 goes to "Aksjekapital" in 2000-2099, and 2440 to
    // "Leverandørgjeld" in 2400-2499.
    auto balance = std::make_unique<TBalansAvsInd>(&root);
    TRMRow* assets = grouptest::AddStatementRow<TBalansRubrikRad>(balance->Root(), *balance, QStringLiteral("Eiendeler"));
    grouptest::AddStatementRow<TBalansSaldoRad>(assets, *balance, QStringLiteral("Bankinnskudd"), QStringLiteral("1900-1959"), brtOT);
    grouptest::AddStatementRow<TBalansSummaRad>(assets, *balance, QStringLiteral("Sum eiendeler"));
    TRMRow* equity = grouptest::AddStatementRow<TBalansRubrikRad>(balance->Root(), *balance, QStringLiteral("Egenkapital og gjeld"));
    grouptest::AddStatementRow<TBalansSaldoRad>(equity, *balance, QStringLiteral("Aksjekapital"), QStringLiteral("2000-2099"), brtEK);
    grouptest::AddStatementRow<TBalansSaldoRad>(equity, *balance, QStringLiteral("Leverandørgjeld"), QStringLiteral("2400-2499"), brtKS);
    grouptest::AddStatementRow<TBalansSummaRad>(equity, *balance, QStringLiteral("Sum egenkapital og gjeld"));
    // Done after the last statement row, which fixes the number of table rows, and before the root
    // takes ownership and leaves this pointer empty.
    OpenWorksheet(*balance);
    root.SetBalanceLayout(std::move(balance));

    // In the income statement 3010 falls in 3000-3999 and 5010 in 4000-5999, so the parent has
    // -900 under "Salgsinntekt" and 600 under "Varekostnad". The result row hangs directly under
    // the root row, not under the heading.
    auto income = std::make_unique<TResultatAvsInd>(&root);
    TRMRow* revenue = grouptest::AddStatementRow<TResultatRubrikRad>(income->Root(), *income, QStringLiteral("Driftsinntekter"));
    grouptest::AddStatementRow<TResultatSaldoRad>(revenue, *income, QStringLiteral("Salgsinntekt"), QStringLiteral("3000-3999"));
    grouptest::AddStatementRow<TResultatSaldoRad>(revenue, *income, QStringLiteral("Varekostnad"), QStringLiteral("4000-5999"));
    grouptest::AddStatementRow<TResultatSummaRad>(income->Root(), *income, QStringLiteral("Resultat"), {}, kIncomeTotal);
    income->SetFunktionsIndelad(functionDivided);
    OpenWorksheet(*income);
    root.SetResultLayout(std::move(income));
}

// Makes one comparable line of a column: id, caption, kind, width, text, comments, period and cell
// values, split by "|". Caption and kind stand side by side, so the column of Worksheet captioned
// "Elim" with kind 1 can be found by searching for "Elim|1".
QString DescribeColumn(const TVnColumn& column)
{
    QStringList cells;
    for (int r = 0; r < column.CellCount(); ++r)
        cells << QString::number(column.GetCell(r)->GetValue());
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(column.Id(), column.Caption())
        .arg(column.Kind())
        .arg(column.Width())
        .arg(column.Text(), column.Comments().join(u'/'), column.GetPeriod(), cells.join(u' '));
}

// Lists the worksheet part by part: company columns, their sum, the group columns and the totals.
// Each line starts with the name of its part and then the column's id, which lets a test pick out
// parts by a pattern on the start of the line.
QStringList DescribeWorksheet(TVnRowManager* layout)
{
    QStringList lines;
    // A missing layout, a layout without a grid manager and a manager of another class all end in
    // the same "no worksheet" line, so two such layouts compare as equal.
    auto* grid = layout ? dynamic_cast<TGridManager*>(layout->GridManager()) : nullptr;
    if (!grid)
        return {QStringLiteral("no worksheet")};
    for (int i = 0; i < grid->CompanyGrid().ColumnCount(); ++i)
        lines << QStringLiteral("company ") + DescribeColumn(*grid->CompanyGrid().GetColumn(i));
    lines << QStringLiteral("sum ") + DescribeColumn(grid->CompanySumColumn());
    for (int g = 0; g < grid->GroupGrid().GroupColumnCount(); ++g) {
        TVnGroupColumn* group = grid->GroupColumnAt(g);
        for (int i = 0; i < group->ColumnCount(); ++i)
            lines << QStringLiteral("group %1 ").arg(g) + DescribeColumn(*group->GetColumn(i));
    }
    for (int i = 0; i < grid->TotalGrid().ColumnCount(); ++i)
        lines << QStringLiteral("total ") + DescribeColumn(*grid->TotalGrid().GetColumn(i));
    return lines;
}

// Rows with their company rows (one per placed company) and the companies' amounts.
QStringList DescribeLayout(TVnRowManager* layout)
{
    if (!layout)
        return {QStringLiteral("no layout")};
    QStringList lines;
    // The cast gives null for a child that is not a company row, so a heading's ordinary child
    // rows are not counted. The count changes when companies are not placed again after a load.
    layout->ForEachRow([&](TRMRow* row) {
        int companyRows = 0;
        for (int i = 0; i < row->ChildCount(); ++i)
            companyRows += dynamic_cast<TVnBolagRad*>(row->GetChild(i)) ? 1 : 0;
        lines << QStringLiteral("%1 %2 companies %3").arg(row->GUID(), row->Caption()).arg(companyRows);
    });
    for (int r = 0; r < layout->TableRowCount(); ++r) {
        // Three slots, for the parent and the two subsidiaries of BuildGroup. A change in the
        // number of companies built there needs the same change here and in the line below.
        std::vector<double> values(3);
        layout->GetCompanyValues(r, values);
        lines << QStringLiteral("row %1: %2 %3 %4").arg(r).arg(values[0]).arg(values[1]).arg(values[2]);
    }
    lines << QStringLiteral("function-divided %1 scale %2").arg(layout->GetFunktionsIndelad()).arg(layout->ValueScale());
    return lines + DescribeWorksheet(layout);
}

// The text a whole group is judged by: each company with its accounts as number=balance, then the
// income statement and the balance sheet. Taken before and after an operation, two equal lists
// mean that none of these details changed.
QStringList DescribeGroup(TVnRoot& root)
{
    QStringList lines;
    for (const auto& company : root.GetCompanyList()->Companies()) {
        QStringList accounts;
        for (int i = 0; i < company->Accounts().Count(); ++i)
            accounts << QStringLiteral("%1=%2").arg(company->Accounts().Items(i)->Number).arg(company->Accounts().Items(i)->Balance);
        lines << company->CompanyId() + u' ' + company->Name() + u' ' + accounts.join(u',');
    }
    return lines + DescribeLayout(root.IncomeLayout()) + DescribeLayout(root.BalanceLayout());
}

// Collects what the root's write entries hand the storage writer.
class EntryRecorder : public IStorageWriteManager
{
public:
    // Reads the first stream to its end before asking for another. Streams gets 1 when no second
    // stream comes and 2 when one does; further streams are not asked for.
    void WriteEntry(IStorageWriteEntry& entry, const TXMLEntryType&) override
    {
        Types << entry.GetEntryType();
        Descriptions << entry.GetDescription();
        std::unique_ptr<QIODevice> stream = entry.FirstStream(m_settings);
        Payloads << stream->readAll();
        Streams << 1 + (entry.NextStream(m_settings) ? 1 : 0);
    }
    // Nothing is stored anywhere, so there is nothing to complete.
    void Commit() override {}
    TStorageMetaData& GetMetaData() override { return m_metaData; }
    TWriteSettings& GetWriteSettings() override { return m_settings; }

    // Parallel lists: the same index means the same entry in each. Tests use fixed positions that
    // follow the order of kGroupEntryTypes, such as 3 for the balance sheet layout, 6 for the
    // acquisition module and 8 for the consolidated data.
    QStringList Types, Descriptions;
    QList<QByteArray> Payloads;
    QList<int> Streams;

private:
    TStorageMetaData m_metaData;
    TWriteSettings m_settings;
};

// Runs the real entry writers without a zip file, which gives the plain bytes of each entry for
// comparing or damaging.
EntryRecorder GroupEntries(TVnRoot& root)
{
    EntryRecorder recorder;
    WriteGroupEntries(root, recorder);
    return recorder;
}

// The type names of the file's top-level entries, in the order of its index.
QStringList IndexEntryTypes(const QString& file)
{
    TZipReadManager reader(file);
    QStringList types;
    for (int i = 0; i < reader.GetEntryCount(); ++i)
        types << reader.GetEntry(i).Element().GetType();
    return types;
}

// The expected order comes from the program's own table, so an entry type added there is expected
// here too. The places that use the number 11 have to be changed by hand.
QStringList GroupTypes()
{
    QStringList types;
    for (const char* type : kGroupEntryTypes)
        types << QLatin1String(type);
    return types;
}

// Answers the save dialog and records what it proposed.
struct SaveDialogDouble
{
    // The hooks are shared by the whole process and hold this object's address. It therefore has
    // to live as long as a save may call them, and must not be copied or moved.
    SaveDialogDouble()
    {
        TVnSaveHooks hooks;
        hooks.DefaultFileName = [] { return QStringLiteral("Standard"); };
        hooks.SaveDialog = [this](const QString& title, const QString&, const QString& filter, QString& name,
                                  QString& folder) {
            // Title, name and folder are noted before the answer overwrites them, so Shown holds
            // what was proposed and not what was chosen.
            Shown << QStringLiteral("%1|%2|%3").arg(title, name, folder);
            Filter = filter;
            if (!Answer)
                return false;
            // Name and folder are passed both ways. An empty answer keeps the proposal, which is
            // like pressing Save without changing anything.
            folder = AnswerFolder.isEmpty() ? folder : AnswerFolder;
            name = AnswerName.isEmpty() ? name : AnswerName;
            return true;
        };
        hooks.Saved = [this](const QString& path) { Saved << path; };
        SetVnSaveHooks(std::move(hooks));
    }
    // Empty hooks replace the lambdas, which would otherwise point to a destroyed object in the
    // next test that saves.
    ~SaveDialogDouble() { SetVnSaveHooks({}); }
    bool Answer = true;
    QString AnswerFolder, AnswerName;
    QStringList Shown, Saved;
    QString Filter;
};

// A register whose bureau server is in use: a save-as asks where to save.
class BureauRegister : public IVnSaveRegister
{
public:
    bool BureauServerInUse() override { return true; }
    // Notes whether the root called itself a bureau document and answers with Location. In
    // saveThatWritesNothing the value 1 lets the save go on and 3 stands for cancelling.
    int AskSaveLocation(bool bureauDocument) override
    {
        Asked << bureauDocument;
        return Location;
    }
    int Location = 1;
    QList<bool> Asked;
};

// The layout file of the built group, written to the file, and its bytes.
QByteArray WrittenLayoutFile(const QString& file)
{
    // The source root lives only inside this function; what remains is the file and its bytes. A
    // file that cannot be opened for reading gives an empty array.
    MessageTexts texts;
    TVnRoot source;
    BuildGroup(source);
    WriteLayoutFile(source, file);
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records the notifications a layout document sends its views.
class ViewRecorder : public IGroupNotification
{
public:
    // Keeps the event code alone, in order of arrival. Sender and parameter are dropped, so the
    // list tells how often and with what code a document notified its views.
    void Notify(TProtoGroup*, int event, std::intptr_t) override { Codes << event; }
    QList<int> Codes;
};

} // namespace vnroottest

using namespace vnroottest;

// Each slot builds its own roots and temporary folder, so files do not pass from one test to
// another. A slot whose name ends in _data fills the table for the slot of the same name, which Qt
// Test then runs once per row.
class TstVnRoot : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, and cleanupTestCase once after the last, so
    // the files and the settings instance serve the whole class.
    void initTestCase() { SetUpGroupFiles(); }
    void cleanupTestCase() { TZOLSettings::FreeInstance(); }

    void constructionMakesCompanyListFirstAndNoLayouts()
    {
        TVnRoot root;
        QVERIFY(root.Broadcast());
        QVERIFY(root.CurrencyTable());
        QVERIFY(root.FindCompanyList());
        // The company list, then the acquisition module: both subscribe before anything else.
        QCOMPARE(root.Count(), 2);
        QCOMPARE(dynamic_cast<TCompanyList*>(root.At(0)), root.FindCompanyList());
        // The position matters as much as the presence: the module has to be the second
        // subscriber, and document type 28 tells it from other engines.
        auto* module = dynamic_cast<TProtoEngine*>(root.At(1));
        QVERIFY(module);
        QCOMPARE(module->DocType(), std::uint8_t(28));
        QVERIFY(!root.ResultLayout());
        QVERIFY(!root.GetBalanceLayout());
        // A root can be found by its id as soon as it is constructed, without being saved or
        // named.
        QCOMPARE(TVnRoot::FindById(root.RootId()), &root);
        QCOMPARE(root.CompanyList(), root.GetCompanyList());
        TDuzoFormData form;
        QVERIFY(dynamic_cast<TVnDuzoForm*>(root.CreateFormDocument(root.RootId(), form, 1).get()));
    }

    void savedGroupReopensEqualAndSavesTheSameEntries()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("konsern.vtr"));
        const QString second = dir.filePath(QStringLiteral("igjen.vtr"));
        MessageTexts texts;
        TVnRoot saved;
        BuildGroup(saved);
        // What a closed year carried for a foreign company.
        TForeignCarryRecord carried;
        carried.Currency = QStringLiteral("SEK");
        carried.ClosingRate = 0.88;
        saved.ForeignCarry()->SetRecord(kSub1Id, carried);
        saved.ForeignCarry()->SetClosingRateOfCurrency(QStringLiteral("SEK"), 0.88);
        // The description is taken before saving, so a change made to the group by the save itself
        // would also show up as a difference.
        const QStringList expected = DescribeGroup(saved);
        // Guards the comparison below: two descriptions that both lacked the worksheet would be
        // equal and prove nothing.
        QVERIFY(expected.join(u'\n').contains(QStringLiteral("Elim|1")));
        QVERIFY(TDefaultStorageManager::SaveDocument(&saved, first));
        // The saving root holds the file as an open document does.
        saved.UnlockDocumentFile();

        TVnRoot reopened;
        TDefaultStorageManager(&reopened).Load(first);
        QCOMPARE(DescribeGroup(reopened), expected);
        QVERIFY(*reopened.ForeignCarry() == *saved.ForeignCarry());
        QCOMPARE(reopened.StoredVersion(), QStringLiteral("2021.1"));
        // Saving the loaded group shows that it can be written again, and gives the second file
        // whose index is read at the end.
        QVERIFY(TDefaultStorageManager::SaveDocument(&reopened, second));

        // The description covers only part of the data. Comparing the entries byte by byte also
        // catches what it leaves out, and a failure names the type of the entry that differs.
        const EntryRecorder before = GroupEntries(saved);
        const EntryRecorder after = GroupEntries(reopened);
        QCOMPARE(before.Types, GroupTypes());
        for (int i = 0; i < before.Payloads.size(); ++i)
            QVERIFY2(before.Payloads[i] == after.Payloads[i], qPrintable(before.Types[i]));
        // Eleven group entries, each with an empty description and a single stream.
        QCOMPARE(before.Descriptions, QStringList(11, QString()));
        QCOMPARE(before.Streams, QList<int>(11, 1));
        // The group's own consolidated data, made again from the figures on every save.
        QVERIFY(before.Payloads[8].startsWith("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<ConsolidatedData "));

        // The group entries come after the framework's, in their order.
        reopened.UnlockDocumentFile();
        const QStringList types = IndexEntryTypes(second);
        QVERIFY(types.size() >= 11);
        // Only the tail is compared, as the entries before it belong to the framework. With 15
        // entries in the index, mid(4) leaves the last eleven.
        QCOMPARE(types.mid(types.size() - 11), GroupTypes());
    }

    void entryOfAnOwnerNotHeldYetKeepsItsPayload()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("a.vtr"));
        const QString second = dir.filePath(QStringLiteral("b.vtr"));
        TVnRoot saved;
        // The length is given because the data holds a zero byte: three bytes and the five letters
        // of "notes" make 8. Without it the array would end at the zero and hold one byte.
        saved.KeepPayload(QStringLiteral("VnNotesArchiveEntry"), QByteArray("\x01\x00\xffnotes", 8));
        QVERIFY(TDefaultStorageManager::SaveDocument(&saved, first));
        saved.UnlockDocumentFile();
        TVnRoot reopened;
        TDefaultStorageManager(&reopened).Load(first);
        QCOMPARE(reopened.KeptPayload(QStringLiteral("VnNotesArchiveEntry")), QByteArray("\x01\x00\xffnotes", 8));
        // An entry type for which nothing was kept comes back empty and does not pick up another
        // type's payload.
        QVERIFY(reopened.KeptPayload(QStringLiteral("ConsolidatedNotes")).isEmpty());
    }

    void damagedLayoutEntryIsALoadError()
    {
        MessageTexts texts;
        TVnRoot saved;
        BuildGroup(saved);
        EntryRecorder entries = GroupEntries(saved);
        // Position 3 is the balance sheet layout, which is why the entry class looked up further
        // down is VnBalansAvsIndArchiveEntry.
        QByteArray layout = entries.Payloads[3];
        // The block size field claims more than the entry holds.
        const qint32 size = qint32(layout.size()) + 10;
        // Writes the size into bytes 41 to 44, lowest byte first. For an entry of 1000 bytes the
        // claim is 1010, stored as F2 03 00 00.
        for (int i = 0; i < 4; ++i)
            layout[41 + i] = char((size >> (8 * i)) & 0xFF);

        TVnRoot target;
        // The target already holds a full group, so a read that replaced the layout before finding
        // the damage would be noticed.
        BuildGroup(target);
        const QStringList before = DescribeLayout(target.BalanceLayout());
        TXMLEntryType element;
        TStorageMetaData metaData;
        TVnArchiveReadEntry reader(element, &metaData, [](TVnRoot&, QIODevice&, const QString&) {});
        const QString raised = vntest::RaisedText([&] {
            // Declared as a pointer to QIODevice because ReadStream is handed that pointer itself;
            // the cast is needed to reach setData.
            std::unique_ptr<QIODevice> stream = std::make_unique<QBuffer>();
            static_cast<QBuffer*>(stream.get())->setData(layout);
            stream->open(QIODevice::ReadOnly);
            // The class is found by its entry type name in the factory, so its registration under
            // that name is tested as well.
            const TFactoryInfo* info = FindFactoryInfo(QStringLiteral("VnBalansAvsIndArchiveEntry"));
            std::unique_ptr<TStorageReadEntry> entry = info->EntryClass(element, &metaData);
            entry->ReadStream(stream, 0, target.StorageUnit());
        });
        // The text has to speak of the block size. Another error would mean that the read failed
        // somewhere else and the size check was never reached.
        QVERIFY2(raised.contains(QStringLiteral("block size")), qPrintable(raised));
        QCOMPARE(DescribeLayout(target.BalanceLayout()), before);
    }

    // The module's two flags travel in its 47-byte block; a damaged block is reported and the
    // module keeps what it had, while the rest of the file still reads.
    void acquisitionEntryRoundTripAndDamage()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("acq.vtr"));
        TVnRoot saved;
        saved.GetAcquisitionModule()->SetActive(false);
        saved.GetAcquisitionModule()->SetFormsDisabled(true);
        // Position 6 is the acquisition module's entry. Its exact length matters below, where the
        // damaged copies are cut at fixed offsets.
        const QByteArray block = GroupEntries(saved).Payloads[6];
        QCOMPARE(block.size(), 47);
        QVERIFY(TDefaultStorageManager::SaveDocument(&saved, file));
        saved.UnlockDocumentFile();
        TVnRoot reopened;
        TDefaultStorageManager(&reopened).Load(file);
        QVERIFY(!reopened.IsAcquisitionActive());
        QVERIFY(reopened.GetAcquisitionModule()->FormsDisabled());

        QStringList shown;
        // The handler refers to the local list, so it must be taken out again before this function
        // can return through a failing check.
        TGroupMessageHandler previous = SetGroupMessageHandler([&](const TGroupMessage& m) {
            shown << QStringLiteral("%1 %2 %3 / %4").arg(m.Tag).arg(m.Number).arg(m.Parameter, m.MoreParameters.join(u'|'));
        });
        TVnRoot target;
        // No such file is opened; the name is set so that the message has a file to name.
        target.SetDocumentFileName(QStringLiteral("/hjem/regnskap/Konsern.vtr"));
        const bool before = target.IsAcquisitionActive();
        // Two kinds of damage. The first block stops after 40 of its 47 bytes. The second keeps
        // the full length, 41 + 4 + 2, but its four bytes from offset 41 now give 80, more than
        // the block holds.
        for (const QByteArray& damaged : {block.left(40), block.left(41) + QByteArray("\x50\x00\x00\x00", 4) + block.mid(45)}) {
            TXMLEntryType element;
            TStorageMetaData metaData;
            std::unique_ptr<QIODevice> stream = std::make_unique<QBuffer>();
            static_cast<QBuffer*>(stream.get())->setData(damaged);
            stream->open(QIODevice::ReadOnly);
            const TFactoryInfo* info = FindFactoryInfo(QStringLiteral("VnAcquisitionModuleArchiveEntry"));
            std::unique_ptr<TStorageReadEntry> entry = info->EntryClass(element, &metaData);
            entry->ReadStream(stream, 0, target.StorageUnit());
        }
        SetGroupMessageHandler(std::move(previous));
        // Each names the file (the reader's own account of the damage goes to the log) and says
        // the cause in Norwegian.
        QCOMPARE(shown.size(), 2);
        // Both kinds of damage have to give exactly the same text, so the user is told the
        // consequence and not which check failed.
        for (const QString& said : shown)
            QVERIFY2(said == QStringLiteral("F3614 10234 /hjem/regnskap/Konsern.vtr / Innstillingene for oppkjøpsanalysen er "
                                            "skadet i filen. De står som før filen ble åpnet."),
                     qPrintable(said));
        QCOMPARE(target.IsAcquisitionActive(), before);
    }

    // A carry entry holding what its writer never writes, or nothing at all (the writer writes
    // its counts even when nothing is carried), is said (10234, naming the group's file, the cause
    // in Norwegian) and nothing is carried: the translation then asks for last year's rate rather
    // than using one that is not a figure.
    void damagedCarryValueIsSaidAndNothingCarried_data()
    {
        // Column names and types must match the QFETCH lines of the test, since Qt Test looks the
        // values up by name and checks the type.
        QTest::addColumn<double>("rate");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("said");
        QTest::newRow("last year's rate inf") << std::numeric_limits<double>::infinity() << QByteArray() << false
                                              << u"er skadet i filen"_qs;
        // A finite number, so a test for infinity alone would let it through; the reader also has
        // to refuse rates of an impossible size.
        QTest::newRow("last year's rate 1e308") << 1e308 << QByteArray() << false << u"er skadet i filen"_qs;
        // The rate 0.9 is an ordinary one here, so the extra byte is the only thing left to object
        // to.
        QTest::newRow("a byte after the end") << 0.9 << QByteArray(1, '\x01') << false << u"er skadet i filen"_qs;
        QTest::newRow("an empty entry") << 0.9 << QByteArray() << true << u"er tomt i filen"_qs;
    }
    void damagedCarryValueIsSaidAndNothingCarried()
    {
        QFETCH(double, rate);
        QFETCH(QByteArray, after);
        QFETCH(bool, empty);
        QFETCH(QString, said);
        MessageTexts texts;
        QByteArray payload;
        // The payload is put together by hand in the order the carry is stored. If that order
        // changes, these lines must follow, or the rows would be refused for a reason other than
        // the one they are named after.
        if (!empty) {
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            TGroupWriter w(out);
            w.WriteInt32(2);
            w.WriteInt32(1);
            w.WriteString(u"SEK"_qs);
            w.WriteDouble(rate);
            w.WriteInt32(0);
            w.WriteInt32(0);
            out.write(after);
            payload = out.data();
        }
        QList<TGroupMessage> shown;
        TGroupMessageHandler previous = SetGroupMessageHandler([&](const TGroupMessage& m) { shown << m; });
        TVnRoot target;
        const QString file = u"/hjem/regnskap/Konsern 2022.vtr"_qs;
        target.SetDocumentFileName(file);
        // Gives the target a rate of its own before the read. That it is gone afterwards shows
        // that a damaged entry empties the carry, unlike the acquisition module, which keeps its
        // earlier settings.
        target.ForeignCarry()->SetClosingRateOfCurrency(u"EUR"_qs, 11.6);
        TXMLEntryType element;
        TStorageMetaData metaData;
        std::unique_ptr<QIODevice> stream = std::make_unique<QBuffer>();
        static_cast<QBuffer*>(stream.get())->setData(payload);
        stream->open(QIODevice::ReadOnly);
        const TFactoryInfo* info = FindFactoryInfo(QStringLiteral("VnForeignCarryArchiveEntry"));
        std::unique_ptr<TStorageReadEntry> entry = info->EntryClass(element, &metaData);
        entry->ReadStream(stream, 0, target.StorageUnit());
        // Put back before the first check, as the handler refers to the local list.
        SetGroupMessageHandler(std::move(previous));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].Tag, u"F3614"_qs);
        QCOMPARE(shown[0].Number, 10234);
        // "Filen %1 kunne ikke leses." names the file; the cause is the detail.
        QCOMPARE(shown[0].Parameter, file);
        QCOMPARE(shown[0].MoreParameters.size(), 1);
        // The detail must both say what was damaged and carry the row's own cause, so a damaged
        // entry and an empty one stay distinguishable to the user.
        QVERIFY2(shown[0].MoreParameters[0].startsWith(u"Det «Nytt år» førte med fra fjoråret"_qs)
                     && shown[0].MoreParameters[0].contains(said),
                 qPrintable(shown[0].MoreParameters[0]));
        QVERIFY(target.ForeignCarry()->IsEmpty());
        // A currency without a carried rate answers 0, so the SEK rate read ahead of the damage
        // was not kept either.
        QCOMPARE(target.ForeignCarry()->LastClosingRateOfCurrency(u"SEK"_qs), 0.0);
    }

    // What the carry of a file holds of a company the group does not hold (none of a file the
    // program wrote) is left out on opening, unsaid, and the next save does not write it back;
    // what it holds of the group's companies opens as it was saved.
    void carryOfACompanyNotHeldIsLeftOut()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("konsern.vtr"));
        const QString second = dir.filePath(QStringLiteral("igjen.vtr"));
        MessageTexts texts;
        TVnRoot saved;
        BuildGroup(saved);
        TForeignCarryRecord carried;
        carried.Currency = QStringLiteral("SEK");
        carried.ClosingRate = 0.88;
        // Three things are carried for a company: the record, its rows and the eliminated paid-in
        // amounts. All three are given to the unknown id, since leaving out one of them does not
        // show that the others are left out.
        TCarriedRows rows;
        rows.OwnKr.insert(QStringLiteral("{ROW-1}"), 1000);
        const QHash<QString, double> eliminated{{QStringLiteral("{ROW-2}"), -500}};
        // The group holds the parent and two subsidiaries; "999999999" is none of them.
        const QString stranger = QStringLiteral("999999999");
        for (const QString& id : {kSub1Id, stranger}) {
            saved.ForeignCarry()->SetRecord(id, carried);
            saved.ForeignCarry()->SetRows(id, rows);
            saved.ForeignCarry()->SetPaidInEliminated(id, eliminated);
        }
        // The rows are carried for the parent too.
        saved.ForeignCarry()->SetRows(kParentId, rows);
        QVERIFY(TDefaultStorageManager::SaveDocument(&saved, first));
        saved.UnlockDocumentFile();

        // Messages are collected during the load alone, to show that the left-out company is
        // passed over in silence.
        QList<TGroupMessage> shown;
        TGroupMessageHandler previous = SetGroupMessageHandler([&](const TGroupMessage& m) { shown << m; });
        TVnRoot reopened;
        TDefaultStorageManager(&reopened).Load(first);
        SetGroupMessageHandler(std::move(previous));
        QVERIFY(shown.isEmpty());
        const TForeignCarry* carry = reopened.ForeignCarry();
        // Each lookup gives a pointer that is null when nothing is carried, so it is tested before
        // the value behind it is compared.
        QVERIFY(carry->Find(kSub1Id) && *carry->Find(kSub1Id) == *saved.ForeignCarry()->Find(kSub1Id));
        QVERIFY(carry->Rows(kSub1Id) && *carry->Rows(kSub1Id) == rows);
        QVERIFY(carry->PaidInEliminated(kSub1Id) && *carry->PaidInEliminated(kSub1Id) == eliminated);
        QVERIFY(carry->Rows(kParentId) && *carry->Rows(kParentId) == rows);
        QVERIFY(!carry->Find(stranger) && !carry->Rows(stranger) && !carry->PaidInEliminated(stranger));

        // Saved again, the file holds the group's company only.
        QVERIFY(TDefaultStorageManager::SaveDocument(&reopened, second));
        // The file is released first, because the next root opens the same one.
        reopened.UnlockDocumentFile();
        TVnRoot third;
        TDefaultStorageManager(&third).Load(second);
        QVERIFY(!third.ForeignCarry()->Find(stranger) && third.ForeignCarry()->Find(kSub1Id));
        // The pointer still refers to the carry inside the second root, which is alive here.
        // Equality shows that a further round of saving and loading drops nothing more.
        QVERIFY(*third.ForeignCarry() == *carry);
        third.UnlockDocumentFile();
    }

    // ---- the layout file ----

    void layoutFileKeepsTheIncomeStatementForm_data()
    {
        QTest::addColumn<bool>("incomeDivided");
        QTest::addColumn<bool>("balanceDivided");
        // The two statements disagree in both rows, so the result tells which of them the file
        // took its flag from.
        QTest::newRow("function-divided income statement") << true << false;
        QTest::newRow("by type of cost, balance sheet says otherwise") << false << true;
    }
    void layoutFileKeepsTheIncomeStatementForm()
    {
        QFETCH(bool, incomeDivided);
        QFETCH(bool, balanceDivided);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("VNMALL.001"));
        MessageTexts texts;
        TVnRoot source;
        BuildGroup(source, incomeDivided);
        // Set after BuildGroup, which passes its argument to the income statement only.
        source.GetBalanceLayout()->SetFunktionsIndelad(balanceDivided);
        WriteLayoutFile(source, file);

        TVnRoot target;
        // The last three arguments choose what is taken from the file. The last one stands for the
        // income statement, as the next test shows by passing false for it.
        ReadLayoutFile(file, target, true, true, true);
        QVERIFY(target.ResultLayout() && target.GetBalanceLayout());
        QCOMPARE(target.ResultLayout()->GetFunktionsIndelad(), incomeDivided);
        // The balance sheet takes over the income statement's form. In the first row the source
        // has true and false, and the target ends with true for both.
        QCOMPARE(target.GetBalanceLayout()->GetFunktionsIndelad(), incomeDivided);
        // The target has no companies: the group part and the period columns come as the file
        // has them.
        const auto groupPart = [](const QStringList& lines) {
            // Drops the company and sum lines, which depend on the companies held. "total P2020"
            // matches by column id, so only that period column is kept from the totals.
            return lines.filter(QRegularExpression(QStringLiteral("^(group \\d+|total P2020)")));
        };
        QCOMPARE(groupPart(DescribeWorksheet(target.BalanceLayout())), groupPart(DescribeWorksheet(source.BalanceLayout())));
        QVERIFY(groupPart(DescribeWorksheet(target.BalanceLayout())).join(u'\n').contains(QStringLiteral("Elim|1")));
    }

    void layoutFileSectionsNotAskedForAreSkipped()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("mal"));
        MessageTexts texts;
        TVnRoot source;
        BuildGroup(source);
        // The mark tells the two balance sheets apart, as BuildGroup would otherwise give source
        // and target the same captions.
        source.GetBalanceLayout()->Root()->GetChild(0)->SetCaption(QStringLiteral("Fra malen"));
        source.GetBalanceLayout()->SetValueScale(vsThousend);
        WriteLayoutFile(source, file);

        TVnRoot target;
        BuildGroup(target);
        // A caption of the target's own: if the income section were read although it was not asked
        // for, "Driftsinntekter" would take its place.
        target.ResultLayout()->Root()->GetChild(0)->SetCaption(QStringLiteral("Beholdes"));
        ReadLayoutFile(file, target, true, true, false);
        QCOMPARE(target.ResultLayout()->Root()->GetChild(0)->Caption(), QStringLiteral("Beholdes"));
        QCOMPARE(target.GetBalanceLayout()->Root()->GetChild(0)->Caption(), QStringLiteral("Fra malen"));
        // The group's value scale stays; a group without a balance sheet takes the file's.
        QCOMPARE(target.GetBalanceLayout()->ValueScale(), int(vsNothing));
        TVnRoot fresh;
        ReadLayoutFile(file, fresh, true, true, true);
        QCOMPARE(fresh.GetBalanceLayout()->ValueScale(), int(vsThousend));
        // Companies are placed again on the layout read into an existing group.
        const QString placed = DescribeLayout(target.BalanceLayout()).join(u'\n');
        // Row 0 is the heading and row 1 is "Bankinnskudd", where account 1930 gives 800 for the
        // parent and 300 and 50 for the subsidiaries. The amounts are there only if the companies
        // were placed on the new rows.
        QVERIFY2(placed.contains(QStringLiteral("row 1: 800 300 50")), qPrintable(placed));
    }

    void damagedLayoutFileChangesNothing_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<int>("garble");
        // A positive cut is the number of bytes taken off the end, and a hugely negative one asks
        // for the header alone. A garble of -1 means no overwriting; other values are an offset
        // counted from byte 15.
        QTest::newRow("cut inside the balance section") << 60 << -1;
        QTest::newRow("header only") << -1000000 << -1;
        QTest::newRow("garbled income section") << 0 << 30;
    }
    void damagedLayoutFileChangesNothing()
    {
        QFETCH(int, cut);
        QFETCH(int, garble);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("mal"));
        QByteArray bytes = WrittenLayoutFile(file);
        QFile f(file);
        MessageTexts texts;
        // The header case keeps 11 bytes: the 7 of the version string and four more. With a cut of
        // 60, a file of 5000 bytes is shortened to 4940.
        if (cut != 0)
            bytes.truncate(cut < -100000 ? 11 : int(bytes.size()) - cut);
        // Overwrites 20 bytes with 20 others, so the length stays the same and only the content is
        // wrong. With 30 this hits bytes 45 to 64.
        if (garble >= 0)
            bytes.replace(15 + garble, 20, QByteArray(20, '\x7f'));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();

        TVnRoot target;
        BuildGroup(target);
        // The whole group is described, not just the damaged statement. When the cut is in the
        // balance section, the income section before it is intact and still must not be taken
        // over.
        const QStringList before = DescribeGroup(target);
        const QString raised = vntest::RaisedText([&] { ReadLayoutFile(file, target, true, true, true); });
        // The function's own name in the text shows that the error was reported by the layout file
        // reader and not left to a lower layer.
        QVERIFY2(raised.contains(QStringLiteral("ReadLayoutFile")), qPrintable(raised));
        QCOMPARE(DescribeGroup(target), before);
    }

    void emptyCashFlowSectionReadsAsNothing()
    {
        QTemporaryDir dir;
        const QByteArray bytes = WrittenLayoutFile(dir.filePath(QStringLiteral("mal")));
        // A group without a cash flow layout still closes the file with four zero bytes, which a
        // reader takes as an empty section.
        QCOMPARE(bytes.right(4), QByteArray(4, '\0'));
        // The file begins with the version as a string with its length in front, here 6. The
        // literal is split because the digits after \x06 would otherwise be read as part of the
        // same escape.
        QCOMPARE(bytes.mid(0, 7), QByteArray("\x06" "2021.1"));
    }

    // ---- saving ----

    void saveNames_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("saveAs");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("dialog");    // "name" proposed, empty: no dialog
        QTest::addColumn<bool>("asks50");
        QTest::addColumn<QString>("written");
        // The default name comes from the hook without an ending, and the dialog is expected to
        // propose it with ".vtr" added.
        QTest::newRow("new document") << QString() << false << false << "Standard.vtr" << false << "Standard.vtr";
        QTest::newRow("new document over an existing file") << QString() << false << true << "Standard.vtr" << true
                                                             << "Standard.vtr";
        // The file exists and is overwritten without question 50, because the user did not pick a
        // name in a dialog.
        QTest::newRow("save of a named file") << "Mor.vtr" << false << true << QString() << false << "Mor.vtr";
        QTest::newRow("save-as proposes the file's name") << "Mor.vtr" << true << true << "Mor.vtr" << true
                                                          << "Mor.vtr";
        // A plain save, yet the dialog opens: a document opened from a "~vt" file is not written
        // back under that name.
        QTest::newRow("saved backup asks under the default name") << "Mor.~vt" << false << false << "Standard.vtr"
                                                                  << false << "Standard.vtr";
        QTest::newRow("save-as of a backup proposes the default name") << "Mor.~vt" << true << true << "Standard.vtr"
                                                                       << true << "Standard.vtr";
    }
    void saveNames()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, saveAs);
        QFETCH(bool, exists);
        QFETCH(QString, dialog);
        QFETCH(bool, asks50);
        QFETCH(QString, written);
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        SetSaveFolder(folder);
        MessageTexts texts;
        SaveDialogDouble dialogs;
        Questions questions;
        TVnRoot root;
        if (!fileName.isEmpty()) {
            // Creates an empty file on disk. The temporary QFile closes it at the end of the
            // statement, so it is not held open during the save.
            QFile(folder + fileName).open(QIODevice::WriteOnly);
            root.SetDocumentFileName(folder + fileName);
        }
        // Makes the file to be overwritten in those rows where it is not already the document's
        // own file.
        if (exists && !QFileInfo::exists(folder + written))
            QFile(folder + written).open(QIODevice::WriteOnly);

        QVERIFY(root.SaveDocument(saveAs, false));
        QCOMPARE(dialogs.Shown.size(), dialog.isEmpty() ? 0 : 1);
        if (!dialog.isEmpty()) {
            // Title 162 belongs to save-as and 161 to a plain save that has to ask for a name. The
            // first row therefore expects "m161|Standard.vtr|" followed by the folder.
            QCOMPARE(dialogs.Shown[0], QStringLiteral("m%1|%2|%3").arg(saveAs ? 162 : 161).arg(dialog, folder));
            QCOMPARE(dialogs.Filter, QStringLiteral("Vantrelfil (*.vtr)|*.vtr"));
        }
        // Compares the full list of questions, so an unexpected question fails the test just as a
        // missing one does.
        QCOMPARE(questions.Asked, asks50 ? QStringList{QStringLiteral("50")} : QStringList());
        QCOMPARE(root.DocumentFileName(), folder + written);
        QCOMPARE(dialogs.Saved, QStringList{folder + written});
        // The root holds the file after saving; it is released so that the zip reader can open it.
        root.UnlockDocumentFile();
        QVERIFY(IndexEntryTypes(folder + written).contains(QStringLiteral("ConsolidatedNotes")));
        // The two parts join without a separator between them, so SaveFolder has to end with one.
        QCOMPARE(root.SaveFolder() + root.SaveName(), folder + written);
    }

    void saveThatWritesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("dialog cancelled") << "cancel";
        QTest::newRow("overwrite declined") << "no50";
        QTest::newRow("outside the checked-out folder") << "237";
        QTest::newRow("location cancelled") << "location";
    }
    void saveThatWritesNothing()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString folder = dir.path() + u'/';
        SetSaveFolder(folder);
        SaveDialogDouble dialogs;
        dialogs.Answer = how != QLatin1String("cancel");
        Questions questions;
        // Used in each row, but it decides the outcome only where question 50 comes up, that is
        // where the file to be written already exists.
        questions.Answers = {kGroupAnswerNo};
        BureauRegister bureau;
        bureau.Location = how == QLatin1String("location") ? 3 : 1;
        SetVnSaveRegister(&bureau);
        TVnRoot root;
        // The mark must survive a save that comes to nothing, or the document would lose its tie
        // to the bureau without having been stored elsewhere.
        root.SetBureauDocument(true);
        QStringList shown;
        TGroupMessageHandler previous = SetGroupMessageHandler([&](const TGroupMessage& m) { shown << m.Tag; });
        // Names a checked-out folder that differs from the one the dialog answers with, so the
        // chosen place lies outside it.
        if (how == QLatin1String("237"))
            SetVnCheckOutSource({[] { return 2; }, [] { return QStringLiteral("/nowhere/checked-out"); }});
        // The user picks a folder outside the register's checked-out copies.
        dialogs.AnswerFolder = folder;
        if (how == QLatin1String("no50"))
            QFile(folder + QStringLiteral("Standard.vtr")).open(QIODevice::WriteOnly);

        // The result is kept and checked later, because the three settings below must be put back
        // before a check can leave the function.
        const bool result = root.SaveDocument(true, false);

        SetVnCheckOutSource({});
        SetGroupMessageHandler(std::move(previous));
        SetVnSaveRegister(nullptr);
        QVERIFY(!result);
        QVERIFY(root.IsBureauDocument());
        QVERIFY(dialogs.Saved.isEmpty());
        QVERIFY(root.DocumentFileName().isEmpty());
        // The location is asked for exactly once in each row, also where the save is later stopped
        // by the dialog, the folder or question 50.
        QCOMPARE(bureau.Asked, QList<bool>{true});
        QCOMPARE(shown, how == QLatin1String("237") ? QStringList{QStringLiteral("I2596")} : QStringList());
        // Holds for both situations: QFileInfo gives size 0 for a file that does not exist, and
        // the file made for the declined overwrite must still be empty.
        QCOMPARE(QFileInfo(folder + QStringLiteral("Standard.vtr")).size(), 0);
    }

    // ---- loading and upgrading ----

    // An old file whose group columns cannot all be paired (here: no dialog to pair them in) is
    // closed again; one whose worksheets already agree stays open.
    void upgradeClosesOldFilesWithParent_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("parent");
        QTest::addColumn<bool>("unpaired");
        QTest::addColumn<bool>("closes");
        QTest::newRow("1999.9 with parent, unpaired") << "1999.9" << true << true << true;
        QTest::newRow("1999.9 with parent, alike") << "1999.9" << true << false << false;
        QTest::newRow("1999.9 without parent") << "1999.9" << false << false << false;
        // Same unpaired columns as in the first row but a later version, so it is the version that
        // decides whether the file is closed.
        QTest::newRow("2000.2 unpaired") << "2000.2" << true << true << false;
        QTest::newRow("2009.2") << "2009.2" << true << false << false;
    }
    void upgradeClosesOldFilesWithParent()
    {
        QFETCH(QString, version);
        QFETCH(bool, parent);
        QFETCH(bool, unpaired);
        QFETCH(bool, closes);
        struct Shell : grouptest::RecordingShell
        {
            // Closing is queued as a named action and not carried out, so it is enough to note the
            // name and look for it afterwards.
            void QueueAction(const QString& name) override { calls << name; }
        } shell;
        SetVnShellHooks(&shell);
        MessageTexts texts;
        TVnRoot root;
        if (parent)
            BuildGroup(root);
        // Needs the built group, because the worksheet comes from its income statement; the rows
        // that set this also set the parent.
        if (unpaired) {
            auto* income = dynamic_cast<TGridManager*>(root.IncomeLayout()->GridManager());
            // The new column gets as many cells as the grid has rows. It is added to the income
            // statement only, so the balance sheet has no column to pair it with.
            auto column = std::make_unique<TVnColumn>(income->RowCount());
            column->SetCaption(QStringLiteral("Bare RR"));
            column->SetKind(1);
            income->AddGroupColumn(std::move(column));
        }
        // Called directly with the row's version, so no file of that age is needed.
        root.UpgradeFrom(version);
        SetVnShellHooks(nullptr);
        QCOMPARE(shell.calls.contains(QStringLiteral("CloseAction")), closes);
    }

    // The income statement's sign setting is stored with its layout: the company columns come back
    // as they were shown, so they still agree with the eliminations typed beside them. A layout
    // saved with the setting off holds no flag, as files from before it was stored do, and opens
    // with it off.
    void incomeSignSettingReopensEqual_data()
    {
        QTest::addColumn<bool>("changeSign");
        QTest::newRow("reversed") << true;
        QTest::newRow("as booked") << false;
    }
    void incomeSignSettingReopensEqual()
    {
        QFETCH(bool, changeSign);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("fortegn.vtr"));
        MessageTexts texts;
        TVnRoot saved;
        BuildGroup(saved);
        TVnRowManager& income = *saved.IncomeLayout();
        income.SetChangeSign(changeSign);
        // The amounts shown are worked out again after the setting is changed, so the description
        // taken below holds the company columns with the chosen sign.
        income.Recalculate(true);
        auto& grid = *dynamic_cast<TGridManager*>(income.GridManager());
        // Searches part 2, the group columns, for the one captioned "Elim". The index stays -1
        // until a caption matches, which ends the loop, and a value still at -1 fails the check.
        int elim = -1;
        for (int i = 0; i < grid.GroupColumnCount() && elim < 0; ++i)
            elim = grid.GetColumn(2, i)->Caption() == QLatin1String("Elim") ? i : -1;
        QVERIFY(elim >= 0);
        int sales = -1;
        for (int r = 0; r < income.TableRowCount() && sales < 0; ++r)
            sales = income.TableRowAt(r)->Caption() == QLatin1String("Salgsinntekt") ? r : -1;
        QVERIFY(sales >= 0);
        // The elimination is typed with the sign the sales row is shown with: -150 when the sign
        // is reversed, otherwise 150. If the setting were lost on loading, the company columns
        // would turn and this amount would not.
        grid.SetGroupValue(elim, sales, changeSign ? -150 : 150);
        const QStringList expected = DescribeGroup(saved);
        QVERIFY(TDefaultStorageManager::SaveDocument(&saved, file));
        saved.UnlockDocumentFile();

        TVnRoot reopened;
        TDefaultStorageManager(&reopened).Load(file);
        QCOMPARE(DescribeGroup(reopened), expected);
        QCOMPARE(reopened.IncomeLayout()->ChangeSign(), changeSign);
        reopened.UnlockDocumentFile();
        const EntryRecorder entries = GroupEntries(saved);
        // The entry is looked up by type and not by position, so a change in the order of entries
        // does not send the check to the wrong payload.
        const int incomeEntry = entries.Types.indexOf(QStringLiteral("ResultatAvsIndArchiveEntry"));
        QVERIFY(incomeEntry >= 0);
        QCOMPARE(entries.Payloads[incomeEntry].contains("ChangeSign"), changeSign);
    }

    void fileOfAnOlderVersionLoadsWithTheLayoutsOpen()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("gammel.vtr"));
        MessageTexts texts;
        TVnRoot saved;
        BuildGroup(saved);
        QVERIFY(TDefaultStorageManager::SaveDocument(&saved, file));
        saved.UnlockDocumentFile();
        // A later program reads the file: the upgrade runs after the entries, with the layouts'
        // update brackets closed and every company placed again.
        GetZOLGlobal().SetShortVersion(QStringLiteral("2022.1"));
        TVnRoot reopened;
        const QString raised = vntest::RaisedText([&] { TDefaultStorageManager(&reopened).Load(file); });
        // The version is shared by the whole process and is set back at once, before a failing
        // check can leave it at 2022.1 for the following tests.
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
        QCOMPARE(raised, QString());
        QCOMPARE(reopened.StoredVersion(), QStringLiteral("2021.1"));
        // A depth of 0 means that each update begun during the load was also ended. A layout left
        // inside one would not be up to date for the user.
        QCOMPARE(reopened.ResultLayout()->UpdateDepth(), 0);
        QCOMPARE(reopened.GetBalanceLayout()->UpdateDepth(), 0);
        QCOMPARE(DescribeGroup(reopened), DescribeGroup(saved));
        QVERIFY(!reopened.IsLoading());
    }

    // A release numbered past 9 stores its whole version with the group, and the version reads as
    // later than release 9 of the year: "2021.10" is neither cut to "2021.1" nor compared as text.
    void versionStoredWholeAndComparedAsNumbers()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("tiende.vtr"));
        MessageTexts texts;
        // Set before the group is built and saved, so that 2021.10 is the version written to the
        // file.
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.10"));
        TVnRoot saved;
        BuildGroup(saved);
        // Kept in a variable, as a check here could return before the version is set back.
        const bool written = TDefaultStorageManager::SaveDocument(&saved, file);
        saved.UnlockDocumentFile();
        TVnRoot reopened;
        const QString raised = vntest::RaisedText([&] { TDefaultStorageManager(&reopened).Load(file); });
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
        QVERIFY(written);
        QCOMPARE(raised, QString());
        QCOMPARE(reopened.StoredVersion(), QStringLiteral("2021.10"));
        // As numbers 10 is later than 9. As text "2021.10" would come before "2021.9", since "1"
        // sorts before "9", and these checks would fail.
        QVERIFY(VersionAtLeast(reopened.StoredVersion(), "2021.9"));
        QVERIFY(VersionLater(reopened.StoredVersion(), "2021.9"));
        QVERIFY(!VersionAtLeast(QStringLiteral("2021.9"), "2021.10"));
        QCOMPARE(DescribeGroup(reopened), DescribeGroup(saved));
    }

    void layoutDocumentsFollowTheirLayouts()
    {
        MessageTexts texts;
        Questions questions;
        questions.Answers = {kGroupAnswerNo};
        TVnRoot root;
        // Without a layout there is nothing to show, so no document is made for it.
        QVERIFY(!root.GetResultLayoutDoc());
        BuildGroup(root);
        TVnAvsIndDoc* balance = root.GetBalanceLayoutDoc();
        TVnAvsIndDoc* income = root.GetResultLayoutDoc();
        QVERIFY(balance && income);
        QCOMPARE(int(balance->DocType()), 24);
        QCOMPARE(int(income->DocType()), 25);
        // Asking again gives the same document, so views that observe it stay attached to the one
        // the root hands out.
        QCOMPARE(root.GetBalanceLayoutDoc(), balance);
        QCOMPARE(root.FindLayoutDoc(kLayoutIncome), income);
        QCOMPARE(&balance->Layout(), static_cast<TVnRowManager*>(root.GetBalanceLayout()));

        // A view reopening on a shorter layout starts on its last row.
        balance->SetSavedListIndex(500);
        QCOMPARE(balance->SavedListIndex(), root.GetBalanceLayout()->VisibleRowCount() - 1);

        ViewRecorder view;
        balance->AddObserver(&view, QStringLiteral("view"));
        // Both layouts are announced as changed, but the balance sheet's document must pass on
        // only the one about its own layout, hence a single code in the list.
        TBroadcast::Send(&root, kbcLayoutChanged, static_cast<TVnRowManager*>(root.ResultLayout()));
        TBroadcast::Send(&root, kbcLayoutChanged, static_cast<TVnRowManager*>(root.GetBalanceLayout()));
        QCOMPARE(view.Codes, QList<int>{kLayoutViewRebuild});

        // Declining question 70 reads no template.
        QVERIFY(!balance->ResetToTemplate(false));
        QCOMPARE(questions.Asked, QStringList{QStringLiteral("70")});
        QCOMPARE(root.GetBalanceLayout()->Root()->GetChild(0)->Caption(), QStringLiteral("Eiendeler"));
        // The view is destroyed before the root, as locals go in reverse order, so it is taken off
        // the document's observers first.
        balance->RemoveObserver(&view);
    }

    void appInfoRoundTripAndHeaderCheck()
    {
        TVnRoot root;
        GetVnGlo().ClientId = QStringLiteral("{CLIENT}");
        GetVnGlo().ClientText = QStringLiteral("tekst");
        GetVnGlo().ParentYearEndFile = QStringLiteral("C:\\mor.hvd");
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        root.WriteAppInfo(buffer);
        // Cleared so that the values checked at the end can only have come from the buffer.
        GetVnGlo().ClientId.clear();
        GetVnGlo().ParentYearEndFile.clear();
        buffer.seek(0);
        // Without header the block is read only behind an "AppInfo" header.
        root.ReadAppInfo(buffer, false);
        // The call that reads nothing leaves the position at 0, so the next one finds the block
        // from its first byte.
        QCOMPARE(buffer.pos(), 0);
        root.ReadAppInfo(buffer, true);
        QCOMPARE(GetVnGlo().ClientId, QStringLiteral("{CLIENT}"));
        QCOMPARE(GetVnGlo().ParentYearEndFile, QStringLiteral("C:\\mor.hvd"));
        // The object is shared by the whole process; dropping it keeps the client and file name
        // set here from reaching other tests.
        FreeVnGlo();
    }
};

// A class with Q_OBJECT defined in a source file needs the moc output included in that same file,
// after the class is complete, as the last line does.
VN_TEST_CLASS(TstVnRoot);

#include "tst_VnRoot.moc"
