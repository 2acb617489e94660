/*
 * Supplies the report engine with its print-job window, save dialog and export wait window.
 * TReportUiDialogs is the factory: it hands the first and last out as interface pointers, and the
 * caller ends a window by releasing its pointer. A running job may not return to the event loop,
 * so text and progress updates repaint at once. Cancelling a print job only calls the handler that
 * the job has set, while the wait window locks the main windows in its constructor and undoes that
 * in its destructor.
 */
#include "reports/ui/ReportUiDialogs.h"

#include "System/Base/LocalizationUtils.h"
#include "System/Base/ui/FileDialogs.h"
#include "System/Base/ui/WaitForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

TPrintJobDialog::TPrintJobDialog()
{
    // No close button: only the job ends the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(LangText(QStringLiteral("Cancel print")));
    setFont(QFont(QStringLiteral("Arial"), 8));
    setFixedSize(223, 97);
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(LangText(QStringLiteral("Printing in progress...")), this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_cancelButton = new QPushButton(LangText(QStringLiteral("Cancel")), this);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
    connect(m_cancelButton, &QPushButton::clicked, this, &TPrintJobDialog::reject);
}

void TPrintJobDialog::SetDialogText(const QString& text)
{
    m_label->setText(text);
    // repaint() draws immediately; update() would wait for an event loop that a busy job may not
    // reach.
    repaint();
}

void TPrintJobDialog::SetCancelHandler(std::function<void()> handler)
{
    m_cancelHandler = std::move(handler);
}

// QDialog::reject is not called, since it would hide the window while the job still runs. Without
// a handler the press has no effect, and repeated presses call the handler again.
void TPrintJobDialog::reject()
{
    if (m_cancelHandler)
        m_cancelHandler();
}

void TPrintJobDialog::closeEvent(QCloseEvent* event)
{
    // The base handler would turn a close request into reject() and so cancel the job.
    event->ignore();
}

std::unique_ptr<IPrintJobWindow> TReportUiDialogs::CreatePrintJobWindow(bool show)
{
    auto dialog = std::make_unique<TPrintJobDialog>();
    // The fixed size makes the dialog's centre (111, 48) before it is shown; on a free 1920x1080
    // screen, centred at (959, 539), it moves to (848, 491).
    if (show) {
        // Centred on the main window, or on the screen before there is one.
        if (const QWidget* main = QApplication::activeWindow())
            dialog->move(main->geometry().center() - dialog->rect().center());
        else if (const QScreen* screen = QGuiApplication::primaryScreen())
            dialog->move(screen->availableGeometry().center() - dialog->rect().center());
        dialog->show();
        dialog->repaint();
    }
    return dialog;
}

bool TReportUiDialogs::ExecuteSaveDialog(const TSaveFileRequest& request, QString& fileName)
{
    // The program's own save dialog; a proposed path brings its folder along.
    const QFileInfo proposed(request.FileName);
    // "/tmp/out/a.pdf" with no initial folder gives the name a.pdf and the folder /tmp/out. A
    // given initial folder wins over the path, and a bare name leaves the folder empty.
    QString name = proposed.fileName();
    QString folder = request.InitialFolder;
    if (folder.isEmpty() && request.FileName.contains(u'/'))
        folder = proposed.path();
    // The leading :: is needed, because the member of the same name hides the free function. On
    // cancel the caller's fileName stays untouched.
    if (!::ExecuteSaveDialog(request.Title, request.DefaultExt, request.Filter, name, folder, 0, 0))
        return false;
    fileName = QDir(folder).filePath(name);
    return true;
}

TExportWaitWindow::TExportWaitWindow(const QString& caption, const QString& text, int maximum)
{
    // A modal window keeps the say over what is enabled; otherwise nothing may start meanwhile.
    if (!QApplication::activeModalWidget()) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // Only windows that were enabled are remembered, so the destructor does not enable one
            // that something else had disabled.
            if (qobject_cast<QMainWindow*>(window) && window->isEnabled()) {
                window->setEnabled(false);
                m_disabled << window;
            }
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_form = std::make_unique<TWaitForm>(nullptr, true, maximum, QPixmap(), siSpreadsheet, text, caption);
    m_form->show();
    SetPosition(1);
}

TExportWaitWindow::~TExportWaitWindow()
{
    m_form.reset();
    // Qt stacks override cursors, so the one set in the constructor needs exactly one restore.
    QApplication::restoreOverrideCursor();
    // A window destroyed in the meantime has turned its QPointer null and is skipped.
    for (const QPointer<QWidget>& window : m_disabled) {
        if (window)
            window->setEnabled(true);
    }
}

void TExportWaitWindow::SetPosition(int position)
{
    m_form->ProgressBar()->setValue(position);
    m_form->repaint();
}

std::unique_ptr<IExportWaitWindow> TReportUiDialogs::CreateExportWaitWindow(const QString& caption,
                                                                          const QString& text, int maximum)
{
    return std::make_unique<TExportWaitWindow>(caption, text, maximum);
}

#include "moc_ReportUiDialogs.cpp"
