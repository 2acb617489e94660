/*
 * Keeps the companies of a group in two structures: m_companies owns the objects, while the
 * ownership tree holds plain pointers to them and gives the parent and the order of the owned
 * ones. Queries by position walk the tree, and lookups by id or name walk the owning vector.
 * Adding, removing and moving a company update these structures, send events through the root's
 * hub and end in Changed, which calls OnChange when no update is open. Events from the same hub
 * come back in through OnBroadcast, which passes new periods, form values and page choices on to
 * the companies.
 */
#include "group/CompanyList.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "group/Broadcast.h"
#include "group/CompanyListHooks.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/Ownership.h"
#include "group/VnGlo.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/WorkProgress.h"
#include "platform/Log.h"

namespace {

const QString kParentRelation = QStringLiteral("MS");
const QString kOwnedRelation = QStringLiteral("DS");
const QString kK3OwnedQuestion =
    QStringLiteral("Skal datterselskapet bruke oppkjøps- og konsolidering etter ny standard (enhetssyn)?");
const QString kK3SettingsCaption = QStringLiteral("Innstillinger for ny standard (enhetsssyn)");
const QString kK3Template = QStringLiteral("VNMALL.003");
// The date rule of stored period texts ("ddmmyyyy").
constexpr int kPeriodDateRule = 3;

// Splits at the first dash: "01012023-31122023" gives "01012023" and "31122023". A text without a
// dash counts as the start, and the end is then empty.
QString PeriodHalf(const QString& period, bool end)
{
    const qsizetype dash = period.indexOf(u'-');
    if (dash < 0)
        return end ? QString() : period;
    return end ? period.mid(dash + 1) : period.left(dash);
}

} // namespace

TCompanyList::TCompanyList(IGroupRoot* root)
    : TProtoEngine(10, 10), m_root(root), m_ownershipRoot(std::make_unique<TGroup>())
{
    SetDocType(kDocType);
    TBroadcast::Subscribe(m_root, this, &TCompanyList::OnBroadcast);
}

TCompanyList::~TCompanyList()
{
    // Unsubscribing comes first, so that no event reaches the handler while the tree and the
    // companies are being torn down.
    TBroadcast::Unsubscribe(m_root, this, &TCompanyList::OnBroadcast);
    // The tree points to the companies: it goes first.
    m_ownershipRoot.reset();
    m_companies.clear();
}

void TCompanyList::Send(int event, void* data) const
{
    TBroadcast::Send(m_root, event, data);
}

// ---- queries ---------------------------------------------------------------------------------

bool TCompanyList::HasParentCompany() const
{
    // The company pointer of the tree's root node is the one mark of a parent; the counts and
    // child queries below build on it.
    return m_ownershipRoot->Company != nullptr;
}

// A node's company is always one the list owns: nodes take theirs from Append or from the list's
// own companies when it is read, and a company is freed only with its last node. So the node's
// pointer is returned as it is; looking it up by id made every walk over the companies cost the
// square of their number.
TJuridicalPerson* TCompanyList::GetParentCompany() const
{
    return m_ownershipRoot->Company;
}

int TCompanyList::GetChildCount() const
{
    // Without a parent the count is 0 whatever nodes the tree holds, which keeps loops over the
    // children from running.
    return HasParentCompany() ? m_ownershipRoot->ChildCount() : 0;
}

TJuridicalPerson* TCompanyList::GetChildCompany(int index) const
{
    if (!HasParentCompany())
        return nullptr;
    const TOwnership* node = m_ownershipRoot->GetChild(index);
    return node ? node->Company : nullptr;
}

int TCompanyList::GetCompanyCount() const
{
    return HasParentCompany() ? GetChildCount() + 1 : 0;
}

TJuridicalPerson* TCompanyList::FindCompany(const QString& id) const
{
    // Searches the owning vector and not the tree, so it also finds a company that has no node.
    for (const auto& company : m_companies) {
        if (company->CompanyId() == id)
            return company.get();
    }
    return nullptr;
}

