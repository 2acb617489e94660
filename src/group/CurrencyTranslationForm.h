#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

// Why a balance could not be translated into the group currency.
enum class TCurrencyProblem : uint8_t {
    None,
    UnknownCurrency, // the currency is not in the table
    BadUnits,        // the units text does not read as a whole number above 0
    BadRate,         // the rate text does not read as a number
    NoRate,          // the rate is 0 or less
    BadRateKind,     // a rate kind other than 0, 1 or 2
};

// Text for warnings and logs ("the currency is not in the currency table").
QString CurrencyProblemText(TCurrencyProblem problem);

struct TTranslationResult
{
    bool Ok = false;
    double Value = -1.0;
    TCurrencyProblem Problem = TCurrencyProblem::None;
};

// The rate of one currency and rate kind, looked up once and applied to many amounts.
struct TPreparedRate
{
    TTranslationResult Failure; // the answer for every amount when the rate cannot be used
    bool Usable = false;
    bool Identity = false; // the group currency: amounts are taken as they are
    double Rate = 0;
    double Units = 1;

    TTranslationResult Apply(double amount) const;
};

// Rate kinds, numbered as company accounts number them.
enum TRateKind : uint8_t { kRateAverage = 0, kRateClosing = 1, kRateOwn = 2 };

// Reads a rate or units text as stored: blanks and no-break spaces are ignored, and "," or "." is
// the decimal separator, so a table written under any locale reads the same. False when the text
// is empty or not one number.
bool ReadRateText(const QString& text, double& value);

// Whether a rate of one unit of a currency is one the program keeps: a figure from 0,000000001 to
// 1 000 000 000 kroner. No currency comes near either end, and a rate beyond them (a slip of the
// keys, or a damaged file's 1e308) would make every translated figure meaningless or endless. The
// one bound of a rate the user types for a currency and of a rate the group carries.
bool IsHeldRate(double ratePerUnit);

// The group's currency table: the currencies that company balances may be kept in, with three
// rates per currency against the group currency. Rates and units are kept as texts, exactly as
// entered. The dialog that edits it works on the working lists; Commit and Revert move them to and
// from the saved copies.
class TCurrencyTranslationForm
{
public:
    // Creates the lists and loads "Curry.dat" from the program folder (LoadStandardFile).
    TCurrencyTranslationForm();
    // An empty table without loading the standard file (for working copies).
    struct NoStandardFile {};
    explicit TCurrencyTranslationForm(NoStandardFile);

    // Translates `amount` from the currency into the group currency with the rate kind: rate x
    // |amount| / units, with the sign of the amount. The group currency itself translates 1:1.
    TTranslationResult TranslateChecked(const QString& abbreviation, uint8_t rateKind, double amount) const;
    // The same with the documented result: true and `value`, or false (`value` -1.0).
    bool Translate(const QString& abbreviation, uint8_t rateKind, double amount, double& value) const;
    // What TranslateChecked does with any amount of that currency and rate kind.
    TPreparedRate PrepareRate(const QString& abbreviation, uint8_t rateKind) const;
    // Rate of one unit of the currency (rate / units); -1.0 when the currency is not listed, a
    // text does not read, or the rate is 0 or less.
    double GetRatePerUnit(const QString& abbreviation, uint8_t rateKind) const;

    // Group-file payload. Save returns false when the stream raises an error; a disabled table is
    // saved as an empty one. Load returns false for a table that does not read; the table is then
    // disabled and message 10014 is shown.
    bool SaveToStream(QIODevice& stream) const;
    bool LoadFromStream(QIODevice& stream);
    // "Curry.dat" in the program folder.
    static QString StandardFileName();
    bool SaveStandardFile() const;
    bool LoadStandardFile();

    void Assign(const TCurrencyTranslationForm& source);
    void CommitTable();
    void RevertTable();
    bool IsModified() const;

    // Appends a currency with all three rates "1"; false (and nothing changed) when the
    // abbreviation is already listed.
    bool AddCurrency(const QString& name, const QString& abbreviation, int units);
    void EnableTable();
    void DisableTable();

    int Count() const { return int(m_abbreviations.size()); }
    int IndexOf(const QString& abbreviation) const;
    // Rate text of a currency and kind; empty when out of range.
    QString RateText(int index, uint8_t rateKind) const;
    // Stores a rate text of a currency and kind (as entered, after stripping).
    void SetRateText(int index, uint8_t rateKind, const QString& text);

    const QStringList& Names() const { return m_names; }
    const QStringList& Abbreviations() const { return m_abbreviations; }
    const QStringList& Units() const { return m_units; }
    const QStringList& Rates() const { return m_rates; }
    bool Valid() const { return m_valid; }
    // The program version that wrote the table read last, whole; empty before a read.
    const QString& StoredVersion() const { return m_storedVersion; }
    int CurrentIndex() const { return m_currentIndex; }
    void SetCurrentIndex(int index) { m_currentIndex = index; }
    const QString& StripChars() const { return m_stripChars; }

    // The currency the rates translate into. Balances already in it are taken as they are.
    const QString& GroupCurrency() const { return m_groupCurrency; }
    void SetGroupCurrency(const QString& currency) { m_groupCurrency = currency.toUpper(); }
    bool IsGroupCurrency(const QString& currency) const;

    double TestAmount = 0;
    uint8_t TestRateKind = kRateClosing;
    bool ShowHints = true;
    QString HelpTopic;
    QString AddHelpTopic;

private:
    bool ReadTable(QIODevice& stream);
    int RatePosition(int index, uint8_t rateKind) const;

    QStringList m_names, m_abbreviations, m_units, m_rates;
    QStringList m_savedNames, m_savedAbbreviations, m_savedUnits, m_savedRates;
    QString m_stripChars;
    QString m_groupCurrency;
    QString m_storedVersion;
    bool m_valid = false;
    int m_currentIndex = -1;
};
