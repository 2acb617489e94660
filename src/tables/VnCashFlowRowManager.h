#pragma once

// The group's cash-flow statement: typed rows that take their amounts from the consolidation
// worksheets, from forms-engine fields, from typed amounts and from each other; the cash-flow
// worksheet built on its table rows; the text file for the year-end program.

#include "group/CashFlowLayoutHooks.h"
#include "tables/CashFlowRowManager.h"
#include "tables/CfDuzoController.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class IGroupRoot;
class TCfGridManager;
class TVnRMRow;
class TJuridicalPerson;
class TVnCashflowRowManager;

// Row types of the cash-flow rows.
constexpr quint16 kCfCustom = 0;
constexpr quint16 kCfHeader = 100;
constexpr quint16 kCfSum = 101;
constexpr quint16 kCfTotalSum = 102;
constexpr quint16 kCfCollection = 103;
constexpr quint16 kCfAmount = 104;
constexpr quint16 kCfImport = 105;
constexpr quint16 kCfDifference = 106;

// The base of every row below the root. A table row occupies a row of the cash-flow table.
class TVnCashflowRow : public TCashflowRow
{
    VN_REFLECTABLE
    explicit TVnCashflowRow(TRowManager* owner = nullptr);

    // The sum structure of the table (see TVnCashflowRowManager::RebuildTableSums).
    virtual void BuildTableSums(std::vector<int>& allRows, std::vector<int>& sectionRows, int tableIndex);
    // The lines the text export writes for the row at TableIndex.
    virtual void WriteExportLines(QStringList& lines, int tableIndex);
    virtual bool IsTableRow() const { return false; }
    TVnCashflowRowManager* VnLayout() const;

    void SetVisible(bool value) override;
    // Caption indented by level and, for rows with an amount, the shown UB at the layout's amount
    // column (VnCashFlowDrawing.cpp).
    void Draw(const QRect& rect, QPainter* canvas, int state) override;
    TRMRow* InsertRow(std::unique_ptr<TRMRow> row, int mode) override;
    void DeleteChild(int index) override;
    void WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const override;

protected:
    // "#GUID" to "#ThisYearScaledValue" of a table row.
    void WriteValueLines(QStringList& lines, int tableIndex) const;
};

class TVnCfRootRow : public TRMRootRow
{
    VN_REFLECTABLE
    explicit TVnCfRootRow(TRowManager* owner = nullptr);
    TRMRow* InsertRow(std::unique_ptr<TRMRow> row, int mode) override;
    void DeleteChild(int index) override;
};

// Opens a section; level 0 clears the running sum of its level.
class TVnHeaderCfRow : public TVnCashflowRow
{
    VN_REFLECTABLE
    explicit TVnHeaderCfRow(TRowManager* owner = nullptr);
    void Calculate(TCalculateSum& sum) override;
    bool IsTableRow() const override { return true; }
    void BuildTableSums(std::vector<int>& allRows, std::vector<int>& sectionRows, int tableIndex) override;
    void WriteExportLines(QStringList& lines, int tableIndex) override;
    TRMPositions MoveTargets(const TRMRow* moved) const override;
};

// The running sum of its level.
class TVnSumCfRow : public TVnCashflowRow
{
    VN_REFLECTABLE
    explicit TVnSumCfRow(TRowManager* owner = nullptr);
    void Calculate(TCalculateSum& sum) override;
    bool IsTableRow() const override { return true; }
    void BuildTableSums(std::vector<int>& allRows, std::vector<int>& sectionRows, int tableIndex) override;
    void WriteExportLines(QStringList& lines, int tableIndex) override;
    TRMPositions MoveTargets(const TRMRow* moved) const override;
};

// Everything added since the pass began.
class TVnTotalsumCfRow : public TVnCashflowRow
{
    VN_REFLECTABLE
    explicit TVnTotalsumCfRow(TRowManager* owner = nullptr);
    void Calculate(TCalculateSum& sum) override;
    bool IsTableRow() const override { return true; }
    void BuildTableSums(std::vector<int>& allRows, std::vector<int>& sectionRows, int tableIndex) override;
    void WriteExportLines(QStringList& lines, int tableIndex) override;
};

