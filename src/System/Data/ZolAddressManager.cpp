/*
 * Turns addresses into XML and back by way of the factories registered for their kinds. Reading
 * offers the element to each factory in turn until one recognizes the kind key, creates an empty
 * address and lets it read its data. Texts parsed lately are kept with their addresses in a small
 * ring, so repeated reads of the same text skip the XML parser. Registering, unregistering and
 * reading all work on the one manager that GetZolAddressManager returns.
 */
#include "System/Data/ZolAddressManager.h"

namespace {

const QString kAddressKind = QStringLiteral("k");
const QString kAddressData = QStringLiteral("d");

} // namespace

// ---- TZolAddressFactory ----

TZolAddressFactory::TZolAddressFactory(const QString& kind, const QString& description)
    : m_kind(kind), m_description(description)
{
}

TZolAddressRef TZolAddressFactory::AddressFromNode(vn::XmlNode element) const
{
    const vn::XmlNode kind = element.ChildElement(kAddressKind);
    // No address here means "not this kind", which lets the manager go on to the next factory.
    if (!kind || kind.Text() != m_kind)
        return nullptr;
    TZolAddressRef address = CreateAddress();
    // Without a "d" element the address is still returned, with its fields as created.
    if (const vn::XmlNode data = element.ChildElement(kAddressData))
        address->ReadXml(data);
    return address;
}

void TZolAddressFactory::WriteAddress(vn::XmlNode element, const IZolAddress& address) const
{
    // WriteXml belongs to TZolAddress and not to the interface, hence the cast.
    const auto* base = dynamic_cast<const TZolAddress*>(&address);
    if (!base)
        RaiseInvalidCast();
    element.AppendElement(kAddressKind).SetText(address.GetKind());
    // The "d" element is appended even when the address writes nothing into it.
    base->WriteXml(element.AppendElement(kAddressData));
}

// ---- TZolAddressManager ----

TZolAddressManager::TZolAddressManager() = default;

TZolAddressManager::~TZolAddressManager() = default;

void TZolAddressManager::RegisterFactory(std::unique_ptr<TZolAddressFactory> factory)
{
    if (factory)
        m_factories.push_back(std::move(factory));
}

void TZolAddressManager::UnregisterFactory(const QString& kind)
{
    // Goes backwards so that an erase moves only entries already visited. With the kinds NA, DC,
    // NA, removing NA erases index 2, keeps 1 and erases 0.
    for (auto i = m_factories.size(); i-- > 0;) {
        if (m_factories[i]->Kind() == kind)
            m_factories.erase(m_factories.begin() + qsizetype(i));
    }
    // A cached address of a kind nobody serves any more would outlive its factory: it could not
    // be written back, and a text of that kind must read as no address from now on.
    for (TCacheEntry& entry : m_cache) {
        if (entry.address && entry.address->GetKind() == kind)
            entry = TCacheEntry();
    }
}

TZolAddressFactory* TZolAddressManager::GetFactory(int index) const
{
    if (index < 0 || index >= GetFactoryCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    // The manager keeps ownership; the pointer is good until the factory is unregistered.
    return m_factories[std::size_t(index)].get();
}

TZolAddressFactory* TZolAddressManager::FactoryFor(const IZolAddress& address) const
{
    const int index = IndexOfFactoryFor(address);
    return index < 0 ? nullptr : m_factories[std::size_t(index)].get();
}

int TZolAddressManager::IndexOfFactoryFor(const IZolAddress& address) const
{
    // The first match in order of registration wins.
    for (std::size_t i = 0; i < m_factories.size(); ++i) {
        if (m_factories[i]->MatchesAddress(address))
            return int(i);
    }
    return -1;
}

TZolAddressRef TZolAddressManager::AddressFromXml(const QString& text)
{
    if (text.isEmpty())
        return nullptr;
    // The whole text must match exactly, so another spelling of the same address is parsed anew. A
    // hit does not renew the entry's place in the ring.
    for (const TCacheEntry& entry : m_cache) {
        if (entry.address && entry.text == text)
            return entry.address->Clone();
    }
    vn::XmlDocument document;
    document.LoadString(text);
    TZolAddressRef address = AddressFromNode(document.DocumentElement());
    // Failures are not cached, so a text of an unknown kind can be read once its factory is
    // registered.
    if (!address)
        return nullptr;
    // A ring of five: the oldest entry goes first. The cache keeps a clone of its own, so the
    // caller may change what it receives.
    if (m_nextCacheEntry >= kCacheSize)
        m_nextCacheEntry = 0;
    m_cache[std::size_t(m_nextCacheEntry)] = TCacheEntry{text, address->Clone()};
    // May now equal kCacheSize, one past the last slot; the check above wraps it to 0 before the
    // next store.
    ++m_nextCacheEntry;
    return address;
}

TZolAddressRef TZolAddressManager::AddressFromNode(vn::XmlNode element) const
{
    for (const auto& factory : m_factories) {
        if (TZolAddressRef address = factory->AddressFromNode(element))
            return address;
    }
    return nullptr;
}

TZolAddressManager& GetZolAddressManager()
{
    // Created on the first call, so it can be used during start-up from any source file.
    static TZolAddressManager manager;
    return manager;
}
