/*
 * Makes the changes behind the acquisition dialogs: linking layout rows to acquisition rows,
 * adding and deleting acquisition and sale forms, and saving the layouts as a template. A link is
 * held on two sides, as the layout row's FmRowId and as an entry in the acquisition row's
 * Connections, so both must change together. The row lists are snapshots that Refresh rebuilds
 * from the layouts. Form changes go through the acquisition module and the company's form list,
 * and end by raising the global RefreshAcquisition flag.
 */
#include "group/AcquisitionEdit.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "group/AcquisitionModule.h"
#include "group/BalansAvsInd.h"
#include "group/CompanyList.h"
#include "group/DcForms.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/LayoutFile.h"
#include "group/ResultatAvsInd.h"
#include "group/VnGlo.h"
#include "group/VnRoot.h"
#include "platform/Exception.h"
#include "platform/FolderRoles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// RmType 0 takes income rows of either division but no balance rows, so (0, 3) is true and (0, 1)
// false. An unknown type takes nothing, which keeps such a row out of the candidates.
bool AmRowAcceptsKind(int rmType, int layoutKind)
{
    switch (rmType) {
    case 0: return layoutKind == kAmKindFunction || layoutKind == kAmKindNature;
    case 1: return layoutKind == kAmKindBalance;
    case 2: return layoutKind == kAmKindFunction;
    case 3: return layoutKind == kAmKindNature;
    default: return false;
    }
}

// ---- row connections ----------------------------------------------------------------------------

TAmRowConnections::TAmRowConnections(TAcquisitionModule& module, int layoutKind) : m_module(module)
{
    // Going through the setter resolves kind 0 and fills the row lists at once.
    SetLayoutKind(layoutKind);
}

void TAmRowConnections::SetLayoutKind(int kind)
{
    if (kind == 0) {
        TVnRowManager* income = m_module.Root()->IncomeLayout();
        // A missing income layout counts as divided by nature.
        kind = income && income->GetFunktionsIndelad() ? kAmKindFunction : kAmKindNature;
    }
    m_layoutKind = kind;
    Refresh();
}

void TAmRowConnections::SetListMode(int mode)
{
    m_listMode = mode;
    Refresh();
}

void TAmRowConnections::CollectRows(TVnRowManager* layout, bool balance, std::vector<TVnRMRow*>& rows) const
{
    // Cleared before the null check, so a missing layout gives an empty list and not the rows of
    // an earlier one.
    rows.clear();
    if (!layout)
        return;
    layout->ForEachRowButCompanyRows([&](TRMRow* row) {
        // The class of the row decides whether it belongs to the list; the static_cast below
        // relies on this test having passed.
        const bool kind = balance ? dynamic_cast<TBalansSaldoRad*>(row) != nullptr
                                  : dynamic_cast<TResultatSaldoRad*>(row) != nullptr;
        if (!kind)
            return;
        auto* vnRow = static_cast<TVnRMRow*>(row);
        const bool connected = vnRow->FmRowId() != -1;
        // In kConnectedRows mode the left side is true, so connected rows pass; in
        // kUnconnectedRows mode it is false, so rows with FmRowId -1 pass.
        if (m_listMode == kAllRows || (m_listMode == kConnectedRows) == connected)
            rows.push_back(vnRow);
    });
}

void TAmRowConnections::Refresh()
{
    // Both lists are rebuilt whatever the layout kind, so Rows() can switch between them. They
    // hold plain pointers to the layouts' rows and must be refreshed before use if rows are
    // deleted.
    CollectRows(m_module.Root()->IncomeLayout(), false, m_incomeRows);
    CollectRows(m_module.Root()->BalanceLayout(), true, m_balanceRows);
}

TAmRow* TAmRowConnections::LinkedRow(const TVnRMRow* row) const
{
    // -1 marks an unconnected row, so it is not looked up.
    return row && row->FmRowId() != -1 ? m_module.Rows().Find(row->FmRowId()) : nullptr;
}

TVnRMRow* TAmRowConnections::FirstUnconnected() const
{
    // Searches the filtered list, not the whole layout: after a refresh in kConnectedRows mode it
    // finds nothing, even if the layout has unconnected rows.
    for (TVnRMRow* row : Rows())
        if (row->FmRowId() == -1)
            return row;
    return nullptr;
}

int TAmRowConnections::UnconnectedCount() const
{
    int count = 0;
    for (const TVnRMRow* row : Rows())
        count += row->FmRowId() == -1 ? 1 : 0;
    return count;
}

