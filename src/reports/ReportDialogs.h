#pragma once

#include <QString>
#include <functional>
#include <memory>

// The windows the report engine opens. The engine stays free of widgets: the user-interface
// library implements this interface and installs it at start-up (RegisterReportsUi); tests install
// a scripted one, so every print, export and save path runs without a screen.

// The progress window of a running print job, with its Cancel button.
class IPrintJobWindow
{
public:
    virtual ~IPrintJobWindow() = default;
    // Replaces the window's text and shows it at once.
    virtual void SetDialogText(const QString& text) = 0;
    // Called when the user presses Cancel.
    virtual void SetCancelHandler(std::function<void()> handler) = 0;
};

// The wait window of a long export, with its progress bar.
class IExportWaitWindow
{
public:
    virtual ~IExportWaitWindow() = default;
    virtual void SetPosition(int position) = 0;
};

// What a save-file dialog is opened with. The filter is written as pairs of description and
// patterns separated by "|" ("RTF-files (*.rtf)|*.RTF|All files (*.*)|*.*").
struct TSaveFileRequest
{
    QString Title;
    // With or without the dot (".rtf" or "rtf").
    QString DefaultExt;
    QString Filter;
    QString InitialFolder;
    // The proposed file name (a bare name or a path).
    QString FileName;
};

class IReportDialogs
{
public:
    virtual ~IReportDialogs() = default;
    // The print job's progress window, captioned "Cancel print"; shown (not modal) when asked.
    virtual std::unique_ptr<IPrintJobWindow> CreatePrintJobWindow(bool show) = 0;
    // A save-file dialog; true with the chosen path when the user confirmed.
    virtual bool ExecuteSaveDialog(const TSaveFileRequest& request, QString& fileName) = 0;
    // A wait window with the caption, the text and a progress bar from 0 to the maximum, shown at
    // once. While it lives the hourglass shows and the main window is disabled (unless a modal
    // window is active), so no command starts in the middle of the export.
    virtual std::unique_ptr<IExportWaitWindow> CreateExportWaitWindow(const QString& caption, const QString& text,
                                                                     int maximum) = 0;
};

// Installs the dialogs (not owned; nullptr removes them). GetReportDialogs answers nullptr while
// none are installed.
void SetReportDialogs(IReportDialogs* dialogs);
IReportDialogs* GetReportDialogs();