// The rows of the group template that the statement's check reads: the net change, the cash at
// the start and at the end of the period; and the check row, which shows start + change - end.
inline const QString kCfNetChangeRowGuid = QStringLiteral("{C5F10000-0000-4000-8000-000000000041}");
inline const QString kCfStartCashRowGuid = QStringLiteral("{C5F10000-0000-4000-8000-000000000043}");
inline const QString kCfEndCashRowGuid = QStringLiteral("{C5F10000-0000-4000-8000-000000000045}");
inline const QString kCfCheckRowGuid = QStringLiteral("{C5F10000-0000-4000-8000-000000000073}");
// The line of exchange rates' change of the group's translation differences.
inline const QString kCfTranslationRowGuid = QStringLiteral("{C5F10000-0000-4000-8000-000000000085}");
// The investing line of the subsidiaries sold whole, and the row of the subsidiaries bought it
// follows; the export-list item it reads.
inline const QString kCfWholeSaleLineGuid = QStringLiteral("{C5F10000-0000-4000-8000-000000000095}");
inline const QString kCfWholeSaleItemGuid = QStringLiteral("{C5F10000-0000-4000-8000-000000000096}");
inline const QString kCfPurchaseLineGuid = QStringLiteral("{C5F10000-0000-4000-8000-000000000051}");
inline const QString kCfInvestingSumGuid = QStringLiteral("{C5F10000-0000-4000-8000-000000000030}");
constexpr int kCfWholeSaleItem = 26;
// The change line of the intangible assets (their sum in the balance sheet).
inline const QString kCfIntangiblesChangeRowGuid = QStringLiteral("{C5F10000-0000-4000-8000-000000000027}");

// A row of older layouts that keeps its stored amount and is added to no sum. The template's
// check row is one: the statement sets its amount, which is added to no sum either.
class TVnCustomCfRow : public TVnCashflowRow
{
    VN_REFLECTABLE
    explicit TVnCustomCfRow(TRowManager* owner = nullptr);
    void Calculate(TCalculateSum& sum) override;
    // The template's check row with a difference to show.
    bool IsCheckDifference() const;
    bool IsTableRow() const override { return true; }
    void BuildTableSums(std::vector<int>& allRows, std::vector<int>& sectionRows, int tableIndex) override;
    void WriteExportLines(QStringList& lines, int tableIndex) override;
    TRMPositions MoveTargets(const TRMRow* moved) const override;
};

// The sum of its children's unrounded amounts.
class TVnCollectionCfRow : public TVnCustomCfRow
{
    VN_REFLECTABLE
    explicit TVnCollectionCfRow(TRowManager* owner = nullptr);
    void Calculate(TCalculateSum& sum) override;
    TRMPositions MoveTargets(const TRMRow* moved) const override;
};

// A typed amount.
class TVnAmountCfRow : public TVnCustomCfRow
{
    VN_REFLECTABLE
    explicit TVnAmountCfRow(TRowManager* owner = nullptr);
    void Calculate(TCalculateSum& sum) override;
    bool IsTableRow() const override { return false; }
};

// The group total of a statement row (or its previous-year figure), or a forms-engine field.
class TVnImportCfRow : public TVnCustomCfRow
{
    VN_REFLECTABLE
    explicit TVnImportCfRow(TRowManager* owner = nullptr);

    const QString& ImportRowGuid() const { return m_importRowGuid; }
    void SetImportRowGuid(const QString& value) { m_importRowGuid = value; }
    int VifIndex() const { return m_vifIndex; }
    void SetVifIndex(int value);
    bool SwitchUbAndIb() const { return m_switchUbAndIb; }
    void SetSwitchUbAndIb(bool value) { m_switchUbAndIb = value; }
    // 0 linked to a statement row, 1 to a forms-engine field.
    int LinkMode() const { return m_linkMode; }
    TRMRow* LinkedRow() const { return m_linkedRow; }
    void LinkRow(TRMRow* row);
    // Forgets the cached row; the GUID stays.
    void DropLinkedRow() { m_linkedRow = nullptr; }

