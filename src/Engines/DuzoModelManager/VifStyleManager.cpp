/*
 * Chooses the visual style from an index, the display's abilities and the user's settings, and
 * holds it in one process-wide instance whose constructor installs a style before anyone can ask
 * for it.
 */
#include "Engines/DuzoModelManager/VifStyleManager.h"

#include "System/Base/ZolSettings.h"

TVifStyleManager::TVifStyleManager()
    : m_style(std::make_unique<TVifClassicVisualStyle>())
{
    SetStyle(2);
}

TVifStyleManager& TVifStyleManager::GetInstance()
{
    static TVifStyleManager instance;
    return instance;
}

void TVifStyleManager::SetStyle(int index)
{
    std::unique_ptr<TVifBaseVisualStyle> style;
    switch (index) {
    case 2:
        if (ThemesAvailableForStyle()) {
            style = std::make_unique<TVifWindowsThemeVisualStyle>();
            break;
        }
        // Without themes, index 2 is treated as 1, yet m_styleIndex stays 2, so ReapplyStyle tries
        // the theme again.
        [[fallthrough]];
    case 1:
        if (IsHighColorDisplay())
            style = std::make_unique<TVifModernVisualStyle>();
        else
            style = std::make_unique<TVifClassicVisualStyle>();
        break;
    case 0: style = std::make_unique<TVifClassicVisualStyle>(); break;
    default: break;
    }
    // An unknown index such as 3 leaves the current style in place, so m_style does not become
    // null.
    if (style)
        m_style = std::move(style);
    m_styleIndex = index;
}

bool TVifStyleManager::ThemesAvailableForStyle()
{
    return VifDisplay().ThemesAvailable() && IsHighColorDisplay();
}

void ApplyVifStyleSettings(TZOLSettings& settings)
{
    const QString section = QStringLiteral("More");
    int index = 0;
    if (settings.ReadBool(section, QStringLiteral("UseWindowsTheme"), false, true))
        index = 2;
    else if (settings.ReadBool(section, QStringLiteral("UseTkColors"), false, true))
        index = 1;
    TVifStyleManager::GetInstance().SetStyle(index);
}
