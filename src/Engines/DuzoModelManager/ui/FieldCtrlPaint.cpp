// How an edit field measures and draws itself, on screen and into the page printout.

#include "Engines/DuzoModelManager/ui/FieldCtrl.h"

#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

// The box in widget coordinates; the caption gets what is left. A box width below 1 means the full
// width. With a left caption the box is pushed to the right edge: width 200 and box 80 give left
// 120. With a centred caption it sits at the bottom, below the text.
QRect TFieldCtrl::BoxRect() const
{
    const int boxWidth = m_boxSizeX < 1 ? width() : m_boxSizeX;
    const int left = m_alignment == taLeftCaption ? width() - boxWidth : 0;
    const int top = m_alignment == taCenterCaption ? height() - m_boxSizeY : 0;
    return {left, top, boxWidth, m_boxSizeY};
}

// Zero without a caption, so no gap is reserved; otherwise the text in its scaled font plus 8
// pixels.
int TFieldCtrl::CaptionWidth() const
{
    if (m_fieldCaption.isEmpty())
        return 0;
    return QFontMetrics(ScaledStyleFont(m_captionTextStyle, m_scale)).horizontalAdvance(m_fieldCaption) + 8;
}

// Derives the height from the fonts. At scale 100 without the flat look, a font height of 16 gives
// a box of 16 - 1 + 4 = 19; a centred caption 13 high makes the field 19 + 13 + 4 = 36, and
// BoxRect then starts the box at 17.
void TFieldCtrl::CalcFieldSize()
{
    int h = QFontMetrics(font()).height();
    if (m_scale >= 100 && !PageFlatLook())
        h -= 1;
    // A plain column cell gets almost no extra height; one with a selection list is as high as a
    // field outside a column.
    if (!m_inColumn || m_selectionListKind != skNone)
        h += PageFlatLook() ? 5 : 4;
    else if (PageFlatLook())
        h += 1;
    // Kept before the caption is added, because BoxRect needs the height of the box alone.
    m_boxSizeY = h;
    if (!m_fieldCaption.isEmpty() && m_alignment == taCenterCaption) {
        h += qAbs(QFontMetrics(ScaledStyleFont(m_captionTextStyle, m_scale)).height()) + 4;
    }
    if (height() != h)
        resize(width(), h);
}

void TFieldCtrl::SetInColumn(bool inColumn)
{
    m_inColumn = inColumn;
    CalcFieldSize();
}

void TFieldCtrl::SetScale(int percent)
{
    m_scale = percent;
    // Whole pixels: 75 at 150 percent gives 112. A width of 0 stays 0 and so still means the full
    // width.
    m_boxSizeX = m_boxSizeX * percent / 100;
    CalcFieldSize();
}

void TFieldCtrl::resizeEvent(QResizeEvent* event)
{
    // A narrower or captionless field keeps its box as wide as itself.
    if (!IsLoading()) {
        // A centred caption only lets the box shrink: a box of 80 stays 80 in a field of 200 but
        // becomes 60 in a field of 60. With a caption at the side the box keeps its width.
        const bool centre = m_alignment == taCenterCaption;
        if ((!centre && m_fieldCaption.isEmpty()) || (centre && width() < m_boxSizeX))
            m_boxSizeX = width();
    }
    TParentFieldCtrl::resizeEvent(event);
}

