/*
 * Sends one mail through libcurl and returns success or an error text. Send parses the recipients
 * and refuses unusable addresses before anything is connected, then fills a curl handle with the
 * connection, the recipients, the headers and the MIME body, and runs it. During the run two
 * callbacks share an SmtpExchange: SmtpDebug restarts the timer and keeps the server's last line,
 * SmtpProgress stops the transfer once the timer passes the stall limit. FailureText builds the
 * message from the curl code and that shared state.
 */
#include "platform/smtp/Smtp.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QUuid>

#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace vn::smtp {
namespace {

constexpr quint16 kImplicitTlsPort = 465;
// Encoded words stay within the 75 characters a header word may have.
constexpr int kEncodedWordBytes = 45;

// libcurl's global setup has to precede the first handle; call_once makes threads that arrive
// together wait until it is done.
void SmtpInitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct SmtpCurlDeleter
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
using SmtpCurl = std::unique_ptr<CURL, SmtpCurlDeleter>;
using SmtpList = std::unique_ptr<curl_slist, SmtpCurlDeleter>;
using SmtpMime = std::unique_ptr<curl_mime, SmtpCurlDeleter>;

void Append(SmtpList& list, const QByteArray& text)
{
    curl_slist* longer = curl_slist_append(list.get(), text.constData());
    // curl_slist_append returns the head of the list, which is the old pointer when the list was
    // not empty. Ownership is therefore released first: a plain reset would free the very list it
    // takes over. Null means the append failed and the old list still stands.
    if (longer) {
        (void)list.release();
        list.reset(longer);
    }
}

// What the callbacks of one exchange share.
struct SmtpExchange
{
    // Both callbacks run inside curl_easy_perform on the calling thread, so these fields need no
    // lock.
    int stallTimeoutMs = 0;
    QElapsedTimer sinceServerSign;
    // Tells FailureText that the stop was our own, since curl then reports only that a callback
    // aborted the transfer.
    bool stalled = false;
    QString lastReply;
};

// Every line the server sends, and every chunk we send, counts as progress. Only the server's
// lines are kept: ours may hold the password.
int SmtpDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto* exchange = static_cast<SmtpExchange*>(user);
    // These are curl's own remarks, not traffic, and must not restart the stall timer.
    if (type == CURLINFO_TEXT)
        return 0;
    exchange->sinceServerSign.restart();
    if (type == CURLINFO_HEADER_IN) {
        // The data carries no terminating zero, so its length has to be given.
        const QString line = QString::fromUtf8(data, qsizetype(size)).trimmed();
        if (!line.isEmpty())
            exchange->lastReply = line;
    }
    return 0;
}

int SmtpProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* exchange = static_cast<SmtpExchange*>(user);
    // A return other than 0 makes curl abort. With a limit of 60000 ms, 60000 elapsed still goes
    // on and 60001 stops.
    exchange->stalled = exchange->sinceServerSign.elapsed() > exchange->stallTimeoutMs;
    return exchange->stalled ? 1 : 0;
}

bool IsAscii(const QString& text)
{
    for (QChar c : text) {
        // The delete character (127) counts as not ASCII here, so a header text holding it is
        // encoded.
        if (c.unicode() > 126)
            return false;
    }
    return true;
}

// Line breaks in a header value would start a header of the sender's choosing.
QString OneLine(QString text)
{
    // Each control character becomes a blank, so "Hi\r\nBcc: x" turns into "Hi  Bcc: x" and stays
    // inside its own header.
    for (QChar& c : text) {
        if (c.unicode() < 32)
            c = u' ';
    }
    return text.trimmed();
}

