#include "AltinnFixture.h"
#include "common/TestSupport.h"
#include "altinn/AltinnDataBuild.h"
#include "altinn/AltinnDataXml.h"
#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnExceptions.h"
#include "altinn/AltinnLibrary.h"

#include <QHash>
#include <QTest>

namespace {

// Program field values by "form/field/row", endless-table rows by group name; reports collected.
class TFakeFormSource : public IAltinnFormSource
{
public:
    QHash<QString, QString> values;
    QHash<QString, int> rows;
    QStringList reports;

    int GroupRowCount(const TAltinnDefGroupXml& group) override { return rows.value(group.Name()); }
    QString ReadValue(const QString& form, int, int row, int fieldNo, int) override
    {
        return values.value(QStringLiteral("%1/%2/%3").arg(form).arg(fieldNo).arg(row));
    }
    QString ConvertValue(const TAltinnDefFieldXml& field, const QString& value) override
    {
        if (field.Orid() == 201 && value.startsWith(u'x'))
            throw EAltinnSendFormException(QStringLiteral("Ugyldig tall"));
        return value;
    }
    void Report(const TAltinnDefXmlObject& element, const QString& message) override
    {
        const auto* field = dynamic_cast<const TAltinnDefFieldXml*>(&element);
        const auto* group = dynamic_cast<const TAltinnDefGroupXml*>(&element);
        reports << (field ? field->Name() : group ? group->Name() : QString()) + QStringLiteral(": ") + message;
    }
};

} // namespace

class TstAltinnData : public QObject
{
    Q_OBJECT

    std::unique_ptr<TAltinnDefXml> m_defs;

    TAltinnDefSchemaXml& Schema890() { return *m_defs->FindSchemaByNo(890); }

private slots:
    void initTestCase() { RegisterAltinn(); }
    void init()
    {
        m_defs = std::make_unique<TAltinnDefXml>();
        m_defs->LoadFromString(altinntest::DefinitionsText());
        SetAltinnDefinitions(m_defs.get());
    }
    void cleanup() { SetAltinnDefinitions(nullptr); }

    // Five rows of the endless table give the group's three allowed repetitions; the optional group
    // without values leaves nothing; an option whose form field holds "True" gives its value.
    void build()
    {
        TFakeFormSource source;
        source.values[QStringLiteral("RF1028/1/-2")] = QStringLiteral("Alfa AS");
        source.values[QStringLiteral("RF1028/2/-2")] = QStringLiteral("NOK");
        source.values[QStringLiteral("RF1028/8/-2")] = QStringLiteral("False");
        source.values[QStringLiteral("RF1028/9/-2")] = QStringLiteral("True");
        source.rows[QStringLiteral("Eiendeler-grp-200")] = 5;
        for (int r = 1; r <= 5; ++r)
            source.values[QStringLiteral("RF1028/5/%1").arg(r)] = QString::number(r * 100);
        TAltinnDataSchemaXml data;
        BuildAltinnDataSchema(data, Schema890(), source);
        QVERIFY2(source.reports.isEmpty(), qPrintable(source.reports.join(u'\n')));
        QCOMPARE(data.CountGroupsNamed(QStringLiteral("Eiendeler-grp-200")), 3);
        QCOMPARE(data.CountGroupsNamed(QStringLiteral("Valgfri-grp-300")), 0);
        QCOMPARE(Schema890().Group(1)->Row(), kVifRowInherited);
        const auto* third = dynamic_cast<TAltinnDataFieldXml*>(data.FindByPath(QStringLiteral("890/Eiendeler-grp-200[3]/Belop")));
        QVERIFY(third);
        QCOMPARE(third->Value(), QStringLiteral("300"));
        const auto* kind = dynamic_cast<TAltinnDataFieldXml*>(data.FindByPath(QStringLiteral("890/Type-grp-400/Selskapstype")));
        QVERIFY(kind);
        QCOMPARE(kind->Value(), QStringLiteral("ASA"));
        QCOMPARE(data.FindByPath(QStringLiteral("890/Type-grp-400[2]")), nullptr);
        QCOMPARE(data.FindByPath(QStringLiteral("891/Type-grp-400")), nullptr);
        QCOMPARE(third->GetPath(true), QStringLiteral("890/Eiendeler-grp-200[3]/Belop[1]"));

        // A SERES form: "melding" with the data format, no group ids, currCode for the currency
        // field and no orid for an orid of 0.
        const QString text = data.GetElementText();
        QVERIFY2(text.startsWith(u"<melding dataFormatProvider=\"SERES\" dataFormatId=\"890\" dataFormatVersion=\"2\">"),
                 qPrintable(text));
        QVERIFY(!text.contains(u"gruppeid"));
        QVERIFY(text.contains(u"<Valuta currCode=\"NOK\">NOK</Valuta>"));
        QVERIFY(text.contains(u"<Navn orid=\"100\">Alfa AS</Navn>"));

        // Read back through the definitions, it gives the same document.
        TAltinnDataSchemaXml read;
        read.LoadFromString(data.AsString());
        QVERIFY(read.Seres());
        QCOMPARE(read.AsString(), data.AsString());
    }

