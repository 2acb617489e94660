#pragma once

#include "group/VnRowManager.h"
#include "tables/VnGrid.h"

#include <QHash>
#include <QIODevice>
#include <QStringList>
#include <memory>
#include <vector>

class IGroupRoot;
class TGroupReader;
class TJuridicalPerson;
struct TbcEditTableRefPeriod;
struct TbcNewPeriodRec;
struct TbcUpdatedFYearRec;

// Company ids with their position in the group (0 the parent, n its n-th owned company).
using TCompanyPositions = QHash<QString, int>;

// The consolidation worksheet of one statement. It arranges the columns in four parts, addressed
// by number in every value operation:
//   0 company columns: column 0 the parent company, column i its i-th directly owned company;
//   1 the company-sum column (column index ignored);
//   2 the group part, through its visible columns (visible position);
//   3 the total part: 0 the group-part total, 1 the group total, 2 and on the reference periods.
// Per row: group-part total = sum of the nine group columns (each the sum of its inner columns),
// group total = company sum + group-part total. The company part and the company sum are filled
// from the layout that owns the worksheet. The two worksheets of a group are peers: every change
// of the group and total parts is made in both.
class TGridManager : public IVnGridManager
{
public:
    enum : int { kPartCompany = 0, kPartCompanySum = 1, kPartGroup = 2, kPartTotal = 3 };
    static constexpr int kGroupKinds = 9;

    // Gives the group-part total ("Sum justeringer") and the group total ("Konsern") of a total
    // part their captions where they have none; the user's own captions and the reference columns
    // stay as they are. New groups get them from the template, older files when they are read.
    static void CaptionTotalColumns(TVnGrid& total);

    // Reads the table block (the 45-byte header is skipped) for the layout that owns the worksheet
    // and wires the sums. A block that is damaged or incomplete raises EGroupReadError.
    TGridManager(QIODevice& stream, const QString& version, TVnRowManager* rowManager);
    ~TGridManager() override;
    TGridManager(const TGridManager&) = delete;
    TGridManager& operator=(const TGridManager&) = delete;

    // ---- the statement's own answers ----
    virtual TGridManager* GetPeerManager() = 0;
    virtual TGridManager* GetIncomeManager() = 0;
    virtual TGridManager* GetBalanceManager() = 0;
    // The table row of the layout's year-result row; -1 when there is none in the table.
    virtual int GetResultRowIndex();
    virtual void NewPeriod(const TbcNewPeriodRec& record) = 0;
    // The group total's period follows the financial year (change event 28).
    virtual void UpdateFinancialYear(const TbcUpdatedFYearRec& record);
    // Brings a table of an older file up to date (called after loading with the file's version).
    virtual void Upgrade(const QString& version);
    // Tells the worksheet's subscribers that it changed (while no update bracket is open).
    virtual void NotifyChanged() = 0;
    // Writes the table block.
    void SaveToStream(QIODevice& stream) override;
    // The year-end program's text lines of the group totals ("BR "/"RR " lines).
    virtual void WriteNonZeroRows(QStringList& lines) = 0;
    // An intra-group difference that the acquisition module reports; ignored by default.
    void SetBalanceDifference(int row, double value) override;
    virtual TVnColumn* GetColumn(int part, int index) const;
    virtual TVnCell* GetCell(int part, int column, int row) const;
    // The cell's value; 0 without a cell.
    virtual double GetValue(int part, int column, int row);
    // Control row 0 and control row 1 under a column.
    virtual double GetColumnCheck(int part, int column) = 0;
    virtual double GetCrossCheck(int part, int column) = 0;
    virtual void SetGroupValue(int column, int row, double value);
    virtual void SetTotalValue(int column, int row, double value);

    // ---- parts and values ----
    int RowCount() const { return m_rowCount; }
    TVnGrid& CompanyGrid() const { return *m_companies; }
    TVnColumn& CompanySumColumn() const { return *m_companySum; }
    TVnGroupGrid& GroupGrid() const { return *m_group; }
    TVnGrid& TotalGrid() const { return *m_total; }
    TVnRowManager* RowManager() const { return m_rowManager; }
    IGroupRoot* GetRoot() const;
    bool Active() const { return m_active; }
    int CompanyColumnCount() const { return m_companies->ColumnCount(); }
    // Columns the group part shows.
    int GroupColumnCount() const { return m_group->VisibleColumnCount(); }
    int TotalColumnCount() const { return m_total->ColumnCount(); }
    double GetGroupTotal(int row) const override;
    double GetScaledGroupTotal(int row) const override;
    double GetReferenceValue(int row) const override;
    bool HasReferenceValues() const override;
    // The company sum, every company cell and every total value the row shows are exactly 0.
    bool IsRowEmpty(int row);
    bool PeriodColumnsEmptyAtRow(int row) const;
    // The periods of the total columns from 1 on that have one.
    void GetPeriodList(QStringList& list) const;
    // An amount in kronor as the layout's value scale shows it: rounded half to even to kronor,
    // to thousands, or to millions with one decimal.
    double ScaleForDisplay(double amount) const;
    // The text the worksheet's cell shows for an amount in kronor: in the layout's value scale,
    // blank for what rounds to 0. The printout leaves the cell blank by it.
    QString CellText(double amount) const;
    // An amount of the layout's value scale in kronor.
    double UnscaleValue(double amount) const;

