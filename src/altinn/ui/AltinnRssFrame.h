#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TAltinnRss;
class TAltinnRssItem;
class TAltinnRssThread;

// One Altinn feed in a pane: the dated titles above, the chosen message's text below, read and
// deleted marks, and a cache file that keeps messages and marks from one run to the next.
class TAltinnRssFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TAltinnRssFrame(QWidget* parent = nullptr);
    ~TAltinnRssFrame() override;

    // Once per frame: reads the cache of the feed kind (0 operational messages, 1 news) from the
    // folder, shows it, and downloads the feed in the background when the user's Internet
    // setting is "connected".
    void Start(int kind, const QString& folder);

    // Raised whenever the list holds items after a load or a download.
    std::function<void(TAltinnRssFrame* sender)> OnContent;

    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    void FitColumns();
    int ListHeight() const;
    void SetListHeight(int height);

    TAltinnRss* Rss() const { return m_rss.get(); }
    QTreeWidget* ListViewRss() const { return m_list; }
    QPlainTextEdit* MemoRss() const { return m_memo; }
    QTimer* TimerMarkAsRead() const { return m_timer; }
    QMenu* PopupMenu() const { return m_popup; }
    QAction* OpenAction() const { return m_openAction; }
    QAction* DeleteAction() const { return m_deleteAction; }
    QAction* UndeleteAction() const { return m_undeleteAction; }
    // The running download, if any.
    TAltinnRssThread* Thread() const { return m_thread; }
    QString CacheFileName() const;

    // The received feed text: merged into the list, which is shown again.
    void Receive(const QString& text);
    // Lists the items that are not deleted, newest first.
    void RefreshList();
    // Enables and shows the popup's entries for the current row.
    void UpdatePopup();
    TAltinnRssItem* CurrentItem() const;

private:
    void BuildWidgets();
    void SelectionChanged();
    void MarkAsRead();
    void OpenCurrent();
    void SetCurrentStatus(int status);
    void PaintRow(QTreeWidgetItem* row) const;
    void RaiseContent();

    QTreeWidget* m_list = nullptr;
    QSplitter* m_splitter = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QTimer* m_timer = nullptr;
    QMenu* m_popup = nullptr;
    QAction* m_openAction = nullptr;
    QAction* m_deleteAction = nullptr;
    QAction* m_undeleteAction = nullptr;
    std::unique_ptr<TAltinnRss> m_rss;
    TAltinnRssThread* m_thread = nullptr;
    int m_kind = -1;
    QString m_folder;
};
