/*
 * Runs the service-pack installation behind a dialog and turns its outcome into the dialog's
 * result code. The first show starts a one-second timer and queues the run, which occupies the GUI
 * thread until the installer returns. Meanwhile only the package bar's callback lets events in,
 * and that is how a press on Cancel reaches the shared m_cancel flag. An uncancelled run leaves
 * its result in m_pendingResult for the timer to deliver.
 */
#include "shell/UpdateProgressForm.h"

#include "System/Base/ZolMessages.h"
#include "shell/update/ServicePackInstall.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

std::function<void(int, int)> UpdateBarSetter(QProgressBar* bar, bool letEventsIn = false)
{
    return [bar, letEventsIn](int value, int maximum) {
        // The maximum goes first because QProgressBar ignores a value outside its range: 150 of
        // 200 would be lost while the maximum was still 100.
        bar->setMaximum(maximum);
        bar->setValue(value);
        // While a package comes the window repaints and its Cancel button can be pressed.
        if (letEventsIn)
            QCoreApplication::processEvents();
    };
}

} // namespace

TUpdateProgressForm::TUpdateProgressForm(QStringList& locations, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_locations(locations)
{
    setObjectName(QStringLiteral("UpdateProgressForm"));
    setWindowTitle(QStringLiteral("Update process"));
    auto* layout = new QVBoxLayout(this);
    GetProgressBar = new QProgressBar(this);
    IntstallProgressBar = new QProgressBar(this);
    GetAllProgressBar = new QProgressBar(this);
    layout->addWidget(new QLabel(QStringLiteral("Downloading process"), this));
    layout->addWidget(GetProgressBar);
    layout->addWidget(new QLabel(QStringLiteral("Extraction process"), this));
    layout->addWidget(IntstallProgressBar);
    layout->addWidget(new QLabel(QStringLiteral("Total downloading process"), this));
    layout->addWidget(GetAllProgressBar);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    connect(cancel, &QPushButton::clicked, this, &TUpdateProgressForm::reject);
    setMinimumWidth(360);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TUpdateProgressForm::TimerTick);
}

void TUpdateProgressForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog hidden and shown again must not start a second run.
    if (m_started)
        return;
    m_started = true;
    m_timer->start();
    // After the modal loop has begun, so the result can close it.
    QTimer::singleShot(0, this, &TUpdateProgressForm::RunUpdateProcess);
}

void TUpdateProgressForm::RunUpdateProcess()
{
    TServicePackRunProgress progress;
    progress.Package = UpdateBarSetter(GetProgressBar, true);
    progress.Extraction = UpdateBarSetter(IntstallProgressBar);
    progress.Total = UpdateBarSetter(GetAllProgressBar);
    progress.Cancel = &m_cancel;
    m_running = true;
    const bool allWell = RunServicePackInstall(m_locations, progress);
    m_running = false;
    // Cancel wins over whatever the installer returned, and closes at once without waiting for a
    // tick.
    if (m_cancel.load()) {
        done(kMrCancel);
        return;
    }
    m_pendingResult = allWell ? kMrOk : kMrCancel;
}

void TUpdateProgressForm::reject()
{
    // A run under way is told to stop; it closes the window when it has.
    if (m_running)
        m_cancel = true;
    else
        done(kMrCancel);
}

void TUpdateProgressForm::TimerTick()
{
    // Ticks that arrive during the run find 0 here and do nothing; the visibility test stops later
    // ticks from finishing a closed dialog again.
    if (m_pendingResult != 0 && isVisible())
        done(m_pendingResult);
}

#include "moc_UpdateProgressForm.cpp"
