/*
 * Answers lookups by name or id over the register's catalogues and passes the logon through for
 * the back-ends derived from this class. The lookups search the service, stage and status tree in
 * m_administrationAreas and the two type lists. Stages and statuses are fetched through the
 * virtual LoadServiceStages and LoadStageStatuses, so a method that needs them loads first and
 * searches afterwards. The repository methods are plain defaults that a derived class may
 * override. User name and password are not held here: they are read from and written to the object
 * that ClientRegisterConnection() gives.
 */
#include "clientregister/VorakProtoConnection.h"

#include "framework/ClientRegisterConnection.h"

#include <QLocale>

namespace {

template <class Types>
int FindTypeIdIgnoringCase(const Types& types, const QString& typeName)
{
    // Both sides are upper-cased by the rules of the system locale, so which letters count as
    // equal can depend on the machine's settings.
    const QLocale locale = QLocale::system();
    const QString wanted = locale.toUpper(typeName);
    for (const auto& type : types.Items) {
        if (locale.toUpper(type->Text) == wanted)
            return type->Id;
    }
    // 0 stands for "no such type"; a caller cannot tell it from an entry whose Id is 0.
    return 0;
}

} // namespace

bool TTiVorakProtoConnection::IsRepositoryFile(const QString&)
{
    return false;
}

void TTiVorakProtoConnection::NotifyDocumentOpened(const QString&, const QString&) {}

QString TTiVorakProtoConnection::GetUserId(const QString&)
{
    return {};
}

std::unique_ptr<TZolFileInfoList> TTiVorakProtoConnection::GetFileList(const QString&, const QString&,
                                                                       const QString&, int, const QString&, int,
                                                                       const QString&)
{
    // Null rather than an empty list, so callers must test the pointer before use.
    return nullptr;
}

void TTiVorakProtoConnection::GetUserOffice(const QString&, int& office, bool& flag)
{
    office = -1;
    flag = false;
}

void TTiVorakProtoConnection::SetApplicationId(int) {}

int TTiVorakProtoConnection::GetServiceId(const QString& serviceName) const
{
    const TVorakService* service = m_administrationAreas.FindServiceByText(serviceName);
    return service ? service->Id : 0;
}

QString TTiVorakProtoConnection::GetServiceName(int serviceId) const
{
    const TVorakService* service = m_administrationAreas.FindService(serviceId);
    return service ? service->Text : QString();
}

void TTiVorakProtoConnection::EnsureServiceStages(const QString& serviceName)
{
    // The stages are requested on each call, even when some are already there. A name that is not
    // in the catalogue reaches the back-end as service id 0.
    LoadServiceStages(GetServiceId(serviceName));
}

std::unique_ptr<std::vector<TVorakStage*>> TTiVorakProtoConnection::GetServiceStages(const QString& serviceName)
{
    EnsureServiceStages(serviceName);
    const TVorakService* service = m_administrationAreas.FindServiceByText(serviceName);
    if (!service)
        return nullptr;
    auto stages = std::make_unique<std::vector<TVorakStage*>>();
    // The vector holds pointers into the service's own Stages, not copies: a change made through
    // them changes the catalogue, and the caller must not delete them.
    for (int i = 0; i < service->Stages.Count(); ++i)
        stages->push_back(&service->Stages[i]);
    return stages;
}

void TTiVorakProtoConnection::EnsureStageStatuses(const QString& serviceName, const QString& stageText, bool force)
{
    const TVorakService* service = m_administrationAreas.FindServiceByText(serviceName);
    TVorakStage* stage = service ? TAdministrationAreas::FindStageByText(*service, stageText) : nullptr;
    // Without force, statuses are fetched only for a stage that has none yet. An unknown service
    // or stage is passed over silently.
    if (stage && (force || stage->Statuses.Count() == 0))
        LoadStageStatuses(service->Id, *stage);
}

QString TTiVorakProtoConnection::GetStageText(const QString& serviceName, int stageId)
{
    EnsureServiceStages(serviceName);
    const TVorakService* service = m_administrationAreas.FindServiceByText(serviceName);
    const TVorakStage* stage = service ? TAdministrationAreas::FindStage(*service, stageId) : nullptr;
    return stage ? stage->Text : QString();
}

QString TTiVorakProtoConnection::GetStatusText(const QString& serviceName, const QString& stageText, int statusId)
{
    // Checked before loading, so that an unknown service costs no call to the back-end with id 0.
    if (!m_administrationAreas.FindServiceByText(serviceName))
        return {};
    EnsureServiceStages(serviceName);
    // Searched after the load, because the stage wanted may only have arrived with it.
    const TVorakService* service = m_administrationAreas.FindServiceByText(serviceName);
    const TVorakStage* stage = service ? TAdministrationAreas::FindStageByText(*service, stageText) : nullptr;
    if (!stage)
        return {};
    EnsureStageStatuses(serviceName, stageText, false);
    if (const TVorakStatus* status = TAdministrationAreas::FindStatus(*stage, statusId))
        return status->Text;
    // The id may be newer than the statuses held, hence one forced reload before giving up. A
    // stage that began with no statuses can therefore be loaded twice in one call.
    EnsureStageStatuses(serviceName, stageText, true);
    const TVorakStatus* status = TAdministrationAreas::FindStatus(*stage, statusId);
    return status ? status->Text : QString();
}

int TTiVorakProtoConnection::GetAddressTypeId(const QString& typeName) const
{
    return FindTypeIdIgnoringCase(m_addressTypes, typeName);
}

int TTiVorakProtoConnection::GetPhoneNumberTypeId(const QString& typeName) const
{
    return FindTypeIdIgnoringCase(m_phoneNumberTypes, typeName);
}

QString TTiVorakProtoConnection::GetUserName()
{
    const TVorakConnectionBase* connection = ClientRegisterConnection();
    return connection ? connection->UserName() : QString();
}

void TTiVorakProtoConnection::SetUserName(const QString& userName)
{
    // SetLogin takes the pair, so the current password is handed back with the new name;
    // SetPassword does the same the other way round. Without a connection the new value is
    // dropped.
    if (TVorakConnectionBase* connection = ClientRegisterConnection())
        connection->SetLogin(userName, connection->Password());
}

QString TTiVorakProtoConnection::GetPassword()
{
    const TVorakConnectionBase* connection = ClientRegisterConnection();
    return connection ? connection->Password() : QString();
}

void TTiVorakProtoConnection::SetPassword(const QString& password)
{
    if (TVorakConnectionBase* connection = ClientRegisterConnection())
        connection->SetLogin(connection->UserName(), password);
}
