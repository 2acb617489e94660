#include "CompanyListTestSupport.h"
#include "PlacementTestSupport.h"
#include "common/TestSupport.h"

#include "group/GroupStream.h"
#include "group/GroupUtils.h"
#include "group/Ownership.h"
#include "group/VnGlo.h"
#include "System/Base/DateRules.h"

#include <QTest>
#include <QtEndian>

using namespace grouptest;

namespace {

// A parent with two owned companies, added as the program adds them.
void FillGroup(ListRoot& root)
{
    // The parent gets position 0 and the owned companies 1 and 2, positions the moving tests rely
    // on. The second owned company has no accounts, which lets newPeriod give it layout rows
    // instead.
    TCompanyList& list = *root.List;
    list.AddGroupCompany(MakeCompany(&root, "556265-1892", "Moder AB", {{1930, 500}, {2081, -500}}));
    list.AddOwnedCompany(MakeCompany(&root, "556000-0001", "Dotter Ett AB", {{1510, 100}, {3010, -100}}), false);
    list.AddOwnedCompany(MakeCompany(&root, "556000-0002", "Dotter Två AB"), false);
}

// The saved bytes serve as a fingerprint of the list: equal bytes before and after an operation
// show that nothing stored has changed. A group without companies saves as no bytes, so this
// cannot tell two such groups apart.
QByteArray Saved(const TCompanyList& list)
{
    return Bytes([&](QIODevice& d) { list.SaveToStream(d); });
}

// The ids come in list order, so a comparison checks the order of the owned companies as well as
// which ones are present. The parent is not included.
QStringList OwnedIds(const TCompanyList& list)
{
    QStringList ids;
    for (int i = 0; i < list.GetChildCount(); ++i)
        ids << list.GetChildCompany(i)->CompanyId();
    return ids;
}

// A company record in the layout of an older file version, written here from the record layout
// rather than by the company's writer (which always writes the newest form).
void WriteOldCompany(TGroupWriter& w, const QString& version, const QString& id, const QString& period)
{
    // Unset lines stay empty strings, yet the block still holds 17 lines; the loader finds the id,
    // name and period by their index.
    QStringList lines(17);
    lines[2] = id;
    lines[3] = "Firma " + id;
    lines[9] = period;
    w.WriteTextBlock(lines);
    w.WriteTextBlock({});
    w.WriteByte(1);
    // The optional bytes carry no marker, so each must be written at exactly the versions where
    // the loader expects it, or every later field shifts. Of the versions tested, 2000.2 gets none
    // of the three, 2004.1 gets the foreign byte, and 2013.1 gets all three.
    if (VersionAtLeast(version, "2004.1"))
        w.WriteByte(0); // foreign
    if (VersionAtLeast(version, "2013.1"))
        w.WriteByte(0); // source chosen
    w.WriteTextBlock({id, "", "", "NOK"});
    w.WriteByte(0);  // account mode
    w.WriteByte(0);
    w.WriteDouble(0);
    w.WriteInt32(0);
    if (VersionAtLeast(version, "2005.1"))
        w.WriteByte(1);
}

// With an 11-character id a node takes 2 + 8 + 8 + 6 + 12 = 36 bytes, the last 12 being a length
// byte and the text. The damaged-block test depends on this size, so changing the node moves its
// cut.
void WriteNode(TGroupWriter& w, int16_t kind, const QString& id)
{
    w.WriteInt16(kind);
    w.WriteDouble(0);
    w.WriteDouble(0);
    w.WriteBytes(QByteArray(6, '\0'));
    w.WriteShortString(id);
}

// A whole block of that version: a parent (period 01.07.2009-30.06.2010) owning one company,
// group year 01.01.2010-31.12.2010 where the version stores it.
QByteArray OldBlock(const QString& version, const QString& tag = "CompanyList", int32_t count = 2,
                    const QString& ownedInTree = "556000-0001")
{
    // The count and the owned id in the tree can be given values that disagree with the two
    // company records written below, which is how the damaged blocks are made.
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    TGroupWriter w(b);
    // The tag fills 41 bytes, a length byte and 40 for the text, whatever its length. The integer
    // after it is therefore at offset 41, where the current writer stores the block's total size;
    // the zero written here is accepted by the loader.
    w.WriteFixedShortString(tag, 40);
    w.WriteInt32(0);
    // The comparison is strict, so 2000.2 itself has no year dates. Loading such a block makes the
    // group year fall back to the parent's financial year, 01072009 in these blocks.
    if (VersionLater(version, "2000.2"))
        w.WriteBytes(QByteArray("\x14\x0a\x01\x01\x14\x0a\x0c\x1f", 8));
    if (VersionAtLeast(version, "2004.1")) {
        w.WriteString("01072008");
        w.WriteString("30062009");
        w.WriteByte(0);
    }
    if (VersionAtLeast(version, "2013.1")) {
        w.WriteByte(1);
        w.WriteString("Byrå");
    }
    w.WriteInt32(count);
    WriteOldCompany(w, version, "556265-1892", "01072009-30062010");
    WriteOldCompany(w, version, "556000-0001", "01072009-30062010");
    // The tree is written parent first: a node, the number of its children, then the children in
    // the same form. Here the group node has one child, and the leaf closes the tree with a count
    // of zero. Two nodes of 36 bytes and two counts of 4 give the 80 bytes that the cut-off test
    // removes.
    WriteNode(w, kOwnershipGroup, "556265-1892");
    w.WriteInt32(1);
    WriteNode(w, kOwnershipLeaf, ownedInTree);
    w.WriteInt32(0);
    return b.data();
}

// Loads bytes into the list; true when the whole stream was consumed.
bool Load(TCompanyList& list, const QByteArray& bytes, const QString& version, qint64* position = nullptr)
{
    // The position is reported as well because a false result alone does not say whether the
    // loader stopped midway or consumed nothing. An empty stream is at its end from the start and
    // so gives true.
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    list.LoadFromStream(b, version);
    if (position)
        *position = b.pos();
    return b.atEnd();
}

// The K3 prompts as a script: the dates given in turn (empty: cancelled) and the check results.
class K3Script : public IGroupK3Handler
{
public:
    // The object registers itself for its own lifetime, and the destructor clears the handler
    // instead of restoring an earlier one. Two scripts must therefore not be alive together: when
    // one ended, the other would lose its registration.
    K3Script() { SetGroupK3Handler(this); }
    ~K3Script() override { SetGroupK3Handler(nullptr); }
    QString AskAcquisitionDate(const QString&, const QString&) override { return {}; }
    bool RequireAcquisitionDate(const QString&, QString& date) override
    {
        // Each request uses up one date. An exhausted list gives an empty date and false, which
        // the caller sees as a cancelled prompt.
        date = Dates.isEmpty() ? QString() : Dates.takeFirst();
        ++DateRequests;
        return !date.isEmpty();
    }
    bool CheckK3Dates(TCompanyList&, TJuridicalPerson* edited, bool) override
    {
        // The date under check is logged before the scripted answer is taken, so rejected dates
        // appear too. When the answers run out, the check passes.
        CheckedDates << (edited ? edited->GetAcquisitionDate() : QString());
        return Checks.isEmpty() || Checks.takeFirst();
    }
    bool CheckGroupK3Dates(TCompanyList&, bool) override { return true; }
    bool SwitchGroupToK3(TCompanyList&, const QString&) override { return true; }
    bool CheckWizardK3Dates(const std::vector<TK3DateEntry>&, bool) override { return true; }
    // Both calls write to the same list so that a test can see their order, with the parent's
    // settings applied before the synchronization.
    void ApplyK3ToCompany(IGroupRoot&, TJuridicalPerson& company) override { Applied << company.CompanyId(); }
    void SynchronizeAcquisition(IGroupRoot&) override { Applied << "sync"; }

