#pragma once

#include <QColor>
#include <QPalette>

// The colours the controls know by their classic system-colour numbers (bevels, button face and
// shadow, caption colours). They follow the application palette, so a palette change re-colours
// everything that asks again.
enum TSystemColor : int {
    scActiveCaption = 2,
    scWindow = 5,
    scWindowText = 8,
    scHighlight = 13,
    scHighlightText = 14,
    scCaptionText = 9,
    scBtnFace = 15,
    scBtnShadow = 16,
    scGrayText = 17,
    scBtnText = 18,
    scBtnHighlight = 20,
    sc3DDkShadow = 21,
    sc3DLight = 22,
    scGradientActiveCaption = 27,
};

// The colour of a system-colour number in the palette (the application palette by default);
// unknown numbers give the window colour.
QColor SystemColor(int index);
QColor SystemColor(int index, const QPalette& palette);
