#pragma once

#include "framework/ProtoRoot.h"
#include "tables/TablePrintOptions.h"

#include <QList>
#include <memory>

class IGroupRoot;
class TGridManager;
class TVnRoot;
class TVnRowManager;

// Document types of the two group tables.
constexpr std::uint8_t kDocTypeBalanceTable = 21;
constexpr std::uint8_t kDocTypeIncomeTable = 22;
// Table kinds.
constexpr quint8 kTableBalance = 0;
constexpr quint8 kTableIncome = 1;

// What a table document asks of the window that observes it (the window answers by writing the
// document's answer fields).
constexpr int kTableRequestActiveColumn = 1;
constexpr int kTableRequestRefresh = 2;
constexpr int kTableRequestFocusedPart = 4;
constexpr int kTableRequestToggleSums = 5;
constexpr int kTableRequestResetPanes = 6;
constexpr int kTableRequestActiveRow = 7;
constexpr int kTableRequestReadOnly = 8;

// The focused part a window reports: 0 company, 1 company sum, 2 group part, 3 total part, 4 none.
constexpr int kTablePartNone = 4;

// The printing and Excel export of group tables: the print dialog, the printed pages, the report
// generator and the Excel export live in the reports library, which installs its object at
// start-up. Without it nothing is printed and no Excel export is offered.
class ITablePrintServices
{
public:
    virtual ~ITablePrintServices() = default;
    // The group-table print dialog; true when confirmed (the options then hold the choices).
    virtual bool ExecutePrintTableDialog(TTablePrintOptions& options, TGridManager& gridManager) = 0;
    // Asks the print dialog first when Ask is set, then prints (Mode 1) or previews (any other
    // mode) the table or its adjustments list Copies times. False when nothing was output.
    virtual bool PrintTable(TGridManager& gridManager, int mode, bool ask, TTablePrintOptions& options,
                            const QString& title, int copies) = 0;
    // The export to Excel with options of its own for the table kind (not saved).
    virtual void ExportTable(TGridManager& gridManager, int tableKind) = 0;
    // 2 when the Excel export is available (Excel 8 or later), 1 when too old, 0 without it.
    virtual int ExcelVersionKind() = 0;
};
// Installs the services (nullptr removes them) and answers the previous ones; not owned.
ITablePrintServices* SetTablePrintServices(ITablePrintServices* services);
ITablePrintServices* TablePrintServices();

// The document of one group table: what its window observes and through which the window's
// commands reach the grid manager. It keeps the window's view state between windows.
class TVnTableDoc : public TProtoEngine
{
public:
    TVnTableDoc(std::uint8_t docType, quint8 tableKind, TVnRowManager* rowManager);
    ~TVnTableDoc() override;

    TVnRowManager* RowManager() const { return m_rowManager; }
    TGridManager* GridManager() const;
    IGroupRoot* GroupRoot() const { return m_root; }
    quint8 TableKind() const { return m_tableKind; }
    TTablePrintOptions& PrintOptions() { return *m_printOptions; }

    // ---- the window's view state ----
    bool NotificationsEnabled = true;
    int SavedActiveRow = 0;
    int SavedActiveColumn = 0;
    int SavedLeftColumn = 0;
    QList<int> PaneWidths;
    bool PaneWidthsSaved = true;
    QList<int> CompanyColumnWidths;
    QList<int> TotalColumnWidths;
    bool ColumnWidthsSaved = true;
    bool SubSumsVisible = false;
    // Answers the window writes on request.
    int AnswerActiveColumn = -1;
    int AnswerFocusedPart = kTablePartNone;
    int AnswerActiveRow = 0;
    bool AnswerReadOnly = false;

    // Requests to the observing windows, sent only while notifications are enabled.
    void Request(int request);
    int ActiveColumn();
    int FocusedPart();
    int ActiveRow();
    bool ActiveCellReadOnly();

    // ---- commands of the table window ----
    void NewColumn();
    void EditColumn();
    void DeleteColumn();
    void EditComment();
    void ToggleGroupSum();
    void ShowSums();
    void ResetColumns();
    void ExportToExcel();
    void EditFieldNote();
    bool PrintSettings();
    void ShowHelp();

    // ---- texts of the window ----
    QString GetCaption() const;
    QString GetAmountUnitText() const;
    QString GetPlusSignText() const;
    QString GetMinusSignText() const;
    bool IncomesShownNegative() const;
    QString GetControlRowText() const;
    QString GetPrintDescription() const;

private:
    void OnBroadcast(int event, void* data);
    void Changed();

    TVnRowManager* m_rowManager;
    IGroupRoot* m_root;
    quint8 m_tableKind;
    std::unique_ptr<TTablePrintOptions> m_printOptions;
};

// "Beløp i" and the unit of the layout's value scale (thousands, millions or kroner).
QString GetAmountUnitText(const TVnRowManager* layout);

// The table of the document under the statement's title, through the print services.
// The title of a worksheet's printout (message 254 balance sheet, 255 income statement).
QString TableTitle(quint8 tableKind);
bool PrintGroupTable(TVnTableDoc& document, bool ask, int copies, int mode);
bool PreviewGroupTable(TVnTableDoc& document, bool ask);

// The group document's table documents are made here (installed by RegisterTables).
void RegisterTableDocumentFactory();

// Services of the overview page document for its pages 4 (balance-sheet table) and 5
// (income-statement table).
bool IsTablePage(int page);
QString GetTablePageDescription(TVnRoot* root, int page);
void TablePageReportSettings(TVnRoot* root, int page);
