/*
 * Resolves and mixes the colours of form pages and fills the colour maps of the styles. Everything
 * that depends on the desktop is asked of one process-wide display object, which is a fixed
 * desktop until SetVifDisplay replaces it. Maps hold two sorts of values: system colour
 * references, which ColorToRGB looks up at each use, and plain RGB values, which stay as they were
 * when InitColors ran. A theme map therefore has to be filled again after the display or its theme
 * changes.
 */
#include "Engines/DuzoModelManager/VifColorMap.h"

#include "platform/Exception.h"

#include <array>

namespace {

// A desktop with the standard colours, for use before the window library installs the real one.
class TFixedVifDisplay : public IVifDisplay
{
public:
    int ScreenDepth() const override { return 32; }
    bool ThemesAvailable() const override { return true; }
    TColor SystemColorValue(int index) const override
    {
        switch (index) {
        case 2:
        case 13: return 0xD77800;
        case 8:
        case 18: return clBlack;
        case 9:
        case 14:
        case 20: return clWhite;
        case 15: return 0xF0F0F0;
        case 16: return 0xA0A0A0;
        case 17: return 0x6D6D6D;
        default: return clWhite;
        }
    }
    TColor ThemeBorderColor() const override { return 0xA0A0A0; }
    TColor ThemeTabFillColor() const override { return 0xF0F0F0; }
};

std::unique_ptr<IVifDisplay>& DisplaySlot()
{
    // Built on the first call, so a display is there even for code that runs during static
    // initialisation.
    static std::unique_ptr<IVifDisplay> display = std::make_unique<TFixedVifDisplay>();
    return display;
}

// The theme's accent colour from which the three area colours are blended.
constexpr TColor kThemeAreaBase = 0xDC8764;

} // namespace

const IVifDisplay& VifDisplay()
{
    return *DisplaySlot();
}

void SetVifDisplay(std::unique_ptr<IVifDisplay> display)
{
    // Null brings the fixed desktop back, so the slot is not left empty. The previous display is
    // destroyed, which invalidates references obtained from VifDisplay.
    DisplaySlot() = display ? std::move(display) : std::make_unique<TFixedVifDisplay>();
}

bool IsHighColorDisplay()
{
    return VifDisplay().ScreenDepth() > 15;
}

TColor ColorToRGB(TColor color)
{
    if (IsSystemColor(color))
        return VifDisplay().SystemColorValue(int(color & 0xFF)) & 0xFFFFFF;
    return color & 0xFFFFFF;
}

TColor Blend(TColor a, TColor b, int weight)
{
    // Outside 0..255 one of the two factors would be negative and wrap around as an unsigned
    // TColor.
    if (weight < 0 || weight > 255)
        throw EArgumentError(QStringLiteral("Assertion failure (VifVisualStyleUnit)"));
    const TColor ra = ColorToRGB(a);
    const TColor rb = ColorToRGB(b);
    TColor result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const TColor ca = (ra >> shift) & 0xFF;
        const TColor cb = (rb >> shift) & 0xFF;
        // For 0xDC8764 over white at weight 160 the low channel is (100 * 160 + 255 * 95) / 256 =
        // 157 and the whole result 0xE8B39D. The weights add up to 255 but the divisor is 256, so
        // white blended with white gives 0xFEFEFE.
        result |= ((ca * TColor(weight) + cb * TColor(255 - weight)) / 256) << shift;
    }
    return result;
}

TColor TVifBaseColorMap::Entry(int number) const
{
    // The position in this list is the entry number: 1 is FocusedFieldColor, 17 is
    // ButtonFaceColor. System colours are returned unresolved.
    const std::array<TColor, kColorCount> entries = {
        FocusedFieldColor, FieldColor,        DisabledFieldColor,  PageColor,           ColumnLineColor,
        SelectedRowColor,  SelectedRowTextColor, RowColor,         RowTextColor,        HyperlinkColor,
        AreaColor1,        AreaColor2,        AreaColor3,          ButtonBorderColor,   ButtonSpareColor,
        ButtonShadowColor, ButtonFaceColor,   ButtonHotColor,      ButtonDownColor,     FrameColor,
        HeaderColor,       HeaderTextColor,   HeaderLineColor,     ComboArrowBackColor, PanelPageColor,
        DisabledTextColor, TextColor,         TransferredColor,    NotTransferredColor};
    if (number < 1 || number > kColorCount)
        throw EArgumentError(QStringLiteral("TVifBaseColorMap.Entry: no colour %1").arg(number));
    return entries[std::size_t(number - 1)];
}

