/*
 * Turns calculator values into digits and paints them as a scrolling paper tape. SplitCalcNumber
 * does the range check, rounding and grouping; FormatCalcNumber, CalcFractionDigits and PaintRow
 * build on its result. AddRow stores a row, raises the shared count of fraction digits where
 * needed and scrolls to the end. The scroll bar counts in rows, so its value is the index of the
 * first row painted.
 */
#include "System/Base/ui/CalculationView.h"

#include "System/Base/ZolFormatting.h"
#include "platform/FormatSettings.h"

#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace {

// Times 10000 this is nineteen nines, which still fits an unsigned 64-bit integer but not a signed
// one.
constexpr long double kLargestValue = 999999999999999.9999L;
constexpr int kFourDecimals = 10000;
// Tape layout, in pixels from the edges.
constexpr int kSymbolLeft = 4;
constexpr int kSymbolWidth = 12;
// The integer part ends 34 pixels from the right edge and the fraction starts 30 from it, which
// leaves a gap of 4.
constexpr int kIntegerRightMargin = 34;
constexpr int kFractionWidth = 30;
constexpr int kRuleInset = 4;

QChar DecimalSeparator()
{
    return vn::FormatSettings::Current().DecimalSeparator;
}

} // namespace

TCalcNumberText SplitCalcNumber(long double value, int decimals, bool group)
{
    TCalcNumberText text;
    // Has to come before the conversion to an integer, which is undefined for NaN, infinity or a
    // value too large for the type.
    if (!std::isfinite(value) || std::fabs(value) > kLargestValue) {
        text.Error = true;
        return text;
    }
    // Up to nineteen digits: more than the base library's rounding of doubles can hold, so the
    // extended value is rounded here, halves to even as the processor does.
    const auto scaled = static_cast<unsigned long long>(std::nearbyintl(std::fabs(value) * kFourDecimals));
    // 1234.5 is scaled to 12345000, which splits into 1234 and 5000. A tie goes to the even
    // neighbour: 0.03125 scales to 312.5 and becomes 312.
    const unsigned long long whole = scaled / kFourDecimals;
    const int fraction = int(scaled % kFourDecimals);
    QString digits = QString::number(whole);
    if (group)
        digits = InsertThousandSeparators(digits);
    // A negative value keeps its sign also when it lies between -1 and 0 (-0,5).
    text.Integer = (value < 0 && scaled != 0 ? QStringLiteral("-") : QString()) + digits;
    // Padded to four places, as the leading zeros count: 0.05 leaves a fraction of 500, which has
    // to read "0500".
    text.Fraction = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
    if (decimals < 0) {
        while (text.Fraction.endsWith(u'0'))
            text.Fraction.chop(1);
    } else {
        // Cuts off and does not round again: 1.23456 has become "2346" by now, and two decimals
        // keep "23".
        text.Fraction.truncate(decimals);
    }
    return text;
}

QString FormatCalcNumber(long double value, int decimals, bool group)
{
    const TCalcNumberText text = SplitCalcNumber(value, decimals, group);
    if (text.Error)
        return QStringLiteral("ERROR");
    if (text.Fraction.isEmpty())
        return text.Integer;
    return text.Integer + DecimalSeparator() + text.Fraction;
}

int CalcFractionDigits(long double value)
{
    // A value in error has an empty fraction and counts as 0 digits, so it does not widen the
    // other rows.
    return int(SplitCalcNumber(value, -1, false).Fraction.size());
}

// ---- TCalculationView ----

TCalculationView::TCalculationView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("CalculationView"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    UpdateScrollBar();
}

void TCalculationView::AddRow(std::uint8_t code, long double value)
{
    // The count only grows until Clear resets it. After 5 and 2.25 it is 2, and the 5 is then
    // written with two zeros as well.
    m_fractionDigits = std::max(m_fractionDigits, CalcFractionDigits(value));
    m_rows.append({code, value});
    if (code == coEqual)
        m_rows.append({coNone, 0});
    // The range has to include the new row before the bar is moved to its maximum, or the tape
    // would stop short of the end.
    UpdateScrollBar();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    // Repaints even when the bar has not moved, since a higher digit count changes the rows
    // already on show.
    viewport()->update();
}

