/*
 * Routes each data address of a report page to the first registered item with the same page id
 * that accepts its kind, and keeps the open sections in step with the loops they started.
 * BeginSection pushes a section and, if an item serves the address, an iterator; the loop calls
 * then act on the topmost iterator. EndSection takes both off and hands the section's recorded
 * data back to the items. The typed getters share AskItem, which passes the iterator stack along
 * so that an item can see the open loops. Each BeginSection needs its own EndSection, closed in
 * nested order.
 */
#include "System/Data/DataProvider.h"

#include "System/Data/ProviderDefaultList.h"

#include <functional>

namespace {

[[noreturn]] void RaiseListIndex(int index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// The loop of a section whose item gave no iterator: it has no rows, so the section prints none
// and the loops around it stay as they are.
class TEmptyLoopIterator : public IZolAddressIterator
{
public:
    explicit TEmptyLoopIterator(TZolAddressRef loopAddress) : m_loopAddress(std::move(loopAddress)) {}

    void Next() override {}
    // True from the start, so a loop that tests Eof before each row has no row to print and Next
    // has nothing to move past.
    bool Eof() override { return true; }
    void SetSort(TZolExprEval*, TDataProviderSortOrder) override {}
    void SetFilter(TZolExprEval*) override {}
    QString GetLoopPageId() override { return m_loopAddress->GetPageId(); }
    TZolAddressRef GetLoopAddress() override { return m_loopAddress; }
    void Apply(const TZolAddressRef&) override {}

private:
    TZolAddressRef m_loopAddress;
};

} // namespace

// ---- TSectionData ----

const TData& TSectionData::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        RaiseListIndex(index);
    return m_data[std::size_t(index)];
}

// ---- TDataProvider ----

TDataProvider::TDataProvider() = default;

TDataProvider::~TDataProvider() = default;

TProviderRegistration TDataProvider::GetItemProvider(int index)
{
    if (index < 0 || index >= ItemProviderCount())
        RaiseListIndex(index);
    return m_items[std::size_t(index)];
}

void TDataProvider::SetAddressDefault(const std::shared_ptr<IZolAddressDefault>& addressDefault)
{
    m_addressDefault = addressDefault;
}

void TDataProvider::RegisterItemProvider(const QString& providerId, const std::shared_ptr<IDataProviderItem>& item)
{
    // Registration order is precedence: lookups stop at the first match. A null item is kept and
    // counted, but the lookups pass over it.
    m_items.push_back(TProviderRegistration{providerId, item});
}

std::shared_ptr<IDataProviderItem> TDataProvider::FindItemProvider(const TZolAddressRef& address) const
{
    if (!address)
        return nullptr;
    const QString kind = address->GetKind();
    const QString pageId = address->GetPageId();
    for (const TProviderRegistration& registration : m_items) {
        // An address without pid matches an item registered under the empty id, and only that.
        if (registration.ProviderId == pageId && registration.Item && registration.Item->Accepts(kind))
            return registration.Item;
    }
    return nullptr;
}

TProviderDefaultList* TDataProvider::FindDefaults(const IZolAddress& address) const
{
    // Without an address default set, items receive nullptr here, the same as when no defaults
    // exist for the page id and kind.
    return m_addressDefault ? m_addressDefault->FindDefaults(address.GetPageId(), address.GetKind()) : nullptr;
}

TSectionData& TDataProvider::InnermostSection()
{
    // With no section open the error carries index -1; calling back() on the empty vector would be
    // undefined.
    if (m_sections.empty())
        RaiseListIndex(-1);
    return *m_sections.back();
}

template <class R, class Ask>
R TDataProvider::AskItem(const TZolAddressRef& address, R neutral, Ask ask)
{
    const std::shared_ptr<IDataProviderItem> item = FindItemProvider(address);
    if (!item)
        return neutral;
    // The item may complete its copy (the instance of the row being printed, say); the address
    // the report holds stays as it is.
    const TZolAddressRef copy = address->Clone();
    // std::invoke accepts both forms of ask: a member function pointer called on the item, or a
    // lambda that takes the item as its first argument. The defaults are looked up before the item
    // can change the copy.
    return std::invoke(ask, *item, &m_iterators, FindDefaults(*copy), copy);
}

