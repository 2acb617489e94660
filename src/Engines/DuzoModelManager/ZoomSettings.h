#pragma once

// The scale at which form pages are shown, kept in the settings: 0 = as designed, 100 = the
// screen's size, 15-400 = that percentage.
enum TZoomMode { zmDraft, zmWysiwyg };

constexpr int kZoomScreenSize = 100;
constexpr int kZoomMin = 15;
constexpr int kZoomMax = 400;

// A stored value outside {0} and 15-400 counts as 0.
int NormaliseZoom(int value);
int ReadZoom(TZoomMode mode);
void WriteZoom(int value, TZoomMode mode);
