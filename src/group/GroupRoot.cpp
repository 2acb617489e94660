#include "group/GroupRoot.h"

#include "group/CompanyList.h"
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

TJuridicalPerson* IGroupRoot::ParentCompany()
{
    const TCompanyList* list = CompanyList();
    return list ? list->GetParentCompany() : nullptr;
}

bool IGroupRoot::IsK3Group() const
{
    const TCompanyList* list = CompanyList();
    return list && list->IsK3Group();
}

QString IGroupRoot::GroupYearStart() const
{
    const TCompanyList* list = CompanyList();
    return list ? list->GetYearStart() : QString();
}

QString IGroupRoot::GroupYearEnd() const
{
    const TCompanyList* list = CompanyList();
    return list ? list->GetYearEnd() : QString();
}

std::vector<TJuridicalPerson*> IGroupRoot::OwnedCompanies()
{
    std::vector<TJuridicalPerson*> owned;
    if (const TCompanyList* list = CompanyList()) {
        owned.reserve(size_t(list->GetChildCount()));
        for (int i = 0; i < list->GetChildCount(); ++i)
            owned.push_back(list->GetChildCompany(i));
    }
    return owned;
}

TJuridicalPerson* IGroupRoot::FindCompany(const QString& Id)
{
    if (const TCompanyList* list = CompanyList())
        return list->FindCompany(Id);
    if (TJuridicalPerson* parent = ParentCompany(); parent && parent->CompanyId() == Id)
        return parent;
    for (TJuridicalPerson* company : OwnedCompanies()) {
        if (company && company->CompanyId() == Id)
            return company;
    }
    return nullptr;
}

bool IGroupRoot::CompanyListFieldChanged(const TDcFieldChange& Change)
{
    TCompanyList* list = CompanyList();
    return list && list->ApplyShareField(Change);
}
