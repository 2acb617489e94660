/*
 * Checks the model tree itself: its nodes, their addresses, the values they hold and the messages
 * that tell observers about changes. Most tests put a small tree under a manager, register
 * recording observers at addresses and compare the log text, where a line holds the observer's
 * name, the kind of message and the address. A node reaches observers through the manager of its
 * tree, so a detached node keeps working but tells nobody. Addresses count rows and list elements
 * from 1, while child, row and cell indexes in calls count from 0.
 */
#include "common/TestSupport.h"
#include "MvFixtures.h"

#include "platform/FormatSettings.h"

#include <QTest>

namespace {

// base
//   columns (grid): width with three cells
//   rowColumns (list): one unnamed element with columnData
//   list (list): two lists of three numbers each
std::unique_ptr<TMd> AddressTree()
{
    // The order of the three branches matters, because tests reach them by index: columns is child
    // 0, rowColumns child 1 and list child 2. AddNew returns a plain pointer to a node that the
    // parent owns.
    auto root = std::make_unique<TMd>(QStringLiteral("base"));
    auto* columns = root->AddNew<TGridMd>(QStringLiteral("columns"));
    AddColumn(*columns, std::make_unique<TFloatMd>(QStringLiteral("width")));
    for (int i = 0; i < 3; ++i)
        columns->AddRow();
    auto* rowColumns = root->AddNew<TIndLstMd>(QStringLiteral("rowColumns"));
    // An element without a name is enough here, as a list element is addressed by its number.
    rowColumns->AddNew<TMd>()->AddNew<TGridMd>(QStringLiteral("columnData"));
    auto* list = root->AddNew<TIndLstMd>(QStringLiteral("list"));
    for (int i = 0; i < 2; ++i) {
        auto* inner = list->AddNew<TIndLstMd>();
        // These elements do have a name, which must not show in an address: the last one is
        // base/list[2][3], without any "n".
        for (int j = 0; j < 3; ++j)
            inner->AddNew<TIntMd>(QStringLiteral("n"), j + 1);
    }
    return root;
}

// a: TIntMd b (with a child TIntMd c), and a list of twenty numbers.
std::unique_ptr<TMd> NoticeTree()
{
    // The list values equal the 0-based index, so a/list[1] holds 0 and a/list[20] holds 19.
    // Twenty elements are needed for addresses with two digits, which share their first characters
    // with a/list[2].
    auto root = std::make_unique<TMd>(QStringLiteral("a"));
    root->AddNew<TIntMd>(QStringLiteral("b"))->AddNew<TIntMd>(QStringLiteral("c"));
    auto* list = root->AddNew<TIndLstMd>(QStringLiteral("list"));
    for (int i = 0; i < 20; ++i)
        list->AddNew<TIntMd>(QStringLiteral("n"), i);
    return root;
}

// Gives null when the path leads nowhere or to another type. The tests use the result directly, so
// they must pass the path of an integer that exists.
TIntMd* IntAt(const TModelManager& manager, const QString& path)
{
    return dynamic_cast<TIntMd*>(manager.FindByPath(path));
}

} // namespace

class TstMvModel : public QObject
{
    Q_OBJECT
private slots:
    void nodeAddressesNameListElementsByNumber()
    {
        TModelManager manager;
        manager.SetRootModel(AddressTree());
        const TMd* root = manager.RootModel();
        const auto* width = static_cast<TColMd*>(root->FindByPath(QStringLiteral("columns/width")));
        // Child index 2 is the third cell and is written as [3].
        QCOMPARE(width->GetChild(2)->AddressText(), QStringLiteral("base/columns/width[3]"));
        // A column can give the address of a row without the caller fetching the cell: index 1
        // becomes [2].
        QCOMPARE(width->AddressText(1), QStringLiteral("base/columns/width[2]"));
        QCOMPARE(root->GetChild(1)->GetChild(0)->AddressText(), QStringLiteral("base/rowColumns[1]"));
        QCOMPARE(root->GetChild(1)->GetChild(0)->GetChild(0)->AddressText(),
                 QStringLiteral("base/rowColumns[1]/columnData"));
        QCOMPARE(root->GetChild(2)->GetChild(1)->GetChild(2)->AddressText(), QStringLiteral("base/list[2][3]"));
    }

