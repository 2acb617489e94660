/*
 * Shows the update dialog: tick lists of critical and recommended packs, and panels linking to a
 * newer release or the next year's version. The constructor builds the widgets and FillForm loads
 * the list, so the content is settled before the window appears; Activate then sizes the lists and
 * sets the colours, at each show and after each refill. Rows refer to packs by their number in
 * m_packages, so lists and packages are always replaced together. Download backs up the ticked
 * packs, asks the hook, runs the progress dialog and either closes with OK or fills the form
 * again.
 */
#include "shell/UpdateForm.h"

#include "System/Base/HelpSystem.h"
#include "System/Base/HttpProxy.h"
#include "System/Base/ShellLaunch.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ui/BackgroundCall.h"
#include "shell/UpdateProgressForm.h"
#include "shell/update/FileVersions.h"
#include "shell/update/ServicePackages.h"
#include "shell/update/UpdateSettings.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kUpdateNoSelection = 2404;
constexpr int kUpdateBackupFailed = 2405;
constexpr int kUpdateNewReleaseHowTo = 2412;
constexpr int kUpdateNewYearHowTo = 2413;
// Tags of the two links: one leads to an installation program, the other to the support page. The
// click handlers show the how-to message only for the first.
constexpr int kUpdateLinkFile = 1;
constexpr int kUpdateLinkSupport = 2;
constexpr int kUpdateConnectedWithoutAsking = 2;
// Items are measured word-wrapped between these x positions; the check box takes the first 14.
constexpr int kUpdateTextLeft = 10;
constexpr int kUpdateTextRight = 500;
constexpr int kUpdateCheckWidth = 14;
// Holds the pack's index in m_packages. The lists are sorted by text, so a row's position says
// nothing about its pack.
constexpr int kUpdatePackRole = Qt::UserRole;
// Set on a list whose single row is the "no updates" text. That row carries no pack index, and
// reading one from it would give 0, the first pack; code that walks the rows for packs therefore
// tests the marker first.
const char* const kUpdateEmptyMarker = "noUpdatesMarker";
const QString kUpdateNoUpdatesText = QStringLiteral("There are no updates of this type available at this moment.");

bool UpdateListMarked(const QListWidget* list)
{
    return list->property(kUpdateEmptyMarker).toBool();
}

// Draws the items of a check list word-wrapped with variable heights; any click toggles the item.
class TUpdateCheckListDelegate : public QStyledItemDelegate
{
public:
    // Being a child of the list, the delegate is freed with it; setItemDelegate does not take
    // ownership.
    explicit TUpdateCheckListDelegate(QListWidget* list) : QStyledItemDelegate(list), m_list(list) {}

    // Wraps the text at 500 - 10 = 490 pixels and returns the height it then needs; the 100000 is
    // just headroom that keeps the height from limiting the result. A text that wraps to three
    // lines of 16 pixels gives a row 48 high.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect area(kUpdateTextLeft, 0, kUpdateTextRight - kUpdateTextLeft, 100000);
        const QRect used = option.fontMetrics.boundingRect(area, Qt::TextWordWrap, index.data().toString());
        return QSize(kUpdateTextRight, used.height());
    }

    // Draws the row without the base class, so selection, hover and focus leave no trace on it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The single line of an empty list is disabled but drawn in the normal text colour.
        const QPalette& palette = m_list->palette();
        const QString text = index.data().toString();
        painter->save();
        painter->setPen(palette.color(QPalette::Active, QPalette::WindowText));
        if (UpdateListMarked(m_list)) {
            painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop, text);
            painter->restore();
            return;
        }
        painter->fillRect(option.rect, palette.color(QPalette::Active, QPalette::Button));
        QStyleOptionButton box;
        // A 13 x 13 box, one pixel below the row's top. It stays in the first line of a wrapped
        // text instead of being centred on the row.
        box.rect = QRect(option.rect.left(), option.rect.top() + 1, kUpdateCheckWidth - 1, kUpdateCheckWidth - 1);
        box.state = QStyle::State_Enabled
                    | (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        m_list->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, m_list);
        const QRect textRect = option.rect.adjusted(kUpdateCheckWidth, 0, 0, 0);
        painter->drawText(textRect, Qt::TextWordWrap, QStringLiteral(" ") + text);
        painter->restore();
    }

    // Reacts to a left release anywhere in the row or to the space bar, where the base class wants
    // the click on the check box itself. The new state goes through the model, which makes the
    // list emit itemChanged and so updates the Download button.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                     const QModelIndex& index) override
    {
        const bool click = event->type() == QEvent::MouseButtonRelease
                           && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        const bool space = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
        // The marker row has no check state to toggle; false leaves the event to the view.
        if (UpdateListMarked(m_list) || !(click || space))
            return false;
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

private:
    QListWidget* m_list;
};

