/*
 * Keeps the form view provider and the page handler in function-local statics, built on first use,
 * so either can be installed even during static initialisation. Installing one replaces the one
 * before.
 */
#include "Engines/DuzoApi/DcHooks.h"

namespace {

TDcActiveFormViewProvider& ViewProvider()
{
    static TDcActiveFormViewProvider provider;
    return provider;
}

TGotoPageHandler& PageHandler()
{
    static TGotoPageHandler handler;
    return handler;
}

} // namespace

void SetDcActiveFormViewProvider(TDcActiveFormViewProvider Provider)
{
    ViewProvider() = std::move(Provider);
}

IDcActiveFormView* DcActiveFormView()
{
    return ViewProvider() ? ViewProvider()() : nullptr;
}

void SetGotoPageHandler(TGotoPageHandler Handler)
{
    PageHandler() = std::move(Handler);
}

// May be empty until a handler is installed; calling an empty std::function throws, so test it
// first.
const TGotoPageHandler& GotoPageHandler()
{
    return PageHandler();
}
