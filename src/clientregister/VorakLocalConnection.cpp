/*
 * Answers the client register calls from a TTiLocalData archive instead of a server. Connect must
 * run first: it creates m_localData, which the client and work item methods then use without a
 * null check, and fills the catalogues and period lists. Client ids are turned into text by
 * clientxml::FormatGuid before they are looked up, so the same client always maps to the same
 * archive member. Periods live in two lists, those read from the archive and those made here, and
 * lookups try them in that order. Calls that concern TKAB documents or FileExistsCSS end in an
 * exception.
 */
#include "clientregister/VorakLocalConnection.h"

#include "System/Base/DateRules.h"
#include "System/Base/ZolDate.h"
#include "clientregister/ClientXml.h"
#include "clientregister/VorakConnection.h"
#include "platform/Exception.h"

#include <QDate>

namespace {

// One built-in catalogue entry. The text points at a string literal, so rows can be constant
// tables that own nothing and need no cleanup.
struct LocalCatalogueRow
{
    int id;
    const char* text;
};

// The ids are negative and have gaps (-5 and -6 have no row), so a row must be found by its id and
// not by its position. GetDeclarationPeriodId looks for -4, so that id must stay on the service
// that holds the declarations.
const LocalCatalogueRow kLocalServices[] = {{-1, "Redovisning"}, {-2, "Bokslut"}, {-3, "Revision"}, {-4, "Skatt"},
                                            {-7, "Övrigt"},      {-8, "Vantrol"}, {-9, "Personal"}};

// The same stages are put under every default service. There is no row for -9; keep the other ids
// as they are, since callers pass service, stage and status ids straight on to the archive.
const LocalCatalogueRow kLocalStages[] = {
    {-1, "Bokföring"},
    {-2, "Avstämning"},
    {-3, "Insamling av data"},
    {-4, "Bilagor"},
    {-5, "Årsredovisning"},
    {-6, "Planering"},
    {-7, "Granskning under löpande år"},
    {-8, "Granskningrapport"},
    {-10, "Deklaration"},
    {-11, "Bouppteckning"},
    {-12, "Förvaltning av dödsbo"},
    {-13, "Bodelning"},
    {-14, "Arvskifte"},
    {-15, "Jämkningsansökan"},
    {-16, "Stående jämkning"},
    {-17, "Skatt och avgiftsanmälan"},
    {-18, "Preliminärdeklaration"},
    {-19, "Bokslutsrevision"},
    {-20, "Revisions-PM"},
    {-21, "Slutrevision"},
    {-22, "Bokslutskonsultation"},
    {-23, "Konsolidering råbalans"},
    {-24, "Elimineringar/justeringar"},
    {-25, "Vantrolårsredovisning"},
    {-26, "Avstämning fritt eget kapital"},
    {-27, "Förvärvsanalys"},
    {-28, "Informationsinsamling"},
    {-29, "Förvaltningsrevision"},
    {-30, "Revisionsberättelse"},
    {-31, "Slutkontroll och slutrapport"},
    {-32, "Bokslutsjusteringar"},
    {-33, "Nyckeltal"},
    {-34, "Anläggningsregister"},
    {-35, "Lön"},
    {-36, "Kontrolluppgifter"},
    {-37, "Granskning"},
    {-38, "Rapportering"},
};

// Copied under every default stage. The id -17 has no row, so the twentieth entry has id -21, not
// -20.
const LocalCatalogueRow kLocalStatuses[] = {
    {-1, "Ej påbörjad"},
    {-2, "Anståndsansökan avslagen"},
    {-3, "Avslutad"},
    {-4, "Exporterad SRU/ELDA"},
    {-5, "Färdigställd"},
    {-6, "Anståndsansökan godkänd och beviljad"},
    {-7, "Godkänd och klar"},
    {-8, "Inlämnad till LSK"},
    {-9, "Klar för export"},
    {-10, "Påbörjad"},
    {-11, "Pågående ärende"},
    {-12, "Till klient"},
    {-13, "Underskriven"},
    {-14, "Ärende för godkännande"},
    {-15, "Inlämnad till PRV"},
    {-16, "Anståndsansökan skapad"},
    {-18, "Anståndsansökan exporterad SRU/ELDA"},
    {-19, "Anståndsansökan Inlämnad till LSK"},
    {-20, "Ej tillämpligt"},
    {-21, "Material mottaget"},
};

// Address types and phone types are separate catalogues, each with its own fallback in Connect, so
// the same id, such as -1, means different things in the two.
const LocalCatalogueRow kLocalAddressTypes[] = {{-1, "Postadress"}, {-2, "Besöksadress"}};
const LocalCatalogueRow kLocalPhoneTypes[] = {{-1, "Arbete"},    {-2, "Hem"},   {-3, "Fax, Arbete"},
                                              {-4, "Fax, Hem"}, {-5, "Mobil"}, {-6, "Sökare"}};

// Id, start month and day, end month and day. Type 6 ends on the last day of February, which
// the date helpers below read as the 29th in a leap year.
const int kLocalPeriodTypes[][5] = {{1, 1, 1, 12, 31}, {2, 5, 1, 4, 30},   {3, 7, 1, 6, 30},  {4, 9, 1, 8, 31},
                                    {5, 2, 1, 1, 31},  {6, 3, 1, 2, 28},   {7, 4, 1, 3, 31},  {8, 6, 1, 5, 31},
                                    {9, 8, 1, 7, 31},  {10, 10, 1, 9, 30}, {11, 11, 1, 10, 31}, {12, 12, 1, 11, 30}};

// The literals hold Swedish letters as UTF-8 bytes. Decoding them as Latin-1 would turn each such
// letter into two wrong characters.
QString LocalText(const char* text)
{
    return QString::fromUtf8(text);
}

// A period type that ends on 28 February ends on the last day of February: the 29th in a leap
// year, or the stored period would miss a day.
bool LocalEndsAtFebruaryEnd(const TTiPeriodType& type)
{
    // The test takes 28 as well as 29, so a type stored with either day counts as ending at the
    // end of February.
    return type.StopMonth == 2 && type.StopDay >= 28;
}

// Builds a date whose day is cut to the length of the month, so a day that is too high gives the
// last day and not an invalid date. With day 29 and month 2, the year 2023 gives 28 February and
// 2024 gives 29 February. The month must be 1 to 12, since the clamp starts from the first day of
// that month.
TDateTime LocalDate(int year, int month, int day)
{
    const QDate first(year, month, 1);
    return vn::FromQDate(QDate(year, month, std::min(day, first.daysInMonth())));
}

} // namespace

