// The answers of the client register's bureau server as they arrive on the local link. The first
// byte picks the call the program made; the rest is the answer's body after its kind and number
// (result, argument list, error text in the link's data stream). The answer travels through a
// real local socket into the program's link end and the facade that made the call. The objects
// it gave are written in the link's wire form with the program's writer and read again; both
// readings must hold the same.
#include "FuzzSupport.h"

#include "clientregister/BureauFacadeProxies.h"
#include "platform/Exception.h"
#include "platform/localrpc/LocalRpcSocket.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>

using vn::fuzz::Finding;

namespace {

const char* const kTarget = "client_register";

QString Dump(const std::vector<TBureauObject>& objects)
{
    QString text;
    for (const TBureauObject& object : objects) {
        text += object.Kind + u'\n';
        for (auto it = object.Fields.cbegin(); it != object.Fields.cend(); ++it)
            text += QStringLiteral("  %1 %2 %3\n").arg(it.key(), QString::fromLatin1(it.value().typeName()),
                                                        it.value().toString());
    }
    return text;
}

QLocalServer& Server()
{
    static QLocalServer* server = [] {
        auto* made = new QLocalServer;
        const QString name = vn::fuzz::WorkFolder() + QStringLiteral("/bureau");
        QLocalServer::removeServer(name);
        if (!made->listen(name))
            Finding(kTarget, QStringLiteral("no local server: ") + made->errorString());
        return made;
    }();
    return *server;
}

// The link end of the program, with the server's answer to its first call already on its way.
std::unique_ptr<vn::localrpc::Endpoint> LinkWithAnswer(const QByteArray& rest, std::unique_ptr<QLocalSocket>& peer)
{
    auto ours = std::make_unique<QLocalSocket>();
    ours->connectToServer(Server().fullServerName());
    if (!ours->waitForConnected(2000) || !Server().waitForNewConnection(2000))
        Finding(kTarget, QStringLiteral("the local link does not connect"));
    peer.reset(Server().nextPendingConnection());
    QByteArray body;
    QDataStream head(&body, QIODevice::WriteOnly);
    head.setVersion(QDataStream::Qt_6_0);
    head << quint8(3) << quint32(1);
    body += rest;
    QByteArray frame;
    QDataStream length(&frame, QIODevice::WriteOnly);
    length << quint32(body.size());
    frame += body;
    peer->write(frame);
    peer->flush();
    auto link = std::make_unique<vn::localrpc::SocketEndpoint>(std::move(ours));
    link->SetCallTimeout(500);
    return link;
}

std::vector<TBureauObject> Call(int call, IBureauBasicFacade& basic)
{
    switch (call % 4) {
    case 0: return {basic.GetPerson(QStringLiteral("K1"))};
    case 1: return basic.GetClientOfficials(QStringLiteral("K1"), QStringLiteral("Styre"));
    case 2: {
        std::vector<TBureauObject> objects;
        for (const TBureauPersonSummary& person : basic.FindPersonsByNumber(QStringLiteral("910000001")))
            objects.push_back(BureauPersonSummaryObject(person));
        return objects;
    }
    default: {
        int major = 0;
        int minor = 0;
        const bool known = basic.GetServerVersion(major, minor);
        TBureauObject version{QStringLiteral("Version"), {}};
        version.Fields.insert(QStringLiteral("Known"), int(known));
        version.Fields.insert(QStringLiteral("Major"), major);
        version.Fields.insert(QStringLiteral("Minor"), minor);
        return {version};
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vn::fuzz::Prepare();
    if (size < 1)
        return 0;
    std::unique_ptr<QLocalSocket> peer;
    std::unique_ptr<vn::localrpc::Endpoint> link =
        LinkWithAnswer(QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)), peer);
    std::shared_ptr<IBureauFacadeFactory> factory =
        MakeBureauLinkFacadeFactory([&link] { return std::move(link); });
    std::vector<TBureauObject> first;
    try {
        first = Call(data[0], *factory->CreateBasicFacade());
    } catch (const Exception&) {
        return 0;
    }
    std::vector<TBureauObject> second;
    for (const TBureauObject& object : first)
        second.push_back(BureauObjectFromWire(BureauObjectToWire(object)));
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the objects written read otherwise"), Dump(first), Dump(second));
    vn::fuzz::CheckSame(kTarget, QStringLiteral("the list written reads otherwise"), Dump(first),
                        Dump(BureauListFromWire(BureauListToWire(first), first.empty() ? QString() : first.front().Kind)));
    return 0;
}
