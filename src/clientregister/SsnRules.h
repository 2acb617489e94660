#pragma once

#include "System/Base/ZolDate.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Personal identity and organisation numbers, checked and rewritten by the rules of one country.
// Kinds are small integers whose meaning is the country's (Norway: 1 person, 2 organisation,
// 3 either). Every operation that writes a text cuts it to the caller's maximum length.
class ISsnRules
{
public:
    virtual ~ISsnRules() = default;
    // Kept in the contract's first slot; every implementation answers 0 and nothing calls it.
    virtual int Reserved() const { return 0; }
    virtual QString GetCountryName() const = 0;
    virtual bool IsKindCompatible(int kindA, int kindB) const = 0;
    virtual int GetKindCount() const = 0;
    virtual QString GetFormatMask(int kind) const = 0;
    virtual int GetMaxLength(int kind) const = 0;
    virtual bool Normalize(QString& text, int maxLength, int kind) const = 0;
    virtual bool NormalizeAny(QString& text, int maxLength, int& kind) const = 0;
    virtual bool IsOrganisationNumber(const QString& text, int kind) const = 0;
    virtual bool IsMale(const QString& text, int kind) const = 0;
    virtual bool GetBirthDate(const QString& text, int kind, TZolDate& date) const = 0;
    virtual void ConvertKind(int fromKind, const QString& text, int toKind, QString& result) const = 0;
    virtual bool GetPersonType(const QString& text, int kind, int& personType) const = 0;
    virtual QString GetAllowedCharacters() const = 0;
    virtual int GetLocaleId() const = 0;
};

// The five rule sets, in the order they are looked up by locale: Swedish, Norwegian, United
// States, Danish, Dutch.
class TSsnRuleManager
{
public:
    TSsnRuleManager();
    const std::vector<std::shared_ptr<ISsnRules>>& Rules() const { return m_rules; }
    // The first rule set of the locale; none when no rule set has it.
    std::shared_ptr<ISsnRules> FindByLocale(int lcid) const;

private:
    std::vector<std::shared_ptr<ISsnRules>> m_rules;
};
TSsnRuleManager& SsnRuleManager();

// One number: its normalised text (empty when invalid) and kind (0 when invalid).
class TSsnNumber
{
public:
    QString Text;
    int Kind = 0;
    TZolDate BirthDate;

    void SetText(const QString& text);
    bool IsValid() const { return !Text.isEmpty(); }
};

// The rules in force for the whole program; Swedish until the language set-up selects a locale.
class TSsnRules
{
public:
    QString AllowedCharacters;

    // Raises Exception "No SsnRules implementation matching locale: was found." for a locale no
    // rule set has; the rules in force then stay as they were.
    void SetLocale(int lcid);
    int GetKindCount() const;
    QString GetFormatMask(int kind) const;
    bool Parse(TSsnNumber& number, const QString& text) const;
    QString ConvertNumber(TSsnNumber& number, int toKind) const;
    bool GetPersonType(const TSsnNumber& number, int& personType) const;
    const ISsnRules& Current() const { return *m_current; }

private:
    friend TSsnRules& SsnRules();
    TSsnRules();
    std::shared_ptr<ISsnRules> m_current;
};
TSsnRules& SsnRules();

// Normalises a number by the rules in force; the text becomes the normalised number, or empty
// when it is invalid. With `report` an invalid number shows message 1714.
bool NormalizeSsn(QString& text, bool report);
// As NormalizeSsn, for a number of the country of the locale: its rules first, then the rules in
// force (a company of another country may still carry that country's number).
bool NormalizeSsnOfCountry(QString& text, int lcid, bool report);
QString ConvertSsn(const QString& text, int toKind);
// 0 when the rules give no person type.
int GetSsnPersonType(const QString& text);

// "This year" of the Swedish century rules; the calendar year unless a test sets a source.
void SetSsnCurrentYearSource(std::function<int()> source);
int SsnCurrentYear();
