#pragma once

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;
class TProcess;
class TProcesses;

// Long work cut into steps that a progress dialog drives on the user-interface thread: a list of
// processes, each a number of steps. The work itself is done in the event handlers.

// One step of a process. Made with its process, it joins the process's steps; it leaves them when
// it goes.
class TTask
{
public:
    explicit TTask(TProcess* process);
    virtual ~TTask();
    TTask(const TTask&) = delete;
    TTask& operator=(const TTask&) = delete;

    TProcess* Process() const { return m_process; }

private:
    TProcess* m_process;
};

// A unit of work of one or more steps. Made with a list, it joins the list, which frees it; it
// frees its steps and leaves the list when it goes. Derived processes carry the caller's work.
class TProcess
{
public:
    explicit TProcess(TProcesses* owner = nullptr);
    virtual ~TProcess();
    TProcess(const TProcess&) = delete;
    TProcess& operator=(const TProcess&) = delete;

    TProcesses* Owner() const { return m_owner; }
    int StepCount() const { return int(m_steps.size()); }
    const QList<TTask*>& Steps() const { return m_steps; }
    // Frees the steps and makes exactly count new ones.
    void RunUntil(int count);
    // Frees the steps.
    void Clear();

    // The status text shown when the process starts.
    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& caption) { m_caption = caption; }

    // Before the first step, after the last one, and when the process ends either way.
    std::function<void(TProcess* sender)> OnStart;
    std::function<void(TProcess* sender)> OnFinish;
    std::function<void(TProcess* sender, bool succeeded)> OnDone;
    // Performs step `step` (from 0); clearing succeeded stops the run.
    std::function<void(TProcess* sender, int step, bool& succeeded)> OnExecuteStep;
    // Asked when the user cancels while this process runs; clearing allow refuses.
    std::function<void(TProcess* sender, bool& allow)> OnCanCancel;
    // The run was cancelled or a step failed while this process ran.
    std::function<void(TProcess* sender)> OnCancel;

protected:
    // Makes one step; a process that needs its own kind of step makes it here.
    virtual TTask* NewTask();

private:
    friend class TTask;
    QList<TTask*> m_steps;
    TProcesses* m_owner;
    QString m_caption;
};

// The processes of a run, freed with the list.
class TProcesses
{
public:
    TProcesses() = default;
    ~TProcesses();
    TProcesses(const TProcesses&) = delete;
    TProcesses& operator=(const TProcesses&) = delete;

    // A new plain process at the end of the list.
    TProcess* Add();
    void Clear();
    int Count() const { return int(m_items.size()); }
    TProcess* Items(int index) const { return m_items.at(index); }

private:
    friend class TProcess;
    QList<TProcess*> m_items;
};

// Runs the processes under a modal "Progress..." window with a status line, a bar over all steps
// and a cancel button. A 1 ms timer runs the steps in ticks of at most about 100 ms, so the window
// stays painted and the button answers between them without a worker thread.
class TProgressDialog : public QObject
{
    Q_OBJECT
public:
    // The window belongs to the owner (centred on its form), or stands alone without one.
    explicit TProgressDialog(QWidget* owner = nullptr);
    ~TProgressDialog() override;

    // Runs every step; true when all of them were done. An error of a handler ends the run as
    // cancelled and is raised here once the window has closed. The processes stay for another run.
    bool Execute();
    // One process of count steps in place of all processes.
    void SetStepCount(int count);
    void SetCancelable(bool cancelable);
    bool Cancelable() const;
    void SetCaption(const QString& caption);
    void SetStatusText(const QString& text);
    QString GetStatusText() const;
    void Refresh();
    int TotalSteps() const;
    // Lets a step pause for the time given while the window goes on answering; false as soon as
    // the user asks to cancel (the request stays for the run to see).
    bool Wait(int milliseconds);

    TProcesses& Processes() { return m_processes; }
    int ProcessIndex() const { return m_processIndex; }
    int StepIndex() const { return m_stepIndex; }
    // None once the owner has freed it.
    QDialog* Window() const { return m_window; }

    std::function<void(TProgressDialog* sender)> OnStart;
    // Before each step; clearing go stops the run as failed.
    std::function<void(TProgressDialog* sender, int process, bool& go, int step)> OnStep;
    std::function<void(TProgressDialog* sender)> OnFinished;
    std::function<void(TProgressDialog* sender, bool& allow)> OnCanCancel;
    std::function<void(TProgressDialog* sender)> OnCancel;
    std::function<void(TProgressDialog* sender, bool succeeded)> OnDone;

private:
    enum class TRunResult { None, Ok, Cancel };

    void BuildWindow(QWidget* owner);
    void ApplyWindowFlags();
    void RequestCancel();
    void Tick();
    void RunSteps();
    bool CancelAccepted();
    bool ExecuteStep();
    void NextStep();
    // The cancel events of the current process and of the dialog; the run ends as cancelled.
    void CancelRun();
    void AbortRun(std::exception_ptr error);
    TProcess* CurrentProcess() const;
    void SetPosition(int position);
    void SetMaximum(int maximum);

    QPointer<QDialog> m_window;
    QLabel* m_statusLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QTimer* m_timer;
    TProcesses m_processes;
    int m_processIndex = 0;
    int m_stepIndex = 0;
    int m_position = 0;
    int m_maximum = 0;
    bool m_cancelable = true;
    bool m_cancelRequested = false;
    TRunResult m_result = TRunResult::None;
    std::exception_ptr m_error;
};
