/*
 * Manages the open document roots as the items of a group, together with the window manager and
 * the process-wide application pointer. Initialize has to succeed before Run or ActivateRoot has
 * any effect, because both return at once without a window manager. OpenNewRoot creates, adds and
 * names a root and then tells the main window; CloseRoot and CloseAllRoots close the monitors
 * before they free roots and send the closing command. The current root is a borrowed pointer into
 * the list, so it is moved or cleared before its root is freed.
 */
#include "framework/PlatForm.h"

#include "framework/ProtoRoot.h"
#include "framework/ProtoWindowManager.h"
#include "framework/SeRoot.h"
#include "framework/TvBasic.h"
#include "System/Base/modelview/ZolNavigator.h"

#include <array>

namespace {
TProtoPlatForm* g_application = nullptr;
}

// The group starts with 20 slots and grows one at a time. A longer application code is cut to two
// characters, so "ABCD" is kept as "AB".
TProtoPlatForm::TProtoPlatForm(const QString& applicationCode)
    : TProtoGroup(20, 1), m_applicationCode(applicationCode.left(2))
{
}

TProtoPlatForm::~TProtoPlatForm()
{
    TProtoPlatForm::Teardown();
}

bool TProtoPlatForm::Initialize()
{
    // The navigator list exists before CreateWindowManager runs, so the layer's override can use
    // it. Application() does not return this object until the window manager has been created.
    m_navigatorList = std::make_unique<TZOLNavigatorList>();
    m_windowManager = CreateWindowManager();
    if (!m_windowManager)
        return false;
    g_application = this;
    return true;
}

void TProtoPlatForm::Teardown()
{
    if (m_tornDown)
        return;
    // Set before any work, so a call that comes back here during the teardown returns at once.
    m_tornDown = true;
    // Monitors let go of their documents before the roots are freed.
    if (m_windowManager)
        m_windowManager->CloseAllMonitors();
    m_currentRoot = nullptr;
    while (Count() > 0)
        AtFree(Count() - 1);
    m_windowManager.reset();
    m_navigatorList.reset();
    // Another application object may have been initialised since; its registration is left alone.
    if (g_application == this)
        g_application = nullptr;
}

TProtoPlatForm* TProtoPlatForm::Application()
{
    return g_application;
}

void TProtoPlatForm::Run()
{
    if (!m_windowManager)
        return;
    m_running = true;
    m_windowManager->Run();
}

TProtoRoot* TProtoPlatForm::RootAt(int index) const
{
    return static_cast<TProtoRoot*>(At(index));
}

bool TProtoPlatForm::HasRoot(int rootId) const
{
    // The test for -1 is needed because FindRoot would answer it with the current root.
    return rootId != -1 && FindRoot(rootId) != nullptr;
}

TProtoRoot* TProtoPlatForm::FindRoot(int rootId) const
{
    if (rootId == -1)
        return m_currentRoot;
    for (int i = 0; i < Count(); ++i) {
        if (RootAt(i)->RootId() == rootId)
            return RootAt(i);
    }
    return nullptr;
}

TProtoRoot* TProtoPlatForm::NewRoot(bool limited)
{
    // The caller owns the released root, which is not in the list yet. With nine roots open a
    // limited call still creates the tenth; with ten it shows the message.
    if (!limited || Count() < kMaxOpenRoots)
        return CreateRoot().release();
    TvShowMsg(QStringLiteral("F6010"), 10385);
    return nullptr;
}

TProtoRoot* TProtoPlatForm::OpenNewRoot()
{
    TProtoRoot* root = NewRoot(true);
    if (!root)
        return nullptr;
    // From here the list owns the root. The command goes out last, so the main window finds the
    // root already listed and named.
    AddChild(root);
    NameRoot(root);
    SendRootCommand(kCommandRootOpened);
    return root;
}

void TProtoPlatForm::SendRootCommand(std::uint16_t command)
{
    if (m_windowManager)
        m_windowManager->SendToMainWindow(m_windowManager.get(), kWmCommand, 0, command);
}