void TFieldCtrl::PaintControl(QPainter& painter)
{
    const TVifStylePainter style;
    QRect box = BoxRect();
    if (m_borderStyle == bsSingle)
        style.DrawFieldBox(painter, box, m_colorEnabled, !Enabled(), 0);
    if (m_spinButton) {
        QRect value = box;
        value.setWidth(qMax(0, box.width() - m_spinButtonWidth));
        DrawValue(painter, value, 0);
        // QRect includes both corner points, so the button stays one pixel inside the box: in a
        // box 100 by 20 at the origin, a button of 15 spans x 85 to 98 and y 1 to 18.
        const QRect spin(QPoint(box.left() + box.width() - m_spinButtonWidth, box.top() + 1),
                         QPoint(box.left() + box.width() - 2, box.top() + box.height() - 2));
        style.DrawFieldBox(painter, spin, m_colorEnabled, !Enabled(), 2);
    } else {
        DrawValue(painter, box, 0);
        DrawCaption(painter);
    }
    // Drawn last so that the note's mark lies over the value. The note is looked up at every
    // paint, so an update is enough to make the mark come or go.
    if (HasFieldNote())
        style.DrawFieldBox(painter, box, m_colorEnabled, !Enabled(), 1);
}

void TFieldCtrl::DrawValue(QPainter& painter, QRect rect, int row)
{
    if (m_active && row == m_currentRow)
        return; // the shared editor shows the value
    QColor color = ToQColor(clWindowText);
    QString text = m_text;
    if (m_inColumn) {
        if (m_selectionListKind != skNone)
            rect.translate(0, 1);
        // A disabled cell is filled and keeps the standard text colour; the colour address counts
        // only for enabled cells outside the current row.
        if (!m_link.Answer(m_enabledAddress, Enabled(), EndlessRow())) {
            painter.fillRect(rect, ToQColor(PageColors().DisabledFieldColor));
        } else if (m_fontColorAddress > 0 && row != m_currentRow && m_link.Bridge) {
            color = ToQColor(TColor(m_link.Bridge->GetInteger(AttrHandle(m_fontColorAddress).get())));
        }
        // One control draws many rows, so the text is read anew instead of taken from m_text. The
        // row number only decides whether to read: a negative row stays empty.
        text = row < 0 ? QString() : GetValueText();
    } else if (m_fontColorAddress > 0 && m_link.Bridge) {
        color = ToQColor(TColor(m_link.Bridge->GetInteger(AttrHandle(m_fontColorAddress).get())));
    }
    if (PageFlatLook())
        rect.adjust(m_selectionListKind != skNone ? 3 : 2, 1, -2, -1);
    else
        rect.adjust(3, 2, -3, -2);
    // Comes after the fill, so an invisible disabled cell still shows its background.
    if (!Visible() && !m_browseMode)
        return;
    if (m_selectionListKind != skNone && m_useSelectionButton && row != -1) {
        const int arrow = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const QRect arrowRect(rect.right() - arrow + 1, rect.top(), arrow, rect.height());
        painter.save();
        painter.setPen(color);
        painter.setBrush(color);
        const QPoint c = arrowRect.center();
        painter.drawPolygon(QPolygon({QPoint(c.x() - 3, c.y() - 1), QPoint(c.x() + 3, c.y() - 1), QPoint(c.x(), c.y() + 2)}));
        painter.restore();
        // Keeps the value clear of the arrow.
        rect.setRight(rect.right() - arrow);
    }
    if (!m_passwordChar.isNull())
        text = QString(text.size(), m_passwordChar);
    DrawValueText(painter, rect, text, color);
}

