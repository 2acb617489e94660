#pragma once

#include <QChar>
#include <QString>
#include <vector>

class TGridManager;

// What a printout of a group table holds, kept per statement in the settings section
// "PrintSettingsTable" followed by the section letter ("I" income statement, "B" balance sheet).
class TTablePrintOptions
{
public:
    // Reads every key; the kind list takes the kinds of the group columns that hold columns, in
    // group-part order (nothing without a grid manager).
    TTablePrintOptions(int tableKind, TGridManager* gridManager);

    // Writes the options the dialog changes; CompanyId is only read.
    void Save() const;
    QString SectionName() const;

    QChar SectionLetter;
    bool EmptyRows = false;
    bool ElimColumns = false;
    std::vector<int> Kinds;
    QString CompanyId;
    bool Comments = false;
    bool CompanyColumns = true;
    bool CompanySumColumn = true;
    bool EliminateColumns = true;
    bool TotSumColumns = true;
    bool OptColWidth = false;
    bool FieldNotes = true;
};

// The summary of the options shown in the print tree and on the overview page.
QString GetPrintDescription(const TTablePrintOptions& options);
