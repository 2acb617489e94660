/*
 * Runs the start page: five boxes whose contents come from the recent file list, the downloaded
 * news and calendar, and the user's own dates. Init fills the recent files and the links, then
 * LoadContent does the rest once: it waits briefly for a download, reads the two documents from
 * the cache folder, fills the news box and leaves the calendar to a short timer. Rows keep plain
 * pointers to entries of m_calendar and m_information, so a box has to be refilled after its
 * document changes. Each calendar edit therefore changes m_calendar, saves the own dates and calls
 * FillCalendarBox.
 */
#include "shell/StartPageFrame.h"

#include "System/Base/DateTimeValue.h"
#include "System/Base/MakerAddresses.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/ShellLaunch.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/storage/StorageManager.h"
#include "System/Base/storage/StorageMetaData.h"
#include "System/Base/ui/MRUFileList.h"
#include "clientregister/QvRegManager.h"
#include "platform/FormatSettings.h"
#include "platform/Log.h"
#include "shell/StartPageDialogs.h"
#include "shell/VnToolHandlers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStorageInfo>
#include <QStyle>
#include <QThread>
#include <QUrl>
#include <QWheelEvent>
#include <cmath>

namespace {

// Pixel sizes of the layout. The two maximum values are used both as the frame's maximum size and
// by the component that centres it, so the two stay in step.
constexpr int kStartPageGap = 16;
constexpr int kStartPageListExtra = 56;
constexpr int kStartPageItemHeight = 24;
constexpr int kStartPageMaxWidth = 1600;
constexpr int kStartPageMaxHeight = 900;

struct TStartPageLinkDef
{
    const char* Name;
    const char* Caption;
    QStyle::StandardPixmap Image;
};

// The position of a row is cast to TStartPageLink in Init and LinkActionExecute, so the order here
// must follow that enumeration. Inserting or moving a row shifts the meaning of the ones after it.
const TStartPageLinkDef kStartPageLinks[] = {
    {"NewsAction", "Nyheter", QStyle::SP_FileDialogInfoView},
    {"WorkflowAction", "Arbeidsgang", QStyle::SP_FileDialogInfoView},
    {"HomepageAction", "Marvion Desseks hjemmeside", QStyle::SP_DirHomeIcon},
    {"SupportAction", "Support", QStyle::SP_DialogHelpButton},
    {"TeamviewerAction", "Fjernhjelp", QStyle::SP_ComputerIcon},
    {"AltinnAction", "Altinn", QStyle::SP_DriveNetIcon},
    {"SkatteetatenAction", "Skatteetaten", QStyle::SP_DriveNetIcon},
};

int StartPageRounded(double value)
{
    // Halves go to the even neighbour.
    return int(std::nearbyint(value));
}

// Height that shows every item without scrolling: three items need 3 * 24 + 56 = 128 pixels.
int StartPageListHeight(const TStartPageListBox& box)
{
    return box.ItemCount() * kStartPageItemHeight + kStartPageListExtra;
}

// The date must be valid: month names are counted from 0, so March is index 2, and an invalid date
// has month 0.
QString StartPageHeading(const QDate& date)
{
    const vn::FormatSettings& fs = vn::FormatSettings::Current();
    return QStringLiteral("%1. %2 %3")
        .arg(date.day())
        .arg(fs.LongMonthNames.at(size_t(date.month() - 1)))
        .arg(date.year());
}

// Milliseconds are decoded but dropped, so the result is cut to whole seconds.
QDateTime StartPageDateTime(TDateTime value)
{
    int hour = 0, minute = 0, second = 0, msec = 0;
    vn::DecodeTime(value, hour, minute, second, msec);
    return QDateTime(vn::DateOf(value), QTime(hour, minute, second));
}

// What the news box shows when nothing was ever fetched from the net (no connection, or the maker's
// server not reached): the program's own pages, so that a newcomer still finds the news of this
// version and the first steps. Each item opens a page of the local help; its link is the topic.
struct TLocalStartItem
{
    // Title and Text are read as UTF-8. Topic does double duty: it is the end of the item's link
    // and the name that LocalStartTopic accepts.
    const char* Title;
    const char* Text;
    const char* Topic;
};

const TLocalStartItem kLocalStartItems[] = {
    {"Nyheter", "Det som er nytt i denne versjonen av programmet.", "News"},
    {"Kom i gang",
     "Lag en ny vantrel (Arkiv > Ny...), legg inn selskapene og importer saldoene. Arbeidsgangen fører deg "
     "videre til konsernregnskapet.",
     "Arbetsg_ng"},
};

const QString kLocalLinkScheme = QStringLiteral("hjelp:");

// The help topic a local item's link opens; empty for any other link.
QString LocalStartTopic(const QString& url)
{
    if (!url.startsWith(kLocalLinkScheme))
        return {};
    // Only topics of the table count. "hjelp:News" gives "News", while a downloaded link with the
    // same prefix and another topic gives an empty string and is then refused by
    // StartPageOpensLink.
    const QString topic = url.mid(kLocalLinkScheme.size());
    for (const TLocalStartItem& item : kLocalStartItems) {
        if (topic == QLatin1String(item.Topic))
            return topic;
    }
    return {};
}

// An address written without a scheme yields an empty one and is refused, like file addresses and
// other schemes.
bool StartPageOpensLink(const QString& url)
{
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

TStartPageContentBox* NewStartPageContentBox(QWidget* parent, const QString& name, const QString& caption,
                                             TStartPageThemeColor theme)
{
    auto* box = new TStartPageContentBox(parent);
    box->setObjectName(name);
    box->SetCaption(caption);
    box->SetThemeColor(theme);
    return box;
}

TStartPageListBox* NewStartPageListBox(QWidget* parent, const QString& name, const QString& caption,
                                       TStartPageThemeColor theme)
{
    auto* box = new TStartPageListBox(parent);
    box->setObjectName(name);
    box->SetCaption(caption);
    box->SetThemeColor(theme);
    return box;
}

} // namespace

// Returns a reference to one shared predicate, so a caller can replace the test for all frames.
// The default judges by the mount point of the folder; the closing slash in each prefix keeps a
// root that merely starts with the same letters from matching.
std::function<bool(const QString&)>& TStartPageFrame::RemovableFolder()
{
    static std::function<bool(const QString&)> predicate = [](const QString& folder) {
        const QString root = QStorageInfo(folder).rootPath();
        return root.startsWith(QStringLiteral("/media/")) || root.startsWith(QStringLiteral("/run/media/"));
    };
    return predicate;
}

TStartPageFrame::TStartPageFrame(QWidget* parent)
    : QWidget(parent), m_calendar(std::make_unique<TCalendarXml>()), m_information(std::make_unique<TInformationXml>())
{
    setObjectName(QStringLiteral("StartPageFrame"));
    resize(992, 713);
    // The minimum is more than a limit for the user: ArrangeBoxes does nothing below it, and
    // TStartPageComponent never makes the frame smaller.
    setMinimumSize(850, 500);
    setMaximumSize(kStartPageMaxWidth, kStartPageMaxHeight);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(13);
    setFont(tahoma);
    ClientBox = NewStartPageListBox(this, QStringLiteral("ClientBox"), QStringLiteral("Klienter"),
                                    TStartPageThemeColor::tcDarkBlue);
    RecentFilesBox = NewStartPageListBox(this, QStringLiteral("RecentFilesBox"), QStringLiteral("Siste"),
                                         TStartPageThemeColor::tcDarkGreen);
    RecentFilesBox->OnClick = [this](TStartPageListBox*) { RecentFilesBoxClick(); };
    InfoBox = NewStartPageContentBox(this, QStringLiteral("InfoBox"), QStringLiteral("Informasjon om..."),
                                     TStartPageThemeColor::tcLightBlue);
    // The order gives the image numbers: 0 information, 1 warning, 2 critical.
    for (QStyle::StandardPixmap image :
         {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical})
        m_infoImages << style()->standardIcon(image).pixmap(16, 16);
    InfoBox->SetImages(&m_infoImages);
    CalendarBox = NewStartPageContentBox(this, QStringLiteral("CalendarBox"), QStringLiteral("Viktige datoer"),
                                         TStartPageThemeColor::tcRed);
    LinkBox =
        NewStartPageListBox(this, QStringLiteral("LinkBox"), QStringLiteral("Linker"), TStartPageThemeColor::tcGray);
    InfoBox->OnLinkClick = [this](TStartPageContentBox*, const QString& url) { LinkClick(url); };
    // Copies the handler, so this has to come after the assignment to InfoBox.
    CalendarBox->OnLinkClick = InfoBox->OnLinkClick;

    CalendarPopupMenu = new QMenu(this);
    CalendarPopupMenu->setObjectName(QStringLiteral("CalendarPopupMenu"));
    GotoCalendarEntryMenuItem =
        CalendarPopupMenu->addAction(QStringLiteral("&Gå til dato..."), this, [this] { GotoCalendarEntry(); });
    CalendarPopupMenu->addSeparator();
    AddCalendarEntryMenuItem =
        CalendarPopupMenu->addAction(QStringLiteral("&Legg til"), this, [this] { AddCalendarEntry(); });
    EditCalendarEntryMenuItem =
        CalendarPopupMenu->addAction(QStringLiteral("&Endre"), this, [this] { EditCalendarEntry(); });
    DeleteCalendarEntryMenuItem =
        CalendarPopupMenu->addAction(QStringLiteral("&Slette"), this, [this] { DeleteCalendarEntry(); });
    CalendarBox->setContextMenuPolicy(Qt::CustomContextMenu);
    // The row under the cursor is stored before the menu opens. popup() returns at once and the
    // menu's actions run later, when the cursor is elsewhere, so they rely on the stored row.
    connect(CalendarBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        CalendarPopupMenuPopup(point);
        CalendarPopupMenu->popup(CalendarBox->mapToGlobal(point));
    });
    BuildLinkActions();