bool AnyUpdateItemChecked(const QListWidget* list)
{
    if (UpdateListMarked(list))
        return false;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            return true;
    return false;
}

// The list gets the marker and the single disabled line when it holds nothing; its height is the
// sum of its items' heights, measured anew.
void ActivateUpdateList(QListWidget* list)
{
    // A list that already carries the marker row has a count of 1, so showing the form again adds
    // no second one.
    if (list->count() == 0) {
        list->setProperty(kUpdateEmptyMarker, true);
        list->addItem(kUpdateNoUpdatesText);
        list->setEnabled(false);
    }
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setText(list->item(i)->text());
    // Lays the rows out now, so that the heights summed below are current.
    list->doItemsLayout();
    int height = 0;
    for (int i = 0; i < list->count(); ++i)
        height += list->sizeHintForRow(i);
    // The list has no vertical scroll bar, so it must be tall enough for every row: two packs of
    // 16 and 32 pixels make 48, plus the frame on both sides.
    list->setFixedHeight(height + 2 * list->frameWidth());
}

// Undoes what ActivateUpdateList did to an empty list. With the marker left on, newly added packs
// could not be ticked and would be passed over by the download.
void ClearUpdateList(QListWidget* list)
{
    list->clear();
    list->setProperty(kUpdateEmptyMarker, false);
    list->setEnabled(true);
}

QLabel* WrappedUpdateLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QString UpdateHowToText(const QString& applicationTitle)
{
    return QStringLiteral("Do like this when the next dialog is shown:\r\n  1. Choose to save the file.\r\n  2. Close "
                          "%1.\r\n  3. Run the file (installation program) that\r\n      was downloaded.")
        .arg(applicationTitle);
}

QLabel* UpdateInfoImage(QWidget* parent)
{
    auto* image = new QLabel(parent);
    image->setPixmap(parent->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    image->setAlignment(Qt::AlignTop);
    return image;
}

} // namespace

// A label that acts as a link. It has no colours of its own until SetLinkColors is called, which
// the form does in Activate.
TUpdateLinkLabel::TUpdateLinkLabel(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
}

// The tag travels with the text so that the click handler knows what kind of target the link has.
void TUpdateLinkLabel::SetLink(const QString& text, int tag)
{
    setText(text);
    m_tag = tag;
}

// Shows the normal colour at once, even with the mouse over the label; the hover colour comes with
// the next enter event.
void TUpdateLinkLabel::SetLinkColors(const QColor& normal, const QColor& hover)
{
    m_normal = normal;
    m_hover = hover;
    ApplyColor(normal);
}

