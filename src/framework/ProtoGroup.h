#pragma once

#include "framework/CommandMessage.h"
#include "framework/ListCollection.h"

#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class IStorageWriteManager;
class TProtoGroup;

// What an observer of a group (a monitor window) is told when the group changes.
class IGroupNotification
{
public:
    virtual void Notify(TProtoGroup* sender, int event, std::intptr_t data) = 0;

protected:
    ~IGroupNotification() = default;
};

// One registered observer and the name it registered under (monitor windows use their class
// name). The observer is borrowed: it removes itself before it goes away.
class TObserverObject : public TObject
{
public:
    TObserverObject(IGroupNotification* observer, QString name)
        : Observer(observer), Name(std::move(name))
    {
    }
    IGroupNotification* Observer;
    QString Name;
};

// How groups reach the numbered messages of the message service, which sits in another layer
// and installs itself at start-up.
struct TGroupMessageService
{
    // The text of a numbered message with its parameters filled in.
    std::function<QString(int number, const QStringList& params)> Text;
    // Shows a numbered message with its location tag.
    std::function<void(const QString& tag, int number, const QStringList& params)> Show;
};
void SetGroupMessageService(TGroupMessageService service);

// A node of the document tree (application, roots, documents): a collection that knows its
// parent, carries a Modified flag through the tree, passes commands and requests towards the
// application and tells its observers of changes.
class TProtoGroup : public TListCollection
{
public:
    TProtoGroup(int capacity, int delta);
    ~TProtoGroup() override;

    TProtoGroup* Parent() const { return m_parent; }

    // Setting marks every group up to the top; clearing marks every group item below clean.
    virtual void SetModified(bool value);
    virtual bool GetModified() const { return m_modified; }
    // Appends the item and makes this group its parent; returns the index.
    virtual int AddChild(TProtoGroup* item);
    // Window-command hook; empty here.
    virtual void HandleCommand(TMessage& message);
    // Passed up the tree; the top answers 0 (the application sends it to the main window).
    virtual std::intptr_t SendRequest(TObject* target, std::uint32_t message, std::intptr_t lparam,
                                      std::uint16_t wparam);
    virtual void PostRequest(const TPostedRequest& request);
    // Empty; a document root hands its storage unit to the collector.
    virtual void CollectStorageEntries(IStorageWriteManager* collector);

    // Message 10515 (raised as Exception) when the observer is registered already.
    void AddObserver(IGroupNotification* observer, const QString& name);
    void RemoveObserver(IGroupNotification* observer);
    // Tells every observer. One that raises is reported (message 10516, tag "F0823") and
    // dropped; the others are still told.
    void NotifyObservers(int event, std::intptr_t data);
    int ObserverCount() const { return m_observers ? m_observers->Count() : 0; }

    // Message number and WParam 0, LParam this group, Result 0: no later handler acts on it.
    void MarkCommandHandled(TMessage& message);

private:
    TListCollection& Observers();

    TProtoGroup* m_parent = nullptr;
    bool m_modified = false;
    std::unique_ptr<TListCollection> m_observers;
};
