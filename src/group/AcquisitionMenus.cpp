#include "group/AcquisitionModule.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/DcForms.h"
#include "group/GroupPrinting.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/LayoutFile.h"
#include "group/VnRoot.h"
#include "group/VnRowManager.h"
#include "platform/Exception.h"
#include "platform/FolderRoles.h"
#include "platform/Log.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <algorithm>

// The module's company-tree menus, the overview fields whose changes reach the overview, the
// debug print and the acquisition-row links older files take from the template.

namespace {

// Field paths compare by form, field, instance and row: the root number may differ between the
// moment a form is registered and a value arrives.
bool SameFieldPath(const TValuePath& a, const TValuePath& b)
{
    return std::equal(a.Words.begin() + 1, a.Words.end(), b.Words.begin() + 1);
}

QString CompanyCaption(const TJuridicalPerson& company)
{
    return company.Name() + QStringLiteral(" - ") + company.CompanyId();
}

// The companies of the group as the menus list them: the parent, then the subsidiaries.
std::vector<TJuridicalPerson*> MenuCompanies(IGroupRoot& root)
{
    std::vector<TJuridicalPerson*> companies;
    TJuridicalPerson* parent = root.ParentCompany();
    if (!parent)
        return companies;
    companies.push_back(parent);
    TCompanyList* list = root.CompanyList();
    for (int i = 0; list && i < list->GetChildCount(); ++i)
        if (TJuridicalPerson* company = list->GetChildCompany(i))
            companies.push_back(company);
    return companies;
}

TAmMenuEntry FormEntry(const TDcForm& form, int tag)
{
    TAmMenuEntry entry;
    entry.Caption = form.SortText;
    entry.FormName = form.FormName;
    entry.Instance = form.Path.Instance();
    entry.Tag = tag;
    return entry;
}

TVnRMRow* LinkableRow(TRMRow* row)
{
    auto* vnRow = dynamic_cast<TVnRMRow*>(row);
    return vnRow && !vnRow->IsPlacementRow() && !row->GUID().isEmpty() ? vnRow : nullptr;
}

// The rows of `to` take the links of the template rows with their GUIDs. With onlyMissing, only
// the links `to` lacks: an acquisition row that no row of `to` feeds goes to the row with the
// template row's GUID when that row feeds none, so every link the user made stays as it is.
void CopyRowLinks(const TVnRowManager* from, TVnRowManager* to, bool onlyMissing)
{
    if (!from || !to)
        return;
    QSet<qint32> carried;
    if (onlyMissing)
        to->ForEachRow([&](TRMRow* row) {
            if (TVnRMRow* vnRow = LinkableRow(row); vnRow && vnRow->FmRowId() != -1)
                carried.insert(vnRow->FmRowId());
        });
    QHash<QString, qint32> links;
    from->ForEachRow([&](TRMRow* row) {
        TVnRMRow* vnRow = LinkableRow(row);
        if (vnRow && !(onlyMissing && (vnRow->FmRowId() == -1 || carried.contains(vnRow->FmRowId()))))
            links.insert(row->GUID(), vnRow->FmRowId());
    });
    to->ForEachRow([&](TRMRow* row) {
        TVnRMRow* vnRow = LinkableRow(row);
        if (vnRow && (!onlyMissing || vnRow->FmRowId() == -1) && links.contains(row->GUID()))
            vnRow->SetFmRowId(links.value(row->GUID()));
    });
}

} // namespace

bool TAcquisitionModule::IsShownOnOverview(const TDcForm& form)
{
    TValuePath field;
    return DcChildPath(form.Path, QStringLiteral("ShowOnGfo"), field) && DcGetBool(field);
}

void TAcquisitionModule::FillCompanyFormMenu(std::vector<TAmMenuEntry>& menu) const
{
    menu.clear();
    try {
        for (TJuridicalPerson* company : MenuCompanies(*m_root)) {
            TAmMenuEntry& sub = menu.emplace_back();
            sub.Caption = CompanyCaption(*company);
            const TDcForms& forms = company->Forms();
            for (int i = 0; i < forms.Count(); ++i) {
                const TDcForm& form = *forms.Get(i);
                if (FormWorkflowKind(form.FormName) == 1 && IsShownOnOverview(form))
                    sub.Children.push_back(FormEntry(form, 1));
            }
        }
    } catch (const std::exception& e) {
        vn::LogLine(QStringLiteral("TAcquisitionModule.FillCompanyFormMenu: ") + QString::fromUtf8(e.what()));
    }
}

void TAcquisitionModule::FillCashFlowFormMenu(std::vector<TAmMenuEntry>& menu) const
{
    menu.clear();
    try {
        const std::vector<TJuridicalPerson*> companies = MenuCompanies(*m_root);
        if (companies.empty())
            return;
        for (int i = 0; i < m_groupForms->Count(); ++i) {
            const TDcForm& form = *m_groupForms->Get(i);
            if (FormWorkflowKind(form.FormName) == 2 && IsShownOnOverview(form))
                menu.push_back(FormEntry(form, 2));
        }
        for (TJuridicalPerson* company : companies) {
            const TDcForms& forms = company->Forms();
            for (int i = 0; i < forms.Count(); ++i) {
                const TDcForm& form = *forms.Get(i);
                if (FormWorkflowKind(form.FormName) != 2 || !IsShownOnOverview(form))
                    continue;
                TAmMenuEntry entry = FormEntry(form, 2);
                entry.Caption = CompanyCaption(*company);
                menu.push_back(std::move(entry));
            }
        }
    } catch (const std::exception& e) {
        vn::LogLine(QStringLiteral("TAcquisitionModule.FillCashFlowFormMenu: ") + QString::fromUtf8(e.what()));
    }
}

