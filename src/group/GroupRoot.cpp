#include "group/GroupRoot.h"

#include "group/JuridicalPerson.h"

namespace {
TVnRootProvider& Provider()
{
    static TVnRootProvider provider;
    return provider;
}
} // namespace

IGroupRoot* GetVnRoot(bool activate)
{
    return Provider() ? Provider()(activate) : nullptr;
}

TVnRootProvider SetVnRootProvider(TVnRootProvider provider)
{
    TVnRootProvider previous = std::move(Provider());
    Provider() = std::move(provider);
    return previous;
}

TJuridicalPerson* IGroupRoot::FindCompany(const QString& id)
{
    if (TJuridicalPerson* parent = ParentCompany(); parent && parent->CompanyId() == id)
        return parent;
    for (TJuridicalPerson* company : OwnedCompanies()) {
        if (company && company->CompanyId() == id)
            return company;
    }
    return nullptr;
}
