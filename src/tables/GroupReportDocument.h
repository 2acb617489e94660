#pragma once

// A group table shown as a report document (report kind 4 balance-sheet table, 5 income-statement
// table). The report settings command of the main window opens the print settings of its table
// and, once they are accepted, previews the report again.
class IGroupReportDocument
{
public:
    virtual ~IGroupReportDocument() = default;

    static constexpr int kReportKindBalanceTable = 4;
    static constexpr int kReportKindIncomeTable = 5;

    virtual int ReportKind() const = 0;
    // The print settings of the report's group table as the report header shows them.
    virtual QString SettingsText() const = 0;
    // The print settings of the report's group table; true when the user accepted them.
    virtual bool ExecuteTablePrintSettings() = 0;
    virtual void PreviewAgain() = 0;
};
