#pragma once

#include "clientregister/Clients.h"
#include "clientregister/Periods.h"
#include "clientregister/Services.h"
#include "clientregister/VorakProtoConnection.h"

#include <QString>
#include <cstdint>
#include <memory>

class IZipFile;
namespace vn {
class XmlDocument;
}

// The store of the local-file back-end: one password-protected zip archive "TkFiles.zip" in the
// checked-out folder. It holds the register's catalogues (read only here), the clients, their
// work items, the periods this program created and a five-byte state record per client. The
// archive is opened only for the length of one operation, so the client-register program may
// change it in between; every public operation re-reads its directory first.
class TTiLocalData
{
public:
    // Creates the archive as an empty file when there is none; raises EInOutError when it cannot.
    TTiLocalData();
    ~TTiLocalData();
    TTiLocalData(const TTiLocalData&) = delete;
    TTiLocalData& operator=(const TTiLocalData&) = delete;

    static inline const QString kArchiveName = QStringLiteral("TkFiles.zip");
    // The archive's password: the setting "RoderuZodurido"/"LocalDataPassword", "TuSommar" by default.
    static QString ArchivePassword();

    const QString& ZipFileName() const { return m_zipFileName; }
    void Refresh();
    // A missing member, a wrong password, damaged data or bad XML give none.
    std::unique_ptr<vn::XmlDocument> ReadMember(const QString& memberName);
    // Stores the document as UTF-8, replacing a member of that name; zip failures reach the caller.
    void WriteMember(const vn::XmlDocument& document, const QString& memberName);
    static bool IsClientMember(const QString& memberName);
    bool ClientMemberExists(const QString& clientId);

    // False when a member is missing, leaving the list untouched.
    bool ReadAdministrationAreas(TAdministrationAreas& areas);
    bool ReadAddressTypes(TTiAddressTypes& types);
    bool ReadPhoneNumberTypes(TTiPhonenumberTypes& types);
    bool ReadPeriodTypes(TTiPeriodTypes& types);
    bool ReadPeriods(TTiPeriods& periods);
    bool ReadNewPeriods(TTiPeriods& periods);
    void WriteNewPeriods(const TTiPeriods& periods);

    std::unique_ptr<TtiCustomClient> ReadClient(const QString& clientId);
    // Addresses and phone numbers without an id get one; the state record keeps its flag when
    // `keepFlag` (1 for a client without one), else gets 0.
    void WriteClient(TtiCustomClient& client, bool keepFlag);
    QString FindClientId(const QString& displayName, const QString& number);
    void FindClientsBySsn(const QString& number, TtiPersonLightList& list);
    int CountClients(const QString& displayName, const QString& number);

    // The client's work items without re-reading the directory; none when it has none.
    std::unique_ptr<TVorakServiceList> ReadServiceList(const QString& clientId);
    std::unique_ptr<TVorakServiceList> RefreshAndReadServiceList(const QString& clientId);
    void WriteServiceList(const QString& clientId, const TVorakServiceList& list);
    static TVorakStage* FindStage(const TVorakServiceList& list, int serviceId, int stageId, const QString& periodId);
    // 0 stored, 2 when no service or stage could be found or made (nothing is written then).
    int SetStageStatus(const QString& periodId, const QString& clientId, int serviceId, int stageId, int statusId,
                       const QString& fileName, const QString& defaultPath, bool create,
                       const QString& serviceAdministrator, const QString& stageAdministrator, int newFlag,
                       const TTiStatusList* checklist);
    // The stage's first status id; -1 without service list, service, stage or status.
    int GetStageStatus(const QString& clientId, const QString& periodId, int serviceId, int stageId,
                       QString& serviceAdministrator, QString& stageAdministrator, QString& fileName);
    bool StageExists(const QString& periodId, const QString& clientId, int serviceId, int stageId);
    void SetStageDataFile(const QString& clientId, const QString& periodId, int serviceId, int stageId,
                          const QString& localFileName, const QString& originalFileName);
    std::unique_ptr<TTiStagesList> GetPeriodStages(const QString& clientId, const QString& periodId, int serviceId);
    std::unique_ptr<TTiStatusList> GetStageChecklist(const QString& clientId, const QString& periodId, int serviceId,
                                                     int stageId);

    // The state record of a client member ("data/" + the member's name): integer and flag; a
    // missing record reads as 0 and 1.
    void ReadStateRecord(const QString& memberName, std::int32_t& value, std::uint8_t& flag);
    void WriteStateRecord(const QString& memberName, std::uint8_t flag);
    std::uint8_t GetStateFlag(const QString& memberName);
    void SetStateFlag(const QString& memberName, std::uint8_t flag);

private:
    QStringList MemberNames();
    QByteArray ReadBytes(const QString& memberName);
    void WriteBytes(const QByteArray& bytes, const QString& memberName);
    // Calls `visit` with each client of the archive, in directory order, until it answers false.
    void ForEachClient(const std::function<bool(const TtiCustomClient&)>& visit);

    QString m_zipFileName;
    std::unique_ptr<IZipFile> m_zip;
};
