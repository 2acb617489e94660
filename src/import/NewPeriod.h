#pragma once

#include <QString>
#include <QStringList>

class IGroupRoot;
struct TbcNewPeriodRec;

// What the new-year wizard shows of the group and proposes from it.
struct TNewPeriodState
{
    QString ParentName;
    // The parent company's financial year ("start-end") and the group year, the current period.
    QString CurrentYear;
    QString CurrentPeriod;
    // The periods of the income-statement worksheet's total columns (comparison choices).
    QStringList PeriodList;
    QString NewYear;
    QString NewPeriod;
    QString Reference;
    bool KeepValues = false;
    bool KeepBalances = false;
    QString YearEndPath;
};

// Lengths of the new period the interval box offers: "Månad", "Kvartal", "Tertial", "Halvår".
inline constexpr int kNewPeriodIntervalMonths[] = {1, 3, 4, 6};

// The group's facts as the wizard starts from them; the new year is the year after the current one.
TNewPeriodState NewPeriodStateOf(IGroupRoot& root);
// The year after "start-end": the end plus one day to the end plus 12 months (the day clamped to
// the month), both "ddmmyyyy"; empty when the end is no date.
QString NextFinancialYear(const QString& period);
// The period that follows the current one by `months` months, from the financial year's start to
// the last day of the month it ends in; empty without a current period.
QString NextPeriodText(const QString& currentPeriod, const QString& currentYear, int months);
// The days between a period's start and its end; -1 when either is no date.
int PeriodDays(const QString& period);
// Writes the choices into the record (dates split at "-" with blanks removed); the kind is left.
void FillNewPeriodRecord(TbcNewPeriodRec& record, const TNewPeriodState& state);
// Fills the record without asking: with `periodGiven` the new year and period are `periodText`,
// otherwise the year after the current one. The kind is 1 without a given period or when the
// current period spans more than 363 days, else 2; it is returned and stored in the record. The
// group's remembered year-end file is cleared.
int PrepareNewPeriod(TbcNewPeriodRec& record, IGroupRoot& root, bool periodGiven, const QString& periodText);
