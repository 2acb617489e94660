#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QString>
#include <cstdint>

// Operator codes of the calculator, which are also the kinds of the tape's rows.
enum TCalcOperator : std::uint8_t {
    coNone = 0,
    coEqual = 1,
    coPlus = 2,
    coMinus = 3,
    coMultiply = 4,
    coDivide = 5,
    coPercent = 6,
};

// A calculator value as the display and the tape write it: the integer digits, and the fraction
// digits without the separator. Values beyond 999 999 999 999 999,9999 either way are an error.
struct TCalcNumberText
{
    QString Integer;
    QString Fraction;
    bool Error = false;
};

// The value rounded to four decimals, the integer digits grouped by threes when asked; decimals -1
// keeps the fraction digits up to the last that is not 0, n keeps the first n of the four.
TCalcNumberText SplitCalcNumber(long double value, int decimals, bool group);
// "ERROR", or the integer digits with the locale's separator and the fraction digits when there are
// any.
QString FormatCalcNumber(long double value, int decimals, bool group);
// The fraction digits the value shows, 0 to 4.
int CalcFractionDigits(long double value);

// The calculator's paper tape: every operand and result with the key that went with it, all
// printed with the same number of decimals so that they line up. A result is followed by a row
// drawn as a double rule.
class TCalculationView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 16;

    struct TRow
    {
        std::uint8_t Code = coNone;
        long double Value = 0;
    };

    explicit TCalculationView(QWidget* parent = nullptr);

    // Appends the row (and the rule after a result) and scrolls to the end.
    void AddRow(std::uint8_t code, long double value);
    void Clear();
    int RowCount() const { return int(m_rows.size()); }
    const TRow& Row(int index) const { return m_rows.at(index); }
    // The most fraction digits of any row, which every row is written with.
    int FractionDigits() const { return m_fractionDigits; }
    // Whether the row is drawn as the double rule below a result.
    bool IsRule(int index) const;
    // The key's symbol of a row: blank, "=", "+", "-", "x", "/" or "*" for a percentage.
    static QString Symbol(std::uint8_t code);
    // The row's number as the tape writes it, "%" after a percentage.
    QString RowText(int index) const;
    int VisibleRows() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateScrollBar();
    void PaintRow(QPainter& painter, int index, int top);

    QList<TRow> m_rows;
    int m_fractionDigits = 0;
};
