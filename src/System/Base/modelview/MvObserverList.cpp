#include "System/Base/modelview/MvObserverList.h"

#include <algorithm>
#include <stdexcept>

TObserverMessage::TObserverMessage(std::uint8_t kind, std::shared_ptr<IAddress> address, QString text)
    : m_kind(kind), m_address(std::move(address)), m_text(std::move(text))
{
}

void TObserverList::Add(const std::shared_ptr<IAddress>& address, const std::shared_ptr<IObserver>& observer,
                        bool subtree)
{
    QString text = address->GetText();
    // One search finds the entry or where a new one goes: the texts of a group's notes are long
    // and begin alike, and tens of thousands of sums register at once.
    const auto at = m_byText.lower_bound(text);
    if (at != m_byText.end() && at->first == text) {
        m_entries.at(at->second)->Observers.push_back({observer, subtree});
        return;
    }
    auto entry = std::make_unique<TObserverOnAddress>();
    entry->Address = address;
    entry->Text = text;
    entry->Observers.push_back({observer, subtree});
    const quint64 sequence = m_nextSequence++;
    // A new sequence number is the largest.
    m_entries.emplace_hint(m_entries.end(), sequence, std::move(entry));
    m_byText.emplace_hint(at, std::move(text), sequence);
}

void TObserverList::Remove(const IAddress& address, const IObserver* observer)
{
    const auto found = m_byText.find(address.GetText());
    if (found == m_byText.end())
        return;
    const auto entry = m_entries.find(found->second);
    auto& observers = entry->second->Observers;
    observers.erase(std::remove_if(observers.begin(), observers.end(),
                                   [observer](const TMvObserverRegistration& o) { return o.Observer.get() == observer; }),
                    observers.end());
    if (observers.empty()) {
        m_entries.erase(entry);
        m_byText.erase(found);
    }
}

void TObserverList::Clear()
{
    m_entries.clear();
    m_byText.clear();
}

const TObserverOnAddress& TObserverList::Entry(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("TObserverList::Entry");
    return *std::next(m_entries.begin(), index)->second;
}

void TObserverList::TellEntry(quint64 sequence, bool onlySubtree, const std::shared_ptr<IObserverMessage>& message)
{
    for (size_t j = 0;; ++j) {
        const auto entry = m_entries.find(sequence);
        if (entry == m_entries.end() || j >= entry->second->Observers.size())
            return;
        const TMvObserverRegistration registration = entry->second->Observers[j];
        if (!onlySubtree || registration.Subtree)
            registration.Observer->Update(message);
    }
}

bool TObserverList::Reaches(const TObserverOnAddress& entry, const IAddress& at, const QString& text, bool& onlySubtree)
{
    onlySubtree = entry.Text != text;
    return !onlySubtree || (entry.Text.size() < text.size() && at.IsBelow(*entry.Address));
}

void TObserverList::Deliver(const IAddress& at, const std::shared_ptr<IObserverMessage>& message)
{
    const QString text = at.GetText();
    // The entries an address lies below have texts that end where one of its steps ends, or, in
    // its last step, where an index ("[2]") begins; the empty text is above every address.
    std::vector<std::pair<quint64, bool>> reached;
    auto consider = [&](const QString& candidate) {
        const auto found = m_byText.find(candidate);
        bool onlySubtree = false;
        if (found != m_byText.end() && Reaches(*m_entries.at(found->second), at, text, onlySubtree))
            reached.emplace_back(found->second, onlySubtree);
    };
    consider(QString());
    const qsizetype lastSlash = text.lastIndexOf(u'/');
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'/' || (text[i] == u'[' && i > lastSlash))
            consider(text.left(i));
    }
    if (!text.isEmpty())
        consider(text);
    std::sort(reached.begin(), reached.end());
    const quint64 firstNew = m_nextSequence;
    for (const auto& [sequence, onlySubtree] : reached)
        TellEntry(sequence, onlySubtree, message);
    // Entries registered while the notice went round hear it too, as later entries always did.
    for (quint64 next = firstNew;;) {
        const auto entry = m_entries.lower_bound(next);
        if (entry == m_entries.end())
            break;
        next = entry->first + 1;
        bool onlySubtree = false;
        if (Reaches(*entry->second, at, text, onlySubtree))
            TellEntry(entry->first, onlySubtree, message);
    }
}

bool TObserverList::AnyWithin(const IAddress& at) const
{
    if (m_entries.empty())
        return false;
    const QString text = at.GetText();
    // Below: every text that begins with this one (a superset of the addresses below it).
    const auto below = m_byText.lower_bound(text);
    if (below != m_byText.end() && below->first.startsWith(text))
        return true;
    // Above: the texts Deliver looks for, with an observer of the subtree.
    auto above = [&](const QString& candidate) {
        const auto found = m_byText.find(candidate);
        if (found == m_byText.end())
            return false;
        for (const TMvObserverRegistration& registration : m_entries.at(found->second)->Observers) {
            if (registration.Subtree)
                return true;
        }
        return false;
    };
    if (above(QString()))
        return true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if ((text[i] == u'/' || text[i] == u'[') && above(text.left(i)))
            return true;
    }
    return false;
}

bool TObserverList::AnyBelow(const IAddress& at) const
{
    const QString text = at.GetText();
    auto below = m_byText.upper_bound(text);
    return below != m_byText.end() && below->first.startsWith(text);
}

void TObserverList::NotifyPrefix(const QString& text, std::uint8_t kind)
{
    // A closing bracket at the end is left out: the notice of a list element (a/list[2])
    // also reaches the elements whose numbers begin with its own (a/list[20]), as the views
    // bound to list elements expect.
    const QString prefix = text.endsWith(u']') ? text.chopped(1) : text;
    std::vector<quint64> reached;
    for (auto it = m_byText.lower_bound(prefix); it != m_byText.end() && it->first.startsWith(prefix); ++it)
        reached.push_back(it->second);
    std::sort(reached.begin(), reached.end());
    for (quint64 sequence : reached) {
        const auto entry = m_entries.find(sequence);
        if (entry == m_entries.end())
            continue;
        auto message = std::make_shared<TObserverMessage>(kind, NewAddress(entry->second->Text));
        TellEntry(sequence, false, message);
    }
}