TJuridicalPerson* TCompanyList::FindCompanyByName(const QString& name) const
{
    for (const auto& company : m_companies) {
        if (company->Name() == name)
            return company.get();
    }
    return nullptr;
}

std::vector<TJuridicalPerson*> TCompanyList::GroupCompanies() const
{
    std::vector<TJuridicalPerson*> companies;
    if (TJuridicalPerson* parent = GetParentCompany())
        companies.push_back(parent);
    for (int i = 0; i < GetChildCount(); ++i) {
        if (TJuridicalPerson* company = GetChildCompany(i))
            companies.push_back(company);
    }
    return companies;
}

// Position 0 is the parent and position n is child n - 1, so position 3 is the child at index 2.
// IndexOfCompany does the reverse.
TJuridicalPerson* TCompanyList::CompanyAt(int position) const
{
    return position == 0 ? GetParentCompany() : GetChildCompany(position - 1);
}

TJuridicalPerson* TCompanyList::FindCompanyByForm(const QString& formName, int32_t instance) const
{
    for (TJuridicalPerson* company : GroupCompanies()) {
        if (company->Forms().HasInstance(formName, instance))
            return company;
    }
    return nullptr;
}

int TCompanyList::IndexOfCompany(const QString& id) const
{
    if (!HasParentCompany())
        return -1;
    if (const TJuridicalPerson* parent = GetParentCompany(); parent && parent->CompanyId() == id)
        return 0;
    const int child = ChildIndexOf(id);
    return child < 0 ? -1 : child + 1;
}

// Reads the tree's own count, not GetChildCount, so it does not depend on there being a parent.
// The result is a 0-based child index, one less than the position.
int TCompanyList::ChildIndexOf(const QString& id) const
{
    for (int i = 0; i < m_ownershipRoot->ChildCount(); ++i) {
        const TOwnership* node = m_ownershipRoot->GetChild(i);
        if (node->Company && node->Company->CompanyId() == id)
            return i;
    }
    return -1;
}

// The parent alone decides: its K3Mode must be exactly 1, so the value 2 does not make a K3 group.
bool TCompanyList::IsK3Group() const
{
    const TJuridicalPerson* parent = GetParentCompany();
    return parent && parent->K3Mode == 1;
}

// True when there are no owned companies, as no child can then fail the test.
bool TCompanyList::AllOwnedAreK3() const
{
    for (int i = 0; i < GetChildCount(); ++i) {
        const TJuridicalPerson* company = GetChildCompany(i);
        if (company && !company->IsK3())
            return false;
    }
    return true;
}

bool TCompanyList::IsBureauDocument() const
{
    return m_root && m_root->IsBureauDocument();
}

void TCompanyList::SetBureauDocument(bool value)
{
    if (m_root)
        m_root->SetBureauDocument(value);
}

QString TCompanyList::GetPeriodStart() const
{
    const TJuridicalPerson* parent = GetParentCompany();
    return parent ? PeriodHalf(parent->Period, false) : QString();
}

QString TCompanyList::GetPeriodEnd() const
{
    const TJuridicalPerson* parent = GetParentCompany();
    return parent ? PeriodHalf(parent->Period, true) : QString();
}

namespace {
// The stored date as text, or else the fallback, which then becomes the stored date.
QString StoredOrFallback(TZolDate& date, const QString& fallback)
{
    if (date.IsValid())
        return date.FormatWithRule(kPeriodDateRule);
    // Storing the fallback freezes it: a later change of the parent's period no longer moves the
    // group year until the date is set again or cleared. If the text cannot be parsed the date
    // stays invalid, and the next call falls back once more.
    if (!date.SetFromText(fallback))
        date.Clear();
    return fallback;
}
} // namespace

QString TCompanyList::GetYearStart() const
{
    // The date members are mutable because this const query may fill them.
    return StoredOrFallback(m_yearStart, GetPeriodStart());
}

QString TCompanyList::GetYearEnd() const
{
    return StoredOrFallback(m_yearEnd, GetPeriodEnd());
}

void TCompanyList::SetYearStart(const QString& text)
{
    if (!m_yearStart.SetFromText(text))
        m_yearStart.Clear();
}

