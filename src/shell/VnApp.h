#pragma once

#include "shell/VnResApp.h"

#include <QDateTime>
#include <QStringList>

class TVnMainForm;

// Commands of the run-time File menu and tool bar.
constexpr std::uint16_t kCommandOpenDocument = 5101;
constexpr std::uint16_t kCommandSaveDocument = 5102;
constexpr std::uint16_t kCommandSaveDocumentAs = 5103;
// The history of names typed in the document file dialogs.
constexpr int kDocumentFileHistory = 1;
// The program version ("2021.1"): the release of the build's version, so that the title bar and a
// file's version information name one release. Set before any document exists, since documents
// store it.
inline const QString kVnProgramVersion =
    QString::number(VN_VERSION_MAJOR) + u'.' + QString::number(VN_VERSION_MINOR);
// The extension of group files.
inline const QString kDocumentExtension = QStringLiteral("vtr");

class TVnRoot;
class TCompanyList;
class TVnRegisterServices;
class TStartupUpdateCheck;

// The group program's application object. Start-up (Initialize) runs the product's steps around
// the framework chain inside one guard: a failing step is shown in one error dialog and leaves the
// quit marker, and the object still comes back so the main block can end the run cleanly.
class TVnApp : public TVnResApp
{
public:
    explicit TVnApp(const QStringList& parameters = ProgramParameters());
    ~TVnApp() override;

    bool Initialize() override;

    // True when no other copy runs, or a parameter contains "/NI" (any case).
    bool CheckSingleInstance();
    // Start-up found another copy running.
    bool SecondInstance() const { return m_secondInstance; }
    bool AutoSaveRestored() const { return m_autoSaveRestored; }
    // A document opened on the client-register program's request replaces the restored one.
    void ClearAutoSaveRestored() { m_autoSaveRestored = false; }
    bool LastOpenedK3() const { return m_lastOpenedK3; }

    // ---- framework operations ----
    bool UsesDcEngine() override { return true; }
    // The client register's front object.
    std::unique_ptr<TVorakConnectionBase> CreateClientRegisterConnection() override;
    std::unique_ptr<TProtoDcApi> CreateDataApi() override;
    std::unique_ptr<TProtoRoot> CreateRoot() override;
    void NameRoot(TProtoRoot* root) override;
    std::unique_ptr<TProtoWindowManager> CreateWindowManager() override;
    TProtoMonitor* CreateMonitor(TProtoGroup* document, std::intptr_t viewParameter, int kind) override;
    TProtoMonitor* CreateDockedMonitor(TProtoGroup* document, std::intptr_t viewParameter, QWidget* host) override;
    // 21 and 22 give 21, 23 to 28 give 22 to 27, 30 gives 29; others as the framework.
    int DocTypeToMonitorKind(std::uint8_t docType) override;
    void FillDocumentMetaData(TStorageMetaData& metaData) override;
    // The parent's subsidiaries in the file's overview, as many as the archive comment has room for.
    static void FillChildCompanies(const TCompanyList& companies, TStorageMetaData& metaData);
    // A running program receives a document or a client to open from a later start.
    void OpenDocumentFromCommandLine(const QString& documentFile, const QString& clientId, const QString& stValue,
                                     const QString& peValue) override;
    void OpenClientFromCommandLine(const QString& clientId, const QString& peValue, const QString& newFileName,
                                   const QString& stValue) override;
    bool AskGoToForm() override;
    bool InitProductGlobals() override;
    void HandleCommand(TMessage& message) override;
    // The program's main window (TVnMainForm), with the data module's menus and tool bar.
    IMainWindowHost* CreateMainWindow() override;

