#pragma once

#include <QString>
#include <QThread>
#include <atomic>
#include <functional>

// Downloads one feed on a thread of its own and hands the text to the main thread. It frees
// itself when it ends. Detach() before the receiver goes: the thread then ends without calling it.
class TAltinnRssThread : public QThread
{
    Q_OBJECT
public:
    // The feed at the address; an empty address gives an empty text without a request.
    explicit TAltinnRssThread(const QString& address);
    ~TAltinnRssThread() override;

    // Runs on the main thread with the received text (empty after any failure).
    std::function<void(const QString& text)> OnReceived;
    // Runs on the main thread when the thread has ended.
    std::function<void()> OnEnded;

    // Starts the download; the thread deletes itself once it has ended.
    void StartDownload();
    // Drops both callbacks and abandons the transfer.
    void Detach();

    // The feed's text, or empty on any failure (logged, never shown). Blocking.
    static QString Download(const QString& address, const std::atomic_bool* cancel = nullptr);

signals:
    void Received(const QString& text);

protected:
    void run() override;

private:
    void Deliver(const QString& text);

    QString m_address;
    std::atomic_bool m_cancel{false};
};
