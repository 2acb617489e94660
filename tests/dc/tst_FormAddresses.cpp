/*
 * Exercises form addresses from parsing to value lookup. Element factories turn XML into DC or FE
 * addresses, the address manager reads the data form of both kinds back from text, and a loop
 * iterator walks form instances or rows and fills in-loop addresses that the root then resolves to
 * numbers. The value and loop tests share a fixture with known amounts, so expected keys and
 * values can be worked out by hand. The test environment is built before each test and dropped
 * after it, and the local fixtures live and die inside that span. The last test drives the two
 * address edit frames.
 */
#include "FeModuleTestSupport.h"

#include "framework/SeStartup.h"
#include "dc/DcAddress.h"
#include "dc/DcDataProviderItem.h"
#include "dc/DcZolAddress.h"
#include "dc/FeAddress.h"
#include "dc/FeFieldProcedures.h"
#include "dc/FeLoopIterator.h"
#include "dc/FePage.h"
#include "dc/ui/DcZolAddressFrame.h"
#include "dc/ui/FeZolAddressFrame.h"
#include "dc/ui/FrameworkDcUiLibrary.h"
#include "dc/ui/ZolAddressRadioGroup.h"
#include "framework/legacy/LegacyDate.h"
#include "dc/FeZolAddress.h"
#include "System/Data/LoopIteratorStack.h"
#include "System/Data/ProviderDefaultList.h"
#include "System/Data/ZolAddressDefault.h"
#include "System/Data/ZolExprEval.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace fetest;

namespace {

// Form FEM with instances 1, 3 and 4 holding 100, 250.5 and 30 in number 9 of page 1, and two
// rows in the endless group of page 2 of instance 3.
struct InstancesFixture
{
    InstancesFixture() : app(NewModuleApp())
    {
        // The root has to be selected before the module is fetched and made current. root and
        // module are plain pointers that the fixture does not delete; they are reached through
        // app, so use them only while the fixture lives.
        root = dynamic_cast<ModuleRoot*>(app->OpenNewRoot());
        SelectRootById(root->RootId());
        module = dynamic_cast<TModule*>(root->EnsureModule(kModule));
        root->SetCurrentModule(module);
        // Amounts are chosen so that instance order 1, 3, 4 differs from amount order: ascending
        // by amount gives 4, 1, 3 (30, 100, 250.5). A sort that did nothing would therefore be
        // noticed.
        for (const auto& [instance, amount] : {std::pair(1, 100.0), std::pair(3, 250.5), std::pair(4, 30.0)}) {
            root->FindOrCreateForm(QStringLiteral("FEM"), instance);
            module->SetNumber(1, instance, false, amount, 9);
        }
        // A cell of an endless field is addressed by merging the row into the field reference, so
        // 10 | RowToFieldRef(1) is row 1 of field 10. Rows count from 1 here.
        module->SetNumber(2, 3, false, 11, 10 | RowToFieldRef(1));
        module->SetNumber(2, 3, false, 22, 10 | RowToFieldRef(2));
    }
    std::unique_ptr<dctest::TestBaseApp> app;
    ModuleRoot* root = nullptr;
    TModule* module = nullptr;
};

// Builds an address on form FEM and leaves the row mode and page id as the constructor set them.
// Tests that need an in-loop row or another page id set these afterwards. With instance -1 and
// page 0 the result serves as an instance loop.
std::shared_ptr<TFeZolAddress> FeAddress(int page, int instance, int field, std::uint8_t instanceMode = zpmFixed)
{
    auto address = std::make_shared<TFeZolAddress>();
    address->SetForm(QStringLiteral("FEM"));
    address->SetPage(page);
    address->SetInstance(instance);
    address->SetInstanceMode(instanceMode);
    address->SetField(field);
    return address;
}

// Runs the iterator to its end and collects the keys in visiting order. Eof is asked before the
// first key is read, so an empty loop gives an empty list. The iterator is left at its end; a
// second run needs something that restarts it, such as a new sort.
QStringList Keys(TFeLoopIterator& loop)
{
    QStringList keys;
    for (bool end = loop.Eof(); !end; loop.Next(), end = loop.Eof())
        keys << loop.CurrentKey();
    return keys;
}

// The caller owns the document and has to keep it while using its elements. A temporary is enough
// when the element is consumed within the same full expression.
std::unique_ptr<vn::XmlDocument> ElementDocument(const QString& text)
{
    auto document = std::make_unique<vn::XmlDocument>();
    document->LoadString(text);
    return document;
}

} // namespace

