/*
 * Builds small reflectable classes and runs them through the component stream: text is parsed to a
 * tree, ReadNew turns the tree into objects, and ComponentWriter turns the objects back into a
 * tree or into binary. Each test class publishes a static ClassInfo that ties property names to
 * getters, setters and defaults, and the reader and writer work through that table. The panel
 * class also implements IStreamComponent, which supplies its name, its child components and one
 * property outside the table. The panel's ClassInfo has to be registered before a test reads text,
 * because the reader finds the class by the name in the stream.
 */
#include "common/TestSupport.h"
#include "platform/ComponentStreamObjects.h"

#include <QTest>

using namespace vn;

namespace {

class TTestFont : public Reflectable
{
    VN_REFLECTABLE
    QString Name() const { return m_name; }
    void SetName(const QString& v) { m_name = v; }
    int Size() const { return m_size; }
    void SetSize(int v) { m_size = v; }

private:
    QString m_name = "Arial";
    int m_size = 8;
};

// The table is a function-local static, so the lambda runs once, on the first call. The default
// given for Size must stay equal to the initial value of m_size: a value equal to the default is
// left out of the stream, and a new object then supplies it from its initializer.
const ClassInfo& TTestFont::StaticClassInfo()
{
    static const ClassInfo info = [] {
        ClassInfo c("TTestFont", nullptr, MakeFactory<TTestFont>());
        c.Add(MakeProperty("Name", PropKind::String, &TTestFont::Name, &TTestFont::SetName));
        c.Add(MakeProperty("Size", PropKind::Integer, &TTestFont::Size, &TTestFont::SetSize)).WithDefault(8);
        return c;
    }();
    return info;
}

class TTestColumn : public Reflectable
{
    VN_REFLECTABLE
    int Width() const { return m_width; }
    void SetWidth(int v) { m_width = v; }
    QString Title() const { return m_title; }
    void SetTitle(const QString& v) { m_title = v; }

private:
    int m_width = 64;
    QString m_title;
};

// Width carries the default 64, the same number as the m_width initializer, so a column item
// without a Width line reads back as 64. Title has no default here, yet an empty title is still
// left out when written.
const ClassInfo& TTestColumn::StaticClassInfo()
{
    static const ClassInfo info = [] {
        ClassInfo c("TTestColumn", nullptr, MakeFactory<TTestColumn>());
        c.Add(MakeProperty("Width", PropKind::Integer, &TTestColumn::Width, &TTestColumn::SetWidth)).WithDefault(64);
        c.Add(MakeProperty("Title", PropKind::String, &TTestColumn::Title, &TTestColumn::SetTitle));
        return c;
    }();
    return info;
}

// A component with a property of every kind, a sub-object, a collection, a defined property and
// child components.
class TTestPanel : public Reflectable, public IStreamComponent
{
    VN_REFLECTABLE
#define VN_FIELD(Type, Name, Init)                                                                                     \
    Type Name() const { return m_##Name; }                                                                             \
    void Set##Name(Type v) { m_##Name = v; }                                                                           \
    Type m_##Name = Init;
    VN_FIELD(int, Tag, 0)
    VN_FIELD(qint64, Big, 0)
    VN_FIELD(double, Amount, 0)
    VN_FIELD(float, Ratio, 0)
    VN_FIELD(double, Price, 0)
    VN_FIELD(double, When, 0)
    VN_FIELD(QString, Caption, QString())
    VN_FIELD(int, Accel, 0)
    VN_FIELD(bool, Enabled, true)
    VN_FIELD(int, Align, 0)
    VN_FIELD(int, Anchors, 3)
    VN_FIELD(QString, OnClick, QString())
    VN_FIELD(QByteArray, Data, QByteArray())
#undef VN_FIELD
    TTestFont* Font() const { return m_font.get(); }
    TTestPanel* Partner() const { return m_partner; }
    void SetPartner(TTestPanel* partner) { m_partner = partner; }

    QString ComponentName() const override { return m_name; }
    void SetComponentName(const QString& v) override { m_name = v; }
    // Adds the extra text as a one-element list, and only when there is some, so a panel without
    // it writes no Extra entry.
    void WriteDefinedProperties(std::vector<StreamProperty>& out) const override
    {
        if (!m_extra.isEmpty())
            out.push_back({"Extra", StreamValue::ListOf({StreamValue::Str(m_extra)})});
    }
    // Returning false tells the reader that the name was not consumed here. The stored form is the
    // one-element list that WriteDefinedProperties produces, so the text is taken from element 0.
    bool ReadDefinedProperty(const QString& name, const StreamValue& value) override
    {
        if (name != "Extra")
            return false;
        m_extra = value.List.at(0).ToString();
        return true;
    }
    // The pointers are borrowed: the panel keeps ownership, and they are valid only as long as
    // m_children holds the objects.
    std::vector<const Reflectable*> StreamChildren() const override
    {
        std::vector<const Reflectable*> out;
        for (const auto& c : m_children)
            out.push_back(c.get());
        return out;
    }
    // Takes ownership and hands back a plain pointer for further filling. That pointer survives
    // later additions, because growing the vector moves the unique_ptrs and not the objects they
    // own.
    Reflectable* AddStreamChild(std::unique_ptr<Reflectable> child) override
    {
        m_children.push_back(std::move(child));
        return m_children.back().get();
    }

    QString m_name;
    QString m_extra;
    // Not owned. It points at another component and is set through the Partner property.
    TTestPanel* m_partner = nullptr;
    // Created with the panel and exposed by a getter without a setter, so reading Font.Name or
    // Font.Size changes this object in place.
    std::unique_ptr<TTestFont> m_font = std::make_unique<TTestFont>();
    std::vector<std::unique_ptr<TTestColumn>> m_columns;
    std::vector<std::unique_ptr<Reflectable>> m_children;
};

// The order of the Add calls is the order in which properties are written, and kPanelText lists
// them in the same order. Moving or inserting a property here therefore means changing that text
// too. The defaults repeat the initializers of the VN_FIELD members.
const ClassInfo& TTestPanel::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TTestPanel;
        ClassInfo c("TTestPanel", nullptr, MakeFactory<T>());
        c.Add(MakeProperty("Tag", PropKind::Integer, &T::Tag, &T::SetTag)).WithDefault(0);
        c.Add(MakeProperty("Big", PropKind::Int64, &T::Big, &T::SetBig)).WithDefault(0);
        c.Add(MakeProperty("Amount", PropKind::Float, &T::Amount, &T::SetAmount)).WithFloatType(FloatType::Extended);
        c.Add(MakeProperty("Ratio", PropKind::Float, &T::Ratio, &T::SetRatio)).WithFloatType(FloatType::Single);
        c.Add(MakeProperty("Price", PropKind::Float, &T::Price, &T::SetPrice)).WithFloatType(FloatType::Currency);
        c.Add(MakeProperty("When", PropKind::DateTime, &T::When, &T::SetWhen));
        c.Add(MakeProperty("Caption", PropKind::String, &T::Caption, &T::SetCaption));
        c.Add(MakeProperty("Accel", PropKind::Char, &T::Accel, &T::SetAccel)).WithDefault(0);
        // Defaults are given as integers, so true is 1.
        c.Add(MakeProperty("Enabled", PropKind::Boolean, &T::Enabled, &T::SetEnabled)).WithDefault(1);
        // A value is the index of its name in this list: alNone is 0, alTop is 1 and alClient is
        // 2. Reordering the names changes what a stored number means.
        c.Add(MakeProperty("Align", PropKind::Enumeration, &T::Align, &T::SetAlign))
            .WithNames({"alNone", "alTop", "alClient"})
            .WithDefault(0);
        // Each name stands for one bit by its position: akLeft is 1, akTop is 2 and akRight is 4.
        // The default 3 is thus akLeft with akTop, and [akLeft, akRight] is 1 + 4 = 5.
        c.Add(MakeProperty("Anchors", PropKind::Set, &T::Anchors, &T::SetAnchors))
            .WithNames({"akLeft", "akTop", "akRight"})
            .WithDefault(3);
        c.Add(MakeProperty("OnClick", PropKind::Method, &T::OnClick, &T::SetOnClick));
        c.Add(MakeProperty("Data", PropKind::Binary, &T::Data, &T::SetData));
        c.Add(MakeObjectProperty("Font", &T::Font, TTestFont::StaticClassInfo()));
        c.Add(MakeComponentProperty("Partner", &T::Partner, &T::SetPartner));
        // The collection is reached through four callbacks that cast the generic object back to
        // the panel, so they may only be called with a TTestPanel.
        CollectionAccess columns;
        columns.count = [](const Reflectable& o) { return int(static_cast<const T&>(o).m_columns.size()); };
        columns.item = [](const Reflectable& o, int i) -> Reflectable* {
            return static_cast<const T&>(o).m_columns.at(size_t(i)).get();
        };
        // Appends a column with its initial values and returns it so that the item's properties
        // can be set on it. The panel stays the owner.
        columns.add = [](Reflectable& o) -> Reflectable* {
            auto& cols = static_cast<T&>(o).m_columns;
            cols.push_back(std::make_unique<TTestColumn>());
            return cols.back().get();
        };
        columns.clear = [](Reflectable& o) { static_cast<T&>(o).m_columns.clear(); };
        c.Add(MakeCollectionProperty("Columns", TTestColumn::StaticClassInfo(), columns));
        return c;
    }();
    return info;
}

