/*
 * Checks how the notes of several companies are gathered under common sum notes and how those
 * follow later changes. Most tests start from an empty NotesTree, attach one set per company and
 * then merge, remove, restore or reorder the members. A note joins a sum note when both its name
 * and its signature fit. The results are mostly read through DescribeMembers, which shows order,
 * amounts and removal in one string, and through the sum node of the amount column.
 */
#include "NoteTestSupport.h"
#include "System/Base/ZolMessages.h"
#include "common/TestSupport.h"

#include <QTest>

using namespace notestest;

namespace {

// The ids begin with different digit pairs because memberOrder turns the first two digits into
// amounts: 55, 11 and 99.
const QString kDefsParentId = QStringLiteral("556677-8899");
const QString kDefsFirstSubId = QStringLiteral("112233-4455");
const QString kDefsSecondSubId = QStringLiteral("998877-6655");
// Both the parent and the subsidiary deliver a note with this id, so it takes the company id as
// well to tell their members apart.
const QString kBuildingsNoteId = QStringLiteral("{0000000B-0000-0000-0000-000000000001}");
const QString kStaffNoteId = QStringLiteral("{0000000C-0000-0000-0000-000000000002}");

// Answers every question with a set answer and counts them.
class DefsAnswerHandler : public IZOLMessages
{
public:
    TZOLAnswer Answer = TZOLAnswer::Yes;
    // Holds the number of the latest question, and 0 until one has been asked.
    int Asked = 0;
    void ShowMsg(TZOLMessageKind, int, const QString&, const QString&, const QString&, bool, bool&) override {}
    TZOLAnswer AskMsg(int number, const QString&, const QString&, TZOLQuestionButtons, const QString&,
                      TZOLDefaultAnswer, bool, bool&) override
    {
        Asked = number;
        return Answer;
    }
};

// A note with one table: a text column flagged Clone and an amount column, and one row.
std::unique_ptr<TNote> TableNote(const QString& id, const QString& name, const QString& text, double amount,
                                 int columnCount = 2)
{
    std::unique_ptr<TNote> note = TNote::Create(id, name, QStringLiteral("TYP"));
    // The options matter to the tests: Clone decides what a fresh member keeps, and HasSum gives
    // the amount column the sum node that is read back.
    TColumns columns{MakeColumn(nftText, {coClone}), MakeColumn(nftAmount, {coHasSum})};
    // The third column stays without a value. It is there to change the signature.
    if (columnCount > 2)
        columns.push_back(MakeColumn(nftText));
    std::unique_ptr<TListGroup> table = TListGroup::Create(columns, 0, 1);
    SetRow(*table, 0, {text, amount});
    note->AddChild(std::move(table));
    return note;
}

std::unique_ptr<TNoteManager> SetOf(const QString& companyId, std::vector<std::unique_ptr<TNote>> notes)
{
    auto set = CompanySet(companyId, QStringLiteral("Bolag ") + companyId);
    // The set takes over each note, which leaves the vector with empty pointers.
    for (auto& note : notes)
        set->AddChild(std::move(note));
    return set;
}

std::unique_ptr<TNoteManager> BuildingsSet(const QString& companyId, double amount)
{
    // The vector is filled by push_back because an initializer list would have to copy the unique
    // pointers.
    std::vector<std::unique_ptr<TNote>> notes;
    notes.push_back(TableNote(kBuildingsNoteId, QStringLiteral("Byggnader"), QStringLiteral("Byggnader"), amount));
    return SetOf(companyId, std::move(notes));
}

// "company:amount" of each member in order; "adj" for the adjustment note, "-" after a removed one.
QString DescribeMembers(const TSumNote& sum)
{
    QStringList items;
    // The members are taken in the sum note's own order, so a comparison with the string checks
    // the order too.
    for (TNote* member : sum.Members()) {
        // The adjustment note has no company id, so it needs a label of its own.
        QString item = member->Adjust() ? QStringLiteral("adj") : member->CompanyId();
        item += u':' + QString::number(CellAmount(*MemberTable(member), 1, 0));
        if (member->Removed())
            item += u'-';
        items.append(item);
    }
    return items.join(u' ');
}

} // namespace

