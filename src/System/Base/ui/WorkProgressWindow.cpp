#include "System/Base/ui/WorkProgressWindow.h"

#include "System/Base/ui/UIHelpMethods.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Half a second: shorter work is over before a window could be read.
constexpr int kWorkWindowDelayMs = 500;
// Events are handled at most this often: more costs the work time and shows no more.
constexpr int kWorkWindowIntervalMs = 50;
constexpr int kWorkBarSteps = 1000;
constexpr int kWorkWindowWidth = 380;

int& WorkWindowDelay()
{
    static int delay = kWorkWindowDelayMs;
    return delay;
}

int& WorkWindowInterval()
{
    static int interval = kWorkWindowIntervalMs;
    return interval;
}

// Closing the window asks to cancel, as the button does; the work closes it when it ends.
class TWorkWindow : public QDialog
{
public:
    TWorkWindow(QWidget* owner, std::function<void()> cancel) : QDialog(owner), m_cancel(std::move(cancel)) {}
    void reject() override { m_cancel(); }

private:
    std::function<void()> m_cancel;
};

} // namespace

void SetWorkProgressTiming(int delayMs, int intervalMs)
{
    WorkWindowDelay() = std::max(0, delayMs);
    WorkWindowInterval() = std::max(0, intervalMs);
}

void InstallWorkProgressWindow()
{
    SetWorkProgressWindowFactory(
        [](const QString& caption) { return std::make_unique<TWorkProgressWindow>(caption); });
}

TWorkProgressWindow::TWorkProgressWindow(QString caption) : m_caption(std::move(caption))
{
    m_started.start();
}

TWorkProgressWindow::~TWorkProgressWindow()
{
    delete m_window.data();
    if (m_cursorSet)
        QApplication::restoreOverrideCursor();
}

void TWorkProgressWindow::Build()
{
    QWidget* owner = QApplication::activeWindow();
    // Without a cancel, closing the window asks nothing either.
    auto* window = new TWorkWindow(owner, [this] {
        if (!m_cancelOffered)
            return;
        m_cancelRequested = true;
        m_cancel->setEnabled(false);
    });
    m_window = window;
    window->setObjectName(QStringLiteral("WorkProgressWindow"));
    window->setWindowTitle(m_caption);
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setWindowModality(Qt::ApplicationModal);
    m_text = new QLabel(window);
    m_text->setObjectName(QStringLiteral("WorkProgressText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(false);
    m_bar = new QProgressBar(window);
    m_bar->setRange(0, kWorkBarSteps);
    m_bar->setTextVisible(false);
    m_cancel = new QPushButton(QStringLiteral("Avbryt"), window);
    m_cancel->setObjectName(QStringLiteral("WorkProgressCancel"));
    QObject::connect(m_cancel, &QPushButton::clicked, window, [window] { window->reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    m_cancel->setVisible(m_cancelOffered);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    window->setFixedWidth(kWorkWindowWidth);
    window->adjustSize();
    TUIHelpMethods::CenterWindowOver(window, owner);
    // The work's hourglass stays over the program; the window itself takes the pointer as usual.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    m_cursorSet = true;
    window->show();
}

bool TWorkProgressWindow::Update(double fraction, const QString& text)
{
    if (m_cancelRequested)
        return false;
    if (!m_window) {
        // Once shown and gone with its owner, it is not made again.
        if (m_cursorSet || m_started.elapsed() < WorkWindowDelay())
            return true;
        Build();
    } else if (m_sinceEvents.elapsed() < WorkWindowInterval()) {
        return true;
    }
    m_bar->setValue(int(fraction * kWorkBarSteps));
    // A long file name is cut in the middle: its start and its name both say which file it is.
    m_text->setText(m_text->fontMetrics().elidedText(text, Qt::ElideMiddle, kWorkWindowWidth - 30));
    QApplication::processEvents();
    m_sinceEvents.start();
    return !m_cancelRequested;
}
