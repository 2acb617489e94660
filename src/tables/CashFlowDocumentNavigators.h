#pragma once

#include "group/VnDocumentNavigator.h"

// The navigation places of the cash-flow windows: the same place only for a navigator of the same
// class and the same group document.
template <int Kind>
class TCashFlowDocumentNavigator : public TVnBaseDocumentNavigator
{
public:
    using TVnBaseDocumentNavigator::TVnBaseDocumentNavigator;
    bool IsSameAs(TVnBaseDocumentNavigator* other) override
    {
        return dynamic_cast<TCashFlowDocumentNavigator*>(other) && TVnBaseDocumentNavigator::IsSameAs(other);
    }
};

using TCashFlowRMDocumentNavigator = TCashFlowDocumentNavigator<0>;
using TCashFlowTableDocumentNavigator = TCashFlowDocumentNavigator<1>;