bool TAmRowConnections::Connect(TAmRow& amRow, TVnRMRow& layoutRow)
{
    // The acquisition row goes first: if it refuses, the layout row keeps its old id. The lists
    // are not refreshed here, so a row just connected stays in an unconnected list until Refresh
    // runs.
    if (!amRow.Connect(Layout(), layoutRow.GUID()))
        return false;
    SetFmRowId(layoutRow, amRow.Id);
    return true;
}

void TAmRowConnections::SetFmRowId(TVnRMRow& layoutRow, qint32 amRowId)
{
    // An unchanged id returns early, so the group is not marked as modified for nothing.
    if (layoutRow.FmRowId() == amRowId)
        return;
    layoutRow.SetFmRowId(amRowId);
    // The layouts keep the connections, so the group has changed.
    m_module.SetModified(true);
}

namespace {
// Writes 0 into the cells the export fields of the acquisition row filled, while the row still
// shows where they went.
void ClearExportCells(TAcquisitionModule& module, int32_t amRowId)
{
    // A copy of the list, so the loop does not depend on what ApplyExportField does to the
    // module's own.
    const std::vector<TExportField> fields = module.ExportFields().Fields();
    for (const TExportField& field : fields)
        if (field.Address.AmRowId == amRowId)
            module.ApplyExportField(field.Path, 0);
}
} // namespace

void TAmRowConnections::Disconnect(TVnRMRow& layoutRow)
{
    TAmRow* amRow = LinkedRow(&layoutRow);
    if (amRow) {
        ClearExportCells(m_module, amRow->Id);
        auto& connections = amRow->Connections;
        for (size_t i = 0; i < connections.size(); ++i) {
            if (connections[i].Guid != layoutRow.GUID())
                continue;
            // The last entry fills the gap, so the order is not kept: removing A from A, B, C
            // leaves C, B.
            connections[i] = connections.back();
            connections.pop_back();
            break;
        }
    }
    // Runs also when no acquisition row was found, so an id that leads nowhere is reset too.
    SetFmRowId(layoutRow, -1);
    Refresh();
}

void TAmRowConnections::ClearAll()
{
    // The cells come first, because after ClearConnections the loop could no longer tell which
    // rows had been connected.
    for (const TAmRow* row : m_module.Rows().Rows())
        if (row->IsConnected())
            ClearExportCells(m_module, row->Id);
    m_module.Rows().ClearConnections();
    // Both layouts are cleared, not just the one the current layout kind shows.
    for (TVnRowManager* layout : {m_module.Root()->IncomeLayout(), m_module.Root()->BalanceLayout()}) {
        if (!layout)
            continue;
        layout->ForEachRowButCompanyRows([this](TRMRow* row) {
            if (auto* vnRow = dynamic_cast<TVnRMRow*>(row))
                SetFmRowId(*vnRow, -1);
        });
    }
    Refresh();
}

// ---- the row choice -----------------------------------------------------------------------------

std::vector<TAmRow*> TNewAmConnection::Candidates(bool multi) const
{
    std::vector<TAmRow*> rows;
    for (TAmRow* row : m_rows.Rows()) {
        // LayoutKind must be resolved to 1, 2 or 3 by now: kind 0 is accepted by no row type and
        // would give an empty list.
        if (!AmRowAcceptsKind(row->RmType, LayoutKind) || row->Caption == QLatin1String(".")
            || row->IsMultiRow() != multi)
            continue;
        // A single row drops out once it is connected; a multi row stays on offer, since it can
        // take further layout rows.
        if (!multi && row->IsConnected())
            continue;
        rows.push_back(row);
    }
    return rows;
}

std::vector<TAmRow*> TNewAmConnection::SingleRows() const
{
    return Candidates(false);
}

std::vector<TAmRow*> TNewAmConnection::MultiRows() const
{
    return Candidates(true);
}

// ---- acquisitions and disposals -----------------------------------------------------------------

int CompanyShare(TJuridicalPerson& company)
{
    company.GetShare();
    // The cast drops decimals: 33.7 becomes 33.
    return int(company.GetShareValue());
}

TShareChangeRange ShareChangeRange(int share, bool salesOnly)
{
    // With 60 percent owned the change runs from -60 to 40, or from -60 to 0 for sales only. The
    // min matters above 100: a share of 110 gives a sales maximum of -10, not 0.
    return {-share, salesOnly ? std::min(0, 100 - share) : 100 - share};
}

bool SoldOnK3Form(const TJuridicalPerson& company)
{
    const TDcForm* purchase = company.IsK3() ? company.Forms().K3Purchase() : nullptr;
    TValuePath carries;
    // DcChildPath fills the path that DcGetBool reads, so the order of the tests matters. A form
    // without the field counts as carrying no analysis.
    return purchase && DcChildPath(purchase->Path, QStringLiteral("CarriesAnalysis"), carries) && DcGetBool(carries);
}