    // ---- product operations ----
    TObject* FindFormOfPage(const QString& page, int instance, int& pageKind, int& pageNumber, int& width,
                            int& height, QString& formName) override;
    int ExecDocumentModal(TProtoGroup* document, std::intptr_t viewParameter) override;
    void ShowAboutBox() override;
    // Closes everything and opens the group file (the open dialog when the name is empty); the
    // opened root, or nullptr when cancelled, refused or failed.
    TProtoRoot* OpenGroupFile(const QString& fileName, const QString& folder, const QString& clientId) override;
    // The client-document dialog over the save folder (source 0) or the client register (1) for
    // the comma-separated extensions (".vtr" when empty) and the year (0 all); the chosen path,
    // empty when nothing was chosen or the logon failed.
    QString SelectClientDocument(int source, const QString& extensions, int year);
    void TestPrint() override;
    bool ActivePageCommand(bool preview) override;
    void ShowFormPage(const QString& page, int instance, bool docked) override;
    void TransferToYearEnd() override;
    void StartClientRegister() override;
    bool CloseDocumentQuery() override;
    void NewPeriod(TProtoRoot* document) override;
    bool ExitQuery() override;
    void PostCommandId(int command) override;
    void ExportGroupTotalToText() override;
    bool CheckForUpdates() override;
    void OpenRecentFile(int commandId) override;
    virtual QString DefaultExportFileName();

    // ---- the year-end program and the client register ----
    // The hand-over files in the hand-over folder: with writeTotals R (the group's consolidated
    // data) and C (its cash-flow export), with writeNotes N (the group's notes); B stays empty.
    // Nothing without a current document.
    void WriteYearEndExports(bool writeTotals, bool writeNotes, QString& n, QString& c, QString& r, QString& b);
    // Starts the year-end program with the hand-over as its command line; when it cannot be found
    // or started the user may point at it (question 36) until a start succeeds or he gives up.
    void StartYearEndProgram(bool writeTotals, bool writeNotes, const QString& n, const QString& c,
                             const QString& r, const QString& b, const QString& yearEndFile);
    // Passes the hand-over to the running year-end program.
    void SendToYearEndProgram(bool writeTotals, bool writeNotes, const QString& n, const QString& c,
                              const QString& r, const QString& b, const QString& yearEndFile);
    void OpenInYearEndProgram(const QString& yearEndFile);
    void SendFileToYearEndProgram(const QString& yearEndFile);
    // Whether the named program runs; no running program is visible to this one here.
    static bool IsProgramRunning(const QString& name);
    // The command-line text of the hand-over and the lines of its message to a running program.
    static QString YearEndArguments(bool writeTotals, bool writeNotes, const QString& n, const QString& c,
                                    const QString& r, const QString& b, const QString& yearEndFile);
    static QStringList YearEndMacroLines(bool writeTotals, bool writeNotes, const QString& n, const QString& c,
                                         const QString& r, const QString& b, const QString& yearEndFile);
    // The folder of the hand-over files, which outlives the run; files in it older than seven days
    // are removed at start so the group's figures do not stay there for ever.
    static QString HandOverFolder();
    static void CleanHandOverFolder(const QDateTime& now);
    virtual QString NoSRFileText() { return QStringLiteral("NoSRFileTxt"); }

    // ---- operations of the shell ----
    // Page 0 (start page) when show is true, else page 1 (work area).
    void ShowStartPage(bool show);
    // The main window's page: 0 start page, 1 work area, -1 before either was asked for.
    int ShownPage() const { return m_shownPage; }
    // The main window; nullptr while there is none.
    TVnMainForm* MainForm() const;
    // Closes every monitor and document, clears the group's texts and shows the start page (or the
    // work area).
    void CloseAllDocuments(bool showStartPage);
    // The notice beside the dock box's tabs (the group's period).
    void SetPeriodNotice(const QString& text);
    // Called after each idle pass that ends with an empty queue.
    virtual void UpdateActiveDocumentStatus(TProtoGroup* document);
    void RefreshNavigationLayout();
    bool NavPanelVisible() const;
    void SetNavPanelVisible(bool visible);
    bool WorkflowVisible() const;
    void SetWorkflowVisible(bool visible);
    bool AcqVisible() const;
    void SetAcqVisible(bool visible);
    bool AcqHelpVisible() const;
    void SetAcqHelpVisible(bool visible);
    // Clears the open group's texts in the product globals; with the command-line reset switch on,
    // also the "/SE", "/PE" and "/ST" values.
    void ResetProductGlobals();
    // The main window's caption: the application title without its first "Tarvesk ", then the
    // program version.
    void SetWindowTitle();
    // The form and instance asked for by "Gå til skjema"; false when cancelled or when a command
    // was posted in its place.
    bool AskGoToForm(QString& formReference, int& instance);
    // "&Sidval...": asks for a form page and an instance of the current document and shows it.
    void JumpToFormPage();

