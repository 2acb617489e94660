/*
 * Keeps one zoom value per mode in the settings section "Zoom"; reading passes the stored number
 * through the range check, while writing stores it as given, so a number out of range turns into 0
 * only when read back.
 */
#include "Engines/DuzoModelManager/ZoomSettings.h"

#include "System/Base/ZolSettings.h"

namespace {

const QString kSection = QStringLiteral("Zoom");

QString KeyOf(TZoomMode mode)
{
    return mode == zmDraft ? QStringLiteral("DraftScale") : QStringLiteral("WysiwygScale");
}

} // namespace

int NormaliseZoom(int value)
{
    return value >= kZoomMin && value <= kZoomMax ? value : 0;
}

int ReadZoom(TZoomMode mode)
{
    return NormaliseZoom(TZOLSettings::GetInstance().ReadInteger(kSection, KeyOf(mode), false, 0));
}

void WriteZoom(int value, TZoomMode mode)
{
    TZOLSettings& settings = TZOLSettings::GetInstance();
    settings.WriteSectionVersion(kSection, false);
    settings.WriteInteger(kSection, KeyOf(mode), false, value);
}
