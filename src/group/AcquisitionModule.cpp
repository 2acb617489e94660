#include "group/AcquisitionModule.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "System/Base/ZolFormatting.h"
#include "System/Base/ZolGlobal.h"
#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/DcForms.h"
#include "group/ForeignCarry.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/GroupStream.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"
#include "group/VnGlo.h"
#include "group/VnRowManager.h"
#include "group/VnSettings.h"
#include "group/VnShellHooks.h"

#include <QtEndian>

namespace {

const QByteArray kAcqBlockTag = QByteArrayLiteral("AcquisitionModule");
constexpr int kAcqTagWidth = 40;
constexpr int kAcqHeaderSize = 45;
// Files before this version stored only the Active flag.
const QString kFormsDisabledVersion = QStringLiteral("2004.1");
const QString kBasForm = QStringLiteral("BAS");
// Files before this version had no acquisition analysis.
const QString kConnectedRowsVersion = QStringLiteral("2001.1");
// Files before this version kept layouts whose income statement fed no row of the group's gain on
// a sale of shares.
const QString kSaleGainRowVersion = QStringLiteral("2021.3");
// The first version whose purchase schedules show the goodwill of the shares still held.
const QString kScheduleHeldVersion = QStringLiteral("2022.11");

// The BAS fields of the seven form lists, in the order of the module's lists.
const char* const kFormListFields[7] = {"FMParentCompanyForms", "FMParentCompanyFormsK3", "FMChildCompanyForms",
                                        "FMChildCompanyFormsK3", "FMChildCompanyFormsK3Over", "FMAdditionalForms",
                                        "FMAdditionalFormsK3"};

} // namespace

