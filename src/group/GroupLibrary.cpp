#include "group/GroupLibrary.h"

#include "group/RowManager.h"

void RegisterGroup()
{
    RegisterRowManagerClasses();
}
