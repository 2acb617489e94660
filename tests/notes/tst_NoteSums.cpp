#include "NoteTestSupport.h"
#include "common/SanitizerAllocator.h"
#include "common/TestSupport.h"

#include <QTest>
#include <malloc.h>

using namespace notestest;

namespace {

const QString kSumsParentId = QStringLiteral("556677-8899");
const QString kSumsSubsidiaryId = QStringLiteral("112233-4455");
const QString kSumsNoteName = QStringLiteral("Materiella anläggningstillgångar");

// Key text column (SumEqual), amount column with a sum, free text column.
TColumns JoinColumns()
{
    return {MakeColumn(nftText, {coSumEqual}), MakeColumn(nftAmount, {coHasSum}), MakeColumn(nftText)};
}

// A company's set with one note holding one table with the rows given.
std::unique_ptr<TNoteManager> TableSet(const QString& companyId, const TColumns& columns, TListOptions options,
                                       int fixedRows, const QList<QVariantList>& rows)
{
    auto set = CompanySet(companyId, companyId == kSumsParentId ? QStringLiteral("Moder AB") : QStringLiteral("Dotter AB"));
    std::unique_ptr<TNote> note = TNote::Create(NewNoteId(), kSumsNoteName, QStringLiteral("MAT"));
    std::unique_ptr<TListGroup> table = TListGroup::Create(columns, options, fixedRows);
    for (int r = 0; r < rows.size(); ++r) {
        if (r >= fixedRows && options & OptionBit(loFixedRowCount))
            table->AddExtraRow();
        SetRow(*table, r, rows[r]);
    }
    note->AddChild(std::move(table));
    set->AddChild(std::move(note));
    return set;
}

// Parent, subsidiary and adjustment note of the join example, connected and in company order.
TSumNote* BuildJoinExample(NotesTree& tree)
{
    tree.Root->AttachCompanyNotes(*TableSet(kSumsParentId, JoinColumns(), 0, 1,
                                            {{QStringLiteral("Byggnader"), 1200000.0, QStringLiteral("P")},
                                             {QStringLiteral("Inventarier"), 300000.0, QString()},
                                             {QString(), 0.0, QString()}}));
    tree.Root->AttachCompanyNotes(*TableSet(kSumsSubsidiaryId, JoinColumns(), 0, 1,
                                            {{QStringLiteral("Byggnader"), 800000.0, QStringLiteral("S")},
                                             {QStringLiteral("Maskiner"), 450000.0, QString()},
                                             {QStringLiteral("Datorer"), 50000.0, QString()}}));
    tree.Root->SetCompanyOrder({kSumsParentId, kSumsSubsidiaryId}, tree.Manager);
    TSumNote* sum = tree.Root->SumNotes().front();
    SetRow(*MemberTable(sum->Members().back()), 0,
           {QStringLiteral("Byggnader"), -100000.0, QStringLiteral("Nedskrivning")});
    return sum;
}

// "key|amount|text" per row, rows joined by ";".
QString DescribeTable(const TListGroup& table)
{
    QStringList rows;
    for (int r = 0; r < table.RowCount(); ++r)
        rows.append(CellText(table, 0, r) + u'|' + QString::number(CellAmount(table, 1, r), 'f', 0) + u'|' +
                    CellText(table, 2, r));
    return rows.join(u';');
}

void SetJoins(NotesTree& tree, TSumNote* sum, const std::vector<TJoinRow>& joins)
{
    sum->DisconnectSums(tree.Manager);
    static_cast<TSumListGroup*>(sum->Group(0))->JoinRows() = joins;
    sum->ConnectSums(tree.Manager);
}

// Counts the notices that reach the address it is bound to.
class CountingObserver : public IObserver
{
public:
    void Update(const std::shared_ptr<IObserverMessage>&) override { ++heard; }
    QString GetName() const override { return QStringLiteral("counting"); }
    int heard = 0;
};

} // namespace

