#include "group/ui/VnWizard.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/CompanyListHooks.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/RowManager.h"
#include "group/VnRowManager.h"
#include "group/ui/VnWizardData.h"
#include "platform/Log.h"

#include <memory>

namespace {

// Holds the layouts and the forms engine still while the companies come in, so that nothing is
// recalculated per company; ends in reverse order and announces the whole import once (event 17),
// whatever happened between.
class TImportBracket
{
public:
    explicit TImportBracket(IGroupRoot& root) : m_root(root)
    {
        m_layouts = {root.BalanceLayout(), root.IncomeLayout(), root.CashFlowLayout()};
        for (TRowManager* layout : m_layouts) {
            if (layout)
                layout->BeginUpdate();
        }
        if (root.RootId() >= 0)
            DcBeginConversion(root.RootId());
    }
    ~TImportBracket()
    {
        if (m_root.RootId() >= 0)
            DcEndConversion(m_root.RootId());
        for (auto it = m_layouts.rbegin(); it != m_layouts.rend(); ++it) {
            if (*it)
                (*it)->EndUpdate();
        }
        TBroadcast::Send(&m_root, kbcGroupDataChanged);
    }
    TImportBracket(const TImportBracket&) = delete;
    TImportBracket& operator=(const TImportBracket&) = delete;

private:
    IGroupRoot& m_root;
    std::vector<TRowManager*> m_layouts;
};

std::unique_ptr<TJuridicalPerson> NewTypedInCompany(IGroupRoot& root, const QString& orgNo, const QString& name,
                                                    const QString& period, const QString& shortName,
                                                    const QString& clientNumber)
{
    auto company = std::make_unique<TJuridicalPerson>(&root);
    company->SetCompanyId(orgNo);
    company->SetCompanyName(name);
    company->Period = period;
    company->SetShortName(shortName);
    company->ClientNumber = clientNumber;
    company->SourceKind = kSourceNone;
    return company;
}

bool ImportParent(TCompanyList& list, IGroupRoot& root, const TVnWizardData& data)
{
    switch (data.MotherImportKind) {
    case kWizardManual: {
        auto company = NewTypedInCompany(root, data.MotherOrgNo, data.MotherName, data.MotherFinancialYear,
                                         data.MotherShortName, data.MotherClientNumber);
        company->K3Mode = data.K3 ? 1 : 0;
        return list.AddCompany(std::move(company), true, false) != nullptr;
    }
    case kWizardSie: {
        if (data.NewGroup || !list.HasParentCompany())
            return list.ImportCompanyFile(data.MotherFile, true, kSourceCompanyFile, data.K3, false) != nullptr;
        // The file is read as what it is, a plain SIE file on its own chart, even where the parent
        // came from a year-end archive before; a file that cannot be read leaves it as it was.
        TJuridicalPerson* existing = list.GetParentCompany();
        const auto earlierKind = existing->SourceKind;
        existing->SourceKind = kSourceCompanyFile;
        TJuridicalPerson* parent = list.UpdateFromCompanyFile(existing->CompanyId(), data.MotherFile,
                                                              kReadAddress | kReadAccounts);
        if (!parent) {
            existing->SourceKind = earlierKind;
            return false;
        }
        if (data.K3)
            parent->SetK3Mode(1);
        return true;
    }
    default:
        // No source was chosen: the parent stays as it is.
        return true;
    }
}

TJuridicalPerson* AddTypedInChild(TCompanyList& list, IGroupRoot& root, const TCompany& child, bool k3Wizard)
{
    auto company = NewTypedInCompany(root, child.OrgNo, child.Name, child.FinancialYear, child.ShortName,
                                     child.ClientNumber);
    company->Share = child.Share;
    company->Relation = child.CompanyType;
    company->K3Mode = child.K3 ? 1 : (k3Wizard ? 2 : 0);
    return list.AddCompany(std::move(company), false, false);
}

// Imports one group company; the company it became, nullptr when it did not come in.
TJuridicalPerson* ImportChild(TCompanyList& list, IGroupRoot& root, const TCompany& child, bool k3Wizard)
{
    switch (child.Kind) {
    case kWizardManual:
        return AddTypedInChild(list, root, child, k3Wizard);
    case kWizardYearEnd:
        if (!list.ImportYearEndFile(child.Folder + child.File, false, child.K3, false, child.FromBureau ? 1 : 0))
            return nullptr;
        return list.GetChildCompany(list.GetChildCount() - 1);
    case kWizardSie:
        return list.ImportCompanyFile(child.File, false, kSourceCompanyFile, child.K3, false);
    default: {
        const int before = list.GetChildCount();
        if (!ImportSubGroupFile(child.Folder + child.File, true, 0, child.AcquisitionDate, child.K3))
            return nullptr;
        return list.GetChildCount() > before ? list.GetChildCompany(list.GetChildCount() - 1) : nullptr;
    }
    }
}

// In a K3 group every subsidiary needs its acquisition date: the wizard's, the one it has, or
// one the user gives. A user who gives none leaves it empty; the group's K3 date check after the
// wizard reports that.
void TakeAcquisitionDate(TJuridicalPerson& company, const TCompany& child)
{
    if (!child.AcquisitionDate.isEmpty()) {
        company.SetAcquisitionDate(child.AcquisitionDate);
        return;
    }
    if (!company.GetAcquisitionDate().isEmpty())
        return;
    IGroupK3Handler* handler = GroupK3Handler();
    QString date;
    if (handler && handler->RequireAcquisitionDate(company.Name(), date))
        company.SetAcquisitionDate(date);
}

} // namespace

void ImportWizardCompanies(IGroupRoot& root, TVnWizardData& data)
{
    TCompanyList* list = root.CompanyList();
    if (!list) {
        ShowGroupMessage(QStringLiteral("I2345"), 184);
        return;
    }
    TImportBracket bracket(root);
    if (!ImportParent(*list, root, data) || !list->HasParentCompany()) {
        ShowGroupMessage(QStringLiteral("I2345"), 184);
        return;
    }
    for (const auto& child : data.Children) {
        // One company that does not come in leaves the others to be imported.
        TJuridicalPerson* company = ImportChild(*list, root, *child, data.K3);
        if (company && list->IsK3Group())
            TakeAcquisitionDate(*company, *child);
    }
}
