#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

// Version data of a file: the fixed version numbers, flags and type, the translation table and the
// named strings ("CompanyName", "FileDescription", ...).
//
// Versions are 64-bit values with four 16-bit words, most significant first: major, minor,
// release, build.
class TVersionInfoBase
{
public:
    virtual ~TVersionInfoBase() = default;

    virtual QString GetStringValue(const QString& name) const = 0;
    virtual int GetTranslationCodePage(int index) const = 0;
    virtual int GetTranslationLanguage(int index) const = 0;
    virtual QString GetTranslationLanguageName(int index) const = 0;
    virtual uint64_t GetFileVersion() const = 0;
    virtual uint64_t GetProductVersion() const = 0;
    virtual uint32_t GetFileFlags() const = 0;
    virtual uint64_t GetFileDate() const = 0;
    virtual uint32_t GetFileSubType() const = 0;
    virtual uint32_t GetFileType() const = 0;
    virtual uint32_t GetFileOS() const = 0;
    // "%d.%d.%d.%d"; the short form is "%d.%d.%d" when the release is not 0, else "%d.%d".
    static QString VersionToText(uint64_t version, bool shortForm);
    // The version of a text such as "1.2.3.4" ("1..3" reads as 1.0.3); 0 for a text that is not one.
    static uint64_t TextToVersion(const QString& text);
    virtual QString GetStringValueByLangCodePage(const QString& name, int language, int codePage) const = 0;
    virtual QString GetStringValueByBlock(const QString& name, const QString& block) const = 0;
    virtual QString GetStringValueByIndex(const QString& name, int index) const = 0;
};

// Version data kept in the Windows version-resource layout (a VS_VERSIONINFO block). The program's
// own file answers the version it was built with (major.minor.release.build of the build), with
// no strings and no translations. Any other file answers the version block it carries (Windows
// programs and libraries carry one); a file without one answers 0 and empty texts throughout.
class TWin32VersionInfo : public TVersionInfoBase
{
public:
    explicit TWin32VersionInfo(const QString& fileName);
    // Reads a version block given as bytes (VS_VERSIONINFO).
    static std::unique_ptr<TWin32VersionInfo> FromBlock(const QByteArray& block);

    bool Loaded() const { return m_loaded; }
    bool HasFixedInfo() const { return m_loaded && m_fixedInfo >= 0; }
    int TranslationCount() const { return m_translationCount; }

    QString GetStringValue(const QString& name) const override;
    int GetTranslationCodePage(int index) const override;
    int GetTranslationLanguage(int index) const override;
    QString GetTranslationLanguageName(int index) const override;
    uint64_t GetFileVersion() const override;
    uint64_t GetProductVersion() const override;
    uint32_t GetFileFlags() const override;
    uint64_t GetFileDate() const override;
    uint32_t GetFileSubType() const override;
    uint32_t GetFileType() const override;
    uint32_t GetFileOS() const override;
    QString GetStringValueByLangCodePage(const QString& name, int language, int codePage) const override;
    QString GetStringValueByBlock(const QString& name, const QString& block) const override;
    QString GetStringValueByIndex(const QString& name, int index) const override;

private:
    TWin32VersionInfo() = default;
    void LoadBlock(const QByteArray& block);
    void LoadOwnVersion();
    uint32_t Fixed(int dwordIndex) const;
    uint32_t TranslationEntry(int index) const;

    bool m_loaded = false;
    int m_translationCount = 0;
    QByteArray m_block;
    // Offsets into m_block; -1 when absent.
    qsizetype m_fixedInfo = -1;
    qsizetype m_translations = -1;
};

// The version data of one file.
class TVersionInfo
{
public:
    explicit TVersionInfo(const QString& fileName);
    const TVersionInfoBase& Info() const { return *m_info; }
    // The product version as "%d.%d.%d.%d"; empty when the file has no version data.
    QString GetVersionText() const;

private:
    std::unique_ptr<TWin32VersionInfo> m_info;
};

// The file version of any file as text (short or full form); empty when it has no version data.
QString GetFileVersionText(const QString& fileName, bool shortForm);
