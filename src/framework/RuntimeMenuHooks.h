#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// Items of a pop-up menu described by a document: the menu asks for item after item until one
// carries the "last" flag, and calls Click with the chosen item's id.
class IMenuDescriptor
{
public:
    virtual ~IMenuDescriptor() = default;
    // Item flags: 1 disabled, 2 separator, 8 skip, 16 last item, 32 new column, 64 checked.
    virtual void Enumerate(int index, int& itemFlags, QString& caption, int& id) = 0;
    virtual void Click(int id) = 0;
    // Options: 1 centre of the main window (else the mouse), 4 centred, 8 right-aligned, 0x100
    // enabled and checked states from the main menu's items of the same id.
    virtual std::uint16_t Options() const = 0;
};

constexpr int kMenuItemDisabled = 1;
constexpr int kMenuItemSeparator = 2;
constexpr int kMenuItemSkip = 8;
constexpr int kMenuItemLast = 16;
constexpr int kMenuItemNewColumn = 32;
constexpr int kMenuItemChecked = 64;
constexpr std::uint16_t kMenuOptionMainWindowCentre = 1;
constexpr std::uint16_t kMenuOptionCentre = 4;
constexpr std::uint16_t kMenuOptionRight = 8;
constexpr std::uint16_t kMenuOptionMenuStates = 0x100;

// The first recent-file command: 9991 opens the most recent file, up to 9999.
constexpr std::uint16_t kCommandFirstRecentFile = 9991;
constexpr std::uint16_t kCommandLastRecentFile = 9999;

// The operations of the main window's run-time menus by command id, for code below the windows.
// The windows install them at start-up; until then, and while the main window carries no run-time
// menu, everything answers "not found" (false, empty).
struct TRuntimeMenuHooks
{
    std::function<void(int id, const QString& text)> SetMenuCaption;
    std::function<QString(int id)> GetMenuCaption;
    std::function<bool(int id)> IsMenuChecked;
    std::function<bool(int id)> IsMenuDisabled;
    std::function<bool(int id)> IsMenuVisible;
    std::function<bool(int id, bool disable)> DisableMenu;
    std::function<bool(int id, bool checked)> CheckMenu;
    std::function<bool(int id, bool visible)> ShowMenu;
    std::function<void(const QString& prefix)> LoadMenu;
    std::function<void(IMenuDescriptor& descriptor)> PopupFromDescriptor;
    std::function<void(int commandId, QString& name, QString& folder)> GetRecentFileByCommand;
    std::function<void(const QString& fileName)> AddRecentFileAndSave;
    std::function<int()> GetRecentFilesMax;
    std::function<void(int count)> SetRecentFilesMax;
};
void SetRuntimeMenuHooks(const TRuntimeMenuHooks& hooks);
const TRuntimeMenuHooks& RuntimeMenuHooks();

// Calls through the hooks, answering "not found" where none is installed.
void SetMenuCaption(int id, const QString& text);
QString GetMenuCaption(int id);
bool IsMenuChecked(int id);
bool IsMenuDisabled(int id);
bool IsMenuVisible(int id);
bool DisableMenu(int id, bool disable);
bool CheckMenu(int id, bool checked);
bool ShowMenu(int id, bool visible);
void PopupFromDescriptor(IMenuDescriptor& descriptor);
void GetRecentFileByCommand(int commandId, QString& name, QString& folder);
void AddRecentFileAndSave(const QString& fileName);
int GetRecentFilesMax();
void SetRecentFilesMax(int count);
