/*
 * Draws the texts, page numbers and rules of a report page on a QPainter and supplies the neutral
 * text of a value to the exports. A text takes its place from its row, the report's insets and its
 * own X. It draws its frame first, then itself by the first route that accepts it: the label
 * squeezed whole, runs of glyphs, or the painter's own text call. A page number only fills in
 * DisplayText and hands over to the text's drawing. The export value is either a finished string
 * or a number formatted on request, and one flag tells which.
 */
#include "reports/PrnObj.h"

#include "reports/ReportPage.h"
#include "reports/ZolReport.h"
#include "System/Base/DecimalRounding.h"
#include "System/Base/ZolFormatting.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace {

// Where a text of that width starts when aligned at x; whole units halve toward zero.
template <class T>
T AlignedStart(T x, T width, TTabAlignment alignment)
{
    // For x 600 and width 75, right gives 525; centred gives 563 as int, since 75 / 2 is 37, and
    // 562.5 as double.
    if (alignment == tabRight)
        return x - width;
    return alignment == tabCenter ? x - width / 2 : x;
}

} // namespace

void TPrnObj::Draw(QPainter&, int, int, int, int, int, int)
{
}

bool TPrnObj::GetFontAlias(QString&) const
{
    // The alias is left untouched, so a caller must look at the answer first.
    return false;
}

// --- TPrnTextObj -----------------------------------------------------------------------------

QString TPrnTextObj::ExportText() const
{
    return m_exportNumberPending ? NumberExportText(m_exportNumber, m_exportDecimals) : m_exportText;
}

void TPrnTextObj::SetExportText(const QString& text)
{
    m_exportText = text;
    // Without this a number set earlier would still win in ExportText.
    m_exportNumberPending = false;
}

void TPrnTextObj::SetExportNumber(double value, int decimals)
{
    m_exportText.clear();
    m_exportNumber = value;
    m_exportDecimals = decimals;
    // Makes ExportText format the stored number instead of returning the string.
    m_exportNumberPending = true;
}

QString TPrnTextObj::NumberExportText(double value, int decimals)
{
    // The 14 counts digits after the point: 1.5 becomes 1.50000000000000E+00.
    if (decimals < 0)
        return QString::number(value, 'E', 14);
    // Rounded before it is formatted, so that halves go to even: 0.125 with 2 decimals gives 0.12.
    return QString::number(RoundHalfEven(decimals, value), 'f', decimals);
}

bool TPrnTextObj::GetFontAlias(QString& alias) const
{
    alias = FontAlias;
    return true;
}

void TPrnTextObj::Draw(QPainter& canvas, int, int, int rowAscent, int rowDescent, int rowFieldFrameTop,
                       int rowFieldFrameBottom)
{
    // The vertical place depends on the row, so a text not yet placed draws nothing.
    if (!Row)
        return;
    TZolReport& report = *Report;
    report.ApplyFont(&canvas, FontAlias);
    // The inset joins X in millimetres before the conversion back to pixels; TPrnLineObj converts
    // first and adds the inset in pixels.
    const int x0 = report.MmToPixels(report.PixelsToMm(report.FrameLeftInset()) + X);
    const int top = report.FrameTopInset() + Row->Y + Row->RowFrameTop;
    const int baseline = top + rowAscent + rowFieldFrameTop;
    if (Frame) {
        const int lp = Frame->LeftPadding();
        const int rp = Frame->RightPadding();
        // A given Width is the whole box, paddings included; a box as wide as its text adds them
        // to the measured width.
        const int width = Width != kTextWidth
            ? report.MmToPixels(Width)
            : report.DrawnWidths().WholeWidth(canvas, DisplayText) + lp + rp;
        // The text, not the box, is aligned at x0. With x0 500, paddings of 10 and width 120, the
        // box begins at 490 for a left text, 390 for a right one and 440 for a centred one.
        int left = x0 - lp;
        if (Alignment == tabRight)
            left = x0 + rp - width;
        else if (Alignment == tabCenter)
            left = x0 - (width - lp - rp) / 2 - lp;
        const int bottom = top + rowAscent + rowDescent + rowFieldFrameTop + rowFieldFrameBottom;
        Frame->SetRes(report.GetResolution());
        Frame->Draw(canvas, QRect(QPoint(left, top), QPoint(left + width, bottom)));
        // The frame drew with pen and brush of its own.
        report.ApplyFont(&canvas, FontAlias);
    }
    canvas.setBackgroundMode(Qt::TransparentMode);
    if (DrawWholeLabel(canvas, x0, baseline))
        return;
    // Only a text aligned right or centred is measured: a left one starts at x whatever its width.
    const bool measured = Alignment == tabRight || Alignment == tabCenter;
    TGlyphRunText& glyphRuns = report.GlyphRuns();
    if (report.GetDeviceTextAlign()) {
        // The device places the text on its own exact metrics. An amount is measured and drawn
        // from one look-up of its glyphs.
        const double share = Alignment == tabRight ? 1 : Alignment == tabCenter ? 0.5 : 0;
        // The share is the part of the width that lies left of x0. A false answer leaves the text
        // to the painter below.
        if (glyphRuns.DrawAligned(canvas, x0, share, baseline, DisplayText))
            return;
        const double width = measured ? report.DrawnWidths().Width(canvas, DisplayText) : 0;
        canvas.drawText(QPointF(AlignedStart<double>(x0, width, Alignment), baseline), DisplayText);
        return;
    }
    const int width = measured ? report.DrawnWidths().WholeWidth(canvas, DisplayText) : 0;
    const double start = AlignedStart<int>(x0, width, Alignment);
    // Amounts go as runs of glyphs, which the painter need not shape.
    if (!glyphRuns.Draw(canvas, start, baseline, DisplayText))
        canvas.drawText(QPointF(start, baseline), DisplayText);
}

