/*
 * Keeps a list of addresses under unique names and translates text between two notations:
 * descriptions in braces, as a user sees them, and names in brackets, as they are stored. The list
 * is sorted by the addresses' own comparison, so a search by content is binary while a search by
 * name goes through the entries one by one. Translating to names adds the addresses it does not
 * find, under automatic names from a counter. The same translations carry expressions to and from
 * the evaluator, and a converter uses a scratch list to inspect or map the addresses within a
 * text.
 */
#include "docgen/TkXmlAddressManager.h"

#include "System/Base/BaseObject.h"
#include "platform/Exception.h"
#include "System/Data/ZolReportExprEval.h"

#include <algorithm>

namespace {

const QString kTkXmlAutoAddressPrefix = QStringLiteral("_AF");

// Replaces each open..close span of the text by what the callback makes of it (the span with
// its delimiters); from an opening without a closing on, the text stays as it is.
template <class F>
QString TkXmlAddressReplaceSpans(const QString& text, QChar open, QChar close, F&& replace)
{
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = text.indexOf(open, from);
        if (start < 0)
            break;
        const qsizetype end = text.indexOf(close, start);
        if (end < 0)
            break;
        result += QStringView(text).mid(from, start - from);
        result += replace(text.mid(start, end - start + 1));
        from = end + 1;
    }
    result += QStringView(text).mid(from);
    return result;
}

} // namespace

void TTkXMLAddressManager::Insert(std::unique_ptr<TXMLAddress> address)
{
    // After the equal entries, so the first of them stays the one that a search finds.
    const auto at = std::upper_bound(m_addresses.begin(), m_addresses.end(), address,
                                     [](const auto& a, const auto& b) { return a->Compare(*b) < 0; });
    m_addresses.insert(at, std::move(address));
}

// An empty name asks for an automatic one, such as "_AF0" for the first. If the name is already
// listed, the passed address is destroyed, the listed one stays, and the name is returned all the
// same.
QString TTkXMLAddressManager::AddAddress(const QString& name, std::unique_ptr<TXMLAddress> address)
{
    QString used = name;
    if (used.isEmpty())
        used = kTkXmlAutoAddressPrefix + QString::number(m_autoCounter++);
    address->Name = used;
    if (!FindByName(used))
        Insert(std::move(address));
    return used;
}

void TTkXMLAddressManager::Clear()
{
    m_addresses.clear();
    m_autoCounter = 0;
}

// The counter restarts at 0, so "_AF0" will be handed out again for another address. Text that
// still holds automatic names has to be translated to descriptions before this call.
void TTkXMLAddressManager::RemoveAutoAddresses()
{
    std::erase_if(m_addresses, [](const auto& a) { return a->Name.startsWith(kTkXmlAutoAddressPrefix); });
    m_autoCounter = 0;
}

