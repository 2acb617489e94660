#pragma once

#include "group/VnRowManager.h"

#include <optional>

class TBalansAvsInd;

// Balance-sheet types of a text row (its RowTypeIndex); "OR" only comes with stored layouts.
enum TBalansRowType : int { brtOT = 0, brtAT = 1, brtKS = 2, brtLS = 3, brtOR = 4, brtEK = 5 };
// "OT" ... "EK"; empty for any other value.
QString BalansTypeCode(int rowTypeIndex);

// The common base of the balance sheet's heading, text and sum rows.
class TBalansRad : public TVnRMRow
{
    VN_REFLECTABLE
    explicit TBalansRad(TRowManager* owner = nullptr);

    TRMPositions AllowedAddModes() const override;
    bool IsTableRow() const override { return true; }
    bool IsSelectable() const override { return true; }

protected:
    TBalansAvsInd* Balance() const;
};

class TBalansRubrikRad : public TBalansRad
{
    VN_REFLECTABLE
    explicit TBalansRubrikRad(TRowManager* owner = nullptr);
    void Draw(const QRect& rect, QPainter* canvas, int state) override;
    TRMPositions MoveTargets(const TRMRow* row) const override;
    bool CanDelete() const override { return Level() > 0; }
    void Calculate(double& ub, double& cell, double& rounded) override;
    void FillExportRecord(TVnExportRecord& info, int& counter, bool scaled) override;
};

class TBalansSaldoRad : public TBalansRad
{
    VN_REFLECTABLE
    explicit TBalansSaldoRad(TRowManager* owner = nullptr);
    void Draw(const QRect& rect, QPainter* canvas, int state) override;
    TRMPositions MoveTargets(const TRMRow* row) const override;
    void Calculate(double& ub, double& cell, double& rounded) override;
    void ApplyRoundingAdjustment(TRMRow* sideRow, double amount) override;
    TVnBolagRad* FindCompanyRow(int companyIndex) const override;
    void CollectCompanyAmounts(TAvsIndSaldoRowInfoList& list, const QString& companyId) override;
    void FillExportRecord(TVnExportRecord& info, int& counter, bool scaled) override;
    int AcceptsAccounts() const override { return 2; }
    bool ToggleChildren() override;
    // The positions where a positive/negative entry may go: as first child for an asset row and
    // a positive entry, or an equity-and-liabilities row ("EK" excepted) and a negative one.
    TRMPositions AcceptsPosNeg(bool positive) const;
};

class TBalansSummaRad : public TBalansRad
{
    VN_REFLECTABLE
    explicit TBalansSummaRad(TRowManager* owner = nullptr);
    void Draw(const QRect& rect, QPainter* canvas, int state) override;
    TRMPositions MoveTargets(const TRMRow* row) const override;
    bool CanDelete() const override { return Level() > 1; }
    void Calculate(double& ub, double& cell, double& rounded) override;
    void FillExportRecord(TVnExportRecord& info, int& counter, bool scaled) override;
};

class TBalansKontoRad : public TVnAccountRow
{
    VN_REFLECTABLE
    explicit TBalansKontoRad(TRowManager* owner = nullptr);
};

// A company's amount, shown with reversed sign on an equity-and-liabilities row when the layout
// reverses signs.
class TBalansBolagRad : public TVnBolagRad
{
    VN_REFLECTABLE
    explicit TBalansBolagRad(TRowManager* owner = nullptr);
    double GetIB() const override;
    double GetUB() const override;
    bool ShowsReversed() const override { return Reversed(); }
    void Changed() override;

private:
    bool Reversed() const;
};

// The group's balance-sheet layout: the asset side (root child 0) and the equity-and-liabilities
// side (root child 1), their totals and difference, the rounding of the statement onto the
// rounding account's row, the year-result and currency-difference rows, and the list of accounts
// allowed on the side of the opposite sign.
class TBalansAvsInd : public TVnRowManager
{
    VN_REFLECTABLE
    explicit TBalansAvsInd(IGroupRoot* root);
    ~TBalansAvsInd() override;

    // Stored properties.
    const QString& CurrencyDiffRowGuid() const { return m_currencyDiffRowGuid; }
    void SetCurrencyDiffRowGuid(const QString& value) { m_currencyDiffRowGuid = value; }
    const QString& CurrencyDiffText() const { return m_currencyDiffText; }
    void SetCurrencyDiffText(const QString& value) { m_currencyDiffText = value; }
    bool Msg429DontAskAgain() const { return m_msg429DontAskAgain; }
    void SetMsg429DontAskAgain(bool value) { m_msg429DontAskAgain = value; }

