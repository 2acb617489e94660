#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class IGroupRoot;
class TAccountClass;
class TJuridicalPerson;

// Field types a line of the text file can be given.
namespace textfield {
extern const QString kCompanyName;       // "Företagsnamn"
extern const QString kClientNumber;      // "Klientnummer"
extern const QString kZipCode;           // "Postnummer"
extern const QString kCity;              // "Stad"
extern const QString kZipCodeCity;       // "Postnummer, stad"
extern const QString kTelephone;         // "Telefonnummer"
extern const QString kMobilePhone;       // "Mobiltelefonnummer"
extern const QString kContactPerson;     // "Kontaktperson"
extern const QString kEMail;             // "E-post"
extern const QString kFinancialYear;     // "Räkenskapsår"
extern const QString kShortName;         // "Kort företagsnamn"
extern const QString kMemoLine;          // "Anteckningsrad *"
extern const QString kNumberNameAmount;  // "Kontonr, namn, belopp *"
extern const QString kNumberName;        // "Kontonr, namn *"
extern const QString kNumberAmount;      // "Kontonr, belopp *"
extern const QString kNumber;            // "Kontonr *"
extern const QString kName;              // "Kontonamn *"
extern const QString kAmount;            // "Belopp *"
// Prefixes of the layout-row entries of row mode.
extern const QString kIncomeRowPrefix;   // "RR "
extern const QString kBalanceRowPrefix;  // "BR "
} // namespace textfield

// Entries of the automatic formattings.
namespace textformat {
extern const QString kNone;           // "Ingen formatering"
extern const QString kClosestAll;     // "Närmast lika (alla rader)"
extern const QString kClosestBalance; // "Närmast lika (balansrader)"
extern const QString kClosestResult;  // "Närmast lika (resultatrader)"
extern const QString kClosestFlags;   // "Närmast lika (med flaggor)"
extern const QString kOneLine;        // "1 rad: Kontonr, namn, belopp"
extern const QString kThreeLines;     // "3 rader: Kontonr, namn, belopp"
extern const QString kAllMemo;        // "Alla rader som anteckningar"
} // namespace textformat

// One line of the file: its columns (three, or four when the line has a fourth field) and the
// field type attached to it (empty for none).
struct TTextImportLine
{
    QStringList Columns;
    QString FieldType;
};

// The text import of company accounts without its window: the file split into lines, the
// company chosen, the field types attached to lines (by hand or by an automatic formatting) and
// the import that writes them into the company. The dialog shows this state and forwards its
// user's choices here.
class TTextImport
{
public:
    explicit TTextImport(IGroupRoot* root);
    ~TTextImport();

    // ---- options ----
    QChar Separator() const { return m_separator; }
    void SetSeparator(QChar separator) { m_separator = separator; }
    bool SkipFirstColumn = false;
    bool Oem = false;
    bool EmptyStringAsZero = false;
    bool ClearAccountList = true;

    // ---- companies: entry 0 none, 1 the parent, n >= 2 the (n-1)-th subsidiary ----
    QStringList CompanyEntries() const;
    int CompanyEntry() const { return m_companyEntry; }
    // Chooses the company, clears every field type and sets the field list again.
    void SetCompanyEntry(int entry);
    TJuridicalPerson* Company() const;
    bool CompanyChosen() const { return m_companyEntry > 0 && Company(); }
    // The chosen company's accounts are held per layout row.
    bool RowMode() const;

    // ---- the file ----
    const QString& Path() const { return m_path; }
    // Reads the file and splits it; a file that cannot be read shows message 10234 and leaves no
    // lines. Every field type is cleared and the field list set again. False when unreadable.
    bool LoadTextFile(const QString& path);
    // Splits the read lines again with the present options (separator, skip).
    void SplitLines();
    int LineCount() const { return int(m_lines.size()); }
    const TTextImportLine& Line(int index) const { return m_lines[size_t(index)]; }
    bool HasFourthColumn() const;

    // ---- field types ----
    // The field list in its sorted order: the company entries and, by mode, the layout-row or
    // the account entries; entries attached to lines (without "*") are left out.
    const QStringList& AvailableFields() const { return m_available; }
    void FillAvailableFields();
    bool CanAddFieldType(int line, const QString& entry) const;
    // Attaches the entry to the line; an entry without "*" leaves the field list. False when
    // CanAddFieldType refuses.
    bool AddFieldType(int line, const QString& entry);
    // Takes the line's type off and puts it back into the list (unless it has "*").
    void RemoveFieldType(int line);
    void ClearFieldTypes();
    int TypedLineCount() const;
    // Import is possible: a company is chosen and a line has a type.
    bool CanImport() const { return CompanyChosen() && TypedLineCount() > 0; }

    // ---- automatic formattings ----
    QStringList AutoFormats() const;
    QString DefaultAutoFormat() const;
    // Clears the field types and attaches them by the formatting; shows message 146 when nothing
    // was formatted and message 148 for closest matches that are uncertain or impossible.
    // Returns the number of lines formatted.
    int AutoFormat(const QString& format);

    // ---- numbers, by the empty-text option ----
    QString NormalizeNumberText(const QString& text) const;
    bool IsIntegerText(const QString& text) const;
    bool IsNumberText(const QString& text) const;

    // Writes the typed lines into the chosen company inside one group update. False when no
    // company is chosen.
    bool Import();

private:
    struct TSaldoEntry
    {
        QString Caption;
        QString RowGuid;
    };
    class TPending;

    void InsertAvailable(const QString& entry);
    void CollectSaldoRows();
    int FormatClosest(const QString& format, QStringList& uncertain);
    int FormatAccounts(const QString& format);
    void ImportLine(const TTextImportLine& line, TPending& pending);
    void ImportRowLine(const TTextImportLine& line);
    void ImportCompanyField(const TTextImportLine& line);
    void FinishAccount(TPending& pending);
    const TSaldoEntry* FindSaldoRow(const QString& fieldType, int& position) const;

    IGroupRoot* m_root;
    QChar m_separator = u'\t';
    int m_companyEntry = 0;
    QString m_path;
    QStringList m_rawLines;
    std::vector<TTextImportLine> m_lines;
    QStringList m_available;
    std::vector<TSaldoEntry> m_saldoRows;
    int m_incomeRowCount = 0;
};
