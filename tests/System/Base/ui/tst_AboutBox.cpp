/*
 * Opens the about box through ShowAboutBox and checks its texts, its start check box, the system
 * information button, the links and the credits animation. Each test gives RunAboutBox a callback
 * that works on the open box and copies what it sees into locals of the test; those are compared
 * after the box has closed. Global data and messages are set up once for the whole class, so a
 * test that sets the user name also has to empty it again.
 */
#include "common/RecordingLauncher.h"
#include "common/TestSupport.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ui/AboutDlg.h"
#include "System/Base/ui/MessageBoxSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Shows the about box through ShowAboutBox and lets `inspect` work on it while it is open; the
// box is closed with OK afterwards unless inspect closed it.
int RunAboutBox(const QStringList& credits, TSysInfoRequestHandler handler, int showAtStart,
                const std::function<void(TUiAboutDlg&)>& inspect)
{
    bool inspected = false;
    // Queued before ShowAboutBox, which returns only when the box has closed: the timer fires
    // inside the box's own event loop, where the box is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<TUiAboutDlg*>(QApplication::activeModalWidget());
        if (!box)
            return;
        inspected = true;
        inspect(*box);
        if (box->isVisible())
            box->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    ShowAboutBox(credits, std::move(handler), QStringLiteral(" SP1"), showAtStart);
    // -1 says that no about box was found when the timer fired. It lies outside the states 0, 1
    // and 2, so a comparison of the result fails. Otherwise the answer is showAtStart as
    // ShowAboutBox left it, for example 2 after a box opened with 1 was unticked.
    if (!inspected)
        return -1;
    return showAtStart;
}

// The name must be the object name of a label in the box, as the result of findChild is used at
// once.
QString LabelText(TUiAboutDlg& box, const char* name)
{
    return box.findChild<QLabel*>(QLatin1String(name))->text();
}

} // namespace

class TstAboutBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Has to come first: it frees the global data, and a version set earlier would go with it.
        vntest::StartMessageBoxes();
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
    }
    void cleanupTestCase()
    {
        vntest::StopMessageBoxes();
        GetZOLGlobal().SetUserName(QString());
    }

    void textsComeFromTheMessageFile()
    {
        GetZOLGlobal().SetUserName(QStringLiteral("KARI"));
        QString caption, name, user, general, web, supportMail;
        // Starts as the opposite of what is expected, so the check fails if the callback never
        // ran.
        bool sysInfoVisible = true;
        RunAboutBox({}, nullptr, 0, [&](TUiAboutDlg& box) {
            caption = box.windowTitle();
            name = LabelText(box, "ApplicationNameLabel");
            user = LabelText(box, "UserNameLabel");
            general = LabelText(box, "GeneralInfoLabel");
            web = box.WebAddressLabel()->text();
            supportMail = LabelText(box, "ProgSEMailAddressLabel");
            sysInfoVisible = box.SysInfoButton()->isVisibleTo(&box);
        });
        QCOMPARE(caption, QStringLiteral("Om Vantrel"));
        // Three parts: the program name, the short version from initTestCase, and the suffix "
        // SP1" from RunAboutBox, which brings its own leading space.
        QCOMPARE(name, QStringLiteral("Vantrel 2021.1 SP1"));
        QCOMPARE(user, QStringLiteral("Bruker: KARI"));
        QCOMPARE(general, QStringLiteral("Konsernregnskap for regnskapsbyråer og konsern."));
        QCOMPARE(web, QStringLiteral("www.tarvesk.no"));
        QCOMPARE(supportMail, QStringLiteral("support@tarvesk.no"));
        QVERIFY(!sysInfoVisible);

        // Without a user the label is empty, with no "Bruker:" left standing. This also leaves the
        // shared global data without a name for the next test.
        GetZOLGlobal().SetUserName(QString());
        RunAboutBox({}, nullptr, 0, [&](TUiAboutDlg& box) { user = LabelText(box, "UserNameLabel"); });
        QCOMPARE(user, QString());
    }

    // A click swaps 1 and 2, while 0 is handed back as it came. The column checked is the state
    // before the click, so "1 checked, cleared" expects checked true and still the result 2.
    void showAtStartState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("click");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<int>("result");
        QTest::newRow("0 hides the box and stays") << 0 << false << false << false << 0;
        QTest::newRow("1 checked, left") << 1 << false << true << true << 1;
        QTest::newRow("1 checked, cleared") << 1 << true << true << true << 2;
        QTest::newRow("2 unchecked, left") << 2 << false << true << false << 2;
        QTest::newRow("2 unchecked, ticked") << 2 << true << true << false << 1;
    }
    void showAtStartState()
    {
        QFETCH(int, state);
        QFETCH(bool, click);
        QFETCH(bool, visible);
        QFETCH(bool, checked);
        QFETCH(int, result);
        // Both start as the opposite of the expected value, so a callback that never ran cannot
        // pass.
        bool wasVisible = !visible;
        bool wasChecked = !checked;
        QCOMPARE(RunAboutBox({}, nullptr, state,
                             [&](TUiAboutDlg& box) {
                                 wasVisible = box.ShowStartCheckBox()->isVisibleTo(&box);
                                 wasChecked = box.ShowStartCheckBox()->isChecked();
                                 if (click)
                                     box.ShowStartCheckBox()->click();
                             }),
                 result);
        QCOMPARE(wasVisible, visible);
        QCOMPARE(wasChecked, checked);
    }

    void systemInformationButtonHandsSD05()
    {
        QStringList requests;
        QObject* sender = nullptr;
        QObject* button = nullptr;
        // With a handler the button is expected to show; textsComeFromTheMessageFile passes none
        // and expects it hidden.
        RunAboutBox({}, [&](const QString& text, QObject* from) {
                        requests << text;
                        sender = from;
                    }, 1,
                    [&](TUiAboutDlg& box) {
                        button = box.SysInfoButton();
                        QVERIFY(box.SysInfoButton()->isVisibleTo(&box));
                        QTest::mouseClick(box.SysInfoButton(), Qt::LeftButton);
                    });
        QCOMPARE(requests, QStringList{QStringLiteral("SD05")});
        // Only the addresses are compared, as the box has closed by now.
        QCOMPARE(sender, button);
    }

    void linksOpenTheWebPageAndMail()
    {
        // Collects the open requests in calls, so it has to exist before the links are clicked.
        vntest::RecordingLauncher desktop;
        QColor normal, hover;
        RunAboutBox({}, nullptr, 0, [&](TUiAboutDlg& box) {
            TLinkLabel* web = box.WebAddressLabel();
            normal = web->TextColor();
            // The enter event is sent by hand, so the hover colour does not depend on where the
            // real pointer is.
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QApplication::sendEvent(web, &enter);
            hover = web->TextColor();
            QTest::mouseClick(web, Qt::LeftButton);
            QTest::mouseClick(box.findChild<QLabel*>(QStringLiteral("TechSEMailAddressLabel")), Qt::LeftButton);
        });
        QCOMPARE(normal, QColor(Qt::blue));
        QCOMPARE(hover, QColor(Qt::darkBlue));
        QCOMPARE(desktop.calls, (QStringList{QStringLiteral("open https://www.tarvesk.no"),
                                             QStringLiteral("open mailto:teknisk@tarvesk.no")}));
    }

    void creditsFadeInAndOutAfterCtrlC()
    {
        const QColor silver(0xC0, 0xC0, 0xC0), grey(0x80, 0x80, 0x80), black(Qt::black), white(Qt::white);
        QList<QColor> colours;
        QStringList texts;
        bool running = false, panelShown = false;
        int panelTop = -1;
        RunAboutBox({QStringLiteral("Programmering"), QStringLiteral("Kari Nordmann")}, nullptr, 0,
                    [&](TUiAboutDlg& box) {
                        QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
                        // Read before the timer is stopped below, since isActive would be false
                        // after that.
                        running = box.CreditsTimer()->isActive();
                        panelShown = box.CreditsPanel()->isVisible();
                        panelTop = box.CreditsPanel()->y();
                        box.CreditsTimer()->stop(); // the test drives the ticks itself
                        for (int tick = 0; tick < 19; ++tick) {
                            box.CreditsTimerTimer();
                            colours << box.CreditsLabel()->palette().color(QPalette::WindowText);
                            texts << box.CreditsLabel()->text();
                        }
                    });
        QVERIFY(running);
        QVERIFY(panelShown);
        QCOMPARE(panelTop, 127);
        // 19 ticks in all: 3 fading in, 13 black (steps 2 to 14) and 3 fading out.
        QList<QColor> expected{white, silver, grey};
        for (int step = 2; step <= 14; ++step)
            expected << black;
        expected << grey << silver << white;
        QCOMPARE(colours, expected);
        QCOMPARE(texts.mid(0, 18), QStringList(18, QStringLiteral("Programmering")));
        // The last white tick already carries the next line, so the text changes at the palest
        // point of the fade.
        QCOMPARE(texts[18], QStringLiteral("Kari Nordmann"));
    }

    void noCreditsNoAnimation()
    {
        bool running = true;
        RunAboutBox({}, nullptr, 0, [&](TUiAboutDlg& box) {
            QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
            // Either a running timer or a visible panel would count as animation.
            running = box.CreditsTimer()->isActive() || box.CreditsPanel()->isVisible();
        });
        QVERIFY(!running);
    }
};

VN_TEST_CLASS(TstAboutBox);
#include "tst_AboutBox.moc"
