/*
 * Keeps the module's single manager and its two shared documents, the definitions and the
 * translations, and loads these from files that a server may renew. Initialize works out the file
 * names and whether a download is due, and AltinnRefreshDownloadedFile picks and reads the right
 * copy of each. Only then are the documents handed to the rest of the module and marked as loaded.
 * A manager set through SetInstance beforehand supplies the download folder. The other methods
 * mainly read and write settings, and cope with settings that are not initialized.
 */
#include "altinn/AltinnManager.h"

#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnExceptions.h"
#include "altinn/AltinnPrefillXml.h"
#include "altinn/AltinnServices.h"
#include "altinn/AltinnTranslation.h"
#include "System/Base/HttpProxy.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ZolSettings.h"
#include "platform/Log.h"
#include "platform/http/Http.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>

namespace {

const QString kManagerSection = QStringLiteral("Altinn");
const QString kManagerSupportSection = QStringLiteral("Altinn\\Support");
// Archives only keep their content out of plain sight; the word is a setting so that a site may
// change it, with the text every existing archive was written with as its default.
const QString kDefaultArchivePassword = QStringLiteral("Perlum7Gaskode");
constexpr int kDownloadConnectTimeoutMs = 4000;
constexpr int kDownloadReadTimeoutMs = 2000;

std::unique_ptr<TAltinnManager>& ManagerSingleton()
{
    static std::unique_ptr<TAltinnManager> instance;
    return instance;
}

// Owns the two documents; the rest of the module gets plain pointers to them, so they must not be
// freed while those are set. The flag turns true only after both have been read.
struct TAltinnLoadedDocuments
{
    std::unique_ptr<TAltinnDefXml> definitions;
    std::unique_ptr<TAltinnTranslationsXml> translations;
    bool loaded = false;
};

TAltinnLoadedDocuments& LoadedDocuments()
{
    static TAltinnLoadedDocuments documents;
    return documents;
}

TZOLSettings* ManagerSettings()
{
    return TZOLSettings::IsInitialized() ? &TZOLSettings::GetInstance() : nullptr;
}

QString ManagerReadString(const QString& section, const QString& name, const QString& fallback)
{
    // Starting from the fallback covers the case where the settings are not initialized and
    // nothing is read.
    QString value = fallback;
    if (TZOLSettings* settings = ManagerSettings())
        settings->ReadString(section, name, value, false, fallback);
    return value;
}

QString WithTrailingSlash(QString folder)
{
    // An empty folder stays empty, since a slash alone would turn a relative name into one at the
    // root.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder;
}

TDateTime FileDate(const QString& fileName)
{
    const QFileInfo info(fileName);
    // A missing file counts as date 0, so it loses to a dated copy without a separate test.
    return info.exists() ? vn::FromQDateTime(info.lastModified()) : 0;
}

// Turns a failed read into false and a log line, so that the caller can go on to the other copy;
// the document may then be partly filled.
bool ReadDocumentFrom(TXmlObject& document, const QString& fileName)
{
    try {
        document.Clear();
        document.LoadFromFile(fileName);
        return true;
    } catch (const std::exception& e) {
        vn::LogLine(QStringLiteral("Altinn: %1 could not be read: %2").arg(fileName, QString::fromUtf8(e.what())));
        return false;
    }
}

void DownloadIfNewer(const QString& address, const QString& downloadedCopy, TDateTime localDate,
                     TDateTime& downloadedDate)
{
    // The head request and the fetch share these limits. Initialize waits for both, so the
    // timeouts bound how long a silent server holds up loading.
    vn::http::Options options = HttpOptionsFor(THttpCallKind::Download);
    options.connectTimeoutMs = kDownloadConnectTimeoutMs;
    options.stallTimeoutMs = kDownloadReadTimeoutMs;
    // The definitions' name holds spaces, which must be encoded for the request; the encoded form
    // is pure ASCII, so Latin-1 loses nothing.
    const QString url = QString::fromLatin1(QUrl::fromUserInput(address).toEncoded());
    const vn::http::HeadResult head = vn::http::Head(url, options);
    if (!head.lastModified.isValid())
        return;
    const TDateTime remoteDate = vn::FromQDateTime(head.lastModified.toLocalTime());
    // The server must be newer than both copies: with a local copy of 5 May, a downloaded one of 9
    // May and a server date of 7 May, nothing is fetched. Equal dates fetch nothing either.
    if (remoteDate <= localDate || remoteDate <= downloadedDate)
        return;
    QDir().mkpath(QFileInfo(downloadedCopy).absolutePath());
    // Only a successful fetch moves the date, and to the present time rather than the server's;
    // the caller compares the copies by it.
    if (vn::http::GetToFile(url, downloadedCopy, options).ok)
        downloadedDate = vn::NowDateTime();
}

} // namespace

