/*
 * Draws the navigation bar's small menus and fills the main window's context menu. A menu gets its
 * look through UseNavigationMenuStyle: the style then fixes the row heights, removes the menu's
 * margins and paints each row itself, passing controls that are not menu items to the base style.
 * Headings are ordinary actions marked with a tag, which AddMenuHeading sets and the painting
 * looks up again. TVnPopupMenu refills itself from the data module's actions before it opens and
 * does not ask for this style itself.
 */
#include "shell/VnPopupMenu.h"

#include "System/Base/ui/MRUFileList.h"
#include "shell/StartPageColors.h"
#include "shell/VnResourceDataModule.h"

#include <QCursor>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <cmath>

namespace {
constexpr int kItemHeight = 21;
constexpr int kSeparatorHeight = 3;

bool IsHeading(const QStyleOption& option, const QWidget* widget)
{
    // The style option carries no link to its action, so the action is looked up by the centre of
    // the row being drawn. A widget that is not a QMenu, or a spot without an action, counts as no
    // heading.
    const auto* menu = qobject_cast<const QMenu*>(widget);
    const QAction* action = menu ? menu->actionAt(option.rect.center()) : nullptr;
    return action && ActionTag(action) == kMenuHeadingTag;
}
} // namespace

TVnMenuStyle::TVnMenuStyle() : QProxyStyle()
{
}

QSize TVnMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                     const QWidget* widget) const
{
    const QSize measured = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || !item)
        return measured;
    if (item->menuItemType == QStyleOptionMenuItem::Separator)
        return QSize(measured.width(), kSeparatorHeight);
    // The base width is widened by a fifth, so 150 pixels become 180, while the height is fixed
    // whatever the font measures.
    return QSize(int(std::lround(measured.width() * 1.2)), kItemHeight);
}

int TVnMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // Rows touch one another and the menu's edge, so each is exactly its own height.
    if (metric == PM_MenuVMargin || metric == PM_MenuHMargin || metric == PM_MenuPanelWidth)
        return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void TVnMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || !item) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Each way out below must call restore, the early return for separators included, or the pen
    // and font leak into the next row.
    painter->save();
    const QRect rect = item->rect;
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        painter->fillRect(rect, startpage::kBackground);
        painter->setPen(startpage::kSeparator);
        // One pixel below the top is the middle row of the three, which leaves one background row
        // on either side of the line.
        painter->drawLine(rect.left(), rect.top() + 1, rect.right(), rect.top() + 1);
        painter->restore();
        return;
    }
    QFont font = item->font;
    QColor text = Qt::black;
    // Headings are tested first because they are disabled items; further down they would be drawn
    // as plain grey rows.
    if (IsHeading(*option, widget)) {
        const QColor band = ThemeColor(TStartPageThemeColor::tcDarkBlue);
        startpage::DrawBox(*painter, rect, band, AdjustColor(band, -20));
        font.setBold(true);
        text = Qt::white;
    } else if (item->state & State_Selected && item->state & State_Enabled) {
        startpage::DrawBox(*painter, rect, AdjustColor(startpage::kHighlight, -5),
                           AdjustColor(startpage::kHighlight, -15));
    } else {
        startpage::DrawBox(*painter, rect, startpage::kBackground, startpage::kBackground);
        if (!(item->state & State_Enabled))
            text = startpage::kGrayText;
    }
    painter->setFont(font);
    painter->setPen(text);
    const QRect textRect = rect.adjusted(4, 2, -4, -2);
    // Qt puts the shortcut after a tab in the item text, so "Copy\tCtrl+C" is drawn as "Copy".
    // What is left is shortened with an ellipsis when it is wider than the row less 4 pixels at
    // each side.
    const QString caption = item->text.section(u'\t', 0, 0);
    const QString shown = QFontMetrics(font).elidedText(caption, Qt::ElideRight, textRect.width(), Qt::TextShowMnemonic);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, shown);
    painter->restore();
}

void UseNavigationMenuStyle(QMenu& menu)
{
    // QWidget::setStyle does not take ownership, so the style is made a child of the menu and is
    // deleted with it.
    auto* style = new TVnMenuStyle;
    style->setParent(&menu);
    menu.setStyle(style);
}

QAction* AddMenuHeading(QMenu& menu, const QString& caption)
{
    QAction* heading = menu.addAction(caption);
    heading->setEnabled(false);
    SetActionTag(heading, kMenuHeadingTag);
    return heading;
}

TVnPopupMenu::TVnPopupMenu(TVnResourceDataModule& module, QWidget* parent) : QMenu(parent), m_module(module)
{
    setObjectName(QStringLiteral("VnPopupMenu"));
}

void TVnPopupMenu::Rebuild(bool fieldNotesOnly)
{
    // Without this each opening would add another set of items. The separators from the last time
    // belong to the menu and are deleted here.
    clear();
    const QStringList notesAndPrint{QStringLiteral("FieldNoteAction"), QStringLiteral("ShowAllFieldNotesAction"),
                                    QStringLiteral("-"), QStringLiteral("PrintAction"), QStringLiteral("PreviewAction")};
    QStringList items;
    if (!fieldNotesOnly)
        items << QStringLiteral("CutAction") << QStringLiteral("CopyAction") << QStringLiteral("PasteAction")
              << QStringLiteral("-");
    items << notesAndPrint;
    if (!fieldNotesOnly)
        items << QStringLiteral("-") << QStringLiteral("ModuleCreateAction") << QStringLiteral("ModuleDestroyAction");
    // A name the module has no action for is skipped. The full menu asks for nine actions and
    // three separators, the field-note one for four actions and one separator.
    for (const QString& name : items) {
        if (name == QLatin1String("-"))
            addSeparator();
        else if (QAction* action = m_module.Action(name))
            addAction(action);
    }
}

void TVnPopupMenu::PopupAt(bool fieldNotesOnly)
{
    Rebuild(fieldNotesOnly);
    popup(QCursor::pos());
}

#include "moc_VnPopupMenu.cpp"
