/*
 * Tests of the recent files list: which stored paths survive loading, how they are shortened and
 * captioned for actions and menus, and how the maximum number is kept. StoreFiles writes paths
 * straight into the global TZOLSettings, and a TMRUFileList picks them up in LoadFromSettings.
 * Most paths lead to real files in a temporary directory, since both loading and showing depend on
 * what is on disk. The settings are set up anew before each test and freed after it, so no test
 * sees the entries of another.
 */
#include "common/TestSupport.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/storage/StorageManager.h"
#include "System/Base/storage/StorageMetaData.h"
#include "System/Base/ui/MRUFileList.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Has to be the section that LoadFromSettings reads by default. The maximum is kept in another
// section, "Last files".
const QString kSection = QStringLiteral("Last files2");

TZOLSettings& FreshSettings()
{
    TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    return TZOLSettings::GetInstance();
}

// A document container with the metadata; "Bureau" = "1" when bureau.
QString WriteDocument(const QString& path, bool bureau = false)
{
    TStorageMetaData metaData;
    if (bureau)
        metaData.SetMetaData(QStringLiteral("Bureau"), QStringLiteral("1"));
    // Some tests use nested folders such as regnskap/konsern/2021, which have to exist before the
    // container can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    SaveStorage({}, metaData, path, nullptr, nullptr);
    return path;
}

// Makes a file that exists but is no document container. QFile closes itself on leaving the
// function, so the content is on disk when the path is returned.
QString WriteText(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("no document");
    return path;
}

void StoreFiles(const QStringList& files)
{
    TZOLSettings& settings = TZOLSettings::GetInstance();
    // Clears the section first, or a shorter list would leave old keys behind: storing two files
    // after three would keep F2. Keys count from 0, so the first file is F0.
    settings.EraseSection(kSection, false);
    for (int i = 0; i < files.size(); ++i)
        settings.WriteString(kSection, QStringLiteral("F%1").arg(i), false, files[i]);
}

} // namespace

class TstMRUFileList : public QObject
{
    Q_OBJECT
private slots:
    void init() { FreshSettings(); }
    void cleanup()
    {
        // The shared list goes first, while the settings still exist.
        FreeMRUFileList();
        TZOLSettings::FreeInstance();
    }

