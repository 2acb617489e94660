/*
 * Builds the two small modal calendar forms and runs them for a caller. A runner copies the
 * caller's values into a form on the stack, executes it and copies the fields back only after it
 * was accepted, so a cancelled dialog leaves the arguments untouched. Both forms take their date
 * picker and their button row from the same helpers, and adding and editing share one runner.
 */
#include "shell/StartPageDialogs.h"

#include "platform/FormatSettings.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// The display format is read once, here, so a picker keeps the format that was current when its
// form was built.
QDateEdit* NewStartPageDatePicker(QWidget* parent)
{
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(QStringLiteral("DatePicker"));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(vn::FormatSettings::Current().ShortDateFormat);
    return picker;
}

// The buttons belong to the dialog, while the row has no parent until the caller adds it to a
// grid, which then owns it. The two reference arguments hand the buttons back, so that a form can
// keep them in its members.
QHBoxLayout* NewStartPageButtonRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    auto* row = new QHBoxLayout;
    // The stretch before the buttons takes the free width and keeps them at the right edge.
    row->addStretch(1);
    ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Avbryt"), dialog);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

// Null when no window of the application is active; the form then opens without a parent.
QWidget* StartPageDialogParent()
{
    return QApplication::activeWindow();
}

bool RunCalendarEntryDialog(QDate& date, QString& title, QString& text)
{
    TStartPageCalendarEntryForm form(StartPageDialogParent());
    form.DatePicker->setDate(date);
    form.TitleEdit->setText(title);
    form.TextMemo->setPlainText(text);
    if (form.exec() != QDialog::Accepted)
        return false;
    date = form.DatePicker->date();
    title = form.TitleEdit->text();
    text = form.TextMemo->toPlainText();
    return true;
}

} // namespace

TStartPageCalendarEntryForm::TStartPageCalendarEntryForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("StartPageCalendarEntryForm"));
    setWindowTitle(QStringLiteral("Kalender"));
    resize(318, 186);
    auto* grid = new QGridLayout(this);
    DatePicker = NewStartPageDatePicker(this);
    TitleEdit = new QLineEdit(this);
    TitleEdit->setObjectName(QStringLiteral("TitleEdit"));
    // The registry keeps an own date as "title=text": a title cannot hold "=".
    TitleEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^=]*")), TitleEdit));
    TextMemo = new QPlainTextEdit(this);
    TextMemo->setObjectName(QStringLiteral("TextMemo"));
    grid->addWidget(new QLabel(QStringLiteral("Dato:"), this), 0, 0);
    grid->addWidget(DatePicker, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Tittel:"), this), 1, 0);
    grid->addWidget(TitleEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Tekst:"), this), 2, 0, Qt::AlignTop);
    grid->addWidget(TextMemo, 2, 1);
    // The text row alone stretches, so extra height goes to the memo and the single-line fields
    // keep theirs.
    grid->setRowStretch(2, 1);
    grid->addLayout(NewStartPageButtonRow(this, OkButton, CancelButton), 3, 0, 1, 2);
}

TStartPageGotoDateForm::TStartPageGotoDateForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("StartPageGotoDateForm"));
    setWindowTitle(QStringLiteral("Gå til dato"));
    resize(186, 75);
    auto* grid = new QGridLayout(this);
    DatePicker = NewStartPageDatePicker(this);
    grid->addWidget(new QLabel(QStringLiteral("Dato:"), this), 0, 0);
    grid->addWidget(DatePicker, 0, 1);
    grid->addLayout(NewStartPageButtonRow(this, OkButton, CancelButton), 1, 0, 1, 2);
}

// Same runner as editing; the caller decides what the values start as and what becomes of them.
bool AddCalendarEntryDialog(QDate& date, QString& title, QString& text)
{
    return RunCalendarEntryDialog(date, title, text);
}

bool EditCalendarEntryDialog(QDate& date, QString& title, QString& text)
{
    return RunCalendarEntryDialog(date, title, text);
}

bool GotoDateDialog(QDate& date)
{
    TStartPageGotoDateForm form(StartPageDialogParent());
    form.DatePicker->setDate(date);
    if (form.exec() != QDialog::Accepted)
        return false;
    date = form.DatePicker->date();
    return true;
}

#include "moc_StartPageDialogs.cpp"