bool EndsControl(int share, int change)
{
    // From 80, a change of -40 leaves 40 and is true; -20 leaves 60 and -80 leaves 0, both false.
    // A stake already at 40 that falls to 30 is true as well.
    return change < 0 && share + change <= 50 && share + change != 0;
}

bool IncomeLayoutFeeds(IGroupRoot& root, qint32 amRowId)
{
    TVnRowManager* income = root.IncomeLayout();
    bool feeds = false;
    if (income)
        income->ForEachRowButCompanyRows([&](TRMRow* row) {
            const auto* vnRow = dynamic_cast<const TVnRMRow*>(row);
            // The walk goes on after a hit, so the earlier result is kept with the or. Placement
            // rows do not count as feeding.
            feeds = feeds || (vnRow && !vnRow->IsPlacementRow() && vnRow->FmRowId() == amRowId);
        });
    return feeds;
}

std::vector<TDcForm*> AcquisitionForms(const TJuridicalPerson& company)
{
    // The pointers belong to the company's form list and hold until the form is removed from it.
    std::vector<TDcForm*> forms;
    const bool k3 = SoldOnK3Form(company);
    const TDcForm* purchase = k3 ? company.Forms().K3Purchase() : nullptr;
    for (int i = 0; i < company.Forms().Count(); ++i) {
        TDcForm* form = company.Forms().Get(i);
        if (k3 ? form != purchase && form->FormName.compare(kForvarv, Qt::CaseInsensitive) == 0
               : form->FormName.compare(kAcqFormName, Qt::CaseInsensitive) == 0)
            forms.push_back(form);
    }
    return forms;
}

std::vector<TJuridicalPerson*> AcquisitionCandidates(IGroupRoot& root, bool forDelete)
{
    std::vector<TJuridicalPerson*> companies;
    TCompanyList* list = root.CompanyList();
    for (int i = 0; list && i < list->GetChildCount(); ++i) {
        TJuridicalPerson* company = list->GetChildCompany(i);
        if (!company || (company->IsK3() && !SoldOnK3Form(*company)))
            continue;
        // A K3 subsidiary's purchase is not deleted here: only its sales are listed.
        if (forDelete && AcquisitionForms(*company).size() < (company->IsK3() ? 1u : 2u))
            continue;
        companies.push_back(company);
    }
    return companies;
}

QString CandidateText(const TJuridicalPerson& company)
{
    return company.CompanyId() + QString(7, u' ') + company.Name();
}

int AddAcquisition(IGroupRoot& root, const QString& companyId, int parentInstance, int shareChange, QString* formName)
{
    TAcquisitionModule* module = root.AcquisitionModule();
    TJuridicalPerson* company = root.FindCompany(companyId);
    if (!module || !company)
        return -1;
    // In this branch parentInstance is ignored: the sale follows the purchase's form.
    if (SoldOnK3Form(*company)) {
        // A K3 subsidiary's sale: its date and the share sold on page 1, where the purchase's
        // stand, the analysis after it; the purchase's form eliminates for both.
        const int purchase = company->Forms().K3Purchase()->Path.Instance();
        const TValuePath form = module->AddForm(companyId, kForvarv, -1, false);
        TValuePath share;
        if (!form.IsValid() || !DcChildPath(form, QStringLiteral("sid1 F11 value"), share))
            return -1;
        // Percent becomes a fraction: a sale of 25 arrives as -25 and is stored as -0.25.
        DcSetFloat(share, shareChange * 0.01);
        module->WriteParentInstance(form, purchase);
        // The entry was registered before the parent was written to the form, so it is corrected
        // too: DeleteFormTree finds followers by the entry, not by the field.
        for (int i = 0; i < company->Forms().Count(); ++i)
            if (TDcForm* entry = company->Forms().Get(i); entry->Path == form)
                entry->ParentInstance = purchase;
        // Named again, because the run during registration came before the parent was known.
        company->Forms().NameAcquisitions();
        if (formName)
            *formName = kForvarv;
        GetVnGlo().RefreshAcquisition = true;
        return form.Instance();
    }
    if (formName)
        *formName = kAcqFormName;
    // The change travels with the call, so it is in the form before the form is registered and
    // announced.
    const TValuePath form = module->AddForm(companyId, kAcqFormName, -1, false, shareChange);
    if (!form.IsValid())
        return -1;
    if (parentInstance != -1) {
        module->WriteParentInstance(form, parentInstance);
        for (TDcForm* entry : AcquisitionForms(*company))
            if (entry->Path.Instance() == form.Instance())
                entry->ParentInstance = parentInstance;
    }
    GetVnGlo().RefreshAcquisition = true;
    return form.Instance();
}

