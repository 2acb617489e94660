/*
 * Exercises run-time property tables on three small classes declared here: a pen, a shape and a
 * box derived from the shape. Each class hands out one function-local static ClassInfo, filled on
 * first use, whose entries bind a property name to getters and setters. The tests find an entry by
 * name, write through it and read back from the object, or compare what the entry reports with
 * what the table declared. Registered classes are state shared by the whole process, so they are
 * taken out again after each test.
 */
#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "platform/Reflect.h"

#include <QTest>

using vn::PropKind;

namespace {

// A small class family with one property of each kind, to check tables, accessors and defaults.
class TPen : public vn::Reflectable
{
    // Declares the StaticClassInfo() defined for this class below. Access is still public after
    // it, as the tests call Width() directly.
    VN_REFLECTABLE
    int Width() const { return m_width; }
    void SetWidth(int w) { m_width = w; }

private:
    // The table declares the same 1 with WithDefault(1). The two are separate literals and have to
    // be changed together.
    int m_width = 1;
};

class TShape : public vn::Reflectable
{
    // Each class in the family needs this line itself, since each has a table of its own.
    VN_REFLECTABLE
    enum Style { stSolid, stDash, stDot };

    QString Name() const { return m_name; }
    void SetName(const QString& v) { m_name = v; }
    int Tag() const { return m_tag; }
    void SetTag(int v) { m_tag = v; }
    Style LineStyle() const { return m_style; }
    void SetLineStyle(Style v) { m_style = v; }

private:
    QString m_name;
    // Zero, yet a fresh object does not count as holding a default Tag, because the table declares
    // none for it.
    int m_tag = 0;
    // Value 0, which is also the declared default; the LineStyle row of defaultsAndStoredRule
    // depends on the two agreeing.
    Style m_style = stSolid;
};

class TBox : public TShape
{
    VN_REFLECTABLE
    qint64 Big() const { return m_big; }
    void SetBig(qint64 v) { m_big = v; }
    double Ratio() const { return m_ratio; }
    void SetRatio(double v) { m_ratio = v; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool v) { m_visible = v; }
    quint32 Sides() const { return m_sides; }
    void SetSides(quint32 v) { m_sides = v; }
    char16_t Mark() const { return m_mark; }
    void SetMark(char16_t v) { m_mark = v; }
    QString OnClick() const { return m_onClick; }
    void SetOnClick(const QString& v) { m_onClick = v; }
    const QByteArray& Data() const { return m_data; }
    void SetData(const QByteArray& v) { m_data = v; }
    double Created() const { return m_created; }
    void SetCreated(double v) { m_created = v; }
    QVariant Extra() const { return m_extra; }
    void SetExtra(const QVariant& v) { m_extra = v; }
    // A borrowed pointer: the box keeps ownership and deletes the pen with itself.
    TPen* Pen() const { return m_pen.get(); }
    // Computed from Name() on each call and backed by no field, so there is nothing for a setter
    // to change.
    QString Caption() const { return QStringLiteral("Box ") + Name(); }
    // Public because a test reads box.items.back() directly. The vector holds owning pointers, so
    // a pen keeps its address when the vector grows.
    std::vector<std::unique_ptr<TPen>> items;

private:
    qint64 m_big = 0;
    double m_ratio = 0;
    // Starts as true to agree with WithDefault(1). It also decides whether Tag is stored, so a
    // fresh box has Tag stored.
    bool m_visible = true;
    quint32 m_sides = 0;
    char16_t m_mark = u'x';
    QString m_onClick;
    QByteArray m_data;
    double m_created = 0;
    QVariant m_extra;
    // There is no setter for it, so the pen has to exist from construction for Pen() to give a
    // usable pointer.
    std::unique_ptr<TPen> m_pen = std::make_unique<TPen>();
};

const vn::ClassInfo& TPen::StaticClassInfo()
{
    // A local static is initialized once, even if several threads arrive together. The lambda
    // completes the table before anyone can see it, and since there is one object for the class,
    // tests can compare ClassInfo by address.
    static const vn::ClassInfo info = [] {
        // The null parent makes this the root of its own table; the factory is what lets a pen be
        // built from its class information.
        vn::ClassInfo c("TPen", nullptr, vn::MakeFactory<TPen>());
        c.Add(vn::MakeProperty("Width", PropKind::Integer, &TPen::Width, &TPen::SetWidth)).WithDefault(1);
        return c;
    }();
    return info;
}

const vn::ClassInfo& TShape::StaticClassInfo()
{
    // Abstract: no factory.
    static const vn::ClassInfo info = [] {
        // With an empty factory, Create() raises EArgumentError, as registryCreatesByName checks.
        vn::ClassInfo c("TShape", nullptr, {}, "Shapes");
        c.Add(vn::MakeProperty("Name", PropKind::String, &TShape::Name, &TShape::SetName));
        c.Add(vn::MakeProperty("Tag", PropKind::Integer, &TShape::Tag, &TShape::SetTag));
        // The names follow the order of the enumerators, because a name's position is its value:
        // stDash is 1 and stDot is 2.
        c.Add(vn::MakeProperty("LineStyle", PropKind::Enumeration, &TShape::LineStyle, &TShape::SetLineStyle))
            .WithNames({"stSolid", "stDash", "stDot"})
            .WithDefault(stSolid)
            .WithOrdType(vn::OrdType::UByte);
        return c;
    }();
    return info;
}

const vn::ClassInfo& TBox::StaticClassInfo()
{
    static const vn::ClassInfo info = [] {
        // Asking for the shape's table here completes it before the box's entries are added,
        // whichever class is asked for first.
        vn::ClassInfo c("TBox", &TShape::StaticClassInfo(), vn::MakeFactory<TBox>(), "Shapes");
        c.Add(vn::MakeProperty("Big", PropKind::Int64, &TBox::Big, &TBox::SetBig));
        c.Add(vn::MakeProperty("Ratio", PropKind::Float, &TBox::Ratio, &TBox::SetRatio))
            .WithFloatType(vn::FloatType::Extended);
        // The default is given as an ordinal, 1 for true, since a boolean is read and written
        // through the same ordinal accessors as an integer.
        c.Add(vn::MakeProperty("Visible", PropKind::Boolean, &TBox::Visible, &TBox::SetVisible))
            .WithDefault(1);
        // Each name stands for one bit, lowest first, so 0b1010 has bits 1 and 3 set: sdTop and
        // sdBottom. The empty set is 0.
        c.Add(vn::MakeProperty("Sides", PropKind::Set, &TBox::Sides, &TBox::SetSides))
            .WithNames({"sdLeft", "sdTop", "sdRight", "sdBottom"})
            .WithDefault(0);
        // A char16_t needs 16 bits; the 0x263A written in accessorsReachTheObject would not fit in
        // a byte.
        c.Add(vn::MakeProperty("Mark", PropKind::Char, &TBox::Mark, &TBox::SetMark))
            .WithOrdType(vn::OrdType::UWord);
        c.Add(vn::MakeProperty("OnClick", PropKind::Method, &TBox::OnClick, &TBox::SetOnClick));
        c.Add(vn::MakeProperty("Data", PropKind::Binary, &TBox::Data, &TBox::SetData));
        // The field is a plain double. That it holds a date is known from the table alone.
        c.Add(vn::MakeProperty("Created", PropKind::DateTime, &TBox::Created, &TBox::SetCreated))
            .WithDateTimeType(vn::DateTimeType::Date);
        c.Add(vn::MakeProperty("Extra", PropKind::Variant, &TBox::Extra, &TBox::SetExtra));
        // Takes a getter and the pen's class but no setter: the sub-object is changed in place and
        // not exchanged.
        c.Add(vn::MakeObjectProperty("Pen", &TBox::Pen, TPen::StaticClassInfo()));
        c.Add(vn::MakeProperty("Caption", PropKind::String, &TBox::Caption, nullptr));
        // The accessors come in the order count, item, add, clear. They are given the base type
        // and cast down without a check, so the object passed in must be a TBox.
        c.Add(vn::MakeCollectionProperty(
            "Items", TPen::StaticClassInfo(),
            {[](const vn::Reflectable& o) { return int(static_cast<const TBox&>(o).items.size()); },
             [](const vn::Reflectable& o, int i) -> vn::Reflectable* {
                 // at() raises std::out_of_range for a bad index. A negative one becomes a huge
                 // unsigned number and is caught the same way.
                 return static_cast<const TBox&>(o).items.at(i).get();
             },
             [](vn::Reflectable& o) -> vn::Reflectable* {
                 auto& items = static_cast<TBox&>(o).items;
                 // The pen joins the vector before its pointer is returned, so the box owns it and
                 // the caller must not delete it.
                 items.push_back(std::make_unique<TPen>());
                 return items.back().get();
             },
             [](vn::Reflectable& o) { static_cast<TBox&>(o).items.clear(); }}));
        // Redeclared with a stored rule: written only while the box is visible.
        c.Add(vn::MakeProperty("Tag", PropKind::Integer, &TBox::Tag, &TBox::SetTag))
            .WithStored([](const vn::Reflectable& o) { return static_cast<const TBox&>(o).Visible(); });
        return c;
    }();
    return info;
}

// Reduces the entries to their names in table order, so that one comparison checks both content
// and order.
QStringList Names(const std::vector<const vn::PropInfo*>& props)
{
    QStringList names;
    for (const vn::PropInfo* p : props)
        names << p->name;
    return names;
}

} // namespace

