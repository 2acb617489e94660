/*
 * Tests the splash window and the support panel that slides out from the right edge of its host
 * window. The splash is checked by its computed layout, a grabbed picture and its disappearance.
 * The panel is driven with mouse events aimed at points of its image, and its effects are read
 * from recorders for messages, launched programs and mail. Settings, the message handler and the
 * mail manager are global to the process, so tests put their own in place before building the
 * panel and take them away at the end. Slides run on the event loop and must be waited for before
 * an end position is checked.
 */
#include "common/RecordingLauncher.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "common/DialogTesting.h"
#include "System/Base/ui/MessageInterface.h"
#include "System/Base/ui/MsgDlgForms.h"
#include "System/Base/MakerAddresses.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "shell/StartPageSplashScreen.h"
#include "shell/StartPageSupportForm.h"
#include "shell/mail/MailClient.h"
#include "shell/mail/MailClients.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

namespace {

// Writes straight into the settings instance, which must have been set up before. Values outlive
// the test that wrote them; an empty string stands for an address that is not set up.
void SupportSetAddress(TMakerAddress which, const QString& value)
{
    TZOLSettings::GetInstance().WriteString(MakerAddressSection(which), MakerAddressName(which), false, value);
}

// Keeps the last mail handed to the mailto client.
class SupportMailRecorder : public TMailClient
{
public:
    // The list stays the test's own and must outlive this client, which the mail manager owns. The
    // tests therefore free the manager before their list goes out of scope.
    explicit SupportMailRecorder(QList<TMail>* sent) : m_sent(sent) {}
    void GetDescription(QString& description) override { description = QStringLiteral("recorder"); }
    bool SupportsAttachments() override { return true; }
    bool SupportsBodyFormat(quint8) override { return true; }
    bool Send(TMail& mail) override
    {
        // Appends a copy and reports success, so the panel goes on as after a real sending.
        m_sent->append(mail);
        return true;
    }
    // Takes on the mailto client's identity, so that the recorder stands in its place for the
    // manager.
    void GetClientGuid(QString& guid) override { guid = TMailTo_MailClient::kGuid; }
    void GetShortName(QString& name) override { name = QStringLiteral("MailTo"); }

private:
    QList<TMail>* m_sent;
};

// A main window stand-in of the given size, shown, with the panel on it.
struct SupportHost
{
    // The window owns the panel as its child widget; the bare pointer below is valid as long as
    // the host is.
    QWidget window;
    TStartPageSupportForm* panel;
    explicit SupportHost(int width = 1000, int height = 800)
    {
        // The size is set before the panel is created, and the panel exists before the window is
        // shown.
        window.resize(width, height);
        panel = new TStartPageSupportForm(&window);
        window.show();
    }
    // The mouse at a point of the panel's image (it shows shifted by the offset).
    void Send(QEvent::Type type, const QPoint& imagePoint)
    {
        // The offset is read anew for each event, so an image point stays right while the panel is
        // closed, sliding or open. With the closed panel's offset of 339, image column 20 is panel
        // column 359.
        const QPointF at(imagePoint + QPoint(panel->Offset(), 0));
        // Qt reports the buttons still held after the event, so a release carries none. A move is
        // sent with the left button held, too.
        QMouseEvent event(type, at, panel->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // Goes to the panel directly, past the window system's search for the widget under the
        // mouse; the panel itself has to find the control hit.
        QCoreApplication::sendEvent(panel, &event);
    }
    void Click(const QPoint& imagePoint)
    {
        Send(QEvent::MouseButtonPress, imagePoint);
        Send(QEvent::MouseButtonRelease, imagePoint);
    }
    // Where a control lies in the panel's image.
    static QPoint ImagePoint(const QWidget* control, const QPoint& local)
    {
        // Maps up to the top of the control's own widget tree. The result leaves out the slide
        // offset, which Send adds, so it must not be added here as well.
        return control->mapTo(control->window(), local);
    }
    void ClickButton(const QWidget* button) { Click(ImagePoint(button, button->rect().center())); }
    // Runs the event loop until the slide's timers are done. It gives false when Qt's default
    // waiting time runs out, so callers have to check the result.
    bool SlideToEnd() { return QTest::qWaitFor([this] { return !panel->Animating(); }); }
};

} // namespace

// ShowSplash returns a window that may delete itself, so it is held in a QPointer, which turns
// null when the window is gone. The layout test needs no shown window and keeps its splash on the
// stack.
class TstStartPageSplash : public QObject
{
    Q_OBJECT
private slots:
    // A short version ends under the name's right edge; a wider one starts 40 right of the name.
    void nameLayout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("versionNarrower");
        QTest::newRow("version narrower than the name") << "Vantrel" << "2021.1" << true;
        QTest::newRow("version wider than the name") << "Vn" << "2021.1 revisjon 12" << false;
    }
    void nameLayout()
    {
        QFETCH(QString, name);
        QFETCH(QString, version);
        QFETCH(bool, versionNarrower);
        TStartPageSplashScreen splash;
        splash.SetTexts(name, version);
        // The box asks for "Calibri"; whatever the font configuration resolves it to sets the widths.
        QFont large(QStringLiteral("Calibri"));
        large.setPointSize(40);
        QFont small(QStringLiteral("Calibri"));
        small.setPointSize(24);
        const int w1 = QFontMetrics(large).horizontalAdvance(name);
        const int w2 = QFontMetrics(small).horizontalAdvance(version);
        // Guards the row's premise: another font could turn the width relation round, and the
        // wrong branch would then be tested.
        QCOMPARE(w2 < w1, versionNarrower);
        // The wider text is centred in 353 pixels. With a name of 200 and a version of 120, a is
        // 76, and the version starts at 76 + 80 = 156 and ends at 276 like the name. With 50 and
        // 253, a is 50 and the version starts at 90.
        const int a = (353 - std::max(w1, w2)) / 2;
        const TSplashNameLayout layout = splash.NameLayout();
        // The rectangle runs from the name's start to the right edge of the 353 pixels, not just
        // to the end of the text.
        QCOMPARE(layout.NameRect, QRect(a, 0, 353 - a, 70));
        QCOMPARE(layout.VersionRect.left(), versionNarrower ? a + (w1 - w2) : a + 40);
        QCOMPARE(layout.VersionRect.top(), 70);
        // Forty rows from 70, with QRect's inclusive bottom.
        QCOMPARE(layout.VersionRect.bottom(), 109);
    }

