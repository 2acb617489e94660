#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Kalender": date, title and text of an own entry of the calendar of important dates.
class TStartPageCalendarEntryForm : public QDialog
{
    Q_OBJECT
public:
    explicit TStartPageCalendarEntryForm(QWidget* parent = nullptr);

    QDateEdit* DatePicker;
    QLineEdit* TitleEdit;
    QPlainTextEdit* TextMemo;
    QPushButton* OkButton;
    QPushButton* CancelButton;
};

// "Gå til dato": the date the calendar scrolls to.
class TStartPageGotoDateForm : public QDialog
{
    Q_OBJECT
public:
    explicit TStartPageGotoDateForm(QWidget* parent = nullptr);

    QDateEdit* DatePicker;
    QPushButton* OkButton;
    QPushButton* CancelButton;
};

// Each shows its form modally over the main window; true after OK, with the values changed.
bool AddCalendarEntryDialog(QDate& date, QString& title, QString& text);
bool EditCalendarEntryDialog(QDate& date, QString& title, QString& text);
bool GotoDateDialog(QDate& date);
