#pragma once

#include "framework/DcEngineException.h"
#include "platform/Exception.h"
#include "platform/FileLock.h"

#include <QDateTime>
#include <QString>

class TProtoConvert;

// The application state after a refused start.
inline const QString kAppStateQuit = QStringLiteral("QUIT");

// The older framework's process-wide values: the start-up command line, the legacy work files,
// the current user's password, the start date and time, the document file extension and a few
// switches. Application code, version, folders, user name and the running conversion live in
// TZOLGlobal; the accessors here forward to it so both layers always see one value.
//
// Text values that the older file formats keep as short strings are cut to their width in bytes
// of Windows-1252 when stored. Folder and file names are kept whole: a cut path would name another
// file.
class TGloClass
{
public:
    // Stores the program folder, and today's date and the time of day of `now` as the start date
    // and start minutes.
    explicit TGloClass(const QDateTime& now = QDateTime::currentDateTime());
    TGloClass(const TGloClass&) = delete;
    TGloClass& operator=(const TGloClass&) = delete;

    // ---- values kept in TZOLGlobal ----
    // Two characters.
    QString GetAppCode() const;
    void SetAppCode(const QString& code);
    // Six characters ("2021.1").
    QString GetVersion() const;
    void SetVersion(const QString& version);
    // Folder of the program file with a trailing separator.
    QString GetProgramFolder() const;
    void SetProgramFolder(const QString& folder);
    QString GetStartFolder() const;
    void SetStartFolder(const QString& folder);
    // The current user name, or the quit marker "QUIT" after a refused start; 18 characters.
    QString GetAppState() const;
    void SetAppState(const QString& state);
    // The program's temporary folder with a trailing separator.
    QString GetTempFolder() const;
    // The form-data conversion that is running, nullptr when none; the data layer skips its link
    // bookkeeping while one runs.
    TProtoConvert* GetActiveConversion() const;

    // Loads the use-Enter switch from the start-up value "UseEnter" (integer, default 1).
    void ReadUseEnter();

    // ---- switches ----
    // Enter moves to the next field in the form views of the data-entry monitor.
    bool UseEnter() const { return m_useEnter; }
    void SetUseEnter(bool value) { m_useEnter = value; }
    // Started for automation ("-Embedding"): the main window is kept off screen and its placement
    // is not saved.
    bool EmbeddedStart() const { return m_embeddedStart; }
    void SetEmbeddedStart(bool value) { m_embeddedStart = value; }
    // "/WINKLIENT" was given.
    bool ClientProgramStart() const { return m_clientProgramStart; }
    void SetClientProgramStart(bool value) { m_clientProgramStart = value; }
    // Set by the data-API layer of the application object.
    bool UsesFormsEngine() const { return m_usesFormsEngine; }
    void SetUsesFormsEngine(bool value) { m_usesFormsEngine = value; }
    // Status messages (TvShowStatusMsg) are shown only while this is on.
    bool StatusDisplay() const { return m_statusDisplay; }
    void SetStatusDisplay(bool value) { m_statusDisplay = value; }

    // ---- the network instance file and the legacy work files ----
    // The instance file of the current user. In network mode the login holds it with an exclusive
    // lock for the whole run: a held file is what "logged in elsewhere" means.
    const QString& InstanceFileName() const { return m_instanceFileName; }
    void SetInstanceFileName(const QString& name) { m_instanceFileName = name; }
    vn::FileLock& InstanceLock() { return m_instanceLock; }
    const QString& TempBackupFile() const { return m_tempBackupFile; }
    void SetTempBackupFile(const QString& name) { m_tempBackupFile = name; }
    const QString& InstallDataFile() const { return m_installDataFile; }
    void SetInstallDataFile(const QString& name) { m_installDataFile = name; }
    const QString& SwapFile() const { return m_swapFile; }
    void SetSwapFile(const QString& name) { m_swapFile = name; }
    // The two working copies the legacy document reader decodes protected documents into.
    const QString& DecodeFile1() const { return m_decodeFile1; }
    void SetDecodeFile1(const QString& name) { m_decodeFile1 = name; }
    const QString& DecodeFile2() const { return m_decodeFile2; }
    void SetDecodeFile2(const QString& name) { m_decodeFile2 = name; }

