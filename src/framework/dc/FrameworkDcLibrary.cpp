#include "framework/dc/FrameworkDcLibrary.h"

#include "framework/dc/FeModule.h"
#include "framework/dc/InfoDocument.h"

void RegisterFrameworkDc()
{
    RegisterInfoDocument();
    RegisterFeModuleEntries();
}

void UnregisterFrameworkDc()
{
    UnregisterFeModuleEntries();
    UnregisterInfoDocument();
}
