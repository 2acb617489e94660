#pragma once

#include "reports/ZolReport.h"

#include <QString>
#include <vector>

class IGroupRoot;
class TFieldNote;

// The printed pages of a group document share one look: a left margin of 17 mm and the heading
// block that names the group, its period, the print date and the page number. Descendants print
// their body and call PrintGroupReportHeader from their page header.
class TVnPrnPageBase : public TZolReport
{
public:
    TVnPrnPageBase(TDataProviderRef dataProvider, const QString& name);

    void PrintPageHeader(int page) override;
    void PrintPageFooter(int page) override;
    void PrintBody() override {}

    // The field-note listing on a new page: per note its number, title, items with their sum and
    // comment. Nothing for an empty list.
    void PrintFieldNotes(const std::vector<const TFieldNote*>& notes);

    // The document whose parent company heads the page; the current group document unless set.
    IGroupRoot* GroupRoot() const;
    void SetGroupRoot(IGroupRoot* root) { m_root = root; }

private:
    void PrintFieldNoteItems(const TFieldNote& note);

    IGroupRoot* m_root = nullptr;
};

// A page of another part of the program that carries the group heading without the 17 mm margin.
class TVnPrnPage : public TZolReport
{
public:
    using TZolReport::TZolReport;
};

// Prints the group heading at the current position: the title, then captions and values of the
// parent company's name, its period, the print date and the page number, and the parent's company
// id on a fourth row, which the caller ends. Without a parent company nothing is printed.
void PrintGroupReportHeader(TZolReport& report, const QString& title, IGroupRoot* root);