    // ---- the company part ----
    void RecalcCompanySum();
    void RebuildCompanyColumns();
    void Refresh() override;

    // ---- update bracket ----
    void BeginUpdate() override;
    void EndUpdate() override;
    // A group total changed: the layout recalculates from the group totals (not inside a bracket).
    void OnGroupTotalChanged();

    // ---- layout services ----
    void ClearCellSums() override;
    void ClearLocks() override;
    void LockRow(int row) override;
    void SetRowSumSources(int row, const std::vector<int>& rows) override;
    void ClearTotalRows() override;
    void SetTotalRows(const std::vector<int>& rows) override;
    void SetGroupTotalAdjustment(int row, double value) override;
    void SetGroupTotalStored(int row, double value) override;
    void InsertRow(int row);
    void DeleteRow(int row);
    void MoveRow(int fromRow, int toRow);
    void InsertTableRow(int row) override { InsertRow(row); }
    void DeleteTableRow(int row) override { DeleteRow(row); }
    void MoveTableRow(int fromRow, int toRow) override { MoveRow(fromRow, toRow); }
    bool HasTotalAmounts(int row) const override { return !PeriodColumnsEmptyAtRow(row); }
    void DebugDump(QStringList& lines) const override { WriteState(lines); }
    void TakeRowCells(int row, std::vector<TVnCellBackup>& groupPart, std::vector<TVnCellBackup>& totalPart) override;
    void RestoreRowCells(int row, std::vector<TVnCellBackup>& groupPart, std::vector<TVnCellBackup>& totalPart) override;
    void ClearGroupAndTotalParts() override;

    // ---- other operations ----
    void ClearGroupColumns();
    void ClearResultRow();
    void ClearTotalColumns();
    void ClearPeriodResultRow();
    // Every group amount flows again into the group total.
    void RefreshGroupCells() override;
    void SetStandardColumnWidths();
    void WriteState(QStringList& lines) const;
    static QString NewGuidString();

    // ---- the group part (queries) ----
    TVnGroupColumn* GetGroupColumn(int kind) const;
    TVnGroupColumn* GroupColumnAt(int position) const { return m_group->GetGroupColumn(position); }
    // Group columns shown.
    int VisibleGroupColumnCount() const { return m_group->ShownGroupColumnCount(); }
    // The n-th group column that holds columns; nullptr past the end.
    TVnGroupColumn* GetUsedGroupColumn(int n) const;
    int IndexOfUsedGroupColumn(int kind) const;
    // The visible positions under the n-th shown group column; false past the end.
    bool GetGroupColumnSpan(int n, int& first, int& last) const;
    bool IsGroupColumn(int position) const;
    bool IsEditableGroupColumn(int position) const;
    bool IsAcquisitionActive() const;
    // A column the acquisition module fills (kinds 2 and 3 of a company of the group, the special
    // columns of kind 8); with Force also while the module is off.
    bool IsAcquisitionColumn(const TVnColumn* column, bool force) const;
    bool IsAcquisitionColumnAt(int position, bool force) const;
    bool HasColumnId(const QString& id, int kind) const;

    // ---- the group part (changes) ----
    // Places the column in the group column of its kind, by company order; the column is dropped
    // when there is no such group. Answers the column placed.
    TVnColumn* AddGroupColumn(std::unique_ptr<TVnColumn> column);
    int CompanyOrderPosition(const TVnColumn& column) const;
    TVnColumn* InsertGroupColumnAt(std::unique_ptr<TVnColumn> column, int position);
    void AddCompanyGroupColumns(const QString& id, const QString& name, const QString& shortName);
    bool AddColumns(int preselected);
    void SortGroupColumns();
    int CompareGroupColumns(const TVnColumn& a, const TVnColumn& b) const;
    void SetGroupCollapsed(int position, bool collapse);
    bool EditGroupColumn(int position);
    bool EditColumnComment(int position);
    bool DeleteGroupColumn(int position, bool ask);
    void DeleteCompanyColumns(const QString& companyId);
    void ValidateGrid(bool createMissing);
    void OnAcquisitionChanged(bool active);
    // The acquisition module's result for a row (kinds 101 to 103 stand for kind 8 with that id).
    bool SetGroupCellValue(int row, const QString& id, double value, int kind) override;
    bool ColumnHasValues(const TVnColumn* column) const;

    // ---- field notes ----
    bool EditFieldNote(int part, int column, const QString& title, bool readOnly, int row);
    bool ShowFieldNoteDialog(TVnCell* cell, bool readOnly);

