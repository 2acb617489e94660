#pragma once

#include "clientregister/BureauFacades.h"

#include <memory>

// Holds the three facades of the bureau server for the whole program. They are created by the
// first call and replaced as a set after a lost connection.
class TBureauFacadeHandler
{
public:
    // Creates the facades when forced or when one is missing; raises "Programmet kunde inte
    // ansluta till Tolmå" when a creation fails (those made before stay). True when all three are set.
    bool Connect(bool force);
    // For an EOleException: warns the user (10999), creates the facades anew, gives the new
    // server objects back the accepted user and the application id, and answers True. Any other
    // exception: False, nothing done.
    bool HandleLostConnection(const Exception& e);

    IBureauBasicFacade* BasicFacade() const { return m_basic.get(); }
    IBureauOperationFacade* OperationFacade() const { return m_operation.get(); }
    IBureauOperationStatusFacade* OperationStatusFacade() const { return m_status.get(); }

    // What the server objects know of this program and lose when they are recreated: the user
    // the server last accepted and the program's application id.
    void SetAcceptedUser(const QString& userName) { m_acceptedUser = userName; }
    const QString& AcceptedUser() const { return m_acceptedUser; }
    void SetApplicationId(int applicationId);

    // Drops the facades and what they were told (tests, program end).
    void Reset();

private:
    void RestoreServerState();

    std::shared_ptr<IBureauBasicFacade> m_basic;
    std::shared_ptr<IBureauOperationFacade> m_operation;
    std::shared_ptr<IBureauOperationStatusFacade> m_status;
    QString m_acceptedUser;
    bool m_hasApplicationId = false;
    int m_applicationId = 0;
};

TBureauFacadeHandler& BureauFacadeHandler();

// "Tolmå" and "Tolmå-databas", the names the register's messages give the bureau server.
QString BureauServerName();
QString BureauDatabaseName();
