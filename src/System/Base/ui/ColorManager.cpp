/*
 * Hands out the one colour manager that all callers share.
 */
#include "System/Base/ui/ColorManager.h"

TColorManager& GetColorManager()
{
    static TColorManager manager;
    return manager;
}