    // The edit methods call the dialogs through these members, so another function with the same
    // arguments can take their place.
    AddEntryDialog = AddCalendarEntryDialog;
    EditEntryDialog = EditCalendarEntryDialog;
    GotoDialog = GotoDateDialog;
    // Started by LoadContent. The current date is read when the timer fires, not when it is set
    // up.
    StartupTimer.setSingleShot(true);
    StartupTimer.setInterval(200);
    connect(&StartupTimer, &QTimer::timeout, this, [this] { FillCalendarBox(vn::CurrentDate()); });
    // The box under the cursor takes the wheel without having the focus.
    qApp->installEventFilter(this);
}

TStartPageFrame::~TStartPageFrame()
{
    // Done first, so that no application event enters eventFilter while the frame is being taken
    // down.
    qApp->removeEventFilter(this);
    // Cancels a transfer still running and waits for the thread.
    m_download.reset();
}

void TStartPageFrame::BuildLinkActions()
{
    for (const TStartPageLinkDef& def : kStartPageLinks) {
        auto* action = new QAction(style()->standardIcon(def.Image), QString::fromUtf8(def.Caption), this);
        action->setObjectName(QLatin1String(def.Name));
        // Read before the append, so it equals the action's place in both LinksActionList and
        // kStartPageLinks.
        const int index = int(LinksActionList.size());
        connect(action, &QAction::triggered, this, [this, index] { LinkActionExecute(index); });
        LinksActionList << action;
    }
}

