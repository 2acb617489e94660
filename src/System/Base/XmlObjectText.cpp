// Attribute texts of the XML object mapper: property values to text and back, dates, escaping.
#include "System/Base/XmlObject.h"

#include "System/Base/LocaleValueTexts.h"

#include <QDate>
#include <QRegularExpression>
#include <QUuid>
#include <cmath>

namespace {

// 24 * 60 * 60 * 1000, the factor between a day fraction and milliseconds in both directions.
constexpr qint64 kMsPerDay = 86400000;

// Day 0 of TDateTime. Writing adds days to it and reading counts days from it, so both must use
// the same date; the value 1 is 1899-12-31.
QDate BaseDate()
{
    return QDate(1899, 12, 30);
}

// Integer text: decimal, or hexadecimal after "$"; none when not a number.
std::optional<qint64> ParseInteger(const QString& raw)
{
    const QString text = raw.trimmed();
    bool ok = false;
    qint64 value = 0;
    // The sign stands before the "$", so negative hexadecimal needs its own branch: "-$10" gives
    // -16.
    if (text.startsWith(u'$'))
        value = text.mid(1).toLongLong(&ok, 16);
    else if (text.startsWith(u"-$"))
        value = -text.mid(2).toLongLong(&ok, 16);
    else
        value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// A character code: decimal, or hexadecimal after "0x", "x" or "$".
std::optional<qint64> ParseCharText(QString text)
{
    // "0x" has to go before the lone "x" below. With "0x41" the other order would leave "0$41",
    // which ParseInteger refuses; this way it becomes "$41", which is 65.
    const qsizetype zeroX = text.indexOf(u"0x", 0, Qt::CaseInsensitive);
    if (zeroX >= 0)
        text.replace(zeroX, 2, u'$');
    const qsizetype x = text.indexOf(u'x', 0, Qt::CaseInsensitive);
    if (x >= 0)
        text.replace(x, 1, u'$');
    return ParseInteger(text);
}

// The value as a field of that size holds it: a 32-bit set read from "-1" is the 32 bits set,
// written as "-1" again, which the reading rule accepts.
qint64 AsOrdType(qint64 value, vn::OrdType type)
{
    switch (type) {
    case vn::OrdType::SByte: return qint8(value);
    case vn::OrdType::UByte: return quint8(value);
    case vn::OrdType::SWord: return qint16(value);
    case vn::OrdType::UWord: return quint16(value);
    case vn::OrdType::SLong: return qint32(value);
    case vn::OrdType::ULong: return quint32(value);
    }
    return value;
}

// Tells whether a value read from text can be stored unchanged. SetPropValueText stores 0 for one
// that cannot, so 300 for a UByte becomes 0 and not the truncated 44.
bool FitsOrdType(qint64 value, vn::OrdType type)
{
    switch (type) {
    case vn::OrdType::SByte: return value >= -128 && value <= 127;
    case vn::OrdType::UByte: return value >= 0 && value <= 255;
    case vn::OrdType::SWord: return value >= -32768 && value <= 32767;
    case vn::OrdType::UWord: return value >= 0 && value <= 65535;
    case vn::OrdType::SLong: return value >= INT32_MIN && value <= INT32_MAX;
    case vn::OrdType::ULong: return value >= 0 && value <= qint64(UINT32_MAX);
    }
    return false;
}

// "hh:nn:ss" with ":" or "." between the parts, optional fractions of a second; none when
// unreadable.
std::optional<qint64> ParseTimeMs(const QString& text)
{
    // Seconds are optional, and a fraction is accepted only after seconds: "7:05" gives 25500000
    // ms.
    static const QRegularExpression rx(
        QStringLiteral("^\\s*(\\d{1,2})[:.](\\d{1,2})(?:[:.](\\d{1,2})(?:[.,](\\d{1,9}))?)?\\s*$"));
    const QRegularExpressionMatch m = rx.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt();
    const int n = m.captured(2).toInt();
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    if (h > 23 || n > 59 || s > 59)
        return std::nullopt;
    // Two zeros are added and three digits kept, so "5" means 500 ms and "1239" is cut to 123 ms,
    // not rounded.
    const int ms = m.captured(4).isEmpty() ? 0 : (m.captured(4) + "00").left(3).toInt();
    return ((h * 60 + n) * 60 + s) * qint64(1000) + ms;
}

std::optional<QDate> ParseDate(const QString& text)
{
    static const QRegularExpression rx(QStringLiteral("^\\s*(\\d{1,4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = rx.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern only checks the shape; QDate refuses days that do not exist, such as 2023-02-30.
    // A short year is taken as it stands: "99" is the year 99.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Cuts a zone designator ("+01:00", "-05:00", "Z") off the time part; the offset is ignored.
QString WithoutZone(const QString& time)
{
    static const QRegularExpression zoneRx(QStringLiteral("(Z|[+-]\\d{1,2}(:?\\d{2})?)\\s*$"));
    QString result = time;
    // A time has no "+" of its own, so everything from the first one on is the zone:
    // "12:30:00+01:00" becomes "12:30:00". "Z" and negative offsets are left to the pattern, which
    // matches only at the end.
    const qsizetype plus = result.indexOf(u'+');
    if (plus >= 0)
        return result.left(plus);
    return result.remove(zoneRx);
}

} // namespace

QString TXmlObject::FloatToXmlText(double value)
{
    return FloatToStr(value, u'.');
}

QString TXmlObject::EscapeXml(const QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        // Line breaks are written as character references because an XML parser turns literal ones
        // in an attribute value into blanks. The tab below is written as "&#9;" for the same
        // reason.
        case u'\r': out += u"&#13;"; break;
        case u'\n': out += u"&#10;"; break;
        case u'\'': out += u"&apos;"; break;
        case 0xA0: out += u"&#160;"; break;
        // A soft hyphen becomes a plain "-", so it does not come back when the text is read.
        case 0xAD: out += u'-'; break;
        default:
            if (u == u'\t' || (u >= 127 && u <= 159))
                out += QStringLiteral("&#%1;").arg(int(u));
            else if (u >= 32)
                out += c;
            // Other control characters cannot be written in XML 1.0 and are dropped.
        }
    }
    return out;
}

// Splits the value into whole days and milliseconds of the day, then writes the part asked for.
// For -1.25 the days are -1 and the time is 0.25 of a day, which gives "1899-12-29T06:00:00".
QString TXmlObject::DateTimeToXmlText(TDateTime value, vn::DateTimeType part)
{
    // Whole days and the time of day as in TDateTime: the fraction counts from midnight also
    // before 1899-12-30.
    qint64 days = qint64(std::trunc(value));
    qint64 ms = std::llround(std::fabs(value - double(days)) * double(kMsPerDay));
    // Rounding can fill up the day: 1.9999999999 gives 86400000 ms, which must become day 2 at
    // 00:00:00 and not "24:00:00". Below zero the carry goes to the earlier day.
    if (ms >= kMsPerDay) {
        days += value < 0 ? -1 : 1;
        ms -= kMsPerDay;
    }
    const QString date = BaseDate().addDays(days).toString(u"yyyy-MM-dd");
    // Milliseconds are cut off here, so the text holds whole seconds only.
    const qint64 secs = ms / 1000;
    // ":" whatever the format settings say: the files are read everywhere.
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(secs / 3600, 2, 10, QChar(u'0'))
                             .arg(secs / 60 % 60, 2, 10, QChar(u'0'))
                             .arg(secs % 60, 2, 10, QChar(u'0'));
    switch (part) {
    case vn::DateTimeType::Date: return date;
    case vn::DateTimeType::Time: return time;
    case vn::DateTimeType::DateTime: break;
    }
    return date + u'T' + time;
}

// Reads a date, a time, or both separated by "T" or a blank. A part that cannot be read counts as
// 0, so unreadable text gives 0 and no exception.
TDateTime TXmlObject::XmlTextToDateTime(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QString s = text;
    const qsizetype t = s.indexOf(u'T');
    if (t >= 0)
        s[t] = u' ';
    QString datePart = s;
    QString timePart;
    const qsizetype blank = s.indexOf(u' ');
    if (blank >= 0) {
        datePart = s.left(blank);
        timePart = WithoutZone(s.mid(blank + 1));
    }
    const std::optional<QDate> date = ParseDate(datePart);
    // Time properties are written as a time alone; without this they would read back as 0.
    if (!date && timePart.isEmpty())
        timePart = WithoutZone(datePart);
    const std::optional<qint64> ms = timePart.isEmpty() ? std::nullopt : ParseTimeMs(timePart);
    // With the fraction subtracted below, "1899-12-29T06:00:00" gives -1 - 0.25 = -1.25, the value
    // DateTimeToXmlText writes that way.
    const double days = date ? double(BaseDate().daysTo(*date)) : 0.0;
    const double fraction = ms ? double(*ms) / double(kMsPerDay) : 0.0;
    // As in TDateTime, the time of day adds its fraction away from zero before 1899-12-30.
    return days < 0 ? days - fraction : days + fraction;
}

QString TXmlObject::NewGuidText()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString TXmlObject::GetAttrName(const vn::PropInfo& prop) const
{
    QString name = prop.name;
    // One trailing underscore is dropped before the others become hyphens; otherwise "class_"
    // would give "class-" and not "class". "xml_lang" gives "xml-lang".
    if (name.endsWith(u'_'))
        name.chop(1);
    return name.replace(u'_', u'-');
}

// Compares the derived attribute names without regard to case. When two properties give the same
// name, the first in PropertyList() is taken.
const vn::PropInfo* TXmlObject::FindAttrProperty(const QString& attrName) const
{
    for (const vn::PropInfo* p : PropertyList()) {
        if (GetAttrName(*p).compare(attrName, Qt::CaseInsensitive) == 0)
            return p;
    }
    return nullptr;
}

// An empty result means an unknown attribute, an omitted value or a text that is itself empty.
// onlyNonDefault affects the ordinal kinds and an invalid variant; a date or float of 0 gives
// empty text either way, and strings are returned as they are.
QString TXmlObject::GetPropValueText(const QString& attrName, bool onlyNonDefault) const
{
    const vn::PropInfo* p = FindAttrProperty(attrName);
    if (!p)
        return {};
    const auto omitOrdinal = [&] { return onlyNonDefault && p->IsDefaultValue(*this); };
    switch (p->kind) {
    case vn::PropKind::Integer:
    case vn::PropKind::Set:
        return omitOrdinal() ? QString() : QString::number(AsOrdType(p->getOrd(*this), p->ordType));
    case vn::PropKind::Int64:
        return omitOrdinal() ? QString() : QString::number(p->getOrd(*this));
    case vn::PropKind::Enumeration:
    case vn::PropKind::Boolean:
        return omitOrdinal() ? QString() : p->EnumName(p->getOrd(*this));
    // At least two digits are written: 65 gives "0x41" and 9 gives "0x09".
    case vn::PropKind::Char:
        // Written as "0x" and hexadecimal digits, a form the reading rule accepts.
        return omitOrdinal() ? QString()
                             : QStringLiteral("0x") + QString::number(p->getOrd(*this), 16).toUpper().rightJustified(2, u'0');
    case vn::PropKind::DateTime: {
        const double v = p->getFloat(*this);
        return v == 0 ? QString() : DateTimeToXmlText(v, p->dateTimeType);
    }
    case vn::PropKind::Float: {
        const double v = p->getFloat(*this);
        return v == 0 ? QString() : FloatToXmlText(v);
    }
    case vn::PropKind::String:
        return p->getString(*this);
    case vn::PropKind::Variant: {
        const QVariant v = p->getVariant(*this);
        return (onlyNonDefault && !v.isValid()) ? QString() : v.toString();
    }
    default:
        return {};
    }
}

// Unknown attributes and read-only properties are skipped silently. Unreadable integers, sets and
// characters are stored as 0, while an unknown enumeration name or a bad float throws
// EXmlException before the property is touched.
void TXmlObject::SetPropValueText(const QString& attrName, const QString& text)
{
    const vn::PropInfo* p = FindAttrProperty(attrName);
    if (!p || p->IsReadOnly())
        return;
    // Does not return, so the code after a call to it runs only with a value that was read.
    const auto fail = [&](const QString& error) {
        // The three texts are filled in by one call, so a "%2" inside the assigned text stays as
        // it is.
        throw EXmlException(QStringLiteral("Can't assign %1 into %2. Error: %3").arg(text, p->name, error));
    };
    switch (p->kind) {
    case vn::PropKind::Integer:
    case vn::PropKind::Set: {
        const std::optional<qint64> v = ParseInteger(text);
        p->setOrd(*this, v && FitsOrdType(*v, p->ordType) ? *v : 0);
        break;
    }
    case vn::PropKind::Int64:
        p->setOrd(*this, ParseInteger(text).value_or(0));
        break;
    case vn::PropKind::Char: {
        const std::optional<qint64> v = ParseCharText(text);
        p->setOrd(*this, v && FitsOrdType(*v, p->ordType) ? *v : 0);
        break;
    }
    case vn::PropKind::Enumeration:
    case vn::PropKind::Boolean: {
        const std::optional<qint64> v = p->EnumValue(text);
        if (!v)
            fail(QStringLiteral("Invalid property element: %1").arg(text));
        p->setOrd(*this, *v);
        break;
    }
    case vn::PropKind::DateTime: {
        const double v = XmlTextToDateTime(text);
        // Only the part that belongs to the property is kept. Truncation goes toward zero and the
        // time is taken as an absolute value, so -1.25 gives the date -1 or the time 0.25.
        if (p->dateTimeType == vn::DateTimeType::Date)
            p->setFloat(*this, std::trunc(v));
        else if (p->dateTimeType == vn::DateTimeType::Time)
            p->setFloat(*this, std::fabs(v - std::trunc(v)));
        else
            p->setFloat(*this, v);
        break;
    }
    case vn::PropKind::Float: {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        p->setFloat(*this, v);
        break;
    }
    case vn::PropKind::String:
        p->setString(*this, text);
        break;
    case vn::PropKind::Variant:
        // The variant holds a string afterwards, whatever type it held before.
        p->setVariant(*this, QVariant(text));
        break;
    default:
        break;
    }
}
