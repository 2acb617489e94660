/*
 * Registers and unregisters the classes a page layout may name, both from one list, so whatever is
 * registered is also taken back. The list holds pointers to class descriptions, which their
 * StaticClassInfo functions hand out.
 */
#include "Engines/DuzoModelManager/ui/PageControlClasses.h"

#include "Engines/DuzoModelManager/ui/BevelCtrl.h"
#include "Engines/DuzoModelManager/ui/ButtonCtrl.h"
#include "Engines/DuzoModelManager/ui/EndlessCtrl.h"
#include "Engines/DuzoModelManager/ui/EndlessHeaderCtrl.h"
#include "Engines/DuzoModelManager/ui/FieldCtrl.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "Engines/DuzoModelManager/ui/GroupCtrl.h"
#include "Engines/DuzoModelManager/ui/EnumCtrl.h"
#include "Engines/DuzoModelManager/ui/LabelCtrl.h"
#include "Engines/DuzoModelManager/ui/MemoCtrl.h"
#include "Engines/DuzoModelManager/ui/PanelCtrl.h"
#include "Engines/DuzoModelManager/ui/SpeedCtrl.h"
#include "Engines/DuzoModelManager/ui/ToggleCtrl.h"

#include <array>

namespace {

// The size has to match the number of entries. Too many do not compile, but too few leave null
// pointers at the end, which both loops below would dereference. Adding a class therefore means
// raising the 17 as well.
std::array<const vn::ClassInfo*, 17> PageControlClassList()
{
    return {&TBevelCtrl::StaticClassInfo(),      &TGroupCtrl::StaticClassInfo(),  &TLabelCtrl::StaticClassInfo(),
            &TFieldCtrl::StaticClassInfo(),      &TToggleCtrl::StaticClassInfo(), &TButtonCtrl::StaticClassInfo(),
            &TSpeedCtrl::StaticClassInfo(),      &TBitBtnCtrl::StaticClassInfo(),
            &TEndlessHeaderCtrl::StaticClassInfo(), &TFormProxy::StaticClassInfo(),
            &TEndlessCtrl::StaticClassInfo(),    &TColumnCtrl::StaticClassInfo(),
            &TPanelCtrl::StaticClassInfo(),      &TSpinCtrl::StaticClassInfo(),
            &TMemoCtrl::StaticClassInfo(),       &TEnumCtrl::StaticClassInfo(),
            &TCtlExtraInfo::StaticClassInfo()};
}

} // namespace

// Has to run before a layout naming one of these classes is read, because the reader finds them by
// name.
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
