/*
 * Keeps secrets in the desktop's secret service through QtKeychain, and in memory for the run when
 * a write fails there. Reads ask the memory first, so a secret the service would not take is still
 * found until the program ends. Keychain jobs answer by signal; a local event loop turns that into
 * a plain return value. One instance, built on first use behind a mutex, serves the program.
 */
#include "platform/secrets/SecretStore.h"

#include "platform/Log.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

#include <mutex>

namespace vn {
namespace {

// The service name under which the desktop keeps the program's secrets.
const QString kSecretService = QStringLiteral("Vantrel");

// Runs a keychain job to its end; the jobs answer through the event loop.
bool RunKeychainJob(QKeychain::Job& job)
{
    // The job lives on the caller's stack, so it must not delete itself when finished.
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // Other events of this thread are handled while the loop waits, so unrelated slots may run
    // before this returns.
    loop.exec();
    return job.error() == QKeychain::NoError;
}

// The desktop's secret service, with the run-only memory where it does not answer.
class KeychainSecretStore : public SecretStore
{
public:
    std::optional<QString> Read(const QString& key) override
    {
        if (auto secret = m_runOnly.Read(key))
            return secret;
        QKeychain::ReadPasswordJob job(kSecretService);
        job.setKey(key);
        if (!RunKeychainJob(job)) {
            // A missing entry is an ordinary outcome and stays out of the log.
            if (job.error() != QKeychain::EntryNotFound)
                LogLine(QStringLiteral("SecretStore.Read: the secret service did not answer (%1).").arg(job.errorString()));
            return std::nullopt;
        }
        return job.textData();
    }

    bool Write(const QString& key, const QString& secret) override
    {
        QKeychain::WritePasswordJob job(kSecretService);
        job.setKey(key);
        job.setTextData(secret);
        if (RunKeychainJob(job)) {
            // Read prefers the memory, so an older copy left there would hide the secret just
            // stored.
            m_runOnly.Remove(key);
            return true;
        }
        LogLine(QStringLiteral("SecretStore.Write: no secret service (%1); the secret is kept for this run only.")
                    .arg(job.errorString()));
        m_runOnly.Write(key, secret);
        return false;
    }

    void Remove(const QString& key) override
    {
        m_runOnly.Remove(key);
        QKeychain::DeletePasswordJob job(kSecretService);
        job.setKey(key);
        RunKeychainJob(job);
    }

private:
    MemorySecretStore m_runOnly;
};

std::mutex& SecretStoreMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<SecretStore>& SecretStoreInstance()
{
    static std::unique_ptr<SecretStore> store;
    return store;
}

} // namespace

SecretStore::~SecretStore() = default;

SecretStore& SecretStore::Instance()
{
    std::lock_guard lock(SecretStoreMutex());
    auto& store = SecretStoreInstance();
    if (!store)
        store = std::make_unique<KeychainSecretStore>();
    // The lock covers finding and creating the store, not its use: a reference kept across
    // SetInstance dangles.
    return *store;
}

void SecretStore::SetInstance(std::unique_ptr<SecretStore> store)
{
    std::lock_guard lock(SecretStoreMutex());
    SecretStoreInstance() = std::move(store);
}

std::optional<QString> MemorySecretStore::Read(const QString& key)
{
    const auto it = m_secrets.constFind(key);
    if (it == m_secrets.constEnd())
        return std::nullopt;
    return *it;
}

bool MemorySecretStore::Write(const QString& key, const QString& secret)
{
    m_secrets.insert(key, secret);
    return true;
}

void MemorySecretStore::Remove(const QString& key)
{
    m_secrets.remove(key);
}

} // namespace vn