// Serves both as input and as the expected output, so it has to match the writer's form exactly:
// CRLF line ends, indentation, number of decimals, property order, and no entry for a value equal
// to its default. The second column is an empty item because its width is 64 and its title is
// empty. Inner shows what remains of an untouched panel: Font.Name and an empty Columns.
const QString kPanelText = QStringLiteral(
    "object Main: TTestPanel\r\n"
    "  Tag = 7\r\n"
    "  Big = 5000000000\r\n"
    "  Amount = 1.250000000000000000\r\n"
    "  Ratio = 0.5s\r\n"
    "  Price = 19.99c\r\n"
    "  When = 45000.250000000000000000d\r\n"
    "  Caption = 'Balance '#8211' group'\r\n"
    "  Accel = 'K'\r\n"
    "  Enabled = False\r\n"
    "  Align = alClient\r\n"
    "  Anchors = [akLeft, akRight]\r\n"
    "  OnClick = PanelClick\r\n"
    "  Data = {\r\n"
    "    0102FF}\r\n"
    "  Font.Name = 'Courier New'\r\n"
    "  Font.Size = 10\r\n"
    "  Columns = <\r\n"
    "    item\r\n"
    "      Width = 20\r\n"
    "      Title = 'A'\r\n"
    "    end\r\n"
    "    item\r\n"
    "    end>\r\n"
    "  Extra = (\r\n"
    "    'kept')\r\n"
    "  object Inner: TTestPanel\r\n"
    "    Font.Name = 'Arial'\r\n"
    "    Columns = <>\r\n"
    "  end\r\n"
    "end\r\n");

} // namespace

