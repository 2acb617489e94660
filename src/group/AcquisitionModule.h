#pragma once

#include "framework/ProtoRoot.h"
#include "group/AmRows.h"

#include <QHash>
#include <QSet>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

class IGroupRoot;
class TJuridicalPerson;
class TDcForms;
struct TDcForm;
struct TDcFieldChange;
struct TbcPreSelectDcPageRec;

// A cell of a company's column "Eliminering av aksjer" that takes a sold company's amount out.
struct TSaleTakeOutKey
{
    TAmLayout Layout;
    QString CompanyId;
    int TableRow;
    bool operator<(const TSaleTakeOutKey& other) const
    {
        return std::tie(Layout, CompanyId, TableRow) < std::tie(other.Layout, other.CompanyId, other.TableRow);
    }
};

// What a company the group sold every share of this year held on a balance row of the group in its
// surplus values (or their deferred tax) when it left: their amount at the sale, in kroner at the
// sale's rate (as the gain takes them), and what the year moved them by up to the sale, their
// amortisation (or the deferred tax released) at the year's average rate, as the income statement
// shows it; both in the accounts' signs (debits positive). Held: the row is one the company's
// surplus values (or their deferred tax) are eliminated on, and the company was sold so.
struct TSurplusAtSale
{
    bool Held = false;
    double AtSale = 0;
    double Year = 0;
};

// The financial year a purchase or a sale of shares counts in, as its analysis (an ACQ, or the
// FORVARV of a K3 subsidiary that carries its own) answers it: a year before this one (or no
// date), this one, or a later one. A sale, or a purchase of more shares, dated after the year's
// end counts from the year it falls in; a company's first purchase counts as typed, whatever its
// date.
enum class TChangeYear { Earlier, ThisYear, Later };

// One item of the company-tree menus: a form instance to open (Tag 1 group statements, 2 cash
// flow), or, with Children, a company's submenu.
struct TAmMenuEntry
{
    QString Caption;
    QString FormName;
    int Instance = 0;
    int Tag = 1;
    std::vector<TAmMenuEntry> Children;
};

// One line of the module's debug print of its acquisition rows: the row and one connected layout
// row (none: empty caption and grid row -1).
struct TAmDebugRow
{
    int32_t RowId = 0;
    QString AmRowCaption;
    int RmType = 0;
    QString RmCaption;
    int GridRow = -1;
};

// The acquisition module of a group document: decides which consolidation forms exist for which
// company, writes the group's and the companies' facts into them, feeds the per-company amounts of
// the connected layout rows into "FMRows" of the base form "BAS", and writes the values of the
// forms' export fields into the group columns of the worksheets.
// Runs work with both statement layouts of the root inside an update bracket, so they recalculate
// once, also when the work fails.
void WithBothLayoutsUpdating(IGroupRoot& root, const std::function<void()>& work);

// For a rate typed on a purchase's or a sale's page: the currency of the form's company and the
// table's closing rate for one unit of it, as the form holds them ("CompanyCurrency",
// "Balanskurs"); false on a form without them.
bool AcquisitionRateReference(const TValuePath& field, double& tableRate, QString& currency);

class TAcquisitionModule : public TProtoEngine
{
public:
    static constexpr std::uint8_t kDocType = 28;
    // The size of the stored block: the header and the two flags.
    static constexpr int kBlockSize = 47;

    explicit TAcquisitionModule(IGroupRoot* root);
    ~TAcquisitionModule() override;

