#pragma once

#include "group/ConsolidatedDataXml.h"
#include "platform/Exception.h"

#include <QIODevice>
#include <QString>
#include <cstdint>

class IGroupRoot;
class TCompanyList;
class TJuridicalPerson;
class TSortedAccountList;

// Figures moving between a group and consolidated data: the group writes its own (so that its file
// can be a company of a higher group), and a company is updated from its year-end or sub-group
// file.

// A company file that cannot be used: the text names the file and the reason.
VN_DECLARE_EXCEPTION(EConsolidatedDataError, Exception);

// The fixed row GUIDs the exchange relies on: the year-result row of income statements, the
// year-result row of balance sheets and the translation-reserve row.
extern const QString kConsolidatedIncomeResultGuid;  // "SUM{C9C70D4D-1DCC-4718-9676-A973F21CC194}"
extern const QString kConsolidatedBalanceResultGuid; // "{22CCADC9-BFCF-4149-9EB9-2D9674FD7ACB}"

// The checksum kept of consolidated data: the CRC-32 register over the bytes without its final
// inversion (the standard CRC-32 with every bit flipped).
std::uint32_t ConsolidatedStampOf(QIODevice& stream);
std::uint32_t ConsolidatedStampOf(const QByteArray& bytes);

// The group's own consolidated-data document, and the document a company file is read into.
class TVnConsolidatedDataXml : public TConsolidatedDataXml
{
    VN_REFLECTABLE
    // Reads as the mapper does, then keeps the stamp of the whole stream.
    void LoadFromStream(QIODevice& stream) override;

    // The company file read from.
    const QString& SourceFile() const { return m_sourceFile; }
    void SetSourceFile(const QString& value) { m_sourceFile = value; }
    // The stamp of the last stream read.
    std::uint32_t Crc() const { return m_crc; }
    // "ddmmyyyy-ddmmyyyy" of the financial year whose values were taken.
    const QString& PeriodText() const { return m_periodText; }
    void SetPeriodText(const QString& value) { m_periodText = value; }

    // Rebuilds both statement layouts of the root from the document's row trees, keeping what
    // the user attached to the rows that keep their GUID (placement intervals, the acquisition
    // link, worksheet cells and their notes). Nothing happens without a root.
    void RebuildLayouts(IGroupRoot* root);

private:
    QString m_sourceFile;
    std::uint32_t m_crc = 0;
    QString m_periodText;
};

// Writes the group's consolidated data: the parent's identity, the group year, the layout rows
// with their group totals and reference values. Writes nothing without a root or parent company.
void WriteGroupConsolidatedData(IGroupRoot* root, QIODevice& stream);

// Reads the company file named by the document's source file into the document and into
// `accounts` (a new, empty list): one row-mode account per value row. With RebuildLayouts the
// group's layouts take the file's rows. False when there is no root or the user declines a file
// without rows; EConsolidatedDataError for a file that cannot be used (nothing is changed then).
bool ReadCompanyConsolidatedData(TJuridicalPerson& company, TSortedAccountList& accounts, bool rebuildLayouts,
                                 TVnConsolidatedDataXml& document);

// Re-reads a company from its ConsolidatedFile: identity, accounts (keeping the rate kinds set on
// accounts that still exist), notes, and for the parent company the layouts. False when declined;
// the errors of ReadCompanyConsolidatedData reach the caller with the company unchanged.
bool UpdateCompanyFromFile(TJuridicalPerson& company);

// The company's file is newer than at the last update and holds other consolidated data.
bool ReadConsolidatedEntry(const TJuridicalPerson& company);

// Updates the companies whose files changed: the parent (IncludeParent) and the companies it owns
// directly (IncludeChildren). With Force every one is updated without a question; otherwise the
// user is asked once, before the first changed company, through the group question hook.
void UpdateChangedCompanies(TCompanyList& companies, bool force, bool includeChildren, bool includeParent);

// What follows the opening of a group file: while the setting "More"/"CheckFileUpdatesOnStartup"
// is on, the parent and the companies it owns are updated from their changed files after one
// question (UpdateChangedCompanies without Force). The errors of a file that cannot be used reach
// the caller, which shows them.
void CheckCompanyFileUpdates(IGroupRoot& root);

// The new list takes the old one's currency, sorted flag and translation difference (when
// CopyListSettings), and each of its accounts whose id the old list has takes that rate kind.
void CopyAccountSettings(const TSortedAccountList& oldAccounts, TSortedAccountList& newAccounts,
                         bool copyListSettings);
