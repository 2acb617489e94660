/*
 * Checks how a view ties controls to model addresses: binding, rebinding, refreshing and letting
 * go. Most tests start from MvForm, whose view already has a manager and a base address, add
 * labels or edits, change the model and read the controls' text. The others build bare widgets, to
 * see which view a control finds from its place among its parents. Some tests also count bindings
 * or observers, since one left behind would not show in a control's text.
 */
#include "MvFormFixture.h"
#include "common/TestSupport.h"
#include "System/Base/ui/MvEdits.h"
#include "System/Base/ui/MvLabels.h"

#include <QHBoxLayout>

namespace {

// Writes what the model tells it, and counts how often it reads.
class CountingLabel : public TMvLabel
{
public:
    using TMvLabel::TMvLabel;
    int reads = 0;

protected:
    // Counts first and leaves the real read to the base class, so reads goes up once for each
    // refresh even if the text stays the same.
    void DoUpdateFromModel() override
    {
        ++reads;
        TMvLabel::DoUpdateFromModel();
    }
};

} // namespace

class TstMvView : public QObject
{
    Q_OBJECT
private slots:
    void everyControlOnAnAddressFollowsTheModel_data()
    {
        QTest::addColumn<bool>("callUpdated");
        QTest::addColumn<int>("updatedCalls");
        QTest::newRow("OnUpdated off") << false << 0;
        // The view observes the address once per control, so it hears of the change twice.
        QTest::newRow("OnUpdated on") << true << 2;
    }
    void everyControlOnAnAddressFollowsTheModel()
    {
        QFETCH(bool, callUpdated);
        QFETCH(int, updatedCalls);
        MvForm form;
        auto* first = form.Add<TMvLabel>(QStringLiteral("name"));
        auto* second = form.Add<TMvLabel>(QStringLiteral("name"));
        QCOMPARE(first->text(), QStringLiteral("Ola"));
        // The switch governs only the OnUpdated callback; both labels follow the change either
        // way.
        form.view->SetCallUpdatedForAllAddresses(callUpdated);
        QStringList updated;
        form.view->OnUpdated = [&](TView* view, const std::shared_ptr<IObserverMessage>& message) {
            QCOMPARE(view, form.view);
            // The message carries the full address: the labels were added with name, but base/name
            // arrives.
            updated << message->GetAddress()->GetText();
        };
        form.Md<TStrMd>(QStringLiteral("name")).SetValue(QStringLiteral("Kari"));
        QCOMPARE(first->text(), QStringLiteral("Kari"));
        QCOMPARE(second->text(), QStringLiteral("Kari"));
        QCOMPARE(updated.size(), updatedCalls);
        if (callUpdated)
            QCOMPARE(updated.first(), QStringLiteral("base/name"));
    }

    void aControlLeavingAnAddressLeavesTheOthersObservingIt()
    {
        MvForm form;
        auto* moving = form.Add<TMvLabel>(QStringLiteral("name"));
        auto* staying = form.Add<TMvLabel>(QStringLiteral("name"));
        // Both labels observe base/name. Moving one must end only its own observation, and
        // deleting it must remove only its own binding, so one binding is left.
        moving->SetAddress(QStringLiteral("answer"));
        form.Md<TStrMd>(QStringLiteral("name")).SetValue(QStringLiteral("Kari"));
        QCOMPARE(staying->text(), QStringLiteral("Kari"));
        delete moving;
        form.Md<TStrMd>(QStringLiteral("name")).SetValue(QStringLiteral("Per"));
        QCOMPARE(staying->text(), QStringLiteral("Per"));
        QCOMPARE(form.view->BindingCount(), 1);
    }

