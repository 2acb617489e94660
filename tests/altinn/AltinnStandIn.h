#pragma once

#include "System/Base/DateTimeValue.h"
#include "System/Base/HttpProxy.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "altinn/AltinnLibrary.h"
#include "altinn/VnAltinnManager.h"
#include "common/LoopbackHttpServer.h"
#include "platform/secrets/SecretStore.h"

#include <QDateTime>
#include <QString>
#include <memory>

namespace altinntest {

// Answers of a loopback Altinn: the namespace roots "http://a.test" (contracts) and
// "http://s.test" (schemas), and the paths of the services.
inline const QByteArray kAuthPath = "/AuthenticationExternal/SystemAuthentication.svc";
inline const QByteArray kWorkflowPath = "/ServiceEngineExternal/WorkflowServiceExternalBasic.svc";
inline const QByteArray kInboundPath = "/IntermediaryExternal/IntermediaryInboundBasic.svc";
inline const QByteArray kReceiptPath = "/IntermediaryExternal/ReceiptExternalBasic.svc";

inline void StandInSetting(const QString& section, const QString& name, const QString& value)
{
    TZOLSettings::GetInstance().WriteString(section, name, false, value);
}

// Points the Altinn and support addresses at the server and sets the test's namespace roots.
inline void PointAltinnAt(const vntest::LoopbackHttpServer& server)
{
    for (const auto& [name, root] : {std::pair{"Namespace A", "http://a.test"}, std::pair{"Namespace S", "http://s.test"},
                                     std::pair{"Namespace M", "http://m.test"}, std::pair{"Namespace D", "http://d.test"}})
        StandInSetting(QStringLiteral("Altinn"), QString::fromLatin1(name), QString::fromLatin1(root));
    StandInSetting(QStringLiteral("Altinn"), QStringLiteral("WebServer"), server.Url(QStringLiteral("/")));
    StandInSetting(QStringLiteral("Altinn\\Support"), QStringLiteral("WebServer"), server.Url(QString()));
}

// The program's settings for a test class of the manager (its initTestCase).
inline void InitAltinnTestSettings()
{
    RegisterAltinn();
    InitCommonSettings(QStringLiteral("Tarvesk"));
    TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
}

// One test of the manager: secrets kept in memory, no proxy, a loopback Altinn the addresses point
// at, the test's manager installed and the clock reading `now` (2 March 2026 08:00 to begin with,
// moved by the test). StopAltinnTest undoes it all.
template <class Manager>
std::unique_ptr<vntest::LoopbackHttpServer> StartAltinnTest(Manager*& manager, QDateTime& now)
{
    vn::SecretStore::SetInstance(std::make_unique<vn::MemorySecretStore>());
    WriteHttpProxySettings(TZOLHttproxySettingsRecord());
    auto server = std::make_unique<vntest::LoopbackHttpServer>();
    PointAltinnAt(*server);
    auto owned = std::make_unique<Manager>();
    manager = owned.get();
    TAltinnManager::SetInstance(std::move(owned));
    now = QDateTime(QDate(2026, 3, 2), QTime(8, 0));
    vn::SetClock([&now] { return now; });
    return server;
}

inline void StopAltinnTest(std::unique_ptr<vntest::LoopbackHttpServer>& server)
{
    vn::SetClock({});
    TAltinnManager::SetInstance(nullptr);
    server.reset();
    vn::SecretStore::SetInstance(nullptr);
}

inline vntest::LoopbackAnswer StandInAnswer(const QString& bodyContent, int status = 200)
{
    vntest::LoopbackAnswer answer;
    answer.status = status;
    answer.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
    answer.body = (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope "
                                  "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>")
                   + bodyContent + QStringLiteral("</s:Body></s:Envelope>"))
                      .toUtf8();
    return answer;
}

// The challenge answer: status "Ok" or a refusal, with its message.
inline vntest::LoopbackAnswer StandInChallenge(const QString& status, const QString& message)
{
    return StandInAnswer(QStringLiteral("<GetAuthenticationChallengeResponse xmlns=\"http://a.test/services/"
                                        "Authentication/SystemAuthentication/2009/10\"><GetAuthenticationChallengeResult "
                                        "xmlns:b=\"http://s.test/services/Authentication/2009/10\"><b:Message>%1"
                                        "</b:Message><b:Status>%2</b:Status></GetAuthenticationChallengeResult>"
                                        "</GetAuthenticationChallengeResponse>")
                             .arg(message, status));
}

// A SOAP fault of Altinn with its error id and localized message.
inline vntest::LoopbackAnswer StandInFault(int errorId, const QString& message)
{
    return StandInAnswer(QStringLiteral("<s:Fault><faultcode>s:Client</faultcode><faultstring>%2</faultstring><detail>"
                                        "<AltinnFault xmlns=\"http://a.test/services/common/fault/2009/10\">"
                                        "<AltinnLocalizedErrorMessage>%2</AltinnLocalizedErrorMessage><ErrorID>%1"
                                        "</ErrorID></AltinnFault></detail></s:Fault>")
                             .arg(errorId)
                             .arg(message),
                         500);
}

inline vntest::LoopbackAnswer StandInSigningText(const QString& text)
{
    return StandInAnswer(QStringLiteral("<GetSigningTextExternalResponse xmlns=\"http://a.test/services/ServiceEngine/"
                                        "Workflow/2009/10\"><GetSigningTextExternalResult>%1"
                                        "</GetSigningTextExternalResult></GetSigningTextExternalResponse>")
                             .arg(text));
}

// The receipt service's answer: a receipt with an id, status and text.
inline vntest::LoopbackAnswer StandInReceipt(int id, const QString& status, const QString& text)
{
    return StandInAnswer(QStringLiteral("<GetReceiptBasicResponse xmlns=\"http://a.test/services/Intermediary/Receipt/"
                                        "2009/10\"><GetReceiptBasicResult xmlns:b=\"http://s.test/services/Intermediary/"
                                        "Receipt/2009/10\"><b:ReceiptId>%1</b:ReceiptId><b:ReceiptStatusCode>%2"
                                        "</b:ReceiptStatusCode><b:ReceiptText>%3</b:ReceiptText></GetReceiptBasicResult>"
                                        "</GetReceiptBasicResponse>")
                             .arg(id)
                             .arg(status, text));
}

} // namespace altinntest
