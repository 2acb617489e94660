/*
 * Draws and runs a folding navigation bar: groups of links that trigger the resource module's
 * actions or open popup menus. Links live in one flat list and groups refer to them by index, so
 * that list must keep its order once it is built. Relayout turns the folding state and the
 * actions' visibility into rectangles, and both painting and mouse hit tests read those
 * rectangles, so a change to a caption, a group or the width has to go through it. Folding state
 * comes from the settings at the first show where they are ready.
 */
#include "shell/VnOutlookForm.h"

#include "System/Base/ZolSettings.h"
#include "shell/StartPageColors.h"
#include "shell/VnActions.h"
#include "shell/VnPopupMenu.h"
#include "shell/VnResourceDataModule.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {
constexpr int kCaptionHeight = 24;
constexpr int kLinkHeight = 22;
constexpr int kGroupPadding = 4;
constexpr int kGroupGap = 6;
constexpr int kButtonSize = 11;
constexpr int kLinkTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
const QString kStateSection = QStringLiteral("OutLook");

// The key follows the group's position, not its caption: index 0 gives "Group1Key". Putting the
// groups in another order would hand each stored state to a different group.
QString StateName(int group)
{
    return QStringLiteral("Group%1Key").arg(group + 1);
}

QString WithoutHotKeys(QString caption)
{
    // "&&" is a literal ampersand; a single "&" only marks the hot key.
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    // The literal pairs are parked as character 1 before this, or they would be lost here too: "A
    // && &B" becomes "A \x01 B" and then "A & B".
    caption.remove(u'&');
    caption.replace(QChar(1), u'&');
    return caption;
}
} // namespace

TVnOutlookForm::TVnOutlookForm(TVnResourceDataModule& module, QWidget* parent) : QWidget(parent), m_module(module)
{
    setObjectName(QStringLiteral("VnOutlookForm"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setFont(QFont(QStringLiteral("Arial"), 8));
    // Without tracking, Qt reports moves only while a button is held, and the hover highlight
    // would not follow the mouse.
    setMouseTracking(true);
    resize(202, 392);
    BuildItems();
    Relayout();
}

// Returns the link's index in m_items, which is what a group stores. If the module has no such
// action the link is still added, but Shown then leaves it out of the bar.
int TVnOutlookForm::AddItem(const QString& name, const QString& actionName)
{
    TItem item;
    item.Name = name;
    item.Action = m_module.Action(actionName);
    if (item.Action) {
        item.Caption = WithoutHotKeys(item.Action->text());
        // The link follows its action's caption, enabled and visible states.
        connect(item.Action, &QAction::changed, this, [this, index = int(m_items.size())] {
            // Looked up by index at each signal, since a pointer to the item would go stale when
            // the list grows. The captured index is the list's size just before this item is
            // appended.
            TItem& changed = m_items[index];
            if (changed.Action)
                changed.Caption = WithoutHotKeys(changed.Action->text());
            Relayout();
        });
    }
    m_items << item;
    return int(m_items.size()) - 1;
}

// Adds a link that opens a menu instead of triggering an action. Its caption is fixed here and
// follows no action.
int TVnOutlookForm::AddMenuItem(const QString& name, const QString& caption, const QStringList& actions)
{
    TItem item;
    item.Name = name;
    item.Caption = caption;
    item.Menu = new QMenu(this);
    // Drops the last four characters, so "ImportItem" names its menu "ImportPopupMenu"; a name
    // passed in has to end in "Item" for this to work out.
    item.Menu->setObjectName(name.chopped(4) + QStringLiteral("PopupMenu"));
    UseNavigationMenuStyle(*item.Menu);
    AddMenuHeading(*item.Menu, caption);
    for (const QString& actionName : actions) {
        // An action the module doesn't have is left out of the menu.
        if (QAction* action = m_module.Action(actionName))
            item.Menu->addAction(action);
    }
    QMenu* menu = item.Menu;
    // The menu's commands are brought up to date as it opens, because UpdateNavigatorActions
    // reaches only the actions that links hold directly. Entries that are no TVnAction are passed
    // over.
    connect(menu, &QMenu::aboutToShow, this, [menu] {
        for (QAction* action : menu->actions()) {
            if (auto* command = qobject_cast<TVnAction*>(action))
                command->Update();
        }
    });
    m_items << item;
    return int(m_items.size()) - 1;
}

void TVnOutlookForm::BuildItems()
{
    // The flag is the group's folding state until FormShow reads a stored one, and also the
    // default it reads with: the first group starts open, the other two folded.
    TGroup prepare{QStringLiteral("Forberedelse"), true, {}, {}, {}};
    prepare.Items << AddItem(QStringLiteral("ShowBasicInfoItem"), QStringLiteral("ShowBasicInfoAction"))
                  << AddItem(QStringLiteral("ShowCompanyListItem"), QStringLiteral("ShowCompanyListAction"))
                  << AddMenuItem(QStringLiteral("ImportItem"), QStringLiteral("Import"),
                                 {QStringLiteral("ImportSIEAction"), QStringLiteral("ImportHarvelinWithNotesAction"),
                                  QStringLiteral("ImportTextAction"), QStringLiteral("ImportSubGroupAction")})
                  << AddItem(QStringLiteral("UpdateGroupCompanyItem"), QStringLiteral("UpdateGroupCompanyAction"))
                  << AddItem(QStringLiteral("NewYearItem"), QStringLiteral("NewYearAction"))
                  << AddMenuItem(QStringLiteral("RowmanagerItem"), QStringLiteral("Linjeinndelinger"),
                                 {QStringLiteral("ShowIncomeRowmanagerAction"),
                                  QStringLiteral("ShowBalanceRowmanagerAction"), QStringLiteral("ShowCashflowAction")});
    // No year-end program brings company files in here, so the update of company files has no
    // road from the bar.
    m_items[ItemIndex(QStringLiteral("UpdateGroupCompanyItem"))].Hidden = true;
    TGroup make{QString::fromUtf8("Vantreltablå"), false, {}, {}, {}};
    make.Items << AddItem(QStringLiteral("TableIncomeItem"), QStringLiteral("ShowTableIncomeRowmanagerAction"))
               << AddItem(QStringLiteral("TableBalanceItem"), QStringLiteral("ShowTableBalanceRowManagerAction"))
               << AddItem(QStringLiteral("TableCashFlowItem"), QStringLiteral("ShowTableCashFlowAction"))
               << AddItem(QStringLiteral("TableNotesItem"), QStringLiteral("ShowTableNotesAction"));
    TGroup finish{QStringLiteral("Ferdigstillelse"), false, {}, {}, {}};
    finish.Items << AddItem(QStringLiteral("ShowNotesItem"), QStringLiteral("ShowNotesAction"))
                 << AddItem(QStringLiteral("ExportHarvelinItem"), QStringLiteral("StartHarvelinAction"))
                 << AddItem(QStringLiteral("PrintDialogItem"), QStringLiteral("PrintDlgAction"))
                 << AddMenuItem(QStringLiteral("SendToItem"), QStringLiteral("Send til"),
                                {QStringLiteral("PostProjectFileAction"), QStringLiteral("PostPDFAction"),
                                 QStringLiteral("PDFAction")});
    m_groups << prepare << make << finish;
}

int TVnOutlookForm::ItemIndex(const QString& name) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].Name == name)
            return i;
    }
    return -1;
}

