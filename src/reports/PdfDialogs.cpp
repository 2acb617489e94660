/*
 * Keeps one process-wide pointer to the installed dialogs and forwards the two dialog calls to it,
 * answering false when the settings or the dialogs are missing.
 */
#include "reports/PdfDialogs.h"

namespace {

// Returns a reference, so the setter and the readers share one slot.
IPdfDialogs*& Installed()
{
    static IPdfDialogs* dialogs = nullptr;
    return dialogs;
}

} // namespace

void SetPdfDialogs(IPdfDialogs* dialogs)
{
    Installed() = dialogs;
}

IPdfDialogs* GetPdfDialogs()
{
    return Installed();
}

bool ExecuteSavePdfDialog(TPdfExportSettings* settings, const QString& initialFolder, bool showPostActions)
{
    return settings && Installed() && Installed()->ExecuteSavePdfDialog(*settings, initialFolder, showPostActions);
}

bool ExecutePdfSettingsDialog(TPdfExportSettings* settings, bool showPostActions)
{
    return settings && Installed() && Installed()->ExecutePdfSettingsDialog(*settings, showPostActions);
}
