// The buttons, headers and toggles of the three visual styles.
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"


#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

// The bits combine freely. The modern style also tests the whole value against 0, so a lone
// bfFocused or bfDefault already changes its look.
enum TButtonFlag : int { bfDisabled = 1, bfPressed = 2, bfHot = 4, bfFocused = 8, bfDefault = 16 };
// tfEdited has two uses: together with tfFocused it selects the focused field colour, and in the
// theme style it alone gives the hover look.
enum TToggleFlag : int { tfDisabled = 1, tfChecked = 0x20, tfFocused = 0x40, tfEdited = 0x80 };

// One past the last column, unlike QRect::right(): for left 0 and width 20 this gives 20, right()
// gives 19.
int Right(const QRect& rect) { return rect.left() + rect.width(); }
int Bottom(const QRect& rect) { return rect.top() + rect.height(); }

// Joins the points with line segments. A segment leaves out its end point but the next one starts
// there, so only the last point of the chain stays unpainted.
void Lines(QPainter& painter, const QColor& color, std::initializer_list<QPoint> points)
{
    const QPoint* previous = nullptr;
    for (const QPoint& point : points) {
        if (previous)
            DrawLineTo(painter, color, *previous, point);
        previous = &point;
    }
}

void Pixel(QPainter& painter, int x, int y, const QColor& color)
{
    painter.fillRect(QRect(x, y, 1, 1), color);
}

// Leaves the painter's pen at the given colour. The flags lack Qt::TextShowMnemonic, so an
// ampersand in the caption is drawn as it stands.
void CentredCaption(QPainter& painter, const QRect& rect, const QString& caption, const QColor& color)
{
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, caption);
}

} // namespace

void TVifStylePainter::DrawButton(QPainter& painter, const QRect& rect, const QString& caption, int flags) const
{
    switch (m_style.Kind()) {
    case TVifStyleKind::Classic: DrawClassicButton(painter, rect, caption, flags); break;
    case TVifStyleKind::Modern: DrawModernButton(painter, rect, caption, flags); break;
    case TVifStyleKind::WindowsTheme: DrawThemeButton(painter, rect, caption, flags); break;
    }
}

void TVifStylePainter::DrawClassicButton(QPainter& painter, const QRect& rect, const QString& caption, int flags) const
{
    // The edge lines below use 0 and 1 for the left and top sides, so rect has to start at the
    // painter's origin.
    const int r = Right(rect), b = Bottom(rect);
    const QColor face = ToQColor(clBtnFace), light = ToQColor(clBtnHighlight), shadow = ToQColor(clBtnShadow);
    const QColor black(Qt::black);
    // Read first, because the helpers below draw with the same painter and CentredCaption replaces
    // its pen.
    const QColor captionColor = painter.pen().color();
    if (flags & bfPressed) {
        // Pressed wins over focused and default: a flat black and shadow frame without a light
        // edge.
        FrameRectangle(painter, rect, black, &face);
        FrameRectangle(painter, rect.adjusted(1, 1, -1, -1), shadow, nullptr);
    } else if (flags & (bfFocused | bfDefault)) {
        FrameRectangle(painter, rect, black, &face);
        // The black outer frame moves the raised edge one pixel inwards. For a 75 by 25 button
        // black runs at column 73 and row 23, shadow at column 72 and row 22.
        Lines(painter, light, {{1, b - 3}, {1, 1}, {r - 2, 1}});
        Lines(painter, black, {{r - 2, 1}, {r - 2, b - 2}, {0, b - 2}});
        Lines(painter, shadow, {{r - 3, 2}, {r - 3, b - 3}, {1, b - 3}});
    } else {
        FrameRectangle(painter, rect, light, &face);
        Lines(painter, black, {{r - 1, 0}, {r - 1, b - 1}, {0, b - 1}});
        // The black chain ends at this corner without painting it; it would otherwise keep the
        // light colour of the frame.
        Pixel(painter, 0, b - 1, black);
        Lines(painter, shadow, {{r - 2, 1}, {r - 2, b - 2}, {0, b - 2}});
    }
    QRect captionRect = rect.adjusted(1, 2, -1, -2);
    if (flags & bfPressed)
        captionRect.translate(1, 1);
    if (flags & bfDisabled) {
        // The light copy goes first, one pixel lower and to the right, so that the shadow-coloured
        // text covers it and looks engraved.
        CentredCaption(painter, captionRect.translated(1, 1), caption, light);
        CentredCaption(painter, captionRect, caption, shadow);
    } else {
        CentredCaption(painter, captionRect, caption, captionColor);
    }
    if (flags & bfFocused) {
        painter.save();
        painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // Derived from captionRect, so the focus frame moves with the caption of a pressed button.
        const QRect focus = captionRect.adjusted(3, 2, -3, -2);
        // A pen outline covers one pixel more than the rectangle's size, hence the -1: a focus
        // area 67 pixels wide gets exactly 67 columns.
        painter.drawRect(focus.adjusted(0, 0, -1, -1));
        painter.restore();
    }
}

