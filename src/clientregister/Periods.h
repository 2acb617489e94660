#pragma once

#include "System/Base/DateTimeValue.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace vn {
class XmlNode;
}

// One fiscal period of a client; whole days.
struct TTiPeriod
{
    QString PeriodId;
    TDateTime StartDate = 0;
    TDateTime StopDate = 0;
};

// The periods of a client, and their table form in the register's XML: one "ROW" per period with
// "PERIOD_ID", "PERIOD_START_DATE" and "PERIOD_STOP_DATE" (yyyymmdd).
class TTiPeriods
{
public:
    int Count() const { return int(m_items.size()); }
    TTiPeriod& operator[](int index) { return *m_items[size_t(index)]; }
    const TTiPeriod& operator[](int index) const { return *m_items[size_t(index)]; }
    TTiPeriod& Add();
    void Clear() { m_items.clear(); }
    TTiPeriod* FindById(const QString& periodId) const;
    TTiPeriod* FindByDates(TDateTime start, TDateTime stop) const;
    // Every "ROW" below the element; a date that does not parse becomes -1.
    void ReadFromXml(const vn::XmlNode& element);
    void WriteToXml(vn::XmlNode& element) const;

private:
    std::vector<std::unique_ptr<TTiPeriod>> m_items;
};

// On which day of which month a fiscal year starts and ends.
struct TTiPeriodType
{
    std::int32_t Id = 0;
    std::uint16_t StartMonth = 0;
    std::uint16_t StartDay = 0;
    std::uint16_t StopMonth = 0;
    std::uint16_t StopDay = 0;
};

class TTiPeriodTypes
{
public:
    int Count() const { return int(m_items.size()); }
    TTiPeriodType& operator[](int index) { return *m_items[size_t(index)]; }
    TTiPeriodType& Add();
    void Clear() { m_items.clear(); }
    TTiPeriodType* FindById(std::int32_t id) const;
    // By month and day of both dates; the years are ignored.
    TTiPeriodType* FindByDates(TDateTime start, TDateTime stop) const;
    // Every "ROW" below the element; a missing or non-numeric attribute raises EConvertError.
    void ReadFromXml(const vn::XmlNode& element);

private:
    std::vector<std::unique_ptr<TTiPeriodType>> m_items;
};

struct TFiscalYear
{
    TDateTime StartDate = 0;
    TDateTime EndDate = 0;
    QString Text;

    bool IsEqual(const TFiscalYear& other) const;
    void Assign(const TFiscalYear& source) { *this = source; }
};

// One entry of a document list.
struct TZolFileInfo
{
    QString FileName;
    QString FileDate;
    QString Description;
    QString CreatedBy;
    QString Extra1;
    QString ClientName;
    QString OrgNo;
    QString FinancialYear;
    QString Extra2;
    QString ClientNumber;

    // A missing source changes nothing.
    void Assign(const TZolFileInfo* source);
};
using TZolFileInfoList = std::vector<std::unique_ptr<TZolFileInfo>>;

// One hit of a client search.
struct TtiPersonLight
{
    QString ClientId;
    QString DisplayName;
    QString SSN;
};
using TtiPersonLightList = std::vector<std::unique_ptr<TtiPersonLight>>;
