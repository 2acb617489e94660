#include "common/TestSupport.h"
#include "TablesTestSupport.h"

#include "System/Base/DateRules.h"
#include "group/Broadcast.h"
#include "tables/TableFieldNote.h"

#include <QTest>

using namespace tabletest;

namespace {

// The dialogs as a test sets them up: each confirms (or not) and records what it was shown.
class DialogsDouble : public ITableDialogs
{
public:
    DialogsDouble() : m_previous(SetTableDialogs(this))
    {
        SetFieldNoteDialog([this](const IFieldNotePtr& note, TFieldNoteShowOptions& options, bool) {
            return ShowFieldNoteDialog(note, options);
        });
    }
    ~DialogsDouble() override
    {
        SetTableDialogs(m_previous);
        SetFieldNoteDialog({});
    }

    bool NewColumnDialog(TGridManager& manager, std::vector<std::unique_ptr<TVnColumn>>& columns, int) override
    {
        for (const QString& caption : NewCaptions) {
            auto column = std::make_unique<TVnColumn>(manager.RowCount());
            column->SetId(TGridManager::NewGuidString());
            column->SetCaption(caption);
            column->SetKind(NewKind);
            columns.push_back(std::move(column));
        }
        return Confirm;
    }
    bool EditColumnDialog(TVnColumn& column, TGridManager&) override
    {
        column.SetCaption(NewCaption);
        return Confirm;
    }
    bool EditGroupColumnDialog(IGroupRoot*, TVnGroupColumn& column) override
    {
        column.SetCaption(NewCaption);
        return Confirm;
    }
    bool EditColumnCommentDialog(TVnGroupColumn&) override { return Confirm; }
    bool EditGeneralColumnDialog(TVnColumn&) override { return Confirm; }
    bool EditTotalColumn(TbcEditTableRefPeriod& record) override
    {
        record.Header = NewCaption;
        record.Period = NewPeriod;
        return Confirm;
    }
    bool ShowFieldNoteDialog(const IFieldNotePtr& note, TFieldNoteShowOptions& options)
    {
        ShownType = options.TransferType;
        ShownValue = options.Value;
        note->SetTitle(QStringLiteral("Avstemming"));
        options.Transfer = EnterValue;
        options.Value = Entered;
        return Confirm;
    }

    bool Confirm = true;
    QStringList NewCaptions;
    int NewKind = 1;
    QString NewCaption = QStringLiteral("Ny");
    QString NewPeriod;
    bool EnterValue = false;
    double Entered = 0;
    TTransferType ShownType = TTransferType::ttTransfer;
    double ShownValue = 0;

private:
    ITableDialogs* m_previous;
};

// The balance sheet of the worked example: two companies on two rows, and an elimination
// column of kind 1.
struct Example
{
    Example()
    {
        group.AddCompany(QStringLiteral("P"), QStringLiteral("MOR"), {{1500, 300}, {2400, -150}});
        group.AddCompany(QStringLiteral("D"), QStringLiteral("DATTER"), {{1500, 200}, {2400, -250}});
        Group::AddRows(group.Balance, {{QStringLiteral("Kundefordringer"), QStringLiteral("1500-1599")},
                                       {QStringLiteral("Leverandørgjeld"), QStringLiteral("2400-2499")}});
        Group::AddRows(group.Income, {{QStringLiteral("Salg"), QStringLiteral("3000-3999")},
                                      {QStringLiteral("Varekost"), QStringLiteral("4000-4999")}});
        shape = StandardTable(2);
        shape.Groups[1].Inner.push_back(ColumnShape{kElimId, QStringLiteral("Elim"), 1});
    }
    void Open() { group.Open(shape); }
    TGridManager& Balance() { return group.BalanceGM(); }
    TGridManager& Income() { return group.IncomeGM(); }
    // Visible position of the first column with that caption; -1 when none.
    static int Position(TGridManager& gm, const QString& caption)
    {
        for (int i = 0; i < gm.GroupColumnCount(); ++i) {
            if (gm.GetColumn(TGridManager::kPartGroup, i)->Caption() == caption)
                return i;
        }
        return -1;
    }