TXMLAddress* TTkXMLAddressManager::GetAddress(int index) const
{
    // The range is checked while the index is still signed; a negative one would turn into a huge
    // number in the cast below.
    if (index < 0 || index >= GetCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_addresses[std::size_t(index)].get();
}

TXMLAddress* TTkXMLAddressManager::FindByName(const QString& name) const
{
    for (const auto& address : m_addresses) {
        if (address->Name == name)
            return address.get();
    }
    return nullptr;
}

// The binary search finds the first entry that compares as 0, then the run of such entries is
// walked, because comparing as 0 is not taken as equality: IsEqual decides. An empty result means
// not listed.
QString TTkXMLAddressManager::FindAddressName(const TXMLAddress& address) const
{
    const auto at = std::lower_bound(m_addresses.begin(), m_addresses.end(), &address,
                                     [](const auto& a, const TXMLAddress* b) { return a->Compare(*b) < 0; });
    for (auto it = at; it != m_addresses.end() && (*it)->Compare(address) == 0; ++it) {
        if ((*it)->IsEqual(address))
            return (*it)->Name;
    }
    return {};
}

QString TTkXMLAddressManager::GetAddressName(const TXMLAddress& address)
{
    QString name = FindAddressName(address);
    if (name.isEmpty())
        name = AddAddress(QString(), address.Clone());
    return name;
}

// Not a pure translation: addresses that are not listed yet are added. A description that occurs
// twice normally gets the same name both times, since the second lookup finds the entry of the
// first.
QString TTkXMLAddressManager::DescriptionsToNames(const QString& text)
{
    return TkXmlAddressReplaceSpans(text, u'{', u'}', [this](const QString& description) {
        TXMLAddress scratch;
        scratch.ParseDescription(description);
        // A kept common address has no Clone of its text, so it is listed as it is.
        if (scratch.Kind == akCA && !scratch.Address)
            return u'[' + AddAddress(QString(), std::make_unique<TXMLAddress>(scratch)) + u']';
        return u'[' + GetAddressName(scratch) + u']';
    });
}

// A bracketed text that is no listed name is kept with its brackets, so other uses of brackets
// pass through unchanged.
QString TTkXMLAddressManager::NamesToDescriptions(const QString& text) const
{
    return TkXmlAddressReplaceSpans(text, u'[', u']', [this](const QString& bracketed) {
        const TXMLAddress* address = FindByName(bracketed.mid(1, bracketed.size() - 2));
        return address ? address->ToString() : bracketed;
    });
}

// Meant for text that came with the last merging read: its names are first mapped to those the
// addresses got in this list, and then resolved.
QString TTkXMLAddressManager::StoredNamesToDescriptions(const QString& text) const
{
    return TkXmlAddressReplaceSpans(text, u'[', u']', [this](const QString& bracketed) {
        const TXMLAddress* address = FindByName(MapReadName(bracketed.mid(1, bracketed.size() - 2)));
        return address ? address->ToString() : bracketed;
    });
}

// Gives null as soon as one listed address is not of kind akCA. An empty list passes, and the text
// is then evaluated as it stands.
std::unique_ptr<TZolReportExprEval> TTkXMLAddressManager::CreateExprEval(const QString& text) const
{
    if (std::any_of(m_addresses.begin(), m_addresses.end(), [](const auto& a) { return a->Kind != akCA; }))
        return nullptr;
    QString expression = text;
    for (const auto& address : m_addresses)
        expression.replace(u'[' + address->Name + u']', u'"' + address->Name + u'"', Qt::CaseInsensitive);
    auto evaluator = std::make_unique<TZolReportExprEval>(expression);
    for (const auto& address : m_addresses)
        evaluator->AddAddress(address->Name, address->Address);
    return evaluator;
}

// A plain read keeps the stored names. A merging read keeps the list's own names instead: an
// address already listed is reused, a new one gets an automatic name, and each difference is
// recorded for MapReadName. The record is cleared at the start, so it covers the last read only.
void TTkXMLAddressManager::ReadXML(const vn::XmlNode& element, bool merge)
{
    m_readRenames.clear();
    for (const vn::XmlNode& child : element.ChildElements(QStringLiteral("addr-field"))) {
        if (child.Name() != QLatin1String("addr-field"))
            continue;
        auto address = std::make_unique<TXMLAddress>(child);
        // Copied because the address may be moved into the list before the names are compared.
        const QString storedName = address->Name;
        if (!merge) {
            // The part behind the three-character prefix goes into the counter, "12" for "_AF12",
            // so that the numbering takes account of the names read.
            if (storedName.startsWith(kTkXmlAutoAddressPrefix))
                m_autoCounter = vn::docgen::FollowAutoCounter(m_autoCounter, storedName.mid(3));
            Insert(std::move(address));
            continue;
        }
        QString name = FindAddressName(*address);
        if (name.isEmpty())
            name = AddAddress(QString(), std::move(address));
        // If "_AF0" was stored but the list gives the address "_AF3", the pair is recorded and
        // references to "_AF0" in the text read along with it can be followed.
        if (name != storedName)
            m_readRenames.emplace_back(storedName, name);
    }
}

void TTkXMLAddressManager::WriteXML(vn::XmlNode element) const
{
    for (const auto& address : m_addresses)
        address->WriteXML(element);
}

QString TTkXMLAddressManager::MapReadName(const QString& name) const
{
    return vn::docgen::MapReadName(m_readRenames, name);
}

// The way back from CreateExprEval: each quoted id in the expression becomes a bracketed name in a
// temporary list, whose translation then puts the descriptions in place of the names.
QString ConvertExprEvalToFieldText(const TZolReportExprEval& evaluator)
{
    TTkXMLAddressManager addresses;
    QString text = evaluator.GetExpr();
    for (int i = 0; i < evaluator.GetAddressCount(); ++i) {
        const QString id = evaluator.GetAddressId(i);
        auto address = std::make_unique<TXMLAddress>();
        address->Kind = akCA;
        address->Address = evaluator.GetAddress(i);
        addresses.AddAddress(id, std::move(address));
        text.replace(u'"' + id + u'"', u'[' + id + u']', Qt::CaseInsensitive);
    }
    return addresses.NamesToDescriptions(text);
}

// Gives 0 for a text without akDC addresses, 2 if the deciding one has page 0, and 1 for other
// pages. With several of them the last in list order decides, which is the sorted order and not
// that of the text. Kinds other than akDC and akCA throw.
int TTkXmlAddressConverter::GetLoopKind(const QString& descriptionText)
{
    m_scratch.Clear();
    m_scratch.DescriptionsToNames(descriptionText);
    int kind = 0;
    for (int i = 0; i < m_scratch.GetCount(); ++i) {
        const TXMLAddress& address = *m_scratch.GetAddress(i);
        if (address.Kind == akDC)
            kind = address.Page == 0 ? 2 : 1;
        else if (address.Kind != akCA)
            throw EArgumentError(QStringLiteral("TTkXmlAddressConverter.GetLoopKind: Kind not supported."));
    }
    return kind;
}

// The text is held with names while the callback sees each listed address, and the descriptions
// are built afterwards from the list, so they reflect the addresses as they are after the calls.
// The format name is a fresh string for each call and is dropped.
QString TTkXmlAddressConverter::MapFieldTextAddresses(unsigned flags, const QString& descriptionText)
{
    m_scratch.Clear();
    const QString names = m_scratch.DescriptionsToNames(descriptionText);
    for (int i = 0; i < m_scratch.GetCount(); ++i) {
        QString formatName;
        if (OnMap)
            OnMap(flags, *m_scratch.GetAddress(i), formatName);
    }
    return m_scratch.NamesToDescriptions(names);
}

void RegisterTkXmlAddressManager()
{
    SetTkXmlAddressManagerFactory([] { return std::make_unique<TTkXMLAddressManager>(); });
}
