/*
 * Tests the main window: its status panels, the look-out bar and its commands, the areas for
 * docked tool frames, and the placement kept in the settings. One constant folder list serves
 * twice, written out as resource bytes for the reader and given directly to the window. The
 * placement tests put values into the settings, let the loader or a new form read them, and look
 * at what is stored afterwards. A form has saved its placement by the time it is destroyed, so
 * some forms live in inner blocks. The settings outlast a single test, so values left by one are
 * seen by the next.
 */
#include "common/TestSupport.h"
#include "framework/GloClass.h"
#include "framework/ui/LookOutData.h"
#include "framework/ui/WindowPlacement.h"
#include "framework/ui/WindowTestSupport.h"
#include "System/Base/ZolSettings.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QTest>
#include <QToolBox>
#include <QToolButton>

using namespace wintest;

namespace {

// Look-out data as the resource holds it: texts end with a zero byte, numbers are two bytes.
QByteArray LookOutBytes(const QList<TLookOutFolder>& folders)
{
    QByteArray data;
    const auto text = [&](const char* t) { data.append(t).append('\0'); };
    // The low byte comes first: 0x1402 is written as 02 14.
    const auto number = [&](int n) { data.append(char(n & 0xFF)).append(char(n >> 8)); };
    for (const TLookOutFolder& folder : folders) {
        // The temporary from toLatin1() lives to the end of the full expression, so its pointer
        // stays valid during the call.
        text(folder.Name.toLatin1().constData());
        for (const TLookOutItem& item : folder.Items) {
            text(item.Caption.toLatin1().constData());
            text(item.BitmapName.toLatin1().constData());
            number(item.CommandId);
        }
        // A folder ends with an item of two empty texts and command 0, four zero bytes. The list
        // ends with an empty folder name, one more zero byte.
        text("");
        text("");
        number(0);
    }
    text("");
    return data;
}

const QList<TLookOutFolder> kFolders{
    {QStringLiteral("Konsern"), {{QStringLiteral("Firma"), QStringLiteral("BMP_FIRMA"), 5301},
                                 {QStringLiteral("Balanse"), QStringLiteral("BMP_BAL"), 0x1402}}},
    {QStringLiteral("Utskrift"), {{QStringLiteral("Skriv ut"), QString(), 5400}}}};

qint32 Stored(const char* name)
{
    // The fallback of -1 keeps a value that was never stored apart from a stored 0.
    return ReadInitAppInteger(QLatin1String(name), -1, false);
}

void Store(const char* name, qint32 value)
{
    WriteInitAppInteger(QLatin1String(name), value, false);
}

} // namespace

class TstWmMainForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { SetInitAppKey(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel")); }
    // Runs after a failed test too, so an embedded start set in a test that broke off cannot
    // change how later tests load their placement.
    void cleanup() { GetGloClass().SetEmbeddedStart(false); }

    void statusPanels()
    {
        TWmMainForm form;
        form.SetStatusPanels(QStringLiteral("Klar"), {120, 80});
        // The two widths give two panels, and the first panel, which takes the text, comes in
        // addition.
        QCOMPARE(form.StatusPanelCount(), 3);
        QCOMPARE(form.StatusPanel(1)->width(), 120);
        QCOMPARE(form.StatusPanel(2)->width(), 80);
        QCOMPARE(form.StatusPanel(0)->text(), QStringLiteral("Klar"));
        // Here the number counts the panels after position 0 differently from a plain 1 meaning
        // the first: the text for 1 appears in StatusPanel(2).
        form.SetStatusPanelText(1, QStringLiteral("NOK"));
        QCOMPARE(form.StatusPanel(2)->text(), QStringLiteral("NOK"));
        form.SetStatusPanelText(5, QStringLiteral("none")); // no such panel: nothing
        // A width of 0 ends the list, so the 80 after it makes no panel and just the first one
        // remains.
        form.SetStatusPanels(QString(), {0, 80});
        QCOMPARE(form.StatusPanelCount(), 1);
        form.SetStatusText(QStringLiteral("Ingen dokumenter"));
        QCOMPARE(form.DefaultStatusText(), QStringLiteral("Ingen dokumenter"));
        QCOMPARE(form.StatusPanel(0)->text(), QStringLiteral("Ingen dokumenter"));
    }

    void withoutLookOutDataTheBarAndHeaderStayHidden()
    {
        auto app = TProtoPlatForm::Create<WinTestApp>();
        TWmMainForm& form = app->MainForm();
        QCOMPARE(form.windowTitle(), QStringLiteral("Vantrel"));
        app->Wm().OpenMonitor(app->NewDocument(1), 0);
        // A monitor is open and the header is asked to update, so it is the lack of folders that
        // keeps these parts hidden. The visible hosting panel shows that the window itself is up;
        // in a hidden window isVisible() would be false for its children anyway.
        form.UpdateHeader();
        QVERIFY(!form.LookOutBar()->isVisible());
        QVERIFY(!form.OutlookHeaderPanel()->isVisible());
        QVERIFY(!form.VerticalSpacePanel()->isVisible());
        QVERIFY(form.HostingPanel()->isVisible());
    }

    void lookOutDataReads()
    {
        const QList<TLookOutFolder> folders = ReadLookOutData(LookOutBytes(kFolders));
        QCOMPARE(folders.size(), 2);
        QCOMPARE(folders[0].Name, QStringLiteral("Konsern"));
        QCOMPARE(folders[0].Items.size(), 2);
        QCOMPARE(folders[0].Items[1].BitmapName, QStringLiteral("BMP_BAL"));
        // Both bytes differ and neither is zero, so reading them in the wrong order would give
        // 0x0214 and fail here.
        QCOMPARE(folders[0].Items[1].CommandId, std::uint16_t(0x1402));
        QCOMPARE(folders[1].Items[0].Caption, QStringLiteral("Skriv ut"));
        // A single zero byte is just the end mark, which is valid data without folders.
        QVERIFY(ReadLookOutData(QByteArray(1, '\0')).isEmpty());
        QByteArray cut = LookOutBytes(kFolders);
        // The last 5 bytes are end marks; the other 4 are the command number, the empty bitmap
        // name and the zero after "Skriv ut". The data then stops inside a text that has no end,
        // and the reader must throw.
        cut.chop(9);
        QVERIFY_THROWS_EXCEPTION(EInOutError, ReadLookOutData(cut));
    }

    void lookOutButtonsPostTheirCommands()
    {
        auto app = TProtoPlatForm::Create<WinTestApp>();
        TWmMainForm& form = app->MainForm();
        form.SetLookOutFolders(kFolders);
        form.UpdateHeader();
        QVERIFY(form.LookOutBar()->isVisible());
        QCOMPARE(form.LookOutBar()->count(), 2);
        // The second button of the first folder is "Balanse", whose 0x1402 is 5122 in decimal.
        auto* button = form.LookOutBar()->widget(0)->findChildren<QToolButton*>().value(1);
        QVERIFY(button);
        button->click();
        QVERIFY(!app->heard.contains(QStringLiteral("273:5122"))); // posted, not sent
        QCoreApplication::sendPostedEvents();
        QCOMPARE(app->Count(QStringLiteral("273:5122")), 1); // 0x1402

        // Changing the folder asks first; an answer of 1 keeps the folder.
        app->answers.insert(QStringLiteral("273:5135"), 1);
        app->heard.clear();
        form.LookOutBar()->setCurrentIndex(1);
        QCOMPARE(form.LookOutBar()->currentIndex(), 0);
        app->answers.clear();
        form.LookOutBar()->setCurrentIndex(1);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(form.LookOutBar()->currentIndex(), 1);
        // Both attempts ask with 5135, but only the accepted one is followed by 5136. Putting the
        // index back to 0 after the refusal asks no further question, or a third 5135 would stand
        // here.
        QCOMPARE(app->heard.filter(QStringLiteral("273:513")), (QStringList{"273:5135", "273:5135", "273:5136"}));
    }

    void toolAreasTakeTheirFrames()
    {
        TWmMainForm form;
        // isVisible() is true only when the parents are shown as well, so the checks on the panels
        // need a shown form.
        form.show();
        auto* toolbar = new QWidget;
        toolbar->setFixedHeight(26);
        // The widget's pointer travels as the integer parameter, and the result 1 tells that it
        // was taken. The panel becomes its parent and so, by Qt's rules, its owner.
        QCOMPARE(SendMessage(&form, kMessageDockToolbar, 0, reinterpret_cast<std::intptr_t>(toolbar)), std::intptr_t(1));
        QCOMPARE(toolbar->parentWidget(), form.ToolbarPanel());
        // The toolbar's 26 plus 4; the tool frame's panel below adds 2 to its 40.
        QCOMPARE(form.ToolbarPanel()->maximumHeight(), 30);

        auto* frame = new QWidget;
        frame->setFixedHeight(40);
        SendMessage(&form, kMessageDockToolFrame, 0, reinterpret_cast<std::intptr_t>(frame));
        QCOMPARE(frame->parentWidget(), form.WpToolbarFramePanel());
        QVERIFY(form.WpToolbarFramePanel()->isVisible());
        QCOMPARE(form.WpToolbarFramePanel()->maximumHeight(), 42);
        QVERIFY(!form.findChild<QFrame*>(QStringLiteral("Bevel2"))->isVisible());
    }

    void placement_data()
    {
        QTest::addColumn<QList<int>>("stored"); // Left, Top, Height, Width
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<bool>("defaultPosition");
        QTest::addColumn<QList<int>>("rewritten"); // Left, Top afterwards
        // Stored values have the height before the width, while QRect takes the width first: 600,
        // 800 becomes 800 wide and 600 high.
        QTest::newRow("on the desktop") << QList<int>{100, 50, 600, 800} << QRect(100, 50, 800, 600) << false
                                        << QList<int>{100, 50};
        QTest::newRow("beyond the right edge") << QList<int>{2500, 50, 600, 800} << QRect(10, 50, 800, 600)
                                               << false << QList<int>{10, 50};
        // With a width of 800 the right edge lies at -100, so nothing of the window would show,
        // and Left becomes 10.
        QTest::newRow("left of the left edge") << QList<int>{-900, 50, 600, 800} << QRect(10, 50, 800, 600)
                                               << false << QList<int>{10, 50};
        // Top 1070 is still inside the 1080 high desktop, yet it is corrected: too little of the
        // window would be left to see.
        QTest::newRow("below the bottom") << QList<int>{100, 1070, 600, 800} << QRect(100, 10, 800, 600) << false
                                          << QList<int>{100, 10};
        QTest::newRow("above the top") << QList<int>{100, -16, 600, 800} << QRect(100, 10, 800, 600) << false
                                       << QList<int>{100, 10};
        // -15 is the last Top kept as it is; -16 in the row before is already moved to 10.
        QTest::newRow("slightly above the top") << QList<int>{100, -15, 600, 800} << QRect(100, -15, 800, 600)
                                                << false << QList<int>{100, -15};
        QTest::newRow("never stored") << QList<int>{0, 0, 0, 0} << QRect(0, 0, 0, 0) << true << QList<int>{0, 0};
    }
    void placement()
    {
        QFETCH(QList<int>, stored);
        QFETCH(QRect, bounds);
        QFETCH(bool, defaultPosition);
        QFETCH(QList<int>, rewritten);
        Store("Left", stored[0]);
        Store("Top", stored[1]);
        Store("Height", stored[2]);
        Store("Width", stored[3]);
        // The desktop is passed in, so the rows give the same result on any screen.
        const TWindowPlacement placement = LoadWindowPlacement(QRect(0, 0, 1920, 1080));
        QCOMPARE(placement.Bounds, bounds);
        QCOMPARE(placement.DefaultPosition, defaultPosition);
        // Loading also writes: a corrected Left or Top goes back into the settings, so the next
        // start finds the usable position.
        QCOMPARE((QList<int>{Stored("Left"), Stored("Top")}), rewritten);
    }

    // The first start opens maximised over the screen's work area, as large also where nothing
    // maximises it; restoring gives a usable window, not the least size of the controls.
    void firstStartOpensMaximised()
    {
        // As on a first start: no bounds stored, maximised by default.
        for (const char* name : {"Left", "Top", "Width", "Height"})
            Store(name, 0);
        Store("Maximised", 1);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        TWmMainForm form;
        QVERIFY(form.isMaximized());
        // Checked before show(), when the size can come only from the form's own bounds. On a work
        // area of 1920 x 1080 the least accepted size is 1440 x 810.
        QVERIFY(form.width() >= available.width() * 3 / 4 && form.height() >= available.height() * 3 / 4);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.isMaximized());
        QCOMPARE(form.frameGeometry(), available);
        form.showNormal();
        // The window system may report the new state later, so the check is repeated while events
        // run.
        QTRY_VERIFY(!form.isMaximized());
        QVERIFY2(form.width() >= available.width() * 3 / 4 && form.height() >= available.height() * 3 / 4,
                 qPrintable(QStringLiteral("%1 x %2").arg(form.width()).arg(form.height())));
        QVERIFY(available.contains(form.frameGeometry()));
    }

