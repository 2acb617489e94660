/*
 * Covers a model manager and its models: the events sent as models come and go, the modified flag,
 * and how a model treats its observers. HubRecorder captures the global events as "kind:name",
 * while Observer writes the direct notifications of a model to a log. Messages catches the error
 * texts that would otherwise be shown to the user. Models know their manager from construction, so
 * managers are built as shared objects first and filled afterwards.
 */
#include "common/TestSupport.h"
#include "ModelViewFixtures.h"

#include "platform/Exception.h"

#include <QTest>

namespace {

// An observer that records its calls and fails when told to.
class Observer : public IZOLModelNotification
{
public:
    // The log belongs to the test and must outlive the observer. Several observers write to the
    // same one, which makes the order of calls across them visible.
    explicit Observer(QStringList* log, QString name, bool fails = false)
        : m_log(log), m_name(std::move(name)), m_fails(fails)
    {
    }
    // The call is logged before any throw, so a failing observer still leaves its line, such as
    // "failing:a:7".
    void Notify(TObject* model, int32_t event, TObject*) override
    {
        *m_log << QStringLiteral("%1:%2:%3").arg(m_name, HubRecorder::NameOf(model)).arg(event);
        if (m_fails)
            throw Exception(QStringLiteral("disk full"));
        if (m_throwsForeign)
            throw 42;
    }
    bool m_throwsForeign = false;

private:
    QStringList* m_log;
    QString m_name;
    bool m_fails;
};

// The hook is global and captures this object, so it is installed for exactly the object's
// lifetime and cleared in the destructor. Two of these alive at once would take the hook from each
// other.
struct Messages
{
    Messages()
    {
        SetZOLErrorMessageHook([this](int number, const QString& text) { shown << QStringLiteral("%1 %2").arg(number).arg(text); });
    }
    ~Messages() { SetZOLErrorMessageHook({}); }
    QStringList shown;
};

std::shared_ptr<NamedManager> ManagerWithModels(const QStringList& names)
{
    auto manager = std::make_shared<NamedManager>();
    for (const QString& name : names)
        manager->AddModel(std::make_shared<NamedModel>(manager, name));
    return manager;
}

} // namespace

