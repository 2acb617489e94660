/*
 * Checks the scrolling view that holds a form page: dragging it by hand, sending commands to its
 * controls, painting its background and scaling it. Controls are put on the view's page in code
 * and Loaded is called where a test needs the page as it is after reading. The results are read
 * from scroll bars, cursors, call counters and grabbed pixels.
 */
#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/ui/BackgroundPicture.h"
#include "Engines/DuzoModelManager/ui/BevelCtrl.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "common/TestSupport.h"

#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A proxy of 200 x 150 on screen whose page reaches to (width, height).
struct ShownProxy
{
    // The bevel is there for its size alone, which decides how far the page reaches. The page is
    // its parent and deletes it.
    ShownProxy(int width, int height)
    {
        auto* bevel = new TBevelCtrl(proxy.Page());
        bevel->setGeometry(0, 0, width, height);
        proxy.Loaded();
        proxy.resize(200, 150);
        proxy.show();
        QVERIFY(QTest::qWaitForWindowExposed(&proxy));
    }
    void Drag(QPoint from, QPoint to)
    {
        QWidget* target = proxy.viewport();
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, from);
        // Built by hand so that it states the left button as held, which is how a drag differs
        // from a mere move over the page.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(target->mapToGlobal(to)), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, to);
    }
    TFormProxy proxy;
};

// A page control of any kind that counts the commands it gets and answers a fixed value.
class Recorder : public TPageControl, public IDuzoControl
{
public:
    // The tag carries the control kind, so this one class can act as a label, a panel or a field
    // in a broadcast.
    Recorder(QWidget* parent, int tag, int answer) : TPageControl(parent), answer(answer) { SetTag(tag); }
    QObject* GetControl() override { return this; }
    int GetFieldNo() override { return 0; }
    int Execute(quint8, TObject*) override
    {
        ++calls;
        return answer;
    }
    void PaintControl(QPainter&) override {}
    int answer;
    int calls = 0;
};

} // namespace

class TstFormProxy : public QObject
{
    Q_OBJECT
private slots:
    void aPageThatFitsDoesNotDrag()
    {
        // A page of 100 x 100 lies wholly inside the view of 200 x 150, so there is nothing to
        // scroll.
        ShownProxy shown(100, 100);
        QVERIFY(!shown.proxy.CanDrag());
        QCOMPARE(shown.proxy.viewport()->cursor().shape(), Qt::ArrowCursor);
        shown.Drag(QPoint(50, 50), QPoint(10, 10));
        QCOMPARE(shown.proxy.verticalScrollBar()->value(), 0);
    }

    void aLargerPageDragsWithTheHand()
    {
        ShownProxy shown(600, 900);
        QVERIFY(shown.proxy.CanDrag());
        QCOMPARE(shown.proxy.viewport()->cursor().shape(), Qt::OpenHandCursor);
        QWidget* target = shown.proxy.viewport();
        // Press and release at one point show the state during a drag without scrolling, so the
        // drag below starts from 0.
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QVERIFY(shown.proxy.Dragging());
        QCOMPARE(target->cursor().shape(), Qt::ClosedHandCursor);
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        // Dragged up and left by (30, 40): the page scrolls the other way.
        shown.Drag(QPoint(100, 100), QPoint(70, 60));
        // From 100 to 70 is 30 to the left and from 100 to 60 is 40 up, and the scroll bars grow
        // by just these amounts.
        QCOMPARE(shown.proxy.horizontalScrollBar()->value(), 30);
        QCOMPARE(shown.proxy.verticalScrollBar()->value(), 40);
        QVERIFY(!shown.proxy.Dragging());
        QCOMPARE(target->cursor().shape(), Qt::OpenHandCursor);
    }

    // A broadcast reaches data controls and panels with what they hold, never labels or bevels.
    void broadcastSkipsStaticControls()
    {
        TFormProxy proxy;
        // Answers 1, so the broadcast would stop here with 1 if labels were asked.
        auto* label = new Recorder(proxy.Page(), ckLabel, 1);
        // Answers 0, which lets the broadcast go on to the controls inside the panel; the 7 given
        // there ends it and becomes its result.
        auto* panel = new Recorder(proxy.Page(), ckPanel, 0);
        auto* inPanel = new Recorder(panel, ckEditField, 7);
        auto* after = new Recorder(proxy.Page(), ckEditField, 0);
        QCOMPARE(proxy.BroadcastToPage(dcRedraw, nullptr), 7);
        QCOMPARE(label->calls, 0);
        QCOMPARE(panel->calls, 1);
        QCOMPARE(inPanel->calls, 1);
        QCOMPARE(after->calls, 0); // the panel's field answered first
        // Called with the proxy itself, the static form returns 0 and does not go down into the
        // page: the panel's counter stays at 1.
        QCOMPARE(TFormProxy::Broadcast(&proxy, dcRedraw, nullptr), 0);
        QCOMPARE(panel->calls, 1);
    }

    // The page's background comes from the bitmap library and is painted under its controls;
    // a name the library lacks leaves it empty.
    void backgroundComesFromTheLibrary_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shown");
        QTest::newRow("in the library") << "page1" << true;
        QTest::newRow("missing") << "page2" << false;
    }
    void backgroundComesFromTheLibrary()
    {
        QFETCH(QString, name);
        QFETCH(bool, shown);
        QTemporaryDir folder;
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(folder.filePath("page1.png")));
        SetBitmapLibrary(folder.path());
        TFormProxy proxy;
        proxy.SetBackground(name);
        auto* bevel = new TBevelCtrl(proxy.Page());
        bevel->setGeometry(50, 50, 20, 20);
        proxy.Loaded();
        // Loaded has fetched the picture by now, so the library can be reset before the checks;
        // the setting lives outside the proxy and would otherwise reach later tests.
        SetBitmapLibrary(QString());
        QCOMPARE(proxy.BackgroundPicture()->Picture().size(), shown ? QSize(4, 4) : QSize(0, 0));
        const QImage page = proxy.Page()->grab().toImage();
        // The picture is 4 x 4, so (2, 2) lies in it and (6, 6) beyond it. Red at the first point
        // only means it is painted once at its own size, neither tiled nor stretched.
        QCOMPARE(page.pixelColor(2, 2) == QColor(Qt::red), shown);
        QVERIFY(page.pixelColor(6, 6) != QColor(Qt::red));
    }

    void scalingKeepsTheMultiplier()
    {
        TFormProxy proxy;
        auto* bevel = new TBevelCtrl(proxy.Page());
        bevel->setGeometry(10, 20, 100, 50);
        // The factor is 160 / 100 = 1.6 for position and size alike: 10 becomes 16, 20 becomes 32,
        // 100 becomes 160 and 50 becomes 80.
        proxy.ScaleBy(160, 100);
        QCOMPARE(proxy.ScaleNumerator(), 160);
        QCOMPARE(bevel->geometry(), QRect(16, 32, 160, 80));
    }
};

VN_TEST_CLASS(TstFormProxy);
#include "tst_FormProxy.moc"
