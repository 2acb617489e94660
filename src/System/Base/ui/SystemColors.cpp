/*
 * Translates classic system-colour numbers into roles of a Qt palette. Nothing is cached here, so
 * each call reads the palette it is given, and the one-argument form passes on the current
 * application palette.
 */
#include "System/Base/ui/SystemColors.h"

#include <QGuiApplication>

QColor SystemColor(int index) { return SystemColor(index, QGuiApplication::palette()); }

QColor SystemColor(int index, const QPalette& palette)
{
    switch (index) {
    case scActiveCaption:
    case scHighlight: return palette.color(QPalette::Active, QPalette::Highlight);
    // lighter(160) gives the highlight colour at 1.6 times its brightness.
    case scGradientActiveCaption: return palette.color(QPalette::Active, QPalette::Highlight).lighter(160);
    case scWindowText: return palette.color(QPalette::Active, QPalette::Text);
    case scCaptionText:
    case scHighlightText: return palette.color(QPalette::Active, QPalette::HighlightedText);
    case scBtnFace: return palette.color(QPalette::Active, QPalette::Button);
    case scBtnShadow: return palette.color(QPalette::Active, QPalette::Dark);
    // The only entry read from the Disabled group; the others use Active.
    case scGrayText: return palette.color(QPalette::Disabled, QPalette::Text);
    case scBtnText: return palette.color(QPalette::Active, QPalette::ButtonText);
    case scBtnHighlight: return palette.color(QPalette::Active, QPalette::Light);
    case sc3DDkShadow: return palette.color(QPalette::Active, QPalette::Shadow);
    case sc3DLight: return palette.color(QPalette::Active, QPalette::Midlight);
    // scWindow has no case of its own and arrives here together with unknown numbers.
    default: return palette.color(QPalette::Active, QPalette::Base);
    }
}
