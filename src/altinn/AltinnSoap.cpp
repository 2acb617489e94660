/*
 * Prepares what an Altinn SOAP call needs before it is sent: addresses and namespace roots from
 * the settings, transports, the fault and credential descriptions, and cached contracts. The roots
 * feed the fault namespace, the action list and the check that decides whether a cached contract
 * still holds. The credential parameters and their values come from two separate functions that
 * have to keep the same order. The contract cache is the only state kept between calls, and a
 * mutex guards it.
 */
#include "altinn/AltinnSoap.h"

#include "System/Base/HttpProxy.h"
#include "System/Base/ZolSettings.h"

#include <QMutex>
#include <map>

namespace {

const QString kAltinnSection = QStringLiteral("Altinn");
const QString kAltinnSupportSection = QStringLiteral("Altinn\\Support");
constexpr int kAltinnTimeoutMs = 300000;

// Until the settings object is initialized the fallback is the answer, so a call made early can
// return something else than a later one. AltinnCachedContract copes with this by comparing the
// roots on each call.
QString AltinnSetting(const QString& section, const QString& name, const QString& fallback)
{
    QString value;
    if (TZOLSettings::IsInitialized())
        TZOLSettings::GetInstance().ReadString(section, name, value, false, fallback);
    else
        value = fallback;
    return value;
}

QString AltinnWithSlash(QString address)
{
    if (!address.isEmpty() && !address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    return address;
}

// A bare host name is reached over https: the calls carry passwords, group files and contact
// details, which go over plain http only when the setting says so.
QString AltinnWithScheme(QString address)
{
    if (!address.isEmpty() && !address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        && !address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        address.prepend(QStringLiteral("https://"));
    return address;
}

} // namespace

TAltinnNamespaceRoots AltinnNamespaceRoots()
{
    // Stand-ins of the same shape as the published roots (scheme and host, no trailing slash).
    return {AltinnSetting(kAltinnSection, QStringLiteral("Namespace A"), QStringLiteral("http://contracts.altinn.invalid")),
            AltinnSetting(kAltinnSection, QStringLiteral("Namespace S"), QStringLiteral("http://schemas.altinn.invalid")),
            AltinnSetting(kAltinnSection, QStringLiteral("Namespace M"), QStringLiteral("http://serialization.invalid")),
            AltinnSetting(kAltinnSection, QStringLiteral("Namespace D"), QStringLiteral("http://datacontract.invalid"))};
}

QString AltinnWebServer()
{
    return AltinnWithSlash(AltinnWithScheme(AltinnSetting(kAltinnSection, QStringLiteral("WebServer"), QString())));
}

QString AltinnSupportWebServer()
{
    return AltinnWithSlash(AltinnWithScheme(AltinnSetting(kAltinnSupportSection, QStringLiteral("WebServer"), QString())));
}

std::shared_ptr<TSoapTransport> CreateAltinnHttpRio()
{
    auto transport = std::make_shared<TSoapTransport>();
    transport->SendTimeoutMs = kAltinnTimeoutMs;
    transport->ReceiveTimeoutMs = kAltinnTimeoutMs;
    // The answer limit, the deadline and the proxy logon follow the program's options for SOAP
    // calls; only the send and receive time-outs above are fixed here.
    const vn::http::Options proxy = HttpOptionsFor(THttpCallKind::Soap);
    transport->MaxAnswerBytes = proxy.maxBytes;
    transport->DeadlineMs = proxy.deadlineMs;
    transport->Proxy = proxy.proxy;
    transport->ProxyUser = proxy.proxyUser;
    transport->ProxyPassword = proxy.proxyPassword;
    return transport;
}

std::shared_ptr<TSoapTransport> CreatePlainSoapTransport()
{
    return std::make_shared<TSoapTransport>();
}

void AddAltinnFaultType(TSoapTypeLibrary& types, const TAltinnNamespaceRoots& roots)
{
    using K = TSoapKind;
    using M = TSoapMarking;
    // ErrorID is the one integer and the one member marked optional without being nillable; the
    // six texts are marked as both.
    types.AddObject(QStringLiteral("AltinnFault"), roots.A + QStringLiteral("/services/common/fault/2009/10"),
                    {SoapMember(QStringLiteral("AltinnErrorMessage"), K::Text, M::OptionalNillable),
                     SoapMember(QStringLiteral("AltinnExtendedErrorMessage"), K::Text, M::OptionalNillable),
                     SoapMember(QStringLiteral("AltinnLocalizedErrorMessage"), K::Text, M::OptionalNillable),
                     SoapMember(QStringLiteral("ErrorGuid"), K::Text, M::OptionalNillable),
                     SoapMember(QStringLiteral("ErrorID"), K::Integer, M::Optional),
                     SoapMember(QStringLiteral("UserGuid"), K::Text, M::OptionalNillable),
                     SoapMember(QStringLiteral("UserId"), K::Text, M::OptionalNillable)});
}

QString AltinnActionList(const TAltinnNamespaceRoots& roots, const QString& ns, const QString& contractName,
                         const QStringList& operations)
{
    QString list;
    for (const QString& operation : operations) {
        // The separator goes in front of each entry, so a filled list begins with it. With ns "N",
        // contract "C" and the operations Test and Send the result is
        // "|{A}/services/2009/10/IAltinnContractBase/Test|N/C/Send"; no operations give an empty
        // string.
        list += QLatin1Char('|');
        list += operation == QLatin1String("Test")
                    ? roots.A + QStringLiteral("/services/2009/10/IAltinnContractBase/Test")
                    : ns + QLatin1Char('/') + contractName + QLatin1Char('/') + operation;
    }
    return list;
}

std::vector<TSoapParam> AltinnCredentialParams()
{
    std::vector<TSoapParam> params;
    // The order must match AltinnCredentialArgs: the values carry no names there, so a swap in one
    // list alone would put a password under another parameter.
    for (const char* name : {"systemUserName", "systemPassword", "userSSN", "userPassword", "userPinCode", "authMethod"})
        params.push_back(SoapParam(QString::fromLatin1(name), TSoapKind::Text));
    return params;
}

std::vector<TSoapValue> AltinnCredentialArgs(const TAltinnCredentials& credentials)
{
    std::vector<TSoapValue> args;
    // Empty credentials are added as well, so there are six values each time and the arguments a
    // caller appends keep their positions. The list holds pointers to avoid copying the strings.
    for (const QString* text : {&credentials.systemUserName, &credentials.systemPassword, &credentials.userSSN,
                                &credentials.userPassword, &credentials.userPinCode, &credentials.authMethod})
        args.push_back(TSoapValue::OfText(*text));
    return args;
}

std::shared_ptr<const TSoapContract> AltinnCachedContract(
    const QString& key, std::shared_ptr<const TSoapContract> (*build)(const TAltinnNamespaceRoots&))
{
    struct Cached
    {
        TAltinnNamespaceRoots roots;
        std::shared_ptr<const TSoapContract> contract;
    };
    static QMutex mutex;
    static std::map<QString, Cached> cache;
    const TAltinnNamespaceRoots roots = AltinnNamespaceRoots();
    // The lock is held while `build` runs, so two threads cannot build the same contract twice.
    // QMutex is not recursive here, so a builder must not call this function itself.
    QMutexLocker lock(&mutex);
    Cached& entry = cache[key];
    // A new key gets an entry with a null contract and is built at once. Later calls with equal
    // roots share that contract, and a change in any of the four roots replaces it.
    if (!entry.contract || !(entry.roots == roots)) {
        entry.roots = roots;
        entry.contract = build(roots);
    }
    // Callers share ownership, so a proxy still holding the former contract can go on using it
    // after a rebuild.
    return entry.contract;
}

std::shared_ptr<TSoapTransport> AltinnProxyTransport(bool useWsdl, const QString& address,
                                                     std::shared_ptr<TSoapTransport> transport,
                                                     const QString& defaultAddress, const QString& service,
                                                     const QString& port)
{
    // A transport that is passed in is prepared and returned itself, not a copy of it.
    if (!transport)
        transport = CreatePlainSoapTransport();
    SoapPrepareTransport(*transport, useWsdl, address, defaultAddress + QStringLiteral("?wsdl"), defaultAddress,
                         service, port);
    return transport;
}
