/*
 * Creates, fills, registers and removes the forms of the parent, the subsidiaries and the group
 * itself. A new form is located in the form data, given its company's facts and rates, searched
 * for export fields, then entered in its owner's list and in the module's lists of watched fields,
 * and last announced by broadcast. Those lists hold field paths, so removing a form takes its
 * export, overview and rate fields out before its data is deleted. An edit of a watched field
 * comes back through RateFieldChanged, which recalculates or proposes a rate. Lists of names
 * decide which forms an owner must have, and creation skips those already there.
 */
#include "group/AcquisitionModule.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/CurrencyTranslationForm.h"
#include "group/DcForms.h"
#include "group/ForeignCarry.h"
#include "group/GroupMessages.h"
#include "group/GroupUtils.h"
#include "group/VnRowManager.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/VnGlo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace {

// In capitals, because CreateForm and RegisterForms raise names to upper case before the exact
// comparisons with it.
const QString kAcqForm = QStringLiteral("ACQ");
const QString kKopplingForm = QStringLiteral("KOPPLING");

// False when the form has no such field. Forms differ in their fields, so callers use the result
// to skip what a form lacks.
bool FormField(const TValuePath& form, const char* name, TValuePath& field)
{
    return DcChildPath(form, QLatin1String(name), field);
}

QString FormFieldText(const TValuePath& form, const char* name, const QString& missing)
{
    TValuePath field;
    // The fallback stands for a field that does not exist; an empty field gives its own text.
    return FormField(form, name, field) ? DcGetText(field) : missing;
}

int FormFieldInteger(const TValuePath& form, const char* name, int missing)
{
    TValuePath field;
    return FormField(form, name, field) ? DcGetInteger(field) : missing;
}

// Sets a flag for a scope and puts the earlier value back, also on failure.
class TFlagGuardK3
{
public:
    // Guards can nest: an inner one saves true and puts true back, and the outermost restores the
    // first value.
    explicit TFlagGuardK3(bool& flag) : m_flag(flag), m_saved(flag) { m_flag = true; }
    ~TFlagGuardK3() { m_flag = m_saved; }

private:
    bool& m_flag;
    bool m_saved;
};

