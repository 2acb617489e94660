#include "Engines/DuzoApi/DuzoApiLibrary.h"

#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/StandardExternalFunctions.h"
#include "Engines/DuzoApi/WindowExternalFunctions.h"

void RegisterDuzoApi()
{
    // The deferred form operations create, delete and renumber instances through the form layer.
    static TDuzoFormOperations formOperations;
    SetDuzoFormOperations(&formOperations);
    RegisterStandardExternalFunctions();
    RegisterWindowExternalFunctions();
}

void UnregisterDuzoApi()
{
    UnregisterWindowExternalFunctions();
    UnregisterStandardExternalFunctions();
    SetDuzoFormOperations(nullptr);
}
