#include "System/Base/ui/ProgressDialog.h"

#include "System/Base/ui/UIHelpMethods.h"
#include "platform/Exception.h"
#include "platform/Log.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace {

constexpr int kWindowWidth = 350;
constexpr int kWindowHeight = 160;
constexpr int kWindowHeightWithoutButton = 125;
// A tick hands the window back to the message loop after this long.
constexpr qint64 kTickMilliseconds = 100;

// The progress window: closing it, Escape and the cancel button all ask the run to cancel, which
// the run decides at its next step; only the run closes the window.
class TProgressWindow : public QDialog
{
public:
    TProgressWindow(QWidget* owner, std::function<void()> requestCancel)
        : QDialog(owner), m_requestCancel(std::move(requestCancel))
    {
    }
    void reject() override { m_requestCancel(); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        m_requestCancel();
    }

private:
    std::function<void()> m_requestCancel;
};

QString ErrorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

// ---- TTask, TProcess, TProcesses ----

TTask::TTask(TProcess* process) : m_process(process)
{
    if (m_process && !m_process->m_steps.contains(this))
        m_process->m_steps.append(this);
}

TTask::~TTask()
{
    if (m_process)
        m_process->m_steps.removeOne(this);
}

TProcess::TProcess(TProcesses* owner) : m_owner(owner)
{
    if (m_owner && !m_owner->m_items.contains(this))
        m_owner->m_items.append(this);
}

TProcess::~TProcess()
{
    Clear();
    if (m_owner)
        m_owner->m_items.removeOne(this);
}

TTask* TProcess::NewTask()
{
    return new TTask(this);
}

void TProcess::RunUntil(int count)
{
    Clear();
    while (StepCount() < count)
        NewTask();
}

void TProcess::Clear()
{
    // Each step takes itself out of the list as it goes.
    while (!m_steps.isEmpty())
        delete m_steps.last();
}

TProcesses::~TProcesses()
{
    Clear();
}

TProcess* TProcesses::Add()
{
    return new TProcess(this);
}

void TProcesses::Clear()
{
    while (!m_items.isEmpty())
        delete m_items.last();
}

// ---- TProgressDialog ----

TProgressDialog::TProgressDialog(QWidget* owner) : QObject(owner), m_timer(new QTimer(this))
{
    m_timer->setInterval(1);
    connect(m_timer, &QTimer::timeout, this, &TProgressDialog::Tick);
    BuildWindow(owner);
}

TProgressDialog::~TProgressDialog()
{
    delete m_window;
}

void TProgressDialog::BuildWindow(QWidget* owner)
{
    m_window = new TProgressWindow(owner, [this] { RequestCancel(); });
    m_window->setObjectName(QStringLiteral("ProgressWindow"));
    m_window->setWindowTitle(QStringLiteral("Progress..."));
    m_statusLabel = new QLabel(m_window);
    m_statusLabel->setObjectName(QStringLiteral("StatusLabel"));
    m_statusLabel->setGeometry(8, 16, 326, m_statusLabel->fontMetrics().height());
    m_progressBar = new QProgressBar(m_window);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_progressBar->setGeometry(8, 54, 326, 20);
    m_progressBar->setTextVisible(false);
    SetMaximum(0);
    SetPosition(0);
    m_cancelButton = new QPushButton(QStringLiteral("&Avbryt"), m_window);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    m_cancelButton->setGeometry(134, 94, 75, 25);
    m_cancelButton->setDefault(true);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_cancelRequested = true; });
    SetCancelable(true);
}

void TProgressDialog::RequestCancel()
{
    if (m_cancelable)
        m_cancelRequested = true;
}

bool TProgressDialog::Execute()
{
    if (!m_window)
        return false;
    SetPosition(0);
    m_processIndex = 0;
    m_stepIndex = 0;
    m_result = TRunResult::None;
    m_error = nullptr;
    // A request left from an earlier run must not cancel this one.
    m_cancelRequested = false;
    ApplyWindowFlags();
    m_window->setFixedSize(kWindowWidth, m_cancelable ? kWindowHeight : kWindowHeightWithoutButton);
    QWidget* owner = m_window->parentWidget();
    TUIHelpMethods::CenterWindowOver(m_window, owner ? owner->window() : nullptr);
    m_timer->start();
    int modalResult = QDialog::Rejected;
    try {
        modalResult = m_window->exec();
    } catch (...) {
        m_timer->stop();
        throw;
    }
    m_timer->stop();
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
    return modalResult == QDialog::Accepted;
}

void TProgressDialog::SetStepCount(int count)
{
    m_processes.Clear();
    m_processes.Add()->RunUntil(count);
    SetMaximum(TotalSteps());
}

void TProgressDialog::SetCancelable(bool cancelable)
{
    m_cancelable = cancelable;
    if (!m_window)
        return;
    m_cancelButton->setVisible(cancelable);
    // New window flags hide a shown window, which would end the run: a run takes them at its start.
    if (!m_window->isVisible())
        ApplyWindowFlags();
}

void TProgressDialog::ApplyWindowFlags()
{
    // Without the button the window offers no other way to cancel either.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (m_cancelable)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_window->windowFlags() != flags)
        m_window->setWindowFlags(flags);
}

bool TProgressDialog::Cancelable() const
{
    return m_cancelable;
}

void TProgressDialog::SetCaption(const QString& caption)
{
    if (m_window)
        m_window->setWindowTitle(caption);
}

