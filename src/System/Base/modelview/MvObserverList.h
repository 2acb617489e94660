#pragma once

#include "System/Base/modelview/MvAddress.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// What an Mv model tells its observers.
enum TObserverMessageKind : std::uint8_t {
    omkChanged = 0,     // a value or the structure changed (the node, or the cell or row concerned)
    omkRowAppended = 1, // a row was appended to a grid (the column or the grid)
    omkRowDeleted = 2,  // a row was deleted (the column with the row, or the grid)
    omkRowInserted = 3, // a row was inserted (the column with the row, or the grid)
};

class IObserverMessage
{
public:
    virtual ~IObserverMessage() = default;
    virtual std::uint8_t GetKind() const = 0;
    virtual std::shared_ptr<IAddress> GetAddress() const = 0;
    virtual QString GetText() const = 0;
};

class TObserverMessage : public IObserverMessage
{
public:
    TObserverMessage(std::uint8_t kind, std::shared_ptr<IAddress> address, QString text = {});
    std::uint8_t GetKind() const override { return m_kind; }
    std::shared_ptr<IAddress> GetAddress() const override { return m_address; }
    QString GetText() const override { return m_text; }

private:
    std::uint8_t m_kind;
    std::shared_ptr<IAddress> m_address;
    QString m_text;
};

class IObserver
{
public:
    virtual ~IObserver() = default;
    virtual void Update(const std::shared_ptr<IObserverMessage>& message) = 0;
    virtual QString GetName() const = 0;
};

// One registration of an observer: it may also want the notices of nodes below the address.
struct TMvObserverRegistration
{
    std::shared_ptr<IObserver> Observer;
    bool Subtree = false;
};

// The observers registered at one address, in registration order.
struct TObserverOnAddress
{
    std::shared_ptr<IAddress> Address;
    QString Text;
    std::vector<TMvObserverRegistration> Observers;
};

// The observer registry of a model manager: one entry per address text, in the order of first
// registration. Observers may register and unregister while a message is delivered; delivery
// then goes on with the entries that are still there. Entries are found by their text, so a
// notice costs the same however many nodes are observed (a group's notes register tens of
// thousands of sums, and every cell they write sends notices).
class TObserverList
{
public:
    // An observer added twice is registered (and told) twice.
    void Add(const std::shared_ptr<IAddress>& address, const std::shared_ptr<IObserver>& observer, bool subtree);
    // Removes every registration of the observer at that address text; an entry left without
    // observers goes.
    void Remove(const IAddress& address, const IObserver* observer);
    void Clear();

    // The entries whose text equals the delivery address's tell all their observers; the entries
    // with a shorter text below which the delivery address lies tell those with the subtree flag.
    void Deliver(const IAddress& at, const std::shared_ptr<IObserverMessage>& message);
    // Whether a notice at the address or at any address below it may reach an observer: false
    // lets a notice of a whole subtree pass by nodes that nobody observes.
    bool AnyWithin(const IAddress& at) const;
    // Whether an entry lies below the address (a text that begins with its text and is longer; a
    // superset: a/list1 also counts below a/list): false lets a change of every node below be told
    // once at the address.
    bool AnyBelow(const IAddress& at) const;
    // Every entry whose text begins with the given text tells all its observers, with a message
    // carrying the entry's address. The texts compare as plain text without a closing bracket at
    // the end of the given one, so a/list[2] also reaches a/list[20] (but not a/list[3]).
    void NotifyPrefix(const QString& text, std::uint8_t kind);

    int Count() const { return int(m_entries.size()); }
    // In registration order.
    const TObserverOnAddress& Entry(int index) const;

private:
    // Calls the observers of the entry of that sequence number (all, or those with the subtree
    // flag); re-checks the list at every step, as an observer may change it.
    void TellEntry(quint64 sequence, bool onlySubtree, const std::shared_ptr<IObserverMessage>& message);
    // Whether a notice at `at` (text `text`) reaches the entry, and whether only its subtree
    // observers hear it; false when it does not reach it.
    static bool Reaches(const TObserverOnAddress& entry, const IAddress& at, const QString& text, bool& onlySubtree);

    // By sequence number of first registration, which keeps the order of delivery.
    std::map<quint64, std::unique_ptr<TObserverOnAddress>> m_entries;
    // Address text to sequence number; ordered, so the texts beginning with a prefix lie together.
    std::map<QString, quint64> m_byText;
    quint64 m_nextSequence = 0;
};
