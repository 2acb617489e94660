#pragma once

#include <QComboBox>
#include <QStringList>
#include <functional>

// An editable box that offers the texts last confirmed in it. Entering the box loads the list
// through OnLoadHistory; leaving it puts a non-empty text first in the list and hands the list to
// OnSaveHistory, which keeps it.
class TTkHistoryComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TTkHistoryComboBox(QWidget* parent = nullptr);

    std::function<void(TTkHistoryComboBox* sender, QStringList& history)> OnLoadHistory;
    std::function<void(TTkHistoryComboBox* sender, QStringList& history)> OnSaveHistory;

    QStringList History() const;
    void SetHistory(const QStringList& history);
    QString Text() const { return currentText(); }
    void SetText(const QString& text) { setEditText(text); }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