class TstNoteSums : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterNoteClasses(); }

    void rowJoins_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("joinedWith");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<double>("sum");
        // Rows of equal key text merge: amounts add up, the later member's texts win; the
        // parent's empty row is left out.
        QTest::newRow("no join") << QString() << QString()
                                 << "Byggnader|1900000|Nedskrivning;Inventarier|300000|;Maskiner|450000|;Datorer|50000|"
                                 << 2700000.0;
        QTest::newRow("Datorer into Inventarier")
            << "Datorer" << "Inventarier" << "Byggnader|1900000|Nedskrivning;Inventarier|350000|;Maskiner|450000|"
            << 2700000.0;
        // Maskiner has no row yet when the parent's Inventarier comes: it waits for the second pass.
        QTest::newRow("Inventarier into Maskiner")
            << "Inventarier" << "Maskiner" << "Byggnader|1900000|Nedskrivning;Maskiner|750000|;Datorer|50000|"
            << 2700000.0;
        QTest::newRow("Datorer into a missing row")
            << "Datorer" << "Dataprogram" << "Byggnader|1900000|Nedskrivning;Inventarier|300000|;Maskiner|450000|"
            << 2650000.0;
    }
    void rowJoins()
    {
        QFETCH(QString, original);
        QFETCH(QString, joinedWith);
        QFETCH(QString, expected);
        QFETCH(double, sum);
        NotesTree tree;
        TSumNote* sumNote = BuildJoinExample(tree);
        if (!original.isEmpty())
            SetJoins(tree, sumNote, {{original, joinedWith}});
        auto* table = static_cast<TSumListGroup*>(sumNote->Group(0));
        QCOMPARE(DescribeTable(*table), expected);
        QCOMPARE(SumValue(*table, nskSum, 1), sum);
    }

    // A sum cell is written as its node would take the member rows one by one: amounts that cancel
    // leave a defined 0 (saved with its value), a text overwritten by an empty one a defined empty
    // text, a cell no row changed stays undefined; a joined row that waits for its target adds in
    // after the rest.
    void joinedCellsDefinedAsRowByRow()
    {
        NotesTree tree;
        tree.Root->AttachCompanyNotes(*TableSet(kSumsParentId, JoinColumns(), 0, 1,
                                                {{QStringLiteral("Byggnader"), 500.0, QStringLiteral("P")},
                                                 {QStringLiteral("Maskiner"), 0.0, QStringLiteral("M")},
                                                 {QStringLiteral("Inventarier"), 300.0, QString()}}));
        tree.Root->AttachCompanyNotes(*TableSet(kSumsSubsidiaryId, JoinColumns(), 0, 1,
                                                {{QStringLiteral("Byggnader"), -500.0, QString()},
                                                 {QStringLiteral("Maskiner"), 0.0, QString()},
                                                 {QStringLiteral("Datorer"), 50.0, QString()}}));
        tree.Root->SetCompanyOrder({kSumsParentId, kSumsSubsidiaryId}, tree.Manager);
        TSumNote* sum = tree.Root->SumNotes().front();
        SetJoins(tree, sum, {{QStringLiteral("Inventarier"), QStringLiteral("Datorer")}});
        auto* table = static_cast<TSumListGroup*>(sum->Group(0));
        QCOMPARE(DescribeTable(*table), QStringLiteral("Byggnader|0|;Maskiner|0|;Datorer|350|"));
        QStringList defined;
        for (int r = 0; r < table->RowCount(); ++r) {
            QString flags;
            for (int c = 0; c < 3; ++c)
                flags += table->Grid()->GetCell(c, r)->GetDefined() ? u'd' : u'u';
            defined.append(flags);
        }
        QCOMPARE(defined.join(u';'), QStringLiteral("ddd;dud;ddu"));
        QCOMPARE(SumValue(*table, nskSum, 1), 350.0);
    }

    // A split join brings the row back; with FetchValues off the user's rows stay; a removed
    // member drops out while the adjustment note stays.
    void rowJoinsFollowChanges()
    {
        NotesTree tree;
        TSumNote* sum = BuildJoinExample(tree);
        auto* table = static_cast<TSumListGroup*>(sum->Group(0));
        SetJoins(tree, sum, {{QStringLiteral("Datorer"), QStringLiteral("Dataprogram")}});
        QCOMPARE(SumValue(*table, nskSum, 1), 2650000.0);
        SetJoins(tree, sum, {});
        QCOMPARE(SumValue(*table, nskSum, 1), 2700000.0);

        TListGroup* parentTable = MemberTable(sum->Members().front());
        table->FetchValues()->SetValue(false);
        SetRow(*table, 0, {QStringLiteral("Egen rad"), 1.0, QString()});
        SetRow(*parentTable, 0, {QStringLiteral("Byggnader"), 1300000.0, QStringLiteral("P")});
        QCOMPARE(CellText(*table, 0, 0), QStringLiteral("Egen rad"));
        QCOMPARE(CellAmount(*table, 1, 0), 1.0);
        table->FetchValues()->SetValue(true);
        QCOMPARE(DescribeTable(*table),
                 QStringLiteral("Byggnader|2000000|Nedskrivning;Inventarier|300000|;Maskiner|450000|;Datorer|50000|"));

        tree.Root->RemoveNote(tree.Manager, sum->Members().at(1));
        QCOMPARE(DescribeTable(*table), QStringLiteral("Byggnader|1200000|Nedskrivning;Inventarier|300000|"));
        QCOMPARE(SumValue(*table, nskSum, 1), 1500000.0);
    }

    // Fixed rows add up row by row; the members' extra rows follow them.
    void fixedRows()
    {
        const TColumns columns{MakeColumn(nftText, {coClone}), MakeColumn(nftAmount, {coHasSum})};
        const TListOptions options = ListOptions({loFixedRowCount});
        const QString in = QStringLiteral("Ingående");
        const QString bought = QStringLiteral("Inköp");
        const QString out = QStringLiteral("Utgående");
        NotesTree tree;
        tree.Root->AttachCompanyNotes(
            *TableSet(kSumsParentId, columns, options, 3, {{in, 1000.0}, {bought, 200.0}, {out, 1200.0}}));
        tree.Root->AttachCompanyNotes(*TableSet(kSumsSubsidiaryId, columns, options, 3,
                                                {{in, 500.0}, {bought, 100.0}, {out, 600.0},
                                                 {QStringLiteral("Omklassificering"), 50.0}}));
        tree.Root->SetCompanyOrder({kSumsParentId, kSumsSubsidiaryId}, tree.Manager);
        TSumNote* sum = tree.Root->SumNotes().front();
        QCOMPARE(tree.Root->SumNotes().size(), size_t(1));
        TListGroup* adjustment = MemberTable(sum->Members().back());
        // The adjustment note keeps the texts of the Clone column and none of the amounts.
        QCOMPARE(CellText(*adjustment, 0, 2), out);
        QCOMPARE(CellAmount(*adjustment, 1, 0), 0.0);
        SetRow(*adjustment, 1, {bought, -20.0});
        SetRow(*adjustment, 2, {out, -20.0});

        auto* table = static_cast<TListGroup*>(sum->Group(0));
        QCOMPARE(table->RowCount(), 4);
        QCOMPARE(table->ExtraRows(), 1);
        const QStringList expectedTexts{in, bought, out, QStringLiteral("Omklassificering")};
        const QList<double> expectedAmounts{1500, 280, 1780, 50};
        for (int r = 0; r < 4; ++r) {
            QCOMPARE(CellText(*table, 0, r), expectedTexts[r]);
            QCOMPARE(CellAmount(*table, 1, r), expectedAmounts[r]);
        }
        QCOMPARE(SumValue(*table, nskSum, 1), 3610.0);

        MemberTable(sum->Members().at(1))->RemoveExtraRow();
        QCOMPARE(table->RowCount(), 3);
        QCOMPARE(SumValue(*table, nskSum, 1), 3560.0);
    }

    // A new year moves each member's closing column ("I år") into its opening column ("I fjor")
    // and empties it: the members' own sums and the sum note's table follow, once the note has
    // moved, for a table joined by its key texts and for one of fixed rows; a view bound to a
    // member cell hears of it.
    void newPeriodThroughConnectedSums_data()
    {
        QTest::addColumn<bool>("fixedRows");
        QTest::newRow("joined by key text") << false;
        QTest::newRow("fixed rows") << true;
    }
    void newPeriodThroughConnectedSums()
    {
        QFETCH(bool, fixedRows);
        TColumns columns{MakeColumn(nftText, {fixedRows ? coClone : coSumEqual}),
                         MakeColumn(nftAmount, {coHasSum, coUB}), MakeColumn(nftAmount, {coHasSum, coIB})};
        const TListOptions options = fixedRows ? ListOptions({loFixedRowCount}) : 0;
        const int rows = fixedRows ? 2 : 1;
        NotesTree tree;
        tree.Root->AttachCompanyNotes(*TableSet(kSumsParentId, columns, options, rows,
                                                {{QStringLiteral("Bygg"), 1200.5, 900.25},
                                                 {QStringLiteral("Maskin"), 300.75, 250.0}}));
        tree.Root->AttachCompanyNotes(*TableSet(kSumsSubsidiaryId, columns, options, rows,
                                                {{QStringLiteral("Bygg"), 800.25, 700.0},
                                                 {QStringLiteral("Maskin"), 49.5, 40.5}}));
        tree.Root->SetCompanyOrder({kSumsParentId, kSumsSubsidiaryId}, tree.Manager);
        TSumNote* sum = tree.Root->SumNotes().front();
        auto* table = static_cast<TListGroup*>(sum->Group(0));
        TListGroup* parent = MemberTable(sum->Members().front());
        auto cellWatch = std::make_shared<CountingObserver>();
        tree.Manager.AddObserver(TMd::GetAddress(parent->Grid()->GetCell(2, 1)), cellWatch, false);
        // Closing 1 200.50 + 300.75 + 800.25 + 49.50 = 2 351.00; opening 900.25 + 250.00 + 700.00
        // + 40.50 = 1 890.75.
        QCOMPARE(SumValue(*table, nskSum, 1), 2351.0);
        QCOMPARE(SumValue(*table, nskSum, 2), 1890.75);

        tree.Root->StartNewPeriod();
        // Bygg 1 200.50 + 800.25 = 2 000.75, Maskin 300.75 + 49.50 = 350.25; together 2 351.00,
        // as the closing column was.
        QCOMPARE(table->RowCount(), 2);
        QCOMPARE(CellText(*table, 0, 0), QStringLiteral("Bygg"));
        QCOMPARE(CellAmount(*table, 2, 0), 2000.75);
        QCOMPARE(CellText(*table, 0, 1), QStringLiteral("Maskin"));
        QCOMPARE(CellAmount(*table, 2, 1), 350.25);
        QCOMPARE(CellAmount(*table, 1, 0), 0.0);
        QCOMPARE(SumValue(*table, nskSum, 1), 0.0);
        QCOMPARE(SumValue(*table, nskSum, 2), 2351.0);
        // The parent's own: 1 200.50 + 300.75.
        QCOMPARE(CellAmount(*parent, 2, 1), 300.75);
        QCOMPARE(SumValue(*parent, nskSum, 2), 1501.25);
        QCOMPARE(SumValue(*parent, nskSum, 1), 0.0);
        QVERIFY(cellWatch->heard > 0);
    }

    // Sub-totals and totals chain over the note's tables; a deleted row counts at once, also in a
    // table the totals read directly.
    void totals()
    {
        NotesTree tree;
        std::unique_ptr<TNote> note = TNote::Create(NewNoteId(), QStringLiteral("Eget kapital"), QString());
        const TColumns first{MakeColumn(nftText), MakeColumn(nftAmount, {coHasSum})};
        const TColumns second{MakeColumn(nftText), MakeColumn(nftAmount)};
        const TColumns third{MakeColumn(nftText),
                             MakeColumn(nftAmount, {coHasSum, coHasSubTotalSum, coHasTotalSum, coNoteSum})};
        TListGroup* t1 = static_cast<TListGroup*>(note->AddChild(TListGroup::Create(first, 0, 1)));
        TListGroup* t2 = static_cast<TListGroup*>(
            note->AddChild(TListGroup::Create(second, ListOptions({loClearSubTotalSum}), 1)));
        TListGroup* t3 = static_cast<TListGroup*>(note->AddChild(TListGroup::Create(third, 0, 1)));
        for (auto [table, a, b] : {std::tuple{t1, 100.0, 200.0}, std::tuple{t2, 50.0, 70.0}, std::tuple{t3, 10.0, 20.0}}) {
            SetRow(*table, 0, {QStringLiteral("a"), a});
            SetRow(*table, 1, {QStringLiteral("b"), b});
        }
        TNote* connected = static_cast<TNote*>(tree.Root->AddChild(std::move(note)));
        tree.Root->ConnectAll(tree.Manager);
        QCOMPARE(SumValue(*t1, nskSum, 1), 300.0);
        QCOMPARE(SumValue(*t3, nskSubTotSum, 1), 150.0);
        QCOMPARE(SumValue(*t3, nskTotSum, 1), 450.0);
        double total = 0;
        QVERIFY(connected->GetTotal(total));
        QCOMPARE(total, 450.0);

        t2->Grid()->DeleteRow(1);
        QCOMPARE(SumValue(*t3, nskSubTotSum, 1), 80.0);
        QCOMPARE(SumValue(*t3, nskTotSum, 1), 380.0);
        QVERIFY(connected->GetTotal(total));
        QCOMPARE(total, 380.0);

        tree.Root->DisconnectAll(tree.Manager);
        SetRow(*t1, 0, {QStringLiteral("a"), 1000.0});
        QCOMPARE(SumValue(*t3, nskTotSum, 1), 380.0);
    }

    // Texts of the members without repeats, in the order of their first occurrence.
    void memberTexts()
    {
        NotesTree tree;
        auto textSet = [](const QString& companyId, const QString& text) {
            auto set = CompanySet(companyId, companyId);
            std::unique_ptr<TNote> note = TNote::Create(NewNoteId(), QStringLiteral("Händelser"), QString());
            std::unique_ptr<TTextGroup> group = TTextGroup::Create();
            group->SetText(text);
            note->AddChild(std::move(group));
            set->AddChild(std::move(note));
            return set;
        };
        tree.Root->AttachCompanyNotes(*textSet(kSumsParentId, QStringLiteral("A")));
        tree.Root->AttachCompanyNotes(*textSet(kSumsSubsidiaryId, QStringLiteral("B")));
        tree.Root->SetCompanyOrder({kSumsParentId, kSumsSubsidiaryId}, tree.Manager);
        TSumNote* sum = tree.Root->SumNotes().front();
        static_cast<TTextGroup*>(sum->Members().back()->Group(0))->SetText(QStringLiteral("A"));
        QCOMPARE(static_cast<TTextGroup*>(sum->Group(0))->GetText(), QStringLiteral("A\r\nB"));
    }

    // The links by which sums follow the cells they add up hold little beyond the address texts they
    // are registered at: a group of many small notes keeps tens of thousands of them while it is
    // open. A registration holds its text once (shared by the observer list and the sum object),
    // the list's two map nodes, its entry and the registration (some 260 bytes), and the sum object
    // its handle of it (some 80); a sum note its four or five sum objects with their lists of members
    // (some 1 500 bytes). The links are measured as the heap they take when the sums connect again;
    // a full address per registration, a list of its steps beside the text, takes some 2 KB more a
    // sum note here. Connected again, the sums work, and disconnected, nothing stays registered.
    void linksHoldLittleBeyondTheirAddresses()
    {
        constexpr int kNotes = 400;
        NotesTree tree;
        auto set = CompanySet(kSumsParentId, QStringLiteral("Moder AB"));
        for (int n = 0; n < kNotes; ++n) {
            std::unique_ptr<TNote> note = TNote::Create(NewNoteId(), QStringLiteral("Note %1").arg(n + 1), QStringLiteral("TYP"));
            std::unique_ptr<TTextGroup> text = TTextGroup::Create();
            text->SetText(QStringLiteral("Post %1").arg(n + 1));
            note->AddChild(std::move(text));
            std::unique_ptr<TListGroup> table = TListGroup::Create(JoinColumns(), 0, 1);
            SetRow(*table, 0, {QStringLiteral("Byggnader"), 100.0 + n, QString()});
            note->AddChild(std::move(table));
            set->AddChild(std::move(note));
        }
        tree.Root->AttachCompanyNotes(*set);
        tree.Root->SetCompanyOrder({kSumsParentId}, tree.Manager);
        const std::vector<TSumNote*> sums = tree.Root->SumNotes();
        QCOMPARE(int(sums.size()), kNotes);
        for (TSumNote* sum : sums)
            sum->DisconnectSums(tree.Manager);
        QCOMPARE(tree.Manager.Observers().Count(), 0);

        if (vntest::kSanitizerAllocator)
            QSKIP(vntest::kSanitizerAllocatorSkip);
        const size_t disconnected = mallinfo2().uordblks;
        for (TSumNote* sum : sums)
            sum->ConnectSums(tree.Manager);
        const qint64 held = qint64(mallinfo2().uordblks) - qint64(disconnected);
        qint64 registrations = 0, textBytes = 0;
        for (int i = 0; i < tree.Manager.Observers().Count(); ++i) {
            const TObserverOnAddress& entry = tree.Manager.Observers().Entry(i);
            registrations += qint64(entry.Observers.size());
            // The characters, the text's header and its terminating character, as the heap rounds them.
            textBytes += (qint64(sizeof(QChar)) * (entry.Text.size() + 1) + 16 + 15) / 16 * 16;
        }
        // Every sum note observes its member's text and table and its own switches.
        QVERIFY(registrations >= 4 * kNotes);
        constexpr qint64 kPerRegistration = 352, kPerSumNote = 2048;
        const qint64 bound = textBytes + kPerRegistration * registrations + kPerSumNote * kNotes;
        QVERIFY2(held <= bound, qPrintable(QStringLiteral("%1 bytes held by %2 registrations (%3 of address texts), bound %4")
                                               .arg(held)
                                               .arg(registrations)
                                               .arg(textBytes)
                                               .arg(bound)));

        TSumNote* last = sums.back();
        TListGroup* member = MemberTable(last->Members().front(), 1);
        auto* table = static_cast<TListGroup*>(last->Group(1));
        QCOMPARE(SumValue(*table, nskSum, 1), 100.0 + kNotes - 1);
        SetRow(*member, 0, {QStringLiteral("Byggnader"), 5.0, QString()});
        QCOMPARE(SumValue(*table, nskSum, 1), 5.0);
        // The member's text, then the group's adjustment note's, which is empty.
        auto* memberText = static_cast<TTextGroup*>(last->Members().front()->Group(0));
        memberText->SetText(QStringLiteral("Ny"));
        QCOMPARE(static_cast<TTextGroup*>(last->Group(0))->GetText(), QStringLiteral("Ny\r\n"));
        for (TSumNote* sum : sums)
            sum->DisconnectSums(tree.Manager);
        QCOMPARE(tree.Manager.Observers().Count(), 0);
    }
};

VN_TEST_CLASS(TstNoteSums);
#include "tst_NoteSums.moc"