// ---- overview fields ----------------------------------------------------------------------------

void TAcquisitionModule::RegisterOverviewFields(const TValuePath& formPath)
{
    TValuePath show;
    TValuePath caption;
    if (!DcChildPath(formPath, QStringLiteral("ShowOnGfo"), show)
        || !DcChildPath(formPath, QStringLiteral("GfoCaption"), caption))
        return;
    std::vector<TValuePath> fields{show, caption};
    // An acquisition analysis is captioned by the change of the share it holds and its date
    // (TDcForms::OverviewCaption), which the engine works out from the page.
    for (const QString& deal : {QStringLiteral("Sale"), QStringLiteral("AcqDate")}) {
        TValuePath field;
        if (DcChildPath(formPath, deal, field))
            fields.push_back(field);
    }
    for (const TValuePath& field : fields) {
        const bool known = std::any_of(m_overviewFields.begin(), m_overviewFields.end(),
                                       [&](const auto& entry) { return SameFieldPath(entry.second, field); });
        if (!known)
            m_overviewFields.emplace_back(formPath, field);
    }
}

void TAcquisitionModule::RemoveOverviewFields(const TValuePath& formPath)
{
    // Root, form and instance name the form.
    const auto ofForm = [&](const auto& entry) {
        return entry.first.Words[0] == formPath.Words[0] && entry.first.Words[1] == formPath.Words[1]
               && entry.first.Instance() == formPath.Instance();
    };
    m_overviewFields.erase(std::remove_if(m_overviewFields.begin(), m_overviewFields.end(), ofForm),
                           m_overviewFields.end());
}

bool TAcquisitionModule::OverviewFieldChanged(const TValuePath& fieldPath)
{
    const auto found = std::find_if(m_overviewFields.begin(), m_overviewFields.end(),
                                    [&](const auto& entry) { return SameFieldPath(entry.second, fieldPath); });
    if (found == m_overviewFields.end())
        return false;
    const TValuePath form = found->first;
    TValuePath field;
    const QString companyId = DcChildPath(form, QStringLiteral("CompanyId"), field) ? DcGetText(field) : QString();
    TJuridicalPerson* company = companyId.isEmpty() ? nullptr : m_root->FindCompany(companyId);
    const TDcForms& owner = company ? company->Forms() : *m_groupForms;
    // The date or the share of one of a company's acquisition analyses can rename the others.
    std::vector<TValuePath> renamed;
    for (const TDcForm* entry : owner.EntriesCaptionedWith(form))
        renamed.push_back(entry->Path);
    if (renamed.empty())
        renamed.push_back(form);
    for (const TValuePath& path : renamed) {
        TbcGfoDataChangeRec rec;
        rec.Path = path;
        rec.CompanyId = companyId;
        rec.Value = owner.OverviewCaption(path);
        rec.Flag = !DcChildPath(path, QStringLiteral("ShowOnGfo"), field) || DcGetBool(field);
        TBroadcast::Send(m_root, kbcGfoDataChange, &rec);
    }
    TBroadcast::Send(m_root, kbcAcquisitionDataChanged, nullptr);
    return true;
}

// ---- debug print --------------------------------------------------------------------------------

std::vector<TAmDebugRow> TAcquisitionModule::DebugRows() const
{
    std::vector<TAmDebugRow> lines;
    for (const TAmRow* row : m_rows.Rows()) {
        TAmDebugRow line{row->Id, row->Caption, row->RmType, QString(), -1};
        if (row->Connections.empty())
            lines.push_back(line);
        for (const TAmConnection& connection : row->Connections) {
            TVnRowManager* layout =
                connection.Layout == TAmLayout::Income ? m_root->IncomeLayout() : m_root->BalanceLayout();
            const auto* layoutRow = dynamic_cast<const TVnRMRow*>(layout ? layout->FindRowByGuid(connection.Guid) : nullptr);
            line.RmCaption = layoutRow ? layoutRow->Caption() : connection.Guid;
            line.GridRow = layoutRow ? layoutRow->TableRowIndex() : -1;
            lines.push_back(line);
        }
    }
    return lines;
}

void TAcquisitionModule::DebugPrint()
{
    PreviewAcquisitionDebugPrint(*this);
}

// ---- files older than the row links ---------------------------------------------------------------

void TAcquisitionModule::CopyTemplateRowLinks(bool onlyMissing)
{
    TVnRowManager* income = m_root->IncomeLayout();
    const QString name = LayoutTemplateName(IsK3Group(), income && income->GetFunktionsIndelad());
    const QString file = QDir(vn::ProgramDir()).filePath(name);
    try {
        TVnRoot scratch;
        ReadLayoutFile(file, scratch, true, false, true);
        CopyRowLinks(scratch.IncomeLayout(), m_root->IncomeLayout(), onlyMissing);
        CopyRowLinks(scratch.BalanceLayout(), m_root->BalanceLayout(), onlyMissing);
    } catch (const Exception& e) {
        // The rows then stay unconnected; the user connects them in the connection dialog.
        vn::LogLine(QStringLiteral("TAcquisitionModule.CopyTemplateRowLinks: %1: %2").arg(file, e.Message()));
    }
}