// A form-list text ("[\"ACQ\", \"KOPPLING\"]") as bare names.
QStringList SplitFormList(const QString& text)
{
    QStringList names;
    if (text.size() < 2)
        return names;
    for (QString name : text.mid(1, text.size() - 2).split(u',')) {
        name.replace(u'"', u' ');
        name = name.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

TAcquisitionModule::TAcquisitionModule(IGroupRoot* root)
    : TProtoEngine(10, 10), m_root(root), m_groupForms(std::make_unique<TDcForms>())
{
    SetDocType(kDocType);
    m_active = GetAmModuleUseDefault();
    TBroadcast::Subscribe(m_root, this, &TAcquisitionModule::OnBroadcast);
}

TAcquisitionModule::~TAcquisitionModule()
{
    TBroadcast::Unsubscribe(m_root, this, &TAcquisitionModule::OnBroadcast);
}

void TAcquisitionModule::MarkRefresh()
{
    GetVnGlo().RefreshAcquisition = true;
}

bool TAcquisitionModule::IsK3Group() const
{
    return m_root && m_root->IsK3Group();
}

// ---- flags --------------------------------------------------------------------------------------

void TAcquisitionModule::SetActive(bool value)
{
    if (value == m_active)
        return;
    m_active = value;
    if (value) {
        m_formsDisabled = false;
        MarkRefresh();
        ApplyExportFields();
        return;
    }
    m_deactivating = true;
    m_formsDisabled = true;
    if (IVnShellHooks* shell = VnShellHooks())
        shell->AcquisitionSwitchedOff();
    m_deactivating = false;
    MarkRefresh();
}

void TAcquisitionModule::SetFormsDisabled(bool value)
{
    m_formsDisabled = m_active ? false : value;
}

void TAcquisitionModule::SetWorkflowKind(int kind)
{
    if (kind == m_workflowKind)
        return;
    m_workflowKind = kind;
    MarkRefresh();
}

int TAcquisitionModule::FormWorkflowKind(const QString& formName)
{
    const QString name = formName.toUpper();
    return name == QLatin1String("KOMPKF") || name == QLatin1String("KOMPKFSUM") ? 2 : 1;
}

bool TAcquisitionModule::IsFormInWorkflow(const QString& formName) const
{
    const QString name = formName.toUpper();
    const bool cashFlow = FormWorkflowKind(name) == 2;
    if (m_workflowKind == 1)
        return !cashFlow && name != QLatin1String("EKSPEC");
    return cashFlow;
}

// ---- synchronising with the group ---------------------------------------------------------------

void WithBothLayoutsUpdating(IGroupRoot& root, const std::function<void()>& work)
{
    TVnRowManager* balance = root.BalanceLayout();
    TVnRowManager* income = root.IncomeLayout();
    if (balance)
        balance->BeginUpdate();
    if (income)
        income->BeginUpdate();
    try {
        work();
    } catch (...) {
        if (income)
            income->EndUpdate();
        if (balance)
            balance->EndUpdate();
        throw;
    }
    if (income)
        income->EndUpdate();
    if (balance)
        balance->EndUpdate();
}

void TAcquisitionModule::WithLayoutsUpdating(const std::function<void()>& work)
{
    WithBothLayoutsUpdating(*m_root, work);
}

void TAcquisitionModule::Synchronize()
{
    {
        // Every company's forms are made and written here: the group's sums over all of them are
        // computed once, at the end, not at each write.
        TDcUpdateBracket bracket(m_root->RootId());
        WriteGroupFacts();
        if (m_recreateFormsPending) {
            CreateMissingForms(false);
            if (m_active) {
                WithLayoutsUpdating([this] {
                    TbcFilePrefsChangeRec rec;
                    rec.AcquisitionOn = 1;
                    rec.AcquisitionChanged = 1;
                    TBroadcast::Send(m_root, kbcFilePrefsChanged, &rec);
                });
            }
            m_recreateFormsPending = false;
            WriteLayoutSettings();
            WriteRatesToAllCompanies();
        }
        RegisterForms();
        if (m_completeFormsPending)
            CreateMissingForms(true);
    }
    if (m_carryCorrectionPending) {
        m_carryCorrectionPending = false;
        TellCarryCorrected();
    }
    RecalculateRows();
    // The goodwill row of the analysis must reach a layout row, or goodwill goes nowhere.
    constexpr int kGoodwillRow = 292;
    if (m_active) {
        const TAmRow* goodwill = m_rows.Find(kGoodwillRow);
        if (goodwill && !goodwill->IsConnected()) {
            TGroupMessage message{QStringLiteral("I4170"), 406, {}, 0, QStringLiteral("INFO_406")};
            ShowGroupMessage(message);
        }
    }
    m_completeFormsPending = false;
}

void TAcquisitionModule::WriteGroupFacts()
{
    if (!DcLocateForm(m_root->RootId(), kBasForm, 1, m_basPath)) {
        m_basPath.Clear();
        return;
    }
    TValuePath field;
    TCompanyList* list = m_root->CompanyList();
    // The company list finds the share field in the form itself.
    if (list)
        list->SetSharePath(m_basPath);
    if (TJuridicalPerson* parent = m_root->ParentCompany()) {
        if (DcChildPath(m_basPath, QStringLiteral("CompanyName"), field))
            DcSetString(field, parent->Name());
        if (DcChildPath(m_basPath, QStringLiteral("K3Uppdrag"), field)) {
            DcSetBoolean(field, parent->IsK3());
            TValuePath rows;
            if (DcChildPath(m_basPath, QStringLiteral("FMRows"), rows))
                DcSetAttribute(rows, 0);
        }
    }
    if (list)
        WriteFinancialYear(list->GetPeriodStart(), list->GetPeriodEnd(), list->GetYearStart(), list->GetYearEnd());
    WriteLayoutSettings();
    ReadRows(false);
    ReadFormLists();
}

void TAcquisitionModule::WriteLayoutSettings()
{
    if (!m_basPath.IsValid())
        return;
    TValuePath field;
    TVnRowManager* income = m_root->IncomeLayout();
    TVnRowManager* balance = m_root->BalanceLayout();
    if (income && DcChildPath(m_basPath, QStringLiteral("bFunktion"), field))
        DcSetBoolean(field, income->GetFunktionsIndelad());
    if (income && DcChildPath(m_basPath, QStringLiteral("bChangeSignRR"), field))
        DcSetBoolean(field, income->ChangeSign());
    if (balance && DcChildPath(m_basPath, QStringLiteral("bChangeSignBR"), field))
        DcSetBoolean(field, balance->ChangeSign());
}

void TAcquisitionModule::ReadFormLists()
{
    QStringList* lists[7] = {&m_parentForms,     &m_parentFormsK3,   &m_childForms,       &m_childFormsK3,
                             &m_childFormsK3Over, &m_additionalForms, &m_additionalFormsK3};
    for (int i = 0; i < 7; ++i) {
        TValuePath field;
        if (DcChildPath(m_basPath, QLatin1String(kFormListFields[i]), field))
            *lists[i] = SplitFormList(DcGetName(field));
    }
}

void TAcquisitionModule::WriteFinancialYear(const QString& yearStart, const QString& yearStop,
                                            const QString& periodStart, const QString& periodStop)
{
    if (!m_basPath.IsValid())
        return;
    const std::pair<const char*, const QString*> dates[4] = {
        {"FYearStart", &yearStart}, {"FYearStop", &yearStop}, {"PeriodStart", &periodStart}, {"PeriodStop", &periodStop}};
    for (const auto& [name, text] : dates) {
        TValuePath field;
        const QDate date = ParseGroupDate(*text);
        if (date.isValid() && DcChildPath(m_basPath, QLatin1String(name), field))
            DcSetString(field, QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day()));
    }
}

// ---- the stored block ---------------------------------------------------------------------------

void TAcquisitionModule::SaveToStream(QIODevice& stream) const
{
    QByteArray block(kBlockSize, '\0');
    block[0] = char(kAcqBlockTag.size());
    block.replace(1, kAcqBlockTag.size(), kAcqBlockTag);
    qToLittleEndian<qint32>(kBlockSize, block.data() + 1 + kAcqTagWidth);
    block[kAcqHeaderSize] = char(m_active ? 1 : 0);
    block[kAcqHeaderSize + 1] = char(m_formsDisabled ? 1 : 0);
    stream.write(block);
}

void TAcquisitionModule::LoadFromStream(QIODevice& stream, const QString& fileVersion)
{
    TGroupReader reader(stream, QStringLiteral("VnAcquisitionModuleArchiveEntry"));
    const bool withFormsDisabled = CompareReleaseTexts(fileVersion, kFormsDisabledVersion) >= 0;
    const qint64 needed = kAcqHeaderSize + (withFormsDisabled ? 2 : 1);
    const qint64 available = reader.BytesLeft();
    if (available < needed)
        reader.Fail(QStringLiteral("the block holds %1 bytes, fewer than the %2 it needs").arg(available).arg(needed));
    reader.ReadBytes(1 + kAcqTagWidth);
    const qint32 size = reader.ReadInt32();
    if (size < needed || size > available)
        reader.Fail(QStringLiteral("the block size %1 does not fit the %2 bytes of the entry").arg(size).arg(available));
    const bool active = reader.ReadByte() != 0;
    const bool formsDisabled = withFormsDisabled && reader.ReadByte() != 0;
    m_active = active;
    m_formsDisabled = formsDisabled;
    // A group read from a file gets the listed forms it lacks at its next synchronisation.
    m_completeFormsPending = true;
}

std::function<bool()> TAcquisitionModule::AskConnectModule = [] { return false; };

void TAcquisitionModule::TellCarryCorrected()
{
    // The user is told, since the company's translation difference moves with its equity, and the
    // group counts as changed until it is saved.
    constexpr int kMessageCarryCorrected = 10871;
    const auto kroner = [](double amount) { return FormatAmount(-amount, 0, 2, true, true, true); };
    for (const TCarryCorrection& c : CorrectCarryOfEarlierBuild(*m_root)) {
        ShowGroupMessage({QStringLiteral("I%1").arg(kMessageCarryCorrected), kMessageCarryCorrected, c.CompanyName, 0, {},
                          {kroner(c.PaidIn), kroner(c.PaidInWas), kroner(c.Earned), kroner(c.EarnedWas)}});
        if (TCompanyList* companies = m_root->CompanyList())
            companies->SetModified(true);
    }
}

void TAcquisitionModule::UpgradeFromVersion(const QString& fileVersion)
{
    // The carry of 2021.12 is looked at once the companies' forms are registered, which give the
    // purchases' rates: in any file of an earlier version, since one that 2022.1 opened and saved
    // again still holds it.
    m_carryCorrectionPending = true;
    // Files before 2001.1 had no analysis: every listed form is made, and the user decides whether
    // the module fills the tables.
    if (CompareReleaseTexts(fileVersion, kConnectedRowsVersion) < 0) {
        CopyTemplateRowLinks(false);
        m_recreateFormsPending = true;
        m_active = AskConnectModule && AskConnectModule();
    } else if (CompareReleaseTexts(fileVersion, kSaleGainRowVersion) < 0) {
        // Without the link the group's gain on a sale would reach no row of the income statement.
        CopyTemplateRowLinks(true);
    }
    TValuePath bas;
    TValuePath rows;
    if (DcFindFormPath(m_root->RootId(), kBasForm, 1, bas) && DcChildPath(bas, QStringLiteral("FMRows"), rows))
        DcSetAttribute(rows, 0);
    if (CompareReleaseTexts(fileVersion, kScheduleHeldVersion) < 0)
        MoveScheduleNotesOfEarlierForms(m_root->RootId());
    m_completeFormsPending = true;
}

// ---- change events ------------------------------------------------------------------------------

void TAcquisitionModule::OnBroadcast(int event, void* data)
{
    switch (event) {
    case kbcCompanyIdChanged: {
        auto* rec = static_cast<TbcCompanyIDChangedRec*>(data);
        ForEachCompanyForm(rec->NewId, [&](const TValuePath& form) {
            TValuePath field;
            if (DcChildPath(form, QStringLiteral("CompanyId"), field))
                DcSetString(field, rec->NewId);
        });
        m_exportFields.ReplaceCompanyId(rec->OldId, rec->NewId);
        MarkRefresh();
        break;
    }
    case kbcCompanyNameChanged: {
        auto* rec = static_cast<TbcCompanyNameChangedRec*>(data);
        ForEachCompanyForm(rec->CompanyId, [&](const TValuePath& form) {
            TValuePath field;
            if (DcChildPath(form, QStringLiteral("CompanyName"), field))
                DcSetString(field, rec->Name);
        });
        // The base form names the group by its parent company.
        TJuridicalPerson* parent = m_root->ParentCompany();
        TValuePath field;
        if (parent && parent->CompanyId() == rec->CompanyId && m_basPath.IsValid()
            && DcChildPath(m_basPath, QStringLiteral("CompanyName"), field))
            DcSetString(field, rec->Name);
        MarkRefresh();
        break;
    }
    case kbcCompanyShortNameChanged:
    case kbcCompanyDeleted:
    case kbcCompanyMoved:
        MarkRefresh();
        RecalculateRows();
        break;
    case kbcCompanyAddedForms:
        CompanyAdded(static_cast<TbcCompanyAddedRec*>(data)->CompanyId);
        break;
    case kbcCurrencyTableChanged:
        WriteRatesToAllCompanies();
        break;
    case kbcCompanyDeleting:
        DeleteCompanyForms(static_cast<TbcCompanyDeletedRec*>(data)->CompanyId);
        break;
    case kbcGroupDataChanged:
        RecalculateRows();
        break;
    // A figure typed in a worksheet's group column changes the group's equity and result.
    case kbcIncomeTableChanged:
    case kbcBalanceTableChanged:
        if (!m_recalculating)
            WriteWorksheetEquity();
        break;
    // A layout's settings may have changed, its change-sign setting among them.
    case kbcLayoutChanged:
        WriteLayoutSettings();
        break;
    case kbcLayoutsRebuilt:
        ReadRows(false);
        WriteLayoutSettings();
        break;
    case kbcNewPeriod: {
        auto* rec = static_cast<TbcNewPeriodRec*>(data);
        WriteFinancialYear(rec->NewPeriodStart, rec->NewPeriodEnd, rec->NewYearStart, rec->NewYearEnd);
        break;
    }
    case kbcPreSelectDcPage:
        PreselectPage(*static_cast<TbcPreSelectDcPageRec*>(data));
        break;
    case kbcGfoDataChange: {
        auto* rec = static_cast<TbcGfoDataChangeRec*>(data);
        for (int i = 0; rec->CompanyId.isEmpty() && i < m_groupForms->Count(); ++i)
            if (m_groupForms->Get(i)->Path == rec->Path)
                m_groupForms->Get(i)->SortText = rec->Value;
        break;
    }
    case kbcAccountsEdited: {
        const QString id = static_cast<TbcAccountsChangedRec*>(data)->CompanyId;
        if (TJuridicalPerson* company = m_root->FindCompany(id))
            ForEachCompanyForm(id, [&](const TValuePath& form) {
                TValuePath field;
                if (DcChildPath(form, QStringLiteral("CompanyCurrency"), field))
                    DcSetString(field, company->GetCurrency());
                ProposeAcquisitionRate(*company, form);
                // Only this company's currency may have changed, so only its forms take new
                // rates: writing every company's at each company's edit made a new year of many
                // companies cost the square of their number.
                WriteRates(*company, form);
            });
        break;
    }
    case kbcAcquisitionDataChanged:
        MarkRefresh();
        break;
    case kbcUpdatedFYear: {
        auto* rec = static_cast<TbcUpdatedFYearRec*>(data);
        WriteFinancialYear(rec->PeriodStart, rec->PeriodEnd, rec->YearStart, rec->YearEnd);
        break;
    }
    case kbcIsForeignCompanyChanged: {
        auto* rec = static_cast<TbcIsForeignCompanyChangedRec*>(data);
        ForEachCompanyForm(rec->CompanyId, [&](const TValuePath& form) {
            // The rate is proposed before the forms learn the company is foreign, so that they
            // never see it foreign without the rate its currency gives.
            if (TJuridicalPerson* company = m_root->FindCompany(rec->CompanyId))
                ProposeAcquisitionRate(*company, form);
            TValuePath field;
            if (DcChildPath(form, QStringLiteral("IsForeignCompany"), field))
                DcSetBoolean(field, rec->IsForeign);
        });
        // A rate proposed above worked the rows out while the forms still took the company as
        // kept in kroner: its equity's rates follow what it is now.
        RecalculateRows();
        break;
    }
    default:
        break;
    }
}
