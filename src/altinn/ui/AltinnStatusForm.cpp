/*
 * Lists the Altinn shipments of the archive with their earlier versions, and lets the user fetch
 * statuses, delete, export, print, copy or send a shipment to support. The constructor builds
 * actions, widgets and progress dialog, then restores the settings; the first show event reads the
 * archive. m_shipments owns what Reload reads, while shipment rows hold plain pointers into it, so
 * the rows must be cleared before the shipments. A version row owns its own shipment instead.
 * Deleting and the fetch for all shipments end in Reload(true), which reads the archive again; a
 * filter change rebuilds the rows with Reload(false).
 */
#include "altinn/ui/AltinnStatusForm.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/ListView.h"
#include "System/Base/ui/ProgressDialog.h"
#include "System/Base/ui/ZolSettingsForm.h"
#include "altinn/AltinnManager.h"
#include "altinn/AltinnStatusReport.h"
#include "altinn/ui/AltinnErrorForm.h"
#include "altinn/ui/AltinnErrorListBox.h"
#include "altinn/ui/AltinnRssFrame.h"
#include "altinn/ui/AltinnSupportForm.h"
#include "altinn/ui/AltinnUiLibrary.h"
#include "platform/FormatSettings.h"
#include "platform/Launcher.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

namespace {

const QString kAltinnStatusSection = QStringLiteral("Altinn\\Status");
const QString kAltinnStatusColumns = QStringLiteral("Altinn\\Status\\Columns");
// The caption of the filter entry that stores an empty value; PassesFilters takes an empty value
// as no restriction.
const QString kAltinnStatusAll = QStringLiteral("(Alle)");
// These two numbers follow the header labels set in BuildShipmentList. Moving a column means
// changing them, the setText calls in FillShipmentItem and FillVersionItem, the date column 3 in
// CompareShipmentItems and the key lists in LoadSettings and SaveSettings together.
constexpr int kAltinnStatusOrgNoColumn = 0;
constexpr int kAltinnStatusStatusColumn = 4;
// Item data holding the indent level: FillVersionItem stores 1, and the delegate reads a missing
// value as 0.
constexpr int kAltinnStatusIndentRole = Qt::UserRole + 1;
const QColor kAltinnStatusVersionColour(0x808080);

} // namespace

// Status images: not sent, sent, (unused), failed, archived, workflow, unreadable, deleted.
QIcon AltinnStatusIcon(int index)
{
    static const QStyle::StandardPixmap kPixmaps[] = {
        QStyle::SP_FileIcon,           QStyle::SP_ArrowRight,       QStyle::SP_FileIcon,
        QStyle::SP_MessageBoxCritical, QStyle::SP_DialogApplyButton, QStyle::SP_BrowserReload,
        QStyle::SP_MessageBoxWarning,  QStyle::SP_TrashIcon};
    // An index outside 0 to 7 gives an empty icon, so the -1 from AltinnStatusShipmentImage leaves
    // the row without an image.
    return index < 0 || index > 7 ? QIcon() : QApplication::style()->standardIcon(kPixmaps[index]);
}

// Picks the index into the table of AltinnStatusIcon. Several statuses share an image: ssRejected,
// ssUnknownError and ssValidationError all give 3, the critical sign. A status not named here
// gives -1 and so no image.
int AltinnStatusShipmentImage(TAltinnShipmentStatus status)
{
    switch (status) {
    case ssUnsent: return 0;
    case ssSent:
    case ssAwaiting: return 1;
    case ssWorkflow: return 5;
    case ssArchived: return 4;
    case ssRejected:
    case ssUnknownError:
    case ssValidationError: return 3;
    case ssUnreadable: return 6;
    case ssDeleted: return 7;
    default: return -1;
    }
}

// Differs from the shipment variant in its default: whatever is not unsent, sent, awaiting,
// workflow or archived counts as failed. ssDeleted gives 3 here but 7 for a shipment.
int AltinnStatusElementImage(TAltinnShipmentStatus status)
{
    switch (status) {
    case ssUnsent: return 0;
    case ssSent:
    case ssAwaiting: return 1;
    case ssWorkflow: return 5;
    case ssArchived: return 4;
    default: return 3;
    }
}

// The export time in the user's short date and long time formats.
QString AltinnStatusTimeText(TDateTime value)
{
    int hour = 0, minute = 0, second = 0, msec = 0;
    // The milliseconds are decoded because the call asks for them, then dropped: both the shown
    // time and the sort key stop at whole seconds.
    vn::DecodeTime(value, hour, minute, second, msec);
    const QDateTime moment(vn::DateOf(value), QTime(hour, minute, second));
    const vn::FormatSettings& format = vn::FormatSettings::Current();
    return moment.toString(format.ShortDateFormat + u' ' + format.LongTimeFormat);
}

// Gives a fixed-width key, largest unit first, so that comparing the texts compares the moments: 5
// March 2024 14:07:09 becomes "20240305140709". The displayed text can't serve for sorting, as its
// order of day, month and year follows the user's format.
static QString AltinnStatusSortTime(TDateTime value)
{
    int hour = 0, minute = 0, second = 0, msec = 0;
    vn::DecodeTime(value, hour, minute, second, msec);
    return QDateTime(vn::DateOf(value), QTime(hour, minute, second)).toString(QStringLiteral("yyyyMMddHHmmss"));
}

namespace {

// A Yes/No question through the program's dialogs, No the starting answer; true for Yes.
bool AltinnStatusAsk(const QString& text)
{
    IMessageDialogs* dialogs = GetMessageDialogs();
    bool ticked = false;
    // The result 6 stands for Yes, and 2 makes No the starting answer. Without a message dialog
    // service the function returns false, so an action that needs a confirmation doesn't run
    // unasked.
    return dialogs && dialogs->QuestionDialog(QString(), text, QString(), ticked, false, 2, TZOLQuestionButtons::YesNo,
                                              QString()) == 6;
}

// Turns an exception into a message box. The text is read as UTF-8, so exceptions that reach it
// should carry UTF-8 in what().
void AltinnStatusShowError(const std::exception& error)
{
    AltinnMessageBox(int(TZOLMessageKind::Error), QString::fromUtf8(error.what()));
}

// Indents the first column of version rows by one level.
class AltinnStatusIndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the rectangle handed to the base class is moved, so text and icon shift together and
    // the column width stays. A version row has level 1 and starts 16 pixels further in; a
    // shipment row has no level stored, giving 16 * 0 = 0.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem shifted(option);
        if (index.column() == 0)
            shifted.rect.setLeft(shifted.rect.left() + 16 * index.data(kAltinnStatusIndentRole).toInt());
        QStyledItemDelegate::paint(painter, shifted, index);
    }
};

