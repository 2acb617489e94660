/*
 * Paints a caption followed by a two-tone horizontal line that fills the rest of the width.
 * Nothing is cached: each paint measures the caption again through LineStart and LineY, so a
 * changed caption or font needs only a repaint.
 */
#include "System/Base/ui/LabeledLine.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/ui/SystemColors.h"

#include <QFontMetrics>
#include <QPainter>

TLabeledLine::TLabeledLine(QWidget* parent)
    : QWidget(parent)
{
    resize(105, 14);
}

void TLabeledLine::SetCaption(const QString& value)
{
    m_caption = value;
    update();
}

int TLabeledLine::LineStart() const
{
    // Blanks and control characters around the caption do not count as a caption.
    QString trimmed = m_caption;
    while (!trimmed.isEmpty() && trimmed.front().unicode() <= 32)
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && trimmed.back().unicode() <= 32)
        trimmed.chop(1);
    if (trimmed.isEmpty())
        return 0;
    // Only trailing spaces are dropped from the measured text; leading ones are drawn and take up
    // width. For "  Name  " the line starts 4 pixels after "  Name", while a blank caption gives 0
    // and a line across the full width.
    QString withoutTrailing = m_caption;
    while (!withoutTrailing.isEmpty() && withoutTrailing.back() == u' ')
        withoutTrailing.chop(1);
    return fontMetrics().horizontalAdvance(withoutTrailing) + 4;
}

int TLabeledLine::LineY() const
{
    // Half the font height, so a height of 14 puts the upper line at 7.
    return int(RoundHalfEven(0, fontMetrics().height() / 2.0));
}

void TLabeledLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    const int textHeight = fontMetrics().height();
    const QRect textRect(0, 0, fontMetrics().horizontalAdvance(m_caption) + 1, textHeight);
    if (!isEnabled()) {
        painter.setPen(SystemColor(scBtnHighlight, palette()));
        // The light copy, one pixel down and right, must be drawn first so that the darker text
        // covers it and looks engraved.
        painter.drawText(textRect.translated(1, 1), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_caption);
        painter.setPen(SystemColor(scBtnShadow, palette()));
    } else {
        painter.setPen(palette().color(QPalette::WindowText));
    }
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_caption);
    const int start = LineStart();
    // A caption wider than the control leaves no room for the line.
    if (start > width())
        return;
    const int y = LineY();
    // A dark row directly above a light one makes the line look like a groove.
    painter.fillRect(QRect(start, y, width() - start, 1), SystemColor(scBtnShadow, palette()));
    painter.fillRect(QRect(start, y + 1, width() - start, 1), SystemColor(scBtnHighlight, palette()));
}

#include "moc_LabeledLine.cpp"