    void Calculate(TCalculateSum& sum) override;
    bool IsTableRow() const override { return false; }

protected:
    // Looks the GUID up when no row is cached (a GUID found nowhere is cleared).
    void ResolveLink();
    // Group total and previous-year figure of the linked row in the accounts' signs, and whether
    // its worksheet holds a previous year at all; false without a link or table.
    bool LinkedAmounts(double& total, double& reference, bool* hasReference = nullptr) const;

public:
    // Whether the worksheet of Row shows its amounts with the opposite sign of the accounts.
    static bool ShownReversed(const TVnRMRow& row);

private:
    QString m_importRowGuid;
    int m_vifIndex = -1;
    bool m_switchUbAndIb = false;
    TRMRow* m_linkedRow = nullptr;
    int m_linkMode = 0;
};

// The change of a statement row from the previous year to this year, or first minus second field.
class TVnDifferenceCFRow : public TVnImportCfRow
{
    VN_REFLECTABLE
    explicit TVnDifferenceCFRow(TRowManager* owner = nullptr);
    void Calculate(TCalculateSum& sum) override;
};

// What a company's part of a line group leaves after the flows the statement reads of that
// company and what the rates moved on it: a flow nobody typed.
struct TCfCompanyRest
{
    QString Company;
    double Rest = 0;
    // What the flow is, where the statement can tell (the minority's paid-in equity); empty else.
    QString Flow;
};

// A currency whose last year's closing rate the statement does not know (the rate is kept per
// currency, and typed so), and the foreign companies in it that it concerns; with AtPurchase,
// companies bought this year whose analysis holds no rate of the purchase.
struct TCfMissingRate
{
    QString Currency;
    QStringList Companies;
    bool AtPurchase = false;
};

// A group of balance lines no row of the statement reads, explained together: its captions as
// the words name them, what the statement's lines and the rates leave of its change, whether its
// flows are typed (fixed assets, long-term debts), what the exchange rates moved on it (no flow:
// the line of exchange rates leaves it out), the part of the rest each company leaves (the rest
// of Rest belongs to no one company), and the foreign companies holding balances on it whose
// last year's closing rate or balances are not known, each with its currency, so that what the
// rates moved on them stands in Rest.
struct TCfLineRest
{
    QStringList Captions;
    double Rest = 0;
    bool Typed = false;
    double Rates = 0;
    // Of Rest, what the companies' typed flows leave below a krone a flow: a flow field holds
    // whole kroner, so a flow of øre (a foreign company's at the average rate) is typed rounded or
    // without them. It is the statement's rounding, no flow nobody typed.
    double Rounding = 0;
    std::vector<TCfCompanyRest> Companies;
    std::vector<TCfMissingRate> Unweighed;
};

// What last year left each company of the group that the statement needs to work out what the
// exchange rates moved on its lines: last year's closing rate of a foreign company's currency,
// and each company's balances at last year's end in kroner per balance-sheet row (by the row's
// GUID): its own column, or the group's columns that belong to it (its eliminations, goodwill and
// surplus values). "Nytt år" carries them; a year made otherwise knows none.
class ICfLastYear
{
public:
    virtual ~ICfLastYear() = default;
    // The company's own carried rate, else its currency's (Currency).
    virtual bool ClosingRate(const QString& companyId, const QString& currency, double& rate) const = 0;
    virtual bool Balance(const QString& companyId, const QString& rowGuid, bool groupColumns, double& kroner) const = 0;
    // Last year's average rate of a foreign company's currency (Currency), which its result was
    // translated at; false when not known.
    virtual bool AverageRate(const QString& companyId, const QString& currency, double& rate) const
    {
        (void)companyId;
        (void)currency;
        rate = 0;
        return false;
    }
};
// Where the statement finds last year's figures of a group: the carry installs it, tests replace
// it. Gives the old source back.
using TCfLastYearSource = std::function<const ICfLastYear*(IGroupRoot* root)>;
TCfLastYearSource SetCfLastYearSource(TCfLastYearSource source);
// Has "Nytt år" carry each company's balances per balance-sheet row for the next year's statement.
void RegisterCashFlowCarry();

