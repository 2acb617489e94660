#pragma once

#include <QString>

class TDGDTableSettingsMvModelManager;
class TTkXMLStyleManager;
class TXMLCellStyle;
class TXMLGridData;
class TXMLTable;

// The user-interface words of the column kinds, and back; any other text passes unchanged.
QString TableColumnKindText(const QString& kind);
QString TableColumnKindFromText(const QString& text);

// "Table guide" over the table-settings model; Cancel restores the model. True on OK.
bool ExecuteTableGuide(TDGDTableSettingsMvModelManager& model, TTkXMLStyleManager* styles);
// "Advanced header settings" over the same model.
bool ExecuteAdvancedHeaderGuide(TDGDTableSettingsMvModelManager& model, TTkXMLStyleManager* styles);
// "Preview": the model applied to a table in a temporary document.
void ShowTableGuidePreview(TDGDTableSettingsMvModelManager& model, TTkXMLStyleManager* styles);
// "Change columns width" on the first header grid or the body grid; true on OK.
bool ExecuteChangeColumnsWidth(TXMLTable& table, bool inHeader);
// "Column settings": conditions and the adjust-width state of the grid's columns.
bool ExecuteColumnSettings(TXMLGridData& grid);
// "Cell style" on the style; without a style manager the name row is hidden.
bool ExecuteCellStyleDialog(TXMLCellStyle& style, TTkXMLStyleManager* styles);
