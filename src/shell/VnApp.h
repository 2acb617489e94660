#pragma once

#include "framework/dc/ui/BaseApp.h"

// Commands of the run-time File menu and tool bar.
constexpr std::uint16_t kCommandOpenDocument = 5101;
constexpr std::uint16_t kCommandSaveDocument = 5102;
constexpr std::uint16_t kCommandSaveDocumentAs = 5103;
// The history of names typed in the document file dialogs.
constexpr int kDocumentFileHistory = 1;

// The group program's application object over the framework's application base: it uses the
// forms engine through the group program's data API, gives the window manager (monitors docked,
// resources "VN", the title of message 172), shows no monitors yet, and answers the run-time File
// menu: open, save, save as and the recent files.
class TVnApp : public TBaseApp
{
public:
    explicit TVnApp(const QStringList& parameters = ProgramParameters());
    ~TVnApp() override;

    bool UsesDcEngine() override { return true; }
    // The group program's data API.
    std::unique_ptr<TProtoDcApi> CreateDataApi() override;

    // Every document is a group document; a new one starts from the standard layout template.
    std::unique_ptr<TProtoRoot> CreateRoot() override;
    void NameRoot(TProtoRoot* root) override;

    std::unique_ptr<TProtoWindowManager> CreateWindowManager() override;
    TProtoMonitor* CreateMonitor(TProtoGroup* document, std::intptr_t viewParameter, int kind) override;
    TProtoMonitor* CreateDockedMonitor(TProtoGroup* document, std::intptr_t viewParameter, QWidget* host) override;

    // Opens the document named at start-up or by a later start's hand-over.
    void OpenDocumentFromCommandLine(const QString& documentFile, const QString& clientId, const QString& stValue,
                                     const QString& peValue) override;
    // Opens a document file as the current document and puts it first among the recent files; a
    // refusal is shown and answers false.
    bool OpenDocument(const QString& fileName);
    // Saves the current group document (TVnRoot::SaveDocument); a written file goes first among
    // the recent files. False when nothing was written.
    bool SaveCurrentDocument(bool chooseName);

    void HandleCommand(TMessage& message) override;

    // This copy holds the program's running mark.
    bool HoldsRunningMark() const;

private:
    void OpenWithDialog();
    void OpenRecentFile(int commandId);

    QString m_documentFolder;
};

// Hands this start's command line to the copy of the program that runs already; the exit code of
// this start: 0 when the running copy took it, 1 when it did not answer.
int HandOverToRunningCopy(const QStringList& parameters = ProgramParameters());
