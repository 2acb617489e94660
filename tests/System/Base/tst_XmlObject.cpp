/*
 * Checks the mapping between TXmlObject trees and XML text: names, value formats, omitted values,
 * escaping, class lookup, nesting and tree edits. The small classes declared first describe their
 * properties in a vn::ClassInfo, and initTestCase() registers those that the reader has to find by
 * tag. GoldenTree() builds a tree and kGolden holds its text; several tests save, load or copy the
 * tree and compare with that text. UseLocale() changes settings of the whole process, which
 * cleanup() puts back after each test.
 */
#include "common/TestSupport.h"
#include "System/Base/XmlObject.h"
#include "platform/FormatSettings.h"
#include "platform/Lcid.h"

#include <QBuffer>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>

using vn::PropKind;

namespace {

// A child class with one string property; tag "KindsChild".
class TKindsChildXml : public TXmlObject
{
    // Declares the StaticClassInfo() that is defined further down; a class without that definition
    // would not link.
    VN_REFLECTABLE
    QString Label() const { return m_label; }
    void SetLabel(const QString& v) { m_label = v; }

private:
    QString m_label;
};

// No properties; tag "Row-Item"; accepts no children.
class TRow_Item : public TXmlObject
{
    // Makes NewChild() on a row raise an EXmlException, which refusedChildAndBadDocuments() relies
    // on.
    VN_REFLECTABLE
    bool CanContain(const TXmlObject&) const override { return false; }
};

// One property of every kind the mapper knows.
class TKindsXml : public TXmlObject
{
    VN_REFLECTABLE
    enum Kind { kdNone, kdRate, kdGroup };

    // Starts as true to match the declared default of 1, so a fresh object leaves Active out. With
    // another start value defaultsAreOmitted() would see an extra attribute.
    bool active = true;
    // The fields at, created and day hold days since 1899-12-30 with the time of day as the
    // fraction. What is written of them, date, time or both, depends on the property and not on
    // the field.
    double amount = 0, at = 0, created = 0, day = 0, rate = 0;
    qint64 big = 0;
    int count = 0, value = 0;
    // An unsigned 32-bit field, so a set with all bits on is 0xFFFFFFFF here although its text is
    // -1.
    quint32 flags = 0;
    Kind kind = kdNone;
    char16_t letter = 0;
    // onChange belongs to a property of kind Method, whose value is neither written nor copied by
    // Assign().
    QString name, fileVersion, onChange;
    QVariant extra;

// Makes a getter and setter pair for a field, since MakeProperty() takes pointers to member
// functions. The macro is undefined again after its last use.
#define VN_FIELD(T, Get, Set, field) \
    T Get() const { return field; }  \
    void Set(T v) { field = v; }
    VN_FIELD(bool, Active, SetActive, active)
    VN_FIELD(double, Amount, SetAmount, amount)
    VN_FIELD(double, At, SetAt, at)
    VN_FIELD(double, Created, SetCreated, created)
    VN_FIELD(double, Day, SetDay, day)
    VN_FIELD(double, Rate, SetRate, rate)
    VN_FIELD(qint64, Big, SetBig, big)
    VN_FIELD(int, Count, SetCount, count)
    VN_FIELD(int, Value, SetValue, value)
    VN_FIELD(quint32, Flags, SetFlags, flags)
    VN_FIELD(Kind, KindValue, SetKindValue, kind)
    VN_FIELD(char16_t, Letter, SetLetter, letter)
    VN_FIELD(QString, Name, SetName, name)
    VN_FIELD(QString, FileVersion, SetFileVersion, fileVersion)
    VN_FIELD(QString, OnChange, SetOnChange, onChange)
    VN_FIELD(QVariant, Extra, SetExtra, extra)
#undef VN_FIELD
    TKindsChildXml* Sub() const { return nullptr; }
};

// Records the elements it does not know.
class TRecorderXml : public TKindsXml
{
    // Takes over the properties of TKindsXml through the parent given in its class info, so it
    // reads the same attributes.
    VN_REFLECTABLE
    QStringList unknown;
    // Called with the outermost unknown element. What lies inside that element is not reported
    // separately.
    void UnknownElement(const vn::XmlNode& node) override { unknown << node.Name(); }
};

// Two classes with the same tag in different units, and a parent in each unit.
class TItemAXml : public TXmlObject
{
    // Shares the tag "Item" with TItemBXml, so the tag alone cannot decide the class and the unit
    // of the reading object has to.
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Item"); }
};
class TItemBXml : public TXmlObject
{
    VN_REFLECTABLE
    QString DefaultTagName() const override { return QStringLiteral("Item"); }
};
class TBoxBXml : public TXmlObject
{
    // Has no members of its own; it serves as a parent that belongs to unit TestXmlB.
    VN_REFLECTABLE
};
class TBoxCXml : public TXmlObject
{
    // Stands for a parent whose unit, TestXmlC, has no registered class.
    VN_REFLECTABLE
};

// Class info for a class without properties of its own. The static belongs to one instantiation,
// so there is one object per T, and name and unit count at the first call only. Tests compare
// class infos by address, which requires that repeated calls return the same object.
template <class T>
const vn::ClassInfo& Plain(const char* name, const char* unit)
{
    static const vn::ClassInfo info(name, &TXmlObject::StaticClassInfo(), vn::MakeFactory<T>(), unit);
    return info;
}

} // namespace

