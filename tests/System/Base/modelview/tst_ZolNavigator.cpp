#include "common/TestSupport.h"
#include "System/Base/modelview/ZolNavigator.h"

#include "platform/Exception.h"

#include <QTest>
#include <functional>
#include <set>

namespace {

// A place named by a letter; places in `gone` are no longer valid.
struct Places
{
    std::set<QChar> gone;
    QString visited;
    std::function<void(QChar)> onNavigate;
};

class Place : public TZOLNavigatorItem
{
public:
    Place(Places* places, QChar name, bool replaces = false)
        : m_places(places), m_name(name), m_replaces(replaces)
    {
    }
    QChar Name() const { return m_name; }
    bool IsValid() override { return !m_places->gone.count(m_name); }
    bool IsSamePlace(TZOLNavigatorItem* other) override
    {
        auto* place = dynamic_cast<Place*>(other);
        return place && place->m_name.toLower() == m_name.toLower();
    }
    bool ReplacesCurrent() override { return m_replaces; }
    void Navigate() override
    {
        m_places->visited += m_name;
        if (m_places->onNavigate)
            m_places->onNavigate(m_name);
    }

private:
    Places* m_places;
    QChar m_name;
    bool m_replaces;
};

// The history as text, the current place in brackets: "a[b]c".
QString Show(const TZOLNavigatorList& list)
{
    QString text;
    for (int i = 0; i < list.Count(); ++i) {
        const QChar name = static_cast<Place*>(list.Item(i))->Name();
        text += i == list.Current() ? QStringLiteral("[%1]").arg(name) : QString(name);
    }
    return text;
}

void AddAll(TZOLNavigatorList& list, Places& places, const QString& names)
{
    for (QChar name : names)
        list.Add(std::make_unique<Place>(&places, name));
}

} // namespace

class TstZolNavigator : public QObject
{
    Q_OBJECT
private slots:
    void addingAndMoving()
    {
        Places places;
        TZOLNavigatorList list;
        QVERIFY(!list.CanGoBack());
        QVERIFY(!list.CanGoForward());
        list.Add(nullptr);
        AddAll(list, places, QStringLiteral("abcd"));
        QCOMPARE(Show(list), QStringLiteral("abc[d]"));
        QVERIFY(list.CanGoBack());
        QVERIFY(!list.CanGoForward());

        list.GoBack();
        list.GoBack();
        QCOMPARE(places.visited, QStringLiteral("cb"));
        QCOMPARE(Show(list), QStringLiteral("a[b]cd"));
        QVERIFY(list.CanGoForward());
        // A new place after going back cuts off the later ones.
        AddAll(list, places, QStringLiteral("e"));
        QCOMPARE(Show(list), QStringLiteral("ab[e]"));
        list.GoForward(); // nothing ahead
        QCOMPARE(places.visited, QStringLiteral("cb"));
        QVERIFY(!TZOLNavigatorItem().IsValid());
        QCOMPARE(TZOLNavigatorItem().Identity().size(), 38);
    }

    void samePlaceKeepsOrReplacesTheCurrent()
    {
        Places places;
        TZOLNavigatorList list;
        AddAll(list, places, QStringLiteral("ab"));
        list.Add(std::make_unique<Place>(&places, QChar('B'), false));
        QCOMPARE(Show(list), QStringLiteral("a[b]"));
        list.Add(std::make_unique<Place>(&places, QChar('B'), true));
        QCOMPARE(Show(list), QStringLiteral("a[B]"));
        // Only the current place counts as the same place.
        list.Add(std::make_unique<Place>(&places, QChar('A'), true));
        QCOMPARE(Show(list), QStringLiteral("aB[A]"));
    }

    void itemAddedWhileNavigatingIsDropped()
    {
        Places places;
        TZOLNavigatorList list;
        AddAll(list, places, QStringLiteral("ab"));
        places.onNavigate = [&](QChar) {
            QVERIFY(list.Navigating());
            list.Add(std::make_unique<Place>(&places, QChar('x')));
        };
        list.GoBack();
        QCOMPARE(Show(list), QStringLiteral("[a]b"));
        QVERIFY(!list.Navigating());

        places.onNavigate = [](QChar) { throw Exception(QStringLiteral("window gone")); };
        QVERIFY_THROWS_EXCEPTION(Exception, list.GoForward());
        QVERIFY(!list.Navigating());
        QCOMPARE(Show(list), QStringLiteral("a[b]"));
    }

    void purgeDropsInvalidNeighbours_data()
    {
        QTest::addColumn<QString>("names");
        QTest::addColumn<int>("backs");
        QTest::addColumn<QString>("gone");
        QTest::addColumn<bool>("canGoForward");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("canGoBack");
        QTest::newRow("current gone, falls back") << "abc" << 0 << "c" << false << "a[b]" << true;
        QTest::newRow("all gone") << "abc" << 0 << "abc" << false << "" << false;
        QTest::newRow("later ones up to a valid one") << "abcde" << 3 << "ce" << true << "a[b]de" << true;
        QTest::newRow("earlier ones down to a valid one") << "abcde" << 0 << "cd" << false << "ab[e]" << true;
        QTest::newRow("farther stays behind a valid one") << "abcde" << 0 << "bd" << false << "abc[e]" << true;
        QTest::newRow("only the current is left") << "ab" << 0 << "a" << false << "[b]" << false;
    }
    void purgeDropsInvalidNeighbours()
    {
        QFETCH(QString, names);
        QFETCH(int, backs);
        QFETCH(QString, gone);
        QFETCH(bool, canGoForward);
        QFETCH(QString, expected);
        QFETCH(bool, canGoBack);
        Places places;
        TZOLNavigatorList list;
        AddAll(list, places, names);
        for (int i = 0; i < backs; ++i)
            list.GoBack();
        for (QChar name : gone)
            places.gone.insert(name);
        QCOMPARE(list.CanGoForward(), canGoForward);
        QCOMPARE(Show(list), expected);
        QCOMPARE(list.CanGoBack(), canGoBack);
    }
};

VN_TEST_CLASS(TstZolNavigator);
#include "tst_ZolNavigator.moc"
