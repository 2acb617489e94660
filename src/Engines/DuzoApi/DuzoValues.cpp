/*
 * Reads and writes single engine values by address. Reading goes through QueryDuzoValue, which
 * sends cmdGetData and hands back a message whose parameter 0 is the value; the typed readers
 * accept it only if its value type fits and otherwise give a neutral result. Writing goes through
 * Send, which builds a message with one parameter and lets the caller fill it. The functions that
 * deal in text choose the form by the field type the engine reports for the path, not by the type
 * of the value. No values are cached, so each call asks the engine again.
 */
#include "Engines/DuzoApi/DuzoValues.h"

#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"
#include "System/Base/DateRules.h"
#include "System/Base/ZolDate.h"
#include "platform/FormatSettings.h"

#include <QRegularExpression>
#include <cmath>

using namespace vn::duzo;

// --- lists ------------------------------------------------------------------------------------

void TDuzoInstanceList::Add(int number)
{
    // The binary search needs m_items sorted, and inserting at the found place keeps it so. Adding
    // 4 to 2, 4, 7 changes nothing; adding 5 puts it before the 7. FormatInstanceRange depends on
    // this order.
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), number);
    if (at == m_items.end() || *at != number)
        m_items.insert(at, number);
}

namespace {

QString TrimmedText(const QString& text)
{
    // Blanks and control characters at both ends.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    return text.mid(first, last - first);
}

QString WithoutEnds(const QString& text)
{
    // The two end characters are dropped whatever they are; a text shorter than two characters
    // gives an empty one.
    return text.size() >= 2 ? text.mid(1, text.size() - 2) : QString();
}

} // namespace

// Reads a text such as [["B1","B2"],["B3"]] into the groups 1, 2 and 3: the outer brackets come
// off first, then the rest is cut into groups, and the quoted ids are collected from each.
TRequiredFormList::TRequiredFormList(const QString& text)
{
    const QString body = TrimmedText(WithoutEnds(text));
    // Groups are separated by the comma before each "[" that opens the next group.
    QStringList groupTexts;
    qsizetype start = 0;
    for (qsizetype at = body.indexOf(QLatin1String(",[")); at >= 0; at = body.indexOf(QLatin1String(",["), at + 1)) {
        groupTexts << body.mid(start, at - start);
        // Only the comma is skipped; the "[" stays with the next group because WithoutEnds removes
        // it later.
        start = at + 1;
    }
    if (start < body.size())
        groupTexts << body.mid(start);
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    for (const QString& groupText : groupTexts) {
        if (groupText.isEmpty())
            continue;
        QStringList ids;
        // Quoted texts that do not start with "B" are ignored, and the "B" itself is not stored. A
        // group left without ids is still added, so the numbers of the groups after it do not
        // shift.
        for (const QRegularExpressionMatch& match : quoted.globalMatch(TrimmedText(WithoutEnds(groupText))))
            if (match.captured(1).startsWith(u'B'))
                ids << match.captured(1).mid(1);
        m_groups << ids;
    }
}

QString TRequiredFormList::Item(int group, int index) const
{
    // Indexes out of range give an empty text, so callers can probe without checking the counts
    // first.
    if (group < 0 || group >= Count() || index < 0 || index >= m_groups[group].size())
        return QString();
    return m_groups[group][index];
}

// --- readers ----------------------------------------------------------------------------------

std::unique_ptr<TBinMsgArgObj> QueryDuzoValue(const IDuzoAddress& address)
{
    auto message = std::make_unique<TBinMsgArgObj>();
    message->SetPath(&address.GetBinPath());
    // A reply without parameters counts as a failed read; therefore a non-null result always has
    // the parameter 0 that Value takes.
    if (!GetDuzoInterface().Execute(cmdGetData, *message) || message->Params().Count() == 0)
        return nullptr;
    return message;
}

