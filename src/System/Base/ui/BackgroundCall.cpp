#include "System/Base/ui/BackgroundCall.h"

#include "platform/Log.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <exception>
#include <memory>

TBackgroundCallForm::TBackgroundCallForm(QWidget* parent, const QString& caption, const QString& text,
                                         const QString& cancelText)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("BackgroundCallForm"));
    setWindowTitle(caption);
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    m_textLabel = new QLabel(text, this);
    m_textLabel->setWordWrap(true);
    layout->addWidget(m_textLabel);
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    layout->addWidget(bar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    CancelButton = new QPushButton(cancelText, this);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    connect(CancelButton, &QPushButton::clicked, this, &TBackgroundCallForm::reject);
}

void TBackgroundCallForm::reject()
{
    // The window closes when the call has ended, not before: until then it owns the flag.
    if (m_cancel.exchange(true))
        return;
    CancelButton->setEnabled(false);
    m_textLabel->setText(m_textLabel->text() + QStringLiteral("\n") + CancelButton->text() + QStringLiteral("..."));
}

bool RunBackgroundCall(QWidget* parent, const QString& caption, const QString& text,
                       const std::function<void(const std::atomic_bool& cancel)>& call, const QString& cancelText)
{
    TBackgroundCallForm form(parent, caption, text, cancelText);
    std::exception_ptr error;
    const std::unique_ptr<QThread> thread(QThread::create([&call, &error, &form] {
        try {
            call(form.CancelFlag());
        } catch (...) {
            error = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    form.show();
    loop.exec();
    // The loop also ends when the program quits: the call is then told to stop, and waited for,
    // since it borrows what lives on this stack.
    if (!thread->isFinished()) {
        form.ForceCancel();
        thread->wait();
    }
    form.hide();
    if (!error)
        return true;
    if (!form.CancelRequested())
        std::rethrow_exception(error);
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& cancelled) {
        vn::LogLine(caption + QStringLiteral(": cancelled: ") + QString::fromUtf8(cancelled.what()));
    } catch (...) {
        vn::LogLine(caption + QStringLiteral(": cancelled"));
    }
    return false;
}

#include "moc_BackgroundCall.cpp"
