/*
 * Puts an editable combo box above each named column and turns their texts into a query that
 * filters the list. SetColumns creates the boxes, BuildColumns fills them from the list's columns,
 * and an edit runs BuildQuery, updates the model's row count and selects the first row.
 * FilterBoxes, m_names and m_widths are matched by index, so they have to be replaced together.
 * Box widths follow the header sections and are set again whenever the columns are built or the
 * frame is resized.
 */
#include "framework/ui/StructuredInfoSearchListviewFrame.h"

#include "framework/StructuredInfo.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>
#include <cmath>

// Names {Name, City}, texts {O'B, Rom} and flags {false, true} give: select * from data where Name
// like 'O''B*' and City like 'Rom'. Empty texts add no condition, and texts beyond the last column
// name are ignored.
QString StructuredInfoFilterQuery(const QStringList& columnNames, const QStringList& texts,
                                  const std::vector<bool>& hasLookupValues)
{
    QString query = QStringLiteral("select * from data");
    bool first = true;
    for (int i = 0; i < texts.size() && i < columnNames.size(); ++i) {
        QString text = texts[i];
        if (text.isEmpty())
            continue;
        // A column without an entry in hasLookupValues is treated as one without lookup values.
        if (i >= int(hasLookupValues.size()) || !hasLookupValues[std::size_t(i)])
            text += u'*';
        text.replace(u'\'', QStringLiteral("''"));
        query += (first ? QStringLiteral(" where ") : QStringLiteral(" and ")) + columnNames[i]
                 + QStringLiteral(" like '") + text + u'\'';
        first = false;
    }
    return query;
}

TStructuredInfoSearchListviewFrame::TStructuredInfoSearchListviewFrame(QWidget* parent)
    : TStructuredInfoFrameBase(parent)
{
    ResetSpeedButton = new QToolButton(SearchShape);
    ResetSpeedButton->setObjectName(QStringLiteral("ResetSpeedButton"));
    ResetSpeedButton->setAutoRaise(true);
    ResetSpeedButton->setText(QStringLiteral("X"));
    ResetSpeedButton->setToolTip(QStringLiteral("Cancel query and show all records"));
    SearchShape->layout()->setContentsMargins(0, 0, 0, 0);
    SearchShape->layout()->setSpacing(0);
    // SetColumns inserts its boxes at index 0 and up, so this stretch and the button after it stay
    // to their right.
    static_cast<QBoxLayout*>(SearchShape->layout())->addStretch();
    SearchShape->layout()->addWidget(ResetSpeedButton);
    connect(ResetSpeedButton, &QToolButton::clicked, this, [this] {
        // Emptying a box that held text emits editTextChanged, so ComboBoxChange already filters
        // here; the calls after the loop also cover the case where the boxes were empty.
        for (QComboBox* box : FilterBoxes)
            box->setEditText(QString());
        BuildQuery();
        m_model->SetItemCount(m_list ? m_list->RowCount() : 0);
        SelectCentered(0);
    });
}

void TStructuredInfoSearchListviewFrame::Setup(QWidget* panel, TStructuredInfo* list, bool multiSelect,
                                               const std::vector<int>& widths, const QStringList& names,
                                               const QString& sortColumnName, const QString& informationText,
                                               int initialIndex)
{
    SetupCommon(panel, list, multiSelect, informationText);
    // Has to come before BuildColumns, which walks the boxes and names set here.
    SetColumns(names, widths);
    SetSortColumnName(sortColumnName);
    if (sortColumnName.isEmpty() && list)
        m_sortColumn = list->SortColumn();
    BuildColumns();
    m_initialIndex = initialIndex;
    SelectCentered(initialIndex);
}

void TStructuredInfoSearchListviewFrame::SetColumns(const QStringList& names, const std::vector<int>& widths)
{
    m_names = names;
    m_widths = widths;
    // Deleting a box also takes it out of the layout, so the new boxes can be inserted from index
    // 0.
    for (QComboBox* box : FilterBoxes)
        delete box;
    FilterBoxes.clear();
    auto* layout = static_cast<QBoxLayout*>(SearchShape->layout());
    for (int i = 0; i < names.size(); ++i) {
        auto* box = new QComboBox(SearchShape);
        box->setObjectName(QStringLiteral("FilterBox%1").arg(i));
        box->setEditable(true);
        // With another policy, Enter would add the typed text as an item, and BuildQuery, which
        // takes a box with items for one with lookup values, would drop the "*".
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setFixedHeight(20);
        layout->insertWidget(i, box);
        connect(box, &QComboBox::editTextChanged, this, [this] { ComboBoxChange(); });
        FilterBoxes.push_back(box);
    }
}