    // ---- command-line values (widths in characters) ----
    // "/RESPITE", 80.
    const QString& RespiteValue() const { return m_respiteValue; }
    void SetRespiteValue(const QString& value);
    // "/R_R_ID", 80.
    const QString& HandOverId() const { return m_handOverId; }
    void SetHandOverId(const QString& value);
    // "/C", 80.
    const QString& ClientId() const { return m_clientId; }
    void SetClientId(const QString& value);
    // "/SE", "/PE", "/ST", 80 each.
    const QString& SeValue() const { return m_seValue; }
    void SetSeValue(const QString& value);
    const QString& PeValue() const { return m_peValue; }
    void SetPeValue(const QString& value);
    const QString& StValue() const { return m_stValue; }
    void SetStValue(const QString& value);
    // "/NF", any length.
    const QString& NewFileName() const { return m_newFileName; }
    void SetNewFileName(const QString& value) { m_newFileName = value; }
    // The first parameter when it is a plain word, 18.
    const QString& CommandLineUser() const { return m_commandLineUser; }
    void SetCommandLineUser(const QString& value);
    // "/P", 80.
    const QString& CommandLinePassword() const { return m_commandLinePassword; }
    void SetCommandLinePassword(const QString& value);
    // "/#DI=" and "/#AI=", 80 each.
    const QString& DiValue() const { return m_diValue; }
    void SetDiValue(const QString& value);
    const QString& AiValue() const { return m_aiValue; }
    void SetAiValue(const QString& value);
    // "/D", or the first parameter when it names an existing file.
    const QString& DocumentFile() const { return m_documentFile; }
    void SetDocumentFile(const QString& value) { m_documentFile = value; }
    // "/SF" (the reader upper-cases it), 18.
    const QString& SfValue() const { return m_sfValue; }
    void SetSfValue(const QString& value);
    // "/V" was given, and its value (the reader upper-cases it).
    bool VGiven() const { return m_vGiven; }
    void SetVGiven(bool value) { m_vGiven = value; }
    const QString& VValue() const { return m_vValue; }
    void SetVValue(const QString& value) { m_vValue = value; }

    // ---- user, version, document files ----
    // The current user's program password, also the document owner code compared with the code
    // stored in legacy document files; 5 characters.
    const QString& Password() const { return m_password; }
    void SetPassword(const QString& value);
    // The version shown in titles and on the splash screen.
    const QString& VersionText() const { return m_versionText; }
    void SetVersionText(const QString& value) { m_versionText = value; }
    // Extension of the program's document files ("vtr").
    const QString& FileExtension() const { return m_fileExtension; }
    void SetFileExtension(const QString& value) { m_fileExtension = value; }

    // ---- start date and time ----
    // Hour times 60 plus minute; the auto-save check moves it on to the time of its last run.
    quint16 StartMinutes() const { return m_startMinutes; }
    void SetStartMinutes(quint16 minutes) { m_startMinutes = minutes; }
    // "2021", "03", "05" and "2021-03-05".
    const QString& StartYearText() const { return m_startYearText; }
    const QString& StartMonthText() const { return m_startMonthText; }
    const QString& StartDayText() const { return m_startDayText; }
    const QString& StartDateText() const { return m_startDateText; }
    quint16 StartYear() const { return m_startYear; }
    quint16 StartMonth() const { return m_startMonth; }
    quint16 StartDay() const { return m_startDay; }

private:
    bool m_useEnter = true;
    bool m_embeddedStart = false;
    QString m_instanceFileName;
    vn::FileLock m_instanceLock;
    QString m_tempBackupFile;
    QString m_installDataFile;
    QString m_swapFile;
    QString m_decodeFile1;
    QString m_decodeFile2;
    QString m_respiteValue;
    QString m_handOverId;
    QString m_clientId;
    QString m_seValue;
    QString m_peValue;
    QString m_stValue;
    QString m_newFileName;
    QString m_commandLineUser;
    QString m_commandLinePassword;
    bool m_clientProgramStart = false;
    QString m_diValue;
    QString m_aiValue;
    QString m_documentFile;
    QString m_password;
    quint16 m_startMinutes = 0;
    QString m_sfValue;
    QString m_versionText;
    QString m_startYearText;
    QString m_startMonthText;
    QString m_startDayText;
    QString m_startDateText;
    quint16 m_startYear = 0;
    quint16 m_startMonth = 0;
    quint16 m_startDay = 0;
    QString m_fileExtension;
    bool m_usesFormsEngine = false;
    bool m_vGiven = false;
    bool m_statusDisplay = true;
    QString m_vValue;
};

// The one instance, created on first call; the framework's registration creates it at start-up.
TGloClass& GetGloClass();
// Frees the instance (the next GetGloClass creates a new one); the end of the program and tests
// that need a fresh record.
void FreeGloClass();
