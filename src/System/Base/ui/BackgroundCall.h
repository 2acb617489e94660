#pragma once

#include <QDialog>
#include <QString>
#include <atomic>
#include <functional>

class QLabel;
class QPushButton;

// The small window shown while a blocking call runs on a worker thread: a line of text, a busy
// bar and a button that cancels. Escape and the window's close button cancel too; the window
// itself stays until the call has ended.
class TBackgroundCallForm : public QDialog
{
    Q_OBJECT
public:
    TBackgroundCallForm(QWidget* parent, const QString& caption, const QString& text, const QString& cancelText);

    QPushButton* CancelButton = nullptr;

    // The flag the call watches; set once the user has asked to cancel.
    const std::atomic_bool& CancelFlag() const { return m_cancel; }
    bool CancelRequested() const { return m_cancel.load(); }
    // Sets the flag as the program goes down while the call still runs.
    void ForceCancel() { m_cancel = true; }

public slots:
    void reject() override;

private:
    QLabel* m_textLabel = nullptr;
    std::atomic_bool m_cancel{false};
};

// Runs `call` on a worker thread while the window above keeps the program's windows painted and
// answering, and answers on the calling thread once the call has ended. Cancel sets the flag the
// call is given: the call must watch it (the HTTP layer's cancel option ends a transfer within
// about a second). An exception of the call is raised again here, unless the user cancelled:
// then it is logged and false answered. True when the call ran to its end.
bool RunBackgroundCall(QWidget* parent, const QString& caption, const QString& text,
                       const std::function<void(const std::atomic_bool& cancel)>& call,
                       const QString& cancelText = QStringLiteral("Avbryt"));