namespace {

// Parameter 0 of a successful read, or none.
std::unique_ptr<TBinMsgArgObj> Read(const IDuzoAddress& address)
{
    return QueryDuzoValue(address);
}

// The reply must not be null, and the reference is valid only as long as the reply lives.
const TBinParamObj& Value(const std::unique_ptr<TBinMsgArgObj>& reply)
{
    return reply->Params().Item(0);
}

} // namespace

// The value type must match exactly, with no conversion: a double in the field reads as 0 here. A
// failed read also gives 0, so the result alone does not tell the cases apart.
qint32 GetDuzoInteger(const IDuzoAddress& address)
{
    const auto reply = Read(address);
    return reply && Value(reply).GetValueType() == vtInteger ? Value(reply).DataInt32() : 0;
}

double GetDuzoFloat(const IDuzoAddress& address)
{
    const auto reply = Read(address);
    return reply && Value(reply).GetValueType() == vtDouble ? Value(reply).DataDouble() : 0;
}

QString GetDuzoString(const IDuzoAddress& address)
{
    const auto reply = Read(address);
    return reply && Value(reply).GetValueType() == vtString ? Value(reply).Value.Text : QString();
}

QString GetDuzoEncodedText(const IDuzoAddress& address)
{
    const auto reply = Read(address);
    return reply && Value(reply).GetValueType() == vtEncoded ? Value(reply).Value.Text : QString();
}

QString GetDuzoDecodedText(const IDuzoAddress& address)
{
    return DecodeEncoded(GetDuzoEncodedText(address));
}

// Gives the day number of an encoded date. The 0 for a missing or unreadable date is also the
// number of 30 December 1899.
double GetDuzoDate(const IDuzoAddress& address)
{
    QDate date;
    const auto reply = Read(address);
    if (!reply || Value(reply).GetValueType() != vtEncoded || !TryParseDuzoDate(DecodeEncoded(Value(reply).Value.Text), date))
        return 0;
    return DuzoDateToDateTime(date);
}

bool IsDuzoTrue(const IDuzoAddress& address)
{
    const auto reply = Read(address);
    return reply && Value(reply).GetValueType() == vtBoolean && Value(reply).DataInt16() != 0;
}

// Looks at the lock mark alone, whatever the type of the value; a failed read counts as not
// locked.
bool IsDuzoValueLocked(const IDuzoAddress& address)
{
    const auto reply = Read(address);
    return reply && Value(reply).Value.Locked != 0;
}

// A failed read answers false here, whereas IsDuzoValueEmpty answers true for it.
bool IsDuzoValueUnset(const IDuzoAddress& address)
{
    const auto reply = Read(address);
    return reply && (Value(reply).GetValueType() == vtNothing || Value(reply).GetValueType() == vtUndefined);
}

bool IsDuzoValueUndefined(const IDuzoAddress& address)
{
    const auto reply = Read(address);
    return reply && Value(reply).GetValueType() == vtUndefined;
}

// Decides by the type of the value: numbers and dates are empty at zero, a truth value when false,
// texts when they have no characters.
bool IsDuzoParamEmpty(const TBinParamObj& param)
{
    switch (param.GetValueType()) {
    case vtSmallInt:
        return param.DataInt16() == 0;
    case vtInteger:
    case vtError:
        return param.DataInt32() == 0;
    case vtByte:
        return param.DataByte() == 0;
    case vtSingle:
        return param.DataSingle() == 0.0f;
    case vtDouble:
        // The tolerance lets the tiny remainders of floating-point arithmetic count as zero.
        return std::fabs(param.DataDouble()) < 1e-14;
    case vtCurrency:
        // Compares in whole ten-thousandths: 0.00004 rounds to 0 and is empty, 0.0001 gives 1 and
        // is not.
        return std::nearbyint(double(param.DataExtended()) * 10000.0) == 0;
    case vtDate:
        return param.GetAsDate() == 0;
    case vtBoolean:
        return param.DataInt16() == 0;
    case vtString:
    case vtEncoded:
        return param.Value.Text.isEmpty();
    default:
        // Nothing and Undefined end up here, so unset values count as empty.
        return true;
    }
}