void TFieldCtrl::DrawValueText(QPainter& painter, const QRect& rect, const QString& text, const QColor& color)
{
    painter.save();
    painter.setFont(font());
    painter.setPen(color);
    // An explicit alignment wins; the default puts number kinds to the right.
    const bool right = m_align == faRightJustify || (m_align == faDefault && IsNumberFieldKind(m_kind));
    const bool figures = m_kind == fkNumeric || m_kind == fkAmount || m_kind == fkCurrency || m_kind == fkPercent ||
                         m_kind == fkShare;
    if (figures && !font().bold()) {
        // Each figure takes its bold width, so that bold and normal numbers line up in a column.
        QFont bold = font();
        bold.setBold(true);
        const QFontMetrics boldMetrics(bold);
        const QFontMetrics metrics(font());
        // The right edge of the last figure, as the loop runs backwards. With a right edge of 100,
        // bold figures 8 wide and normal ones 7, "12" puts the 2 at 93 and the 1 at 85.
        int x = right ? rect.left() + rect.width() : rect.left() + boldMetrics.horizontalAdvance(text);
        for (qsizetype i = text.size() - 1; i >= 0; --i) {
            const int cell = boldMetrics.horizontalAdvance(text.at(i));
            x -= cell;
            // Right-aligned inside the bold cell, as the figure would stand in bold.
            const int offset = cell - metrics.horizontalAdvance(text.at(i));
            painter.drawText(QRect(x + offset, rect.top(), cell, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             QString(text.at(i)));
        }
    } else {
        painter.drawText(rect, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    painter.restore();
}

void TFieldCtrl::DrawCaption(QPainter& painter)
{
    if (m_fieldCaption.isEmpty())
        return;
    const QFont captionFont = ScaledStyleFont(m_captionTextStyle, m_scale);
    const TVifBaseColorMap& colors = PageColors();
    painter.save();
    painter.setFont(captionFont);
    // Greyed only when the field is disabled and its caption is set to follow that.
    painter.setPen(ToQColor(!Enabled() && m_captionTextGray ? colors.DisabledTextColor : colors.TextColor));
    QRect client = rect();
    int flags = Qt::TextSingleLine;
    if (m_alignment == taLeftCaption) {
        client.adjust(2, 0, 0, 0);
        flags |= Qt::AlignLeft | Qt::AlignVCenter;
    } else if (m_alignment == taRightCaption) {
        client.adjust(0, 0, -2, 0);
        flags |= Qt::AlignRight | Qt::AlignVCenter;
    } else {
        flags |= Qt::AlignLeft | Qt::AlignTop;
    }
    painter.drawText(client, flags, m_fieldCaption);
    painter.restore();
}

void TFieldCtrl::PaintInto(QPainter& painter, int mode)
{
    if (m_columnHidden)
        return;
    if (mode == pmWindow) {
        // A column field draws nothing here in window mode.
        if (!m_inColumn)
            PaintControl(painter);
        return;
    }
    PaintLayout(painter, mode);
}

void TFieldCtrl::PaintLayout(QPainter& painter, int mode)
{
    QRect box = BoxRect();
    // BoxRect is relative to the field, so a column's box is moved by its parent's position.
    if (m_inColumn && parentWidget())
        box.translate(parentWidget()->pos());
    painter.save();
    if (mode == pmLayout) {
        // Unlike the value's own alignment, this marks a number field as right-aligned unless it
        // is explicitly left-justified; such fields are white, others grey.
        const bool rightAligned = IsNumberFieldKind(m_kind) && m_align != faLeftJustify;
        const QColor fill = rightAligned ? QColor(Qt::white) : QColor(192, 192, 192);
        const QColor frame = Visible() ? QColor(Qt::black) : QColor(Qt::gray);
        FrameRectangle(painter, box, frame, &fill);
        painter.setPen(Qt::black);
        painter.setFont(font());
        painter.drawText(box.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FieldName());
    } else {
        if (!m_inColumn && mode == pmPrint && m_borderStyle == bsSingle && Enabled())
            FrameRectangle(painter, box, Qt::black, nullptr);
        TColor color = clBlack;
        QFont valueFont;
        // Font and colour come from the text style here, not from the widget's font or the colour
        // address used on screen.
        ApplyTextStyle(valueFont, color, TextStyle());
        painter.setFont(valueFont);
        const QString text = m_inColumn ? (m_paintRow < 0 ? QString() : GetValueText()) : m_text;
        const bool right = m_align == faRightJustify || (m_align == faDefault && IsNumberFieldKind(m_kind));
        painter.setPen(ToQColor(color));
        // Without clipping, a value wider than its box is drawn whole instead of losing figures.
        painter.drawText(box.adjusted(3, 0, -3, 0),
                         (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                         text);
    }
    painter.restore();
    DrawCaption(painter);
}