// Balance-sheet lines whose change the statement does not explain, and the part of the check row
// (start + net change - end) their change makes up.
// With AtPurchase the captions are the companies bought this year whose balances at the
// purchase nobody gave, and the amount what they leave in the check row beside the lines named.
struct TCfUnexplainedLines
{
    QStringList Captions;
    double Amount = 0;
    bool AtPurchase = false;
    // The company whose flow it is; empty when it belongs to no one company.
    QString Company;
    // What the flow is, where the statement can tell; empty else.
    QString Flow;
};

// The add-row dialog of the layout editor: the new row, or nullptr when cancelled. The editor
// installs it; tests script it.
using TCfAddRowDialog = std::function<std::unique_ptr<TVnCashflowRow>(TVnCashflowRow* selected)>;
TCfAddRowDialog SetCfAddRowDialog(TCfAddRowDialog dialog);
// nullptr (cancelled) while no dialog is installed.
std::unique_ptr<TVnCashflowRow> ShowCfAddRowDialog(TVnCashflowRow* selected);

// The printout of the layout: the report pages install it (Mode 1 prints, others preview).
using TCfPrintHook = std::function<void(TVnCashflowRowManager& layout, int mode, int copies, bool table)>;
TCfPrintHook SetCfPrintHook(TCfPrintHook hook);

// The group's cash-flow layout. It owns its table and its field controller.
class TVnCashflowRowManager : public TCashflowRowManager, public IVnCashFlowLayout
{
    VN_REFLECTABLE
    // A layout belongs to its group document (nullptr only for a scratch layout).
    explicit TVnCashflowRowManager(IGroupRoot* root = nullptr);
    ~TVnCashflowRowManager() override;

    IGroupRoot* GroupRoot() const { return m_root; }
    TCfGridManager* Table() const { return m_table.get(); }
    TCfDuzoController& FieldController() { return *m_fields; }

    // ---- table rows ----
    int TableRowCount() const { return m_tableRowCount; }
    int TableRowOf(const TRMRow* row) const;
    TVnCashflowRow* RowAtTableRow(int index);
    double TableAmountAt(int index);
    void RebuildTableSums();

    // ---- editing ----
    int AddRowAt(int visibleIndex);
    int MoveRowUp(int visibleIndex);
    int MoveRowDown(int visibleIndex);
    void MoveRowTo(TRMRow* target, TRMRow* source, int mode) override;

    // ---- links ----
    void ResolveImportLinks();
    void ClearImportLinks() override;
    void UnlinkLayoutRow(const TRMRow* row) override;
    // A statement row by GUID: the income statement first, then the balance sheet.
    TRMRow* FindStatementRow(const QString& guid) const;
    void UpgradeFieldIndexes(const QString& version) override;
    void UpgradePeriodColumns(const QString& version) override;
    void ReplaceOldDifferenceRow(bool functionDivided) override;
    void AddLaterTemplateRows(const QString& version) override;
    bool CashflowFieldChanged(const TValuePath& path) override;

    // ---- output ----
    void ExportToFile(const QString& fileName);
    // The export lines; Version is the program version text, FirstYear the company list's flag.
    QStringList ExportLines(const QString& version, bool firstYear);
    virtual void WriteExportRows(QStringList& lines);
    // Whole and scaled export amounts.
    double ScaledExportValue(double value) const;
    void PrintLayout(int mode, int copies);
    // Paints the row of the table row at Index as the table view's row list shows it.
    void PaintTableRow(int index, const QRect& rect, int state, QPainter* canvas);
    // The width the widest row caption of the table takes with its indent, in Font as the rows
    // draw in it; bold for every row, since the check row turns bold when it shows a difference.
    int TableCaptionWidth(const QFont& font);
    // The width the widest row of the layout editor's list takes with its indent, its caption and,
    // where it shows one, its amount beside it, in Font's bold as headings and sums draw in it.
    int EditorRowWidth(const QFont& font);
    bool DrawingInTable() const { return m_drawingInTable; }
    // The printout of the table (TCfGridManager::PrintTable).
    void PrintTablePages(int mode, int copies);

