#pragma once

#include "reports/ReportDialogs.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

class QLabel;
class QPushButton;

// The progress window of a print job: one centred line of text and a Cancel button. Cancel (or
// Escape) tells the job; the window stays until the job releases it, and cannot be closed.
class TPrintJobDialog : public QDialog, public IPrintJobWindow
{
    Q_OBJECT
public:
    TPrintJobDialog();

    void SetDialogText(const QString& text) override;
    void SetCancelHandler(std::function<void()> handler) override;

    QLabel* Label() const { return m_label; }
    QPushButton* CancelButton() const { return m_cancelButton; }

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_label;
    QPushButton* m_cancelButton;
    std::function<void()> m_cancelHandler;
};

class TWaitForm;

// The export's wait window with the spreadsheet icon; it disables the main window and shows the
// hourglass while it lives.
class TExportWaitWindow : public IExportWaitWindow
{
public:
    TExportWaitWindow(const QString& caption, const QString& text, int maximum);
    ~TExportWaitWindow() override;
    TExportWaitWindow(const TExportWaitWindow&) = delete;
    TExportWaitWindow& operator=(const TExportWaitWindow&) = delete;

    void SetPosition(int position) override;
    TWaitForm* Form() const { return m_form.get(); }

private:
    std::unique_ptr<TWaitForm> m_form;
    QList<QPointer<QWidget>> m_disabled;
};

class TReportUiDialogs : public IReportDialogs
{
public:
    std::unique_ptr<IExportWaitWindow> CreateExportWaitWindow(const QString& caption, const QString& text,
                                                              int maximum) override;
    std::unique_ptr<IPrintJobWindow> CreatePrintJobWindow(bool show) override;
    bool ExecuteSaveDialog(const TSaveFileRequest& request, QString& fileName) override;
};
