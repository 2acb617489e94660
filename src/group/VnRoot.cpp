#include "group/VnRoot.h"

#include "System/Base/ZolGlobal.h"

#include "group/GroupColumnSync.h"

#include "framework/PlatForm.h"
#include "group/AcquisitionModule.h"
#include "group/BalansAvsInd.h"
#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/CurrencyTranslationForm.h"
#include "group/DefaultIntervals.h"
#include "group/GroupColumnSync.h"
#include "group/GroupMessages.h"
#include "group/GroupStream.h"
#include "group/IntervalInfoList.h"
#include "group/JuridicalPerson.h"
#include "group/LayoutFile.h"
#include "group/ReportGeneratorHook.h"
#include "group/ResultatAvsInd.h"
#include "group/VnArchiveEntries.h"
#include "group/VnAvsIndDoc.h"
#include "group/VnDuzoForm.h"
#include "group/VnGlo.h"
#include "group/VnShellHooks.h"
#include "platform/FolderRoles.h"

#include <QDate>
#include <QDir>
#include <algorithm>
#include <vector>

namespace {

constexpr int kAppInfoHeaderSize = 45;
constexpr int kAppInfoTagWidth = 40;
// The template every new group starts from.
const QString kStartTemplate = QStringLiteral("VNMALL.003");
constexpr int kMessageEarlierSiePlacement = 6145;

std::vector<TVnRoot*>& LiveVnRoots()
{
    static std::vector<TVnRoot*> roots;
    return roots;
}

// A company read from an SIE file before the BAS placement kept the chart every company had then,
// the Norwegian one, and stands on the rows that chart gives its numbers: moving it replaces the
// user's intervals, so the program does not do it unasked. Moving takes two steps: the companies
// read again from their files take their BAS chart (6145 names those still to be read), and the
// rows take the current BAS chart's default intervals in place of the older chart's that such a
// group kept (6146, once every company is read again). The user is told at every opening which
// step is left until the group stands as a fresh import would place it.
constexpr int kMessageEarlierSieIntervals = 6146;

void TellEarlierSiePlacement(TVnRoot& root)
{
    if (GetVnGlo().SubGroupImport)
        return;
    std::vector<TJuridicalPerson*> companies = root.OwnedCompanies();
    companies.insert(companies.begin(), root.ParentCompany());
    QStringList earlier;
    QStringList bas;
    for (const TJuridicalPerson* company : companies) {
        if (!company || company->SourceKind != kSourceCompanyFile || company->SourceFile.isEmpty())
            continue;
        if (company->ChartOfAccounts == kChartNorwegian)
            earlier << u'«' + company->Name() + u'»';
        else if (company->ChartOfAccounts == kChartBas)
            bas << u'«' + company->Name() + u'»';
    }
    if (!earlier.isEmpty()) {
        ShowGroupMessage(QStringLiteral("I%1").arg(kMessageEarlierSiePlacement), kMessageEarlierSiePlacement,
                         earlier.join(QStringLiteral(", ")));
        return;
    }
    const bool olderIntervals = (root.IncomeLayout() && StandsOnOlderBasIntervals(*root.IncomeLayout(), true))
                                || (root.BalanceLayout() && StandsOnOlderBasIntervals(*root.BalanceLayout(), false));
    if (!bas.isEmpty() && olderIntervals)
        ShowGroupMessage(QStringLiteral("I%1").arg(kMessageEarlierSieIntervals), kMessageEarlierSieIntervals,
                         bas.join(QStringLiteral(", ")));
}

} // namespace

std::function<void(int, void*)> TVnRoot::ApplicationChangeHandler;

TVnRoot::TVnRoot() : m_broadcast(std::make_unique<TBroadcast>())
{
    // The application's handler subscribes before anything else, so it hears every event first.
    m_broadcast->AddListener(this, &TVnRoot::OnApplicationEvent);
    LiveVnRoots().push_back(this);
    m_currencyTable = std::make_unique<TCurrencyTranslationForm>();
    m_foreignCarry = std::make_unique<TForeignCarry>();
    // Made now so that they subscribe to the hub before anything else can.
    GetCompanyList();
    GetAcquisitionModule();
}