void TUpdateLinkLabel::ApplyColor(const QColor& color)
{
    // Works on a copy of the palette and changes only the role a QLabel draws its text in.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

void TUpdateLinkLabel::enterEvent(QEnterEvent* event)
{
    ApplyColor(m_hover);
    QLabel::enterEvent(event);
}

void TUpdateLinkLabel::leaveEvent(QEvent* event)
{
    ApplyColor(m_normal);
    QLabel::leaveEvent(event);
}

void TUpdateLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // The label that got the press also gets the release, wherever the mouse is by then. The
    // rectangle test lets the user drag off the link to call the click off.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

// FillForm can ask its question and show the waiting window from here, before the dialog itself is
// visible. The widgets must exist first, because FillForm writes into them.
TUpdateForm::TUpdateForm(QWidget* parent) : QDialog(parent), m_headerDesign(QStringLiteral("Available service packages for your version of"))
{
    setObjectName(QStringLiteral("UpdateForm"));
    setWindowTitle(QStringLiteral("Update"));
    BuildWindow();
    FillForm();
}

TUpdateForm::~TUpdateForm() = default;

// A description "Print fix" with id 12 and size 340 gives "Print fix (SP12, 340 kb)". The lists
// sort by this text, so the description decides the order of the rows.
QString TUpdateForm::PackItemText(const TServicePack& pack)
{
    return QStringLiteral("%1 (SP%2, %3 kb)").arg(pack.ExternalDescription).arg(pack.Id).arg(pack.Size);
}

void TUpdateForm::SetHeader(const QString& applicationTitle)
{
    // Built from the kept design text each time, so a second call replaces the title instead of
    // adding to it.
    m_boldHeaderLabel->setText(m_headerDesign + u' ' + applicationTitle);
}

// Hands back the panel for the layout and stores the list itself in the caller's pointer.
QWidget* TUpdateForm::BuildCheckListPanel(const QString& title, QListWidget*& list)
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(title, panel);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    list = new QListWidget(panel);
    list->setFrameShape(QFrame::NoFrame);
    list->setSortingEnabled(true);
    list->setUniformItemSizes(false);
    // Safe to switch off only because ActivateUpdateList makes the list as high as its rows.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setItemDelegate(new TUpdateCheckListDelegate(list));
    // 500 + 14 + 4 = 518 pixels. Less the 14 for the check box that leaves 504 for drawing, a
    // little more than the 490 measured, which gives the space before the text some room.
    list->setFixedWidth(kUpdateTextRight + kUpdateCheckWidth + 4);
    // Comes when a row is ticked or unticked. FillForm completes each item before adding it, so
    // filling does not trigger this, and UpdateButton, created later than the lists, exists by the
    // time there are rows.
    connect(list, &QListWidget::itemChanged, this, [this] {
        UpdateDownloadEnabled();
        if (UpdateButton->isEnabled())
            UpdateButton->setFocus();
    });
    layout->addWidget(list);
    return panel;
}

