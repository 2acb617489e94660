/*
 * Attaches the two field-note commands to the data module. When an action fires, the application
 * is looked up, and the document type of the active monitor's engine decides whether the note
 * belongs to a form field or to a table cell. The execute and enable functions test the same
 * types, so a new document type must be added to both.
 */
#include "shell/VnFieldNoteHandlers.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "framework/ProtoWindowManager.h"
#include "framework/ui/AllFieldNotesForm.h"
#include "framework/ui/ProtoMonitor.h"
#include "group/VnRoot.h"
#include "shell/VnActions.h"
#include "shell/VnApp.h"
#include "shell/VnResourceDataModule.h"
#include "tables/TableFieldNote.h"
#include "tables/VnTableDoc.h"

#include <QApplication>

namespace {

constexpr int kNoteDataEntryFormType = 7;

// Gives null when there is no window manager or active monitor, or when the monitor's group is not
// an engine.
TProtoEngine* ActiveEngine(TVnApp& app)
{
    TProtoWindowManager* wm = app.WindowManager();
    TProtoMonitor* monitor = wm ? wm->ActiveMonitor() : nullptr;
    return monitor ? dynamic_cast<TProtoEngine*>(monitor->Group()) : nullptr;
}

int ActiveType(TVnApp& app)
{
    TProtoEngine* engine = ActiveEngine(app);
    // 0 stands for no active engine.
    return engine ? engine->DocType() : 0;
}

void FieldNoteActionExecute(TVnApp& app)
{
    const int type = ActiveType(app);
    if (type == kNoteDataEntryFormType) {
        DcRequestFieldNote();
    } else if (type == kDocTypeBalanceTable || type == kDocTypeIncomeTable) {
        // The type alone does not give access to the table, so the engine is still cast, and a
        // failed cast leaves the command without effect.
        if (auto* table = dynamic_cast<TVnTableDoc*>(ActiveEngine(app)))
            table->EditFieldNote();
    }
}

bool FieldNoteActionEnabled(TVnApp& app)
{
    const int type = ActiveType(app);
    // An open root is required besides a fitting document type.
    return app.CurrentRoot() &&
           (type == kNoteDataEntryFormType || type == kDocTypeBalanceTable || type == kDocTypeIncomeTable);
}

void ShowAllFieldNotesActionExecute(TVnApp& app)
{
    TProtoRoot* root = app.CurrentRoot();
    if (!root)
        return;
    auto* group = dynamic_cast<TVnRoot*>(root);
    ShowAllFieldNotes(QApplication::activeWindow(), root->StorageUnit(), GetTableFieldNotes(group));
    // The worksheet shows the marks of the notes that were changed or deleted.
    if (auto* table = dynamic_cast<TVnTableDoc*>(ActiveEngine(app)))
        table->Request(kTableRequestRefresh);
}

// Builds both handler names from one stem: "FieldNoteAction" gives "FieldNoteActionExecute" and
// "FieldNoteActionUpdate".
void Wire(TVnResourceDataModule& module, const QString& handler, std::function<void(TVnApp&)> execute,
          std::function<bool(TVnApp&)> enabled)
{
    module.SetExecuteHandler(handler + QStringLiteral("Execute"), [execute = std::move(execute)](TVnAction&) {
        if (TVnApp* app = CurrentVnApp())
            execute(*app);
    });
    module.SetUpdateHandler(handler + QStringLiteral("Update"), [enabled = std::move(enabled)](TVnAction& sender) {
        TVnApp* app = CurrentVnApp();
        // The test runs only when an application exists; without one the action is disabled.
        sender.setEnabled(app && enabled(*app));
    });
}

} // namespace

void WireFieldNoteHandlers(TVnResourceDataModule& module)
{
    Wire(module, QStringLiteral("FieldNoteAction"), FieldNoteActionExecute, FieldNoteActionEnabled);
    Wire(module, QStringLiteral("ShowAllFieldNotesAction"), ShowAllFieldNotesActionExecute,
         [](TVnApp& app) { return app.CurrentRoot() != nullptr; });
}