    Group group;
    TableShape shape;
};

} // namespace

class TstGridManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { GetDateRules().Load(1044, vntest::BuildProgramDir()); }

    // The walk takes the notes column by column: company columns, the company sum, group columns,
    // totals; empty notes stay out. A table note writes into its cell and its copy keeps the cell.
    void fieldNotesCollectedFromGrid()
    {
        Example e;
        e.Open();
        TGridManager& gm = e.Balance();
        const int elim = Example::Position(gm, QStringLiteral("Elim"));
        const auto title = [&](int part, int column, int row, const char* text) {
            gm.GetCell(part, column, row)->FieldNote().SetTitle(QString::fromLatin1(text));
        };
        title(TGridManager::kPartGroup, elim, 0, "elim");
        title(TGridManager::kPartCompany, 1, 1, "company 1");
        title(TGridManager::kPartCompany, 0, 1, "company 0");
        title(TGridManager::kPartCompanySum, 0, 0, "sum");
        gm.GetCell(TGridManager::kPartCompany, 0, 0)->FieldNote().SetCaption(QStringLiteral("caption only"));
        TTableFieldNotesList list;
        list.CollectFromGrid(gm);
        QStringList titles;
        for (int i = 0; i < list.Count(); ++i)
            titles << list.GetNote(i)->Title();
        QCOMPARE(titles.join(u','), QStringLiteral("company 0,company 1,sum,elim"));

        const IFieldNotePtr elimNote = list.GetNote(3);
        const double before = gm.GetGroupTotal(0);
        elimNote->SetFieldValue(100);
        QCOMPARE(gm.GetGroupTotal(0), before + 100);
        QCOMPARE(elimNote->GetFieldValue(), 100.0);
        const auto options = list.CreateShowOptions(elimNote, {}, {});
        QCOMPARE(options->TransferType, TTransferType::ttAlwaysAsk);
        QCOMPARE(options->Value, 100.0);
        static_cast<TTableFieldNote*>(elimNote->GetObject())->SetValueLocked(true);
        const IFieldNotePtr copy = elimNote->Clone();
        auto* tableCopy = dynamic_cast<TTableFieldNote*>(copy->GetObject());
        QVERIFY(tableCopy && tableCopy->ValueLocked());
        QCOMPARE(tableCopy->Cell(), gm.GetCell(TGridManager::kPartGroup, elim, 0));
        QCOMPARE(copy->Title(), QStringLiteral("elim"));
        // Emptying a table note's field leaves the cell as it is.
        elimNote->ClearField();
        QCOMPARE(elimNote->GetFieldValue(), 100.0);
    }

    // Company cells come from the layout; an amount typed into an elimination column shows at
    // once in its group column, in the group-part total and in the group total, and reaches the
    // layout; a company cell never moves a group column.
    void balanceExample()
    {
        Example e;
        e.Open();
        TGridManager& gm = e.Balance();
        QCOMPARE(gm.CompanyColumnCount(), 2);
        QCOMPARE(gm.GetColumn(0, 1)->Caption(), QStringLiteral("DATTER"));
        QCOMPARE(gm.GetValue(0, 0, 0), 300.0);
        QCOMPARE(gm.GetValue(0, 1, 0), 200.0);
        QCOMPARE(gm.GetValue(1, 0, 0), 500.0);
        QCOMPARE(gm.GetValue(0, 0, 1), -150.0);
        QCOMPARE(gm.GetValue(0, 1, 1), -250.0);
        QCOMPARE(gm.GetValue(1, 0, 1), -400.0);

        const int recalcs = e.group.Balance.Recalcs;
        const int elim = Example::Position(gm, QStringLiteral("Elim"));
        gm.SetGroupValue(elim, 0, -100);
        gm.SetGroupValue(elim, 1, 100);
        QCOMPARE(gm.GetGroupColumn(1)->GetCell(0)->GetValue(), -100.0);
        QCOMPARE(gm.GetValue(3, 0, 0), -100.0);
        QCOMPARE(gm.GetValue(3, 0, 1), 100.0);
        QCOMPARE(gm.GetGroupTotal(0), 400.0);
        QCOMPARE(gm.GetGroupTotal(1), -300.0);
        QCOMPARE(e.group.Balance.Recalcs, recalcs + 2);

        gm.GetCell(0, 0, 0)->SetValue(999);
        QCOMPARE(gm.GetGroupColumn(1)->GetCell(0)->GetValue(), -100.0);
        QCOMPARE(gm.GetValue(3, 0, 0), -100.0);
        QCOMPARE(gm.GetGroupTotal(0), 400.0);
        // No such part, no such row.
        QCOMPARE(gm.GetValue(4, 0, 0), 0.0);
        QCOMPARE(gm.GetValue(3, 1, 2), 0.0);
    }

    void scaleForDisplay_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("shown");
        QTest::newRow("thousands, half down to even") << 1 << 2500.0 << 2.0;
        QTest::newRow("thousands, half up to even") << 1 << 3500.0 << 4.0;
        QTest::newRow("millions, one decimal") << 2 << 1250000.0 << 1.2;
        QTest::newRow("kronor") << 0 << 2.5 << 2.0;
    }
    void scaleForDisplay()
    {
        QFETCH(int, scale);
        QFETCH(double, amount);
        Example e;
        e.Open();
        e.group.Balance.SetValueScale(scale);
        QTEST(e.Balance().ScaleForDisplay(amount), "shown");
        // Whatever the scale shown, the worksheet keeps kronor.
        QCOMPARE(e.Balance().GetValue(0, 0, 0), 300.0);
    }

    // Inside an update bracket a changed group value waits; the layout recalculates when the
    // bracket closes.
    void bracketDefersLayout()
    {
        Example e;
        e.Open();
        TGridManager& gm = e.Balance();
        const int recalcs = e.group.Balance.Recalcs;
        gm.BeginUpdate();
        gm.SetGroupValue(Example::Position(gm, QStringLiteral("Elim")), 0, 10);
        QCOMPARE(gm.GetGroupTotal(0), 510.0);
        QCOMPARE(e.group.Balance.Recalcs, recalcs);
        gm.EndUpdate();
        QVERIFY(e.group.Balance.Recalcs > recalcs);
    }

    // Event 4: the first worksheet asks once; its answer decides for both.
    void shortNameChange()
    {
        Example e;
        e.Open();
        e.Balance().ValidateGrid(true);
        Questions questions;
        questions.Answers = {kGroupAnswerNo};
        TbcCompanyShortNameChangedRec rec{QStringLiteral("D"), QStringLiteral("DAUGHTER"), 0};
        TBroadcast::Send(&e.group.Root, kbcCompanyShortNameChanged, &rec);
        QCOMPARE(questions.Asked, QStringList{QStringLiteral("97")});
        QCOMPARE(rec.Answer, 7);
        QCOMPARE(InnerColumn(e.Balance(), 3, QStringLiteral("D"))->Caption(), QStringLiteral("DATTER"));
        QCOMPARE(InnerColumn(e.Income(), 2, QStringLiteral("D"))->Caption(), QStringLiteral("DATTER"));

        TbcCompanyShortNameChangedRec apply{QStringLiteral("D"), QStringLiteral("DAUGHTER")};
        TBroadcast::Send(&e.group.Root, kbcCompanyShortNameChanged, &apply);
        QCOMPARE(questions.Asked.size(), 1);
        QCOMPARE(InnerColumn(e.Balance(), 3, QStringLiteral("D"))->Caption(), QStringLiteral("DAUGHTER"));
        QCOMPARE(InnerColumn(e.Income(), 2, QStringLiteral("D"))->Caption(), QStringLiteral("DAUGHTER"));

        // Event 2: the company's columns follow its new id.
        TbcCompanyIDChangedRec id{QStringLiteral("D2"), QStringLiteral("D")};
        TBroadcast::Send(&e.group.Root, kbcCompanyIdChanged, &id);
        QVERIFY(InnerColumn(e.Balance(), 3, QStringLiteral("D2")) && InnerColumn(e.Income(), 2, QStringLiteral("D2")));
        QVERIFY(!InnerColumn(e.Balance(), 2, QStringLiteral("D")));
    }

    // Event 18: company columns are made for every company in the worksheets of the layouts
    // rebuilt.
    void layoutsRebuilt()
    {
        Example e;
        e.Open();
        TbcLayoutsRebuiltRec rec{true, false, false};
        TBroadcast::Send(&e.group.Root, kbcLayoutsRebuilt, &rec);
        QCOMPARE(InnerCaptions(e.Income(), 3), QStringLiteral("MOR DATTER"));
        QCOMPARE(InnerCaptions(e.Balance(), 3), QString());
        TBroadcast::Send(&e.group.Root, kbcLayoutsRebuilt, nullptr);
        QCOMPARE(InnerCaptions(e.Balance(), 2), QStringLiteral("MOR DATTER"));
    }

    // Event 5: the group total takes the parent's period while the parent owns nothing yet; every
    // new company gets its kind-2 and kind-3 columns in company order.
    void companyAdded()
    {
        Group g;
        TJuridicalPerson* parent = g.AddCompany(QStringLiteral("P"), QStringLiteral("MOR"));
        Group::AddRows(g.Balance, {{QStringLiteral("Bank"), QStringLiteral("1900-1999")}});
        Group::AddRows(g.Income, {{QStringLiteral("Salg"), QStringLiteral("3000-3999")}});
        g.Open(StandardTable(1));
        TbcCompanyAddedRec first{parent->CompanyId()};
        TBroadcast::Send(&g.Root, kbcCompanyAdded, &first);
        QCOMPARE(g.BalanceGM().GetColumn(3, 1)->GetPeriod(), QStringLiteral("01012022-31122022"));
        TJuridicalPerson* owned = g.AddCompany(QStringLiteral("D"), QStringLiteral("DATTER"));
        owned->Period = QStringLiteral("01072022-30062023");
        TbcCompanyAddedRec second{owned->CompanyId()};
        TBroadcast::Send(&g.Root, kbcCompanyAdded, &second);
        QCOMPARE(g.BalanceGM().GetColumn(3, 1)->GetPeriod(), QStringLiteral("01012022-31122022"));
        QCOMPARE(InnerCaptions(g.BalanceGM(), 2), QStringLiteral("MOR DATTER"));
        QCOMPARE(InnerCaptions(g.IncomeGM(), 3), QStringLiteral("MOR DATTER"));
    }

    // Event 7: a deleted company's columns go in both worksheets, also where their group is
    // collapsed, and their amounts leave the group totals.
    void companyDeleted()
    {
        Example e;
        e.Open();
        e.Balance().ValidateGrid(true);
        InnerColumn(e.Balance(), 3, QStringLiteral("D"))->GetCell(0)->SetValue(50);
        InnerColumn(e.Balance(), 2, QStringLiteral("D"))->GetCell(1)->SetValue(7);
        e.Balance().GroupGrid().CollapseGroup(3);
        e.Income().GroupGrid().CollapseGroup(3);
        QCOMPARE(e.Balance().GetValue(3, 0, 0), 50.0);

        e.group.Root.Owned.clear();
        TbcCompanyDeletedRec rec{QStringLiteral("D")};
        TBroadcast::Send(&e.group.Root, kbcCompanyDeleted, &rec);
        for (TGridManager* gm : {&e.Balance(), &e.Income()}) {
            QVERIFY(!InnerColumn(*gm, 2, QStringLiteral("D")));
            QVERIFY(!InnerColumn(*gm, 3, QStringLiteral("D")));
            QVERIFY(InnerColumn(*gm, 3, QStringLiteral("P")));
        }
        QCOMPARE(e.Balance().GetValue(3, 0, 0), 0.0);
        QCOMPARE(e.Balance().GetValue(3, 0, 1), 0.0);
        QCOMPARE(e.Balance().GetGroupTotal(0), 300.0);
        QCOMPARE(e.Balance().CompanyColumnCount(), 1);
    }

    // Special columns first (101, 102, 103), then user columns by caption, then the companies in
    // company order; a new company column takes its place among the others.
    void ordering()
    {
        Example e;
        e.group.AddCompany(QStringLiteral("B"), QStringLiteral("BBB"));
        e.group.AddCompany(QStringLiteral("C"), QStringLiteral("CCC"));
        const auto company = [](const char* id) {
            return ColumnShape{QString::fromLatin1(id), QString::fromLatin1(id), 2};
        };
        e.shape.Groups[2].Inner = {company("C"), ColumnShape{kElimId, QStringLiteral("Egen"), 2}, company("P"),
                                  company("D")};
        e.shape.Groups[8].Inner = {ColumnShape{QStringLiteral("103"), QStringLiteral("c"), 8},
                                  ColumnShape{NewGuidString(), QStringLiteral("a"), 8},
                                  ColumnShape{QStringLiteral("101"), QStringLiteral("z"), 8},
                                  ColumnShape{QStringLiteral("102"), QStringLiteral("b"), 8}};
        e.Open();
        TGridManager& gm = e.Balance();
        gm.SortGroupColumns();
        QCOMPARE(InnerCaptions(gm, 2), QStringLiteral("Egen P D C"));
        QCOMPARE(InnerCaptions(gm, 8), QStringLiteral("z b c a"));
        auto column = std::make_unique<TVnColumn>(2);
        column->SetId(QStringLiteral("B"));
        column->SetCaption(QStringLiteral("B"));
        column->SetKind(2);
        gm.AddGroupColumn(std::move(column));
        QCOMPARE(InnerCaptions(gm, 2), QStringLiteral("Egen P D B C"));
    }

    // ValidateGrid keeps the later of two columns of one company and makes the missing company
    // columns in both worksheets.
    void validateGrid()
    {
        Example e;
        e.shape.Groups[3].Inner = {ColumnShape{QStringLiteral("D"), QStringLiteral("old"), 3},
                                  ColumnShape{QStringLiteral("D"), QStringLiteral("new"), 3}};
        e.Open();
        e.Balance().ValidateGrid(false);
        QCOMPARE(InnerCaptions(e.Balance(), 3), QStringLiteral("new"));
        QCOMPARE(InnerCaptions(e.Balance(), 2), QString());
        e.Balance().ValidateGrid(true);
        QCOMPARE(InnerCaptions(e.Balance(), 3), QStringLiteral("MOR new"));
        QCOMPARE(InnerCaptions(e.Balance(), 2), QStringLiteral("MOR DATTER"));
        QCOMPARE(InnerCaptions(e.Income(), 2), QStringLiteral("MOR DATTER"));
    }

    // Deleting a column with values asks both questions; No to the second keeps it in both
    // worksheets, Yes deletes it in both. A collapsed group at the position deletes nothing.
    void deleteGroupColumn()
    {
        Example e;
        e.Open();
        TGridManager& gm = e.Balance();
        const int elim = Example::Position(gm, QStringLiteral("Elim"));
        e.Income().SetGroupValue(elim, 1, 5);
        Questions questions;
        questions.Answers = {kGroupAnswerYes, kGroupAnswerNo};
        QVERIFY(!gm.DeleteGroupColumn(elim, true));
        QCOMPARE(questions.Asked, (QStringList{QStringLiteral("72"), QStringLiteral("text")}));
        QCOMPARE(questions.Parameters.first(), QStringLiteral("Elim|G1"));
        QVERIFY(InnerColumn(gm, 1, kElimId) && InnerColumn(e.Income(), 1, kElimId));

        QVERIFY(gm.DeleteGroupColumn(elim, true));
        QVERIFY(!InnerColumn(gm, 1, kElimId) && !InnerColumn(e.Income(), 1, kElimId));
        QCOMPARE(e.Income().GetValue(3, 0, 1), 0.0);

        // The special columns of kind 8 are all that is shown now; collapsing their group leaves
        // its sum at the position in both worksheets.
        int first = -1;
        int last = -1;
        QVERIFY(gm.GetGroupColumnSpan(0, first, last));
        QCOMPARE(QStringLiteral("%1-%2").arg(first).arg(last), QStringLiteral("0-2"));
        gm.SetGroupCollapsed(0, true);
        QVERIFY(gm.IsGroupColumn(0) && e.Income().IsGroupColumn(0));
        QVERIFY(gm.GetGroupColumnSpan(0, first, last));
        QCOMPARE(QStringLiteral("%1-%2").arg(first).arg(last), QStringLiteral("0-0"));
        QVERIFY(!gm.IsEditableGroupColumn(0));
        questions.Asked.clear();
        const int columns = gm.GroupGrid().FlatColumnCount();
        QVERIFY(!gm.DeleteGroupColumn(0, true));
        QVERIFY(questions.Asked.isEmpty());
        QCOMPARE(gm.GroupGrid().FlatColumnCount(), columns);
    }

    // The question before a column is deleted names the column the user chose in the group
    // "Utbytte og konsernbidrag" (kind 5, "G5" here): its heading, its description where it has one
    // of its own, and its place among the group's columns of the same heading. Before, two
    // "Utbytte" columns were both asked about as "Utbytte".
    void deleteQuestionNamesTheColumn_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("named");
        QTest::newRow("heading alone") << QStringList{u"Elim"_qs} << QStringList{u"Elim"_qs} << 0 << u"Elim|G5"_qs;
        QTest::newRow("heading and description")
            << QStringList{u"Utbytte"_qs} << QStringList{u"Utbytte fra Datter AB"_qs} << 0
            << u"Utbytte (Utbytte fra Datter AB)|G5"_qs;
        QTest::newRow("description alone") << QStringList{QString()} << QStringList{u"Konsernbidrag"_qs} << 0
                                           << u"Konsernbidrag|G5"_qs;
        QTest::newRow("first of two alike")
            << QStringList{u"Utbytte"_qs, u"Utbytte"_qs} << QStringList{QString(), QString()} << 0
            << u"Utbytte (nr. 1 av 2 med den overskriften)|G5"_qs;
        QTest::newRow("second of two alike")
            << QStringList{u"Utbytte"_qs, u"utbytte"_qs} << QStringList{u"Fra Datter AB"_qs, u"Fra Datter 2 AB"_qs} << 1
            << u"utbytte (Fra Datter 2 AB, nr. 2 av 2 med den overskriften)|G5"_qs;
    }
    void deleteQuestionNamesTheColumn()
    {
        QFETCH(QStringList, captions);
        QFETCH(QStringList, texts);
        QFETCH(int, chosen);
        QFETCH(QString, named);
        Example e;
        for (int i = 0; i < captions.size(); ++i)
            e.shape.Groups[5].Inner.push_back(
                ColumnShape{QStringLiteral("U%1").arg(i), captions[i], 5}.WithText(texts[i]));
        e.Open();
        TGridManager& gm = e.Balance();
        int position = -1;
        for (int i = 0; i < gm.GroupColumnCount() && position < 0; ++i)
            if (gm.GetColumn(TGridManager::kPartGroup, i)->Id() == QStringLiteral("U%1").arg(chosen))
                position = i;
        QVERIFY(position >= 0);
        Questions questions;
        questions.Answers = {kGroupAnswerNo};
        QVERIFY(!gm.DeleteGroupColumn(position, true));
        QCOMPARE(questions.Asked, QStringList{u"72"_qs});
        QCOMPARE(questions.Parameters.first(), named);
    }

    // New columns from the dialog go into both worksheets; a confirmed note takes the entered
    // value and the table's name.
    void dialogs()
    {
        Example e;
        e.Open();
        DialogsDouble dialogs;
        dialogs.NewCaptions = {QStringLiteral("Ny1")};
        QVERIFY(e.Balance().AddColumns(0));
        QCOMPARE(InnerCaptions(e.Balance(), 1), QStringLiteral("Elim Ny1"));
        QCOMPARE(InnerCaptions(e.Income(), 1), QStringLiteral("Elim Ny1"));
        // Texts edited in one worksheet reach the peer's column at the same position.
        dialogs.NewCaption = QStringLiteral("Intern");
        QVERIFY(e.Balance().EditGroupColumn(Example::Position(e.Balance(), QStringLiteral("Ny1"))));
        QCOMPARE(InnerCaptions(e.Income(), 1), QStringLiteral("Elim Intern"));

        const int elim = Example::Position(e.Balance(), QStringLiteral("Elim"));
        dialogs.EnterValue = true;
        dialogs.Entered = 12.5;
        QVERIFY(e.Balance().EditFieldNote(2, elim, QStringLiteral("Balanse"), false, 1));
        QCOMPARE(dialogs.ShownType, TTransferType::ttAlwaysAsk);
        QCOMPARE(e.Balance().GetGroupTotal(1), -387.5);
        const TTableFieldNote& note = e.Balance().GetCell(2, elim, 1)->FieldNote();
        QCOMPARE(note.Caption() + u'/' + note.Title(), QStringLiteral("Balanse/Avstemming"));
        QCOMPARE(note.GridManager(), &e.Balance());
        // The company sum cannot take a value from a note.
        dialogs.EnterValue = false;
        QVERIFY(e.Balance().EditFieldNote(1, 0, QStringLiteral("Balanse"), true, 0));
        QCOMPARE(dialogs.ShownType, TTransferType::ttNeverTransfer);
        QVERIFY(!e.Balance().EditFieldNote(1, 0, QStringLiteral("Balanse"), true, 9));
    }

    // Event 23 adds and deletes a reference-period column in both worksheets; the period must
    // match for a delete.
    void periodColumnsOfBothTables()
    {
        Example e;
        e.Open();
        DialogsDouble dialogs;
        dialogs.NewCaption = QStringLiteral("2021");
        dialogs.NewPeriod = QStringLiteral("01012021-31122021");
        QVERIFY(e.Balance().AddPeriodColumn());
        for (TGridManager* gm : {&e.Balance(), &e.Income()}) {
            QCOMPARE(gm->TotalColumnCount(), 3);
            QCOMPARE(gm->GetColumn(3, 2)->Caption(), QStringLiteral("2021"));
            QCOMPARE(gm->GetReferencePeriod(), QStringLiteral("01012021-31122021"));
        }
        TbcEditTableRefPeriod wrong{2, QStringLiteral("01012020-31122020"), {}, {}, 1};
        TBroadcast::Send(&e.group.Root, kbcEditTableRefPeriod, &wrong);
        QCOMPARE(e.Income().TotalColumnCount(), 3);

        Questions questions;
        QVERIFY(!e.Balance().DeletePeriodColumn(1));
        QVERIFY(questions.Asked.isEmpty());
        QVERIFY(e.Balance().DeletePeriodColumn(2));
        QCOMPARE(questions.Parameters, QStringList{QStringLiteral("2021|")});
        QCOMPARE(e.Balance().TotalColumnCount(), 2);
        QCOMPARE(e.Income().TotalColumnCount(), 2);
    }

    // The reference period moves to position 2; the older columns follow latest first. A period
    // no column has only sorts the columns from position 3 on.
    void referencePeriod()
    {
        Example e;
        const auto period = [](const char* caption, const char* p) {
            return ColumnShape({}, QString::fromLatin1(caption)).WithPeriod(QString::fromLatin1(p));
        };
        e.shape.Periods = {period("20", "01012020-31122020"), period("18", "01012018-31122018"),
                          period("19", "01012019-31122019")};
        e.Open();
        TGridManager& gm = e.Balance();
        const auto captions = [&gm] {
            QStringList list;
            for (int i = 2; i < gm.TotalColumnCount(); ++i)
                list << gm.GetColumn(3, i)->Caption();
            return list.join(u' ');
        };
        gm.SelectReferencePeriod(QStringLiteral("01012017-31122017"));
        QCOMPARE(captions(), QStringLiteral("20 19 18"));
        gm.SelectReferencePeriod(QStringLiteral("01012018-31122018"));
        QCOMPARE(captions(), QStringLiteral("18 20 19"));
    }

    // Tables of files before "2001.1": the group total takes the group year, and user columns
    // empty in both worksheets go. Before "2000.2" rows beyond the layout's go too.
    void upgrade()
    {
        Example e;
        e.group.Root.YearStart = QStringLiteral("01012001");
        e.group.Root.YearEnd = QStringLiteral("31122001");
        e.shape.Rows = 3;
        e.shape.Groups[1].Inner = {ColumnShape{QString(), QStringLiteral("U1"), 1},
                                  ColumnShape{QString(), QStringLiteral("U2"), 1, {0, 5}},
                                  ColumnShape{QStringLiteral("D"), QStringLiteral("DATTER"), 1}};
        TableShape income = e.shape;
        income.Groups[1].Inner[1].Values = {};
        e.group.Open(e.shape, income);
        e.Balance().Upgrade(QStringLiteral("2000.1"));
        QCOMPARE(e.Balance().RowCount(), 2);
        QCOMPARE(e.Balance().GetColumn(3, 1)->GetPeriod(), QStringLiteral("01012001-31122001"));
        QCOMPARE(InnerCaptions(e.Balance(), 1), QStringLiteral("U2 DATTER"));
        QCOMPARE(InnerCaptions(e.Income(), 1), QStringLiteral("U2 DATTER"));
    }

    // Switching the acquisition module on empties the columns it fills and makes those missing.
    void acquisitionSwitchedOn()
    {
        Example e;
        e.shape.Groups[2].Inner = {ColumnShape{QStringLiteral("D"), QStringLiteral("DATTER"), 2, {70}}};
        e.shape.Groups[8].Inner[0].Values = {3};
        e.Open();
        TGridManager& gm = e.Balance();
        QVERIFY(!gm.IsAcquisitionColumn(InnerColumn(gm, 2, QStringLiteral("D")), false));
        QVERIFY(gm.IsAcquisitionColumn(InnerColumn(gm, 8, QStringLiteral("101")), true));
        QVERIFY(!gm.IsAcquisitionColumn(InnerColumn(gm, 1, kElimId), true));
        gm.SetGroupValue(Example::Position(gm, QStringLiteral("Elim")), 0, 4);
        e.group.Root.Acquisition = true;
        TbcFilePrefsChangeRec rec{1, QString(), 1};
        TBroadcast::Send(&e.group.Root, kbcFilePrefsChanged, &rec);
        QCOMPARE(gm.GetValue(3, 0, 0), 4.0);
        QCOMPARE(InnerCaptions(gm, 2), QStringLiteral("MOR DATTER"));
        QVERIFY(gm.SetGroupCellValue(1, QString(), 9, 102));
        QCOMPARE(InnerColumn(gm, 8, QStringLiteral("102"))->GetCell(1)->GetValue(), 9.0);
        QVERIFY(!gm.SetGroupCellValue(-1, QString(), 9, 102));
    }
};

VN_TEST_CLASS(TstGridManager);
#include "tst_GridManager.moc"