void TStartPageFrame::Init(const QSet<TStartPageLink>& links, const QString& appName)
{
    FillRecentFiles();
    QString product = appName;
    // An empty name falls back to the product folder of the register manager, or to a fixed name
    // when there is no manager.
    if (product.isEmpty())
        product = TQvRegManager::Instance() ? TQvRegManager::Instance()->GetProductFolder() : QStringLiteral("Vantrel");
    InfoBox->SetCaption(QStringLiteral("Informasjon om ") + product);
    for (int i = 0; i < LinksActionList.size(); ++i) {
        if (links.contains(TStartPageLink(i)))
            LinkBox->AddAction(LinksActionList[i], -1);
    }
    // Comes after the links are added, because the height of LinkBox, and with it that of
    // CalendarBox, depends on the number of items.
    ArrangeBoxes();
    // Without settings the page stays with its recent files and links until LoadContent is called.
    if (TZOLSettings::IsInitialized())
        LoadContent();
}

// Runs once per frame; later calls return at once. RunDownload must come first, since it sets the
// m_cacheFolder that both loaders read and gives fresh files a chance to arrive. FillInfoBox needs
// the loaded information, and the calendar follows when the timer fires.
void TStartPageFrame::LoadContent()
{
    if (m_contentLoaded)
        return;
    m_contentLoaded = true;
    RunDownload();
    LoadCalendar();
    LoadInformation();
    FillInfoBox();
    StartupTimer.start();
}

