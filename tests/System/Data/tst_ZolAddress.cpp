/*
 * Checks how addresses are written as XML, read back through a manager, compared, cloned and held
 * by a persistent object. To read a text, the manager takes the kind from its k element, lets the
 * factory of that kind create the address, and remembers recent texts in a cache. Tests that count
 * creations or change the set of factories build a manager of their own. The others use the global
 * manager, between the registration in initTestCase and its undoing in cleanupTestCase.
 */
#include "common/TestSupport.h"
#include "System/Data/NaZolAddress.h"
#include "System/Data/PersistantZolAddress.h"
#include "System/Data/ReportDataLibrary.h"

#include <QTest>

namespace {

// AsXml puts this in front of what it writes. Texts without it are read as well, so the tests add
// it only to the expected output.
const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");

// The extra data goes before the name, in the order AsXml writes: "Sales" with "<pid>7</pid>"
// gives a d element holding pid and then a. Another order would not read back as the same text.
QString NamedText(const QString& name, const QString& data = QString())
{
    return QStringLiteral("<addr><k>NA</k><d>%1<a>%2</a></d></addr>").arg(data, name);
}

// Builds the address directly, without a manager, so neither a factory nor the cache plays a part.
std::shared_ptr<TNaZolAddress> NaAddress(const QString& name, const QString& pageId = QString())
{
    auto address = std::make_shared<TNaZolAddress>();
    address->SetName(name);
    address->SetPageId(pageId);
    return address;
}

// A named-address factory that counts the addresses it creates, so a test sees whether a text was
// parsed or came from the cache.
class TCountingNaFactory : public TNaZolAddressFactory
{
public:
    TZolAddressRef CreateAddress() const override
    {
        ++created;
        return TNaZolAddressFactory::CreateAddress();
    }
    // Mutable because CreateAddress is const.
    mutable int created = 0;
};

// A second kind, to show the manager keeps kinds apart.
class TOtherAddress : public TZolAddress
{
public:
    TOtherAddress() : TZolAddress(QStringLiteral("OT")) {}
    QString GetDefaultCaption() const override { return QStringLiteral("other"); }
    // Starts from a new object and lets Assign fill it; the class adds no data of its own to copy.
    TZolAddressRef Clone() const override
    {
        auto copy = std::make_shared<TOtherAddress>();
        copy->Assign(*this);
        return copy;
    }
};

class TOtherFactory : public TZolAddressFactory
{
public:
    // The kind has to be the one TOtherAddress gives itself, because the k element of a text
    // selects the factory.
    TOtherFactory() : TZolAddressFactory(QStringLiteral("OT"), QStringLiteral("Other")) {}
    TZolAddressRef CreateAddress() const override { return std::make_shared<TOtherAddress>(); }
    QWidget* CreateEditFrame(QWidget*) const override { return nullptr; }
};

} // namespace

