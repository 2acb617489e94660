#pragma once

#include <QString>
#include <memory>

class QObject;
class TPdfExportSettings;

// The windows of the PDF export. The engine stays free of widgets: the user-interface library
// implements this interface and installs it at start-up (RegisterReportsUi); tests install a
// scripted one.
class IPdfDialogs
{
public:
    virtual ~IPdfDialogs() = default;
    // The save-PDF dialog for the settings; true when the user confirmed. The name the dialog ends
    // with goes into the settings also when the user cancels.
    virtual bool ExecuteSavePdfDialog(TPdfExportSettings& settings, const QString& initialFolder,
                                      bool showPostActions) = 0;
    // The PDF settings dialog; true when the user pressed OK.
    virtual bool ExecutePdfSettingsDialog(TPdfExportSettings& settings, bool showPostActions) = 0;
    // The PDF export method's options frame (a widget offering IPdfExportMethodFrame).
    virtual std::unique_ptr<QObject> CreatePdfExportMethodFrame() = 0;
};

// What the PDF export method reads from its options frame.
class IPdfExportMethodFrame
{
public:
    virtual ~IPdfExportMethodFrame() = default;
    // "Open file in PDF reader" is ticked.
    virtual bool ViewPdfFile() const = 0;
};

// Installs the dialogs (not owned; nullptr removes them).
void SetPdfDialogs(IPdfDialogs* dialogs);
IPdfDialogs* GetPdfDialogs();

// The installed dialogs' save-PDF dialog; false without dialogs.
bool ExecuteSavePdfDialog(TPdfExportSettings* settings, const QString& initialFolder, bool showPostActions);
// The installed dialogs' PDF settings dialog; false without settings or dialogs.
bool ExecutePdfSettingsDialog(TPdfExportSettings* settings, bool showPostActions);