bool HasFormNamed(const TDcForms& forms, const QString& name)
{
    for (int i = 0; i < forms.Count(); ++i)
        if (forms.Get(i)->FormName.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

bool AcquisitionRateReference(const TValuePath& field, double& tableRate, QString& currency)
{
    // The form's path is its field's without the field and the row.
    TValuePath form = field;
    form.Words[2] = -1;
    form.Words[4] = -1;
    TValuePath rateField, currencyField;
    // Both fields are found before anything is written, so on false the caller's rate and currency
    // are unchanged.
    if (!field.IsValid() || !FormField(form, "Balanskurs", rateField) || !FormField(form, "CompanyCurrency", currencyField))
        return false;
    tableRate = DcGetFloat(rateField);
    currency = DcGetText(currencyField);
    return true;
}

const QStringList& TAcquisitionModule::ChildList(const TJuridicalPerson& company) const
{
    // Static, because the method returns a reference. An unknown K3Mode gets this empty list, so
    // no forms are made for it.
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
    // The parent decides the lists for itself and the group, while each subsidiary follows its own
    // K3Mode through ChildList.
    const bool k3 = parent->IsK3();
    CreateFormsFor(parent, k3 ? m_parentFormsK3 : m_parentForms);
    // A null owner stands for the group's own forms.
    CreateFormsFor(nullptr, k3 ? m_additionalFormsK3 : m_additionalForms);
    for (int i = 0; i < list->GetChildCount(); ++i) {
        TJuridicalPerson* company = list->GetChildCompany(i);
        if (!company)
            continue;
        CreateFormsFor(company, ChildList(*company));
        // With complete set, the K3Over fields are left as they are.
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
    // Silently does nothing if the company has no such form or the form has no such field.
    if (form.IsValid() && FormField(form, "K3Over", field))
        DcSetBoolean(field, true);
}

void TAcquisitionModule::CreateFormsFor(TJuridicalPerson* owner, const QStringList& list)
{
    TDcForms& forms = owner ? owner->Forms() : *m_groupForms;
    // A name already present is skipped, so repeated calls add nothing. The -1 asks CreateForm for
    // a free instance number.
    for (const QString& name : list)
        if (!HasFormNamed(forms, name))
            CreateForm(owner ? owner->CompanyId() : QString(), name, -1);
}

TValuePath TAcquisitionModule::AddForm(const QString& companyId, const QString& formName, int instance, bool markRefresh,
                                       std::optional<int> share)
{
    const TValuePath path = CreateForm(companyId, formName, instance, share);
    // AddAcquisition passes false and raises the refresh flag itself once the parent instance is
    // in place.
    if (markRefresh)
        MarkRefresh();
    return path;
}

TValuePath TAcquisitionModule::CreateForm(const QString& companyId, const QString& formName, int instance,
                                          std::optional<int> share)
{
    // Upper case here lets the later comparisons with the form names be exact.
    const QString name = formName.toUpper();
    const int rootId = m_root->RootId();
    if (instance == -1)
        instance = DcFirstFreeInstance(rootId, name);
    if (!companyId.isEmpty()) {
        TJuridicalPerson* company = m_root->FindCompany(companyId);
        // An unknown company gives an invalid path and no form is located.
        return company ? CreateCompanyForm(*company, name, instance, share) : TValuePath();
    }
    TValuePath path;
    if (!DcLocateForm(rootId, name, instance, path))
        return {};
    // A group form has no company, so no facts or rates are written; it is just searched for
    // export fields and registered.
    CollectExportFields(path);
    RegisterForm(*m_groupForms, name, path);
    return path;
}

TValuePath TAcquisitionModule::CreateCompanyForm(TJuridicalPerson& company, const QString& formName, int instance,
                                                 std::optional<int> share)
{
    TValuePath path;
    TValuePath idField;
    // A form without a CompanyId field is returned as located, neither filled nor registered.
    if (!DcLocateForm(m_root->RootId(), formName, instance, path) || !FormField(path, "CompanyId", idField))
        return path;
    // RegisterForms reads this id later to give the form back to its company.
    DcSetString(idField, company.CompanyId());
    QString acquired;
    // The company's first ACQ takes over the share and date kept for the company. The test must
    // come before RegisterForm, after which the name would be found.
    if (formName == kAcqForm && !company.Forms().HasName(kAcqForm)) {
        bool ok = false;
        const int share = company.Share.trimmed().toInt(&ok);
        // A share text that is not a whole number counts as 0.
        WriteAcquisitionShare(path, ok ? share : 0);
        acquired = company.GetAcquisitionDate();
    }
    // A share passed in wins, being written last: with 80 on the company and 30 passed, the form
    // ends with 0.30.
    if (share)
        WriteAcquisitionShare(path, *share);
    WriteCompanyFacts(company, path);
    CollectExportFields(path);
    RegisterForm(company.Forms(), formName, path);
    // The date was read before the form joined the company's list and is written back now that the
    // list holds it.
    if (!acquired.isEmpty())
        company.SetAcquisitionDate(acquired);
    return path;
}

void TAcquisitionModule::RegisterForm(TDcForms& owner, const QString& formName, const TValuePath& path)
{
    // An entry with the same name and instance is replaced, so registering a form twice leaves one
    // entry.
    owner.RemoveByName(formName, path.Instance());
    auto form = std::make_unique<TDcForm>();
    form->Path = path;
    form->FormName = formName;
    form->SortText = FormFieldText(path, "GfoCaption", QString());
    form->SortIndex = FormFieldInteger(path, "SortOrder", -1);
    // -1 means that the form follows no other.
    form->ParentInstance = FormFieldInteger(path, "ParentInstance", -1);
    owner.Add(std::move(form));
    // Run after Add, so that the new form is among those named.
    if (formName == kAcqForm || formName == kForvarv)
        owner.NameAcquisitions();
    RegisterOverviewFields(path);
    RegisterRateFields(formName, path);
    TValuePath soldOut;
    // Registration can repeat for the same form, so the field is added once.
    if (FormField(path, "SoldOut", soldOut)
        && std::find(m_soldOutFields.begin(), m_soldOutFields.end(), soldOut) == m_soldOutFields.end())
        m_soldOutFields.push_back(soldOut);
    // Sent last, when the form is in its owner's list and its fields are known. The record lives
    // on the stack, so a receiver must not keep the pointer.
    TbcNewFormAddedRec rec{formName, path};
    TBroadcast::Send(m_root, kbcNewFormAdded, &rec);
}

void TAcquisitionModule::RegisterForms()
{
    // The module's field lists are rebuilt from nothing, and stay empty if the instances cannot be
    // listed.
    m_exportFields.Clear();
    m_overviewFields.clear();
    m_rateFields.clear();
    m_purchaseRateFields.clear();
    m_soldOutFields.clear();
    std::vector<TDcFormInstance> instances;
    if (!DcListFormInstances(m_root->RootId(), instances, false))
        return;
    for (const TDcFormInstance& instance : instances) {
        TJuridicalPerson* company = nullptr;
        TValuePath idField;
        if (FormField(instance.Path, "CompanyId", idField))
            company = m_root->FindCompany(DcGetText(idField));
        CollectExportFields(instance.Path);
        // A form without a company id, or with one that matches no company, goes to the group's
        // forms.
        RegisterForm(company ? company->Forms() : *m_groupForms, instance.FormId.toUpper(), instance.Path);
    }
}

void TAcquisitionModule::WriteCompanyFacts(TJuridicalPerson& company, const TValuePath& form)
{
    // Each fact goes in where the form has a field for it, so the method serves forms of different
    // make-up.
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
    // Without a currency table the rates in the form are kept and no acquisition rate is proposed.
    if (!table)
        return;
    // Closing rate (kind 1), average rate (0) and the company's own rate (2).
    const std::pair<const char*, uint8_t> rates[3] = {{"Balanskurs", 1}, {"Genomsnittskurs", 0}, {"Egenkurs", 2}};
    for (const auto& [name, kind] : rates) {
        TValuePath field;
        if (FormField(form, name, field))
            DcSetFloat(field, table->GetRatePerUnit(company.GetCurrency(), kind));
    }
    // The rate "Nytt år" carried the company's earned equity at, which a sale of this year takes
    // its share of out of the elimination at: 0 when nothing was carried in its currency.
    TValuePath earnedRate;
    if (FormField(form, "CarriedEarnedRate", earnedRate)) {
        const TForeignCarry* carry = m_root->ForeignCarry();
        const TForeignCarryRecord* found = carry && company.IsForeign() ? carry->Find(company.CompanyId()) : nullptr;
        double rate = 0;
        // The carried record counts when its equity is known and its currency is still the
        // company's; after a change of currency the rate becomes 0.
        if (found && found->EquityKnown && found->Currency == company.Accounts().Currency()) {
            const TForeignCarryRecord carried = CarriedAtThePurchase(*found, FirstPurchaseRate(company.CompanyId()));
            // Amounts below half a hundredth are taken as nothing, which also avoids dividing by
            // zero. Earned equity of 1000 in the company's currency carried at 11500 gives the
            // rate 11.5; amounts of opposite sign give 0.
            if (std::fabs(carried.EarnedOwn) >= 0.005 && carried.EarnedKr / carried.EarnedOwn > 0)
                rate = carried.EarnedKr / carried.EarnedOwn;
        }
        // An equal rate is not written again, so a form that is up to date is not changed by it.
        if (DcGetFloat(earnedRate) != rate)
            DcSetFloat(earnedRate, rate);
    }
    ProposeAcquisitionRate(company, form);
}

void TAcquisitionModule::ProposeAcquisitionRate(const TJuridicalPerson& company, const TValuePath& form)
{
    TCurrencyTranslationForm* table = m_root->CurrencyTable();
    if (!table || !company.IsForeign())
        return;
    // The company's analysis the form holds (an ACQ, or a K3 subsidiary's FORVARV that carries
    // one), and its rate field where that form has it.
    const std::vector<TFormPages> analyses = AcquisitionAnalysesOf(company);
    // The path of an analysis need not equal the form's path in full, so the first two words and
    // the instance identify the form.
    const auto analysis = std::find_if(analyses.begin(), analyses.end(), [&form](const TFormPages& candidate) {
        return candidate.Form.Words[0] == form.Words[0] && candidate.Form.Words[1] == form.Words[1]
               && candidate.Form.Instance() == form.Instance();
    });
    // These paths are filled by the chain of tests below, which ends the method at the first field
    // the form lacks.
    TValuePath thisYear, afterTheYear, rate;
    if (analysis == analyses.end() || !analysis->Field(1, 7, rate) || !FormField(form, "AcqYear", thisYear)
        || !FormField(form, "DatedAfterTheYear", afterTheYear))
        return;
    // The table holds this year's rates only, so only a purchase or a sale dated in the year can
    // take them, a sale's rate at its date as a purchase's at its own. One dated after the year's
    // end keeps its field empty for the rate of its date, until "Nytt år" moves the group there.
    if (!DcGetBool(thisYear) || DcGetBool(afterTheYear) || !(DcIsNothing(rate) || DcIsUnset(rate)))
        return;
    // A company just made foreign is still kept in the group's currency until its currency is
    // chosen: the rate comes with that currency, not the group currency's 1.
    if (table->PrepareRate(company.GetCurrency(), kRateClosing).Identity)
        return;
    const double closing = table->GetRatePerUnit(company.GetCurrency(), kRateClosing);
    // A table rate of 0 or less leaves the field empty and does not store a rate that could not
    // translate anything.
    if (closing > 0)
        DcSetFloat(rate, closing);
}

void TAcquisitionModule::RegisterRateFields(const QString& formName, const TValuePath& form)
{
    TValuePath purchase;
    // The Purchase field marks the forms worth watching; others register no rate fields.
    if (!FormField(form, "Purchase", purchase))
        return;
    // Where the purchase's date and share are typed: page 1 of an ACQ; page 1 of a K3
    // subsidiary's FORVARV, whose date may also be a text.
    const bool k3Form = formName.compare(kForvarv, Qt::CaseInsensitive) == 0;
    // Named arrays, not initializer_lists in the conditional: a list's array ends with the
    // statement that makes it, so a loop over the chosen list would read a dead stack.
    static constexpr std::array<const char*, 3> kK3Typed{"sid1 F55 value", "sid1 F18 value", "sid1 F11 value"};
    static constexpr std::array<const char*, 2> kAcqTyped{"sid1 F1 value", "sid1 F2 value"};
    const std::span<const char* const> typed = k3Form ? std::span<const char* const>(kK3Typed)
                                                      : std::span<const char* const>(kAcqTyped);
    for (const char* address : typed) {
        TValuePath field;
        if (!DcChildPath(form, QLatin1String(address), field))
            continue;
        const bool known = std::any_of(m_rateFields.begin(), m_rateFields.end(),
                                       [&](const auto& entry) { return entry.second == field; });
        // The form is kept with the field, so RateFieldChanged can get from an edited field to its
        // form. A field already listed is not added again when a form is registered anew.
        if (!known)
            m_rateFields.emplace_back(form, field);
    }
    // The purchase's own rate: a foreign company's equity bought is translated at it.
    for (const char* address : {"sid1 F7 value", "sid2 F7 value"}) {
        TValuePath field;
        if (DcChildPath(form, QLatin1String(address), field)
            && std::find(m_purchaseRateFields.begin(), m_purchaseRateFields.end(), field) == m_purchaseRateFields.end())
            m_purchaseRateFields.push_back(field);
    }
}

void TAcquisitionModule::RemoveRateFields(const TValuePath& form)
{
    // One list holds form paths, the other field paths. Comparing the first two words and the
    // instance fits both, where a comparison of whole paths would miss the fields.
    const auto ofForm = [&](const TValuePath& path) {
        return path.Words[0] == form.Words[0] && path.Words[1] == form.Words[1] && path.Instance() == form.Instance();
    };
    m_rateFields.erase(std::remove_if(m_rateFields.begin(), m_rateFields.end(),
                                      [&](const auto& entry) { return ofForm(entry.first); }),
                       m_rateFields.end());
    m_purchaseRateFields.erase(std::remove_if(m_purchaseRateFields.begin(), m_purchaseRateFields.end(), ofForm),
                               m_purchaseRateFields.end());
}

void TAcquisitionModule::RateFieldChanged(const TValuePath& fieldPath)
{
    // The equity's rates follow a purchase rate typed after the currency's rates were set.
    if (std::find(m_purchaseRateFields.begin(), m_purchaseRateFields.end(), fieldPath) != m_purchaseRateFields.end()) {
        RecalculateRows();
        return;
    }
    const auto found = std::find_if(m_rateFields.begin(), m_rateFields.end(),
                                    [&](const auto& entry) { return entry.second == fieldPath; });
    if (found == m_rateFields.end())
        return;
    // Copied from the list, so it stays valid whatever the calls below do to the entries.
    const TValuePath form = found->first;
    TValuePath idField;
    if (!FormField(form, "CompanyId", idField))
        return;
    if (const TJuridicalPerson* company = m_root->FindCompany(DcGetText(idField)))
        ProposeAcquisitionRate(*company, form);
}

void TAcquisitionModule::WriteRatesToAllCompanies()
{
    // Meant to follow a change in the currency table. Purchase rates already filled are kept,
    // because ProposeAcquisitionRate writes to empty fields.
    TCompanyList* list = m_root->CompanyList();
    if (!list)
        return;
    for (int i = 0; i < list->GetChildCount(); ++i) {
        TJuridicalPerson* company = list->GetChildCompany(i);
        if (!company)
            continue;
        // Every form of the company that carries the rates takes the new ones, its acquisitions
        // too: a sale's result and the amortisation of the year are translated at them.
        ForEachCompanyForm(company->CompanyId(), [&](const TValuePath& path) { WriteRates(*company, path); });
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
    // Changes the form's field and not the ParentInstance of its list entry, which the caller must
    // set too, as AddAcquisition does.
    TValuePath field;
    if (FormField(formPath, "ParentInstance", field))
        DcSetInteger(field, instance);
}

void TAcquisitionModule::ForEachCompanyForm(const QString& companyId, const std::function<void(const TValuePath&)>& action)
{
    TJuridicalPerson* company = m_root->FindCompany(companyId);
    if (!company)
        return;
    // The paths are collected first, so the action may add or remove forms without disturbing the
    // loop.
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
    // The module's lists let go of the form before its data is deleted, so that they do not point
    // at fields that are gone.
    for (const TValuePath& path : paths) {
        m_exportFields.RemoveForm(path);
        RemoveOverviewFields(path);
        RemoveRateFields(path);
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
        // The new company's forms are written field by field: the group's sums over every
        // company's forms are computed once, when they are all written, not at each write (at
        // each, they made an addition cost as much as the group is large).
        TDcUpdateBracket bracket(m_root->RootId());
        // Read before the forms exist and, in a K3 group, written again when they do, so that the
        // new forms receive it.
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
    // Stands after the branches, where the update bracket has already closed and the sums are up
    // to date.
    RecalculateRows();
    MarkRefresh();
}

// ---- resetting a form ---------------------------------------------------------------------------

TDcForms* TAcquisitionModule::FormOwner(const QString& formName, int instance) const
{
    // The owners are searched in the order parent, subsidiaries, group, and the first that holds
    // the name and instance is returned. The pointers stay owned elsewhere.
    std::vector<TDcForms*> owners;
    if (TJuridicalPerson* parent = m_root->ParentCompany())
        owners.push_back(&parent->Forms());
    if (TCompanyList* list = m_root->CompanyList())
        for (int i = 0; i < list->GetChildCount(); ++i)
            if (TJuridicalPerson* company = list->GetChildCompany(i))
                owners.push_back(&company->Forms());
    owners.push_back(m_groupForms.get());
    for (TDcForms* owner : owners)
        if (owner->HasInstance(formName, instance))
            return owner;
    return nullptr;
}

bool TAcquisitionModule::CanResetForm(const QString& formName, int instance) const
{
    // The name is cut to 18 characters as in ResetForm, so both look for the same form. True means
    // that an owner was found; ResetForm still refuses two names.
    return FormOwner(formName.left(18), instance) != nullptr;
}

bool TAcquisitionModule::ResetForm(const QString& formName, int instance)
{
    const QString name = formName.left(18).toUpper();
    // The company's acquisitions cannot be reset: the user gets a message and nothing is changed.
    if (name == kAcqForm) {
        ShowGroupMessage(TGroupMessage{QStringLiteral("I1237"), 427, {}, 0, {}});
        return false;
    }
    if (name == QLatin1String("KOMPKFSUM")) {
        ShowGroupMessage(TGroupMessage{QStringLiteral("I1238"), 428, {}, 0, {}});
        return false;
    }
    TDcForms* owner = FormOwner(name, instance);
    if (!owner)
        return false;
    // The path is taken before RemoveByName, since the entry that holds it disappears there and
    // the steps below need it.
    TValuePath path;
    for (int i = 0; i < owner->Count(); ++i)
        if (owner->Get(i)->FormName.compare(name, Qt::CaseInsensitive) == 0 && owner->Get(i)->Path.Instance() == instance)
            path = owner->Get(i)->Path;
    owner->RemoveByName(name, instance);
    m_exportFields.RemoveForm(path);
    RemoveOverviewFields(path);
    RemoveRateFields(path);
    DcDeleteFormAtPath(path);
    // The same instance number is used again, so whatever refers to the form by number still finds
    // it. A list without a company gives an empty id, which makes a group form.
    CreateForm(owner->Company() ? owner->Company()->CompanyId() : QString(), name, instance);
    MarkRefresh();
    return true;
}

// ---- K3 -----------------------------------------------------------------------------------------

void TAcquisitionModule::ApplyK3ToCompany(TJuridicalPerson* company)
{
    TVnRowManager* income = m_root->IncomeLayout();
    // Nothing is done while the income layout has an update open.
    if (!company || (income && income->IsUpdateOpen()))
        return;
    // The flag stays set while the forms are written, and the guard restores it on each way out.
    TFlagGuardK3 guard(m_recalculating);
    if (company != m_root->ParentCompany()) {
        const QDate acquired = ParseGroupDate(company->GetAcquisitionDate());
        // A date that cannot be read becomes an empty text, which then clears the date field.
        const QString iso = acquired.isValid() ? acquired.toString(Qt::ISODate) : QString();
        CreateFormsFor(company, ChildList(*company));
        // Looked up after CreateFormsFor, which may just have made the form.
        const TDcForm* purchase = company->Forms().K3Purchase();
        const TValuePath form = purchase ? purchase->Path : TValuePath();
        TValuePath field;
        if (form.IsValid() && DcChildPath(form, QStringLiteral("sid1 F55 value"), field))
            DcSetString(field, iso);
        if (form.IsValid() && company->IsK3()) {
            if (FormField(form, "K3Konvertering", field))
                DcSetBoolean(field, true);
        } else if (form.IsValid()) {
            TValuePath over;
            // Both fields must exist before either is set, so a form cannot be marked as converted
            // without K3Over.
            if (FormField(form, "K3KonverteringK3Over", field) && FormField(form, "K3Over", over)) {
                DcSetBoolean(field, true);
                DcSetBoolean(over, true);
            }
        }
    } else {
        CreateFormsFor(company, m_parentFormsK3);
        CreateFormsFor(nullptr, m_additionalFormsK3);
        TValuePath field;
        if (m_basPath.IsValid() && DcChildPath(m_basPath, QStringLiteral("K3Uppdrag"), field)) {
            DcSetBoolean(field, true);
            TValuePath rows;
            if (DcChildPath(m_basPath, QStringLiteral("FMRows"), rows))
                DcSetAttribute(rows, 0);
        }
        // The flag is lowered for this one recalculation and raised again, so the export fields
        // below are still applied under it.
        m_recalculating = false;
        RecalculateRows();
        m_recalculating = true;
    }
    ApplyExportFields();
}

// ---- the overview -------------------------------------------------------------------------------

void TAcquisitionModule::Notify(int event)
{
    // While notifications are off an event is dropped, not kept for later.
    if (m_notifyEnabled)
        NotifyObservers(event, 0);
}

void TAcquisitionModule::PreselectPage(const TbcPreSelectDcPageRec& rec)
{
    // The workflow kind is taken over in each case; the page choice below applies to kind 1.
    SetWorkflowKind(rec.WorkflowKind);
    if (rec.WorkflowKind != 1)
        return;
    // Page and instance are stored before Notify, so observers that ask for them get the new ones.
    m_preselectedPage = rec.PageName;
    m_preselectedInstance = rec.Instance;
    Notify(2);
    // With a company named, the request is not for a group form, so the group's forms keep their
    // pages.
    if (!rec.CompanyId.isEmpty())
        return;
    for (int i = 0; i < m_groupForms->Count(); ++i) {
        TDcForm* form = m_groupForms->Get(i);
        // The page is remembered on the form entry itself, matched by name without regard to case
        // and by instance.
        if (form->FormName.compare(rec.FormName, Qt::CaseInsensitive) == 0 && form->Path.Instance() == rec.Instance)
            form->Page = rec.PageNumber;
    }
}
