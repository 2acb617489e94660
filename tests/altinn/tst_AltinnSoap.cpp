/*
 * Runs the SOAP layer for Altinn and the support service against loopback servers and checks both
 * directions: the envelopes and headers that go out, and the objects, faults and errors that
 * answers turn into. Addresses, namespace roots and proxy come from the shared settings, which a
 * test writes before it makes a call. Scripted answers are tied to a path and the server records
 * each request for later comparison. Requests are compared with fixture files in a form free of
 * prefixes, so only the meaning of the XML counts. Some tests use a proxy object directly, others
 * the wrapper functions that turn failures into return values or exceptions of their own.
 */
#include "altinn/AltinnExceptions.h"
#include "altinn/AltinnServices.h"

#include "System/Base/HttpProxy.h"
#include "System/Base/ZolSettings.h"
#include "common/LoopbackHttpServer.h"
#include "common/TestSupport.h"
#include "platform/XmlDom.h"
#include "platform/secrets/SecretStore.h"

#include <QtTest>

namespace {


// Prefix-free form of an element tree: {namespace}name, its attributes (namespace declarations
// left out) and the trimmed text of leaf elements, so envelopes compare whatever prefixes they use.
QString SoapResolvePrefix(vn::XmlNode element, const QString& prefix)
{
    // The search goes from the element outwards, so the nearest declaration wins, as XML scoping
    // demands. A prefix that is declared nowhere comes back unchanged, and so does the empty
    // prefix of a plain attribute.
    for (; element && element.IsElement(); element = element.Parent()) {
        const vn::XmlAttribute declared = element.Attribute(QStringLiteral("xmlns:") + prefix);
        if (declared)
            return declared.Value();
    }
    return prefix;
}

// Writes one line per element, indented by two blanks per level, and then its children in document
// order. Order among siblings is kept because the services' sequences depend on it. Text standing
// beside child elements is left out.
QString SoapCanonical(const vn::XmlNode& element, int depth = 0)
{
    QString text = QString(depth * 2, QLatin1Char(' ')) + QLatin1Char('{') + element.NamespaceUri() + QLatin1Char('}')
                   + element.LocalName();
    QStringList attributes;
    for (const vn::XmlAttribute& attribute : element.Attributes()) {
        // Both forms of declaration are skipped, the default xmlns and the ones with a prefix,
        // since two equal envelopes may declare their namespaces in different places.
        if (attribute.Name() == QLatin1String("xmlns") || attribute.Prefix() == QLatin1String("xmlns"))
            continue;
        QString value = attribute.Value();
        const qsizetype colon = value.indexOf(QLatin1Char(':'));
        // The value of a type attribute is itself a qualified name, as in xsd:string, so its
        // prefix must be resolved too. Otherwise two envelopes that differ only in the prefix
        // chosen for the schema namespace would count as different. Colons in other attributes are
        // plain text.
        if (attribute.LocalName() == QLatin1String("type") && colon > 0)
            value = QLatin1Char('{') + SoapResolvePrefix(element, value.left(colon)) + QLatin1Char('}') + value.mid(colon + 1);
        attributes << QLatin1Char('{') + SoapResolvePrefix(element, attribute.Prefix()) + QLatin1Char('}')
                          + attribute.LocalName() + QLatin1Char('=') + value;
    }
    // The order of attributes has no meaning in XML, so they are sorted before comparing.
    attributes.sort();
    if (!attributes.isEmpty())
        text += QLatin1Char(' ') + attributes.join(QLatin1Char(' '));
    const std::vector<vn::XmlNode> children = element.ChildElements();
    if (children.empty())
        return text + QStringLiteral(" \"") + element.Text().trimmed() + QStringLiteral("\"\n");
    text += QLatin1Char('\n');
    for (const vn::XmlNode& child : children)
        text += SoapCanonical(child, depth + 1);
    return text;
}

// Loads the bytes as XML first, so text that is not well formed raises an error here and never
// reaches the comparison.
QString SoapCanonicalOf(const QByteArray& xml)
{
    vn::XmlDocument document;
    document.Load(xml);
    return SoapCanonical(document.DocumentElement());
}

// The body content is put in as it stands and must be well-formed markup. The prefixes s and xsi
// are declared here, which lets the tests write s:Fault and xsi:type without declaring them.
QByteArray SoapAnswer(const QString& bodyContent)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope "
                           "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><s:Body>")
            + bodyContent + QStringLiteral("</s:Body></s:Envelope>"))
        .toUtf8();
}

// Leaves the status at its default; tests of failures change it on the answer they get back.
vntest::LoopbackAnswer SoapOk(const QString& bodyContent)
{
    vntest::LoopbackAnswer answer;
    answer.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
    answer.body = SoapAnswer(bodyContent);
    return answer;
}

// The members are given by position and all are texts, so two swapped values would compile and
// show up only in the requests.
TAltinnCredentials SoapTestCredentials()
{
    return {QStringLiteral("4711"), QStringLiteral("systempw"), QStringLiteral("01017012345"),
            QStringLiteral("hemmelig"), QStringLiteral("12345"), QStringLiteral("AltinnPin")};
}

// The value stays in the shared settings after the test that wrote it, which is why init writes
// the addresses again each time.
void SoapSetting(const QString& section, const QString& name, const QString& value)
{
    TZOLSettings::GetInstance().WriteString(section, name, false, value);
}

