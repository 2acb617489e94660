#pragma once

#include "System/Base/VersionInfo.h"

#include <QString>
#include <memory>

// Compares two program version texts by their numeric parts; a two-digit year reads as 19xx
// ("98.4" is "1998.4"). Negative, 0 or positive as a is below, equal to or above b.
int CompareReleaseTexts(const QString& a, const QString& b);

// Base of the form-data converter; the global data hold the running one. Converters add what
// the layers that meet them ask of them through interfaces of those layers.
class TProtoConvert
{
public:
    virtual ~TProtoConvert() = default;
    // After a successful load: the work that waits until every value is in.
    virtual void FinishConversion() {}
};

// Answers questions about how the program is installed. The application installs its own object
// at start; until then the default one answers.
class TZOLInstallationData
{
public:
    virtual ~TZOLInstallationData() = default;
    // Network mode: settings per program user, the user MASTER works on the master INI file.
    virtual bool IsMultiUser() const { return false; }
    // Message captions show message numbers and diagnostic output is written. By default only
    // while the program runs under a debugger.
    virtual bool IsDebugMode() const;
};

// Where the program lives, which version and application this is, who the program user is and how
// the installation is set up. One instance, created by the first GetZOLGlobal.
class TZOLGlobal
{
public:
    TZOLGlobal();
    ~TZOLGlobal();
    TZOLGlobal(const TZOLGlobal&) = delete;
    TZOLGlobal& operator=(const TZOLGlobal&) = delete;

    // Two-letter code of the application ("VN"); longer texts are cut to 2 characters.
    const QString& ApplicationCode() const { return m_applicationCode; }
    void SetApplicationCode(const QString& code);
    // Release text ("2021.1"), at most 6 characters.
    const QString& ShortVersion() const { return m_shortVersion; }
    void SetShortVersion(const QString& version);
    // Product version of the program as major.minor.release.build.
    const QString& VersionText() const { return m_versionText; }

    const TZOLInstallationData& InstallationData() const { return *m_installationData; }
    // Takes the object and frees the one installed before.
    void SetInstallationData(std::unique_ptr<TZOLInstallationData> data);

    // Locale id of the program language.
    int Language() const { return m_language; }
    void SetLanguage(int lcid) { m_language = lcid; }
    // Folder of the program file, with a trailing separator.
    const QString& ProgramFolder() const { return m_programFolder; }
    void SetProgramFolder(const QString& folder) { m_programFolder = folder; }
    const QString& StartFolder() const { return m_startFolder; }
    void SetStartFolder(const QString& folder) { m_startFolder = folder; }
    // Logged-in program user; "QUIT" marks a start-up that failed.
    const QString& UserName() const { return m_userName; }
    void SetUserName(const QString& name) { m_userName = name; }

    const TVersionInfo& VersionInfo() const { return *m_versionInfo; }

    // The form-data conversion that is running; not owned.
    TProtoConvert* RunningConversion() const { return m_runningConversion; }
    void SetRunningConversion(TProtoConvert* conversion) { m_runningConversion = conversion; }

private:
    QString m_applicationCode;
    QString m_shortVersion;
    QString m_versionText;
    std::unique_ptr<TZOLInstallationData> m_installationData;
    int m_language;
    QString m_programFolder;
    QString m_startFolder;
    QString m_userName;
    std::unique_ptr<TVersionInfo> m_versionInfo;
    TProtoConvert* m_runningConversion = nullptr;
};

// The instance, created on first call.
TZOLGlobal& GetZOLGlobal();
// Frees the instance (the next GetZOLGlobal creates a new one); run at the end of the program and
// by tests that need fresh global data.
void FreeZOLGlobal();

// Parameter buffer of the legacy data interface: 512 data bytes and one spare byte.
struct TPacketBuff
{
    static constexpr int kDataSize = 512;
    unsigned char Data[kDataSize + 1] = {};

    // Copies size bytes into the buffer; raises EArgumentError above 512 bytes, copying nothing.
    static void Setbuff(TPacketBuff& buffer, const void* source, int size);
    // Fills all 513 bytes with zero.
    static void Clear(TPacketBuff& buffer);
};

// The one buffer the legacy data interface passes on.
TPacketBuff& PacketBuff();
