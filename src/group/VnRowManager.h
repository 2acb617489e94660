#pragma once

#include "System/Base/FieldNote.h"
#include "group/AccountClass.h"
#include "group/ChartOfAccounts.h"
#include "group/CompanyRowPool.h"
#include "group/RowManager.h"
#include "group/VnRMNotConnected.h"

#include <QHash>
#include <QIODevice>
#include <QStringList>
#include <cstring>
#include <functional>
#include <span>
#include <memory>
#include <memory_resource>
#include <typeinfo>
#include <unordered_map>
#include <vector>

class IGroupRoot;
class TAccountClass;
class TAvsIndSaldoRowInfoList;
class TJuridicalPerson;
class TVnAccountRow;
class TVnBolagRad;
class TVnRowManager;
class TCompanyRowPool;

enum TShowLevelState : int { slsNothing = 0, slsAccount = 1, slsEverything = 2 };
enum TAccountingRMSetting : int { armKostnadsslag = 0, armFunktionsind = 1 };

// Layout classes: the account class a layout takes.
constexpr quint8 kLayoutIncome = 0;
constexpr quint8 kLayoutBalance = 1;

// One worksheet cell kept across a rebuild of the layout: value and adjustment (kept only when
// neither flag is set), the cell's sum and locked flags, and its field note (null when it had none).
struct TVnCellBackup
{
    double Value = 0;
    double Adjustment = 0;
    bool Sum = false;
    bool Locked = false;
    std::unique_ptr<TFieldNote> Note;
};

// What a group layout needs of the worksheet (group table) it owns. The worksheet lives in a
// higher layer and implements this; the layout forwards row changes and brackets to it and, while
// it rebuilds or recalculates, sets the table's sum structure and reads and writes the group
// totals of its rows. Rows are table-row indices; amounts are in kronor unless named scaled.
class IVnGridManager
{
public:
    virtual ~IVnGridManager() = default;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // The layout changed: rebuild what the table shows.
    virtual void Refresh() = 0;
    virtual void InsertTableRow(int tableIndex) = 0;
    virtual void DeleteTableRow(int tableIndex) = 0;
    virtual void MoveTableRow(int fromIndex, int toIndex) = 0;
    // Whether the table row holds amounts in its total part (any column from the third on).
    virtual bool HasTotalAmounts(int tableIndex) const = 0;
    // The table data written after the layout block.
    virtual void SaveToStream(QIODevice& stream) = 0;
    virtual void DebugDump(QStringList&) const {}

    // The sum structure: cell sums of the sum rows, locked heading rows and the rows whose
    // amounts make up each column's total.
    virtual void ClearCellSums() = 0;
    virtual void ClearLocks() = 0;
    virtual void LockRow(int tableIndex) = 0;
    // The row's cell in every company column, inner group column and total column from the
    // third on sums the cells of Rows in its own column.
    virtual void SetRowSumSources(int tableIndex, const std::vector<int>& rows) = 0;
    virtual void ClearTotalRows() = 0;
    virtual void SetTotalRows(const std::vector<int>& rows) = 0;

    // The group total (total column 1) of a row: its value, that value in the layout's value
    // scale, and the previous-year amount (total column 2; 0 without one).
    virtual double GetGroupTotal(int tableIndex) const = 0;
    virtual double GetScaledGroupTotal(int tableIndex) const = 0;
    virtual double GetReferenceValue(int tableIndex) const = 0;
    // Whether the worksheet holds a previous year at all: some row has a figure in total column 2.
    virtual bool HasReferenceValues() const { return true; }
    // Writes the group total of a row without passing the change on: its adjustment (the
    // layout's rounding differences) or its stored value (the sum rows the layout computes).
    virtual void SetGroupTotalAdjustment(int tableIndex, double value) = 0;
    virtual void SetGroupTotalStored(int tableIndex, double value) = 0;
    // Reverses the sign of every amount of the group part (tables of older files held the income
    // statement's group amounts the other way round).
    virtual void NegateGroupPart() {}
    // Every group amount flows again into the group totals (before a table document is handed out).
    virtual void RefreshGroupCells() {}

    // The cells of a table row's group part (every group column and its inner columns, in
    // order) and of its total part, taken before the layout is rebuilt; the notes leave the cells.
    virtual void TakeRowCells(int /*tableIndex*/, std::vector<TVnCellBackup>& /*groupPart*/,
                              std::vector<TVnCellBackup>& /*totalPart*/)
    {
    }
    // Writes taken cells back to the row, column by column: values (so that sums follow) where no
    // flag was set, and the notes. Cells past the row's columns are dropped.
    virtual void RestoreRowCells(int /*tableIndex*/, std::vector<TVnCellBackup>& /*groupPart*/,
                                 std::vector<TVnCellBackup>& /*totalPart*/)
    {
    }
    // Every cell of the group columns and of the total part becomes 0.
    virtual void ClearGroupAndTotalParts() {}
    // What the acquisition module writes: a group cell of a company (kind 0 to 8 of its group
    // column; 101 to 103 the kind-8 column of that id), false when there is no such cell; and an
    // intra-group difference of a balance-sheet row.
    virtual bool SetGroupCellValue(int /*tableIndex*/, const QString& /*id*/, double /*value*/, int /*kind*/) { return false; }
    virtual void SetBalanceDifference(int /*tableIndex*/, double /*value*/) {}
};