void TUpdateForm::BuildWindow()
{
    auto* layout = new QVBoxLayout(this);
    // A dialog border: the window is as large as what it shows, no more.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_boldHeaderLabel = new QLabel(m_headerDesign, this);
    m_boldHeaderLabel->setObjectName(QStringLiteral("BoldHeaderLabel"));
    QFont bold = m_boldHeaderLabel->font();
    bold.setBold(true);
    m_boldHeaderLabel->setFont(bold);
    layout->addWidget(m_boldHeaderLabel);
    layout->addWidget(WrappedUpdateLabel(QStringLiteral("Install the updates by checking the boxes next to the update and "
                                                        "then click the download button."),
                                         this));

    auto* mainPanel = new QWidget(this);
    mainPanel->setObjectName(QStringLiteral("MainPanel"));
    // The order of this layout is the order on screen: new release, critical, recommended, next
    // year. FillNewYearPanel may move the last one to the top.
    m_mainPanelLayout = new QVBoxLayout(mainPanel);
    m_mainPanelLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mainPanel);
    NewVersionMessagePanel = new QFrame(this);
    NewVersionMessagePanel->setObjectName(QStringLiteral("NewVersionMessagePanel"));
    auto* newVersion = new QHBoxLayout(NewVersionMessagePanel);
    newVersion->addWidget(UpdateInfoImage(NewVersionMessagePanel));
    auto* newVersionTexts = new QVBoxLayout;
    NewVersionMessageHeaderLabel = WrappedUpdateLabel(QString(), NewVersionMessagePanel);
    NewVersionMessageHeaderLabel->setFont(bold);
    NewVersionMessageLabel = WrappedUpdateLabel(QString(), NewVersionMessagePanel);
    NewVersionLinkLabel = new TUpdateLinkLabel(NewVersionMessagePanel);
    newVersionTexts->addWidget(NewVersionMessageHeaderLabel);
    newVersionTexts->addWidget(NewVersionMessageLabel);
    newVersionTexts->addWidget(NewVersionLinkLabel);
    newVersion->addLayout(newVersionTexts, 1);
    connect(NewVersionLinkLabel, &TUpdateLinkLabel::clicked, this, &TUpdateForm::NewVersionLinkClick);
    m_mainPanelLayout->addWidget(NewVersionMessagePanel);

    m_mainPanelLayout->addWidget(BuildCheckListPanel(QStringLiteral("Critical updates"), CriticalCheckListBox));
    m_mainPanelLayout->addWidget(BuildCheckListPanel(QStringLiteral("Recommended updates"), RecommendedCheckListBox));

    NewYearVersionMessagePanel = new QFrame(this);
    NewYearVersionMessagePanel->setObjectName(QStringLiteral("NewYearVersionMessagePanel"));
    auto* newYear = new QHBoxLayout(NewYearVersionMessagePanel);
    newYear->setSpacing(4);
    newYear->addWidget(UpdateInfoImage(NewYearVersionMessagePanel));
    NewYearVersionMessageLabel = new QLabel(NewYearVersionMessagePanel);
    NewYearVersionLinkLabel = new TUpdateLinkLabel(NewYearVersionMessagePanel);
    newYear->addWidget(NewYearVersionMessageLabel);
    newYear->addWidget(NewYearVersionLinkLabel);
    newYear->addStretch(1);
    connect(NewYearVersionLinkLabel, &TUpdateLinkLabel::clicked, this, &TUpdateForm::NewYearVersionLinkClick);
    m_mainPanelLayout->addWidget(NewYearVersionMessagePanel);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    UpdateButton = new QPushButton(QStringLiteral("Download"), this);
    UpdateButton->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(UpdateButton);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(help, &QPushButton::clicked, this, [this] { THelpSystem::ShowTopic(m_helpTopic); });
    connect(UpdateButton, &QPushButton::clicked, this, &TUpdateForm::UpdateButtonClick);
    // Makes ShowUpdateForm return false, as for a dialog that installed nothing.
    connect(close, &QPushButton::clicked, this, [this] { done(kMrCancel); });
}

// On creation the list is fetched after question 2400 (unless the policy goes online without
// asking); a refill after a download fetches it again without asking.
void TUpdateForm::FillForm()
{
    // The fill functions below show a panel but do not hide one, so an offer that is gone after a
    // refill would otherwise stay on screen.
    NewVersionMessagePanel->hide();
    NewYearVersionMessagePanel->hide();
    bool ask = GetInternetConnectionType() != kUpdateConnectedWithoutAsking;
    // Packages from an earlier fill mark this as a refill. The rows go before the packages they
    // point into.
    if (m_packages) {
        ClearUpdateList(CriticalCheckListBox);
        ClearUpdateList(RecommendedCheckListBox);
        m_packages.reset();
        ask = false;
    }
    m_packages = std::make_unique<TServicePackages>();
    // On creation ShowUpdateForm reads m_cancelled and drops the form. In a refill the dialog
    // stays open, and Activate gives the emptied lists their "no updates" line.
    if (!m_packages->Load(ask, [this](const QString& url, const QString& file) { return FetchList(url, file); })) {
        m_cancelled = true;
        return;
    }
    bool packsListed = false;
    for (int i = 0; i < m_packages->Count(); ++i) {
        const TServicePack& pack = m_packages->Items(i);
        if (!IsApplicablePack(pack))
            continue;
        // Whatever is not marked as recommended goes to the critical list, so an applicable pack
        // of another category is still shown.
        QListWidget* list =
            pack.Category == TUpdateCategory::ucRecommended ? RecommendedCheckListBox : CriticalCheckListBox;
        auto* item = new QListWidgetItem(PackItemText(pack));
        item->setData(kUpdatePackRole, i);
        // Not selectable: a row can be ticked but not highlighted.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        list->addItem(item);
        packsListed = true;
    }
    // Probed once for both panels, so the user waits, and can cancel, a single time.
    const TOfferedFiles offered = ProbeOfferedFiles();
    FillNewVersionPanel(packsListed, offered.release);
    FillNewYearPanel(offered.nextYear);
}

