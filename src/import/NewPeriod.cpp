/*
 * Works out the next financial year or part-year period of a group and fills the record for it.
 * NewPeriodStateOf gathers the group's facts as texts, NextFinancialYear and NextPeriodText do the
 * date arithmetic, and FillNewPeriodRecord splits the texts into the record's start and end
 * fields. PrepareNewPeriod chains the state, year and record steps without asking. Periods travel
 * as "start-end" text; the calculations answer one without valid dates with an empty text or -1.
 */
#include "import/NewPeriod.h"

#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"
#include "group/VnGlo.h"
#include "group/VnRowManager.h"
#include "tables/GridManager.h"

#include <QDate>

namespace {

// Day first and without separators, so that the dash between the two dates is the only one in a
// period text.
const QString kNewPeriodDateForm = QStringLiteral("ddMMyyyy");

// The two dates of "start-end" (blanks removed); invalid dates when a part is missing or no date.
std::pair<QDate, QDate> NewPeriodDates(const QString& period)
{
    const qsizetype dash = period.indexOf(u'-');
    if (dash < 0)
        return {};
    QString start = period.left(dash);
    QString end = period.mid(dash + 1);
    start.remove(u' ');
    end.remove(u' ');
    return {ParseGroupDate(start), ParseGroupDate(end)};
}

QString NewPeriodText(const QDate& start, const QDate& end)
{
    return start.toString(kNewPeriodDateForm) + u'-' + end.toString(kNewPeriodDateForm);
}

// Splits "start-end" at its "-" with every blank removed.
void SplitNewPeriodText(const QString& period, QString& start, QString& end)
{
    const qsizetype dash = period.indexOf(u'-');
    start = dash < 0 ? period : period.left(dash);
    end = dash < 0 ? QString() : period.mid(dash + 1);
    start.remove(u' ');
    end.remove(u' ');
}

} // namespace

TNewPeriodState NewPeriodStateOf(IGroupRoot& root)
{
    TNewPeriodState state;
    if (const TJuridicalPerson* parent = root.ParentCompany()) {
        state.ParentName = parent->Name();
        if (const TCompanyList* list = root.CompanyList())
            state.CurrentYear = list->GetPeriodStart() + u'-' + list->GetPeriodEnd();
    }
    if (const TCompanyList* list = root.CompanyList(); list && list->HasParentCompany())
        state.CurrentPeriod = list->GetYearStart() + u'-' + list->GetYearEnd();
    TVnRowManager* income = root.IncomeLayout();
    // A missing layout or a grid of another type makes the cast null, and the period list stays
    // empty.
    if (const auto* grid = dynamic_cast<const TGridManager*>(income ? income->GridManager() : nullptr))
        grid->GetPeriodList(state.PeriodList);
    // Needs CurrentYear from above; without a parent company that is empty, and so is the proposed
    // year.
    state.NewYear = NextFinancialYear(state.CurrentYear);
    return state;
}

QString NextFinancialYear(const QString& period)
{
    const QDate end = NewPeriodDates(period).second;
    if (!end.isValid())
        return QString();
    return NewPeriodText(end.addDays(1), end.addMonths(12));
}

QString NextPeriodText(const QString& currentPeriod, const QString& currentYear, int months)
{
    const auto [periodStart, periodEnd] = NewPeriodDates(currentPeriod);
    const QDate yearStart = NewPeriodDates(currentYear).first;
    if (!periodStart.isValid() || !periodEnd.isValid() || !yearStart.isValid())
        return QString();
    // A period that is the whole year starts the count at the year's beginning.
    QDate end = currentPeriod == currentYear ? periodStart.addDays(-1).addMonths(months) : periodEnd.addMonths(months);
    // Adding months keeps the day number: 30092024 plus 3 months is 30122024, which this moves to
    // 31122024. For a current period that is the whole year from 01012024 the count runs from
    // 31122023, so 3 months end on 31032024.
    end = QDate(end.year(), end.month(), end.daysInMonth());
    return NewPeriodText(yearStart, end);
}

int PeriodDays(const QString& period)
{
    const auto [start, end] = NewPeriodDates(period);
    if (!start.isValid() || !end.isValid())
        return -1;
    // The end day itself is not counted: 01012023-31122023 gives 364, a leap year 365.
    return int(start.daysTo(end));
}

void FillNewPeriodRecord(TbcNewPeriodRec& record, const TNewPeriodState& state)
{
    record.KeepAdjustments = state.KeepValues ? 1 : 0;
    record.KeepBalances = state.KeepBalances ? 1 : 0;
    record.Reference = state.Reference;
    SplitNewPeriodText(state.NewYear, record.NewYearStart, record.NewYearEnd);
    SplitNewPeriodText(state.CurrentYear, record.OldYearStart, record.OldYearEnd);
    SplitNewPeriodText(state.NewPeriod, record.NewPeriodStart, record.NewPeriodEnd);
    SplitNewPeriodText(state.CurrentPeriod, record.OldPeriodStart, record.OldPeriodEnd);
}

int PrepareNewPeriod(TbcNewPeriodRec& record, IGroupRoot& root, bool periodGiven, const QString& periodText)
{
    TNewPeriodState state = NewPeriodStateOf(root);
    if (periodGiven)
        state.NewYear = periodText;
    state.NewPeriod = state.NewYear;
    // A full ordinary year measures 364 and so passes the limit; an unreadable current period
    // measures -1 and, with a given period, gives kind 2.
    const int kind = !periodGiven || PeriodDays(state.CurrentPeriod) > 363 ? 1 : 2;
    // value(0) yields an empty text when the list holds no periods.
    state.Reference = state.PeriodList.value(0);
    FillNewPeriodRecord(record, state);
    GetVnGlo().ParentYearEndFile.clear();
    record.Kind = quint8(kind);
    return kind;
}
