#include "System/Base/modelview/MvObserverList.h"

#include <algorithm>

TObserverMessage::TObserverMessage(std::uint8_t kind, std::shared_ptr<IAddress> address, QString text)
    : m_kind(kind), m_address(std::move(address)), m_text(std::move(text))
{
}

void TObserverList::Add(const std::shared_ptr<IAddress>& address, const std::shared_ptr<IObserver>& observer,
                        bool subtree)
{
    const QString text = address->GetText();
    for (const auto& entry : m_entries) {
        if (entry->Text == text) {
            entry->Observers.push_back({observer, subtree});
            return;
        }
    }
    auto entry = std::make_unique<TObserverOnAddress>();
    entry->Address = address;
    entry->Text = text;
    entry->Observers.push_back({observer, subtree});
    m_entries.push_back(std::move(entry));
}

void TObserverList::Remove(const IAddress& address, const IObserver* observer)
{
    const QString text = address.GetText();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->Text != text)
            continue;
        auto& observers = (*it)->Observers;
        observers.erase(std::remove_if(observers.begin(), observers.end(),
                                       [observer](const TObserverOnAddress::TObserverObject& o) {
                                           return o.Observer.get() == observer;
                                       }),
                        observers.end());
        if (observers.empty())
            m_entries.erase(it);
        return;
    }
}

void TObserverList::TellEntry(size_t index, bool onlySubtree, const std::shared_ptr<IObserverMessage>& message)
{
    for (size_t j = 0; index < m_entries.size() && j < m_entries[index]->Observers.size(); ++j) {
        const TObserverOnAddress::TObserverObject registration = m_entries[index]->Observers[j];
        if (!onlySubtree || registration.Subtree)
            registration.Observer->Update(message);
    }
}

void TObserverList::Deliver(const IAddress& at, const std::shared_ptr<IObserverMessage>& message)
{
    const QString text = at.GetText();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const TObserverOnAddress& entry = *m_entries[i];
        if (entry.Text == text)
            TellEntry(i, false, message);
        else if (entry.Text.size() < text.size() && at.IsBelow(*entry.Address))
            TellEntry(i, true, message);
    }
}

void TObserverList::NotifyPrefix(const QString& text, std::uint8_t kind)
{
    // A closing bracket at the end is left out: the notice of a list element (a/list[2])
    // also reaches the elements whose numbers begin with its own (a/list[20]), as the views
    // bound to list elements expect.
    const QString prefix = text.endsWith(u']') ? text.chopped(1) : text;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_entries[i]->Text.startsWith(prefix))
            continue;
        auto message = std::make_shared<TObserverMessage>(kind, NewAddress(m_entries[i]->Text));
        TellEntry(i, false, message);
    }
}