// The list is fetched beside the window, which stays painted and offers to cancel.
TServicePackages::TFetch TUpdateForm::FetchList(const QString& url, const QString& file)
{
    bool fetched = false;
    bool cancelled = false;
    // During creation the form is not visible yet, so the parent window, where there is one,
    // carries the waiting window.
    RunBackgroundCall(
        parentWidget() ? parentWidget() : this, windowTitle(),
        QStringLiteral("Retrieving information about available service packages..."),
        [&](const std::atomic_bool& cancel) {
            fetched = DownloadUrlToFile(url, file, THttpCallKind::UpdateList, &cancel);
            // A cancel that comes after the list has arrived is ignored: the result counts as
            // fetched. Without a cancel a missing list is a failure, which Load is told apart from
            // a cancel.
            cancelled = !fetched && cancel.load();
        },
        QStringLiteral("Cancel"));
    if (cancelled)
        return TServicePackages::TFetch::Cancelled;
    return fetched ? TServicePackages::TFetch::Fetched : TServicePackages::TFetch::Failed;
}

// Whether the installation programs the list offers can be fetched, asked beside the window; an
// address that is not offered is not asked, and a cancelled probe counts as not reachable.
TUpdateForm::TOfferedFiles TUpdateForm::ProbeOfferedFiles()
{
    const TServicePackages& list = *m_packages;
    // The addresses are copied out here, so the background work does not touch m_packages.
    QString release;
    QString nextYear;
    if (IsNewReleaseOffered(list))
        release = list.CurrentReleaseFileAddress;
    if (IsNewYearVersionOffered(list, false))
        nextYear = list.NewYearFileAddress;
    TOfferedFiles offered;
    // With nothing to probe both answers stay at their defaults and no waiting window flashes up.
    if (release.isEmpty() && nextYear.isEmpty())
        return offered;
    RunBackgroundCall(
        parentWidget() ? parentWidget() : this, windowTitle(), QStringLiteral("Looking for the installation programs..."),
        [&](const std::atomic_bool& cancel) {
            offered.release = !release.isEmpty() && IsUrlReachable(release, &cancel);
            // A cancel during the first probe skips the second, so the user does not wait for
            // another address.
            offered.nextYear = !nextYear.isEmpty() && !cancel.load() && IsUrlReachable(nextYear, &cancel);
        },
        QStringLiteral("Cancel"));
    return offered;
}

