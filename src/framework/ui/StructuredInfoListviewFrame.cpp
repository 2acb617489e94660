/*
 * Adds a search field to the list frame and moves the selection to the row of the typed text. Keys
 * pressed in SearchEdit pass through eventFilter, which restarts SearchTimer; when the timer runs
 * out, Search asks the list for the row and selects it. Setup prepares the columns, the sort
 * column and the initial index that an empty search goes back to.
 */
#include "framework/ui/StructuredInfoListviewFrame.h"

#include "framework/StructuredInfo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTimer>

TStructuredInfoListviewFrame::TStructuredInfoListviewFrame(QWidget* parent) : TStructuredInfoFrameBase(parent)
{
    SearchHeaderLabel = new QLabel(QStringLiteral("Sök:"), SearchShape);
    SearchEdit = new QLineEdit(SearchShape);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchHeaderLabel->setBuddy(SearchEdit);
    SearchShape->layout()->addWidget(SearchHeaderLabel);
    SearchShape->layout()->addWidget(SearchEdit);
    SearchEdit->installEventFilter(this);
    SearchTimer = new QTimer(this);
    SearchTimer->setInterval(1000);
    SearchTimer->setSingleShot(true);
    connect(SearchTimer, &QTimer::timeout, this, [this] {
        SearchTimer->stop();
        Search(SearchEdit->text());
    });
}

void TStructuredInfoListviewFrame::Setup(QWidget* panel, TStructuredInfo* list, bool multiSelect, bool showSearch,
                                         const std::vector<int>& widths, const QStringList& names,
                                         const QString& sortColumnName, const QString& informationText,
                                         int initialIndex)
{
    SetupCommon(panel, list, multiSelect, informationText);
    // ShowSearch picks its height from the text of DataInformationLabel, so it comes after
    // SetupCommon, which is given that text.
    ShowSearch(showSearch);
    SetExplicitColumns(names, widths);
    SetSortColumnName(sortColumnName);
    if (sortColumnName.isEmpty() && list)
        m_sortColumn = list->SortColumn();
    BuildColumns();
    m_initialIndex = initialIndex;
    SelectCentered(initialIndex);
}

void TStructuredInfoListviewFrame::ShowSearch(bool on)
{
    // Without an information strip the search strip takes its room as well.
    SearchShape->setFixedHeight(!on ? 0 : DataInformationLabel->text().isEmpty() ? 45 : 25);
    SearchShape->setVisible(on);
    SearchEdit->setVisible(on);
    SearchHeaderLabel->setVisible(on);
}

bool TStructuredInfoListviewFrame::Search(const QString& text)
{
    if (text.isEmpty()) {
        SelectItem(m_initialIndex);
        return false;
    }
    int index = -1;
    if (m_list)
        m_list->FindRow(text, index);
    // The index is still -1 without a list; a row at or past ItemCount() is not in the view. Both
    // leave the selection as it is.
    if (index == -1 || index >= ItemCount())
        return false;
    SelectItem(index);
    return true;
}

bool TStructuredInfoListviewFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SearchEdit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Backspace is tested by its key because its text is a control character below the space.
        // Arrow and function keys have no text and do not start a search.
        if (key->key() == Qt::Key_Backspace || (!text.isEmpty() && text.at(0) >= u' ')) {
            // Each key starts the full 1000 ms again: keys at 0 and 600 ms give one search at 1600
            // ms.
            SearchTimer->stop();
            SearchTimer->start();
        }
    }
    return TStructuredInfoFrameBase::eventFilter(watched, event);
}
