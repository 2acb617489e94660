#include "import/ui/ImportUiLibrary.h"

#include "System/Base/ui/InputDlg.h"
#include "System/Base/ui/ScreenCursor.h"
#include "System/Base/ui/ShowMemoForm.h"
#include "group/CompanyListHooks.h"
#include "import/ImportPrompts.h"
#include "import/NewPeriod.h"
#include "import/VnConvert.h"
#include "import/ui/ConvertYearForm.h"
#include "import/ui/ImportSubGroupForm.h"
#include "import/ui/ShowCompanyDataForm.h"
#include "reports/group/GroupPrintTree.h"

void RegisterImportUi()
{
    TImportPrompts prompts;
    prompts.AskText = [](const QString& caption, const QString& prompt, int maxLength, QString& value) {
        return InputDialog(caption, prompt, value, 0, [](QString& text) { return !text.trimmed().isEmpty(); }, 0,
                           maxLength);
    };
    prompts.ShowBusy = [] { PushScreenCursor(Qt::WaitCursor); };
    prompts.RestoreBusy = [] { PopScreenCursor(); };
    SetImportPrompts(std::move(prompts));
    // The company list opens the company data dialog for a new company, "Vis..." and after an
    // import whose accounts do not balance.
    SetShowCompanyDataDialogHook(
        [](TJuridicalPerson& company, IGroupRoot* root) { return RunCompanyDataDialog(company, root); });
    RegisterImportSubGroupForm();
    // The group root asks for its next financial year or period.
    SetNewPeriodHook([](TbcNewPeriodRec& record, IGroupRoot& root, bool ask, bool periodGiven, const QString& text) {
        return ask ? AskNewPeriod(record, root) : PrepareNewPeriod(record, root, periodGiven, text);
    });
    // The print tree's basic-data and accounts entries print through a hidden dialog.
    TGroupPrintTreePrinters printers = SetGroupPrintTreePrinters({});
    printers.CompanyData = [](TJuridicalPerson& company, int basicCopies, int accountCopies, bool preview) {
        PrintCompanyData(company, basicCopies, accountCopies, preview);
    };
    SetGroupPrintTreePrinters(std::move(printers));
    // The accounts an old group file could not carry to the current layouts.
    SetConversionReportHandler([](const QString& caption, const QString& header, const QString& text) {
        ShowMemoDialog(caption, header, text);
    });
}