void TStructuredInfoSearchListviewFrame::BuildColumns()
{
    BuildQuery();
    BuildViewColumns(true);
    for (int i = 0; i < int(FilterBoxes.size()); ++i) {
        QComboBox* box = FilterBoxes[std::size_t(i)];
        const TStructuredInfoColumn* column = m_list ? m_list->GetColumn(m_list->ColumnIndex(m_names[i])) : nullptr;
        if (!column)
            continue;
        box->setVisible(!column->Calculated);
        // Without the blocker, clearing and filling a box would emit editTextChanged and run the
        // filter again in the middle of the setup.
        const QSignalBlocker quiet(box);
        box->clear();
        if (!column->LookupValues.isEmpty()) {
            // The empty entry lets the user pick "no condition" for this column, as empty texts
            // are left out of the query.
            box->addItem(QString());
            box->addItems(column->LookupValues);
        }
        box->setEditText(QString());
    }
    // Reads the header's section sizes, so it has to follow BuildViewColumns.
    PlaceFilterBoxes();
}

void TStructuredInfoSearchListviewFrame::BuildQuery()
{
    QStringList columnNames;
    QStringList texts;
    std::vector<bool> lookup;
    // Boxes and model columns are paired by position, and the column's Tag leads to the list's
    // column. If that is not found, the name given to SetColumns is used.
    for (int i = 0; i < int(FilterBoxes.size()) && i < m_model->columnCount(); ++i) {
        const TStructuredInfoColumn* column = m_list ? m_list->GetColumn(m_model->Columns()[std::size_t(i)].Tag) : nullptr;
        columnNames << (column ? column->Name : m_names.value(i));
        texts << FilterBoxes[std::size_t(i)]->currentText();
        lookup.push_back(FilterBoxes[std::size_t(i)]->count() > 0);
    }
    m_query = StructuredInfoFilterQuery(columnNames, texts, lookup);
    if (m_list)
        m_list->Filter(m_query);
}

void TStructuredInfoSearchListviewFrame::ComboBoxChange()
{
    BuildQuery();
    // Filtering changes the number of rows, so the model gets the new count before a row is
    // selected.
    m_model->SetItemCount(m_list ? m_list->RowCount() : 0);
    SelectCentered(0);
}

void TStructuredInfoSearchListviewFrame::ClearQuery()
{
    m_query.clear();
    if (m_list)
        m_list->Filter(m_query);
}

int TStructuredInfoSearchListviewFrame::TotalWidth() const
{
    return TotalColumnWidth() + 10 * int(FilterBoxes.size());
}

void TStructuredInfoSearchListviewFrame::PlaceFilterBoxes()
{
    // A box is 2 pixels narrower than its section, 98 for 100; the lower bound keeps a section of
    // 0 or 1 pixel from giving a negative width.
    for (int i = 0; i < int(FilterBoxes.size()); ++i)
        FilterBoxes[std::size_t(i)]->setFixedWidth(
            std::max(0, ListView->horizontalHeader()->sectionSize(i) - 2));
}

void TStructuredInfoSearchListviewFrame::resizeEvent(QResizeEvent* event)
{
    TStructuredInfoFrameBase::resizeEvent(event);
    // Widths are matched to columns by index, which makes no sense while the two counts differ.
    if (m_model->columnCount() != m_names.size())
        return;
    const int usable = UsableWidth();
    // The division by 100 cuts off the fraction: 333 usable pixels at 25 percent give 8325 / 100 =
    // 83. The sections may therefore fall a few pixels short of the usable width. A column without
    // a width gets 0.
    for (int i = 0; i < m_names.size(); ++i)
        ListView->horizontalHeader()->resizeSection(
            i, std::max(0, int(std::lround(double(usable) * (i < int(m_widths.size()) ? m_widths[std::size_t(i)] : 0))) / 100));
    PlaceFilterBoxes();
}