namespace {

// The valuation forms the rows of an asset or debt table of the acquisition name.
void DeleteValuationForms(int rootId, const TValuePath& form, const QString& table, const QString& field)
{
    TValuePath rowCount;
    if (!DcChildPath(form, QStringLiteral("sid1 ") + table + QStringLiteral(" RowCount"), rowCount))
        return;
    const int rows = DcGetInteger(rowCount);
    // The numbers are read before the first deletion, so the table is not read while forms
    // disappear.
    std::vector<int> instances;
    for (int row = 0; row < rows; ++row) {
        TValuePath value;
        if (DcChildPath(form, QStringLiteral("sid1 %1 %2 %3 value").arg(table).arg(row).arg(field), value))
            instances.push_back(qRound(DcGetFloat(value)));
    }
    for (int instance : instances)
        if (instance > 0)
            DcDeleteForm(rootId, QStringLiteral("VARDE"), instance);
}

void DeleteFormTree(IGroupRoot& root, TJuridicalPerson& company, const TDcForm& form)
{
    const int instance = form.Path.Instance();
    // Copies, because the recursion removes entries from the list these would point into.
    std::vector<TDcForm> followers;
    for (int i = 0; i < company.Forms().Count(); ++i)
        if (company.Forms().Get(i)->ParentInstance == instance)
            followers.push_back(*company.Forms().Get(i));
    for (const TDcForm& follower : followers)
        DeleteFormTree(root, company, follower);
    // The valuation forms go while this form still exists, since its table rows hold their
    // instance numbers.
    if (form.FormName.compare(kAcqFormName, Qt::CaseInsensitive) == 0) {
        DeleteValuationForms(root.RootId(), form.Path, QStringLiteral("Assets"), QStringLiteral("F56"));
        DeleteValuationForms(root.RootId(), form.Path, QStringLiteral("Debts"), QStringLiteral("F71"));
    }
    if (TAcquisitionModule* module = root.AcquisitionModule())
        module->ExportFields().RemoveForm(form.Path);
    // Copied so that the path outlives the list entry if the caller's form is that entry.
    const TValuePath path = form.Path;
    company.Forms().RemoveByPath(path);
    DcDeleteFormAtPath(path);
}

} // namespace

bool DeleteAcquisition(IGroupRoot& root, TJuridicalPerson& company, int instance)
{
    // Searches the deletable forms, so the instance of a K3 purchase gives false.
    for (TDcForm* form : AcquisitionForms(company)) {
        if (form->Path.Instance() != instance)
            continue;
        // The list entry is destroyed during the deletion. The loop also returns right after it,
        // as the other pointers may be gone with the followers.
        const TDcForm copy = *form;
        DeleteFormTree(root, company, copy);
        company.Forms().NameAcquisitions();
        GetVnGlo().RefreshAcquisition = true;
        return true;
    }
    return false;
}

// ---- layout templates ---------------------------------------------------------------------------

QString UserTemplateFolder()
{
    return vn::EnsureConfigDir();
}

QString SaveLayoutTemplateFile(IGroupRoot& root, const QString& folder, bool& saved)
{
    saved = false;
    TVnRowManager* income = root.IncomeLayout();
    const QString name = LayoutTemplateName(root.IsK3Group(), income && income->GetFunktionsIndelad());
    const QString path = QDir(folder).filePath(name);
    const QFileInfo info(path);
    // A read-only file is kept: the saved template would otherwise replace one the user protected.
    // The permission bits decide, not the access of the user running the program.
    const bool readOnly = !(info.permissions() & QFileDevice::WriteOwner);
    // Existence is tested first: a file that is not there has no permission bits and would look
    // read-only.
    if (info.exists() && (readOnly || !QFile::remove(path)))
        return path + QStringLiteral(" could not be deleted.");
    // A root of another class writes nothing and ends in the failure text below.
    auto* vnRoot = dynamic_cast<TVnRoot*>(&root);
    try {
        if (vnRoot)
            WriteLayoutFile(*vnRoot, path);
    } catch (const Exception&) {
    }
    // A failed write is told by the missing file, not by the exception. The earlier file was
    // removed above, so it cannot be taken for a new one.
    saved = QFileInfo::exists(path);
    if (saved)
        return QStringLiteral("Saved: ") + path;
    return QStringLiteral("*** ") + path + QStringLiteral(" could not be saved. Try another path. ***");
}
