#pragma once

#include "group/VnDocumentNavigator.h"

// The navigation places of the two layout windows: the same place only for a navigator of the
// same class and the same group document.
template <int Kind>
class TAvsIndDocumentNavigator : public TVnBaseDocumentNavigator
{
public:
    using TVnBaseDocumentNavigator::TVnBaseDocumentNavigator;
    bool IsSameAs(TVnBaseDocumentNavigator* other) override
    {
        return dynamic_cast<TAvsIndDocumentNavigator*>(other) && TVnBaseDocumentNavigator::IsSameAs(other);
    }
};

using TResultatAvsIndDocumentNavigator = TAvsIndDocumentNavigator<0>;
using TBalansAvsIndDocumentNavigator = TAvsIndDocumentNavigator<1>;