void TStartPageFrame::RunDownload()
{
    const TQvRegManager* manager = TQvRegManager::Instance();
    if (!manager)
        return;
    // Set before the connection check, because the loaders need the folder offline as well.
    m_cacheFolder = manager->GetCacheFolder(true);
    // Without a connection the page shows what the last download left.
    if (GetInternetConnectionType() == 0)
        return;
    m_download = std::make_unique<TDownloadThread>(*manager, m_cacheFolder);
    m_download->Start();
    // The wait blocks the GUI thread and handles no events, so kDownloadWaitMs bounds how long the
    // window can stand still. If the time runs out, the loaders read whatever the cache folder
    // holds at that moment.
    QElapsedTimer clock;
    clock.start();
    while (!m_download->Finished() && clock.elapsed() <= kDownloadWaitMs)
        QThread::msleep(1);
    // A download still running goes on writing its files whole; it is cancelled when the frame goes.
}

void TStartPageFrame::LoadCalendar()
{
    // Emptied first, so a repeated load does not add to the old entries. Rows of CalendarBox point
    // to those entries, so FillCalendarBox has to follow.
    m_calendar->Clear();
    LoadStartPageCalendar(*m_calendar, m_cacheFolder);
}

void TStartPageFrame::LoadInformation()
{
    m_information->Clear();
    LoadStartPageInformation(*m_information, m_cacheFolder);
}

void TStartPageFrame::SaveOwnDates()
{
    SaveStartPageOwnDates(*m_calendar);
}

void TStartPageFrame::AddClientAction(QAction* action, int imageCode)
{
    // Image codes count from 1 and the box's images from 0: code 1 becomes 0, and code 0 becomes
    // -1, the value Init passes for the links.
    ClientBox->AddAction(action, imageCode - 1);
    // One more action makes ClientBox 24 pixels higher, which moves the top of RecentFilesBox
    // down.
    ArrangeBoxes();
}

// Leaving files out makes row numbers differ from positions in the file list, so m_recentIndexes
// keeps the position for each row. If the second of three files is skipped, it holds 0 and 2, and
// a click on row 1 means file 2.
void TStartPageFrame::FillRecentFiles()
{
    RecentFilesBox->Clear();
    m_recentIndexes.clear();
    if (!MRUFileListExists())
        return;
    const TMRUFileList& list = GetMRUFileList();
    const int count = std::min<int>(int(list.Files().size()), list.Maximum());
    for (int i = 0; i < count; ++i) {
        const QFileInfo file(list.Files().at(i));
        const QString folder = file.path();
        // Tested before CheckStorageFile, so files in removable folders are not passed to it.
        if (folder.isEmpty() || RemovableFolder()(folder))
            continue;
        TStorageMetaData meta;
        const quint8 status = CheckStorageFile(file.filePath(), &meta, nullptr);
        // Missing files and files that are no document archives are left out.
        if (status != 0 && status != 3 && status != 4 && status != 5)
            continue;
        // The row and its index must be added together; one without the other would make later
        // clicks open the wrong file.
        RecentFilesBox->AddFile(file.fileName(), QString(), StartPageDateTime(meta.GetLastModified()));
        m_recentIndexes.push_back(i);
    }
}

// Hands over the position in the recent file list, not the row. A click that belongs to no known
// row gives -1, and the handler has to cope with that.
void TStartPageFrame::RecentFilesBoxClick()
{
    if (!OnOpenFile)
        return;
    const int item = RecentFilesBox->ClickedItem();
    OnOpenFile(item >= 0 && size_t(item) < m_recentIndexes.size() ? m_recentIndexes[size_t(item)] : -1);
}

// Rebuilds the notice and all rows from m_information. Without any group, the box offers the
// program's own pages instead.
void TStartPageFrame::FillInfoBox()
{
    const TDateTime updated = m_information->LastUpdate();
    if (updated > 0) {
        const QDateTime moment = StartPageDateTime(updated);
        // The whole part of the value counts days and the fraction is the time of day: 45000.5
        // shows 12:00, while 45000.0 shows the date alone.
        const bool hasTime = updated != std::trunc(updated);
        InfoBox->SetNotice(
            QStringLiteral("Oppdatert ")
            + moment.toString(hasTime ? QStringLiteral("dd.MM.yyyy hh:mm") : QStringLiteral("dd.MM.yyyy")));
    } else {
        // Without an update time, the notice tells apart having no news at all from having news
        // that carries no time.
        InfoBox->SetNotice(m_information->GroupCount() == 0 ? QStringLiteral("Ikke hentet fra nettet") : QString());
    }
    InfoBox->BeginUpdate();
    InfoBox->Clear();
    if (m_information->GroupCount() == 0) {
        InfoBox->AddGroup(QStringLiteral("Programmets egne sider"));
        // These rows have no document item behind them, hence the null data; their link alone says
        // what a click opens.
        for (const TLocalStartItem& item : kLocalStartItems)
            InfoBox->AddItem(QString::fromUtf8(item.Title), QString::fromUtf8(item.Text), nullptr, 0,
                             kLocalLinkScheme + QLatin1String(item.Topic));
    }
    for (int g = 0; g < m_information->GroupCount(); ++g) {
        const TGroupXml* group = m_information->Group(g);
        InfoBox->AddGroup(group->Title());
        for (int i = 0; i < group->ItemCount(); ++i) {
            TItemXml* item = group->Item(i);
            // The row keeps the item's address, so m_information must not drop its items while the
            // box shows them.
            InfoBox->AddItem(item->Title(), item->ElementText(), item, item->Icon(), item->Link());
        }
    }
    InfoBox->EndUpdate();
}