bool TPrnTextObj::DrawWholeLabel(QPainter& canvas, int x, int baseline)
{
    // kTextWidth is negative, so a text without a column of its own is turned away here too.
    if (!Report->GetWholeLabels() || ValueKind != vkText || Alignment != tabLeft || Width <= 0)
        return false;
    const QString whole = ExportText();
    // Only a text cut at its end qualifies: what is displayed must be a shorter beginning of the
    // whole.
    if (whole.size() <= DisplayText.size() || !whole.startsWith(DisplayText))
        return false;
    const int padding = Frame ? Frame->LeftPadding() + Frame->RightPadding() : 0;
    const double room = Report->MmToPixels(Width) - padding;
    const double natural = Report->DrawnWidths().Width(canvas, whole);
    // Also keeps the division below from a zero width.
    if (room <= 0 || natural <= 0)
        return false;
    // Squeezed sideways into its column: the label neither runs into the next column nor loses
    // its end.
    canvas.save();
    // The origin moves to the start of the text first, so scaling leaves that point where it is.
    canvas.translate(x, baseline);
    // Room 300 for a natural width of 400 gives 0.75; the limit of 1 keeps a short label from
    // being stretched.
    canvas.scale(std::min(1.0, room / natural), 1);
    canvas.drawText(QPointF(0, 0), whole);
    canvas.restore();
    return true;
}

// --- TPrnPageNoObj ---------------------------------------------------------------------------

TPrnPageNoObj::TPrnPageNoObj(TZolReport& report, const QString& format) : TPrnTextObj(report), Format(format)
{
    ValueKind = vkPageNumber;
    IsData = true;
    Width = kTextWidth;
}

void TPrnPageNoObj::Draw(QPainter& canvas, int pageNo, int pageCount, int rowAscent, int rowDescent,
                         int rowFieldFrameTop, int rowFieldFrameBottom)
{
    // Overwrites the text of the previous drawing, so the base class measures and aligns the
    // current number.
    DisplayText = FormatPageNumber(pageNo, pageCount, Format);
    TPrnTextObj::Draw(canvas, pageNo, pageCount, rowAscent, rowDescent, rowFieldFrameTop, rowFieldFrameBottom);
}

// --- TPrnLineObj -----------------------------------------------------------------------------

TPrnLineObj::TPrnLineObj(TZolReport& report, std::uint8_t penWidth, bool horizontal, double startX, double startY,
                         double endX, double endY)
    : TPrnObj(report), StartX(startX), StartY(startY), EndX(endX), EndY(endY), PenWidth(penWidth),
      Horizontal(horizontal)
{
}

void TPrnLineObj::Draw(QPainter& canvas, int, int, int, int, int, int)
{
    // A horizontal rule takes its y from the row; a free line has its own and needs none.
    if (!Row && Horizontal)
        return;
    TZolReport& report = *Report;
    // Put back at the end, so the next object does not inherit the rule's width and cap.
    const QPen previous = canvas.pen();
    QPen pen = previous;
    pen.setWidth(PenWidth);
    // The rule spans exactly from its start to its end.
    pen.setCapStyle(Qt::FlatCap);
    canvas.setPen(pen);
    const int left = report.FrameLeftInset();
    const int top = report.FrameTopInset();
    if (Horizontal) {
        const int y = top + Row->Y;
        canvas.drawLine(report.MmToPixels(StartX) + left, y, report.MmToPixels(EndX) + left, y);
    } else {
        canvas.drawLine(report.MmToPixels(StartX) + left, report.MmToPixels(StartY) + top,
                        report.MmToPixels(EndX) + left, report.MmToPixels(EndY) + top);
    }
    canvas.setPen(previous);
}
