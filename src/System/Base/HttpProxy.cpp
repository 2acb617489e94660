/*
 * Loads and saves the user's proxy settings and builds the options of HTTP calls from them. Five
 * fields live in the registry, the password in the secret store under a name made from the same
 * registry path. Downloads and probes take their options from HttpOptionsFor, which reads the
 * stored proxy anew and adds the limits of the kind, so a saved proxy counts from the next call.
 */
#include "System/Base/HttpProxy.h"

#include "System/Base/Crypt.h"
#include "System/Base/ZolSettings.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Text8.h"
#include "platform/secrets/SecretStore.h"

#include <QRegularExpression>

namespace {

const QString kProxyPassword = QStringLiteral("Password");

// The key older versions scrambled the stored password with; a setting, so an installation that
// used another can still bring its password over.
QString ProxyPasswordKey()
{
    QString key = QStringLiteral("Kvistbølge");
    if (TZOLSettings::IsInitialized())
        TZOLSettings::GetInstance().ReadString(QStringLiteral("HttpProxy"), QStringLiteral("PasswordKey"), key, false,
                                               key);
    return key;
}

// The registry key below the user's hive; empty before the common settings exist.
QString ProxyKeyPath()
{
    const TZolCommonSettings* common = GetZolCommonSettings();
    return common ? u'\\' + common->Path() + QStringLiteral("HttpProxy") : QString();
}

// The secret store's name for the password: the registry key it belongs to.
QString ProxySecretKey()
{
    // The callers first make sure that ProxyKeyPath is not empty; otherwise the name would be just
    // "\Password".
    return ProxyKeyPath() + u'\\' + kProxyPassword;
}

// Moves a scrambled password of an older version to the secret store.
void MoveStoredProxyPassword(vn::Registry& registry)
{
    const QByteArray scrambled = vn::ToText8(registry.ReadString(kProxyPassword));
    const QString password = vn::FromText8(TCrypt::XorWithKey(scrambled, vn::ToText8(ProxyPasswordKey())));
    // Written first and deleted second, so an exception in between leaves the scrambled value in
    // place for the next read.
    vn::SecretStore::Instance().Write(ProxySecretKey(), password);
    registry.DeleteValue(kProxyPassword);
}

// Looks for the name before reading it, so a missing value gives the default. T comes from
// defaultValue alone: the qint32(0) passed for the port fixes its type.
template <typename T, typename Read>
T ProxyValue(const vn::Registry& registry, const QString& name, T defaultValue, Read read)
{
    return registry.ValueExists(name) ? read(name) : defaultValue;
}

} // namespace

bool ReadHttpProxySettings(TZOLHttproxySettingsRecord& settings)
{
    const QString path = ProxyKeyPath();
    if (path.isEmpty())
        return false;
    try {
        vn::Registry registry(vn::RegistryHive::CurrentUser, false);
        if (!registry.KeyExists(path) || !registry.OpenKey(path, false))
            return false;
        // Must run before the password is read below, so that the same call already returns the
        // moved one.
        if (registry.ValueExists(kProxyPassword))
            MoveStoredProxyPassword(registry);
        auto text = [&](const QString& name) { return registry.ReadString(name); };
        auto number = [&](const QString& name) { return registry.ReadInteger(name); };
        auto flag = [&](const QString& name) { return registry.ReadBool(name); };
        settings.Enabled = ProxyValue(registry, QStringLiteral("Enabled"), false, flag);
        settings.Server = ProxyValue(registry, QStringLiteral("Server"), QString(), text);
        settings.Port = ProxyValue(registry, QStringLiteral("Port"), qint32(0), number);
        settings.BasicAuthorisation = ProxyValue(registry, QStringLiteral("BasicAuthorisation"), false, flag);
        settings.Username = ProxyValue(registry, QStringLiteral("Username"), QString(), text);
        settings.Password = vn::SecretStore::Instance().Read(ProxySecretKey()).value_or(QString());
        return true;
    } catch (const Exception&) {
        vn::LogCaughtError(QStringLiteral("ReadHttpProxySettings"));
        return false;
    }
}