void TCompanyList::SetYearEnd(const QString& text)
{
    if (!m_yearEnd.SetFromText(text))
        m_yearEnd.Clear();
}

int TCompanyList::ParentPeriodEndNumber() const
{
    const TJuridicalPerson* parent = GetParentCompany();
    if (!parent)
        return 0;
    const qsizetype dash = parent->Period.indexOf(u'-');
    bool ok = false;
    // With a period ending in "-31122023" the six characters are "311220" and the result is
    // 311220. Without a dash, ok stays false and the answer is 0.
    const int value = dash < 0 ? 0 : parent->Period.mid(dash + 1, 6).toInt(&ok);
    return ok ? value : 0;
}

std::uint8_t TCompanyList::ParentK3Pending() const
{
    const TJuridicalPerson* parent = GetParentCompany();
    return parent ? parent->K3Pending : 0;
}

std::uint8_t TCompanyList::K3ModeForNew(bool k3) const
{
    return k3 ? 1 : IsK3Group() ? 2 : 0;
}

QString TCompanyList::GetClientId() const
{
    return GetVnGlo().ClientId;
}

QStringList CompanyNames(IGroupRoot* root)
{
    QStringList names;
    // A null root and a root without a company list both end in an empty result.
    if (const TCompanyList* list = root ? root->CompanyList() : nullptr) {
        if (const TJuridicalPerson* parent = list->GetParentCompany())
            names << parent->Name();
        for (int i = 0; i < list->GetChildCount(); ++i) {
            if (const TJuridicalPerson* company = list->GetChildCompany(i))
                names << company->Name();
        }
    }
    return names;
}

void ShowCompanyListHelp()
{
    ShowHelpTopic(QStringLiteral("Företagslista"));
}

// ---- changes ---------------------------------------------------------------------------------

void TCompanyList::BeginUpdate()
{
    // Updates nest: the count has to fall back to 0 before OnChange is called, so three changes
    // inside one pair are reported once. Every BeginUpdate needs its EndUpdate, or the window is
    // never told again.
    ++m_updateCount;
}

void TCompanyList::EndUpdate()
{
    if (m_updateCount > 0)
        --m_updateCount;
    // Called whether or not something changed in between, so closing the outermost update always
    // reports.
    Changed();
}

void TCompanyList::Changed()
{
    if (OnChange && m_updateCount == 0)
        OnChange();
}

// Takes ownership and counts the first use. The returned pointer stays valid when the vector
// grows, because the vector moves the unique_ptr and not the company.
TJuridicalPerson* TCompanyList::Append(std::unique_ptr<TJuridicalPerson> owned)
{
    TJuridicalPerson* company = owned.get();
    ++company->UseCount;
    SetModified(true);
    m_companies.push_back(std::move(owned));
    return company;
}

// Erasing the unique_ptr destroys the company, so no node may point to it any more. A pointer that
// is not in the list is ignored.
void TCompanyList::FreeCompany(TJuridicalPerson* company)
{
    for (auto it = m_companies.begin(); it != m_companies.end(); ++it) {
        if (it->get() == company) {
            m_companies.erase(it);
            return;
        }
    }
}

TJuridicalPerson* TCompanyList::AddGroupCompany(std::unique_ptr<TJuridicalPerson> owned)
{
    // The pointer is taken before the move empties `owned`. Tree and list are both complete before
    // the events go out, so a handler can look the company up by the id in the record.
    m_ownershipRoot->Company = owned.get();
    TJuridicalPerson* company = Append(std::move(owned));
    company->Relation = kParentRelation;
    // The record lives on the stack, so a handler may use its pointer only during the call.
    TbcCompanyAddedRec rec{company->CompanyId()};
    Send(kbcCompanyAdded, &rec);
    Send(kbcCompanyAddedForms, &rec);
    Send(kbcCompanyListChanged);
    Changed();
    return company;
}