class TstNoteDefinitions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterNoteClasses(); }
    // Runs after each test, so that a handler set by one test does not answer questions in the
    // next.
    void cleanup() { SetMessageHandler(nullptr); }

    // The signature names each group's kind; a note with another column count gets a sum note of
    // its own under the same name.
    void signatures()
    {
        std::unique_ptr<TNote> note = TNote::Create(NewNoteId(), QStringLiteral("Byggnader"), QString());
        note->AddChild(TStaticTextGroup::Create(QStringLiteral("Byggnader och mark")));
        note->AddChild(TListGroup::Create(
            {MakeColumn(nftText, {coSumEqual}), MakeColumn(nftAmount, {coHasSum, coHasTotalSum})}, 0, 1));
        note->AddChild(TTextGroup::Create());
        // In the table part, E stands where the row count is not fixed and C2 gives two columns.
        // Then each column has its type and its sum options: the text column gives (0)(), as
        // SumEqual leaves no mark, and the amount column gives (1)(ST) for its sum and total sum.
        QCOMPARE(note->Signature(), QStringLiteral("[StaticText][(E)(C2)(0)()(1)(ST)][Text]"));
        std::unique_ptr<TNote> fixed = TNote::Create(NewNoteId(), QStringLiteral("Fast"), QString());
        fixed->AddChild(TListGroup::Create({MakeColumn(nftText), MakeColumn(nftAmount, {coHasSubTotalSum})},
                                           ListOptions({loFixedRowCount}), 3));
        // The fixed row count of 3 gives F3 in place of E, and the subtotal sum gives U.
        QCOMPARE(fixed->Signature(), QStringLiteral("[(F3)(C2)(0)()(1)(U)]"));

        NotesTree tree;
        tree.Root->AttachCompanyNotes(*BuildingsSet(kDefsParentId, 100));
        std::vector<std::unique_ptr<TNote>> wider;
        // The name is the same as in the first set, so the third column alone keeps this note out
        // of the first sum note.
        wider.push_back(TableNote(NewNoteId(), QStringLiteral("Byggnader"), QStringLiteral("B"), 5, 3));
        tree.Root->AttachCompanyNotes(*SetOf(kDefsFirstSubId, std::move(wider)));
        QCOMPARE(tree.Root->SumNotes().size(), size_t(2));
        QCOMPARE(tree.Root->SumNotes().at(1)->GetNoteName(), QStringLiteral("Byggnader"));
        QCOMPARE(tree.Root->SumNotes().at(1)->Signature(), QStringLiteral("[(E)(C3)(0)()(1)(S)(0)()]"));
    }

    // A second set of the same company replaces its member; the adjustment note stays.
    void attach()
    {
        NotesTree tree;
        auto first = BuildingsSet(kDefsParentId, 100);
        tree.Root->AttachCompanyNotes(*first);
        // Attaching moves the notes out of the set and does not copy them.
        QCOMPARE(first->GetChildCount(), 0);
        tree.Root->AttachCompanyNotes(*BuildingsSet(kDefsFirstSubId, 20));
        tree.Root->AttachCompanyNotes(*BuildingsSet(kDefsParentId, 150));
        TSumNote* sum = tree.Root->SumNotes().front();
        // The parent was attached first but now stands last: its old member with 100 is gone and
        // the new one with 150 was added at the end. No company order has been set, so the
        // adjustment note is still first.
        QCOMPARE(DescribeMembers(*sum), QStringLiteral("adj:0 %1:20 %2:150").arg(kDefsFirstSubId, kDefsParentId));
        TNote* member = sum->Members().back();
        // The member gets a new name in the tree and keeps the delivered id as its original id.
        QCOMPARE(member->OriginalId(), kBuildingsNoteId);
        QVERIFY(member->Name() != kBuildingsNoteId);
        QCOMPARE(member->CompanyName(), QStringLiteral("Bolag ") + kDefsParentId);
        QCOMPARE(sum->Members().front()->GetNoteName(), AdjustmentNoteName());
    }

    // A merge updates the imported member in place, deletes what the company no longer has and
    // keeps hand-made members; a sum note left with only its adjustment note goes.
    void merge()
    {
        NotesTree tree;
        std::vector<std::unique_ptr<TNote>> notes;
        notes.push_back(TableNote(kBuildingsNoteId, QStringLiteral("Byggnader"), QStringLiteral("B"), 100));
        notes.push_back(TableNote(kStaffNoteId, QStringLiteral("Personal"), QStringLiteral("P"), 7));
        tree.Root->AttachCompanyNotes(*SetOf(kDefsParentId, std::move(notes)));
        tree.Root->AttachCompanyNotes(*BuildingsSet(kDefsFirstSubId, 20));
        TSumNote* buildings = tree.Root->SumNotes().front();
        // The second subsidiary has no member here yet, so no question comes up and no message
        // handler is needed.
        QVERIFY(tree.Root->AddCompanyNote(tree.Manager, buildings, false, QStringLiteral("Ny"), kDefsSecondSubId));
        // Kept to prove that the merge changes this same member and does not put a new one in its
        // place.
        const QString memberId = FindMember(*buildings, kDefsParentId)->Name();

        auto update = BuildingsSet(kDefsParentId, 125);
        tree.Root->DisconnectAll(tree.Manager);
        // The merge must come before the attach. As attach() shows, attaching a second set of a
        // company replaces its member, and the name saved in memberId would then no longer fit.
        tree.Root->MergeCompanyNotes(tree.Manager, *update);
        tree.Root->AttachCompanyNotes(*update);
        tree.Root->ConnectAll(tree.Manager);

        // The update lacks the staff note, so that member went, and its sum note with it.
        QCOMPARE(tree.Root->SumNotes().size(), size_t(1));
        QCOMPARE(FindMember(*buildings, kDefsParentId)->Name(), memberId);
        QCOMPARE(CellAmount(*MemberTable(FindMember(*buildings, kDefsParentId)), 1, 0), 125.0);
        QVERIFY(FindMember(*buildings, kDefsSecondSubId)->NotImported());
        // The parent's new 125 and the subsidiary's 20 make 145. The hand-made member adds 0.
        QCOMPARE(SumValue(*static_cast<TListGroup*>(buildings->Group(0)), nskSum, 1), 145.0);

        // The subsidiary no longer delivers its note: its member goes, the hand-made one stays.
        // This merge runs while the sums are connected: the freed member must not be touched.
        auto empty = CompanySet(kDefsFirstSubId, QString());
        tree.Root->MergeCompanyNotes(tree.Manager, *empty);
        QVERIFY(!FindMember(*buildings, kDefsFirstSubId));
        QVERIFY(FindMember(*buildings, kDefsSecondSubId));
        // With the subsidiary's 20 gone, the parent's 125 and the 0 of the hand-made member are
        // left.
        QCOMPARE(SumValue(*static_cast<TListGroup*>(buildings->Group(0)), nskSum, 1), 125.0);
    }

    // Removal works in two ways: a hand-made member disappears, while an imported one stays in the
    // list with a mark and can be restored.
    void removeAndRestore()
    {
        NotesTree tree;
        tree.Root->AttachCompanyNotes(*BuildingsSet(kDefsParentId, 100));
        tree.Root->SetCompanyOrder({kDefsParentId}, tree.Manager);
        TSumNote* sum = tree.Root->SumNotes().front();
        QVERIFY(tree.Root->AddCompanyNote(tree.Manager, sum, false, QStringLiteral("Ny"), kDefsFirstSubId));
        TNote* handMade = FindMember(*sum, kDefsFirstSubId);
        tree.Root->RemoveNote(tree.Manager, handMade);
        // The member is looked up again by company. The pointer handMade must not be used after
        // the removal.
        QVERIFY(!FindMember(*sum, kDefsFirstSubId));

        TNote* imported = FindMember(*sum, kDefsParentId);
        tree.Root->RemoveNote(tree.Manager, imported);
        QVERIFY(imported->Removed());
        // The adjustment note does not keep the sum note in use: once its last company member is
        // marked as removed, the sum note is marked too.
        QVERIFY(sum->Removed());
        QCOMPARE(tree.Root->SumNotes().size(), size_t(1));
        // A removed member still holds its 100 but no longer counts in the sum.
        QCOMPARE(SumValue(*static_cast<TListGroup*>(sum->Group(0)), nskSum, 1), 0.0);

        // Restoring the member clears the mark on the sum note as well and brings the 100 back
        // into the sum.
        tree.Root->RestoreNote(tree.Manager, sum, imported);
        QVERIFY(!imported->Removed());
        QVERIFY(!sum->Removed());
        QCOMPARE(SumValue(*static_cast<TListGroup*>(sum->Group(0)), nskSum, 1), 100.0);

        // Unlike RemoveNote, this takes the imported member out for good, and the sum note goes
        // with it.
        tree.Root->RemoveCompany(tree.Manager, kDefsParentId);
        QVERIFY(tree.Root->SumNotes().empty());
    }

    // Adding a member for a company whose member was removed asks whether to restore it.
    void addCompanyNote_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("members");
        // The %1 is filled with the parent's id in the test. With Yes the old member returns with
        // its 100, with No its amount is 0, and with Cancel it keeps both the 100 and the removal
        // mark.
        QTest::newRow("Yes restores") << int(TZOLAnswer::Yes) << true << QStringLiteral("%1:100 adj:0");
        QTest::newRow("No makes a fresh member") << int(TZOLAnswer::No) << true << QStringLiteral("%1:0 adj:0");
        QTest::newRow("Cancel changes nothing") << int(TZOLAnswer::Cancel) << false << QStringLiteral("%1:100- adj:0");
    }
    void addCompanyNote()
    {
        QFETCH(int, answer);
        QFETCH(bool, result);
        QFETCH(QString, members);
        // The test keeps its own reference to the handler so that it can read the question number
        // afterwards.
        auto handler = std::make_shared<DefsAnswerHandler>();
        handler->Answer = TZOLAnswer(answer);
        SetMessageHandler(handler);
        NotesTree tree;
        tree.Root->AttachCompanyNotes(*BuildingsSet(kDefsParentId, 100));
        // Setting an order puts the adjustment note last, which is why the expected strings begin
        // with the company.
        tree.Root->SetCompanyOrder({kDefsParentId}, tree.Manager);
        TSumNote* sum = tree.Root->SumNotes().front();
        TNote* old = FindMember(*sum, kDefsParentId);
        const QString oldId = old->Name();
        // The question depends on this step: the company must have a member marked as removed.
        tree.Root->RemoveNote(tree.Manager, old);

        QCOMPARE(tree.Root->AddCompanyNote(tree.Manager, sum, false, QStringLiteral("Moder"), kDefsParentId),
                 result);
        QCOMPARE(handler->Asked, 2100);
        QCOMPARE(DescribeMembers(*sum), members.arg(kDefsParentId));
        TNote* member = FindMember(*sum, kDefsParentId);
        // The name stays the same after each of the three answers, also when No clears the
        // member's values.
        QCOMPARE(member->Name(), oldId);
        if (TZOLAnswer(answer) == TZOLAnswer::No) {
            // Only the Clone column keeps its value.
            QCOMPARE(CellText(*MemberTable(member), 0, 0), QStringLiteral("Byggnader"));
            QVERIFY(member->NotImported());
        }
    }

    // Companies missing from the order first, then the order, the adjustment note last.
    void memberOrder()
    {
        NotesTree tree;
        // The attach order differs from the wanted order on purpose. The id 000000-0000 gives the
        // amount 0 and is left out of the order set below.
        for (const QString& id : {kDefsSecondSubId, kDefsParentId, QStringLiteral("000000-0000"), kDefsFirstSubId})
            tree.Root->AttachCompanyNotes(*BuildingsSet(id, id.left(2).toInt()));
        tree.Root->SetCompanyOrder({kDefsParentId, kDefsFirstSubId, kDefsSecondSubId}, tree.Manager);
        TSumNote* sum = tree.Root->SumNotes().front();
        QCOMPARE(DescribeMembers(*sum), QStringLiteral("000000-0000:0 %1:55 %2:11 %3:99 adj:0")
                                            .arg(kDefsParentId, kDefsFirstSubId, kDefsSecondSubId));

        tree.Root->ChangeCompanyId(kDefsFirstSubId, QStringLiteral("ny"));
        QVERIFY(FindMember(*sum, QStringLiteral("ny")));
        // The adjustment note is still last after the change of id, and its own company id is
        // still empty.
        QVERIFY(sum->Members().back()->CompanyId().isEmpty());
    }
};

VN_TEST_CLASS(TstNoteDefinitions);
#include "tst_NoteDefinitions.moc"
