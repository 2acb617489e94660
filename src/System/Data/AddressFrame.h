#pragma once

#include "System/Data/ZolAddress.h"

// The frames in which address editors edit one address. A factory's CreateEditFrame gives the
// frame as a widget; the editor reaches these operations through the widget.
class IAddressFrame
{
public:
    virtual ~IAddressFrame() = default;

    // Shows an address for editing; an empty address leaves the frame as it is. loopAddress tells
    // kinds that edit loops that the address names a loop.
    virtual void SetAddress(const TZolAddressRef& address, bool loopAddress) = 0;
    // A new address built from the frame's controls.
    virtual TZolAddressRef GetAddress() = 0;
};