// Fills in the K3 mode and acquisition date before the company joins the group. False means that
// no handler is installed or that a date request was declined.
bool TCompanyList::AskOwnedK3Data(TJuridicalPerson& company)
{
    IGroupK3Handler* k3 = GroupK3Handler();
    if (!k3) {
        vn::LogLine(QStringLiteral("TCompanyList.AddOwnedCompany: the K3 data of %1 cannot be asked, as no K3 "
                                   "handling is installed; the company was not added")
                        .arg(company.Name()));
        return false;
    }
    // Mode 2 is the starting point; a yes to the question below raises it to 1.
    company.SetK3Mode(2);
    QString date;
    if (!k3->RequireAcquisitionDate(company.Name(), date))
        return false;
    company.SetAcquisitionDate(date);
    if (AskGroupQuestion(0, kK3OwnedQuestion) == kGroupAnswerYes)
        company.SetK3Mode(1);
    // Asks for a new date until the check accepts it. Declining the request is the way out of the
    // loop.
    while (!k3->CheckK3Dates(*this, &company, true)) {
        if (!k3->RequireAcquisitionDate(company.Name(), date))
            return false;
        company.SetAcquisitionDate(date);
    }
    return true;
}

TJuridicalPerson* TCompanyList::AddOwnedCompany(std::unique_ptr<TJuridicalPerson> owned, bool askK3)
{
    // The questions come before the tree or the list is touched, so a refusal leaves the group as
    // it was; `owned` frees the company on return.
    if (askK3 && IsK3Group() && !AskOwnedK3Data(*owned))
        return nullptr;
    auto node = std::make_unique<TOwnershipLeaf>();
    node->Company = owned.get();
    m_ownershipRoot->AddChild(std::move(node));
    TJuridicalPerson* company = Append(std::move(owned));
    TbcCompanyAddedRec rec{company->CompanyId()};
    Send(kbcCompanyAdded, &rec);
    Send(kbcCompanyAddedForms, &rec);
    Changed();
    return company;
}

TJuridicalPerson* TCompanyList::AddCompany(std::unique_ptr<TJuridicalPerson> company, bool asParent, bool askK3)
{
    // For an id already held, asParent and askK3 play no part, and neither a node nor an event is
    // added. The counted use is what RemoveOwnedCompany later checks before it frees the company.
    if (TJuridicalPerson* existing = FindCompany(company->CompanyId())) {
        ++existing->UseCount;
        existing->K3Mode = company->K3Mode;
        existing->SetAcquisitionDate(company->GetAcquisitionDate());
        return existing;
    }
    return asParent ? AddGroupCompany(std::move(company)) : AddOwnedCompany(std::move(company), askK3);
}

void TCompanyList::RemoveOwnedCompany(const QString& id)
{
    const int child = ChildIndexOf(id);
    if (child < 0)
        return;
    TJuridicalPerson* company = m_ownershipRoot->GetChild(child)->Company;
    TbcCompanyDeletedRec rec{id};
    // Sent while node and company still exist, so that handlers can read the company's data a last
    // time.
    Send(kbcCompanyDeleting, &rec);
    // The node goes before the company it points to; the pointer was saved above for the steps
    // that follow.
    m_ownershipRoot->RemoveChild(m_ownershipRoot->GetChild(child));
    // With a count of 1 the company is freed and kbcCompanyDeleted follows. With a count of 2 it
    // drops to 1, the object stays in m_companies and that event is not sent.
    if (company->UseCount == 1) {
        FreeCompany(company);
        Send(kbcCompanyDeleted, &rec);
    } else {
        --company->UseCount;
    }
    SetModified(true);
    Changed();
}

void TCompanyList::MoveChild(int from, int to)
{
    m_ownershipRoot->MoveChild(from, to);
    // The record carries positions, not child indexes: moving child 2 to 1 is sent as 3 and 2.
    TbcMovedCompanyRec rec{from + 1, to + 1};
    Send(kbcCompanyMoved, &rec);
    SetModified(true);
    Changed();
}

void TCompanyList::MoveCompanyUp(const QString& id)
{
    const int child = ChildIndexOf(id);
    if (child >= 1)
        MoveChild(child, child - 1);
}

void TCompanyList::MoveCompanyDown(const QString& id)
{
    const int child = ChildIndexOf(id);
    if (child >= 0 && child < m_ownershipRoot->ChildCount() - 1)
        MoveChild(child, child + 1);
}

