/*
 * Tests the menu and tool bar that are built at run time from definition files, inside a real
 * application and main window. Each test first gets new settings, both definition files and one
 * bitmap in the program folder; creating the application then loads them, so the files have to be
 * written before it. Clicks are checked at the far end, as 273 and the command id in the
 * application's command chain. The settings and the recent files list are process-wide and are
 * freed after each test.
 */
#include "WindowTestSupport.h"
#include "common/TestSupport.h"
#include "common/TvMessageLog.h"
#include "framework/RuntimeMenuHooks.h"
#include "framework/ui/FrameworkUiLibrary.h"
#include "framework/ui/LegacyMRUFileList.h"
#include "framework/ui/RuntimeMenu.h"
#include "framework/ui/RuntimeToolbar.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/MRUFileList.h"
#include "platform/ComponentResource.h"
#include "platform/FolderRoles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

using wintest::WinTestApp;

// The fixture's definition as the resource file the program reads.
QByteArray Resource(const QString& fixture)
{
    // Goes by way of a component tree: the text form is read, then written as a binary resource
    // named after the class of its root.
    const vn::StreamObject tree = vn::ReadComponentText(vntest::FixtureText(QStringLiteral("runtime/") + fixture));
    return vn::WriteComponentResource(tree.ClassName, tree);
}

void WriteProgramFile(const QString& name, const QByteArray& bytes)
{
    // WriteOnly also truncates, so a shorter damaged file keeps no tail of the good one. A failed
    // open marks the test as failed but returns only from this helper; the caller goes on.
    QFile file(vn::ProgramDir() + u'/' + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString TouchMenuFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

QStringList Captions(const QMenu& menu)
{
    // One text per action in menu order, with a dash for a separator. The marks come in a fixed
    // order, so an item both checked and disabled would read "Merk [x] (off)".
    QStringList captions;
    for (QAction* action : menu.actions()) {
        QString caption = action->isSeparator() ? QStringLiteral("-") : action->text();
        if (action->isCheckable() && action->isChecked())
            caption += QStringLiteral(" [x]");
        if (!action->isEnabled())
            caption += QStringLiteral(" (off)");
        captions << caption;
    }
    return captions;
}

QMenu* SubMenu(const char* name)
{
    // Searches the actions at every depth below the menu bar, which must exist. The result is null
    // when no action has the name, and also when the one found opens no submenu.
    QMenuBar* menu = RunTimeMainMenu();
    for (QAction* action : menu->findChildren<QAction*>()) {
        if (action->objectName() == QLatin1String(name))
            return action->menu();
    }
    return nullptr;
}

// The owners a widget was moved to, by object name ("none" for no owner).
class ParentLog : public QObject
{
public:
    QStringList owners;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends ParentChange after the new parent is set, so parent() already gives the new
        // owner. Returning false lets the widget handle the event as usual.
        if (event->type() == QEvent::ParentChange)
            owners << (watched->parent() ? watched->parent()->objectName() : QStringLiteral("none"));
        return false;
    }
};

// Items given by a table; remembers the ids clicked.
class Descriptor : public IMenuDescriptor
{
public:
    struct Item
    {
        int flags;
        QString caption;
        int id;
    };
    QList<Item> items;
    std::uint16_t options = 0;
    QList<int> clicked;

    void Enumerate(int index, int& flags, QString& caption, int& id) override
    {
        // The index must lie within the table: at() does not accept one past the end. The reader
        // has to stop at the item whose flags end the list.
        const Item& item = items.at(index);
        flags = item.flags;
        caption = item.caption;
        id = item.id;
    }
    void Click(int id) override { clicked << id; }
    std::uint16_t Options() const override { return options; }
};

} // namespace

class TstRuntimeMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { RegisterFrameworkUi(); }
    void init()
    {
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        // Written anew for each test because the tests with damaged definitions overwrite or
        // remove these files.
        WriteProgramFile(QStringLiteral("VNMENU.MNY"), Resource(QStringLiteral("menu.txt")));
        WriteProgramFile(QStringLiteral("VNTOOL.TOL"), Resource(QStringLiteral("toolbar.txt")));
        QDir(vn::ProgramDir()).mkpath(QStringLiteral("bitmaps"));
        QImage bitmap(24, 24, QImage::Format_RGB32);
        bitmap.fill(Qt::darkBlue);
        // The file name is the bitmap id: the button for command 5101 asks for 41 and gets this
        // picture.
        QVERIFY(bitmap.save(vn::ProgramDir() + QStringLiteral("/bitmaps/41.png")));
    }
    void cleanup()
    {
        // The application is a local of the test function, so it is already gone when these two
        // are freed.
        FreeMRUFileList();
        TZOLSettings::FreeInstance();
    }

    void menuFromTheDefinition()
    {
        auto app = TProtoPlatForm::Create<WinTestApp>();
        QVERIFY(RunTimeMainMenu());
        QCOMPARE(app->MainForm().menuWidget(), RunTimeMainMenu());
        QCOMPARE(RunTimeMenuCode(), QStringLiteral("VN"));
        QCOMPARE(GetMenuCaption(5101), QString::fromUtf8("&Åpne..."));
        QCOMPARE(FindMenuItem(5101)->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QVERIFY(IsMenuChecked(5103));
        QVERIFY(IsMenuVisible(5121));
        // 4711 belongs to no item. Reading its caption gives an empty text, and ShowMenu returns
        // false for it.
        QVERIFY(GetMenuCaption(4711).isEmpty());
        QCOMPARE(app->MainForm().WindowMenu()->objectName(), QStringLiteral("Window1"));

        SetMenuCaption(5102, QStringLiteral("Lagre nå"));
        QCOMPARE(GetMenuCaption(5102), QStringLiteral("Lagre nå"));
        QVERIFY(ShowMenu(5121, false));
        QVERIFY(!IsMenuVisible(5121));
        QVERIFY(!ShowMenu(4711, false));

        // A click reaches the application's command chain as a window command.
        FindMenuItem(5101)->trigger();
        // Runs waiting events first, so a command delivered after the click is counted too.
        QCoreApplication::processEvents();
        QCOMPARE(app->Count(QStringLiteral("273:5101")), 1);
    }

    void disablingFollowsTheToolBar()
    {
        auto app = TProtoPlatForm::Create<WinTestApp>();
        // An item of the menu bar itself cannot be disabled; the call raises an error instead of
        // returning false.
        QCOMPARE(vntest::RaisedText([] { DisableMenu(100, true); }),
                 QStringLiteral("Not allowed to disable Main menubar-items"));
        // The flag is true for off. One call changes the menu item and the tool bar button of the
        // same id, which have to stay in step.
        QVERIFY(DisableMenu(5101, true));
        QVERIFY(IsMenuDisabled(5101));
        QVERIFY(!FindToolbarButton(5101)->isEnabled());
        QVERIFY(DisableMenu(5101, false));
        QVERIFY(FindToolbarButton(5101)->isEnabled());

        QVERIFY(CheckMenu(5102, true));
        QVERIFY(FindToolbarButton(5102)->isChecked());
        // The group index equals the button's own command id, so it shares no group with a button
        // of another id.
        QCOMPARE(FindToolbarButton(5102)->property("GroupIndex").toInt(), 5102);
        QVERIFY(!FindToolbarButton(0));
    }

    void toolBarFromTheDefinition()
    {
        auto app = TProtoPlatForm::Create<WinTestApp>();
        TRunTimeToolbar* toolbar = CurrentRunTimeToolbar();
        QVERIFY(toolbar);
        QCOMPARE(toolbar->parentWidget(), app->MainForm().ToolbarPanel());
        TToolbarButton* open = FindToolbarButton(5101);
        QCOMPARE(open->BitmapId(), 41);
        QVERIFY(!open->icon().isNull());
        QVERIFY(open->text().isEmpty());
        // Without a bitmap the hint shows as text.
        QCOMPARE(FindToolbarButton(5102)->text(), QStringLiteral("Lagre"));
        QCOMPARE(FindToolbarButton(5102)->size(), QSize(60, 24));

        // Square buttons count for the menu images; the wide one does not.
        QCOMPARE(FindMenuItem(5101)->property("ImageIndex").toInt(), 0);
        QCOMPARE(FindMenuItem(5103)->property("ImageIndex").toInt(), 1);
        QCOMPARE(FindMenuItem(5102)->property("ImageIndex").toInt(), -1);
        QVERIFY(!FindMenuItem(5101)->icon().isNull());

        FindToolbarButton(5103)->click();
        QCoreApplication::processEvents();
        QCOMPARE(app->Count(QStringLiteral("273:5103")), 1);
    }

    void secondMenuFileReturnsTheFirstMenu()
    {
        auto app = TProtoPlatForm::Create<WinTestApp>();
        // QPointer becomes null when the menu bar is deleted, which is how the test sees that
        // loading again frees the old one.
        QPointer<QMenuBar> first = RunTimeMainMenu();
        ParentLog parents;
        first->installEventFilter(&parents);
        LoadRunTimeMenu(QStringLiteral("VN"));
        QVERIFY(!first);
        // Out of the window, back to its host form, and freed with it.
        QCOMPARE(parents.owners, (QStringList{"none", "RuntimeMenuForm"}));
        QVERIFY(RunTimeMainMenu());
        QCOMPARE(app->MainForm().menuWidget(), RunTimeMainMenu());
        QCOMPARE(GetMenuCaption(5102), QStringLiteral("&Lagre"));

        // Unlike a reload, this leaves the window without a menu. Looking up a caption then gives
        // an empty text instead of failing.
        ReturnMainMenu();
        QVERIFY(!app->MainForm().menuWidget());
        QVERIFY(!RunTimeMainMenu());
        QVERIFY(GetMenuCaption(5102).isEmpty());
    }

    void damagedDefinitionKeepsTheMenu_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = Resource(QStringLiteral("menu.txt"));
        QByteArray otherFlags = good;
        // The search starts at 3 to get past the leading type mark, which contains a zero itself.
        // The zero found then ends the resource name, and the byte after it is the first of the
        // flags.
        otherFlags[good.indexOf('\0', 3) + 1] = 0x10;
        // An empty array stands for no file at all: the test removes the file instead of writing
        // it.
        QTest::newRow("missing") << QByteArray();
        // TPF0 opens the component stream, so cutting there drops the resource header in front of
        // it.
        QTest::newRow("stream without header") << good.mid(good.indexOf("TPF0"));
        QTest::newRow("other flags") << otherFlags;
        QTest::newRow("cut off") << good.left(good.size() - 10);
        // Well formed, but its root is a tool bar: the load has to check what it read, not only
        // that it could be read.
        QTest::newRow("tool bar in the menu file") << Resource(QStringLiteral("toolbar.txt"));
    }
    void damagedDefinitionKeepsTheMenu()
    {
        QFETCH(QByteArray, bytes);
        // Starts from the good file written by init; only the load further down meets the damaged
        // one.
        auto app = TProtoPlatForm::Create<WinTestApp>();
        QMenuBar* menu = RunTimeMainMenu();
        if (bytes.isEmpty())
            QFile::remove(vn::ProgramDir() + QStringLiteral("/VNMENU.MNY"));
        else
            WriteProgramFile(QStringLiteral("VNMENU.MNY"), bytes);
        vntest::TvMessageLog messages;
        LoadRunTimeMenu(QStringLiteral("VN"));
        // Each kind of damage ends in the same single message. The definition has to be read in
        // full before the current menu is given up, or the pointer and captions checked next would
        // be lost.
        QCOMPARE(messages.entries, QStringList{"F1200 10037"});
        QCOMPARE(RunTimeMainMenu(), menu);
        QVERIFY(!GetMenuCaption(5101).isEmpty());
    }

    void damagedToolBarKeepsTheToolBar()
    {
        auto app = TProtoPlatForm::Create<WinTestApp>();
        TRunTimeToolbar* toolbar = CurrentRunTimeToolbar();
        WriteProgramFile(QStringLiteral("VNTOOL.TOL"), Resource(QStringLiteral("menu.txt")));
        vntest::TvMessageLog messages;
        // The menu definition is readable but of the wrong kind. The load returns false, and the
        // current tool bar stays the same object.
        QVERIFY(!LoadRunTimeToolbar(QStringLiteral("VN")));
        QCOMPARE(messages.entries, QStringList{"F1200 10037"});
        QCOMPARE(CurrentRunTimeToolbar(), toolbar);
    }

    void rootMenusListTheDocuments()
    {
        auto app = TProtoPlatForm::Create<WinTestApp>();
        // No root is open yet, so there is nothing to list and the entry is disabled.
        QVERIFY(!SubMenu("SelectRoot")->menuAction()->isEnabled());
        TProtoRoot* first = app->OpenNewRoot();
        TProtoRoot* second = app->OpenNewRoot();
        app->SetCurrentRoot(second->RootId());
        // Fills both menus from the open roots and checks the current one, here the second; call
        // it after the roots have changed and before reading the menus.
        RefreshRootMenus();
        // Root names are "Root" and a number no other running copy holds.
        QVERIFY(first->Name().startsWith(QStringLiteral("Root")));
        const QStringList both{first->Name(), second->Name() + QStringLiteral(" [x]")};
        QCOMPARE(Captions(*SubMenu("SelectRoot")), both);
        QCOMPARE(Captions(*SubMenu("DeleteRoot")), both);
        QVERIFY(SubMenu("SelectRoot")->menuAction()->isEnabled());

        // Taken before the trigger, since deleting the root leaves first pointing at an object
        // that must not be read.
        const auto firstId = first->RootId();
        SubMenu("DeleteRoot")->actions().at(0)->trigger();
        QVERIFY(!app->HasRoot(firstId));
        RefreshRootMenus();
        QCOMPARE(Captions(*SubMenu("SelectRoot")), QStringList{second->Name() + QStringLiteral(" [x]")});
    }

    void popupFromDescriptor_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("item flags") << 0 << QStringList{"&Kopier", "-", "Lim inn (off)", "Merk [x]"};
        QTest::newRow("states of the menu") << 0x100 << QStringList{"&Kopier [x]", "-", "Lim inn", "Merk"};
    }
    void popupFromDescriptor()
    {
        QFETCH(int, options);
        QFETCH(QStringList, captions);
        auto app = TProtoPlatForm::Create<WinTestApp>();
        // These states are the reverse of the item flags below: 5101 is enabled but flagged off,
        // 5103 is checked but has flags 0, and 5102 is unchecked but flagged checked. That tells
        // the rows apart: with option 0x100 the states come from the menu items of the same ids,
        // without it from the flags.
        DisableMenu(5101, false);
        CheckMenu(5103, true);
        CheckMenu(5102, false);
        Descriptor descriptor;
        descriptor.options = std::uint16_t(options);
        // Flag 2 makes a separator, 1 a disabled item and 8 leaves the item out. The fifth item,
        // 64 | 16, is shown checked and ends the list, so the sixth never appears. The tildes
        // become an ampersand: ~Kopier~ is shown as &Kopier.
        descriptor.items = {{0, QStringLiteral("~Kopier~"), 5103},
                            {2, QString(), 0},
                            {1, QStringLiteral("Lim inn"), 5101},
                            {8, QStringLiteral("Skjult"), 7},
                            {64 | 16, QStringLiteral("Merk"), 5102},
                            {0, QStringLiteral("etter siste"), 9}};
        PopupFromDescriptor(descriptor);
        QMenu* popup = LastPopupMenu();
        QVERIFY(popup);
        QCOMPARE(Captions(*popup), captions);
        // The click comes back through the descriptor's Click with the id 5103, so the descriptor
        // must still exist while the popup can be used.
        popup->actions().at(0)->trigger();
        QCOMPARE(descriptor.clicked, QList<int>{5103});
        popup->hide();
    }

    void recentFilesOfTheMainWindow()
    {
        QTemporaryDir dir;
        const QString a = TouchMenuFile(dir.filePath(QStringLiteral("A&B.vtr")));
        const QString b = TouchMenuFile(dir.filePath(QStringLiteral("b.vtr")));
        const QString c = TouchMenuFile(dir.filePath(QStringLiteral("c.vtr")));
        auto app = TProtoPlatForm::Create<WinTestApp>();
        InitMRUFileList();
        legacy::TMRUFileList* list = app->MainForm().RecentFiles();
        QVERIFY(list);
        QVERIFY(list->FileMenu());
        for (const QString& file : {a, b, c})
            AddRecentFileAndSave(file);
        // A file added goes to the top, so a, b, c are listed in reverse.
        QCOMPARE(list->Files(), (QStringList{c, b, a}));
        // Added again in third place: to the top, not twice.
        AddRecentFileAndSave(a);
        QCOMPARE(list->Files(), (QStringList{a, c, b}));
        // The process-wide list read the names in the order the main window's list keeps them.
        QCOMPARE(GetMRUFileList().Files(), (QStringList{a, c, b}));

        QMenu* fileMenu = SubMenu("File1");
        const QStringList captions = Captions(*fileMenu);
        // The files follow five other entries, hence mid(5, 3). A digit gives each its shortcut
        // letter; the & in A&B would mark a second one, so the caption shows _ instead while the
        // stored path keeps it.
        QCOMPARE(captions.mid(5, 3), (QStringList{"&1 A_B.vtr", "&2 c.vtr", "&3 b.vtr"}));

        QString name, folder;
        // Commands from 9991 on stand for places in the list: 9991 is the first file, and 9994 is
        // a fourth that does not exist, so both texts come back empty. The folder keeps its
        // closing separator, since folder and name joined give the full path.
        GetRecentFileByCommand(9991, name, folder);
        QCOMPARE(folder + name, a);
        GetRecentFileByCommand(9994, name, folder);
        QVERIFY(name.isEmpty() && folder.isEmpty());

        // Index 6 is the second file, after five other entries and the first file, so its command
        // is 9992.
        fileMenu->actions().at(6)->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(app->Count(QStringLiteral("273:9992")), 1);

        // The maximum stops at 9, so asking for 12 gives 9.
        SetRecentFilesMax(12);
        QCOMPARE(GetRecentFilesMax(), 9);
        // Lowering it to 2 drops b, the last of the three, at once and also stores the new maximum
        // for the next start.
        SetRecentFilesMax(2);
        QCOMPARE(list->Files(), (QStringList{a, c}));
        QCOMPARE(legacy::TMRUFileList::LoadMaximum(), 2);
    }

    void storedListSurvivesTheStart()
    {
        QTemporaryDir dir;
        const QString kept = TouchMenuFile(dir.filePath(QStringLiteral("kept.vtr")));
        // Written before the application exists, as its main window's list is filled from the
        // settings at the start. The file named by F1 is never created.
        TZOLSettings::GetInstance().WriteString(QStringLiteral("Last files2"), QStringLiteral("F0"), false, kept);
        TZOLSettings::GetInstance().WriteString(QStringLiteral("Last files2"), QStringLiteral("F1"), false,
                                                dir.filePath(QStringLiteral("gone.vtr")));
        auto app = TProtoPlatForm::Create<WinTestApp>();
        const QString added = TouchMenuFile(dir.filePath(QStringLiteral("new.vtr")));
        AddRecentFileAndSave(added);
        QStringList names;
        TZOLSettings::GetInstance().ReadSection(QStringLiteral("Last files2"), names, false);
        // The missing file is dropped, so new.vtr and kept.vtr fill two places; had gone.vtr
        // stayed, there would be an F2 as well.
        QCOMPARE(names, (QStringList{"F0", "F1"}));
        QCOMPARE(app->MainForm().RecentFiles()->Files(), (QStringList{added, kept}));
    }
};

VN_TEST_CLASS(TstRuntimeMenu);
#include "tst_RuntimeMenu.moc"
