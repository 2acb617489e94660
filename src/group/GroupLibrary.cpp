#include "group/GroupLibrary.h"

void RegisterGroup()
{
}
