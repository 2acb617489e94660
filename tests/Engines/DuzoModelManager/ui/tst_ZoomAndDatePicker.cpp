/*
 * Runs the zoom dialog and the date picker as a user would, and checks the zoom values kept in the
 * settings. Both windows block their caller, so each test first queues its actions with WhenShown
 * and only then opens the window, whose event loop runs them. The settings singleton is created
 * before the first test and freed after the last, and zoom values stay in it from one test to the
 * next.
 */
#include "Engines/DuzoModelManager/ZoomSettings.h"
#include "Engines/DuzoModelManager/ui/DatePickerForm.h"
#include "Engines/DuzoModelManager/ui/ZoomDlg.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "common/TestSupport.h"
#include "platform/FormatSettings.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Acts on the modal window once it is shown.
template <class T>
void WhenShown(std::function<void(T&)> act)
{
    // A zero timer fires only when an event loop runs, which here is the loop of the window opened
    // next; WhenShown must therefore be called before the blocking call. The action is captured by
    // copy because this function has returned by then.
    QTimer::singleShot(0, [act] {
        QWidget* window = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                             : QApplication::activeModalWidget();
        auto* typed = qobject_cast<T*>(window);
        QVERIFY(typed);
        act(*typed);
    });
}

void ClickDay(TDatePickerForm& picker, int row, int column)
{
    // The calendar shows its days in an inner table view. Cell rectangles are in viewport
    // coordinates, so the click has to go to the viewport, not to the view.
    auto* view = picker.Calendar->findChild<QTableView*>();
    QVERIFY(view);
    const QRect cell = view->visualRect(view->model()->index(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

} // namespace

class TstZoomAndDatePicker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The picker tests give and parse dates as day.month.year, so the locale has to be in
        // place before them.
        vn::FormatSettings::SetCurrentLcid(1044);
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    }
    void cleanupTestCase() { TZOLSettings::FreeInstance(); }

    void percentOfHundredStoresZero()
    {
        WriteZoom(150, zmDraft);
        WhenShown<TZoomDlg>([](TZoomDlg& dialog) {
            QVERIFY(dialog.OptZoom->isChecked());
            QCOMPARE(dialog.EdtZoom->value(), 150);
            // A typed 100 % is stored as 0, the designed size, because a stored 100 already stands
            // for the screen size option. The dialog opened next shows this by starting with
            // optVGA checked.
            dialog.EdtZoom->setValue(100);
            dialog.BtnOk->click();
        });
        QVERIFY(RunZoomDialog(zmDraft));
        QCOMPARE(ReadZoom(zmDraft), 0);
        WhenShown<TZoomDlg>([](TZoomDlg& dialog) {
            QVERIFY(dialog.optVGA->isChecked());
            dialog.OptSVGA->setChecked(true);
            dialog.BtnCancel->click();
        });
        // Cancelled after another option was chosen: the call returns false and the stored 0
        // stays.
        QVERIFY(!RunZoomDialog(zmDraft));
        QCOMPARE(ReadZoom(zmDraft), 0);
    }

    void screenWidthStoresHundred()
    {
        WhenShown<TZoomDlg>([](TZoomDlg& dialog) {
            dialog.OptSVGA->setChecked(true);
            dialog.BtnOk->click();
        });
        QVERIFY(RunZoomDialog(zmWysiwyg));
        QCOMPARE(ReadZoom(zmWysiwyg), 100);
        // The two modes are stored apart: the draft zoom is still the 0 left by the test before.
        QCOMPARE(ReadZoom(zmDraft), 0);
    }

    void storedValuesOutOfRangeReadAsZero_data()
    {
        // Both ends, 15 and 400, are valid. A value outside them is dropped to 0 and not moved to
        // the nearest limit, so 500 does not become 400.
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("read");
        QTest::newRow("hand-edited 500") << 500 << 0;
        QTest::newRow("14 below the least") << 14 << 0;
        QTest::newRow("15") << 15 << 15;
        QTest::newRow("400") << 400 << 400;
        QTest::newRow("negative") << -20 << 0;
    }
    void storedValuesOutOfRangeReadAsZero()
    {
        QFETCH(int, stored);
        // Written straight into the settings, past WriteZoom, as a hand-edited file would bring it
        // in.
        TZOLSettings::GetInstance().WriteInteger(QStringLiteral("Zoom"), QStringLiteral("DraftScale"), false, stored);
        QTEST(ReadZoom(zmDraft), "read");
    }

    void spinLimitsThePercentage()
    {
        // Unlike a stored value, one entered in the spin box is moved to the nearest limit: 14
        // becomes 15 and 401 becomes 400.
        TZoomDlg dialog;
        dialog.EdtZoom->setValue(14);
        QCOMPARE(dialog.EdtZoom->value(), 15);
        dialog.EdtZoom->setValue(401);
        QCOMPARE(dialog.EdtZoom->value(), 400);
    }

    void screenPercentage_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<int>("percent");
        // 768 lines over 480 is 160 %.
        QTest::newRow("screen size on 768 lines") << 100 << 768 << false << 160;
        QTest::newRow("designed size") << 0 << 768 << false << 0;
        QTest::newRow("percentage kept") << 250 << 768 << false << 250;
        // 250 % of 480 lines is 1200, more than the 768 available, so a modal view is cut to 160
        // %. The row above keeps 250 for a view that is not modal.
        QTest::newRow("modal view limited to the screen") << 250 << 768 << true << 160;
        // 800 / 480 is 166.67 %, which rounds to 167; cutting off the decimals would give 166.
        QTest::newRow("screen size on 800 lines rounds") << 100 << 800 << false << 167;
    }
    void screenPercentage()
    {
        QFETCH(int, zoom);
        QFETCH(int, screenHeight);
        QFETCH(bool, modal);
        QTEST(ZoomPercentForScreen(zoom, screenHeight, modal), "percent");
    }

    void monthArrowsKeepThePickerOpenAndADayChooses()
    {
        QString text = QStringLiteral("15.03.2024");
        WhenShown<TDatePickerForm>([](TDatePickerForm& picker) {
            QCOMPARE(picker.Calendar->selectedDate(), QDate(2024, 3, 15));
            // The button is found by the object name Qt gives it inside the calendar, so the check
            // below catches a Qt that names it differently.
            auto* next = picker.Calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
            QVERIFY(next);
            QTest::mouseClick(next, Qt::LeftButton);
            QVERIFY(picker.isVisible());
            QCOMPARE(picker.Calendar->monthShown(), 4);
            // Row 3 of the month view (below the day names) always holds days of April.
            ClickDay(picker, 3, 2);
        });
        QVERIFY(PickDateText(10, 10, text));
        // Only the month is tested, since the day under a given cell depends on which weekday the
        // calendar starts with.
        const QDate picked = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        QVERIFY(picked.isValid());
        QCOMPARE(picked.month(), 4);
    }

    void escapeCancels()
    {
        QString text = QStringLiteral("15.03.2024");
        WhenShown<TDatePickerForm>([](TDatePickerForm& picker) { QTest::keyClick(&picker, Qt::Key_Escape); });
        QVERIFY(!PickDateText(10, 10, text));
        // Cancelling empties the text as well as returning false, so a caller that wants to keep
        // the old date needs its own copy.
        QVERIFY(text.isEmpty());
    }
};

VN_TEST_CLASS(TstZoomAndDatePicker);
#include "tst_ZoomAndDatePicker.moc"