    // ---- what the statement cannot show in figures ----
    // A row of the pass met a worksheet without a previous year.
    void NoteMissingReference() { m_missingReference = true; }
    bool MissingReference() const { return m_missingReference; }
    // The companies bought this year whose balances at the acquisition nobody gave.
    const QStringList& MissingAcquisitionFigures() const { return m_missingAcquisitions; }
    // The captions of the import rows that turn the sign of a figure the worksheets show turned;
    // Linked tells whether any import row is linked to its statement row yet.
    QStringList EarlierTurnedRows(bool& linked) const;
    // The balance-sheet lines whose change from last year no line of the statement explains: no
    // line reads them, and the lines that explain their kind (goodwill by its amortisation,
    // purchases and sales; fixed assets by what is bought and sold, depreciated and written down
    // and what acquisitions brought in; long-term debts by loans and repayments; the dividends
    // owed by the dividends paid) leave part of it unexplained. Empty without last year's figures.
    std::vector<TCfUnexplainedLines> UnexplainedBalanceLines() const;
    // What the exchange rates moved on the balance lines of the foreign companies (their surplus
    // values and goodwill included) whose flows are typed (fixed assets, long-term debts,
    // goodwill): the change in kroner that the flows the statement reads leave of each such
    // line group, where that is no more than the rates could move it. No flow, so the line of
    // exchange rates leaves it out.
    double RatesPartOfTypedLines() const;
    // What the exchange rates moved on the intangible assets that the line of intangible assets
    // reads: on the goodwill of the foreign companies' acquisitions, what each analysis held at
    // the start at this year's closing rate less last year's, and the year's purchases and sales
    // and amortisation at this year's closing rate less their own rate (the amortisation's the
    // average); where last year's closing rate is not known, the change of the group's columns
    // on goodwill less what the acquisitions moved it by. On the group's
    // columns of a foreign company there (its surplus values) as on the lines whose flows are
    // typed, from its balances at last year's end where they were carried, else from its surplus
    // values' amortisation this year. No flow, so that line leaves it out and the line of exchange
    // rates holds it.
    double RatesPartOfIntangibles() const;
    // The rest of the change of the group's columns of the companies on those intangible assets
    // (goodwill aside): the amortisation and write-downs of their surplus values, which the lines
    // of depreciation and write-downs already count: the change less the rates' part where the
    // companies' balances at last year's end were carried, else what the acquisitions' surplus
    // values say. No cash, so the line of intangible assets leaves it out.
    double AmortisedPartOfIntangibles() const;
    // What the line of ordinary depreciation reads of the companies' own amortisation of intangible
    // assets, in its own sign (added back), by worksheet column: the accounts each company's chart
    // says hold it, on the income statement's rows the line reads. It moved the intangible
    // assets, not the fixed assets, so the line of intangible assets leaves it out. A company
    // bought after the first day of the year counts nothing: what is typed as depreciated before
    // its purchase does not say how much of it was on its intangible assets.
    std::vector<double> OwnAmortisedIntangiblesByColumn() const;
    // The same for every company together.
    double OwnAmortisedIntangibles() const;
    // The currencies whose last year's closing rate the statement does not know, each with the
    // foreign companies in it that hold balances on the lines whose flows are typed, or may have
    // held some at the start where nothing carried their balances then; in the order met. The
    // companies bought this year are weighed from their purchase instead: those whose purchase
    // has no rate stand apart (AtPurchase).
    std::vector<TCfMissingRate> MissingLastRates() const;
    // What a row of the balance worksheet (a sum row: the rows it adds up) held of the subsidiaries
    // the group sold every share of this year, when they left the group with their sales: what the
    // sales took out of it, and their surplus values and deferred tax there at the sales, in the
    // sign of the worksheet's cells. It is no flow: the change lines count the company's balances
    // up to its sale, and its cash at the sale stands in the price's line of investing activities.
    // Of a foreign company's surplus values it holds all of their change but the year's
    // amortisation, what the rates moved on them up to the sale included.
    // AtSaleRates takes a foreign company's own balances at the sale's rate, not at the closing
    // rate its column translates them at.
    double LeftAtSales(const TVnRMRow& row, bool atSaleRates = false) const;
    // What the line of exchange rates' figures hold of the translation of the surplus values (net
    // of tax) of those subsidiaries, in the accounts' signs (a rise of the values positive): the
    // translation the shares sold took with them for the gain ("Omregningsdifferanser solgt med
    // aksjer") less the translation the values carried at the start of the year (the owners' part
    // in last year's translation differences, the minority's in its share of them). The rates moved
    // no cash there, so the line leaves it out; the minority's share at the sale left with the
    // minority and stands in none of those figures.
    double TranslationOfSurplusValuesSold() const;
    // What the gains of the foreign subsidiaries sold whole this year took of their goodwill's
    // translation ("Omregningsdifferanser solgt med aksjer") beyond what the group's figures held
    // of it, in whole kroner. The gain takes the goodwill's carrying amount at the rates the group
    // carried it, rounded once; the figures held it as each of them showed it: the purchases'
    // goodwill in whole kroner, less the amortisation of the closed years as each year's income
    // statement showed it, in whole kroner (of years closed by an earlier version, which kept
    // nothing of it, together, rounded once), less what earlier sales of part of the shares took
    // out, each its carrying amount rounded once, and this year's as the income statement shows
    // it.
    // The translation differences held the rest of the goodwill sold's kroner at the sale's rate,
    // so what the two roundings leave moved between them and the other equity: no rates moved it,
    // and the line of exchange rates leaves it out.
    double GoodwillSoldRounding() const;
    // The cash and bank those subsidiaries held at their sales, in the accounts' sign: what the
    // balance row of the cash at the end of the period (the row the template reads it from) held of
    // them then; at the sales' rates, or at the closing rates their columns translate them at.
    double CashLeftAtSales(bool atSaleRates) const;
    // What the rates moved on that cash after the sales, to the year's closing rates: the group
    // held none of it then, so it is no effect of exchange rates on the group's cash.
    double RatesOnCashAfterSales() const { return CashLeftAtSales(false) - CashLeftAtSales(true); }
    // The foreign subsidiaries sold whole this year whose balances at the start "Nytt år" did not
    // carry (the year's last year typed in a period column, or closed by a version that carried
    // none of them), by name: their translation differences at the start, as last year's balance
    // sheet held them, are not known per company.
    QStringList SoldWithoutCarriedStart() const;
    // The statement's own words on what it lacks and on a check that does not tie, one a line;
    // empty when its figures are complete and tie out.
    QStringList Notices() const;
    // The table row of the template's row with that GUID; -1 when the table has none.
    int TableRowOfGuid(const QString& guid) const;
    // Whether the figure of the table row needs last year's figures: the start of the period (a
    // collection that reads last year's balance), a change line (a collection with a difference
    // row), a sum of a section that holds such a line, a total sum (the net change) and the check
    // row.
    bool NeedsLastYear(int tableRow) { return RowNeedsLastYear(RowAtTableRow(tableRow)); }
    bool RowNeedsLastYear(const TRMRow* row) const;
    // The captions of the sums a year without last year's figures cannot make, in order.
    QStringList SumsNeedingLastYear() const;
    // Start + net change - end of the template's rows as shown; false when a row is missing or
    // the start is unknown.
    bool CheckDifference(double& difference) const;
    // Sets the check row's amount (unscaled) from CheckDifference.
    void CalculateCheckRow(TVnCustomCfRow& row);
    // What the rounding of the lines adds to the line Row (unscaled), so that a statement that
    // ties before rounding ties as shown: the lines shown add up to the sums shown, and the
    // difference their own rounding leaves goes to RoundingLine.
    double RoundingAdjustmentOf(const TRMRow* row) const { return row == m_roundingRow ? m_roundingAdjustment : 0; }
    const TRMRow* RoundingRow() const { return m_roundingRow; }
    // The line that takes the rounding: the line of exchange rates where it holds anything, else
    // the largest of the statement's own lines (its changes of balances) that holds anything,
    // else the largest line; nullptr without lines.
    const TCashflowRow* RoundingLine(const TCashflowRow* start, const TCashflowRow* end) const;
    // The net change's lines unrounded, as the pass adds them up.
    void NoteExactNetChange(double amount) { m_exactNetChange = amount; }