bool IsDuzoValueEmpty(const IDuzoAddress& address)
{
    const auto reply = Read(address);
    return !reply || IsDuzoParamEmpty(Value(reply));
}

namespace {

QString LocaleNumber(double value)
{
    QString text = DuzoFloatToStr(value);
    // The engine text has no grouping, so the only '.' it can hold is the decimal separator.
    text.replace(u'.', vn::FormatSettings::Current().DecimalSeparator);
    return text;
}

QString DisplayDate(const TBinParamObj& value)
{
    QDate date;
    if (value.GetValueType() != vtEncoded || !TryParseDuzoDate(DecodeEncoded(value.Value.Text), date))
        return QString();
    TZolDate zolDate;
    zolDate.SetDate(date.year(), date.month(), date.day());
    return GetDateRules().FormatDefault(zolDate);
}

} // namespace

// The display form follows the user's settings, the other form is the engine's own. Only the
// latter suits SetDuzoValueText, which expects '.' in numbers and unscaled percentages.
QString DuzoParamText(const TBinParamObj& value, int fieldType, bool display)
{
    switch (fieldType) {
    case ftInt:
    case ftEnclNo:
    case ftInstanceNo:
    case ftAmount:
        return QString::number(value.GetAsInteger());
    case ftBool:
        return BoolText(value.GetAsBoolean());
    case ftDouble:
    case ftShare:
    case ftCurrency:
        return display ? LocaleNumber(value.GetAsDouble()) : DuzoFloatToStr(value.GetAsDouble());
    case ftPercent:
        // Percentages are held as fractions: 0.25 is displayed as "25" but given as "0.25" in the
        // engine form.
        return display ? LocaleNumber(value.GetAsDouble() * 100) : DuzoFloatToStr(value.GetAsDouble());
    case ftString:
    case ftEncoded:
        // Encoded texts keep their "<<" and ">>" here, while dates and ftSsn fields lose them;
        // SetDuzoValueText makes the same distinction on the way back.
        return value.Value.Text;
    case ftDate:
        return display ? DisplayDate(value) : DecodeEncoded(value.Value.Text);
    case ftSsn:
        return DecodeEncoded(value.Value.Text);
    default:
        return QString();
    }
}

QString GetDuzoValueText(const IDuzoAddress& address, bool display)
{
    const int fieldType = GetDuzoInterface().GetFieldType(address.GetBinPath());
    const auto reply = Read(address);
    if (!reply)
        return QString();
    QString text = DuzoParamText(Value(reply), fieldType, display);
    // No-break spaces become ordinary blanks, so that comparing or splitting the text at blanks
    // works.
    text.replace(QChar(0xA0), u' ');
    return text;
}

// Sorts fields by type into 1 for strings, 2 for whole numbers and 3 for numbers with a fraction.
// The rest give 0, among them ftEnclNo and ftInstanceNo, although DuzoParamText formats those as
// integers.
int GetDuzoValueClass(const IDuzoAddress& address)
{
    switch (GetDuzoInterface().GetFieldType(address.GetBinPath())) {
    case ftInt:
    case ftAmount:
        return 2;
    case ftDouble:
    case ftShare:
    case ftPercent:
    case ftCurrency:
        return 3;
    case ftString:
        return 1;
    default:
        return 0;
    }
}

// --- writers ----------------------------------------------------------------------------------

namespace {

bool Send(const IDuzoAddress& address, int command, const std::function<void(TBinParamObj&)>& fill)
{
    TBinMsgArgObj message;
    message.SetPath(&address.GetBinPath());
    // fill runs before Send returns, which is why the callers' lambdas may capture their texts by
    // reference.
    fill(message.Params().Add());
    return GetDuzoInterface().Execute(command, message);
}

// An encoded value that declares its field type.
void SetTypedEncoded(TBinParamObj& param, int fieldType, const QString& text)
{
    param.Meta.Kind = akType;
    param.Meta.Type().FieldType = quint8(fieldType);
    param.Meta.Type().TypeName.clear();
    param.SetAsEncoded(text);
}

} // namespace

