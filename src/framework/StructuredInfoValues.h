#pragma once

#include "System/Base/DateTimeValue.h"

#include <QString>
#include <cstdint>
#include <memory>

// The typed values of structured-information lists. Every value may be empty; an empty value is
// smaller than any other and shows as an empty text.

// Data type codes, as lists store them ("boolean" ... "anyURI").
enum : std::uint8_t {
    zdtBoolean = 0,
    zdtDouble = 1,
    zdtString = 2,
    zdtDate = 3,
    zdtEMail = 4,
    zdtAnyUri = 5,
};

// The data type of an XML type name; false for a name that is none.
bool ZolDataTypeOfName(const QString& name, std::uint8_t& type);

class TFormatHandler;

class TZolData
{
public:
    TZolData(std::uint8_t dataType, bool empty) : m_dataType(dataType), m_empty(empty) {}
    virtual ~TZolData() = default;

    std::uint8_t DataType() const { return m_dataType; }
    bool IsEmpty() const { return m_empty; }

    // -1, 0 or 1; empty values first, two empty values equal.
    virtual int Compare(const TZolData& other) const;
    // The value against a search text (trimmed first): an empty text is matched by an empty
    // value only; a number or date text that does not read counts as 0; texts compare without
    // regard to case by the user's collation.
    virtual int CompareText(const QString& text) const;
    // The display text under the handler and the column's format; empty for an empty value.
    virtual void Format(TFormatHandler& handler, const QString& format, QString& text) const = 0;

protected:
    // Both values are known not to be empty.
    virtual int CompareValue(const TZolData& other) const = 0;
    virtual int CompareValueText(const QString& text) const = 0;

private:
    std::uint8_t m_dataType;
    bool m_empty;
};

class TBooleanZolData : public TZolData
{
public:
    explicit TBooleanZolData(bool value = false, bool empty = false) : TZolData(zdtBoolean, empty), m_value(value) {}
    bool Value() const { return m_value; }
    void Format(TFormatHandler& handler, const QString& format, QString& text) const override;

protected:
    int CompareValue(const TZolData& other) const override;
    // The text means true exactly when it is "yes".
    int CompareValueText(const QString& text) const override;

private:
    bool m_value;
};

class TDoubleZolData : public TZolData
{
public:
    explicit TDoubleZolData(double value = 0, bool empty = false) : TZolData(zdtDouble, empty), m_value(value) {}
    double Value() const { return m_value; }
    void Format(TFormatHandler& handler, const QString& format, QString& text) const override;

protected:
    int CompareValue(const TZolData& other) const override;
    int CompareValueText(const QString& text) const override;

private:
    double m_value;
};

class TStringZolData : public TZolData
{
public:
    explicit TStringZolData(const QString& value = QString(), std::uint8_t dataType = zdtString)
        : TZolData(dataType, value.isEmpty()), m_value(value) {}
    const QString& Value() const { return m_value; }
    void Format(TFormatHandler& handler, const QString& format, QString& text) const override;

protected:
    int CompareValue(const TZolData& other) const override;
    int CompareValueText(const QString& text) const override;

private:
    QString m_value;
};

class TEMailZolData : public TStringZolData
{
public:
    explicit TEMailZolData(const QString& value = QString()) : TStringZolData(value, zdtEMail) {}
};

class TAnyUriZolData : public TStringZolData
{
public:
    explicit TAnyUriZolData(const QString& value = QString()) : TStringZolData(value, zdtAnyUri) {}
};

class TDateZolData : public TZolData
{
public:
    explicit TDateZolData(TDateTime value = 0, bool empty = false) : TZolData(zdtDate, empty), m_value(value) {}
    TDateTime Value() const { return m_value; }
    void Format(TFormatHandler& handler, const QString& format, QString& text) const override;

protected:
    int CompareValue(const TZolData& other) const override;
    // The text as a date in the user's date format.
    int CompareValueText(const QString& text) const override;

private:
    TDateTime m_value;
};

// An empty value of the data type; none for an unknown code.
std::unique_ptr<TZolData> CreateEmptyValue(std::uint8_t dataType);

// The value of a list's text: booleans are true for exactly "true"; numbers read with "." as the
// decimal point, a "," taken as "." when the text does not read otherwise; dates in year-month-day
// order with "-" ("2021-3-7"). Empty texts give empty values; an unreadable number gives an empty
// value, an impossible date raises EConvertError. None for an unknown code.
std::unique_ptr<TZolData> CreateZolValue(const QString& text, std::uint8_t dataType);

// The value shown as display text by the formats of a list column.
class TFormatHandler
{
public:
    virtual ~TFormatHandler() = default;
    // By a number format ("#,##0.00", sections separated by ";") with the separators of the
    // current format settings; the shortest general text when the format is blank.
    virtual void FormatNumber(const QString& format, QString& text, double value);
    // By the date macros ("%C%Y-%M-%D" when the format is empty).
    virtual void FormatDate(const QString& format, QString& text, TDateTime value);
    // "false text;true text", or "Ja" and "Nej" without a ";".
    virtual void FormatBoolean(bool value, const QString& format, QString& text);
};

// A number by a number format: sections for positive, negative and zero values separated by ";",
// "0" a digit always shown, "#" a digit shown when significant, "," anywhere before the decimal
// point groups the thousands, "." the decimal point; texts in quotes and other characters stand
// as they are. Separators from the current format settings.
QString FormatFloatPattern(const QString& format, double value);