    void newBaseAddressWritesTheFocusedEditUnderTheOldOneFirst()
    {
        MvForm form;
        form.view->SetBaseAddress(QStringLiteral("base/a"));
        auto* edit = form.Add<TStrMvEdit>(QStringLiteral("name"));
        auto* label = form.Add<TMvLabel>(QStringLiteral("/base/answer"));
        QVERIFY(form.Show());
        edit->setFocus();
        QCOMPARE(edit->text(), QStringLiteral("A"));
        // The typed text replaces the selected "A". The edit keeps the focus, so nothing before
        // SetBaseAddress ends the editing.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("typed"));
        // The order inside this call matters: the text is written to base/a/name before the edit
        // is bound to base/b/name and reads it. The other way round, "typed" would land in b or be
        // overwritten by "B".
        form.view->SetBaseAddress(QStringLiteral("base/b"));
        QCOMPARE(form.Md<TStrMd>(QStringLiteral("a/name")).GetValue(), QStringLiteral("typed"));
        QCOMPARE(edit->text(), QStringLiteral("B"));
        QCOMPARE(form.Md<TStrMd>(QStringLiteral("b/name")).GetValue(), QStringLiteral("B"));
        // An absolute address ignores the base.
        QCOMPARE(label->text(), QStringLiteral("JA"));
        form.Md<TStrMd>(QStringLiteral("b/name")).SetValue(QStringLiteral("Bee"));
        QCOMPARE(edit->text(), QStringLiteral("Bee"));
    }

    void managerAndBaseAddressMayBeSetInEitherOrder_data()
    {
        QTest::addColumn<bool>("managerFirst");
        QTest::newRow("manager first") << true;
        QTest::newRow("base address first") << false;
    }
    void managerAndBaseAddressMayBeSetInEitherOrder()
    {
        QFETCH(bool, managerFirst);
        MvForm form;
        // Undoes the fixture's setup, so the label is added while there is neither a manager nor a
        // base address and shows empty text.
        form.view->SetModelManager(nullptr);
        form.view->SetBaseAddress(QString());
        auto* label = form.Add<TMvLabel>(QStringLiteral("name"));
        QCOMPARE(label->text(), QString());
        if (managerFirst) {
            form.view->SetModelManager(&form.manager);
            form.view->SetBaseAddress(QStringLiteral("base/a"));
        } else {
            form.view->SetBaseAddress(QStringLiteral("base/a"));
            form.view->SetModelManager(&form.manager);
        }
        QCOMPARE(label->text(), QStringLiteral("A"));
        form.Md<TStrMd>(QStringLiteral("a/name")).SetValue(QStringLiteral("Anne"));
        QCOMPARE(label->text(), QStringLiteral("Anne"));
        // Whichever comes first, the manager must end up with a single observer.
        QCOMPARE(form.manager.Observers().Count(), 1);
    }

    void controlsFindTheViewOfTheirFormOrFrame_data()
    {
        QTest::addColumn<QString>("placing");
        QTest::addColumn<QString>("found");
        QTest::newRow("form docked directly on the form") << "form on form" << "none";
        QTest::newRow("form docked in a panel of the form") << "form in panel" << "outer";
        QTest::newRow("frame without a view of its own") << "frame" << "outer";
        QTest::newRow("frame with a view of its own") << "frame with view" << "inner";
    }
    void controlsFindTheViewOfTheirFormOrFrame()
    {
        QFETCH(QString, placing);
        QFETCH(QString, found);
        QWidget outer;
        auto* outerView = new TView(&outer);
        auto* panel = new QWidget(&outer);
        new QHBoxLayout(panel);
        // The search climbs from the label through innerPanel and inner. A form placed straight on
        // outer ends it there, while a form inside a panel lets it go on to outerView.
        auto* inner = new QWidget(placing == QLatin1String("form in panel") ? panel : &outer);
        MarkViewContainer(inner, placing.startsWith(QLatin1String("form")) ? TViewContainerKind::Form
                                                                           : TViewContainerKind::Frame);
        auto* innerView = placing == QLatin1String("frame with view") ? new TView(inner) : nullptr;
        auto* innerPanel = new QWidget(inner);
        auto* label = new TMvLabel(innerPanel);
        // Passing null makes the label look for a view among its parents.
        label->SetView(nullptr);
        const TView* expected = found == QLatin1String("outer") ? outerView
                                : found == QLatin1String("inner") ? innerView
                                                                  : nullptr;
        QCOMPARE(label->View(), expected);
        QCOMPARE(FindView(label), expected);
    }

