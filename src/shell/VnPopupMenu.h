#pragma once

#include <QMenu>
#include <QProxyStyle>

class TVnResourceDataModule;

// The tag of a menu item that is a heading: drawn as a title band, never chosen.
constexpr int kMenuHeadingTag = 3;

// Draws the items of the navigation bar's small menus in the start page's colours: 21 pixels a
// row (3 for a separator), headings as a dark-blue band, the chosen row in the highlight colour.
class TVnMenuStyle : public QProxyStyle
{
    Q_OBJECT
public:
    TVnMenuStyle();
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
};

// Gives the menu its own menu style (owned by the menu).
void UseNavigationMenuStyle(QMenu& menu);
// Adds a disabled heading item.
QAction* AddMenuHeading(QMenu& menu, const QString& caption);

// The main window's context menu, built from the data module's actions each time it opens.
class TVnPopupMenu : public QMenu
{
    Q_OBJECT
public:
    TVnPopupMenu(TVnResourceDataModule& module, QWidget* parent);

    // Rebuilds the items (only the field-note and print commands when fieldNotesOnly) and shows
    // the menu at the mouse cursor.
    void PopupAt(bool fieldNotesOnly);
    // Rebuilds the items without showing the menu.
    void Rebuild(bool fieldNotesOnly);

private:
    TVnResourceDataModule& m_module;
};
