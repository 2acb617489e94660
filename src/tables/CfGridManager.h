#pragma once

#include "tables/VnGrid.h"

#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class IGroupRoot;
class TVnCashflowRowManager;
struct TbcEditTableRefPeriod;
struct TbcNewPeriodRec;
struct TbcUpdatedFYearRec;

// The cash-flow worksheet: one row per table row of the cash-flow layout and three grids. The
// base grid holds the layout's own result per row (not stored); the adjustment grid the user's
// adjustment columns; the sum grid the sum of the adjustments (column 0), the year's total
// (column 1: base + adjustments) and period columns from column 2 on, column 2 the reference
// (previous-year) column. Sum rows of the layout sum, in the adjustment and period columns, the
// rows of their section.
class TCfGridManager
{
public:
    // An empty table for the layout.
    explicit TCfGridManager(TVnCashflowRowManager& layout);
    // Reads the table block: a damaged block raises EGroupReadError. A stored table with more
    // rows than the layout loses its last rows, one with fewer gets empty rows.
    TCfGridManager(TVnCashflowRowManager& layout, QIODevice& stream, const QString& version);
    ~TCfGridManager();
    TCfGridManager(const TCfGridManager&) = delete;
    TCfGridManager& operator=(const TCfGridManager&) = delete;

    void SaveToStream(QIODevice& stream) const;

    // ---- structure ----
    int RowCount() const { return m_rowCount; }
    TVnGrid& BaseGrid() const { return *m_base; }
    TVnGrid& AdjustmentGrid() const { return *m_adjustments; }
    TVnGrid& SumGrid() const { return *m_sums; }
    TVnCashflowRowManager& Layout() const { return m_layout; }
    void Rebuild();
    void LoadRowValues();
    void NotifyTableChanged();
    void LinkSumColumns();
    void InsertRow(int index);
    void DeleteRow(int index);
    void MoveRow(int from, int to);

    // ---- sum structure (set by the layout) ----
    void SetRowSums(int index, const std::vector<int>& rows);
    void MarkHeaderRow(int index);
    void ClearSumLinks();
    void ClearHeaderMarks();
    void SetContentRows(const std::vector<int>& rows);
    void ClearContentRows();
    const std::vector<int>& ContentRows() const { return m_contentRows; }

    // ---- values ----
    double BaseValueAt(int column, int row) const;
    double AdjustmentValueAt(int column, int row) const;
    double SumValueAt(int column, int row) const;
    void SetAdjustmentValue(int column, int row, double value);
    void SetSumValue(int column, int row, double value);
    double TotalAt(int row) const { return SumValueAt(1, row); }
    double ReferenceAt(int row) const;
    double ScaledAmount(double amount) const;
    // What the table shows and prints at Row of Column (a column of its grids): false where the
    // figure cannot be made, which stays blank: the start of the period, the change lines, the
    // sums of their sections, the net change and the check of a year without last year's figures
    // (an adjustment typed there stays in sight). The check row holds the column's own start +
    // net change - end as shown.
    bool ShownValue(const TVnColumn& column, int row, double& value) const;
    // ShownValue of a column of the sum grid, 0 where the figure cannot be made.
    double ShownSumValue(int column, int row) const;
    // The template's check row: its figures are worked out, never typed.
    bool IsCheckRow(int row) const;
    // Whether the year of Column had no last year's figures: a period column keeps what its
    // year lacked, the other columns are this year's.
    bool YearWithoutLastYear(const TVnColumn& column) const;
    // All columns in print order: base, adjustments, sums.
    std::vector<TVnColumn*> AllColumns() const;
    // The heading of Column, on screen and on paper: its own caption, else what it holds: the
    // figures before adjustments, the adjustments (an adjustment column, and the sum of them),
    // a period's figures under the period's caption (the year's total under the group's year
    // while it has no period).
    QString ColumnCaption(const TVnColumn& column) const;

    // ---- adjustment columns ----
    bool NewAdjustmentColumn();
    bool DeleteAdjustmentColumn(int index);
    bool EditAdjustmentColumn(int index);
    bool EditAdjustmentComment(int index);
    void ClearAdjustments();

    // ---- period columns (through change event 23, so all three tables change together) ----
    bool RequestNewPeriodColumn();
    bool RequestEditPeriodColumn(int index);
    bool RequestDeletePeriodColumn(int index);
    void AddPeriodColumn(const TbcEditTableRefPeriod& record);
    void EditPeriodColumn(const TbcEditTableRefPeriod& record);
    void DeletePeriodColumn(const TbcEditTableRefPeriod& record);
    void SortPeriodColumns();
    void SelectReferencePeriod(const QString& period);
    void NewPeriod(const TbcNewPeriodRec& record);
    void UpdateTotalPeriod(const TbcUpdatedFYearRec& record);
    // Files before 2001.1: the period columns are taken from the income-statement worksheet.
    void UpgradePeriodColumns(const QString& version);

    void PrintTable(int mode, int copies);

private:
    void CreateGrids();
    void Subscribe();
    void OnBroadcast(int event, void* data);
    void FitRowCount();
    // Calls F for every adjustment column and every period column (sum grid from column 2 on).
    template <class F>
    void ForEachSummingColumn(F f) const;
    IGroupRoot* Root() const;

    TVnCashflowRowManager& m_layout;
    int m_rowCount = 0;
    std::unique_ptr<TVnGrid> m_base;
    std::unique_ptr<TVnGrid> m_adjustments;
    std::unique_ptr<TVnGrid> m_sums;
    std::vector<int> m_contentRows;
    bool m_subscribed = false;
    // The layout lacked last year's figures when the base column took its amounts.
    bool m_baseWithoutLastYear = false;
};

// The dialogs of the cash-flow table view over an adjustment column: a new column, an existing
// one, or the column's comment. The view installs them; tests script them. Without a dialog
// nothing is confirmed.
enum class TCfColumnDialogKind { NewColumn, EditColumn, EditComment };
using TCfColumnDialog = std::function<bool(TVnColumn& column, TCfColumnDialogKind kind)>;
TCfColumnDialog SetCfColumnDialog(TCfColumnDialog dialog);
// A "MMYY-MMYY" caption of two "ddmmyyyy" dates, as both worksheets caption their periods.
QString CfPeriodCaption(const QString& start, const QString& end);
