#pragma once

#include "tables/VnColumn.h"
#include "tables/VnGrid.h"

#include <QString>
#include <memory>
#include <vector>

class TGridManager;
class TJuridicalPerson;
class TVnRoot;
class TVnRowManager;

// The row GUID of the year's result in the new income-statement layout.
extern const QString kConvResultRowGuid;

// One mapped layout row.
struct TVnConvertMappingsHelper
{
    QString OldGuid;
    QString NewGuid;
    int OldIndex = -1;
    int NewIndex = -1;
    bool ResultRow = false;
    QString Caption;
};

// The copies of one old worksheet: its company-sum column, group part and total part.
struct TVnConvertTableCopy
{
    std::unique_ptr<TVnColumn> CompanySum;
    std::unique_ptr<TVnGroupGrid> GroupGrid;
    std::unique_ptr<TVnGrid> TotalGrid;
    int RowCount = 0;
};

// The old tables and the row mappings, for the length of one layout conversion.
struct TVnConvertMappings
{
    TVnConvertTableCopy Income;
    TVnConvertTableCopy Balance;
    std::vector<TVnConvertMappingsHelper> IncomeRows;
    std::vector<TVnConvertMappingsHelper> BalanceRows;
    ~TVnConvertMappings();
};

// Carries an old group file over to the current statement layouts: accounts to the new rows,
// the layouts from the template, the old worksheet values, notes and columns into the new ones.
class TVnLayoutConversion
{
public:
    explicit TVnLayoutConversion(TVnRoot& root) : m_root(root) {}
    // Answers the report of accounts that could not be mapped ("" when all were). Raises when
    // the layout template cannot be read.
    QString Run();
    int TakingOverKind() const { return m_takingOverKind; }

private:
    QString ConvertAccounts();
    void CopyOldTables();
    void MapRows(TVnRowManager* layout, bool income, std::vector<TVnConvertMappingsHelper>& rows);
    void ReadTemplate();
    void AddResultAccounts();
    void TakeOverTotalColumns(TGridManager& income, TGridManager& balance);
    void TakeOverComments(const TVnConvertTableCopy& old, TGridManager& table);
    void AddMissingGroupColumns(TGridManager& income, TGridManager& balance);
    void CopyValues(const TVnConvertTableCopy& old, TGridManager& table, std::vector<TVnConvertMappingsHelper>& rows,
                    bool income);
    void FillResultFromCompanies(TGridManager& income);
    void RecalculateTakingOverKind(TGridManager& table);
    int TranslatedKind(int kind) const { return kind == 1 && m_takingOverKind >= 0 ? m_takingOverKind : kind; }
    std::vector<TJuridicalPerson*> Companies() const;

    TVnRoot& m_root;
    TVnConvertMappings m_mappings;
    int m_takingOverKind = -1;
};
