#pragma once

#include "framework/dc/ui/BaseApp.h"

// The group program's application object over the framework's application base: it uses the
// forms engine through the group program's data API, gives the window manager (monitors docked,
// resources "VN", the title of message 172) and shows no monitors yet.
class TVnApp : public TBaseApp
{
public:
    explicit TVnApp(const QStringList& parameters = ProgramParameters());
    ~TVnApp() override;

    bool UsesDcEngine() override { return true; }
    // The group program's data API.
    std::unique_ptr<TProtoDcApi> CreateDataApi() override;

    std::unique_ptr<TProtoWindowManager> CreateWindowManager() override;
    TProtoMonitor* CreateMonitor(TProtoGroup* document, std::intptr_t viewParameter, int kind) override;
    TProtoMonitor* CreateDockedMonitor(TProtoGroup* document, std::intptr_t viewParameter, QWidget* host) override;

    // Opens the document named at start-up or by a later start's hand-over.
    void OpenDocumentFromCommandLine(const QString& documentFile, const QString& clientId, const QString& stValue,
                                     const QString& peValue) override;
    // Opens a document file as the current document; a refusal is shown and answers false.
    bool OpenDocument(const QString& fileName);

    // This copy holds the program's running mark.
    bool HoldsRunningMark() const;
};

// Hands this start's command line to the copy of the program that runs already; the exit code of
// this start: 0 when the running copy took it, 1 when it did not answer.
int HandOverToRunningCopy(const QStringList& parameters = ProgramParameters());