    // Values from 0 to 9 are kept, and 0 is a valid maximum. Anything outside becomes 9, also a
    // negative value: -1 gives 9, not 0.
    void maximumFromSettings_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("maximum");
        QTest::newRow("in range") << 4 << 4;
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("too many") << 12 << 9;
        QTest::newRow("negative") << -1 << 9;
    }
    void maximumFromSettings()
    {
        QFETCH(int, stored);
        QFETCH(int, maximum);
        // The setting is written before the list is made, because the constructor reads it.
        TZOLSettings::GetInstance().WriteInteger(QStringLiteral("Last files"), QStringLiteral("MaxFilesCount"), false,
                                                 stored);
        QCOMPARE(TMRUFileList().Maximum(), maximum);
    }

    void loadKeepsExistingFilesInOrder()
    {
        QTemporaryDir dir;
        const QString first = WriteDocument(dir.filePath(QStringLiteral("b.vtr")));
        const QString third = WriteDocument(dir.filePath(QStringLiteral("a.vtr")));
        // F1 names a file that does not exist and F2 is empty. Both are skipped without ending the
        // load, so F3 still comes through and the order holds.
        StoreFiles({first, dir.filePath(QStringLiteral("deleted.vtr")), QString(), third});
        TMRUFileList list;
        QVERIFY(list.LoadFromSettings());
        QCOMPARE(list.Files(), (QStringList{first, third}));

        // With no key to load from, the call reports failure through its result.
        list.SetAutoSaveKey(QString());
        QVERIFY(!list.LoadFromSettings());
    }

    void actionsFollowTheList()
    {
        QTemporaryDir dir;
        const QString deep = dir.filePath(QStringLiteral("regnskap/konsern/2021/Konsern.vtr"));
        StoreFiles({WriteDocument(dir.filePath(QStringLiteral("a.vtr"))), WriteDocument(deep),
                    WriteText(dir.filePath(QStringLiteral("c.vtr")))});
        TMRUFileList list;
        list.LoadFromSettings();
        QAction second, third, fourth;
        // The tag is the position counted from 1: tag 2 stands for the second file, and tag 4 lies
        // beyond the three stored ones, so its action is hidden.
        SetActionTag(&second, 2);
        SetActionTag(&third, 3);
        SetActionTag(&fourth, 4);
        list.UpdateAction(&second);
        list.UpdateAction(&third);
        list.UpdateAction(&fourth);
        QVERIFY(second.isVisible());
        // The caption is the position as a keyboard mnemonic, then the path shortened to 30
        // characters, the limit of a list without an owner form.
        QCOMPARE(second.text(), QStringLiteral("&2 ") + ShortenRecentFileToLength(deep, 30));
        QVERIFY(second.text().endsWith(QStringLiteral("/.../Konsern.vtr")));
        QVERIFY2(!third.isVisible(), "a file that is no document is not offered");
        QVERIFY(!fourth.isVisible());
    }

    void shownName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind"); // 0 document, 1 bureau document, 2 other file
        // bare means that only the file name is shown, without its folder. Just a readable
        // document that is not marked as bureau gets its full path.
        QTest::addColumn<bool>("bare");
        QTest::newRow("document") << "Konsern.vtr" << 0 << false;
        QTest::newRow("bureau document") << "Byrå.vtr" << 1 << true;
        QTest::newRow("unreadable file") << "Notat.vtr" << 2 << true;
        QTest::newRow("missing file") << "Borte.vtr" << 3 << true;
    }
    void shownName()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(bool, bare);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // Kind 3 matches neither branch, so no file is written and the path points to nothing.
        if (kind < 2)
            WriteDocument(path, kind == 1);
        else if (kind == 2)
            WriteText(path);
        QCOMPARE(RecentFileShownName(path), bare ? name : path);
    }

    // Qt takes "&" in a menu text as the mark of a mnemonic, so one from a file name is replaced;
    // only the "&" before the position remains. The file is no document, so its name appears
    // without the folder.
    void ampersandShowsAsUnderscore()
    {
        QTemporaryDir dir;
        StoreFiles({WriteText(dir.filePath(QStringLiteral("A&B.vtr")))});
        TMRUFileList list;
        list.LoadFromSettings();
        QCOMPARE(list.GetDisplayName(0), QStringLiteral("&1 A_B.vtr"));
    }

    void shortenToLength_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits") << "/home/ola/Konsern.vtr" << 30 << "/home/ola/Konsern.vtr";
        // A limit of 0 turns shortening off, although this path has 43 characters.
        QTest::newRow("no limit") << "/home/ola/regnskap/konsern/2021/Konsern.vtr" << 0
                                  << "/home/ola/regnskap/konsern/2021/Konsern.vtr";
        // 43 characters exceed 30, so the folders between the first one and the file name give way
        // to dots, leaving 21 characters.
        QTest::newRow("first folder and file") << "/home/ola/regnskap/konsern/2021/Konsern.vtr" << 30
                                               << "/home/.../Konsern.vtr";
        QTest::newRow("relative path") << "regnskap/konsern/2021/a/b/c/Konsern.vtr" << 30
                                       << "regnskap/.../Konsern.vtr";
        // The short form is still too long: cut, dots added, no "." or blank before them.
        QTest::newRow("long file name") << "/home/ola/Konsernregnskap for 2021 versjon.vtr" << 30
                                        << "/home/ola/Konsernregnskap for...";
        // The 30 characters kept end just before the point of ".vtr". The dots come on top of the
        // limit, so the result has 33 characters.
        QTest::newRow("point before the dots") << "/h/Konsernregnskap-for-2021-ny.vtr.bak" << 30
                                               << "/h/Konsernregnskap-for-2021-ny...";
    }
    void shortenToLength()
    {
        QFETCH(QString, name);
        QFETCH(int, limit);
        QFETCH(QString, shown);
        QCOMPARE(ShortenRecentFileToLength(name, limit), shown);
    }

    void shortenToWidth()
    {
        const QFontMetrics metrics(QFont(QStringLiteral("Liberation Sans"), 8));
        const QString path = QStringLiteral("/home/ola/regnskap/konsern/2021/Konsern.vtr");
        QCOMPARE(ShortenRecentFileToWidth(path, 0, metrics), path);
        // Folders after the first go from the front only as far as needed.
        const QString expected = QStringLiteral("/home/.../konsern/2021/Konsern.vtr");
        // The limit is exactly the width of the expected text, so a text that just fits must be
        // accepted. Here "ola" and "regnskap" are dropped and the later folders stay.
        QCOMPARE(ShortenRecentFileToWidth(path, metrics.horizontalAdvance(expected), metrics), expected);
        // Too narrow for any form with the whole file name, so the text itself is cut. Unlike the
        // variant that counts characters, the dots must fit within the limit too.
        const QString cut = ShortenRecentFileToWidth(path, metrics.horizontalAdvance(QStringLiteral("/home/...")), metrics);
        QVERIFY(cut.endsWith(QStringLiteral("...")));
        QVERIFY(metrics.horizontalAdvance(cut) <= metrics.horizontalAdvance(QStringLiteral("/home/...")));
    }

    // The default limit depends on the owner: 230 with a form, 30 without one.
    void ownerFormMeasuresInPixels()
    {
        QWidget form;
        QCOMPARE(TMRUFileList(&form).MaxFilenameLength(), 230);
        QCOMPARE(TMRUFileList().MaxFilenameLength(), 30);
    }

    void smallerMaximumDropsAndIsStored()
    {
        QTemporaryDir dir;
        StoreFiles({WriteDocument(dir.filePath(QStringLiteral("a.vtr"))), WriteDocument(dir.filePath(QStringLiteral("b.vtr"))),
                    WriteDocument(dir.filePath(QStringLiteral("c.vtr")))});
        TMRUFileList list;
        list.LoadFromSettings();
        list.SetMaximum(2);
        QCOMPARE(list.Files().size(), 2);
        // Out of range, so it becomes 9 by the same rule as a stored value.
        list.SetMaximum(12);
        QCOMPARE(list.Maximum(), 9);
        // The static function reads the settings, not this list, so it shows that the corrected 9
        // was stored rather than the 12 passed in.
        QCOMPARE(TMRUFileList::LoadMaximum(), 9);
    }

    void menuEntriesAfterTheFileMenuItem()
    {
        QTemporaryDir dir;
        const QString first = WriteDocument(dir.filePath(QStringLiteral("a.vtr")));
        const QString second = WriteDocument(dir.filePath(QStringLiteral("b.vtr")));
        StoreFiles({first, second});
        // Declared before the list, so the list is destroyed first, while the menu and its anchor
        // still exist.
        QMenu fileMenu;
        fileMenu.addAction(QStringLiteral("Open"));
        QAction* anchor = fileMenu.addAction(QStringLiteral("Recent"));
        fileMenu.addAction(QStringLiteral("Exit"));
        TMRUFileList list;
        list.SetRemoveOnClick(true);
        QStringList clicked;
        list.OnMRUItemClick = [&](TMRUMenuItem* item, const QString&) { clicked << QString::number(item->Number()); };
        // The anchor is set before loading. The entries then go right after it, behind a
        // separator, and "Exit" stays last.
        list.SetFileMenu(anchor);
        list.LoadFromSettings();
        QStringList captions;
        for (QAction* action : fileMenu.actions())
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(captions, (QStringList{"Open", "Recent", "-", "&1 " + first, "&2 " + second, "Exit"}));

        // Index 3 is the first recent file, after "Open", "Recent" and the separator. With removal
        // on click the file leaves both the list and the menu, which shrinks from six actions to
        // five.
        fileMenu.actions().at(3)->trigger();
        QCOMPARE(clicked, QStringList{"1"});
        QCOMPARE(list.Files(), QStringList{second});
        QCOMPARE(fileMenu.actions().size(), 5);

        // The remaining entry moves into a submenu of the anchor. The separator goes as well,
        // which leaves "Open", "Recent" and "Exit".
        list.SetUseSubmenu(true);
        QVERIFY(anchor->menu());
        QCOMPARE(anchor->menu()->actions().size(), 1);
        QCOMPARE(fileMenu.actions().size(), 3);
    }

    void processWideListBeforeInit()
    {
        // Makes sure that no shared list exists, so that asking for it raises the error.
        FreeMRUFileList();
        QCOMPARE(vntest::RaisedText([] { GetMRUFileList(); }),
                 QStringLiteral("MERUFileList is not initialized with a call to TFileStorage.InitMRUFileList."));
        InitMRUFileList();
        // InitMRUFileList also loads the list; no separate LoadFromSettings call is needed.
        QVERIFY(GetMRUFileList().Loaded());
    }
};

VN_TEST_CLASS(TstMRUFileList);
#include "tst_MRUFileList.moc"
