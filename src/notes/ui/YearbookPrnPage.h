#pragma once

#include "reports/group/VnPrnPageBase.h"

#include <vector>

// One line of the yearbook notes view as printed: its tree level, the three columns and whether
// it is a sum note of the rows tree. Unconnected lines come after the rows tree.
struct TYearbookPrintLine
{
    int Level = 0;
    QString Texts[3];
    bool Bold = false;
    bool Unconnected = false;
};

// The printout of what the yearbook notes view shows: the rows tree (or the note list) and then
// the notes connected to no row.
class TYearbookPrnPage : public TVnPrnPageBase
{
public:
    TYearbookPrnPage(TDataProviderRef dataProvider, int viewChoice, std::vector<TYearbookPrintLine> lines);

    void PrintPageHeader(int page) override;
    void PrintPageFooter(int) override {}
    void PrintBody() override;

private:
    void PrintLine(const TYearbookPrintLine& line);
    void PrintHeadings(int first, int second, int third);

    int m_viewChoice;
    std::vector<TYearbookPrintLine> m_lines;
    bool m_inUnconnected = false;
};
