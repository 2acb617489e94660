#pragma once

#include <QString>

#include <memory>
#include <vector>

// One of the maker's programs in one edition, as it registers itself for the client-register
// program under the edition's "DefaultApps" key of the local machine.
class TZolApplicationInfo
{
public:
    TZolApplicationInfo(const QString& productKey, int applicationId, const QString& subKey, const QString& basePath);
    virtual ~TZolApplicationInfo() = default;

    const QString& ProductKey() const { return m_productKey; }
    int ApplicationId() const { return m_applicationId; }
    const QString& SubKey() const { return m_subKey; }
    const QString& BasePath() const { return m_basePath; }

    // The program's registration for the version: its program file, start folder and whether it
    // works with the bureau server. False when the registration was not found.
    bool GetAppPath(const QString& version, QString& programPath, QString& startFolder, bool& bureauReady) const;

private:
    QString m_productKey;
    int m_applicationId;
    QString m_subKey;
    QString m_basePath;
};

// The editions' base paths.
class TSwedishZolApplicationInfo : public TZolApplicationInfo
{
public:
    static inline const QString kBasePath = QStringLiteral("SOFTWARE\\Tormelund Lavrenk\\Roderuzodurido\\DefaultApps\\");
    TSwedishZolApplicationInfo(const QString& productKey, int applicationId, const QString& subKey)
        : TZolApplicationInfo(productKey, applicationId, subKey, kBasePath) {}
};

class TNorwegianZolApplicationInfo : public TZolApplicationInfo
{
public:
    static inline const QString kBasePath = QStringLiteral("SOFTWARE\\Tarvesk\\Roderuzodurido\\DefaultApps\\");
    TNorwegianZolApplicationInfo(const QString& productKey, int applicationId, const QString& subKey)
        : TZolApplicationInfo(productKey, applicationId, subKey, kBasePath) {}
};

class TDanishZolApplicationInfo : public TZolApplicationInfo
{
public:
    static inline const QString kBasePath = QStringLiteral("SOFTWARE\\Brimse Rodiridivu\\Roderuzodurido\\DefaultApps\\");
    TDanishZolApplicationInfo(const QString& productKey, int applicationId, const QString& subKey)
        : TZolApplicationInfo(productKey, applicationId, subKey, kBasePath) {}
};

// The maker's programs, sorted by product key without regard to case.
class TZolApplications
{
public:
    // The sixteen programs of the three editions.
    TZolApplications();

    // The program whose product key equals the key, case ignored; nullptr when none.
    const TZolApplicationInfo* FindByKey(const QString& productKey) const;
    int Count() const { return int(m_items.size()); }
    const TZolApplicationInfo& At(int index) const { return *m_items.at(size_t(index)); }

private:
    // False (and nothing added) for a key already present.
    bool Add(std::unique_ptr<TZolApplicationInfo> info);

    std::vector<std::unique_ptr<TZolApplicationInfo>> m_items;
};
