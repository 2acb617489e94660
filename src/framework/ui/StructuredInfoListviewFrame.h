#pragma once

#include "framework/ui/StructuredInfoListView.h"

class QLineEdit;
class QTimer;

// A list shown with an incremental search box: a second after the last key the row of the typed
// text in the sorted column is selected.
class TStructuredInfoListviewFrame : public TStructuredInfoFrameBase
{
public:
    explicit TStructuredInfoListviewFrame(QWidget* parent = nullptr);

    QLabel* SearchHeaderLabel;
    QLineEdit* SearchEdit;
    QTimer* SearchTimer;

    // Widths are percentages of the usable width, one per column name; without names the list's
    // visible columns are shown. A sort column name sorts the list by that column.
    void Setup(QWidget* panel, TStructuredInfo* list, bool multiSelect, bool showSearch, const std::vector<int>& widths,
               const QStringList& names, const QString& sortColumnName, const QString& informationText,
               int initialIndex);
    void ShowSearch(bool on);
    // Selects the row of the text in the sorted column; an empty text selects the initial item.
    bool Search(const QString& text);
    void BuildColumns() { BuildViewColumns(false); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