bool TVnOutlookForm::Shown(const TItem& item) const
{
    // A menu link shows whatever the state of the actions inside it; a plain link needs an action
    // that is visible.
    return !item.Hidden && (item.Menu || (item.Action && item.Action->isVisible()));
}

bool TVnOutlookForm::Enabled(const TItem& item) const
{
    return item.Menu || (item.Action && item.Action->isEnabled());
}

// ---- state ----

void TVnOutlookForm::UpdateNavigatorActions()
{
    // The main form calls this when the document in front changes. The layout is redone once at
    // the end even if no action reported a change.
    for (const TItem& item : m_items) {
        if (item.Action)
            item.Action->Update();
    }
    Relayout();
}

// Writes the folding state as it stands now. Called before FormShow has read the settings, it
// would store the built-in defaults over the user's choice.
void TVnOutlookForm::SaveNavigatorState()
{
    if (!TZOLSettings::IsInitialized())
        return;
    for (int i = 0; i < m_groups.size(); ++i)
        TZOLSettings::GetInstance().WriteBool(kStateSection, StateName(i), false, m_groups[i].Expanded);
}

void TVnOutlookForm::FormShow()
{
    if (m_stateRead || !TZOLSettings::IsInitialized())
        return;
    // Set only once the settings are ready, so an earlier show leaves the reading to a later one.
    // After that, showing the bar again keeps what the user has folded since.
    m_stateRead = true;
    TZOLSettings& settings = TZOLSettings::GetInstance();
    for (int i = 0; i < m_groups.size(); ++i)
        m_groups[i].Expanded = settings.ReadBool(kStateSection, StateName(i), false, m_groups[i].Expanded);
    Relayout();
}

void TVnOutlookForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TVnOutlookForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The width decides where captions wrap, and so how high the links are. Relayout never reads
    // the height, so the minimum height it sets can't send it round in circles.
    Relayout();
}

void TVnOutlookForm::SetGroupExpanded(int group, bool expanded)
{
    m_groups[group].Expanded = expanded;
    Relayout();
}

// ---- geometry ----

