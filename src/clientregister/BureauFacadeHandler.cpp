/*
 * Keeps one set of server facades for the program and rebuilds it when the link to the server is
 * lost. Connect fills the set, HandleLostConnection calls it by force after an EOleException, and
 * RestoreServerState then tells the new objects the user and id remembered here. The facade
 * getters may give null, so Connect has to answer true before they are used.
 */
#include "clientregister/BureauFacadeHandler.h"

#include "System/Base/ZolMessages.h"

namespace {
constexpr int kLostConnectionMessage = 10999;

// The new object replaces the old one even when the server gave none; Connect then answers false.
template <class Facade>
void ReplaceFacade(std::shared_ptr<Facade>& slot, const std::function<std::shared_ptr<Facade>()>& create)
{
    // If create throws, the slot keeps the object it had.
    slot = create();
}
} // namespace

QString BureauServerName()
{
    return QString::fromUtf8("Tolmå");
}

QString BureauDatabaseName()
{
    return QString::fromUtf8("Tolmå-databas");
}

TBureauFacadeHandler& BureauFacadeHandler()
{
    static TBureauFacadeHandler handler;
    return handler;
}

bool TBureauFacadeHandler::Connect(bool force)
{
    // One missing facade is enough to make all three anew.
    if (force || !m_basic || !m_operation || !m_status) {
        IBureauFacadeFactory& factory = BureauFacadeFactory();
        try {
            ReplaceFacade<IBureauBasicFacade>(m_basic, [&] { return factory.CreateBasicFacade(); });
            ReplaceFacade<IBureauOperationFacade>(m_operation, [&] { return factory.CreateOperationFacade(); });
            ReplaceFacade<IBureauOperationStatusFacade>(m_status,
                                                        [&] { return factory.CreateOperationStatusFacade(); });
        } catch (const std::exception&) {
            throw Exception(QString::fromUtf8("Programmet kunde inte ansluta till %1").arg(BureauServerName()));
        }
    }
    return m_basic && m_operation && m_status;
}

bool TBureauFacadeHandler::HandleLostConnection(const Exception& e)
{
    if (!dynamic_cast<const EOleException*>(&e))
        return false;
    const QString text = QString::fromUtf8("Programmet tappade anslutningen till %1 och försöker återansluta.")
                             .arg(BureauDatabaseName())
                         + QStringLiteral("\n\nFelmeddelande:\n") + e.Message();
    ShowMsg(TZOLMessageKind::Warning, kLostConnectionMessage, text);
    // RestoreServerState uses the new objects unchecked, so it runs only when all three exist. The
    // answer below is true even if one is missing, so the caller has to ask Connect again.
    if (Connect(true))
        RestoreServerState();
    return true;
}

void TBureauFacadeHandler::SetApplicationId(int applicationId)
{
    // The flag tells a set id of 0 from no id at all.
    m_hasApplicationId = true;
    m_applicationId = applicationId;
}

// New server objects know neither the user nor the program; without them the repeated call would
// run as nobody.
void TBureauFacadeHandler::RestoreServerState()
{
    // Calls the facades directly; going through the talk objects would start the reconnect
    // protocol again from inside itself.
    if (!m_acceptedUser.isEmpty())
        m_operation->SetUser(m_acceptedUser);
    if (m_hasApplicationId) {
        m_basic->SetApplicationId(m_applicationId);
        m_operation->SetApplicationId(m_applicationId);
    }
}

void TBureauFacadeHandler::Reset()
{
    m_basic.reset();
    m_operation.reset();
    m_status.reset();
    m_acceptedUser.clear();
    m_hasApplicationId = false;
    m_applicationId = 0;
}
