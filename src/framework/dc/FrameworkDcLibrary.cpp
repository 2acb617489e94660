#include "framework/dc/FrameworkDcLibrary.h"

#include "framework/dc/InfoDocument.h"

void RegisterFrameworkDc()
{
    RegisterInfoDocument();
}

void UnregisterFrameworkDc()
{
    UnregisterInfoDocument();
}
