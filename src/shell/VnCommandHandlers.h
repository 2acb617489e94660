#pragma once

#include <QString>

class TVnApp;
class TVnResourceDataModule;

// What an Update handler decides for its action.
struct TVnActionState
{
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    // Why the command cannot run now, shown as its tooltip while it is greyed; empty for none.
    QString DisabledReason;
};

// The boxes of the main window's navigation panel.
enum class TVnNavBox
{
    AcquisitionOverview,
    FieldHelp,
    NavigationPanel,
    Workflow,
};

// Commands a form view carries out itself; they are posted to the main window and reach the active
// view through the framework.
constexpr int kFormCommandEditField = 5222;
constexpr int kFormCommandNextPage = 5226;
constexpr int kFormCommandPreviousPage = 5227;
constexpr int kFormCommandOpenField = 5234;
constexpr int kFormCommandDelete = 5238;
constexpr int kFormCommandInsert = 5239;
constexpr int kFormCommandCopy = 5243;
constexpr int kFormCommandCut = 5244;
constexpr int kFormCommandPaste = 5245;
constexpr int kFormCommandRestoreCalculation = 5247;

// The Execute and Update handlers of the file, edit, view and group commands. The action module
// calls them for its actions (a modal twin shares its main action's handlers); each answers from
// the application object it is given.

// ---- file menu ----
void NewActionExecute(TVnApp& app);
void OpenActionExecute(TVnApp& app);
void CloseActionExecute(TVnApp& app);
// SaveAction and SaveAsAction.
void SaveActionExecute(TVnApp& app, bool saveAs);
// Closes the main window; its close request asks the application whether the program may end.
void ExitActionExecute(TVnApp& app);
// The recent-file action with that Tag (1 to 9).
void MRUActionExecute(TVnApp& app, int tag);
// Enabled exactly while a document is current (also the shared EnableOnDataPresent).
TVnActionState DocumentPresentUpdate(TVnApp& app);

// ---- edit menu ----
enum class TVnClipboardCommand
{
    Cut,
    Copy,
    Paste,
};
// The group tables and row layouts (types 21 to 27 except the company list, 23) take the clipboard
// command in their focused control; every other view gets it as a posted form command.
bool IsTableKind(int docType);
void ClipboardActionExecute(TVnApp& app, TVnClipboardCommand command);
TVnActionState ClipboardActionUpdate(TVnApp& app, TVnClipboardCommand command);
// The form-view commands: EditField, OpenField, RestoreCalculation, Delete, Insert, PrevPage, NextPage.
void FormCommandExecute(TVnApp& app, int command);
TVnActionState EditFieldActionUpdate(TVnApp& app);
// OpenField and RestoreCalculation: only in a data-entry form view.
TVnActionState DataEntryFormUpdate(TVnApp& app);
// Back and forward in the application's navigation history.
void BrowseActionExecute(TVnApp& app, bool forward);
TVnActionState BrowseActionUpdate(TVnApp& app, bool forward);

// ---- view menu ----
bool NavBoxVisible(TVnApp& app, TVnNavBox box);
void ToggleNavBoxExecute(TVnApp& app, TVnNavBox box);
TVnActionState ToggleNavBoxUpdate(TVnApp& app, TVnNavBox box);

// ---- group menu ----
// refreshAfterCompanyList: the action module's flag; it is cleared once the overview was refreshed.
void ShowCompanyListActionExecute(TVnApp& app, bool& refreshAfterCompanyList);
void ShowIncomeRowmanagerActionExecute(TVnApp& app);
void ShowBalanceRowmanagerActionExecute(TVnApp& app);
// A sub-group file chosen in the company list: opened as the group document once the open one may close.
void OpenSubGroupFile(TVnApp& app, const QString& fileName);
void ShowCashflowActionExecute(TVnApp& app);
// The cash-flow table of the current group in the work area (the worksheets' switch box).
void ShowCashFlowTableView(TVnApp& app);
// The table when its layout is ready for it; else the layout's action is queued.
void ShowTableIncomeRowmanagerActionExecute(TVnApp& app);
void ShowTableBalanceRowManagerActionExecute(TVnApp& app);
// The re-create dialog; when confirmed the windows close, the chosen layouts are made again from
// their template with their reference values, and the company list is queued.
void ReCreateRowManagerActionExecute(TVnApp& app, bool& refreshAfterCompanyList);
// Hidden always; enabled while a group document is current.
TVnActionState ReCreateRowManagerActionUpdate(TVnApp& app);
void ShowTableNotesActionExecute(TVnApp& app);
void ShowTableCashFlowActionExecute(TVnApp& app);
void ShowNotesActionExecute(TVnApp& app);
// "Ta bort företagets noter": removes all notes of a chosen company.
void RemoveCompanyNotesActionExecute(TVnApp& app);
// Hidden always; enabled while a document is current.
TVnActionState ShowNotesActionUpdate(TVnApp& app);
void ValidationActionExecute(TVnApp& app);

// Attaches the handlers above to the data module's actions by their handler names.
void WireGroupCommandHandlers(TVnResourceDataModule& module);
