/*
 * Checks that a window's position, size and state can be stored under a section name and read
 * back, and that what is read is fitted to the desktop. Each test gets its settings from
 * RestartSettingsForm, which sets up the global data before the settings that are built on it.
 * Windows are never shown here, so the tests see just what ReadFormPlacement sets.
 */
#include "common/TestSupport.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/ZolSettingsForm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace {

// A new process: fresh global data and a new settings object on the same files.
TZOLSettings& RestartSettingsForm()
{
    // The old global data goes first, so that GetZOLGlobal starts afresh. The application code and
    // version are set before Init is called.
    FreeZOLGlobal();
    TZOLGlobal& global = GetZOLGlobal();
    global.SetApplicationCode(QStringLiteral("VN"));
    global.SetShortVersion(QStringLiteral("2021.1"));
    TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    return TZOLSettings::GetInstance();
}

} // namespace

// Window placement through the settings store, on the offscreen platform's one 800 x 800 screen.
class TstZolSettingsForm : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test, also a failed one, and frees the settings before the global data.
    void cleanup()
    {
        TZOLSettings::FreeInstance();
        FreeZOLGlobal();
    }

    void placementSurvivesARestart()
    {
        QWidget form;
        form.resize(300, 200);
        form.move(40, 30);
        WriteFormPlacement(RestartSettingsForm(), "MainForm", &form, false);
        QWidget again;
        // A size far from the stored one shows that 300 x 200 comes from the settings.
        again.resize(10, 10);
        ReadFormPlacement(RestartSettingsForm(), "MainForm", &again, false);
        QCOMPARE(again.pos(), QPoint(40, 30));
        QCOMPARE(again.size(), QSize(300, 200));
        QCOMPARE(again.windowState(), Qt::WindowNoState);
    }

    void placementIsPulledOntoTheDesktop()
    {
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        TZOLSettings& settings = RestartSettingsForm();
        // The window is placed too far left and too low. On an 800 x 800 desktop starting at 0,
        // the top is 799 - 10 = 789, and a height of 80 pulls it up to 800 - 80 = 720.
        settings.WriteInteger("Dlg", "Left", false, desktop.left() - 3000);
        settings.WriteInteger("Dlg", "Top", false, desktop.bottom() - 10);
        settings.WriteInteger("Dlg", "Window State", false, 5);
        QWidget form;
        form.resize(100, 80);
        form.move(desktop.left() + 5, desktop.top() + 7);
        ReadFormPlacement(settings, "Dlg", &form, false);
        QCOMPARE(form.pos(), QPoint(desktop.left(), desktop.top() + desktop.height() - 80));
        // No size was stored, so the window keeps its own. The stored state 5 is not taken over
        // either and leaves a normal window.
        QCOMPARE(form.size(), QSize(100, 80));
        QCOMPARE(form.windowState(), Qt::WindowNoState);

        QWidget untouched;
        untouched.resize(120, 90);
        untouched.move(33, 44);
        // A section that does not exist leaves the window as it was.
        ReadFormPlacement(settings, "NoSuchSection", &untouched, false);
        QCOMPARE(untouched.pos(), QPoint(33, 44));
        QCOMPARE(untouched.size(), QSize(120, 90));
    }

    // The size the window accepts is the one kept inside the desktop.
    void aWindowsMinimumSizeIsKeptOnTheDesktop()
    {
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        TZOLSettings& settings = RestartSettingsForm();
        // The stored rectangle fits by itself: on 800 pixels it starts at 739 and is 50 wide. The
        // window insists on 200, so its left edge must move to 800 - 200 = 600. State 2 comes back
        // as maximized.
        settings.WritePlacement("Small", {QRect(desktop.right() - 60, desktop.top(), 50, 50), 2}, false);
        QWidget form;
        form.setMinimumSize(200, 100);
        ReadFormPlacement(settings, "Small", &form, false);
        QCOMPARE(form.size(), QSize(200, 100));
        QCOMPARE(form.pos(), QPoint(desktop.left() + desktop.width() - 200, desktop.top()));
        QVERIFY(form.windowState().testFlag(Qt::WindowMaximized));
    }
};

VN_TEST_CLASS(TstZolSettingsForm);
#include "tst_ZolSettingsForm.moc"
