/*
 * Walks the sections of a band layout and drives the report through them. PrintSection tests the
 * printout mode, then runs the content once, or once for each row when the section has a loop
 * address. PrintContent puts the report's brackets around the children, which may be sections
 * themselves, so the walk is recursive. A line block instead prints its children between the begin
 * and end of one line.
 */
#include "reports/ForeLayout.h"
#include "reports/ForePrintables.h"
#include "reports/ForestReport.h"
#include "platform/Log.h"

// The section run of band layouts: which sections print in which mode, the loop over the rows of
// a loop address with its sort and filter, the brackets around the content, the order of the
// children and the code hook.

bool TForeCustomSection::ShouldPrint() const
{
    const TForestReport* report = Report();
    // A section with both flags prints in either mode; one with neither flag does not print.
    return report && (((m_flags & kSfDetail) && report->IsDetailMode()) ||
                      ((m_flags & kSfQuick) && report->IsQuickMode()));
}

void TForeCustomSection::PrintSection()
{
    if (!ShouldPrint())
        return;
    if (m_loopAddress->Address())
        PrintLoop();
    else if (FilterAccepts())
        PrintContent();
}

void TForeCustomSection::PrintLoop()
{
    const TDataProviderRef& provider = Report()->DataProvider();
    // Stays outside the try: when opening the section fails, EndSection is not called for it.
    provider->BeginSection(m_loopAddress->Address());
    try {
        if (m_sortOrder != dpsoNoSorting && !m_sortExprEval->GetExpr().isEmpty()) {
            m_sortExprEval->SetDataProvider(provider);
            provider->SortLoop(m_sortExprEval->Evaluator(), m_sortOrder);
        }
        if (!m_filterExprEval->GetExpr().isEmpty()) {
            m_filterExprEval->SetDataProvider(provider);
            provider->FilterLoop(m_filterExprEval->Evaluator());
        }
        while (!provider->LoopEof()) {
            PrintContent();
            provider->LoopNext();
        }
    } catch (...) {
        // The section is closed on the provider whatever failed inside it; the first failure is
        // the one the report sees.
        try {
            provider->EndSection();
        } catch (const std::exception& error) {
            vn::LogLine(QStringLiteral("TForeCustomSection.PrintSection: EndSection after a failure failed: %1")
                            .arg(QString::fromUtf8(error.what())));
        }
        throw;
    }
    // Outside the try as well, so a failure here does not lead to a second EndSection.
    provider->EndSection();
}

bool TForeCustomSection::FilterAccepts()
{
    if (m_filterExprEval->GetExpr().isEmpty())
        return true;
    m_filterExprEval->SetDataProvider(Report()->DataProvider());
    m_filterExprEval->Evaluate();
    // Only a boolean false rejects the section; a filter that yields a number, even 0, lets it
    // print.
    return m_filterExprEval->GetResultType() != ttBoolean || m_filterExprEval->AsBoolean();
}

void TForeCustomSection::PrintContent()
{
    // Report() is not tested here: PrintSection gets this far only after ShouldPrint has found a
    // report.
    TForestReport& report = *Report();
    if (m_noPageBreak)
        report.BeginNoPageBreak();
    if (m_anythingInFields)
        report.BeginAnythingInFields();
    if (m_noEmptyLines)
        report.BeginDontPrintEmptyLines();
    PrintChildren();
    // The hook runs inside the brackets, which then close in reverse order of opening.
    if (!m_codeHook.trimmed().isEmpty())
        report.RunCodeHook(m_codeHook);
    if (m_noEmptyLines)
        report.EndDontPrintEmptyLines();
    if (m_anythingInFields)
        report.EndAnythingInFields();
    if (m_noPageBreak)
        report.EndNoPageBreak();
}

void TForeCustomSection::PrintChildren()
{
    // Merges two lists by Top, which relies on each being sorted already. Printables at 0 and 20
    // with sections at 10 and 20 print as printable 0, section 10, section 20, printable 20.
    const auto& printables = Printables();
    const auto& sections = Sections();
    std::size_t p = 0;
    std::size_t s = 0;
    while (p < printables.size() || s < sections.size()) {
        // A tie goes to the section.
        const bool printableFirst =
            p < printables.size() && (s == sections.size() || printables[p]->Top() < sections[s]->Top());
        if (printableFirst) {
            TForePrintable* printable = printables[p++];
            if (!printable->IsRowItem())
                printable->PrintItem();
        } else {
            sections[s++]->PrintSection();
        }
    }
}

void TForeLineBlock::PrintSection()
{
    TForestReport* report = Report();
    if (!report)
        return;
    report->LineBegin();
    // No merge by Top here: the printables go first, then the sections.
    for (TForePrintable* printable : Printables()) {
        if (!printable->IsRowItem())
            printable->PrintItem();
    }
    for (TForeBand* section : Sections())
        section->PrintSection();
    report->LineEnd();
}
