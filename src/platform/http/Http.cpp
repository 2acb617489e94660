/*
 * Runs blocking HTTP requests with one libcurl easy handle per call. GetToFile, Post, Probe and
 * Head each keep an HttpTransfer on their own stack, let HttpNewHandle fill a handle from the
 * Options, perform it and turn the outcome into a result. During the transfer libcurl calls
 * HttpWriteBody and HttpProgress on the calling thread; they stop it through their return value
 * and leave the reason in the transfer's flags, which HttpErrorText reads afterwards. The body
 * goes to a file, to memory or nowhere, depending on which pointer the caller set.
 */
#include "platform/http/Http.h"

#include "platform/FileLock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>
#include <cstdio>
#include <memory>
#include <mutex>

namespace vn::http {
namespace {

// A long because curl_easy_setopt is variadic and reads this option as a long; an int there would
// be undefined behaviour.
constexpr long kMaxRedirects = 5;

// curl_global_init must finish before a handle is made. The first caller runs it, and callers on
// other threads wait in call_once until it is done.
void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// What the callbacks of one transfer share.
struct HttpTransfer
{
    // Borrowed from the caller; must stay valid until the transfer ends.
    const Options* options = nullptr;
    // At most one of body and memory is set. With neither, HttpWriteBody refuses the first bytes.
    QFile* body = nullptr;
    QByteArray* memory = nullptr;
    bool bodyFailed = false;
    // The body grew past Options::maxBytes, or the peer went silent past the stall limit.
    bool tooLarge = false;
    bool stalled = false;
    qint64 received = 0;
    QElapsedTimer sinceLastByte;
    // No byte count equals -1, so the first progress call counts as movement and restarts the
    // stall clock.
    curl_off_t lastSeen = -1;
};

// A return value other than the number of bytes given ends the transfer with CURLE_WRITE_ERROR, so
// each refusal returns 0 and sets a flag where there is an error to report.
size_t HttpWriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<HttpTransfer*>(user);
    const qint64 bytes = qint64(size * count);
    // Counted before anything is stored: with maxBytes 100 and 90 bytes received, a chunk of 20
    // makes 110 and is refused whole, so the file or buffer never grows past the cap.
    transfer->received += bytes;
    if (transfer->options->maxBytes > 0 && transfer->received > transfer->options->maxBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    if (transfer->memory) {
        transfer->memory->append(data, bytes);
        return size_t(bytes);
    }
    if (!transfer->body)
        return 0; // a probe: the status is known, the body is not wanted
    if (transfer->body->write(data, bytes) != bytes) {
        transfer->bodyFailed = true;
        return 0;
    }
    return size_t(bytes);
}

// Called at least once a second while a transfer lasts: cancels and notices a stalled peer.
int HttpProgress(void* user, curl_off_t total, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto* transfer = static_cast<HttpTransfer*>(user);
    if (transfer->options->progress)
        transfer->options->progress(qint64(downloaded), qint64(total));
    // Asked after progress, so a cancel set inside that callback takes effect in the same call. A
    // non-zero return makes curl_easy_perform give CURLE_ABORTED_BY_CALLBACK.
    if (transfer->options->cancel && transfer->options->cancel->load())
        return 1;
    // Both directions count, so a long upload is not mistaken for a silent peer.
    const curl_off_t moved = downloaded + uploaded;
    if (moved != transfer->lastSeen) {
        transfer->lastSeen = moved;
        transfer->sinceLastByte.restart();
        return 0;
    }
    // Reached only when nothing moved since the last call. With a limit of 30000 ms, an elapsed
    // time of 30000 still passes and 30001 stops the transfer.
    transfer->stalled = transfer->sinceLastByte.elapsed() > transfer->options->stallTimeoutMs;
    return transfer->stalled ? 1 : 0;
}

// The address without user name and password, for error texts.
QString HttpLoggableUrl(const QString& url)
{
    // The query goes too, as it may hold keys that do not belong in a log.
    return QUrl(url).toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
}

// Applies the settings common to all requests; callers add or override options afterwards. The
// handle keeps raw pointers to transfer and errorBuffer, so callers declare both before the handle
// and they outlive it. The result is null when libcurl cannot make a handle.
CurlHandle HttpNewHandle(const QString& url, const Options& options, HttpTransfer& transfer, char* errorBuffer)
{
    InitCurlOnce();
    // Set before the handle is made, because HttpErrorText dereferences it even when there is no
    // handle.
    transfer.options = &options;
    CurlHandle handle(curl_easy_init());
    if (!handle)
        return handle;
    CURL* curl = handle.get();
    // libcurl copies string options such as this one, so the temporary byte array may die at the
    // end of the statement.
    curl_easy_setopt(curl, CURLOPT_URL, url.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Without this libcurl may use signals to time out name lookups, which does not work well in a
    // program with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (options.tls12OrLater)
        curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    if (!options.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, QFile::encodeName(options.caFile).constData());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, options.userAgent.constData());
    // Always from the server: an answer kept by a cache on the way would hide a newer file.
    static curl_slist* const noCache = curl_slist_append(nullptr, "Cache-Control: no-cache");
    // Header lists are not copied. The static list lives as long as the program, so it can serve
    // every handle.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, noCache);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeoutMs));
    if (options.deadlineMs > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(options.deadlineMs));
    // A declared length over the cap is refused before the body comes; an undeclared one is
    // counted as it arrives.
    if (options.maxBytes > 0)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBytes));
    // A named proxy wins: direct is looked at only when there is none.
    if (!options.proxy.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_PROXY, options.proxy.toUtf8().constData());
        if (!options.proxyUser.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, options.proxyUser.toUtf8().constData());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, options.proxyPassword.toUtf8().constData());
        }
    } else if (options.direct) {
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
    }
    transfer.sinceLastByte.start();
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, HttpWriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, HttpProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // The progress callback is off by default; without this line neither cancel nor the stall
    // limit would work.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    return handle;
}

