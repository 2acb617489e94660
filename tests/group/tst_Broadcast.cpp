/*
 * Checks how TBroadcast delivers events: in which order, to whom, and what a failing or late
 * subscriber does to a delivery. Listener writes its name and the event number into a shared
 * journal, so comparing one list shows both who was called and when. An exception in a handler
 * ends the delivery and turns into a group message, which MessageLog collects. The last two tests
 * use the hub of a TestRoot, first for nested sends and then for the events a company announces.
 */
#include "common/TestSupport.h"
#include "GroupTestSupport.h"

#include "group/Broadcast.h"
#include "platform/Exception.h"

#include <QTest>

using namespace grouptest;

namespace {

// A subscriber that writes its name into a shared journal.
struct Listener
{
    QString Name;
    // Borrowed, not owned: the journal must outlive each delivery to this listener.
    QStringList* Journal = nullptr;
    bool Raise = false;
    void OnEvent(int Event, void*)
    {
        *Journal << QStringLiteral("%1:%2").arg(Name).arg(Event);
        // Raises only after the journal entry is made, so a failing listener still shows as
        // called.
        if (Raise)
            throw Exception(QStringLiteral("Listener.OnEvent: %1 failed").arg(Name));
    }
    void Other(int Event, void*) { *Journal << QStringLiteral("%1/other:%2").arg(Name).arg(Event); }
};

} // namespace

class TstBroadcast : public QObject
{
    Q_OBJECT
private slots:
    void deliversInSubscriptionOrder()
    {
        TBroadcast hub;
        QStringList journal;
        Listener a{"a", &journal}, b{"b", &journal}, c{"c", &journal};
        // Subscribed as b, a, c, so that neither the names nor the order of declaration could
        // produce the expected sequence by chance.
        hub.AddListener(&b, &Listener::OnEvent);
        hub.AddListener(&a, &Listener::OnEvent);
        hub.AddListener(&c, &Listener::OnEvent);
        hub.Notify(5);
        hub.Notify(7);
        QCOMPARE(journal, (QStringList{"b:5", "a:5", "c:5", "b:7", "a:7", "c:7"}));
    }

    void handlerAddedTwiceIsCalledTwiceAndRemovedOnce()
    {
        TBroadcast hub;
        QStringList journal;
        Listener a{"a", &journal}, b{"b", &journal};
        hub.AddListener(&a, &Listener::OnEvent);
        hub.AddListener(&b, &Listener::OnEvent);
        hub.AddListener(&a, &Listener::Other);
        hub.AddListener(&a, &Listener::OnEvent);
        hub.Notify(1);
        QCOMPARE(journal, (QStringList{"a:1", "b:1", "a/other:1", "a:1"}));
        // Only the later of the two equal subscriptions goes; another method of the same object
        // is a different handler.
        hub.RemoveListener(&a, &Listener::OnEvent);
        journal.clear();
        hub.Notify(2);
        QCOMPARE(journal, (QStringList{"a:2", "b:2", "a/other:2"}));
    }

    void disabledHubDeliversNothing()
    {
        TBroadcast hub;
        MessageLog messages;
        QStringList journal;
        // This listener would raise if it were called, so a stray delivery would show in the
        // messages as well as in the journal.
        Listener a{"a", &journal, true};
        hub.AddListener(&a, &Listener::OnEvent);
        hub.SetEnabled(false);
        hub.Notify(3);
        QVERIFY(journal.isEmpty());
        QVERIFY(messages.Messages.empty());
    }

    void raisingHandlerEndsTheDelivery()
    {
        TBroadcast hub;
        MessageLog messages;
        QStringList journal;
        Listener a{"a", &journal}, b{"b", &journal, true}, c{"c", &journal};
        hub.AddListener(&a, &Listener::OnEvent);
        hub.AddListener(&b, &Listener::OnEvent);
        hub.AddListener(&c, &Listener::OnEvent);
        // The exception does not reach this caller. Notify returns normally, c is never called,
        // and the text of the exception becomes the parameter of the message.
        hub.Notify(17);
        QCOMPARE(journal, (QStringList{"a:17", "b:17"}));
        QCOMPARE(messages.Messages.size(), size_t(1));
        QCOMPARE(messages.Messages[0].Number, 24);
        QCOMPARE(messages.Messages[0].Tag, QStringLiteral("F7612"));
        QCOMPARE(messages.Messages[0].Parameter, QStringLiteral("Listener.OnEvent: b failed"));
    }

