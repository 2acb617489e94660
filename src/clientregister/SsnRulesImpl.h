/*
 * Declares how each country's identity numbers are checked, rewritten and read behind the common
 * interface. Norway and Denmark inherit one flow: its public methods run the person and
 * organisation checks, then read sex and birth date from fixed positions in the normalised text,
 * while the country classes supply the checks, positions and century tables. Sweden implements the
 * interface by itself, since its two kinds are a short and a long spelling of the same number. The
 * objects do not change after construction, so one instance of each can be shared.
 */
#pragma once

#include "clientregister/SsnRules.h"

// The rule sets behind ISsnRules. Only the manager creates them; tests reach them through it.

// Countries without number rules: every number is invalid and texts pass through unchanged.
class TSsnRulesNoneImpl : public ISsnRules
{
public:
    TSsnRulesNoneImpl(QString countryName, int lcid) : m_countryName(std::move(countryName)), m_lcid(lcid) {}
    QString GetCountryName() const override { return m_countryName; }
    bool IsKindCompatible(int, int) const override { return false; }
    // With no kinds, a loop from 1 to the kind count does nothing and TSsnRules::GetFormatMask
    // answers empty for every kind.
    int GetKindCount() const override { return 0; }
    QString GetFormatMask(int) const override { return {}; }
    int GetMaxLength(int) const override { return 0; }
    bool Normalize(QString&, int, int) const override { return false; }
    bool NormalizeAny(QString&, int, int&) const override { return false; }
    bool IsOrganisationNumber(const QString&, int) const override { return false; }
    bool IsMale(const QString&, int) const override { return false; }
    bool GetBirthDate(const QString&, int, TZolDate&) const override { return false; }
    // Copies the text whatever the kinds are, although IsKindCompatible answers false for every
    // pair.
    void ConvertKind(int, const QString& text, int, QString& result) const override { result = text; }
    bool GetPersonType(const QString&, int, int& personType) const override
    {
        personType = 0;
        return false;
    }
    QString GetAllowedCharacters() const override { return {}; }
    int GetLocaleId() const override { return m_lcid; }

private:
    QString m_countryName;
    int m_lcid;
};

// Norway and Denmark share the modulus-11 rule and the order of their checks.
class TSsnRulesMod11Base : public ISsnRules
{
public:
    bool IsKindCompatible(int kindA, int kindB) const override;
    bool Normalize(QString& text, int maxLength, int kind) const override;
    bool NormalizeAny(QString& text, int maxLength, int& kind) const override;
    bool IsOrganisationNumber(const QString& text, int kind) const override;
    bool IsMale(const QString& text, int kind) const override;
    bool GetBirthDate(const QString& text, int kind, TZolDate& date) const override;
    // Neither country derives a person type, so the answer is 0 and false even for a valid number.
    bool GetPersonType(const QString&, int, int& personType) const override
    {
        personType = 0;
        return false;
    }

protected:
    // The checks rewrite the text into its normalised form; false when it is no such number.
    virtual bool CheckPerson(QString& text) const = 0;
    // Tried second when the kind is neither 1 nor 2, so a text that passes both checks counts as a
    // person.
    virtual bool CheckOrganisation(QString& text) const = 0;
    // Decides only for kinds other than 1 and 2, where the length of the normalised text is what
    // tells an organisation from a person.
    virtual int OrganisationLength() const = 0;
    // Position (0-based) of the digit whose parity gives the sex in the normalised text.
    virtual int SexDigitIndex() const = 0;
    // The birth date text: Norway converts to the personal kind first, Denmark takes it as it is.
    virtual QString BirthDateText(const QString& text, int kind) const = 0;
    // The full year of a two-digit year, by the individual number and the country's tables.
    virtual int FullYear(int twoDigitYear, const QString& text) const = 0;
};

class TSsnRulesNORImpl : public TSsnRulesMod11Base
{
public:
    QString GetCountryName() const override { return QStringLiteral("Norway"); }
    // Kind 3 accepts either sort of number. NormalizeAny never reports it, because kinds 1 and 2
    // have been tried by then.
    int GetKindCount() const override { return 3; }
    QString GetFormatMask(int kind) const override;
    // Twelve is six date digits, a separator and five more digits; an organisation number has nine
    // digits and no separator.
    int GetMaxLength(int kind) const override { return kind == 2 ? 9 : 12; }
    void ConvertKind(int fromKind, const QString& text, int toKind, QString& result) const override;
    QString GetAllowedCharacters() const override { return QStringLiteral("0123456789-+ "); }
    int GetLocaleId() const override { return 1044; }

protected:
    bool CheckPerson(QString& text) const override;
    bool CheckOrganisation(QString& text) const override;
    int OrganisationLength() const override { return 9; }
    // In "DDMMYY NNNNN" the separator takes index 6, so index 9 is the ninth digit, the last of
    // the individual number.
    int SexDigitIndex() const override { return 9; }
    QString BirthDateText(const QString& text, int kind) const override;
    int FullYear(int twoDigitYear, const QString& text) const override;
};

class TSsnRulesDANImpl : public TSsnRulesMod11Base
{
public:
    QString GetCountryName() const override { return QStringLiteral("Denmark"); }
    int GetKindCount() const override { return 2; }
    QString GetFormatMask(int kind) const override;
    // Eleven is six date digits, a space and four serial digits.
    int GetMaxLength(int kind) const override { return kind == 2 ? 8 : 11; }
    void ConvertKind(int, const QString& text, int, QString& result) const override { result = text; }
    QString GetAllowedCharacters() const override { return QStringLiteral("0123456789-"); }
    int GetLocaleId() const override { return 1030; }

protected:
    bool CheckPerson(QString& text) const override;
    bool CheckOrganisation(QString& text) const override;
    int OrganisationLength() const override { return 8; }
    // The last character of "DDMMYY NNNN", counting the space at index 6.
    int SexDigitIndex() const override { return 10; }
    // The text must already be in the normalised form with its separator, because the birth date
    // is read from fixed positions.
    QString BirthDateText(const QString& text, int) const override { return text; }
    int FullYear(int twoDigitYear, const QString& text) const override;
};

class TSsnRulesSVEImpl : public ISsnRules
{
public:
    QString GetCountryName() const override { return QStringLiteral("Sweden"); }
    bool IsKindCompatible(int kindA, int kindB) const override;
    int GetKindCount() const override { return 2; }
    QString GetFormatMask(int kind) const override;
    // The long form has twelve digits; the short form needs eleven characters with its separator.
    int GetMaxLength(int) const override { return 12; }
    bool Normalize(QString& text, int maxLength, int kind) const override;
    bool NormalizeAny(QString& text, int maxLength, int& kind) const override;
    bool IsOrganisationNumber(const QString& text, int kind) const override;
    bool IsMale(const QString& text, int kind) const override;
    bool GetBirthDate(const QString& text, int kind, TZolDate& date) const override;
    void ConvertKind(int fromKind, const QString& text, int toKind, QString& result) const override;
    bool GetPersonType(const QString& text, int kind, int& personType) const override;
    QString GetAllowedCharacters() const override { return QStringLiteral("0123456789-+"); }
    int GetLocaleId() const override { return 1053; }

private:
    // Does the whole rewrite without cutting the length. On failure the text may be empty or
    // partly rewritten, so only the return value tells whether it is valid.
    bool NormalizeSteps(QString& text, int kind) const;
};