    void showSplash_data()
    {
        QTest::addColumn<bool>("testVersion");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("iconShown");
        QTest::newRow("release with the program icon") << false << "APPICON_MAINWINDOW" << true;
        QTest::newRow("test version") << true << "APPICON_MAINWINDOW" << true;
        // A missing icon must not stop the splash: it still appears, with its icon square left
        // white.
        QTest::newRow("missing icon resource") << false << "NO_SUCH_ICON" << false;
    }
    void showSplash()
    {
        QFETCH(bool, testVersion);
        QFETCH(QString, icon);
        QFETCH(bool, iconShown);
        QPointer<TStartPageSplashScreen> splash =
            TStartPageSplashScreen::ShowSplash(QStringLiteral("Vantrel"), QStringLiteral("2021.1"), testVersion, icon);
        QVERIFY(splash->isVisible());
        QCOMPARE(splash->TestversionBox->isVisible(), testVersion);
        QCOMPARE(splash->IconBox->pixmap().isNull(), !iconShown);
        // Renders the window with its child widgets into a picture, so the checks do not depend on
        // what else is on the screen.
        const QImage picture = splash->grab().toImage();
        // The icon square: the program icon's green, or left white.
        const QColor middle = picture.pixelColor(32, 32);
        QCOMPARE(middle == QColor(Qt::white), !iconShown);
        // The name in the frame's grey on white, where the layout puts it.
        const QRect name = splash->NameLayout().NameRect.translated(39 + 24, 39 + 52);
        // The layout is relative to an inner box, hence the shift by 63 and 91. A 60 pixel square
        // at the name's start is searched; white has lightness 255, so anything below 160 is ink.
        bool inked = false;
        for (int x = name.left(); x < name.left() + 60 && !inked; ++x)
            for (int y = name.top(); y < name.top() + 60 && !inked; ++y)
                inked = picture.pixelColor(x, y).lightness() < 160;
        QVERIFY(inked);
        // Nothing has closed this splash, so the test deletes it, or it would stay open during the
        // next ones.
        delete splash.data();
    }