void TVnOutlookForm::Relayout()
{
    const int width = qMax(this->width(), 40);
    int top = 0;
    // Links that get no place below, in folded groups or not shown, keep an empty rectangle;
    // ItemAt, paintEvent and the hover check rely on that to pass them over.
    for (TItem& item : m_items)
        item.Rect = QRect();
    for (TGroup& group : m_groups) {
        group.CaptionRect = QRect(0, top, width, kCaptionHeight);
        top += kCaptionHeight;
        group.BackgroundRect = QRect();
        if (group.Expanded) {
            int linkTop = top + kGroupPadding;
            for (int index : group.Items) {
                if (!Shown(m_items[index]))
                    continue;
                m_items[index].Rect = QRect(0, linkTop, width, LinkHeight(m_items[index].Caption, width));
                linkTop += m_items[index].Rect.height();
            }
            // With the first group open and two links of 22, top is 24 and linkTop runs 28, 50,
            // 72. The background is then 72 + 4 - 24 = 52 high and covers 24 to 75, and the next
            // group starts at 76 plus the gap, 82.
            group.BackgroundRect = QRect(0, top, width, linkTop + kGroupPadding - top);
            top = group.BackgroundRect.bottom() + 1;
        }
        top += kGroupGap;
    }
    // A link that has just been folded away or hidden can't stay highlighted.
    if (m_hotItem >= 0 && m_items[m_hotItem].Rect.isEmpty())
        m_hotItem = -1;
    setMinimumHeight(top);
    update();
}

// A link's caption is what the user reads to find the step, so it is never cut: where the bar
// is narrower than a caption (the panel keeps its width on a small screen) the caption wraps
// and its link grows by the lines it takes.
int TVnOutlookForm::LinkHeight(const QString& caption, int width) const
{
    const QRect text = LinkTextRect(QRect(0, 0, width, kLinkHeight));
    // Measured with the flags DrawLink paints with, so the lines counted here are the lines drawn.
    // The huge height keeps the measuring rectangle from limiting the text.
    const int lines = fontMetrics().boundingRect(QRect(0, 0, text.width(), 1 << 20), kLinkTextFlags, caption).height();
    // The text rectangle of a 22 px link is 14 high, which leaves 8 for padding: a caption
    // measuring 28 gives a link of 36, one of 14 or less stays at 22.
    return std::max(kLinkHeight, lines + (kLinkHeight - text.height()));
}

QRect TVnOutlookForm::LinkTextRect(const QRect& link)
{
    // The 8 is the inset of the box DrawLink paints, the 4 the padding inside it. A link 202 wide
    // leaves 178 for its text.
    return link.adjusted(8 + 4, 4, -8 - 4, -4);
}

QRect TVnOutlookForm::LinkTextRect(const QString& itemName) const
{
    const QRect link = LinkRect(itemName);
    return link.isEmpty() ? QRect() : LinkTextRect(link);
}

// Lists the captions of a folded group too, as it asks Shown and not the rectangles.
QStringList TVnOutlookForm::LinkCaptions(int group) const
{
    QStringList captions;
    for (int index : m_groups.at(group).Items) {
        if (Shown(m_items[index]))
            captions << m_items[index].Caption;
    }
    return captions;
}

QRect TVnOutlookForm::GroupCaptionRect(int group) const
{
    return m_groups.at(group).CaptionRect;
}

// Empty for an unknown name as well as for a link that has no place in the bar at the moment.
QRect TVnOutlookForm::LinkRect(const QString& itemName) const
{
    const int index = ItemIndex(itemName);
    return index < 0 ? QRect() : m_items[index].Rect;
}

// Says nothing about visibility: a link in a folded group can still answer true.
bool TVnOutlookForm::LinkEnabled(const QString& itemName) const
{
    const int index = ItemIndex(itemName);
    return index >= 0 && Enabled(m_items[index]);
}

QMenu* TVnOutlookForm::LinkMenu(const QString& itemName) const
{
    const int index = ItemIndex(itemName);
    return index < 0 ? nullptr : m_items[index].Menu;
}

int TVnOutlookForm::ItemAt(const QPoint& point) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].Rect.contains(point))
            return i;
    }
    return -1;
}

int TVnOutlookForm::CaptionAt(const QPoint& point) const
{
    for (int i = 0; i < m_groups.size(); ++i) {
        if (m_groups[i].CaptionRect.contains(point))
            return i;
    }
    return -1;
}

// ---- mouse ----