void TProgressDialog::SetStatusText(const QString& text)
{
    if (m_window && m_statusLabel->text() != text)
        m_statusLabel->setText(text);
}

QString TProgressDialog::GetStatusText() const
{
    return m_window ? m_statusLabel->text() : QString();
}

void TProgressDialog::Refresh()
{
    if (m_window)
        m_window->repaint();
}

int TProgressDialog::TotalSteps() const
{
    int total = 0;
    for (int i = 0; i < m_processes.Count(); ++i)
        total += m_processes.Items(i)->StepCount();
    return total;
}

bool TProgressDialog::Wait(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    do {
        QThread::msleep(1);
        QCoreApplication::processEvents();
    } while (!m_cancelRequested && clock.elapsed() <= milliseconds);
    return !m_cancelRequested;
}

TProcess* TProgressDialog::CurrentProcess() const
{
    return m_processIndex < m_processes.Count() ? m_processes.Items(m_processIndex) : nullptr;
}

void TProgressDialog::SetPosition(int position)
{
    m_position = position;
    if (m_window)
        m_progressBar->setValue(position);
}

void TProgressDialog::SetMaximum(int maximum)
{
    m_maximum = maximum;
    // A bar of no steps would show the busy animation; it shows empty instead.
    if (m_window)
        m_progressBar->setRange(0, std::max(maximum, 1));
}

// ---- the run ----

void TProgressDialog::Tick()
{
    m_timer->stop();
    // No error may leave the timer's event handler: it ends the run and reaches Execute instead.
    try {
        RunSteps();
    } catch (...) {
        AbortRun(std::current_exception());
    }
    if (m_result == TRunResult::None) {
        m_timer->start();
    } else if (m_window) {
        m_window->done(m_result == TRunResult::Ok ? QDialog::Accepted : QDialog::Rejected);
    }
}

void TProgressDialog::RunSteps()
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (m_cancelRequested && CancelAccepted())
            return;
        if (m_processIndex == 0 && m_stepIndex == 0) {
            // Handlers may still add processes and steps here.
            if (OnStart)
                OnStart(this);
            SetMaximum(TotalSteps());
            if (m_maximum == 0)
                m_result = TRunResult::Ok;
        }
        if (!ExecuteStep()) {
            CancelRun();
            return;
        }
        NextStep();
        // Past the last process nothing is left to do, whatever handlers did to the counts.
        const bool allDone = m_position >= m_maximum || m_processIndex >= m_processes.Count();
        if (allDone) {
            if (m_window)
                m_window->hide();
            if (OnFinished)
                OnFinished(this);
            if (OnDone)
                OnDone(this, true);
            m_result = TRunResult::Ok;
            return;
        }
        if (clock.elapsed() > kTickMilliseconds)
            return;
    }
}

bool TProgressDialog::CancelAccepted()
{
    TProcess* process = CurrentProcess();
    bool allow = true;
    if (process && process->OnCanCancel)
        process->OnCanCancel(process, allow);
    if (allow && OnCanCancel)
        OnCanCancel(this, allow);
    // A refused request is forgotten: the user asks again if they still want to stop.
    m_cancelRequested = false;
    if (allow)
        CancelRun();
    Refresh();
    return allow;
}

bool TProgressDialog::ExecuteStep()
{
    TProcess* process = CurrentProcess();
    if (!process || process->StepCount() == 0)
        return true;
    if (m_stepIndex == 0) {
        if (!process->Caption().isEmpty() && process->Caption() != GetStatusText())
            SetStatusText(process->Caption());
        if (process->OnStart)
            process->OnStart(process);
    }
    bool go = true;
    if (OnStep)
        OnStep(this, m_processIndex, go, m_stepIndex);
    if (!go)
        return false;
    bool succeeded = true;
    if (process->OnExecuteStep)
        process->OnExecuteStep(process, m_stepIndex, succeeded);
    if (!succeeded)
        return false;
    SetPosition(m_position + 1);
    return true;
}

void TProgressDialog::NextStep()
{
    TProcess* process = CurrentProcess();
    if (!process)
        return;
    // A process without steps is passed over here in one go.
    if (++m_stepIndex >= process->StepCount()) {
        if (process->OnFinish)
            process->OnFinish(process);
        if (process->OnDone)
            process->OnDone(process, true);
        m_stepIndex = 0;
        ++m_processIndex;
    }
}

void TProgressDialog::CancelRun()
{
    if (TProcess* process = CurrentProcess()) {
        if (process->OnCancel)
            process->OnCancel(process);
        if (process->OnDone)
            process->OnDone(process, false);
    }
    if (OnCancel)
        OnCancel(this);
    if (OnDone)
        OnDone(this, false);
    m_result = TRunResult::Cancel;
}

void TProgressDialog::AbortRun(std::exception_ptr error)
{
    m_result = TRunResult::Cancel;
    m_cancelRequested = false;
    if (!m_error)
        m_error = error;
    // The first error is the one the caller gets; what the cancel events raise on top is logged.
    const auto fire = [](const std::function<void()>& event) {
        try {
            event();
        } catch (...) {
            vn::LogLine(QStringLiteral("TProgressDialog: ") + ErrorText(std::current_exception()));
        }
    };
    if (OnCancel)
        fire([this] { OnCancel(this); });
    if (OnDone)
        fire([this] { OnDone(this, false); });
}

#include "moc_ProgressDialog.cpp"