// The worksheet of a layout is made by the tables library, which installs the factory at
// start-up. The factory reads the table block that follows the layout block in Stream (Version is
// the layout's stored version).
using TGridManagerFactory =
    std::function<std::unique_ptr<IVnGridManager>(QIODevice& stream, const QString& version, TVnRowManager& layout)>;
// Installs the factory and returns the previous one.
TGridManagerFactory SetGridManagerFactory(TGridManagerFactory factory);
// The worksheet made by the installed factory; nullptr when none is installed.
std::unique_ptr<IVnGridManager> CreateLayoutGridManager(QIODevice& stream, const QString& version,
                                                        TVnRowManager& layout);

// The add-row dialog. AllowedKinds: bit 1 heading, 2 text row, 4 sum row, 8 distribution row;
// with AskRowType the text row's type is chosen too (RowTypeIndex in and out). Answers the kind
// chosen (1 heading, 2 text row, 3 sum row, 7 distribution row) or -1 when cancelled.
using TAddRowDialog = std::function<int(int allowedKinds, bool askRowType, int& rowTypeIndex)>;
// Installs the dialog (the layout windows do, tests install a double) and returns the previous one.
TAddRowDialog SetAddRowDialog(TAddRowDialog dialog);
// -1 while no dialog is installed.
int ShowAddRowDialog(int allowedKinds, bool askRowType, int& rowTypeIndex);

// One row of a statement as the export of a worksheet sees it.
struct TVnExportRecord
{
    QString Guid;
    QString Caption;
    QString RowKind;  // "Header", "Row" or "Sum"
    QString TypeCode; // "OT" ... "EK" (balance sheet), "YR", "NYR", "TS" (income statement)
    int TableChildren = 0;
    int TableRow = -1;
    double ReferenceValue = 0;
    double GroupTotal = 0;
};

// The base of every row of the group layouts. Two interval sets: set 0 for companies on the
// older chart of accounts, set 1 for the current chart.
class TVnRMRow : public TRMRow
{
    VN_REFLECTABLE
    explicit TVnRMRow(TRowManager* owner = nullptr);

    qint32 FmRowId() const { return m_fmRowId; }
    void SetFmRowId(qint32 value) { m_fmRowId = value; }
    int TableRowIndex() const { return m_tableRowIndex; }
    void SetTableRowIndex(int value) { m_tableRowIndex = value; }
    TVnRowManager* VnLayout() const;

    // Adds the row's amounts to the running sums of a recalculation; empty here.
    virtual void Calculate(double& ub, double& cell, double& rounded);
    virtual void ApplyRoundingAdjustment(TRMRow*, double) {}
    virtual TVnBolagRad* FindCompanyRow(int) const { return nullptr; }
    virtual void RenumberCompany(int, int) {}
    virtual void CollectCompanyAmounts(TAvsIndSaldoRowInfoList&, const QString&) {}
    // A table row gives its GUID and, at table row Counter, its worksheet amounts (Scaled: in the
    // layout's value scale; else with the caption, in whole kronor) and raises Counter.
    virtual void FillExportRecord(TVnExportRecord& info, int& counter, bool scaled);
    // Drop position offered to a dragged not-connected account: 0 none, 2 as child.
    virtual int AcceptsAccounts() const { return 0; }
    virtual bool IsTableRow() const { return false; }
    virtual bool IsSelectable() const { return false; }
    // Account and company rows: made by placement, never table rows, never linked elsewhere.
    virtual bool IsPlacementRow() const { return false; }

    TVnRMRow* AsGroupRow() override { return this; }
    void Changed() override;
    void SetVisible(bool value) override;
    TRMRow* InsertRow(std::unique_ptr<TRMRow> row, int mode) override;
    void DeleteChild(int index) override;
    bool IgnoreProperty(const QString& name) override;
    bool ReadOldProperty(const QString& name, const vn::StreamValue& value) override;
    void SetAccountIntervals(int setIndex, QStringList& texts) override;

    // Screen drawing of the row into a layout list or a worksheet's row list (state: the
    // kRowState flags of VnRowDrawing.h). The background starts at x 0; the caption ends at the
    // layout's caption column unless the row is drawn into a worksheet.
    void DrawBackground(QRect& rect, QPainter* canvas, int state) const;
    void DrawCaption(const QRect& rect, QPainter* canvas, int state, const QString& defaultText) const;
    // Grows the list height by the lines the wrapped caption takes.
    void AdjustRowHeight(int& height) override;

    // Hides all children when the first is shown, else shows them all; false without children.
    bool ToggleAllChildren();
    // The first company row of that company index among the account rows directly below.
    TVnBolagRad* FirstCompanyRow(int companyIndex) const;
    // A saldo-row record with the row's caption and GUID and the company's amount on the row.
    void AddCompanySaldoInfo(TAvsIndSaldoRowInfoList& list, const QString& companyId) const;
    int TableChildCount() const;

protected:
    TVnRMRow(TRowManager* owner, NoGuid);

private:
    qint32 m_fmRowId = -1;
    int m_tableRowIndex = -1;
    bool m_oldIntervalsMoved = false;
};

// The root row of a group layout.
class TVnRootRow : public TRMRootRow
{
    VN_REFLECTABLE
    explicit TVnRootRow(TRowManager* owner = nullptr);
    TRMRow* InsertRow(std::unique_ptr<TRMRow> row, int mode) override;
    void DeleteChild(int index) override;
};

