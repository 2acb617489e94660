#include "System/Base/BaseLibrary.h"

void RegisterBase()
{
}
