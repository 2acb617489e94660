#pragma once

#include "group/VnRowDrawing.h"

class QPainter;
class QRect;

// Registers the windows of the tables library: the worksheet window for document types 21 and 22
// and the visual style the layout rows are drawn with. Called once from the main block, after
// RegisterTables.
void RegisterTablesUi();

// A selected or hot item of a list or table in the state given, as the layout rows and the
// worksheets' active cell draw it; false for a normal item, which is left as it is.
bool DrawTreeItem(QPainter* canvas, const QRect& rect, TTreeItemState state);
