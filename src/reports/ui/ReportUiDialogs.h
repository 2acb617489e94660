#pragma once

#include "reports/ReportDialogs.h"

#include <QDialog>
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

// "Description|patterns|Description|patterns" as name filters of the file dialog
// ("Description (patterns)").
QStringList ReportNameFilters(const QString& filter);

class TReportUiDialogs : public IReportDialogs
{
public:
    std::unique_ptr<IPrintJobWindow> CreatePrintJobWindow(bool show) override;
    bool ExecuteSaveDialog(const TSaveFileRequest& request, QString& fileName) override;
};