    void savingPlacement()
    {
        // 40 and 700 differ from the 120 and 640 given to the form below, so overwriting them
        // would be noticed.
        Store("Left", 40);
        Store("Width", 700);
        Store("Maximised", 0);
        {
            TWmMainForm form;
            form.setGeometry(120, 80, 640, 500);
            form.showMaximized();
        }
        QCOMPARE(Stored("Maximised"), 1);
        QCOMPARE(Stored("Left"), 40); // the normal bounds stay for the next start
        QCOMPARE(Stored("Width"), 700);
        {
            TWmMainForm form;
            QVERIFY(form.windowState() & Qt::WindowMaximized);
            // The form starts maximised from the stored 1; it has to leave that state first, so
            // that the move and resize set its normal bounds.
            form.setWindowState(Qt::WindowNoState);
            form.move(120, 80);
            form.resize(640, 500);
        }
        QCOMPARE((QList<int>{Stored("Left"), Stored("Top"), Stored("Width"), Stored("Height"), Stored("Maximised")}),
                 (QList<int>{120, 80, 640, 500, 0}));

        GetGloClass().SetEmbeddedStart(true);
        // An embedded start ignores the stored bounds and uses a fixed place left of the desktop:
        // from -200 with a width of 100 it ends before 0.
        QCOMPARE(LoadWindowPlacement(QRect(0, 0, 1920, 1080)).Bounds, QRect(-200, 0, 100, 100));
        {
            TWmMainForm form;
            form.setGeometry(300, 300, 400, 400);
        }
        QCOMPARE(Stored("Left"), 120); // an embedded start stores nothing
    }
};

VN_TEST_CLASS(TstWmMainForm);
#include "tst_WmMainForm.moc"
