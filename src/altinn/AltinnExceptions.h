#pragma once

#include "platform/Exception.h"

// Altinn failures shown to the user; the shipment and send-form kinds stand beside the general one.
VN_DECLARE_EXCEPTION(EAltinnException, Exception);
VN_DECLARE_EXCEPTION(EAltinnShipmentException, Exception);
VN_DECLARE_EXCEPTION(EAltinnSendFormException, Exception);
// A support upload that failed, with the text the user sees.
VN_DECLARE_EXCEPTION(EAltinnSupportException, Exception);
// A prefill that could not be fetched or applied.
VN_DECLARE_EXCEPTION(EAltinnPrefillException, EAltinnException);
