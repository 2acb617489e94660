/*
 * Keeps a list of recently used files and shows it as numbered menu entries. Files come from the
 * settings, and a change to the list or to its placement rebuilds the entries from scratch. Each
 * caption passes through a check of the storage file, which decides between full path and bare
 * name, and is then shortened to a limit in pixels or characters. The check results are cached per
 * path, so repeated updates don't reopen unchanged files. One process-wide instance is created,
 * fetched and freed by the functions at the end, and it must be created before it is fetched.
 */
#include "System/Base/ui/MRUFileList.h"

#include "System/Base/ZolSettings.h"
#include "System/Base/storage/StorageManager.h"
#include "System/Base/storage/StorageMetaData.h"
#include "platform/Exception.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QWidget>
#include <memory>

namespace {

const QString kMaximumSection = QStringLiteral("Last files");
const QString kMaximumName = QStringLiteral("MaxFilesCount");
constexpr int kMaxEntries = 9;
// This limit is in pixels and applies when the list belongs to a window; the next one counts
// characters and applies otherwise.
constexpr int kWidthLimit = 230;
constexpr int kLengthLimit = 30;
const QString kDots = QStringLiteral("...");

bool UsableRecentStatus(int status)
{
    return status == 0 || status == 3 || status == 5;
}

QString RecentBareName(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so the whole text is returned.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The first folder with its "/" (the first component below the root), "...", "/" and the file name.
QString RecentShortForm(const QString& name)
{
    // The search skips a leading slash so that the first folder is kept: "/data/work/old/a.txt"
    // becomes "/data/.../a.txt". Without a later slash nothing comes before the dots.
    const int slash = name.indexOf(u'/', name.startsWith(u'/') ? 1 : 0);
    return name.left(slash + 1) + kDots + u'/' + RecentBareName(name);
}

// Drops "." or a blank that stands right before the trailing dots.
QString TidyRecentDots(QString text)
{
    // This is the position just before the three dots. In "plan...." it is 4, which holds a dot,
    // so the result is "plan...".
    const qsizetype before = text.size() - kDots.size() - 1;
    if (before >= 0 && text.size() > 3 && (text[before] == u'.' || text[before] == u' '))
        text.remove(before, 1);
    return text;
}

// The full path with as few folders after the first one replaced by "..." as makes it fit.
QString MinimizeRecentToWidth(const QString& name, int limit, const QFontMetrics& metrics)
{
    const int slash = name.indexOf(u'/', name.startsWith(u'/') ? 1 : 0);
    const QString head = name.left(slash + 1);
    QStringList rest = name.mid(slash + 1).split(u'/');
    // Folders are dropped from the left until the text fits. "/data/work/old/a.txt" is tried as
    // "/data/.../old/a.txt" and then as "/data/.../a.txt", so the folders nearest the file survive
    // longest.
    while (rest.size() > 1) {
        rest.removeFirst();
        const QString text = head + kDots + u'/' + rest.join(u'/');
        if (metrics.horizontalAdvance(text) <= limit)
            return text;
    }
    return RecentShortForm(name);
}

QMenu* RecentParentMenu(const QAction* item)
{
    // An action can sit in several widgets; the first menu among them is taken, and null means
    // that it is in none.
    for (QObject* holder : item->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(holder))
            return menu;
    }
    return nullptr;
}

std::unique_ptr<TMRUFileList>& ProcessMRUList()
{
    static std::unique_ptr<TMRUFileList> list;
    return list;
}

} // namespace

int ActionTag(const QObject* item)
{
    // An object without the property gives 0, which UpdateAction treats as no entry.
    return item ? item->property("Tag").toInt() : 0;
}

void SetActionTag(QObject* item, int tag)
{
    item->setProperty("Tag", tag);
}

namespace {
QString ShownRecentName(const QString& path, bool usable, bool bureau)
{
    QString shown = path;
    // A menu text takes "&" as the mark of a shortcut letter, so it is replaced before the name
    // gets into a caption.
    shown.replace(u'&', u'_');
    return !usable || bureau ? RecentBareName(shown) : shown;
}
} // namespace

