#pragma once

#include <QString>
#include <QWidget>

class QCalendarWidget;
class QEventLoop;

// A month calendar that drops down under a date field. Only a click on a day chooses it: the
// title and the month arrows leave the picker open; Escape or a click outside cancel.
class TDatePickerForm : public QWidget
{
    Q_OBJECT
public:
    explicit TDatePickerForm(QWidget* parent = nullptr);

    QCalendarWidget* Calendar;
    // The chosen date in the short date format.
    QString Result;

    // Shows the picker at (x, y) in screen coordinates until a day is chosen or it is cancelled.
    bool Execute(int x, int y, const QString& preset);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Finish(bool ok);

    QEventLoop* m_loop = nullptr;
    bool m_ok = false;
};

// The picker at (x, y) preset with text (short date format); answers whether a day was chosen;
// text becomes the chosen date, or empty when cancelled.
bool PickDateText(int x, int y, QString& text);
