#pragma once

#include "System/Base/BaseObject.h"

#include <QString>

// What the framework keeps of the connection with the client-register program: the login the
// start-up command line gives it, and whether documents checked out of the register may open. The
// client register's own connection derives from it and adds the talking; the application's Se
// layer creates one at start-up (the newest one made is the process-wide connection) and frees it
// at the end.
class TVorakConnectionBase : public TObject
{
public:
    TVorakConnectionBase();
    ~TVorakConnectionBase() override;
    TVorakConnectionBase(const TVorakConnectionBase&) = delete;
    TVorakConnectionBase& operator=(const TVorakConnectionBase&) = delete;

    const QString& UserName() const { return m_userName; }
    // The client-register password: handed to the register only, never logged or shown.
    const QString& Password() const { return m_password; }
    void SetLogin(const QString& userName, const QString& password);

    // The program's number among the maker's programs (from its product key), handed over by the
    // application connection at start-up; 0 until then. The register's connection passes it on to
    // its server.
    int ApplicationId() const { return m_applicationId; }
    virtual void SetApplicationId(int id) { m_applicationId = id; }
    // The administrator login a command of the client-register program brings along: handed to
    // the register only, never logged or shown.
    const QString& AdminSignature() const { return m_adminSignature; }
    const QString& AdminPassword() const { return m_adminPassword; }
    void SetAdminLogin(const QString& signature, const QString& password);
    // The register's stage of this program's work.
    static constexpr int kStageId = -25;
    int StageId() const { return kStageId; }

    // Documents carrying the older check-out mark open without the check-out error.
    bool OverrideCheckOut() const { return m_overrideCheckOut; }
    void SetOverrideCheckOut(bool value) { m_overrideCheckOut = value; }

private:
    QString m_userName;
    QString m_password;
    bool m_overrideCheckOut = false;
    int m_applicationId = 0;
    QString m_adminSignature;
    QString m_adminPassword;
};

// The process-wide client-register connection; nullptr while none exists.
TVorakConnectionBase* ClientRegisterConnection();
