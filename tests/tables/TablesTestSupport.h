#pragma once

// Worksheets for the tests: table blocks written byte by byte from the format (independently of
// the worksheet's own writer), a statement layout whose BuildGrid sets a simple sum structure,
// and a group with both worksheets open.

#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "common/TestSupport.h"
#include "group/ConsolidatedDataXml.h"
#include "group/GroupMessages.h"
#include "group/NoConsolidatedDataVantrolXml.h"
#include "group/VnArchiveEntries.h"
#include "group/PlacementTestSupport.h"
#include "group/VnRowManager.h"
#include "tables/BalanceGM.h"
#include "tables/GridManager.h"
#include "tables/TableDialogs.h"
#include "tables/TablesLibrary.h"

#include <QBuffer>
#include <QtEndian>
#include <cstring>
#include <vector>

namespace tabletest {

// The GUID of the eliminations row of the test layouts.
inline const QString kElimId = QStringLiteral("{0B5C6E2A-1111-4222-8333-944455556666}");

// What saving and reading group files needs: the program folder, the worksheets, the group-file
// entries with the consolidated-data classes, the application code and version, and the settings
// (the save folder is one of them). cleanupTestCase frees the settings again.
inline void SetUpGroupFiles()
{
    vntest::UseBuildProgramDir();
    RegisterTables();
    RegisterGroupEntries();
    RegisterConsolidatedDataXmlClasses();
    RegisterNoConsolidatedDataVantrolXmlClasses();
    GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
    GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
    TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
}

// Message texts as "m<number>", so a test sees which message a caption came from.
class MessageTexts
{
public:
    MessageTexts()
    {
        m_previous = SetGroupMessageTextProvider([](int n) { return QStringLiteral("m%1").arg(n); });
    }
    ~MessageTexts() { SetGroupMessageTextProvider(std::move(m_previous)); }

private:
    TGroupMessageTextProvider m_previous;
};

// Answers the group model's questions from a list (Yes when it runs out) and records them.
class Questions
{
public:
    Questions()
    {
        m_previous = SetGroupQuestionHandler([this](const TGroupQuestion& q) {
            Asked << (q.Number ? QString::number(q.Number) : QStringLiteral("text"));
            Parameters << q.Parameter + u'|' + q.Parameter2;
            const int answer = Answers.empty() ? kGroupAnswerYes : Answers.front();
            if (!Answers.empty())
                Answers.erase(Answers.begin());
            return answer;
        });
    }
    ~Questions() { SetGroupQuestionHandler(std::move(m_previous)); }
    std::vector<int> Answers;
    QStringList Asked;
    QStringList Parameters;

private:
    TGroupQuestionHandler m_previous;
};

// ---- table blocks, byte by byte ----

struct ColumnShape
{
    ColumnShape(QString id = {}, QString caption = {}, int kind = 0, std::vector<double> values = {})
        : Id(std::move(id)), Caption(std::move(caption)), Kind(kind), Values(std::move(values))
    {
    }
    ColumnShape& WithText(const QString& text, const QStringList& comments = {})
    {
        Text = text;
        Comments = comments;
        return *this;
    }
    ColumnShape& WithPeriod(const QString& period)
    {
        Period = period;
        return *this;
    }