class TstComponentStreamObjects : public QObject
{
    Q_OBJECT
private slots:
    // Registration lets ReadNew find the class named in the text. The font and column classes need
    // none, since the panel creates those objects itself.
    void initTestCase() { RegisterClass(TTestPanel::StaticClassInfo()); }
    void cleanupTestCase() { UnregisterClass(TTestPanel::StaticClassInfo()); }

    // Goes from text to objects, then through binary to a second set of objects, and back to text.
    // Comparing the final text with the input covers the properties that are not checked one by
    // one.
    void everyKindRoundTripsThroughObjects()
    {
        ComponentReader reader;
        std::unique_ptr<Reflectable> first = reader.ReadNew(ReadComponentText(kPanelText));
        auto* panel = dynamic_cast<TTestPanel*>(first.get());
        QVERIFY(panel);
        QCOMPARE(panel->Price(), 19.99);
        // akLeft (1) plus akRight (4).
        QCOMPARE(panel->Anchors(), 5);
        QCOMPARE(panel->Font()->Name(), QString("Courier New"));
        QCOMPARE(panel->m_columns.size(), size_t(2));
        // The second item has no Width line, so the column keeps its initial 64.
        QCOMPARE(panel->m_columns[1]->Width(), 64);
        QCOMPARE(panel->m_children.size(), size_t(1));

        const QByteArray binary = ComponentWriter().WriteBinary(*panel);
        std::unique_ptr<Reflectable> second = reader.ReadNew(ReadComponentBinary(binary));
        const QString back = WriteComponentText(ComponentWriter().Write(*second));
        QCOMPARE(back, kPanelText);
    }

    void defaultsAreNotWritten()
    {
        TTestPanel panel;
        const StreamObject tree = ComponentWriter().Write(panel);
        QStringList names;
        for (const auto& p : tree.Properties)
            names << p.Name;
        // Font.Name appears although the font is untouched, because that property has no
        // registered default and "Arial" is not empty. Font.Size equals its default 8 and is left
        // out. Columns is written even when it has no items.
        QCOMPARE(names, (QStringList{"Font.Name", "Columns"}));
        // An empty set differs from the default 3, so it must be written, with an empty list of
        // names. Leaving it out would bring back akLeft and akTop on reading.
        panel.SetAnchors(0);
        panel.SetEnabled(false);
        QCOMPARE(ComponentWriter().Write(panel).FindProperty("Anchors")->Value.Items, QStringList());
        QVERIFY(ComponentWriter().Write(panel).FindProperty("Enabled"));
    }

