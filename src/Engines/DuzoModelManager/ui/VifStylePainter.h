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
    // False when the caller fills the page with the page colour itself.
    bool DrawPageBackground(QPainter& painter, const QRect& rect) const;

private:
    const TVifBaseVisualStyle& m_style;
};
