#include "docgen/ui/HistoryComboBox.h"

#include <QLineEdit>

TTkHistoryComboBox::TTkHistoryComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // The list is ours: the box must not add what is typed on its own.
    setInsertPolicy(QComboBox::NoInsert);
}

QStringList TTkHistoryComboBox::History() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void TTkHistoryComboBox::SetHistory(const QStringList& history)
{
    // Replacing the items must keep what the box shows.
    const QString text = currentText();
    clear();
    addItems(history);
    setEditText(text);
}

void TTkHistoryComboBox::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    if (OnLoadHistory) {
        QStringList history = History();
        OnLoadHistory(this, history);
        SetHistory(history);
    }
}

void TTkHistoryComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    const QString text = currentText();
    QStringList history = History();
    if (!text.isEmpty()) {
        history.removeAll(text);
        history.insert(0, text);
        SetHistory(history);
    }
    if (OnSaveHistory)
        OnSaveHistory(this, history);
}

#include "moc_HistoryComboBox.cpp"
