/*
 * Runs the import commands against the current group document, then brings the caption, the period
 * notice and the company list up to date through the shell's callbacks. A callback left empty is
 * skipped, so a shell may supply just the ones it needs.
 */
#include "import/ui/ImportCompanies.h"

#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "import/ui/ImportSieForm.h"
#include "import/ui/TextImportForm.h"
#include "platform/Log.h"

bool ImportCompanies(int kind, const TImportCompaniesShell& shell)
{
    // This has to be read before GetVnRoot(true), which may make a document; afterwards a fresh
    // document could not be told from one already open.
    const bool hadDocument = GetVnRoot(false) != nullptr;
    IGroupRoot* root = GetVnRoot(true);
    if (!root) {
        vn::LogLine(QStringLiteral("ImportCompanies: no group document could be opened"));
        return false;
    }
    const bool imported = ShowImportDialog(root, kind);
    if (imported) {
        UpdateGroupCaption();
        if (shell.RefreshPeriodNotice)
            shell.RefreshPeriodNotice();
        if (shell.QueueShowCompanyList)
            shell.QueueShowCompanyList();
    } else if (!hadDocument && shell.CloseAllAndShowStartPage) {
        shell.CloseAllAndShowStartPage();
    }
    return imported;
}

void ImportTextActionExecute(const TImportCompaniesShell& shell)
{
    IGroupRoot* root = GetVnRoot(false);
    if (!root)
        return;
    ShowTextImportDialog(root);
    UpdateGroupCaption();
    if (shell.RefreshPeriodNotice)
        shell.RefreshPeriodNotice();
    if (shell.QueueShowCompanyList)
        shell.QueueShowCompanyList();
}

bool ImportTextActionEnabled()
{
    return GetVnRoot(false) != nullptr;
}
