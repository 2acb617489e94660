/*
 * Checks how the view manager swaps, closes and notifies views, and how it keeps its navigation
 * history. The models get their views from a ViewMaker, and each LoggingView writes its calls into
 * the log of the Fixture, so a test can compare the exact order of calls. ViewPlace stands in for
 * a history entry and counts how many have been freed. Tests clear the log after the setup when
 * only the later calls matter.
 */
#include "common/TestSupport.h"
#include "System/Base/SimpleObjects.h"
#include "System/Base/modelview/ModelViewFixtures.h"
#include "System/Base/modelview/ViewNavigator.h"
#include "System/Base/ui/ZolViewManager.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTest>

namespace {

// A view that writes each call into a shared log as "<name>.<call>".
class LoggingView : public QWidget, public IZOLView
{
public:
    LoggingView(QStringList& log, QString name) : m_log(log), m_name(std::move(name)) {}
    QWidget* GetViewObject() override { return this; }
    void ShowIn(QWidget* parent) override
    {
        Log(QStringLiteral("ShowIn"));
        ShowViewControl(this, parent);
    }
    void HideView() override
    {
        Log(QStringLiteral("HideView"));
        HideViewControl(this);
    }
    // The model is kept as a plain pointer and is not owned by the view.
    TObject* GetModel() override { return m_model; }
    void SetModel(TObject* model, TObject*) override
    {
        Log(QStringLiteral("SetModel"));
        m_model = model;
    }
    void Activate() override { Log(QStringLiteral("Activate")); }
    void Deactivate(int32_t modalResult) override
    {
        // The call is logged before the hook runs, so it stands in the log even when the hook
        // throws or calls the manager again.
        Log(QStringLiteral("Deactivate(%1)").arg(modalResult));
        if (onDeactivate)
            onDeactivate();
    }
    bool StoreChanges() override
    {
        Log(QStringLiteral("StoreChanges"));
        return true;
    }
    void AddEventListener(IZOLEventListener*) override { Log(QStringLiteral("AddEventListener")); }
    void RemoveEventListener(IZOLEventListener*) override { Log(QStringLiteral("RemoveEventListener")); }
    QObject* GetOwnerObject() override { return this; }
    void Notify(TObject*, int32_t, TObject*) override {}

    std::function<void()> onDeactivate;

private:
    void Log(const QString& call) { m_log << m_name + u'.' + call; }
    QStringList& m_log;
    QString m_name;
    TObject* m_model = nullptr;
};

// Makes a new view for each model unless the current view is one of its own.
class ViewMaker : public TZOLModelManager
{
public:
    // The log is held by reference and must outlive the maker and its views.
    ViewMaker(QStringList& log, QString prefix) : m_log(log), m_prefix(std::move(prefix)) {}
    IZOLView* CreateView(TZOLViewManager*, const std::shared_ptr<IZOLModel>&, TObject*, IZOLView* current) override
    {
        // Returning the current view tells the manager to keep it. A view from another maker is
        // not in the list, so it is replaced by a new one.
        if (current && made.contains(current))
            return current;
        // Names count up from 1 for each maker, such as "v1" and then "v2". The list owns nothing;
        // the manager frees the views it replaces.
        auto* view = new LoggingView(m_log, m_prefix + QString::number(made.size() + 1));
        made << view;
        return view;
    }
    QList<IZOLView*> made;

private:
    QStringList& m_log;
    QString m_prefix;
};

class ViewPlace : public TViewNavigator
{
public:
    ViewPlace(int place, int* freed, const QString& identity = QString(), bool replaces = false)
        : TViewNavigator(identity), place(place), m_freed(freed), m_replaces(replaces)
    {
    }
    ~ViewPlace() override { ++*m_freed; }
    bool IsValid() override { return true; }
    // The cast relies on the histories in these tests holding ViewPlace entries only.
    bool IsSamePlace(TViewNavigator* other) override { return static_cast<ViewPlace*>(other)->place == place; }
    bool ReplacesCurrent() override { return m_replaces; }
    void Navigate(TZOLViewManager*) override {}

