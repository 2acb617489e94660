#pragma once

#include "Engines/DuzoCore/CoreMessage.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace vn::duzo {

// A value while a formula is evaluated. Stored values are read into this form by their value
// type, and results go back through ToCoreValue and the field type's coercion.
struct CalcValue
{
    enum Kind : quint8 { Nothing, Undefined, Integer, Float, Boolean, Text, Date, Encoded, List, Tuple };

    Kind Type = Nothing;
    qint64 Whole = 0;     // Integer; Boolean 0 or 1; Date as its Julian day
    double Number = 0;    // Float
    QString Chars;        // Text; Encoded as stored, brackets kept
    std::shared_ptr<const std::vector<CalcValue>> Items; // List, Tuple

    CalcValue() = default;
    explicit CalcValue(Kind type, qint64 whole = 0, double number = 0, const QString& chars = QString())
        : Type(type), Whole(whole), Number(number), Chars(chars)
    {
    }

    static CalcValue MakeInteger(qint64 value);
    static CalcValue MakeFloat(double value);
    static CalcValue MakeBoolean(bool value);
    static CalcValue MakeText(const QString& text);
    static CalcValue MakeEncoded(const QString& text);
    static CalcValue MakeDate(const QDate& date);
    static CalcValue MakeList(Kind kind, std::vector<CalcValue> items);
    static CalcValue MakeUndefined();

    bool IsNumber() const { return Type == Integer || Type == Float; }
    bool IsSequence() const { return Type == List || Type == Tuple; }
    QDate AsDate() const { return QDate::fromJulianDay(Whole); }
    const std::vector<CalcValue>& Elements() const;
};

// A stored or exchanged value as the language sees it: encoded dates become dates, list and tuple
// texts become lists and tuples.
CalcValue FromCoreValue(const CoreValue& value);
// An encoded text: "<<year-month-day>>" is a date, "[...]" a list, "(...)" a tuple; any other text
// stays encoded as it is.
CalcValue FromEncodedText(const QString& text);
// The value a stored attribute gets before its field type's coercion.
CoreValue ToCoreValue(const CalcValue& value);

// The text of a value inside a list or tuple: texts quoted (backslash before '"' and '\'), dates
// and other encoded values enclosed, nested lists and tuples in their own brackets.
QString ItemText(const CalcValue& value);
// The text that "&" joins: Nothing is empty, encoded values lose their brackets, dates are
// "year-month-day", numbers use '.' and no grouping.
QString PlainText(const CalcValue& value);
// The value a number has in arithmetic: Nothing counts as 0; none for other kinds.
std::optional<double> NumberOf(const CalcValue& value);

// Nothing equals only Nothing; numbers compare by value, texts by their plain text, lists and
// tuples item by item; values of unlike kinds are unequal.
bool SameCalcValue(const CalcValue& a, const CalcValue& b);
// -1, 0 or 1 for two numbers, two dates or two texts; none for anything else.
std::optional<int> CompareCalcValues(const CalcValue& a, const CalcValue& b);

// "Integer", "Text", ... for trace lines.
const char* KindName(CalcValue::Kind kind);

} // namespace vn::duzo
