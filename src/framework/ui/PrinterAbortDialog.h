#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

// The small "printing in progress" window with a Cancel button. Closing it in any way aborts the
// running print job first.
class TPrinterAbortDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TPrinterAbortDialog(QWidget* owner = nullptr);

    // Whether a print job is running, and how to abort it; set by the printing code.
    void SetPrintJob(std::function<bool()> isPrinting, std::function<void()> abort);

    QLabel* Label1() const { return m_label1; }
    QLabel* LblMessage() const { return m_lblMessage; }
    QPushButton* BtnCancel() const { return m_btnCancel; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void AbortRunningJob();

    QLabel* m_label1;
    QLabel* m_lblMessage;
    QPushButton* m_btnCancel;
    std::function<bool()> m_isPrinting;
    std::function<void()> m_abort;
};

// Shows "Printing" and the text in the dialog, repainted at once.
void SetPrintingText(TPrinterAbortDialog& dialog, const QString& text);
