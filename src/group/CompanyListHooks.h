#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IGroupRoot;
class TCompanyList;
class TJuridicalPerson;
class TSrListCollection;
struct TbcNewPeriodRec;

// What the company list and the new-group wizard use of the company-file import and the company
// data dialog, which live in a higher library that installs them at start-up. Until then the
// callers below answer as a failed read, an empty list and a cancelled dialog.

// Options of ReadCompanyFile.
enum TReadCompanyOption : uint8_t {
    kReadNewCompany = 1, // a new company: client number, address, accounts and chart type
    kReadAddress = 2,    // an update takes the street address, postal code and city
    kReadAccounts = 4,   // an update takes the chart type and the accounts
};

// Reads a company's identity and accounts from an SIE or text file into `company`; false when the
// file was not read (the reader has told the user why).
using TReadCompanyFileHook = std::function<bool(const QString& fileName, TJuridicalPerson& company, uint8_t options)>;
// The SIE files of a folder with their header facts; `pattern` is the folder followed by a file mask.
using TListSieFilesHook = std::function<std::unique_ptr<TSrListCollection>(const QString& pattern)>;
// Shows and edits a company in the company data dialog; true when the user saved it.
using TShowCompanyDataDialogHook = std::function<bool(TJuridicalPerson& company, IGroupRoot* root)>;

// Imports a group file as a sub-group of the current group document (file, from the wizard, the
// company list's add option, acquisition date, report in K3); false when nothing came in.
using TImportSubGroupHook = std::function<bool(const QString& fileName, bool fromWizard, int addOption,
                                               const QString& acquisitionDate, bool reportInK3)>;
// Fills the new-period record of a group document: with `ask` the new-year wizard asks the user,
// otherwise the record is filled from `periodText` (a period when `periodGiven`). Answers the kind
// (0 cancelled, 1 new financial year, 2 new period).
using TNewPeriodHook = std::function<int(TbcNewPeriodRec& record, IGroupRoot& root, bool ask, bool periodGiven,
                                         const QString& periodText)>;

// Each setter returns the hook it replaces.
TImportSubGroupHook SetImportSubGroupHook(TImportSubGroupHook hook);
TNewPeriodHook SetNewPeriodHook(TNewPeriodHook hook);
TReadCompanyFileHook SetReadCompanyFileHook(TReadCompanyFileHook hook);
TListSieFilesHook SetListSieFilesHook(TListSieFilesHook hook);
TShowCompanyDataDialogHook SetShowCompanyDataDialogHook(TShowCompanyDataDialogHook hook);

bool ReadCompanyFile(const QString& fileName, TJuridicalPerson& company, uint8_t options);
// Never nullptr.
std::unique_ptr<TSrListCollection> ListSieFiles(const QString& pattern);
bool ShowCompanyDataDialog(TJuridicalPerson& company, IGroupRoot* root);
// False (nothing imported) and 0 (cancelled) while no hook is installed.
bool ImportSubGroupFile(const QString& fileName, bool fromWizard, int addOption, const QString& acquisitionDate,
                        bool reportInK3);
int AskNewPeriodRecord(TbcNewPeriodRec& record, IGroupRoot& root, bool ask, bool periodGiven,
                       const QString& periodText);

// The client register's bureau file store as the new-group wizard lists it: whether the program is
// connected to it, and its documents matching a pattern ("*.bks") for an organisation number and
// a period filter (year * 100 + month; empty and 0 for any).
struct TWizardBureauDocument
{
    QString Path;
    QString Name;
    QString FinancialYear;
    QString OrgNo;
};
struct TWizardBureauFiles
{
    std::function<bool()> Connected;
    std::function<std::vector<TWizardBureauDocument>(const QString& pattern, const QString& orgNo, int periodFilter)>
        List;
};
// Returns the files it replaces.
TWizardBureauFiles SetWizardBureauFiles(TWizardBureauFiles files);
const TWizardBureauFiles& WizardBureauFiles();

// A subsidiary of the new-group wizard as the K3 date check sees it.
struct TK3DateEntry
{
    QString AcquisitionDate; // "yyyy-mm-dd"; empty when none
    bool K3 = false;
};

// The K3 prompts and checks of acquisition dates and the steps of the acquisition module that the
// company list and the new-group wizard call. The library that builds them installs one object;
// until then a K3 group cannot take a subsidiary whose K3 data must be asked, nor its K3 settings.
class IGroupK3Handler
{
public:
    virtual ~IGroupK3Handler() = default;

    // An input box for an acquisition date: its ISO text, empty when none was given.
    virtual QString AskAcquisitionDate(const QString& caption, const QString& defaultDate) = 0;
    // Asks until a date is given; false when the user gives up.
    virtual bool RequireAcquisitionDate(const QString& caption, QString& date) = 0;
    // The acquisition dates of the subsidiaries, with `edited` (may be nullptr) in place of the
    // subsidiary with its id, follow the K3 rules; true outside a K3 group.
    virtual bool CheckK3Dates(TCompanyList& list, TJuridicalPerson* edited, bool interactive) = 0;
    virtual bool CheckGroupK3Dates(TCompanyList& list, bool interactive) = 0;
    // Switches the group and its subsidiaries to K3; false when the user cancels.
    virtual bool SwitchGroupToK3(TCompanyList& list, const QString& caption) = 0;
    // The wizard's subsidiaries: none without K3 acquired after one with K3.
    virtual bool CheckWizardK3Dates(const std::vector<TK3DateEntry>& entries, bool showMessage) = 0;

    // The acquisition module of the document: K3 applied to a company's forms, and the module
    // brought in line with the companies.
    virtual void ApplyK3ToCompany(IGroupRoot& root, TJuridicalPerson& company) = 0;
    virtual void SynchronizeAcquisition(IGroupRoot& root) = 0;
};

// Installs the handler (nullptr removes it); the caller keeps ownership.
void SetGroupK3Handler(IGroupK3Handler* handler);
IGroupK3Handler* GroupK3Handler();