void TCalculationView::Clear()
{
    m_rows.clear();
    m_fractionDigits = 0;
    UpdateScrollBar();
    viewport()->update();
}

bool TCalculationView::IsRule(int index) const
{
    // Goes by the row above and not by coNone, which an ordinary row may carry too. Index 0 has
    // nothing above it.
    return index > 0 && m_rows.at(index - 1).Code == coEqual;
}

QString TCalculationView::Symbol(std::uint8_t code)
{
    switch (code) {
    case coEqual: return QStringLiteral("=");
    case coPlus: return QStringLiteral("+");
    case coMinus: return QStringLiteral("-");
    case coMultiply: return QStringLiteral("x");
    case coDivide: return QStringLiteral("/");
    case coPercent: return QStringLiteral("*");
    default: return QString();
    }
}

QString TCalculationView::RowText(int index) const
{
    const TRow& row = m_rows.at(index);
    QString text = FormatCalcNumber(row.Value, m_fractionDigits, true);
    if (row.Code == coPercent)
        text += u'%';
    return text;
}

int TCalculationView::VisibleRows() const
{
    // Counts whole rows only: a height of 100 gives 6, though paintEvent also draws the part of a
    // seventh that fits.
    return viewport()->height() / kRowHeight;
}

void TCalculationView::UpdateScrollBar()
{
    const int visible = VisibleRows();
    QScrollBar* bar = verticalScrollBar();
    // With 10 rows and 6 visible the range is 0 to 4, so the last position shows rows 4 to 9.
    bar->setRange(0, std::max(0, RowCount() - visible));
    // A viewport lower than one row gives 0 visible rows; the step stays at least 1 so that paging
    // still moves.
    bar->setPageStep(std::max(1, visible));
    // The bar stays, greyed, while every row fits.
    bar->setEnabled(RowCount() > visible);
}

void TCalculationView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBar();
}

void TCalculationView::paintEvent(QPaintEvent*)
{
    // A scroll area's contents are painted on its viewport, not on the widget itself.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    painter.setFont(font());
    const int first = verticalScrollBar()->value();
    int top = 0;
    for (int index = first; index < RowCount() && top < viewport()->height(); ++index, top += kRowHeight)
        PaintRow(painter, index, top);
}

void TCalculationView::PaintRow(QPainter& painter, int index, int top)
{
    const int width = viewport()->width();
    if (IsRule(index)) {
        const int y = top + kRowHeight / 2 - 1;
        painter.drawLine(kRuleInset, y, width - kRuleInset, y);
        painter.drawLine(kRuleInset, y + 2, width - kRuleInset, y + 2);
        return;
    }
    const TRow& row = m_rows.at(index);
    // Integer part and fraction are drawn in separate boxes so that the separators line up. In a
    // width of 200 the integer part is right-aligned up to x 166 and the separator starts at 170.
    const QRect line(0, top, width, kRowHeight);
    painter.drawText(QRect(kSymbolLeft, top, kSymbolWidth, kRowHeight), Qt::AlignCenter, Symbol(row.Code));
    const TCalcNumberText text = SplitCalcNumber(row.Value, m_fractionDigits, true);
    if (text.Error) {
        painter.drawText(line.adjusted(0, 0, -kIntegerRightMargin, 0), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("ERROR"));
        return;
    }
    painter.drawText(line.adjusted(0, 0, -kIntegerRightMargin, 0), Qt::AlignRight | Qt::AlignVCenter, text.Integer);
    QString fraction = text.Fraction.isEmpty() ? QString() : DecimalSeparator() + text.Fraction;
    if (row.Code == coPercent)
        fraction += u'%';
    // TextDontClip lets a fraction wider than its 30 pixels, such as four digits with a percent
    // sign, run on past the box.
    painter.drawText(QRect(width - kFractionWidth, top, kFractionWidth, kRowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, fraction);
}

#include "moc_CalculationView.cpp"
