/*
 * Converts between XML attribute texts and typed values and finds elements by name in a subtree.
 * Each typed reader fetches one attribute and parses it, and its writer formats the value back
 * into the same encoding. Integers and GUIDs are strict and raise EConvertError, while reals fall
 * back to 0, so a caller reading several attributes can be interrupted halfway by the strict
 * kinds.
 */
#include "clientregister/ClientXml.h"

#include "System/Base/DateRules.h"
#include "System/Base/ZolDate.h"
#include "platform/Exception.h"
#include "platform/XmlDom.h"

#include <cmath>

namespace clientxml {

std::vector<vn::XmlNode> Descendants(const vn::XmlNode& element, const QString& name)
{
    // Walked without recursion so a deeply nested file cannot exhaust the stack.
    std::vector<vn::XmlNode> found;
    std::vector<vn::XmlNode> pending;
    // Children are pushed last to first because the stack hands back the newest entry: with
    // children a and b, a is popped first and its own children land above b, which gives document
    // order.
    for (auto child = element.LastChild(); !child.IsNull(); child = child.PreviousSibling())
        pending.push_back(child);
    while (!pending.empty()) {
        const vn::XmlNode node = pending.back();
        pending.pop_back();
        if (node.Type() != vn::XmlNodeType::Element)
            continue;
        // A match is still opened afterwards, so an element of the same name nested inside it is
        // found as well.
        if (node.Name() == name)
            found.push_back(node);
        for (auto child = node.LastChild(); !child.IsNull(); child = child.PreviousSibling())
            pending.push_back(child);
    }
    return found;
}

vn::XmlNode FirstDescendant(const vn::XmlNode& element, const QString& name)
{
    const auto all = Descendants(element, name);
    return all.empty() ? vn::XmlNode() : all.front();
}

int ReadInt(const vn::XmlNode& element, const QString& name)
{
    const QString text = element.AttributeValue(name);
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

void WriteInt(vn::XmlNode& element, const QString& name, int value)
{
    element.SetAttribute(name, QString::number(value));
}

QString FormatReal(double value)
{
    if (!std::isfinite(value))
        value = 0;
    // "%.14E" gives "3.94470000000000E+04"; the stored form has four exponent digits.
    const QString plain = QString::asprintf("%.14E", std::fabs(value));
    // 39447 splits into "3.94470000000000" and exponent 4, giving " 3.94470000000000E+0004"; -0.5
    // gives "-5.00000000000000E-0001".
    const qsizetype e = plain.indexOf(u'E');
    const int exponent = plain.mid(e + 1).toInt();
    return QStringLiteral("%1%2E%3%4")
        .arg(QChar(value < 0 ? u'-' : u' '))
        .arg(plain.left(e))
        .arg(QChar(exponent < 0 ? u'-' : u'+'))
        .arg(std::abs(exponent), 4, 10, QLatin1Char('0'));
}

double ParseReal(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

double ReadReal(const vn::XmlNode& element, const QString& name)
{
    return ParseReal(element.AttributeValue(name));
}

void WriteReal(vn::XmlNode& element, const QString& name, double value)
{
    element.SetAttribute(name, FormatReal(value));
}

QString FormatGuid(const QUuid& id)
{
    return id.toString(QUuid::WithBraces).toUpper();
}

QUuid ReadGuid(const vn::XmlNode& element, const QString& name)
{
    const QString text = element.AttributeValue(name);
    const QUuid id = QUuid::fromString(text);
    // QUuid also parses text without braces and returns the null id on failure, so the form is
    // checked separately and a null id passes only when the text spells it out.
    const bool braced = text.size() == 38 && text.startsWith(u'{') && text.endsWith(u'}');
    if (!braced || (id.isNull() && text != QStringLiteral("{00000000-0000-0000-0000-000000000000}")))
        throw EConvertError(QStringLiteral("'%1' is not a valid GUID value").arg(text));
    return id;
}

TDateTime ParseCompactDate(const QString& text)
{
    TZolDate date;
    GetDateRules().ParseDate(date, text, QStringLiteral("%C%Y%M%D"));
    return date.AsDateTime();
}

QString FormatCompactDate(TDateTime value)
{
    int year = 0, month = 0, day = 0;
    if (!vn::DecodeDate(value, year, month, day))
        return {};
    return QStringLiteral("%1%2%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

QString Attr(const vn::XmlNode& element, const char* name)
{
    return element.AttributeValue(QString::fromLatin1(name));
}

void SetAttr(vn::XmlNode& element, const char* name, const QString& value)
{
    element.SetAttribute(QString::fromLatin1(name), value);
}

int Int(const vn::XmlNode& element, const char* name)
{
    return ReadInt(element, QString::fromLatin1(name));
}

void SetInt(vn::XmlNode& element, const char* name, int value)
{
    WriteInt(element, QString::fromLatin1(name), value);
}

// Unlike QString::trimmed this also drops control codes such as 0 and keeps non-breaking spaces.
// When nothing else is in the text, begin meets end and the result is empty.
QString TrimControl(const QString& text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace clientxml
