#pragma once

#include <QDialog>
#include <QStringList>
#include <atomic>

class QProgressBar;
class QTimer;

// Fetches and unpacks the chosen service packs when it is first shown, then closes itself with
// OK when everything went well, else Cancel, at the next tick of its timer.
class TUpdateProgressForm : public QDialog
{
    Q_OBJECT
public:
    // The locations stay the caller's; a package that cannot be fetched is taken out of them.
    TUpdateProgressForm(QStringList& locations, QWidget* parent = nullptr);

    QProgressBar* GetProgressBar = nullptr;
    QProgressBar* IntstallProgressBar = nullptr;
    QProgressBar* GetAllProgressBar = nullptr;

    // Cancel, the Escape key and closing: a run under way stops (the package being fetched is
    // abandoned) and the window closes with Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RunUpdateProcess();
    void TimerTick();

    QStringList& m_locations;
    QTimer* m_timer = nullptr;
    bool m_started = false;
    bool m_running = false;
    std::atomic_bool m_cancel{false};
    int m_pendingResult = 0;
};
