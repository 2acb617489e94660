#include "Engines/DuzoApi/DuzoApiLibrary.h"

void RegisterDuzoApi()
{
}
