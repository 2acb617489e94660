#pragma once

#include "System/Base/XmlObject.h"

#include <QString>
#include <optional>

// The rate groups of "Rates.dat" in the program folder: named tables of rates by year (and, in a
// periodic group, by period; otherwise optionally by kind) that formulas look up with GetRate.
//
//   <Rates><RateGroup Name="SKATTESATS" Periodic="False"><Rate Year="2019">0.22</Rate>...

class TRateXml : public TXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Rate"); }
    bool CanContain(const TXmlObject&) const override { return false; }

    const QString& Kind() const { return m_kind; }
    void SetKind(const QString& value) { m_kind = value; }
    int32_t Period() const { return m_period; }
    void SetPeriod(int32_t value) { m_period = value; }
    int32_t Year() const { return m_year; }
    void SetYear(int32_t value) { m_year = value; }

private:
    QString m_kind;
    int32_t m_period = 0;
    int32_t m_year = 0;
};

class TRateGroupXml : public TXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("RateGroup"); }
    bool CanContain(const TXmlObject& child) const override;

    const QString& Name() const { return m_name; }
    void SetName(const QString& value) { m_name = value; }
    bool Periodic() const { return m_periodic; }
    void SetPeriodic(bool value) { m_periodic = value; }

    int RateCount() const { return CountChildrenOfClass(TRateXml::StaticClassInfo()); }
    TRateXml* GetRate(int index) const;

private:
    QString m_name;
    bool m_periodic = false;
};

class TRatesXml : public TXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Rates"); }
    bool CanContain(const TXmlObject& child) const override;

    // The group whose name equals `name` without regard to case; nullptr when there is none.
    TRateGroupXml* FindGroup(const QString& name) const;
};

// The rate a lookup picks: the latest rate of the group not after the year (and, in a periodic
// group, not after the period; in another group, of the kind asked for or of no kind), else the
// earliest rate. nullptr for a group without rates.
const TRateXml* SelectRate(const TRateGroupXml& group, int year, const QString& kindOrPeriod);
// The rate's element text as a number ("." as the decimal separator); nothing when it is no number.
std::optional<double> RateValue(const TRateXml& rate);

// The process-wide rate groups, read from "Rates.dat" in the program folder on first use (empty
// without the file). A file that is not readable XML leaves them empty and is logged once;
// LoadFailed tells it.
const TRatesXml& RateGroups();
bool RateGroupsLoadFailed();
// Reads the groups from another file on the next use (tests); an empty name means "Rates.dat" in
// the program folder again. Frees the groups read so far.
void ResetRateGroups(const QString& fileName = {});
// Registers the element classes for reading by tag.
void RegisterRateXmlClasses();
