#include "docgen/ui/DocgenUiLibrary.h"

#include "System/Base/ui/ScreenCursor.h"
#include "docgen/xbrl/XbrlProject.h"

void RegisterDocgenUi()
{
    // Loading a taxonomy or its export settings can take a while; the hourglass shows it.
    SetXbrlBusyCursorHooks([] { PushScreenCursor(Qt::WaitCursor); }, [] { PopScreenCursor(); });
}