    QString Id;
    QString Caption;
    int Kind = 0;
    std::vector<double> Values; // fewer than the rows: the rest are 0
    bool Visible = true;
    QString Text;
    QStringList Comments;
    QString Period; // "ddmmyyyy-ddmmyyyy" or empty
};

struct GroupShape
{
    int Kind = 0;
    std::vector<ColumnShape> Inner;
    bool Collapsed = false;
    QString Text;
    QString Header;
};

struct TableShape
{
    int Rows = 2;
    std::vector<GroupShape> Groups;
    std::vector<ColumnShape> Periods; // total columns from position 2 on
    bool GroupMarker = true;
    bool CellMarkers = true;
    QString GroupTotalPeriod;
    // The captions of the two sum columns of the total part, as the user may have set them.
    QString TotalCaptions[2] = {QStringLiteral("Justert"), QStringLiteral("Konsern")};
    std::vector<double> CompanySum;
    int CompanySumCells = -1; // the cells the company-sum column stores; -1: one per row
};

class Bytes
{
public:
    void U8(int v) { m_b.append(char(v)); }
    void I32(qint32 v)
    {
        char raw[4];
        qToLittleEndian(v, raw);
        m_b.append(raw, 4);
    }
    void F64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        char raw[8];
        qToLittleEndian(bits, raw);
        m_b.append(raw, 8);
    }
    void Short(const QString& s)
    {
        const QByteArray latin = s.toLatin1();
        U8(int(latin.size()));
        m_b.append(latin);
    }
    void Long(const QString& s)
    {
        const QByteArray latin = s.toLatin1();
        I32(qint32(latin.size()));
        m_b.append(latin);
    }
    void Marker() { m_b.append(QByteArray::fromHex("00FF00FF00000000")); }
    // The 4-byte date: century, year of century, month, day; zeros for none.
    void Date(const QString& ddmmyyyy)
    {
        if (ddmmyyyy.isEmpty()) {
            I32(0);
            return;
        }
        const int year = ddmmyyyy.mid(4, 4).toInt();
        U8(year / 100);
        U8(year % 100);
        U8(ddmmyyyy.mid(2, 2).toInt());
        U8(ddmmyyyy.left(2).toInt());
    }
    void Period(const QString& p)
    {
        Date(p.left(8));
        Date(p.mid(9, 8));
    }
    QByteArray& Data() { return m_b; }

private:
    QByteArray m_b;
};

inline void WriteTail(Bytes& b, int width, const QStringList& comments)
{
    b.U8(0); // reserved
    b.I32(width);
    b.I32(qint32(comments.size()));
    for (const QString& line : comments)
        b.Long(line);
}

inline void WriteColumn(Bytes& b, const ColumnShape& c, int rows, bool markers)
{
    b.Short(c.Id);
    b.I32(rows);
    b.U8(c.Visible ? 1 : 0);
    b.I32(c.Kind);
    b.Short(c.Caption);
    b.Short(c.Text);
    WriteTail(b, 65, c.Comments);
    b.Period(c.Period);
    for (int r = 0; r < rows; ++r) {
        b.F64(size_t(r) < c.Values.size() ? c.Values[size_t(r)] : 0.0);
        if (markers) {
            b.Marker();
            b.U8(0);
        }
    }
}

inline void WriteSumColumn(Bytes& b, const QString& caption, int rows, const QString& period)
{
    b.I32(rows);
    b.U8(1);
    b.I32(0);
    b.Short(caption);
    b.Short(QString());
    WriteTail(b, 65, {});
    b.Period(period);
}

// The nine group columns of kinds 0 to 8, kind 8 with the special columns "101" to "103".
inline std::vector<GroupShape> StandardGroups()
{
    std::vector<GroupShape> groups;
    for (int kind = 0; kind <= 8; ++kind)
        groups.push_back(GroupShape{kind, {}, false, QStringLiteral("G%1").arg(kind), QStringLiteral("H%1").arg(kind)});
    for (const char* id : {"101", "102", "103"})
        groups[8].Inner.push_back(ColumnShape{QString::fromLatin1(id), QStringLiteral("S") + QLatin1String(id), 8});
    return groups;
}

