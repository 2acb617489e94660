#pragma once

#include <QAction>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QFontMetrics;
class QMenu;
class TZOLSettings;

// The command id a menu item or tool button carries ("Tag" of the run-time menus and the
// recent-file actions); 0 when none.
int ActionTag(const QObject* item);
void SetActionTag(QObject* item, int tag);

// ---- the rules by which a recent file is shown, shared by every recent-files list ----

// The path with "&" drawn as "_", reduced to the bare file name for a bureau document (metadata
// "Bureau" = "1") and for a file the quick check does not find usable.
QString RecentFileShownName(const QString& path);
// A name over `limit` characters becomes the first folder, ".../" and the file name; when even
// that is too long, the shorter of the two is cut to the limit and "..." appended. 0: no limit.
QString ShortenRecentFileToLength(const QString& name, int limit);
// The same by the width in pixels of `metrics`; when the short form fits, the folders after the
// first are dropped from the front only as far as needed.
QString ShortenRecentFileToWidth(const QString& name, int limit, const QFontMetrics& metrics);

// A numbered entry of a recent-files menu; number 0 is the separator before the entries.
class TMRUMenuItem : public QAction
{
    Q_OBJECT
public:
    TMRUMenuItem(const QString& caption, int number, QObject* parent);
    int Number() const { return m_number; }

private:
    int m_number;
};

// The recently used document files (section "Last files2" of the settings), shown as numbered
// items next to or inside a file-menu item, and the captions of numbered recent-file actions.
// With a form as owner a shown name is limited to 230 pixels of the form's font, else to 30
// characters.
class TMRUFileList : public QObject
{
    Q_OBJECT
public:
    explicit TMRUFileList(QObject* owner = nullptr);
    ~TMRUFileList() override;

    // "MaxFilesCount" of "Last files", default 9; 9 for a value outside 0 ... 9 or before the
    // settings exist.
    static int LoadMaximum();

    const QStringList& Files() const { return m_files; }
    int Maximum() const { return m_maximum; }
    // Outside 0 ... 9 gives 9; stores the maximum in the settings and drops files past it.
    void SetMaximum(int value);
    QAction* FileMenu() const { return m_fileMenu; }
    void SetFileMenu(QAction* item);
    bool UseSubmenu() const { return m_useSubmenu; }
    void SetUseSubmenu(bool value);
    const QString& SubmenuName() const { return m_submenuName; }
    void SetSubmenuName(const QString& name);
    bool RemoveOnClick() const { return m_removeOnClick; }
    void SetRemoveOnClick(bool value) { m_removeOnClick = value; }
    const QString& AutoSaveKey() const { return m_autoSaveKey; }
    void SetAutoSaveKey(const QString& key) { m_autoSaveKey = key; }
    int MaxFilenameLength() const { return m_maxFilenameLength; }
    void SetMaxFilenameLength(int value) { m_maxFilenameLength = value; }

    // Told about a click on an entry, after it was handled.
    std::function<void(TMRUMenuItem* item, const QString& text)> OnMRUItemClick;

    // Reads the files of the section that still exist, in the section's order; false without a
    // section name or settings.
    bool LoadFromSettings();
    // The list was read from the settings at least once.
    bool Loaded() const { return m_loaded; }
    // Puts the entries of the list in the menu again.
    virtual void RebuildMenu();
    // The action's tag is an entry number from 1: hidden past the list or when the file is not a
    // usable document, else shown with the entry's caption.
    void UpdateAction(QAction* action) const;
    // "&" + (index + 1) + " " + the shortened shown name.
    QString GetDisplayName(int index) const;

signals:
    // The files of the list were read again or changed.
    void Changed();

protected:
    virtual void ItemClicked(TMRUMenuItem* item);
    // Marks the section of the maximum before the maximum is written.
    virtual void WriteMaximumSection(TZOLSettings& settings);
    void RemoveMenuItems();
    // The menu that holds the entries, and the action they follow (nullptr: at its start).
    QMenu* EntryMenu(QAction*& after, bool& separator) const;

    QStringList m_files;

private:
    // A recent file as last looked into; looked into again when the file's time or size changes.
    struct TRecentCheck
    {
        QDateTime Modified;
        qint64 Size = -1;
        bool Usable = false;
        bool Bureau = false;
    };
    const TRecentCheck& Checked(const QString& path) const;
    // A shown name: the bare file name for a file that is no usable document or a bureau's one.
    QString ShownName(const QString& path) const;

    mutable QHash<QString, TRecentCheck> m_checks;
    bool m_loaded = false;
    QPointer<QWidget> m_ownerForm;
    int m_maximum;
    QPointer<QAction> m_fileMenu;
    bool m_useSubmenu = false;
    QString m_submenuName = QStringLiteral("Reopen");
    bool m_removeOnClick = false;
    QString m_autoSaveKey = QStringLiteral("Last files2");
    int m_maxFilenameLength;
};

// The process-wide list: created without owner and loaded from the settings; freed at program end.
void InitMRUFileList();
// Raises Exception when InitMRUFileList has not run.
TMRUFileList& GetMRUFileList();
bool MRUFileListExists();
void FreeMRUFileList();