// Three outcomes: a reachable file gets a direct link, an unreachable one a link to the support
// page, and with no support page either the panel stays hidden.
void TUpdateForm::FillNewVersionPanel(bool packsListed, bool fileReachable)
{
    const TServicePackages& list = *m_packages;
    if (!IsNewReleaseOffered(list))
        return;
    const QString name = list.CurrentReleaseApplicationName.isEmpty() ? ZolUpdateSettings().ApplicationTitle
                                                                      : list.CurrentReleaseApplicationName;
    const QString nameAndVersion = name + u' ' + list.CurrentReleaseVisualVersion;
    NewVersionMessageHeaderLabel->setText(
        QStringLiteral("A new version, %1, is now available for downloading.").arg(nameAndVersion));
    const bool fileCounts = fileReachable;
    if (!fileCounts && list.CurrentReleaseSupportPageAddress.isEmpty())
        return;
    QStringList message{QStringLiteral("To install it, you need to run an installation program.")};
    // The advice to skip the updates makes sense only when there are packs below it.
    if (packsListed)
        message << QStringLiteral("We recommend that you download this version instead of applying the updates below.");
    message << (fileCounts ? QStringLiteral("To download the installation program, click on this link (which also "
                                            "exists on the support page on our web site):")
                           : QStringLiteral("The program can be downloaded from the support page on our web site, "
                                            "which you can open by clicking on this link:"));
    NewVersionMessageLabel->setText(message.join(u' '));
    if (fileCounts)
        NewVersionLinkLabel->SetLink(nameAndVersion, kUpdateLinkFile);
    else
        NewVersionLinkLabel->SetLink(QStringLiteral("The support"), kUpdateLinkSupport);
    // Must follow the same choice as the link's tag above, since the click handler takes the
    // message from the tag and the target from this address.
    m_newVersionAddress = fileCounts ? list.CurrentReleaseFileAddress : list.CurrentReleaseSupportPageAddress;
    NewVersionMessagePanel->show();
}

// Makes the same choice between file and support page as FillNewVersionPanel, and must run after
// it because the position depends on whether that panel is shown.
void TUpdateForm::FillNewYearPanel(bool fileReachable)
{
    const TServicePackages& list = *m_packages;
    if (!IsNewYearVersionOffered(list, false))
        return;
    const bool fileCounts = fileReachable;
    if (!fileCounts && list.CurrentReleaseSupportPageAddress.isEmpty())
        return;
    if (fileCounts) {
        const QString name = list.CurrentReleaseApplicationName.isEmpty() ? ZolUpdateSettings().ApplicationTitle
                                                                          : list.CurrentReleaseApplicationName;
        NewYearVersionMessageLabel->setText(QStringLiteral("The version of the next year is available for downloading here:"));
        // Without a version the name stands alone, so the link text does not end in a space.
        NewYearVersionLinkLabel->SetLink(
            list.NewYearVisualVersion.isEmpty() ? name : name + u' ' + list.NewYearVisualVersion, kUpdateLinkFile);
        m_newYearAddress = list.NewYearFileAddress;
    } else {
        NewYearVersionMessageLabel->setText(
            QStringLiteral("The version of the next year is available for downloading on the support page:"));
        NewYearVersionLinkLabel->SetLink(QStringLiteral("The support"), kUpdateLinkSupport);
        m_newYearAddress = list.CurrentReleaseSupportPageAddress;
    }
    // At the top of the main panel when no newer release is shown, else at its foot.
    m_mainPanelLayout->removeWidget(NewYearVersionMessagePanel);
    // The panel is taken out first, so count() covers the other three widgets and inserting at 3
    // puts it last. isHidden() is asked because isVisible() is false for every panel until the
    // form itself is shown.
    m_mainPanelLayout->insertWidget(NewVersionMessagePanel->isHidden() ? 0 : m_mainPanelLayout->count(),
                                    NewYearVersionMessagePanel);
    NewYearVersionMessagePanel->show();
    SetNewYearApplicationMessageShown(true);
}

void TUpdateForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Activate();
}