    IGroupRoot* Root() const { return m_root; }
    bool Active() const { return m_active; }
    bool FormsDisabled() const { return m_formsDisabled; }
    bool Recalculating() const { return m_recalculating; }
    int WorkflowKind() const { return m_workflowKind; }
    const TValuePath& BasPath() const { return m_basPath; }
    TAmRows& Rows() { return m_rows; }
    TExportFields& ExportFields() { return m_exportFields; }
    TDcForms& GroupForms() { return *m_groupForms; }
    bool Deactivating() const { return m_deactivating; }
    // Observer notifications (1 rebuild the overview, 2 select the preselected page) go out only
    // while this is set; the overview clears it while it handles one.
    bool NotifyEnabled() const { return m_notifyEnabled; }
    void SetNotifyEnabled(bool value) { m_notifyEnabled = value; }
    void Notify(int event);
    // The page ("ACQ-2") and instance last shown in the group-statements workflow.
    const QString& PreselectedPage() const { return m_preselectedPage; }
    int PreselectedInstance() const { return m_preselectedInstance; }
    void SetRecreateFormsPending(bool value) { m_recreateFormsPending = value; }
    void SetCompleteFormsPending(bool value) { m_completeFormsPending = value; }

    // Brings the module in line with the group (after a group file is opened or restored).
    void Synchronize();
    void SetActive(bool value);
    // Off: the commands stay usable only when `value` is false. On: always usable.
    void SetFormsDisabled(bool value);
    void SetWorkflowKind(int kind);
    // A form of the cash-flow workflow ("KOMPKF", "KOMPKFSUM") answers 2, any other 1.
    static int FormWorkflowKind(const QString& formName);
    bool IsFormInWorkflow(const QString& formName) const;
    // The form's "ShowOnGfo" (false when the form has no such field).
    static bool IsShownOnOverview(const TDcForm& form);

    // The company-tree menus: per company (parent first) a submenu of its forms of the
    // group-statements workflow that the overview shows; and the cash-flow forms of the group,
    // then of each company. Both empty without a parent company. A failure while collecting
    // leaves what was collected.
    void FillCompanyFormMenu(std::vector<TAmMenuEntry>& menu) const;
    void FillCashFlowFormMenu(std::vector<TAmMenuEntry>& menu) const;
    // The export fields and acquisition rows as the debug print lists them; DebugPrint shows it.
    std::vector<TAmDebugRow> DebugRows() const;
    void DebugPrint();

    // Creates (or finds) the form instance (-1: the first free one) of a company (empty id: a group
    // form), fills it and registers it; the form's path, invalid when nothing was made.
    // `share` (percent, a sale's negative), when given, is written before the company's facts, so
    // that a sale is never for a moment a purchase that warns of the purchase's missing rate.
    TValuePath CreateForm(const QString& companyId, const QString& formName, int instance,
                          std::optional<int> share = std::nullopt);
    TValuePath AddForm(const QString& companyId, const QString& formName, int instance, bool markRefresh,
                       std::optional<int> share = std::nullopt);
    void WriteAcquisitionShare(const TValuePath& formPath, int share);
    void WriteParentInstance(const TValuePath& formPath, int instance);
    // Deletes the attachment form and makes it again empty; false for the acquisition and
    // cash-flow summary forms (with their message) and for a form no owner has.
    bool ResetForm(const QString& formName, int instance);
    bool CanResetForm(const QString& formName, int instance) const;
    // The forms and K3 marks of a company switched to K3 (or left on the earlier rules).
    void ApplyK3ToCompany(TJuridicalPerson* company);
    void WriteFinancialYear(const QString& yearStart, const QString& yearStop, const QString& periodStart,
                            const QString& periodStop);
    void WriteRatesToAllCompanies();
    // "bFunktion", "bChangeSignRR" and "bChangeSignBR" of the BAS form from the layouts.
    void WriteLayoutSettings();

