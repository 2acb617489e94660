/*
 * Holds the periods of a client and the yearly patterns that fiscal years follow, fills both lists
 * from XML rows and writes periods back. Reading replaces a list's content, while writing only
 * appends rows to the element given. Lookups go through the list in order and answer the first
 * match, or null. Each list owns its entries, so a pointer or reference it hands out is valid
 * until the list is cleared, read again or destroyed.
 */
#include "clientregister/Periods.h"

#include "clientregister/ClientXml.h"
#include "platform/Exception.h"
#include "platform/XmlDom.h"

#include <QDate>

namespace {

const QString kRowElement = QStringLiteral("ROW");

// The year is decoded but not compared: 31 December of 2020 and of 2021 both match month 12, day
// 31. A value that cannot be decoded matches nothing.
bool SameMonthDay(TDateTime value, int month, int day)
{
    int y = 0, m = 0, d = 0;
    return vn::DecodeDate(value, y, m, d) && m == month && d == day;
}

} // namespace

TTiPeriod& TTiPeriods::Add()
{
    // Entries are allocated one by one, so references handed out earlier survive when the vector
    // grows.
    m_items.push_back(std::make_unique<TTiPeriod>());
    return *m_items.back();
}

TTiPeriod* TTiPeriods::FindById(const QString& periodId) const
{
    for (const auto& period : m_items) {
        if (period->PeriodId == periodId)
            return period.get();
    }
    return nullptr;
}

TTiPeriod* TTiPeriods::FindByDates(TDateTime start, TDateTime stop) const
{
    for (const auto& period : m_items) {
        // Both values must be exactly equal; a time of day in either argument would prevent a
        // match with whole-day periods.
        if (period->StartDate == start && period->StopDate == stop)
            return period.get();
    }
    return nullptr;
}

void TTiPeriods::ReadFromXml(const vn::XmlNode& element)
{
    Clear();
    for (const auto& row : clientxml::Descendants(element, kRowElement)) {
        TTiPeriod& period = Add();
        period.PeriodId = row.AttributeValue(QStringLiteral("PERIOD_ID"));
        period.StartDate = clientxml::ParseCompactDate(row.AttributeValue(QStringLiteral("PERIOD_START_DATE")));
        period.StopDate = clientxml::ParseCompactDate(row.AttributeValue(QStringLiteral("PERIOD_STOP_DATE")));
    }
}

void TTiPeriods::WriteToXml(vn::XmlNode& element) const
{
    for (const auto& period : m_items) {
        // Existing rows stay, so writing twice to the same element doubles them.
        vn::XmlNode row = element.AppendElement(kRowElement);
        row.SetAttribute(QStringLiteral("PERIOD_ID"), period->PeriodId);
        row.SetAttribute(QStringLiteral("PERIOD_START_DATE"), clientxml::FormatCompactDate(period->StartDate));
        row.SetAttribute(QStringLiteral("PERIOD_STOP_DATE"), clientxml::FormatCompactDate(period->StopDate));
    }
}

TTiPeriodType& TTiPeriodTypes::Add()
{
    m_items.push_back(std::make_unique<TTiPeriodType>());
    return *m_items.back();
}

TTiPeriodType* TTiPeriodTypes::FindById(std::int32_t id) const
{
    for (const auto& type : m_items) {
        if (type->Id == id)
            return type.get();
    }
    return nullptr;
}

TTiPeriodType* TTiPeriodTypes::FindByDates(TDateTime start, TDateTime stop) const
{
    for (const auto& type : m_items) {
        // Both ends must fit: 1 May 2020 to 30 April 2021 finds the type 5/1 to 4/30, whatever the
        // years.
        if (SameMonthDay(start, type->StartMonth, type->StartDay) && SameMonthDay(stop, type->StopMonth, type->StopDay))
            return type.get();
    }
    return nullptr;
}

void TTiPeriodTypes::ReadFromXml(const vn::XmlNode& element)
{
    Clear();
    for (const auto& row : clientxml::Descendants(element, kRowElement)) {
        TTiPeriodType& type = Add();
        type.Id = clientxml::ReadInt(row, QStringLiteral("PERIODTYPE_ID"));
        type.StartMonth = std::uint16_t(clientxml::ReadInt(row, QStringLiteral("START_MONTH")));
        type.StartDay = std::uint16_t(clientxml::ReadInt(row, QStringLiteral("START_DAY")));
        type.StopMonth = std::uint16_t(clientxml::ReadInt(row, QStringLiteral("STOP_MONTH")));
        type.StopDay = std::uint16_t(clientxml::ReadInt(row, QStringLiteral("STOP_DAY")));
    }
}

bool TFiscalYear::IsEqual(const TFiscalYear& other) const
{
    return StartDate == other.StartDate && EndDate == other.EndDate && Text == other.Text;
}

void TZolFileInfo::Assign(const TZolFileInfo* source)
{
    if (source)
        *this = *source;
}
