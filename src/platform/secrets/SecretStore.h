#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace vn {

// Secrets (passwords of proxies and services) kept in the desktop's secret service, never in a
// plain file. Where no secret service answers, a secret lasts for the run only. Secrets are never
// logged.
class SecretStore
{
public:
    virtual ~SecretStore();

    // The secret under the key; nothing when none is stored.
    virtual std::optional<QString> Read(const QString& key) = 0;
    // Stores the secret; false when it is kept for this run only.
    virtual bool Write(const QString& key, const QString& secret) = 0;
    virtual void Remove(const QString& key) = 0;

    // The program's store: the desktop's secret service unless a test put another in its place.
    static SecretStore& Instance();
    // Puts a store in place of the program's one (tests); nullptr brings back the default.
    static void SetInstance(std::unique_ptr<SecretStore> store);
};

// Secrets held in memory for the run; the test double, and the fallback of the desktop store.
class MemorySecretStore : public SecretStore
{
public:
    std::optional<QString> Read(const QString& key) override;
    bool Write(const QString& key, const QString& secret) override;
    void Remove(const QString& key) override;

private:
    QHash<QString, QString> m_secrets;
};

} // namespace vn