void TDataProvider::BeginSection(const TZolAddressRef& address)
{
    const std::shared_ptr<IDataProviderItem> item = FindItemProvider(address);
    if (!item) {
        // No iterator is pushed for a plain section, so loop calls made inside it act on the
        // enclosing loop.
        m_sections.push_back(std::make_unique<TSectionData>(false));
        return;
    }
    const TZolAddressRef copy = address->Clone();
    // Asked for before anything is pushed: the item sees only the enclosing loops, and if it
    // raises, neither a section nor a loop has been added.
    TZolAddressIteratorRef iterator = item->GetLoopIterator(&m_iterators, FindDefaults(*copy), copy);
    if (!iterator)
        iterator = std::make_shared<TEmptyLoopIterator>(copy);
    m_iterators.Push(iterator);
    m_sections.push_back(std::make_unique<TSectionData>(true));
}

void TDataProvider::AddSectionData(const QString& providerId, const QString& data)
{
    // Recorded before the items are asked, so a call without an open section raises before an item
    // sees the data, and data that no item takes is still kept for EndSection.
    InnermostSection().AddData(providerId, data);
    // Offered to every item in order, whatever its id, until one takes it.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // The copied pointer keeps the item alive, and the index loop stays valid, even if the
        // call changes the registrations.
        const std::shared_ptr<IDataProviderItem> item = m_items[i].Item;
        if (item && item->InitSectionData(data))
            break;
    }
}

void TDataProvider::EndSection()
{
    // Called only for its check, which must come before back() and pop_back() below.
    InnermostSection();
    // The section is taken off first, so an item that raises below still leaves the sections and
    // the loops in step.
    const std::unique_ptr<TSectionData> section = std::move(m_sections.back());
    m_sections.pop_back();
    // Popping for a plain section would remove the enclosing loop's iterator.
    if (section->IsLoop)
        m_iterators.Pop();
    // Data goes back in reverse order: A then B added is handed back as B then A.
    for (int d = section->Count() - 1; d >= 0; --d) {
        const TData& data = section->GetItem(d);
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            const TProviderRegistration registration = m_items[i];
            // Unlike AddSectionData, only items registered under the data's own provider id are
            // asked, until one reports it handled.
            if (registration.ProviderId == data.ProviderId && registration.Item &&
                registration.Item->DoneSectionData(data.Data))
                break;
        }
    }
}

void TDataProvider::SortLoop(TZolExprEval* expression, TDataProviderSortOrder order)
{
    m_iterators.Peek()->SetSort(expression, order);
}

void TDataProvider::FilterLoop(TZolExprEval* expression)
{
    m_iterators.Peek()->SetFilter(expression);
}

bool TDataProvider::LoopEof()
{
    return m_iterators.Peek()->Eof();
}

void TDataProvider::LoopNext()
{
    m_iterators.Peek()->Next();
}

int TDataProvider::GetDataType(const TZolAddressRef& address)
{
    return AskItem(address, int(dvtNone), &IDataProviderItem::ValueType);
}

bool TDataProvider::GetBoolean(const TZolAddressRef& address)
{
    return AskItem(address, false, &IDataProviderItem::ValueAsBoolean);
}

int TDataProvider::GetInteger(const TZolAddressRef& address)
{
    return AskItem(address, 0, &IDataProviderItem::ValueAsInteger);
}

double TDataProvider::GetFloat(const TZolAddressRef& address)
{
    return AskItem(address, 0.0, &IDataProviderItem::ValueAsFloat);
}

QString TDataProvider::GetString(const TZolAddressRef& address)
{
    return AskItem(address, QString(), &IDataProviderItem::ValueAsString);
}

double TDataProvider::GetDateTime(const TZolAddressRef& address)
{
    return AskItem(address, 0.0, &IDataProviderItem::ValueAsDateTime);
}

bool TDataProvider::IsDefined(const TZolAddressRef& address, bool setCounts)
{
    // AnythingIn takes setCounts between the defaults and the address, which AskItem's fixed
    // argument order cannot supply, so a lambda puts it in place.
    return AskItem(address, false, [setCounts](IDataProviderItem& item, TLoopIteratorStack* iterators,
                                               TProviderDefaultList* defaults, const TZolAddressRef& copy) {
        return item.AnythingIn(iterators, defaults, setCounts, copy);
    });
}