    // A subscription made during a delivery hears the next event; a handler may send events.
    void nestedSendsAndLateSubscribers()
    {
        TestRoot root;
        QStringList journal;
        Listener late{"late", &journal};
        // Subscribes a plain function under the address of root. That address is the key by which
        // RemoveListener takes it away at the end.
        root.Hub.AddListener(&root, {}, [&](int e, void*) {
            journal << QStringLiteral("first:%1").arg(e);
            // Only event 12 triggers the nested send; without this test, event 1 would send itself
            // again without end.
            if (e == 12) {
                root.Hub.AddListener(&late, &Listener::OnEvent);
                TBroadcast::Send(&root, 1);
            }
        });
        TBroadcast::Send(&root, 12);
        // The nested event 1 reaches late, which was subscribed just before it. The outer event 12
        // does not, although its delivery is still going on, so there is no "late:12".
        QCOMPARE(journal, (QStringList{"first:12", "first:1", "late:1"}));
        TBroadcast::Send(nullptr, 12); // no document: nothing
        TBroadcast::Subscribe(nullptr, &late, &Listener::OnEvent);
        QCOMPARE(journal.size(), 3);
        root.Hub.RemoveListener(&root);
        TBroadcast::Unsubscribe(&root, &late, &Listener::OnEvent);
        QCOMPARE(root.Hub.Count(), 0);
    }

    // What a company announces, in order, and only while it is in use.
    void companyEvents()
    {
        TestRoot root;
        TJuridicalPerson company(&root);
        company.SetCompanyId("556677-8899"); // empty old id: no event
        company.SetCompanyName("Nordic Trade AB");
        // Created after the first id and name are set, so the log starts empty whatever those
        // calls announce.
        EventLog log(root.Hub);
        company.SetCompanyName("Not in use");
        company.NotifyAccountsReplaced();
        QVERIFY(log.Events.empty());
        company.SetForeign(true); // announced in any case
        QCOMPARE(log.Events, std::vector<int>{kbcIsForeignCompanyChanged});

        // From here the company counts as in use, and the same setters that were silent above are
        // heard.
        company.UseCount = 1;
        log.Events.clear();
        int answer = 0;
        root.Hub.AddListener(&answer, {}, [&](int e, void* d) {
            if (e == kbcCompanyShortNameChanged)
                answer = static_cast<TbcCompanyShortNameChangedRec*>(d)->Answer;
        });
        company.SetCompanyId("556677-0000");
        company.SetCompanyName("Nordic Trade Holding AB");
        company.SetCompanyName("Nordic Trade Holding AB"); // unchanged: nothing
        company.SetShortName("NOTRH");
        TSortedAccountList accounts(&root);
        company.SetAccounts(accounts);
        // Five setter calls give six events: the repeated name adds none, and replacing the
        // accounts comes last.
        QCOMPARE(log.Events, (std::vector<int>{kbcCompanyIdChanged, kbcCompanyNameChanged, kbcCompanyShortNameChanged,
                                               kbcAccountsChanged, kbcGroupDataChanged, kbcAccountsEdited}));
        QCOMPARE(log.CompanyIds, (QStringList{"556677-0000", "556677-0000"}));
        QCOMPARE(answer, 6);
        // The new list was made without a company id and must have taken the current one from the
        // company.
        QCOMPARE(company.Accounts().CompanyId(), QStringLiteral("556677-0000"));
        // The subscription refers to a local variable, so it is removed before that variable goes
        // out of scope.
        root.Hub.RemoveListener(&answer);
    }
};

VN_TEST_CLASS(TstBroadcast);
#include "tst_Broadcast.moc"