// Whether two texts are equal, as QString's == answers; inline, since placement compares two
// captions per account and most are equal copies of one name or share their data.
inline bool SameText(const QString& a, const QString& b)
{
    return a.size() == b.size() &&
           (a.constData() == b.constData() || std::memcmp(a.constData(), b.constData(), size_t(a.size()) * 2) == 0);
}

// The company rows of a placed account as placement makes them: one record each, rows made of
// them only when a caller reaches one as a row (a large group has a few hundred thousand).
struct TCompanyAmount
{
    static constexpr quint32 kMaxCompany = 0xFFFF;
    static constexpr quint32 kMaxCaption = 0x7FFF;
    double Ub = 0;            // stored closing amount
    qint32 CompanyIndex = 0;
    quint16 Company = 0;      // the layout's placed company (id and name)
    quint16 Caption : 15 = 0; // of the account row's captions
    quint16 Visible : 1 = 0;
};
static_assert(sizeof(TCompanyAmount) == 16);

// The company records of one account row, sorted by company index, with the captions they name.
struct TCompanyRecords
{
    // All from one memory, so that records move between rows and drafts without a copy.
    std::pmr::vector<TCompanyAmount> Items{TCompanyRecordMemory::Instance()};
    std::vector<QString> Captions;
    // No company record or row under the account row has a larger company index (it may be lower).
    qint32 MaxIndex = -1;

    // The record of that placed company and index, or -1.
    int Find(quint32 company, int companyIndex) const;
    // The caption a new record of Caption takes: one of the last few kept when equal (companies
    // of a group mostly name an account alike), or the next one.
    static quint32 CaptionIndexOf(const std::vector<QString>& captions, const QString& caption)
    {
        for (size_t i = captions.size(), tries = 0; i > 0 && tries < 4; --i, ++tries) {
            if (SameText(captions[i - 1], caption))
                return quint32(i - 1);
        }
        return quint32(captions.size());
    }
    // Answers the new record's place; -1 (nothing added) when the company or the caption does
    // not fit a record (more than kMaxCompany companies, kMaxCaption captions).
    int Add(quint32 company, int companyIndex, const QString& caption, double ub, bool visible);
};

// One company account placed on a row; its children are the company rows.
class TVnAccountRow : public TVnRMRow, public TMadeBesideRecords
{
    VN_REFLECTABLE
    explicit TVnAccountRow(TRowManager* owner = nullptr);
    ~TVnAccountRow() override;

    qint32 AccountNo() const { return m_accountNo; }
    quint8 AccountClass() const { return m_accountClass; }
    TIntervalKinds Kinds() const { return m_kinds; }
    void SetKinds(TIntervalKinds kinds) { m_kinds = kinds; }
    quint8 IntervalSet() const { return m_intervalSet; }
    double ClosingAdjustment() const { return m_closingAdjustment; }
    void SetClosingAdjustment(double value) { m_closingAdjustment = value; }
    double OpeningAdjustment() const { return m_openingAdjustment; }
    void SetOpeningAdjustment(double value) { m_openingAdjustment = value; }
    // The row's closing amount as shown and summed: its UB plus the closing adjustment.
    double ClosingAmount() const { return GetUB() + m_closingAdjustment; }

    // Its UB follows from the company rows during a recalculation: setting it is no change.
    void Changed() override {}
    // Only company rows, and only as children; anything else is refused (freed, nullptr).
    TRMRow* InsertRow(std::unique_ptr<TRMRow> row, int mode) override;
    // Company rows by company index, without a block of rarely set fields to hold it.
    ChildCompare DefaultChildCompare() const override;
    // An account row holds company rows only (InsertRow refuses anything else).
    TVnBolagRad* CompanyRow(int index) const { return reinterpret_cast<TVnBolagRad*>(GetChild(index)); }
    // Adds a company row at its place by company index.
    void AddCompanyRow(std::unique_ptr<TVnBolagRad> row);
    void Calculate(double& ub, double& cell, double& rounded) override;
    TVnBolagRad* FindCompanyRow(int companyIndex) const override;
    void RenumberCompany(int oldIndex, int newIndex) override;
    bool IsPlacementRow() const override { return true; }
    void Draw(const QRect& rect, QPainter* canvas, int state) override;
    TRMPositions MoveTargets(const TRMRow*) const override { return 0; }
    TRMPositions AllowedAddModes() const override { return 0; }
    bool CanDelete() const override { return false; }
    bool IsStored() const override { return false; }
    bool CanDrag() const override { return m_accountNo != 0; }
    bool ToggleChildren() override;