void TCompanyList::MoveUpAt(int position)
{
    // Position 1 is the first owned company and cannot go higher, hence the limit of 1. From
    // position 3 the company is moved from child 2 to child 1 and selected at position 2.
    const TJuridicalPerson* company = position > 1 ? GetChildCompany(position - 1) : nullptr;
    if (!company)
        return;
    MoveCompanyUp(company->CompanyId());
    SetSelectedIndex(position - 1);
}

void TCompanyList::MoveDownAt(int position)
{
    const TJuridicalPerson* company = position > 0 ? GetChildCompany(position - 1) : nullptr;
    // The last owned company stands at position GetChildCount(), so with three of them position 3
    // stays and position 2 moves to 3.
    if (!company || position >= GetChildCount())
        return;
    MoveCompanyDown(company->CompanyId());
    SetSelectedIndex(position + 1);
}

void TCompanyList::SetSelectedIndex(int index)
{
    // The index is stored before the observers are told, so they read the new selection. They are
    // told even when the index is the same as before.
    m_selectedIndex = index;
    if (NotifySelection)
        NotifyObservers(1, index);
}

// ---- K3 --------------------------------------------------------------------------------------

bool TCompanyList::ApplyK3Settings()
{
    if (!IsK3Group())
        return true;
    IGroupK3Handler* k3 = GroupK3Handler();
    if (!k3 || !m_root) {
        vn::LogLine(QStringLiteral("TCompanyList.ApplyK3Settings: no K3 handling is installed; the K3 settings "
                                   "were not applied"));
        return false;
    }
    // The dialog for switching the group opens only when the date check fails; if it is declined
    // too, nothing further is applied.
    if (!k3->CheckGroupK3Dates(*this, true) && !k3->SwitchGroupToK3(*this, kK3SettingsCaption))
        return false;
    // A template that cannot be read is logged, and the remaining steps still run.
    if (!m_root->ReadLayoutTemplate(kK3Template))
        vn::LogLine(QStringLiteral("TCompanyList.ApplyK3Settings: the layout template %1 was not read").arg(kK3Template));
    Send(kbcLayoutsRebuilt);
    GetVnGlo().RefreshAcquisition = true;
    TJuridicalPerson* parent = GetParentCompany();
    k3->ApplyK3ToCompany(*m_root, *parent);
    m_root->ConnectK3FixedAccount();
    k3->SynchronizeAcquisition(*m_root);
    AddK3DifferenceAccounts();
    ResetSpecialRows();
    parent->NotifyAccountsReplaced();
    // This list listens for the event as well: OnBroadcast answers it with Changed, which updates
    // the company-list window.
    Send(kbcK3SettingsApplied);
    return true;
}

void TCompanyList::AddK3DifferenceAccounts()
{
    for (TJuridicalPerson* company : GroupCompanies()) {
        company->AddK3DifferenceAccount();
        company->NotifyAccountsReplaced();
    }
}

void TCompanyList::RemoveDifferenceAccounts()
{
    for (TJuridicalPerson* company : GroupCompanies())
        company->RemoveDifferenceAccount();
}

void TCompanyList::ResetSpecialRows()
{
    for (TJuridicalPerson* company : GroupCompanies())
        company->SpecialRows().Reset();
}

// ---- the share field ------------------------------------------------------------------------

void TCompanyList::SetSharePath(const TValuePath& formPath)
{
    // The path goes into a local first, so SharePath keeps its old value when the form has no such
    // field.
    TValuePath child;
    if (DcChildPath(formPath, QStringLiteral("FMAndel"), child))
        SharePath = child;
}

