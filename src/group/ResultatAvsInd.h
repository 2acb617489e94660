#pragma once

#include "group/VnRowManager.h"

class TResultatAvsInd;

// RowTypeIndex of income-statement text rows and sum rows.
constexpr int kIncomeOrdinaryRow = 0;
constexpr int kIncomeYearResultRow = 1; // "YR"
constexpr int kIncomeOutsideRow = 2;    // "NYR": shown, in no sum
constexpr int kIncomeSubtotal = 0;      // "Delsumma"
constexpr int kIncomeTotal = 1;         // "Totalsumma", "TS"
constexpr int kIncomeNoSum = 2;

// The base of the income statement's heading, text, sum and distribution rows.
class TResultatRad : public TVnRMRow
{
    VN_REFLECTABLE
    explicit TResultatRad(TRowManager* owner = nullptr);

    // First child (mode 3): a distribution row first, account rows right after it, any other row
    // after the leading account and distribution rows. Appending an account row (mode 2) keeps the
    // account rows in number order.
    TRMRow* InsertRow(std::unique_ptr<TRMRow> row, int mode) override;
    TRMPositions AllowedAddModes() const override;
    void ApplyRoundingAdjustment(TRMRow* sideRow, double amount) override;
    bool IsTableRow() const override { return true; }
    // Takes its table row; L collects the rows that count towards the next total, L2 the rows
    // since the last subtotal.
    virtual void AssignTableRow(int tableRow, std::vector<int>& l, std::vector<int>& l2);

protected:
    TResultatAvsInd* Income() const;
    // Where a row inserted as first child goes.
    int FirstChildPosition(const TRMRow& row) const;
};

class TResultatRubrikRad : public TResultatRad
{
    VN_REFLECTABLE
    explicit TResultatRubrikRad(TRowManager* owner = nullptr);
    void Draw(const QRect& rect, QPainter* canvas, int state) override;
    TRMPositions MoveTargets(const TRMRow* row) const override;
    void Calculate(double& ub, double& cell, double& rounded) override;
    void CollectCompanyAmounts(TAvsIndSaldoRowInfoList& list, const QString& companyId) override;
    void FillExportRecord(TVnExportRecord& info, int& counter, bool scaled) override;
    int AcceptsAccounts() const override { return 2; }
    bool IsSelectable() const override { return true; }
    void AssignTableRow(int tableRow, std::vector<int>& l, std::vector<int>& l2) override;
};

class TResultatSaldoRad : public TResultatRad
{
    VN_REFLECTABLE
    explicit TResultatSaldoRad(TRowManager* owner = nullptr);
    void Draw(const QRect& rect, QPainter* canvas, int state) override;
    TRMPositions MoveTargets(const TRMRow* row) const override;
    void Calculate(double& ub, double& cell, double& rounded) override;
    TVnBolagRad* FindCompanyRow(int companyIndex) const override;
    void CollectCompanyAmounts(TAvsIndSaldoRowInfoList& list, const QString& companyId) override;
    void FillExportRecord(TVnExportRecord& info, int& counter, bool scaled) override;
    int AcceptsAccounts() const override { return 2; }
    bool IsSelectable() const override { return true; }
    bool ToggleChildren() override;
    void AssignTableRow(int tableRow, std::vector<int>& l, std::vector<int>& l2) override;
};

class TResultatSummaRad : public TResultatRad
{
    VN_REFLECTABLE
    explicit TResultatSummaRad(TRowManager* owner = nullptr);
    void Draw(const QRect& rect, QPainter* canvas, int state) override;
    TRMPositions MoveTargets(const TRMRow* row) const override;
    void FillExportRecord(TVnExportRecord& info, int& counter, bool scaled) override;
    bool IsSelectable() const override { return true; }
    void AssignTableRow(int tableRow, std::vector<int>& l, std::vector<int>& l2) override;
    // Takes a computed value (in the layout's value scale) with its closing amount.
    void TakeSum(double ub, double value);
};

class TResultatKontoRad : public TVnAccountRow
{
    VN_REFLECTABLE
    explicit TResultatKontoRad(TRowManager* owner = nullptr);
};

// A row of a function-divided statement: carries intervals, hidden, not a table row.
class TFunktionsRad : public TVnRMRow
{
    VN_REFLECTABLE
    explicit TFunktionsRad(TRowManager* owner = nullptr);
};

// A distribution row: a table row without a calculation of its own.
class TResultatFordelningRad : public TResultatRad
{
    VN_REFLECTABLE
    explicit TResultatFordelningRad(TRowManager* owner = nullptr);
    void Draw(const QRect& rect, QPainter* canvas, int state) override;
    TRMPositions AllowedAddModes() const override { return 0; }
};

// A company's amount, shown with reversed sign when the layout reverses signs (the pseudo-account
// 0 keeps its sign).
class TResultatBolagRad : public TVnBolagRad
{
    VN_REFLECTABLE
    explicit TResultatBolagRad(TRowManager* owner = nullptr);
    double GetIB() const override;
    double GetUB() const override;
    bool ShowsReversed() const override { return Reversed(); }

private:
    bool Reversed() const;
};

// The group's income-statement layout: running subtotals and totals, the year-result row with the
// check of the statement against it, the rounding of the statement and the worksheet numbering.
class TResultatAvsInd : public TVnRowManager
{
    VN_REFLECTABLE
    explicit TResultatAvsInd(IGroupRoot* root);
    ~TResultatAvsInd() override;

    // Results of the last calculation.
    double YearResultAmount() const { return m_yearResult; }
    const QString& YearResultCaption() const { return m_yearResultCaption; }
    double Difference() const { return m_difference; }
    double TotalUb() const { return m_ub; }
    bool RoundingActive() const { return m_roundingActive; }
    // A rounding difference larger than this is put on the rounding account's row.
    static bool SpreadsRounding(double difference) { return std::abs(difference) > 0.0001; }

    // The binary property "ResFordelningsObj": written empty, skipped on reading.
    QByteArray ResFordelningsObj() const { return {}; }
    void SetResFordelningsObj(const QByteArray&) {}

    void InitFields() override;
    void HandleLoadError(const Exception& error) override;
    void HandleSaveError(const Exception& error) override;
    int MoveRow(int targetIndex, int sourceIndex, int position) override;
    std::unique_ptr<TVnAccountRow> CreateAccountRow(qint32 accountNo, quint8 accountClass) override;
    std::unique_ptr<TVnBolagRad> CreateCompanyRow() override;
    bool CompanyAmountsReversed(const TVnAccountRow& account) const override;
    // Tables stored before "2014.2" held the group part with the other sign: it is reversed.
    std::unique_ptr<IVnGridManager> CreateGridManager(QIODevice& stream, const QString& version) override;
    void Recalculate(bool notify) override;
    int AddRow(int index) override;
    void BuildGrid() override;
    void DebugDump(QStringList& lines) const override;

    bool CheckBeforeTable(int& page);

    // Used by the rows during a calculation.
    void TakeYearResult(TRMRow* row);

private:
    void CalculateAll();

    double m_ub = 0;
    double m_cell = 0;
    double m_rounded = 0;
    double m_yearResult = 0;
    QString m_yearResultCaption;
    double m_difference = 0;
    bool m_roundingActive = false;
};

// The GUID of the year-result row of the income-statement templates.
extern const QString kIncomeYearResultRowGuid;

// Registers the income statement's classes for component streams.
void RegisterResultatAvsIndClasses();