// Rebuilds the calendar with one heading per date and scrolls to the last heading on or before the
// given date. If every heading is later, the first one is the target. With one entry each on 1, 10
// and 20 March, the headings are rows 0, 2 and 4, and 15 March scrolls to row 2.
void TStartPageFrame::FillCalendarBox(const QDate& date)
{
    // A heading is added whenever the date changes from one entry to the next, so unsorted entries
    // would repeat headings.
    m_calendar->Sort();
    CalendarBox->BeginUpdate();
    CalendarBox->Clear();
    QDate heading;
    int target = 0;
    for (int i = 0; i < m_calendar->EntryCount(); ++i) {
        TCalendarEntryXml* entry = m_calendar->Entry(i);
        // Skipped before the heading is made, so a date whose entries are all hidden gets no
        // heading.
        if (entry->Hidden())
            continue;
        if (entry->DatePart() != heading) {
            // Taken before AddGroup, when the row count is still the index the new heading will
            // get.
            if (!heading.isValid() || heading <= date)
                target = CalendarBox->ItemCount();
            heading = entry->DatePart();
            CalendarBox->AddGroup(StartPageHeading(heading));
        }
        CalendarBox->AddItem(entry->Title(), entry->Description(), entry, 0, entry->Link());
    }
    CalendarBox->EndUpdate();
    if (target > 0)
        CalendarBox->ScrollToItem(target);
}

// Unlike FillCalendarBox, this looks forward: it stops at the first row it finds with an entry on
// or after the date. With headings for 1, 10 and 20 March in rows 0, 2 and 4, 5 March stops at the
// entry in row 3 and scrolls to row 2. If nothing is found, the view stays where it is.
void TStartPageFrame::GoToDate(const QDate& date)
{
    for (int i = 0; i + 1 < CalendarBox->ItemCount(); ++i) {
        auto* item = dynamic_cast<TStartPageContentBox::TItem*>(CalendarBox->Items(i));
        // Heading rows fail the cast and give null. The cast of Data holds because FillCalendarBox
        // stores a TCalendarEntryXml with each item.
        auto* entry = item ? static_cast<TCalendarEntryXml*>(item->Data) : nullptr;
        if (entry && entry->DatePart() >= date) {
            // The rows are sorted, so the first match is the first entry of its date and the row
            // above it is the heading.
            CalendarBox->ScrollToItem(i - 1);
            return;
        }
    }
}

void TStartPageFrame::CalendarPopupMenuPopup(const QPoint& point)
{
    m_popupItem = CalendarBox->ItemAtPos(point.x(), point.y());
}

// Turns the row stored when the menu opened into its entry. Null means that the click hit no row,
// that it hit a heading, or that the box has since been refilled with fewer rows; callers then do
// nothing.
TCalendarEntryXml* TStartPageFrame::PopupEntry() const
{
    if (m_popupItem < 0 || m_popupItem >= CalendarBox->ItemCount())
        return nullptr;
    auto* item = dynamic_cast<TStartPageContentBox::TItem*>(CalendarBox->Items(m_popupItem));
    return item ? static_cast<TCalendarEntryXml*>(item->Data) : nullptr;
}

void TStartPageFrame::GotoCalendarEntry()
{
    QDate date = vn::CurrentDate();
    if (GotoDialog(date))
        GoToDate(date);
}

