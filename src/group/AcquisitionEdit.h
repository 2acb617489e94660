#pragma once

#include "framework/DataApi.h"
#include "group/AmRows.h"

#include <QString>
#include <functional>
#include <vector>

class IGroupRoot;
class TAcquisitionModule;
class TJuridicalPerson;
struct TDcForm;
class TVnRMRow;
class TVnRowManager;

// What the acquisition dialogs change in the group: the connections of layout rows to acquisition
// rows, and the acquisition and disposal forms of the subsidiaries. Kept apart from the dialogs so
// that the rules can be checked without windows.

// Layout kinds as the acquisition rows name them.
constexpr int kAmKindBalance = 1;
constexpr int kAmKindFunction = 2;
constexpr int kAmKindNature = 3;

// Whether an acquisition row of that RmType takes layout rows of the kind.
bool AmRowAcceptsKind(int rmType, int layoutKind);

// The list model of the row-connection dialog: the balance rows of one layout, filtered by whether
// they are connected.
class TAmRowConnections
{
public:
    enum TListMode { kAllRows = 0, kConnectedRows = 1, kUnconnectedRows = 2 };

    TAmRowConnections(TAcquisitionModule& module, int layoutKind);

    int LayoutKind() const { return m_layoutKind; }
    // 0: the income statement of the group, function-divided or by nature.
    void SetLayoutKind(int kind);
    int ListMode() const { return m_listMode; }
    void SetListMode(int mode);
    void Refresh();
    // The rows of the current list, in layout order.
    const std::vector<TVnRMRow*>& Rows() const { return m_layoutKind == kAmKindBalance ? m_balanceRows : m_incomeRows; }
    TAcquisitionModule& Module() const { return m_module; }
    // The acquisition row the layout row is connected to; nullptr when none.
    TAmRow* LinkedRow(const TVnRMRow* row) const;
    TAmLayout Layout() const { return m_layoutKind == kAmKindBalance ? TAmLayout::Balance : TAmLayout::Income; }
    // The first row of the current list that is not connected; nullptr when all are.
    TVnRMRow* FirstUnconnected() const;
    int UnconnectedCount() const;

    // The connections are kept in the layout rows: each of these changes the group when a row's
    // connection changes. Connects the layout row of the current layout; false when the
    // acquisition row holds it already.
    bool Connect(TAmRow& amRow, TVnRMRow& layoutRow);
    // The cells the row's export fields wrote are cleared first, so that no old elimination stays.
    void Disconnect(TVnRMRow& layoutRow);
    void ClearAll();

private:
    void SetFmRowId(TVnRMRow& layoutRow, qint32 amRowId);
    void CollectRows(TVnRowManager* layout, bool balance, std::vector<TVnRMRow*>& rows) const;

    TAcquisitionModule& m_module;
    int m_layoutKind = kAmKindBalance;
    int m_listMode = kAllRows;
    std::vector<TVnRMRow*> m_incomeRows;
    std::vector<TVnRMRow*> m_balanceRows;
};

// The model of the row choice: which acquisition rows the layout row may be connected to.
class TNewAmConnection
{
public:
    // Fills LayoutKind, MoreRows and LayoutRow; `first` is true on the first call.
    using TNextRow = std::function<void(TNewAmConnection& model, bool first)>;

    explicit TNewAmConnection(TAmRows& rows) : m_rows(rows) {}

    int LayoutKind = kAmKindBalance;
    TVnRMRow* LayoutRow = nullptr;
    bool MoreRows = false;

    // Rows that take one layout row, not connected yet.
    std::vector<TAmRow*> SingleRows() const;
    // Rows that take several layout rows, connected or not.
    std::vector<TAmRow*> MultiRows() const;

private:
    std::vector<TAmRow*> Candidates(bool multi) const;
    TAmRows& m_rows;
};

// ---- acquisitions and disposals ----

inline const QString kAcqFormName = QStringLiteral("ACQ");

// The subsidiaries the new-acquisition dialog offers (not K3, or K3 with the analysis on its
// purchase's "FORVARV", which takes sales), and the delete dialog (more than one "ACQ" form, or a
// K3 subsidiary's sale).
std::vector<TJuridicalPerson*> AcquisitionCandidates(IGroupRoot& root, bool forDelete);
// The candidate's line in the dialogs' company lists.
QString CandidateText(const TJuridicalPerson& company);

// The range of the share change of a company owning `share` whole percent: a whole company can
// only be sold from. The change starts empty (0, no change) whatever the range.
struct TShareChangeRange
{
    int Minimum = 0;
    int Maximum = 0;
};
// A K3 subsidiary's purchase is its "FORVARV" alone: the dialog adds sales to it, no purchase.
TShareChangeRange ShareChangeRange(int share, bool salesOnly = false);
// Whether the company's purchase and its sales are worked on its "FORVARV" (a K3 subsidiary's).
bool SoldOnK3Form(const TJuridicalPerson& company);
// A sale that leaves the group some share of 50 % or less of the company ends its control and
// leaves a stake the program does not consolidate; a sale of every share it holds is no such sale.
bool EndsControl(int share, int change);
// The share the group holds now: a K3 subsidiary's read from its acquisition forms.
int CompanyShare(TJuridicalPerson& company);
// The acquisition row of the group's gain on a sale of shares in a subsidiary. A sale needs a row
// of the income statement that feeds it: without one the parent's own gain stays there in full and
// the income statement no longer agrees with the balance sheet.
constexpr qint32 kAmSaleGainRowId = 332;
bool IncomeLayoutFeeds(IGroupRoot& root, qint32 amRowId);

// A new "ACQ" form of the company holding the share change (not the new total), following the
// acquisition `parentInstance` (-1: none); its instance, -1 when none was made. A K3 subsidiary's
// sale is a new "FORVARV" following its purchase's; `formName` takes the form made.
int AddAcquisition(IGroupRoot& root, const QString& companyId, int parentInstance, int shareChange,
                   QString* formName = nullptr);
// The company's "ACQ" forms in their list order, or a K3 subsidiary's sales on "FORVARV".
std::vector<TDcForm*> AcquisitionForms(const TJuridicalPerson& company);
// Deletes the acquisition form with its follow-ups and the valuation forms its asset and debt
// rows name; false when the company has no such form.
bool DeleteAcquisition(IGroupRoot& root, TJuridicalPerson& company, int instance);

// ---- layout templates ----

// The folder a saved template goes to unless the user points elsewhere; the template reader looks
// there before the program folder.
QString UserTemplateFolder();
// Writes the group's layouts as the template file in the folder; the text to show the user.
// `saved` tells whether the file exists afterwards.
QString SaveLayoutTemplateFile(IGroupRoot& root, const QString& folder, bool& saved);