void TProtoPlatForm::FreeRoot(TProtoRoot* root)
{
    // Done runs while the root is still in the list; RemoveAndFree then deletes it, and the
    // pointer must not be used again.
    root->Done();
    RemoveAndFree(root);
}

void TProtoPlatForm::CloseRoot(int rootId)
{
    // An id of -1 closes nothing here, although FindRoot takes it as the current root.
    TProtoRoot* root = rootId == -1 ? nullptr : FindRoot(rootId);
    if (root) {
        // Another root takes over before this one's monitors close. With roots 0, 1 and 2 open and
        // 0 current, the loop passes over 0, activates 1 and stops.
        if (root == m_currentRoot) {
            for (int i = 0; i < Count(); ++i) {
                if (RootAt(i) != root) {
                    ActivateRoot(RootAt(i)->RootId());
                    break;
                }
            }
        }
        if (m_windowManager)
            m_windowManager->CloseMonitorsOfRoot(rootId);
        // Still true when no other root was open or there is no window manager to activate one;
        // clearing it avoids a dangling pointer.
        if (m_currentRoot == root)
            m_currentRoot = nullptr;
        FreeRoot(root);
        AfterCloseRoot();
    }
    if (Count() == 0)
        m_currentRoot = nullptr;
    // Sent even when no root had the id.
    SendRootCommand(kCommandRootClosed);
}

void TProtoPlatForm::CloseAllRoots()
{
    if (m_windowManager)
        m_windowManager->CloseAllMonitors();
    m_currentRoot = nullptr;
    // Each FreeRoot shortens the list by one, which ends the loop. AfterCloseRoot is not called on
    // this path, and one closing command covers all the roots.
    while (Count() > 0)
        FreeRoot(RootAt(Count() - 1));
    SendRootCommand(kCommandRootClosed);
}

bool TProtoPlatForm::SetCurrentRoot(int rootId)
{
    TProtoRoot* root = rootId == -1 ? nullptr : FindRoot(rootId);
    // An unknown id leaves the current root as it was.
    if (!root)
        return false;
    m_currentRoot = root;
    return true;
}

void TProtoPlatForm::ActivateRoot(int rootId)
{
    if (!m_windowManager || !HasRoot(rootId))
        return;
    m_windowManager->ActivateRoot(rootId);
    SetCurrentRoot(rootId);
}

int TProtoPlatForm::FreeRootNumber() const
{
    std::array<bool, kMaxOpenRoots> used{};
    for (int i = 0; i < Count(); ++i) {
        auto* root = dynamic_cast<TSeRoot*>(RootAt(i));
        const int number = root ? root->AssignedRootNumber() : -1;
        // The number indexes the array, so values outside 0 to 9 are ignored, as are roots that
        // are not a TSeRoot. If open roots carry 0 and 2, the search below gives 1, or 3 when 1 is
        // held elsewhere.
        if (number >= 0 && number < kMaxOpenRoots)
            used[size_t(number)] = true;
    }
    for (int number = 0; number < kMaxOpenRoots; ++number) {
        if (!used[size_t(number)] && !TSeRoot::RootNumberHeldElsewhere(number))
            return number;
    }
    return -1;
}

void TProtoPlatForm::InitModelManagerSettings(TObject*)
{
}

void TProtoPlatForm::NameRoot(TProtoRoot* root)
{
    root->SetName(QStringLiteral("Root") + QString::number(root->RootId() + 1));
}

void TProtoPlatForm::FillDocumentMetaData(TStorageMetaData&)
{
}

void TProtoPlatForm::OnCommand5215()
{
}

void TProtoPlatForm::OnCommand5213(std::intptr_t)
{
}

void TProtoPlatForm::OnCommand5214(std::intptr_t)
{
}

void TProtoPlatForm::OnCommand5216(std::intptr_t)
{
}

void TProtoPlatForm::OnCommand5212(std::intptr_t)
{
}

TProtoInfoDoc* TProtoPlatForm::InfoDocument()
{
    return nullptr;
}

// CloseRoot calls this after the root has been freed and before the closing command is sent, so an
// override must not reach for the closed root.
void TProtoPlatForm::AfterCloseRoot()
{
}
