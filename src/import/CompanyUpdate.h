#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class IGroupRoot;
class TCompanyList;
class TJuridicalPerson;

// What the update of group companies uses of the client register's document store. The shell
// fills it; while no register is connected (Connected answers false or is missing) every bureau
// path stays unused.
struct TCompanyUpdateBureau
{
    std::function<bool()> Connected;
    // The register's display name.
    std::function<QString()> RegisterName;
    // The documents of a company id matching a pattern ("*.bks") for a year and month (yyyymm).
    std::function<QStringList(const QString& companyId, const QString& pattern, int yearMonth)> FileList;
    // Whether a path lies in the register's document store.
    std::function<bool(const QString& path)> InStore;
    // Logs on and lets the user pick a client document; true with its path.
    std::function<bool(const QString& companyId, const QString& extensions, int yearMonth, QString& path)>
        ChooseDocument;

    bool IsConnected() const { return Connected && Connected(); }
};

// The file kind a file name gives: ".bks" 3 (year-end archive), ".vtr" 0 (group file), else 1.
quint8 FileKindOfName(const QString& fileName);
// When the company was last imported, read from its stored date and time texts by the date rules
// (the time in the long time form); invalid when the date cannot be read.
QDateTime CompanyImportTime(const TJuridicalPerson& company);
// The company's linked company file holds other consolidated data, or its imported file is newer
// than its last import.
bool CompanyFileChanged(const TJuridicalPerson& company);

// The text of " < Välj fil manuellt > ", the file name of a company whose bureau search found
// several files.
extern const QString kChooseFileManually;

// Looks for every company's file for the group's financial year: in the register's store (all
// companies with `bureauForAll`, else those with the bureau flag) or in the local folders. A
// company whose file changed loses its import date and time, so that it counts as changed. False
// when some company's file could not be settled.
bool SearchCompanyFiles(TCompanyList& list, bool bureauForAll, const TCompanyUpdateBureau& bureau);

// Options of the update: 2 the address, 4 the accounts.
inline constexpr quint8 kCompanyUpdateAddress = 2;
inline constexpr quint8 kCompanyUpdateAccounts = 4;
// Updates one company from its linked file or its imported file, by the file kind; false when
// the update failed (a failed year-end or sub-group update ends an update of several).
bool UpdateCompanyFromItsFile(IGroupRoot& root, TJuridicalPerson& company, quint8 options);
