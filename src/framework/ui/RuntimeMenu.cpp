/*
 * Loads a menu bar from a component file, installs it in the main window and carries out menu
 * operations by command id. LoadRunTimeMenu builds a TRuntimeMenuForm, moves its bar into the
 * window and indexes the actions by tag; FindMenuItem searches that index for the operations that
 * InstallRuntimeMenuHooks publishes. One process-wide TMenuState holds the form, bar, index and
 * last popup. A swap of bars must first unhook the recent files and clear the index, since both
 * refer to actions of the old bar.
 */
#include "framework/ui/RuntimeMenu.h"

#include "framework/PlatForm.h"
#include "framework/ProtoRoot.h"
#include "framework/RuntimeMenuHooks.h"
#include "framework/TvBasic.h"
#include "framework/ui/LegacyMRUFileList.h"
#include "framework/ui/RuntimeToolbar.h"
#include "framework/ui/WindowManager.h"
#include "framework/ui/WmMainForm.h"
#include "System/Base/ui/UIHelpMethods.h"
#include "platform/ComponentResource.h"
#include "platform/FolderRoles.h"

#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

namespace {

struct TMenuState
{
    // The form the installed bar came from. It owns the popup menus, but not the bar while the
    // window has it.
    std::unique_ptr<TRuntimeMenuForm> Host;
    // Turns null by itself if the bar is deleted elsewhere.
    QPointer<QMenuBar> Installed;
    QString Code;
    // Items with a command id, sorted by it.
    std::vector<QPointer<QAction>> Index;
    // Kept after showing, because QMenu::popup returns before the user has chosen; the next popup
    // replaces it.
    std::unique_ptr<QMenu> Popup;
};

TMenuState& MenuState()
{
    static TMenuState state;
    return state;
}

TWmMainForm* LegacyMenuForm()
{
    TWindowManager* wm = TWindowManager::Current();
    return wm ? qobject_cast<TWmMainForm*>(wm->MainForm()) : nullptr;
}

legacy::TMRUFileList* MainRecentFiles()
{
    TWindowManager* wm = TWindowManager::Current();
    IMainWindowHost* host = wm ? wm->MainWindowHost() : nullptr;
    return host ? host->RecentFiles() : nullptr;
}

const vn::StreamProperty* MenuProperty(const vn::StreamObject& object, const char* name)
{
    return object.FindProperty(QLatin1String(name));
}

// An identifier (a component or handler name) or a text.
QString MenuName(const vn::StreamProperty* property)
{
    if (!property)
        return {};
    return property->Value.Type == vn::ValueType::Ident ? property->Value.Text : property->Value.ToString();
}

bool IsMenuClass(const vn::StreamObject& object, const char* name)
{
    return object.ClassName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A stored shortcut: the key code in the low byte with 0x2000 Shift, 0x4000 Ctrl and 0x8000 Alt.
QKeySequence MenuShortcut(qint64 stored)
{
    // 0x4053 has low byte 0x53, the letter S, and the Ctrl bit, so it gives Ctrl+S; 0x72 is 0x70 +
    // 2 and gives F3. Letters and digits share their codes with Qt. A key outside the cases below
    // yields an empty shortcut.
    const int key = int(stored & 0xFF);
    int qtKey = 0;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        qtKey = key;
    else if (key >= 0x70 && key <= 0x7B)
        qtKey = Qt::Key_F1 + (key - 0x70);
    else if (key == 0x2E)
        qtKey = Qt::Key_Delete;
    if (qtKey == 0)
        return {};
    int modifiers = 0;
    if (stored & 0x2000)
        modifiers |= Qt::SHIFT;
    if (stored & 0x4000)
        modifiers |= Qt::CTRL;
    if (stored & 0x8000)
        modifiers |= Qt::ALT;
    return QKeySequence(qtKey | modifiers);
}

void ApplyMenuItem(QAction& action, const vn::StreamObject& definition)
{
    action.setObjectName(definition.Name);
    // A missing tag counts as 0, which keeps the item out of the command index.
    SetActionTag(&action, int(MenuProperty(definition, "Tag") ? MenuProperty(definition, "Tag")->Value.ToInteger() : 0));
    if (const vn::StreamProperty* shortcut = MenuProperty(definition, "ShortCut"))
        action.setShortcut(MenuShortcut(shortcut->Value.ToInteger()));
    if (const vn::StreamProperty* visible = MenuProperty(definition, "Visible"))
        action.setVisible(visible->Value.ToBoolean());
    if (const vn::StreamProperty* enabled = MenuProperty(definition, "Enabled"))
        action.setEnabled(enabled->Value.ToBoolean());
    if (const vn::StreamProperty* checked = MenuProperty(definition, "Checked")) {
        // Must come first: Qt ignores setChecked on an action that is not checkable.
        action.setCheckable(true);
        action.setChecked(checked->Value.ToBoolean());
    }
    const vn::StreamProperty* click = MenuProperty(definition, "OnClick");
    // ClickMenu is the one handler name that gets connected. The action serves as its own context,
    // so the connection ends with it.
    if (click && MenuName(click).compare(QLatin1String("ClickMenu"), Qt::CaseInsensitive) == 0)
        QObject::connect(&action, &QAction::triggered, &action, [item = &action] { ClickMenu(item); });
}

void AddMenuItems(QWidget& menu, const vn::StreamObject& definition)
{
    for (const vn::StreamObject& child : definition.Children) {
        // Raised out of the whole load; the unique_ptr in FromStream then frees the half-built
        // form with its menus.
        if (!IsMenuClass(child, "TMenuItem"))
            throw vn::EReadError(QStringLiteral("Class %1 not found").arg(child.ClassName));
        const vn::StreamProperty* captionProperty = MenuProperty(child, "Caption");
        const QString caption = captionProperty ? captionProperty->Value.ToString() : QString();
        QAction* action = nullptr;
        if (!child.Children.empty()) {
            auto* sub = new QMenu(caption, &menu);
            AddMenuItems(*sub, child);
            // The submenu's own action stands for the entry, so name, tag and states of the
            // definition are applied to it below like those of a plain item.
            action = sub->menuAction();
        } else {
            action = new QAction(caption, &menu);
            action->setSeparator(caption == QLatin1String("-"));
        }
        menu.addAction(action);
        ApplyMenuItem(*action, child);
    }
}

void ForEachMenuItem(QWidget& menu, const std::function<bool(QAction*)>& visit)
{
    // Visits an item before the entries of its submenu. A false answer ends the current menu level
    // while the levels above go on; both callers in this code answer true.
    for (QAction* action : menu.actions()) {
        if (!visit(action))
            return;
        if (QMenu* sub = action->menu())
            ForEachMenuItem(*sub, visit);
    }
}

QAction* FindMenuItemByName(QWidget& menu, const QString& name)
{
    QAction* found = nullptr;
    ForEachMenuItem(menu, [&](QAction* action) {
        // The first match in menu order wins, and case matters.
        if (!found && action->objectName() == name)
            found = action;
        return true;
    });
    return found;
}

void BuildMenuIndex(QMenuBar& menu)
{
    std::vector<QPointer<QAction>>& index = MenuState().Index;
    index.clear();
    ForEachMenuItem(menu, [&](QAction* action) {
        if (ActionTag(action) != 0)
            index.emplace_back(action);
        return true;
    });
    // FindMenuItem does a binary search and relies on this order. The stable sort keeps items with
    // equal ids in menu order, so the earliest one is found first.
    std::stable_sort(index.begin(), index.end(),
                     [](const QPointer<QAction>& a, const QPointer<QAction>& b) { return ActionTag(a) < ActionTag(b); });
}

} // namespace

// ---- the menu form ----

TRuntimeMenuForm::TRuntimeMenuForm()
{
    setObjectName(QStringLiteral("RuntimeMenuForm"));
}

TRuntimeMenuForm::~TRuntimeMenuForm() = default;

std::unique_ptr<TRuntimeMenuForm> TRuntimeMenuForm::FromStream(const vn::StreamObject& tree)
{
    if (!IsMenuClass(tree, "TRuntimeMenuForm"))
        throw vn::EReadError(QStringLiteral("The menu definition holds a %1, not a TRuntimeMenuForm").arg(tree.ClassName));
    auto form = std::make_unique<TRuntimeMenuForm>();
    const vn::StreamProperty* menuName = MenuProperty(tree, "Menu");
    for (const vn::StreamObject& child : tree.Children) {
        if (IsMenuClass(child, "TMainMenu")) {
            auto* bar = new QMenuBar(form.get());
            bar->setObjectName(child.Name);
            AddMenuItems(*bar, child);
            // The first main menu is the default; one named by the Menu property takes its place,
            // wherever it stands. Bars not chosen stay with the form.
            if (!form->m_menu || (MenuName(menuName) == child.Name))
                form->m_menu = bar;
        } else if (IsMenuClass(child, "TPopupMenu")) {
            // Parented directly to the form, which is how PopupMenus finds it.
            auto* popup = new QMenu(form.get());
            popup->setObjectName(child.Name);
            AddMenuItems(*popup, child);
        } else if (!child.ClassName.startsWith(QLatin1String("TXP"), Qt::CaseInsensitive)) {
            // Menu painters are left out: the system draws the menus.
            throw vn::EReadError(QStringLiteral("Class %1 not found").arg(child.ClassName));
        }
    }
    if (!form->m_menu)
        throw vn::EReadError(QStringLiteral("The menu definition holds no main menu"));
    if (const vn::StreamProperty* windowMenu = MenuProperty(tree, "WindowMenu"))
        form->m_windowMenu = FindMenuItemByName(*form->m_menu, MenuName(windowMenu));
    return form;
}

QMenuBar* TRuntimeMenuForm::TakeMenu()
{
    // Just forgets the bar; its Qt parent changes when the window installs it.
    QMenuBar* menu = m_menu;
    m_menu = nullptr;
    return menu;
}

void TRuntimeMenuForm::GiveMenu(QMenuBar* menu)
{
    if (!menu)
        return;
    menu->hide();
    // The form becomes the parent again and so deletes the bar with itself.
    menu->setParent(this);
    m_menu = menu;
}

QList<QMenu*> TRuntimeMenuForm::PopupMenus() const
{
    // The direct search leaves out submenus, whose parents are other menus.
    return findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
}

// ---- loading ----

void LoadRunTimeMenu(const QString& prefix)
{
    TWmMainForm* main = LegacyMenuForm();
    if (!main)
        return;
    // Two letters pick the file: prefix "ab1" reads ABMENU.MNY. The accelerators further down get
    // the full prefix.
    const QString code = prefix.left(2).toUpper();
    std::unique_ptr<TRuntimeMenuForm> form;
    try {
        // Built completely before anything installed is touched, so a failed read shows the
        // message and leaves the old menu in place.
        form = TRuntimeMenuForm::FromStream(
            vn::ReadComponentResourceFile(vn::ProgramDir() + u'/' + code + QStringLiteral("MENU.MNY")));
    } catch (const Exception& e) {
        TvShowMsgFmt(QStringLiteral("F1200"), 10037, {prefix, e.Message()});
        return;
    }
    TMenuState& state = MenuState();
    // Stores the list and lets go of the old bar's item while that bar still exists.
    DetachRecentFiles();
    state.Index.clear();
    // QMainWindow deletes a menu bar that setMenuBar replaces, so the old one is taken out
    // beforehand.
    auto* previous = qobject_cast<QMenuBar*>(main->TakeMenuBar());
    state.Installed = form->TakeMenu();
    main->setMenuBar(state.Installed);
    main->SetWindowMenu(form->WindowMenu());
    if (state.Host) {
        // The old host gets its menu back first, so no menu is freed while the window shows it.
        state.Host->GiveMenu(previous);
        state.Host.reset();
    } else if (previous) {
        // Without a host no form can take the bar back, so it is deleted once control returns to
        // the event loop.
        previous->deleteLater();
    }
    state.Host = std::move(form);
    state.Code = code;
    // Indexed before the recent files and document entries are filled in. Document entries carry
    // root ids as tags, which would otherwise be mistaken for command ids.
    BuildMenuIndex(*state.Installed);
    AttachRecentFiles();
    for (const char* name : {"SelectRoot", "DeleteRoot"}) {
        QAction* item = FindMenuItemByName(*state.Installed, QLatin1String(name));
        // RefreshRootMenus skips an item without a submenu, so one is added where the definition
        // has none.
        if (item && !item->menu())
            item->setMenu(new QMenu(item->text(), state.Installed));
    }
    RefreshRootMenus();
    if (TWindowManager* wm = TWindowManager::Current())
        wm->LoadAccelerators(prefix);
    SendMessage(main, kMessageRefreshMenuImages, 0, 0);
}

void ReturnMainMenu()
{
    TMenuState& state = MenuState();
    TWmMainForm* main = LegacyMenuForm();
    if (!state.Host || !main)
        return;
    // The form stays in the state and owns the bar again. With Installed cleared, RunTimeMainMenu
    // answers null and lookups by id find nothing, although the index still exists.
    state.Host->GiveMenu(qobject_cast<QMenuBar*>(main->TakeMenuBar()));
    state.Installed = nullptr;
}

QMenuBar* RunTimeMainMenu()
{
    TWmMainForm* main = LegacyMenuForm();
    TMenuState& state = MenuState();
    // Answers the bar just while the window really shows it, so commands by id have no effect on a
    // bar that has been swapped out.
    return main && state.Installed && main->menuWidget() == state.Installed ? state.Installed.data() : nullptr;
}

QString RunTimeMenuCode()
{
    return MenuState().Code;
}

QMenu* LastPopupMenu()
{
    return MenuState().Popup.get();
}

void ClickMenu(QAction* item)
{
    TWindowManager* wm = TWindowManager::Current();
    // The tag is cut to 16 bits: 65537 would arrive as 1.
    if (auto* main = wm ? dynamic_cast<IMessageWindow*>(wm->MainForm()) : nullptr)
        PostMessage(main, kWmCommand, std::uint16_t(ActionTag(item)), 0);
}

QAction* FindMenuItem(int id)
{
    if (!RunTimeMainMenu())
        return nullptr;
    const std::vector<QPointer<QAction>>& index = MenuState().Index;
    // Finds the first entry not below the id: with tags 100, 200, 200, 300 a search for 200 starts
    // at index 1, and the loop ends at 300.
    auto it = std::lower_bound(index.begin(), index.end(), id,
                               [](const QPointer<QAction>& item, int tag) { return ActionTag(item) < tag; });
    for (; it != index.end() && ActionTag(*it) == id; ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

// ---- recent files ----

void AttachRecentFiles()
{
    legacy::TMRUFileList* list = MainRecentFiles();
    QMenuBar* menu = MenuState().Installed;
    if (!list || !menu)
        return;
    list->SetFileMenu(FindMenuItemByName(*menu, QStringLiteral("LastSavedFiles")));
    list->SetMaximum(legacy::TMRUFileList::LoadMaximum());
    list->LoadRecentFiles();
}

void DetachRecentFiles()
{
    if (legacy::TMRUFileList* list = MainRecentFiles()) {
        // A list never read would wipe the stored one.
        if (list->Loaded())
            list->SaveRecentFiles();
        // Leaves the list without a menu item, so it holds none from a bar about to go.
        list->SetFileMenu(nullptr);
    }
}

// ---- document menus ----

void RefreshRootMenus()
{
    QMenuBar* menu = RunTimeMainMenu();
    TProtoPlatForm* application = TProtoPlatForm::Application();
    if (!menu)
        return;
    for (const char* name : {"SelectRoot", "DeleteRoot"}) {
        QAction* item = FindMenuItemByName(*menu, QLatin1String(name));
        QMenu* sub = item ? item->menu() : nullptr;
        if (!sub)
            continue;
        // actions() returns a copy, so removing entries does not disturb the loop.
        for (QAction* old : sub->actions()) {
            // Later: the click being handled may have closed a document.
            sub->removeAction(old);
            old->deleteLater();
        }
        const bool select = qstrcmp(name, "SelectRoot") == 0;
        // Without an application the submenu stays empty and its item is disabled below.
        for (int i = 0; application && i < application->Count(); ++i) {
            TProtoRoot* root = application->RootAt(i);
            QAction* entry = sub->addAction(root->Name());
            const int id = root->RootId();
            SetActionTag(entry, id);
            entry->setCheckable(true);
            entry->setChecked(root == application->CurrentRoot());
            // Captures the id rather than the root pointer, because the document may be gone when
            // the entry is clicked; the application is looked up afresh for the same reason.
            QObject::connect(entry, &QAction::triggered, entry, [select, id] {
                if (TProtoPlatForm* app = TProtoPlatForm::Application())
                    select ? app->ActivateRoot(id) : app->CloseRoot(id);
            });
        }
        // This function runs repeatedly on the same submenu; without the disconnect another
        // handler would pile up with every refresh.
        QObject::disconnect(sub, &QMenu::aboutToShow, nullptr, nullptr);
        QObject::connect(sub, &QMenu::aboutToShow, sub, [sub] {
            TProtoPlatForm* app = TProtoPlatForm::Application();
            TProtoRoot* current = app ? app->CurrentRoot() : nullptr;
            // Marks are set again at each opening, since a click toggles the mark of a checkable
            // entry and the current document can change without a refresh.
            for (QAction* entry : sub->actions())
                entry->setChecked(current && ActionTag(entry) == current->RootId());
        });
        item->setEnabled(!sub->actions().isEmpty());
    }
}

// ---- operations by command id ----

namespace {

bool IsTopLevel(QAction* item)
{
    QMenuBar* menu = RunTimeMainMenu();
    return menu && menu->actions().contains(item);
}

bool DisableItem(int id, bool disable)
{
    QAction* item = FindMenuItem(id);
    if (item) {
        // Raises for a menu bar entry whichever way the flag goes, and before the toolbar is
        // reached.
        if (IsTopLevel(item))
            throw Exception(QStringLiteral("Not allowed to disable Main menubar-items"));
        item->setEnabled(!disable);
    }
    EnableToolbarButton(id, disable);
    return item != nullptr;
}

bool CheckItem(int id, bool checked)
{
    QAction* item = FindMenuItem(id);
    if (item) {
        item->setCheckable(true);
        item->setChecked(checked);
    }
    // The button is updated even when no menu item has the id; the result speaks for the menu item
    // alone.
    SetToolbarButtonDown(id, checked);
    return item != nullptr;
}

bool ShowItem(int id, bool visible)
{
    QAction* item = FindMenuItem(id);
    if (item)
        item->setVisible(visible);
    return item != nullptr;
}

void AddDescribedItem(QMenu& popup, IMenuDescriptor& descriptor, int flags, const QString& caption, int id)
{
    if (flags & kMenuItemSeparator) {
        popup.addSeparator();
        return;
    }
    QAction* action = popup.addAction(TUIHelpMethods::TildeToAmpersand(caption));
    SetActionTag(action, id);
    action->setCheckable(true);
    // With this option the entry copies the state of the main menu item of the same id; without
    // it, or with id 0, the descriptor's flags decide.
    if ((descriptor.Options() & kMenuOptionMenuStates) && id != 0) {
        action->setEnabled(!IsMenuDisabled(id));
        action->setChecked(IsMenuChecked(id));
    } else {
        action->setEnabled(!(flags & kMenuItemDisabled));
        action->setChecked(flags & kMenuItemChecked);
    }
    // Holds the descriptor by reference, so it must stay alive as long as the popup can be
    // clicked.
    QObject::connect(action, &QAction::triggered, action, [&descriptor, id] { descriptor.Click(id); });
}

QPoint PopupPosition(const QMenu& popup, std::uint16_t options)
{
    QPoint at = QCursor::pos();
    TWindowManager* wm = TWindowManager::Current();
    if ((options & kMenuOptionMainWindowCentre) && wm && wm->MainForm())
        at = wm->MainForm()->mapToGlobal(wm->MainForm()->rect().center());
    // The popup is not shown yet, so its width comes from the size hint. With x 500 and width 120,
    // right alignment gives 380 and centring 440; right wins when both options are set.
    const int width = popup.sizeHint().width();
    if (options & kMenuOptionRight)
        at.rx() -= width;
    else if (options & kMenuOptionCentre)
        at.rx() -= width / 2;
    return at;
}

void PopupMenuFromDescriptor(IMenuDescriptor& descriptor)
{
    // A descriptor that never marks its last item stops here.
    constexpr int kMaxItems = 1000;
    TMenuState& state = MenuState();
    // Destroys the previous popup, so a single one exists at a time.
    state.Popup = std::make_unique<QMenu>();
    state.Popup->setObjectName(QStringLiteral("DescriptorPopup"));
    for (int index = 0; index < kMaxItems; ++index) {
        int flags = 0;
        int id = 0;
        QString caption;
        descriptor.Enumerate(index, flags, caption, id);
        if (!(flags & kMenuItemSkip))
            AddDescribedItem(*state.Popup, descriptor, flags, caption, id);
        // Tested outside the skip check, because a skipped item may also be the last one.
        if (flags & kMenuItemLast)
            break;
    }
    state.Popup->popup(PopupPosition(*state.Popup, descriptor.Options()));
}

void RecentFileByCommand(int commandId, QString& name, QString& folder)
{
    legacy::TMRUFileList* list = MainRecentFiles();
    const int position = commandId - kCommandFirstRecentFile;
    // For a position outside the list both texts stay as the caller passed them.
    if (!list || position < 0 || position >= list->Files().size())
        return;
    const QString path = list->Files()[position];
    // For "/docs/a.txt" the slash is at 5, giving name "a.txt" and folder "/docs/". Without a
    // slash the result is -1, so the whole path is the name and the folder is empty.
    const int slash = int(path.lastIndexOf(u'/'));
    name = path.mid(slash + 1).left(255);
    folder = path.left(slash + 1).left(255);
}

void AddRecentFileSaved(const QString& fileName)
{
    if (legacy::TMRUFileList* list = MainRecentFiles()) {
        // The files stored before stay in the list, also when the settings came after the menu.
        if (!list->Loaded())
            list->LoadRecentFiles();
        list->AddRecentFile(fileName);
        // Must precede the reload below, which reads the names back from the settings.
        list->SaveRecentFiles();
    }
    // The recent-file actions and the start page read the process-wide list.
    if (MRUFileListExists())
        GetMRUFileList().LoadFromSettings();
}

} // namespace

void InstallRuntimeMenuHooks()
{
    TRuntimeMenuHooks hooks;
    hooks.SetMenuCaption = [](int id, const QString& text) {
        if (QAction* item = FindMenuItem(id))
            item->setText(text);
    };
    hooks.GetMenuCaption = [](int id) {
        QAction* item = FindMenuItem(id);
        return item ? item->text() : QString();
    };
    hooks.IsMenuChecked = [](int id) {
        QAction* item = FindMenuItem(id);
        return item && item->isChecked();
    };
    hooks.IsMenuDisabled = [](int id) {
        QAction* item = FindMenuItem(id);
        // A hidden item is not reported as disabled, and neither is an unknown id.
        return item && item->isVisible() && !item->isEnabled();
    };
    hooks.IsMenuVisible = [](int id) {
        QAction* item = FindMenuItem(id);
        return item && item->isVisible();
    };
    hooks.DisableMenu = DisableItem;
    hooks.CheckMenu = CheckItem;
    hooks.ShowMenu = ShowItem;
    hooks.LoadMenu = LoadRunTimeMenu;
    hooks.PopupFromDescriptor = PopupMenuFromDescriptor;
    hooks.GetRecentFileByCommand = RecentFileByCommand;
    hooks.AddRecentFileAndSave = AddRecentFileSaved;
    hooks.GetRecentFilesMax = [] {
        legacy::TMRUFileList* list = MainRecentFiles();
        return list ? list->Maximum() : 0;
    };
    hooks.SetRecentFilesMax = [](int count) {
        if (legacy::TMRUFileList* list = MainRecentFiles()) {
            list->SetMaximum(count);
            list->SaveRecentFiles();
        }
    };
    SetRuntimeMenuHooks(hooks);
}

void FreeRuntimeMenus()
{
    // The bar goes back to its form first, so that resetting the host frees both together and the
    // window is not left showing it.
    ReturnMainMenu();
    TMenuState& state = MenuState();
    state.Popup.reset();
    state.Index.clear();
    state.Host.reset();
    state.Installed = nullptr;
    state.Code.clear();
}

#include "moc_RuntimeMenu.cpp"
