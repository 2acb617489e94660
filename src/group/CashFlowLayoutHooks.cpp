/*
 * Holds the one installed layout factory and makes layouts through it.
 */
#include "group/CashFlowLayoutHooks.h"

#include <utility>

namespace {
TCashFlowLayoutFactory& Factory()
{
    static TCashFlowLayoutFactory factory;
    return factory;
}
} // namespace

TCashFlowLayoutFactory SetCashFlowLayoutFactory(TCashFlowLayoutFactory factory)
{
    // The previous factory is returned, so a caller can put it back.
    return std::exchange(Factory(), std::move(factory));
}

std::unique_ptr<IVnCashFlowLayout> CreateCashFlowLayout(TVnRoot* root)
{
    return Factory() ? Factory()(root) : nullptr;
}