// Redirects are followed, so a 302 still standing at the end had no Location: no file came.
bool HttpAccepted(long status)
{
    return status == 200;
}

// Several tests can match one stop, so their order matters. A body over the cap may end as
// CURLE_WRITE_ERROR and a stall ends as CURLE_ABORTED_BY_CALLBACK; the flags tell them apart, and
// a stall tested after the cancel code would read as cancelled.
QString HttpErrorText(const QString& url, CURLcode code, const char* errorBuffer, const HttpTransfer& transfer)
{
    const Options& options = *transfer.options;
    QString reason;
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        reason = QStringLiteral("the answer is larger than %1 bytes").arg(options.maxBytes);
    else if (code == CURLE_OPERATION_TIMEDOUT && options.deadlineMs > 0)
        reason = QStringLiteral("no whole answer within %1 ms").arg(options.deadlineMs);
    else if (transfer.stalled)
        reason = QStringLiteral("no data for %1 ms").arg(options.stallTimeoutMs);
    else if (code == CURLE_ABORTED_BY_CALLBACK)
        reason = QStringLiteral("cancelled");
    else
        reason = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    return HttpLoggableUrl(url) + QStringLiteral(": ") + reason;
}

} // namespace

Result GetToFile(const QString& url, const QString& target, const Options& options)
{
    Result result;
    // In the target's own folder, so the rename stays within one file system. The GUID keeps two
    // downloads of the same target apart.
    const QString temporary = target + QUuid::createUuid().toString(QUuid::WithBraces) + QLatin1String(kPartialSuffix);
    QFile body(temporary);
    if (!body.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        result.error = temporary + QStringLiteral(": ") + body.errorString();
        return result;
    }
    // Held while the transfer lasts, so the clean-up of another run leaves this file alone.
    FileLock held;
    held.Lock(temporary, FileLockMode::Exclusive);
    HttpTransfer transfer;
    transfer.body = &body;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CurlHandle curl = HttpNewHandle(url, options, transfer, errorBuffer);
    const CURLcode code = curl ? curl_easy_perform(curl.get()) : CURLE_FAILED_INIT;
    // Read after a failure as well: a connection lost in the middle of the body can leave status
    // 200 with ok false.
    if (curl)
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &result.status);
    // QFile buffers its writes, so a full disk may show only here. The outcome is kept because a
    // file that was not fully written must not replace the target.
    const bool flushed = body.flush();
    body.close();
    // The target is touched only by the rename, after the transfer and the status have passed. On
    // POSIX systems std::rename replaces an existing file, which QFile::rename refuses to do.
    if (code != CURLE_OK || transfer.bodyFailed || !flushed) {
        result.error = transfer.bodyFailed || !flushed ? temporary + QStringLiteral(": ") + body.errorString()
                                                       : HttpErrorText(url, code, errorBuffer, transfer);
    } else if (!HttpAccepted(result.status)) {
        result.error = HttpLoggableUrl(url) + QStringLiteral(": status %1").arg(result.status);
    } else if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        result.error = target + QStringLiteral(": the downloaded file could not replace it");
    } else {
        result.ok = true;
        return result;
    }
    // Every failure after the file was opened comes through here, including the one where no
    // handle could be made.
    QFile::remove(temporary);
    return result;
}

