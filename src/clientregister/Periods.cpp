#include "clientregister/Periods.h"

#include "System/Base/DateRules.h"
#include "System/Base/ZolDate.h"
#include "platform/Exception.h"
#include "platform/XmlDom.h"

#include <QDate>

namespace {

const QString kRowElement = QStringLiteral("ROW");

// Every "ROW" element below the given one, in document order; walked without recursion so a
// deeply nested file cannot exhaust the stack.
std::vector<vn::XmlNode> DescendantRows(const vn::XmlNode& element)
{
    std::vector<vn::XmlNode> rows;
    std::vector<vn::XmlNode> pending;
    for (auto child = element.LastChild(); !child.IsNull(); child = child.PreviousSibling())
        pending.push_back(child);
    while (!pending.empty()) {
        const vn::XmlNode node = pending.back();
        pending.pop_back();
        if (node.Type() != vn::XmlNodeType::Element)
            continue;
        if (node.Name() == kRowElement)
            rows.push_back(node);
        for (auto child = node.LastChild(); !child.IsNull(); child = child.PreviousSibling())
            pending.push_back(child);
    }
    return rows;
}

TDateTime ReadPeriodDate(const QString& text)
{
    TZolDate date;
    GetDateRules().ParseDate(date, text, QStringLiteral("%C%Y%M%D"));
    return date.AsDateTime();
}

QString WritePeriodDate(TDateTime value)
{
    int year = 0, month = 0, day = 0;
    if (!vn::DecodeDate(value, year, month, day))
        return {};
    return QStringLiteral("%1%2%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

int ReadIntAttribute(const vn::XmlNode& row, const QString& name)
{
    const QString text = row.AttributeValue(name);
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

bool SameMonthDay(TDateTime value, int month, int day)
{
    int y = 0, m = 0, d = 0;
    return vn::DecodeDate(value, y, m, d) && m == month && d == day;
}

} // namespace

TTiPeriod& TTiPeriods::Add()
{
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
        if (period->StartDate == start && period->StopDate == stop)
            return period.get();
    }
    return nullptr;
}

void TTiPeriods::ReadFromXml(const vn::XmlNode& element)
{
    Clear();
    for (const auto& row : DescendantRows(element)) {
        TTiPeriod& period = Add();
        period.PeriodId = row.AttributeValue(QStringLiteral("PERIOD_ID"));
        period.StartDate = ReadPeriodDate(row.AttributeValue(QStringLiteral("PERIOD_START_DATE")));
        period.StopDate = ReadPeriodDate(row.AttributeValue(QStringLiteral("PERIOD_STOP_DATE")));
    }
}

void TTiPeriods::WriteToXml(vn::XmlNode& element) const
{
    for (const auto& period : m_items) {
        vn::XmlNode row = element.AppendElement(kRowElement);
        row.SetAttribute(QStringLiteral("PERIOD_ID"), period->PeriodId);
        row.SetAttribute(QStringLiteral("PERIOD_START_DATE"), WritePeriodDate(period->StartDate));
        row.SetAttribute(QStringLiteral("PERIOD_STOP_DATE"), WritePeriodDate(period->StopDate));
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
        if (SameMonthDay(start, type->StartMonth, type->StartDay) && SameMonthDay(stop, type->StopMonth, type->StopDay))
            return type.get();
    }
    return nullptr;
}

void TTiPeriodTypes::ReadFromXml(const vn::XmlNode& element)
{
    Clear();
    for (const auto& row : DescendantRows(element)) {
        TTiPeriodType& type = Add();
        type.Id = ReadIntAttribute(row, QStringLiteral("PERIODTYPE_ID"));
        type.StartMonth = std::uint16_t(ReadIntAttribute(row, QStringLiteral("START_MONTH")));
        type.StartDay = std::uint16_t(ReadIntAttribute(row, QStringLiteral("START_DAY")));
        type.StopMonth = std::uint16_t(ReadIntAttribute(row, QStringLiteral("STOP_MONTH")));
        type.StopDay = std::uint16_t(ReadIntAttribute(row, QStringLiteral("STOP_DAY")));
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