// Gives the manager as a reference, so callers need no null check. A missing manager becomes an
// exception, which callers inside a try block show through AltinnStatusShowError.
TAltinnManager& AltinnStatusManager()
{
    TAltinnManager* manager = TAltinnManager::Instance();
    if (!manager)
        throw std::runtime_error("TAltinnStatusForm: no Altinn manager");
    return *manager;
}

} // namespace

// The base class is initialised first, while the parameter still holds the pointer; moving the
// unique_ptr into m_version afterwards doesn't change the address, so the base's pointer stays
// valid as long as the row lives. The owner is only pointed to, so the version rows of a shipment
// must go no later than their shipment row.
TShipmentVersionListItem::TShipmentVersionListItem(TShipmentListItem* owner, std::unique_ptr<TAltinnShipmentXml> version)
    : TShipmentBaseListItem(version.get()), m_owner(owner), m_version(std::move(version))
{
}

// The order matters. Toolbars and menus take the actions, so BuildActions comes first;
// LoadSettings writes to widgets, so it follows BuildWidgets. The news frames start only after
// their OnContent handlers are set. OnFilterChange is connected after LoadSettings, so restoring
// the saved filters can't start a Reload before the window is shown.
TAltinnStatusForm::TAltinnStatusForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AltinnStatusForm"));
    setWindowTitle(QStringLiteral("Oversikt over forsendelser til Altinn"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(900, 620);
    BuildActions();
    BuildWidgets();
    BuildProgressDialog();
    if (TAltinnManager* manager = TAltinnManager::Instance()) {
        FrameDriftsmeldinger->Start(0, manager->GetArchiveFolder());
        FrameNyheter->Start(1, manager->GetArchiveFolder());
    }
    LoadSettings();
    ShipmentListView->OnFilterChange = [this](TListView*, int) { Reload(false); };
    UpdateActions();
}

// The settings are saved first, while the widgets still hold their sizes and filters. The filter
// handler is then detached so that no Reload can start during teardown. The lists are emptied here
// because the members, m_shipments among them, are destroyed before the base class deletes the
// child widgets; otherwise rows would for a while point to deleted shipments.
TAltinnStatusForm::~TAltinnStatusForm()
{
    SaveSettings();
    ShipmentListView->OnFilterChange = nullptr;
    ElementListView->clear();
    ShipmentListView->clear();
}

void TAltinnStatusForm::BuildActions()
{
    const auto make = [this](const QString& text, const QString& hint) {
        auto* action = new QAction(text, this);
        // Without a hint the tooltip is the caption minus its mnemonic mark: "&Skriv ut" shows as
        // "Skriv ut". The status tip stays empty in that case.
        action->setToolTip(hint.isEmpty() ? QString(text).remove(u'&') : hint);
        action->setStatusTip(hint);
        return action;
    };
    ActionRetrieveStatus = make(QStringLiteral("Hent &status"), QStringLiteral("Henter status fra Altinn for den valgte forsendelsen"));
    ActionDelete = make(QStringLiteral("Sl&ett"), QStringLiteral("Slette den valgte forsendelsen lokalt"));
    ActionDeleteAll = make(QStringLiteral("Slett alle"), QStringLiteral("Slette alle forsendelsene lokalt"));
    ActionShowVersions = make(QStringLiteral("Vis tidligere versjoner"), QStringLiteral("Vis tidligere versjoner"));
    ActionHideVersions = make(QStringLiteral("Skjul tidligere versjoner"), QString());
    ActionRetrieveAllStatuses =
        make(QStringLiteral("Hent status for alle"), QStringLiteral("Henter status fra Altinn for alle forsendelsene"));
    ActionPrint = make(QStringLiteral("&Skriv ut"), QString());
    ActionPreview = make(QStringLiteral("&Forhåndsvisning"), QString());
    ActionExport = make(QStringLiteral("&Eksporter til XML"), QString());
    ActionCopy = make(QStringLiteral("&Kopier"), QString());
    ActionCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // Ctrl+C works while the form or one of its children has the focus. This context needs the
    // action to belong to a widget, hence the addAction call on the form below; being in the popup
    // menus alone would tie the shortcut to those.
    ActionCopy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ActionSendToSupport = make(QStringLiteral("Send til support"), QString());
    ActionResetSizes = make(QStringLiteral("Tilbakestill"), QStringLiteral("Tilbakestill størrelsen på listene"));
    addAction(ActionCopy);
    connect(ActionRetrieveStatus, &QAction::triggered, this, &TAltinnStatusForm::ActionRetrieveStatusExecute);
    connect(ActionDelete, &QAction::triggered, this, [this] { DeleteShipments(false); });
    connect(ActionDeleteAll, &QAction::triggered, this, [this] { DeleteShipments(true); });
    connect(ActionShowVersions, &QAction::triggered, this, &TAltinnStatusForm::ActionShowVersionsExecute);
    connect(ActionHideVersions, &QAction::triggered, this, &TAltinnStatusForm::ActionHideVersionsExecute);
    connect(ActionRetrieveAllStatuses, &QAction::triggered, this, &TAltinnStatusForm::ActionRetrieveAllStatusesExecute);
    connect(ActionPrint, &QAction::triggered, this, [this] { ActionPrintExecute(false); });
    connect(ActionPreview, &QAction::triggered, this, [this] { ActionPrintExecute(true); });
    connect(ActionExport, &QAction::triggered, this, &TAltinnStatusForm::ActionExportExecute);
    connect(ActionCopy, &QAction::triggered, this, &TAltinnStatusForm::ActionCopyExecute);
    connect(ActionSendToSupport, &QAction::triggered, this, &TAltinnStatusForm::ActionSendToSupportExecute);
    connect(ActionResetSizes, &QAction::triggered, this, &TAltinnStatusForm::ResetSizes);
}

void TAltinnStatusForm::BuildWidgets()
{
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    // The shipment page must stay the first tab, as ResetSizes takes its height from widget(0).
    PageControl->addTab(BuildShipmentPage(), QStringLiteral("Forsendelser"));
    FrameDriftsmeldinger = new TAltinnRssFrame;
    FrameDriftsmeldinger->setObjectName(QStringLiteral("FrameDriftsmeldinger"));
    FrameNyheter = new TAltinnRssFrame;
    FrameNyheter->setObjectName(QStringLiteral("FrameNyheter"));
    for (auto [frame, caption] : {std::pair{FrameDriftsmeldinger, "Driftsmeldinger"}, std::pair{FrameNyheter, "Nyheter"}}) {
        const int tab = PageControl->addTab(frame, QString::fromUtf8(caption));
        // A news tab stays hidden until its frame reports content. The handler looks up the tab by
        // frame, so it doesn't depend on the index at the time of adding.
        PageControl->setTabVisible(tab, false);
        frame->OnContent = [this](TAltinnRssFrame* sender) {
            PageControl->setTabVisible(PageControl->indexOf(sender), true);
        };
    }
    PageControl->addTab(BuildOverviewPage(), QStringLiteral("Oversikt i Altinn"));
    layout->addWidget(PageControl, 1);
    auto* closeButton = new QPushButton(QStringLiteral("Lukk"), this);
    closeButton->setObjectName(QStringLiteral("CloseButton"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
}

// Returns a page without a parent; addTab in BuildWidgets takes it over. The list and the lower
// part are built before the splitter because it is filled with both, list on top, and the order of
// adding fixes the order of the sizes in ResetSizes and LoadSettings.
QWidget* TAltinnStatusForm::BuildShipmentPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* bars = new QHBoxLayout;
    auto* toolBar = new QToolBar(page);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addActions({ActionRetrieveStatus, ActionDelete, ActionDeleteAll});
    auto* resetBar = new QToolBar(page);
    resetBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    resetBar->addAction(ActionResetSizes);
    bars->addWidget(toolBar, 1);
    bars->addWidget(resetBar);
    layout->addLayout(bars);

    BuildShipmentList();
    BuildLowerPart();
    m_pageSplitter = new QSplitter(Qt::Vertical, page);
    m_pageSplitter->addWidget(ShipmentListView);
    m_pageSplitter->addWidget(PanelLowerPart);
    layout->addWidget(m_pageSplitter, 1);
    return page;
}

void TAltinnStatusForm::BuildShipmentList()
{
    ShipmentListView = new TListView(this);
    ShipmentListView->setObjectName(QStringLiteral("ShipmentListView"));
    ShipmentListView->setHeaderLabels({QStringLiteral("Org.nr."), QStringLiteral("Navn"), QStringLiteral("Skjema"),
                                       QStringLiteral("Eksportert"), QStringLiteral("Status")});
    const int shipmentWidths[] = {120, 220, 110, 140, 150};
    for (int c = 0; c < 5; ++c)
        ShipmentListView->setColumnWidth(c, shipmentWidths[c]);
    ShipmentListView->setItemDelegate(new AltinnStatusIndentDelegate(ShipmentListView));
    ShipmentListView->SetFilterButton(kAltinnStatusOrgNoColumn, true);
    ShipmentListView->SetFilterButton(kAltinnStatusStatusColumn, true);
    // The choices are filled at the moment the list drops down, so they reflect the shipments
    // loaded by then.
    ShipmentListView->OnFilterDropDown = [this](TListView*, int column, TFilterItems&) { FillFilterChoices(column); };
    ShipmentListView->OnCompare = [this](const QTreeWidgetItem* a, const QTreeWidgetItem* b, int column) {
        return CompareShipmentItems(a, b, column);
    };
    ShipmentPopupMenu = new QMenu(ShipmentListView);
    ShipmentPopupMenu->addActions({ActionRetrieveStatus, ActionDelete, ActionDeleteAll, ActionShowVersions,
                                   ActionHideVersions});
    ShipmentPopupMenu->addSeparator();
    ShipmentPopupMenu->addAction(ActionRetrieveAllStatuses);
    ShipmentPopupMenu->addSeparator();
    ShipmentPopupMenu->addActions({ActionPrint, ActionPreview});
    ShipmentPopupMenu->addSeparator();
    ShipmentPopupMenu->addActions({ActionExport, ActionCopy});
    ShipmentPopupMenu->addSeparator();
    ShipmentPopupMenu->addAction(ActionSendToSupport);
    ShipmentPopupMenu->setDefaultAction(ActionRetrieveStatus);
    ShipmentListView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ShipmentListView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Brings the enabled and visible states up to date just before the menu opens, since the
        // two version actions swap places by visibility.
        UpdateActions();
        ShipmentPopupMenu->popup(ShipmentListView->viewport()->mapToGlobal(at));
    });
    connect(ShipmentListView, &QTreeWidget::currentItemChanged, this, [this] {
        // While Reload clears and refills the list, the current row changes several times. The
        // flag holds back the details for those passing rows; Reload fills them itself once at the
        // end.
        if (!m_reloading)
            ShipmentListViewSelectItem();
        UpdateActions();
    });
    // Works for shipment rows only: on a version row FocusedShipmentItem gives null and the
    // handler returns.
    connect(ShipmentListView, &QTreeWidget::itemDoubleClicked, this, [this] { ActionRetrieveStatusExecute(); });

}