PostResult Post(const QString& url, const QByteArray& body, const QList<QByteArray>& headers, const Options& options)
{
    PostResult result;
    HttpTransfer transfer;
    transfer.memory = &result.body;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CurlHandle curl = HttpNewHandle(url, options, transfer, errorBuffer);
    if (!curl) {
        result.error = HttpErrorText(url, CURLE_FAILED_INIT, errorBuffer, transfer);
        return result;
    }
    // Setting CURLOPT_HTTPHEADER again replaces the list from HttpNewHandle, so its line is
    // repeated here.
    curl_slist* lines = curl_slist_append(nullptr, "Cache-Control: no-cache");
    // No "Expect: 100-continue" round: some services never answer it.
    lines = curl_slist_append(lines, "Expect:");
    for (const QByteArray& header : headers)
        lines = curl_slist_append(lines, header.constData());
    // Frees the whole list on each way out; it has to live until curl_easy_perform returns.
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(lines, &curl_slist_free_all);
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
    // libcurl reads the caller's bytes in place, so they must not change during the transfer. The
    // explicit size below lets the body contain zero bytes.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    const CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK) {
        // Part of an answer is never handed out; status stays 0 as well.
        result.body.clear();
        result.error = HttpErrorText(url, code, errorBuffer, transfer);
        // A time-out before any connection stood is one of the connection, not of the answer.
        curl_off_t connectedAfter = 0;
        curl_easy_getinfo(curl.get(), CURLINFO_CONNECT_TIME_T, &connectedAfter);
        // With a deadline of 5000 ms, a time-out after a connection that stood at 40000
        // microseconds gives timedOutAfterMs 5000. If connectedAfter is 0, unreachable is set
        // instead and timedOutAfterMs stays 0.
        const bool neverConnected = code == CURLE_OPERATION_TIMEDOUT && connectedAfter == 0;
        result.unreachable = code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY
                             || code == CURLE_COULDNT_CONNECT || neverConnected;
        if (code == CURLE_OPERATION_TIMEDOUT && options.deadlineMs > 0 && !neverConnected)
            result.timedOutAfterMs = options.deadlineMs;
        else if (transfer.stalled)
            result.timedOutAfterMs = options.stallTimeoutMs;
        else if (code == CURLE_ABORTED_BY_CALLBACK)
            result.cancelled = true;
        if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            result.largerThanBytes = options.maxBytes;
        return result;
    }
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &result.status);
    // Set for any status, so the caller must still judge a 500 or a 302.
    result.answered = true;
    return result;
}

int RemovePartialDownloads(const QString& folder)
{
    // A download on its way holds a lock on its file; only what no one holds is left over.
    return RemoveUnheldFiles(folder, QStringLiteral("*") + QLatin1String(kPartialSuffix), false);
}

long Probe(const QString& url, const Options& options)
{
    // Neither body nor memory is set, which makes HttpWriteBody stop the GET. An answer with an
    // empty body ends as CURLE_OK instead.
    HttpTransfer transfer;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CurlHandle curl = HttpNewHandle(url, options, transfer, errorBuffer);
    if (!curl)
        return 0;
    const CURLcode code = curl_easy_perform(curl.get());
    long status = 0;
    // The write callback stops at the first byte of the body, so a write error still had an answer.
    if (code == CURLE_OK || code == CURLE_WRITE_ERROR)
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    return status;
}

HeadResult Head(const QString& url, const Options& options)
{
    HeadResult result;
    HttpTransfer transfer;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CurlHandle curl = HttpNewHandle(url, options, transfer, errorBuffer);
    if (!curl)
        return result;
    curl_easy_setopt(curl.get(), CURLOPT_NOBODY, 1L);
    // Without this libcurl does not record the time, and CURLINFO_FILETIME_T would give -1.
    curl_easy_setopt(curl.get(), CURLOPT_FILETIME, 1L);
    if (curl_easy_perform(curl.get()) != CURLE_OK)
        return result;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &result.status);
    curl_off_t fileTime = -1;
    // A negative value means unknown and leaves lastModified invalid; 0 is a real time, the start
    // of 1970.
    if (curl_easy_getinfo(curl.get(), CURLINFO_FILETIME_T, &fileTime) == CURLE_OK && fileTime >= 0)
        result.lastModified = QDateTime::fromSecsSinceEpoch(qint64(fileTime), Qt::UTC);
    return result;
}

} // namespace vn::http
