#pragma once

#include "framework/ProtoGroup.h"
#include "System/Base/modelview/DataModelTypes.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class IMainWindowHost;
class TProtoInfoDoc;
class TProtoMonitor;
class TProtoRoot;
class TProtoWindowManager;
class TStorageMetaData;
class TZOLNavigatorList;
class QWidget;

// Window commands the platform sends to the main window when a root opens or closes.
constexpr std::uint16_t kCommandRootOpened = 5137;
constexpr std::uint16_t kCommandRootClosed = 5138;
// At most this many roots open through OpenNewRoot.
constexpr int kMaxOpenRoots = 10;

// The root of the application-object chain: a group whose items are the open document roots. It
// owns the window manager, chooses the current root, opens and closes roots and names them.
//
// Construction has two phases: construct, then Initialize(), which each layer overrides by
// running its base's Initialize first. Only Initialize may reach the layers' overrides (the window
// manager and with it the main window are created there). Teardown() frees the roots and the
// window manager while the layers' overrides still answer; the destructor runs it when nobody did.
class TProtoPlatForm : public TProtoGroup, public IZOLModelManagerInitializator
{
public:
    explicit TProtoPlatForm(const QString& applicationCode);
    ~TProtoPlatForm() override;

    // Constructs an application object and initialises it; nullptr when Initialize fails.
    template <class App, class... Args>
    static std::unique_ptr<App> Create(Args&&... args)
    {
        auto app = std::make_unique<App>(std::forward<Args>(args)...);
        if (!app->Initialize())
            return nullptr;
        return app;
    }

    // Creates the navigator list and the window manager; false when no window manager comes back.
    // On success the object becomes the process-wide application object.
    virtual bool Initialize();
    // Clears the current root, frees the roots from the last to the first, then the window manager
    // and the navigator list. Runs once.
    virtual void Teardown();

    // The process-wide application object; nullptr while none exists.
    static TProtoPlatForm* Application();

    const QString& ApplicationCode() const { return m_applicationCode; }
    TProtoWindowManager* WindowManager() const { return m_windowManager.get(); }
    TZOLNavigatorList* NavigatorList() const { return m_navigatorList.get(); }
    TProtoRoot* CurrentRoot() const { return m_currentRoot; }
    bool Running() const { return m_running; }
    bool ShutdownRequested() const { return m_shutdownRequested; }
    void SetShutdownRequested(bool value) { m_shutdownRequested = value; }

    // Runs the message loop through the window manager.
    void Run();
    // The id is not -1 and such a root is open.
    bool HasRoot(int rootId) const;
    // -1 gives the current root; otherwise the first open root with the id; nullptr when none.
    TProtoRoot* FindRoot(int rootId) const;
    // A new root of the layer's class; when limited, none (message 10385) while ten are open.
    TProtoRoot* NewRoot(bool limited);
    // A new root, added and named, for a document being opened or created; not made current.
    TProtoRoot* OpenNewRoot();
    void CloseRoot(int rootId);
    void CloseAllRoots();
    bool SetCurrentRoot(int rootId);
    void ActivateRoot(int rootId);
    // The lowest root number 0 to 9 that no open root carries and no other running copy of the
    // program holds; -1 when there is none.
    int FreeRootNumber() const;
    // The root at an index of the list.
    TProtoRoot* RootAt(int index) const;

    // ---- operations the layers supply ----
    void InitModelManagerSettings(TObject* settings) override;
    virtual std::unique_ptr<TProtoWindowManager> CreateWindowManager() = 0;
    virtual IMainWindowHost* CreateMainWindow() = 0;
    // Kind 2 means modal; nullptr for a document type the layer does not know.
    virtual TProtoMonitor* CreateMonitor(TProtoGroup* document, std::intptr_t viewParameter, int kind) = 0;
    virtual TProtoMonitor* CreateDockedMonitor(TProtoGroup* document, std::intptr_t viewParameter,
                                               QWidget* host) = 0;
    // The monitor kind of a document type; 0 when none.
    virtual int DocTypeToMonitorKind(std::uint8_t docType) = 0;
    virtual std::unique_ptr<TProtoRoot> CreateRoot() = 0;
    // "Root" followed by the root id plus 1.
    virtual void NameRoot(TProtoRoot* root);
    virtual void FillDocumentMetaData(TStorageMetaData& metaData);
    virtual void OnCommand5215();
    virtual void OnCommand5213(std::intptr_t lparam);
    virtual void OnCommand5214(std::intptr_t lparam);
    virtual void OnCommand5216(std::intptr_t lparam);
    virtual void OnCommand5212(std::intptr_t lparam);
    virtual TProtoInfoDoc* InfoDocument();
    virtual void AfterCloseRoot();
    virtual void IdleCheck() = 0;
    virtual void ParseCommandLine(const QStringList& lines) = 0;

private:
    void SendRootCommand(std::uint16_t command);
    void FreeRoot(TProtoRoot* root);

    QString m_applicationCode;
    TProtoRoot* m_currentRoot = nullptr;
    std::unique_ptr<TProtoWindowManager> m_windowManager;
    bool m_running = false;
    bool m_shutdownRequested = false;
    std::unique_ptr<TZOLNavigatorList> m_navigatorList;
    bool m_tornDown = false;
};