class TstZolModel : public QObject
{
    Q_OBJECT
private slots:
    void managerAnnouncesItsModels()
    {
        HubRecorder hub({ekModelClosed, ekModelAdded, ekModelRemoved});
        auto manager = ManagerWithModels({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        QCOMPARE(hub.events, QStringList({"5:a", "5:b", "5:c"}));
        // This shared pointer keeps the model alive after its removal, so the second RemoveModel
        // and the check of its manager still have an object to work on.
        auto b = std::dynamic_pointer_cast<NamedModel>(manager->GetModelIntf(1));
        QCOMPARE(b->GetModelManager(), manager);
        QCOMPARE(b->GetModelManagerObject(), manager.get());

        hub.events.clear();
        manager->RemoveModel(b.get());
        manager->RemoveModel(b.get()); // no longer there: nothing
        // Removal is announced first (6) and the model's own close second (1). The second
        // RemoveModel adds nothing.
        QCOMPARE(hub.events, QStringList({"6:b", "1:b"}));
        QVERIFY(!b->GetModelManager());

        hub.events.clear();
        manager->AddModel(std::make_shared<NamedModel>(manager, QStringLiteral("d")));
        // Drops the event for adding d, so that only the events of Close remain.
        hub.events.clear();
        QCOMPARE(manager->Close(), false);
        // Last model first, each removal followed by that model's own close.
        QCOMPARE(hub.events, QStringList({"6:d", "1:d", "6:c", "1:c", "6:a", "1:a"}));
        QCOMPARE(manager->GetModelCount(), 0);
        QVERIFY(!manager->GetStorageUnit());
    }

    void modifiedIsAnyModelModified()
    {
        auto manager = ManagerWithModels({});
        QVERIFY(!manager->IsModified());
        manager = ManagerWithModels({QStringLiteral("a"), QStringLiteral("b")});
        QVERIFY(!manager->IsModified());
        manager->GetModelIntf(1)->SetModified(true);
        QVERIFY(manager->IsModified());
        manager->ClearModified();
        QVERIFY(!manager->IsModified());
        QVERIFY(!manager->GetModelIntf(1)->GetModified());
        // With two models the valid positions are 0 and 1, so 2 is the first one outside.
        QVERIFY_THROWS_EXCEPTION(EArgumentError, manager->DeleteModel(2));
        manager->Close();
    }

    void duplicateObserverIsRefused()
    {
        auto manager = ManagerWithModels({QStringLiteral("a")});
        auto* model = static_cast<NamedModel*>(manager->GetModel(0));
        QStringList log;
        Observer view(&log, QStringLiteral("view"));
        model->AddObserver(&view, QStringLiteral("grid"));
        try {
            // The same observer is refused even under a different name, so it is the pointer that
            // counts. The message carries the name of the refused attempt.
            model->AddObserver(&view, QStringLiteral("grid again"));
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("Observer grid again has already been added in TZOLModel.AddObserver."));
        }
        QCOMPARE(model->ObserverCount(), 1);
        model->RemoveObserver(&view);
        // Removing an observer that is no longer there has no effect.
        model->RemoveObserver(&view);
        QCOMPARE(model->ObserverCount(), 0);
        manager->Close();
    }

    void failingObserverIsReportedAndDropped()
    {
        Messages messages;
        auto manager = ManagerWithModels({QStringLiteral("a")});
        auto* model = static_cast<NamedModel*>(manager->GetModel(0));
        QStringList log;
        Observer first(&log, QStringLiteral("first"));
        Observer failing(&log, QStringLiteral("failing"), true);
        Observer last(&log, QStringLiteral("last"));
        model->AddObserver(&first, QStringLiteral("First"));
        model->AddObserver(&failing, QStringLiteral("Broken view"));
        model->AddObserver(&last, QStringLiteral("Last"));

        model->NotifyObservers(7, nullptr);
        // The failure in the middle does not stop the round: the observer after it is still told.
        QCOMPARE(log, QStringList({"first:a:7", "failing:a:7", "last:a:7"}));
        QCOMPARE(messages.shown, QStringList({"1000 Error notifying observer Broken view in "
                                              "TZOLModel.NotifyObservers.\n \"disk full\""}));
        log.clear();
        model->NotifyObservers(8, nullptr);
        // The failing observer was dropped after its first error, so it gets no second call and
        // the user sees no second message.
        QCOMPARE(log, QStringList({"first:a:8", "last:a:8"}));
        QCOMPARE(messages.shown.size(), 1);

        // With this flag set the model handles the notification itself and no observer is called.
        model->intercept = true;
        log.clear();
        model->NotifyObservers(9, nullptr);
        QVERIFY(log.isEmpty());
        manager->Close();
    }

    // Only errors of the exception classes are caught; anything else reaches the caller.
    void foreignErrorReachesTheCaller()
    {
        Messages messages;
        auto manager = ManagerWithModels({QStringLiteral("a")});
        auto* model = static_cast<NamedModel*>(manager->GetModel(0));
        QStringList log;
        Observer odd(&log, QStringLiteral("odd"));
        odd.m_throwsForeign = true;
        Observer after(&log, QStringLiteral("after"));
        model->AddObserver(&odd, QStringLiteral("Odd"));
        model->AddObserver(&after, QStringLiteral("After"));
        QVERIFY_THROWS_EXCEPTION(int, model->NotifyObservers(1, nullptr));
        QCOMPARE(log, QStringList({"odd:a:1"}));
        // Unlike an observer that fails with an Exception, this one stays registered, and no
        // message is shown. The round ends at the throw, so the second observer is not reached.
        QCOMPARE(model->ObserverCount(), 2);
        QVERIFY(messages.shown.isEmpty());
        manager->Close();
    }
};

VN_TEST_CLASS(TstZolModel);
#include "tst_ZolModel.moc"
