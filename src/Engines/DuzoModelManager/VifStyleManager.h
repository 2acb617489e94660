#pragma once

#include "Engines/DuzoModelManager/VifColorMap.h"

#include <memory>

class TZOLSettings;

// The three looks of form pages; the numbers are the style indexes of SetStyle.
enum class TVifStyleKind { Classic = 0, Modern = 1, WindowsTheme = 2 };

// One visual style: its colour map and what kind of controls it wants. The shapes it paints are
// drawn by the window library's style painter, which dispatches on Kind().
class TVifBaseVisualStyle
{
public:
    virtual ~TVifBaseVisualStyle() = default;

    const TVifBaseColorMap& ColorMap() const { return *m_colorMap; }
    bool FlatLook() const { return m_flatLook; }
    virtual TVifStyleKind Kind() const = 0;
    // True: flat combo boxes and the custom-drawn endless scroll bar.
    virtual bool UsesModernControls() const = 0;

protected:
    TVifBaseVisualStyle(std::unique_ptr<TVifBaseColorMap> colorMap, bool flatLook)
        : m_colorMap(std::move(colorMap)), m_flatLook(flatLook) {}

private:
    std::unique_ptr<TVifBaseColorMap> m_colorMap;
    bool m_flatLook;
};

class TVifClassicVisualStyle : public TVifBaseVisualStyle
{
public:
    TVifClassicVisualStyle() : TVifBaseVisualStyle(std::make_unique<TVifClassicColorMap>(), false) {}
    TVifStyleKind Kind() const override { return TVifStyleKind::Classic; }
    bool UsesModernControls() const override { return false; }
};

class TVifModernVisualStyle : public TVifBaseVisualStyle
{
public:
    TVifModernVisualStyle() : TVifBaseVisualStyle(std::make_unique<TVifModernColorMap>(), true) {}
    TVifStyleKind Kind() const override { return TVifStyleKind::Modern; }
    bool UsesModernControls() const override { return true; }
};

class TVifWindowsThemeVisualStyle : public TVifBaseVisualStyle
{
public:
    TVifWindowsThemeVisualStyle() : TVifBaseVisualStyle(std::make_unique<TVifWindowsThemeColorMap>(), true) {}
    TVifStyleKind Kind() const override { return TVifStyleKind::WindowsTheme; }
    bool UsesModernControls() const override { return false; }
};

// The process-wide current style. Created on first use with the Windows-theme style (or its
// fallback); a style change replaces the style object and its map whole.
class TVifStyleManager
{
public:
    static TVifStyleManager& GetInstance();

    // 2: the theme style when themes are available on a high-colour screen, else as 1; 1: the
    // modern style on a high-colour screen, else classic; 0: classic. Another index installs
    // nothing. The index asked for is kept in every case.
    void SetStyle(int index);
    // The same index again: theme colours are read anew (after the desktop changed its theme).
    void ReapplyStyle() { SetStyle(m_styleIndex); }

    const TVifBaseVisualStyle& Style() const { return *m_style; }
    int StyleIndex() const { return m_styleIndex; }
    const TVifBaseColorMap& GetColorMap() const { return m_style->ColorMap(); }
    bool UsesFlatLook() const { return m_style->FlatLook(); }

private:
    TVifStyleManager();
    static bool ThemesAvailableForStyle();

    std::unique_ptr<TVifBaseVisualStyle> m_style;
    int m_styleIndex = 2;
};

// The style chosen at start-up from the settings section "More": "UseWindowsTheme" (default on)
// selects the theme style, else "UseTkColors" (default on) the modern one, else classic.
void ApplyVifStyleSettings(TZOLSettings& settings);
