#pragma once

#include <functional>

// What the shared import operation leaves to the application shell.
struct TImportCompaniesShell
{
    // Something was imported: refresh the period notice and queue the company list's display.
    std::function<void()> RefreshPeriodNotice;
    std::function<void()> QueueShowCompanyList;
    // Nothing was imported into a group document made for the import: close all documents and
    // show the start page.
    std::function<void()> CloseAllAndShowStartPage;
};

// The import of companies into the current group document (made when none is open): kind 1
// company files, kind 3 year-end files, both through the import dialog. True when a company was
// imported.
bool ImportCompanies(int kind, const TImportCompaniesShell& shell);

// The text-file import command: the text import dialog for the current group document, then the
// group caption, the period notice and the company list's display, whatever the dialog did.
// Nothing happens without a current document.
void ImportTextActionExecute(const TImportCompaniesShell& shell);
// The command is enabled while a document is current.
bool ImportTextActionEnabled();