    // Opens a document file as the current document and puts it first among the recent files; a
    // refusal is shown and answers false.
    bool OpenDocument(const QString& fileName);
    // Saves the current group document (TVnRoot::SaveDocument); a written file goes first among
    // the recent files. False when nothing was written or no document is current.
    bool SaveCurrentRoot(bool saveAs, bool k3);
    // An open document is modified.
    bool IsAnyModified() const;
    // A plain question with OK and Cancel; the dialog result (1 OK).
    virtual int AskOkCancel(const QString& text);
    // This copy holds the program's running mark.
    bool HoldsRunningMark() const;

protected:
    // The error dialog of a failed start-up step.
    virtual void ShowStartupError(const QString& text);
    // Asks for one line of text; false when cancelled.
    virtual bool InputQuery(const QString& caption, const QString& prompt, int maxLength, QString& value);
    // The first content: restored documents, the command line's document or client, or the start page.
    void ChooseFirstContent();
    void StartGroupForClient(const QString& clientId);
    // The open dialog for a group file; false when cancelled.
    virtual bool AskGroupFileName(QString& name, QString& folder);
    // The client register's connection kind: 0 none, 1 server, 2 local files.
    virtual int RegisterKind() const;

    // Switches the command-line reset off while it lives and restores it after.
    class TCommandLineResetOff
    {
    public:
        explicit TCommandLineResetOff(bool& flag);
        ~TCommandLineResetOff();
        TCommandLineResetOff(const TCommandLineResetOff&) = delete;
        TCommandLineResetOff& operator=(const TCommandLineResetOff&) = delete;

    private:
        bool& m_flag;
        bool m_old;
    };

private:
    void RunStartupSteps();
    // The "Support" panel on the main window's right edge, with its send and update buttons
    // running the data module's commands.
    void CreateSupportPanel();
    // The daily update check of the start, its list fetched while the main window works; an
    // accepted update that needs the program to end sets the state "QUIT" and ends the run.
    void RunStartupUpdateCheck();
    // Asked before an update is installed: modified documents are saved after question 10464,
    // then every document is closed; false leaves them open and stops the update.
    bool CloseDocumentsBeforeUpdate();
    // Offers the auto-save files a crashed run left; true when documents were restored.
    bool RestoreAutoSavedGroups();
    TVnRoot* LoadGroupFile(const QString& folder, const QString& name, const QString& clientId);
    TProtoRoot* EndOpenRefused();

    QStringList m_parameters;
    bool m_commandLineReset = true;
    bool m_lastOpenedK3 = false;
    bool m_autoSaveRestored = false;
    bool m_secondInstance = false;
    // Answers the group and save code's questions about the client register.
    std::unique_ptr<TVnRegisterServices> m_registerServices;
    std::unique_ptr<TStartupUpdateCheck> m_startupUpdateCheck;
    int m_shownPage = -1;
};

// The process-wide application object when it is the group program's; nullptr otherwise.
TVnApp* CurrentVnApp();

// A parameter contains "/NI" (any case): the single-instance rule is off.
bool SingleInstanceSwitchedOff(const QStringList& parameters);

// Hands this start's command line to the copy of the program that runs already; the exit code of
// this start: 0 when the running copy took it, 1 when it did not answer.
int HandOverToRunningCopy(const QStringList& parameters = ProgramParameters());