inline QByteArray TableBlock(const TableShape& shape)
{
    Bytes b;
    b.Data().append(QByteArray(45, '\0'));
    b.I32(shape.Rows);
    WriteColumn(b, ColumnShape{{}, QStringLiteral("Sum"), 0, shape.CompanySum},
                shape.CompanySumCells < 0 ? shape.Rows : shape.CompanySumCells, shape.CellMarkers);
    int flat = 0;
    for (const GroupShape& g : shape.Groups)
        flat += 1 + int(g.Inner.size());
    b.I32(flat);
    b.I32(qint32(shape.Groups.size()));
    b.I32(shape.Rows);
    if (shape.GroupMarker)
        b.Marker();
    for (const GroupShape& g : shape.Groups) {
        b.I32(shape.Rows);
        b.U8(g.Collapsed ? 1 : 0);
        b.I32(g.Kind);
        b.Short(QStringLiteral("C%1").arg(g.Kind));
        b.Short(g.Text);
        b.Short(g.Header);
        WriteTail(b, 65, {});
        b.I32(qint32(g.Inner.size()));
        for (ColumnShape c : g.Inner) {
            c.Visible = !g.Collapsed;
            WriteColumn(b, c, shape.Rows, shape.CellMarkers);
        }
    }
    // The total part: two sum columns, then the reference periods.
    b.I32(qint32(2 + shape.Periods.size()));
    b.I32(shape.Rows);
    b.U8(1);
    b.U8(1);
    WriteSumColumn(b, shape.TotalCaptions[0], shape.Rows, {});
    b.U8(1);
    WriteSumColumn(b, shape.TotalCaptions[1], shape.Rows, shape.GroupTotalPeriod);
    for (const ColumnShape& c : shape.Periods) {
        b.U8(0);
        WriteColumn(b, c, shape.Rows, shape.CellMarkers);
    }
    QByteArray data = b.Data();
    data[0] = 5;
    std::memcpy(data.data() + 1, "Table", 5);
    const qint32 size = qint32(data.size());
    qToLittleEndian(size, data.data() + 41);
    return data;
}

inline TableShape StandardTable(int rows)
{
    TableShape shape;
    shape.Rows = rows;
    shape.Groups = StandardGroups();
    return shape;
}

// ---- a group with both worksheets ----

class TableRoot : public grouptest::PlacementRoot
{
public:
    bool IsAcquisitionActive() const override { return Acquisition; }
    bool Acquisition = false;
};

// A statement layout whose BuildGrid locks heading rows (type 1), lets each sum row (type 3) sum
// the rows since the previous sum row, and makes the sum rows the total rows.
class TableLayout : public grouptest::TestLayout
{
public:
    using TestLayout::TestLayout;
    std::unique_ptr<IVnGridManager> CreateGridManager(QIODevice& stream, const QString& version) override
    {
        return CreateLayoutGridManager(stream, version, *this);
    }
    void BuildGrid() override
    {
        ++Builds;
        IVnGridManager* grid = GridManager();
        if (!grid)
            return;
        grid->ClearCellSums();
        grid->ClearLocks();
        std::vector<int> run;
        std::vector<int> sums;
        for (int r = 0; r < TableRowCount(); ++r) {
            const TVnRMRow* row = TableRowAt(r);
            if (row->RowType() == 1) {
                grid->LockRow(r);
            } else if (row->RowType() == 3) {
                grid->SetRowSumSources(r, run);
                run.clear();
                sums.push_back(r);
            } else {
                run.push_back(r);
            }
        }
        grid->SetTotalRows(sums);
    }
    // The row's amount as the statement layouts compute it: the sum of its company rows.
    double GetSumValue(int tableRow) override
    {
        std::vector<double> values(64);
        GetCompanyValues(tableRow, values);
        double sum = 0;
        for (double v : values)
            sum += v;
        return sum;
    }
    int Builds = 0;
};

