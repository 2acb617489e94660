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

IGroupRoot* FindVnRoot(int RootId)
{
    if (RootId == -1)
        return nullptr;
    if (IGroupRoot* current = GetVnRoot(); current && current->RootId() == RootId)
        return current;
    TProtoPlatForm* app = TProtoPlatForm::Application();
    return app ? dynamic_cast<IGroupRoot*>(app->FindRoot(RootId)) : nullptr;
}

TJuridicalPerson* IGroupRoot::FindCompany(const QString& Id)
{
    if (TJuridicalPerson* parent = ParentCompany(); parent && parent->CompanyId() == Id)
        return parent;
    for (TJuridicalPerson* company : OwnedCompanies()) {
        if (company && company->CompanyId() == Id)
            return company;
    }
    return nullptr;
}