// A header text: ASCII as it stands, anything else as UTF-8 encoded words.
QByteArray HeaderText(const QString& text)
{
    const QString line = OneLine(text);
    if (IsAscii(line))
        return line.toLatin1();
    QByteArray words;
    QByteArray chunk;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A surrogate pair is taken as one character, so no encoded word ends in the middle of one
        // and each can be decoded alone.
        const qsizetype width = line[i].isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QByteArray bytes = line.mid(i, width).toUtf8();
        // 45 bytes give 60 base64 characters, and with the 12 of the frame the word is 72 long,
        // within 75. A chunk of 44 bytes followed by a 3-byte character would reach 47, so the
        // word is closed and the character opens the next. Words are joined by a line break and a
        // blank, the folding of a long header.
        if (chunk.size() + bytes.size() > kEncodedWordBytes) {
            words += (words.isEmpty() ? "" : "\r\n ") + ("=?UTF-8?B?" + chunk.toBase64() + "?=");
            chunk.clear();
        }
        chunk += bytes;
        // Steps over the second half of a pair; the loop's own increment covers the first.
        i += width - 1;
    }
    if (!chunk.isEmpty())
        words += (words.isEmpty() ? "" : "\r\n ") + ("=?UTF-8?B?" + chunk.toBase64() + "?=");
    return words;
}

QByteArray DisplayName(const QString& name)
{
    const QString line = OneLine(name);
    // Encoded words may not stand inside quotes, so such a name goes out unquoted.
    if (!IsAscii(line))
        return HeaderText(line);
    QString quoted = line;
    // Backslashes are doubled before quotes are escaped; the other way round, the backslashes
    // added for the quotes would be doubled too. The name Jo "X" Doe becomes "Jo \"X\" Doe".
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return '"' + quoted.toLatin1() + '"';
}

QByteArray AddressText(const Address& address)
{
    const QByteArray mailbox = '<' + address.address.toUtf8() + '>';
    return address.name.isEmpty() ? mailbox : DisplayName(address.name) + ' ' + mailbox;
}

QByteArray AddressListText(const QList<Address>& addresses)
{
    QList<QByteArray> texts;
    for (const Address& address : addresses)
        texts << AddressText(address);
    return texts.join(", ");
}

// An address is sent inside SMTP commands: no blank, control character or bracket may reach them.
bool IsSendableAddress(const QString& address)
{
    if (address.isEmpty() || !address.contains(u'@'))
        return false;
    for (QChar c : address) {
        // Only single characters are judged, not the shape of the address: letters outside ASCII
        // pass, and so does an address with nothing after the @.
        if (c.unicode() <= 32 || c == u'<' || c == u'>' || c == u',' || c == u'"' || c.unicode() == 127)
            return false;
    }
    return true;
}

QByteArray DateHeader()
{
    // The C locale keeps day and month names English whatever the user's language, as mail dates
    // require. The clock is read in UTC to agree with the fixed "+0000".
    return "Date: " + QLocale::c().toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1()
           + " +0000";
}

// The headers of the mail; curl adds those of the MIME structure.
SmtpList MailHeaders(const Message& message, const QList<Address>& to, const QList<Address>& cc)
{
    // Bcc recipients are not handed in at all; they appear only in the recipient list that Send
    // gives to curl.
    SmtpList headers;
    Append(headers, DateHeader());
    Append(headers, "From: " + AddressText({message.senderName, message.senderAddress}));
    if (!message.replyTo.isEmpty())
        Append(headers, "Reply-To: " + AddressText({QString(), message.replyTo}));
    if (!to.isEmpty())
        Append(headers, "To: " + AddressListText(to));
    if (!cc.isEmpty())
        Append(headers, "Cc: " + AddressListText(cc));
    Append(headers, "Subject: " + HeaderText(message.subject));
    // Everything after the first @. It is empty for a sender such as "a@", and "localhost" then
    // completes the Message-ID.
    const QString domain = message.senderAddress.section(u'@', 1);
    Append(headers, "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@'
                        + (domain.isEmpty() ? QByteArray("localhost") : domain.toUtf8()) + '>');
    if (!message.mailer.isEmpty())
        Append(headers, "X-Mailer: " + HeaderText(message.mailer));
    return headers;
}