    const int place;

private:
    int* m_freed;
    bool m_replaces;
};

// Members are destroyed in reverse order. The manager comes last so that it goes first, while the
// models, the makers and the log its views write to still exist. The makers likewise need the log
// to be declared before them.
struct Fixture
{
    QStringList log;
    std::shared_ptr<ViewMaker> maker = std::make_shared<ViewMaker>(log, QStringLiteral("v"));
    std::shared_ptr<ViewMaker> otherMaker = std::make_shared<ViewMaker>(log, QStringLiteral("w"));
    std::shared_ptr<NamedModel> first = std::make_shared<NamedModel>(maker, QStringLiteral("first"));
    std::shared_ptr<NamedModel> second = std::make_shared<NamedModel>(otherMaker, QStringLiteral("second"));
    TZOLViewManager manager;
};

} // namespace

class TstZolViewManager : public QObject
{
    Q_OBJECT
private slots:
    void theSameModelAgainKeepsTheView()
    {
        Fixture f;
        int shownEvents = 0;
        // Counts only events that carry the right model, so 2 at the end means one correct event
        // for each call.
        f.manager.OnShowView = [&](IZOLModel* model, TObject*) { shownEvents += model == f.first.get(); };
        f.manager.ShowModelView(f.first, nullptr);
        QCOMPARE(f.log, (QStringList{"v1.ShowIn", "v1.AddEventListener", "v1.SetModel", "v1.Activate"}));
        QWidget* view = f.manager.GetActiveView();
        QCOMPARE(view->parentWidget(), &f.manager);
        QCOMPARE(view->geometry(), f.manager.rect());

        f.log.clear();
        f.manager.ShowModelView(f.first, nullptr);
        // The view is deactivated and given its model again, but it is neither shown anew nor
        // added as a listener a second time.
        QCOMPARE(f.log, (QStringList{"v1.Deactivate(0)", "v1.SetModel", "v1.Activate"}));
        QCOMPARE(f.manager.GetActiveView(), view);
        QCOMPARE(f.manager.GetActiveModel(), f.first.get());
        QCOMPARE(shownEvents, 2);
    }

    void anotherModelReplacesAndFreesTheView()
    {
        Fixture f;
        f.manager.ShowModelView(f.first, nullptr);
        // A QPointer turns null when its object is deleted, which lets the test see that the old
        // view is gone as soon as ShowModelView returns.
        QPointer<QWidget> old = f.manager.GetActiveView();
        f.log.clear();
        f.manager.ShowModelView(f.second, nullptr);
        // The new view is shown before the old one is hidden, but it gets its model only after the
        // old one has been taken away.
        QCOMPARE(f.log, (QStringList{"v1.Deactivate(0)", "w1.ShowIn", "v1.RemoveEventListener", "v1.HideView",
                                     "w1.AddEventListener", "w1.SetModel", "w1.Activate"}));
        QVERIFY(old.isNull());
        QCOMPARE(f.manager.GetActiveModel(), f.second.get());
    }

    void viewNamesAreThirtyOneLettersAToY()
    {
        Fixture f;
        f.manager.ShowModelView(f.first, nullptr);
        const QRegularExpression form(QStringLiteral("^[A-Y]{31}$"));
        QVERIFY(form.match(f.manager.GetActiveView()->objectName()).hasMatch());
        // One name could fit the pattern by chance, so many more are tried.
        for (int i = 0; i < 200; ++i)
            QVERIFY(form.match(TZOLViewManager::NewViewName()).hasMatch());
    }