QString RecentFileShownName(const QString& path)
{
    TStorageMetaData metaData;
    // The file is checked on each call here, whereas the list's own ShownName goes through the
    // cache.
    const int status = CheckStorageFile(path, &metaData, nullptr);
    return ShownRecentName(path, UsableRecentStatus(status),
                           metaData.GetMetaData(QStringLiteral("Bureau")) == QLatin1String("1"));
}

QString ShortenRecentFileToLength(const QString& name, int limit)
{
    // A limit of 0 or less means no shortening.
    if (limit <= 0 || name.size() <= limit)
        return name;
    const QString candidate = RecentShortForm(name);
    if (candidate.size() <= limit)
        return candidate;
    // For a name without folders the short form is longer than the name itself, so the name is cut
    // instead. The limit counts the characters kept before the dots.
    const QString shorter = candidate.size() < name.size() ? candidate : name;
    return TidyRecentDots(shorter.left(limit) + kDots);
}

QString ShortenRecentFileToWidth(const QString& name, int limit, const QFontMetrics& metrics)
{
    if (limit <= 0 || metrics.horizontalAdvance(name) <= limit)
        return name;
    const QString candidate = RecentShortForm(name);
    // If the shortest form fits, there may be room for more folders, so the longest fitting form
    // is looked for.
    if (metrics.horizontalAdvance(candidate) <= limit)
        return MinimizeRecentToWidth(name, limit, metrics);
    QString text = (metrics.horizontalAdvance(candidate) < metrics.horizontalAdvance(name) ? candidate : name) + kDots;
    // Characters are removed one at a time just before the dots, until the text fits or just the
    // dots remain.
    while (metrics.horizontalAdvance(text) > limit && text.size() > 3)
        text.remove(text.size() - kDots.size() - 1, 1);
    return text.size() >= 4 ? TidyRecentDots(text) : text;
}

TMRUMenuItem::TMRUMenuItem(const QString& caption, int number, QObject* parent)
    : QAction(caption, parent), m_number(number)
{
    // Number 0 marks the separator; file entries count from 1.
    setSeparator(number == 0);
}

// ---- TMRUFileList ----

TMRUFileList::TMRUFileList(QObject* owner) : QObject(owner), m_maximum(LoadMaximum())
{
    // Pixel widths need a font to measure with, so they are used just when the owner is a window
    // at this point.
    auto* form = qobject_cast<QWidget*>(owner);
    m_ownerForm = form && form->isWindow() ? form : nullptr;
    m_maxFilenameLength = m_ownerForm ? kWidthLimit : kLengthLimit;
}

TMRUFileList::~TMRUFileList()
{
    // The entries are children of the menu and not of this list, so they would otherwise stay in
    // the menu after the list is gone.
    RemoveMenuItems();
}

int TMRUFileList::LoadMaximum()
{
    if (!TZOLSettings::IsInitialized())
        return kMaxEntries;
    const int value = TZOLSettings::GetInstance().ReadInteger(kMaximumSection, kMaximumName, false, kMaxEntries);
    // A stored value outside 0 to 9 is replaced by 9.
    return value >= 0 && value <= kMaxEntries ? value : kMaxEntries;
}

void TMRUFileList::SetMaximum(int value)
{
    if (value < 0 || value > kMaxEntries)
        value = kMaxEntries;
    if (value == m_maximum)
        return;
    if (TZOLSettings::IsInitialized()) {
        WriteMaximumSection(TZOLSettings::GetInstance());
        TZOLSettings::GetInstance().WriteInteger(kMaximumSection, kMaximumName, false, value);
    }
    // Lowering the maximum cuts the files at the end of the list; raising it changes no entries.
    if (value < m_maximum && m_files.size() > value) {
        m_files.resize(value);
        RebuildMenu();
        emit Changed();
    }
    m_maximum = value;
}

void TMRUFileList::WriteMaximumSection(TZOLSettings& settings)
{
    settings.WriteSectionVersion(kMaximumSection, false);
}

