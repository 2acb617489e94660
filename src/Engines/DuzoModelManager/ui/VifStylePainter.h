#pragma once

#include "Engines/DuzoModelManager/VifStyleManager.h"

#include <QColor>
#include <QFont>
#include <QRect>

class QPainter;

// Drawing with the visual styles: colours and fonts of the page controls, the small painters all
// controls share, and the shapes each style paints. Lines follow the page layouts' pixel rules:
// a line's end point is not drawn, a framed rectangle (L, T, R, B) covers L..R-1 and T..B-1.

// Installs the display of this desktop for the styles: system and theme colours from the
// application palette, the primary screen's depth, themes available.
void InstallQtVifDisplay();

// A page colour as Qt paints it; system colours resolved through the styles' display.
QColor ToQColor(TColor color);

// The font and colour of a text style. Font names stay those of the page layouts (fontconfig maps
// "Arial" and "Courier New" onto metric-compatible fonts), except "Small Fonts", which the desktop
// does not have. Heights are pixel sizes.
void ApplyTextStyle(QFont& font, TColor& color, int style);

// Lines and frames in the page layouts' pixel rules.
void DrawLineTo(QPainter& painter, const QColor& color, QPoint from, QPoint to);
void FrameRectangle(QPainter& painter, const QRect& rect, const QColor& pen, const QColor* fill);

void DrawSunkenFrame(QPainter& painter, const QRect& rect, bool pressed, TColor color, bool fill);
void DrawRadioFrame(QPainter& painter, const QRect& rect);
void DrawSpinButtons(QPainter& painter, const QRect& rect);
void DrawDottedFrame(QPainter& painter, const QRect& rect);
void DrawCornerMark(QPainter& painter, const QRect& rect);

// The painting operations of the current style.
class TVifStylePainter
{
public:
    explicit TVifStylePainter(const TVifBaseVisualStyle& style) : m_style(style) {}
    // The manager's current style.
    TVifStylePainter();

    // part 0: the field's box; 1: the note mark; 2: spin buttons.
    void DrawFieldBox(QPainter& painter, const QRect& rect, TColor color, bool disabled, int part) const;
    // flags: 1 disabled, 2 pressed, 4 hot, 8 focused, 16 default button. The painter's pen colour
    // is the caption colour of the classic style.
    void DrawButton(QPainter& painter, const QRect& rect, const QString& caption, int flags) const;
    // state: 0 flat, 2 pressed, 6 button face. textFormat holds Qt alignment and text flags.
    void DrawHeader(QPainter& painter, const QRect& rect, const QString& text, int state, int textFormat,
                    QRect textRect) const;
    // False when the caller fills the page with the page colour itself.
    bool DrawPageBackground(QPainter& painter, const QRect& rect) const;
    // flags: 1 disabled, 0x20 checked, 0x40 the toggle holds the field focus, 0x80 the cell painted
    // is the one edited; mark: 0 none, 3 cross, 4 radio dot, 5 tick. rect becomes the mark's area.
    void DrawToggle(QPainter& painter, QRect& rect, int flags, int mark) const;

private:
    void DrawClassicButton(QPainter& painter, const QRect& rect, const QString& caption, int flags) const;
    void DrawModernButton(QPainter& painter, const QRect& rect, const QString& caption, int flags) const;
    void DrawThemeButton(QPainter& painter, const QRect& rect, const QString& caption, int flags) const;
    void DrawThemeToggle(QPainter& painter, QRect& rect, int flags, int mark) const;
    void DrawMark(QPainter& painter, const QRect& rect, bool disabled, int mark) const;

    const TVifBaseVisualStyle& m_style;
};
