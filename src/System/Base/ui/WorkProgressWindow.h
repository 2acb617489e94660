#pragma once

#include "System/Base/WorkProgress.h"

#include <QElapsedTimer>
#include <QPointer>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;

// The window of long work on the user-interface thread: a line of what is being done, a bar and a
// cancel button (none for work that cannot stop halfway). Work that ends within a moment shows
// nothing and handles no events, as before; once the moment has passed the window shows, takes the
// user's input for itself (so no command runs inside the work), and pending events are handled at
// each update, which keeps the program painted.
class TWorkProgressWindow : public IWorkProgressWindow
{
public:
    explicit TWorkProgressWindow(QString caption);
    ~TWorkProgressWindow() override;

    bool Update(double fraction, const QString& text) override;
    void OfferNoCancel() override { m_cancelOffered = false; }

private:
    void Build();

    QString m_caption;
    QElapsedTimer m_started;
    QElapsedTimer m_sinceEvents;
    QPointer<QDialog> m_window;
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_cancelRequested = false;
    bool m_cancelOffered = true;
    bool m_cursorSet = false;
};

// How long work runs before its window shows, and how often the window handles events while it
// shows; tests set both to 0 to see the window of short work at every step.
void SetWorkProgressTiming(int delayMs, int intervalMs);

// Installs the window for long work (from RegisterBaseUi).
void InstallWorkProgressWindow();
