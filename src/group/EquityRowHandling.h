#pragma once

#include "group/AccountClass.h"
#include "group/IntervalInfoList.h"
#include "group/SortedAccountList.h"

#include <QIODevice>
#include <memory>

class IGroupRoot;
class TJuridicalPerson;
class TGroupReader;
class TGroupWriter;

// Fixed identifiers of K3 groups.
extern const QString kYearResultAccountId;    // "SUM{C9C70D4D-...}"
extern const QString kRetainedEarningsRowId;  // "{3f374f33-...}"
extern const QString kReservesRowId;          // "{63400dc7-...}"
extern const QString kFixedK3RowGuid;         // "{E9110CAA-...}"
extern const QString kSpecialRowGuid;         // "{216608B4-...}"
extern const QString kTranslationDifferenceText; // "Omregningsdifferanse"
// A row is an ordinary row when its GUID is neither of the two special rows.
bool IsOrdinaryRow(const QString& rowGuid);

// The special equity rows of a company in a K3 group: the year's result, retained earnings and
// the reserves with the translation reserve.
class TSpecialRowHandling
{
public:
    TSpecialRowHandling(IGroupRoot* root, TJuridicalPerson* company);

    // In a K3 group the company's accounts-replaced events are sent; otherwise nothing.
    void Reset();

    // The account intervals that form the year's result in account mode ("2099").
    QString YearResultIntervalsText() const;
    // Clears the intervals and reads them from `text`; false when the text does not read.
    bool SetYearResultIntervals(const QString& text);
    TIntervalInfoList& YearResultIntervals() { return *m_yearResultIntervals; }

    // In row mode the translated balance of the first reserves entry; 0 in account mode.
    double TranslationReserve() const;
    // In row mode the translated balance of the year's result entry; in account mode the sum of
    // the translated balances of the accounts within the year's result intervals.
    double YearResult() const;

    void SaveToStream(TGroupWriter& writer) const;
    void LoadFromStream(TGroupReader& reader);
    void SaveToStream(QIODevice& stream) const;
    void LoadFromStream(QIODevice& stream);

    TAccountClass& YearResultAccount() { return *m_yearResultAccount; }
    TSortedAccountList& RetainedEarnings() { return *m_retainedEarnings; }
    TSortedAccountList& Reserves() { return *m_reserves; }

private:
    IGroupRoot* m_root;
    TJuridicalPerson* m_company;
    std::unique_ptr<TAccountClass> m_yearResultAccount;
    std::unique_ptr<TIntervalInfoList> m_yearResultIntervals;
    std::unique_ptr<TSortedAccountList> m_retainedEarnings;
    std::unique_ptr<TSortedAccountList> m_reserves;
};