    // Another window of the program taking the focus ends the splash.
    void leavesWhenAnotherWindowIsActivated()
    {
        QPointer<TStartPageSplashScreen> splash = TStartPageSplashScreen::ShowSplash(
            QStringLiteral("Vantrel"), QStringLiteral("2021.1"), false, QStringLiteral("APPICON_MAINWINDOW"));
        // The splash is made active first, so that the second call is a real change of the active
        // window.
        QApplication::setActiveWindow(splash);
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        // The window may be deleted only once the event loop runs again, so the check is repeated
        // for a while instead of made once.
        QTRY_VERIFY(splash.isNull());
    }
};

// The settings are set up once for the whole class and stay in force between its tests, including
// addresses written by an earlier one.
class TstStartPageSupport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The old global goes before the common settings and the settings instance are set up
        // again for this class.
        FreeZOLGlobal();
        InitCommonSettings(QStringLiteral("Tarvesk"));
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    }
    void cleanupTestCase()
    {
        // The mail manager goes before the settings, the reverse of the order in which they came
        // into use.
        FreeMailManager();
        TZOLSettings::FreeInstance();
    }

    void placedOnTheRightEdge()
    {
        SupportHost host(1000, 800);
        // The whole panel, not just its visible tab, is placed here: 377 wide, from column 623 to
        // the window's edge.
        QCOMPARE(host.panel->geometry(), QRect(1000 - 377, 211, 377, 272));
        // Lower than the panel: it starts at the top and is cut at the bottom.
        host.window.resize(900, 200);
        // Compared right after the resize, without running the event loop, so the panel has to
        // follow the window at once.
        QCOMPARE(host.panel->geometry(), QRect(900 - 377, 0, 377, 200));

        // A main window's menu bar is not client area: the panel stays below it.
        QMainWindow main;
        main.menuBar()->addMenu(QStringLiteral("Arkiv"));
        main.resize(900, 200);
        auto* panel = new TStartPageSupportForm(&main);
        main.show();
        const int menuBottom = main.menuBar()->geometry().bottom() + 1;
        // With a menu bar of no height the next comparison would hold even if the bar were
        // disregarded.
        QVERIFY(menuBottom > 0);
        QCOMPARE(panel->geometry(), QRect(900 - 377, menuBottom, 377, 200 - menuBottom));
        // A window added later stays under the tab, and the tab lets clicks beside it through.
        auto* later = new QWidget(&main);
        later->setGeometry(main.rect());
        later->show();
        // The tab is the panel's last 38 columns, 862 to 899. Column 880 is on it; 840 is still
        // within the panel's geometry but in its see-through part, so the window below is hit.
        QCOMPARE(main.childAt(900 - 20, menuBottom + 26), panel);
        QCOMPARE(main.childAt(900 - 60, menuBottom + 26), later);
    }

    void renderedImage()
    {
        SupportHost host;
        const QImage shown = host.panel->DisplayedImage();
        // Closed, only 38 of the 377 columns are shown, and all 339 to their left must be fully
        // transparent.
        QCOMPARE(host.panel->Offset(), 377 - 38);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < host.panel->Offset(); ++x)
                QVERIFY2(qAlpha(shown.pixel(x, y)) == 0, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        // The tab: the title band, opaque, at the panel's right edge.
        QCOMPARE(qAlpha(shown.pixel(host.panel->Offset() + 20, 6 + 20)), 255);
        // The shadow above the box (which begins 32 right of the group box at 6, 6): premultiplied grey.
        const QImage& image = host.panel->PanelImage();
        // The box starts at row 6, so row 5 is next to it and row 3 two further out, where the
        // shadow is weaker. The red values are already multiplied by alpha: 47 * 255 / 102 and 31
        // * 255 / 67 both come to about 118, one grey at two strengths.
        QCOMPARE(qAlpha(image.pixel(6 + 32 + 10, 5)), 102);
        QCOMPARE(qRed(image.pixel(6 + 32 + 10, 5)), 47);
        QCOMPARE(qAlpha(image.pixel(6 + 32 + 10, 3)), 67);
        QCOMPARE(qRed(image.pixel(6 + 32 + 10, 3)), 31);
        // Key-coloured surroundings are see-through; the box itself is opaque.
        QCOMPARE(qAlpha(image.pixel(2, 150)), 0);
        QCOMPARE(qAlpha(image.pixel(200, 150)), 255);
    }

    void slidePlan_data()
    {
        QTest::addColumn<int>("distance");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("oneMsSteps");
        QTest::addColumn<int>("phases");
        // A step is 2 pixels, so 300 need 150 steps. The eight other phases take 40 steps
        // together, and the 1-ms phase gets the rest: 150 - 40 = 110.
        QTest::newRow("300 pixels") << 300 << 150 << 110 << 9;
        QTest::newRow("200 pixels") << 200 << 100 << 60 << 9;
        // 80 / 2 = 40 steps are used up by those eight phases, and the plan must then leave the
        // ninth out rather than list it with no steps.
        QTest::newRow("80 pixels: the 1-ms phase is skipped") << 80 << 40 << 0 << 8;
    }
    void slidePlan()
    {
        QFETCH(int, distance);
        QFETCH(int, steps);
        QFETCH(int, oneMsSteps);
        QFETCH(int, phases);
        const std::vector<TSupportSlidePhase> plan = SupportSlidePhases(distance);
        int total = 0, oneMs = 0;
        for (const TSupportSlidePhase& phase : plan) {
            total += phase.Steps;
            // Sums the steps of the phases with a 1 ms delay, which is the only part of the plan
            // that depends on the distance.
            if (phase.Delay == 1)
                oneMs += phase.Steps;
        }
        QCOMPARE(total, steps);
        QCOMPARE(oneMs, oneMsSteps);
        QCOMPARE(int(plan.size()), phases);
    }

    void clicksSlideThePanel()
    {
        SupportHost host;
        TStartPageSupportForm& panel = *host.panel;
        // The tab expands; a second click during the slide changes nothing.
        host.Click(QPoint(20, 6 + 20));
        QVERIFY(panel.Animating());
        // The state changes when the slide starts, not when it ends, so the panel already counts
        // as expanded here.
        QVERIFY(panel.Expanded());
        // A click accepted at this point would turn the panel back and clear the state checked
        // next.
        host.Click(QPoint(20, 6 + 20));
        QVERIFY(panel.Expanded());
        QVERIFY(host.SlideToEnd());
        // 169 steps of 2 over the 339 pixels.
        QCOMPARE(panel.Offset(), 1);
        QCOMPARE(qAlpha(panel.DisplayedImage().pixel(200, 150)), 255);

        // The body, the group box's own margin as well as a panel, leaves it open.
        host.Click(QPoint(370, 150));
        host.Click(SupportHost::ImagePoint(panel.TopPanel, QPoint(93, 90)));
        QVERIFY(!panel.Animating());
        QVERIFY(panel.Expanded());
        // The title band closes it.
        host.Click(QPoint(150, 6 + 20));
        QVERIFY(!panel.Expanded());
        QVERIFY(host.SlideToEnd());
        // 1 + 169 * 2 = 339, so the way back ends exactly where the first one started, with no
        // pixel gained or lost.
        QCOMPARE(panel.Offset(), 377 - 38);
    }

    // A button that lights up under the mouse is drawn into the panel's image.
    void hoverRepaintsTheImage()
    {
        SupportHost host;
        host.panel->Expand();
        QVERIFY(host.SlideToEnd());
        // The colour is read at 2, 2 in the button's corner while the mouse goes to 20, 10, so the
        // whole button must be repainted and not just the part under the pointer.
        const QPoint inside = SupportHost::ImagePoint(host.panel->UpdateButton, QPoint(2, 2));
        QCOMPARE(host.panel->PanelImage().pixelColor(inside), startpage::kBackground);
        host.Send(QEvent::MouseMove, SupportHost::ImagePoint(host.panel->UpdateButton, QPoint(20, 10)));
        QCOMPARE(host.panel->PanelImage().pixelColor(inside), startpage::kHighlight);
        // A move to a point off the button must take the highlight away again; no separate leave
        // event is sent.
        host.Send(QEvent::MouseMove, QPoint(200, 100));
        QCOMPARE(host.panel->PanelImage().pixelColor(inside), startpage::kBackground);
    }

    void buttons()
    {
        vntest::RecordingLauncher launcher;
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        // The addresses are written before the panel is built, so its captions show them.
        SupportSetAddress(TMakerAddress::SupportPhone, QStringLiteral("22 33 44 55"));
        SupportSetAddress(TMakerAddress::SupportMail, QStringLiteral("support@vantrel.example"));
        SupportSetAddress(TMakerAddress::SoftwareSite, QStringLiteral("https://programvare.example"));
        SupportSetAddress(TMakerAddress::RemoteHelpCommand, QStringLiteral("fjernhjelp --start"));
        // Drops the manager left by earlier code, so that the recorder is registered with a fresh
        // one.
        FreeMailManager();
        QList<TMail> sent;
        MailManager().RegisterMailClient(std::make_unique<SupportMailRecorder>(&sent));
        int sends = 0, updates = 0;
        SupportHost host;
        TStartPageSupportForm& panel = *host.panel;
        // The two callbacks count into locals of this test, which are declared before the host and
        // so outlive its panel.
        panel.SetSendToSupportClick([&sends] { ++sends; });
        panel.SetUpdateClick([&updates] { ++updates; });
        panel.Expand();
        QVERIFY(host.SlideToEnd());
        QCOMPARE(panel.PhoneButton->Caption(), QStringLiteral("22 33 44 55"));
        QCOMPARE(panel.MailButton->Caption(), QStringLiteral("support@vantrel.example"));

        host.ClickButton(panel.PhoneButton);
        QCOMPARE(messages->shown, QStringList{QStringLiteral("0 information Den generelle åpningstiden for support på "
                                                             "telefon er hverdager fra kl. 08:30 til 16:00.")});
        host.ClickButton(panel.MailButton);
        QCOMPARE(sent.size(), 1);
        // Cc and Bcc are a single blank, not empty, while the body is empty.
        QCOMPARE((QStringList{sent[0].To, sent[0].Cc, sent[0].Bcc, sent[0].Subject, sent[0].Body}),
                 (QStringList{"support@vantrel.example", " ", " ", "Vantrel", ""}));
        QVERIFY(sent[0].Attachments.isEmpty());
        host.ClickButton(panel.HomepageButton);
        // The page's path is appended to the configured site address.
        QCOMPARE(launcher.calls, QStringList{"open https://programvare.example/support/url/support_vantrel.html"});

        // Cleared so that the list checked below holds only what the licence button shows.
        messages->shown.clear();
        host.ClickButton(panel.LicenseButton);
        QCOMPARE(messages->Numbers(), QList<int>{1104});

        messages->answer = TZOLAnswer::No;
        host.ClickButton(panel.TeamViewerButton);
        QCOMPARE(messages->asked.size(), 1);
        // Still the one call from the homepage button: after "No" the question has been asked but
        // nothing is started.
        QCOMPARE(launcher.calls.size(), 1);
        messages->answer = TZOLAnswer::Yes;
        host.ClickButton(panel.TeamViewerButton);
        QCOMPARE(launcher.calls.size(), 2);
        // The configured command is split at its blank into program and arguments. Only the
        // beginning is compared, so further arguments may follow.
        QVERIFY(launcher.calls[1].startsWith(QStringLiteral("start fjernhjelp | --start")));

        // Escape on the question in its own box answers it as "No" does: it closes and nothing is
        // started. The question once stood there deaf to Escape.
        {
            TBaseUiMessageDialogs boxes;
            // The previous dialogs are kept because the ones set here live only in this block.
            IMessageDialogs* previous = GetMessageDialogs();
            SetMessageDialogs(&boxes);
            SetMessageHandler(boxes.CreateMessageInterface());
            bool asked = false;
            bool closed = false;
            // Has to be arranged before the click, which does not return until the modal box has
            // closed.
            vntest::WhenModal<TQuestionDlgForm>([&](TQuestionDlgForm& box) {
                asked = true;
                QTest::keyClick(&box, Qt::Key_Escape);
                closed = !box.isVisible();
                // If Escape had no effect, "No" is pressed instead, so that the test fails below
                // rather than waits for ever in the box.
                if (!closed)
                    box.Button(kMrNo)->click();
            });
            host.ClickButton(panel.TeamViewerButton);
            // Both are put back before the checks: a failed QVERIFY leaves the function at once,
            // and the global pointer would then be left on the destroyed dialogs.
            SetMessageDialogs(previous);
            SetMessageHandler(messages);
            QVERIFY(asked);
            QVERIFY(closed);
            QCOMPARE(launcher.calls.size(), 2);
        }

        host.ClickButton(panel.SendToSupportButton);
        host.ClickButton(panel.UpdateButton);
        host.ClickButton(panel.UpdateButton);
        // One click and two clicks, so a callback that ran twice for a click or went to the wrong
        // button would show in the counts.
        QCOMPARE(sends, 1);
        QCOMPARE(updates, 2);

        // Leaves no remote help command in the shared settings, frees the recorder while its list
        // still exists, and takes the message handler away.
        SupportSetAddress(TMakerAddress::RemoteHelpCommand, QString());
        FreeMailManager();
        SetMessageHandler(nullptr);
    }

    // Without the installation's phone and mail the captions stay empty and a click says so.
    void addressesNotSetUp()
    {
        vntest::RecordingLauncher launcher;
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        // The settings may still hold the addresses written by the buttons test, so they are
        // emptied explicitly.
        for (TMakerAddress which : {TMakerAddress::SupportPhone, TMakerAddress::SupportMail, TMakerAddress::SoftwareSite})
            SupportSetAddress(which, QString());
        FreeMailManager();
        QList<TMail> sent;
        MailManager().RegisterMailClient(std::make_unique<SupportMailRecorder>(&sent));
        SupportHost host;
        TStartPageSupportForm& panel = *host.panel;
        panel.Expand();
        QVERIFY(host.SlideToEnd());
        QVERIFY(panel.PhoneButton->Caption().isEmpty());
        QVERIFY(panel.MailButton->Caption().isEmpty());
        for (TStartPageSupportButton* button : {panel.PhoneButton, panel.MailButton, panel.HomepageButton})
            host.ClickButton(button);
        // The three buttons give the same message, once each, in place of their usual action.
        QCOMPARE(messages->Numbers(), (QList<int>{1710, 1710, 1710}));
        // The message alone is not enough: no mail may go out and nothing may be launched with an
        // empty address.
        QVERIFY(sent.isEmpty());
        QVERIFY(launcher.calls.isEmpty());
        FreeMailManager();
        SetMessageHandler(nullptr);
    }
};

VN_TEST_CLASS(TstStartPageSplash);
VN_TEST_CLASS(TstStartPageSupport);
#include "tst_StartPageSupport.moc"
