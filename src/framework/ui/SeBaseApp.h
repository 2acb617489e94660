#pragma once

#include "framework/CommandLine.h"
#include "framework/FieldNotesSettings.h"
#include "framework/PlatForm.h"

#include <QString>
#include <QStringList>
#include <memory>

class TListCollection;
class TProtoQfIdInterFace;
class TProtoInfoDocument;
class TVorakConnectionBase;

// Window commands the Se layer handles; 5137 and 5138 (root opened, closed) it only looks at.
constexpr std::uint16_t kCommand5211 = 5211;
constexpr std::uint16_t kCommand5212 = 5212;
constexpr std::uint16_t kCommand5213 = 5213;
constexpr std::uint16_t kCommand5214 = 5214;
constexpr std::uint16_t kCommand5215 = 5215;
constexpr std::uint16_t kCommand5216 = 5216;

// The second layer of the application object: the framework's share of start-up (the start-up key,
// the client-register connection, the command line and start folder, the window manager with its
// main window, and the login of a network installation), the window commands 5211 to 5216,
// requests of the documents to the main window, command lines handed over by a later start, and
// closing everything at the end.
//
// Start-up runs in Initialize. A refused start (a cancelled login) leaves the quit marker in the
// user-name field of the global record; Initialize still succeeds, and the main block ends the
// program.
class TSeBaseApp : public TProtoPlatForm
{
public:
    // parameters: the command line of this start.
    TSeBaseApp(const QString& applicationCode, const QString& productKey, const QString& companyKey,
               const QStringList& parameters = ProgramParameters());
    ~TSeBaseApp() override;

    // The process-wide Se application object, from the start of its construction; nullptr while
    // none exists.
    static TSeBaseApp* Instance();

    bool Initialize() override;
    void Teardown() override;

    const QString& ProductKey() const { return m_productKey; }
    const QString& CompanyKey() const { return m_companyKey; }
    bool Initialised() const { return m_initialised; }
    // Documents that belong to no root; emptied by CloseEverything.
    TListCollection* LooseDocuments() const { return m_looseDocuments.get(); }
    TFieldNotesModelManagerSettingsComponent& FieldNotesSettings() { return m_fieldNotesSettings; }
    TVorakConnectionBase* ClientRegisterConnection() const { return m_clientRegister.get(); }

    // ---- operations of the platform ----
    // True when an open root is modified.
    bool GetModified() const override;
    void HandleCommand(TMessage& message) override;
    // Requests of the documents go to the main window.
    std::intptr_t SendRequest(TObject* target, std::uint32_t message, std::intptr_t lparam,
                              std::uint16_t wparam) override;
    void PostRequest(const TPostedRequest& request) override;
    // An attachment manager gets the temporary folder and, once start-up is done, the idle check;
    // a field-notes settings object gets the application's field-notes values.
    void InitModelManagerSettings(TObject* settings) override;
    IMainWindowHost* CreateMainWindow() override;
    // 1 and 7 give 1; 4 gives 2; 8 gives 3; 11 gives 5; 13 gives 6; 14 and 15 give 7; 18 gives 9.
    int DocTypeToMonitorKind(std::uint8_t docType) override;
    std::unique_ptr<TProtoRoot> CreateRoot() override;
    void IdleCheck() override;
    // Lines a later start handed over: opens the document named, or else the client.
    void ParseCommandLine(const QStringList& lines) override;

    // ---- operations the layers above supply ----
    virtual std::unique_ptr<TVorakConnectionBase> CreateClientRegisterConnection();
    // True: start-up logs the user in also outside a network installation.
    virtual bool RequiresUserLogin();
    virtual void CloseAllWindows();
    virtual void ClearModified();
    virtual void OnCommand5211(std::intptr_t lparam);
    // The interface through which the template compiler of older word-processor templates reads
    // the document's values; none here, the DC layer answers one.
    virtual std::unique_ptr<TProtoQfIdInterFace> CreateQueryFieldIdInterface(bool showUnsetValues);
    virtual void OpenDocumentFromCommandLine(const QString& documentFile, const QString& clientId,
                                             const QString& stValue, const QString& peValue);
    virtual void OpenClientFromCommandLine(const QString& clientId, const QString& peValue,
                                           const QString& newFileName, const QString& stValue);

    // CloseAllWindows, CloseAllRoots, the loose documents emptied, ClearModified.
    void CloseEverything();
    // CloseEverything, then the message loop ends.
    void Shutdown();
    // The info document with the id of the root with the id.
    TProtoInfoDocument* GetRootInfoDocument(int rootId, int id);
    // The first five characters become the password of the global record: the owner code that
    // documents carry.
    void SetDocumentOwnerCode(const QString& code);

protected:
    // The user whose settings the store reads; none unless the product names one.
    virtual QString SettingsUserName() const { return QString(); }
    // The login dialog; the user-name dialog unless a layer asks otherwise.
    virtual bool AskLoginName(QString& name);

private:
    void Login();

    QString m_productKey;
    QString m_companyKey;
    QStringList m_parameters;
    bool m_initialised = false;
    std::unique_ptr<TListCollection> m_looseDocuments;
    TFieldNotesModelManagerSettingsComponent m_fieldNotesSettings;
    std::unique_ptr<TVorakConnectionBase> m_clientRegister;
};

// The password that protects client files, as the user sets it: starts as the password of the
// global record; without force, a start handed over by the client-register program keeps it
// without asking; otherwise the password dialog, whose confirmed text gives the first five
// characters upper-cased. The caller stores the result.
void AskUserPassword(bool force, QString& password);
