#include "group/GroupRoot.h"

#include "group/JuridicalPerson.h"
#include "framework/PlatForm.h"
#include "framework/ProtoRoot.h"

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

IGroupRoot* FindVnRoot(int rootId)
{
    if (rootId == -1)
        return nullptr;
    if (IGroupRoot* current = GetVnRoot(); current && current->RootId() == rootId)
        return current;
    TProtoPlatForm* app = TProtoPlatForm::Application();
    return app ? dynamic_cast<IGroupRoot*>(app->FindRoot(rootId)) : nullptr;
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