    // ---- acquisition rows and export fields ----
    bool ReadRows(bool clearAttribute);
    void RecalculateRows();
    // Gives each foreign company's equity accounts the rate that translates them at the rates the
    // equity was bought and earned at: what "Nytt år" carried in kroner, with what moved since at
    // the year's average; in the year of the purchase, the purchase's rate. The company's result
    // of this year keeps the average rate; a rate the user gave an equity account leaves the
    // company's equity to him. The companies whose rates changed, to be placed again.
    std::vector<TJuridicalPerson*> ApplyCarriedEquityRates();
    // The rate, per unit of its currency, of the company's first purchase (its analysis that
    // follows up none); 0 when it has none or none typed. BoughtLastYear, when asked, tells whether
    // that purchase lies before this financial year and at most twelve whole months before it.
    double FirstPurchaseRate(const QString& companyId, bool* boughtLastYear = nullptr);
    // What the elimination of a foreign company bought during this year moves back of the
    // translation difference its own figures leave, in kroner at the balance sheet's sign: the
    // share bought of its result before the purchase, which its income statement carries at the
    // year's average rate and the purchase bought at its own rate. 0 when it has none.
    double PreAcquisitionTranslation(const TJuridicalPerson& company) const;
    // The indexes of the company's accounts that the balance sheet places on the acquisition row
    // (an equity row of the company's own: 211 paid-in, 212 and 213 earned).
    std::vector<int> RowAccountIndexes(int32_t amRowId, const TJuridicalPerson& company) const;
    // The same accounts, each with the key of the balance sheet's row it stands on
    // (CarriedRowKey), in the same order.
    std::vector<std::pair<int, QString>> RowAccountsWithRows(int32_t amRowId, const TJuridicalPerson& company) const;
    // Writes each company's result of the year, as its income statement sums it, whether its
    // balance is open (does not hold that result), its amounts on the balance sheet in kroner
    // summed, and what of that sum a foreign company's own figures leave (its file's gap, its
    // accounts on no row), into the company's forms that take them ("YearResult", "BalanceOpen",
    // "BalanceSum", "BalanceFault").
    void WriteYearResults();
    // How many of the fields WriteYearResults writes it has looked up by their text so far: once
    // per kind of form and once per instance written, however many instances the group has.
    quint64 YearResultFieldLookups() const { return m_yearResultLookups; }
    // The group's equity, minority interests, result and the minority's share of it as the
    // worksheets total them, every group column included, into "Egenkapital i konsernet".
    void WriteWorksheetEquity();
    // The amounts of one acquisition row, one per company (one empty one when unconnected).
    std::vector<TAmCompanyAmount> CompanyAmounts(const TAmRow& row) const;
    // A subsidiary the group sold every share of (its KOPPLING's "SoldOut"): every balance row of
    // its own column is taken out in its column "Eliminering av aksjer", its result up to the sale
    // moved from the year-result row to the other equity, which the group's result holds; after
    // the year of the sale its income rows are taken out too, and its eliminations are written as
    // nothing. The export fields of the cells add to what is taken out there.
    void WriteSaleTakeOuts();
    // What is taken out of the company's table row of the layout (0 where nothing is).
    double SaleTakeOut(TAmLayout layout, const QString& companyId, int tableRow) const;
    // The surplus values of a company sold whole this year on a table row of the balance sheet at
    // the sale (nothing where it held none there, or was not sold so); the worksheets hold none of
    // them at the year's end.
    TSurplusAtSale SurplusAtSale(const QString& companyId, int tableRow) const;
    // When the purchase or sale of an analysis counts (TChangeYear), and whether that is this year:
    // every figure of the year that weighs a purchase or a sale asks here.
    static TChangeYear YearOfChange(const TValuePath& analysis);
    static bool CountsThisYear(const TValuePath& analysis) { return YearOfChange(analysis) == TChangeYear::ThisYear; }
    // The analysis of this year's sale of every share of the company; invalid where it has none.
    TValuePath WholeSaleAnalysis(const QString& companyId) const;
    // The rate of this year's sale of every share of the company (kroner for one unit of its
    // currency), as its analysis holds it; 0 where it has none.
    double WholeSaleRate(const QString& companyId) const;
    // Whether the group sold every share of the company this year (its KOPPLING's
    // "SoldOutThisYear"): it leaves the group with the sale.
    static bool SoldWholeThisYear(const TJuridicalPerson& company);
    bool CollectExportFields(const TValuePath& formPath);
    bool ApplyExportField(const TValuePath& path, double value);
    void ApplyExportFields();
    bool ApplyChangedValue(const TDcFieldChange& change);
    void RetargetExportField(const TValuePath& path, int32_t newAmRowId, const QString& pathText);
    void UpdateIntraGroupDifferences();
    // The table row of the acquisition row's main connected layout row (TAmRow::MainConnection);
    // -1 when there is none.
    int FirstTableRow(const TAmRow& row, TAmLayout layout) const;
    // An amount of the paid-in equity's acquisition row for a company in a column of its
    // eliminations, shared among the balance rows connected to it: (table row, part) for each. The
    // purchases' elimination (column 2) in proportion to what each row held at the purchase, as
    // "Nytt år" carried it (PaidInEliminated); the minority's part, and the elimination where the
    // carry has none, in proportion to the company's kroner on the rows now. The first row takes
    // it all when the company has none there.
    std::vector<std::pair<int, double>> PaidInParts(const TAmRow& row, const QString& companyId, double value,
                                                    int column) const;
    // What the purchases of the company eliminate of each paid-in row of the balance sheet, in
    // kroner by the row's GUID (rows with nothing left out), for "Nytt år" to carry.
    QHash<QString, double> PaidInEliminated(const QString& companyId) const;
    // An amount of the earned equity's acquisition row for a company in a column of its
    // eliminations, shared among the balance rows connected to it: (table row, part) for each.
    // Each row beside the other equity (the funds, an uncovered loss) takes its own: the
    // purchases' elimination (column 2) what the group bought of the row, as "Nytt år" carried it
    // (EarnedEliminated) or, in the year of the purchase, the group's share of what the company
    // has there; the minority's part (column 3) the minority's share of what it has there now.
    // The other-equity row takes the rest: what the company earned there since the purchase, the
    // year's result and whatever else the eliminations hold. A company sold whole, every other
    // column, and a purchases' elimination that the rows beside do not fit within (they hold more
    // than the analysis eliminates, or the other way) leave it all to the other-equity row.
    std::vector<std::pair<int, double>> EarnedParts(const TAmRow& row, const QString& companyId, double value,
                                                    int column) const;
    // What the purchases of the company eliminate of each earned-equity row beside the other
    // equity, in kroner by the row's GUID (nothing as 0: the row held nothing at the purchase),
    // for "Nytt år" to carry with the paid-in rows'.
    QHash<QString, double> EarnedEliminated(const QString& companyId) const;

