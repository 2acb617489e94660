/*
 * Shows one news feed as a sortable list of dated titles with the chosen item's text under it.
 * Start loads the cached feed, fills the list and may launch a background download, whose text
 * comes back through Receive, is merged into the same feed object and refills the list. The rows
 * hold bare pointers into that feed object, so status changes from the timer or the popup go
 * straight to the items, and the destructor saves them to the cache file. Start must run before
 * any of this, because the feed object does not exist until then.
 */
#include "altinn/ui/AltinnRssFrame.h"

#include "System/Base/ShellLaunch.h"
#include "altinn/AltinnRss.h"
#include "altinn/AltinnRssThread.h"
#include "platform/Launcher.h"
#include "platform/Log.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kAltinnRssItemRole = Qt::UserRole;
constexpr int kAltinnRssSortRole = Qt::UserRole + 1;

// Rows sort by the date as "yyyymmddhhnn" in the first column and by text in the others.
class AltinnRssRow : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // A row outside a tree has no sort column, so it is compared by date. Column 0 cannot be
    // compared by its caption: as text "02.01.2025" comes before "31.12.2024", while the keys
    // "202501020000" and "202412310000" give the true order.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == 0)
            return data(0, kAltinnRssSortRole).toString() < other.data(0, kAltinnRssSortRole).toString();
        return text(column) < other.text(column);
    }
};

// Seconds and milliseconds are dropped, so 09:05:59 becomes 09:05 in the caption and 0905 in the
// sort key; two items of the same minute compare as equal.
QString AltinnRssDateCaption(TDateTime value, const QString& format)
{
    int hour = 0, minute = 0, second = 0, msec = 0;
    vn::DecodeTime(value, hour, minute, second, msec);
    return QDateTime(vn::DateOf(value), QTime(hour, minute)).toString(format);
}

} // namespace

TAltinnRssFrame::TAltinnRssFrame(QWidget* parent) : QWidget(parent)
{
    BuildWidgets();
}

TAltinnRssFrame::~TAltinnRssFrame()
{
    // The thread's callbacks capture this frame, so it is detached before the members they use are
    // destroyed. m_thread is already null when the download has ended.
    if (m_thread) {
        m_thread->Detach();
        m_thread = nullptr;
    }
    if (!m_rss)
        return;
    QDir().mkpath(m_folder);
    // An exception that leaves a destructor ends the program, so a failed write is logged and the
    // marks of this run are lost.
    try {
        m_rss->SaveToFile(CacheFileName());
    } catch (const std::exception& e) {
        vn::LogLine(QStringLiteral("Altinn: the feed cache %1 could not be written: %2")
                        .arg(CacheFileName(), QString::fromUtf8(e.what())));
    }
}

void TAltinnRssFrame::BuildWidgets()
{
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListViewRss"));
    m_list->setHeaderLabels({QStringLiteral("Dato"), QStringLiteral("Tittel")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setColumnWidth(0, 150);
    m_list->setColumnWidth(1, 250);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("MemoRss"));
    m_memo->setReadOnly(true);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->addWidget(m_list);
    m_splitter->addWidget(m_memo);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    // The timer repeats, but MarkAsRead stops it on its first tick, so a message counts as read
    // after being selected for one second. A new selection calls start() again, which restarts the
    // second.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TimerMarkAsRead"));
    m_timer->setInterval(1000);
    m_timer->setSingleShot(false);
    connect(m_timer, &QTimer::timeout, this, &TAltinnRssFrame::MarkAsRead);

    m_popup = new QMenu(this);
    m_openAction = m_popup->addAction(QStringLiteral("&Åpne"), this, &TAltinnRssFrame::OpenCurrent);
    m_popup->setDefaultAction(m_openAction);
    m_deleteAction = m_popup->addAction(QStringLiteral("&Slett"), this, [this]() { SetCurrentStatus(arsDeleted); });
    m_deleteAction->setToolTip(QStringLiteral("Sletter den merkede RSS-feeden"));
    // An undeleted item comes back as read, even if it was new when it was deleted.
    m_undeleteAction = m_popup->addAction(QStringLiteral("&Angre sletting"), this,
                                          [this]() { SetCurrentStatus(arsRead); });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        UpdatePopup();
        m_popup->popup(m_list->viewport()->mapToGlobal(at));
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &TAltinnRssFrame::SelectionChanged);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this]() { OpenCurrent(); });
}