    QStringList Dates;
    QList<bool> Checks;
    int DateRequests = 0;
    QStringList CheckedDates;
    QStringList Applied;
};

// A layout that records its update bracket; one that Fails raises in both ends.
class BracketLayout : public TestLayout
{
public:
    // The log is held by reference and shared between layouts, which puts their steps in one
    // common sequence. It has to outlive the layouts.
    BracketLayout(IGroupRoot* root, QStringList& log, QString name) : TestLayout(root, kLayoutIncome), m_log(log), m_name(std::move(name)) {}
    void BeginUpdate() override { Step("begin"); }
    void EndUpdate() override { Step("end"); }
    bool Fails = false;

private:
    void Step(const char* what)
    {
        // The step is logged before the exception is raised; otherwise a failing layout would look
        // as if it had never been called.
        m_log << m_name + ' ' + what;
        if (Fails)
            throw Exception(m_name + " failed");
    }
    QStringList& m_log;
    QString m_name;
};

// The layouts are plain pointers that the root does not own. They start as null, and the test sets
// them before it opens the bracket.
class LayoutRoot : public ListRoot
{
public:
    TVnRowManager* IncomeLayout() override { return Income; }
    TVnRowManager* BalanceLayout() override { return Balance; }
    TVnRowManager* Income = nullptr;
    TVnRowManager* Balance = nullptr;
};

} // namespace