// The body as its first part and every file as a part of its own; false (with the reason) when a
// file cannot be read.
bool BuildMime(CURL* curl, const Message& message, SmtpMime& mime, QString& error)
{
    // The structure is tied to this handle, and the caller owns it through mime, also when a later
    // step here returns false.
    mime.reset(curl_mime_init(curl));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    const QByteArray body = message.body.toUtf8();
    // curl copies the bytes, so body may go out of scope before the mail is sent.
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    static const QMimeDatabase types;
    for (const QString& path : message.attachments) {
        const QFileInfo file(path);
        // Checked before any connection is opened, so the user is told which file is at fault.
        // isFile also turns folders away.
        if (!file.isFile() || !file.isReadable()) {
            error = QStringLiteral("Vedlegget %1 kan ikke leses.").arg(path);
            return false;
        }
        curl_mimepart* part = curl_mime_addpart(mime.get());
        // curl notes the path only and reads the file during the transfer, so the file has to stay
        // in place until then. This call also sets the shown file name from the path, so
        // curl_mime_filename must come after it.
        curl_mime_filedata(part, QFile::encodeName(file.absoluteFilePath()).constData());
        curl_mime_filename(part, OneLine(file.fileName()).toUtf8().constData());
        curl_mime_type(part, types.mimeTypeForFile(file).name().toLatin1().constData());
        curl_mime_encoder(part, "base64");
    }
    return true;
}

void SetConnection(CURL* curl, const Options& options, char* errorBuffer)
{
    // Port 465 speaks TLS from the first byte; any other port, 587 for one, opens as plain smtp
    // and may move to TLS by STARTTLS.
    const QString scheme = options.port == kImplicitTlsPort ? QStringLiteral("smtps") : QStringLiteral("smtp");
    const QString url = QStringLiteral("%1://%2:%3").arg(scheme, options.host).arg(options.port);
    curl_easy_setopt(curl, CURLOPT_URL, url.toUtf8().constData());
    // curl copies the string options but keeps this pointer, so the buffer must outlive
    // curl_easy_perform.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps curl from using signals for its timeouts, which would not suit a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // CURLUSESSL_ALL fails the exchange when TLS cannot be had, before a password is sent;
    // CURLUSESSL_TRY goes on without it.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(options.authenticate ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, QFile::encodeName(options.caFile).constData());
    // This limit covers opening the connection only. The stall limit after it is rounded up to
    // whole seconds: 1500 ms gives 2499 / 1000 = 2 s, so curl's own limit does not come before the
    // finer one.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeoutMs));
    // The server's silence between replies, in whole seconds; the progress callback keeps the
    // finer limit.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long((options.stallTimeoutMs + 999) / 1000));
    // Without authentication, a user or password in the options is ignored.
    if (options.authenticate) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, options.user.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, options.password.toUtf8().constData());
    }
}

// What went wrong, in the user's words, with the server it concerns; libcurl's own text stands
// after it for the support, and a refusing reply of the server last.
QString CauseText(CURLcode code, const QString& server)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Finner ikke e-postserveren %1. Kontroller navnet på SMTP-serveren.").arg(server);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Kunne ikke koble til e-postserveren %1. Kontroller SMTP-serveren og porten, og at "
                              "maskinen er koblet til nettet.")
            .arg(server);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("E-postserveren %1 svarte ikke i tide.").arg(server);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("E-postserveren %1 godtok ikke brukernavnet eller passordet.").arg(server);
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("Kunne ikke opprette en sikker forbindelse med e-postserveren %1.").arg(server);
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("Forbindelsen med e-postserveren %1 ble brutt.").arg(server);
    // Covers, among others, a sender or recipient the server refuses; its reply, added by
    // FailureText, then says why.
    default:
        return QStringLiteral("E-posten kunne ikke sendes gjennom e-postserveren %1.").arg(server);
    }
}

QString FailureText(CURLcode code, const char* errorBuffer, const SmtpExchange& exchange, const Options& options)
{
    const QString server = QStringLiteral("%1:%2").arg(options.host).arg(options.port);
    // The stall is asked about first, because the curl code would name only the aborting callback.
    // The limit is shown in seconds with a decimal comma: 1500 ms reads "1,5".
    QString text = exchange.stalled
                       ? QStringLiteral("E-postserveren %1 svarte ikke på %2 sekunder.")
                             .arg(server)
                             .arg(QString::number(options.stallTimeoutMs / 1000.0).replace(u'.', u','))
                       : CauseText(code, server) + QStringLiteral(" (") +
                             QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code)) + u')';
    // SMTP replies beginning with 4 or 5 are refusals and worth showing; a last reply such as "250
    // OK" would say nothing about the failure.
    if (!exchange.lastReply.isEmpty() && exchange.lastReply.left(1) >= QLatin1String("4"))
        text += QStringLiteral("\r\nSvar fra serveren: ") + exchange.lastReply;
    return text;
}

} // namespace