    // The company row of that company (company rows are sorted by company index).
    TVnBolagRad* CompanyRowOf(const QString& companyId, int companyIndex) const;
    // Recomputes UB as the sum of the company rows' UB.
    double SumCompanyRows();
    // Calls F(company index, company id, its GetUB) for every company row in order. Company rows
    // of one class under one account row show their amounts with one sign, so it is asked once,
    // not of every row.
    template <class F>
    void ForEachCompanyUB(F f) const;
    // The same as F(company index, GetUB) without the ids: the sums after a placement read a
    // large group's few hundred thousand records in a loop of their own.
    template <class F>
    void ForEachCompanyAmount(F f) const;
    // Whether the company rows are held as records (placement's own form) rather than rows.
    bool HoldsCompanyRecords() const { return !HasRealChildren(); }
    const std::pmr::vector<TCompanyAmount>& CompanyRecords() const { return m_store.Items; }
    const QString& RecordCaption(int record) const { return m_store.Captions[m_store.Items[size_t(record)].Caption]; }
    // A caption the records keep, by its number (a record's Caption).
    const QString& KeptCaption(quint32 caption) const { return m_store.Captions[caption]; }

protected:
    void MakeCompactChildrenReal() override;
    void SetCompactChildrenVisible(bool value) override;
    int CompactVisibleCount() const override { return m_shownRecords; }

private:
    friend class TVnRowManager;
    int FindRecord(quint32 company, int companyIndex) const { return m_store.Find(company, companyIndex); }
    // TCompanyRecords::Add, counted in the layout.
    int AddRecord(quint32 company, int companyIndex, const QString& caption, double ub, bool visible);
    void RemoveRecord(int index);
    // Removes the records of the placed company with CompanyIndex; an index of -1 becomes the
    // index of the company's first record.
    void RemoveRecordsOf(quint32 company, int& companyIndex);
    void SyncCompactCount()
    {
        SetCompactChildCount(int(m_store.Items.size()));
        InvalidateSum();
    }
    // The kept sum of the company amounts is stale: the records or company rows changed.
    void InvalidateSum() { m_sumStamp = 0; }

    TCompanyRecords m_store;
    // SumCompanyRows' last result and the layout's amounts stamp it was taken at.
    double m_keptSum = 0;
    quint64 m_sumStamp = 0;
    // How many of the records are shown, kept as they change: the layout's walks ask it of every
    // account row they pass.
    int m_shownRecords = 0;
    qint32 m_accountNo = 0;
    quint8 m_accountClass = 0;
    TIntervalKinds m_kinds = 0;
    double m_closingAdjustment = 0;
    double m_openingAdjustment = 0;
    quint8 m_intervalSet = 1;
    bool m_indexed = false;
};

// One company's amount of an account: IB 0, UB the translated balance.
class TVnBolagRad : public TVnRMRow
{
    VN_REFLECTABLE
    explicit TVnBolagRad(TRowManager* owner = nullptr);

    const QString& CompanyId() const { return m_companyId; }
    void SetCompanyId(const QString& value) { m_companyId = value; }
    qint32 CompanyIndex() const { return m_companyIndex; }
    void SetCompanyIndex(qint32 value) { m_companyIndex = value; }
    const QString& CompanyName() const { return m_companyName; }
    void SetCompanyName(const QString& value) { m_companyName = value; }

    bool IsPlacementRow() const override { return true; }
    void Draw(const QRect& rect, QPainter* canvas, int state) override;
    bool CanDrag() const override { return false; }
    TRMPositions AllowedAddModes() const override { return 0; }
    bool CanDelete() const override { return false; }
    bool IsStored() const override { return false; }
    // Whether GetIB and GetUB give the stored amounts with reversed sign. A class that shows its
    // amounts otherwise than stored must say so here, and the answer may depend only on where
    // the row stands (its account row and what is above it) and on the layout.
    virtual bool ShowsReversed() const { return false; }

    // Company rows made by a layout come from its pool; others from the heap. Every row carries
    // where it came from, so it goes back there however it is freed.
    static void* operator new(size_t size);
    static void* operator new(size_t size, TCompanyRowPool& pool);
    static void operator delete(void* row);
    static void operator delete(void* row, TCompanyRowPool& pool);
    // The block size a pool of company rows hands out.
    static size_t PoolBlockSize();

private:
    friend class TVnRowManager;
    friend class TVnAccountRow;
    QString m_companyId;
    qint32 m_companyIndex = 0;
    QString m_companyName;
};

// The row as an account row, or nullptr: what a cast to TVnAccountRow answers, from the row's
// placed kind.
inline TVnAccountRow* AsAccountRow(TRMRow* row)
{
    return row && row->PlacedKind() == TRMRow::TPlacedKind::Account ? static_cast<TVnAccountRow*>(row) : nullptr;
}
inline const TVnAccountRow* AsAccountRow(const TRMRow* row)
{
    return AsAccountRow(const_cast<TRMRow*>(row));
}

// Settings that change how amounts are shown, kept and set together.
struct TVnLayoutSettings
{
    qint32 RoundKontoNo = 0;
    int ValueScale = vsNothing;
    bool ChangeSign = false;
    bool WithDecimals = true;
};

// The common base of the group's income-statement and balance-sheet layouts: fills the layout
// with every company account on the row its intervals name, keeps the accounts that fit no row,
// answers the group table, and re-places companies on the group's change events.
class TVnRowManager : public TRowManager
{
    VN_REFLECTABLE
    // Made for a group document (CreateForRoot); LayoutClass is kLayoutIncome or kLayoutBalance.
    TVnRowManager(IGroupRoot* root, quint8 layoutClass);
    ~TVnRowManager() override;