class TstReflect : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // Qt Test calls cleanup() after each test function and data row. Only
        // registryCreatesByName registers anything, so these calls also run for classes that are
        // not registered.
        vn::UnregisterClass(TBox::StaticClassInfo());
        vn::UnregisterClass(TPen::StaticClassInfo());
    }

    void tableIncludesAncestorsFirstAndRedeclarationsInPlace()
    {
        const vn::ClassInfo& box = TBox::StaticClassInfo();
        // Tag stays second although the box adds it last: a redeclaration takes the place of the
        // inherited entry instead of adding another.
        QCOMPARE(Names(box.Properties()),
                 QStringList({"Name", "Tag", "LineStyle", "Big", "Ratio", "Visible", "Sides", "Mark",
                              "OnClick", "Data", "Created", "Extra", "Pen", "Caption", "Items"}));
        // The box's Tag has the rule and the shape's has none, so redeclaring changed the box's
        // table alone. The odd spellings check that lookup ignores case.
        QVERIFY(box.FindProperty(u"tag")->stored);
        QVERIFY(!TShape::StaticClassInfo().FindProperty(u"TAG")->stored);
        QVERIFY(box.FindProperty(u"linestyle"));
        QVERIFY(!box.FindProperty(u"Nothing"));
        QVERIFY(box.InheritsFrom(TShape::StaticClassInfo()));
        QVERIFY(!TShape::StaticClassInfo().InheritsFrom(box));
        TBox obj;
        QVERIFY(obj.InheritsFrom(TShape::StaticClassInfo()));
        QCOMPARE(obj.ClassName(), QStringLiteral("TBox"));
        QCOMPARE(box.UnitName(), QStringLiteral("Shapes"));
    }

    void accessorsReachTheObject()
    {
        const vn::ClassInfo& cls = TBox::StaticClassInfo();
        TBox box;
        cls.FindProperty(u"Name")->setString(box, "A<b>");
        cls.FindProperty(u"LineStyle")->setOrd(box, 2);
        // Bit 40 lies outside 32 bits, so the value would be lost if it passed through an int on
        // its way to the field.
        cls.FindProperty(u"Big")->setOrd(box, Q_INT64_C(1) << 40);
        cls.FindProperty(u"Ratio")->setFloat(box, 0.25);
        cls.FindProperty(u"Visible")->setOrd(box, 0);
        cls.FindProperty(u"Sides")->setOrd(box, 0b1010);
        cls.FindProperty(u"Mark")->setOrd(box, 0x263A);
        // The explicit length is needed: read as a C string, the literal would end at its leading
        // zero byte.
        cls.FindProperty(u"Data")->setBytes(box, QByteArray("\0\1", 2));
        cls.FindProperty(u"Extra")->setVariant(box, QVariant(7));
        QCOMPARE(box.Name(), QStringLiteral("A<b>"));
        QCOMPARE(box.LineStyle(), TShape::stDot);
        QCOMPARE(cls.FindProperty(u"Big")->getOrd(box), Q_INT64_C(1) << 40);
        QCOMPARE(cls.FindProperty(u"Ratio")->getFloat(box), 0.25);
        QCOMPARE(box.Visible(), false);
        QCOMPARE(box.Sides(), 0b1010u);
        QCOMPARE(box.Mark(), u'\x263A');
        QCOMPARE(cls.FindProperty(u"Data")->getBytes(box).size(), 2);
        QCOMPARE(cls.FindProperty(u"Extra")->getVariant(box).toInt(), 7);
        QCOMPARE(cls.FindProperty(u"Caption")->getString(box), QStringLiteral("Box A<b>"));
        QVERIFY(cls.FindProperty(u"Caption")->IsReadOnly());
        QCOMPARE(cls.FindProperty(u"Pen")->getObject(box), box.Pen());

        const vn::CollectionAccess& items = cls.FindProperty(u"Items")->collection;
        // C++17 evaluates the function part of a call before its arguments, so add() has run when
        // back() is taken, and back() is the new pen. Reading 3 from item 0 then shows that add,
        // item and the vector agree.
        items.add(box)->ClassType().FindProperty(u"Width")->setOrd(*box.items.back(), 3);
        QCOMPARE(items.count(box), 1);
        QCOMPARE(static_cast<TPen*>(items.item(box, 0))->Width(), 3);
        items.clear(box);
        QCOMPARE(items.count(box), 0);
    }

    void defaultsAndStoredRule_data()
    {
        // Ordinal kinds need a declared default: Tag and Big hold 0 and still do not count.
        // Floats, dates, texts, bytes, variants and collections count when zero or empty, with
        // nothing declared.
        QTest::addColumn<QString>("prop");
        QTest::addColumn<bool>("isDefaultFresh");
        QTest::newRow("enum equal to declared default") << "LineStyle" << true;
        QTest::newRow("integer without declared default") << "Tag" << false;
        QTest::newRow("int64 without declared default") << "Big" << false;
        QTest::newRow("boolean default true") << "Visible" << true;
        QTest::newRow("empty set") << "Sides" << true;
        QTest::newRow("float zero") << "Ratio" << true;
        QTest::newRow("date zero") << "Created" << true;
        QTest::newRow("empty string") << "Name" << true;
        QTest::newRow("empty method") << "OnClick" << true;
        QTest::newRow("empty binary") << "Data" << true;
        QTest::newRow("unset variant") << "Extra" << true;
        QTest::newRow("empty collection") << "Items" << true;
        QTest::newRow("sub-object never default") << "Pen" << false;
    }
    void defaultsAndStoredRule()
    {
        QFETCH(QString, prop);
        QFETCH(bool, isDefaultFresh);
        TBox fresh;
        const vn::PropInfo* p = TBox::StaticClassInfo().FindProperty(prop);
        // Ends the test on a misspelt row, before the pointer is used.
        QVERIFY(p);
        QCOMPARE(p->IsDefaultValue(fresh), isDefaultFresh);
    }

    void storedRuleFollowsTheObject()
    {
        TBox box;
        const vn::PropInfo* tag = TBox::StaticClassInfo().FindProperty(u"Tag");
        // The rule is asked anew for the object passed in, so the same entry gives another answer
        // once the box is hidden. Name has no rule and remains stored.
        QVERIFY(tag->IsStored(box));
        box.SetVisible(false);
        QVERIFY(!tag->IsStored(box));
        QVERIFY(TBox::StaticClassInfo().FindProperty(u"Name")->IsStored(box));
    }

    void enumNames()
    {
        const vn::ClassInfo& cls = TBox::StaticClassInfo();
        const vn::PropInfo* style = cls.FindProperty(u"LineStyle");
        QCOMPARE(style->EnumName(1), QStringLiteral("stDash"));
        // Three names give indexes 0 to 2; 3 and -1 lie just outside at either end.
        QVERIFY(style->EnumName(3).isEmpty());
        QVERIFY(style->EnumName(-1).isEmpty());
        QCOMPARE(style->EnumValue(u"STDOT"), std::optional<qint64>(2));
        // An unknown name gives an empty optional, which keeps it apart from a name whose value is
        // 0.
        QVERIFY(!style->EnumValue(u"stWavy"));
        const vn::PropInfo* visible = cls.FindProperty(u"Visible");
        QCOMPARE(visible->EnumName(1), QStringLiteral("True"));
        QCOMPARE(visible->EnumValue(u"false"), std::optional<qint64>(0));
        // For a set the argument is a bit position, so 3 means the fourth name and not the mask
        // 0b0011.
        QCOMPARE(cls.FindProperty(u"Sides")->EnumName(3), QStringLiteral("sdBottom"));
    }

    void registryCreatesByName()
    {
        QVERIFY(!vn::FindClass(u"TBox"));
        vn::RegisterClass(TBox::StaticClassInfo());
        vn::RegisterClass(TBox::StaticClassInfo()); // again: no effect
        vn::RegisterClass(TPen::StaticClassInfo());
        // Two, as the repeated registration added nothing. The count covers the whole registry, so
        // another class registered in this process would change it.
        QCOMPARE(vn::RegisteredClasses().size(), size_t(2));
        QCOMPARE(vn::FindClass(u"tbox"), &TBox::StaticClassInfo());
        std::unique_ptr<vn::Reflectable> obj = vn::CreateObject(u"TBox");
        QVERIFY(obj);
        QCOMPARE(&obj->ClassType(), &TBox::StaticClassInfo());
        QVERIFY(dynamic_cast<TBox*>(obj.get()));
        QVERIFY(!vn::CreateObject(u"TNothing"));

        // Another class under a taken name is refused.
        static const vn::ClassInfo impostor("TBOX", nullptr, vn::MakeFactory<TPen>());
        // TBOX and TBox differ in case alone, which is enough for a clash. It is refused because
        // it is a different ClassInfo object, unlike the repeat above.
        QVERIFY_THROWS_EXCEPTION(EArgumentError, vn::RegisterClass(impostor));
        QVERIFY_THROWS_EXCEPTION(EArgumentError, TShape::StaticClassInfo().Create());
    }
};

VN_TEST_CLASS(TstReflect);
#include "tst_Reflect.moc"
