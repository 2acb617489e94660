/*
 * Finds the group document that code should work with and answers company questions from its
 * company list. GetVnRoot asks an installed provider first and turns to the application's current
 * root only without one; FindVnRoot builds on it to look a document up by id. The IGroupRoot
 * methods are defaults that go through the virtual CompanyList(), so a root without a list gives
 * empty answers unless it overrides them. The provider is the one piece of shared state.
 */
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

IGroupRoot* GetVnRoot(bool activate)
{
    if (Provider())
        return Provider()(activate);
    TProtoPlatForm* app = TProtoPlatForm::Application();
    if (!app)
        return nullptr;
    if (TProtoRoot* current = app->CurrentRoot()) {
        auto* root = dynamic_cast<IGroupRoot*>(current);
        if (!root)
            throw EInvalidCast(QStringLiteral("Invalid class typecast"));
        return root;
    }
    if (!activate)
        return nullptr;
    TProtoRoot* opened = app->OpenNewRoot();
    if (!opened)
        return nullptr;
    // Once the new root is current, later calls take the branch above instead of opening another
    // document.
    app->SetCurrentRoot(opened->RootId());
    return dynamic_cast<IGroupRoot*>(opened);
}

TVnRootProvider SetVnRootProvider(TVnRootProvider provider)
{
    // The old provider is moved out before it is overwritten; an empty one passed in restores the
    // lookup through the application.
    TVnRootProvider previous = std::move(Provider());
    Provider() = std::move(provider);
    return previous;
}

IGroupRoot* FindVnRoot(int rootId)
{
    if (rootId == -1)
        return nullptr;
    // The current root is tried first because it may come from the provider, whose document the
    // application need not know.
    if (IGroupRoot* current = GetVnRoot(); current && current->RootId() == rootId)
        return current;
    TProtoPlatForm* app = TProtoPlatForm::Application();
    return app ? dynamic_cast<IGroupRoot*>(app->FindRoot(rootId)) : nullptr;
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

TJuridicalPerson* IGroupRoot::FindCompany(const QString& id)
{
    // With a list its answer is final, even nullptr; the search below serves roots that override
    // ParentCompany or OwnedCompanies without keeping a list.
    if (const TCompanyList* list = CompanyList())
        return list->FindCompany(id);
    if (TJuridicalPerson* parent = ParentCompany(); parent && parent->CompanyId() == id)
        return parent;
    for (TJuridicalPerson* company : OwnedCompanies()) {
        if (company && company->CompanyId() == id)
            return company;
    }
    return nullptr;
}

bool IGroupRoot::CompanyListFieldChanged(const TDcFieldChange& change)
{
    TCompanyList* list = CompanyList();
    return list && list->ApplyShareField(change);
}
