/*
 * Checks how the modified flag and requests travel through a tree of groups, and how a group tells
 * its observers about events. TTopGroup sits at the root of the tree and keeps what climbs up to
 * it, while the TRecorder objects write to one common log, so their order can be compared as well
 * as their content. The message service is global: init installs one that builds predictable texts
 * and collects shown messages in m_shown, and cleanup removes it after each test.
 */
#include "common/TestSupport.h"
#include "framework/ProtoGroup.h"

#include <QTest>

namespace {

// Records the notifications it gets, in one log shared by all observers; may be told to fail.
class TRecorder : public IGroupNotification
{
public:
    // The log is kept by reference and must outlive the recorder, so the tests declare it first.
    TRecorder(QString name, QStringList& log) : m_name(std::move(name)), m_log(log) {}
    void Notify(TProtoGroup*, int event, std::intptr_t data) override
    {
        // Logged before the throw, so that a failing observer still leaves proof that it was
        // called.
        m_log << QStringLiteral("%1:%2:%3").arg(m_name).arg(event).arg(data);
        if (Fail)
            throw Exception(QStringLiteral("view is gone"));
    }
    bool Fail = false;

private:
    QString m_name;
    QStringList& m_log;
};

// A group at the top of a tree that answers requests as the application would.
class TTopGroup : public TProtoGroup
{
public:
    TTopGroup() : TProtoGroup(4, 4) {}
    std::intptr_t SendRequest(TObject* target, std::uint32_t message, std::intptr_t lparam,
                              std::uint16_t wparam) override
    {
        LastTarget = target;
        LastMessage = message;
        LastLParam = lparam;
        LastWParam = wparam;
        // A plain group without a parent answers 0, so 77 can only have come from this override.
        return 77;
    }
    // Takes a copy, because the caller may pass a temporary, as the test below does.
    void PostRequest(const TPostedRequest& request) override { Posted = request; }
    TObject* LastTarget = nullptr;
    std::uint32_t LastMessage = 0;
    std::intptr_t LastLParam = 0;
    std::uint16_t LastWParam = 0;
    TPostedRequest Posted;
};

// Derives from TObject alone, so a walk over the children has to tell it from a group. It also
// serves as a request target that can be recognised by its address.
class TLeaf : public TObject
{
};

} // namespace

class TstProtoGroup : public QObject
{
    Q_OBJECT

    QStringList m_shown;

private slots:
    void init()
    {
        m_shown.clear();
        // The first function makes the text carried by exceptions, the second receives messages to
        // be shown. Their forms differ, so a test can tell which way a message went: "M10515
        // TFirstMonitor" was raised, "F0823 10516 TFirstMonitor|view is gone" was shown.
        SetGroupMessageService(
            {[](int number, const QStringList& params) {
                 return QStringLiteral("M%1 %2").arg(number).arg(params.join(u'|'));
             },
             [this](const QString& tag, int number, const QStringList& params) {
                 m_shown << QStringLiteral("%1 %2 %3").arg(tag).arg(number).arg(params.join(u'|'));
             }});
    }
    // The second function captured this, so the service must not outlive the test object.
    void cleanup() { SetGroupMessageService({}); }

    void modifiedTravelsUpAndDown()
    {
        TTopGroup app;
        auto* root = new TProtoGroup(4, 4);
        auto* doc = new TProtoGroup(4, 4);
        auto* sibling = new TProtoGroup(4, 4);
        app.AddChild(root);
        root->AddChild(doc);
        root->AddChild(sibling);
        root->Add(new TLeaf); // items that are not groups are passed over
        QCOMPARE(doc->Parent(), root);

        doc->SetModified(true);
        QVERIFY(doc->GetModified());
        QVERIFY(root->GetModified());
        QVERIFY(app.GetModified());
        // Setting the flag climbs from doc to root and app but does not come down again into other
        // branches.
        QVERIFY(!sibling->GetModified());

        // Gives the clearing below two modified children to reach, since doc is still set from
        // before.
        sibling->SetModified(true);
        root->SetModified(false);
        QVERIFY(!root->GetModified());
        QVERIFY(!doc->GetModified());
        QVERIFY(!sibling->GetModified());
        QVERIFY(app.GetModified()); // the parent is not touched
    }

