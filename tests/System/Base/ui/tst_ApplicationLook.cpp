/*
 * Checks how the application's frames are painted and styled: gradient pixels and bevels, the
 * rounding of MulDiv, the choice of fonts, and the colours the style manager gives to registered
 * frames. The pixel tests read the image from RenderPanel and need no window on the screen. The
 * style tests build a frame with its children first and then register it, because registering is
 * what styles the children. The navigation bar gets its styles later, after application colours
 * are switched on and the theme change is announced.
 */
#include "common/TestSupport.h"
#include "System/Base/ui/ColorManager.h"
#include "System/Base/ui/FontManager.h"
#include "System/Base/ui/GradientPanel.h"
#include "System/Base/ui/SystemColors.h"
#include "System/Base/ui/TKABStyleManager.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <map>

namespace {

// A child widget that takes navigation bar styles, found by the manager through the registered
// frame. It keeps the last style for each element, so the size of the map counts different
// elements, not calls.
class RecordingNavBar : public QWidget, public INavBarStyleTarget
{
public:
    using QWidget::QWidget;
    std::map<TNavBarElement, TNavBarElementStyle> styles;
    void SetNavBarElementStyle(TNavBarElement element, const TNavBarElementStyle& style) override { styles[element] = style; }
};

} // namespace