    // Stored as value x 10000: a half at the fourth decimal goes to the even neighbour.
    void currencyPropertyHalvesGoToEven()
    {
        TTestPanel panel;
        // 0.03125 x 10000 = 312.5, which lies between 312 and 313 and goes to the even 312. Below,
        // -937.5 goes to -938.
        panel.SetPrice(0.03125);
        QCOMPARE(ComponentWriter().Write(panel).FindProperty("Price")->Value.Int, qint64(312));
        panel.SetPrice(-0.09375);
        QCOMPARE(ComponentWriter().Write(panel).FindProperty("Price")->Value.Int, qint64(-938));
    }

    void olderNamesMap()
    {
        ComponentReader reader;
        // The mapping applies at each level of the tree: the root and the nested object both carry
        // the old class name. The property mapping is tied to a class, here the panel's.
        reader.MapClassName("TGammelPanel", TTestPanel::StaticClassInfo());
        reader.MapPropertyName(TTestPanel::StaticClassInfo(), "Tekst", "Caption");
        std::unique_ptr<Reflectable> object = reader.ReadNew(
            ReadComponentText("object A: TGammelPanel\n Tekst = 'x'\n object B: TGammelPanel\n end\nend"));
        auto* panel = dynamic_cast<TTestPanel*>(object.get());
        QVERIFY(panel);
        QCOMPARE(panel->Caption(), QString("x"));
        // The object reports its real class name, not the one used in the stream.
        QCOMPARE(panel->m_children.at(0)->ClassName(), QString("TTestPanel"));
    }

    // The messages are matched as substrings, so a row may give just the part it cares about. The
    // first two rows also pin the "Class.Property" prefix.
    void readErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown property") << "object A: TTestPanel\n Nope = 1\nend"
                                          << "Error reading TTestPanel.Nope: Property Nope does not exist";
        QTest::newRow("wrong value kind") << "object A: TTestPanel\n Tag = 'x'\nend"
                                          << "Error reading TTestPanel.Tag: Invalid property value";
        QTest::newRow("unknown enum name") << "object A: TTestPanel\n Align = alBottom\nend"
                                           << "Invalid property value";
        QTest::newRow("unknown set element") << "object A: TTestPanel\n Anchors = [akFoo]\nend"
                                             << "Invalid property value";
        // The unknown class sits on a nested object, so the failure has to travel out of the
        // child's reading to the caller of ReadNew.
        QTest::newRow("unknown class") << "object A: TTestPanel\n object B: TNothing\n end\nend"
                                       << "Class TNothing not found";
    }
    void readErrors()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            ComponentReader().ReadNew(ReadComponentText(text));
            // Reached only when nothing was thrown, which means the bad text was read without
            // complaint.
            QFAIL("accepted");
        } catch (const EReadError& e) {
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
        }
    }

    // A reference to a component read later in the same stream is set once everything is read;
    // a name that is not there leaves it unset.
    void referencesResolveByNameAfterReading()
    {
        // First refers to "second" before that component has been read and in another letter case
        // than its name "Second". This covers both the late lookup and the case-insensitive match.
        const QString text = QStringLiteral("object Page: TTestPanel\n"
                                            "  object First: TTestPanel\n    Partner = second\n  end\n"
                                            "  object Second: TTestPanel\n    Partner = Missing\n  end\n"
                                            "end");
        auto root = ComponentReader().ReadNew(ReadComponentText(text));
        auto& page = static_cast<TTestPanel&>(*root);
        auto* first = static_cast<TTestPanel*>(page.m_children.at(0).get());
        auto* second = static_cast<TTestPanel*>(page.m_children.at(1).get());
        QCOMPARE(first->Partner(), second);
        QVERIFY(!second->Partner());

        const StreamObject written = ComponentWriter().Write(page);
        // The writer takes the name from the component pointed at, so the reference comes out as
        // "Second" and not in the spelling that was read. An unset reference writes nothing, so
        // the name "Missing" is not kept.
        QCOMPARE(written.Children.at(0).FindProperty("Partner")->Value, StreamValue::Identifier("Second"));
        QVERIFY(!written.Children.at(1).FindProperty("Partner"));
    }

    void unknownPropertyHook()
    {
        ComponentReader reader;
        QString seen;
        // Returning true marks the property as dealt with, and reading goes on. Without the hook
        // an unknown name ends in an EReadError, as the first row of readErrors_data shows.
        reader.OnUnknownProperty = [&](Reflectable&, const StreamProperty& p) {
            seen = p.Name;
            return true;
        };
        reader.ReadNew(ReadComponentText("object A: TTestPanel\n Old = 1\nend"));
        QCOMPARE(seen, QString("Old"));
    }
};

VN_TEST_CLASS(TstComponentStreamObjects);
#include "tst_ComponentStreamObjects.moc"
