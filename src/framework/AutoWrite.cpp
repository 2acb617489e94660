#include "framework/AutoWrite.h"

#include "System/Base/ZolSettings.h"

namespace {
const QString kSection = QStringLiteral("Application");
const QString kName = QStringLiteral("AutoSaveMinutes");
constexpr int kDefaultMinutes = 15;
} // namespace

int TAutoWrite::AutoSaveMinutes()
{
    if (!TZOLSettings::IsInitialized())
        return 0;
    return TZOLSettings::GetInstance().ReadInteger(kSection, kName, false, kDefaultMinutes);
}

void TAutoWrite::SetAutoSaveMinutes(int minutes)
{
    TZOLSettings::GetInstance().WriteInteger(kSection, kName, false, minutes);
}