void TAltinnStatusForm::BuildLowerPart()
{
    PanelLowerPart = new QWidget;
    auto* lowerLayout = new QVBoxLayout(PanelLowerPart);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    ElementListView = new TListView(PanelLowerPart);
    ElementListView->setObjectName(QStringLiteral("ElementListView"));
    ElementListView->setHeaderLabels({QStringLiteral("Element"), QStringLiteral("Type"), QStringLiteral("Status")});
    ElementListView->setColumnWidth(0, 200);
    ElementListView->setColumnWidth(1, 90);
    // Sorts by the shown text without regard to case, using the order of the user's language, so
    // that letters such as æ, ø and å fall where a Norwegian locale puts them.
    ElementListView->OnCompare = [](const QTreeWidgetItem* a, const QTreeWidgetItem* b, int column) {
        return QString::localeAwareCompare(a->text(column).toLower(), b->text(column).toLower());
    };
    connect(ElementListView, &QTreeWidget::currentItemChanged, this, [this] {
        // Besides the reload guard, this skips the change to no current row, which occurs when the
        // list is emptied.
        if (!m_reloading && ElementListView->currentItem())
            ElementListViewSelectItem();
    });
    MsgPanel = new QFrame;
    static_cast<QFrame*>(MsgPanel)->setFrameShape(QFrame::StyledPanel);
    auto* msgLayout = new QVBoxLayout(MsgPanel);
    msgLayout->addWidget(new QLabel(QStringLiteral("Feilmeldinger"), MsgPanel));
    MsgListBox = new TAltinnErrorListBox(MsgPanel);
    MsgListBox->setObjectName(QStringLiteral("MsgListBox"));
    MsgListBox->SetItemHeight(18);
    QStyle* style = QApplication::style();
    // The order gives the image numbers: 0 is the warning sign, 1 the critical sign. The values in
    // m_messageImages refer to it.
    MsgListBox->SetImages({style->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16),
                           style->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(16, 16)});
    MsgListBox->OnGetImageIndex = [this](int index, int& image) {
        // m_messageImages runs parallel to the rows of the message box. A row beyond its end gets
        // -1 rather than an access outside the vector.
        image = index >= 0 && size_t(index) < m_messageImages.size() ? m_messageImages[size_t(index)] : -1;
    };
    msgLayout->addWidget(MsgListBox, 1);
    ShowWarningsCheckBox = new QCheckBox(QStringLiteral("Vis advarsler"), MsgPanel);
    connect(ShowWarningsCheckBox, &QCheckBox::toggled, this, [this] {
        // The message box shows the messages of either a shipment or one element. Toggling the box
        // refills it from the list last used; if the element list has no current row, the shipment
        // is taken.
        if (m_lastSelectedList == ElementListView && ElementListView->currentItem())
            ElementListViewSelectItem();
        else
            ShipmentListViewSelectItem();
    });
    msgLayout->addWidget(ShowWarningsCheckBox);
    ElementPopupMenu = new QMenu(this);
    ElementPopupMenu->addActions({ActionCopy, ActionSendToSupport});
    // Both lists share one menu and one handler; the captured list is needed to map the click
    // position to the screen.
    for (QWidget* list : {static_cast<QWidget*>(ElementListView), static_cast<QWidget*>(MsgListBox)}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            UpdateActions();
            ElementPopupMenu->popup(list->mapToGlobal(at));
        });
    }
    m_lowerSplitter = new QSplitter(Qt::Vertical, PanelLowerPart);
    m_lowerSplitter->addWidget(ElementListView);
    m_lowerSplitter->addWidget(MsgPanel);
    lowerLayout->addWidget(m_lowerSplitter);

}