// Qt Test runs the private slots as test functions in the order of declaration, initTestCase
// first. A slot ending in _data fills the table for the slot of the same name, which then runs
// once per row. Since the class is declared in a .cpp file, its .moc file has to be included at
// the end.
class TstCompanyList : public QObject
{
    Q_OBJECT
private slots:
    // The date rules are loaded once into a global object, before any test that works with periods
    // and years.
    void initTestCase() { GetDateRules().Load(1044, vntest::BuildProgramDir()); }

    // ---- the group-file block ----

    void blockRoundTripsByteForByte()
    {
        ListRoot root;
        FillGroup(root);
        TCompanyList& list = *root.List;
        list.SetYearStart("01.01.2010");
        list.SetYearEnd("31.12.2010");
        list.LastYearStart = "01072008";
        list.LastYearEnd = "30062009";
        list.BureauText = "Byrå";
        root.Bureau = true;
        const QByteArray stored = Saved(list);
        // Byte 0 is the length of the tag, so its text starts at 1. The size stored at offset 41
        // counts the whole block, including the tag and the size field itself.
        QCOMPARE(stored.mid(1, 11), QByteArray("CompanyList"));
        QCOMPARE(qFromLittleEndian<int32_t>(stored.constData() + 41), int32_t(stored.size()));

        ListRoot read;
        // The list writes its newest layout, so the version given here must be recent enough for
        // the loader to expect all of those fields.
        QVERIFY(Load(*read.List, stored, "2021.1"));
        QCOMPARE(Saved(*read.List), stored);
        QCOMPARE(read.List->GetParentCompany()->CompanyId(), QString("556265-1892"));
        QCOMPARE(OwnedIds(*read.List), QStringList({"556000-0001", "556000-0002"}));
        QCOMPARE(read.List->GetChildCompany(0)->UseCount, 1);
        // The year was set as 01.01.2010 but reads back without separators, the form in which the
        // list returns its dates.
        QCOMPARE(read.List->GetYearStart(), QString("01012010"));
        QVERIFY(read.Bureau);
        QCOMPARE(read.List->LastYearEnd, QString("30062009"));
    }