void TMRUFileList::SetFileMenu(QAction* item)
{
    // The entries are removed while m_fileMenu still points to the old item, since that is how
    // their menus are found.
    RemoveMenuItems();
    m_fileMenu = item;
    RebuildMenu();
}

void TMRUFileList::SetUseSubmenu(bool value)
{
    RemoveMenuItems();
    m_useSubmenu = value;
    RebuildMenu();
}

void TMRUFileList::SetSubmenuName(const QString& name)
{
    if (name == m_submenuName)
        return;
    m_submenuName = name;
    // The name is the caption of the file menu item itself, so it is applied just when that item
    // carries the submenu.
    if (m_useSubmenu && m_fileMenu) {
        m_fileMenu->setText(name);
        RebuildMenu();
    }
}

bool TMRUFileList::LoadFromSettings()
{
    // Without a key or settings the present list is left untouched and no signal is sent.
    if (m_autoSaveKey.isEmpty() || !TZOLSettings::IsInitialized())
        return false;
    TZOLSettings& settings = TZOLSettings::GetInstance();
    m_files.clear();
    QStringList names;
    settings.ReadSection(m_autoSaveKey, names, false);
    for (const QString& name : names) {
        QString file;
        settings.ReadString(m_autoSaveKey, name, file, false);
        // Entries whose file no longer exists are left out.
        if (!file.isEmpty() && QFileInfo(file).isFile())
            m_files << file;
    }
    m_loaded = true;
    RebuildMenu();
    emit Changed();
    return true;
}

void TMRUFileList::RemoveMenuItems()
{
    if (!m_fileMenu)
        return;
    // Entries can be in the item's own submenu or beside the item, depending on the placement when
    // they were made, so both menus are searched.
    for (QMenu* menu : {m_fileMenu->menu(), RecentParentMenu(m_fileMenu)}) {
        if (!menu)
            continue;
        const QList<QAction*> actions = menu->actions();
        for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
            // The type test spares the menu's other actions.
            if (auto* entry = qobject_cast<TMRUMenuItem*>(*it)) {
                // Later: the entry may be the one whose click is being handled.
                menu->removeAction(entry);
                entry->deleteLater();
            }
        }
    }
}

QMenu* TMRUFileList::EntryMenu(QAction*& after, bool& separator) const
{
    separator = false;
    after = nullptr;
    QMenu* own = m_fileMenu->menu();
    if (m_useSubmenu) {
        // In submenu mode the submenu is created when missing, and after stays null, so the
        // entries start at the top.
        if (!own) {
            own = new QMenu(RecentParentMenu(m_fileMenu));
            m_fileMenu->setMenu(own);
        }
        return own;
    }
    // An item that already has a filled menu gets the entries after its last action.
    if (own && !own->actions().isEmpty()) {
        after = own->actions().constLast();
        return own;
    }
    // Otherwise the entries follow the item in its parent menu, set off by a separator. The result
    // is null when the item is in no menu.
    separator = true;
    after = m_fileMenu;
    return RecentParentMenu(m_fileMenu);
}

void TMRUFileList::RebuildMenu()
{
    if (!m_fileMenu)
        return;
    // Old entries must go before EntryMenu runs, because it looks at which actions the menu has to
    // choose the place.
    RemoveMenuItems();
    if (m_files.isEmpty())
        return;
    QAction* after = nullptr;
    bool separator = false;
    QMenu* menu = EntryMenu(after, separator);
    if (!menu)
        return;
    const auto insert = [&](TMRUMenuItem* entry) {
        const QList<QAction*> actions = menu->actions();
        // If the anchor is at index 2 of 4 actions, the entry goes before index 3; if it is last,
        // the null action makes the entry go to the end. Each entry then becomes the anchor, which
        // keeps the file order.
        const qsizetype at = after ? actions.indexOf(after) + 1 : 0;
        menu->insertAction(at < actions.size() ? actions[at] : nullptr, entry);
        after = entry;
    };
    if (separator)
        insert(new TMRUMenuItem(QStringLiteral("-"), 0, menu));
    for (int i = 0; i < m_files.size(); ++i) {
        auto* entry = new TMRUMenuItem(GetDisplayName(i), i + 1, menu);
        // The connection ends when the entry is destroyed, so the captured pointer can't be used
        // afterwards.
        connect(entry, &QAction::triggered, this, [this, entry] { ItemClicked(entry); });
        insert(entry);
    }
}