TVnRoot::~TVnRoot()
{
    // Nothing is delivered while the document is torn down.
    m_broadcast->SetEnabled(false);
    RunReportGeneratorHook(*this, TGroupRootEvent::Closing);
    // The globals must not keep pointing to this document's company list.
    if (TCompanyList* own = FindCompanyList(); own && GetVnGlo().CompanyList == own)
        GetVnGlo().CompanyList = nullptr;
    // The layout documents point to the layouts: they go with the other children first, while
    // the hub they unsubscribe from still stands.
    Dismantle();
    m_cashFlowLayout.reset();
    m_resultLayout.reset();
    m_balanceLayout.reset();
    m_currencyTable.reset();
    LiveVnRoots().erase(std::remove(LiveVnRoots().begin(), LiveVnRoots().end(), this), LiveVnRoots().end());
    m_broadcast->RemoveListener(this, &TVnRoot::OnApplicationEvent);
}

TVnRoot* TVnRoot::FindById(int rootId)
{
    for (TVnRoot* root : LiveVnRoots()) {
        if (root->RootId() == rootId)
            return root;
    }
    return nullptr;
}

void TVnRoot::OnApplicationEvent(int event, void* data)
{
    // What was carried for a company follows it when its id changes and goes with it.
    if (event == kbcCompanyIdChanged && data) {
        const auto* rec = static_cast<const TbcCompanyIDChangedRec*>(data);
        m_foreignCarry->RenameCompany(rec->OldId, rec->NewId);
    } else if (event == kbcCompanyDeleted && data) {
        m_foreignCarry->RemoveCompany(static_cast<const TbcCompanyDeletedRec*>(data)->CompanyId);
    }
    if (ApplicationChangeHandler)
        ApplicationChangeHandler(event, data);
}

void TVnRoot::SetResultLayout(std::unique_ptr<TResultatAvsInd> layout)
{
    StatementRowsReplaced();
    m_resultLayout = std::move(layout);
}

void TVnRoot::SetBalanceLayout(std::unique_ptr<TBalansAvsInd> layout)
{
    StatementRowsReplaced();
    m_balanceLayout = std::move(layout);
}

void TVnRoot::SetCashFlowLayout(std::unique_ptr<IVnCashFlowLayout> layout)
{
    // The documents over the old layout go with it.
    for (std::uint8_t type : {kDocTypeCashFlowLayout, kDocTypeCashFlowTable}) {
        if (TProtoEngine* doc = FindDocOfType(type))
            RemoveAndFree(doc);
    }
    m_cashFlowLayout = std::move(layout);
}

// ---- child documents ----

TCompanyList* TVnRoot::FindCompanyList() const
{
    for (int i = 0; i < Count(); ++i) {
        if (auto* list = dynamic_cast<TCompanyList*>(At(i)))
            return list;
    }
    return nullptr;
}

TCompanyList* TVnRoot::GetCompanyList()
{
    if (TCompanyList* list = FindCompanyList())
        return list;
    auto* list = new TCompanyList(this);
    AddChild(list);
    return list;
}

TVnAvsIndDoc* TVnRoot::FindLayoutDoc(quint8 kind) const
{
    for (int i = 0; i < Count(); ++i) {
        auto* doc = dynamic_cast<TVnAvsIndDoc*>(At(i));
        if (doc && doc->Kind() == kind)
            return doc;
    }
    return nullptr;
}

TVnAvsIndDoc* TVnRoot::GetResultLayoutDoc()
{
    if (TVnAvsIndDoc* doc = FindLayoutDoc(kLayoutIncome))
        return doc;
    if (!m_resultLayout)
        return nullptr;
    auto* doc = new TVnAvsIndDoc(kDocTypeResultLayout, kLayoutIncome, *m_resultLayout, this);
    AddChild(doc);
    return doc;
}