QWidget* TAltinnStatusForm::BuildOverviewPage()
{
    // No web engine here: the user's browser shows Altinn's overview from a link.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    OverviewLabel = new QLabel(page);
    OverviewLabel->setObjectName(QStringLiteral("OverviewLabel"));
    OverviewLabel->setWordWrap(true);
    // Stays empty when the settings aren't initialised, which leads to the same notice as a
    // missing or blank entry.
    QString address;
    if (TZOLSettings::IsInitialized())
        TZOLSettings::GetInstance().ReadString(QStringLiteral("Altinn"), QStringLiteral("Oversikt Address"), address,
                                               false, QString());
    address = address.trimmed();
    if (address.isEmpty()) {
        OverviewLabel->setText(QStringLiteral("Ingen adresse til oversikten i Altinn er satt opp."));
    } else {
        // The address is escaped for the href attribute, so a quote or an ampersand in it can't
        // break the link text. The click handler captures the unescaped address and ignores the
        // one in the link, so the browser gets the address as it was configured.
        OverviewLabel->setText(QStringLiteral("<a href=\"%1\">Åpne oversikten i Altinn i nettleseren</a>")
                                   .arg(address.toHtmlEscaped()));
        connect(OverviewLabel, &QLabel::linkActivated, this, [address] { vn::Launcher::OpenWebAddress(address); });
    }
    layout->addWidget(OverviewLabel);
    layout->addStretch(1);
    return page;
}

void TAltinnStatusForm::BuildProgressDialog()
{
    m_progress = std::make_unique<TProgressDialog>(this);
    m_progress->SetCaption(QStringLiteral("Henter status fra Altinn"));
    m_progress->SetCancelable(true);
    // The dialog drives the fetch one step at a time, and a step number is an index into
    // m_shipments. That vector must therefore not be rebuilt during a run; Reload(true) waits for
    // OnDone.
    m_progress->OnStep = [this](TProgressDialog*, int, bool&, int step) { FetchStatusStep(step); };
    m_progress->OnDone = [this](TProgressDialog*, bool) { Reload(true); };
}

void TAltinnStatusForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_loadedOnShow)
        return;
    // Set before the work starts, so that a later show neither reads the archive again nor repeats
    // the message about a folder that couldn't be created.
    m_loadedOnShow = true;
    // Set by LoadSettings when no column widths are stored. The fitting happens here because the
    // widgets have their real size only after the window is shown.
    if (m_fitColumnsOnShow) {
        ShipmentListView->FitColumn(1);
        ElementListView->FitColumn(2);
        FrameDriftsmeldinger->FitColumns();
        FrameNyheter->FitColumns();
    }
    const QString folder = AltinnStatusManager().GetArchiveFolder();
    // mkpath also succeeds when the folder already exists, so this stops only if there is no
    // usable path; the list then stays empty.
    if (!QDir().mkpath(folder)) {
        AltinnMessageBox(int(TZOLMessageKind::Error),
                         QStringLiteral("Kan ikke opprette mappen for Altinn-filer! (") + folder + QLatin1Char(')'));
        return;
    }
    TAltinnErrorForm::Clear();
    Reload(true);
}

// ---- the shipment list -------------------------------------------------------------------------

