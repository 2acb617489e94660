/*
 * Carries what is attached to layout rows, and the companies' account lists, across a replacement
 * of the rows. The constructor must run while the old rows still exist, and Restore once the new
 * ones are in place. Rows are matched by GUID, owned companies by their position.
 */
#include "group/LayoutBackup.h"

#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/SortedAccountList.h"
#include "platform/Log.h"

#include <QHash>

TBackupManager::TBackupManager(IGroupRoot& root, TVnRowManager& layout) : m_root(root), m_layout(layout)
{
    if (TJuridicalPerson* parent = root.ParentCompany()) {
        m_parentAccounts = parent->CopyAccounts();
        for (TJuridicalPerson* company : root.OwnedCompanies())
            m_ownedAccounts.push_back(company->CopyAccounts());
    }
    IVnGridManager* grid = layout.GridManager();
    layout.ForEachRow([&](TRMRow* row) {
        auto* vnRow = dynamic_cast<TVnRMRow*>(row);
        if (!vnRow || vnRow->IsPlacementRow() || row == layout.Root())
            return;
        TBackupRow backup;
        backup.Guid = row->GUID();
        backup.FmRowId = vnRow->FmRowId();
        // A row with fewer than two interval sets leaves the rest empty, which Restore skips.
        for (int set = 0; set < 2 && set < row->IntervalSetCount(); ++set)
            backup.Intervals[set] = row->GetIntervalSet(set);
        const int tableIndex = layout.TableIndexOfRow(row);
        if (grid && tableIndex >= 0) {
            backup.InTable = true;
            grid->TakeRowCells(tableIndex, backup.GroupCells, backup.TotalCells);
        }
        m_rows.push_back(std::move(backup));
    });
    // Only after the loop, since clearing earlier would empty cells not yet taken.
    if (grid)
        grid->ClearGroupAndTotalParts();
}

TBackupManager::~TBackupManager() = default;

void TBackupManager::RestoreAccounts()
{
    // Setting a list back places the company again, now on the new rows.
    if (TJuridicalPerson* parent = m_root.ParentCompany(); parent && m_parentAccounts)
        parent->SetAccounts(*m_parentAccounts);
    // Paired by index, so the owned companies must keep their order between backup and restore;
    // surplus entries on either side are ignored.
    const std::vector<TJuridicalPerson*> owned = m_root.OwnedCompanies();
    for (size_t i = 0; i < owned.size() && i < m_ownedAccounts.size(); ++i)
        owned[i]->SetAccounts(*m_ownedAccounts[i]);
}

void TBackupManager::Restore()
{
    // The first row with a GUID wins, and rows without one are left out, so a backup with an empty
    // GUID finds no row.
    QHash<QString, TRMRow*> rowsByGuid;
    m_layout.ForEachRow([&](TRMRow* row) {
        if (!row->GUID().isEmpty() && !rowsByGuid.contains(row->GUID()))
            rowsByGuid.insert(row->GUID(), row);
    });
    IVnGridManager* grid = m_layout.GridManager();
    for (TBackupRow& backup : m_rows) {
        TRMRow* row = rowsByGuid.value(backup.Guid);
        auto* vnRow = dynamic_cast<TVnRMRow*>(row);
        if (!vnRow || vnRow->IsPlacementRow())
            continue;
        vnRow->SetFmRowId(backup.FmRowId);
        for (int set = 0; set < 2; ++set) {
            // An empty backup leaves the intervals the new row already has.
            if (backup.Intervals[set].isEmpty())
                continue;
            try {
                row->SetAccountIntervals(set, backup.Intervals[set]);
            } catch (const Exception& e) {
                // Another row of the new layout holds these accounts already; the row keeps none.
                vn::LogLine(QStringLiteral("TBackupManager.Restore: %1: %2").arg(backup.Guid, e.Message()));
            }
        }
        // Looked up again because the row may stand elsewhere in the new table.
        const int tableIndex = m_layout.TableIndexOfRow(row);
        if (grid && backup.InTable && tableIndex >= 0)
            grid->RestoreRowCells(tableIndex, backup.GroupCells, backup.TotalCells);
    }
    // The cells may have been handed over, so the row backups are used once; the account copies
    // stay.
    m_rows.clear();
    // Last: placing by account number needs the intervals set back first.
    RestoreAccounts();
}