    void findByPath_data()
    {
        QTest::addColumn<QString>("path");
        // An empty text in this column means that no node may be found.
        QTest::addColumn<QString>("found");
        QTest::newRow("names without case") << "BASE/Columns" << "base/columns";
        QTest::newRow("leading slash") << "/base/columns" << "base/columns";
        QTest::newRow("cell") << "base/columns/WIDTH[3]" << "base/columns/width[3]";
        // Path indexes start at 1, so 0 is refused like any other index outside the range and
        // doesn't fall back to the first cell.
        QTest::newRow("index 0") << "base/columns/width[0]" << "";
        QTest::newRow("index past the end") << "base/columns/width[4]" << "";
        QTest::newRow("index not a number") << "base/columns/width[x]" << "";
        QTest::newRow("element then name") << "base/rowColumns[1]/columnData" << "base/rowColumns[1]/columnData";
        QTest::newRow("list of lists") << "base/list[2][3]" << "base/list[2][3]";
        // An index on the first step picks a child of the root: base[1] is the first child,
        // columns.
        QTest::newRow("index on the root step") << "base[1]" << "base/columns";
        // The step has to match the whole root name; sharing its first letters is not enough.
        QTest::newRow("root name only begins the step") << "basement/columns" << "";
        QTest::newRow("missing name") << "base/rows" << "";
        QTest::newRow("empty") << "" << "";
    }
    void findByPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, found);
        TModelManager manager;
        manager.SetRootModel(AddressTree());
        const TMd* node = manager.FindByPath(path);
        // Compares addresses instead of pointers, so a failure shows which node was found. It also
        // proves that the found node gives back the address in its own spelling.
        QCOMPARE(node ? node->AddressText() : QString(), found);
    }

    void isBelow_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("below");
        // A row counts as below its column although both addresses have the same number of steps.
        QTest::newRow("row of a column") << "a/cols[2]" << "a/cols" << true;
        // The relation is strict: an address is not below itself.
        QTest::newRow("itself") << "a/cols" << "a/cols" << false;
        // The text a/cols2 begins with a/cols, so comparing the beginning of the text would give
        // the wrong answer here.
        QTest::newRow("longer name") << "a/cols2" << "a/cols" << false;
        QTest::newRow("child") << "a/b/c" << "a/b" << true;
        QTest::newRow("grandchild") << "a/b/c" << "a" << true;
        QTest::newRow("parent") << "a/b" << "a/b/c" << false;
        QTest::newRow("other branch") << "a/x/c" << "a/b" << false;
        QTest::newRow("other parent, same row") << "x/cols[2]" << "a/cols" << false;
    }
    void isBelow()
    {
        QFETCH(QString, address);
        QFETCH(QString, other);
        QFETCH(bool, below);
        QCOMPARE(TAddress(address).IsBelow(TAddress(other)), below);
    }

    void addressStepsParentsAndRows()
    {
        TAddress cell;
        // Addresses are built from the node upwards. A name put in front of an index joins it
        // without a slash, giving col[3]; a further name becomes a step of its own.
        cell.Prepend(QStringLiteral("[3]"));
        cell.Prepend(QStringLiteral("col"));
        cell.Prepend(QStringLiteral("base"));
        QCOMPARE(cell.GetText(), QStringLiteral("base/col[3]"));
        // The index in the text starts at 1 and RowIndex at 0, so [3] gives 2. An address without
        // an index gives -1, as checked below for the parent.
        QCOMPARE(cell.RowIndex(), 2);
        // The parent drops the whole last step, index included: from base/col[3] it goes to base
        // and not to base/col.
        QCOMPARE(cell.Parent()->GetText(), QStringLiteral("base"));
        QCOMPARE(cell.Parent()->RowIndex(), -1);
        TAddress named(QStringLiteral("x"));
        // Here the order is the other way round. An index put in front of a name can't join it and
        // stays a step of its own.
        named.Prepend(QStringLiteral("[3]"));
        QCOMPARE(named.GetText(), QStringLiteral("[3]/x"));
        // With several indexes in a step the last one counts: [2][3] gives 2.
        QCOMPARE(TAddress(QStringLiteral("base/list[2][3]")).RowIndex(), 2);
        QCOMPARE(TAddress(QStringLiteral("base/a"), QStringLiteral("b/c")).GetText(), QStringLiteral("base/a/b/c"));
        // A leading slash makes the second part absolute, so it replaces the first part instead of
        // being added to it.
        QCOMPARE(TAddress(QStringLiteral("base/a"), QStringLiteral("/b/c")).GetText(), QStringLiteral("b/c"));
        // Empty steps are dropped, which leaves a and b.
        QCOMPARE(TAddress(QStringLiteral("//a//b/")).Count(), 2);
    }

    void observersHearOfTheirAddressAndAskedForSubtrees_data()
    {
        QTest::addColumn<QString>("observed");
        QTest::addColumn<bool>("subtree");
        QTest::addColumn<QString>("changed");
        // The address in the message is that of the changed node, even when the observer is
        // registered higher up.
        QTest::addColumn<QStringList>("told");
        QTest::newRow("own address") << "a/b" << false << "a/b" << QStringList{"o 0 a/b"};
        QTest::newRow("below, without subtree") << "a/b" << false << "a/b/c" << QStringList{};
        QTest::newRow("below, with subtree") << "a/b" << true << "a/b/c" << QStringList{"o 0 a/b/c"};
        QTest::newRow("two levels below") << "a" << true << "a/b/c" << QStringList{"o 0 a/b/c"};
        // Asking for the subtree looks downwards only: a change to the parent value isn't told to
        // an observer of the child.
        QTest::newRow("above is not told") << "a/b/c" << true << "a/b" << QStringList{};
    }
    void observersHearOfTheirAddressAndAskedForSubtrees()
    {
        QFETCH(QString, observed);
        QFETCH(bool, subtree);
        QFETCH(QString, changed);
        QFETCH(QStringList, told);
        TModelManager manager;
        manager.SetRootModel(NoticeTree());
        QStringList log;
        manager.AddObserver(observed, std::make_shared<RecordingObserver>(QStringLiteral("o"), &log), subtree);
        // The integers addressed here start at 0, so 7 is a real change; setting an equal value
        // would send nothing and spoil the rows that expect a message.
        IntAt(manager, changed)->SetValue(7);
        QCOMPARE(log, told);
    }

    void deletingAListElementReachesEveryAddressBeginningWithItsText()
    {
        TModelManager manager;
        manager.SetRootModel(NoticeTree());
        QStringList log;
        for (const char* path : {"a/list[20]", "a/list[2]", "a/list[3]", "a/list"})
            manager.AddObserver(QString::fromLatin1(path), std::make_shared<RecordingObserver>(QString::fromLatin1(path), &log), false);
        // Index 1 is a/list[2]. Its notice goes to addresses that begin with "a/list[2", so [20]
        // is told as well, while [3] is not, although the element behind it has moved up. Each
        // observer hears its own address, and the list comes in too.
        manager.FindByPath(QStringLiteral("a/list"))->DeleteChildAt(1, true);
        QCOMPARE(log, QStringList({"a/list[20] 0 a/list[20]", "a/list[2] 0 a/list[2]", "a/list 0 a/list"}));
        QCOMPARE(manager.FindByPath(QStringLiteral("a/list"))->GetChildCount(), 19);

        log.clear();
        // The second argument decides about the notice: with false the element goes without a
        // message.
        manager.FindByPath(QStringLiteral("a/list"))->DeleteChildAt(0, false);
        QVERIFY(log.isEmpty());
    }

    void equalValuesAreSilentAndChangesMarkTheTree()
    {
        TModelManager manager;
        manager.SetRootModel(NoticeTree());
        // Gives the test a known starting point, so that a mark seen later comes from the steps
        // below.
        manager.SetChanged(false);
        int changedEvents = 0;
        manager.OnChanged = [&](TModelManager&) { ++changedEvents; };
        QStringList log;
        manager.AddObserver(QStringLiteral("a"), std::make_shared<RecordingObserver>(QStringLiteral("o"), &log), true);
        TIntMd* c = IntAt(manager, QStringLiteral("a/b/c"));
        // An undefined integer already reads as 0, so setting 0 counts as no change: no message,
        // no mark, and the node stays undefined.
        c->SetValue(0);
        QVERIFY(log.isEmpty());
        QVERIFY(!manager.Changed());
        QVERIFY(!c->GetDefined());

        c->SetValue(3);
        QCOMPARE(log, QStringList({"o 0 a/b/c"}));
        QVERIFY(manager.Changed());
        QCOMPARE(changedEvents, 1);
        // The mark climbs from the node through its parents to the root. The sibling branch stays
        // unmarked, as the next line checks.
        QVERIFY(c->Changed() && c->Parent()->Changed() && manager.RootModel()->Changed());
        QVERIFY(!manager.FindByPath(QStringLiteral("a/list"))->Changed());
        // Clearing at the manager reaches down the tree again, not just the root.
        manager.SetChanged(false);
        QVERIFY(!c->Changed() && !manager.RootModel()->Changed());
    }

    void aNewRootTellsEveryObserverAndResetDropsThemOnlyWhenAsked()
    {
        TModelManager manager;
        QStringList log;
        int inits = 0;
        manager.OnInit = [&](TModelManager&) { ++inits; };
        // Observers may be registered before there is a root, and at addresses that the later tree
        // doesn't have.
        manager.AddObserver(QStringLiteral("a/b"), std::make_shared<RecordingObserver>(QStringLiteral("b"), &log), false);
        manager.AddObserver(QStringLiteral("x/y"), std::make_shared<RecordingObserver>(QStringLiteral("y"), &log), true);
        manager.SetRootModel(NoticeTree());
        // With a new root anything may have changed, so both observers are told, each with its own
        // address. That includes x/y, which this tree doesn't contain.
        QCOMPARE(log, QStringList({"b 0 a/b", "y 0 x/y"}));

        log.clear();
        // Drops the tree and calls OnInit, but sends no message and keeps the registrations for
        // the next root.
        manager.Reset(false);
        QVERIFY(!manager.RootModel());
        QCOMPARE(inits, 1);
        QVERIFY(log.isEmpty());
        QCOMPARE(manager.Observers().Count(), 2);

        manager.SetRootModel(NoticeTree());
        // With true the registrations go too. OnInit runs in both cases, which makes two calls by
        // now.
        manager.Reset(true);
        QCOMPARE(inits, 2);
        QCOMPARE(manager.Observers().Count(), 0);
    }

    void registrationsKeepTheirOrderCountTwiceAndGoTogether()
    {
        TModelManager manager;
        manager.SetRootModel(NoticeTree());
        QStringList log;
        auto first = std::make_shared<RecordingObserver>(QStringLiteral("first"), &log);
        auto second = std::make_shared<RecordingObserver>(QStringLiteral("second"), &log);
        manager.AddObserver(QStringLiteral("a/b"), first, false);
        manager.AddObserver(QStringLiteral("a"), second, true);
        // The same observer at the same address again. It joins the entry that exists, so the
        // count stays at 2, and it keeps its place ahead of the observer registered in between.
        manager.AddObserver(QStringLiteral("a/b"), first, false);
        QCOMPARE(manager.Observers().Count(), 2);
        IntAt(manager, QStringLiteral("a/b"))->SetValue(1);
        // Registered twice means told twice, both times before the second observer.
        QCOMPARE(log, QStringList({"first 0 a/b", "first 0 a/b", "second 0 a/b"}));

        log.clear();
        // A single removal takes away both registrations of the pair, so callers must not pair
        // removals with additions one for one.
        manager.RemoveObserver(TAddress(QStringLiteral("a/b")), first.get());
        QCOMPARE(manager.Observers().Count(), 1);
        IntAt(manager, QStringLiteral("a/b"))->SetValue(2);
        QCOMPARE(log, QStringList({"second 0 a/b"}));
    }

    void aDetachedNodeTellsNobody()
    {
        TModelManager manager;
        manager.SetRootModel(NoticeTree());
        QStringList log;
        manager.AddObserver(QStringLiteral("a"), std::make_shared<RecordingObserver>(QStringLiteral("a"), &log), true);
        manager.AddObserver(QStringLiteral("a/b"), std::make_shared<RecordingObserver>(QStringLiteral("b"), &log), false);
        TMd* root = manager.RootModel();
        // Taking the node out tells the observer at its address. The one on the root hears
        // nothing, although it asked for the subtree.
        std::unique_ptr<TMd> b = root->ExtractChild(root->GetChild(0));
        QCOMPARE(log, QStringList({"b 0 a/b"}));
        QVERIFY(!b->Manager() && !b->Parent());
        log.clear();
        // The test owns the branch now. Setting values still marks it as changed, but without a
        // manager no message leaves it.
        static_cast<TIntMd*>(b.get())->SetValue(9);
        static_cast<TIntMd*>(b->GetChild(0))->SetValue(9);
        QVERIFY(log.isEmpty());
        QVERIFY(b->Changed());
    }

    // A tree built from the leaves up joins a managed tree whole, and leaves it whole: every node
    // below has the manager, then none, however deep.
    void aSubtreeJoinsAndLeavesTheManagerWhole()
    {
        TModelManager manager;
        manager.SetRootModel(std::make_unique<TMd>(QStringLiteral("a")));
        auto leaf = std::make_unique<TMd>(QStringLiteral("d"));
        // While the parts are put together none of them has a manager, so joining the tree has to
        // pass it down through all the levels at once.
        leaf->AddNew<TIntMd>(QStringLiteral("e"));
        auto middle = std::make_unique<TMd>(QStringLiteral("c"));
        middle->AddChild(std::move(leaf));
        auto top = std::make_unique<TMd>(QStringLiteral("b"));
        top->AddChild(std::move(middle));
        top->AddNew<TIntMd>(QStringLiteral("f"));
        TMd* joined = manager.RootModel()->AddChild(std::move(top));
        for (const char* path : {"a/b", "a/b/c", "a/b/c/d", "a/b/c/d/e", "a/b/f"})
            QCOMPARE(manager.FindByPath(path)->Manager(), &manager);
        // Fetched while the path still works; after the branch is taken out it can't be found from
        // the root.
        TMd* deepest = manager.FindByPath(QStringLiteral("a/b/c/d/e"));
        const std::unique_ptr<TMd> left = manager.RootModel()->ExtractChild(joined);
        QVERIFY(!left->Manager() && !left->GetChild(0)->Manager() && !deepest->Manager());
        // Moves the inner branch straight from the detached node back under the root. The same
        // node objects are kept, so the pointer taken earlier is still valid and must show the
        // manager again.
        manager.RootModel()->AddChild(left->ExtractChild(left->GetChild(0)));
        QCOMPARE(deepest->Manager(), &manager);
    }

    void exchangingListElementsTellsBothPositions()
    {
        TModelManager manager;
        manager.SetRootModel(NoticeTree());
        QStringList log;
        for (const char* path : {"a/list[1]", "a/list[3]", "a/list"})
            manager.AddObserver(QString::fromLatin1(path), std::make_shared<RecordingObserver>(QStringLiteral("o"), &log), false);
        TMd* list = manager.FindByPath(QStringLiteral("a/list"));
        // Indexes 0 and 2 are the addresses [1] and [3]. The nodes change places, so [1] now reads
        // 2, and the log gets both positions and then the list.
        list->Exchange(0, 2);
        QCOMPARE(IntAt(manager, QStringLiteral("a/list[1]"))->GetValue(), 2);
        QCOMPARE(log, QStringList({"o 0 a/list[1]", "o 0 a/list[3]", "o 0 a/list"}));
    }

    void settingToZeroOrEmpty_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("definedAfter");
        // A date has no meaning at 0, so setting it there takes the value away. For the other
        // types zero or empty text is a value like any other.
        QTest::newRow("date to 0 is no date") << "date" << false;
        QTest::newRow("float to 0 stays defined") << "float" << true;
        QTest::newRow("integer to 0 stays defined") << "int" << true;
        QTest::newRow("text to empty stays defined") << "str" << true;
    }
    void settingToZeroOrEmpty()
    {
        QFETCH(QString, kind);
        QFETCH(bool, definedAfter);
        // The nodes start with a value other than zero or empty, so each set is a real change; the
        // common base type lets the two checks at the end serve all kinds.
        std::unique_ptr<TFldMd> node;
        if (kind == u"date") {
            auto date = std::make_unique<TDateMd>(QStringLiteral("v"), 44260);
            date->SetValue(0);
            node = std::move(date);
        } else if (kind == u"float") {
            auto value = std::make_unique<TFloatMd>(QStringLiteral("v"), 2.5);
            value->SetValue(0);
            node = std::move(value);
        } else if (kind == u"int") {
            auto value = std::make_unique<TIntMd>(QStringLiteral("v"), 4);
            value->SetValue(0);
            node = std::move(value);
        } else {
            auto value = std::make_unique<TStrMd>(QStringLiteral("v"), QStringLiteral("x"));
            value->SetValue(QString());
            node = std::move(value);
        }
        QCOMPARE(node->GetDefined(), definedAfter);
        // Losing the value counts as a change too, so the date is marked like the others.
        QVERIFY(node->Changed());
    }

    void valuesAreDefinedAtCreationUnlessEmpty()
    {
        // A field made without a value is undefined. The same type with a text, on the next line,
        // is defined from the start.
        QVERIFY(!TStrMd(QStringLiteral("s")).GetDefined());
        QVERIFY(TStrMd(QStringLiteral("s"), QStringLiteral("x")).GetDefined());
        QVERIFY(!TIntMd(QStringLiteral("i")).GetDefined());
        QVERIFY(!TFloatMd(QStringLiteral("f")).GetDefined());
        QVERIFY(TDateMd(QStringLiteral("d"), 1).GetDefined());
        // Giving a boolean a value defines it even when that value is false. The optional third
        // argument on the next line overrules this.
        QVERIFY(TBoolMd(QStringLiteral("b"), false).GetDefined());
        QVERIFY(!TBoolMd(QStringLiteral("b"), true, false).GetDefined());

        TIntMd undefinedAgain(QStringLiteral("i"), 5);
        // Taking the definition away also resets the value: the 5 is gone and the field reads 0.
        undefinedAgain.SetDefined(false);
        QVERIFY(!undefinedAgain.GetDefined());
        QCOMPARE(undefinedAgain.GetValue(), 0);
    }

    void valueTextsFollowTheFormatSettings_data()
    {
        QTest::addColumn<int>("lcid");
        QTest::addColumn<QString>("floatText");
        QTest::addColumn<QString>("dateText");
        QTest::newRow("Norwegian") << 1044 << "7,5" << "05.03.2021";
        QTest::newRow("English") << 1033 << "7.5" << "3/5/2021";
    }
    void valueTextsFollowTheFormatSettings()
    {
        QFETCH(int, lcid);
        QFETCH(QString, floatText);
        QFETCH(QString, dateText);
        // The format is a setting for the whole program, so it affects later tests until it is set
        // back.
        vn::FormatSettings::SetCurrentLcid(lcid);
        TDateTime march5 = 0;
        QVERIFY(vn::TryEncodeDate(2021, 3, 5, march5));
        // The texts are fetched first and compared after the setting is back at 1044. A failing
        // QCOMPARE leaves the function at once and would otherwise pass the English formats on to
        // the next test.
        const QString shownFloat = TFloatMd(QStringLiteral("f"), 7.5).GetValueText();
        const QString shownDate = TDateMd(QStringLiteral("d"), march5).GetValueText();
        vn::FormatSettings::SetCurrentLcid(1044);
        QCOMPARE(shownFloat, floatText);
        QCOMPARE(shownDate, dateText);
        QCOMPARE(TBoolMd(QStringLiteral("b"), true).GetValueText(), QStringLiteral("X"));
        QCOMPARE(TIntMd(QStringLiteral("i"), -42).GetValueText(), QStringLiteral("-42"));
    }

    void aBooleanHasAGreyStateWithTheValueFalse()
    {
        TModelManager manager;
        manager.SetRootModel(std::make_unique<TBoolMd>(QStringLiteral("b"), true));
        QStringList log;
        manager.AddObserver(QStringLiteral("b"), std::make_shared<RecordingObserver>(QStringLiteral("o"), &log), false);
        auto* node = static_cast<TBoolMd*>(manager.RootModel());
        // Grey is a third state on top of the value: the value reads false and the text is empty.
        node->SetState(mbsGrey);
        QCOMPARE(node->GetState(), int(mbsGrey));
        QVERIFY(!node->GetValue());
        QCOMPARE(node->GetValueText(), QString());
        // The same state again is no change, so the log stays at one message.
        node->SetState(mbsGrey);
        QCOMPARE(log.size(), 1);

        const std::unique_ptr<TFldMd> clone = node->Clone();
        // The clone takes over the value and not the grey state, so it comes out as clear.
        // SameValue still finds them equal, because it compares the values, and both are false.
        QCOMPARE(static_cast<TBoolMd*>(clone.get())->GetState(), int(mbsClear));
        QVERIFY(clone->SameValue(*node));

        node->SetValue(true);
        QCOMPARE(node->GetState(), int(mbsSet));
        node->SetState(mbsClear);
        QVERIFY(!node->GetValue());
        // One message each for going grey, for the value true and for clearing.
        QCOMPARE(log.size(), 3);
    }

    void handlersReplaceTheStoredValue()
    {
        TModelManager manager;
        manager.SetRootModel(std::make_unique<TIntMd>(QStringLiteral("i"), 1));
        manager.SetChanged(false);
        QStringList log;
        manager.AddObserver(QStringLiteral("i"), std::make_shared<RecordingObserver>(QStringLiteral("o"), &log), false);
        auto* node = static_cast<TIntMd*>(manager.RootModel());
        int outside = 40;
        bool outsideDefined = true;
        // The handlers move both the value and its defined state to variables outside the node.
        node->SetOnGetValue([&](const TIntMd&) { return outside; });
        node->SetOnSetValue([&](TIntMd&, const qint32& value) { outside = value; });
        node->SetOnGetDefined([&](const TFldMd&) { return outsideDefined; });
        node->SetOnSetDefined([&](TFldMd&, bool defined) { outsideDefined = defined; });

        // The setter hands the value to the handler and leaves the stored 1 untouched. Observers
        // are told, but the tree isn't marked as changed, since nothing in it has changed.
        node->SetValue(41);
        QCOMPARE(outside, 41);
        QCOMPARE(node->StoredValue(), 1);
        QCOMPARE(node->AsInteger(), 41);
        QCOMPARE(log, QStringList({"o 0 i"}));
        QVERIFY(!manager.Changed());

        // Goes through the handler too, so the stored value is not reset to 0 as it would be
        // without one. Unlike setting the value, this does mark the tree.
        node->SetDefined(false);
        QVERIFY(!outsideDefined);
        QCOMPARE(node->StoredValue(), 1);
        QVERIFY(manager.Changed());

        // The handlers come along with the clone: it reads 41 from outside, not the stored 1.
        const std::unique_ptr<TFldMd> clone = node->Clone();
        QCOMPARE(clone->AsInteger(), 41);
        // The clone has handlers of its own; an empty handler is none.
        node->SetOnGetValue(TIntMd::TGetValueEvent());
        // With the handler gone the node shows its stored value again, while the clone still reads
        // from outside.
        QCOMPARE(node->AsInteger(), 1);
        QCOMPARE(clone->AsInteger(), 41);
        node->SetOnGetValue([&](const TIntMd&) { return outside; });
        TIntMd stored(QStringLiteral("i"), 1);
        // SameValue looks at what the handlers give: 41 and undefined against 1 and defined. Once
        // both outside variables agree, the nodes are equal, even though one of them reads its
        // value from elsewhere.
        QVERIFY(!stored.SameValue(*node));
        outside = 1;
        outsideDefined = true;
        QVERIFY(stored.SameValue(*node));
        // The type counts as well: an integer 1 and a float 1 are not the same value.
        QVERIFY(!stored.SameValue(TFloatMd(QStringLiteral("i"), 1)));
    }

    void gridRowsAreMadeFromTheColumnTemplates()
    {
        TModelManager manager;
        auto root = std::make_unique<TMd>(QStringLiteral("base"));
        auto* grid = root->AddNew<TGridMd>(QStringLiteral("grid"));
        // New cells copy both the value and the defined state of the column's template. So n
        // starts at 1 and defined, s empty and undefined, b false but defined.
        AddColumn(*grid, std::make_unique<TIntMd>(QStringLiteral("n"), 1));
        AddColumn(*grid, std::make_unique<TStrMd>(QStringLiteral("s")));
        AddColumn(*grid, std::make_unique<TBoolMd>(QStringLiteral("b"), false));
        manager.SetRootModel(std::move(root));
        QStringList log;
        manager.AddObserver(QStringLiteral("base/grid"), std::make_shared<RecordingObserver>(QStringLiteral("o"), &log), true);

        grid->AddRow();
        grid->AddRow();
        QCOMPARE(grid->GetRowCount(), 2);
        QCOMPARE(grid->GetCell(0, 1)->AsInteger(), 1);
        QVERIFY(grid->GetCell(0, 1)->GetDefined());
        QCOMPARE(grid->GetCell(1, 1)->AsString(), QString());
        QVERIFY(!grid->GetCell(1, 1)->GetDefined());
        QVERIFY(!grid->GetCell(2, 1)->AsBoolean());
        QVERIFY(grid->GetCell(2, 1)->GetDefined());
        // Skips the four messages of the first row. An added row is told with kind 1 at the
        // address of each column, then once at the grid.
        QCOMPARE(log.mid(4), QStringList({"o 1 base/grid/n", "o 1 base/grid/s", "o 1 base/grid/b", "o 1 base/grid"}));

        // GetCell takes the column first and then the row. The 5 marks the second row, so its
        // moves can be followed below.
        static_cast<TIntMd*>(grid->GetCell(0, 1))->SetValue(5);
        log.clear();
        grid->InsertRow(1);
        QCOMPARE(grid->GetCell(0, 1)->AsInteger(), 1);
        QCOMPARE(grid->GetCell(0, 2)->AsInteger(), 5);
        // Insertion has kind 3 and names the new cells, [2] for row index 1, where adding a row
        // named just the columns.
        QCOMPARE(log, QStringList({"o 3 base/grid/n[2]", "o 3 base/grid/s[2]", "o 3 base/grid/b[2]", "o 3 base/grid"}));

        log.clear();
        // The rows hold 1, 1 and 5 in the first column before this. Removing the first leaves 1
        // and 5, and kind 2 is told at the cells' former addresses.
        grid->DeleteRow(0);
        QCOMPARE(grid->GetRowCount(), 2);
        QCOMPARE(grid->GetCell(0, 1)->AsInteger(), 5);
        QCOMPARE(log, QStringList({"o 2 base/grid/n[1]", "o 2 base/grid/s[1]", "o 2 base/grid/b[1]", "o 2 base/grid"}));
    }

    void aCellChangeIsToldAtTheCellItsColumnAndItsGrid()
    {
        TModelManager manager;
        auto root = std::make_unique<TMd>(QStringLiteral("base"));
        auto* grid = root->AddNew<TGridMd>(QStringLiteral("grid"));
        AddColumn(*grid, std::make_unique<TStrMd>(QStringLiteral("s")));
        grid->AddRow();
        grid->AddRow();
        manager.SetRootModel(std::move(root));
        QStringList log;
        // None of the three asks for the subtree, yet all are told: a cell's change is also sent
        // to its column and its grid, carrying the address of the cell. With plain nodes a parent
        // has to ask for the subtree to hear of a child.
        manager.AddObserver(QStringLiteral("base/grid/s[2]"), std::make_shared<RecordingObserver>(QStringLiteral("cell"), &log), false);
        manager.AddObserver(QStringLiteral("base/grid/s"), std::make_shared<RecordingObserver>(QStringLiteral("column"), &log), false);
        manager.AddObserver(QStringLiteral("base/grid"), std::make_shared<RecordingObserver>(QStringLiteral("grid"), &log), false);
        static_cast<TStrMd*>(grid->GetCell(0, 1))->SetValue(QStringLiteral("x"));
        QCOMPARE(log, QStringList({"cell 0 base/grid/s[2]", "column 0 base/grid/s[2]", "grid 0 base/grid/s[2]"}));
    }
};

VN_TEST_CLASS(TstMvModel);
#include "tst_MvModel.moc"