    // Results of the last calculation.
    double Difference() const { return m_difference; }
    double SideUb(int side) const { return m_ub[side]; }
    double SideCell(int side) const { return m_cell[side]; }
    double SideRounded(int side) const { return m_rounded[side]; }
    const std::vector<int>& SideTotalRows() const { return m_sideTotalRows; }
    bool RoundingActive() const { return m_roundingActive; }
    // A rounding difference this large or larger is spread onto the rounding account's rows.
    static bool SpreadsRounding(double difference) { return std::abs(difference) >= 0.0001; }

    void InitFields() override;
    void HandleLoadError(const Exception& error) override;
    void HandleSaveError(const Exception& error) override;
    bool DeleteRow(int index) override;
    std::unique_ptr<TVnAccountRow> CreateAccountRow(qint32 accountNo, quint8 accountClass) override;
    std::unique_ptr<TVnBolagRad> CreateCompanyRow() override;
    void SetChangeSign(bool value) override;
    std::unique_ptr<IVnGridManager> CreateGridManager(QIODevice& stream, const QString& version) override;
    void Recalculate(bool notify) override;
    int AddRow(int index) override;
    void BuildGrid() override;
    void DebugDump(QStringList& lines) const override;

    void SelectYearResultRow(int visibleIndex);
    void SelectCurrencyDiffRow(int visibleIndex);
    void SetCurrencyDiffRow(TRMRow* row);
    TRMRow* CurrencyDiffRow();
    // Before the worksheet is shown: true shows it, false opens the layout view on Page instead.
    bool CheckBeforeTable(int& page);
    // The positive/negative list as its list box shows it: each item text begins with the index
    // of its entry, followed by ",". The text rows an entry may go to; the positions the row at
    // VisibleIndex offers it; and moving it there (the entry's account then goes to that row for
    // the entry's sign and balance). MovePosNegEntry answers the re-placement's visible index, or
    // VisibleIndex when nothing was moved.
    void RowsForPosNegEntry(std::vector<TRMRow*>& list, const QString& itemText);
    bool CanMovePosNegEntry(int visibleIndex, const QString& itemText, TRMPositions& modes);
    int MovePosNegEntry(int visibleIndex, const QString& itemText);
    // Offers a company row's amounts to the positive/negative list.
    void RecordPosNeg(TBalansBolagRad& row);
    // An entry of the positive/negative list for a company's amounts (shown: U closing, I
    // opening) under an account row whose kinds are Kinds.
    void RecordPosNeg(TVnAccountRow* account, TIntervalKinds kinds, const QString& companyId, const QString& caption,
                      double u, double i);
    bool CompanyAmountsReversed(const TVnAccountRow& account) const override;
    void CompanyAmountSet(TVnAccountRow& account, const TCompanyAmountChange& change) override;
    void CompanyAmountsSet(const std::vector<TVnAccountRow*>& rows, std::span<const TPlacedAmount> amounts) override;
    bool WatchesCompanyAmounts() const override { return PosNeg() != nullptr; }
    // K3 groups: the fixed pseudo-account 22 on its fixed row, in both interval sets.
    void ConnectK3FixedAccount();

private:
    // The entry an item text of the list box stands for; nullptr when its index does not read.
    std::optional<TVnRMPosNeg> PosNegEntryOf(const QString& itemText) const;
    void MovePosNegIntervals(TRMRow* target, const TVnRMPosNeg& entry);
    void CalculateSides();
    void SpreadRounding(const TRMRowFromAccountNo& rows, double difference);
    int NumberHeading(TRMRow* heading, int& counter, std::vector<int>& handedUp);

    QString m_currencyDiffRowGuid;
    QString m_currencyDiffText;
    bool m_msg429DontAskAgain = false;
    TRMRow* m_currencyDiffRow = nullptr;
    std::vector<int> m_sideTotalRows;
    double m_ub[2] = {0, 0};
    double m_cell[2] = {0, 0};
    double m_rounded[2] = {0, 0};
    double m_difference = 0;
    bool m_roundingActive = false;
};

// GUIDs of the rows the program knows in the balance-sheet templates.
extern const QString kBalanceYearResultRowGuid;
extern const QString kBalanceCurrencyDiffRowGuid;
extern const QString kBalanceK3FixedRowGuid;
extern const QString kBalanceK3AccountRowGuid;

// Registers the balance sheet's classes for component streams.
void RegisterBalansAvsIndClasses();
