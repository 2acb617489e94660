/*
 * Checks whole client records: their exact XML, reading them back, the table of person types,
 * display names, and equality and copying. Most tests go through Written and ReadBack, which turn
 * a client into text and the text into a new client, so a loss in either direction shows up. The
 * sample corporation and the golden text describe the same record and have to be changed together.
 * A person type that cannot be recognised gives a null client, while a damaged required value
 * raises an error.
 */
#include "clientregister/ClientXml.h"
#include "clientregister/Clients.h"
#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "platform/XmlDom.h"

#include <QTest>

namespace {

// Kept with braces because the reader refuses an id without them.
const QString kClientGuid = QStringLiteral("{0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}");

// A corporation with an ordinary and an authority address, two phone numbers, LKF, tax authority
// and one role from defaults.
std::unique_ptr<TtiCorporation> SampleCorporation()
{
    // Values are chosen to reach the awkward cases of the format: an ampersand, letters outside
    // ASCII, a negative and a fractional number, and fields left at their defaults. A change here
    // also changes the golden text and the copy test further down.
    auto corp = std::make_unique<TtiCorporation>();
    corp->Admin = QStringLiteral("AB");
    corp->ClientId = QUuid::fromString(kClientGuid);
    corp->PeriodTypeId = 3;
    corp->CustomerNumber = QStringLiteral("1001");
    corp->TaxAuthority.Name = QStringLiteral("Skatteetaten");
    corp->TaxAuthority.Code = 12;
    corp->TaxAuthority.Street = QStringLiteral("Postboks 9200");
    corp->EMail = QStringLiteral("post@fjord.no");
    corp->LKF.Code = QStringLiteral("0301");
    corp->LKF.County = QStringLiteral("Oslo");
    corp->SSN = QStringLiteral("923609016");
    corp->Name = QStringLiteral("Fjord & Fjell");
    auto postal = std::make_unique<TtiAddress>();
    postal->AddressStrGuid = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
    postal->Street = QStringLiteral("Storgata 1");
    postal->PostCode = QStringLiteral("0155");
    postal->Location = QStringLiteral("Oslo");
    postal->AddressTypeId = 1;
    corp->Addresses.Add(std::move(postal));
    // The concrete class decides what is written: this address gets a different AddressType and
    // four more attributes, from Name to SectionCode, than the postal one above.
    auto office = std::make_unique<TtiAuthorityAddress>();
    office->Name = QStringLiteral("Brønnøysund");
    office->SectionCode = 7;
    office->Location = QStringLiteral("Brønnøysund");
    corp->Addresses.Add(std::move(office));
    TtiPhonenumber& phone = corp->PhoneNumbers.Add();
    phone.Area = QStringLiteral("22");
    phone.Number = QStringLiteral("123456");
    phone.TypeId = 1;
    TtiPhonenumber& mobile = corp->PhoneNumbers.Add();
    mobile.Number = QStringLiteral("90000000");
    mobile.TypeId = 2;
    corp->JuridicalName = QStringLiteral("Fjord & Fjell AS");
    corp->RegistrationDate = 39447;
    // Being negative, it fills the sign column with a minus where the registration date has a
    // space.
    corp->Turnover = -1250.5;
    // The list is held by pointer and must be made before a role can be added. A null pointer and
    // an empty list are written differently.
    corp->CompanyRoles = std::make_unique<TTiCompanyRoles>();
    // Only the id is set; the golden text shows the defaults of the rest, among them four flags
    // that start at 1. The id contains a quote, both angle brackets and an ampersand to test
    // escaping, and the closing bracket stays unescaped.
    corp->CompanyRoles->Add().RolePersonId = QStringLiteral("P\"1<&>");
    corp->AShares = 100;
    corp->ParentCompanyOrgnr = QStringLiteral("987654321");
    corp->ShareValue = 0.5;
    return corp;
}

// What the corporation above is written as, attribute for attribute.
const char* const kGoldenCorporation =
    R"(<Person PersonType="Corporation" Admin="AB" ClientId="{0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D}" )"
    R"(PeriodTypeId="3" CustomerNumber="1001" EMail="post@fjord.no" URL="" SSN="923609016" )"
    R"(Name="Fjord &amp; Fjell" AccountingClassId="0" JuridicalName="Fjord &amp; Fjell AS" HeadQuarters="" )"
    R"(NumberOfMen="0" NumberOfMenPrevYear="0" NumberOfWomen="0" NumberOfWomenPrevYear="0" )"
    R"(RegistrationDate=" 3.94470000000000E+0004" SNI="" Turnover="-1.25050000000000E+0003" )"
    R"(AShares="100" AVotes="0" BShares="0" BVotes="0" ParentCompanyOrgnr="987654321" )"
    R"(ShareValue=" 5.00000000000000E-0001">)"
    R"(<TaxAuthority AddressStrGuid="" AddressLine0="" Street="Postboks 9200" PostCode="" Location="" )"
    R"(Country="" AddressTypeId="0" Name="Skatteetaten" Code="12" LocalCode="0" SectionCode="0"/>)"
    R"(<LKF Code="0301" Parish="" Municipality="" County="Oslo"/>)"
    R"(<Addresses><Address AddressType="Address" AddressStrGuid="{11111111-2222-3333-4444-555555555555}" )"
    R"(AddressLine0="" Street="Storgata 1" PostCode="0155" Location="Oslo" Country="" AddressTypeId="1"/>)"
    R"(<Address AddressType="AuthorityAddress" AddressStrGuid="" AddressLine0="" Street="" PostCode="" )"
    R"(Location="Brønnøysund" Country="" AddressTypeId="0" Name="Brønnøysund" Code="0" LocalCode="0" )"
    R"(SectionCode="7"/></Addresses>)"
    R"(<PhoneNumbers><PhoneNumber PhoneNumberStrGuid="" Country="" Area="22" Number="123456" Extension="" )"
    R"(Description="" TypeId="1"/><PhoneNumber PhoneNumberStrGuid="" Country="" Area="" Number="90000000" )"
    R"(Extension="" Description="" TypeId="2"/></PhoneNumbers>)"
    R"(<CompanyRoles><CompanyRole ElectionStatusId="0" CompanyroleTypeId="0" IsContactPerson="1" Votes="0" )"
    R"(IsChairman="1" IsSignatureHolder="1" IsServiceablePerson="1" BShares="0" AShares="0" )"
    R"(AuditorTypeId="0" PresidentTypeId="0" AuditorStopDate=" 0.00000000000000E+0000" )"
    R"(AuditorStartDate=" 0.00000000000000E+0000" ElectionDate=" 0.00000000000000E+0000" )"
    R"(CompanyRoleDescription="" RolePersonId="P&quot;1&lt;&amp;>"/></CompanyRoles></Person>)";

// Takes the base class, yet the text holds the fields of the actual class, since WriteToXml
// dispatches on the object. The root is named here and not by the client.
QString Written(const TtiCustomClient& client)
{
    vn::XmlDocument doc;
    vn::XmlNode root = doc.CreateDocumentElement(QStringLiteral("Person"));
    client.WriteToXml(root);
    return root.ToString();
}

// Gives null when the person type is not recognised, so callers check the pointer before using it.
// The document ends with this function; the client is returned as an object of its own.
std::unique_ptr<TtiCustomClient> ReadBack(const QString& text)
{
    vn::XmlDocument doc;
    doc.LoadString(text);
    return ReadClientXml(doc.DocumentElement());
}

} // namespace

