/*
 * Keeps the one process-wide window manager, registered by its constructor, and passes status
 * texts through it to the main window.
 */
#include "framework/ProtoWindowManager.h"

namespace {
TProtoWindowManager* g_windowManager = nullptr;
}

TProtoWindowManager::TProtoWindowManager()
{
    g_windowManager = this;
}

TProtoWindowManager::~TProtoWindowManager()
{
    // An older manager that goes must not clear the registration of a newer one.
    if (g_windowManager == this)
        g_windowManager = nullptr;
}

TProtoWindowManager* TProtoWindowManager::Instance()
{
    return g_windowManager;
}

void ShowStatusCaption(const QString& text)
{
    if (TProtoWindowManager* manager = TProtoWindowManager::Instance()) {
        if (IMainWindowHost* host = manager->MainWindowHost())
            host->SetStatusText(text);
    }
}