    // Stored properties.
    const QString& RoundingRowGUID() const { return m_roundingRowGuid; }
    void SetRoundingRowGUID(const QString& value) { m_roundingRowGuid = value; }
    const QString& RoundingRowText() const { return m_roundingRowText; }
    void SetRoundingRowText(const QString& value) { m_roundingRowText = value; }
    qint32 RoundKontoNo() const { return m_roundKontoNo; }
    void SetRoundKontoNo(qint32 value);
    bool WithDecimals() const { return m_withDecimals; }
    void SetWithDecimals(bool value);
    bool GetFunktionsIndelad() const { return m_accountingSetting == armFunktionsind; }
    void SetFunktionsIndelad(bool value) { m_accountingSetting = value ? armFunktionsind : armKostnadsslag; }
    int AccountingRMSetting() const { return m_accountingSetting; }
    void SetAccountingRMSetting(int value) { m_accountingSetting = value; }
    QString PosNegAllowed() const;
    void SetPosNegAllowed(const QString& value);
    int ShowLevelState() const { return m_showLevelState; }
    void SetShowLevelState(int value);
    const QString& AretsResultatRowGUID() const { return m_aretsResultatGuid; }
    void SetAretsResultatRowGUID(const QString& value) { m_aretsResultatGuid = value; }
    const QString& AretsResultatRowText() const { return m_aretsResultatText; }
    void SetAretsResultatRowText(const QString& value) { m_aretsResultatText = value; }

    quint8 LayoutClass() const { return m_layoutClass; }
    bool ChangeSign() const { return m_changeSign; }
    IGroupRoot* GroupRoot() const { return m_root; }
    IVnGridManager* GridManager() const { return m_gridManager.get(); }
    void SetGridManager(std::unique_ptr<IVnGridManager> manager) { m_gridManager = std::move(manager); }
    TVnRMNotConnectedList& NotConnected()
    {
        FlushNotConnected();
        return *m_notConnected;
    }
    // The positive/negative list; only the balance sheet has one.
    TVnRMPosNegList* PosNeg() const { return m_posNeg.get(); }
    bool IsMovingRows() const { return m_movingRows; }
    int TableRowCount() const { return m_tableRowCount; }
    int UpdateDepth() const { return m_updateCopy; }

    // Virtual operations of the group layouts.
    virtual std::unique_ptr<TVnAccountRow> CreateAccountRow(qint32 accountNo, quint8 accountClass);
    virtual std::unique_ptr<TVnBolagRad> CreateCompanyRow();
    virtual void SetChangeSign(bool value)
    {
        m_changeSign = value;
        CompanyAmountsMayChange();
    }
    virtual std::unique_ptr<IVnGridManager> CreateGridManager(QIODevice& stream, const QString& version) = 0;
    virtual void Recalculate(bool flag) = 0;
    virtual double GetCompanyValue(int tableRow, int companyIndex);
    // GetCompanyValue of the row for the companies 0 to Values.size() - 1 at once, in one walk
    // over the row's company rows (company indexes outside that range are passed over).
    void GetCompanyValues(int tableRow, std::vector<double>& values);
    virtual double GetSumValue(int tableRow);
    virtual int AddRow(int index) = 0;
    virtual void BuildGrid() = 0;
    virtual void EnsureRootClass();
    virtual void DebugDump(QStringList& lines) const;
    virtual int TableRowOfFmRow(qint32 fmRowId) const;

    void InitFields() override;
    TVnRowManager* AsGroupLayout() override { return this; }
    bool IgnoreProperty(const QString& name) override;
    void GetRowClass(const QString& className, const vn::ClassInfo*& rowClass) override;
    std::unique_ptr<TRMRow> CreateRootRow() override;
    void BuildTree() override;
    void BeginUpdate() override;
    void EndUpdate() override;
    int MoveRow(int targetIndex, int sourceIndex, int position) override;
    void MoveRowTo(TRMRow* target, TRMRow* source, int mode) override;
    bool DeleteRow(int index) override;
    void SetValueScale(int value) override;
    void LoadFromStream(QIODevice& stream) override;
    void SaveToStream(QIODevice& stream) override;
    void HandleLoadError(const Exception& error) override;

    // Placement.
    void CollectAcceptingRows(std::vector<TVnRMRow*>& list) const;
    void PlaceAccount(const TAccountClass* account, const TJuridicalPerson* company, int companyIndex);
    void PlaceCompany(const TJuridicalPerson* company);
    void PlaceAllCompanies();
    // Places the company just added after all the others alone, as placing the whole group again
    // would; false, with nothing changed, where the whole group must be placed again.
    bool PlaceAddedCompany(const QString& companyId);
    // How many times a company was placed in this layout (once for each company a placement of
    // the whole group places): what a change cost in placement, whatever the machine's speed.
    quint64 CompanyPlacements() const { return m_companyPlacements; }
    // Places Parent and the owned companies into an empty placement at once, as PlaceCompany
    // would one after another; false, with nothing changed, where that needs the general path (a
    // placement already there, an account row emptied on the way, more companies or captions
    // than records hold). PlaceAllCompanies tries it first.
    bool PlaceAllInBulk(TJuridicalPerson* parent);
    void ClearPlacement();
    // Inside one update, the placement is cleared and every company placed again.
    void PlaceAllAgain();
    // Removes the company's rows and entries; its currency warnings go too unless KeepWarnings.
    void RemoveCompany(const QString& companyId, bool keepWarnings = false);
    void ReplaceCompany(const QString& removeId, const QString& placeId);
    void RebuildNotConnected();
    void LockPlacement() { ++m_placementLock; }
    void UnlockPlacement();
    void ChangeAccountInterval(TRMRow* row, qint32 accountNo, quint8 intervalSet, bool add, TIntervalKinds kinds);
    int ReplaceAccount(quint8 intervalSet, qint32 accountNo, TIntervalKinds kinds);
    int ConnectNotConnected(int index, const QString& itemText);
    int CompanyIndex(const QString& companyId) const;
    // An amount too small to make a row; the same threshold whatever scale is shown.
    static bool IsNegligible(double amount);