void TAltinnRssFrame::Start(int kind, const QString& folder)
{
    if (m_rss)
        return;
    m_kind = kind;
    m_folder = folder;
    // CacheFileName joins folder and name without a separator, so one is added here:
    // "/data/altinn" becomes "/data/altinn/". An empty folder stays empty rather than turning into
    // the root.
    if (!m_folder.isEmpty() && !m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
    m_rss = std::make_unique<TAltinnRss>();
    try {
        m_rss->LoadFromFile(CacheFileName());
    } catch (const std::exception& e) {
        // A read that failed halfway may leave some items behind, so the feed starts empty
        // instead.
        m_rss->Clear();
        vn::LogLine(QStringLiteral("Altinn: the feed cache %1 could not be read: %2")
                        .arg(CacheFileName(), QString::fromUtf8(e.what())));
    }
    RefreshList();
    RaiseContent();
    if (GetInternetConnectionType() != 2)
        return;
    // Both callbacks are set before the download starts. OnEnded clears m_thread, so that the
    // destructor does not touch a thread that has finished.
    m_thread = new TAltinnRssThread(AltinnRssAddress(kind));
    m_thread->OnReceived = [this](const QString& text) { Receive(text); };
    m_thread->OnEnded = [this]() { m_thread = nullptr; };
    m_thread->StartDownload();
}

QString TAltinnRssFrame::CacheFileName() const
{
    return m_folder + AltinnRssCacheFileName(m_kind);
}

void TAltinnRssFrame::Receive(const QString& text)
{
    if (!m_rss)
        return;
    try {
        m_rss->LoadFromText(text, true);
    } catch (const std::exception& e) {
        vn::LogLine(QStringLiteral("Altinn: a feed could not be read: %1").arg(QString::fromUtf8(e.what())));
    }
    RefreshList();
    RaiseContent();
}

void TAltinnRssFrame::RaiseContent()
{
    if (m_rss && m_rss->Count() > 0 && OnContent)
        OnContent(this);
}

void TAltinnRssFrame::RefreshList()
{
    m_list->setUpdatesEnabled(false);
    // With sorting on, each setText or setData on a row could move it while it is being filled, so
    // sorting waits until the rows are complete.
    m_list->setSortingEnabled(false);
    m_list->clear();
    for (int i = 0; m_rss && i < m_rss->Count(); ++i) {
        TAltinnRssItem* item = m_rss->Items(i);
        if (item->Status == arsDeleted)
            continue;
        auto* row = new AltinnRssRow(m_list);
        row->setText(0, AltinnRssDateCaption(item->Date, QStringLiteral("dd.MM.yyyy HH:mm")));
        row->setText(1, item->Title);
        row->setData(0, kAltinnRssItemRole, QVariant::fromValue(static_cast<void*>(item)));
        row->setData(0, kAltinnRssSortRole, AltinnRssDateCaption(item->Date, QStringLiteral("yyyyMMddHHmm")));
        PaintRow(row);
    }
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(0, Qt::DescendingOrder);
    m_list->setUpdatesEnabled(true);
}

void TAltinnRssFrame::PaintRow(QTreeWidgetItem* row) const
{
    const auto* item = static_cast<TAltinnRssItem*>(row->data(0, kAltinnRssItemRole).value<void*>());
    QFont font = m_list->font();
    font.setBold(item->Status == arsNew);
    font.setStrikeOut(item->Status == arsDeleted);
    const QStyle::StandardPixmap icon = item->Status == arsNew    ? QStyle::SP_MessageBoxInformation
                                        : item->Status == arsRead ? QStyle::SP_DialogApplyButton
                                                                  : QStyle::SP_TrashIcon;
    row->setIcon(0, style()->standardIcon(icon));
    for (int column = 0; column < 2; ++column)
        row->setFont(column, font);
}

TAltinnRssItem* TAltinnRssFrame::CurrentItem() const
{
    QTreeWidgetItem* row = m_list->currentItem();
    // Qt can keep a current row even when nothing is selected; such a row does not count, so
    // opening and deleting need a visible selection.
    if (!row || !row->isSelected())
        return nullptr;
    return static_cast<TAltinnRssItem*>(row->data(0, kAltinnRssItemRole).value<void*>());
}

void TAltinnRssFrame::SelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        m_memo->clear();
        m_timer->stop();
        return;
    }
    const auto* item = static_cast<TAltinnRssItem*>(selected.first()->data(0, kAltinnRssItemRole).value<void*>());
    m_memo->setPlainText(item->Description);
    m_timer->start();
}

void TAltinnRssFrame::MarkAsRead()
{
    m_timer->stop();
    QTreeWidgetItem* row = m_list->currentItem();
    if (!row)
        return;
    auto* item = static_cast<TAltinnRssItem*>(row->data(0, kAltinnRssItemRole).value<void*>());
    if (item->Status != arsNew)
        return;
    item->Status = arsRead;
    PaintRow(row);
}

void TAltinnRssFrame::OpenCurrent()
{
    const TAltinnRssItem* item = CurrentItem();
    if (!item || item->Link.isEmpty())
        return;
    // A feed is outside input: only web pages are opened, never a local program or file.
    const QUrl url(item->Link.trimmed());
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        vn::LogLine(QStringLiteral("Altinn: a feed link that is no web address was not opened: %1").arg(item->Link));
        return;
    }
    vn::Launcher::OpenWebAddress(url.toString());
}

void TAltinnRssFrame::SetCurrentStatus(int status)
{
    TAltinnRssItem* item = CurrentItem();
    if (!item)
        return;
    item->Status = TAltinnRssStatus(status);
    // The row is repainted, not removed: a deleted item stays struck out in the list until the
    // next RefreshList, and can be undeleted there meanwhile.
    PaintRow(m_list->currentItem());
}

void TAltinnRssFrame::UpdatePopup()
{
    // Delete and undelete swap places by status. Without a current item, delete stays visible but
    // disabled and undelete is hidden.
    const TAltinnRssItem* item = CurrentItem();
    m_openAction->setEnabled(item && !item->Link.isEmpty());
    m_deleteAction->setEnabled(item != nullptr);
    m_deleteAction->setVisible(!item || item->Status != arsDeleted);
    m_undeleteAction->setVisible(item && item->Status == arsDeleted);
}

int TAltinnRssFrame::ColumnWidth(int column) const
{
    return m_list->columnWidth(column);
}

void TAltinnRssFrame::SetColumnWidth(int column, int width)
{
    m_list->setColumnWidth(column, width);
}

void TAltinnRssFrame::FitColumns()
{
    m_list->resizeColumnToContents(0);
    m_list->resizeColumnToContents(1);
}

int TAltinnRssFrame::ListHeight() const
{
    return m_list->height();
}

void TAltinnRssFrame::SetListHeight(int height)
{
    const int total = m_splitter->height();
    // With a total of 400, a height of 150 leaves 250 for the text; a height of 500 leaves 0
    // rather than a negative size.
    m_splitter->setSizes({height, qMax(0, total - height)});
}

#include "moc_AltinnRssFrame.cpp"
