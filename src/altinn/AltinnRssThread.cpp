/*
 * Fetches a feed on a worker thread and passes its text back through queued signals. run emits
 * Received even after a failure, with empty text, and Deliver calls OnReceived on the thread that
 * created the object, which needs a running event loop. OnEnded follows, then the object deletes
 * itself, so a kept pointer must be dropped by then.
 */
#include "altinn/AltinnRssThread.h"

#include "System/Base/HttpProxy.h"
#include "altinn/AltinnRss.h"
#include "platform/Log.h"
#include "platform/http/Http.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
constexpr int kAltinnRssReadTimeoutMs = 10000;
}

TAltinnRssThread::TAltinnRssThread(const QString& address) : m_address(address)
{
    connect(this, &TAltinnRssThread::Received, this, &TAltinnRssThread::Deliver, Qt::QueuedConnection);
    connect(this, &QThread::finished, this, [this]() {
        if (OnEnded)
            OnEnded();
        deleteLater();
    });
}

TAltinnRssThread::~TAltinnRssThread()
{
    // Cancelling first keeps the wait short; the worker reads m_cancel and m_address, so they must
    // outlive it.
    m_cancel = true;
    wait();
}

void TAltinnRssThread::StartDownload()
{
    start();
}

void TAltinnRssThread::Detach()
{
    // A text already queued finds no callback in Deliver. Call this on the thread that runs the
    // callbacks, as they have no lock.
    OnReceived = nullptr;
    OnEnded = nullptr;
    m_cancel = true;
}

QString TAltinnRssThread::Download(const QString& address, const std::atomic_bool* cancel)
{
    if (address.isEmpty())
        return {};
    QTemporaryDir folder;
    if (!folder.isValid())
        return {};
    vn::http::Options options = HttpOptionsFor(THttpCallKind::Page);
    options.stallTimeoutMs = kAltinnRssReadTimeoutMs;
    options.tls12OrLater = true;
    options.cancel = cancel;
    const QString target = folder.filePath(QStringLiteral("feed.rss"));
    const vn::http::Result result = vn::http::GetToFile(address, target, options);
    if (!result.ok) {
        vn::LogLine(QStringLiteral("Altinn: the feed %1 could not be fetched: %2").arg(address, result.error));
        return {};
    }
    QFile file(target);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return TAltinnRss::DecodeFeed(file.readAll());
}

void TAltinnRssThread::run()
{
    emit Received(Download(m_address, &m_cancel));
}

void TAltinnRssThread::Deliver(const QString& text)
{
    if (OnReceived)
        OnReceived(text);
}

#include "moc_AltinnRssThread.cpp"
