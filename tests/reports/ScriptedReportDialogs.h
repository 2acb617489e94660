#pragma once

#include "reports/ReportDialogs.h"

#include <QList>
#include <QStringList>

// The report engine's windows without a screen, for tests: save dialogs answer from a script and
// record what they were asked; print-job windows record their texts and can be cancelled.
class ScriptedReportDialogs : public IReportDialogs
{
public:
    struct Window : IPrintJobWindow
    {
        explicit Window(ScriptedReportDialogs& owner) : Owner(owner) {}
        ~Window() override { --Owner.OpenWindows; }
        void SetDialogText(const QString& text) override { Owner.WindowTexts << text; }
        void SetCancelHandler(std::function<void()> handler) override { Owner.Cancel = std::move(handler); }
        ScriptedReportDialogs& Owner;
    };

    std::unique_ptr<IPrintJobWindow> CreatePrintJobWindow(bool show) override
    {
        ++OpenWindows;
        ShownWindows += show ? 1 : 0;
        return std::make_unique<Window>(*this);
    }

    // Answers the next scripted file name; an empty one (or none left) is a cancelled dialog.
    bool ExecuteSaveDialog(const TSaveFileRequest& request, QString& fileName) override
    {
        SaveRequests << request;
        const QString answer = SaveAnswers.isEmpty() ? QString() : SaveAnswers.takeFirst();
        if (answer.isEmpty())
            return false;
        fileName = answer;
        return true;
    }

    // Records "<caption>|<text>|<maximum>" and every position the window is set to.
    struct WaitWindow : IExportWaitWindow
    {
        explicit WaitWindow(ScriptedReportDialogs& owner) : Owner(owner) {}
        void SetPosition(int position) override { Owner.WaitPositions << position; }
        ScriptedReportDialogs& Owner;
    };

    std::unique_ptr<IExportWaitWindow> CreateExportWaitWindow(const QString& caption, const QString& text,
                                                              int maximum) override
    {
        WaitWindows << QStringLiteral("%1|%2|%3").arg(caption, text).arg(maximum);
        return std::make_unique<WaitWindow>(*this);
    }

    QStringList SaveAnswers;
    QStringList WaitWindows;
    QList<int> WaitPositions;
    QList<TSaveFileRequest> SaveRequests;
    QStringList WindowTexts;
    int OpenWindows = 0;
    int ShownWindows = 0;
    // The Cancel button of the last window.
    std::function<void()> Cancel;
};