void TVifClassicColorMap::InitColors()
{
    // Entries 14 to 25, from ButtonBorderColor to PanelPageColor, are not assigned here.
    FocusedFieldColor = 0x7FFFFF;
    FieldColor = clWindow;
    DisabledFieldColor = 0xFFFF00;
    PageColor = clBtnFace;
    ColumnLineColor = 0;
    SelectedRowColor = clActiveCaption;
    SelectedRowTextColor = clCaptionText;
    RowColor = clWindow;
    RowTextColor = clWindowText;
    HyperlinkColor = 0x008000;
    AreaColor1 = clBtnFace;
    AreaColor2 = clBtnFace;
    AreaColor3 = clBtnFace;
    DisabledTextColor = clGray;
    TextColor = clBlack;
    TransferredColor = 0x9BE5AC;
    NotTransferredColor = 0x0000FF;
}

// The screen's nearest colour to each is the colour itself on the displays this program runs on.
void TVifModernColorMap::InitColors()
{
    // All 29 entries get plain RGB values, so this map does not follow the desktop palette.
    FocusedFieldColor = 0xAAFFFA;
    FieldColor = 0xFFFFFF;
    DisabledFieldColor = 0xD9D7D9;
    PageColor = 0xE7E7E7;
    ColumnLineColor = 0xF0F0F0;
    SelectedRowColor = 0xCEBAB5;
    SelectedRowTextColor = 0;
    RowColor = 0xFFFFFF;
    RowTextColor = 0;
    HyperlinkColor = 0x800000;
    AreaColor1 = 0xE7E7E7;
    AreaColor2 = 0xFFE0C1;
    AreaColor3 = 0xCECBCE;
    ButtonBorderColor = 0x733900;
    ButtonSpareColor = 0x848284;
    ButtonShadowColor = 0x6B2408;
    ButtonFaceColor = 0xF7F7F7;
    ButtonHotColor = 0xCEBAB5;
    ButtonDownColor = 0xB58E84;
    FrameColor = 0x848284;
    HeaderColor = 0xE7E7E7;
    HeaderTextColor = 0;
    HeaderLineColor = 0x848284;
    ComboArrowBackColor = 0xC0C0C0;
    PanelPageColor = 0xF5F5F5;
    DisabledTextColor = clGray;
    TextColor = clBlack;
    TransferredColor = 0x9BE5AC;
    NotTransferredColor = 0x0000FF;
}

void TVifWindowsThemeColorMap::InitColors()
{
    // The fixed colours are the modern ones; the rest follow the desktop.
    TVifModernColorMap::InitColors();
    const IVifDisplay& display = VifDisplay();
    // Masking the high byte keeps a theme colour from being taken for a system colour reference.
    const TColor border = display.ThemeBorderColor() & 0xFFFFFF;
    FieldColor = clWindow;
    DisabledFieldColor = clBtnFace;
    PageColor = display.ThemeTabFillColor() & 0xFFFFFF;
    // A border of 0xA0A0A0 gives (160 * 60 + 255 * 195) / 256 = 231 per channel, so 0xE7E7E7.
    ColumnLineColor = Blend(border, clWhite, 60);
    SelectedRowColor = clHighlight;
    SelectedRowTextColor = clHighlightText;
    RowColor = clWindow;
    RowTextColor = clWindowText;
    AreaColor1 = Blend(kThemeAreaBase, clWhite, 160);
    AreaColor2 = Blend(kThemeAreaBase, clWhite, 110);
    AreaColor3 = Blend(kThemeAreaBase, clWhite, 60);
    ButtonBorderColor = border;
    ButtonFaceColor = clBtnFace;
    ButtonHotColor = clBtnHighlight;
    FrameColor = border;
}