void WriteHttpProxySettings(const TZOLHttproxySettingsRecord& settings)
{
    const QString path = ProxyKeyPath();
    if (path.isEmpty())
        return;
    try {
        vn::Registry registry(vn::RegistryHive::CurrentUser, false);
        if (!registry.OpenKey(path, true))
            return;
        registry.WriteBool(QStringLiteral("Enabled"), settings.Enabled);
        registry.WriteString(QStringLiteral("Server"), settings.Server);
        registry.WriteInteger(QStringLiteral("Port"), settings.Port);
        registry.WriteBool(QStringLiteral("BasicAuthorisation"), settings.BasicAuthorisation);
        registry.WriteString(QStringLiteral("Username"), settings.Username);
        // A scrambled value left here would be moved over the password stored below at the next
        // ReadHttpProxySettings.
        if (registry.ValueExists(kProxyPassword))
            registry.DeleteValue(kProxyPassword);
    } catch (const Exception&) {
        vn::LogCaughtError(QStringLiteral("WriteHttpProxySettings"));
        return;
    }
    // Reached only after the registry part went through. An empty password removes the entry, so
    // clearing the field does not leave the former one behind.
    if (settings.Password.isEmpty())
        vn::SecretStore::Instance().Remove(ProxySecretKey());
    else
        vn::SecretStore::Instance().Write(ProxySecretKey(), settings.Password);
}

vn::http::Options HttpOptionsOfProxySettings()
{
    vn::http::Options options;
    TZOLHttproxySettingsRecord proxy;
    if (!ReadHttpProxySettings(proxy) || !proxy.Enabled || proxy.Server.isEmpty())
        return options;
    // Server "proxy" with port 8080 gives "proxy:8080"; with a port of 0 or less the server text
    // goes in as stored.
    options.proxy = proxy.Port > 0 ? QStringLiteral("%1:%2").arg(proxy.Server).arg(proxy.Port) : proxy.Server;
    if (proxy.BasicAuthorisation) {
        options.proxyUser = proxy.Username;
        options.proxyPassword = proxy.Password;
    }
    return options;
}

THttpLimits HttpLimitsFor(THttpCallKind kind)
{
    struct Default
    {
        // Prefix of the setting names, as in "SoapSeconds"; after a change here, limits stored
        // under the former name would no longer be found.
        const char* name;
        qint32 maxKb;
        qint32 seconds;
    };
    // Far above what each kind of call brings (an update list of a few KB, service packs of some
    // MB), far below what would fill memory or disk or hold the program for good.
    static constexpr Default kDefaults[] = {
        {"UpdateList", 4 * 1024, 60},
        {"Download", 1024 * 1024, 2 * 60 * 60},
        {"Page", 16 * 1024, 120},
        {"Soap", 64 * 1024, 600},
    };
    // The enum value is the index, so the table must keep the order of THttpCallKind and gain a
    // row with each new kind.
    const Default& fallback = kDefaults[int(kind)];
    qint32 maxKb = fallback.maxKb;
    qint32 seconds = fallback.seconds;
    if (TZOLSettings::IsInitialized()) {
        const QString name = QString::fromLatin1(fallback.name);
        TZOLSettings& settings = TZOLSettings::GetInstance();
        maxKb = settings.ReadInteger(QStringLiteral("Http"), name + QStringLiteral("MaxKB"), false, maxKb);
        seconds = settings.ReadInteger(QStringLiteral("Http"), name + QStringLiteral("Seconds"), false, seconds);
    }
    THttpLimits limits;
    // Widened to 64 bits before the multiplication, as 2,097,152 KB or more would overflow 32
    // bits.
    limits.MaxBytes = qint64(maxKb > 0 ? maxKb : fallback.maxKb) * 1024;
    // Capped at a day before the multiplication: 86,400 seconds make 86,400,000 ms, which fits an
    // int, where 3,000,000 seconds would not. A setting of 0 takes the default, so Page gets
    // 120,000 ms.
    limits.DeadlineMs = (seconds > 0 ? qMin(seconds, 24 * 60 * 60) : fallback.seconds) * 1000;
    return limits;
}

vn::http::Options HttpOptionsFor(THttpCallKind kind)
{
    vn::http::Options options = HttpOptionsOfProxySettings();
    const THttpLimits limits = HttpLimitsFor(kind);
    options.maxBytes = limits.MaxBytes;
    options.deadlineMs = limits.DeadlineMs;
    return options;
}

bool DownloadUrlToFile(const QString& url, const QString& target, THttpCallKind kind, const std::atomic_bool* cancel)
{
    vn::http::Options options = HttpOptionsFor(kind);
    options.cancel = cancel;
    const vn::http::Result result = vn::http::GetToFile(url, target, options);
    if (!result.ok)
        vn::LogLine(QStringLiteral("DownloadUrlToFile: ") + result.error);
    return result.ok;
}

bool IsUrlReachable(const QString& address, const std::atomic_bool* cancel)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    QString url = address;
    if (!scheme.match(url).hasMatch())
        url.prepend(QStringLiteral("http://"));
    vn::http::Options options = HttpOptionsFor(THttpCallKind::Page);
    options.userAgent = "InetURL:/1.0";
    options.cancel = cancel;
    const long status = vn::http::Probe(url, options);
    return status == 200 || status == 302;
}
