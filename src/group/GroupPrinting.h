#pragma once

#include <functional>

class TAcquisitionModule;
class TCompanyList;
class TCurrencyTranslationForm;
class TVnAvsIndDoc;
class TVnRowManager;

// The printouts of the currency table, the company list and a statement layout are report pages,
// which lie above the group model; the group print library installs the printers at start-up.
// Without them nothing is printed. Mode 1 prints, any other mode shows the preview.
struct TGroupPrinters
{
    std::function<void(const TCurrencyTranslationForm& table, int copies, bool preview)> CurrencyTable;
    std::function<void(TCompanyList& list, int mode, int copies)> CompanyList;
    std::function<void(TVnRowManager& layout, int mode, int count)> LayoutPages;
    std::function<void(TAcquisitionModule& module)> AcquisitionDebug;
};
// Installs the printers and returns the previous ones.
TGroupPrinters SetGroupPrinters(TGroupPrinters printers);

// The currency table, copies times.
void PrintCurrencyTable(const TCurrencyTranslationForm& table, int copies, bool preview);
// The company list, copies times.
void PrintCompanyList(TCompanyList& list, int mode, int copies);
// The layout page of a statement layout, count times.
void PrintLayoutPages(TVnRowManager& layout, int mode, int count);

// The layout of a layout document, titled with message 138: count times, printed (mode 1) or
// previewed. The print action passes mode 1 and count 1.
void PrintRowLayout(TVnAvsIndDoc& document, int mode, int count);
void PreviewRowLayout(TVnAvsIndDoc& document);
// The acquisition module's export fields and rows, in the preview.
void PreviewAcquisitionDebugPrint(TAcquisitionModule& module);
// The company list in the preview, once (the menu command).
void PreviewCompanyList(TCompanyList& list);