// A receipt with sub-receipts nested `levels` deep, in the inbound namespace.
QString SoapNestedReceipt(int id, int levels)
{
    // Ids count upwards with the depth: id 7 with 3 levels gives receipts 7, 8, 9 and 10 inside
    // one another, and the innermost has no SubReceipts element. The function calls itself once
    // per level, so it suits small depths only.
    QString receipt = QStringLiteral("<ReceiptId>%1</ReceiptId><ReceiptTypeName>RegisterDSFPropertyAdd</ReceiptTypeName>"
                                     "<ReceiptStatusCode>NotSet</ReceiptStatusCode>")
                          .arg(id);
    if (levels > 0)
        receipt += QStringLiteral("<SubReceipts><ReceiptExternalBE>%1</ReceiptExternalBE></SubReceipts>")
                       .arg(SoapNestedReceipt(id + 1, levels - 1));
    return receipt;
}

} // namespace

class TstAltinnSoap : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<vntest::LoopbackHttpServer> m_server;

    // Altinn and support have separate settings, but both lead to the same server here; the paths
    // tell the calls apart.
    void PointAltinnAt(const vntest::LoopbackHttpServer& server)
    {
        SoapSetting(QStringLiteral("Altinn"), QStringLiteral("WebServer"), server.Url(QStringLiteral("/")));
        SoapSetting(QStringLiteral("Altinn\\Support"), QStringLiteral("WebServer"), server.Url(QString()));
    }