// The unit names carry the lookup test: TestXmlA and TestXmlB each have a class with the tag
// "Item", while TestXmlC has just TBoxCXml.
const vn::ClassInfo& TRow_Item::StaticClassInfo() { return Plain<TRow_Item>("TRow_Item", "TestXmlA"); }
const vn::ClassInfo& TItemAXml::StaticClassInfo() { return Plain<TItemAXml>("TItemAXml", "TestXmlA"); }
const vn::ClassInfo& TItemBXml::StaticClassInfo() { return Plain<TItemBXml>("TItemBXml", "TestXmlB"); }
const vn::ClassInfo& TBoxBXml::StaticClassInfo() { return Plain<TBoxBXml>("TBoxBXml", "TestXmlB"); }
const vn::ClassInfo& TBoxCXml::StaticClassInfo() { return Plain<TBoxCXml>("TBoxCXml", "TestXmlC"); }

const vn::ClassInfo& TKindsChildXml::StaticClassInfo()
{
    // The lambda runs once, at the first call, so the properties are added a single time and later
    // calls return the finished object.
    static const vn::ClassInfo info = [] {
        vn::ClassInfo c("TKindsChildXml", &TXmlObject::StaticClassInfo(), vn::MakeFactory<TKindsChildXml>(),
                        "TestXmlA");
        c.Add(vn::MakeProperty("Label", PropKind::String, &TKindsChildXml::Label, &TKindsChildXml::SetLabel));
        return c;
    }();
    return info;
}

// Describes one property for each kind, with differing defaults and types. An integer without
// WithDefault() is written even at 0, as Big and Value_ show, while Count with a default of 0 is
// left out at 0. The names are turned into attribute names: "file_version" becomes "file-version"
// and "Value_" becomes "Value".
const vn::ClassInfo& TKindsXml::StaticClassInfo()
{
    using K = TKindsXml;
    static const vn::ClassInfo info = [] {
        vn::ClassInfo c("TKindsXml", &TXmlObject::StaticClassInfo(), vn::MakeFactory<K>(), "TestXmlA");
        // Declared out of order: the written order is that of the names.
        c.Add(vn::MakeProperty("Value_", PropKind::Integer, &K::Value, &K::SetValue));
        c.Add(vn::MakeProperty("Name", PropKind::String, &K::Name, &K::SetName));
        // The default is given as a number, so true is 1.
        c.Add(vn::MakeProperty("Active", PropKind::Boolean, &K::Active, &K::SetActive)).WithDefault(1);
        c.Add(vn::MakeProperty("Amount", PropKind::Float, &K::Amount, &K::SetAmount));
        // Limits the text to the time of day: a value read from "2020-01-02T10:00:00" is written
        // as "10:00:00".
        c.Add(vn::MakeProperty("At", PropKind::DateTime, &K::At, &K::SetAt)).WithDateTimeType(vn::DateTimeType::Time);
        c.Add(vn::MakeProperty("Big", PropKind::Int64, &K::Big, &K::SetBig));
        c.Add(vn::MakeProperty("Count", PropKind::Integer, &K::Count, &K::SetCount)).WithDefault(0);
        c.Add(vn::MakeProperty("Created", PropKind::DateTime, &K::Created, &K::SetCreated));
        c.Add(vn::MakeProperty("Day", PropKind::DateTime, &K::Day, &K::SetDay)).WithDateTimeType(vn::DateTimeType::Date);
        c.Add(vn::MakeProperty("Extra", PropKind::Variant, &K::Extra, &K::SetExtra));
        c.Add(vn::MakeProperty("file_version", PropKind::String, &K::FileVersion, &K::SetFileVersion));
        c.Add(vn::MakeProperty("Flags", PropKind::Set, &K::Flags, &K::SetFlags))
            .WithNames({"fA", "fB", "fC"})
            .WithDefault(0);
        // The names stand in the order of the enum, as the value picks the name: kdGroup is 2 and
        // gives the third one. Inserting a value in the enum means inserting its name at the same
        // place.
        c.Add(vn::MakeProperty("Kind", PropKind::Enumeration, &K::KindValue, &K::SetKindValue))
            .WithNames({"kdNone", "kdRate", "kdGroup"})
            .WithDefault(kdNone);
        // A character is written as its code in hex, so u'A' with code 65 becomes "0x41".
        c.Add(vn::MakeProperty("Letter", PropKind::Char, &K::Letter, &K::SetLetter))
            .WithOrdType(vn::OrdType::UWord)
            .WithDefault(0);
        c.Add(vn::MakeProperty("OnChange", PropKind::Method, &K::OnChange, &K::SetOnChange));
        // The Currency type does not round the text to a few decimals: 1.5e-7 is written as
        // "1.5E-7".
        c.Add(vn::MakeProperty("Rate", PropKind::Float, &K::Rate, &K::SetRate)).WithFloatType(vn::FloatType::Currency);
        // Has a getter and no setter, and the getter gives null. The property leaves no trace in
        // the written text.
        c.Add(vn::MakeObjectProperty("Sub", &K::Sub, TKindsChildXml::StaticClassInfo()));
        return c;
    }();
    return info;
}

