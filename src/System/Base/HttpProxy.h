#pragma once

#include "platform/http/Http.h"

#include <QString>

// The user's HTTP proxy, shared by the family's programs under "Common settings\HttpProxy" of the
// user's hive, and the downloads that go through it.
struct TZOLHttproxySettingsRecord
{
    bool Enabled = false;
    QString Server;
    qint32 Port = 0;
    bool BasicAuthorisation = false;
    QString Username;
    // In clear in memory only: it is kept in the desktop's secret store, never in the registry.
    QString Password;
};

// False when the key does not exist (the record is left as it was); otherwise every field, with
// the defaults of the record for missing values. A scrambled "Password" value that older versions
// wrote is moved to the secret store and deleted from the registry.
bool ReadHttpProxySettings(TZOLHttproxySettingsRecord& settings);
// Writes the five values, creating the key, and the password to the secret store. Nothing is
// written when the key cannot be opened.
void WriteHttpProxySettings(const TZOLHttproxySettingsRecord& settings);

// The options of the HTTP layer for the stored proxy: none set uses the environment's.
vn::http::Options HttpOptionsOfProxySettings();

// The kinds of call the program makes, each with its own cap on an answer's size and its own
// deadline for the whole call, so no server can fill memory or disk or hold a caller for ever.
enum class THttpCallKind {
    UpdateList, // the list of the update check
    Download,   // service packs and files kept for later
    Page,       // start-page documents, feeds and probes
    Soap        // answers of the web services
};
// Cap and deadline of a kind: settings "Http"/"<Kind>MaxKB" and "Http"/"<Kind>Seconds" (Kind as
// "UpdateList", "Download", "Page", "Soap"); a missing or non-positive value takes the default.
struct THttpLimits
{
    qint64 MaxBytes = 0;
    int DeadlineMs = 0;
};
THttpLimits HttpLimitsFor(THttpCallKind kind);
// The stored proxy's options with the limits of the kind.
vn::http::Options HttpOptionsFor(THttpCallKind kind);

// Downloads the address into the target file through the stored proxy, within the limits of the
// kind: true when the server answered 200 and the whole body arrived; the target then holds it.
// Any failure answers false (and is logged) and leaves the target as it was. Setting `cancel`
// from another thread abandons the transfer.
bool DownloadUrlToFile(const QString& url, const QString& target, THttpCallKind kind = THttpCallKind::Download,
                       const std::atomic_bool* cancel = nullptr);
// True when a request for the address answers 200 or 302; an address without a scheme is asked
// as "http://" + address. Setting `cancel` from another thread abandons the request (false).
bool IsUrlReachable(const QString& address, const std::atomic_bool* cancel = nullptr);