    void SaveToStream(QIODevice& stream) const;
    // Raises EGroupStreamError (naming the entry) for a block shorter than its fields or whose
    // size runs past the data.
    void LoadFromStream(QIODevice& stream, const QString& fileVersion);
    void UpgradeFromVersion(const QString& fileVersion);
    // The question whether a file of a version without the analysis connects the module; the
    // dialogs that ask it install it, until then the answer is No.
    static std::function<bool()> AskConnectModule;

    void OnBroadcast(int event, void* data);

    // Locates (or creates) the base form and writes the group's facts and the form lists.
    void WriteGroupFacts();

private:
    void WithLayoutsUpdating(const std::function<void()>& work);
    // The rows, the year's results and the equity of the worksheets, written once.
    void RecalculateRowsOnce();
    void ReadFormLists();
    void CreateMissingForms(bool complete);
    void CreateFormsFor(TJuridicalPerson* owner, const QStringList& list);
    void MarkK3Over(TJuridicalPerson& company);
    const QStringList& ChildList(const TJuridicalPerson& company) const;
    void RegisterForms();
    void RegisterForm(TDcForms& owner, const QString& formName, const TValuePath& path);
    TValuePath CreateCompanyForm(TJuridicalPerson& company, const QString& formName, int instance,
                                 std::optional<int> share);
    void WriteCompanyFacts(TJuridicalPerson& company, const TValuePath& formPath);
    void WriteRates(TJuridicalPerson& company, const TValuePath& formPath);
    // A foreign company's purchase or sale of this financial year whose rate is not typed starts
    // from the currency table's closing rate, per one unit of the currency.
    void ProposeAcquisitionRate(const TJuridicalPerson& company, const TValuePath& formPath);
    // The date and the share of a registered acquisition: typing them can make it one of this
    // year, or a sale, whose rate then starts from the table.
    void RegisterRateFields(const QString& formName, const TValuePath& formPath);
    void RemoveRateFields(const TValuePath& formPath);
    void RateFieldChanged(const TValuePath& fieldPath);
    void ForEachCompanyForm(const QString& companyId, const std::function<void(const TValuePath&)>& action);
    void DeleteCompanyForms(const QString& companyId);
    void CompanyAdded(const QString& companyId);
    void ReconnectLayouts();
    // Puts right the equity a carry of 2021.12 took at last year's closing rate
    // (CorrectCarryOfEarlierBuild) and says so with 10871, naming each company.
    void TellCarryCorrected();
    // Files older than the row links: the layout rows take the links of the shipped template's
    // rows with the same GUID; `onlyMissing`: only the links of acquisition rows that no layout
    // row feeds, to rows that feed none (files older than a new acquisition row).
    void CopyTemplateRowLinks(bool onlyMissing);
    void RegisterOverviewFields(const TValuePath& formPath);
    void RemoveOverviewFields(const TValuePath& formPath);
    // A changed "ShowOnGfo" or "GfoCaption" of a registered form: events 26 and 27; true then.
    bool OverviewFieldChanged(const TValuePath& fieldPath);
    bool IsK3Group() const;
    // The owner list holding the form instance: the parent's, a subsidiary's or the group forms.
    TDcForms* FormOwner(const QString& formName, int instance) const;
    void PreselectPage(const TbcPreSelectDcPageRec& rec);
    void MarkRefresh();
    // The paths of the fields WriteYearResults writes in one form instance (invalid where the
    // form has no such field); all invalid when the instance is gone.
    std::array<TValuePath, 4> YearResultFields(const TValuePath& form, const QString& formName);

