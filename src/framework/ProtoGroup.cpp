/*
 * Links collections into a tree through parent pointers and keeps a list of observers for each
 * group. Requests and a set Modified flag travel up through the parents, while clearing the flag
 * travels down through the items. NotifyObservers calls the observers in order of registration and
 * drops one that throws, reporting it through the installed message service or, without one, the
 * Qt log.
 */
#include "framework/ProtoGroup.h"

#include <QDebug>

namespace {

TGroupMessageService& Service()
{
    static TGroupMessageService service;
    return service;
}

QString MessageText(int number, const QStringList& params)
{
    // Without an installed service the text is built from the bare number, as in "Message 10515:
    // Name".
    if (Service().Text)
        return Service().Text(number, params);
    return QStringLiteral("Message %1: %2").arg(number).arg(params.join(QStringLiteral(", ")));
}

void ShowMessage(const QString& tag, int number, const QStringList& params)
{
    if (Service().Show)
        Service().Show(tag, number, params);
    else
        qWarning().noquote() << tag << MessageText(number, params);
}

} // namespace

void SetGroupMessageService(TGroupMessageService service)
{
    Service() = std::move(service);
}

TProtoGroup::TProtoGroup(int capacity, int delta) : TListCollection(capacity, delta)
{
}

TProtoGroup::~TProtoGroup()
{
    // The observer entries go before the items, so an item that calls RemoveObserver on this group
    // while being freed finds no list and returns. Freeing the items here rather than in the base
    // destructor keeps this object a TProtoGroup while they are destroyed.
    m_observers.reset();
    FreeAll();
}

void TProtoGroup::SetModified(bool value)
{
    m_modified = value;
    // Marking a document also marks its root and the application but not its siblings. Clearing
    // the root later cleans its documents and leaves the application marked.
    if (value) {
        if (m_parent)
            m_parent->SetModified(true);
        return;
    }
    for (int i = 0; i < Count(); ++i) {
        // The cast gives null for an item that is not a group, or for a null entry, and both are
        // skipped.
        if (auto* group = dynamic_cast<TProtoGroup*>(At(i)))
            group->SetModified(false);
    }
}

int TProtoGroup::AddChild(TProtoGroup* item)
{
    // Add comes first: if it throws because the list cannot grow, the item keeps its former
    // parent.
    const int index = Add(item);
    if (item)
        item->m_parent = this;
    return index;
}

void TProtoGroup::HandleCommand(TMessage&)
{
}

std::intptr_t TProtoGroup::SendRequest(TObject* target, std::uint32_t message, std::intptr_t lparam,
                                       std::uint16_t wparam)
{
    return m_parent ? m_parent->SendRequest(target, message, lparam, wparam) : 0;
}

void TProtoGroup::PostRequest(const TPostedRequest& request)
{
    if (m_parent)
        m_parent->PostRequest(request);
}

void TProtoGroup::CollectStorageEntries(IStorageWriteManager*)
{
}

TListCollection& TProtoGroup::Observers()
{
    // Created on first use. The list owns the TObserverObject entries, not the observers they
    // point to.
    if (!m_observers)
        m_observers = std::make_unique<TListCollection>(10, 10);
    return *m_observers;
}

void TProtoGroup::AddObserver(IGroupNotification* observer, const QString& name)
{
    TListCollection& observers = Observers();
    // Only the observer's address counts as a duplicate; different observers may share a name.
    const bool known = observers.FirstThat([observer](TObject* entry) {
        return static_cast<TObserverObject*>(entry)->Observer == observer;
    });
    if (known)
        throw Exception(MessageText(10515, {name}));
    observers.Add(new TObserverObject(observer, name));
}

void TProtoGroup::RemoveObserver(IGroupNotification* observer)
{
    if (!m_observers)
        return;
    TObject* entry = m_observers->FirstThat([observer](TObject* item) {
        return static_cast<TObserverObject*>(item)->Observer == observer;
    });
    if (entry)
        m_observers->RemoveAndFree(entry);
}

void TProtoGroup::NotifyObservers(int event, std::intptr_t data)
{
    TListCollection& observers = Observers();
    for (int i = 0; i < observers.Count(); ++i) {
        auto* entry = static_cast<TObserverObject*>(observers.At(i));
        const QString name = entry->Name; // the entry may be gone when the call fails
        QString error;
        try {
            entry->Observer->Notify(this, event, data);
            continue;
        } catch (const Exception& e) {
            // This handler comes first so that the exception's own message text is used. Anything
            // thrown that matches neither handler leaves the method and ends the round.
            error = e.Message();
        } catch (const std::exception& e) {
            error = QString::fromLocal8Bit(e.what());
        }
        ShowMessage(QStringLiteral("F0823"), 10516, {name, error});
        // The observer may have removed itself before it failed.
        const int index = observers.IndexOf(entry);
        if (index >= 0) {
            observers.AtFree(index);
            // With three observers and the one at index 1 failing, its removal moves the last from
            // 2 to 1; stepping i back to 0 lets the loop reach it next.
            if (index <= i)
                --i;
        }
    }
}

void TProtoGroup::MarkCommandHandled(TMessage& message)
{
    message.Msg = 0;
    message.WParam = 0;
    message.LParam = reinterpret_cast<std::intptr_t>(this);
    message.Result = 0;
}