void TVifStylePainter::DrawModernButton(QPainter& painter, const QRect& rect, const QString& caption, int flags) const
{
    const TVifBaseColorMap& map = m_style.ColorMap();
    const int r = Right(rect), b = Bottom(rect);
    painter.fillRect(rect, ToQColor(0xBDD6D6));
    TColor brush = map.ButtonFaceColor;
    TColor pen = 0x733900;
    if (flags != 0) {
        // Disabled is tested before pressed, and whatever else is set ends in the hot colour, even
        // when bfHot itself is not.
        brush = (flags & bfDisabled) ? map.ButtonFaceColor : (flags & bfPressed) ? map.ButtonDownColor : map.ButtonHotColor;
        pen = map.ButtonBorderColor;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(ToQColor(brush));
    painter.setPen(QPen(ToQColor(pen), 0));
    painter.drawRoundedRect(QRect(QPoint(1, 1), QPoint(r - 2, b - 1)), 2.5, 2.5);
    painter.restore();
    // Only a button without a single flag gets these two lines along its bottom edge; a default
    // button has none.
    if (flags == 0) {
        DrawLineTo(painter, ToQColor(0xBDD6D6), {3, b - 2}, {r - 3, b - 2});
        DrawLineTo(painter, ToQColor(0xEFF7F7), {2, b - 3}, {r - 2, b - 3});
    }
    // Painted after the fill and the outline, which would otherwise cover them. With antialiasing
    // off, these corner pixels and the inner ones below soften the rounding by hand.
    for (const QPoint& corner : {QPoint(0, 0), QPoint(0, b - 1), QPoint(r - 1, b - 1), QPoint(r - 1, 0)})
        Pixel(painter, corner.x(), corner.y(), ToQColor(0xEFF7F7));
    for (const QPoint& corner : {QPoint(1, 1), QPoint(1, b - 2), QPoint(r - 2, b - 2), QPoint(r - 2, 1)})
        Pixel(painter, corner.x(), corner.y(), ToQColor(0xD6DEE7));
    // Same precedence as the brush. The painter's own pen colour is not used here, and the caption
    // does not shift when pressed.
    const QColor captionColor = (flags & bfDisabled) ? ToQColor(0xB1B1B1) : (flags & bfPressed) ? Qt::white : Qt::black;
    CentredCaption(painter, rect.adjusted(1, 2, -1, -2), caption, captionColor);
}

// Translates the flags into a style option and leaves frame, caption and focus mark to the
// application's style. No widget is passed, so the style has only this option to go by.
void TVifStylePainter::DrawThemeButton(QPainter& painter, const QRect& rect, const QString& caption, int flags) const
{
    QStyleOptionButton option;
    option.rect = rect;
    option.text = caption;
    option.palette = QApplication::palette();
    option.state = (flags & bfDisabled) ? QStyle::State_None : QStyle::State_Enabled;
    option.state |= (flags & bfPressed) ? QStyle::State_Sunken : QStyle::State_Raised;
    if (flags & bfHot)
        option.state |= QStyle::State_MouseOver;
    if (flags & bfFocused)
        option.state |= QStyle::State_HasFocus;
    if (flags & bfDefault)
        option.features |= QStyleOptionButton::DefaultButton;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &option, &painter);
}