TTiVorakLocalConnection::TTiVorakLocalConnection() = default;
TTiVorakLocalConnection::~TTiVorakLocalConnection() = default;

// Builds the full tree by nesting the three tables: 7 services with 37 stages each, and 20
// statuses under each stage. It appends without clearing, so it expects an empty catalogue; a
// second call on the same one would double the services.
void TTiVorakLocalConnection::AddDefaultAdministrationAreas(TAdministrationAreas& areas)
{
    for (const LocalCatalogueRow& serviceRow : kLocalServices) {
        TVorakService& service = areas.Services.Add();
        service.Id = serviceRow.id;
        service.Text = LocalText(serviceRow.text);
        for (const LocalCatalogueRow& stageRow : kLocalStages) {
            TVorakStage& stage = service.Stages.Add();
            stage.Id = stageRow.id;
            stage.Text = LocalText(stageRow.text);
            for (const LocalCatalogueRow& statusRow : kLocalStatuses) {
                TVorakStatus& status = stage.Statuses.Add();
                status.Id = statusRow.id;
                status.Text = LocalText(statusRow.text);
            }
        }
    }
}

// Copies each table row by column: id, start month, start day, stop month, stop day. The rows are
// appended, so the list should be empty beforehand.
void TTiVorakLocalConnection::AddDefaultPeriodTypes(TTiPeriodTypes& types)
{
    for (const auto& row : kLocalPeriodTypes) {
        TTiPeriodType& type = types.Add();
        type.Id = row[0];
        type.StartMonth = std::uint16_t(row[1]);
        type.StartDay = std::uint16_t(row[2]);
        type.StopMonth = std::uint16_t(row[3]);
        type.StopDay = std::uint16_t(row[4]);
    }
}

