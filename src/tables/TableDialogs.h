#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class IGroupRoot;
class TGridManager;
class TVnColumn;
class TVnGroupColumn;
struct TbcEditTableRefPeriod;

// The columns at one position of the used group columns that the synchronisation of the two
// worksheets could not match by their texts: both lists hold the same number of columns.
struct TSyncColumnGroup
{
    // A blank and the text of the income worksheet's group column.
    QString Heading;
    std::vector<TVnColumn*> Income;
    std::vector<TVnColumn*> Balance;
};

// The dialogs the worksheet's column and field-note operations open. The windows library
// installs them; without them every dialog counts as cancelled. Each answers whether the user
// confirmed, and on confirmation has written its results back.
class ITableDialogs
{
public:
    virtual ~ITableDialogs() = default;
    // New columns for the worksheet, each of the kind of the group column chosen (Preselected is
    // the entry the group list starts on, -1 for none).
    virtual bool NewColumnDialog(TGridManager& manager, std::vector<std::unique_ptr<TVnColumn>>& columns,
                                 int preselected) = 0;
    // An inner column with the texts and comments of its group column.
    virtual bool EditColumnDialog(TVnColumn& column, TGridManager& manager) = 0;
    // A collapsed group: its caption, text, group header and comments.
    virtual bool EditGroupColumnDialog(IGroupRoot* root, TVnGroupColumn& column) = 0;
    virtual bool EditColumnCommentDialog(TVnGroupColumn& column) = 0;
    // Caption and text of the company-sum column or of total column 0.
    virtual bool EditGeneralColumnDialog(TVnColumn& column) = 0;
    // Caption, text and period of a total column, in the record of change event 23.
    virtual bool EditTotalColumn(TbcEditTableRefPeriod& record) = 0;
    // The user pairs every income column of the group with a balance column; each pair gets one
    // new GUID text as id and a common caption and text. False when the user gave up.
    virtual bool SyncColumnsDialog(TSyncColumnGroup& /*group*/) { return false; }
};

// Installs the dialogs (nullptr for none) and returns the previous ones; not owned.
ITableDialogs* SetTableDialogs(ITableDialogs* dialogs);
ITableDialogs* TableDialogs();

// The hourglass while a worksheet operation changes many columns. The windows library installs
// what shows and restores the cursor; without it nothing is shown.
void SetBusyCursorHooks(std::function<void()> show, std::function<void()> restore);
class TBusyCursor
{
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};