    // Company records of account rows (TCompanyAmount): the company they name, whether a row of
    // the layout's company-row class under that account row would show its amounts reversed
    // (ShowsReversed), and the change of a record's amount, as the row's Changed would report it.
    const QString& PlacedCompanyId(quint32 company) const { return m_placedCompanies[company].Id; }
    const QString& PlacedCompanyName(quint32 company) const { return m_placedCompanies[company].Name; }
    // The company's chart of accounts (TJuridicalPerson::ChartOfAccounts) when its accounts were
    // placed last: a company whose chart changes is placed again.
    quint8 PlacedCompanyChart(quint32 company) const { return m_placedCompanies[company].Chart; }
    // The same by company id; the Norwegian chart's value for a company not placed.
    quint8 PlacedCompanyChart(const QString& id) const;
    virtual bool CompanyAmountsReversed(const TVnAccountRow&) const { return false; }
    void CompanyAmountChanged(TVnAccountRow& account, int record);
    // A record's stored amount as it was set, with the kinds its account row had then.
    struct TCompanyAmountChange
    {
        TIntervalKinds Kinds = 0;
        quint32 Company = 0;
        const QString* Caption = nullptr;
        double Ub = 0;
    };
    virtual void CompanyAmountSet(TVnAccountRow& account, const TCompanyAmountChange& change);
    // A record a placement of the whole group set, on Rows[Row] (null where no row was made).
    struct TPlacedAmount
    {
        qint32 Row;
        TIntervalKinds Kinds;
        quint16 Company;
        quint16 Caption;
        double Ub;
    };
    // Each amount as CompanyAmountSet, in order: a layout that keeps something per change can
    // look up what its rows and companies share once for all.
    virtual void CompanyAmountsSet(const std::vector<TVnAccountRow*>& rows, std::span<const TPlacedAmount> amounts);
    // Whether CompanyAmountSet keeps more than the recalculation needs: placing every company at
    // once then replays each change in turn instead of reporting one.
    virtual bool WatchesCompanyAmounts() const { return false; }

    // The group table.
    TVnRMRow* TableRowAt(int index);
    // Draws the caption of table row Index as a row label of the worksheet, over the whole width.
    void DrawTableRow(int index, const QRect& rect, int state, QPainter* canvas);
    bool DrawingTableRow() const { return m_drawingTableRow; }
    // The width the widest caption of the group table takes as DrawTableRow draws it into Font:
    // from the row's left edge, with its indent (or the mark of an unconnected row) and in the
    // row's own bold or italic, an empty caption as its placeholder.
    int TableCaptionWidth(const QFont& font);
    // The x positions of the list columns of a layout window: the caption column's right edge,
    // the company-value column's right edge and a third edge (0 in the layout windows).
    int CaptionRight() const { return m_captionRight; }
    int CompanyValueRight() const { return m_companyValueRight; }
    int ThirdColumnRight() const { return m_thirdColumnRight; }
    void SetColumnEdges(int captionRight, int companyValueRight, int thirdColumnRight);
    int TableIndexOfRow(const TRMRow* row) const;
    void ResetTableCursor() { m_cursorRow = nullptr; m_cursorIndex = -1; }

    // Levels shown.
    void ShowLevels();
    void ShowMoreLevels();
    void ShowFewerLevels();
    bool CanShowMoreLevels() const { return m_showLevelState <= slsAccount; }
    bool CanShowFewerLevels() const { return m_showLevelState != slsNothing; }

    void ClearRoundingRows();
    TRMRow* GetAretsResultatRow();
    void SetAretsResultatRow(TRMRow* row);
    TRMRow* FindRowByGuid(const QString& guid) const;
    TVnLayoutSettings GetSettings() const;
    void SetSettings(const TVnLayoutSettings& settings);
    void ExportSaldoRows(TAvsIndSaldoRowInfoList& list, const QString& companyId);
    void ForEachRow(const std::function<void(TRMRow*)>& action) const;
    // The same without the company rows (which Action would make rows of, see TCompanyAmount).
    void ForEachRowButCompanyRows(const std::function<void(TRMRow*)>& action) const;
    int RowAcceptsAccounts(int index) const;
    int MoveRowUp(int index);
    int MoveRowDown(int index);

    // The change-event handler.
    void OnBroadcast(int event, void* data);

    // Used by the rows.
    void RowChanged();
    void TableRowInserted(TRMRow* row);
    void TableRowCountChanged(int delta);
    void AccountRowRemoved(TVnAccountRow* row);
    // Deletes a child of a row (or of the root row) with the table and cash-flow bookkeeping.
    void DeleteChildRow(TRMRow* parent, int index);

    // Asks a question (number, parameter) and answers Yes; tests and the application set it.
    static std::function<bool(int number, const QString& parameter)> ConfirmHook;

