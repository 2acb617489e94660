#include "group/AcquisitionModule.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/CurrencyTranslationForm.h"
#include "group/DcForms.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/VnGlo.h"

namespace {

const QString kAcqForm = QStringLiteral("ACQ");
const QString kKopplingForm = QStringLiteral("KOPPLING");

bool FormField(const TValuePath& form, const char* name, TValuePath& field)
{
    return DcChildPath(form, QLatin1String(name), field);
}

QString FormFieldText(const TValuePath& form, const char* name, const QString& missing)
{
    TValuePath field;
    return FormField(form, name, field) ? DcGetText(field) : missing;
}

int FormFieldInteger(const TValuePath& form, const char* name, int missing)
{
    TValuePath field;
    return FormField(form, name, field) ? DcGetInteger(field) : missing;
}

bool HasFormNamed(const TDcForms& forms, const QString& name)
{
    for (int i = 0; i < forms.Count(); ++i)
        if (forms.Get(i)->FormName.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

const QStringList& TAcquisitionModule::ChildList(const TJuridicalPerson& company) const
{
    static const QStringList none;
    switch (company.K3Mode) {
    case 0: return m_childForms;
    case 1: return m_childFormsK3;
    case 2: return m_childFormsK3Over;
    default: return none;
    }
}

void TAcquisitionModule::CreateMissingForms(bool complete)
{
    TCompanyList* list = m_root->CompanyList();
    TJuridicalPerson* parent = m_root->ParentCompany();
    if (!list || !parent)
        return;
    const bool k3 = parent->IsK3();
    CreateFormsFor(parent, k3 ? m_parentFormsK3 : m_parentForms);
    CreateFormsFor(nullptr, k3 ? m_additionalFormsK3 : m_additionalForms);
    for (int i = 0; i < list->GetChildCount(); ++i) {
        TJuridicalPerson* company = list->GetChildCompany(i);
        if (!company)
            continue;
        CreateFormsFor(company, ChildList(*company));
        if (!complete)
            MarkK3Over(*company);
    }
}

// In a K3 group a subsidiary that keeps the earlier rules says so on its acquisition form.
void TAcquisitionModule::MarkK3Over(TJuridicalPerson& company)
{
    if (!IsK3Group() || company.IsK3())
        return;
    const TValuePath form = company.Forms().PathOfName(kForvarv);
    TValuePath field;
    if (form.IsValid() && FormField(form, "K3Over", field))
        DcSetBoolean(field, true);
}

void TAcquisitionModule::CreateFormsFor(TJuridicalPerson* owner, const QStringList& list)
{
    TDcForms& forms = owner ? owner->Forms() : *m_groupForms;
    for (const QString& name : list)
        if (!HasFormNamed(forms, name))
            CreateForm(owner ? owner->CompanyId() : QString(), name, -1);
}

TValuePath TAcquisitionModule::AddForm(const QString& companyId, const QString& formName, int instance, bool markRefresh)
{
    const TValuePath path = CreateForm(companyId, formName, instance);
    if (markRefresh)
        MarkRefresh();
    return path;
}

TValuePath TAcquisitionModule::CreateForm(const QString& companyId, const QString& formName, int instance)
{
    const QString name = formName.toUpper();
    const int rootId = m_root->RootId();
    if (instance == -1)
        instance = DcFirstFreeInstance(rootId, name);
    if (!companyId.isEmpty()) {
        TJuridicalPerson* company = m_root->FindCompany(companyId);
        return company ? CreateCompanyForm(*company, name, instance) : TValuePath();
    }
    TValuePath path;
    if (!DcLocateForm(rootId, name, instance, path))
        return {};
    CollectExportFields(path);
    RegisterForm(*m_groupForms, name, path);
    return path;
}

TValuePath TAcquisitionModule::CreateCompanyForm(TJuridicalPerson& company, const QString& formName, int instance)
{
    TValuePath path;
    TValuePath idField;
    if (!DcLocateForm(m_root->RootId(), formName, instance, path) || !FormField(path, "CompanyId", idField))
        return path;
    DcSetString(idField, company.CompanyId());
    QString acquired;
    if (formName == kAcqForm && !company.Forms().HasName(kAcqForm)) {
        bool ok = false;
        const int share = company.Share.trimmed().toInt(&ok);
        WriteAcquisitionShare(path, ok ? share : 0);
        acquired = company.GetAcquisitionDate();
    }
    WriteCompanyFacts(company, path);
    CollectExportFields(path);
    RegisterForm(company.Forms(), formName, path);
    if (!acquired.isEmpty())
        company.SetAcquisitionDate(acquired);
    return path;
}

void TAcquisitionModule::RegisterForm(TDcForms& owner, const QString& formName, const TValuePath& path)
{
    owner.RemoveByName(formName, path.Instance());
    auto form = std::make_unique<TDcForm>();
    form->Path = path;
    form->FormName = formName;
    form->SortText = FormFieldText(path, "GfoCaption", QString());
    form->SortIndex = FormFieldInteger(path, "SortOrder", -1);
    form->ParentInstance = FormFieldInteger(path, "ParentInstance", -1);
    owner.Add(std::move(form));
    TbcNewFormAddedRec rec{formName, path};
    TBroadcast::Send(m_root, kbcNewFormAdded, &rec);
}

void TAcquisitionModule::RegisterForms()
{
    m_exportFields.Clear();
    std::vector<TDcFormInstance> instances;
    if (!DcListFormInstances(m_root->RootId(), instances, false))
        return;
    for (const TDcFormInstance& instance : instances) {
        TJuridicalPerson* company = nullptr;
        TValuePath idField;
        if (FormField(instance.Path, "CompanyId", idField))
            company = m_root->FindCompany(DcGetText(idField));
        CollectExportFields(instance.Path);
        RegisterForm(company ? company->Forms() : *m_groupForms, instance.FormId.toUpper(), instance.Path);
    }
}

void TAcquisitionModule::WriteCompanyFacts(TJuridicalPerson& company, const TValuePath& form)
{
    TValuePath field;
    if (FormField(form, "CompanyName", field))
        DcSetString(field, company.Name());
    if (FormField(form, "CompanyType", field))
        DcSetString(field, company.Relation);
    if (FormField(form, "CompanyCurrency", field))
        DcSetString(field, company.GetCurrency());
    WriteRates(company, form);
    if (FormField(form, "IsForeignCompany", field))
        DcSetBoolean(field, company.IsForeign());
}

void TAcquisitionModule::WriteRates(TJuridicalPerson& company, const TValuePath& form)
{
    TCurrencyTranslationForm* table = m_root->CurrencyTable();
    if (!table)
        return;
    // Closing rate (kind 1), average rate (0) and the company's own rate (2).
    const std::pair<const char*, uint8_t> rates[3] = {{"Balanskurs", 1}, {"Genomsnittskurs", 0}, {"Egenkurs", 2}};
    for (const auto& [name, kind] : rates) {
        TValuePath field;
        if (FormField(form, name, field))
            DcSetFloat(field, table->GetRatePerUnit(company.GetCurrency(), kind));
    }
}

void TAcquisitionModule::WriteRatesToAllCompanies()
{
    TCompanyList* list = m_root->CompanyList();
    if (!list)
        return;
    for (int i = 0; i < list->GetChildCount(); ++i) {
        TJuridicalPerson* company = list->GetChildCompany(i);
        if (!company)
            continue;
        const TValuePath form = company->Forms().PathOfName(company->IsK3() ? kForvarv : kKopplingForm);
        if (form.IsValid())
            WriteRates(*company, form);
    }
}

void TAcquisitionModule::WriteAcquisitionShare(const TValuePath& formPath, int share)
{
    TValuePath field;
    if (DcChildPath(formPath, QStringLiteral("sid1 F2 value"), field))
        DcSetFloat(field, share * 0.01);
}

void TAcquisitionModule::WriteParentInstance(const TValuePath& formPath, int instance)
{
    TValuePath field;
    if (FormField(formPath, "ParentInstance", field))
        DcSetInteger(field, instance);
}

void TAcquisitionModule::ForEachCompanyForm(const QString& companyId, const std::function<void(const TValuePath&)>& action)
{
    TJuridicalPerson* company = m_root->FindCompany(companyId);
    if (!company)
        return;
    std::vector<TValuePath> paths;
    for (int i = 0; i < company->Forms().Count(); ++i)
        paths.push_back(company->Forms().Get(i)->Path);
    for (const TValuePath& path : paths)
        action(path);
}

void TAcquisitionModule::DeleteCompanyForms(const QString& companyId)
{
    TJuridicalPerson* company = m_root->FindCompany(companyId);
    if (!company)
        return;
    std::vector<TValuePath> paths;
    for (int i = 0; i < company->Forms().Count(); ++i)
        paths.push_back(company->Forms().Get(i)->Path);
    for (const TValuePath& path : paths) {
        m_exportFields.RemoveForm(path);
        DcDeleteFormAtPath(path);
    }
    MarkRefresh();
}

void TAcquisitionModule::CompanyAdded(const QString& companyId)
{
    TJuridicalPerson* company = m_root->FindCompany(companyId);
    TJuridicalPerson* parent = m_root->ParentCompany();
    if (!company)
        return;
    if (company != parent) {
        const QString acquired = company->GetAcquisitionDate();
        CreateFormsFor(company, ChildList(*company));
        if (IsK3Group() && !acquired.isEmpty())
            company->SetAcquisitionDate(acquired);
        MarkK3Over(*company);
    } else {
        WriteGroupFacts();
        const bool k3 = parent->IsK3();
        CreateFormsFor(parent, k3 ? m_parentFormsK3 : m_parentForms);
        CreateFormsFor(nullptr, k3 ? m_additionalFormsK3 : m_additionalForms);
    }
    RecalculateRows();
    MarkRefresh();
}
