#include "framework/FrameworkLibrary.h"

void RegisterFramework()
{
}
