#pragma once

#include "shell/VnCommandHandlers.h"

class TVnApp;
class TVnResourceDataModule;

// The print, preview, export, import and send commands of the file menu, the toolbar and the
// "send to" menu.

// Print and preview act on the active window by its document type; nothing happens without one.
void PrintActionExecute(TVnApp& app);
void PreviewActionExecute(TVnApp& app);
TVnActionState PrintActionUpdate(TVnApp& app);
// Never checked.
TVnActionState PreviewActionUpdate(TVnApp& app);
// The print selection dialog of the group document.
void PrintDlgActionExecute(TVnApp& app);
// The active report preview exports itself.
void PSExportActionExecute(TVnApp& app);
TVnActionState PSExportActionUpdate(TVnApp& app);
// Saves and closes the group file, mails it to the parent company and opens it again.
void PostProjectFileActionExecute(TVnApp& app);
// The two send commands: a group document, e-mail switched on and a mail sender installed.
TVnActionState SendActionUpdate(TVnApp& app);
// The PDF content dialog, with or without mailing the file.
void PdfContentActionExecute(TVnApp& app, bool email);
TVnActionState PDFActionUpdate(TVnApp& app);

// Attaches the handlers above, and those of the import and export commands that wait for their
// dialogs, by their handler names.
void WirePrintHandlers(TVnResourceDataModule& module);
