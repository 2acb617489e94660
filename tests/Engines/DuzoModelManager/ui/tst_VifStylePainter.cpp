/*
 * Paints single elements with the style painter on a small image and compares chosen pixels with
 * the colours expected for that style. Each TStyleCanvas selects its style in the shared style
 * manager, fills its image with a known background and opens a painter; the first pixel read
 * closes that painter. Drawing therefore has to be complete before any pixel is looked at.
 */
#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QPainter>
#include <QtTest>

namespace {

const QColor kCanvasBackground(0x12, 0x34, 0x56);

// The painter is declared after the image, so it is destroyed first; a QPainter must not outlive
// the device it paints on.
class TStyleCanvas
{
public:
    explicit TStyleCanvas(int styleIndex, QSize size = QSize(20, 20)) : m_image(size, QImage::Format_RGB32)
    {
        TVifStyleManager::GetInstance().SetStyle(styleIndex);
        m_image.fill(kCanvasBackground);
        m_painter.begin(&m_image);
    }
    QPainter& Painter() { return m_painter; }
    // Ends the painter on the first read, so nothing can be drawn on this canvas afterwards. Later
    // reads just fetch pixels.
    QColor At(int x, int y)
    {
        if (m_painter.isActive())
            m_painter.end();
        return m_image.pixelColor(x, y);
    }

private:
    QImage m_image;
    QPainter m_painter;
};

} // namespace

class TstVifStylePainter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallQtVifDisplay(); }
    void cleanupTestCase()
    {
        SetVifDisplay(nullptr);
        TVifStyleManager::GetInstance().SetStyle(2);
    }

    void fieldBoxes()
    {
        const TVifBaseColorMap* map = nullptr;
        {
            TStyleCanvas classic(0);
            map = &TVifStyleManager::GetInstance().GetColorMap();
            TVifStylePainter().DrawFieldBox(classic.Painter(), QRect(0, 0, 20, 20), 0x00FF00, false, 0);
            QCOMPARE(classic.At(0, 5), ToQColor(clBtnShadow));   // outer frame
            QCOMPARE(classic.At(1, 5), QColor(Qt::black));       // inner frame
            QCOMPARE(classic.At(10, 10), QColor(0, 0xFF, 0));    // fill
            QCOMPARE(classic.At(19, 5), ToQColor(clBtnHighlight));
        }
        {
            TStyleCanvas modern(1);
            // The same green is passed as above, but with the disabled flag set the box is filled
            // with the map's disabled colour instead.
            TVifStylePainter().DrawFieldBox(modern.Painter(), QRect(0, 0, 20, 20), 0x00FF00, true, 0);
            // Fetched again because the canvas has switched the style; the expected colours must
            // come from style 1.
            map = &TVifStyleManager::GetInstance().GetColorMap();
            QCOMPARE(modern.At(0, 0), ToQColor(map->FrameColor));
            QCOMPARE(modern.At(10, 10), ToQColor(map->DisabledFieldColor));
        }
        {
            TStyleCanvas theme(2);
            TVifStylePainter().DrawFieldBox(theme.Painter(), QRect(0, 0, 20, 20), 0, false, 2);
            QCOMPARE(theme.At(10, 10), kCanvasBackground); // the spin buttons are the field's own
        }
        {
            TStyleCanvas any(2);
            TVifStylePainter().DrawFieldBox(any.Painter(), QRect(0, 0, 20, 20), 0, false, 1);
            // The mark stays in the upper right corner: (18, 2) lies in it, while (14, 6) is
            // already untouched background.
            QCOMPARE(any.At(18, 2), QColor(Qt::red)); // the note's corner mark
            QCOMPARE(any.At(14, 6), kCanvasBackground);
        }
    }

    void classicToggleWithCross()
    {
        TStyleCanvas canvas(0);
        QRect rect(0, 0, 13, 13);
        TVifStylePainter().DrawToggle(canvas.Painter(), rect, 0x20, 3);
        // The rectangle is passed by reference and comes back as the area inside the frame: 3
        // pixels off each side leaves 13 - 2 * 3 = 7.
        QCOMPARE(rect, QRect(3, 3, 7, 7));
        // The centre line of the cross in the text colour, its outer lines grey.
        QCOMPARE(canvas.At(3, 3), QColor(Qt::black));
        QCOMPARE(canvas.At(4, 3), QColor(0x80, 0x80, 0x80));
        QCOMPARE(canvas.At(1, 6), QColor(Qt::black)); // the sunken frame's inner line
    }

    void modernButtonCorners()
    {
        TStyleCanvas canvas(1, QSize(40, 20));
        TVifStylePainter().DrawButton(canvas.Painter(), QRect(0, 0, 40, 20), QString(), 0);
        QCOMPARE(canvas.At(0, 0), ToQColor(0xEFF7F7));
        QCOMPARE(canvas.At(1, 1), ToQColor(0xD6DEE7));
        QCOMPARE(canvas.At(20, 18), ToQColor(0xBDD6D6)); // bottom shading
    }

    void pageBackgroundOnlyInTheThemeStyle()
    {
        // Both canvases are alive together, but the style belongs to the manager, not to the
        // canvas. The classic call has to come before the theme canvas is built, or it would run
        // under style 2.
        TStyleCanvas classic(0);
        QVERIFY(!TVifStylePainter().DrawPageBackground(classic.Painter(), QRect(0, 0, 20, 20)));
        TStyleCanvas theme(2);
        QVERIFY(TVifStylePainter().DrawPageBackground(theme.Painter(), QRect(0, 0, 20, 20)));
    }

    void textStyleFonts()
    {
        QFont font;
        TColor color = 0xFFFFFF;
        ApplyTextStyle(font, color, tsButtonNarrow);
        QCOMPARE(font.family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(font.pixelSize(), 9);
        // Applied to the same font and colour as before, so the header style must replace the
        // family and size the button style left.
        ApplyTextStyle(font, color, tsHTHeader2);
        QCOMPARE(font.family(), QStringLiteral("Arial"));
        QCOMPARE(font.pixelSize(), 14);
        QVERIFY(font.bold() && font.underline());
        // No canvas is built in this test, so the style is the one an earlier test left; the
        // expected colour is looked up in the current map.
        QCOMPARE(color, TVifStyleManager::GetInstance().GetColorMap().HyperlinkColor);
    }
};

VN_TEST_CLASS(TstVifStylePainter);
#include "tst_VifStylePainter.moc"