class TstApplicationLook : public QObject
{
    Q_OBJECT
private slots:
    // The panel keeps its default colours, which differ only in blue (0x80 at the start, 0x00 at
    // the end), so blue alone tells how far along the gradient a pixel lies.
    void gradientPixels_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("expected");
        // Blue runs 0x80 -> 0x00: at strip 128 it is 0x80 + MulDiv(128, -128, 255) = 0x80 - 64.
        QTest::newRow("horizontal, middle") << int(gsHorizontal) << QSize(256, 20) << QPoint(128, 10) << QColor(0x00, 0x80, 0x40);
        QTest::newRow("horizontal, first strip") << int(gsHorizontal) << QSize(256, 20) << QPoint(0, 10) << QColor(0x00, 0x80, 0x80);
        // Strip 255 is the full way: 0x80 + MulDiv(255, -128, 255) = 0x80 - 128 = 0.
        QTest::newRow("horizontal, last strip") << int(gsHorizontal) << QSize(256, 20) << QPoint(255, 10) << QColor(0x00, 0x80, 0x00);
        QTest::newRow("vertical, top") << int(gsVertical) << QSize(20, 256) << QPoint(10, 0) << QColor(0x00, 0x80, 0x80);
        // Height 1: half 0, the one row is band 0 of 0 bands.
        QTest::newRow("vertical centre, one pixel") << int(gsVerticalCenter) << QSize(30, 1) << QPoint(5, 0) << QColor(0x00, 0x80, 0x80);
        // The centre styles start at the edges and end in the middle: row 10 of 21 has the end
        // colour, while column 20 of 21 in the next row is an edge and has the start colour.
        QTest::newRow("vertical centre, centre row") << int(gsVerticalCenter) << QSize(30, 21) << QPoint(5, 10) << QColor(0x00, 0x80, 0x00);
        QTest::newRow("horizontal centre, edge") << int(gsHorizontalCenter) << QSize(21, 5) << QPoint(20, 2) << QColor(0x00, 0x80, 0x80);
    }
    void gradientPixels()
    {
        QFETCH(int, style);
        QFETCH(QSize, size);
        QFETCH(QPoint, at);
        QFETCH(QColor, expected);
        TGradientPanel panel;
        // Without this the bevel would cover the outer pixels, and rows that look at strip 0 or
        // 255 would read its colour instead of the gradient.
        panel.SetBevelOuter(bvNone);
        panel.SetGradientStyle(TGradientStyle(style));
        panel.resize(size);
        const QImage image = panel.RenderPanel();
        QCOMPARE(QColor(image.pixel(at)), expected);
    }

    void bevelsTakeTheSystemColours()
    {
        TGradientPanel panel;
        panel.resize(40, 20);
        const QImage image = panel.RenderPanel();
        // The bevel is left at its default here: highlight at the first pixel, shadow at the last,
        // (39, 19) of 40 x 20.
        QCOMPARE(image.pixel(0, 0), SystemColor(scBtnHighlight, panel.palette()).rgb());
        QCOMPARE(image.pixel(39, 19), SystemColor(scBtnShadow, panel.palette()).rgb());
    }

    void mulDivRoundsToNearest_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("expected");
        QTest::newRow("exact") << 128 << 256 << 256 << 128;
        // 1 x -3 / 2 = -1.5 becomes -2, as 1.5 becomes 2 in the next row.
        QTest::newRow("negative rounds away from zero at a half") << 1 << -3 << 2 << -2;
        QTest::newRow("positive half") << 1 << 3 << 2 << 2;
        // -1 is also an ordinary quotient, so a caller cannot tell a zero divisor from the result
        // alone.
        QTest::newRow("divide by zero") << 5 << 5 << 0 << -1;
    }
    void mulDivRoundsToNearest()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        QFETCH(int, expected);
        QCOMPARE(MulDiv(a, b, c), expected);
    }

    void faceFallsBackThroughItsList_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("large");
        QTest::newRow("all there") << QStringList{"Tahoma", "Verdana", "Trebuchet MS"} << "Tahoma" << "Trebuchet MS";
        QTest::newRow("second choice") << QStringList{"Verdana"} << "Verdana" << "Verdana";
        // "tahoma" does not count as Tahoma, as the case must match. Arial is the last resort and
        // is given even though it is not in the list.
        QTest::newRow("none: Arial") << QStringList{"DejaVu Sans", "tahoma"} << "Arial" << "Arial";
    }
    void faceFallsBackThroughItsList()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, header);
        QFETCH(QString, large);
        TFontManager fonts;
        // The list is handed in, so the outcome does not depend on the fonts of the machine.
        fonts.Refresh(installed);
        QCOMPARE(fonts.HeaderFont().family(), header);
        QCOMPARE(fonts.DetailFont().family(), header);
        QCOMPARE(fonts.LargeHeaderFont().family(), large);
        QCOMPARE(fonts.LargeHeaderFont().pointSize(), 16);
        QVERIFY(fonts.HeaderFont().bold() && !fonts.DetailFont().bold());
    }

    void styleManagerGivesTheBlueLook()
    {
        TTKABStyleManager manager;
        QWidget frame;
        auto* small = new TGradientPanel(&frame);
        auto* large = new TGradientPanel(&frame);
        // Set before the frame is registered, since the styling chooses by it: height 32 and 16
        // points instead of height 18.
        large->SetLargeHeaderPanel(true);
        auto* detail = new QLabel(&frame);
        // The object name is what gets this label styled; the unnamed one below keeps its font.
        detail->setObjectName(QStringLiteral("OutlookDetailLabel"));
        auto* other = new QLabel(&frame);
        const QFont otherFont = other->font();
        auto* navBar = new RecordingNavBar(&frame);
        manager.RegisterFrame(&frame);

        QCOMPARE(small->height(), 18);
        QCOMPARE(small->BeginColor(), QColor(0x64, 0x87, 0xDC));
        QCOMPARE(small->EndColor(), QColor(0x8C, 0xAA, 0xE6));
        QCOMPARE(small->GradientStyle(), gsHorizontal);
        QCOMPARE(small->TextIndent(), 4);
        QCOMPARE(large->height(), 32);
        QCOMPARE(large->BeginColor(), QColor(0x02, 0x48, 0xB2));
        QCOMPARE(large->font().pointSize(), 16);
        QCOMPARE(detail->palette().color(QPalette::WindowText), QColor(0x26, 0x5C, 0xC0));
        QCOMPARE(other->font(), otherFont);
        QVERIFY(navBar->styles.empty()); // only with the application's colours

        manager.SetUseApplicationColors(true);
        manager.ThemeChanged();
        // Counted before the lookups below, as operator[] would insert an element that was
        // missing.
        QCOMPARE(navBar->styles.size(), size_t(15));
        QCOMPARE(navBar->styles[nbeBackground].BackColor2, QColor(0x64, 0x87, 0xDC));
        QVERIFY(navBar->styles[nbeItemHotTracked].Underline);
        QCOMPARE(navBar->styles[nbeItemHotTracked].TextColor, QColor(0x42, 0x8E, 0xFF));
        manager.UnregisterFrame(&frame);
        QCOMPARE(manager.RegisteredCount(), 0);
    }

    void paletteChangeRestylesRegisteredFrames()
    {
        TTKABStyleManager manager;
        QWidget frame;
        auto* panel = new TGradientPanel(&frame);
        manager.RegisterFrame(&frame);
        panel->SetBeginColor(Qt::red); // a panel keeps what it was given until styled again
        QCOMPARE(panel->BeginColor(), QColor(Qt::red));
        const QPalette saved = QApplication::palette();
        QPalette changed = saved;
        changed.setColor(QPalette::Window, QColor(1, 2, 3));
        QApplication::setPalette(changed);
        // The new window colour does not enter the result: the change of palette only sets off the
        // styling, which replaces the red. The check retries because that may need a turn of the
        // event loop.
        QTRY_COMPARE(panel->BeginColor(), QColor(0x64, 0x87, 0xDC));
        // The palette belongs to the whole application, so the old one is put back for the tests
        // that follow.
        QApplication::setPalette(saved);
        manager.UnregisterFrame(&frame);
    }

    void dragMovesThePanel()
    {
        QWidget host;
        host.resize(300, 200);
        auto* panel = new TGradientPanel(&host);
        panel->setGeometry(10, 10, 100, 20);
        panel->SetMoveWho(mwSelf);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(panel, QPoint(35, 25));
        QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(35, 25));
        // The pointer goes from (5, 5) to (35, 25), a move of 30 x 20, which takes the panel from
        // (10, 10) to (40, 30). The release names the same local point after the panel has moved
        // and must not add a second move.
        QCOMPARE(panel->pos(), QPoint(40, 30));
    }
};

VN_TEST_CLASS(TstApplicationLook);
#include "tst_ApplicationLook.moc"