// Works in two passes: the text is cut at separating commas, then each item is taken apart into
// name and address. Nothing is rejected here; Send checks the addresses afterwards.
QList<Address> ParseAddressList(const QString& text)
{
    QList<Address> addresses;
    QStringList items;
    QString current;
    bool quoted = false;
    bool angled = false;
    for (QChar c : text) {
        // A quote inside angle brackets and a bracket inside quotes are plain text. The marks stay
        // in the item, since the second pass needs them. One left open keeps the rest of the text
        // in a single item.
        if (c == u'"' && !angled)
            quoted = !quoted;
        else if (c == u'<' && !quoted)
            angled = true;
        else if (c == u'>' && !quoted)
            angled = false;
        if (c == u',' && !quoted && !angled) {
            items << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last item has no comma behind it. For an empty text this adds one empty item, which the
    // next loop drops.
    items << current;
    for (const QString& raw : items) {
        const QString item = raw.trimmed();
        if (item.isEmpty())
            continue;
        Address address;
        const qsizetype open = item.lastIndexOf(u'<');
        const qsizetype close = item.lastIndexOf(u'>');
        if (open >= 0 && close > open) {
            address.address = item.mid(open + 1, close - open - 1).trimmed();
            QString name = item.left(open).trimmed();
            // The length test keeps a lone quote from counting as both the opening and the closing
            // one.
            if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
                name = name.mid(1, name.size() - 2).replace(QStringLiteral("\\\""), QStringLiteral("\""));
            address.name = name;
        } else {
            address.address = item;
        }
        addresses << address;
    }
    return addresses;
}

Result Send(const Message& message, const Options& options)
{
    Result result;
    const QList<Address> to = ParseAddressList(message.to);
    const QList<Address> cc = ParseAddressList(message.cc);
    // Duplicates are kept: a mailbox in both To and Cc is named to the server twice.
    const QList<Address> recipients = to + cc + ParseAddressList(message.bcc);
    if (recipients.isEmpty()) {
        result.error = QStringLiteral("Ingen mottaker er oppgitt.");
        return result;
    }
    // The sender goes through the same check, so an empty sender address is refused here.
    for (const Address& address : recipients + QList<Address>{{QString(), message.senderAddress}}) {
        if (!IsSendableAddress(address.address)) {
            result.error = QStringLiteral("«%1» er ikke en gyldig e-postadresse.").arg(OneLine(address.address));
            return result;
        }
    }
    SmtpInitCurlOnce();
    SmtpCurl curl(curl_easy_init());
    if (!curl) {
        result.error = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
        return result;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    SetConnection(curl.get(), options, errorBuffer);
    const QByteArray from = '<' + message.senderAddress.toUtf8() + '>';
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, from.constData());
    SmtpList rcpt;
    for (const Address& address : recipients)
        Append(rcpt, '<' + address.address.toUtf8() + '>');
    // curl keeps the pointers to this list, the headers and the MIME parts without copying them,
    // so their owners must live until curl_easy_perform has returned.
    curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, rcpt.get());
    SmtpList headers = MailHeaders(message, to, cc);
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    SmtpMime mime;
    if (!BuildMime(curl.get(), message, mime, result.error))
        return result;
    curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, mime.get());

    SmtpExchange exchange;
    exchange.stallTimeoutMs = options.stallTimeoutMs;
    // Started before the transfer, so the stall limit also runs while connecting; with the default
    // options the connect limit of 15000 ms comes first.
    exchange.sinceServerSign.start();
    // curl calls the debug function only in verbose mode. Setting one also replaces curl's own
    // printing of the exchange to the error output.
    curl_easy_setopt(curl.get(), CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_DEBUGFUNCTION, SmtpDebug);
    curl_easy_setopt(curl.get(), CURLOPT_DEBUGDATA, &exchange);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, SmtpProgress);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &exchange);
    // Progress reporting is off by default, and SmtpProgress would then not be called.
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    const CURLcode code = curl_easy_perform(curl.get());
    // A single refused recipient also ends up here, since curl by default gives up the mail when
    // any of them is turned down.
    if (code != CURLE_OK) {
        result.error = FailureText(code, errorBuffer, exchange, options);
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace vn::smtp
