#include "group/GroupRoot.h"

namespace {
TVnRootProvider& Provider()
{
    static TVnRootProvider provider;
    return provider;
}
} // namespace

IGroupRoot* GetVnRoot(bool Activate)
{
    return Provider() ? Provider()(Activate) : nullptr;
}

TVnRootProvider SetVnRootProvider(TVnRootProvider Provider_)
{
    TVnRootProvider previous = std::move(Provider());
    Provider() = std::move(Provider_);
    return previous;
}