    void olderBlocks_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("yearStart");
        QTest::addColumn<QString>("lastYearStart");
        QTest::addColumn<bool>("bureau");
        QTest::addColumn<QString>("bureauText");
        // Without stored dates the group year is the parent's financial year.
        QTest::newRow("2000.2 without year dates") << "2000.2" << "01072009" << "" << false << "";
        QTest::newRow("2004.1 without bureau flag") << "2004.1" << "01012010" << "01072008" << false << "";
        QTest::newRow("2013.1 with bureau flag") << "2013.1" << "01012010" << "01072008" << true << "Byrå";
    }
    void olderBlocks()
    {
        QFETCH(QString, version);
        ListRoot root;
        root.Bureau = true; // an older file clears it
        QVERIFY2(Load(*root.List, OldBlock(version), version), "every byte of the block is read");
        const TCompanyList& list = *root.List;
        QCOMPARE(list.GetParentCompany()->CompanyId(), QString("556265-1892"));
        QCOMPARE(OwnedIds(list), QStringList{"556000-0001"});
        QTEST(list.GetYearStart(), "yearStart");
        QTEST(list.LastYearStart, "lastYearStart");
        QTEST(root.Bureau, "bureau");
        QTEST(list.BureauText, "bureauText");
    }

    void blockOfAnotherTagIsLeftUnread()
    {
        ListRoot root;
        const QByteArray bytes = OldBlock("2013.1", "ListArchive");
        // Starting from -1 shows that the 0 below was really reported. Leaving the stream where it
        // was lets a caller try the same bytes as another kind of block.
        qint64 position = -1;
        QVERIFY(!Load(*root.List, bytes, "2013.1", &position));
        QCOMPARE(position, 0);
        QVERIFY(!root.List->HasParentCompany());
        QVERIFY(root.List->Companies().empty());
        // Nothing stored at all loads as an empty group.
        QVERIFY(Load(*root.List, QByteArray(), "2013.1"));
        QCOMPARE(root.List->GetCompanyCount(), 0);
    }

    void emptyGroupWritesNothing()
    {
        ListRoot root;
        // A group year alone is not enough to produce a block; without companies nothing is
        // stored, so the year is not kept.
        root.List->SetYearStart("01.01.2010");
        QVERIFY(Saved(*root.List).isEmpty());
    }

    void damagedBlockLeavesTheListAsItWas_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray good = OldBlock("2013.1");
        // The count is refused before any company is made.
        QTest::newRow("count beyond the data") << OldBlock("2013.1", "CompanyList", 50000000)
                                               << "company count 50000000 exceeds the data";
        // The ownership tree takes the last 80 bytes; 60 more lie inside the second company.
        QTest::newRow("cut inside the second company") << good.left(good.size() - 80 - 60) << "needs";
        QTest::newRow("tree names an unknown company") << OldBlock("2013.1", "CompanyList", 2, "999999-9999")
                                                       << "names the company 999999-9999";
    }
    void damagedBlockLeavesTheListAsItWas()
    {
        QFETCH(QByteArray, bytes);
        ListRoot root;
        // The list starts with a company that is in none of the damaged blocks, so a loader that
        // cleared or partly replaced it before failing would change the bytes compared below.
        root.List->AddGroupCompany(MakeCompany(&root, "111111-1111", "Før AB"));
        const QByteArray before = Saved(*root.List);
        QBuffer b;
        b.setData(bytes);
        b.open(QIODevice::ReadOnly);
        // The text must begin with the loader's own prefix and contain the row's reason, so an
        // exception from some other check does not pass for the expected one.
        const QString raised = vntest::RaisedText([&] { root.List->LoadFromStream(b, "2013.1"); });
        QVERIFY2(raised.startsWith("TCompanyList.LoadFromStream: "), qPrintable(raised));
        QFETCH(QString, reason);
        QVERIFY2(raised.contains(reason), qPrintable(raised));
        QCOMPARE(Saved(*root.List), before);
        QCOMPARE(int(root.List->Companies().size()), 1);
    }

    // ---- adding, removing and moving ----

    void addingSendsItsEvents()
    {
        ListRoot root;
        EventLog trace(root.Hub);
        TCompanyList& list = *root.List;
        int changes = 0;
        list.OnChange = [&changes] { ++changes; };
        TJuridicalPerson* parent = list.AddGroupCompany(MakeCompany(&root, "556265-1892", "Moder AB"));
        // Event 11 comes with the group company alone; the owned company added next sends just 5
        // and 6.
        QCOMPARE(trace.Trace, QStringList({"5 556265-1892", "6 556265-1892", "11"}));
        trace.Trace.clear();
        list.AddOwnedCompany(MakeCompany(&root, "556000-0001", "Dotter AB"), true);
        QCOMPARE(trace.Trace, QStringList({"5 556000-0001", "6 556000-0001"}));
        QCOMPARE(parent->Relation, QString("MS"));
        QCOMPARE(parent->UseCount, 1);
        QCOMPARE(list.IndexOfCompany("556000-0001"), 1);
        QVERIFY(list.GetModified());
        // One change notice per added company: one for the parent, one for the owned company.
        QCOMPARE(changes, 2);
        // The root's company facts answer from the list.
        QCOMPARE(root.ParentCompany(), parent);
        QCOMPARE(root.OwnedCompanies().size(), size_t(1));
    }

    void removingSendsItsEvents()
    {
        ListRoot root;
        FillGroup(root);
        TCompanyList& list = *root.List;
        EventLog trace(root.Hub);
        list.RemoveCompany("556000-0001");
        QCOMPARE(trace.Trace, QStringList({"16 556000-0001", "7 556000-0001"}));
        QVERIFY(!list.FindCompany("556000-0001"));

        // A company with a second place keeps its object: only event 16.
        trace.Trace.clear();
        // The company is now first among the owned ones, because 556000-0001 was removed above.
        // Removal lowers the use count from 2 to 1, so the company leaves the owned list but can
        // still be found by its id.
        list.GetChildCompany(0)->UseCount = 2;
        list.RemoveCompany("556000-0002");
        QCOMPARE(trace.Trace, QStringList{"16 556000-0002"});
        QCOMPARE(list.FindCompany("556000-0002")->UseCount, 1);
        QCOMPARE(list.GetChildCount(), 0);

        // The parent company is never removed here.
        trace.Trace.clear();
        list.RemoveCompany("556265-1892");
        QVERIFY(trace.Trace.isEmpty());
        QVERIFY(list.GetParentCompany());
    }

    void moving_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("order");
        const QString first = "556000-0001", second = "556000-0002";
        // The event gives the old and new positions in the whole list, where the parent has 0.
        // Moving the first owned company up would need the parent's place, so nothing is sent and
        // the order stays.
        QTest::newRow("second up") << second << true << QStringList{"8 2>1"} << QStringList{second, first};
        QTest::newRow("first down") << first << false << QStringList{"8 1>2"} << QStringList{second, first};
        QTest::newRow("first up") << first << true << QStringList() << QStringList{first, second};
        QTest::newRow("last down") << second << false << QStringList() << QStringList{first, second};
    }
    void moving()
    {
        QFETCH(QString, id);
        QFETCH(bool, up);
        ListRoot root;
        FillGroup(root);
        EventLog trace(root.Hub);
        if (up)
            root.List->MoveCompanyUp(id);
        else
            root.List->MoveCompanyDown(id);
        QTEST(trace.Trace, "events");
        QTEST(OwnedIds(*root.List), "order");
    }

    void movingByPositionSelectsTheNewPosition()
    {
        ListRoot root;
        FillGroup(root);
        // Positions count the parent as 0, so 2 is the last owned company. The selection follows
        // the moved company: 2 becomes 1, and moving down from 1 brings it back to 2.
        root.List->MoveUpAt(2);
        QCOMPARE(root.List->SelectedIndex(), 1);
        QCOMPARE(OwnedIds(*root.List).first(), QString("556000-0002"));
        root.List->MoveDownAt(1);
        QCOMPARE(root.List->SelectedIndex(), 2);
        QCOMPARE(OwnedIds(*root.List).first(), QString("556000-0001"));
    }

    // ---- K3 data of owned companies ----

    void askingK3DataWithoutAHandlerAddsNothing()
    {
        ListRoot root;
        TCompanyList& list = *root.List;
        // K3 mode on the parent is what makes the group a K3 group. No handler is installed in
        // this test, so the data cannot be asked for, and the addition is refused before event 5
        // is sent.
        list.AddGroupCompany(MakeCompany(&root, "556265-1892", "Moder AB"))->K3Mode = 1;
        EventLog trace(root.Hub);
        QVERIFY(!list.AddOwnedCompany(MakeCompany(&root, "556000-0001", "Dotter AB"), true));
        QCOMPARE(list.GetChildCount(), 0);
        QVERIFY(trace.Trace.isEmpty());
        QVERIFY(!list.ApplyK3Settings());
        // Outside a K3 group nothing needs asking.
        list.GetParentCompany()->K3Mode = 0;
        QVERIFY(list.ApplyK3Settings());
        QVERIFY(list.AddOwnedCompany(MakeCompany(&root, "556000-0001", "Dotter AB"), true));
    }

    void k3DataOfAnOwnedCompany()
    {
        ListRoot root;
        TCompanyList& list = *root.List;
        list.AddGroupCompany(MakeCompany(&root, "556265-1892", "Moder AB"))->K3Mode = 1;
        K3Script k3;
        QuestionScript questions(kGroupAnswerYes);
        // The first date breaks the K3 rules and is asked again.
        k3.Dates = QStringList{"2012-05-01", "2010-03-01"};
        // The first date is answered with false, which leads to one question; the scripted Yes
        // asks for the next date, and that one passes. Hence two checked dates but a single
        // question.
        k3.Checks = {false, true};
        TJuridicalPerson* company = list.AddOwnedCompany(MakeCompany(&root, "556000-0001", "Dotter AB"), true);
        QVERIFY(company);
        QCOMPARE(company->K3Mode, uint8_t(1));
        QCOMPARE(company->GetAcquisitionDate(), QString("2010-03-01"));
        QCOMPARE(k3.CheckedDates, QStringList({"2012-05-01", "2010-03-01"}));
        QCOMPARE(questions.Asked.size(), 1);

        // Cancelling the date adds nothing.
        k3.Dates.clear();
        QVERIFY(!list.AddOwnedCompany(MakeCompany(&root, "556000-0002", "Dotter To AB"), true));
        QCOMPARE(list.GetChildCount(), 1);
    }

    void applyingK3Settings()
    {
        ListRoot root;
        FillGroup(root);
        TCompanyList& list = *root.List;
        list.GetParentCompany()->K3Mode = 1;
        K3Script k3;
        EventLog events(root.Hub);
        // The flag is lowered first so that finding it raised afterwards shows that
        // ApplyK3Settings did it.
        GetVnGlo().RefreshAcquisition = false;
        QVERIFY(list.ApplyK3Settings());
        QCOMPARE(k3.Applied, QStringList({"556265-1892", "sync"}));
        QVERIFY(GetVnGlo().RefreshAcquisition);
        // Layouts rebuilt first, the parent's accounts announced again, K3 settings applied last.
        QCOMPARE(events.Trace.first(), QString("18"));
        QCOMPARE(events.Trace.mid(events.Trace.size() - 4), QStringList({"1", "17", "25", "30"}));
        FreeVnGlo();
    }

    void aCompanyAlreadyInTheGroupIsNotAddedAgain()
    {
        ListRoot root;
        FillGroup(root);
        auto again = MakeCompany(&root, "556000-0001", "Dotter Ett AB");
        // The new object differs from the existing one in its K3 mode. The add returns the
        // existing company with mode 2, so the mode is carried over while the use count goes from
        // 1 to 2 and no owned company is added.
        again->K3Mode = 2;
        TJuridicalPerson* existing = root.List->AddCompany(std::move(again), false, false);
        QCOMPARE(existing, root.List->GetChildCompany(0));
        QCOMPARE(existing->UseCount, 2);
        QCOMPARE(existing->K3Mode, uint8_t(2));
        QCOMPARE(root.List->GetChildCount(), 2);
    }

    // ---- shares, new period, financial year ----

    void shareField()
    {
        ListRoot root;
        FillGroup(root);
        TCompanyList& list = *root.List;
        // A change belongs to the share field when its path equals this one; altering the last
        // word from 40 to 41 further down is enough for it to be declined.
        list.SharePath.Words = {7, 3, 1, 1, 40};
        TDcFieldChange change;
        change.Path = list.SharePath;
        change.ValueType = 257;
        // The field holds pairs of id and fraction, and 0.75 becomes a share of 75 percent. The
        // uneven spacing must not disturb the parsing, and an id unknown to the group is passed
        // over without failing the rest.
        change.Text = R"([("556265-1892",0.75), ( "556000-0001" , 1 ), ("999999-9999",0.5)])";
        QVERIFY(list.ApplyShareField(change));
        QCOMPARE(list.FindCompany("556265-1892")->Share, QString("75"));
        QCOMPARE(list.FindCompany("556000-0001")->Share, QString("100"));
        // The data API offers it to the root, which hands it to the list.
        change.Text = R"([("556000-0001",0.6)])";
        QVERIFY(root.CompanyListFieldChanged(change));
        QCOMPARE(list.FindCompany("556000-0001")->Share, QString("60"));
        // Another field is not taken; in a K3 group the field is taken but the shares stay.
        change.Path.Words[4] = 41;
        QVERIFY(!list.ApplyShareField(change));
        change.Path = list.SharePath;
        change.Text = R"([("556000-0001",0.2)])";
        list.GetParentCompany()->K3Mode = 1;
        QVERIFY(list.ApplyShareField(change));
        QCOMPARE(list.FindCompany("556000-0001")->Share, QString("60"));
    }

    void newPeriod_data()
    {
        QTest::addColumn<bool>("keepBalances");
        QTest::newRow("balances dropped") << false;
        QTest::newRow("balances kept") << true;
    }
    void newPeriod()
    {
        QFETCH(bool, keepBalances);
        ListRoot root;
        FillGroup(root);
        TCompanyList& list = *root.List;
        // The second owned company is held per layout row.
        TJuridicalPerson* rows = list.GetChildCompany(1);
        // The accounts are changed in a copy and then set back on the company. This happens before
        // the event log is created, so the events it causes are not counted.
        auto rowList = rows->CopyAccounts();
        rowList->SetRowMode(true);
        rowList->AddPseudoAccount("{ROW-1}", "Salgsinntekt", -2000, 2);
        rows->SetAccounts(*rowList);
        EventLog events(root.Hub);

        TbcNewPeriodRec rec;
        rec.Kind = 1;
        rec.KeepBalances = keepBalances;
        rec.NewPeriodStart = "01072010";
        rec.NewPeriodEnd = "30062011";
        rec.OldPeriodStart = "01072009";
        rec.OldPeriodEnd = "30062010";
        rec.NewYearStart = "01072010";
        rec.NewYearEnd = "30062011";
        TBroadcast::Send(&root, kbcNewPeriod, &rec);

        const TJuridicalPerson* parent = list.GetParentCompany();
        // Dropping balances removes the parent's two ordinary accounts altogether, while the
        // company held per row keeps its row with the balance set to 0.
        QCOMPARE(parent->Accounts().Count(), keepBalances ? 2 : 0);
        QCOMPARE(rows->Accounts().Count(), 1);
        QCOMPARE(rows->Accounts().Items(0)->Balance, keepBalances ? -2000.0 : 0.0);
        QCOMPARE(rows->Period, QString("01072010-30062011"));
        QCOMPARE(list.GetYearStart(), QString("01072010"));
        QCOMPARE(list.LastYearStart, QString("01072009"));
        QCOMPARE(list.LastYearEnd, QString("30062010"));
        // Each replacement is announced as an import's: events 1, 17 and 25 per company.
        QCOMPARE(events.Events.size(), keepBalances ? size_t(1) : size_t(1 + 3 * 3));
    }

    void financialYearOfTheOwnedCompanies()
    {
        ListRoot root;
        FillGroup(root);
        TbcUpdatedFYearRec rec{"01012011", "31122011", "01012011", "31122011", 0};
        // Without confirmation the broadcast leaves the periods alone. Once confirmed, it gives
        // the new year to the owned companies, while the parent keeps its own period.
        TBroadcast::Send(&root, kbcUpdatedFYear, &rec);
        QCOMPARE(root.List->GetChildCompany(0)->Period, QString("01072009-30062010"));
        rec.Confirm = 1;
        TBroadcast::Send(&root, kbcUpdatedFYear, &rec);
        QCOMPARE(root.List->GetChildCompany(0)->Period, QString("01012011-31122011"));
        QCOMPARE(root.List->GetParentCompany()->Period, QString("01072009-30062010"));
    }

    void groupYearFallsBackToTheFinancialYear()
    {
        ListRoot root;
        TCompanyList& list = *root.List;
        QCOMPARE(list.GetYearStart(), QString());
        list.AddGroupCompany(MakeCompany(&root, "556265-1892", "Moder AB"));
        QCOMPARE(list.GetYearStart(), QString("01072009"));
        QCOMPARE(list.GetYearEnd(), QString("30062010"));
        // Taken over as the stored group year, so a changed financial year does not move it.
        list.GetParentCompany()->Period = "01012011-31122011";
        // The first call to GetYearStart above stored the year, so it no longer follows the
        // parent. GetPeriodStart reads the parent's current period and does move.
        QCOMPARE(list.GetYearStart(), QString("01072009"));
        QCOMPARE(list.GetPeriodStart(), QString("01012011"));
        QCOMPARE(list.ParentPeriodEndNumber(), 311220);
    }

    void groupCaption()
    {
        ListRoot root;
        // The provider refers to the local root, so it must be replaced before the test ends. The
        // previous one is kept for that purpose.
        const TVnRootProvider previous = SetVnRootProvider([&root](bool) -> IGroupRoot* { return &root; });
        SetGroupMessageTextProvider([](int n) { return n == 171 ? QString("Nytt konsern") : QString("Regnskapsår"); });
        QCOMPARE(GetGroupCaption(), QString("Nytt konsern"));
        QCOMPARE(GetGroupPeriodText(), QString());
        root.List->AddGroupCompany(
            MakeCompany(&root, "556265-1892", "SEEE Speak Easy Executive English AB", {}, "01072009-30062010"));
        // The caption cuts the company name at 30 characters, which here falls after "Engl", and
        // appends the period. The period text does not contain the name.
        QCOMPARE(GetGroupCaption(), QString("SEEE Speak Easy Executive Engl, 01072009 - 30062010"));
        QCOMPARE(GetGroupPeriodText(), QString("Regnskapsår 01072009-30062010"));
        SetGroupMessageTextProvider({});
        SetVnRootProvider(previous);
        QCOMPARE(GetGroupPeriodText(), QString());
    }

    void groupUpdateBracket()
    {
        LayoutRoot root;
        QStringList log;
        BracketLayout income(&root, log, "income"), balance(&root, log, "balance");
        root.Income = &income;
        root.Balance = &balance;
        root.List->OnChange = [&log] { log << "list changed"; };
        income.Fails = true;
        BeginGroupUpdate(&root);
        // The change is held back while the bracket is open. On closing, the list reports it
        // before the layouts end their updates, which is why "list changed" comes before "income
        // end".
        root.List->Changed();
        // A failing layout keeps neither the list nor the other layout out of the bracket, and the
        // list tells of its change once, when the bracket closes.
        EndGroupUpdate(&root);
        QCOMPARE(log, QStringList({"income begin", "balance begin", "list changed", "income end", "balance end"}));
    }

    // ---- imports of company files ----

    void importingCompanyFiles()
    {
        const QString sie = vntest::SharedFixturesDir() + "/sie/";
        ListRoot root;
        ReaderDouble reader;
        DialogDouble dialog;
        QuestionScript questions(kGroupAnswerYes);
        MessageLog messages;
        TCompanyList& list = *root.List;

        TJuridicalPerson* parent = list.ImportCompanyFile(sie + "Sie1.se", true, kSourceCompanyFile, false, false);
        QVERIFY(parent);
        QCOMPARE(parent->CompanyId(), QString("556252-9155"));
        QCOMPARE(parent->Relation, QString("MS"));
        QVERIFY(questions.Asked.isEmpty());

        // The same company again: message 64 with its id, nothing added.
        QVERIFY(!list.ImportCompanyFile(sie + "Sie1.se", false, kSourceCompanyFile, false, false));
        QCOMPARE(messages.Messages.size(), size_t(1));
        QCOMPARE(messages.Messages[0].Tag, QString("I6223"));
        QCOMPARE(messages.Messages[0].Number, 64);
        QCOMPARE(messages.Messages[0].Parameter, QString("556252-9155"));
        QCOMPARE(list.GetChildCount(), 0);

        // Balances that do not sum to zero: question 13 names the company; Yes opens its dialog.
        TJuridicalPerson* owned = list.ImportCompanyFile(sie + "Test3.SE", false, kSourceCompanyFile, false, false);
        QVERIFY(owned);
        QCOMPARE(questions.Asked, QStringList{"13 " + owned->Name()});
        QCOMPARE(dialog.Shown, QStringList{owned->CompanyId()});
        QCOMPARE(list.GetChildCount(), 1);

        // A file the reader refuses adds nothing.
        QVERIFY(!list.ImportCompanyFile(sie + "missing.se", false, kSourceCompanyFile, false, false));
        QCOMPARE(list.GetCompanyCount(), 2);
    }

    void updatingACompanyFromItsFile()
    {
        const QString sie = vntest::SharedFixturesDir() + "/sie/";
        ListRoot root;
        ReaderDouble reader;
        TCompanyList& list = *root.List;
        list.AddGroupCompany(MakeCompany(&root, "556252-9155", "Gammelt navn"));
        // The company is looked up by the given id and takes its accounts from the file; an id not
        // in the group gives null.
        TJuridicalPerson* company = list.UpdateFromCompanyFile("556252-9155", sie + "Sie1.se", kReadAccounts);
        QVERIFY(company);
        QVERIFY(company->Accounts().Count() > 0);
        QVERIFY(!list.UpdateFromCompanyFile("000000-0000", sie + "Sie1.se", kReadAccounts));
    }

    void newCompanyAndDeletion()
    {
        ListRoot root;
        TCompanyList& list = *root.List;
        DialogDouble dialog;
        int serial = 0;
        // Each time the dialog is shown it fills in the next number, giving the ids 556000-0001
        // and 556000-0002. The first new company becomes the parent, the next an owned one with a
        // share of 100.
        dialog.Edit = [&serial](TJuridicalPerson& company) {
            company.SetCompanyId(QStringLiteral("556000-000%1").arg(++serial));
            company.SetCompanyName(QStringLiteral("Firma %1").arg(serial));
        };
        QVERIFY(list.NewCompany());
        QVERIFY(list.NewCompany());
        QCOMPARE(list.GetParentCompany()->CompanyId(), QString("556000-0001"));
        QCOMPARE(list.GetChildCompany(0)->Share, QString("100"));
        QCOMPARE(list.GetChildCompany(0)->Relation, QString("DS"));
        // A dialog closed without acceptance leaves the list with its two companies.
        dialog.Result = false;
        QVERIFY(!list.NewCompany());
        QCOMPARE(list.GetCompanyCount(), 2);

        QuestionScript questions(kGroupAnswerYes);
        // Position 1 is the owned company, so question 49 names it and Yes removes it. Position 0
        // is the parent, which leads to question 48 with an empty parameter and no removal.
        list.DeleteCompanyAsk(1);
        QCOMPARE(questions.Asked, QStringList{"49 Firma 2"});
        QCOMPARE(list.GetChildCount(), 0);
        // The parent is offered its dialog instead.
        list.DeleteCompanyAsk(0);
        QCOMPARE(questions.Asked.last(), QString("48 "));
        QVERIFY(list.GetParentCompany());
    }

    void editingTheParentsFinancialYear()
    {
        ListRoot root;
        FillGroup(root);
        TCompanyList& list = *root.List;
        DialogDouble dialog;
        // The scripted dialog changes nothing but the period. The list notices the difference and
        // asks question 337 with the new period; after Yes, both the group year and the owned
        // companies' periods follow the parent.
        dialog.Edit = [](TJuridicalPerson& company) { company.Period = "01012011-31122011"; };
        QuestionScript questions(kGroupAnswerYes);
        list.EditCompany(0);
        QCOMPARE(questions.Asked, QStringList{"337 01012011-31122011"});
        QCOMPARE(list.GetYearStart(), QString("01012011"));
        QCOMPARE(list.GetChildCompany(1)->Period, QString("01012011-31122011"));
    }
};

VN_TEST_CLASS(TstCompanyList);
#include "tst_CompanyList.moc"