bool SetDuzoInteger(const IDuzoAddress& address, qint32 value)
{
    return Send(address, cmdSetData, [value](TBinParamObj& p) { p.SetAsInteger(value); });
}

bool SetDuzoFloat(const IDuzoAddress& address, double value)
{
    return Send(address, cmdSetData, [value](TBinParamObj& p) { p.SetAsDouble(value); });
}

bool SetDuzoBoolean(const IDuzoAddress& address, bool value)
{
    return Send(address, cmdSetData, [value](TBinParamObj& p) { p.SetAsBoolean(value); });
}

bool SetDuzoString(const IDuzoAddress& address, const QString& text)
{
    return Send(address, cmdSetData, [&text](TBinParamObj& p) { p.SetAsString(text); });
}

bool SetDuzoNothing(const IDuzoAddress& address)
{
    return Send(address, cmdSetData, [](TBinParamObj& p) {
        // No field type is declared along with the missing value.
        p.Meta.Kind = akNone;
        p.SetNothing();
    });
}

bool SetDuzoDate(const IDuzoAddress& address, const QDate& date)
{
    // An invalid date has 0 for all its parts and would be sent as "<<0-0-0>>".
    const QString text = EncloseEncoded(FormatDuzoDate(date.year(), date.month(), date.day()));
    return Send(address, cmdSetData, [&text](TBinParamObj& p) { SetTypedEncoded(p, ftEncoded, text); });
}

bool SetDuzoEncodedDate(const IDuzoAddress& address, const QString& text)
{
    // Unlike in SetDuzoDate, the text must already be in encoded form, such as "<<2024-3-5>>".
    return Send(address, cmdSetData, [&text](TBinParamObj& p) { SetTypedEncoded(p, ftEncoded, text); });
}

bool SetDuzoEncodedString(const IDuzoAddress& address, const QString& text)
{
    // Takes the bare text and encloses it here; passing an encoded one would enclose it twice.
    return Send(address, cmdSetData, [&text](TBinParamObj& p) { SetTypedEncoded(p, ftSsn, EncloseEncoded(text)); });
}

bool SetDuzoLocked(const IDuzoAddress& address, bool locked)
{
    return Send(address, cmdSetLocked, [locked](TBinParamObj& p) { p.SetAsBoolean(locked); });
}

// Counterpart of DuzoParamText without display: the field type decides how the text is read and
// which kind of value is sent. The result tells whether the engine took the command, not whether
// the text was readable.
bool SetDuzoValueText(const IDuzoAddress& address, const QString& text)
{
    const int fieldType = GetDuzoInterface().GetFieldType(address.GetBinPath());
    return Send(address, cmdSetData, [&text, fieldType](TBinParamObj& p) {
        switch (fieldType) {
        case ftInt:
        case ftEnclNo:
        case ftInstanceNo:
        case ftAmount:
            // A text that is no integer is sent as 0.
            p.SetAsInteger(text.toInt());
            break;
        case ftBool:
            // The comparison is exact, so "true" or "1" sets the field to false.
            p.SetAsBoolean(text == QLatin1String("True"));
            break;
        case ftString:
            p.SetAsString(text);
            break;
        case ftDate:
        case ftSsn:
            // Dates arrive in the plain form, such as "2024-3-5", and are not checked before they
            // are enclosed.
            SetTypedEncoded(p, fieldType, EncloseEncoded(text));
            break;
        case ftEncoded:
            SetTypedEncoded(p, ftEncoded, text);
            break;
        case ftDouble:
        case ftShare:
        case ftPercent:
        case ftCurrency:
            // Bad text gives 0 instead of an exception, in line with the integer fields above.
            p.SetAsDouble(DuzoStrToFloat(text, false, 0));
            break;
        default:
            break; // sent as created: no value
        }
    });
}