    // A group over its maximum is reported only when more than the maximum stand in the owner; a
    // required field without value and a value the conversion refuses are reported, and the build
    // goes on.
    void buildReports()
    {
        TFakeFormSource source;
        source.rows[QStringLiteral("Eiendeler-grp-200")] = 3;
        source.values[QStringLiteral("RF1028/5/1")] = QStringLiteral("x1");
        source.values[QStringLiteral("RF1028/5/2")] = QStringLiteral("7");
        source.values[QStringLiteral("RF1028/5/3")] = QStringLiteral("8");
        TAltinnDataSchemaXml data;
        data.NewChild<TAltinnDataGroupXml>()->SetName(QStringLiteral("Eiendeler-grp-200"));
        data.NewChild<TAltinnDataGroupXml>()->SetName(QStringLiteral("Eiendeler-grp-200"));
        BuildAltinnDataSchema(data, Schema890(), source);
        QCOMPARE(source.reports,
                 (QStringList{"Navn: Feltet er obligatorisk, men mangler data", "Belop: Ugyldig tall",
                              "Eiendeler-grp-200: For mange grupper (Eiendeler-grp-200, faktisk: 4, maksimum: 3)"}));
        QCOMPARE(data.CountGroupsNamed(QStringLiteral("Eiendeler-grp-200")), 4);
    }

    void plainDocumentAndReading()
    {
        TAltinnDataSchemaXml data;
        data.SetSchemaNo(890);
        data.SetVersion(3);
        data.SetFormNumber(QStringLiteral("RF-1028"));
        auto* group = data.NewChild<TAltinnDataGroupXml>();
        group->SetName(QStringLiteral("Selskap-grp-100"));
        auto* field = group->AddField();
        field->SetName(QStringLiteral("Nummer"));
        field->SetValue(QStringLiteral("5"));
        QCOMPARE(data.GetAttributesText(),
                 QStringLiteral(" blankettnummer=\"RF-1028\" skjemanummer=\"890\" spesifikasjonsnummer=\"3\""));
        QCOMPARE(group->GetAttributesText(), QStringLiteral(" gruppeid=\"100\""));
        QCOMPARE(field->GetAttributesText(), QStringLiteral(" orid=\"0\""));

        // Unknown elements are skipped with their content; attributes after the data format keep
        // the document SERES; a data format that is no number fails the read.
        TAltinnDataSchemaXml read;
        read.LoadFromString(QStringLiteral("<melding dataFormatProvider=\"SERES\" dataFormatId=\"890\" dataFormatVersion=\"2\" "
                                           "xmlns:x=\"urn:x\"><Ukjent><Navn>Z</Navn></Ukjent>"
                                           "<Selskap-grp-100><Navn>Beta</Navn></Selskap-grp-100></melding>"));
        QVERIFY(read.Seres());
        QCOMPARE(read.GroupCount(), 1);
        QCOMPARE(read.Group(0)->Field(0)->Orid(), 100);
        QVERIFY(!read.Group(0)->Field(0)->Empty());
        QVERIFY_THROWS_EXCEPTION(EConvertError, read.LoadFromString(QStringLiteral("<melding dataFormatId=\"x\"/>")));
    }
};

VN_TEST_CLASS(TstAltinnData);
#include "tst_AltinnData.moc"
