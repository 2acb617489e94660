#pragma once

#include "group/VnRowManager.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class IGroupRoot;
class TSortedAccountList;

using TBackupCell = TVnCellBackup;

// What the user attached to one layout row, kept by its GUID across a rebuild of the layout.
struct TBackupRow
{
    QString Guid;
    qint32 FmRowId = -1;
    QStringList Intervals[2];
    bool InTable = false;
    std::vector<TBackupCell> GroupCells;
    std::vector<TBackupCell> TotalCells;
};

// A layout's rows, worksheet cells and the account lists of the companies placed on it, taken
// before the layout's rows are replaced and set back afterwards on the rows that kept their GUID.
// Taking the backup empties the worksheet's group and total parts.
class TBackupManager
{
public:
    TBackupManager(IGroupRoot& root, TVnRowManager& layout);
    ~TBackupManager();
    TBackupManager(const TBackupManager&) = delete;
    TBackupManager& operator=(const TBackupManager&) = delete;

    // Sets back the account lists (by position) and, on each row found by GUID, its acquisition
    // link, its intervals and its worksheet cells. Rows no longer there lose their backup.
    void Restore();

private:
    void RestoreAccounts();

    IGroupRoot& m_root;
    TVnRowManager& m_layout;
    std::vector<TBackupRow> m_rows;
    std::unique_ptr<TSortedAccountList> m_parentAccounts;
    std::vector<std::unique_ptr<TSortedAccountList>> m_ownedAccounts;
};
