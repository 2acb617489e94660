#include "shell/VnRegisterServices.h"

#include "clientregister/BureauFlags.h"
#include "clientregister/VorakConnection.h"
#include "framework/DebugWindowLog.h"

#include <QElapsedTimer>

void TVnRegisterServices::ConnectRegister(int kind)
{
    if (TVorakConnection* connection = VorakConnection())
        connection->Connect(static_cast<unsigned char>(kind));
}

bool TVnRegisterServices::BureauUsed()
{
    return IsBureauUsed();
}

bool TVnRegisterServices::BureauConnected()
{
    return IsBureauConnected();
}

bool TVnRegisterServices::BureauServerInUse()
{
    return IsBureauUsed();
}

bool TVnRegisterServices::ConnectedToBureauServer()
{
    return IsBureauConnected();
}

int TVnRegisterServices::AskSaveLocation(bool bureauDocument)
{
    TVorakConnection* connection = VorakConnection();
    return connection ? connection->AskSaveLocation(bureauDocument) : 1;
}

bool TVnRegisterServices::EnsureLoggedIn()
{
    TVorakConnection* connection = VorakConnection();
    return connection && connection->EnsureLoggedIn();
}

QString TVnRegisterServices::DisplayName()
{
    TVorakConnection* connection = VorakConnection();
    return connection ? connection->GetRegisterName() : QString();
}

void RegisterConnectionKindAtStart(TVorakConnection& connection)
{
    const unsigned char requested = IsBureauUsed() ? 1 : 0;
    connection.Connect(requested);
    if (connection.Kind() != requested)
        connection.Reconnect();
    TVorakUtils::SetServerState(connection.Kind());
}

void RegisterBureauConnectionAtStartEnd(TVorakConnection& connection)
{
    if (!IsBureauUsed())
        return;
    QElapsedTimer timer;
    timer.start();
    connection.Connect(1);
    if (connection.Kind() != 1)
        connection.Reconnect();
    DebugWindowLog(QStringLiteral("Initiering av %1 tog %2 sekunder.")
                       .arg(connection.GetRegisterName(), QString::number(double(timer.elapsed()) / 1000, 'g', 7)));
}
