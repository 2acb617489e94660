// The print and preview commands of the group views.
#include "framework/ProtoWindowManager.h"
#include "framework/ui/ProtoMonitor.h"
#include "group/CompanyList.h"
#include "group/GroupPrinting.h"
#include "group/VnAvsIndDoc.h"
#include "shell/VnApp.h"
#include "shell/VnCommandHandlers.h"
#include "tables/VnTableDoc.h"

namespace {
// The group tables (21, 22), the company list (23) and the statement layouts (24, 25).
constexpr int kFirstPrintedGroupView = 21;
constexpr int kLastPrintedGroupView = 25;
} // namespace

// Prints (mode 1) or previews (mode 0) the active document, choosing the routine by its class. A
// missing window manager, window or document ends as a null pointer, which fails all three casts,
// so nothing happens.
void PrintActionExecute(TVnApp& app, bool print)
{
    TProtoWindowManager* wm = app.WindowManager();
    TProtoMonitor* monitor = wm ? wm->ActiveMonitor() : nullptr;
    TProtoGroup* document = monitor ? monitor->Group() : nullptr;
    const int mode = print ? 1 : 0;
    if (auto* table = dynamic_cast<TVnTableDoc*>(document))
        PrintGroupTable(*table, false, 1, mode);
    else if (auto* list = dynamic_cast<TCompanyList*>(document))
        PrintCompanyList(*list, mode, 1);
    else if (auto* layout = dynamic_cast<TVnAvsIndDoc*>(document))
        PrintRowLayout(*layout, mode, 1);
}

TVnActionState PrintActionUpdate(TVnApp& app)
{
    TProtoWindowManager* wm = app.WindowManager();
    // Without a window manager the type is 0, which lies outside 21 to 25, so the command is
    // disabled. Both ends of the range are included.
    const int type = wm ? wm->ActiveDocType() : 0;
    TVnActionState state;
    state.Enabled = type >= kFirstPrintedGroupView && type <= kLastPrintedGroupView;
    return state;
}