const vn::ClassInfo& TRecorderXml::StaticClassInfo()
{
    // Naming TKindsXml as the parent brings in its properties; with TXmlObject as parent the
    // attribute Name would be unknown to a recorder.
    static const vn::ClassInfo info("TRecorderXml", &TKindsXml::StaticClassInfo(), vn::MakeFactory<TRecorderXml>(),
                                    "TestXmlA");
    return info;
}

namespace {

// Date and time as days since 1899-12-30. For 13:45:30 on that very day the date part is 0 and the
// time is 49530 seconds of 86400, about 0.573. Use it for that day and later: before it a date
// with a time counts the fraction away from zero, as -1.25 in datesToTextIgnoreTheLocale().
double Dt(int y, int m, int d, int hh = 0, int nn = 0, int ss = 0)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d))) + ((hh * 60 + nn) * 60 + ss) / 86400.0;
}

// The documented layout of a tree with every property kind.
const QString kGolden = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
    "<!-- made by test -->\r\n"
    "<Kinds Active=\"False\" Amount=\"-1234.5\" At=\"13:45:30\" Big=\"1099511627776\" Count=\"3\""
    " Created=\"2021-03-04T05:06:07\" Day=\"2020-02-29\" Extra=\"v\" file-version=\"2.1\" Flags=\"5\""
    " Kind=\"kdGroup\" Letter=\"0x41\" Name=\"A &amp; B\" Rate=\"1.5E-7\" Value=\"0\">\r\n"
    "  Root text\r\n"
    "  <KindsChild>only text</KindsChild>\r\n"
    "  <!-- second -->\r\n"
    "  <KindsChild Label=\"empty\" />\r\n"
    "  <KindsChild>\r\n"
    "    <Row-Item />\r\n"
    "  </KindsChild>\r\n"
    "</Kinds>\r\n");

// Builds the tree whose text is kGolden, so a change here needs the same change there. Value is
// left at 0 on purpose of the layout, which shows it as written without a declared default. The
// children belong to the root, and the caller owns the root alone.
std::unique_ptr<TKindsXml> GoldenTree()
{
    auto root = std::make_unique<TKindsXml>();
    root->SetActive(false);
    root->SetAmount(-1234.5);
    // Day 0 with a time, the form in which a time of day without a date is kept.
    root->SetAt(Dt(1899, 12, 30, 13, 45, 30));
    // 2 to the power of 40 is 1099511627776, too large for 32 bits. The 64-bit constant is needed,
    // as shifting a plain int that far is undefined.
    root->SetBig(Q_INT64_C(1) << 40);
    root->SetCount(3);
    root->SetCreated(Dt(2021, 3, 4, 5, 6, 7));
    root->SetDay(Dt(2020, 2, 29));
    root->SetExtra(QStringLiteral("v"));
    root->SetFileVersion(QStringLiteral("2.1"));
    root->SetFlags(5);
    root->SetKindValue(TKindsXml::kdGroup);
    root->SetLetter(u'A');
    root->SetName(QStringLiteral("A & B"));
    // Set so that the comparison with kGolden fails if a method name is ever written.
    root->SetOnChange(QStringLiteral("HandlerNotWritten"));
    root->SetRate(1.5e-7);
    root->SetComment(QStringLiteral("made by test"));
    root->SetText(QStringLiteral("Root text"));
    // The three children cover three layouts: text alone stays on one line with its tags, an
    // element without content closes itself, and one with a child spreads over several lines.
    root->NewChild<TKindsChildXml>()->SetText(QStringLiteral("only text"));
    TKindsChildXml* second = root->NewChild<TKindsChildXml>();
    second->SetLabel(QStringLiteral("empty"));
    // A child's comment is written on a line of its own before the child's tag.
    second->SetComment(QStringLiteral("second"));
    root->NewChild<TKindsChildXml>()->NewChild<TRow_Item>();
    return root;
}

// Puts the process into a locale: Qt's default, the C library's and the program's format
// settings (with "." as time separator and "," as decimal separator for the Norwegian row).
void UseLocale(const QString& name)
{
    // Environment, C library, Qt and the program's format settings each hold their own locale, so
    // a conversion that leans on any of them can show itself.
    qputenv("LC_ALL", name.toLatin1());
    std::setlocale(LC_ALL, name.toLatin1().constData()); // may be missing on the machine
    // QLocale gets language and country without the encoding: "nb_NO.UTF-8" is cut to "nb_NO".
    QLocale::setDefault(name == u"C" ? QLocale::c() : QLocale(name.left(5)));
    vn::FormatSettings fs = vn::FormatSettings::ForLcid(name == u"C" ? vn::kLcidEnglish : vn::kLcidNorwegian);
    if (name != u"C")
        fs.TimeSeparator = u'.';
    // Comes last, after the separator has been changed in the local copy.
    vn::FormatSettings::SetCurrent(fs);
}

} // namespace