class TstFormAddresses : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and each data row, and cleanup after it, so
    // settings made in one row do not reach the next.
    void init() { m_env = std::make_unique<ModuleEnvironment>(); }
    void cleanup() { m_env.reset(); }

    // Row 0 and row -1 both read as -1, no row. Row 3 stays 3 for display and becomes 2 for the
    // engine, which counts from 0. The third row also shows that the use-instance text is case
    // sensitive: "True" does not count as true.
    void dcElementParts_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("useInstance");
        QTest::addColumn<int>("shownRow");
        QTest::addColumn<int>("engineRow");
        QTest::addColumn<bool>("uses");
        QTest::newRow("row 0") << "0" << "true" << -1 << -1 << true;
        QTest::newRow("row -1") << "-1" << "false" << -1 << -1 << false;
        QTest::newRow("row 3") << "3" << "True" << 3 << 2 << false;
    }
    void dcElementParts()
    {
        QFETCH(QString, row);
        QFETCH(QString, useInstance);
        const auto document = ElementDocument(
            QStringLiteral("<a kind=\"DC\"><x><root>4</root></x><form>K0042</form><page>sid3</page><instance>2</instance>"
                           "<use-instance>%1</use-instance><row>%2</row><attribute>12</attribute><field>F12</field>"
                           "<is-endless-field>true</is-endless-field></a>")
                .arg(useInstance, row));
        // The element carries both a page and a root below x, and a field marked endless. The
        // address must pick up root 4 from the nested element.
        std::unique_ptr<TBaseAddress> address = TDcAddressFactory().CreateFromElement(document->DocumentElement());
        auto* dc = dynamic_cast<TDCAddress*>(address.get());
        QVERIFY(dc);
        QCOMPARE(dc->Root(), 4);
        QFETCH(int, shownRow);
        QFETCH(int, engineRow);
        QFETCH(bool, uses);
        QCOMPARE(dc->GetRow(), shownRow);
        QCOMPARE(dc->EngineRow(), engineRow);
        QCOMPARE(dc->GetUseInstance(), uses);
        QCOMPARE(dc->FirstRow(), 0);
        QVERIFY(dc->IsValid());
        // A factory answers null for an element of the other kind instead of throwing, which lets
        // a list of factories be tried in turn.
        QVERIFY(!TFeAddressFactory().CreateFromElement(document->DocumentElement()));
    }

    void feElementParts()
    {
        // The application's layers register their factories, DC first.
        auto app = NewModuleApp();
        const auto document = ElementDocument(QStringLiteral(
            "<a kind=\"FE\"><moduleno>65</moduleno><pageno>1</pageno><multno>65539</multno><fieldno>65541</fieldno>"
            "<use-mult>true</use-mult><row>0</row></a>"));
        // The large numbers check that only the low 16 bits are kept: 65541 is 65536 + 5 and gives
        // field 5, 65539 is 65536 + 3 and gives instance 3. Module number 65 is the character code
        // of 'A', and row 0 becomes -1.
        std::unique_ptr<TBaseAddress> address = RegAddressFactories().CreateFromElement(document->DocumentElement());
        auto* fe = dynamic_cast<TFEAddress*>(address.get());
        QVERIFY(fe);
        QCOMPARE(fe->Module(), QChar(u'A'));
        QCOMPARE(fe->FieldNo(), 5u);
        QCOMPARE(fe->GetRow(), -1);
        QCOMPARE(fe->GetInstance(), 3);
        QVERIFY(fe->GetUseInstance());

        // Module 300 is refused with an exception rather than cut down to a byte, unlike the
        // instance and field numbers above. Leaving out the page, instance and field elements is
        // an error too.
        const auto wide = ElementDocument(QStringLiteral(
            "<a kind=\"FE\"><moduleno>300</moduleno><pageno>1</pageno><multno>1</multno><fieldno>1</fieldno>"
            "<use-mult>true</use-mult><row>0</row></a>"));
        QVERIFY_THROWS_EXCEPTION(Exception, TFeAddressFactory().CreateFromElement(wide->DocumentElement()));
        const auto missing = ElementDocument(QStringLiteral("<a kind=\"FE\"><moduleno>65</moduleno></a>"));
        QVERIFY_THROWS_EXCEPTION(Exception, TFeAddressFactory().CreateFromElement(missing->DocumentElement()));
    }

    void feFieldValues()
    {
        InstancesFixture fixture;
        fixture.module->SetNumber(1, 1, false, 2.75, 9);
        fixture.module->SetNumber(1, 1, false, 1, 1);
        TFEAddress number;
        // Init takes the module letter, the page, a flag, the field and last the instance. This
        // one is field 9 on page 1 of instance 1, which the lines above have just changed from 100
        // to 2.75.
        number.Init(kLetter, 1, true, 9, 1);
        QVERIFY(number.IsNumber());
        QVERIFY(number.HasValue());
        QCOMPARE(number.AsFloat(), 2.75);
        // FirstRow tells the two field types apart: -1 for a plain field, 1 for an endless one.
        // The DC address in the test above starts at 0 instead.
        QCOMPARE(number.FirstRow(), -1);
        QCOMPARE(number.InstanceList(), std::vector<int>({1, 3, 4}));
        TFEAddress endless;
        endless.Init(kLetter, 2, true, 10, 3);
        QVERIFY(endless.IsEndless());
        // Rows 1 and 2 were filled by the fixture, hence first row 1 and a count of 2.
        QCOMPARE(endless.FirstRow(), 1);
        QCOMPARE(endless.RowCount(), 2);
        TFEAddress other;
        // Nothing was stored on page 3, so the instance list is empty and the value reads as 0.0
        // without an exception.
        other.Init(kLetter, 3, true, 1, 1);
        QCOMPARE(other.InstanceList(), std::vector<int>());
        QCOMPARE(other.AsFloat(), 0.0);
        // The module made current for a test is given back.
        QCOMPARE(CurrentModuleLetterOf(-1), kLetter);
    }

    void macroDates_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("text");
        // %C is the century and %Y the two-digit year, so %C%Y turns 2024 into "20" and "24". Day
        // and month are padded to two digits.
        QTest::newRow("leap day") << "%D.%M.%C%Y" << 2024 << 2 << 29 << "29.02.2024";
        QTest::newRow("leading zeros") << "%D.%M.%C%Y" << 2021 << 3 << 7 << "07.03.2021";
        // An unknown mark such as %X and a lone percent sign at the end are copied unchanged,
        // while %Y still turns 2005 into "05".
        QTest::newRow("other marks stay") << "%Y/%X %" << 2005 << 1 << 1 << "05/%X %";
    }
    void macroDates()
    {
        QFETCH(QString, format);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QString, text);
        QCOMPARE(FormatMacroDate(format, year, month, day), text);
        // The parser accepts a month without a leading zero. A text with a part missing gives a
        // date whose year is 0 rather than an exception, so callers have to test for it. Neither
        // check depends on the data row.
        const TLegacyDate dashed = ParseDashDate(QStringLiteral("2024-2-29"));
        QCOMPARE(dashed.Day, std::uint16_t(29));
        QCOMPARE(ParseDashDate(QStringLiteral("2024-2")).Year, std::uint16_t(0));
    }

    void dcDataChildren()
    {
        TDcZolAddress fresh;
        // Writing, parsing and writing again must give the same text, so no part of a fresh
        // address gets lost on the way. The next check pins the exact text, including element
        // order, since stored addresses are compared with it as strings here.
        QCOMPARE(fresh.AsXml(), AddressXmlText(ElementDocument(fresh.AsXml())->DocumentElement()));
        QCOMPARE(fresh.AsXml(), QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><addr><k>DC</k><d><f/>"
                                               "<lt>N</lt><p>1</p><i>D</i><vs>F</vs><fd>1</fd><r>N</r></d></addr>"));
        // Working on a clone keeps fresh unchanged, which the Compare further down relies on.
        auto loop = std::dynamic_pointer_cast<TDcZolAddress>(fresh.Clone());
        loop->SetForm(QStringLiteral("R0001"));
        loop->SetPage(2);
        loop->SetField(5);
        loop->SetLoopKind(zlkInstances);
        QCOMPARE(loop->GetCaption(), QStringLiteral("DC loop=\"I\", form=\"R0001\", page=\"2\", fld=\"5\""));
        QString part;
        // Alias 0 is the form name. An index past the last alias returns false and also clears the
        // output, so the earlier "R0001" does not linger in part.
        QVERIFY(loop->GetInstanceAlias(0, part));
        QCOMPARE(part, QStringLiteral("R0001"));
        QVERIFY(!loop->GetInstanceAlias(1, part));
        QCOMPARE(part, QString());
        QVERIFY(fresh.Compare(*loop) != 0);

        // Read back through the manager, the address compares equal.
        TZolAddressRef read = GetZolAddressManager().AddressFromXml(loop->AsXml());
        QVERIFY(read && read->IsEqual(*loop));

        // Without an i element the instance text is empty but its mode is fixed, while the number
        // in r gives a fixed row 4. The attribute falls back to "value". Asking for the instance
        // as a number then throws, because there is no number in the text.
        TZolAddressRef noInstance = GetZolAddressManager().AddressFromXml(
            QStringLiteral("<addr><k>DC</k><d><f>K1</f><p>2</p><fd>3</fd><r>4</r></d></addr>"));
        auto* dc = dynamic_cast<TDcZolAddress*>(noInstance->GetObject());
        QCOMPARE(dc->InstanceText(), QString());
        QCOMPARE(dc->InstanceMode(), std::uint8_t(zpmFixed));
        QCOMPARE(dc->RowMode(), std::uint8_t(zpmFixed));
        QCOMPARE(dc->Row(), 4);
        QCOMPARE(dc->FieldAttribute(), QStringLiteral("value"));
        QVERIFY_THROWS_EXCEPTION(Exception, dc->GetInstance());
        QCOMPARE(dc->GetCaption(), QStringLiteral("DC form=\"K1\", page=\"2\", inst=\"\", fld=\"3\", row=\"4\", attr=\"value\""));
    }

    void feDataChildren()
    {
        // The unknown loop letter X is read as no loop instead of being refused. L for the
        // instance means in-loop, and the absent row element leaves a fixed row of -1.
        TZolAddressRef read = GetZolAddressManager().AddressFromXml(
            QStringLiteral("<addr><k>FE</k><d><f>FEM</f><lt>X</lt><p>2</p><i>L</i><fd>10</fd></d></addr>"));
        auto* fe = dynamic_cast<TFeZolAddress*>(read->GetObject());
        QVERIFY(fe);
        QCOMPARE(fe->LoopKind(), std::uint8_t(zlkNone));
        QCOMPARE(fe->InstanceMode(), std::uint8_t(zpmInLoop));
        QCOMPARE(fe->RowMode(), std::uint8_t(zpmFixed));
        QCOMPARE(fe->Row(), -1);
        // An in-loop instance is shown by its letter L in the caption, where a fixed one would
        // show its number.
        QCOMPARE(fe->GetCaption(), QStringLiteral("FE form=\"FEM\", page=\"2\", inst=\"L\", fld=\"10\", row=\"-1\""));
        TZolAddressRef again = GetZolAddressManager().AddressFromXml(read->AsXml());
        QVERIFY(again->IsEqual(*read));
    }

    void instanceLoopWithSortAndFilter()
    {
        InstancesFixture fixture;
        auto loopAddress = FeAddress(0, -1, 9);
        // Page 0 with instance -1 makes the iterator choose the instance loop by itself; no loop
        // kind is set on the address.
        TFeLoopIterator loop(fixture.root, loopAddress);
        QCOMPARE(loop.LoopMode(), std::uint8_t(zlkInstances));
        QCOMPARE(Keys(loop), QStringList({"1", "3", "4"}));

        // The sort reads the amount of the position being evaluated through an in-loop address.
        auto amount = FeAddress(1, 0, 9, zpmInLoop);
        TZolExprEval sort(QStringLiteral("GetIntegerData('amount')"));
        // The evaluator calls back for each position. Apply writes the loop's current instance
        // into the address and makes it fixed, so it must work on a clone: applied to amount
        // itself, the first position would stick and later ones would read the same instance.
        sort.SetOnGetIntegerData([&](const QString&, int) {
            auto copy = std::dynamic_pointer_cast<TFeZolAddress>(amount->Clone());
            loop.Apply(copy);
            return int(fixture.root->ValueAsFloat(nullptr, nullptr, copy));
        });
        // The callback returns whole numbers, 100, 250 and 30 for instances 1, 3 and 4, so
        // decreasing order is 3, 1, 4.
        loop.SetSort(&sort, dpsoDecreasing);
        QCOMPARE(Keys(loop), QStringList({"3", "1", "4"}));
        // A new sort after the run starts again from the first position.
        loop.SetSort(&sort, dpsoIncreasing);
        QCOMPARE(Keys(loop), QStringList({"4", "1", "3"}));

        // The expression 1 yields a number, not a truth value, and no position passes the filter.
        // The loop is then at its end at once.
        TZolExprEval number(QStringLiteral("1"));
        loop.SetFilter(&number);
        QVERIFY(loop.Eof());
    }

    void applyFillsOnlyItsOwnLoop()
    {
        InstancesFixture fixture;
        TFeLoopIterator loop(fixture.root, FeAddress(0, -1, 9));
        QVERIFY(!loop.Eof());
        loop.Next(); // instance 3
        auto inLoop = FeAddress(1, 0, 9, zpmInLoop);
        auto fixed = FeAddress(1, 4, 9, zpmFixed);
        auto otherPage = FeAddress(1, 0, 9, zpmInLoop);
        otherPage->SetPageId(QStringLiteral("p2"));
        auto dc = std::make_shared<TDcZolAddress>();
        dc->SetForm(QStringLiteral("FEM"));
        dc->SetInstanceMode(zpmInLoop);
        // One loop is applied to four addresses, and only the first qualifies. The second already
        // has a fixed instance, the third has another page id, and the fourth is of the DC kind;
        // these must come out as they went in.
        for (const TZolAddressRef& address : std::initializer_list<TZolAddressRef>{inLoop, fixed, otherPage, dc})
            loop.Apply(address);
        QCOMPARE(inLoop->Instance(), 3);
        QCOMPARE(inLoop->InstanceMode(), std::uint8_t(zpmFixed));
        QCOMPARE(fixed->Instance(), 4);
        QCOMPARE(otherPage->InstanceMode(), std::uint8_t(zpmInLoop));
        QCOMPARE(dc->InstanceText(), QStringLiteral("-1"));
        // Once filled, the address needs no loop any more: the root reads instance 3 directly,
        // without an iterator stack.
        QCOMPARE(fixture.root->ValueAsFloat(nullptr, nullptr, inLoop), 250.5);
    }

    void rowLoopOverAnEndlessField()
    {
        InstancesFixture fixture;
        // Field 10 on page 2 is endless, which is what makes the iterator choose rows although the
        // instance is a fixed 3.
        auto rows = FeAddress(2, 3, 10);
        TFeLoopIterator loop(fixture.root, rows);
        QCOMPARE(loop.LoopMode(), std::uint8_t(zlkRows));
        QCOMPARE(rows->RowMode(), std::uint8_t(zpmDefault));
        auto cell = FeAddress(2, 3, 10);
        cell->SetRowMode(zpmInLoop);
        TLoopIteratorStack stack;
        auto shared = std::make_shared<TFeLoopIterator>(fixture.root, rows);
        // With the iterator on the stack, the root fills the in-loop row itself while reading, so
        // no call to Apply is needed here. Stack and test share the iterator, so each Next moves
        // what the root sees.
        stack.Push(shared);
        QStringList values;
        for (bool end = shared->Eof(); !end; shared->Next(), end = shared->Eof()) {
            // Each step reads through a new clone, so cell stays in-loop whatever the read does to
            // the copy.
            auto copy = std::dynamic_pointer_cast<TFeZolAddress>(cell->Clone());
            values << QString::number(fixture.root->ValueAsFloat(&stack, nullptr, copy));
        }
        QCOMPARE(values, QStringList({"11", "22"}));
        // A plain field is no row loop.
        QCOMPARE(TFeLoopIterator(fixture.root, FeAddress(1, 3, 9)).LoopMode(), std::uint8_t(zlkNone));
    }

    void feRootValues()
    {
        InstancesFixture fixture;
        fixture.module->SetNumber(1, 1, false, 2.5, 9);
        auto number = FeAddress(1, 1, 9);
        QVERIFY(fixture.root->HandlesAddressKind(QStringLiteral("FE")));
        QVERIFY(fixture.root->HandlesAddressKind(QStringLiteral("DC")));
        QCOMPARE(fixture.root->ValueType(nullptr, nullptr, number), int(dvtFloat));
        // The stored 2.5 comes back as 2, not rounded up to 3. Stack and defaults may both be null
        // when the address is fully fixed.
        QCOMPARE(fixture.root->ValueAsInteger(nullptr, nullptr, number), 2);
        QVERIFY(fixture.root->AnythingIn(nullptr, nullptr, false, number));
        // A form instance the root does not hold answers empty.
        QCOMPARE(fixture.root->ValueAsFloat(nullptr, nullptr, FeAddress(1, 2, 9)), 0.0);
        // The default instance comes from the page's defaults.
        TProviderDefaultList defaults(QString(), QStringLiteral("FE"));
        defaults.SetDefault(QStringLiteral("instance"), QStringLiteral("4"));
        auto byDefault = FeAddress(1, -1, 9, zpmDefault);
        // The address asks for the default instance, so the text "4" from the list is used and
        // gives 30. The next check passes the same list with a fixed instance 3, which must win
        // over the default.
        QCOMPARE(fixture.root->ValueAsFloat(nullptr, &defaults, byDefault), 30.0);
        QCOMPARE(fixture.root->ValueAsFloat(nullptr, &defaults, FeAddress(1, 3, 9)), 250.5);
    }

    void addressDefaults()
    {
        TZolAddressDefault store;
        // Mind the argument order: the value comes before the name here, while the provider's own
        // list above takes the name first. Setting the same name twice replaces the value, so 7 is
        // what remains.
        store.SetDefault(QString(), QStringLiteral("DC"), QStringLiteral("1"), QStringLiteral("instance"));
        store.SetDefault(QString(), QStringLiteral("DC"), QStringLiteral("7"), QStringLiteral("instance"));
        QCOMPARE(store.GetDefault(QString(), QStringLiteral("DC"), QStringLiteral("instance")), QStringLiteral("7"));
        QVERIFY(store.HasDefault(QString(), QStringLiteral("DC"), QStringLiteral("instance")));
        // Lookup is exact: another page id finds nothing, and the lower-case kind "dc" gives null.
        // GetDefault answers a missing entry with an empty string.
        QVERIFY(!store.HasDefault(QStringLiteral("p"), QStringLiteral("DC"), QStringLiteral("instance")));
        QVERIFY(!store.FindDefaults(QString(), QStringLiteral("dc")));
        QCOMPARE(store.GetDefault(QString(), QStringLiteral("FE"), QStringLiteral("instance")), QString());

        auto set = std::make_shared<TDcZolAddress>();
        set->SetInstance(2);
        set->SetInstanceMode(zpmFixed);
        auto unset = std::make_shared<TDcZolAddress>();
        // Preparing fills only what is still open. The address with fixed instance 2 keeps it, and
        // the untouched one receives 7 and becomes fixed, so preparing it again with other
        // defaults should not be relied on to change it.
        for (const auto& address : {set, unset})
            PrepareFormZolAddress(nullptr, store.FindDefaults(QString(), QStringLiteral("DC")), address);
        QCOMPARE(set->GetInstance(), 2);
        QCOMPARE(unset->GetInstance(), 7);
        QCOMPARE(unset->InstanceMode(), std::uint8_t(zpmFixed));
    }

    void framesEditBothKinds()
    {
        // The frames have to be registered before a factory is asked for one. owner is declared
        // before the widget pointers, so the frames are deleted first and owner does not delete
        // them again.
        RegisterFrameworkDcUi();
        QWidget owner;
        std::unique_ptr<QWidget> dcWidget(GetZolAddressManager().GetFactory(
            GetZolAddressManager().IndexOfFactoryFor(TDcZolAddress()))->CreateEditFrame(&owner));
        auto* dc = dynamic_cast<TDcZolAddressFrame*>(dcWidget.get());
        QVERIFY(dc);
        auto attribute = std::make_shared<TDcZolAddress>();
        attribute->SetForm(QStringLiteral("K0042"));
        attribute->SetSelects(1);
        attribute->SetAttribute(QStringLiteral("Caption"));
        attribute->SetInstanceText(QStringLiteral("2"));
        attribute->SetInstanceMode(zpmFixed);
        // The second argument of SetAddress chooses between a plain address (false) and a loop
        // address (true). An attribute address disables the field input, and the fixed instance
        // keeps its input enabled.
        dc->SetAddress(attribute, false);
        QVERIFY(dc->AttributeRadioButton()->isChecked());
        QVERIFY(!dc->FieldEdit()->isEnabled());
        QVERIFY(dc->InstanceEdit()->isEnabled());
        QVERIFY(dc->GetAddress()->IsEqual(*attribute));
        // A null address resets the frame for a new loop. Its radio group starts at index 1, which
        // is read back below as a row loop.
        dc->SetAddress(nullptr, true);
        QCOMPARE(dc->LoopAddressTypeRadioGroup()->ItemIndex(), 1);
        QVERIFY(!dc->AttributeRadioButton()->isEnabled());
        // Blanks around the form name are trimmed, and a page that is not a number becomes -1
        // instead of raising an error.
        dc->FormEdit()->setText(QStringLiteral(" K0042 "));
        dc->PageEdit()->setText(QStringLiteral("x"));
        // The frame makes a new address each time it is asked: the test holds the one it reads.
        const TZolAddressRef typed = dc->GetAddress();
        auto* loop = dynamic_cast<TDcZolAddress*>(typed->GetObject());
        QCOMPARE(loop->LoopKind(), std::uint8_t(zlkRows));
        QCOMPARE(loop->Form(), QStringLiteral("K0042"));
        QCOMPARE(loop->Page(), -1);

        std::unique_ptr<QWidget> feWidget(GetZolAddressManager().GetFactory(
            GetZolAddressManager().IndexOfFactoryFor(TFeZolAddress()))->CreateEditFrame(&owner));
        auto* fe = dynamic_cast<TFeZolAddressFrame*>(feWidget.get());
        QVERIFY(fe);
        auto field = FeAddress(2, 3, 10);
        field->SetRowMode(zpmInLoop);
        fe->SetAddress(field, false);
        // Inputs follow the modes: the fixed instance can be typed, while the in-loop row has
        // nothing to type and is disabled.
        QVERIFY(fe->InstanceEdit()->isEnabled());
        QVERIFY(!fe->RowEdit()->isEnabled());
        QVERIFY(fe->GetAddress()->IsEqual(*field));
        // A frame refuses an address of the other kind with a cast exception; it does not convert
        // it.
        QVERIFY_THROWS_EXCEPTION(EInvalidCast, fe->SetAddress(attribute, false));
        UnregisterFrameworkDcUi();
    }

private:
    std::unique_ptr<ModuleEnvironment> m_env;
};

// The test class with Q_OBJECT is declared in this source file, so the moc output has to be
// included here, after the class.
VN_TEST_CLASS(TstFormAddresses);
#include "tst_FormAddresses.moc"