class TstClients : public QObject
{
    Q_OBJECT
private slots:
    void goldenCorporation()
    {
        const auto corp = SampleCorporation();
        const QString text = Written(*corp);
        // An exact text comparison, so the order of attributes and child elements counts as much
        // as their values. The golden text is UTF-8 and has to be converted as such for the
        // Norwegian letters.
        QCOMPARE(text, QString::fromUtf8(kGoldenCorporation));

        const auto read = ReadBack(text);
        QVERIFY(read);
        QCOMPARE(read->PersonType, std::uint8_t(4));
        QVERIFY(read->IsEqual(*corp));
        auto* readCorp = dynamic_cast<TtiCorporation*>(read.get());
        // Both pointers are checked here because the next lines go through them.
        QVERIFY(readCorp && readCorp->CompanyRoles);
        QCOMPARE((*readCorp->CompanyRoles)[0].RolePersonId, QStringLiteral("P\"1<&>"));
        QCOMPARE((*readCorp->CompanyRoles)[0].IsChairman, 1);
        QVERIFY(dynamic_cast<TtiAuthorityAddress*>(&read->Addresses[1]));
        // Writing the client again also catches fields that IsEqual does not compare, such as the
        // street of the tax authority.
        QCOMPARE(Written(*read), text);
    }

