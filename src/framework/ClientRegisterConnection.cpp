/*
 * Keeps one process-wide pointer that the newest connection takes over and that is cleared only
 * when the object it names is destroyed, so freeing an older connection leaves a newer one in
 * place.
 */
#include "framework/ClientRegisterConnection.h"

namespace {
TVorakConnectionBase* g_connection = nullptr;
}

TVorakConnectionBase::TVorakConnectionBase()
{
    g_connection = this;
}

TVorakConnectionBase::~TVorakConnectionBase()
{
    if (g_connection == this)
        g_connection = nullptr;
}

void TVorakConnectionBase::SetLogin(const QString& userName, const QString& password)
{
    m_userName = userName;
    m_password = password;
}

void TVorakConnectionBase::SetAdminLogin(const QString& signature, const QString& password)
{
    m_adminSignature = signature;
    m_adminPassword = password;
}

TVorakConnectionBase* ClientRegisterConnection()
{
    return g_connection;
}