    void requestsClimbToTheTop()
    {
        TTopGroup app;
        auto* root = new TProtoGroup(4, 4);
        auto* doc = new TProtoGroup(4, 4);
        app.AddChild(root);
        root->AddChild(doc);
        TLeaf target;
        // Neither doc nor root answers. The call climbs two levels with its four arguments
        // unchanged, and the answer of app comes back the same way.
        QCOMPARE(doc->SendRequest(&target, 5118, 1234, 5217), std::intptr_t(77));
        QCOMPARE(app.LastTarget, &target);
        QCOMPARE(app.LastMessage, 5118u);
        QCOMPARE(app.LastLParam, std::intptr_t(1234));
        QCOMPARE(app.LastWParam, std::uint16_t(5217));
        doc->PostRequest({5118, 13, 99});
        QCOMPARE(app.Posted.LParam, std::intptr_t(99));

        // Without a parent there is nobody to pass the request to, and the answer is 0.
        TProtoGroup alone(1, 1);
        QCOMPARE(alone.SendRequest(nullptr, 5118, 0, 0), std::intptr_t(0));
    }

    void markCommandHandled()
    {
        TProtoGroup group(1, 1);
        // All four fields start out nonzero, so that each change can be seen.
        TMessage message{273, 5226, 1, 5};
        group.MarkCommandHandled(message);
        QCOMPARE(message.Msg, 0u);
        QCOMPARE(message.WParam, std::uintptr_t(0));
        // LParam is not cleared like the others but gets the address of the group, which leaves a
        // trace of who handled the command.
        QCOMPARE(message.LParam, reinterpret_cast<std::intptr_t>(&group));
        QCOMPARE(message.Result, std::intptr_t(0));
    }

    void observersInOrderAndOnce()
    {
        QStringList log;
        TRecorder first(QStringLiteral("first"), log), second(QStringLiteral("second"), log);
        TProtoGroup group(1, 1);
        group.AddObserver(&first, QStringLiteral("TFirstMonitor"));
        group.AddObserver(&second, QStringLiteral("TSecondMonitor"));
        // A second registration has to raise and also leave the list as it was: the notification
        // below reaches first just once.
        try {
            group.AddObserver(&first, QStringLiteral("TFirstMonitor"));
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("M10515 TFirstMonitor"));
        }
        group.NotifyObservers(13, 42);
        QCOMPARE(log, QStringList({"first:13:42", "second:13:42"}));
        group.RemoveObserver(&first);
        group.RemoveObserver(&first); // gone already: nothing happens
        log.clear();
        group.NotifyObservers(14, 0);
        QCOMPARE(log, QStringList({"second:14:0"}));
    }

    void failingObserverIsReportedAndDropped()
    {
        QStringList log;
        TRecorder first(QStringLiteral("first"), log), second(QStringLiteral("second"), log);
        // The failing observer is the one registered first, so the log also proves that its
        // exception does not keep the later one from being told.
        first.Fail = true;
        TProtoGroup group(1, 1);
        group.AddObserver(&first, QStringLiteral("TFirstMonitor"));
        group.AddObserver(&second, QStringLiteral("TSecondMonitor"));
        group.NotifyObservers(1, 0);
        QCOMPARE(log, QStringList({"first:1:0", "second:1:0"}));
        // The shown message carries the name given to AddObserver and the text of the exception.
        QCOMPARE(m_shown, QStringList({"F0823 10516 TFirstMonitor|view is gone"}));
        QCOMPARE(group.ObserverCount(), 1);
        log.clear();
        group.NotifyObservers(2, 0);
        QCOMPARE(log, QStringList({"second:2:0"}));
    }
};

VN_TEST_CLASS(TstProtoGroup);
#include "tst_ProtoGroup.moc"