// The income statement's worksheet as far as the balance sheet's needs it: the peer, its
// year-result row and change event 14.
class TestIncomeGM : public TGridManager
{
public:
    using TGridManager::TGridManager;
    TGridManager* GetPeerManager() override
    {
        TVnRowManager* balance = GetRoot() ? GetRoot()->BalanceLayout() : nullptr;
        return balance ? dynamic_cast<TGridManager*>(balance->GridManager()) : nullptr;
    }
    TGridManager* GetIncomeManager() override { return this; }
    TGridManager* GetBalanceManager() override { return GetPeerManager(); }
    void NewPeriod(const TbcNewPeriodRec&) override {}
    void UpdateFinancialYear(const TbcUpdatedFYearRec&) override {}
    void NotifyChanged() override
    {
        if (Active())
            Send(kbcIncomeTableChanged);
    }
    void WriteNonZeroRows(QStringList&) override {}
    double GetColumnCheck(int, int) override { return 0; }
    double GetCrossCheck(int, int) override { return 0; }
};

struct RowShape
{
    RowShape(QString caption, QString intervals = {}, quint16 type = 2)
        : Caption(std::move(caption)), Intervals(std::move(intervals)), Type(type)
    {
    }
    QString Caption;
    QString Intervals;
    quint16 Type = 2;
};

// A group of companies with a balance-sheet and an income-statement layout, each with the rows
// given and a worksheet read from a table block.
class Group
{
public:
    Group()
    {
        RegisterTables();
        Root.Balance = &Balance;
        Root.Income = &Income;
    }

    TJuridicalPerson* AddCompany(const QString& id, const QString& shortName,
                                 const std::vector<grouptest::AccountShape>& accounts = {})
    {
        TJuridicalPerson* company = CompanyMaker.Add(id, accounts);
        company->SetShortName(shortName);
        company->Period = QStringLiteral("01012022-31122022");
        return company;
    }

    static void AddRows(TableLayout& layout, const std::vector<RowShape>& rows)
    {
        for (const RowShape& row : rows)
            layout.AddTextRow(row.Caption, row.Intervals, row.Type)->SetCaption(row.Caption);
    }

    // Reads both worksheets from the table (the same block for each, as a template gives them).
    void Open(const TableShape& balance, const TableShape& income, const QString& version = QStringLiteral("2021.1"))
    {
        Balance.SetGridManager(Read(balance, version, Balance, false));
        Income.SetGridManager(Read(income, version, Income, true));
        Balance.PlaceAllCompanies();
        Income.PlaceAllCompanies();
    }
    void Open(const TableShape& shape) { Open(shape, shape); }

    static std::unique_ptr<IVnGridManager> Read(const TableShape& shape, const QString& version, TableLayout& layout,
                                                bool income)
    {
        QBuffer buffer;
        buffer.setData(TableBlock(shape));
        buffer.open(QIODevice::ReadOnly);
        if (income)
            return std::make_unique<TestIncomeGM>(buffer, version, &layout);
        return CreateLayoutGridManager(buffer, version, layout);
    }

    TGridManager& BalanceGM() const { return *dynamic_cast<TGridManager*>(Balance.GridManager()); }
    TGridManager& IncomeGM() const { return *dynamic_cast<TGridManager*>(Income.GridManager()); }

    MessageTexts Texts;
    TableRoot Root;
    grouptest::Companies CompanyMaker{Root};
    TableLayout Balance{&Root, kLayoutBalance};
    TableLayout Income{&Root, kLayoutIncome};
};

// The inner column of a kind with that id; nullptr when absent.
inline TVnColumn* InnerColumn(TGridManager& gm, int kind, const QString& id)
{
    TVnGroupColumn* group = gm.GetGroupColumn(kind);
    for (int i = 0; group && i < group->ColumnCount(); ++i) {
        if (group->GetColumn(i)->Id() == id)
            return group->GetColumn(i);
    }
    return nullptr;
}

// The captions of a group column's inner columns, joined by blanks.
inline QString InnerCaptions(TGridManager& gm, int kind)
{
    QStringList captions;
    TVnGroupColumn* group = gm.GetGroupColumn(kind);
    for (int i = 0; group && i < group->ColumnCount(); ++i)
        captions << group->GetColumn(i)->Caption();
    return captions.join(u' ');
}

} // namespace tabletest