void TVnOutlookForm::mouseMoveEvent(QMouseEvent* event)
{
    const int hot = ItemAt(event->position().toPoint());
    // Repaints only when the pointer crosses to another link, not at every move.
    if (hot != m_hotItem) {
        m_hotItem = hot;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void TVnOutlookForm::leaveEvent(QEvent* event)
{
    m_hotItem = -1;
    update();
    QWidget::leaveEvent(event);
}

void TVnOutlookForm::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    m_pressedCaption = CaptionAt(point);
    m_pressedItem = ItemAt(point);
    // A disabled link is not taken as pressed, so the release does nothing with it.
    if (m_pressedItem >= 0 && !Enabled(m_items[m_pressedItem]))
        m_pressedItem = -1;
    // The pressed look needs the link to be both hot and pressed, so the hot link is set here in
    // case no move came before the press.
    m_hotItem = ItemAt(point);
    update();
}

void TVnOutlookForm::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const QPoint point = event->position().toPoint();
    // The pressed state is copied and cleared before anything is started, so an action or menu
    // that runs from here finds no press left over. A click counts only when the release lands on
    // the caption or link that was pressed; sliding off it cancels.
    const int caption = m_pressedCaption;
    const int item = m_pressedItem;
    m_pressedCaption = -1;
    m_pressedItem = -1;
    update();
    if (caption >= 0 && CaptionAt(point) == caption)
        SetGroupExpanded(caption, !m_groups[caption].Expanded);
    else if (item >= 0 && ItemAt(point) == item)
        Activate(item, event->globalPosition().toPoint());
}

void TVnOutlookForm::Activate(int index, const QPoint& globalPosition)
{
    const TItem& item = m_items[index];
    // Asked again because the action may have been disabled between press and release.
    if (!Enabled(item))
        return;
    if (item.Menu)
        item.Menu->popup(globalPosition);
    else if (item.Action)
        item.Action->trigger();
}

// ---- drawing ----

void TVnOutlookForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (const TGroup& group : m_groups) {
        DrawCaption(painter, group);
        // A folded group has no background rectangle, and its caption is all there is to draw.
        if (group.BackgroundRect.isEmpty())
            continue;
        startpage::DrawBox(painter, group.BackgroundRect, startpage::kBackground,
                           AdjustColor(startpage::kBackground, -40));
        for (int index : group.Items) {
            if (!m_items[index].Rect.isEmpty())
                DrawLink(painter, index);
        }
    }
}

void TVnOutlookForm::DrawCaption(QPainter& painter, const TGroup& group) const
{
    const QRect rect = group.CaptionRect;
    const QColor blue = ThemeColor(TStartPageThemeColor::tcDarkBlue);
    startpage::DrawBox(painter, rect, blue, AdjustColor(blue, -20));
    const int margin = (rect.height() - kButtonSize) / 2;
    // In a caption 202 wide and 24 high the margin is (24 - 11) / 2 = 6, so the button covers x
    // 185 to 195 and y 6 to 16. The + 1 is there because QRect's right edge is its last pixel.
    const QRect button(rect.right() + 1 - margin - kButtonSize, rect.top() + margin, kButtonSize, kButtonSize);
    startpage::DrawBox(painter, button, Qt::white, Qt::white);
    // One vertical stroke and an arrow head: up to fold an expanded group, down to open it.
    painter.setPen(blue);
    const int x = button.center().x();
    painter.drawLine(x, button.top() + 2, x, button.bottom() - 2);
    const int tip = group.Expanded ? button.top() + 2 : button.bottom() - 2;
    const int back = group.Expanded ? 2 : -2;
    painter.drawLine(x, tip, x - 2, tip + back);
    painter.drawLine(x, tip, x + 2, tip + back);
    painter.setPen(Qt::white);
    // Ends 8 px short of the button: at width 202 the text gets 185 - 8 - 12 = 165 px. A longer
    // group caption is cut with an ellipsis, where links wrap.
    const QRect text(rect.left() + 12, rect.top(), button.left() - 8 - (rect.left() + 12), rect.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(group.Caption, Qt::ElideRight, text.width()));
}

void TVnOutlookForm::DrawLink(QPainter& painter, int index) const
{
    const TItem& item = m_items[index];
    // Only the painted box is inset; the link's whole width, margins included, takes the mouse.
    const QRect rect = item.Rect.adjusted(8, 0, -8, 0);
    QColor text = Qt::black;
    // Tested first, so a disabled link under the pointer gets no highlight.
    if (!Enabled(item)) {
        startpage::DrawBox(painter, rect, startpage::kBackground, startpage::kBackground);
        text = startpage::kGrayText;
    } else if (index == m_hotItem && index == m_pressedItem) {
        startpage::DrawBox(painter, rect, AdjustColor(startpage::kHighlight, -5),
                           AdjustColor(startpage::kHighlight, -15));
    } else if (index == m_hotItem) {
        startpage::DrawBox(painter, rect, startpage::kHighlight, AdjustColor(startpage::kHighlight, -10));
    } else {
        startpage::DrawBox(painter, rect, startpage::kBackground, startpage::kBackground);
    }
    painter.setPen(text);
    painter.drawText(LinkTextRect(item.Rect), kLinkTextFlags, item.Caption);
}

#include "moc_VnOutlookForm.cpp"
