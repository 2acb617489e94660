// A stand-in for the client-register program's application-connection server, started by tests
// with QProcess: "appconnection_peer <server name> <server version>".
//
// It listens through LocalRpc and prints one line on standard output for each thing it sees:
//   ready                         listening
//   call <operation> <JSON args>  a call of the connected program (answered: GetServerVersion
//                                 with the version, ConnectApplication with 0)
// Lines on standard input fire events at the program connected last:
//   event <id> <JSON args>        printed back as "answer <id> <JSON args> <error>"
#include "platform/localrpc/LocalRpc.h"
#include "platform/localrpc/LocalRpcServer.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace {

QString JsonText(const QVariantList& values)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(values)).toJson(QJsonDocument::Compact));
}

void Print(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString version = args.at(2);
    vn::localrpc::Server server;
    vn::localrpc::Endpoint* program = nullptr;
    const bool listening = server.Listen(args.at(1), [&](vn::localrpc::Endpoint& endpoint) {
        program = &endpoint;
        endpoint.SetHandler([version](const vn::localrpc::Request& request) {
            Print(QStringLiteral("call %1 %2").arg(request.operation, JsonText(request.arguments)));
            vn::localrpc::Answer answer;
            answer.arguments = request.arguments;
            if (request.operation == QLatin1String("GetServerVersion"))
                answer.result = version;
            else if (request.operation == QLatin1String("ConnectApplication"))
                answer.result = 0;
            return answer;
        });
    });
    if (!listening)
        return 1;
    Print(QStringLiteral("ready"));

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t size = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (size <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, size);
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            const int id = line.section(u' ', 1, 1).toInt();
            const QVariantList arguments =
                QJsonDocument::fromJson(line.section(u' ', 2).toUtf8()).array().toVariantList();
            const vn::localrpc::Answer answer = program ? program->FireEvent(id, arguments)
                                                        : vn::localrpc::Answer::Failed(QStringLiteral("no program"));
            Print(QStringLiteral("answer %1 %2 %3").arg(id).arg(JsonText(answer.arguments), answer.error));
        }
    });
    return app.exec();
}