// The version numbers are ignored, as there is no server to compare them with, and the result is
// true whatever the archive holds. Each catalogue has its own fallback, so an archive with only
// some of the tables still gives a full set.
bool TTiVorakLocalConnection::Connect(int, int)
{
    // This has to come first, as every read below goes through the new object. A repeated call
    // replaces the old one, and pointers handed out by LocalData() are then dangling.
    m_localData = std::make_unique<TTiLocalData>();
    // A false result is taken to mean that the table is not there, and only then are the defaults
    // added. Adding them after a successful read would mix two sets of ids.
    if (!m_localData->ReadAdministrationAreas(AdministrationAreas()))
        AddDefaultAdministrationAreas(AdministrationAreas());
    if (!m_localData->ReadAddressTypes(AddressTypes())) {
        for (const LocalCatalogueRow& row : kLocalAddressTypes)
            AddressTypes().Items.push_back(std::make_unique<TtiAddressType>(TtiAddressType{row.id, LocalText(row.text)}));
    }
    if (!m_localData->ReadPhoneNumberTypes(PhoneNumberTypes())) {
        for (const LocalCatalogueRow& row : kLocalPhoneTypes)
            PhoneNumberTypes().Items.push_back(
                std::make_unique<TTiPhonenumberType>(TTiPhonenumberType{row.id, LocalText(row.text)}));
    }
    if (!m_localData->ReadPeriodTypes(m_periodTypes))
        AddDefaultPeriodTypes(m_periodTypes);
    // Periods have no built-in fallback, and the results of these two reads are not looked at. An
    // empty list is a normal start, since GetPeriodId adds the periods that are asked for.
    m_localData->ReadPeriods(m_periods);
    m_localData->ReadNewPeriods(m_newPeriods);
    return true;
}

// Refuses an id that is already stored, so an existing client cannot be overwritten by an add.
// UpdateClient makes the opposite test, and between them a caller learns which of the two cases
// applies.
bool TTiVorakLocalConnection::AddClient(TtiCustomClient& client, const QString&)
{
    if (m_localData->ClientMemberExists(clientxml::FormatGuid(client.ClientId)))
        return false;
    m_localData->WriteClient(client, true);
    return true;
}

bool TTiVorakLocalConnection::UpdateClient(TtiCustomClient& client, const QString&)
{
    // A client that was never stored is refused here and not created, so a false result tells the
    // caller to use AddClient.
    if (!m_localData->ClientMemberExists(clientxml::FormatGuid(client.ClientId)))
        return false;
    m_localData->WriteClient(client, true);
    return true;
}

bool TTiVorakLocalConnection::ClientExists(const QString& clientId)
{
    return m_localData->ClientMemberExists(clientId);
}

// In the archive the key and the id are the same thing, so this makes the same lookup as
// ClientExists. The text must have the form that FormatGuid gives.
bool TTiVorakLocalConnection::ClientKeyExists(const QString& clientKey)
{
    return m_localData->ClientMemberExists(clientKey);
}

// Reads the stored data first and then creates an object of the class that fits its person type,
// because callers use dynamic casts to reach the fields of a legal form. The caller owns the
// result; null means not stored or of a type that cannot be used.
std::unique_ptr<TtiCustomClient> TTiVorakLocalConnection::GetClient(const QUuid& clientId)
{
    const auto stored = m_localData->ReadClient(clientxml::FormatGuid(clientId));
    // Person types run from 2 to 52 here. A stored type of 0 or 53 gives null before
    // CreateClientOfType is asked.
    if (!stored || stored->PersonType < 2 || stored->PersonType > 52)
        return nullptr;
    auto client = CreateClientOfType(stored->PersonType);
    if (client)
        client->Assign(*stored);
    return client;
}

std::unique_ptr<TtiCustomClient> TTiVorakLocalConnection::GetClientByKey(const QString& clientKey)
{
    // QUuid::fromString gives a null id for malformed text, so a bad key ends as "not found" and
    // no archive lookup is made.
    const QUuid id = QUuid::fromString(clientKey);
    return id.isNull() ? nullptr : GetClient(id);
}

void TTiVorakLocalConnection::FindClientsBySsn(const QString& number, TtiPersonLightList& list)
{
    m_localData->FindClientsBySsn(number, list);
}

void TTiVorakLocalConnection::LoadCompanyRoles(TtiJuridicalPerson& client, const QString&)
{
    // Makes sure that the caller can use CompanyRoles without a null check. A list that is already
    // there is kept, with its roles.
    if (!client.CompanyRoles)
        client.CompanyRoles = std::make_unique<TTiCompanyRoles>();
}

QString TTiVorakLocalConnection::FindClientId(const QString& displayName, const QString& number)
{
    return m_localData->FindClientId(displayName, number);
}

// Does the same work as SetStageStatus but with the flag fixed to true, and folds every failure
// code into -1. The two numbers, the administrator and the note are ignored.
int TTiVorakLocalConnection::UpdateStageStatus(const QString& periodId, const QString& clientId, int serviceId,
                                               int stageId, int statusId, const QString& fileName,
                                               const QString& defaultPath, int, int, const QString&, const QString&)
{
    // The marker is passed where SetStageStatus of the archive takes two further texts, in place
    // of the administrator and note that the caller gave.
    static const QString noChange = QStringLiteral("PARAM_NO_CHANGE");
    return m_localData->SetStageStatus(periodId, clientId, serviceId, stageId, statusId, fileName, defaultPath, true,
                                       noChange, noChange, 1, nullptr) == 0
               ? 0
               : -1;
}