private slots:
    void initTestCase()
    {
        InitCommonSettings(QStringLiteral("Tarvesk"));
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        for (const auto& [name, root] : {std::pair{"Namespace A", "http://a.test"}, std::pair{"Namespace S", "http://s.test"},
                                         std::pair{"Namespace M", "http://m.test"}, std::pair{"Namespace D", "http://d.test"}})
            SoapSetting(QStringLiteral("Altinn"), QString::fromLatin1(name), QString::fromLatin1(root));
    }
    void init()
    {
        // Each row starts with an empty secret store in memory, blank proxy settings and a new
        // server without scripts or recorded requests. Without this the proxy written by one test
        // would catch the calls of the next.
        vn::SecretStore::SetInstance(std::make_unique<vn::MemorySecretStore>());
        WriteHttpProxySettings(TZOLHttproxySettingsRecord());
        m_server = std::make_unique<vntest::LoopbackHttpServer>();
        PointAltinnAt(*m_server);
    }
    void cleanup()
    {
        // The server goes before the next init makes another, and the memory store is taken out of
        // use.
        m_server.reset();
        vn::SecretStore::SetInstance(nullptr);
    }
    void cleanupTestCase() { TZOLSettings::FreeInstance(); }

    void addressesAsTheSettingsGiveThem_data()
    {
        QTest::addColumn<QString>("altinn");
        QTest::addColumn<QString>("support");
        QTest::addColumn<QString>("altinnBase");
        QTest::addColumn<QString>("supportBase");
        // A bare host gets https in front and a slash behind.
        QTest::newRow("bare host") << "www.altinn.test" << "support.test" << "https://www.altinn.test/"
                                   << "https://support.test/";
        // Beginning with the letters http is not enough to count as having a scheme:
        // httpd.altinn.test still gets https in front. A real scheme is recognised in capitals too
        // and is kept as written.
        QTest::newRow("host beginning with http") << "httpd.altinn.test" << "HTTPS://support.test"
                                                  << "https://httpd.altinn.test/" << "HTTPS://support.test/";
        // A given scheme, port and path stay, and a slash is added only where none ends the
        // address. The slash matters because service paths are appended directly.
        QTest::newRow("scheme kept") << "http://altinn.test:8080/" << "http://support.test/soap"
                                     << "http://altinn.test:8080/" << "http://support.test/soap/";
        QTest::newRow("not set") << "" << "" << "" << "";
    }
    void addressesAsTheSettingsGiveThem()
    {
        QFETCH(QString, altinn);
        QFETCH(QString, support);
        SoapSetting(QStringLiteral("Altinn"), QStringLiteral("WebServer"), altinn);
        SoapSetting(QStringLiteral("Altinn\\Support"), QStringLiteral("WebServer"), support);
        QTEST(AltinnWebServer(), "altinnBase");
        QTEST(AltinnSupportWebServer(), "supportBase");
        // With no address set, the ways of failing differ: the Altinn address and the support
        // upload raise exceptions of their own classes, while sending to support returns 0.
        if (altinn.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(EAltinnException, AltinnServiceAddress(QStringLiteral("x.svc")));
            QVERIFY_THROWS_EXCEPTION(EAltinnSupportException,
                                     UploadToSupportService(QString(), QString(), QString(), QString(), QByteArray()));
            QCOMPARE(SendToSupportService(QString(), QString(), QString(), QString()), 0);
        }
    }

    // The numbers are positions in the contract's list of operations, and calls are made by those
    // positions. Inserting or moving an operation would silently send another action, which these
    // rows catch at the start, in the middle and at the end of the lists.
    void actionsFollowTheContractOrder_data()
    {
        QTest::addColumn<QString>("contract");
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("action");
        QTest::newRow("Test of authentication") << "auth" << 0 << "http://a.test/services/2009/10/IAltinnContractBase/Test";
        QTest::newRow("Test of the receipts") << "receipt" << 0 << "http://a.test/services/2009/10/IAltinnContractBase/Test";
        QTest::newRow("challenge") << "auth" << 1
                                   << "http://a.test/services/Authentication/SystemAuthentication/2009/10/"
                                      "ISystemAuthenticationExternal/GetAuthenticationChallenge";
        const QString submit = QStringLiteral("http://a.test/services/Intermediary/Shipment/IntermediaryInbound/2009/10/"
                                              "IIntermediaryInboundExternalBasic/SubmitFormTaskBasic");
        // Two operations, 3 and 4, share one name and one action and differ only in their
        // parameters, so a name would not be enough to pick one.
        QTest::newRow("submit, 3 parameters") << "inbound" << 3 << submit;
        QTest::newRow("submit, 7 parameters") << "inbound" << 4 << submit;
        QTest::newRow("last workflow operation")
            << "workflow" << 14
            << "http://a.test/services/ServiceEngine/Workflow/2009/10/IWorkflowServiceExternalBasic/"
               "GetProcessStepIDForParallelSigningBasic";
        // The support service's Send goes out under the action of Upload. The header recorded in
        // altinnCallsUseTheProxyAndSupportCallsGoDirect shows the same.
        QTest::newRow("support send") << "support" << 2 << "urn:SupportIntf-ISupport#Upload";
    }
    void actionsFollowTheContractOrder()
    {
        QFETCH(QString, contract);
        QFETCH(int, operation);
        // Looking up with at raises an exception for a contract name that is not in the map, so a
        // misspelt row fails.
        const std::map<QString, std::shared_ptr<const TSoapContract>> contracts{
            {QStringLiteral("auth"), SystemAuthenticationContract()},
            {QStringLiteral("workflow"), WorkflowContract()},
            {QStringLiteral("inbound"), IntermediaryInboundContract()},
            {QStringLiteral("receipt"), ReceiptContract()},
            {QStringLiteral("support"), SupportContract()}};
        QTEST(SoapActionOf(*contracts.at(contract), operation), "action");
    }

    void requestsAreWhatTheServicesExpect_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("challenge with all four members") << "challenge.xml"
                                                         << QByteArray("/AuthenticationExternal/SystemAuthentication.svc");
        QTest::newRow("unsigned shipment without attachments")
            << "submit-unsigned.xml" << QByteArray("/IntermediaryExternal/IntermediaryInboundBasic.svc");
        QTest::newRow("prefill of 890") << "prefill-890.xml" << QByteArray("/ServiceEngineExternal/PreFillEUSExternalBasic.svc");
        QTest::newRow("support upload") << "support-upload.xml" << QByteArray("/Support/SupportService.dll/soap/ISupport");
    }
    void requestsAreWhatTheServicesExpect()
    {
        QFETCH(QString, fixture);
        QFETCH(QByteArray, path);
        // The answer is the same neutral element for each service, since only the request is of
        // interest here. Members missing from it must not make the calls fail.
        m_server->Script(path, SoapOk(QStringLiteral("<R xmlns=\"urn:any\"><x>1</x></R>")));
        const QByteArray expected = vntest::FileBytes(vntest::FixturesDir() + QStringLiteral("/soap/") + fixture);
        const TAltinnCredentials credentials = SoapTestCredentials();
        if (fixture == QLatin1String("challenge.xml")) {
            TAltinnCredentials challenge = credentials;
            challenge.authMethod = QStringLiteral("SMSPin");
            QString message;
            AltinnAuthenticationChallenge(challenge, message);
        } else if (fixture == QLatin1String("submit-unsigned.xml")) {
            const auto proxy = CreateIntermediaryInboundProxy(
                false, AltinnServiceAddress(QStringLiteral("IntermediaryExternal/IntermediaryInboundBasic.svc")),
                CreateAltinnHttpRio());
            // Message objects are made by the name of their type in the contract, and their
            // members are set by name.
            auto shipment = proxy->New(QStringLiteral("FormTaskShipmentBE"));
            shipment->SetText(QStringLiteral("Reportee"), QStringLiteral("910000001"));
            shipment->SetText(QStringLiteral("ExternalShipmentReference"), QStringLiteral("VN-1"));
            auto task = proxy->New(QStringLiteral("FormTask2"));
            task->SetText(QStringLiteral("ServiceCode"), QStringLiteral("RR-0002"));
            task->SetInteger(QStringLiteral("ServiceEdition"), 3);
            auto form = proxy->New(QStringLiteral("Form"));
            form->SetBoolean(QStringLiteral("Completed"), true);
            form->SetText(QStringLiteral("DataFormatId"), QStringLiteral("890"));
            form->SetInteger(QStringLiteral("DataFormatVersion"), 11536);
            form->SetText(QStringLiteral("EndUserSystemReference"), QStringLiteral("ref-890"));
            form->SetText(QStringLiteral("FormData"), QStringLiteral("<Skjema/>"));
            std::vector<TSoapValue> forms;
            // The form is moved into the list, the list into the task and the task into the
            // shipment, so each object has one owner. The variables form and task are empty after
            // their moves and must not be used again; shipment stays with the test.
            forms.push_back(TSoapValue::OfObject(std::move(form)));
            task->Set(QStringLiteral("Forms"), TSoapValue::OfItems(std::move(forms)));
            shipment->Set(QStringLiteral("FormTasks"), TSoapValue::OfObject(std::move(task)));
            // An empty list is assigned here, which is not the same as leaving the member
            // unassigned; optionalMembersTravelOnlyWhenAssigned shows the latter.
            shipment->Set(QStringLiteral("Attachments"), TSoapValue::OfItems({}));
            proxy->SubmitFormTaskBasic(credentials.systemUserName, credentials.systemPassword, *shipment);
            // The request stays the caller's, unchanged.
            QCOMPARE(shipment->Text(QStringLiteral("Reportee")), QStringLiteral("910000001"));
        } else if (fixture == QLatin1String("prefill-890.xml")) {
            AltinnPrefillData(credentials, QStringLiteral("910000001"), QStringLiteral("RR-0002"), 3, 890);
        } else {
            // The length is passed because the content holds zero bytes: without it the array
            // would end at the first of them, after four bytes.
            const QByteArray emptyZip("PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22);
            UploadToSupportService(QStringLiteral("Vantrel 2021.1 (1)"), QStringLiteral("Kari (Revisjon AS, tlf: 22 33 44 55)"),
                                   QStringLiteral("support@tarvesk.invalid"), QStringLiteral("Gruppen balanserer ikke"),
                                   emptyZip);
        }
        const QList<vntest::LoopbackRequest> requests = m_server->Requests();
        // One call must make exactly one request. The check also guards the uses of requests[0]
        // that follow, since a failed QCOMPARE leaves the test.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("POST"));
        QCOMPARE(requests[0].target, path);
        QCOMPARE(requests[0].headers.value("content-type"), QByteArray("text/xml; charset=utf-8"));
        // SOAP 1.1 wants the action as a quoted string in its header.
        QVERIFY(requests[0].headers.value("soapaction").startsWith('"'));
        // Both sides go through the same prefix-free form, so the fixture may use other prefixes
        // and line breaks than the program does.
        QCOMPARE(SoapCanonicalOf(requests[0].body), SoapCanonicalOf(expected));
    }

    void optionalMembersTravelOnlyWhenAssigned()
    {
        // Nothing is sent to this address. The test only asks for the envelope that a call would
        // carry.
        const auto proxy = CreateIntermediaryInboundProxy(false, QStringLiteral("http://127.0.0.1:1/x"));
        auto shipment = proxy->New(QStringLiteral("FormTaskShipmentBE"));
        // An empty text and a zero count as assigned values. They must travel as an empty element
        // and a 0, unlike members never set.
        shipment->SetText(QStringLiteral("Reportee"), QString());
        shipment->SetInteger(QStringLiteral("UserDefinedNumberOfSignaturesRequired"), 0);
        std::vector<TSoapValue> args;
        args.push_back(TSoapValue::OfText(QStringLiteral("u")));
        args.push_back(TSoapValue::OfText(QStringLiteral("p")));
        // A lent value only refers to the shipment, which therefore has to live as long as args.
        // The arguments stand in the order of the parameters of operation 3: user name, password,
        // shipment.
        args.push_back(TSoapValue::OfLent(*shipment));
        const QString envelope = QString::fromUtf8(proxy->Proxy().Envelope(3, args));
        // Both spellings of an empty element mean the same in XML, so either is accepted.
        QVERIFY(envelope.contains(QStringLiteral("<Reportee/>")) || envelope.contains(QStringLiteral("<Reportee></Reportee>")));
        QVERIFY(envelope.contains(QStringLiteral("<UserDefinedNumberOfSignaturesRequired>0<")));
        // The opening sign is part of the text searched for. Without it Signatures would be found
        // inside UserDefinedNumberOfSignaturesRequired, which is present.
        for (const char* absent : {"ExternalShipmentReference", "Signatures", "Users", "EncryptedKey", "CaseID", "Attachments"})
            QVERIFY2(!envelope.contains(QLatin1Char('<') + QLatin1String(absent)), absent);
        // Parameter names travel exactly as the services spell them.
        const auto workflow = CreateWorkflowProxy(false, QStringLiteral("http://127.0.0.1:1/x"));
        // An envelope without arguments is enough to see how the parameters are spelt. The
        // services differ between ElementId and ElementID and between small and capital first
        // letters, so the names must not be made uniform.
        const QString sendIn = QString::fromUtf8(workflow->Proxy().Envelope(9, {}));
        QVERIFY(sendIn.contains(QStringLiteral("<ReporteeElementId")));
        const QString prepare = QString::fromUtf8(workflow->Proxy().Envelope(13, {}));
        QVERIFY(prepare.contains(QStringLiteral("<reporteeElementID")));
        const QString signing = QString::fromUtf8(workflow->Proxy().Envelope(8, {}));
        QVERIFY(signing.contains(QStringLiteral("<enduserSystemReference")));
    }

    void signingTextAsksForReportee0InNorwegian()
    {
        m_server->Script("/ServiceEngineExternal/WorkflowServiceExternalBasic.svc",
                         SoapOk(QStringLiteral("<GetSigningTextExternalResponse xmlns=\"http://a.test/services/ServiceEngine/"
                                               "Workflow/2009/10\"><GetSigningTextExternalResult>Jeg bekrefter"
                                               "</GetSigningTextExternalResult></GetSigningTextExternalResponse>")));
        QCOMPARE(AltinnSigningText(SoapTestCredentials(), QStringLiteral("RR-0002"), 3), QStringLiteral("Jeg bekrefter"));
        // The reportee and the language are not arguments of AltinnSigningText; it fills in 0 and
        // 1044 itself.
        const QByteArray body = m_server->Requests().value(0).body;
        QVERIFY(body.contains("<reporteeElementId>0</reporteeElementId>"));
        QVERIFY(body.contains("<languageID>1044</languageID>"));
    }

    void answersReadIntoMessageObjects()
    {
        // A refused challenge: the status and its message; the dates were left out.
        m_server->Script("/AuthenticationExternal/SystemAuthentication.svc",
                         SoapOk(QStringLiteral("<GetAuthenticationChallengeResponse xmlns=\"http://a.test/services/"
                                               "Authentication/SystemAuthentication/2009/10\"><GetAuthenticationChallengeResult "
                                               "xmlns:b=\"http://s.test/services/Authentication/2009/10\"><b:Message>Feil passord"
                                               "</b:Message><b:Status>InvalidCredentials</b:Status>"
                                               "</GetAuthenticationChallengeResult></GetAuthenticationChallengeResponse>")));
        const auto auth = CreateSystemAuthenticationProxy(
            false, AltinnServiceAddress(QStringLiteral("AuthenticationExternal/SystemAuthentication.svc")));
        // The request is left without values, since only the reading of the answer is tested.
        auto request = auth->New(QStringLiteral("AuthenticationChallengeRequestBE"));
        const auto challenge = auth->GetAuthenticationChallenge(*request);
        // Enumerated values are read as their position counted from zero, and InvalidCredentials
        // stands at 1.
        QCOMPARE(challenge->Ordinal(QStringLiteral("Status")), 1);
        // A member missing from the answer is told apart from an empty one by IsPresent. Reading
        // such a date raises nothing and gives an invalid date, so callers have to check it.
        QVERIFY(!challenge->IsPresent(QStringLiteral("ValidFrom")));
        QVERIFY(!challenge->DateTime(QStringLiteral("ValidFrom")).isValid());
        QString message;
        // The scripted answer serves this second call as well. The wrapper turns the refusal into
        // false and hands over the service's message for display.
        QVERIFY(!AltinnAuthenticationChallenge(SoapTestCredentials(), message));
        QCOMPARE(message, QStringLiteral("Feil passord"));

        // A receipt three levels deep, with the inbound service's own receipt type.
        m_server->Script("/IntermediaryExternal/IntermediaryInboundBasic.svc",
                         SoapOk(QStringLiteral("<SubmitFormTaskBasicResponse xmlns=\"http://a.test/services/Intermediary/"
                                               "Shipment/IntermediaryInbound/2009/10\"><SubmitFormTaskBasicResult>%1"
                                               "<Unknown>passed over</Unknown></SubmitFormTaskBasicResult>"
                                               "</SubmitFormTaskBasicResponse>")
                                    .arg(SoapNestedReceipt(7, 3))));
        const auto inbound = CreateIntermediaryInboundProxy(
            false, AltinnServiceAddress(QStringLiteral("IntermediaryExternal/IntermediaryInboundBasic.svc")));
        // The answer also holds an element named Unknown after the receipt's members. Reading has
        // to pass over it, so that additions on the service's side do not break the program.
        const auto receipt = inbound->SubmitFormTaskBasic(QStringLiteral("u"), QStringLiteral("p"),
                                                          *inbound->New(QStringLiteral("FormTaskShipmentBE")));
        // The pointer moves down inside the tree that receipt owns, so it is valid only while
        // receipt lives.
        const TRemotable* level = receipt.get();
        // Four rounds cover ids 7, 8, 9 and 10. The first three find one sub-receipt each and the
        // last finds none, after which level is null.
        for (int depth = 0; depth < 4; ++depth) {
            QVERIFY(level);
            QCOMPARE(level->Integer(QStringLiteral("ReceiptId")), 7 + depth);
            QCOMPARE(level->Ordinal(QStringLiteral("ReceiptTypeName")), 16);
            QCOMPARE(level->Ordinal(QStringLiteral("ReceiptStatusCode")), 0);
            const auto& subs = level->Items(QStringLiteral("SubReceipts"));
            QCOMPARE(int(subs.size()), depth < 3 ? 1 : 0);
            level = subs.empty() ? nullptr : subs.front().object.get();
        }
    }

    // An object read from an answer remembers which members were there. Written out again, it must
    // not gain the others, not even required ones with a default value, because the receiver would
    // take a made-up 0 for something the service had said.
    void anAnswerWrittenAgainLeavesOutWhatItLacked()
    {
        // The prefill service with one operation more that takes its answer's type as parameter.
        auto echoing = std::make_shared<TSoapContract>(*PrefillContract());
        // The contract was copied first, so the shared one is not changed. The operation goes at
        // the end of the list, which leaves the numbers of the existing ones as they were.
        echoing->operations.push_back(SoapOperation(QStringLiteral("Echo"),
                                                    {SoapParam(QStringLiteral("value"), TSoapKind::Object,
                                                               QStringLiteral("PrefillDataBEv2"))},
                                                    TSoapKind::Object, QStringLiteral("PrefillDataBEv2")));
        // Linking comes after the new operation is in the list and before the proxy is made, so
        // that the types it names are connected like those of the others.
        echoing->Link();
        // The position of the operation just added, which is the last.
        const int echo = int(echoing->operations.size()) - 1;
        // The transport is never put to use: the test only builds envelopes and reads answers from
        // memory.
        const TSoapProxy proxy(echoing, std::make_shared<TSoapTransport>());
        // A task without its required edition or its nillable reportee, holding a form without its
        // required version.
        const QByteArray answer = SoapAnswer(QStringLiteral(
            "<GetPrefillDataBasicV2Response xmlns=\"http://a.test/services/ServiceEngine/PreFill/2010/10\">"
            "<GetPrefillDataBasicV2Result xmlns:b=\"http://s.test/services/ServiceEngine/PreFill/2009/10\">"
            "<b:PreFillFormTaskBEList><b:PrefillFormTaskv2><b:ExternalServiceCode>RR-0002</b:ExternalServiceCode>"
            "<b:PreFillForms><b:PrefillForm><b:DataFormatID>891</b:DataFormatID></b:PrefillForm></b:PreFillForms>"
            "</b:PrefillFormTaskv2></b:PreFillFormTaskBEList><b:PrefillDataFound>true</b:PrefillDataFound>"
            "</GetPrefillDataBasicV2Result></GetPrefillDataBasicV2Response>"));
        // Returns the first task as a pointer into the result, so the result must outlive it. The
        // at call raises an exception if the list came back empty.
        const auto taskOf = [](const TSoapValue& result) {
            return result.object->Items(QStringLiteral("PreFillFormTaskBEList")).at(0).object.get();
        };
        std::vector<TSoapValue> args;
        // Operation 2 is the one whose answer is given above. The object it returns becomes the
        // only argument of the echo operation.
        args.push_back(proxy.ReadAnswer(2, answer));
        const QByteArray written = proxy.Envelope(echo, args);
        for (const char* absent : {"ExternalServiceEditionCode", "Reportee", "ServiceOwnerCode", "DataFormatVersion",
                                   "FormDataXML", "ExternalShipmentReference"})
            QVERIFY2(!written.contains(absent), absent);
        // The written request is read as if it were the answer of the same operation, which works
        // because parameter and result share one type. What was absent must be absent after this
        // round too, while the values given, such as RR-0002 and 891, are still there.
        const TSoapValue again = proxy.ReadAnswer(echo, written);
        const TRemotable* task = taskOf(again);
        QCOMPARE(task->Text(QStringLiteral("ExternalServiceCode")), QStringLiteral("RR-0002"));
        QVERIFY(!task->IsPresent(QStringLiteral("ExternalServiceEditionCode")));
        QVERIFY(!task->IsPresent(QStringLiteral("Reportee")));
        const TRemotable* form = task->Items(QStringLiteral("PreFillForms")).at(0).object.get();
        QCOMPARE(form->Text(QStringLiteral("DataFormatID")), QStringLiteral("891"));
        QVERIFY(!form->IsPresent(QStringLiteral("DataFormatVersion")));
        QVERIFY(again.object->Boolean(QStringLiteral("PrefillDataFound")));

        // What the program builds itself still carries its required and nillable members.
        const auto built = echoing->types->New(QStringLiteral("PrefillFormTaskv2"));
        // Objects made by New follow another rule than objects read. The values are lent once
        // more, so built and result must stay alive until Envelope has run.
        std::vector<TSoapValue> own;
        auto result = echoing->types->New(QStringLiteral("PrefillDataBEv2"));
        std::vector<TSoapValue> tasks;
        tasks.push_back(TSoapValue::OfLent(*built));
        result->Set(QStringLiteral("PreFillFormTaskBEList"), TSoapValue::OfItems(std::move(tasks)));
        own.push_back(TSoapValue::OfLent(*result));
        const QByteArray ownWritten = proxy.Envelope(echo, own);
        // Nothing was assigned to this task, yet its required edition is written as 0 and the
        // nillable Reportee appears as well.
        QVERIFY(ownWritten.contains("ExternalServiceEditionCode>0<"));
        QVERIFY(ownWritten.contains("Reportee"));
    }

    void faultsCarryTheirDetail()
    {
        vntest::LoopbackAnswer fault;
        // The service reports a fault with status 500 and an envelope. Such an answer must become
        // an ERemotableException with the fault's text, whereas 500 without a fault is a plain
        // HTTP error, as aFailureStatusFailsTheCallWithItsStatus shows.
        fault.status = 500;
        fault.body = SoapAnswer(QStringLiteral(
            "<s:Fault><faultcode>s:Client</faultcode><faultstring>Ugyldig passord</faultstring><detail>"
            "<AltinnFault xmlns=\"http://a.test/services/common/fault/2009/10\"><AltinnLocalizedErrorMessage>Passordet er feil"
            "</AltinnLocalizedErrorMessage><ErrorID>30008</ErrorID></AltinnFault></detail></s:Fault>"));
        m_server->Script("/ServiceEngineExternal/PreFillEUSExternalBasic.svc", fault);
        try {
            AltinnPrefillData(SoapTestCredentials(), QStringLiteral("910000001"), QStringLiteral("RR-0002"), 3, 891);
            QFAIL("no fault raised");
        } catch (const ERemotableException& error) {
            QCOMPARE(error.Message(), QStringLiteral("Ugyldig passord"));
            // The detail is available in two forms, as XML text and as an object with typed
            // members. The pointer is checked before the error number is read from it.
            QVERIFY(error.FaultDetail.contains(QStringLiteral("<ErrorID>30008</ErrorID>")));
            QVERIFY(error.Fault);
            QCOMPARE(error.Fault->Integer(QStringLiteral("ErrorID")), 30008);
        }
        // Format 891 is the last entry in the list of the request, directly before PreFillList
        // closes.
        QVERIFY(m_server->Requests().value(0).body.contains("<DataFormatID>891</DataFormatID></PreFillList>"));
    }

    void transportFailures_data()
    {
        QTest::addColumn<QString>("supportBase");
        QTest::addColumn<QString>("text");
        // A port on this machine that refuses connections, which fails at once and does not wait
        // for a time-out. The expected text has a slash after the port because the address gets
        // one when it is read from the settings.
        const QString refused = QStringLiteral("http://127.0.0.1:%1").arg(vntest::RefusedLoopbackPort());
        QTest::newRow("refused") << refused
                                 << "En feil oppsto under sendingen: Fikk ikke kontakt med webserveren (" + refused + "/)";
        QTest::newRow("unresolvable") << "http://support.vantrel.invalid"
                                      << "En feil oppsto under sendingen: Fikk ikke kontakt med webserveren "
                                         "(http://support.vantrel.invalid/)";
        // LOOPBACK stands for the server's address, which cannot be given here: Qt Test calls the
        // _data slot before init, so the server for the row does not exist yet. The test puts the
        // address in later.
        QTest::newRow("no envelope") << "LOOPBACK"
                                     << "En feil oppsto under sendingen: Ugyldig kall mot webserveren: HTTP-status 404";
        QTest::newRow("an answer's envelope under 503")
            << "LOOPBACK 503" << "En feil oppsto under sendingen: Ugyldig kall mot webserveren: HTTP-status 503";
    }
    void transportFailures()
    {
        QFETCH(QString, supportBase);
        // This comparison has to come before the next one, which replaces the marker with the
        // address and matches both LOOPBACK rows.
        if (supportBase == QLatin1String("LOOPBACK 503")) {
            // A well-formed answer that would count as sent, under a failure status.
            vntest::LoopbackAnswer unavailable = SoapOk(QStringLiteral(
                "<NS1:UploadResponse xmlns:NS1=\"urn:SupportIntf-ISupport\"><return xsi:type=\"xsd:int\">5</return>"
                "</NS1:UploadResponse>"));
            // The status decides, not the body: the result 5 in a readable answer must not count
            // as an upload done.
            unavailable.status = 503;
            m_server->Script("/Support/SupportService.dll/soap/ISupport", unavailable);
        }
        if (supportBase.startsWith(QLatin1String("LOOPBACK")))
            supportBase = m_server->Url(QString()); // unscripted: 404 with an HTML page
        SoapSetting(QStringLiteral("Altinn\\Support"), QStringLiteral("WebServer"), supportBase);
        try {
            UploadToSupportService(QString(), QString(), QString(), QString(), QByteArray("zip"));
            QFAIL("no error raised");
        } catch (const EAltinnSupportException& error) {
            QTEST(error.Message(), "text");
        }
        // Sending meets the same failure as uploading but raises nothing. Its caller sees only the
        // 0.
        QCOMPARE(SendToSupportService(QString(), QString(), QStringLiteral("title"), QStringLiteral("text")), 0);
    }

    void aFailureStatusFailsTheCallWithItsStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        // A complete answer with result 1. Under a success status it would count as sent, so these
        // rows show that the status is checked before the body is read.
        const QString answer = QStringLiteral("<NS1:SendResponse xmlns:NS1=\"urn:SupportIntf-ISupport\">"
                                              "<return xsi:type=\"xsd:int\">1</return></NS1:SendResponse>");
        QTest::newRow("401 with an answer") << 401 << answer;
        QTest::newRow("404 with an answer") << 404 << answer;
        QTest::newRow("503 with an answer") << 503 << answer;
        QTest::newRow("500 with an answer, no fault") << 500 << answer;
        QTest::newRow("503 with an empty body") << 503 << QString();
    }
    void aFailureStatusFailsTheCallWithItsStatus()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        vntest::LoopbackAnswer answer = SoapOk(body);
        answer.status = status;
        // The script is keyed by the path alone, and the address built from the same path on the
        // next line leads the proxy to it.
        m_server->Script("/soap/ISupport", answer);
        const QString address = m_server->Url(QStringLiteral("/soap/ISupport"));
        const auto proxy = CreateSupportProxy(false, address, nullptr);
        try {
            // Called directly on the proxy, Send lets the exception through, in contrast to
            // SendToSupportService, which turns it into 0.
            proxy->Send(QString(), QString(), QString(), QString());
            QFAIL("the call counted as answered");
        } catch (const ESOAPHTTPException& error) {
            // The status is converted because QCOMPARE wants both sides to have the same type.
            QCOMPARE(error.StatusCode, long(status));
            QCOMPARE(error.Message(), QStringLiteral("%1: the server answered with status %2").arg(address).arg(status));
        }
    }

    void aDeeplyNestedAnswerIsRefusedByName()
    {
        // Receipts within receipts, 20 000 deep, built without recursion.
        QString open;
        QString close;
        // Each round opens two nested elements, SubReceipts and ReceiptExternalBE, so the answer
        // is some 40 000 levels deep against a limit of 256. The closing tags are the same for
        // each level, which is why they can simply be appended in the same loop.
        for (int level = 0; level < 20000; ++level) {
            open += QStringLiteral("<ReceiptId>%1</ReceiptId><SubReceipts><ReceiptExternalBE>").arg(level);
            close += QStringLiteral("</ReceiptExternalBE></SubReceipts>");
        }
        m_server->Script("/IntermediaryExternal/IntermediaryInboundBasic.svc",
                         SoapOk(QStringLiteral("<SubmitFormTaskBasicResponse xmlns=\"http://a.test/services/Intermediary/"
                                               "Shipment/IntermediaryInbound/2009/10\"><SubmitFormTaskBasicResult>%1%2"
                                               "</SubmitFormTaskBasicResult></SubmitFormTaskBasicResponse>")
                                    .arg(open, close)));
        const QString address = AltinnServiceAddress(QStringLiteral("IntermediaryExternal/IntermediaryInboundBasic.svc"));
        const auto inbound = CreateIntermediaryInboundProxy(false, address);
        try {
            inbound->SubmitFormTaskBasic(QStringLiteral("u"), QStringLiteral("p"),
                                         *inbound->New(QStringLiteral("FormTaskShipmentBE")));
            QFAIL("the answer was read");
        } catch (const ESOAPHTTPException& error) {
            // Refusing by a fixed depth keeps a recursive reader from using up the stack. The
            // error names the address, so the user can tell which service sent the answer.
            QCOMPARE(error.Message(),
                     QStringLiteral("The answer of %1: the elements nest more than 256 levels deep").arg(address));
        }
    }

    void aSilentServerEndsAtTheTimeOut()
    {
        vntest::LoopbackAnswer silent;
        // The server takes the request but sends none of the answer and does not end the
        // connection, so only the client's own time-out can end the call.
        silent.stall = true;
        silent.body = "never";
        silent.cutAfter = 0;
        m_server->Script("/IntermediaryExternal/ReceiptExternalBasic.svc", silent);
        auto transport = CreateAltinnHttpRio();
        // One and a half seconds keeps the test short. The limits are set on the transport before
        // the proxy gets it.
        transport->ReceiveTimeoutMs = 1500;
        transport->SendTimeoutMs = 1500;
        const auto proxy = CreateReceiptProxy(
            false, AltinnServiceAddress(QStringLiteral("IntermediaryExternal/ReceiptExternalBasic.svc")), transport);
        QVERIFY_THROWS_EXCEPTION(ESOAPHTTPException, proxy->Test());
        // The wrapper reports the lost answer as -1, which cannot be mistaken for a queue time.
        QCOMPARE(AltinnSubmissionQueueTime(QStringLiteral("u"), QStringLiteral("p")), -1);
        QVERIFY(AltinnReceipt(QStringLiteral("u"), QStringLiteral("p"), 0) == nullptr);
        // Three calls but only two requests: the direct Test and the queue time. AltinnReceipt
        // gives a null pointer for id 0 without asking the server.
        QCOMPARE(m_server->Requests().size(), 2);
    }

    void altinnCallsUseTheProxyAndSupportCallsGoDirect()
    {
        // The Altinn host is known to the proxy stand-in only; the support host is the server itself.
        vntest::LoopbackHttpServer proxy;
        // The order is that of the calls made further down, because the recorded requests are
        // compared with this list by position.
        const QByteArrayList paths{"/AuthenticationExternal/SystemAuthentication.svc",
                                   "/ServiceEngineExternal/WorkflowServiceExternalBasic.svc",
                                   "/IntermediaryExternal/IntermediaryInboundBasic.svc",
                                   "/ServiceEngineExternal/PreFillEUSExternalBasic.svc",
                                   "/IntermediaryExternal/ReceiptExternalBasic.svc"};
        // One body serves all five services. The signing text reads the 42 as text and the queue
        // time reads it as a number.
        for (const QByteArray& path : paths)
            proxy.Script(path, SoapOk(QStringLiteral("<R xmlns=\"urn:x\"><Result>42</Result></R>")));
        m_server->Script("/Support/SupportService.dll/soap/ISupport",
                         SoapOk(QStringLiteral("<NS1:SendResponse xmlns:NS1=\"urn:SupportIntf-ISupport\">"
                                               "<return xsi:type=\"xsd:int\">1</return></NS1:SendResponse>")));
        // The values stand by position: proxy in use, its host and port, logon required, user name
        // and password. They are written before the calls, which pick the settings up when they
        // are made.
        WriteHttpProxySettings({true, QStringLiteral("127.0.0.1"), proxy.Port(), true, QStringLiteral("anne"),
                                QStringLiteral("s3cret")});
        // The Altinn host is known to the proxy stand-in only (over a proxy https would tunnel, which
        // the stand-in does not speak); the support host is the server itself.
        SoapSetting(QStringLiteral("Altinn"), QStringLiteral("WebServer"), QStringLiteral("http://altinn.vantrel.invalid"));
        const TAltinnCredentials credentials = SoapTestCredentials();
        QString message;
        QVERIFY(AltinnAuthenticationChallenge(credentials, message));
        QCOMPARE(AltinnSigningText(credentials, QStringLiteral("RR-0002"), 3), QStringLiteral("42"));
        QCOMPARE(AltinnSubmissionQueueTime(QStringLiteral("u"), QStringLiteral("p")), 42);
        QVERIFY(AltinnPrefillData(credentials, QStringLiteral("910000001"), QStringLiteral("RR-0002"), 3, 891));
        QVERIFY(AltinnReceipt(QStringLiteral("u"), QStringLiteral("p"), 5));
        QCOMPARE(SendToSupportService(QStringLiteral("Vantrel"), QStringLiteral("Kari"), QStringLiteral("Tittel"),
                                      QStringLiteral("Tekst")),
                 1);
        const QList<vntest::LoopbackRequest> viaProxy = proxy.Requests();
        // Five Altinn calls give five requests at the proxy; the support call must not be among
        // them.
        QCOMPARE(viaProxy.size(), paths.size());
        for (qsizetype i = 0; i < paths.size(); ++i) {
            // A client talking to a proxy sends the whole address as the target and not just the
            // path. The host name cannot be resolved, so these calls could only have succeeded
            // through the proxy.
            QCOMPARE(viaProxy[i].target, "http://altinn.vantrel.invalid" + paths[i]);
            // The user name and password from the proxy settings, in the form of the HTTP Basic
            // scheme.
            QCOMPARE(viaProxy[i].headers.value("proxy-authorization"), QByteArray("Basic YW5uZTpzM2NyZXQ="));
        }
        const QList<vntest::LoopbackRequest> direct = m_server->Requests();
        // The only request the server itself received is the support call, although a proxy is
        // switched on in the settings. Its target is the bare path, as in a direct request.
        QCOMPARE(direct.size(), 1);
        QCOMPARE(direct[0].target, QByteArray("/Support/SupportService.dll/soap/ISupport"));
        // Send was called, but the header names Upload, as the contract has it.
        QCOMPARE(direct[0].headers.value("soapaction"), QByteArray("\"urn:SupportIntf-ISupport#Upload\""));
        // The carriage returns go as references, so the service reads CR LF CR LF, not two line feeds.
        QVERIFY(direct[0].body.contains("<AContent xsi:type=\"xsd:string\">Tittel&#13;\n&#13;\nTekst</AContent>"));
    }

    void tlsWithACertificateTrustedByTheTransport()
    {
        const QString certificate = vntest::FixturesDir() + QStringLiteral("/http/loopback.crt");
        vntest::LoopbackHttpServer server(certificate, vntest::FixturesDir() + QStringLiteral("/http/loopback.key"));
        server.Script("/Support/SupportService.dll/soap/ISupport",
                      SoapOk(QStringLiteral("<NS1:UploadResponse xmlns:NS1=\"urn:SupportIntf-ISupport\">"
                                            "<return xsi:type=\"xsd:int\">5</return></NS1:UploadResponse>")));
        // The transport is shared between the test and the proxy object made from it, so a
        // certificate file set later applies to the proxy's next call.
        auto transport = CreatePlainSoapTransport();
        const auto support = CreateSupportProxy(false, server.Url(QStringLiteral("/Support/SupportService.dll/soap/ISupport")),
                                                transport);
        // Not trusted by the system's authorities: refused.
        QVERIFY_THROWS_EXCEPTION(ESOAPHTTPException, support->Upload(QString(), QString(), QString(), QString(), QByteArray()));
        // Naming the server's own certificate as the authority is the only thing changed between
        // the two calls. The refusal before and the result 5 after therefore both come down to
        // certificate checking.
        transport->CaFile = certificate;
        QCOMPARE(support->Upload(QString(), QString(), QString(), QString(), QByteArray("z")), 5);
    }
};

// The class is defined in a source file, so the code that moc generates for it has to be included
// at the end, after the definition.
VN_TEST_CLASS(TstAltinnSoap);
#include "tst_AltinnSoap.moc"
