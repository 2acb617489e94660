#include "Engines/DuzoModelManager/ui/PageControlClasses.h"

#include "Engines/DuzoModelManager/ui/BevelCtrl.h"
#include "Engines/DuzoModelManager/ui/GroupCtrl.h"
#include "Engines/DuzoModelManager/ui/LabelCtrl.h"

#include <array>

namespace {

std::array<const vn::ClassInfo*, 3> PageControlClassList()
{
    return {&TBevelCtrl::StaticClassInfo(), &TGroupCtrl::StaticClassInfo(), &TLabelCtrl::StaticClassInfo()};
}

} // namespace

void RegisterPageControlClasses()
{
    for (const vn::ClassInfo* cls : PageControlClassList())
        vn::RegisterClass(*cls);
}

void UnregisterPageControlClasses()
{
    for (const vn::ClassInfo* cls : PageControlClassList())
        vn::UnregisterClass(*cls);
}