bool TCompanyList::ApplyShareField(const TDcFieldChange& change)
{
    // False tells the caller that the change belongs to another field. An invalid SharePath is
    // ruled out first, so that it cannot equal an invalid path in the change.
    if (!SharePath.IsValid() || change.Path != SharePath)
        return false;
    // In a K3 group the change is claimed but its shares are not taken.
    if (IsK3Group())
        return true;
    QStringList pairs;
    SplitDuzoList(pairs, change.Text, false, false);
    for (const QString& pair : pairs) {
        QStringList items;
        SplitDuzoTuple(items, pair, true, true);
        if (items.size() < 2)
            continue;
        TJuridicalPerson* company = FindCompany(items[0].trimmed());
        bool ok = false;
        const double share = items[1].trimmed().toDouble(&ok);
        // The field holds fractions and the company takes percent: 0.75 becomes 75. A pair with
        // fewer than two items, an unknown id or a share that is not a number is skipped, and the
        // others still count.
        if (company && ok)
            company->SetShareValue(share * 100.0);
    }
    return true;
}

// ---- change events ---------------------------------------------------------------------------

void TCompanyList::OnBroadcast(int event, void* data)
{
    switch (event) {
    case kbcNewPeriod:
        if (data)
            ApplyNewPeriod(*static_cast<const TbcNewPeriodRec*>(data));
        break;
    case kbcPreSelectDcPage:
        if (const auto* rec = static_cast<const TbcPreSelectDcPageRec*>(data)) {
            // An empty id is not looked up, as it could match a company that has no id of its own.
            if (TJuridicalPerson* company = rec->CompanyId.isEmpty() ? nullptr : FindCompany(rec->CompanyId))
                company->Forms().SetPage(rec->FormName, rec->Instance, rec->PageNumber);
        }
        break;
    case kbcGfoDataChange:
        if (const auto* rec = static_cast<const TbcGfoDataChangeRec*>(data)) {
            if (TJuridicalPerson* company = rec->CompanyId.isEmpty() ? nullptr : FindCompany(rec->CompanyId))
                company->Forms().SetValueByPath(rec->Path, rec->Value);
        }
        break;
    case kbcUpdatedFYear:
        // Without Confirm the owned companies keep their periods. The parent's period is not
        // touched here in either case, yet Changed is called in both.
        if (const auto* rec = static_cast<const TbcUpdatedFYearRec*>(data); rec && rec->Confirm) {
            for (int i = 0; i < GetChildCount(); ++i) {
                if (TJuridicalPerson* company = GetChildCompany(i))
                    company->Period = rec->PeriodStart + u'-' + rec->PeriodEnd;
            }
        }
        Changed();
        break;
    case kbcK3SettingsApplied:
        Changed();
        break;
    default:
        break;
    }
}

void TCompanyList::ApplyNewPeriod(const TbcNewPeriodRec& record)
{
    TJuridicalPerson* parent = GetParentCompany();
    if (!parent)
        return;
    // Taken once, so that clearing the balances and setting the periods work on the same
    // companies.
    const std::vector<TJuridicalPerson*> companies = GroupCompanies();
    if (!record.KeepBalances) {
        const TWorkProgressPart clearing(0.5, QStringLiteral("Nullstiller saldoene"));
        qint64 done = 0;
        for (TJuridicalPerson* company : companies) {
            WorkProgressAt(done++, qint64(companies.size()));
            std::unique_ptr<TSortedAccountList> accounts = company->CopyAccounts();
            // In row mode the rows stay and their balances become 0; otherwise the list is
            // emptied. Both work on a copy, which takes effect through SetAccounts.
            if (accounts->RowMode()) {
                for (int i = 0; i < accounts->Count(); ++i)
                    accounts->SetBalance(i, 0);
            } else {
                accounts->Clear();
            }
            company->SetAccounts(*accounts);
        }
    }
    for (TJuridicalPerson* company : companies)
        company->Period = record.NewPeriodStart + u'-' + record.NewPeriodEnd;
    // Set after the periods: an invalid text clears the stored date, and GetYearStart then falls
    // back on the parent's new period.
    SetYearStart(record.NewYearStart);
    SetYearEnd(record.NewYearEnd);
    if (record.Kind == 1) {
        // The old period has to come from the record, because the parent's own Period was
        // overwritten above.
        LastYearStart = record.OldPeriodStart;
        LastYearEnd = record.OldPeriodEnd;
        FirstYear = false;
        if (IsK3Group())
            parent->K3Pending = 0;
    }
}
