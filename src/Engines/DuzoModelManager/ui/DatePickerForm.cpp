/*
 * Runs a popup calendar as a blocking question. Execute shows the form and spins a nested event
 * loop; a click on a day, Escape and hiding the popup all lead to Finish, which ends that loop. A
 * non-null m_loop marks a running question, so the first Finish decides and later ones are
 * ignored.
 */
#include "Engines/DuzoModelManager/ui/DatePickerForm.h"

#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "System/Base/ui/ColorManager.h"
#include "platform/FormatSettings.h"

#include <QCalendarWidget>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

void ColourCalendar(QCalendarWidget& calendar)
{
    // The visual styles above the modern one keep the platform's own calendar colours.
    if (TVifStyleManager::GetInstance().StyleIndex() > 1)
        return;
    QPalette palette = calendar.palette();
    palette.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    palette.setColor(QPalette::Window, GetColorManager().SpecialFill());
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    calendar.setPalette(palette);
}

} // namespace

TDatePickerForm::TDatePickerForm(QWidget* parent) : QWidget(parent, Qt::Popup)
{
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);
    setFont(arial);
    Calendar = new QCalendarWidget(this);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar->setGridVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Calendar);
    ColourCalendar(*Calendar);
    // QCalendarWidget emits clicked only for a day: the title and the arrows never choose.
    connect(Calendar, &QCalendarWidget::clicked, this, [this](QDate date) {
        // Result must be filled before Finish, because the caller reads it as soon as the loop has
        // ended.
        Result = date.toString(vn::FormatSettings::Current().ShortDateFormat);
        Finish(true);
    });
}

bool TDatePickerForm::Execute(int x, int y, const QString& preset)
{
    if (!preset.isEmpty()) {
        const QDate date = QDate::fromString(preset, vn::FormatSettings::Current().ShortDateFormat);
        // A preset that does not fit the short date format leaves the calendar's selection as it
        // was.
        if (date.isValid())
            Calendar->setSelectedDate(date);
    }
    // The size has to be settled first, since the test below works with height().
    adjustSize();
    QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // When the form would pass the bottom edge it opens upwards: y 1000 with height 200 on a
    // screen ending at 1079 becomes 800.
    if (screen && y + height() > screen->geometry().bottom())
        y -= height();
    move(x, y);
    m_ok = false;
    QEventLoop loop;
    m_loop = &loop;
    show();
    loop.exec();
    m_loop = nullptr;
    return m_ok;
}

void TDatePickerForm::Finish(bool ok)
{
    if (!m_loop)
        return;
    m_ok = ok;
    QEventLoop* loop = m_loop;
    // Cleared before hide(), because hide() leads to hideEvent and so to Finish(false), which
    // would otherwise overwrite a chosen day with a cancel.
    m_loop = nullptr;
    hide();
    loop->quit();
}

void TDatePickerForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Finish(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TDatePickerForm::hideEvent(QHideEvent* event)
{
    // A click outside closes the popup: that cancels.
    QWidget::hideEvent(event);
    Finish(false);
}

bool PickDateText(int x, int y, QString& text)
{
    TDatePickerForm picker;
    const bool ok = picker.Execute(x, y, text);
    text = ok ? picker.Result : QString();
    return ok;
}

#include "moc_DatePickerForm.cpp"
