#pragma once

#include <QString>
#include <cstdint>

class QIODevice;
class TBokItemList;
class TJuridicalPerson;

// The header lines of a company file, each at most 80 characters. A later line of the same
// keyword overwrites the field.
struct TSieHeader
{
    static constexpr int kFieldWidth = 80;

    QString ClientNumber;
    QString OrgNo;
    QString StreetAddress;
    QString PostalAddress;
    QString CompanyName;
    QString YearStart; // "ddmmyy" as read
    QString YearEnd;
    QString ChartType;
    // The currency of the books ("#VALUTA"), empty when the file names none.
    QString Currency;
    // Lines that carried a keyword; a file without any (a saved web page) is no company file.
    int KeywordLines = 0;
};

// Options of ReadSieFile: the values of TReadCompanyOption (group/CompanyListHooks.h).
//   1 a new company (taken as 7), 2 the address, 4 the chart type and the accounts.

// Reads an SIE file, or a file of the program's own accounting text format, into the company:
// identity, address, financial year, chart type and accounts, as the options say. False when the
// file cannot be opened or holds no keyword line, the financial year is invalid, the company id
// is refused or the user cancels a question; the company is then left as it was.
bool ReadSieFile(const QString& fileName, TJuridicalPerson& company, uint8_t options);

// Reads every line of the file into the header and the accounts.
void ParseSieFile(QIODevice& file, TSieHeader& header, TBokItemList& items);
// The header, then (option 4) the accounts, then the imported file name, date and time.
bool ApplySieData(const QString& fileName, TBokItemList& items, const TSieHeader& header, uint8_t options,
                  TJuridicalPerson& company);
// Checks the financial year and the company id before anything is written, asks for a missing
// organisation number, then writes identity, type, share, year, chart type, address and client
// number as the options say.
bool ApplySieHeader(const TSieHeader& header, TJuridicalPerson& company, uint8_t options);
// Whether the company may take the id: a new company (option 1) not when the group has it; an
// update when it is the company's own id, or, asked, the id of no other group company.
bool CheckSieCompanyId(const QString& id, const TJuridicalPerson& company, uint8_t options);
