#pragma once

#include "platform/soap/SoapClient.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// What the Altinn service proxies share: the namespace roots, the service addresses, the transport
// with the program's proxy settings, the common fault type and the credential parameters.

// The four roots every Altinn namespace begins with: the contract root {A}, the schema root {S},
// the serialization root {M} and the data-contract root {D}. They are settings of the section
// "Altinn"; the defaults stand in until the values of the services' published descriptions are set.
struct TAltinnNamespaceRoots
{
    QString A;
    QString S;
    QString M;
    QString D;
    bool operator==(const TAltinnNamespaceRoots&) const = default;
};
TAltinnNamespaceRoots AltinnNamespaceRoots();

// "Altinn"/"WebServer" and "Altinn\Support"/"WebServer" with "https://" put in front unless they
// name "http://" or "https://" themselves, and "/" appended.
QString AltinnWebServer();
QString AltinnSupportWebServer();

// The transport of every Altinn call: the program's HTTP proxy settings and send and receive
// time-outs of 300 000 ms.
std::shared_ptr<TSoapTransport> CreateAltinnHttpRio();

// A new transport without the program's proxy settings and with the HTTP layer's time-outs.
std::shared_ptr<TSoapTransport> CreatePlainSoapTransport();

// The fault type "AltinnFault" in {A}/services/common/fault/2009/10, added to a contract's types.
void AddAltinnFaultType(TSoapTypeLibrary& types, const TAltinnNamespaceRoots& roots);

// The action list of an Altinn contract: `Test` under {A}/services/2009/10/IAltinnContractBase/,
// every other operation under namespace + "/" + contract + "/".
QString AltinnActionList(const TAltinnNamespaceRoots& roots, const QString& ns, const QString& contractName,
                         const QStringList& operations);

// The six credential parameters that most Altinn operations begin with.
struct TAltinnCredentials
{
    QString systemUserName;
    QString systemPassword;
    QString userSSN;
    QString userPassword;
    QString userPinCode;
    QString authMethod;
};
std::vector<TSoapParam> AltinnCredentialParams();
std::vector<TSoapValue> AltinnCredentialArgs(const TAltinnCredentials& credentials);

// A contract built for the current namespace roots, cached until the roots change. `build` fills
// the contract (its types linked by the caller's builder).
std::shared_ptr<const TSoapContract> AltinnCachedContract(const QString& key,
                                                          std::shared_ptr<const TSoapContract> (*build)(
                                                              const TAltinnNamespaceRoots&));

// Steps of every creation function: a transport made when none is given, the endpoint or the
// service description set.
std::shared_ptr<TSoapTransport> AltinnProxyTransport(bool useWsdl, const QString& address,
                                                     std::shared_ptr<TSoapTransport> transport,
                                                     const QString& defaultAddress, const QString& service,
                                                     const QString& port);

// Registers the contracts of the five Altinn services and the support service for the current
// roots, at start-up.
void RegisterAltinnSoapContracts();
