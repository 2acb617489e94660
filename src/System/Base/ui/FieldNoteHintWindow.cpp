/*
 * Sizes and paints a small tooltip window for a field note. ShowNoteHint stores the note and takes
 * the window size from HintSize; paintEvent later walks the same note again and places the same
 * rows. The two walks share CountedLine and the same spacing, so a change to the layout in one
 * must be made in the other, or rows are cut off.
 */
#include "System/Base/ui/FieldNoteHintWindow.h"

#include "System/Base/ZolFormatting.h"

#include <QPainter>
#include <QToolTip>
#include <cmath>

namespace {

// The lines a hint shows: a text that is more than blanks and an amount that is not 0.
bool CountedLine(const TFieldNoteItem& item)
{
    // An amount beside a blank text is neither shown nor added to the sum.
    return !item.Text.trimmed().isEmpty() && item.Value != 0;
}

QString HintAmount(double value)
{
    return FormatAmount(value, 0, 0, false, true, true);
}

QFont BoldOf(QFont font)
{
    font.setBold(true);
    return font;
}

} // namespace

TFieldNoteHintWindow::TFieldNoteHintWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setPalette(QToolTip::palette());
    setAutoFillBackground(true);
    setFont(QToolTip::font());
}

QSize TFieldNoteHintWindow::HintSize(const IFieldNote& note) const
{
    if (note.IsEmpty())
        return {};
    const QFontMetrics metrics(font());
    const int h = metrics.height();
    int width = 0;
    int height = 0;
    if (!note.Title().isEmpty()) {
        width = QFontMetrics(BoldOf(font())).horizontalAdvance(note.Title()) + 4;
        // The half-line gap below the title depends on the note having items at all, counted or
        // not; paintEvent uses the same test.
        height = h + (note.ItemCount() > 0 ? h / 2 : 0);
    }
    double sum = 0;
    bool counted = false;
    for (int i = 0; i < note.ItemCount(); ++i) {
        const TFieldNoteItem& item = note.Item(i);
        if (!CountedLine(item))
            continue;
        counted = true;
        height += h;
        // The 20 pixels keep the left-aligned text apart from the right-aligned amount.
        width = std::max(width, metrics.horizontalAdvance(item.Text) + metrics.horizontalAdvance(HintAmount(item.Value)) + 20);
        sum += item.Value;
    }
    if (counted) {
        width = std::max(width, metrics.horizontalAdvance(QStringLiteral("Sum")) + metrics.horizontalAdvance(HintAmount(sum)) + 20);
        // Half a line of gap and the sum line itself.
        height += int(std::lround(h * 1.5));
    }
    // The 4 pixels are the margin of 2 on each side that paintEvent takes off. With a line height
    // of 16, a title and two counted lines give 24 + 32 + 24 + 4 = 84.
    return {std::min(width + 4, 1000), std::min(height + 4, 500)};
}

void TFieldNoteHintWindow::ShowNoteHint(int x, int y, const IFieldNotePtr& note)
{
    m_note = note;
    if (!note || note->IsEmpty())
        return;
    setGeometry(QRect(QPoint(x, y), HintSize(*note)));
    show();
    // A hint that is already visible with the same geometry would not be repainted by show alone.
    update();
}

void TFieldNoteHintWindow::paintEvent(QPaintEvent*)
{
    if (!m_note)
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::ToolTipText));
    const QRect area = rect().adjusted(2, 2, -2, -2);
    const int h = QFontMetrics(font()).height();
    int top = area.top();
    const auto row = [&](int y) { return QRect(area.left(), y, area.width(), h); };
    if (!m_note->Title().isEmpty()) {
        painter.setFont(BoldOf(font()));
        painter.drawText(row(top), Qt::AlignLeft | Qt::TextSingleLine,
                         QFontMetrics(painter.font()).elidedText(m_note->Title(), Qt::ElideRight, area.width()));
        top += h + (m_note->ItemCount() > 0 ? h / 2 : 0);
    }
    painter.setFont(font());
    double sum = 0;
    bool counted = false;
    for (int i = 0; i < m_note->ItemCount(); ++i) {
        const TFieldNoteItem& item = m_note->Item(i);
        if (!CountedLine(item))
            continue;
        counted = true;
        painter.drawText(row(top), Qt::AlignLeft, item.Text);
        painter.drawText(row(top), Qt::AlignRight, HintAmount(item.Value));
        sum += item.Value;
        top += h;
    }
    if (!counted)
        return;
    top += h / 2;
    QFont italic = font();
    italic.setItalic(true);
    painter.setFont(italic);
    painter.drawText(row(top), Qt::AlignLeft, QStringLiteral("Sum"));
    painter.setFont(font());
    painter.drawText(row(top), Qt::AlignRight, HintAmount(sum));
}