    // True while a recalculation of the concrete layout runs (rows then set their amounts
    // without reporting a change).
    bool IsRecalculating() const { return m_recalculating; }
    // Recalculates after a change of the worksheet's group totals alone: the company amounts are
    // as the last recalculation left them, so each account row gives the sum it kept then.
    void RecalculateGroupTotals();
    // Any change that may reach a company amount (rows changed, a bracket opened, a sign setting)
    // makes every account row sum its company amounts again at the next recalculation.
    void CompanyAmountsMayChange() { ++m_amountsStamp; }
    // The stamp an account row's kept sum is valid for; 0 while sums are not reused.
    quint64 ReusableSumStamp() const { return m_reuseAccountSums ? m_amountsStamp : 0; }
    quint64 AmountsStamp() const { return m_amountsStamp; }
    // An update bracket is open (the outermost EndUpdate's own recalculation excepted).
    bool IsUpdateOpen() const { return m_updateCopy > (m_closingUpdate ? 1 : 0); }
    // An amount in the layout's value scale back in kronor.
    double Unscaled(double amount) const;
    // An amount of the value scale rounded to the layout's decimals.
    double RoundedToDecimals(double amount) const { return RoundAmount(m_withDecimals, ValueScale(), amount); }
    // The amount text of a row on screen: scaled, with the layout's decimals.
    QString ScreenAmountText(double amount) const;

protected:
    void SetRecalculating(bool value)
    {
        m_recalculating = value;
        m_recalculations += value ? 1 : 0;
    }
    // Account and company rows of the layout's own classes, visible as the levels shown say.
    template <class Row>
    std::unique_ptr<TVnAccountRow> MakeAccountRow(qint32 accountNo, quint8 accountClass)
    {
        auto row = std::make_unique<Row>(this);
        row->m_accountNo = accountNo;
        row->m_accountClass = accountClass;
        row->SetVisible(m_showLevelState > slsNothing);
        return row;
    }
    template <class Row>
    std::unique_ptr<TVnBolagRad> MakeCompanyRow()
    {
        std::unique_ptr<TVnBolagRad> row(new (*m_companyRowPool) Row(this));
        // Not in the layout yet: nothing to count or notify.
        row->InitVisible(m_showLevelState == slsEverything);
        return row;
    }
    // The positive/negative list (the balance sheet makes it after InitFields).
    void CreatePosNegList() { m_posNeg = std::make_unique<TVnRMPosNegList>(); }

private:
    struct AccountKey
    {
        const TRMRow* Parent;
        qint32 Number;
        quint8 Set;
        bool operator==(const AccountKey& o) const { return Parent == o.Parent && Number == o.Number && Set == o.Set; }
    };
    struct AccountKeyHash
    {
        size_t operator()(const AccountKey& k) const
        {
            // Mixed, so that the account numbers of one row do not pile up in few buckets.
            quint64 h = quint64(reinterpret_cast<quintptr>(k.Parent)) * 0x9E3779B97F4A7C15ull;
            h ^= (quint64(quint32(k.Number)) << 8 | k.Set) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
            return size_t(h ^ (h >> 29));
        }
    };
    // Account rows by parent row, number and interval set, in the order they were added; the
    // placement of one account then costs no walk over the row's children.
    using AccountIndex =
        std::unordered_map<AccountKey, std::vector<TVnAccountRow*, TPlacementAllocator<TVnAccountRow*>>, AccountKeyHash,
                           std::equal_to<AccountKey>,
                           TPlacementAllocator<std::pair<const AccountKey, std::vector<TVnAccountRow*, TPlacementAllocator<TVnAccountRow*>>>>>;
    // The first account row of a key, for keys looked up lately: most lookups of a placement hit
    // the same few thousand keys, and a slot costs less than a search of the index.
    struct AccountCacheSlot
    {
        AccountKey Key{nullptr, 0, 0};
        TVnAccountRow* Row = nullptr;
    };
    // The least number of slots; a power of two, as is every size the cache grows to.
    static constexpr size_t kAccountCacheSlots = 4096;

    // A company named by company records: its id, the name its rows show and its chart.
    struct PlacedCompany
    {
        QString Id;
        QString Name;
        quint8 Chart = kChartNorwegian;
    };
    // The placed company of that id, made when new; its name becomes Name and its chart Chart.
    quint32 PlacedCompanySlot(const QString& id, const QString& name, quint8 chart);
    // The placed company of that id, or -1.
    int FindPlacedCompany(const QString& id) const;

    // A company as its accounts are placed: what every account of it needs, worked out once.
    struct PlacingCompany
    {
        const TJuridicalPerson* Company = nullptr;
        quint32 Slot = 0;
        int Index = -1;
        quint8 Set = 1;
        QString Currency;
        TPreparedRates Rates;
        // The rows of every account number for the company's interval set.
        const TAccountRowTable* Rows = nullptr;
    };
    // Work shared by the accounts of one placement: the not-connected entries are entered
    // together when the outermost placement ends, and rows looked up by GUID are found once.
    class PlacementBatch;
    // Every company placed into an empty placement at once (VnBulkPlacement.cpp).
    class BulkPlacement;