class TstXmlObject : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The order of registration counts: TItemAXml comes before TItemBXml, so it is the one
        // found for a parent of an unregistered unit. TBoxCXml is left out to be that parent. Root
        // objects such as TRecorderXml need no registration, as the tests create them directly and
        // then load into them.
        RegisterXmlClasses({&TKindsChildXml::StaticClassInfo(), &TRow_Item::StaticClassInfo(),
                            &TItemAXml::StaticClassInfo(), &TKindsXml::StaticClassInfo()});
        RegisterXmlClasses({&TItemBXml::StaticClassInfo(), &TBoxBXml::StaticClassInfo()});
    }

    void cleanup()
    {
        // Runs after each test and each data row, also after one that failed, so a Norwegian row
        // cannot colour the next.
        UseLocale(QStringLiteral("C"));
        vn::FormatSettings::SetCurrentLcid(vn::kLcidNorwegian);
    }

    void tagsAndAttributeNames()
    {
        // The tag comes from the class name: the leading T and the ending Xml go, and an
        // underscore becomes a dash.
        QCOMPARE(TKindsChildXml().GetTagName(), QStringLiteral("KindsChild"));
        QCOMPARE(TRow_Item().GetTagName(), QStringLiteral("Row-Item"));
        QCOMPARE(TXmlObject().GetTagName(), QStringLiteral("Object"));
        const TKindsXml k;
        QCOMPARE(k.GetAttrName(*k.ClassType().FindProperty(u"file_version")), QStringLiteral("file-version"));
        // An underscore at the end is dropped, not turned into a dash.
        QCOMPARE(k.GetAttrName(*k.ClassType().FindProperty(u"Value_")), QStringLiteral("Value"));
    }

    // Amounts in kroner and øre are written from their hundredths; every other value, and the
    // texts as a whole, come out as fifteen significant digits with the exponent written "E".
    void floatTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0");
        QTest::newRow("negative zero") << -0.0 << QStringLiteral("0");
        QTest::newRow("whole") << 3001.0 << QStringLiteral("3001");
        QTest::newRow("øre") << 3001.55 << QStringLiteral("3001.55");
        QTest::newRow("ten øre drops its zero") << 3001.5 << QStringLiteral("3001.5");
        QTest::newRow("negative øre") << -1234567.05 << QStringLiteral("-1234567.05");
        QTest::newRow("below one krone") << -0.07 << QStringLiteral("-0.07");
        // Fifteen digits in all, thirteen before the point and two after, so the hundredths still
        // fit exactly into the fifteen.
        QTest::newRow("largest by hundredths") << 9999999999999.99 << QStringLiteral("9999999999999.99");
        QTest::newRow("fourteen whole digits") << 12345678901234.5 << QStringLiteral("12345678901234.5");
        // Sixteen whole digits are more than the fifteen available, which is where the exponent
        // form begins.
        QTest::newRow("exponent") << 1e15 << QStringLiteral("1E15");
        QTest::newRow("small exponent") << 0.00001 << QStringLiteral("1E-5");
        // The sum is 0.30000000000000004 as a double; rounding to fifteen digits removes the tail.
        QTest::newRow("a sum off by a bit") << 0.1 + 0.2 << QStringLiteral("0.3");
        QTest::newRow("third") << 1.0 / 3 << QStringLiteral("0.333333333333333");
        // Has a third decimal and so is no whole number of hundredths; it must not be rounded to
        // 2.13 or 2.12.
        QTest::newRow("mills") << 2.125 << QStringLiteral("2.125");
    }

    void floatTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(TXmlObject::FloatToXmlText(value), expected);
    }

    // The hundredths route gives what fifteen significant digits give, across whole and øre
    // amounts of every size up to where the exponent starts.
    void amountTextsMatchFifteenDigits()
    {
        int checked = 0;
        // Sixteen powers of ten, from one hundredth to 10^13 kroner. Around each of them k steps
        // through 301 neighbours; the factor 7919 and the added k & 3 vary the last digits, so
        // that whole amounts are mixed with uneven ones.
        for (long long scale = 1; scale <= 1000000000000000LL; scale *= 10) {
            for (long long k = -150; k <= 150; ++k) {
                const long long hundredths = scale + k * 7919 + (k & 3);
                for (const long long n : {hundredths, -hundredths}) {
                    const double value = static_cast<double>(n) / 100;
                    const QString reference = QString::number(value, 'g', 15);
                    // Qt writes exponents as "1e+15" while the tested text has the form "1E15", so
                    // such values cannot be compared as text.
                    if (reference.contains(u'e'))
                        continue;
                    QCOMPARE(TXmlObject::FloatToXmlText(value), reference);
                    ++checked;
                }
            }
        }
        // Sixteen scales, 301 steps and two signs make 9632 values. The floor keeps the test from
        // passing when most of them were skipped.
        QVERIFY(checked > 8000);
    }

    // A root with a string, integers without declared default and one child.
    void smallDocumentLayout()
    {
        TKindsXml root;
        root.SetName(QStringLiteral("x"));
        root.NewChild<TRow_Item>();
        QCOMPARE(root.AsString(), QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
                                                 "<Kinds Big=\"0\" Name=\"x\" Value=\"0\">\r\n"
                                                 "  <Row-Item />\r\n"
                                                 "</Kinds>\r\n"));
        // A child's own text carries no header lines or declarations.
        QCOMPARE(root.GetChild(0)->GetElementText(), QStringLiteral("  <Row-Item />\r\n"));
        // The header lines belong to the object and can be changed through the returned reference;
        // without them the text starts at the root's tag.
        root.HeaderLines().clear();
        QVERIFY(root.AsString().startsWith(u"<Kinds"));
    }

    // The documented form in any locale, and the same objects back from the file.
    void goldenRoundTripInEveryLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("C") << "C";
        QTest::newRow("nb_NO decimal comma") << "nb_NO.UTF-8";
    }
    void goldenRoundTripInEveryLocale()
    {
        QFETCH(QString, locale);
        // Set before the tree is built and written, so that writing, saving and loading all run
        // under the locale of the row.
        UseLocale(locale);
        const std::unique_ptr<TKindsXml> root = GoldenTree();
        QCOMPARE(root->AsString(), kGolden);

        QTemporaryDir dir;
        const QString file = dir.filePath("kinds.xml");
        root->SaveToFile(file);
        TKindsXml back;
        back.LoadFromFile(file);
        QCOMPARE(back.AsString(), kGolden);
        // QCOMPARE on doubles allows a difference of about one part in 10^12. For a date near
        // 44259 that is some 4 milliseconds, so a lost second would still fail.
        QCOMPARE(back.Created(), root->Created());
        QCOMPARE(back.At(), root->At());
        QCOMPARE(back.Amount(), -1234.5);
        QCOMPARE(back.Rate(), 1.5e-7);
        QCOMPARE(back.Letter(), u'A');
        QCOMPARE(back.Comment(), QStringLiteral("made by test"));
        QCOMPARE(back.GetChild(1)->Comment(), QStringLiteral("second"));
        // Comparing the addresses of the class infos shows that the reader created a TRow_Item and
        // not some base class.
        QCOMPARE(&back.GetChild(2)->GetChild(0)->ClassType(), &TRow_Item::StaticClassInfo());
        QVERIFY(back.OnChange().isEmpty());
    }

    // Booleans, integers with a declared default, enumerations, sets and characters at their
    // defaults, zero floats and dates, empty strings, unset variants, class properties and
    // methods are all left out; integers without declared default are written.
    void defaultsAreOmitted()
    {
        TKindsXml fresh;
        fresh.SetOnChange(QStringLiteral("Handler"));
        // The two attributes come in the order of their names, each with a blank in front.
        QCOMPARE(fresh.GetAttributesText(), QStringLiteral(" Big=\"0\" Value=\"0\""));
    }

    void utf8HeaderWritesUtf8()
    {
        TKindsXml root;
        root.SetName(QString::fromUtf8("æł"));
        // The header decides the encoding of the stream. Under UTF-8 the two letters become the
        // bytes C3 A6 and C5 82, and not character references.
        root.HeaderLines() = QStringList{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")};
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        root.SaveToStream(buffer);
        QVERIFY(buffer.data().contains("Name=\"\xC3\xA6\xC5\x82\""));
        // Writing leaves the position at the end of the buffer, so without this step the reader
        // would find nothing.
        buffer.seek(0);
        TKindsXml back;
        back.LoadFromStream(buffer);
        QCOMPARE(back.Name(), root.Name());
    }

    void escaping()
    {
        // Character 7 has no place in XML and is dropped. The soft hyphen (0xAD) becomes a plain
        // "-", while the non-breaking space (0xA0) and 0x85 are kept as numeric references.
        const QString text = QStringLiteral("A & B < C\"\t\r\n") + QChar(7) + QChar(0xAD) + QChar(0xA0) +
                             QStringLiteral("'>") + QChar(0x85);
        QCOMPARE(TXmlObject::EscapeXml(text),
                 QStringLiteral("A &amp; B &lt; C&quot;&#9;&#13;&#10;-&#160;&apos;&gt;&#133;"));
        TKindsChildXml only;
        only.SetElementText(QStringLiteral("a<b"));
        // Skips the first line, the XML declaration, and compares what follows.
        QCOMPARE(only.AsString().section(QStringLiteral("\r\n"), 1), QStringLiteral("<KindsChild>a&lt;b</KindsChild>\r\n"));
    }

    // Whatever the user typed comes back unchanged: references are decoded once, characters
    // outside Windows-1252 survive the 8-bit file.
    void userTextComesBackUnchanged_data()
    {
        QTest::addColumn<QString>("text");
        // Decoding twice would turn "&amp;amp;" into "&", and the typed "&lt;" must not become
        // "<".
        QTest::newRow("escaped-looking text") << "&lt; &amp;amp; &#65; &#x41;";
        QTest::newRow("markup") << "<b>\"bold\"</b> & 'q'";
        // An XML reader turns raw line breaks and tabs in an attribute into blanks; they survive
        // because they are written as &#13;, &#10; and &#9;.
        QTest::newRow("line breaks and tab") << "one\r\ntwo\tthree";
        QTest::newRow("code page 1252") << QString::fromUtf8("€ æøå ÆØÅ “quoted” – ‰");
        QTest::newRow("outside code page") << QString::fromUtf8("łódź Ωμέγα 日本 😀");
        // Blanks around an element's text are trimmed on reading, but this one belongs to the text
        // and has to stay.
        QTest::newRow("non-breaking space at the end") << QString::fromUtf8("kr\u00A0");
    }
    void userTextComesBackUnchanged()
    {
        QFETCH(QString, text);
        TKindsXml root;
        root.SetName(text);
        // The same text goes through an attribute and through element text, as the two are read by
        // different rules.
        root.NewChild<TKindsChildXml>()->SetElementText(text);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        root.SaveToStream(buffer);
        buffer.seek(0);
        TKindsXml back;
        back.LoadFromStream(buffer);
        QCOMPARE(back.Name(), text);
        QCOMPARE(back.GetChild(0)->ElementText(), text);
        // And through a string too.
        TKindsXml again;
        again.LoadFromString(root.AsString());
        QCOMPARE(again.Name(), text);
    }

    void readingSkipsUnknownElementsAndAttributes()
    {
        TRecorderXml root;
        // The root's own tag is not checked, so "Anything" loads into a recorder. Attribute and
        // tag names match in any case: "name" reaches Name and "kindschild" finds TKindsChildXml.
        root.LoadFromString(QStringLiteral("<?xml version=\"1.0\"?>\n"
                                           "<Anything name=\"n\" nothing=\"x\" xmlns:a=\"urn:a\">\n"
                                           "  <Mystery><KindsChild Label=\"inner\"/></Mystery>\n"
                                           "  <kindschild Label=\"outer\">  padded  </kindschild>\n"
                                           "  <![CDATA[raw <data>]]>\n"
                                           "</Anything>"));
        QCOMPARE(root.Name(), QStringLiteral("n"));
        QCOMPARE(root.unknown, QStringList{"Mystery"});
        // One child: the KindsChild inside the unknown Mystery element is skipped along with it
        // and not lifted into the root.
        QCOMPARE(root.GetChildCount(), 1);
        const auto* child = static_cast<TKindsChildXml*>(root.GetChild(0));
        QCOMPARE(child->Label(), QStringLiteral("outer"));
        QCOMPARE(child->ElementText(), QStringLiteral("padded"));
        QCOMPARE(root.CDataText(), QStringLiteral("raw <data>"));
        QVERIFY(root.AsString().contains(u"<Recorder Big=\"0\" Name=\"n\" Value=\"0\">\r\n  <![CDATA[raw <data>]]>\r\n"));
        // AsString() carries the CDATA section, GetElementText() leaves it out.
        QVERIFY(!root.GetElementText().contains(u"CDATA"));
    }

    // Loading replaces the object's content, also its texts.
    void loadingTwiceGivesTheSameObject()
    {
        const std::unique_ptr<TKindsXml> root = GoldenTree();
        TKindsXml back;
        back.LoadFromString(root->AsString());
        // The second load must replace children, texts and comments; one that added to them would
        // give six children instead of three.
        back.LoadFromString(root->AsString());
        QCOMPARE(back.AsString(), kGolden);
    }

    void classLookupPrefersTheReadersUnit_data()
    {
        QTest::addColumn<int>("parent");
        QTest::addColumn<QString>("expected");
        // The number picks the parent class in the test: 0 is TKindsXml of TestXmlA, 1 is TBoxBXml
        // of TestXmlB and 2 is the unregistered TBoxCXml.
        QTest::newRow("unit A") << 0 << "TItemAXml";
        QTest::newRow("unit B") << 1 << "TItemBXml";
        QTest::newRow("unregistered unit: first registered") << 2 << "TItemAXml";
    }
    void classLookupPrefersTheReadersUnit()
    {
        QFETCH(int, parent);
        std::unique_ptr<TXmlObject> obj;
        if (parent == 0)
            obj = std::make_unique<TKindsXml>();
        else if (parent == 1)
            obj = std::make_unique<TBoxBXml>();
        else
            obj = std::make_unique<TBoxCXml>();
        // The tag in capitals also checks that the lookup ignores case.
        obj->LoadFromString(QStringLiteral("<Root><ITEM/></Root>"));
        QCOMPARE(obj->GetChildCount(), 1);
        QTEST(obj->GetChild(0)->ClassName(), "expected");
    }

    void datesFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        // The offset is dropped, not applied: 05:06:07+01:00 stays 05:06:07 and does not become
        // 04:06:07. The rows for a negative offset and for Z follow the same rule.
        QTest::newRow("offset after +") << "2021-03-04T05:06:07+01:00" << Dt(2021, 3, 4, 5, 6, 7);
        QTest::newRow("negative offset") << "2021-03-04T05:06:07-05:00" << Dt(2021, 3, 4, 5, 6, 7);
        QTest::newRow("UTC") << "2021-03-04T05:06:07Z" << Dt(2021, 3, 4, 5, 6, 7);
        QTest::newRow("date only is midnight") << "2021-03-04" << Dt(2021, 3, 4);
        QTest::newRow("blank and dots") << "2021-03-04 05.06.07" << Dt(2021, 3, 4, 5, 6, 7);
        QTest::newRow("no seconds") << "2021-03-04T05:06" << Dt(2021, 3, 4, 5, 6);
        QTest::newRow("time only, as time properties write it") << "13:45:30" << Dt(1899, 12, 30, 13, 45, 30);
        QTest::newRow("empty") << "" << 0.0;
        // Date and time are read apart. The unreadable date counts as day 0 and twelve hours add
        // 0.5.
        QTest::newRow("unreadable date keeps the time") << "junkT12:00:00" << 0.5;
        QTest::newRow("unreadable") << "yesterday" << 0.0;
    }
    void datesFromText()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // An absolute limit, since some expected values are 0 and a relative one would leave no
        // room there. 1e-9 of a day is less than a tenth of a millisecond.
        QVERIFY(qAbs(TXmlObject::XmlTextToDateTime(text) - expected) < 1e-9);
    }

    void datesToTextIgnoreTheLocale()
    {
        UseLocale(QStringLiteral("nb_NO.UTF-8"));
        QCOMPARE(TXmlObject::DateTimeToXmlText(Dt(2021, 3, 4, 23, 59, 59), vn::DateTimeType::DateTime),
                 QStringLiteral("2021-03-04T23:59:59"));
        // Before 1899-12-30 the fraction still counts from midnight.
        QCOMPARE(TXmlObject::DateTimeToXmlText(-1.25, vn::DateTimeType::DateTime),
                 QStringLiteral("1899-12-29T06:00:00"));
        // The whole part -1 is 1899-12-29 and the .25 is six hours into that day. Plain arithmetic
        // would read -1.25 as 18:00 on the 28th.
        QCOMPARE(TXmlObject::XmlTextToDateTime(QStringLiteral("1899-12-29T06:00:00")), -1.25);
    }

    void attributeConversions_data()
    {
        QTest::addColumn<QString>("attr");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        // "$" marks hex: 1F is 16 + 15 = 31. The attribute name is in lower case to check that
        // case does not matter.
        QTest::newRow("hex integer") << "count" << "$1F" << "31";
        // Text that is no integer, or one too large for 32 bits, raises nothing and leaves Count
        // with nothing to write. Enumerations and floats do raise, see conversionErrors().
        QTest::newRow("integer not a number") << "Count" << "abc" << "";
        QTest::newRow("integer out of range") << "Count" << "99999999999" << "";
        QTest::newRow("int64") << "Big" << "-9000000000" << "-9000000000";
        QTest::newRow("char with x") << "Letter" << "x42" << "0x42";
        // Read as decimal and written as hex: 67 is 0x43.
        QTest::newRow("char decimal") << "Letter" << "67" << "0x43";
        QTest::newRow("enum any case") << "kind" << "KDRATE" << "kdRate";
        QTest::newRow("boolean") << "Active" << "false" << "False";
        QTest::newRow("float exponent") << "Amount" << "2.5E20" << "2.5E20";
        QTest::newRow("date part only") << "Day" << "2020-01-02T10:00:00" << "2020-01-02";
        QTest::newRow("time part only") << "At" << "2020-01-02T10:00:00" << "10:00:00";
        // An attribute without a matching property is ignored, as when reading a document.
        QTest::newRow("unknown attribute") << "Nothing" << "1" << "";
    }
    void attributeConversions()
    {
        QFETCH(QString, attr);
        QFETCH(QString, text);
        TKindsXml obj;
        obj.SetAttribute(attr, text);
        QTEST(obj.GetPropValueText(attr, true), "written");
    }

    void conversionErrors_data()
    {
        QTest::addColumn<QString>("attr");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The message names the text, the property and the cause, and is compared in full.
        QTest::newRow("enumeration name") << "Kind" << "kdWrong"
                                          << "Can't assign kdWrong into Kind. Error: Invalid property element: kdWrong";
        // The decimal separator in XML is a point whatever the locale, so a comma is an error and
        // not a fraction.
        QTest::newRow("decimal comma") << "Amount" << "1,5"
                                       << "Can't assign 1,5 into Amount. Error: '1,5' is not a valid floating point value";
    }
    void conversionErrors()
    {
        QFETCH(QString, attr);
        QFETCH(QString, text);
        QFETCH(QString, message);
        TKindsXml obj;
        try {
            obj.SetAttribute(attr, text);
            // Reached when nothing was raised; QFAIL then ends the test as failed.
            QFAIL("no exception");
        } catch (const EXmlException& e) {
            QCOMPARE(e.Message(), message);
        }
    }

    void refusedChildAndBadDocuments()
    {
        TRow_Item row;
        try {
            row.NewChild<TKindsChildXml>();
            QFAIL("no exception");
        } catch (const EXmlException& e) {
            QCOMPARE(e.Message(), QStringLiteral("TRow_Item cannot contain a TKindsChildXml"));
        }
        // The refused child must not stay behind in the row.
        QCOMPARE(row.GetChildCount(), 0);

        const std::unique_ptr<TKindsXml> root = GoldenTree();
        QVERIFY_THROWS_EXCEPTION(vn::EXmlDomError, root->LoadFromString(QStringLiteral("<Kinds><open></Kinds>")));
        // The tree had three children before the failed load. A document that cannot be parsed
        // leaves an empty object, not the old content.
        QCOMPARE(root->GetChildCount(), 0);
        QVERIFY_THROWS_EXCEPTION(vn::EXmlDomError, root->LoadFromFile(QStringLiteral("/nonexistent/x.xml")));
    }

    // A set read as -1 (all 32 bits) is written as -1 again, which reads back the same.
    void setOfAllBitsRoundTrips()
    {
        TKindsXml root;
        root.LoadFromString(QString::fromLatin1(vntest::SharedFixtureBytes("hostile/dataloss-set-flags-4294967295.xml")));
        QCOMPARE(root.Flags(), 0xFFFFFFFFu);
        // As a signed 32-bit number 0xFFFFFFFF is -1, and that is the form in which the set is
        // written.
        QVERIFY(root.GetAttributesText().contains(u" Flags=\"-1\""));
        TKindsXml back;
        back.LoadFromString(root.AsString());
        QCOMPARE(back.Flags(), 0xFFFFFFFFu);
    }

    // One limit on both sides: a tree the reader takes is written, one level deeper is not; a
    // document nested deeper than that is refused before it is walked.
    void nestingLimitIsTheSameOnBothSides()
    {
        TKindsChildXml root;
        TXmlObject* last = &root;
        // Starts at 1 because the root is itself the first level, so the loop ends with exactly
        // kMaxXmlObjectDepth levels. With a limit of 3 it would add two children.
        for (int level = 1; level < kMaxXmlObjectDepth; ++level)
            last = last->NewChild<TKindsChildXml>();
        last->SetElementText(QStringLiteral("deepest"));
        TKindsChildXml back;
        back.LoadFromString(root.AsString());
        QCOMPARE(back.AsString(), root.AsString());
        // One level too many: from here on writing to a string and writing to a stream both have
        // to refuse.
        last->NewChild<TKindsChildXml>();
        QVERIFY_THROWS_EXCEPTION(EXmlException, root.AsString());
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY_THROWS_EXCEPTION(EXmlException, root.SaveToStream(buffer));

        // Far deeper than the limit. Walking such a document by recursion could exhaust the stack,
        // so an exception is expected before that, and no child may be left in the object.
        const int levels = 100000;
        const QString deep = QStringLiteral("<KindsChild>").repeated(levels) + QStringLiteral("</KindsChild>").repeated(levels);
        QVERIFY_THROWS_EXCEPTION(EXmlException, back.LoadFromString(deep));
        QCOMPARE(back.GetChildCount(), 0);
    }

    void assignGivesAnEqualTree()
    {
        const std::unique_ptr<TKindsXml> root = GoldenTree();
        TKindsXml copy;
        copy.Assign(*root);
        QCOMPARE(copy.AsString(), kGolden);
        // Assign() does not take over the method name, just as writing leaves it out.
        QCOMPARE(copy.OnChange(), QString());
        QCOMPARE(&copy.GetChild(2)->GetChild(0)->ClassType(), &TRow_Item::StaticClassInfo());

        // Children already there stay in front; values equal to defaults are copied too.
        TKindsXml other;
        other.SetCount(9);
        TKindsChildXml* own = other.NewChild<TKindsChildXml>();
        TKindsXml fresh;
        other.Assign(fresh);
        // Count was 9 and the source holds its default 0. A copy that took only the attributes
        // worth writing would leave the 9.
        QCOMPARE(other.Count(), 0);
        other.Assign(*root);
        // One child of its own plus the three copied ones; assigning the fresh object before that
        // neither added nor removed any.
        QCOMPARE(other.GetChildCount(), 4);
        QCOMPARE(other.GetChild(0), own);
        // Removes the child that own points to, so the pointer must not be used after this.
        other.Delete(0);
        QCOMPARE(other.AsString(), kGolden);
    }

    void treeOperations()
    {
        TKindsXml root;
        auto* a = root.NewChild<TKindsChildXml>();
        auto* r = root.NewChild<TRow_Item>();
        auto* b = root.NewChild<TKindsChildXml>();
        a->SetLabel("a");
        b->SetLabel("b");
        QCOMPARE(root.CountChildrenOfClass(TKindsChildXml::StaticClassInfo()), 2);
        // The index counts matches of the class from 0, not positions among the children: b stands
        // at position 2 but is match 1.
        QCOMPARE(root.FindChildOfClass(TKindsChildXml::StaticClassInfo(), 1), b);
        QVERIFY(!root.FindChildOfClass(TKindsChildXml::StaticClassInfo(), 2));
        // Derived classes count too, so asking for the base class finds all three.
        QCOMPARE(root.CountChildrenOfClass(TXmlObject::StaticClassInfo()), 3);
        // Adding a child that is already there gives its present position and no second entry.
        QCOMPARE(root.AddChild(r), 1);
        QCOMPARE(b->GetIndexInOwner(), 2);
        b->SetIndexInOwner(0);
        QCOMPARE(root.GetChild(0), b);
        // Ordered by tag, "KindsChild" comes before "Row-Item", which puts r last.
        root.SortChildren([](TXmlObject* x, TXmlObject* y) { return x->GetTagName().compare(y->GetTagName()) ; });
        QCOMPARE(root.GetChild(2), r);
        QCOMPARE(r->GetLevel(), 1);

        // Moving to another owner, then leaving it.
        TKindsXml other;
        // Setting a new owner also takes the child out of the old one, leaving b and r in the
        // root.
        a->SetOwner(&other);
        QCOMPARE(root.GetChildCount(), 2);
        QCOMPARE(a->Owner(), &other);
        // Once its owner is null nothing else frees b, so the pointer takes it over. From the next
        // line on it is the sole owner.
        std::unique_ptr<TXmlObject> loose(b);
        b->SetOwner(nullptr);
        QCOMPARE(root.GetChildCount(), 1);
        QCOMPARE(b->GetIndexInOwner(), -1);
        // Freeing a child leaves its owner.
        delete r;
        // A child removes itself from its owner when deleted; an entry left behind would be freed
        // again together with the root.
        QCOMPARE(root.GetChildCount(), 0);
        // Braces around 36 characters, capital hex digits and dashes.
        QVERIFY(TXmlObject::NewGuidText().contains(QRegularExpression("^\\{[0-9A-F-]{36}\\}$")));
    }
};

VN_TEST_CLASS(TstXmlObject);
#include "tst_XmlObject.moc"
