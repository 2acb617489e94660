#pragma once

#include "reports/ForeLayout.h"
#include "reports/ZolRowFrame.h"
#include "System/Base/ZolFormatting.h"

#include <QString>
#include <memory>
#include <vector>

// What a band layout prints. Section-level printables (rows, memo fields, page breaks) are
// printed by their section; row items are printed by the row they are attached to, and the row
// then ends the printed row. Everything prints through the running report (TForestReport); all
// positions and widths are mm from the left margin.

// The alias text of a font alias ("H0" .. "FM").
QString FontAliasText(TFontAlias alias);

class TForePrintable : public TForeControl
{
    VN_REFLECTABLE
public:
    virtual void PrintItem() = 0;
    // True for the items that print on a row (every TForeData).
    virtual bool IsRowItem() const { return false; }
};

class TForeData;

// One printed row: its items, then the end of the row.
class TForeRow : public TForePrintable
{
    VN_REFLECTABLE
public:
    TForeRow();
    ~TForeRow() override;

    TRowSpacing RowSpacing() const { return m_rowSpacing; }
    void SetRowSpacing(TRowSpacing value) { m_rowSpacing = value; }
    // Points; a negative value is ignored.
    int SpacePt() const { return m_spacePt; }
    void SetSpacePt(int value);
    TZolRowFrame* Frame() const { return m_frame.get(); }

    const std::vector<TForeData*>& Items() const { return m_items; }
    void AttachItem(TForeData* item) { m_items.push_back(item); }

    void PrintItem() override;

private:
    TRowSpacing m_rowSpacing = rs1;
    int m_spacePt = 12;
    std::unique_ptr<TZolRowFrame> m_frame;
    std::vector<TForeData*> m_items;
};

// A text value wrapped between two positions; ends its own rows.
class TForeMemoField : public TForePrintable
{
    VN_REFLECTABLE
public:
    TForeMemoField();
    ~TForeMemoField() override;

    TPersistantZolAddress* Address() const { return m_address.get(); }
    TFontAlias FontAlias() const { return m_fontAlias; }
    void SetFontAlias(TFontAlias value) { m_fontAlias = value; }
    TRowSpacing RowSpacing() const { return m_rowSpacing; }
    void SetRowSpacing(TRowSpacing value) { m_rowSpacing = value; }
    int SpacePt() const { return m_spacePt; }
    void SetSpacePt(int value);
    // mm; each checked against the other as it stands when set.
    int StartPosition() const { return m_startPosition; }
    void SetStartPosition(int value);
    int EndPosition() const { return m_endPosition; }
    void SetEndPosition(int value);

    void PrintItem() override;

private:
    std::unique_ptr<TPersistantZolAddress> m_address;
    TFontAlias m_fontAlias = faMedium;
    TRowSpacing m_rowSpacing = rs1;
    int m_spacePt = 12;
    int m_startPosition = 0;
    int m_endPosition = 100;
};

class TForePageBreak : public TForePrintable
{
    VN_REFLECTABLE
public:
    void PrintItem() override;
};

// The base of row items. It holds every setting a row item can have; each class publishes only
// its own (ForePrintables.cpp).
class TForeData : public TForePrintable
{
    VN_REFLECTABLE
public:
    TForeData();
    ~TForeData() override;

    bool IsRowItem() const override { return true; }

