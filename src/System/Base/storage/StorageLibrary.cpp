#include "System/Base/storage/StorageLibrary.h"

void RegisterStorage()
{
}