TVnAvsIndDoc* TVnRoot::GetBalanceLayoutDoc()
{
    if (TVnAvsIndDoc* doc = FindLayoutDoc(kLayoutBalance))
        return doc;
    if (!m_balanceLayout)
        return nullptr;
    auto* doc = new TVnAvsIndDoc(kDocTypeBalanceLayout, kLayoutBalance, *m_balanceLayout, this);
    AddChild(doc);
    return doc;
}

TProtoEngine* TVnRoot::FindDocOfType(std::uint8_t docType) const
{
    for (int i = 0; i < Count(); ++i) {
        auto* doc = dynamic_cast<TProtoEngine*>(At(i));
        if (doc && doc->DocType() == docType)
            return doc;
    }
    return nullptr;
}

TVnRoot::TTableDocFactory TVnRoot::TableDocFactory;

TProtoEngine* TVnRoot::FindTableDoc(quint8 tableKind) const
{
    return FindDocOfType(tableKind == 1 ? 22 : 21);
}

TProtoEngine* TVnRoot::GetCashFlowLayoutDoc()
{
    if (TProtoEngine* doc = FindDocOfType(kDocTypeCashFlowLayout))
        return doc;
    if (!m_cashFlowLayout)
        return nullptr;
    TProtoEngine* doc = m_cashFlowLayout->CreateDocument(kDocTypeCashFlowLayout, *this);
    AddChild(doc);
    return doc;
}

TProtoEngine* TVnRoot::GetCashFlowTableDoc()
{
    if (TProtoEngine* doc = FindDocOfType(kDocTypeCashFlowTable))
        return doc;
    if (!m_cashFlowLayout)
        return nullptr;
    TProtoEngine* doc = m_cashFlowLayout->CreateDocument(kDocTypeCashFlowTable, *this);
    AddChild(doc);
    return doc;
}

TProtoEngine* TVnRoot::GetTableDoc(quint8 tableKind)
{
    TVnRowManager* layout = tableKind == 1 ? IncomeLayout() : BalanceLayout();
    if (!layout)
        return nullptr;
    TProtoEngine* doc = FindTableDoc(tableKind);
    if (!doc) {
        if (!TableDocFactory)
            return nullptr;
        doc = TableDocFactory(*this, tableKind);
        if (!doc)
            return nullptr;
        AddChild(doc);
    }
    if (IVnGridManager* grid = layout->GridManager())
        grid->RefreshGroupCells();
    return doc;
}

TProtoEngine* TVnRoot::GetResultTableDoc()
{
    return GetTableDoc(1);
}

TProtoEngine* TVnRoot::GetBalanceTableDoc()
{
    return GetTableDoc(0);
}

// ---- application information ----

void TVnRoot::ReadAppInfo(QIODevice& stream, bool headerRead)
{
    TGroupReader r(stream, QStringLiteral("TVnRoot.ReadAppInfo"));
    if (!headerRead) {
        const qint64 start = stream.pos();
        if (r.BytesLeft() < kAppInfoHeaderSize || r.ReadFixedShortString(kAppInfoTagWidth) != QLatin1String("AppInfo")) {
            stream.seek(start);
            return;
        }
        r.ReadInt32();
    }
    const QString clientId = r.ReadShortString();
    const QString clientText = r.ReadShortString();
    const QString yearEndFile = r.ReadShortString();
    // The new-group wizard reads templates without taking their client links.
    TVn_Glo& glo = GetVnGlo();
    if (glo.SubGroupImport)
        return;
    glo.ClientId = clientId;
    glo.ClientText = clientText;
    glo.ParentYearEndFile = yearEndFile;
}

void TVnRoot::WriteAppInfo(QIODevice& stream) const
{
    TGroupWriter w(stream);
    const TVn_Glo& glo = GetVnGlo();
    w.WriteShortString(glo.ClientId);
    w.WriteShortString(glo.ClientText);
    w.WriteShortString(glo.ParentYearEndFile);
}

// ---- life cycle ----

void TVnRoot::PrepareReports()
{
    const QString file = QDir(vn::ProgramDir()).filePath(kStartTemplate);
    if (QFileInfo::exists(file))
        ReadLayoutFile(file, *this, true, true, true);
    RunReportGeneratorHook(*this, TGroupRootEvent::SetUp);
}

