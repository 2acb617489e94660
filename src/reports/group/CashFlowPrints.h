#pragma once

#include "reports/group/VnPrnPageBase.h"

#include <vector>

class TCfGridManager;
class TVnCashflowRowManager;
class TVnColumn;

// The cash-flow layout on paper: every row's caption, indented by level, headed by the group
// heading; no amounts.
class TPrintCfRowManager : public TVnPrnPageBase
{
public:
    TPrintCfRowManager(TDataProviderRef dataProvider, TVnCashflowRowManager& layout, const QString& title);

    void PrintPageHeader(int page) override;
    void PrintBody() override;
    void PrintPageFooter(int page) override;

private:
    TVnCashflowRowManager& m_layout;
    QString m_title;
};

// The cash-flow table on paper (landscape) under the statement's title: the base, adjustment and
// sum columns, 7 to a column page and 37 rows to a row page, each page with the heading row of
// its columns; heading rows without amounts; then the columns' comments. The captions' column is
// 60 mm, or as wide as its widest caption: a page then takes the columns that still fit beside it.
class TPrintCfGridManager : public TVnPrnPageBase
{
public:
    static constexpr int kColumnWidth = 25;
    static constexpr int kColumnsPerPage = 7;
    static constexpr int kRowsPerPage = 37;
    static constexpr double kCaptionWidth = 60;

    TPrintCfGridManager(TDataProviderRef dataProvider, TCfGridManager& table, const QString& title);

    void PrintPageHeader(int page) override;
    void PrintBody() override;
    // A page the table's rows ran onto by themselves (the words above the table took the room)
    // starts with the heading row of their columns, as the table's own pages do.
    void PrintRunOnHeading(int page) override;

    // Pages of the table body printed: one per row page of each column page.
    int TablePageCount() const { return m_tablePages; }
    // The width (mm) the captions printed in and the columns a page took beside them.
    double CaptionWidth() const { return m_captionWidth; }
    int ColumnsPerPage() const { return m_columnsPerPage; }

private:
    // The captions' width and the columns beside them, measured in the page's fonts.
    void FitCaptions();
    // What each column's heading shows (see the source).
    void NameColumns();
    void PrintHeadingRow(int firstColumn, int count);
    void PrintTableRow(int row, int firstColumn, int count);
    void PrintComments();
    void PrintNotices();

    TCfGridManager& m_table;
    QString m_title;
    std::vector<TVnColumn*> m_columns;
    std::vector<QString> m_captions;
    int m_tablePages = 0;
    // The columns whose rows are printing, once their heading row has its place (first -1
    // before and after).
    int m_runOnFirst = -1;
    int m_runOnCount = 0;
    double m_captionWidth = kCaptionWidth;
    int m_columnsPerPage = kColumnsPerPage;
};

// Prints (mode 1) or previews (any other mode) the layout (Table false) or the table; installed
// as the cash-flow layout's printer.
void PrintCashFlowPages(TVnCashflowRowManager& layout, int mode, int copies, bool table);