    void personTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("readType");
        for (int type = 1; type <= kLastPersonType; ++type) {
            // Two types do not come back as themselves. Type 1 has no text and cannot be read,
            // marked by 0; type 12 shares the text SoleProprietorship and is read as type 8. A new
            // type is covered as soon as kLastPersonType includes it.
            const int back = type == 1 ? 0 : type == 12 ? 8 : type;
            QTest::addRow("type %d", type) << type << PersonTypeText(type) << back;
        }
    }

    void personTypes()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(int, readType);
        const auto client = CreateClientOfType(type);
        QCOMPARE(int(client->PersonType), type);
        const auto read = ReadBack(Written(*client));
        // Type 1 ends here: it is written without a usable type text, and the reader answers with
        // null instead of raising.
        if (readType == 0) {
            QVERIFY(text.isEmpty());
            QVERIFY(!read);
            return;
        }
        QVERIFY(read);
        QCOMPARE(int(read->PersonType), readType);
        // The classes match exactly when the type survives the round trip. Type 12 therefore has
        // to use a different class from type 8, and all other rows the same class before and
        // after.
        QCOMPARE(typeid(*read) == typeid(*client), readType == type);
        // The natural persons are types 2, 9 and 25; every other type that can be read must report
        // itself as a juridical person.
        QCOMPARE(read->IsNaturalPerson(), type == 2 || type == 9 || type == 25);
        QCOMPARE(read->IsJuridicalPerson(), !read->IsNaturalPerson());
    }

    void personTypeTable()
    {
        // This spelling is part of the stored format. The last check of this test replaces it with
        // the regular spelling, and the record is no longer recognised, so correcting the table
        // would make existing records unreadable.
        QCOMPARE(PersonTypeText(7), QStringLiteral("LimitedParntership"));
        QCOMPARE(PersonTypeText(12), QStringLiteral("SoleProprietorship"));
        QCOMPARE(PersonTypeText(53), QString());
        QCOMPARE(PersonTypeName(16), QStringLiteral("Samvirkeforetak (SA)"));
        // Type 1 has no name of its own and gets the general text for an unknown type.
        QCOMPARE(PersonTypeName(1), QStringLiteral("Okänd typ"));
        QCOMPARE(PersonTypeName(43), QStringLiteral("Iværksætterselskab"));
        QVERIFY(dynamic_cast<TtiPartnership*>(CreateClientOfType(7).get()));
        QVERIFY(dynamic_cast<TtiNaturalPerson*>(CreateClientOfType(25).get()));
        const auto wrong = ReadBack(Written(TtiLimitedPartnership()).replace(
            QStringLiteral("LimitedParntership"), QStringLiteral("LimitedPartnership")));
        QVERIFY(!wrong);
    }

    void readFailures_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // The empty replacement deletes the attribute, so this row tests a missing value and the
        // next one a value that is not a number.
        QTest::newRow("no PeriodTypeId") << QStringLiteral("PeriodTypeId=\"0\"") << QString();
        QTest::newRow("bad count") << QStringLiteral("NumberOfMen=\"0\"") << QStringLiteral("NumberOfMen=\"x\"");
        QTest::newRow("guid without braces")
            << QStringLiteral("ClientId=\"{00000000-0000-0000-0000-000000000000}\"")
            << QStringLiteral("ClientId=\"00000000-0000-0000-0000-000000000000\"");
    }

    void readFailures()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QString text = Written(TtiJointStockCompany());
        // Makes sure the replacement below hits something. Otherwise the unchanged text would be
        // read and the row would say nothing about the damage it names.
        QVERIFY(text.contains(from));
        text.replace(from, to);
        QVERIFY(!vntest::RaisedText([&] { ReadBack(text); }).isEmpty());
    }

    void legalPersonWithoutRoles()
    {
        TtiJointStockCompany company;
        // An empty list still leaves an element in the text, whereas a null pointer leaves none;
        // the last check relies on that difference.
        company.CompanyRoles = std::make_unique<TTiCompanyRoles>();
        QString text = Written(company);
        QVERIFY(text.contains(QStringLiteral("<CompanyRoles/>")));
        // Three edits on one text: the roles element goes, the turnover goes together with the
        // blank before it, and the date gets a decimal comma.
        text.remove(QStringLiteral("<CompanyRoles/>"))
            .remove(QStringLiteral(" Turnover=\" 0.00000000000000E+0000\""))
            .replace(QStringLiteral("RegistrationDate=\" 0.00000000000000E+0000\""),
                     QStringLiteral("RegistrationDate=\"3,5\""));
        const auto read = ReadBack(text);
        auto* legal = dynamic_cast<TtiJuridicalPerson*>(read.get());
        QVERIFY(legal);
        QVERIFY(!legal->CompanyRoles);
        QCOMPARE(legal->Turnover, 0.0);
        // A real number is read leniently: "3,5" becomes 0 just as the missing turnover does. This
        // differs from the counts, where text that is no number raises.
        QCOMPARE(legal->RegistrationDate, 0.0);
        QVERIFY(!Written(*legal).contains(QStringLiteral("CompanyRoles")));
    }

    void displayNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("surename");
        QTest::addColumn<QString>("display");
        // With a comma the part before it is the surname. Without one the last word is, so "First
        // Middle Lastname" splits into "First Middle" and "Lastname". A single word is a surname,
        // and the display form then has no comma.
        QTest::newRow("comma") << "Lastname, First Middle" << "First Middle" << "Lastname" << "Lastname, First Middle";
        QTest::newRow("blanks") << "First Middle Lastname" << "First Middle" << "Lastname" << "Lastname, First Middle";
        QTest::newRow("one word") << "Lastname" << "" << "Lastname" << "Lastname";
    }

    void displayNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, surename);
        QFETCH(QString, display);
        TtiPrivatePerson person;
        person.SetDisplayName(text);
        QCOMPARE(person.Name, name);
        QCOMPARE(person.Surename, surename);
        QCOMPARE(person.GetDisplayName(), display);
    }

    void matchesName()
    {
        TtiNaturalPerson person;
        person.SetDisplayName(QStringLiteral("First Middle Lastname"));
        QVERIFY(person.MatchesName(QStringLiteral("first MIDDLE lastname")));
        QVERIFY(person.MatchesName(QStringLiteral("LASTNAME, first middle")));
        // The surname may come first only when a comma marks it; the same words without the comma
        // are no match.
        QVERIFY(!person.MatchesName(QStringLiteral("Lastname First Middle")));

        TtiJointStockCompany company;
        // Blanks and tabs at both ends are removed. For a company the text goes to JuridicalName,
        // and Name stays empty.
        company.SetDisplayName(QStringLiteral("  Fjord AS\t"));
        QCOMPARE(company.JuridicalName, QStringLiteral("Fjord AS"));
        QVERIFY(company.Name.isEmpty());
        QVERIFY(company.MatchesName(QStringLiteral("FJORD as")));
    }

    void equalityAndCopy()
    {
        TtiNaturalPerson a, b;
        a.SetDisplayName(QStringLiteral("Ola Nordmann"));
        b.Assign(a);
        b.Homesite = QStringLiteral("https://example.no");
        // Homesite is copied by Assign but ignored by IsEqual, so the two persons are equal
        // although only one has it. Title, changed below, does count.
        QVERIFY(a.IsEqual(b));
        a.Assign(b);
        QCOMPARE(a.Homesite, b.Homesite);
        b.Title = QStringLiteral("Dr");
        QVERIFY(!a.IsEqual(b));

        const auto source = SampleCorporation();
        TtiCorporation copy;
        copy.Assign(*source);
        QVERIFY(copy.IsEqual(*source));
        // Assign has to recreate the concrete class of each address; copying them as plain
        // addresses would lose the codes.
        QVERIFY(dynamic_cast<TtiAuthorityAddress*>(&copy.Addresses[1]));
        // The copy needs a role list of its own, since sharing the source's list would let a
        // change in one client reach the other.
        QVERIFY(copy.CompanyRoles && copy.CompanyRoles.get() != source->CompanyRoles.get());
        copy.TaxAuthority.Street = QStringLiteral("other lines do not count");
        QVERIFY(copy.IsEqual(*source));
        // Unlike the street, the codes of the tax authority are part of the comparison.
        copy.TaxAuthority.LocalCode = 1;
        QVERIFY(!copy.IsEqual(*source));

        // A plain legal form does not compare equal to a corporation.
        TtiJointStockCompany other;
        QVERIFY(!other.IsEqual(*source));
    }
};

VN_TEST_CLASS(TstClients);
#include "tst_Clients.moc"
