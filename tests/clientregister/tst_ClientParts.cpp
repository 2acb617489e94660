/*
 * Checks the building blocks of a client record: the text form of real numbers, addresses, phone
 * numbers, type tables and company roles. Objects are filled in memory or read from short XML
 * strings, then compared, merged or copied through their lists. The recurring questions are which
 * fields count for equality, whether an id decides a match, and whether a copy is independent of
 * its source.
 */
#include "clientregister/ClientParts.h"
#include "clientregister/ClientXml.h"
#include "common/TestSupport.h"
#include "platform/XmlDom.h"

#include <QTest>

namespace {

// Everything but the id and the street keeps its default, so two results with the same street
// differ in nothing but the id.
std::unique_ptr<TtiAddress> Address(const QString& id, const QString& street)
{
    auto address = std::make_unique<TtiAddress>();
    address->AddressStrGuid = id;
    address->Street = street;
    return address;
}

} // namespace

class TstClientParts : public QObject
{
    Q_OBJECT
private slots:
    void realForm_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The text has a fixed width of 23: a sign column holding a space or a minus, one digit,
        // the point, 14 decimals, E, the exponent's sign and four exponent digits. Thus 39447 is
        // 3.9447 times ten to the fourth, with a space in front.
        QTest::newRow("date") << 39447.0 << " 3.94470000000000E+0004";
        QTest::newRow("zero") << 0.0 << " 0.00000000000000E+0000";
        QTest::newRow("negative fraction") << -0.00125 << "-1.25000000000000E-0003";
    }

    void realForm()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(clientxml::FormatReal(value), text);
        QCOMPARE(text.size(), 23);
        // The parser has to accept the leading space and give back exactly the same double.
        QCOMPARE(clientxml::ParseReal(text), value);
    }

    void emptyAddresses()
    {
        TtiAddress blank;
        blank.AddressStrGuid = QStringLiteral("{X}");
        // An id and a type do not make an address non-empty, and neither do lines made up of
        // blanks and tabs. For an authority address a code does, as the last check shows.
        blank.AddressTypeId = 3;
        blank.Street = QStringLiteral("  \t");
        blank.Location = QStringLiteral(" ");
        QVERIFY(blank.IsEmpty());
        TtiAuthorityAddress authority;
        authority.Street = QStringLiteral("   ");
        QVERIFY(authority.IsEmpty());
        authority.Code = 5;
        QVERIFY(!authority.IsEmpty());
    }

    void addOrMerge()
    {
        TtiAddresses list;
        // The return value is the position of the item added or matched, which is why the calls
        // give 0, 1, 1, 0 and 2 in turn.
        QCOMPARE(list.AddOrMerge(Address(QStringLiteral("{A}"), QStringLiteral("Storgata 1"))), 0);
        QCOMPARE(list.AddOrMerge(Address(QStringLiteral("{B}"), QStringLiteral("Kirkeveien 2"))), 1);
        // Equal apart from the id: the existing item stays as it was.
        QCOMPARE(list.AddOrMerge(Address(QString(), QStringLiteral("Kirkeveien 2"))), 1);
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list[1].AddressStrGuid, QStringLiteral("{B}"));
        // Same id: the item takes the new content.
        QCOMPARE(list.AddOrMerge(Address(QStringLiteral("{A}"), QStringLiteral("Torget 3"))), 0);
        QCOMPARE(list.Count(), 2);
        QCOMPARE(list[0].Street, QStringLiteral("Torget 3"));
        QCOMPARE(list.AddOrMerge(Address(QStringLiteral("{C}"), QStringLiteral("Nytt"))), 2);
        // Ids are compared with case, so the small letter finds nothing and gives -1.
        QCOMPARE(list.IndexOfId(QStringLiteral("{c}")), -1);

        // Holds the same three items in the opposite order; order is part of list equality. Clone
        // gives the second list items of its own.
        TtiAddresses reversed;
        for (int i = list.Count() - 1; i >= 0; --i)
            reversed.Add(list[i].Clone());
        QVERIFY(!reversed.IsEqual(list));
        TtiAddresses copy;
        copy.Assign(list);
        QVERIFY(copy.IsEqual(list));
    }

    void addressKinds()
    {
        // Only the exact spelling "Address" yields a plain address. The small-letter form and a
        // missing attribute both yield an authority address, even when all three codes are zero as
        // in the last element.
        vn::XmlDocument doc;
        doc.LoadString(QStringLiteral(
            "<Addresses><Address AddressType=\"Address\" AddressTypeId=\"1\" AddressStrGuid=\"a&amp;b\"/>"
            "<Address AddressType=\"address\" AddressTypeId=\"2\" Code=\"1\" LocalCode=\"0\" SectionCode=\"0\"/>"
            "<Address AddressTypeId=\"3\" Code=\"0\" LocalCode=\"0\" SectionCode=\"0\"/></Addresses>"));
        TtiAddresses list;
        list.ReadFromXml(doc.DocumentElement());
        QCOMPARE(list.Count(), 3);
        QVERIFY(!dynamic_cast<TtiAuthorityAddress*>(&list[0]));
        QCOMPARE(list[0].AddressStrGuid, QStringLiteral("a&b"));
        QVERIFY(dynamic_cast<TtiAuthorityAddress*>(&list[1]));
        // The reference cast would throw on the wrong kind; the check above leaves the test first.
        QCOMPARE(dynamic_cast<TtiAuthorityAddress&>(list[1]).Code, 1);
        QVERIFY(dynamic_cast<TtiAuthorityAddress*>(&list[2]));
    }

    void phoneNumbers()
    {
        TtiPhonenumber phone;
        phone.Number = QStringLiteral("123456");
        QCOMPARE(phone.FullNumber(), QStringLiteral("123456"));
        phone.Area = QStringLiteral("22");
        // The hyphen appears only when there is an area number to separate.
        QCOMPARE(phone.FullNumber(), QStringLiteral("22-123456"));

        TTiPhonenumbers list;
        list.Add().Assign(phone);
        TtiPhonenumber other = phone;
        other.PhoneNumberStrGuid = QStringLiteral("{P}");
        // Starts at a value that is no position, so the 0 below must have come from the search.
        int index = -1;
        QVERIFY(list.FindEqual(other, index));
        QCOMPARE(index, 0);
        // FindEqual overlooks the differing id, while IsEqual with false takes it into account.
        QVERIFY(!list[0].IsEqual(other, false));
    }

    void typeTables()
    {
        vn::XmlDocument doc;
        doc.LoadString(QStringLiteral("<T><ROW PHONE_TYPE_ID=\"2\" PHONE_TYPE_TEXT=\"Mobil\"/></T>"));
        TTiPhonenumberTypes phones;
        phones.ReadFromXml(doc.DocumentElement());
        QCOMPARE(phones.Items.size(), size_t(1));
        QCOMPARE(phones.Items[0]->Text, QStringLiteral("Mobil"));
        // The row has a text but no id, and reading it must raise instead of adding a half-filled
        // type.
        doc.LoadString(QStringLiteral("<T><ROW ADDRESS_TYPE_TEXT=\"Post\"/></T>"));
        TTiAddressTypes addresses;
        QVERIFY(!vntest::RaisedText([&] { addresses.ReadFromXml(doc.DocumentElement()); }).isEmpty());
    }

    void roleCopies()
    {
        TTiCompanyRole source;
        source.CompanyRoleDescription = QStringLiteral("Styreleder");
        source.ElectionDate = 43831.5;
        // Role type 70 is not kept but stored as 0, which the check below confirms.
        source.OfficialRoles->Add(std::make_unique<TTiClientOfficialRole>(70, QStringLiteral("x"), 1.0, 2.0));
        // A null role takes up a place in the list and is counted. Copying has to preserve it as
        // null and not follow the pointer.
        source.OfficialRoles->Add(nullptr);
        QCOMPARE(source.OfficialRoles->Items(0)->RoleType, std::uint8_t(0));

        TTiCompanyRoles roles;
        roles.Add().Assign(source);
        TTiCompanyRoles copies;
        // The role is now copied twice, from source to roles to copies, and each step must
        // duplicate the official roles behind the pointer.
        copies.Assign(roles);
        TTiCompanyRole& copy = copies[0];
        QCOMPARE(copy.CompanyRoleDescription, QStringLiteral("Styreleder"));
        QCOMPARE(copy.ElectionDate, 43831.5);
        QCOMPARE(copy.OfficialRoles->Count(), 2);
        QVERIFY(!copy.OfficialRoles->Items(1));
        // Changing a text and adding a third role in the last copy tests both the items and the
        // list: source still has its text "x" and a count of two.
        copy.OfficialRoles->Items(0)->Text = QStringLiteral("changed");
        copy.OfficialRoles->Add(std::make_unique<TTiClientOfficialRole>(3, QString(), 0, 0));
        QCOMPARE(source.OfficialRoles->Items(0)->Text, QStringLiteral("x"));
        QCOMPARE(source.OfficialRoles->Count(), 2);
        QCOMPARE(roles[0].OfficialRoles->Count(), 2);
    }
};

VN_TEST_CLASS(TstClientParts);
#include "tst_ClientParts.moc"
