/*
 * Sends calls through the register proxy to a local HTTP server and checks the SOAP messages on
 * the wire. One test covers a full call with its answer, the other the form of a date in a call
 * that fails. Both read the request back from the server after the call has ended.
 */
#include "clientregister/QvRegProxy.h"

#include "common/LoopbackHttpServer.h"
#include "common/TestSupport.h"
#include "platform/soap/SoapClient.h"

#include <QtTest>

class TstQvRegProxy : public QObject
{
    Q_OBJECT

private slots:
    void callsTravelRpcEncodedUnderTheirOperationName()
    {
        vntest::LoopbackHttpServer server;
        vntest::LoopbackAnswer answer;
        // The result is XML carried as escaped text inside the return element. The proxy must
        // unescape it once, so that &lt;Company becomes <Company.
        answer.body = "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                      "<SOAP-ENV:Body><NS1:GetCompanyDetailsByOrgNoResponse xmlns:NS1=\"urn:QvRegIntf-IQvReg\">"
                      "<return>&lt;Company Name=\"Datter AS\"/&gt;</return></NS1:GetCompanyDetailsByOrgNoResponse>"
                      "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
        server.Script("/soap/IQvReg", answer);
        const auto qvReg = CreateQvRegProxy(server.Url(QStringLiteral("/soap/IQvReg")));
        const QString company = qvReg->GetCompanyDetailsByOrgNo(QStringLiteral("VN"), QStringLiteral("7"), QStringLiteral("1001"),
                                                                QStringLiteral("910000001"), {cdBoard, cdKeyPersons});
        QCOMPARE(company, QStringLiteral("<Company Name=\"Datter AS\"/>"));
        const vntest::LoopbackRequest request = server.Requests().value(0);
        // The quotes belong to the header value. The action uses the IQvReg namespace while the
        // body below uses QvReg without the I, so the two must not be merged.
        QCOMPARE(request.headers.value("soapaction"), QByteArray("\"urn:QvRegIntf-IQvReg#GetCompanyDetailsByOrgNo\""));
        const QByteArray body = request.body;
        QVERIFY(body.contains("<NS1:GetCompanyDetailsByOrgNo xmlns:NS1=\"urn:QvRegIntf-QvReg\">"));
        QVERIFY(body.contains("<AOrgNo xsi:type=\"xsd:string\">910000001</AOrgNo>"));
        // The array states its length, 2 for the two details passed, and its items travel as enum
        // names in the order given.
        QVERIFY(body.contains("SOAP-ENC:arrayType=\"NS2:TQvRegCompanyDetail[2]\""));
        QVERIFY(body.contains(">cdBoard</item>"));
        QVERIFY(body.indexOf("cdBoard") < body.indexOf("cdKeyPersons"));
    }

    void aDateOfBirthTravelsAsASchemaDate()
    {
        vntest::LoopbackHttpServer server;
        // No answer is scripted, so the call must throw, but the request has been recorded by then
        // and its body can still be checked.
        const auto qvReg = CreateQvRegProxy(server.Url(QStringLiteral("/unscripted")));
        // The stand-in answers 404 with a page that is no envelope.
        QVERIFY_THROWS_EXCEPTION(ESOAPHTTPException,
                                 qvReg->QueryPerson(QString(), QString(), QString(), QStringLiteral("Nordmann"),
                                                    QStringLiteral("Ola"), QString(), QString(), QString(),
                                                    QDate(1970, 1, 31)));
        const QByteArray body = server.Requests().value(0).body;
        QVERIFY(body.contains("<ADateOfBirth xsi:type=\"xsd:date\">1970-01-31</ADateOfBirth>"));
    }
};

VN_TEST_CLASS(TstQvRegProxy);
#include "tst_QvRegProxy.moc"