void TStartPageFrame::AddCalendarEntry()
{
    QDate date = vn::CurrentDate();
    QString title, text;
    if (!AddEntryDialog(date, title, text))
        return;
    // Created only after OK, so a cancelled dialog leaves no blank entry in the calendar.
    TCalendarEntryXml* entry = m_calendar->NewChild<TCalendarEntryXml>();
    entry->SetOwn(true);
    entry->SetDate(vn::FromQDate(date));
    entry->SetTitle(title);
    entry->SetDescription(text);
    SaveOwnDates();
    // Passing the entry's own date scrolls to its heading, wherever the sort has put it.
    FillCalendarBox(date);
}

// The dialog works on copies, so cancelling changes nothing. An own entry is changed in place; a
// downloaded one is replaced by a new own entry.
void TStartPageFrame::EditCalendarEntry()
{
    TCalendarEntryXml* entry = PopupEntry();
    if (!entry)
        return;
    QDate date = entry->DatePart();
    QString title = entry->Title();
    QString text = entry->Description();
    if (!EditEntryDialog(date, title, text))
        return;
    if (!entry->Own()) {
        // A downloaded entry stays hidden by its id; the user's version is an own entry.
        entry->SetHidden(true);
        entry = m_calendar->NewChild<TCalendarEntryXml>();
        entry->SetOwn(true);
    }
    // From here on, entry is an own one in either case, and SaveOwnDates stores it together with
    // the hidden mark.
    entry->SetDate(vn::FromQDate(date));
    entry->SetTitle(title);
    entry->SetDescription(text);
    SaveOwnDates();
    FillCalendarBox(date);
}

// Asks first, with No as the default answer. Own entries are removed for good, while downloaded
// ones are only hidden, since the next load from the cache folder would bring them back.
void TStartPageFrame::DeleteCalendarEntry()
{
    TCalendarEntryXml* entry = PopupEntry();
    if (!entry)
        return;
    const QString question = QStringLiteral("Vil du slette elementet %1 fra kalenderen?").arg(entry->Title());
    if (AskMsg(0, question, TZOLQuestionButtons::YesNo, QString(), QString(), TZOLDefaultAnswer::No) != TZOLAnswer::Yes)
        return;
    if (entry->Own())
        m_calendar->FreeChild(entry);
    else
        entry->SetHidden(true);
    SaveOwnDates();
    // Must follow the removal, because the old row still points to the freed entry until the box
    // is rebuilt.
    FillCalendarBox(vn::CurrentDate());
}

void TStartPageFrame::LinkClick(const QString& url)
{
    // Local help links are tried first, as their scheme would not pass the test for web and mail
    // addresses below.
    if (const QString topic = LocalStartTopic(url); !topic.isEmpty()) {
        ShowHelpTopic(topic);
        return;
    }
    // Downloaded files name the address: only web and mail addresses are handed to the desktop.
    if (!StartPageOpensLink(url)) {
        vn::LogLine(QStringLiteral("Start page: the link \"%1\" is not opened.").arg(url));
        return;
    }
    OpenWebAddress(url);
}

// OnLinkClick gets the first say and can take over any link by setting handled. Otherwise the
// links with a case below open their page or start remote help, and the others do nothing.
void TStartPageFrame::LinkActionExecute(int index)
{
    if (OnLinkClick) {
        bool handled = false;
        OnLinkClick(this, TStartPageLink(index), handled);
        if (handled)
            return;
    }
    switch (TStartPageLink(index)) {
    case TStartPageLink::splHomepage: OpenMakerPage(TMakerAddress::HomePage, QString()); break;
    case TStartPageLink::splSupport:
        OpenMakerPage(TMakerAddress::SoftwareSite, QStringLiteral("/support/url/support_vantrel.html"));
        break;
    case TStartPageLink::splTeamviewer: AskAndStartRemoteHelp(); break;
    case TStartPageLink::splAltinn: OpenMakerPage(TMakerAddress::AltinnSite, QString()); break;
    case TStartPageLink::splSkatteetaten: OpenMakerPage(TMakerAddress::TaxSite, QString()); break;
    default: break;
    }
}

void TStartPageFrame::resizeEvent(QResizeEvent*)
{
    ArrangeBoxes();
}

