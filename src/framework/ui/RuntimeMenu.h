#pragma once

#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <memory>

class QAction;
class QMenu;
namespace vn {
struct StreamObject;
}

// The form a menu definition is read into: it holds the main menu while the main window does not
// show it, and names the item whose sub-menu lists the windows.
class TRuntimeMenuForm : public QWidget
{
    Q_OBJECT
public:
    TRuntimeMenuForm();
    ~TRuntimeMenuForm() override;
    // The main menu, pop-up menus and items of the definition; EReadError for another root class
    // or an unknown component.
    static std::unique_ptr<TRuntimeMenuForm> FromStream(const vn::StreamObject& tree);

    // The main menu while this form holds it.
    QMenuBar* Menu() const { return m_menu; }
    // Hands the main menu over; the form no longer holds it.
    QMenuBar* TakeMenu();
    // Takes a menu (back) into the form's keeping.
    void GiveMenu(QMenuBar* menu);
    QAction* WindowMenu() const { return m_windowMenu; }
    QList<QMenu*> PopupMenus() const;

private:
    QPointer<QMenuBar> m_menu;
    QPointer<QAction> m_windowMenu;
};

// Reads the menu of the prefix's first two characters + "MENU.MNY" in the program folder into a
// new menu form and makes its main menu the legacy main window's menu; the previous host form gets
// its menu back and is freed with it. Then the command index is rebuilt, the recent files are
// attached to "LastSavedFiles" and the document menus "SelectRoot" and "DeleteRoot" are filled. A
// missing or damaged file shows message 10037 and keeps the menu in place. Nothing happens when
// the main window is not the legacy main window.
void LoadRunTimeMenu(const QString& prefix);
// Hands the main window's menu back to its host form (the message loop has ended).
void ReturnMainMenu();
// Lists the open documents under "SelectRoot" and "DeleteRoot", the current one checked.
void RefreshRootMenus();
// The recent-files list of the main window goes into the menu item "LastSavedFiles", with the
// maximum and the files read again; detaching saves the list first.
void AttachRecentFiles();
void DetachRecentFiles();
// The menu items' click: window command with the item's tag to the main window.
void ClickMenu(QAction* item);
// The main menu the operations work on: the legacy main window's run-time menu; nullptr when the
// main window is another one or shows no run-time menu.
QMenuBar* RunTimeMainMenu();
// The menu item with the command id, first in the index; nullptr when none.
QAction* FindMenuItem(int id);
// The pop-up menu built last from a descriptor; nullptr when none.
QMenu* LastPopupMenu();
// The menu code of the loaded menu file (its first two characters).
QString RunTimeMenuCode();
// Installs the menu operations in the framework's hook table.
void InstallRuntimeMenuHooks();
// Returns the menu to its host and frees the host, the pop-up menu and the index.
void FreeRuntimeMenus();