// Hands the caller's flag on and returns the archive's code unchanged, so callers can tell
// failures apart, which UpdateStageStatus does not allow.
int TTiVorakLocalConnection::SetStageStatus(const QString& periodId, const QString& clientId, int serviceId,
                                            int stageId, int statusId, const QString& fileName,
                                            const QString& defaultPath, int, int, const QString&, bool flag,
                                            const QString&)
{
    static const QString noChange = QStringLiteral("PARAM_NO_CHANGE");
    return m_localData->SetStageStatus(periodId, clientId, serviceId, stageId, statusId, fileName, defaultPath, flag,
                                       noChange, noChange, 1, nullptr);
}

// The client id comes before the period id here, while SetStageStatus and StageExists take the
// period first. Both are QString, so the compiler will not catch a swap. The administrators and
// the file name are filled in by the archive call and then dropped; only the status is returned.
int TTiVorakLocalConnection::GetStageStatus(const QString& clientId, const QString& periodId, int serviceId,
                                            int stageId)
{
    QString serviceAdministrator;
    QString stageAdministrator;
    QString fileName;
    return m_localData->GetStageStatus(clientId, periodId, serviceId, stageId, serviceAdministrator,
                                       stageAdministrator, fileName);
}

// The result points into one of the two lists and is not owned by the caller. Null means that
// neither list knows the id.
TTiPeriod* TTiVorakLocalConnection::FindPeriod(const QString& periodId) const
{
    TTiPeriod* period = m_periods.FindById(periodId);
    return period ? period : m_newPeriods.FindById(periodId);
}

// Returns the id of the period with exactly these dates and creates the period if there is none.
// Asking twice for 1 January to 31 December 2023 gives the same id both times, because the first
// call leaves the period in m_newPeriods.
QString TTiVorakLocalConnection::GetPeriodId(TDateTime start, TDateTime end)
{
    TTiPeriod* period = m_periods.FindByDates(start, end);
    if (!period)
        period = m_newPeriods.FindByDates(start, end);
    if (!period) {
        period = &m_newPeriods.Add();
        period->PeriodId = clientxml::FormatGuid(CreateGuidKey());
        period->StartDate = start;
        period->StopDate = end;
        // The list is written at once, so that an id handed to a caller can still be resolved
        // after a restart. The whole list is written, not just the added period.
        m_localData->WriteNewPeriods(m_newPeriods);
    }
    return period->PeriodId;
}

// Tries the exact match first and the February rule second. For 1 March 2023 to 29 February 2024
// the second step finds type 6 of the built-in table, which is stored as 1 March to 28 February.
// The result 0 means that no type fits.
int TTiVorakLocalConnection::GetPeriodTypeId(TDateTime start, TDateTime end)
{
    if (const TTiPeriodType* type = m_periodTypes.FindByDates(start, end))
        return type->Id;
    // The last day of February also matches a type that ends on 28 February.
    const QDate startDate = vn::DateOf(start);
    const QDate endDate = vn::DateOf(end);
    if (endDate.month() != 2 || endDate.day() != endDate.daysInMonth())
        return 0;
    for (int i = 0; i < m_periodTypes.Count(); ++i) {
        const TTiPeriodType& type = m_periodTypes[i];
        if (type.StartMonth == startDate.month() && type.StartDay == startDate.day() && LocalEndsAtFebruaryEnd(type))
            return type.Id;
    }
    return 0;
}

// The year is the one in which the period ends. An unknown client or period type gives an empty
// id. Otherwise the call ends in GetPeriodId, so asking for a period that does not exist yet
// creates and stores it.
QString TTiVorakLocalConnection::GetClientPeriodId(const QString& clientId, int year, int)
{
    const auto client = m_localData->ReadClient(clientId);
    if (!client)
        return QString();
    const TTiPeriodType* type = m_periodTypes.FindById(client->PeriodTypeId);
    if (!type)
        return QString();
    // A start month after the stop month means that the period crosses a new year. Type 3, July to
    // June, with year 2023 runs from 1 July 2022 to 30 June 2023, while type 1 stays within 2023.
    const int startYear = type->StartMonth > type->StopMonth ? year - 1 : year;
    const TDateTime start = LocalDate(startYear, type->StartMonth, type->StartDay);
    // Day 29 is passed on purpose: LocalDate cuts it to 28 in a common year.
    const TDateTime end = LocalEndsAtFebruaryEnd(*type) ? LocalDate(year, 2, 29)
                                                         : LocalDate(year, type->StopMonth, type->StopDay);
    return GetPeriodId(start, end);
}

