/*
 * Defines a registration function with an empty body; calling it changes nothing.
 */
#include "Engines/DuzoCore/DuzoCoreLibrary.h"

void RegisterDuzoCore()
{
}