void TAltinnStatusForm::Reload(bool reRead)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_reloading = true;
    ShipmentListView->setUpdatesEnabled(false);
    ElementListView->clear();
    // Must come before m_shipments.clear(), as the rows point to those shipments.
    ShipmentListView->clear();
    try {
        if (reRead || m_shipments.empty()) {
            m_shipments.clear();
            QList<TAltinnShipmentXml*> listed;
            AltinnStatusManager().ListShipments(listed);
            // The manager hands over plain pointers; from here on m_shipments owns them.
            for (TAltinnShipmentXml* shipment : listed)
                m_shipments.emplace_back(shipment);
        }
        for (const auto& shipment : m_shipments) {
            if (!PassesFilters(*shipment))
                continue;
            auto* item = new TShipmentListItem(shipment.get());
            // The row joins the list before it is filled, because FillShipmentItem may make it the
            // current row, which has an effect only for a row in the list.
            ShipmentListView->addTopLevelItem(item);
            FillShipmentItem(item, shipment.get());
        }
        ShipmentListView->SortNow();
    } catch (const std::exception& e) {
        AltinnStatusShowError(e);
    }
    ShipmentListView->setUpdatesEnabled(true);
    m_reloading = false;
    QApplication::restoreOverrideCursor();
    // The details are filled after m_reloading is reset and the cursor restored. FillShipmentItem
    // may have chosen a current row; if no row is current, the element and message lists are
    // cleared so they don't show a shipment that is gone.
    if (ShipmentListView->currentItem())
        ShipmentListViewSelectItem();
    else
        ClearLowerLists();
    UpdateActions();
}

// Both filters must match, and an empty one lets everything through. The status filter compares
// numbers as text, the form in which FillFilterChoices stores them: a status with the enum value 2
// passes only for the filter "2", whatever its display name is.
bool TAltinnStatusForm::PassesFilters(const TAltinnShipmentXml& shipment) const
{
    const QString client = ShipmentListView->GetFilter(kAltinnStatusOrgNoColumn);
    if (!client.isEmpty() && shipment.OrgNo().compare(client, Qt::CaseInsensitive) != 0)
        return false;
    const QString status = ShipmentListView->GetFilter(kAltinnStatusStatusColumn);
    return status.isEmpty() || status == QString::number(int(shipment.Status()));
}

void TAltinnStatusForm::FillFilterChoices(int column)
{
    TFilterItems& items = ShipmentListView->GetFilterItems(column);
    // The client choices are rebuilt on each drop-down from m_shipments, not from the visible
    // rows, so an active filter doesn't shrink its own choices. A number used by several shipments
    // is listed once, compared without regard to case.
    if (column == kAltinnStatusOrgNoColumn) {
        items.Clear();
        items.Add(kAltinnStatusAll, QString());
        QStringList numbers;
        for (const auto& shipment : m_shipments) {
            if (!numbers.contains(shipment->OrgNo(), Qt::CaseInsensitive)) {
                numbers << shipment->OrgNo();
                items.Add(shipment->OrgNo(), shipment->OrgNo());
            }
        }
        items.Sort();
    } else if (column == kAltinnStatusStatusColumn && items.Count() == 0) {
        items.Add(kAltinnStatusAll, QString());
        // Relies on the enum values running without gaps from ssUnsent to ssDeleted.
        for (int status = ssUnsent; status <= ssDeleted; ++status)
            items.Add(AltinnShipmentStatusName(TAltinnShipmentStatus(status)), QString::number(status));
        items.Sort();
    }
}

// Writes a shipment into its row and makes the row current if it is one the form was asked to
// select. Reload calls it for new rows, ActionRetrieveStatusExecute for an existing one whose
// status may have changed.
void TAltinnStatusForm::FillShipmentItem(TShipmentListItem* item, TAltinnShipmentXml* shipment)
{
    item->SetShipment(shipment);
    bool select = false;
    if (!m_fileNameToSelect.isEmpty() && m_fileNameToSelect.compare(shipment->FileName(), Qt::CaseInsensitive) == 0) {
        select = true;
        // The file name selects once: it is forgotten after the first match, so later reloads
        // don't pull the selection back. The receipt number and the organisation number are kept
        // and match again on each reload.
        m_fileNameToSelect.clear();
    }
    // A receipt number of 0 or less never matches, so shipments without a receipt aren't selected
    // when ReceiptIdToSelect is 0. If several shipments match, for example by organisation number,
    // each becomes current in turn and the last one filled keeps it.
    select = select || (shipment->ReceiptId() > 0 && shipment->ReceiptId() == ReceiptIdToSelect) ||
             (!m_orgNoToSelect.isEmpty() && m_orgNoToSelect == shipment->OrgNo());
    if (select && RefreshOnSelect)
        FetchStatus(*shipment);
    item->setText(0, shipment->OrgNo());
    item->setText(1, shipment->OrgName());
    item->setText(2, shipment->Name());
    // An unreadable shipment shows no date, though CompareShipmentItems still sorts it by its time
    // stamp.
    item->setText(3, shipment->Status() == ssUnreadable ? QString() : AltinnStatusTimeText(shipment->TimeStamp()));
    item->setText(4, shipment->GetStatusName());
    item->setIcon(0, AltinnStatusIcon(AltinnStatusShipmentImage(shipment->Status())));
    if (select) {
        ShipmentListView->setCurrentItem(item);
        ShipmentListView->scrollToItem(item);
    }
}

// A version row shows number, date and status; the name and form columns stay blank, as the
// shipment row above holds them. The grey text and the indent level set it apart.
void TAltinnStatusForm::FillVersionItem(TShipmentVersionListItem* item)
{
    const TAltinnShipmentXml& version = *item->Shipment();
    item->setText(0, QStringLiteral("Versjon ") + QString::number(version.VersionNumber()));
    item->setText(3, AltinnStatusTimeText(version.TimeStamp()));
    item->setText(4, version.GetStatusName());
    item->setIcon(0, AltinnStatusIcon(AltinnStatusShipmentImage(version.Status())));
    item->setData(0, kAltinnStatusIndentRole, 1);
    for (int c = 0; c < 5; ++c)
        item->setForeground(c, kAltinnStatusVersionColour);
}

int TAltinnStatusForm::CompareShipmentItems(const QTreeWidgetItem* a, const QTreeWidgetItem* b, int column) const
{
    // A version sorts with its shipment, so it stays below it.
    const auto owner = [](const QTreeWidgetItem* item) -> const QTreeWidgetItem* {
        const auto* version = dynamic_cast<const TShipmentVersionListItem*>(item);
        return version ? version->ShipmentItem() : item;
    };
    // Both sides are replaced by their shipment rows. With shipment A, its version A1 and shipment
    // B, comparing A1 with B gives the result of A with B, and A1 with A gives 0. Equal rows must
    // therefore keep their order in the sort for versions to stay below their shipment.
    a = owner(a);
    b = owner(b);
    const auto key = [column](const QTreeWidgetItem* item) {
        const auto* shipmentItem = dynamic_cast<const TShipmentBaseListItem*>(item);
        // The date column compares time stamps through AltinnStatusSortTime; the other columns
        // compare what the row shows.
        if (column == 3 && shipmentItem)
            return AltinnStatusSortTime(shipmentItem->Shipment()->TimeStamp());
        return item->text(column);
    };
    return QString::localeAwareCompare(key(a).toLower(), key(b).toLower());
}