    IGroupRoot* m_root;
    bool m_active = true;
    bool m_formsDisabled = false;
    bool m_recreateFormsPending = false;
    bool m_completeFormsPending = false;
    // A file of a version before 2022.1, whose carry may hold equity at last year's closing rate.
    bool m_carryCorrectionPending = false;
    bool m_recalculating = false;
    bool m_deactivating = false;
    bool m_notifyEnabled = true;
    QString m_preselectedPage;
    int m_preselectedInstance = 0;
    int m_workflowKind = 0;
    TValuePath m_basPath;
    TAmRows m_rows;
    TExportFields m_exportFields;
    std::unique_ptr<TDcForms> m_groupForms;
    // The overview fields of the registered forms: (form path, field path), by field path.
    std::vector<std::pair<TValuePath, TValuePath>> m_overviewFields;
    // The date and share fields of the registered acquisitions: (form path, field path).
    std::vector<std::pair<TValuePath, TValuePath>> m_rateFields;
    std::vector<TValuePath> m_purchaseRateFields;
    QStringList m_parentForms, m_parentFormsK3, m_childForms, m_childFormsK3, m_childFormsK3Over;
    QStringList m_additionalForms, m_additionalFormsK3;
    // The field numbers of those fields by form number (-1: the form has none such): a form's
    // fields are numbered alike in every instance, so their texts are parsed once per kind of
    // form, not at each write for every company's forms.
    QHash<int32_t, std::array<int32_t, 4>> m_yearResultNumbers;
    quint64 m_yearResultLookups = 0;
    std::map<TSaleTakeOutKey, double> m_saleTakeOut;
    // The companies sold whole in an earlier year: their export fields write nothing.
    QSet<QString> m_companiesGone;
    // The "SoldOut" fields of the registered forms: a company sold whole, or no more, changes
    // what is taken out.
    std::vector<TValuePath> m_soldOutFields;
};
