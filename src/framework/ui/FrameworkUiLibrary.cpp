#include "framework/ui/FrameworkUiLibrary.h"

#include "framework/ui/HistCollection.h"

void RegisterFrameworkUi()
{
    SetHistoryStore(&HistCollection());
}