void AltinnRefreshDownloadedFile(const QString& address, const QString& localCopy, const QString& downloadedCopy,
                                 TXmlObject& document, bool downloadAllowed)
{
    const TDateTime localDate = FileDate(localCopy);
    TDateTime downloadedDate = FileDate(downloadedCopy);
    if (downloadAllowed && !address.isEmpty()) {
        // A failed download is no reason to stop: the copies at hand still serve.
        try {
            DownloadIfNewer(address, downloadedCopy, localDate, downloadedDate);
        } catch (const std::exception& e) {
            vn::LogLine(QStringLiteral("Altinn: download of %1 failed: %2").arg(address, QString::fromUtf8(e.what())));
        }
    }
    // The downloaded copy must be strictly newer; on equal dates, or when neither file exists, the
    // local copy is tried.
    if (localDate < downloadedDate && ReadDocumentFrom(document, downloadedCopy))
        return;
    // Cleared again because a failed read may have left content behind. An exception from this
    // last copy goes on to the caller.
    document.Clear();
    document.LoadFromFile(localCopy);
}

TAltinnManager::TAltinnManager() = default;
TAltinnManager::~TAltinnManager() = default;

TAltinnManager* TAltinnManager::Instance()
{
    return ManagerSingleton().get();
}

void TAltinnManager::SetInstance(std::unique_ptr<TAltinnManager> manager)
{
    // The assignment frees the earlier manager, so pointers taken from Instance() before must not
    // be used afterwards.
    ManagerSingleton() = std::move(manager);
}

bool TAltinnManager::DefinitionsLoaded()
{
    return LoadedDocuments().loaded;
}

void TAltinnManager::ResetDefinitions()
{
    TAltinnLoadedDocuments& documents = LoadedDocuments();
    // The plain pointers are reset first, so that they do not outlive the documents freed below.
    SetAltinnDefinitions(nullptr);
    SetAltinnTranslations(nullptr);
    documents.definitions.reset();
    documents.translations.reset();
    documents.loaded = false;
}

void TAltinnManager::Initialize()
{
    TAltinnLoadedDocuments& documents = LoadedDocuments();
    if (documents.loaded)
        return;
    // Both are made together, so one test covers them; after a failed attempt they are still here
    // and are filled again.
    if (!documents.definitions) {
        documents.definitions = std::make_unique<TAltinnDefXml>();
        documents.translations = std::make_unique<TAltinnTranslationsXml>();
    }
    TAltinnManager* manager = Instance();
    try {
        TZOLSettings* settings = ManagerSettings();
        const TDateTime nextDownload =
            settings ? settings->ReadFloat(kManagerSection, QStringLiteral("Next Download"), false, 0) : 0;
        const TDateTime today = vn::TodayDate();
        // Dates count in days: a load on day 45000 stores 45001, so the next download is due the
        // day after. A missing setting gives 0, which is due at once.
        const bool due = today >= nextDownload;
        const QString programFolder = WithTrailingSlash(GetZOLGlobal().ProgramFolder());
        const QString downloadFolder = WithTrailingSlash(manager ? manager->GetArchiveFolder() : QString());
        // The whole version: "2021.11" cut to six characters would ask for 2021.1's definitions.
        const QString remoteName = QStringLiteral("Altinn ") + GetZOLGlobal().ApplicationCode().left(2) +
                                   QLatin1Char(' ') + GetZOLGlobal().ShortVersion() + QStringLiteral(".def");
        // The maker's update server, shared with the program's update check; without one the
        // copies at hand are read.
        QString server = ManagerReadString(QStringLiteral("Update"), QStringLiteral("Host"), QString());
        while (server.endsWith(QLatin1Char('/')))
            server.chop(1);
        const QString base = server.isEmpty() ? QString() : server + QStringLiteral("/update/altinn/");
        // An empty address means no download. The downloaded definitions keep the remote name with
        // application code and version, so copies for different versions can lie side by side,
        // while the program folder uses one fixed name.
        AltinnRefreshDownloadedFile(base.isEmpty() ? QString() : base + remoteName,
                                    programFolder + QStringLiteral("Altinn.def"), downloadFolder + remoteName,
                                    *documents.definitions, due);
        const QString translations = QStringLiteral("AltinnTranslations.dat");
        AltinnRefreshDownloadedFile(base.isEmpty() ? QString() : base + translations, programFolder + translations,
                                    downloadFolder + translations, *documents.translations, due);
        // Reached only when both documents were read. A failed download was merely logged by then,
        // so it too waits until tomorrow.
        if (due && settings)
            settings->WriteFloat(kManagerSection, QStringLiteral("Next Download"), false, today + 1);
    } catch (const std::exception& e) {
        // The loaded flag is still false here, so a later call tries again.
        throw EAltinnException(QStringLiteral("En feil har oppstått i Altinn-modulen. Ta kontakt med support med "
                                              "følgende feilmelding: ") +
                               QString::fromUtf8(e.what()));
    }
    SetAltinnDefinitions(documents.definitions.get());
    SetAltinnTranslations(documents.translations.get());
    documents.loaded = true;
}

