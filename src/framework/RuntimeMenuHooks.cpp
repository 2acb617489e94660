/*
 * Keeps one table of menu functions for the whole process and forwards free functions to it, so
 * that code below the windows can work with menus without linking to them. Calls with a result go
 * through CallMenuHook, which supplies the fallback; calls without one test their hook and
 * otherwise do nothing.
 */
#include "framework/RuntimeMenuHooks.h"

namespace {

TRuntimeMenuHooks& MenuHooks()
{
    // Built on the first call, so hooks can be installed even during static initialisation.
    static TRuntimeMenuHooks hooks;
    return hooks;
}

// The hook's answer, or the "not found" value when none is installed.
template <class Result, class Hook, class... Args>
Result CallMenuHook(const Hook& hook, Result notFound, Args&&... args)
{
    // Result is deduced from notFound, so the fallback passed in also fixes the type that comes
    // back.
    return hook ? hook(std::forward<Args>(args)...) : notFound;
}

} // namespace

void SetRuntimeMenuHooks(const TRuntimeMenuHooks& hooks)
{
    // Replaces the whole table: a hook left empty in the new one stops answering even if it was
    // installed before.
    MenuHooks() = hooks;
}

const TRuntimeMenuHooks& RuntimeMenuHooks()
{
    return MenuHooks();
}

void SetMenuCaption(int id, const QString& text)
{
    if (MenuHooks().SetMenuCaption)
        MenuHooks().SetMenuCaption(id, text);
}

QString GetMenuCaption(int id)
{
    return CallMenuHook(MenuHooks().GetMenuCaption, QString(), id);
}

bool IsMenuChecked(int id)
{
    return CallMenuHook(MenuHooks().IsMenuChecked, false, id);
}

bool IsMenuDisabled(int id)
{
    return CallMenuHook(MenuHooks().IsMenuDisabled, false, id);
}

bool IsMenuVisible(int id)
{
    return CallMenuHook(MenuHooks().IsMenuVisible, false, id);
}

bool DisableMenu(int id, bool disable)
{
    return CallMenuHook(MenuHooks().DisableMenu, false, id, disable);
}

bool CheckMenu(int id, bool checked)
{
    return CallMenuHook(MenuHooks().CheckMenu, false, id, checked);
}

bool ShowMenu(int id, bool visible)
{
    return CallMenuHook(MenuHooks().ShowMenu, false, id, visible);
}

void PopupFromDescriptor(IMenuDescriptor& descriptor)
{
    if (MenuHooks().PopupFromDescriptor)
        MenuHooks().PopupFromDescriptor(descriptor);
}

void GetRecentFileByCommand(int commandId, QString& name, QString& folder)
{
    // Cleared first, so that without a hook the caller gets empty texts and not its old values.
    name.clear();
    folder.clear();
    if (MenuHooks().GetRecentFileByCommand)
        MenuHooks().GetRecentFileByCommand(commandId, name, folder);
}

void AddRecentFileAndSave(const QString& fileName)
{
    if (MenuHooks().AddRecentFileAndSave)
        MenuHooks().AddRecentFileAndSave(fileName);
}

int GetRecentFilesMax()
{
    return CallMenuHook(MenuHooks().GetRecentFilesMax, 0);
}

void SetRecentFilesMax(int count)
{
    if (MenuHooks().SetRecentFilesMax)
        MenuHooks().SetRecentFilesMax(count);
}
