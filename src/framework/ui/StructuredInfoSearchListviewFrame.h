#pragma once

#include "framework/ui/StructuredInfoListView.h"

#include <vector>

class QComboBox;
class QToolButton;

// The query of the filter boxes: "select * from data", then for every box with a text
// " where " (the first) or " and ", the column name, " like " and the text quoted (inner quotes
// doubled); a box without lookup values matches its text as a prefix ("*" added).
QString StructuredInfoFilterQuery(const QStringList& columnNames, const QStringList& texts,
                                  const std::vector<bool>& hasLookupValues);

// A list shown with one filter box per column above it; the boxes restrict the rows by a query
// (a list that cannot be filtered shows all its rows).
class TStructuredInfoSearchListviewFrame : public TStructuredInfoFrameBase
{
public:
    explicit TStructuredInfoSearchListviewFrame(QWidget* parent = nullptr);

    QToolButton* ResetSpeedButton;
    std::vector<QComboBox*> FilterBoxes;

    void Setup(QWidget* panel, TStructuredInfo* list, bool multiSelect, const std::vector<int>& widths,
               const QStringList& names, const QString& sortColumnName, const QString& informationText,
               int initialIndex);
    // One filter box per name, with the widths in percent.
    void SetColumns(const QStringList& names, const std::vector<int>& widths);
    void BuildColumns();
    // Every row again.
    void ClearQuery();
    const QString& Query() const { return m_query; }
    // The column widths and 10 pixels per filter box.
    int TotalWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildQuery();
    void ComboBoxChange();
    void PlaceFilterBoxes();

    QString m_query;
};