void TMRUFileList::ItemClicked(TMRUMenuItem* item)
{
    // The entry's number is one more than its index in m_files. Rebuilding only schedules the
    // clicked entry for deletion, so it can still be passed to the handler below.
    if (m_removeOnClick && item->Number() >= 1 && item->Number() <= m_files.size()) {
        m_files.removeAt(item->Number() - 1);
        RebuildMenu();
    }
    if (OnMRUItemClick)
        OnMRUItemClick(item, QString());
}

void TMRUFileList::UpdateAction(QAction* action) const
{
    const int tag = ActionTag(action);
    // The tag is a 1-based position, so an action whose tag has no file behind it is hidden.
    if (tag < 1 || tag > m_files.size()) {
        action->setVisible(false);
        return;
    }
    if (!Checked(m_files[tag - 1]).Usable) {
        action->setVisible(false);
        return;
    }
    action->setText(GetDisplayName(tag - 1));
    action->setVisible(true);
}

const TMRUFileList::TRecentCheck& TMRUFileList::Checked(const QString& path) const
{
    // Asked on every idle pass: the file is opened only when it changed since it was last looked
    // into.
    const QFileInfo info(path);
    // A missing file gets a null time and size -1, so that result is cached too and changes once
    // the file appears.
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    auto found = m_checks.find(path);
    if (found != m_checks.end() && found->Modified == modified && found->Size == size)
        return *found;
    TStorageMetaData metaData;
    TRecentCheck check;
    check.Modified = modified;
    check.Size = size;
    check.Usable = UsableRecentStatus(CheckStorageFile(path, &metaData, nullptr));
    check.Bureau = metaData.GetMetaData(QStringLiteral("Bureau")) == QLatin1String("1");
    // The cache is emptied when it holds more than 36 paths. This has to come before the insert,
    // since the returned reference points into the cache; callers use it before checking another
    // path.
    if (m_checks.size() > 4 * kMaxEntries)
        m_checks.clear();
    return *m_checks.insert(path, check);
}

QString TMRUFileList::ShownName(const QString& path) const
{
    const TRecentCheck& check = Checked(path);
    return ShownRecentName(path, check.Usable, check.Bureau);
}

QString TMRUFileList::GetDisplayName(int index) const
{
    const QString shown = ShownName(m_files.value(index));
    const QString shortened = m_ownerForm
                                  ? ShortenRecentFileToWidth(shown, m_maxFilenameLength, QFontMetrics(m_ownerForm->font()))
                                  : ShortenRecentFileToLength(shown, m_maxFilenameLength);
    // Index 0 gives "&1 " and the name, which makes the digit the entry's shortcut key.
    return u'&' + QString::number(index + 1) + u' ' + shortened;
}

// ---- the process-wide list ----

void InitMRUFileList()
{
    // A second call replaces the earlier list, whose destructor takes its entries out of the menu.
    ProcessMRUList() = std::make_unique<TMRUFileList>();
    ProcessMRUList()->LoadFromSettings();
}

TMRUFileList& GetMRUFileList()
{
    if (!ProcessMRUList())
        throw Exception(QStringLiteral("MERUFileList is not initialized with a call to TFileStorage.InitMRUFileList."));
    return *ProcessMRUList();
}

bool MRUFileListExists()
{
    return ProcessMRUList() != nullptr;
}

void FreeMRUFileList()
{
    // Afterwards GetMRUFileList throws until the list is created again; calling this without a
    // list does nothing.
    ProcessMRUList().reset();
}

#include "moc_MRUFileList.cpp"
