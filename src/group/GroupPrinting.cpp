/*
 * Passes print requests of the group model to the installed set of printers. A request whose
 * printer is not set does nothing and tells the caller nothing.
 */
#include "group/GroupPrinting.h"

#include "group/VnAvsIndDoc.h"

namespace {
TGroupPrinters& Printers()
{
    static TGroupPrinters printers;
    return printers;
}
} // namespace

TGroupPrinters SetGroupPrinters(TGroupPrinters printers)
{
    // The whole set is replaced, so a printer left out of the new one is no longer set.
    TGroupPrinters previous = std::move(Printers());
    Printers() = std::move(printers);
    return previous;
}

void PrintCurrencyTable(const TCurrencyTranslationForm& table, int copies, bool preview)
{
    if (Printers().CurrencyTable)
        Printers().CurrencyTable(table, copies, preview);
}

void PrintCompanyList(TCompanyList& list, int mode, int copies)
{
    if (Printers().CompanyList)
        Printers().CompanyList(list, mode, copies);
}

void PrintLayoutPages(TVnRowManager& layout, int mode, int count)
{
    if (Printers().LayoutPages)
        Printers().LayoutPages(layout, mode, count);
}

void PrintRowLayout(TVnAvsIndDoc& document, int mode, int count)
{
    // Documents print through their layout, so they share the LayoutPages printer.
    PrintLayoutPages(document.Layout(), mode, count);
}

void PreviewRowLayout(TVnAvsIndDoc& document)
{
    PrintRowLayout(document, 0, 1);
}

void PreviewCompanyList(TCompanyList& list)
{
    // A preview is the ordinary print call with mode 0 and one copy.
    PrintCompanyList(list, 0, 1);
}

void PreviewAcquisitionDebugPrint(TAcquisitionModule& module)
{
    if (Printers().AcquisitionDebug)
        Printers().AcquisitionDebug(module);
}