bool TVnRoot::ReadLayoutTemplate(const QString& fileName)
{
    // A template the user saved comes before the one the program ships.
    QString file = QDir(vn::ConfigDir()).filePath(fileName);
    if (!QFileInfo::exists(file))
        file = QDir(vn::ProgramDir()).filePath(fileName);
    if (!QFileInfo::exists(file))
        return false;
    ReadLayoutFile(file, *this, true, true, true);
    return true;
}

void TVnRoot::CollectStorageEntries(IStorageWriteManager* collector)
{
    if (!collector) {
        TFeRoot::CollectStorageEntries(collector);
        return;
    }
    // The notes are written from here on, beside the framework's entries.
    TGroupEntriesWriter entries(*this);
    TFeRoot::CollectStorageEntries(collector);
    entries.Write(*collector);
}

void TVnRoot::BeginLoad()
{
    TFeRoot::BeginLoad();
    m_loading = true;
    m_storedVersion.clear();
    if (m_resultLayout)
        m_resultLayout->BeginUpdate();
    if (m_balanceLayout)
        m_balanceLayout->BeginUpdate();
    if (m_cashFlowLayout)
        m_cashFlowLayout->Layout().BeginUpdate();
    m_layoutsUpdating = true;
    GetVnGlo().CompanyList = GetCompanyList();
}

void TVnRoot::EndLoad(bool result)
{
    TFeRoot::EndLoad(result);
    m_loading = false;
    GetVnGlo().CompanyList = nullptr;
    // The brackets opened for the load close also after a failure: the layouts of a root whose
    // load failed must not stay frozen while it is being closed.
    if (m_layoutsUpdating) {
        m_layoutsUpdating = false;
        if (m_resultLayout && m_resultLayout->UpdateDepth() > 0)
            m_resultLayout->EndUpdate();
        if (m_balanceLayout && m_balanceLayout->UpdateDepth() > 0)
            m_balanceLayout->EndUpdate();
        if (m_cashFlowLayout && m_cashFlowLayout->Layout().UpdateCount() > 0)
            m_cashFlowLayout->Layout().EndUpdate();
    }
    if (!result)
        return;
    for (TVnRowManager* layout : {IncomeLayout(), BalanceLayout()}) {
        if (layout)
            layout->PlaceAllAgain();
    }
    const QString program = TRowManager::ProgramVersion ? TRowManager::ProgramVersion() : QString();
    if (!m_storedVersion.isEmpty() && m_storedVersion != QLatin1String("0000.0")
        && CompareReleaseTexts(m_storedVersion, program) < 0)
        UpgradeFrom(m_storedVersion);
    TellEarlierSiePlacement(*this);
}

std::function<bool(const QString&, const QString&, int)> TVnRoot::StartGroupConversionHook;
std::function<void(bool)> TVnRoot::EndGroupConversionHook;

bool TVnRoot::StartConversion(const QString& fileVersion)
{
    if (!StartGroupConversionHook)
        return false;
    const TZOLGlobal& global = GetZOLGlobal();
    const QString table = QDir(vn::ProgramDir()).filePath(global.ApplicationCode() + QStringLiteral("CNVTAB.ARR"));
    return StartGroupConversionHook(fileVersion, table, RootId());
}

void TVnRoot::EndConversion()
{
    if (EndGroupConversionHook)
        EndGroupConversionHook(true);
}

void TVnRoot::AbandonConversion()
{
    if (EndGroupConversionHook)
        EndGroupConversionHook(false);
}

