#pragma once

#include "platform/XmlDom.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

// How a field of a generator document (an address value, a sum, a numbering) is to be shown. The
// program stores and edits these; the report compiler outside it renders the values. A format has
// two textual forms: a one-line description (comma text) and an XML element.
class TFieldFormat
{
public:
    // Kinds: 0 default, 1 number, 2 boolean, 3 date, 4 time, 5 numbering.
    enum : std::uint8_t { fkDefault, fkNumber, fkBoolean, fkDate, fkTime, fkNumbering };

    // Kind 0, every option off, no levels.
    TFieldFormat() = default;
    explicit TFieldFormat(const QString& description);
    // A format of that kind filled from the element's attributes. A "max-dec", "min-dec" or
    // "start" + i that is not an integer raises EConvertError.
    static std::unique_ptr<TFieldFormat> CreateFromXML(const vn::XmlNode& element, std::uint8_t kind);
    // The kind an element name stands for ("number-format" 1); -1 for any other name.
    static int KindOfElement(const QString& elementName);
    std::unique_ptr<TFieldFormat> Clone() const;
    bool IsEqual(const TFieldFormat& other) const;

    // The description: the kind, then the items of the kind ("1,0,1,,\",\",2,2,0,0,0"). Setting
    // an empty text only makes the kind 0; a non-integer where an integer belongs raises
    // EConvertError, too few items EListError.
    QString GetDescription() const;
    void SetDescription(const QString& text);
    // Appends the element of the format's kind; Exception "Unsupported kind in
    // TFieldFormat.WriteXML" for a kind above 5.
    void WriteXML(vn::XmlNode parent) const;
    // A "default-field-formats" document with this format's number and boolean settings, the two
    // patterns and an empty string format. Leaves the kind and pattern of the last one written.
    QString WriteDefaultFormats(const QString& datePattern, const QString& timePattern);

    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    std::uint8_t Kind() const { return m_kind; }
    void SetKind(std::uint8_t kind) { m_kind = kind; }
    bool ShowZero() const { return m_showZero; }
    void SetShowZero(bool value) { m_showZero = value; }
    bool ChangeSign() const { return m_changeSign; }
    void SetChangeSign(bool value) { m_changeSign = value; }
    // At most one character; empty for no grouping.
    const QString& ThousandSeparator() const { return m_thousandSeparator; }
    // Keeps the first character; a no-break space is kept as a plain space.
    void SetThousandSeparator(const QString& text);
    const QString& DecimalSeparator() const { return m_decimalSeparator; }
    void SetDecimalSeparator(const QString& text) { m_decimalSeparator = text.left(1); }
    int MaxDecimals() const { return m_maxDecimals; }
    void SetMaxDecimals(int value) { m_maxDecimals = value; }
    int MinDecimals() const { return m_minDecimals; }
    void SetMinDecimals(int value) { m_minDecimals = value; }
    bool MaxDecimalsIfAny() const { return m_maxDecimalsIfAny; }
    void SetMaxDecimalsIfAny(bool value) { m_maxDecimalsIfAny = value; }
    bool ToText() const { return m_toText; }
    void SetToText(bool value) { m_toText = value; }
    const QString& TrueText() const { return m_trueText; }
    void SetTrueText(const QString& text) { m_trueText = text; }
    const QString& FalseText() const { return m_falseText; }
    void SetFalseText(const QString& text) { m_falseText = text; }
    // Date ("%C", "%Y", "%M", "%D") or time ("%H", "%M") pattern.
    const QString& Pattern() const { return m_pattern; }
    void SetPattern(const QString& pattern) { m_pattern = pattern; }
    bool UseDivisor() const { return m_useDivisor; }
    void SetUseDivisor(bool value) { m_useDivisor = value; }

    // Numbering levels, counted from 0; an index outside them raises EListError. A new level has
    // the pattern "%1.%2..." up to its own number, the type "1" and the start 1.
    int GetLevelCount() const { return int(m_levelStarts.size()); }
    void SetLevelCount(int count);
    int GetLevelStart(int index) const;
    void SetLevelStart(int index, int start);
    // "1", "A" or "a".
    QString GetLevelType(int index) const;
    void SetLevelType(int index, const QString& text);
    QString GetLevelPattern(int index) const;
    void SetLevelPattern(int index, const QString& pattern);

private:
    void CheckLevel(int index) const;
    void ReadNumberDescription(const QStringList& items);
    void ReadLevelsDescription(const QStringList& items);

    QString m_name;
    std::uint8_t m_kind = fkDefault;
    bool m_showZero = false;
    bool m_changeSign = false;
    QString m_thousandSeparator;
    QString m_decimalSeparator;
    int m_maxDecimals = 0;
    int m_minDecimals = 0;
    bool m_maxDecimalsIfAny = false;
    bool m_toText = false;
    QString m_trueText;
    QString m_falseText;
    QString m_pattern;
    std::vector<int> m_levelStarts;
    std::vector<QString> m_levelTypes;
    std::vector<QString> m_levelPatterns;
    bool m_useDivisor = false;
};