// textRect is taken by value, so the pressed shift stays local. The painter's pen is left at the
// text colour.
void TVifStylePainter::DrawHeader(QPainter& painter, const QRect& rect, const QString& text, int state,
                                  int textFormat, QRect textRect) const
{
    const TVifBaseColorMap& map = m_style.ColorMap();
    const int r = Right(rect), b = Bottom(rect);
    if (m_style.Kind() == TVifStyleKind::Modern) {
        painter.fillRect(rect, ToQColor(map.HeaderColor));
        DrawLineTo(painter, ToQColor(map.HeaderLineColor), {0, 0}, {0, b - 1});
        // Starts on the row where the left line stopped; the end r is not drawn, so the last
        // column painted is r - 1.
        DrawLineTo(painter, ToQColor(map.FrameColor), {0, b - 1}, {r, b - 1});
        painter.setPen(ToQColor(map.HeaderTextColor));
        painter.drawText(textRect, textFormat, text);
        return;
    }
    if (m_style.Kind() == TVifStyleKind::WindowsTheme) {
        QStyleOptionHeader option;
        option.rect = rect.adjusted(0, 0, 1, 0);
        option.palette = QApplication::palette();
        // Only state 2 looks different here; 0 and 6 are both drawn raised.
        option.state = QStyle::State_Enabled | (state == 2 ? QStyle::State_Sunken : QStyle::State_Raised);
        // CE_HeaderSection paints the section without its label, so the text follows separately in
        // the caller's rectangle and format.
        QApplication::style()->drawControl(QStyle::CE_HeaderSection, &option, &painter);
        painter.setPen(option.palette.color(QPalette::ButtonText));
        painter.drawText(textRect, textFormat, text);
        return;
    }
    // Classic: a push-button frame, the inner lines flattened for state 0.
    const QColor face = ToQColor(clBtnFace), light = ToQColor(clBtnHighlight), shadow = ToQColor(clBtnShadow);
    painter.fillRect(rect, face);
    if (state == 2) {
        FrameRectangle(painter, rect, shadow, nullptr);
        // Moves both sides right by one and lowers the top, while the bottom stays: the width is
        // kept and the height shrinks by one.
        textRect.adjust(1, 1, 1, 0);
    } else {
        Lines(painter, light, {{0, b - 1}, {0, 0}, {r - 1, 0}});
        // Ending at -1 makes the line include column 0, as the end point is not drawn.
        Lines(painter, Qt::black, {{r - 1, 0}, {r - 1, b - 1}, {-1, b - 1}});
        Lines(painter, shadow, {{r - 2, 1}, {r - 2, b - 2}, {0, b - 2}});
        if (state == 0) {
            // Paints face colour over the inner shadow lines, so they must already be drawn. With
            // r = 60 and b = 20 that shadow lies at column 58 and row 18; state 6 keeps it.
            Lines(painter, face, {{1, b - 2}, {1, 1}, {r - 1, 1}});
            Lines(painter, face, {{r - 2, 2}, {r - 2, b - 2}, {1, b - 2}});
        }
    }
    painter.setPen(ToQColor(clBtnText));
    painter.drawText(textRect, textFormat, text);
}