QString TTiVorakLocalConnection::GetPeriodText(const QString& periodId)
{
    const TTiPeriod* period = FindPeriod(periodId);
    if (!period)
        return QString();
    TZolDate start;
    TZolDate end;
    start.SetFromDateTime(period->StartDate);
    end.SetFromDateTime(period->StopDate);
    return GetDateRules().FormatDate(start, 1) + u'-' + GetDateRules().FormatDate(end, 1);
}

int TTiVorakLocalConnection::CountClients(const QString& displayName, const QString& number, const QString&)
{
    return m_localData->CountClients(displayName, number);
}

// Looks through the stages of the service with id -4 and returns the period of the first one whose
// period ends in the given year. A year of "2023" thus matches a period from 1 July 2022 to 30
// June 2023. Empty means no list, no such service or no match.
QString TTiVorakLocalConnection::GetDeclarationPeriodId(const QString& clientId, const QString& year)
{
    bool ok = false;
    int yearNumber = year.toInt(&ok);
    // On failure toInt leaves 0, which is also what QDate::year gives for an invalid date. Using
    // -1 keeps unreadable text from matching such a period.
    if (!ok)
        yearNumber = -1;
    const auto list = m_localData->RefreshAndReadServiceList(clientId);
    const TVorakService* service = list ? list->FindById(-4) : nullptr;
    if (!service)
        return QString();
    for (int i = 0; i < service->Stages.Count(); ++i) {
        // A stage whose period id is in neither list is skipped, so the null test must stay ahead
        // of the date comparison.
        const TTiPeriod* period = FindPeriod(service->Stages[i].PeriodId);
        if (period && vn::DateOf(period->StopDate).year() == yearNumber)
            return period->PeriodId;
    }
    return QString();
}

bool TTiVorakLocalConnection::HasDeclarationPeriod(const QString& clientId, const QString& year)
{
    return !GetDeclarationPeriodId(clientId, year).isEmpty();
}

int TTiVorakLocalConnection::StageExists(const QString& periodId, const QString& clientId, int serviceId, int stageId)
{
    // Turns the archive's bool into the code used by the server's StageExists, where 0 stands for
    // a stage that is there. Do not use the result as a truth value.
    return m_localData->StageExists(periodId, clientId, serviceId, stageId) ? 0 : -1;
}

void TTiVorakLocalConnection::SetStageDataFile(const QString& clientId, const QString& periodId, int serviceId,
                                               int stageId, const QString& localFileName,
                                               const QString& sourceFileName)
{
    m_localData->SetStageDataFile(clientId, periodId, serviceId, stageId, localFileName, sourceFileName);
}

std::unique_ptr<TTiStatusList> TTiVorakLocalConnection::GetStageChecklist(const QString& clientId,
                                                                          const QString& periodId, int serviceId,
                                                                          int stageId)
{
    auto checklist = m_localData->GetStageChecklist(clientId, periodId, serviceId, stageId);
    // The texts are filled in from the catalogue that Connect loaded. Without a checklist the null
    // pointer is passed on.
    if (checklist)
        checklist->FillTexts(AdministrationAreas(), serviceId, stageId);
    return checklist;
}

std::unique_ptr<TTiStagesList> TTiVorakLocalConnection::GetPeriodStages(const QString& clientId,
                                                                        const QString& periodId, int serviceId)
{
    return m_localData->GetPeriodStages(clientId, periodId, serviceId);
}

QString TTiVorakLocalConnection::AddTKABDocument(const QString&, const QString&, const QString&, const QString&, int)
{
    // Throwing, and not returning an empty id, keeps the caller from believing that a document was
    // stored.
    throw Exception(QStringLiteral("TTiVorakLocalConnection.AddTKABDocument: Unsupported method."));
}

void TTiVorakLocalConnection::UpdateTKABDocument(const QString&, const QString&, const QString&, int, const QString&,
                                                 const QString&)
{
    throw Exception(QStringLiteral("TTiVorakLocalConnection.UpdateTKABDocument: Unsupported method."));
}

bool TTiVorakLocalConnection::FileExistsCSS(const QString&, const QString&, const QString&)
{
    throw Exception(QStringLiteral("TTiVorakLocalConnection.FileExistsCSS: Unsupported method."));
}
