/*
 * Checks how notes for a yearbook print, add up, find their layout rows and give settings and file
 * names for export, against fixed expected values. Printing runs through callbacks:
 * YearbookRecorder fills a TReportCallbacks, Print calls it, and the calls are gathered as lines
 * of text to compare. The tests of sums and captions attach small company sets to a NotesTree and
 * read the result from its sum note. No tree or recorder is shared between tests; what they have
 * in common is the class registration and date rules set up by initTestCase.
 */
#include "NoteTestSupport.h"
#include "System/Base/DateRules.h"
#include "common/TestSupport.h"
#include "group/RowManager.h"
#include "notes/NoteExport.h"
#include "notes/NotePrint.h"
#include "notes/NoteWriteDowns.h"
#include "notes/VnNoteManager.h"

#include <QBuffer>
#include <QTest>

using namespace notestest;

namespace {

// Records what a note prints: one text per line, items "text@x/style", amounts "#value@x/style".
struct YearbookRecorder
{
    // Current collects the items of the row being printed until NewRow moves them to Lines. Items
    // printed after the last NewRow stay in Current and are missing from Lines, so a printer has
    // to end its last row too.
    QStringList Lines;
    QStringList Current;
    std::vector<int> RowSizes;

    // The callbacks capture this recorder by its address. It must outlive them and must not be
    // copied or moved while they are in use.
    TReportCallbacks Callbacks(quint8 valueScale = 0, bool showPrevious = true)
    {
        TReportCallbacks callbacks;
        // Only the first year text is set, which is what a heading of "%Y1" is replaced by in the
        // table tests.
        callbacks.YearText1 = QStringLiteral("2022-06-30");
        callbacks.ShowPreviousYear = showPrevious;
        callbacks.ValueScale = valueScale;
        // NewRow ends a row and does not start one. A row without items becomes an empty line,
        // which is how the empty sum and total rows appear in the expected lists.
        callbacks.NewRow = [this](int size) {
            Lines << Current.join(u' ');
            Current.clear();
            RowSizes.push_back(size);
        };
        callbacks.PrintText = [this](const QString& text, int x, quint8 style, bool) {
            Current << QStringLiteral("%1@%2/%3").arg(text).arg(x).arg(style);
        };
        // Long texts are recorded without position or width, so a sentence ends in "/style" where
        // other texts have "@x/style".
        callbacks.PrintLongText = [this](const QString& text, int, int, quint8 style) {
            Current << QStringLiteral("%1/%2").arg(text).arg(style);
        };
        // Amounts are recorded with two decimals, so the expected values are rounded here:
        // 2345.678 becomes "#2345.68".
        callbacks.PrintAmount = [this](double value, int x, quint8 style, bool) {
            Current << QStringLiteral("#%1@%2/%3").arg(value, 0, 'f', 2).arg(x).arg(style);
        };
        return callbacks;
    }
};

TColumn YearbookColumn(quint8 type, const QString& heading, std::initializer_list<TColumnOption> options = {})
{
    // With a width of 30 for each column, the second of two columns is printed at x = 30 + 30 =
    // 60, the position found throughout the expected lines.
    TColumn column = MakeColumn(type, options);
    column.ReportHeader = heading;
    column.ReportWidth = 30;
    return column;
}

// A table with a text column and an amount column, UseHeader, one row.
std::unique_ptr<TListGroup> YearbookTable(const TColumn& amountColumn, double amount)
{
    // The text column has an empty heading, yet it is printed: this is the "@0/1" that starts each
    // expected heading line, an empty text at x 0 in style 1.
    TColumns columns{YearbookColumn(nftText, QString()), amountColumn};
    auto table = TListGroup::Create(columns, ListOptions({loUseHeader}), 1);
    SetRow(*table, 0, {QStringLiteral("Inventarier"), amount});
    return table;
}

// A company note set whose one note carries a row caption and a write-down group.
std::unique_ptr<TNoteManager> YearbookCompanySet(const QString& companyId, const QString& noteId, double value,
                                                 const QStringList& rowCaptions = {})
{
    // The caller chooses the note id, and the sum test gives two companies the same one. The row
    // captions are what YearbookConnectRowsByCaptions later matches with the layout.
    auto set = CompanySet(companyId, QStringLiteral("Bolag ") + companyId);
    std::unique_ptr<TNote> note = TNote::Create(noteId, QStringLiteral("Nedskrivningar"), QStringLiteral("TYP"));
    note->RowCaptions() = rowCaptions;
    note->AddChild(TWriteDownsGroup::Create(value));
    set->AddChild(std::move(note));
    return set;
}

TRMRow* YearbookAddRow(TRowManager& layout, TRMRow* parent, const QString& caption, quint16 type)
{
    // The parent takes ownership of the row, and the returned pointer is valid as long as the
    // layout lives. The layout is handed to the row when it is constructed, before it has a
    // parent.
    auto row = std::make_unique<TRMRow>(&layout);
    row->SetCaption(caption);
    row->SetRowType(type);
    return parent->AddChild(std::move(row));
}

} // namespace

