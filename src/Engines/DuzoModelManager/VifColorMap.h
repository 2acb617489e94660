#pragma once

#include <cstdint>
#include <memory>

// Colours of form pages as the page layouts and the style tables give them: 0x00BBGGRR for an RGB
// colour, 0xFF0000nn for the system colour nn. System colours are resolved only when a colour is
// painted or blended, so a palette change reaches every page drawn afterwards.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clActiveCaption = 0xFF000002;
constexpr TColor clWindow = 0xFF000005;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor clCaptionText = 0xFF000009;
constexpr TColor clHighlight = 0xFF00000D;
constexpr TColor clHighlightText = 0xFF00000E;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clBtnShadow = 0xFF000010;
constexpr TColor clGrayText = 0xFF000011;
constexpr TColor clBtnText = 0xFF000012;
constexpr TColor clBtnHighlight = 0xFF000014;

constexpr bool IsSystemColor(TColor color) { return (color & 0xFF000000u) == 0xFF000000u; }

// What the styles need to know of the screen and the desktop. The window library installs the
// real one; tests install their own to pin depth, theme availability and colours.
class IVifDisplay
{
public:
    virtual ~IVifDisplay() = default;
    // Bits per pixel of the screen.
    virtual int ScreenDepth() const = 0;
    // The desktop offers a visual-style theme and it is switched on.
    virtual bool ThemesAvailable() const = 0;
    // The RGB value (0x00BBGGRR) of system colour nn.
    virtual TColor SystemColorValue(int index) const = 0;
    // Border colour of themed edit boxes and the fill colour of a themed tab body.
    virtual TColor ThemeBorderColor() const = 0;
    virtual TColor ThemeTabFillColor() const = 0;
};

// The display the styles ask; a fixed classic desktop until one is installed.
const IVifDisplay& VifDisplay();
void SetVifDisplay(std::unique_ptr<IVifDisplay> display);

// More than 15 bits per pixel.
bool IsHighColorDisplay();

// The RGB value of a colour, system colours resolved through the display.
TColor ColorToRGB(TColor color);

// Each channel (a * weight + b * (255 - weight)) div 256, system colours resolved first. A weight
// of 256 or more is a programming error.
TColor Blend(TColor a, TColor b, int weight);

// The 29 colours of a visual style, in their stored order. Entries a map does not set are black.
class TVifBaseColorMap
{
public:
    virtual ~TVifBaseColorMap() = default;

    TColor FocusedFieldColor = 0;
    TColor FieldColor = 0;
    TColor DisabledFieldColor = 0;
    TColor PageColor = 0;
    TColor ColumnLineColor = 0;
    TColor SelectedRowColor = 0;
    TColor SelectedRowTextColor = 0;
    TColor RowColor = 0;
    TColor RowTextColor = 0;
    TColor HyperlinkColor = 0;
    TColor AreaColor1 = 0;
    TColor AreaColor2 = 0;
    TColor AreaColor3 = 0;
    TColor ButtonBorderColor = 0;
    TColor ButtonSpareColor = 0;
    TColor ButtonShadowColor = 0;
    TColor ButtonFaceColor = 0;
    TColor ButtonHotColor = 0;
    TColor ButtonDownColor = 0;
    TColor FrameColor = 0;
    TColor HeaderColor = 0;
    TColor HeaderTextColor = 0;
    TColor HeaderLineColor = 0;
    TColor ComboArrowBackColor = 0;
    TColor PanelPageColor = 0;
    TColor DisabledTextColor = 0;
    TColor TextColor = 0;
    TColor TransferredColor = 0;
    TColor NotTransferredColor = 0;

    static constexpr int kColorCount = 29;
    // Entry 1..29 in the stored order.
    TColor Entry(int number) const;

    virtual void InitColors() = 0;
};

class TVifClassicColorMap : public TVifBaseColorMap
{
public:
    TVifClassicColorMap() { TVifClassicColorMap::InitColors(); }
    void InitColors() override;
};

class TVifModernColorMap : public TVifBaseColorMap
{
public:
    TVifModernColorMap() { TVifModernColorMap::InitColors(); }
    void InitColors() override;
};

// Theme colours are read from the display when the map is filled; the fixed ones are the modern
// map's.
class TVifWindowsThemeColorMap : public TVifModernColorMap
{
public:
    TVifWindowsThemeColorMap() { TVifWindowsThemeColorMap::InitColors(); }
    void InitColors() override;
};