// Takes F1 alone; with a modifier, and for other keys, QDialog keeps its own handling, such as
// closing on Escape.
void TUpdateForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        THelpSystem::ShowTopic(m_helpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TUpdateForm::Activate()
{
    // Blue links would vanish on a blue form, so exactly that background gets yellow ones. Both
    // hover colours are darker than their normal ones.
    const bool blueForm = palette().color(QPalette::Window) == QColor(Qt::blue);
    for (TUpdateLinkLabel* link : {NewVersionLinkLabel, NewYearVersionLinkLabel}) {
        if (blueForm)
            link->SetLinkColors(Qt::yellow, QColor(0xC0, 0xC0, 0x00));
        else
            link->SetLinkColors(Qt::blue, QColor(0x00, 0x00, 0xB0));
    }
    // Must come after FillForm: a list is judged empty by its row count, and the "no updates" line
    // put in too early would stay among the packs.
    ActivateUpdateList(CriticalCheckListBox);
    ActivateUpdateList(RecommendedCheckListBox);
    // Needed after a refill as well, whose fresh rows are unticked: the button goes back to
    // disabled.
    UpdateDownloadEnabled();
    // The window takes the lists' new heights at once, not at the next pass of the event loop.
    layout()->activate();
}

void TUpdateForm::UpdateDownloadEnabled()
{
    UpdateButton->setEnabled(AnyUpdateItemChecked(CriticalCheckListBox) || AnyUpdateItemChecked(RecommendedCheckListBox));
}

// The locations of the checked packs whose files were backed up, critical first; a pack whose
// backup failed is named in message 2405 and left out.
QStringList TUpdateForm::BackUpCheckedPacks()
{
    QStringList locations;
    for (QListWidget* list : {CriticalCheckListBox, RecommendedCheckListBox}) {
        if (UpdateListMarked(list))
            continue;
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->checkState() != Qt::Checked)
                continue;
            // The pack is found through the stored index: with sorted rows, row 0 may well hold
            // pack 3.
            const TServicePack& pack = m_packages->Items(list->item(i)->data(kUpdatePackRole).toInt());
            const QStringList names = GetPackFileNames(&pack);
            // One failed backup costs only its own pack; the loop goes on with the rest. When each
            // of them fails, the caller gets an empty list and starts no installation.
            if (BackupFiles(&names))
                locations << pack.Location;
            else
                ShowMsg(TZOLMessageKind::Error, kUpdateBackupFailed,
                        QStringLiteral("An unexpected error occured in the backup process for service package %1. This "
                                       "package will not be installed.")
                            .arg(pack.ExternalDescription));
        }
    }
    return locations;
}

// Backups come first, then the hook, then the installation, so no pack is installed whose files
// were not backed up.
void TUpdateForm::UpdateButtonClick()
{
    if (!AnyUpdateItemChecked(CriticalCheckListBox) && !AnyUpdateItemChecked(RecommendedCheckListBox)) {
        ShowMsg(TZOLMessageKind::Error, kUpdateNoSelection, QStringLiteral("No service packages selected."));
        return;
    }
    QStringList locations = BackUpCheckedPacks();
    if (!locations.isEmpty()) {
        const auto& beforeUpdate = ZolUpdateSettings().BeforeUpdate;
        // Leaves the dialog open with its ticks, so the user can press Download again; the backups
        // have been made by then.
        if (beforeUpdate && !beforeUpdate())
            return;
        TUpdateProgressForm progress(locations, this);
        if (progress.exec() == kMrOk) {
            // OK is what ShowUpdateForm reports as true, and CheckForUpdatesNow may then end the
            // program for a restart.
            done(kMrOk);
            return;
        }
    }
    // Reached when no pack could be backed up or the progress dialog did not end with OK. The list
    // is fetched again without a question and the ticks are lost.
    FillForm();
    // The window is already open, so no show event comes to do this after the refill.
    Activate();
}

// The instructions come before the address is opened, as they describe what the user meets next.
// The support page needs none and opens directly.
void TUpdateForm::NewVersionLinkClick()
{
    if (NewVersionLinkLabel->Tag() == kUpdateLinkFile)
        ShowMsg(TZOLMessageKind::Information, kUpdateNewReleaseHowTo, UpdateHowToText(ZolUpdateSettings().ApplicationTitle));
    OpenWebAddress(m_newVersionAddress);
}

// Works like NewVersionLinkClick, with its own message number and the address FillNewYearPanel
// stored.
void TUpdateForm::NewYearVersionLinkClick()
{
    if (NewYearVersionLinkLabel->Tag() == kUpdateLinkFile)
        ShowMsg(TZOLMessageKind::Information, kUpdateNewYearHowTo, UpdateHowToText(ZolUpdateSettings().ApplicationTitle));
    OpenWebAddress(m_newYearAddress);
}

#include "moc_UpdateForm.cpp"