void TVnRoot::UpgradeFrom(const QString& version)
{
    // Files before 2000.2 kept the elimination columns of the two worksheets apart: they are
    // paired now, and a file whose columns the user would not pair is closed again after loading.
    if (!VersionAtLeast(version, "2000.2") && ParentCompany()) {
        IVnGridManager* income = IncomeLayout() ? IncomeLayout()->GridManager() : nullptr;
        IVnGridManager* balance = BalanceLayout() ? BalanceLayout()->GridManager() : nullptr;
        IVnShellHooks* shell = VnShellHooks();
        if (!SyncGroupColumnsOf(income, balance) && shell)
            shell->QueueAction(QStringLiteral("CloseAction"));
    }
    for (TVnRowManager* layout : {IncomeLayout(), BalanceLayout()}) {
        if (layout)
            layout->EnsureRootClass();
    }
    GetAcquisitionModule()->UpgradeFromVersion(version);
    if (m_cashFlowLayout) {
        m_cashFlowLayout->UpgradePeriodColumns(version);
        m_cashFlowLayout->UpgradeFieldIndexes(version);
        if (!VersionAtLeast(version, "2009.2"))
            m_cashFlowLayout->ReplaceOldDifferenceRow(m_resultLayout && m_resultLayout->GetFunktionsIndelad());
        m_cashFlowLayout->AddLaterTemplateRows(version);
    }
}

std::unique_ptr<TDuzoForm> TVnRoot::CreateFormDocument(int rootId, const TDuzoFormData& form, int instance)
{
    return std::make_unique<TVnDuzoForm>(rootId, instance, &form);
}

// ---- IGroupRoot ----

TVnRowManager* TVnRoot::IncomeLayout()
{
    return m_resultLayout.get();
}

TVnRowManager* TVnRoot::BalanceLayout()
{
    return m_balanceLayout.get();
}

TRowManager* TVnRoot::CashFlowLayout()
{
    return m_cashFlowLayout ? &m_cashFlowLayout->Layout() : nullptr;
}

void TVnRoot::UnlinkLayoutRow(const TRMRow* row)
{
    if (m_cashFlowLayout)
        m_cashFlowLayout->UnlinkLayoutRow(row);
}

void TVnRoot::StatementRowsReplaced()
{
    if (m_cashFlowLayout)
        m_cashFlowLayout->ClearImportLinks();
}

bool TVnRoot::TablePathChanged(const TDcFieldChange& change)
{
    return m_cashFlowLayout && m_cashFlowLayout->CashflowFieldChanged(change.Path);
}

QString TVnRoot::CurrencyDiffRowGuid() const
{
    return m_balanceLayout ? m_balanceLayout->CurrencyDiffRowGuid() : QString();
}

QString TVnRoot::CurrencyDiffRowText() const
{
    return m_balanceLayout ? m_balanceLayout->CurrencyDiffText() : QString();
}

void TVnRoot::SetCurrencyDiffRowGuid(const QString& guid)
{
    if (m_balanceLayout)
        m_balanceLayout->SetCurrencyDiffRowGuid(guid);
}

void TVnRoot::CollectSaldoRows(const QString& companyId, TAvsIndSaldoRowInfoList& rows)
{
    if (m_resultLayout)
        m_resultLayout->ExportSaldoRows(rows, companyId);
    if (m_balanceLayout)
        m_balanceLayout->ExportSaldoRows(rows, companyId);
}

void TVnRoot::ConnectK3FixedAccount()
{
    if (m_balanceLayout)
        m_balanceLayout->ConnectK3FixedAccount();
}

TVnRoot* GetVnGroupRoot(bool activate)
{
    return dynamic_cast<TVnRoot*>(GetVnRoot(activate));
}

bool TVnRoot::ChangePeriod(const QString& period, bool firstSwitch, bool secondSwitch)
{
    const QDate start = QDate::fromString(period.left(8), QStringLiteral("yyyyMMdd"));
    const QDate end = QDate::fromString(period.mid(9, 8), QStringLiteral("yyyyMMdd"));
    TCompanyList* companies = FindCompanyList();
    TJuridicalPerson* parent = companies ? companies->GetParentCompany() : nullptr;
    if (period.size() != 17 || period.at(8) != u'-' || !start.isValid() || !end.isValid() || !parent)
        return false;
    m_periodChangeSwitches = {firstSwitch, secondSwitch};
    const QString text = start.toString(QStringLiteral("ddMMyyyy")) + u'-' + end.toString(QStringLiteral("ddMMyyyy"));
    if (parent->Period != text) {
        parent->Period = text;
        SetModified(true);
    }
    return true;
}