TShipmentBaseListItem* TAltinnStatusForm::FocusedItem() const
{
    return dynamic_cast<TShipmentBaseListItem*>(ShipmentListView->currentItem());
}

// Gives null for an empty list, for no current row and for a version row, since the cast accepts
// only shipment rows. Callers use this to leave versions out, so each of them must check the
// result.
TShipmentListItem* TAltinnStatusForm::FocusedShipmentItem() const
{
    return ShipmentListView->topLevelItemCount() > 0 ? dynamic_cast<TShipmentListItem*>(ShipmentListView->currentItem())
                                                     : nullptr;
}

void TAltinnStatusForm::UpdateActions()
{
    TShipmentListItem* item = FocusedShipmentItem();
    // The null check comes first, and the expressions below rely on it: with no shipment row,
    // usable is false and item isn't touched. An unreadable shipment disables the same actions as
    // no selection does.
    const bool usable = item && item->Shipment()->Status() != ssUnreadable;
    for (QAction* action : {ActionRetrieveStatus, ActionDelete, ActionExport, ActionSendToSupport})
        action->setEnabled(usable);
    ActionShowVersions->setVisible(usable && !item->VersionsShown());
    ActionHideVersions->setVisible(usable && item->VersionsShown());
    const bool any = ShipmentListView->topLevelItemCount() > 0;
    ActionRetrieveAllStatuses->setEnabled(any);
    ActionDeleteAll->setEnabled(any);
}

// ---- statuses ----------------------------------------------------------------------------------

bool TAltinnStatusForm::FetchStatus(TAltinnShipmentXml& shipment)
{
    if (shipment.Status() == ssUnreadable)
        return false;
    try {
        TAltinnManager& manager = AltinnStatusManager();
        if (!manager.Update(shipment, true))
            return false;
        manager.UpdateShipmentInArchive(shipment);
        return true;
    } catch (const std::exception& e) {
        AltinnStatusShowError(e);
        return false;
    }
}

void TAltinnStatusForm::ActionRetrieveStatusExecute()
{
    TShipmentListItem* item = FocusedShipmentItem();
    if (!item)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FetchStatus(*item->Shipment());
    QApplication::restoreOverrideCursor();
    // Refills the same row even after a failed fetch, since the shipment object may have changed.
    // The list isn't sorted again, so the row stays where the user clicked it.
    FillShipmentItem(item, item->Shipment());
    ShipmentListViewSelectItem();
    UpdateActions();
}

void TAltinnStatusForm::FetchStatusStep(int step)
{
    // Ignores a step outside m_shipments instead of indexing past its end; with 3 shipments only
    // the steps 0, 1 and 2 do anything.
    if (step < 0 || size_t(step) >= m_shipments.size())
        return;
    TAltinnShipmentXml& shipment = *m_shipments[size_t(step)];
    if (shipment.Status() == ssUnreadable)
        return;
    m_progress->SetStatusText(QStringLiteral("Henter status for ") + shipment.OrgNo() + QStringLiteral("..."));
    FetchStatus(shipment);
}

void TAltinnStatusForm::ActionRetrieveAllStatusesExecute()
{
    if (!AltinnStatusAsk(QStringLiteral("Vil du hente alle forsendelsene? (Dette kan ta noe tid!)")))
        return;
    // The services format numbers on their own; whatever they touch, the user's separator comes back.
    const vn::FormatSettings saved = vn::FormatSettings::Current();
    try {
        m_progress->SetStatusText(QStringLiteral("Henter statuser..."));
        // Counts all loaded shipments, including those a filter hides, unlike the deletion of all,
        // which keeps to the visible rows.
        m_progress->SetStepCount(int(m_shipments.size()));
        m_progress->Execute();
    } catch (const std::exception& e) {
        // The user's format comes back before the message and the reload, because Reload formats
        // dates with the current settings. The reload is made here too, as shipments fetched
        // before the exception may already have changed.
        vn::FormatSettings::SetCurrent(saved);
        AltinnStatusShowError(e);
        Reload(true);
        return;
    }
    vn::FormatSettings::SetCurrent(saved);
}

// ---- deleting and versions -------------------------------------------------------------------