// Besides painting, shrinks the caller's rect to the area inside the frame: a 13 by 13 box comes
// back as 7 by 7 in the classic style, 9 by 9 in the other two.
void TVifStylePainter::DrawToggle(QPainter& painter, QRect& rect, int flags, int mark) const
{
    if (m_style.Kind() == TVifStyleKind::WindowsTheme) {
        DrawThemeToggle(painter, rect, flags, mark);
        return;
    }
    const TVifBaseColorMap& map = m_style.ColorMap();
    const bool disabled = flags & tfDisabled;
    TColor box = map.FieldColor;
    // Disabled wins over focus, and the focused colour needs both the field focus and the edited
    // cell.
    if (disabled)
        box = map.DisabledFieldColor;
    else if ((flags & tfFocused) && (flags & tfEdited))
        box = map.FocusedFieldColor;
    if (m_style.Kind() == TVifStyleKind::Classic) {
        if (mark == 4)
            DrawRadioFrame(painter, rect);
        else
            DrawSunkenFrame(painter, rect, false, box, true);
        // Has to precede DrawMark, which places the mark by the shrunken rect.
        rect.adjust(3, 3, -3, -3);
    } else {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(ToQColor(box));
        painter.setPen(QPen(ToQColor(map.FrameColor), 0));
        // One less each way, because the pen adds a column and a row: 12 by 12 here covers 13 by
        // 13 pixels.
        const QRect outline(rect.left(), rect.top(), rect.width() - 1, rect.height() - 1);
        if (mark == 4)
            painter.drawEllipse(outline);
        else
            painter.drawRect(outline);
        painter.restore();
        rect.adjust(2, 2, -2, -2);
    }
    // With mark 0 a checked toggle still shows no mark, as DrawMark has no branch for it.
    if (flags & tfChecked)
        DrawMark(painter, rect, disabled, mark);
}

void TVifStylePainter::DrawMark(QPainter& painter, const QRect& rect, bool disabled, int mark) const
{
    const TVifBaseColorMap& map = m_style.ColorMap();
    const QColor color = ToQColor(disabled ? map.DisabledTextColor : map.TextColor);
    const QColor outer = ToQColor(map.DisabledTextColor);
    const int l = rect.left(), t = rect.top(), r = Right(rect), b = Bottom(rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (mark == 4) {
        // A quarter of the width, rounded down: areas 7 and 9 pixels wide give insets 1 and 2, and
        // both a dot rectangle of 5.
        const int inset = rect.width() / 4;
        painter.setPen(QPen(color, 0));
        painter.setBrush(color);
        painter.drawEllipse(QRect(QPoint(l + inset, t + inset), QPoint(r - inset - 1, b - inset - 1)));
    } else if (mark == 3) {
        // The stroke at offset -1 starts in the column left of rect; the clip cuts it off, and
        // restore() brings back the previous clip.
        painter.setClipRect(rect);
        // The centre stroke comes last so that it lies on top of its two paler neighbours.
        for (int offset : {-1, 1, 0}) {
            painter.setPen(QPen(offset == 0 ? color : outer, 0));
            painter.drawLine(l + offset, t, r - 2 + offset, b - 2);
            painter.drawLine(l + offset, b - 2, r - 2 + offset, t);
        }
    } else if (mark == 5) {
        painter.setPen(QPen(color, 0));
        // Three copies of the tick, each a row lower, make it three pixels thick. It spans 7
        // columns and 7 rows whatever the size of rect, which just fills the classic 7 by 7 area.
        for (int y = t; y <= t + 2; ++y) {
            painter.drawLine(l, y + 2, l + 2, y + 4);
            painter.drawLine(l + 2, y + 4, l + 6, y);
        }
    }
    painter.restore();
}

void TVifStylePainter::DrawThemeToggle(QPainter& painter, QRect& rect, int flags, int mark) const
{
    QStyle* style = QApplication::style();
    const bool disabled = flags & tfDisabled;
    const bool radio = mark == 4;
    const int partWidth = style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth);
    const int partHeight = style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight);
    // A box larger than the desktop's check mark is drawn as a field box instead.
    if (partWidth < rect.width() || partHeight < rect.height() - 1) {
        DrawFieldBox(painter, rect, m_style.ColorMap().FieldColor, disabled, 0);
    } else {
        QStyleOption option;
        option.rect = rect;
        option.palette = QApplication::palette();
        option.state = disabled ? QStyle::State_None : QStyle::State_Enabled;
        // A checked toggle without a mark is reported to the style as off.
        if ((flags & tfChecked) && mark != 0)
            option.state |= QStyle::State_On;
        else
            option.state |= QStyle::State_Off;
        if (flags & tfEdited)
            option.state |= QStyle::State_MouseOver;
        style->drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &option, &painter);
    }
    // Done for both branches, so the caller gets the inner area either way.
    rect.adjust(2, 2, -2, -2);
}