class TstYearbookNotes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other tests, so classes and date rules are in place even when a single
    // test is run.
    void initTestCase()
    {
        RegisterNoteClasses();
        GetDateRules().Load(1044, vntest::BuildProgramDir());
    }

    void tableCells_data()
    {
        QTest::addColumn<TColumn>("column");
        QTest::addColumn<quint8>("scale");
        QTest::addColumn<bool>("showPrevious");
        QTest::addColumn<QStringList>("lines");
        // The currency option is what the first two rows need: they print the same amount,
        // 2345678, in different units.
        const TColumn currency = YearbookColumn(nftAmount, QStringLiteral("Belopp"), {coCurrency});
        // Scale 1 divides by a thousand: 2345678 becomes 2345.678 and is recorded as 2345.68. The
        // two empty lines at the end are the sum row and the total row.
        QTest::newRow("currency in thousands")
            << currency << quint8(1) << true
            << QStringList{QStringLiteral("@0/1 Belopp@60/1"), QStringLiteral("Inventarier@0/0 #2345.68@60/0"),
                           QString(), QString()};
        // Scale 2 divides by a million: 2345678 becomes 2.345678 and is recorded as 2.35.
        QTest::newRow("currency in millions") << currency << quint8(2) << true
                                              << QStringList{QStringLiteral("@0/1 Belopp@60/1"),
                                                             QStringLiteral("Inventarier@0/0 #2.35@60/0"), QString(),
                                                             QString()};
        // The bar splits the heading into two heading rows, and the text column's empty heading is
        // printed again in the second. With scale 0 the amount stays in full.
        QTest::newRow("two heading lines")
            << YearbookColumn(nftAmount, QStringLiteral("Belopp|tkr")) << quint8(0) << true
            << QStringList{QStringLiteral("@0/1 Belopp@60/1"), QStringLiteral("@0/1 tkr@60/1"),
                           QStringLiteral("Inventarier@0/0 #2345678.00@60/0"), QString(), QString()};
        QTest::newRow("year heading with one text")
            << YearbookColumn(nftAmount, QStringLiteral("%Y1")) << quint8(0) << true
            << QStringList{QStringLiteral("@0/1 2022-06-30@60/1"), QStringLiteral("Inventarier@0/0 #2345678.00@60/0"),
                           QString(), QString()};
        // The mark "@U@" is taken off the text and changes its style from 1 to 4; the empty
        // heading beside it keeps style 1.
        QTest::newRow("underlined heading")
            << YearbookColumn(nftAmount, QStringLiteral("@U@Summa")) << quint8(0) << true
            << QStringList{QStringLiteral("@0/1 Summa@60/4"), QStringLiteral("Inventarier@0/0 #2345678.00@60/0"),
                           QString(), QString()};
        // Without the previous year an opening-balance column keeps its width blank, heading kept.
        QTest::newRow("opening balance hidden")
            << YearbookColumn(nftAmount, QStringLiteral("IB"), {coIB}) << quint8(0) << false
            << QStringList{QStringLiteral("@0/1 IB@60/1"), QStringLiteral("Inventarier@0/0"), QString(), QString()};
    }

    // Table rows: a heading row per heading line, the body, an empty sum row and the total row.
    void tableCells()
    {
        QFETCH(TColumn, column);
        QFETCH(quint8, scale);
        QFETCH(bool, showPrevious);
        QFETCH(QStringList, lines);
        auto table = YearbookTable(column, 2345678);
        YearbookRecorder recorder;
        TReportCallbacks callbacks = recorder.Callbacks(scale, showPrevious);
        table->Print(callbacks);
        // The whole list is compared, so an extra or missing row fails as well as a wrong text.
        QCOMPARE(recorder.Lines, lines);
    }

    void emptyTablePrintsNoBody()
    {
        auto table = YearbookTable(YearbookColumn(nftAmount, QStringLiteral("Belopp"), {coHasSum}), 0);
        // Replaces the row's text and amount: the helper always fills in "Inventarier", and a row
        // with a text would not count as empty.
        SetRow(*table, 0, {QString(), 0.0});
        table->SetHasCaption(true);
        table->SetCaption(QStringLiteral("Inventarier"));
        YearbookRecorder recorder;
        TReportCallbacks callbacks = recorder.Callbacks();
        table->Print(callbacks);
        // Caption, heading and the total row; no body and no sum row.
        QCOMPARE(recorder.Lines,
                 (QStringList{QStringLiteral("Inventarier@0/1"), QStringLiteral("@0/1 Belopp@60/1"), QString()}));
    }

    // Two companies' write-downs add up in the sum note, which prints them in one sentence.
    void writeDownsSum()
    {
        NotesTree tree;
        const QString id = QStringLiteral("{00000001-0000-0000-0000-00000000000A}");
        // The same note id and type in both company sets bring the two notes together under one
        // sum note, as the check of the size confirms.
        tree.Root->AttachCompanyNotes(*YearbookCompanySet(QStringLiteral("A"), id, 1000));
        tree.Root->AttachCompanyNotes(*YearbookCompanySet(QStringLiteral("B"), id, 2500));
        // Attaching alone is not relied on here: ConnectAll links the members to the sum before
        // the total 1000 + 2500 = 3500 is read.
        tree.Root->ConnectAll(tree.Manager);
        QCOMPARE(tree.Root->SumNotes().size(), size_t(1));
        TSumNote* sum = tree.Root->SumNotes().front();
        auto* group = dynamic_cast<TWriteDownsSumGroup*>(sum->Group(0));
        QVERIFY(group);
        QCOMPARE(group->AmountValue(QStringLiteral("Value")), 3500.0);
        YearbookRecorder recorder;
        TReportCallbacks callbacks = recorder.Callbacks();
        sum->Print(callbacks);
        QCOMPARE(recorder.Lines.value(0),
                 QStringLiteral("Av årets nedskrivningar avser 3\u00A0500 kr nedskrivningar till det värde som "
                                "tillgången har på balansdagen även om det kan antas att värdenedgången är bestående./0"));
        // A member change reaches the sum at once.
        auto* first = dynamic_cast<TWriteDownsGroup*>(FindMember(*sum, QStringLiteral("A"))->Group(0));
        // No ConnectAll follows the change: 500 + 2500 = 3000 must arrive through the connection
        // already made.
        first->Amount(QStringLiteral("Value"))->SetValue(500);
        QCOMPARE(group->AmountValue(QStringLiteral("Value")), 3000.0);
        // Read back from model XML, the group keeps kind and amount.
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        tree.Manager.SaveToStream(QStringLiteral("1"), buffer);
        // Writing leaves the buffer's position at the end, so without going back to the start the
        // load would find nothing to read.
        buffer.seek(0);
        TModelManager copy;
        copy.LoadFromStream(QStringLiteral("1"), buffer);
        auto* notes = dynamic_cast<TNoteManager*>(copy.RootModel());
        QVERIFY(notes);
        // The copy is not connected in this test, so the total of 3000 has to be there as soon as
        // loading is done.
        auto* readGroup = dynamic_cast<TWriteDownsSumGroup*>(notes->SumNotes().front()->Group(0));
        QVERIFY(readGroup);
        QCOMPARE(readGroup->AmountValue(QStringLiteral("Value")), 3000.0);
    }

    void boughtInventoriesSentence()
    {
        auto group = TBoughtInventoriesGroup::Create(1234567, 89000);
        QCOMPARE(group->Sentence(),
                 QStringLiteral("Under året förvärvades anläggningstillgångar för 1\u00A0234\u00A0567 kr varav "
                                "89\u00A0000 kr finansierades genom ett finansiellt leasingavtal."));
        // Clone(false) keeps the kind but not the amounts: the clone reads 0, although the group
        // was created with 1234567 and 89000.
        QCOMPARE(group->Clone(false)->KindText(), QStringLiteral("BoughtInventories"));
        QCOMPARE(static_cast<TBoughtInventoriesGroup&>(*group->Clone(false)).AmountValue(QStringLiteral("Value1")), 0.0);
    }

    void yearSettings_data()
    {
        // The dates go in as day, month and year without separators, so "01072021" is 2021-07-01.
        // An empty last start and last end stand for no previous year.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("lastStart");
        QTest::addColumn<QString>("lastEnd");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QStringList>("lines");
        // A year that does not follow the calendar gives its first and last day as Income1 and
        // Income2, while Balance1 is the closing day alone. The previous year is written in the
        // same way under Y2.
        QTest::newRow("broken year with previous")
            << "01072021" << "30062022" << "01072020" << "30062021" << 1
            << QStringList{"Y1Balance1=2022-06-30", "Y1Income1=2021-07-01", "Y1Income2=2022-06-30",
                           "Y2Balance1=2021-06-30", "Y2Income1=2020-07-01", "Y2Income2=2021-06-30",
                           "ShowLastYear=1", "ValueScale=1"};
        // From 1 January to 31 December the income period shrinks to the year, "2021", and Income2
        // is left out. Without a previous year there are no Y2 lines and ShowLastYear is 0.
        QTest::newRow("calendar year alone") << "01012021" << "31122021" << "" << "" << 0
                                             << QStringList{"Y1Balance1=2021-12-31", "Y1Income1=2021",
                                                            "ShowLastYear=0", "ValueScale=0"};
        // Scale 7 leaves the ValueScale line out altogether, whereas 0 in the row before is
        // written as a value.
        QTest::newRow("unknown unit left out") << "01012021" << "31122021" << "" << "" << 7
                                               << QStringList{"Y1Balance1=2021-12-31", "Y1Income1=2021",
                                                              "ShowLastYear=0"};
    }

    void yearSettings()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, lastStart);
        QFETCH(QString, lastEnd);
        QFETCH(int, scale);
        QFETCH(QStringList, lines);
        QCOMPARE(YearbookYearSettings({start, end, lastStart, lastEnd}, scale), lines);
    }

    void captions_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("rows");
        // This caption leads to a fixed GUID although the layout built in the test has no such
        // row, so it is resolved without searching the layout.
        QTest::newRow("special row") << QStringList{"Ansvarsförbindelser"}
                                     << QStringList{"{0DF999CE-B57A-48AD-8DF0-4B5FC720DB7E}"};
        // The backslash separates parent and child. Two rows are called "Investeringar", and the
        // parent's name singles out the second.
        QTest::newRow("by path") << QStringList{"Investeringsverksamhet\\Investeringar"} << QStringList{"second"};
        // Without a parent both rows of that name match, and their GUIDs come in the order of the
        // layout.
        QTest::newRow("by name alone") << QStringList{"Investeringar"} << QStringList{"first", "second"};
        // The layout's caption is "Finansiering- ": the dash and blank at its end do not count
        // when names are compared.
        QTest::newRow("caption with dashes") << QStringList{"Finansiering"} << QStringList{"dashed"};
        // The layout does have a row called "Goodwill", but with type 5 instead of the 100 and 101
        // used for the others, and it is not matched.
        QTest::newRow("no such row") << QStringList{"Goodwill"} << QStringList{};
    }

    // Sum notes find their rows by the row captions their members bring.
    void captions()
    {
        QFETCH(QStringList, captions);
        QFETCH(QStringList, rows);
        TRowManager cashFlow;
        TRMRow* operating = YearbookAddRow(cashFlow, cashFlow.Root(), QStringLiteral("Den löpande verksamheten"), 100);
        TRMRow* first = YearbookAddRow(cashFlow, operating, QStringLiteral("Investeringar"), 101);
        TRMRow* investing = YearbookAddRow(cashFlow, cashFlow.Root(), QStringLiteral("Investeringsverksamhet"), 100);
        TRMRow* second = YearbookAddRow(cashFlow, investing, QStringLiteral("Investeringar"), 101);
        TRMRow* dashed = YearbookAddRow(cashFlow, cashFlow.Root(), QStringLiteral("Finansiering- "), 100);
        YearbookAddRow(cashFlow, cashFlow.Root(), QStringLiteral("Goodwill"), 5);
        // The expected rows are given by short names in the data and turned into GUIDs here,
        // because the rows exist only once the test has built its layout.
        const QMap<QString, QString> guids{{"first", first->GUID()}, {"second", second->GUID()}, {"dashed", dashed->GUID()}};
        NotesTree tree;
        tree.Root->AttachCompanyNotes(
            *YearbookCompanySet(QStringLiteral("A"), QStringLiteral("{00000002-0000-0000-0000-00000000000A}"), 1, captions));
        // The layout goes in as the last argument; the other two are null and are simply not
        // searched.
        YearbookConnectRowsByCaptions(*tree.Root, nullptr, nullptr, &cashFlow);
        QStringList expected;
        // A name that is not in the map stands for itself, which lets the literal GUID of the
        // special row through unchanged.
        for (const QString& row : rows)
            expected << guids.value(row, row);
        QCOMPARE(tree.Root->SumNotes().front()->RowGuids(), expected);
        // A sum note that has a row already is left alone.
        tree.Root->SumNotes().front()->RowGuids() = QStringList{QStringLiteral("kept")};
        YearbookConnectRowsByCaptions(*tree.Root, nullptr, nullptr, &cashFlow);
        QCOMPARE(tree.Root->SumNotes().front()->RowGuids(), QStringList{QStringLiteral("kept")});
    }

    // Ids from other files name export files only when they are GUIDs in braces.
    void exportFileBase()
    {
        const QString guid = QStringLiteral("{0DF999CE-B57A-48AD-8DF0-4B5FC720DB7E}");
        QCOMPARE(YearbookExportFileBase(guid), guid);
        // The bad ids are two relative paths, one of them with a valid GUID after "../", and an
        // empty text. The whole text has to be a GUID in braces; containing one is not enough.
        for (const QString& bad : {QStringLiteral("..\\..\\x"), QStringLiteral("../{0DF999CE-B57A-48AD-8DF0-4B5FC720DB7E}"),
                                   QString()}) {
            const QString base = YearbookExportFileBase(bad);
            QVERIFY(base != bad);
            // The replacement name must pass the same rule unchanged, so applying the function
            // twice gives the same file name as applying it once.
            QCOMPARE(YearbookExportFileBase(base), base);
        }
    }

    void noteInfo()
    {
        // The ids are written as they are given: "{B}" and "{R1}" are no real GUIDs and still
        // appear unchanged. The comparison uses UTF-8 bytes, so it also settles how the "ä"
        // letters in the name are encoded.
        const QByteArray xml = YearbookNoteInfoXml(QStringLiteral("Ställda säkerheter"), QStringLiteral("{B}"),
                                                   {QStringLiteral("{R1}"), QStringLiteral("{R2}")});
        QVERIFY(xml.startsWith("<?xml version=\"1.0\""));
        QVERIFY(xml.contains(QStringLiteral("<note-info><name>Ställda säkerheter</name><bug-fix-id>{B}</bug-fix-id>"
                                            "<row-guids><row-guid>{R1}</row-guid><row-guid>{R2}</row-guid></row-guids>"
                                            "</note-info>").toUtf8()));
    }
};

VN_TEST_CLASS(TstYearbookNotes);
#include "tst_YearbookNotes.moc"