    void aViewBeingDestroyedIsNoViewToBindTo()
    {
        QWidget form;
        auto* view = new TView(&form);
        auto* label = new TMvLabel(&form);
        label->SetView(nullptr);
        QCOMPARE(label->View(), view);
        // Deleting the view must clear the label's pointer, and the new search below must find
        // nothing although the parent widget is still there.
        delete view;
        QCOMPARE(label->View(), nullptr);
        label->SetView(nullptr);
        QCOMPARE(label->View(), nullptr);
    }

    void destroyedManagerIsForgotten()
    {
        // Held by pointer so that the form can be destroyed at the end, after the manager it was
        // bound to.
        auto form = std::make_unique<MvForm>();
        auto manager = std::make_unique<TModelManager>();
        auto root = std::make_unique<TMd>(QStringLiteral("base"));
        root->AddNew<TStrMd>(QStringLiteral("name"), QStringLiteral("Eva"));
        manager->SetRootModel(std::move(root));
        auto* label = form->Add<TMvLabel>(QStringLiteral("name"));
        form->view->SetModelManager(manager.get());
        QCOMPARE(label->text(), QStringLiteral("Eva"));
        QCOMPARE(manager->Observers().Count(), 1);
        manager.reset();
        QCOMPARE(form->view->ModelManager(), nullptr);
        QCOMPARE(form->view->FindModel(*form->view->MakeAddress(QStringLiteral("name"))), nullptr);
        // Bindings stay, and re-pointing the view reaches no dead manager.
        QCOMPARE(form->view->BindingCount(), 1);
        // Rebinding without a manager finds no model, so the label goes empty instead of keeping
        // "Eva".
        form->view->SetBaseAddress(QStringLiteral("other"));
        QCOMPARE(label->text(), QString());
        // Taking down the view and label after their manager is gone is part of the test.
        form.reset();
    }

    void prefixOfAChangedAddressRefreshes()
    {
        MvForm form;
        // "nam" is a character prefix of "name"; its value comes from outside the model.
        QString outside = QStringLiteral("first");
        auto& nam = *form.manager.RootModel()->AddNew<TStrMd>(QStringLiteral("nam"));
        // The getter reads the local variable, so the value can change without the model sending a
        // message.
        nam.SetOnGetValue([&](const TStrMd&) { return outside; });
        auto* prefix = form.Add<CountingLabel>(QStringLiteral("nam"));
        form.Add<TMvLabel>(QStringLiteral("name"));
        QCOMPARE(prefix->text(), QStringLiteral("first"));
        // Binding has already read the value, so later reads are compared with this count and not
        // with zero.
        const int reads = prefix->reads;
        // Nobody is told of this change. Only the message for base/name below can bring "second"
        // into the label, because base/nam is a character prefix of that address.
        outside = QStringLiteral("second");
        form.Md<TStrMd>(QStringLiteral("name")).SetValue(QStringLiteral("Kari"));
        QCOMPARE(prefix->text(), QStringLiteral("second"));
        QVERIFY(prefix->reads > reads);
        // Row notices never refresh a simple control.
        const int afterChange = prefix->reads;
        // Sent to the view by hand with the label's exact address, so only the kind of message can
        // keep the label from reading again.
        form.view->Update(std::make_shared<TObserverMessage>(omkRowAppended, NewAddress(QStringLiteral("base/nam"))));
        QCOMPARE(prefix->reads, afterChange);
    }
};

VN_TEST_CLASS(TstMvView);
#include "tst_MvView.moc"