bool TAltinnStatusForm::AskDeleteShipment(bool& withVersions)
{
    QMessageBox box(QMessageBox::Question, windowTitle(), QStringLiteral("Vil du slette den merkede forsendelsen?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    auto* check = new QCheckBox(QStringLiteral("Slett også tidligere versjoner"), &box);
    check->setChecked(withVersions);
    box.setCheckBox(check);
    const bool yes = box.exec() == QMessageBox::Yes;
    withVersions = check->isChecked();
    return yes;
}

// Deletes the visible shipments or the current row, then reads the archive again. A refused
// question returns early and leaves the list as it was. An exception doesn't return: some folders
// may already be gone, so the list must be reloaded all the same.
void TAltinnStatusForm::DeleteShipments(bool all)
{
    TAltinnManager& manager = AltinnStatusManager();
    try {
        if (all) {
            // Only what the list shows goes: a filter keeps the hidden shipments of a client.
            if (ShipmentListView->topLevelItemCount() == 0 ||
                !AltinnStatusAsk(QStringLiteral("Vil du slette alle forsendelsene som vises i listen og\r\n"
                                                "eventuelle tidligere versjoner?")))
                return;
            for (int i = 0; i < ShipmentListView->topLevelItemCount(); ++i) {
                auto* item = dynamic_cast<TShipmentListItem*>(ShipmentListView->topLevelItem(i));
                // Version rows are passed over, because deleting the folder of their shipment
                // covers them, as the question announces.
                if (!item)
                    continue;
                const TAltinnShipmentXml& shipment = *item->Shipment();
                // For an unreadable shipment the deletion goes by organisation number alone; for
                // the others the shipment name narrows it to one folder.
                if (shipment.Status() == ssUnreadable)
                    manager.DeleteShipmentArchive(shipment.OrgNo());
                else
                    manager.DeleteShipmentFolder(shipment.OrgNo(), shipment.Name());
            }
        } else if (auto* version = dynamic_cast<TShipmentVersionListItem*>(ShipmentListView->currentItem())) {
            if (!AltinnStatusAsk(QStringLiteral("Vil du slette den merkede versjonen av forsendelsen?")))
                return;
            manager.DeleteShipmentVersion(*version->Shipment());
        } else if (TShipmentListItem* item = FocusedShipmentItem()) {
            bool withVersions = true;
            if (!AskDeleteShipment(withVersions))
                return;
            // With the box ticked the whole folder of the shipment goes; without it only the
            // version shown in the row.
            if (withVersions)
                manager.DeleteShipmentFolder(item->Shipment()->OrgNo(), item->Shipment()->Name());
            else
                manager.DeleteShipmentVersion(*item->Shipment());
        } else {
            return;
        }
    } catch (const std::exception& e) {
        AltinnStatusShowError(e);
    }
    // Clears the details before the reload replaces the shipments they were filled from.
    ClearLowerLists();
    Reload(true);
}

void TAltinnStatusForm::RemoveVersionItems(TShipmentListItem* item)
{
    // Runs from the bottom up, since taking a row moves the later ones up. With versions at rows 3
    // and 4, row 4 goes first and row 3 keeps its index.
    for (int i = ShipmentListView->topLevelItemCount() - 1; i >= 0; --i) {
        auto* version = dynamic_cast<TShipmentVersionListItem*>(ShipmentListView->topLevelItem(i));
        // takeTopLevelItem gives up ownership, so the row must be deleted here; that also frees
        // the version's shipment, which the row owns.
        if (version && version->ShipmentItem() == item)
            delete ShipmentListView->takeTopLevelItem(i);
    }
    item->SetVersionsShown(false);
}

void TAltinnStatusForm::ActionShowVersionsExecute()
{
    TShipmentListItem* item = FocusedShipmentItem();
    if (!item || item->Shipment()->Status() == ssUnreadable)
        return;
    try {
        // Removes version rows already shown, so that running the action again refreshes them
        // instead of adding them twice.
        RemoveVersionItems(item);
        const QList<TAltinnShipmentXml*> versions = AltinnStatusManager().ListShipmentVersions(*item->Shipment());
        const int at = ShipmentListView->indexOfTopLevelItem(item) + 1;
        for (TAltinnShipmentXml* version : versions) {
            // The row takes ownership of the version, so it goes with the row in
            // RemoveVersionItems or when the list is cleared.
            auto* row = new TShipmentVersionListItem(item, std::unique_ptr<TAltinnShipmentXml>(version));
            // The index stays the same for each insertion, so a later version pushes the earlier
            // ones down: the list 1, 2, 3 appears under the shipment as 3, 2, 1.
            ShipmentListView->insertTopLevelItem(at, row);
            FillVersionItem(row);
        }
        item->SetVersionsShown(true);
    } catch (const std::exception& e) {
        AltinnStatusShowError(e);
    }
    UpdateActions();
}

void TAltinnStatusForm::ActionHideVersionsExecute()
{
    if (TShipmentListItem* item = FocusedShipmentItem())
        RemoveVersionItems(item);
    UpdateActions();
}

// ---- print, export, copy, support --------------------------------------------------------------

void TAltinnStatusForm::ActionPrintExecute(bool preview)
{
    auto report = MakeReport<TAltinnStatusReport>();
    for (int i = 0; i < ShipmentListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ShipmentListView->topLevelItem(i);
        // The report takes the texts from the visible shipment rows, so it follows the filter and
        // the sort order and shows dates as the list does. Version rows are left out.
        if (dynamic_cast<const TShipmentListItem*>(item))
            report->AddShipment(item->text(0), item->text(1), item->text(2), item->text(3), item->text(4));
    }
    preview ? TAltinnStatusReport::Preview(report) : TAltinnStatusReport::Print(report);
}

void TAltinnStatusForm::ActionExportExecute()
{
    TShipmentListItem* item = FocusedShipmentItem();
    if (!item)
        return;
    try {
        AltinnStatusManager().ExportShipmentVersion(*item->Shipment());
    } catch (const std::exception& e) {
        AltinnStatusShowError(e);
    }
}

bool TAltinnStatusForm::ShiftHeld() const
{
    // A value of 0 or more in m_shiftOverride decides the answer: 0 means not held, 1 held. A
    // negative value asks for the state of the keyboard at that moment.
    return m_shiftOverride >= 0 ? m_shiftOverride != 0
                                : QApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

void TAltinnStatusForm::ActionCopyExecute()
{
    QApplication::clipboard()->setText(QStringLiteral("Utklipp fra Oversikt over forsendelser til Altinn\r\n\r\n") +
                                       BuildClipboardText(ShiftHeld()));
}

void TAltinnStatusForm::ActionSendToSupportExecute()
{
    TShipmentListItem* item = FocusedShipmentItem();
    if (!item)
        return;
    // Passes true, so support gets the text that a copy with Shift held would give, whatever the
    // keyboard state is.
    ShowSupportFormForShipment(AltinnStatusManager().SupportFormClass(), *item->Shipment(), BuildClipboardText(true));
}

void TAltinnStatusForm::ResetSizes()
{
    QWidget* page = PageControl->widget(0);
    // The lower part gets 40 % of the page height, and the element list half of that. With a page
    // of 600 and a splitter of 560 pixels, lower is 240, the shipment list gets 320, and elements
    // and messages get 120 each. The max calls keep a size from going negative in a very small
    // window.
    const int lower = int(std::lround(0.4 * page->contentsRect().height()));
    const int total = m_pageSplitter->height();
    m_pageSplitter->setSizes({std::max(0, total - lower), lower});
    const int elements = int(std::lround(0.5 * lower));
    m_lowerSplitter->setSizes({elements, std::max(0, lower - elements)});
}

// ---- settings ----------------------------------------------------------------------------------

void TAltinnStatusForm::LoadSettings()
{
    if (!TZOLSettings::IsInitialized())
        return;
    try {
        TZOLSettings& settings = TZOLSettings::GetInstance();
        QString client, status;
        settings.ReadString(kAltinnStatusSection, QStringLiteral("FilterClient"), client, false, QString());
        settings.ReadString(kAltinnStatusSection, QStringLiteral("FilterStatus"), status, false, QString());
        ShipmentListView->SetFilter(kAltinnStatusOrgNoColumn, client);
        ShipmentListView->SetFilter(kAltinnStatusStatusColumn, status);
        ShowWarningsCheckBox->setChecked(settings.ReadBool(kAltinnStatusSection, QStringLiteral("ShowWarnings"), false, false));
        ReadFormPlacement(settings, kAltinnStatusSection, this, false);
        // Despite its name, the key UpperPartHeight holds the height of the lower panel, as
        // SaveSettings writes it. With a stored 200 and a splitter height of 500 the sizes are 300
        // and 200. The default -1 means nothing is stored, and the split is left alone.
        const int lower = settings.ReadInteger(kAltinnStatusSection, QStringLiteral("UpperPartHeight"), false, -1);
        if (lower > 0)
            m_pageSplitter->setSizes({std::max(0, m_pageSplitter->height() - lower), lower});
        // LowerPartHeight likewise holds the height of the element list, the upper half of the
        // lower panel; the messages get the rest.
        const int elements = settings.ReadInteger(kAltinnStatusSection, QStringLiteral("LowerPartHeight"), false, -1);
        if (elements > 0)
            m_lowerSplitter->setSizes({elements, std::max(0, m_lowerSplitter->height() - elements)});
        for (auto [frame, name] : {std::pair{FrameDriftsmeldinger, "Driftsmeldinger"}, std::pair{FrameNyheter, "Nyheter"}}) {
            const int height = settings.ReadInteger(kAltinnStatusSection, QStringLiteral("Rss %1 Height").arg(QLatin1String(name)),
                                                    false, frame->height() / 2);
            frame->SetListHeight(height);
        }
        // One stored column width stands for all, because SaveSettings writes them together.
        // Without it the widths below are skipped and showEvent fits the columns.
        if (!settings.ValueExists(kAltinnStatusColumns, QStringLiteral("OrgNo"), false)) {
            // Fitted once the window has its size.
            m_fitColumnsOnShow = true;
            return;
        }
        const auto width = [&settings](QTreeWidget* list, int column, const QString& name) {
            // The current width is the default, so a single missing entry leaves its column
            // unchanged.
            list->setColumnWidth(column, settings.ReadInteger(kAltinnStatusColumns, name, false, list->columnWidth(column)));
        };
        const QStringList shipmentColumns = {"OrgNo", "Name", "Schema", "Date", "Status"};
        for (int c = 0; c < shipmentColumns.size(); ++c)
            width(ShipmentListView, c, shipmentColumns[c]);
        const QStringList elementColumns = {"Form", "Type", "FormStatus"};
        for (int c = 0; c < elementColumns.size(); ++c)
            width(ElementListView, c, elementColumns[c]);
        for (auto [frame, name] : {std::pair{FrameDriftsmeldinger, "Driftsmeldinger"}, std::pair{FrameNyheter, "Nyheter"}}) {
            frame->SetColumnWidth(0, settings.ReadInteger(kAltinnStatusColumns, QStringLiteral("Rss %1 Date").arg(QLatin1String(name)),
                                                          false, frame->ColumnWidth(0)));
            frame->SetColumnWidth(1, settings.ReadInteger(kAltinnStatusColumns, QStringLiteral("Rss %1 Title").arg(QLatin1String(name)),
                                                          false, frame->ColumnWidth(1)));
        }
    } catch (const std::exception&) {
        // The designed layout stays.
    }
}

// Writes what LoadSettings reads, under the same keys. Called from the destructor before the lists
// are emptied, as it takes filters, heights and widths straight from the widgets.
void TAltinnStatusForm::SaveSettings()
{
    if (!TZOLSettings::IsInitialized())
        return;
    TZOLSettings& settings = TZOLSettings::GetInstance();
    settings.WriteString(kAltinnStatusSection, QStringLiteral("FilterClient"), false,
                         ShipmentListView->GetFilter(kAltinnStatusOrgNoColumn));
    settings.WriteString(kAltinnStatusSection, QStringLiteral("FilterStatus"), false,
                         ShipmentListView->GetFilter(kAltinnStatusStatusColumn));
    settings.WriteBool(kAltinnStatusSection, QStringLiteral("ShowWarnings"), false, ShowWarningsCheckBox->isChecked());
    settings.WriteInteger(kAltinnStatusSection, QStringLiteral("UpperPartHeight"), false, PanelLowerPart->height());
    settings.WriteInteger(kAltinnStatusSection, QStringLiteral("LowerPartHeight"), false, ElementListView->height());
    WriteFormPlacement(settings, kAltinnStatusSection, this, false);
    const QStringList shipmentColumns = {"OrgNo", "Name", "Schema", "Date", "Status"};
    for (int c = 0; c < shipmentColumns.size(); ++c)
        settings.WriteInteger(kAltinnStatusColumns, shipmentColumns[c], false, ShipmentListView->columnWidth(c));
    const QStringList elementColumns = {"Form", "Type", "FormStatus"};
    for (int c = 0; c < elementColumns.size(); ++c)
        settings.WriteInteger(kAltinnStatusColumns, elementColumns[c], false, ElementListView->columnWidth(c));
    for (auto [frame, name] : {std::pair{FrameDriftsmeldinger, "Driftsmeldinger"}, std::pair{FrameNyheter, "Nyheter"}}) {
        settings.WriteInteger(kAltinnStatusSection, QStringLiteral("Rss %1 Height").arg(QLatin1String(name)), false,
                              frame->ListHeight());
        settings.WriteInteger(kAltinnStatusColumns, QStringLiteral("Rss %1 Date").arg(QLatin1String(name)), false,
                              frame->ColumnWidth(0));
        settings.WriteInteger(kAltinnStatusColumns, QStringLiteral("Rss %1 Title").arg(QLatin1String(name)), false,
                              frame->ColumnWidth(1));
    }
}

bool ShowStatusForm(const QString& formClass, int receiptId)
{
    std::unique_ptr<TAltinnStatusForm> form(CreateAltinnFormAs<TAltinnStatusForm>(formClass, AltinnDialogParent()));
    // Both values are set before exec because the list is loaded in the first show event, which
    // exec triggers. With RefreshOnSelect off, the shipment with this receipt number is selected
    // without a status fetch.
    form->ReceiptIdToSelect = receiptId;
    form->RefreshOnSelect = false;
    // The Lukk button accepts, so it gives true; Escape or the window's close button rejects and
    // gives false.
    return form->exec() == QDialog::Accepted;
}

#include "moc_AltinnStatusForm.cpp"
