#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>

// Blocking HTTP(S) requests on libcurl: a GET into a file and a status probe. Only http and https
// are spoken, at most 5 redirects are followed (to http or https only) and server certificates are
// always checked. Every call stands alone: no shared state, any thread.
namespace vn::http {

struct Options
{
    // The proxy as "host:port"; empty uses the environment's (http_proxy, https_proxy, no_proxy).
    QString proxy;
    // With no proxy set, go direct instead of using the environment's.
    bool direct = false;
    // With a user name the proxy gets basic authentication.
    QString proxyUser;
    QString proxyPassword;
    // How long a connection may take to open, and how long a transfer may go without a byte.
    int connectTimeoutMs = 15000;
    int stallTimeoutMs = 30000;
    // How long the whole call may take, however steadily bytes arrive; 0 sets no limit.
    int deadlineMs = 0;
    // The most bytes an answer's body may hold; a larger one is refused (as soon as its declared
    // length says so); 0 sets no limit.
    qint64 maxBytes = 0;
    // Set from another thread (or from `progress`) to abandon the transfer.
    const std::atomic_bool* cancel = nullptr;
    // Told the bytes received so far and the answer's declared length (0 while unknown), at
    // least once a second while a transfer lasts, on the calling thread.
    std::function<void(qint64 received, qint64 total)> progress;
    // Certificate authorities in PEM; empty uses the system's store.
    QString caFile;
    // Refuse TLS versions before 1.2 (services that have retired the older ones).
    bool tls12OrLater = false;
    QByteArray userAgent = "Marvion Dessek";
};

struct Result
{
    // True after a complete transfer answered with status 200. A 302 counts only when followed: one
    // without a Location header is a failure, its body no file.
    bool ok = false;
    // The last answer's status; 0 when no answer came.
    long status = 0;
    // Why it failed, for the log; never holds a password.
    QString error;
};

// Fetches the address into the target file. The body goes to target + "{GUID}" + kPartialSuffix
// and replaces the target only after a complete transfer with status 200; otherwise the temporary
// file is removed and the target is left as it was. A run killed on the way leaves the temporary
// file, which RemovePartialDownloads finds by its name.
Result GetToFile(const QString& url, const QString& target, const Options& options = Options());

// The end of the name of a download on its way.
inline constexpr char kPartialSuffix[] = ".partial";
// Removes what downloads into the folder left unfinished (files ending in kPartialSuffix) that
// no transfer under way holds; the number removed.
int RemovePartialDownloads(const QString& folder);

struct PostResult
{
    // True when a whole answer came within the limits, whatever its status.
    bool answered = false;
    long status = 0;
    QByteArray body;
    // Why no answer came, for messages and the log; never holds a password.
    QString error;
    // The host (or the proxy) could not be resolved or connected to.
    bool unreachable = false;
    // The limit that ran out before the whole answer came (the deadline, or the time the peer
    // may stay silent), in milliseconds; 0 when none did.
    int timedOutAfterMs = 0;
    // Abandoned through Options::cancel.
    bool cancelled = false;
    // The answer grew past Options::maxBytes (the limit, in bytes); 0 when it did not.
    qint64 largerThanBytes = 0;
};

// Sends the body by POST with the extra header lines ("Name: value") and reads the whole answer
// into memory. Redirects are not followed: a service answers where it is asked.
PostResult Post(const QString& url, const QByteArray& body, const QList<QByteArray>& headers,
                const Options& options = Options());

// Asks for the address and answers the status of its answer (after redirects), reading no more of
// the body than arrives with it; 0 when no answer came.
long Probe(const QString& url, const Options& options = Options());

struct HeadResult
{
    // The answer's status; 0 when no answer came.
    long status = 0;
    // The Last-Modified header in UTC; invalid when the answer had none.
    QDateTime lastModified;
};

// Asks for the headers only (HEAD).
HeadResult Head(const QString& url, const Options& options = Options());

} // namespace vn::http