    // ---- the layout ----
    void SetValueScale(int value) override;
    void BeforeCalculate() override;
    bool NeedsSecondPass(TCalculateSum& first) override;
    void Recalculate() override;
    void InitFields() override;
    std::unique_ptr<TRMRow> CreateRootRow() override;
    // Layout block then table block; FileVersion is the group file's (empty: the layout's own).
    void LoadFromStream(QIODevice& stream, const QString& fileVersion);
    void LoadFromStream(QIODevice& stream) override { LoadFromStream(stream, QString()); }
    void SaveToStream(QIODevice& stream) override;

    // ---- IVnCashFlowLayout ----
    TRowManager& Layout() override { return *this; }
    void LoadPayload(QIODevice& stream, const QString& fileVersion) override { LoadFromStream(stream, fileVersion); }
    void SavePayload(QIODevice& stream) override { SaveToStream(stream); }
    TProtoEngine* CreateDocument(std::uint8_t docType, TVnRoot& root) override;

    // ---- what the rows call ----
    bool Moving() const { return m_moving; }
    void TableRowAdded(TRMRow* row);
    // The table rows of a row and its descendants, in order: a deleted row takes them all along.
    std::vector<int> TableRowsOfSubtree(const TRMRow* row) const;
    void TableRowsRemoved(const std::vector<int>& tableRows);
    void TableRowShown(bool shown);
    void ResetCursor();
    template <class F>
    TRMRow* InUpdate(F f)
    {
        BeginUpdate();
        TRMRow* result = nullptr;
        try {
            result = f();
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
        return result;
    }

    // A row inserted by Insert, or the child Remove frees, with its table rows, in one update.
    template <class F>
    TRMRow* InsertWithTableRows(F insert)
    {
        return InUpdate([&] {
            TRMRow* inserted = insert();
            TableRowAdded(inserted);
            return inserted;
        });
    }
    template <class F>
    void RemoveWithTableRows(const TRMRow* child, F remove)
    {
        InUpdate([&]() -> TRMRow* {
            const std::vector<int> tableRows = TableRowsOfSubtree(child);
            remove();
            TableRowsRemoved(tableRows);
            return nullptr;
        });
    }

private:
    // The cursor into the rows goes with them; the table rows of a new tree are counted before
    // the table is rebuilt from them.
    void RowsReplaced() override { CountTableRows(); }
    void OnBroadcast(int event, void* data);
    void OnLayoutChangedHandler();
    void CountTableRows();
    // Says once, for a layout of a version that read the figures as the worksheets showed them,
    // which rows turn a figure shown turned: they now show the opposite sign of before.
    void SayWhatEarlierTurnedRowsShow();
    // This year's figure of the export-list item Name; 0 when there is none.
    double ItemAmount(const QString& name) const;
    // The signed amount of the template's line with that GUID; 0 when the layout has none.
    double LineAmount(const QString& guid) const;
    // The part of that line (or export-list item, with Item) one company makes up, in the same
    // sign; false when the line holds what belongs to no one company (typed in the group).
    bool CompanyLineAmount(const QString& source, bool item, const TJuridicalPerson& company, int column,
                           double& amount) const;
    // Every balance line group no row reads, with what its flows leave of its change and whether
    // that is the rates' part (RatesPartOfTypedLines).
    std::vector<TCfLineRest> LineRests() const;
    // What the typed flows' rounding to whole kroner leaves in the check (see TCfLineRest).
    double RoundingOfTypedFlows() const;
    // What the minority interests changed by beyond the minority's share of the result and of the
    // translation differences, the dividends typed as paid to it and the paid-in equity typed
    // beyond the group's own: a dividend or a payment nobody typed. The minority's share of what
    // a company took in as paid-in equity is named with that company; the rest with the company
    // where only one has a minority. False when nothing is left, or when a purchase or a sale of
    // shares this year moved them with no line.
    bool MinorityRest(TCfLineRest& rest) const;
    // The minority's share of this year's result as the income statement's row of it holds it,
    // in the accounts' signs (its share of a profit a credit); 0 where the layout has no such row.
    double MinorityShareOfResult() const;
    // The balance rows the statement reads (an import or difference row linked to them, or a sum
    // such a row reads adds them up).
    QSet<const TRMRow*> StatementRowsRead() const;
    // Whether the words can tell the changes of the group's equity beyond the year's result and
    // the translation differences: last year's figures are there and no purchase or sale of shares
    // this year moved the equity with no line.
    bool EquityChangesTold() const;
    // Those changes, where EquityChangesTold: last year's result that a company's file never moved
    // into its equity (it left the equity, and the statement's result holds cash no balance gave),
    // per company in kroner as the statement counts it (at this year's average rate), in the
    // check's sign; and what is left beside them, what the rows of equity paid in and dividends
    // paid do not hold: a dividend to the parent's owners or equity paid in that nobody typed.
    // DividendsTaken is what of the dividends paid the equity's fall took (a dividend decided and
    // paid this year): the dividends owed are explained by the rest of them. False when nothing is
    // left to say.
    bool EquityRests(std::vector<TCfCompanyRest>& lastYearResults, double& rest, double& dividendsTaken) const;
    // The sentences naming EquityRests and what the user does about each; empty when none.
    QString EquityWords() const;
    // The words on period columns made from a year without last year's figures.
    QStringList LastYearsColumnWords() const;
    // What a year without last year's figures leaves out, in words.
    QStringList FiguresNeedingLastYear() const;
    // The sentence naming UnexplainedBalanceLines and where their flows are typed; empty when none.
    QString UnexplainedBalanceWords() const;
    // The sentence on last year's balance sheet when its column does not balance: the check holds
    // what it is out by, whatever the lines show. A foreign company whose translation difference
    // was not booked when last year was closed is named with it; empty when last year balanced.
    QString LastYearUnbalancedWords() const;
    template <class F>
    void ForEachImportRow(F f) const
    {
        for (TRMRow* row = Root(); row; row = row->NextRow()) {
            if (auto* import = dynamic_cast<TVnImportCfRow*>(row))
                f(*import);
        }
    }
    TRMRow* PlaceNewRow(TVnCashflowRow* selected, std::unique_ptr<TVnCashflowRow> row);

    IGroupRoot* m_root = nullptr;
    std::unique_ptr<TCfGridManager> m_table;
    std::unique_ptr<TCfDuzoController> m_fields;
    TVnCashflowRow* m_cursorRow = nullptr;
    int m_cursorIndex = -1;
    int m_tableRowCount = 0;
    bool m_moving = false;
    bool m_subscribed = false;
    bool m_drawingInTable = false;
    bool m_missingReference = false;
    bool m_checkDifference = false;
    const TRMRow* m_roundingRow = nullptr;
    double m_roundingAdjustment = 0;
    double m_exactNetChange = 0;
    QStringList m_missingAcquisitions;
    QStringList m_missingPreAcquisitionIncome;
    bool m_earlierSignsToCheck = false;
};

// Registers the layout and row classes for component streams.
void RegisterCashFlowClasses();
