#pragma once

#include "System/Base/ZolFormatting.h"
#include "platform/Exception.h"
#include "platform/XmlDom.h"

#include <QString>
#include <cstdint>
#include <memory>

// Field formats: how one value of a report field becomes text. Small value objects; the print
// operations take one as an argument, band layouts build them from their number-field settings,
// and layouts store them as XML child elements. The conversions themselves are the base
// library's (FormatNumberValue, ExpandDateMacros); a format only decides which options reach them.

// The kind of value a format serves.
enum TFormatKind : std::uint8_t {
    fkBoolean = 1, fkInteger = 2, fkFloat = 3, fkString = 4, fkDateTime = 5
};

class TFormatFieldData
{
public:
    TFormatFieldData(const QString& name, TFormatKind kind) : m_name(name), m_kind(kind) {}
    virtual ~TFormatFieldData() = default;

    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    TFormatKind Kind() const { return m_kind; }

    // Reads the class's child elements from the node; the base reads nothing.
    virtual void LoadFromXml(const vn::XmlNode& node);
    // Appends the class's child elements to the node; the base writes nothing.
    virtual void SaveToXml(vn::XmlNode node) const;
    // A new object of the same class with this one's values.
    virtual std::unique_ptr<TFormatFieldData> Clone() const = 0;
    // Copies Name and Kind, then the class's own fields. A source that is not of this class (or
    // a descendant) raises EInvalidCast.
    virtual void Assign(const TFormatFieldData& source);
    // The base compares the names (case-sensitive); each class compares its own options instead.
    virtual bool Equals(const TFormatFieldData& other) const;

protected:
    TFormatFieldData(const TFormatFieldData&) = default;
    TFormatFieldData& operator=(const TFormatFieldData&) = default;

private:
    QString m_name;
    TFormatKind m_kind;
};

class TFormatBoolean : public TFormatFieldData
{
public:
    TFormatBoolean(const QString& trueText = {}, const QString& falseText = {});

    const QString& TrueText() const { return m_trueText; }
    void SetTrueText(const QString& text) { m_trueText = text; }
    const QString& FalseText() const { return m_falseText; }
    void SetFalseText(const QString& text) { m_falseText = text; }

    QString Format(bool value) const { return value ? m_trueText : m_falseText; }

    void LoadFromXml(const vn::XmlNode& node) override;
    void SaveToXml(vn::XmlNode node) const override;
    std::unique_ptr<TFormatFieldData> Clone() const override;
    void Assign(const TFormatFieldData& source) override;
    bool Equals(const TFormatFieldData& other) const override;

private:
    QString m_trueText;
    QString m_falseText;
};

class TFormatInteger : public TFormatFieldData
{
public:
    explicit TFormatInteger(const QString& name = {});
    TFormatInteger(TShowZero showZero, bool changeSign, const QString& showThousandCustom,
                   TShowThousandOptions showThousand);

    TShowZero ShowZero() const { return m_showZero; }
    void SetShowZero(TShowZero value) { m_showZero = value; }
    TShowThousandOptions ShowThousand() const { return m_showThousand; }
    void SetShowThousand(TShowThousandOptions value) { m_showThousand = value; }
    // The separator used with stoCustom.
    const QString& ShowThousandCustom() const { return m_showThousandCustom; }
    void SetShowThousandCustom(const QString& value) { m_showThousandCustom = value; }
    // Carried, copied, compared and stored; formatting does not apply it.
    bool ChangeSign() const { return m_changeSign; }
    void SetChangeSign(bool value) { m_changeSign = value; }

    // Without decimals, with the system decimal separator.
    QString Format(qint64 value, bool defined) const;

    void LoadFromXml(const vn::XmlNode& node) override;
    void SaveToXml(vn::XmlNode node) const override;
    std::unique_ptr<TFormatFieldData> Clone() const override;
    void Assign(const TFormatFieldData& source) override;
    bool Equals(const TFormatFieldData& other) const override;

protected:
    TFormatInteger(const QString& name, TFormatKind kind);

private:
    TShowZero m_showZero = szAlways;
    TShowThousandOptions m_showThousand = stoNoSeparation;
    QString m_showThousandCustom;
    bool m_changeSign = false;
};

class TFormatFloat : public TFormatInteger
{
public:
    explicit TFormatFloat(const QString& name = {});
    TFormatFloat(TShowZero showZero, int minDecimals, int maxDecimals,
                 TDecimalSeparator decimalSeparator, bool changeSign,
                 const QString& showThousandCustom, TShowThousandOptions showThousand);

    TDecimalSeparator DecimalSeparator() const { return m_decimalSeparator; }
    void SetDecimalSeparator(TDecimalSeparator value) { m_decimalSeparator = value; }
    // 0 or less writes the value without decimals (a format read without "max-dec" has -1).
    int MaxDecimals() const { return m_maxDecimals; }
    void SetMaxDecimals(int value) { m_maxDecimals = value; }
    int MinDecimals() const { return m_minDecimals; }
    void SetMinDecimals(int value) { m_minDecimals = value; }

    QString Format(bool defined, double value) const;

    void LoadFromXml(const vn::XmlNode& node) override;
    void SaveToXml(vn::XmlNode node) const override;
    std::unique_ptr<TFormatFieldData> Clone() const override;
    void Assign(const TFormatFieldData& source) override;
    bool Equals(const TFormatFieldData& other) const override;

private:
    TDecimalSeparator m_decimalSeparator = dsDefault;
    int m_maxDecimals = 0;
    int m_minDecimals = 0;
};

class TFormatString : public TFormatFieldData
{
public:
    explicit TFormatString(const QString& name = {});

    std::unique_ptr<TFormatFieldData> Clone() const override;
    void Assign(const TFormatFieldData& source) override;
    bool Equals(const TFormatFieldData& other) const override;
};

class TFormatDateTime : public TFormatFieldData
{
public:
    explicit TFormatDateTime(const QString& name = {});
    // A format of that date macro pattern, with an empty name.
    static TFormatDateTime WithFormat(const QString& format);

    // The date macro pattern ("%C%Y-%M-%D").
    const QString& Format() const { return m_format; }
    void SetFormat(const QString& format) { m_format = format; }

    QString Format(TDateTime date) const { return ExpandDateMacros(m_format, date); }

    void LoadFromXml(const vn::XmlNode& node) override;
    void SaveToXml(vn::XmlNode node) const override;
    std::unique_ptr<TFormatFieldData> Clone() const override;
    void Assign(const TFormatFieldData& source) override;
    bool Equals(const TFormatFieldData& other) const override;

private:
    QString m_format;
};
