#pragma once

#include <QColor>
#include <QString>
#include <functional>

class QPainter;
class QRect;

// The owner-draw state of a list item.
constexpr int kRowStateSelected = 1;
constexpr int kRowStateFocused = 2;
constexpr int kRowStateHot = 4;

// The tree-item look drawn for a list item's state.
enum TTreeItemState : int { tisNormal = 0, tisHot, tisHotSelected, tisSelected, tisSelectedNotFocus };
TTreeItemState TreeItemStateOf(int state);

// The visual style the rows are drawn with. The windows install it; without it a row background
// is a plain fill.
struct TRowTheme
{
    // Draws the tree-view item part in the state; false when the style has none.
    std::function<bool(QPainter* canvas, const QRect& rect, TTreeItemState state)> DrawTreeItem;
    QColor Window = QColor(255, 255, 255);
    QColor ButtonText = QColor(0, 0, 0);
};
void SetRowTheme(TRowTheme theme);
const TRowTheme& RowTheme();

// The lines a caption takes in a layout list: at most 45 characters a line, cut at the last blank
// among the first 46 characters (none for a blank caption).
int CaptionLineCount(const QString& caption);