    // Runs Work as one placement; what it gathered is entered when it ends, also when it raises.
    template <class F>
    void InPlacement(F&& work);
    void FlushNotConnected();
    int BatchCompanyIndex(const QString& companyId) const;
    PlacingCompany PrepareCompany(const TJuridicalPerson& company, int companyIndex, bool prepareRates);
    void PlaceOne(const TAccountClass& account, const PlacingCompany& company);
    TRMRow* RowByGuid(const QString& guid);
    // The first account row of the key with that class (any class: -1); First tells whether it
    // is the first of the key whatever the class.
    TVnAccountRow* FindAccountRow(const TRMRow* parent, qint32 number, quint8 set, int accountClass,
                                  bool* first = nullptr) const;
    void IndexAccountRow(TVnAccountRow* row);
    // Makes room for that many keys at once, for rows made together.
    void ReserveAccountIndex(size_t keys);
    void GrowAccountCache(size_t keys) const;
    void RebuildAccountIndex();
    void ClearAccountIndex();
    AccountCacheSlot* AccountCacheSet(const AccountKey& key) const;
    void TakeAccount(TRMRow* row, int kind, bool merge, const TAccountClass& account, const PlacingCompany& company,
                     double amount);
    // The first step of TakeAccount: the company's row (or record) under the account row takes
    // the amount; false when the company has none there.
    bool UpdateCompanyAmount(TVnAccountRow& accountRow, int kind, bool merge, const TAccountClass& account,
                             const PlacingCompany& company, double amount);
    void DeleteEmptyAccountRow(TVnAccountRow* accountRow);
    void RecordNotConnected(const TAccountClass& account, const PlacingCompany& company, int kind, double amount);
    static TVnRMNotConnectedList::TPendingAdd NotConnectedEntry(const TAccountClass& account,
                                                              const PlacingCompany& company, int kind, double amount);
    void PlaceFoundRows(const TRMRowFromAccountNo& rows, const TAccountClass& account, const PlacingCompany& company,
                        double amount);
    void DeleteCompanyRow(TVnAccountRow* accountRow, TVnBolagRad* companyRow);
    // The account rows directly under the layout rows, in layout order.
    std::vector<TVnAccountRow*> PlacedAccountRows() const;
    void LayoutChanged(int visibleCount);
    void ApplyShowLevels();
    int MoveAccountRow(TVnAccountRow* source, TRMRow* target, int sourceIndex);
    void WriteBlock(QIODevice& stream);

    IGroupRoot* m_root = nullptr;
    quint8 m_layoutClass = kLayoutIncome;
    QString m_roundingRowGuid;
    QString m_roundingRowText;
    qint32 m_roundKontoNo = 0;
    bool m_withDecimals = true;
    int m_accountingSetting = armKostnadsslag;
    QString m_posNegText;
    int m_showLevelState = slsEverything;
    QString m_aretsResultatGuid;
    QString m_aretsResultatText;
    bool m_changeSign = false;
    std::unique_ptr<IVnGridManager> m_gridManager;
    std::unique_ptr<TVnRMNotConnectedList> m_notConnected;
    std::unique_ptr<TVnRMPosNegList> m_posNeg;
    AccountIndex m_accountIndex;
    std::vector<PlacedCompany> m_placedCompanies;
    quint64 m_companyPlacements = 0;
    QHash<QString, quint32> m_placedCompanySlots;
    // Filled (and grown) by lookups, which are const.
    mutable std::vector<AccountCacheSlot> m_accountCache;
    // Owned; released (not freed) with the layout, as the rows outlive the layout's destructor.
    TCompanyRowPool* m_companyRowPool;
    PlacementBatch* m_batch = nullptr;
    int m_placementLock = 0;
    int m_updateCopy = 0;
    bool m_recalcPending = false;
    int m_tableRowCount = 0;
    TVnRMRow* m_cursorRow = nullptr;
    int m_cursorIndex = -1;
    TRMRow* m_aretsResultatRow = nullptr;
    bool m_movingRows = false;
    bool m_deletingRows = false;
    bool m_subscribed = false;
    bool m_translationFailed = false;
    bool m_recalculating = false;
    bool m_reuseAccountSums = false;
    quint64 m_amountsStamp = 1;
    // Recalculations begun, and the amounts stamp the last recalculation of the group totals
    // summed every account row at (0: none since the amounts last changed).
    quint64 m_recalculations = 0;
    quint64 m_groupTotalsSummedAt = 0;
    bool m_drawingTableRow = false;
    int m_captionRight = 0;
    int m_companyValueRight = 0;
    int m_thirdColumnRight = 0;
    bool m_closingUpdate = false;
};

template <class F>
void TVnAccountRow::ForEachCompanyUB(F f) const
{
    if (!m_store.Items.empty()) {
        const TVnRowManager* layout = VnLayout();
        const bool reversed = layout && layout->CompanyAmountsReversed(*this);
        for (const TCompanyAmount& record : m_store.Items)
            f(int(record.CompanyIndex), layout->PlacedCompanyId(record.Company), reversed ? -record.Ub : record.Ub);
        return;
    }
    const std::type_info* type = nullptr;
    bool reversed = false;
    for (int i = 0; i < ChildCount(); ++i) {
        const TVnBolagRad* row = CompanyRow(i);
        const std::type_info& rowType = typeid(*row);
        if (!type || rowType != *type) {
            type = &rowType;
            reversed = row->ShowsReversed();
        }
        const double stored = row->TRMRow::GetUB();
        f(int(row->CompanyIndex()), row->CompanyId(), reversed ? -stored : stored);
    }
}

template <class F>
void TVnAccountRow::ForEachCompanyAmount(F f) const
{
    if (m_store.Items.empty()) {
        ForEachCompanyUB([&](int index, const QString&, double ub) { f(index, ub); });
        return;
    }
    const TVnRowManager* layout = VnLayout();
    if (layout && layout->CompanyAmountsReversed(*this)) {
        for (const TCompanyAmount& record : m_store.Items)
            f(int(record.CompanyIndex), -record.Ub);
    } else {
        for (const TCompanyAmount& record : m_store.Items)
            f(int(record.CompanyIndex), record.Ub);
    }
}

// Registers the group layout classes for component streams.
void RegisterVnRowManagerClasses();