    TZolFrame* Frame() const { return m_frame.get(); }
    TFontAlias FontAlias() const { return m_fontAlias; }
    void SetFontAlias(TFontAlias value) { m_fontAlias = value; }
    int Position() const { return m_position; }
    void SetPosition(int value) { m_position = value; }
    TTabAlignment TabAlign() const { return m_tabAlign; }
    void SetTabAlign(TTabAlignment value) { m_tabAlign = value; }
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value) { m_autoSize = value; }
    int MaxWidth() const { return m_maxWidth; }
    void SetMaxWidth(int value) { m_maxWidth = value; }
    // The caption: the fixed text, or the format of page numbers, dates, times and macros.
    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& value) { m_caption = value; }
    bool TreatAsLabel() const { return m_treatAsLabel; }
    void SetTreatAsLabel(bool value) { m_treatAsLabel = value; }

    // Number settings; the two decimal counts stay ordered.
    std::uint8_t MinDecimals() const { return m_minDecimals; }
    void SetMinDecimals(std::uint8_t value);
    std::uint8_t MaxDecimals() const { return m_maxDecimals; }
    void SetMaxDecimals(std::uint8_t value);
    TShowThousandOptions ShowThousand() const { return m_showThousand; }
    void SetShowThousand(TShowThousandOptions value) { m_showThousand = value; }
    const QString& ShowThousandCustom() const { return m_showThousandCustom; }
    void SetShowThousandCustom(const QString& value) { m_showThousandCustom = value; }
    TDecimalSeparator DecimalSeparator() const { return m_decimalSeparator; }
    void SetDecimalSeparator(TDecimalSeparator value) { m_decimalSeparator = value; }
    TShowZero ShowZero() const { return m_showZero; }
    void SetShowZero(TShowZero value) { m_showZero = value; }
    bool ChangeSign() const { return m_changeSign; }
    void SetChangeSign(bool value) { m_changeSign = value; }
    const QString& TrueText() const { return m_trueText; }
    void SetTrueText(const QString& value) { m_trueText = value; }
    const QString& FalseText() const { return m_falseText; }
    void SetFalseText(const QString& value) { m_falseText = value; }

protected:
    QString Alias() const { return FontAliasText(m_fontAlias); }
    // -1 (as wide as the text) with AutoSize, else MaxWidth.
    double Width() const { return m_autoSize ? -1 : m_maxWidth; }

private:
    std::unique_ptr<TZolFrame> m_frame;
    TFontAlias m_fontAlias = faMedium;
    int m_position = 0;
    TTabAlignment m_tabAlign = tabLeft;
    bool m_autoSize = true;
    int m_maxWidth = 0;
    QString m_caption;
    bool m_treatAsLabel = false;
    std::uint8_t m_minDecimals = 0;
    std::uint8_t m_maxDecimals = 0;
    TShowThousandOptions m_showThousand = stoNoSeparation;
    QString m_showThousandCustom;
    TDecimalSeparator m_decimalSeparator = dsDefault;
    TShowZero m_showZero = szAlways;
    bool m_changeSign = false;
    QString m_trueText;
    QString m_falseText;
};

class TForeText : public TForeData
{
    VN_REFLECTABLE
public:
    TForeText() { SetCaption(QStringLiteral("TForeText")); }
    void PrintItem() override;
};

class TForePageNo : public TForeData
{
    VN_REFLECTABLE
public:
    TForePageNo() { SetCaption(QStringLiteral("%P (%T)")); }
    void PrintItem() override;
};

class TForeTime : public TForeData
{
    VN_REFLECTABLE
public:
    TForeTime() { SetCaption(QStringLiteral("%TH:%TM")); }
    void PrintItem() override;
};

// A text with % macros the report answers ("%app").
class TForeParam : public TForeData
{
    VN_REFLECTABLE
public:
    TForeParam() { SetCaption(QStringLiteral("TForeParam")); }
    void PrintItem() override;
};

// The value of an expression, formatted by its result type.
class TForeExpr : public TForeData
{
    VN_REFLECTABLE
public:
    TForeExpr();
    ~TForeExpr() override;
    TZolReportExprEval* ExprEval() const { return m_exprEval.get(); }
    void PrintItem() override;

private:
    std::unique_ptr<TZolReportExprEval> m_exprEval;
};

// The base of row items bound to an address.
class TForeField : public TForeData
{
    VN_REFLECTABLE
public:
    TForeField();
    ~TForeField() override;
    TPersistantZolAddress* Address() const { return m_address.get(); }

private:
    std::unique_ptr<TPersistantZolAddress> m_address;
};

class TForeTextField : public TForeField
{
    VN_REFLECTABLE
public:
    void PrintItem() override;
};

class TForeNumberField : public TForeField
{
    VN_REFLECTABLE
public:
    TForeNumberField() { SetTabAlign(tabRight); }
    void PrintItem() override;
};

class TForeBoolField : public TForeField
{
    VN_REFLECTABLE
public:
    void PrintItem() override;
};

// A date field, or the report's date when DateField is off.
class TForeDate : public TForeField
{
    VN_REFLECTABLE
public:
    TForeDate() { SetCaption(QStringLiteral("%C%Y-%M-%D")); }
    bool DateField() const { return m_dateField; }
    void SetDateField(bool value) { m_dateField = value; }
    void PrintItem() override;

private:
    bool m_dateField = true;
};
