#pragma once

#include <QString>
#include <functional>
#include <vector>

class IGroupRoot;
class TJuridicalPerson;
class TRMRow;
class TSortedAccountList;
class TStorageMetaData;
class TVnRowManager;

// A row of a sub-group that the group's layouts cannot take: its caption, its amount and its
// layout (1 income statement, 0 balance sheet).
struct TImportSubGroupError
{
    QString Caption;
    double Amount = 0;
    quint8 Layout = 0;
};
using TImportSubGroupErrors = std::vector<TImportSubGroupError>;

// The windows library shows the rows that could not be transferred; until it is installed they
// are only logged.
using TSubGroupErrorDisplay = std::function<void(const TImportSubGroupErrors& errors)>;
TSubGroupErrorDisplay SetSubGroupErrorDisplay(TSubGroupErrorDisplay display);

// One import or update of a sub-group company: the sub-group document (source) and the current
// group (target), with the rows that could not be transferred.
class TImportSubGroup
{
public:
    TImportSubGroup(IGroupRoot& source, IGroupRoot& target) : m_source(source), m_target(target) {}

    // Adds the sub-group's parent company as a company of the group ("UK", share 100) with the
    // sub-group's totals and notes. False, after its message, when the source has no parent, no
    // acquisition date is given in a K3 group, or the company id is in the group already.
    bool ImportCompany(const QString& sourceFileName, int addOption, const QString& acquisitionDate, bool reportInK3);
    // Takes the sub-group's totals and notes into the group's company with that id.
    bool UpdateCompany(const QString& companyId);
    // The totals per saldo row into the company's row accounts; rows without counterpart and
    // with an amount become errors, which are shown.
    void TransferBalances(TJuridicalPerson& company);
    // The sub-group's sum notes into the group's yearbook notes.
    bool MergeNotes();

    const TImportSubGroupErrors& Errors() const { return m_errors; }

private:
    bool TakeAcquisitionDate(TJuridicalPerson& sourceParent, const QString& given);
    void TransferLayout(TVnRowManager* source, TVnRowManager* target, quint8 layoutKind,
                        TSortedAccountList& accounts, bool incomeLayout);

    IGroupRoot& m_source;
    IGroupRoot& m_target;
    TImportSubGroupErrors m_errors;
};

// Whether a group file may come in as a sub-group, from its open status and metadata: only an
// open status of 0, 3 or 5, a "FileVersion" from "2001.1" on and the K3 setting of the current
// group. Each refusal shows its message (203 for an older file, the K3 warnings).
bool SubGroupFileAccepted(const QString& fileName, int status, const TStorageMetaData& metaData, bool targetK3);

// After companies came in: the acquisition rows are recalculated and the cash-flow table rebuilt.
void RecalculateGroupAfterImport(IGroupRoot& target);

// The group file's metadata say it follows K3 ("AccSetting" "K3").
bool IsSubGroupK3File(const QString& fileName);

// Imports a group file as a sub-group into the current group document: the file is opened as a
// second document for the import and always closed again. True when the company came in.
bool ImportSubGroupFromFile(const QString& fileName, bool fromWizard, int addOption, const QString& acquisitionDate,
                            bool reportInK3);
// Updates the sub-group company with that id from an opened sub-group document; false when the
// source has no parent company or the group has no such company.
bool UpdateSubGroupCompany(IGroupRoot& source, IGroupRoot& target, bool allRows, const QString& companyId);
// Opens the group file as a second document, updates the company from it and closes it again.
bool UpdateSubGroupCompanyFromFile(const QString& fileName, IGroupRoot& target, const QString& companyId);
