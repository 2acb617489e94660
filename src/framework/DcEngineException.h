#pragma once

#include "platform/Exception.h"

// Failures of the forms-engine data layer. The window manager's exception handler shows these in
// the serious-error dialog; every other exception gets the ordinary exception box.
VN_DECLARE_EXCEPTION(EDcEngineException, Exception);