// Three columns with two gaps of 16: the outer ones get 27 % of the remaining width each, the
// middle one 46 %. At 992 by 713, 960 pixels are shared out: 259.2 becomes 259 and 441.6 becomes
// 442, so InfoBox starts at 275, the right column at 733, and the columns end exactly at 992.
// Below the minimum size the boxes keep their old places.
void TStartPageFrame::ArrangeBoxes()
{
    const int w = width();
    const int h = height();
    if (w < minimumWidth() || h < minimumHeight())
        return;
    const int b = StartPageRounded((w - 32) * 0.27);
    const int i = StartPageRounded((w - 32) * 0.46);
    ClientBox->setGeometry(0, 0, b, StartPageListHeight(*ClientBox));
    const int recentTop = ClientBox->height() + kStartPageGap;
    RecentFilesBox->setGeometry(0, recentTop, b, h - recentTop);
    InfoBox->setGeometry(b + kStartPageGap, 0, i, h);
    const int right = InfoBox->x() + i + kStartPageGap;
    // The links get the height they need at the bottom and the calendar the rest. Seven links take
    // 224 pixels, which at a height of 713 leaves 473 for the calendar.
    const int links = StartPageListHeight(*LinkBox);
    LinkBox->setGeometry(right, h - links, b, links);
    CalendarBox->setGeometry(right, 0, b, h - links - kStartPageGap);
}

// The caller must have checked that this is a wheel event. Returns true when a box under the
// cursor used the movement, which stops the event; otherwise it goes on to its usual receiver.
bool TStartPageFrame::WheelOverBoxes(QEvent* event)
{
    auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint global = wheel->globalPosition().toPoint();
    for (TStartPageCustomItemBox* box :
         {static_cast<TStartPageCustomItemBox*>(ClientBox), static_cast<TStartPageCustomItemBox*>(RecentFilesBox),
          static_cast<TStartPageCustomItemBox*>(InfoBox), static_cast<TStartPageCustomItemBox*>(CalendarBox),
          static_cast<TStartPageCustomItemBox*>(LinkBox)}) {
        if (box->isVisible() && QRect(box->mapToGlobal(QPoint(0, 0)), box->size()).contains(global)
            && box->HandleWheel(wheel->angleDelta().y()))
            return true;
    }
    return false;
}

// Installed on the application, so it sees the events of all objects, also those outside the page.
// Returning true keeps an event from its receiver, hence the narrow conditions.
bool TStartPageFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (!isVisible())
        return false;
    if (event->type() == QEvent::Wheel)
        return WheelOverBoxes(event);
    // Key events also reach objects that are no widgets, so the type is checked before the cast.
    // Comparing windows leaves keys typed in a dialog or another window alone.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == window()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must be Alt alone; Alt with Shift or Ctrl passes through. LinkBox gets the
        // character only if ClientBox has no use for it.
        if (key->modifiers() == Qt::AltModifier && !key->text().isEmpty())
            return ClientBox->HandleDialogChar(key->text().at(0)) || LinkBox->HandleDialogChar(key->text().at(0));
    }
    return false;
}

// ---- TStartPageComponent ----

TStartPageComponent::TStartPageComponent(QWidget* parent) : QWidget(parent), m_frame(new TStartPageFrame(this))
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    resize(m_frame->minimumSize());
}

void TStartPageComponent::SetOnLinkClick(std::function<void(TStartPageFrame*, TStartPageLink, bool&)> handler)
{
    m_frame->OnLinkClick = std::move(handler);
}

void TStartPageComponent::SetOnOpenFile(std::function<void(int)> handler)
{
    m_frame->OnOpenFile = std::move(handler);
}

void TStartPageComponent::Init(const QSet<TStartPageLink>& links)
{
    // m_appName is read at this point, so a name set later does not reach the caption of the news
    // box.
    m_frame->Init(links, m_appName);
}

// Keeps the frame between its minimum and maximum size and places it in the spare room: centred
// across, with a third of the free height above. A component of 1920 by 1080 gets a frame of 1600
// by 900 at 160, 60. In a component below the minimum, the frame keeps its minimum size at 0, 0
// and is cut off.
void TStartPageComponent::resizeEvent(QResizeEvent*)
{
    const int w = std::max(std::min(width(), kStartPageMaxWidth), m_frame->minimumWidth());
    const int h = std::max(std::min(height(), kStartPageMaxHeight), m_frame->minimumHeight());
    const int left = w < width() ? (width() - w) / 2 : 0;
    const int top = h < height() ? StartPageRounded((height() - h) / 3.0) : 0;
    m_frame->setGeometry(left, top, w, h);
}

#include "moc_StartPageFrame.cpp"