QString TAltinnManager::GetWebServer()
{
    return AltinnWebServer();
}

QString TAltinnManager::GetSupportWebServer()
{
    return AltinnSupportWebServer();
}

bool TAltinnManager::DebugCopies()
{
#ifdef VANTREL_DEVELOPER_BUILD
    // A developer build does not read the setting, so it cannot turn the copies off.
    return true;
#else
    TZOLSettings* settings = ManagerSettings();
    return settings && settings->ReadBool(kManagerSection, QStringLiteral("Debug"), false, false);
#endif
}

QString TAltinnManager::ArchivePassword()
{
    return ManagerReadString(kManagerSection, QStringLiteral("Archive Password"), kDefaultArchivePassword);
}

void TAltinnManager::GetSupportContact(QString&, QString& name, QString& email, QString& phone) const
{
    // Contact data only fill in the support form; an unreadable setting keeps what the caller had.
    try {
        // Each present value serves as its own fallback, and a failure midway keeps what was
        // already read. The company is left untouched.
        name = ManagerReadString(kManagerSupportSection, QStringLiteral("Name"), name);
        email = ManagerReadString(kManagerSupportSection, QStringLiteral("Email"), email);
        phone = ManagerReadString(kManagerSupportSection, QStringLiteral("Phone"), phone);
    } catch (const std::exception& e) {
        vn::LogLine(QStringLiteral("Altinn: support contact not read: %1").arg(QString::fromUtf8(e.what())));
    }
}

QString TAltinnManager::GetSupportContactText() const
{
    // With company C from an override, name N, phone 123 and e-mail E the result is "N (C, tlf:
    // 123) <E>"; without the name it is "Tlf: 123 (C) <E>", and without name and phone "C <E>".
    QString company, name, email, phone;
    GetSupportContact(company, name, email, phone);
    QString text = company;
    if (!name.isEmpty()) {
        text = name + QStringLiteral(" (") + company;
        if (!phone.isEmpty())
            text += QStringLiteral(", tlf: ") + phone;
        text += QLatin1Char(')');
    } else if (!phone.isEmpty()) {
        text = QStringLiteral("Tlf: ") + phone + QStringLiteral(" (") + company + QLatin1Char(')');
    }
    if (!email.isEmpty())
        text += QStringLiteral(" <") + email + QLatin1Char('>');
    return text;
}

// Writes the same three keys that GetSupportContact() reads; without initialized settings nothing
// is stored.
void TAltinnManager::SaveSupportContact(const QString& name, const QString& email, const QString& phone)
{
    TZOLSettings* settings = ManagerSettings();
    if (!settings)
        return;
    settings->WriteString(kManagerSupportSection, QStringLiteral("Name"), false, name);
    settings->WriteString(kManagerSupportSection, QStringLiteral("Email"), false, email);
    settings->WriteString(kManagerSupportSection, QStringLiteral("Phone"), false, phone);
}