    // ---- the total part ----
    QString GetReferencePeriod() const;
    void SelectReferencePeriod(const QString& period);
    void SortPeriodColumns();
    static int ComparePeriodColumns(const TVnColumn& a, const TVnColumn& b);
    // Sorts the columns of a grid from index 3 on (later periods first); column 2 keeps its place.
    static void SortPeriodGrid(TVnGrid& grid);
    // The caption of a period column: "MMYY-MMYY" of two "ddmmyyyy" dates (zeros for a date
    // that does not read).
    static QString PeriodColumnCaption(const QString& startText, const QString& endText);
    bool AddPeriodColumn();
    bool EditTotalPartColumn(int position);
    bool DeletePeriodColumn(int position);
    bool EditCompanySumColumn();
    void ApplyPeriodEdit(const TbcEditTableRefPeriod& record);
    void ApplyPeriodDelete(const TbcEditTableRefPeriod& record);
    void ApplyPeriodAdd(const TbcEditTableRefPeriod& record);

    // The group's change events.
    void OnBroadcast(int event, void* data);
    // The parent company followed by its directly owned companies, in position order.
    std::vector<TJuridicalPerson*> GroupCompanies() const;

protected:
    // The layout's BuildGrid; inside an update bracket it waits for the bracket's end.
    void BuildGrid();
    TCompanyPositions CompanyPositions() const;
    // The company position of an id; -1 for an id of no company of the group.
    int GroupCompanyIndex(const QString& id) const;
    // The worksheet of a layout; nullptr without one.
    static TGridManager* GridOf(TVnRowManager* layout);
    // Sends a change event through the group document's hub.
    void Send(int event, void* data = nullptr) const;
    // When the last total column is the previous year's, it becomes the older values' column.
    void RenameOlderValues();
    // Prefix + caption + tab + amount for each text row of the layout whose group total, rounded
    // to two decimals, is not 0; the year-result row's with reversed sign when NegateResultRow.
    void WriteTextRowTotals(QStringList& lines, const QString& prefix, bool negateResultRow);

private:
    void LoadParts(TGroupReader& reader, const QString& version);
    // The widths the user gave company columns, after the parts in the block; a block without
    // any (as earlier builds wrote every block) ends with the parts.
    void WriteCompanyWidths(TGroupWriter& writer) const;
    void ReadCompanyWidths(TGroupReader& reader, qint64 blockEnd);
    // Takes the widths the user gave the company columns before they are made anew, and gives
    // them back to the columns of the same companies afterwards.
    void KeepCompanyWidths();
    void ApplyCompanyWidths();
    // Refresh; with PassTotals a group total changed by it reaches the layout at its end.
    void RefreshParts(bool passTotals);
    void LinkSums();
    void OnCompanyShortNameChanged(void* data);
    void OnCompanyAdded(void* data);
    void OnLayoutsRebuilt(void* data);
    void RenameCompanyColumns(const QString& companyId, const QString& shortName);
    TVnCell* GroupTotalCell(int row) const;
    void UpgradeUserColumns();
    template <class F>
    void ForEachColumn(F f) const;
    template <class F>
    void ForEachSummedColumn(F f) const;

    // What the company columns were last filled from.
    struct CompanyColumnsSource
    {
        quint64 AmountsStamp = 0;
        int Rows = -1;
        int RowCount = -1;
        int ValueScale = -1;
        bool operator==(const CompanyColumnsSource&) const = default;
    };

    // Every column's total computed again over its rows, as giving the rows again would.
    void RecalcTotals();

    // The cells of the company columns, made together (declared first: freed after them).
    std::unique_ptr<std::pmr::memory_resource> m_companyCellMemory;
    std::unique_ptr<TVnGrid> m_companies;
    // The companies of the company columns, in column order.
    std::vector<const TJuridicalPerson*> m_columnCompanies;
    // The width the user gave a company's column, by company id.
    QHash<QString, int> m_companyWidths;
    CompanyColumnsSource m_columnsSource;
    // What the layout's sums were last wired over by a rebuild of the company columns.
    CompanyColumnsSource m_sumsSource;
    std::unique_ptr<TVnColumn> m_companySum;
    std::unique_ptr<TVnGroupGrid> m_group;
    std::unique_ptr<TVnGrid> m_total;
    TVnRowManager* m_rowManager = nullptr;
    int m_rowCount = 0;
    std::vector<int> m_totalRows;
    bool m_active = true;
    int m_updateLevel = 0;
    bool m_buildGridPending = false;
    bool m_totalChangedWhileInactive = false;
    bool m_subscribed = false;
    // The company positions the ordering reads while SortGroupColumns runs.
    const TCompanyPositions* m_sortPositions = nullptr;
};

// Brings the group columns of the two worksheets of a file older than 2000.2 together: the year
// result of the income worksheet's group and reference columns is cleared, each worksheet gains
// the columns only the other has, and the columns of each used group are paired (the user pairs
// those whose texts differ). Both worksheets are then sorted. False when the user gave up.
bool SyncGroupColumns(TGridManager& income, TGridManager& balance);