class TstZolAddress : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { RegisterReportData(); }
    void cleanupTestCase() { UnregisterReportData(); }

    void storedTextReadsBackEqual()
    {
        const QString stored = NamedText(QStringLiteral("Sales"), QStringLiteral("<pid>7</pid>"));
        const TZolAddressRef address = GetZolAddressManager().AddressFromXml(stored);
        QVERIFY(address);
        QCOMPARE(address->GetKind(), QStringLiteral("NA"));
        QCOMPARE(address->GetPageId(), QStringLiteral("7"));
        QCOMPARE(address->GetCaption(), QStringLiteral("NA: Sales"));
        // Apart from the declaration the text comes back character for character, which needs pid
        // to stand before a.
        QCOMPARE(address->AsXml(), kDeclaration + stored);
        // The written text is the one form the cache keys on: it reads back equal.
        const TZolAddressRef again = GetZolAddressManager().AddressFromXml(address->AsXml());
        QVERIFY(again && again->IsEqual(*address));
    }

    void readingTwiceGivesIndependentAddresses()
    {
        const QString text = NamedText(QStringLiteral("Cash"));
        TZolAddressManager manager;
        // A manager of its own starts with an empty cache, so the first read parses and the second
        // can come from the cache.
        manager.RegisterFactory(std::make_unique<TNaZolAddressFactory>());
        const TZolAddressRef first = manager.AddressFromXml(text);
        const TZolAddressRef second = manager.AddressFromXml(text);
        QVERIFY(first && second);
        // The objects must differ although the text is the same: a caller may change its address
        // freely.
        QVERIFY(first != second);
        QVERIFY(first->IsEqual(*second));
        first->SetCaption(QStringLiteral("Changed"));
        QCOMPARE(second->GetCaption(), QStringLiteral("NA: Cash"));
        // A third read still shows the default caption, so the change to the first address did not
        // reach the cached one either.
        QCOMPARE(manager.AddressFromXml(text)->GetCaption(), QStringLiteral("NA: Cash"));
    }

    // The cache is a ring of five texts: the first of five is still cached, the first of six is not.
    void cacheHoldsFiveTexts_data()
    {
        QTest::addColumn<int>("texts");
        QTest::addColumn<int>("createdAfterFirstAgain");
        QTest::newRow("five texts keep the first") << 5 << 5;
        // Texts 0 to 5 make six addresses, and text 5 takes the place of text 0. Reading text 0
        // again then creates a seventh. With five texts it is still cached and the count stays at
        // 5.
        QTest::newRow("six texts push the first out") << 6 << 7;
    }
    void cacheHoldsFiveTexts()
    {
        QFETCH(int, texts);
        TZolAddressManager manager;
        auto factory = std::make_unique<TCountingNaFactory>();
        // Taken before the move, as the manager owns the factory from then on. The pointer holds
        // as long as the manager keeps the factory.
        const TCountingNaFactory* counting = factory.get();
        manager.RegisterFactory(std::move(factory));
        for (int i = 0; i < texts; ++i)
            QVERIFY(manager.AddressFromXml(NamedText(QString::number(i))));
        QCOMPARE(counting->created, texts);
        // When this is a cache hit, the copy handed out does not come from CreateAddress, so it
        // adds nothing to the count.
        QCOMPARE(manager.AddressFromXml(NamedText(QStringLiteral("0")))->GetCaption(), QStringLiteral("NA: 0"));
        QTEST(counting->created, "createdAfterFirstAgain");
    }

    void textsThatNameNoAddress_data()
    {
        QTest::addColumn<QString>("text");
        // Each of these gives a null address and no exception, unlike XML that is not well formed.
        QTest::newRow("empty text") << QString();
        QTest::newRow("unregistered kind") << QStringLiteral("<addr><k>ZZ</k><d><a>x</a></d></addr>");
        // Kinds are matched with their case, so "na" does not find the factory for "NA".
        QTest::newRow("kind in another case") << QStringLiteral("<addr><k>na</k><d><a>x</a></d></addr>");
        QTest::newRow("no kind") << QStringLiteral("<addr><d><a>x</a></d></addr>");
    }
    void textsThatNameNoAddress()
    {
        QFETCH(QString, text);
        QVERIFY(!GetZolAddressManager().AddressFromXml(text));
    }

    void malformedTextRaisesAndIsNotCached()
    {
        TZolAddressManager manager;
        manager.RegisterFactory(std::make_unique<TNaZolAddressFactory>());
        // The closing addr tag is missing.
        const QString broken = QStringLiteral("<addr><k>NA</k><d><a>x</a></d>");
        QVERIFY_THROWS_EXCEPTION(vn::EXmlDomError, manager.AddressFromXml(broken));
        // The second read must raise too. Had the failed text entered the cache, it would return
        // an answer here instead.
        QVERIFY_THROWS_EXCEPTION(vn::EXmlDomError, manager.AddressFromXml(broken));
    }

    void captionAndPageIdAsWritten_data()
    {
        QTest::addColumn<QString>("pageId");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("data");
        QTest::newRow("default caption") << QString() << QString() << "NA: Sales" << "<a>Sales</a>";
        QTest::newRow("stored caption wins") << QString() << "Total" << "Total" << "<cp>Total</cp><a>Sales</a>";
        // A page id of blanks alone counts as none.
        QTest::newRow("blank page id not written") << "   " << QString() << "NA: Sales" << "<a>Sales</a>";
        // Only the test for blank ignores spaces; the id itself is written with its leading space.
        QTest::newRow("page id kept untrimmed") << " 12" << QString() << "NA: Sales" << "<pid> 12</pid><a>Sales</a>";
        // The blank caption is shown as set but not written, so an address read from this text
        // shows the default caption again.
        QTest::newRow("blank caption not written") << "3" << " " << " " << "<pid>3</pid><a>Sales</a>";
    }
    void captionAndPageIdAsWritten()
    {
        QFETCH(QString, pageId);
        QFETCH(QString, caption);
        QFETCH(QString, data);
        const auto address = NaAddress(QStringLiteral("Sales"), pageId);
        address->SetCaption(caption);
        QTEST(address->GetCaption(), "shown");
        QCOMPARE(address->AsXml(), kDeclaration + QStringLiteral("<addr><k>NA</k><d>%1</d></addr>").arg(data));
    }

    void emptyNameIsStillWritten()
    {
        // The name element stays even when empty, whereas an empty page id or caption leaves no
        // element.
        QCOMPARE(NaAddress(QString())->AsXml(), kDeclaration + QStringLiteral("<addr><k>NA</k><d><a/></d></addr>"));
    }

    // Compare answers for the other address: positive when the other sorts after this one by kind
    // or page id; names compare this one first.
    void compare_data()
    {
        QTest::addColumn<QString>("pageA");
        QTest::addColumn<QString>("nameA");
        QTest::addColumn<QString>("pageB");
        QTest::addColumn<QString>("nameB");
        QTest::addColumn<int>("sign");
        QTest::newRow("page ids 1 and 2") << "1" << "Z" << "2" << "A" << 1;
        QTest::newRow("page ids 2 and 1") << "2" << "A" << "1" << "Z" << -1;
        // With equal page ids the names decide, and the sign runs the other way than for page ids:
        // this one sorting first gives -1.
        QTest::newRow("names A and B") << "1" << "A" << "1" << "B" << -1;
        // 'b' is 0x62 and 'B' is 0x42, so the result is positive; ignoring case would make the two
        // equal.
        QTest::newRow("names b and B (case counts)") << "1" << "b" << "1" << "B" << 1;
        QTest::newRow("equal") << "1" << "A" << "1" << "A" << 0;
    }
    void compare()
    {
        QFETCH(QString, pageA);
        QFETCH(QString, nameA);
        QFETCH(QString, pageB);
        QFETCH(QString, nameB);
        QFETCH(int, sign);
        const auto a = NaAddress(nameA, pageA);
        const auto b = NaAddress(nameB, pageB);
        const int result = a->Compare(*b);
        // Reduces the result to its sign, since the size is not fixed: 5 gives 1 - 0 = 1 and -5
        // gives 0 - 1 = -1.
        QCOMPARE((result > 0) - (result < 0), sign);
        // IsEqual has to agree with Compare, being true just where Compare gives 0.
        QCOMPARE(a->IsEqual(*b), sign == 0);
    }

    void compareAcrossKindsGoesByKind()
    {
        const TOtherAddress other;
        const auto named = NaAddress(QStringLiteral("A"));
        QVERIFY(named->Compare(other) > 0); // "OT" sorts after "NA"
        QVERIFY(other.Compare(*named) < 0);
        QVERIFY(!named->IsEqual(other));
    }

    void cloneIsIndependentAndEqual()
    {
        const auto original = NaAddress(QStringLiteral("Sales"), QStringLiteral("4"));
        original->SetCaption(QStringLiteral("Total"));
        const TZolAddressRef copy = original->Clone();
        QVERIFY(copy->IsEqual(*original));
        QCOMPARE(copy->GetCaption(), QStringLiteral("Total"));
        // Changing the copy must leave the original at page 4.
        copy->SetPageId(QStringLiteral("5"));
        QCOMPARE(original->GetPageId(), QStringLiteral("4"));
    }

    void holderStoresAddressAsText()
    {
        TPersistantZolAddress holder;
        int changes = 0;
        // Captures the counter by reference, so every holder that has this handler counts into the
        // same variable.
        holder.OnChange = [&changes](TPersistantZolAddress*) { ++changes; };
        QCOMPARE(holder.AddressStr(), QString());

        const QString text = kDeclaration + NamedText(QStringLiteral("Sales"));
        holder.SetAddressStr(text);
        QVERIFY(holder.Address());
        // The text given already has the declaration and the written order, so the holder's output
        // can match it exactly.
        QCOMPARE(holder.AddressStr(), text);

        TPersistantZolAddress copy;
        copy.AssignFrom(&holder);
        // The copy gets an equal address in an object of its own, so the two holders do not share
        // one.
        QVERIFY(copy.Address() != holder.Address());
        QVERIFY(copy.Address()->IsEqual(*holder.Address()));
        // An empty text is the way to clear the address.
        copy.SetAddressStr(QString());
        QVERIFY(!copy.Address());
        QCOMPARE(copy.AddressStr(), QString());
        QCOMPARE(changes, 2); // the holder's handler went with the copy

        // An unknown kind leaves the holder without an address; the earlier one for Sales is not
        // kept.
        holder.SetAddressStr(QStringLiteral("<addr><k>ZZ</k></addr>"));
        QVERIFY(!holder.Address());
    }

    void holderPublishesAddressStr()
    {
        TPersistantZolAddress holder;
        // Reaches the text by property name through the class type, not through the holder's own
        // methods, so the name is part of what must stay unchanged.
        const vn::PropInfo* property = holder.ClassType().FindProperty(u"AddressStr");
        QVERIFY(property);
        const QString text = kDeclaration + NamedText(QStringLiteral("Sales"));
        property->setString(holder, text);
        QCOMPARE(property->getString(holder), text);
    }

    void unregisterRemovesEveryFactoryOfTheKind()
    {
        TZolAddressManager manager;
        manager.RegisterFactory(std::make_unique<TNaZolAddressFactory>());
        manager.RegisterFactory(std::make_unique<TOtherFactory>());
        // Registers the kind a second time, with the other kind in between, so that removal has to
        // go on after its first match.
        manager.RegisterFactory(std::make_unique<TNaZolAddressFactory>(QStringLiteral("Second")));
        const QString text = NamedText(QStringLiteral("Sales"));
        // Puts the text into the cache before the kind goes; without this read, the last check on
        // the text would say nothing about the cache.
        QVERIFY(manager.AddressFromXml(text));
        // Two factories fit, at 0 and 2, and the first one is found.
        QCOMPARE(manager.IndexOfFactoryFor(*NaAddress(QString())), 0);

        manager.UnregisterFactory(QStringLiteral("NA"));
        QCOMPARE(manager.GetFactoryCount(), 1);
        QCOMPARE(manager.GetFactory(0)->GetDescription(), QStringLiteral("Other"));
        QVERIFY(!manager.FactoryFor(*NaAddress(QString())));
        // Nor does the cache still answer for the kind that went.
        QVERIFY(!manager.AddressFromXml(text));
        // The other kind still works, and a k element without any d is enough to create an
        // address.
        QVERIFY(manager.AddressFromXml(QStringLiteral("<addr><k>OT</k></addr>")));
    }

    void namedKindRegisteredAtStart()
    {
        const TZolAddressManager& manager = GetZolAddressManager();
        // The lookup needs only an address of the kind, so one with an empty name will do.
        const TZolAddressFactory* factory = manager.FactoryFor(*NaAddress(QString()));
        QVERIFY(factory);
        QCOMPARE(factory->GetDescription(), QStringLiteral("Named addresses"));
        QCOMPARE(factory->CreateAddress()->GetKind(), QStringLiteral("NA"));
    }
};

VN_TEST_CLASS(TstZolAddress);
#include "tst_ZolAddress.moc"