    void commandsBecomeEvents()
    {
        Fixture f;
        int modalResult = -1;
        QString title;
        f.manager.OnCloseModal = [&](TZOLViewManager* sender, int result) {
            QCOMPARE(sender, &f.manager);
            modalResult = result;
        };
        f.manager.OnUpdateTitle = [&](TZOLViewManager*, const QString& text) { title = text; };
        TIntegerObject result(1);
        TStringObject text(QStringLiteral("Balanse"));
        // Commands 0 and 1 only read their argument, so objects on the stack will do. Commands 2
        // and 3 take over the navigator they are given, which is why those are made with new.
        f.manager.DoCommand(0, &result);
        f.manager.DoCommand(1, &text);
        QCOMPARE(modalResult, 1);
        QCOMPARE(title, QStringLiteral("Balanse"));
        // The title command needs a string object, and an integer object is refused with an
        // exception.
        QVERIFY_THROWS_EXCEPTION(EInvalidCast, f.manager.DoCommand(1, &result));

        int freed = 0;
        f.manager.DoCommand(2, new ViewPlace(1, &freed, QStringLiteral("A")));
        f.manager.DoCommand(2, new ViewPlace(2, &freed, QStringLiteral("B")));
        // Command 3 looks for the entry with the same identity, not for the latest one. The new
        // "A" takes index 0 although "B" was added after it, and the count stays at 2.
        f.manager.DoCommand(3, new ViewPlace(7, &freed, QStringLiteral("A")));
        QCOMPARE(f.manager.History().Count(), 2);
        QCOMPARE(f.manager.History().Item(0)->Identity(), QStringLiteral("A"));
        QCOMPARE(static_cast<ViewPlace*>(f.manager.History().Item(0))->place, 7);
        QCOMPARE(freed, 1); // the replaced "A"

        try {
            f.manager.DoCommand(4, nullptr);
            QFAIL("command 4 was accepted");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("TZOLViewManager.DoCommand: Command 4 not implemented."));
        }
    }

    void historyKeepsOnePlaceOnceAndCutsTheFuture()
    {
        TViewNavigatorList history(nullptr);
        int freed = 0;
        history.Add(std::make_unique<ViewPlace>(1, &freed));
        history.Add(std::make_unique<ViewPlace>(1, &freed)); // same place, does not replace: dropped
        QCOMPARE(history.Count(), 1);
        QCOMPARE(freed, 1);
        // The same place again, but this entry asks to replace the current one. The old entry is
        // freed, which brings the count of freed entries to 2.
        history.Add(std::make_unique<ViewPlace>(1, &freed, QStringLiteral("R"), true));
        QCOMPARE(history.Item(0)->Identity(), QStringLiteral("R"));
        history.Add(std::make_unique<ViewPlace>(2, &freed));
        QCOMPARE(history.Current(), 1);
        // No entry has this identity, so the new one is dropped. It is the third to be freed, and
        // the list keeps its two entries.
        history.Replace(std::make_unique<ViewPlace>(3, &freed, QStringLiteral("unknown")));
        QCOMPARE(history.Count(), 2);
        QCOMPARE(freed, 3);
    }

    void closingIsGuardedAgainstItself()
    {
        Fixture f;
        int closedEvents = 0;
        f.manager.OnViewClosed = [&](TZOLViewManager*) { ++closedEvents; };
        f.manager.ShowModelView(f.first, nullptr);
        auto* view = static_cast<LoggingView*>(f.maker->made.first());
        // The view's own deactivation leads back to the manager, as hub event 1 would.
        view->onDeactivate = [&] { f.manager.CloseActiveView(5); };
        f.log.clear();
        f.manager.CloseActiveView(2);
        // The inner call with 5 leaves no trace: the view is deactivated once, with the outer
        // result, and one closed event follows. Without the guard the two calls would go on
        // calling each other.
        QCOMPARE(f.log, (QStringList{"v1.Deactivate(2)", "v1.HideView"}));
        QCOMPARE(closedEvents, 1);
        QVERIFY(!f.manager.GetActiveView());
    }

    void aFailedCloseCanBeRepeated()
    {
        Fixture f;
        f.manager.ShowModelView(f.first, nullptr);
        auto* view = static_cast<LoggingView*>(f.maker->made.first());
        // The hook removes itself before it throws, so only the first attempt to close fails.
        view->onDeactivate = [view] {
            view->onDeactivate = nullptr;
            throw Exception(QStringLiteral("busy"));
        };
        QVERIFY_THROWS_EXCEPTION(Exception, f.manager.CloseActiveView(0));
        // After the failure the view is still the active one. The guard against nested closing
        // must also have been lifted, or the second call would do nothing.
        QVERIFY(f.manager.GetActiveView());
        f.manager.CloseActiveView(0);
        QVERIFY(!f.manager.GetActiveView());
    }

    void hubEventsCloseTheShownModelAndStoreEdits()
    {
        Fixture f;
        f.manager.ShowModelView(f.first, nullptr);
        f.log.clear();
        GetZOLEventManager().FireEvent(ekStorePendingViewEdits, nullptr);
        // The log is compared after both events, so it also shows that closing another model does
        // not touch the view.
        GetZOLEventManager().FireEvent(ekModelClosed, f.second.get()); // not the shown model
        QCOMPARE(f.log, QStringList{"v1.StoreChanges"});
        // Closing the model itself is enough to make the manager drop its view; the test does not
        // call CloseActiveView.
        f.first->Close();
        QVERIFY(!f.manager.GetActiveView());

        f.manager.ShowModelView(f.second, nullptr);
        GetZOLEventManager().FireEvent(ekModelClosed, nullptr); // none: whatever is shown
        QVERIFY(!f.manager.GetActiveView());
    }
};

VN_TEST_CLASS(TstZolViewManager);
#include "tst_ZolViewManager.moc"
