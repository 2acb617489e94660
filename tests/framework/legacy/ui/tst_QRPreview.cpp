/*
 * Checks the print preview: its zoom and page number, where it places the page in the window, and
 * how it paints. A FakePageSource stands in for the report and logs each call, so the tests can
 * compare the order in which the preview begins, draws, ends and counts. Painting is forced with
 * Grab(), after which the log and the pixels are examined. The expected sizes hold for 96 dpi and
 * a scroll bar of 14 pixels. Each source is declared before its preview, because the preview still
 * calls it while being destroyed.
 */
#include "common/TestSupport.h"
#include "framework/legacy/QRPageSource.h"
#include "framework/legacy/ui/QRPreview.h"
#include "platform/Exception.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

namespace {

// Draws a red square of 300 x 300 units (one inch) at the page's origin and records what the
// preview asked.
class FakePageSource : public IQRPageSource
{
public:
    // The image the preview has registered, or null once the preview has withdrawn it.
    TQRPreviewImage* registered = nullptr;
    QStringList calls;
    QTransform pageTransform;
    int pages = 7;
    bool failDrawing = false;

    void RegisterImage(TQRPreviewImage* image) override { registered = image; }
    void BeginDrawing(QPainter& painter) override
    {
        m_painter = &painter;
        calls << QStringLiteral("begin");
    }
    void EndDrawing() override
    {
        m_painter = nullptr;
        calls << QStringLiteral("end");
    }
    void DrawPage(int pageNumber) override
    {
        // Logged before the failure below, so a failed page still appears in the list of calls.
        calls << QStringLiteral("page %1").arg(pageNumber);
        if (failDrawing)
            throw Exception(QStringLiteral("TPrnPage.DrawPage: no such page"));
        // The painter's transform as the preview has set it up, kept for comparison with the
        // expected scale and offset.
        pageTransform = m_painter->transform();
        m_painter->fillRect(0, 0, 300, 300, Qt::red);
    }
    int PageCount() override
    {
        calls << QStringLiteral("count");
        return pages;
    }

private:
    // Set between BeginDrawing() and EndDrawing(); DrawPage() relies on it.
    QPainter* m_painter = nullptr;
};

// The screen of the offscreen platform: 96 dpi, so a tenth of a millimetre is 96 / 254 pixels
// and the A4 page 793.70 x 1122.52 pixels at zoom 100.
void RequireScreen(TQRPreview& preview)
{
    QCOMPARE(preview.logicalDpiX(), 96);
    QCOMPARE(preview.logicalDpiY(), 96);
    // Without a frame the whole window is available to the page, which the calculated zooms and
    // positions assume.
    preview.setFrameShape(QFrame::NoFrame);
}

QImage Grab(TQRPreview& preview)
{
    // Renders the image widget at once, even when the preview has not been shown, so the source
    // has been called when this returns.
    return preview.Image()->grab().toImage();
}

} // namespace

class TstQRPreview : public QObject
{
    Q_OBJECT
private slots:
    void registersItsImageWhileItLives()
    {
        FakePageSource source;
        auto* preview = new TQRPreview(nullptr, &source);
        QCOMPARE(source.registered, preview->Image());
        QCOMPARE(preview->size(), QSize(250, 250));
        QCOMPARE(preview->Zoom(), 100);
        QCOMPARE(preview->PageNumber(), 1);
        QCOMPARE(preview->verticalScrollBar()->singleStep(), 20);
        delete preview;
        QCOMPARE(source.registered, nullptr);
    }

    void zoomOutsideTwoToTwoThousandIsIgnored_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("taken");
        QTest::newRow("1") << 1 << false;
        QTest::newRow("2") << 2 << true;
        QTest::newRow("2000") << 2000 << true;
        QTest::newRow("2001") << 2001 << false;
    }
    void zoomOutsideTwoToTwoThousandIsIgnored()
    {
        QFETCH(int, zoom);
        QFETCH(bool, taken);
        FakePageSource source;
        TQRPreview preview(nullptr, &source);
        // Puts the preview in the FitPage state first. A refused zoom must then leave both the
        // fitted zoom and that state, while an accepted one changes the state to Other.
        preview.ZoomToFit();
        const int fitted = preview.Zoom();
        preview.SetZoom(zoom);
        QCOMPARE(preview.Zoom(), taken ? zoom : fitted);
        QCOMPARE(preview.ZoomState(), taken ? TQRZoomState::Other : TQRZoomState::FitPage);
    }

    void pageNumberBelowOneIsIgnored()
    {
        FakePageSource source;
        TQRPreview preview(nullptr, &source);
        // The page must be wider than the window, otherwise the scroll bar has no range and could
        // not be moved to 40.
        preview.SetZoom(300);
        preview.show();
        preview.horizontalScrollBar()->setValue(40);
        // A refused number leaves the scroll position too; an accepted one, as below, goes back to
        // the left edge.
        preview.SetPageNumber(0);
        preview.SetPageNumber(-2);
        QCOMPARE(preview.PageNumber(), 1);
        QCOMPARE(preview.horizontalScrollBar()->value(), 40);
        preview.SetPageNumber(3);
        QCOMPARE(preview.PageNumber(), 3);
        QCOMPARE(preview.horizontalScrollBar()->value(), 0);
        Grab(preview);
        QVERIFY(source.calls.contains(QStringLiteral("page 3")));
    }

    void pageCountComesFromTheSourceAfterMeasuring()
    {
        FakePageSource source;
        TQRPreview preview(nullptr, &source);
        preview.UpdatePageCount();
        QCOMPARE(preview.PageCount(), 7);
        // No page is drawn. The count is asked for after EndDrawing(), because the source needs a
        // painter to measure with before it knows the number of pages.
        QCOMPARE(source.calls, (QStringList{QStringLiteral("begin"), QStringLiteral("end"), QStringLiteral("count")}));
    }

    void fitPageAndFitWidthFollowTheWindow()
    {
        FakePageSource source;
        TQRPreview preview(nullptr, &source);
        RequireScreen(preview);
        preview.resize(500, 600);
        preview.show();
        // round(500 / 793.70 x 95) = 60, round(600 / 1122.52 x 95) = 51: the height decides.
        preview.ZoomToFit();
        QCOMPARE(preview.Zoom(), 51);
        // round(400 / 793.70 x 95) = 48 against 76 for the height.
        preview.resize(400, 900);
        QCOMPARE(preview.Zoom(), 48);
        const int bar = preview.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &preview);
        // The widths below subtract 14, so another style would fail here first.
        QCOMPARE(bar, 14);
        // round((400 - 14) / 793.70 x 95) = 46.
        preview.ZoomToWidth();
        QCOMPARE(preview.Zoom(), 46);
        // round((600 - 14) / 793.70 x 95) = 70.
        preview.resize(600, 900);
        QCOMPARE(preview.Zoom(), 70);
        // The zoom is already 70, but setting it ends the fitting, so the next resize changes
        // nothing.
        preview.SetZoom(70);
        preview.resize(300, 300);
        QCOMPARE(preview.Zoom(), 70);
    }

    void pageIsPlacedByItsSize_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QRect>("panel");
        // 397 + 4 by 561 + 4 pixels: centred both ways.
        QTest::newRow("fits") << 50 << QRect(199, 117, 401, 565);
        // 714 + 4 by 1010 + 4: too high, so centred beside the vertical scroll bar (800 - 14).
        QTest::newRow("too high") << 90 << QRect(34, 0, 718, 1014);
        // 1587 + 4 by 2245 + 4: from the top left.
        QTest::newRow("too large") << 200 << QRect(0, 0, 1591, 2249);
    }
    void pageIsPlacedByItsSize()
    {
        QFETCH(int, zoom);
        QFETCH(QRect, panel);
        FakePageSource source;
        TQRPreview preview(nullptr, &source);
        RequireScreen(preview);
        preview.resize(800, 800);
        preview.SetZoom(zoom);
        // Half pixels are cut off: (800 - 401) / 2 = 199.5 gives 199 and (800 - 565) / 2 = 282.5 /
        // 2 style sums give 117 from 117.5.
        QCOMPARE(preview.Panel()->geometry(), panel);
        QCOMPARE(preview.Image()->size(), panel.size());
    }

    void pageIsDrawnIn300DpiUnitsInsideAFrameWithShadow()
    {
        FakePageSource source;
        TQRPreview preview(nullptr, &source);
        RequireScreen(preview);
        preview.resize(800, 800);
        preview.SetZoom(100);
        const QImage image = Grab(preview);
        // One pixel of frame before the page, one after it and two for the shadow make the 4 extra
        // pixels in each direction.
        QCOMPARE(image.size(), QSize(794 + 4, 1123 + 4));
        // round(100 x 96 / 254 x 10) = 378 pixels to 1181 units, from (1, 1).
        QCOMPARE(source.pageTransform.m11(), 378 / 1181.0);
        // 1181 units are 100 mm at 300 dpi: 100 / 25.4 x 300 = 1181.1.
        QCOMPARE(source.pageTransform.m22(), 378 / 1181.0);
        QCOMPARE(source.pageTransform.dx(), 1.0);
        QCOMPARE(source.calls, (QStringList{QStringLiteral("begin"), QStringLiteral("page 1"), QStringLiteral("end")}));
        // The inch square covers 96 pixels from the page's corner.
        QCOMPARE(image.pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(image.pixelColor(96, 96), QColor(Qt::red));
        // The square ends at 1 + 300 x 378 / 1181 = 97.02, so pixel 96 is inside and 98 outside;
        // 97 lies on the edge and is not checked.
        QCOMPARE(image.pixelColor(98, 98), QColor(Qt::white));
        const int right = image.width() - 1;
        const int bottom = image.height() - 1;
        QCOMPARE(image.pixelColor(0, 500), QColor(Qt::black));
        QCOMPARE(image.pixelColor(right - 2, 500), QColor(Qt::black));
        // The page covers x 1 to 794, which is right - 3. The frame line follows at right - 2 and
        // the shadow reaches to the right edge.
        QCOMPARE(image.pixelColor(right - 3, 500), QColor(Qt::white));
        QCOMPARE(image.pixelColor(right, 500), QColor(Qt::black));
        QCOMPARE(image.pixelColor(400, bottom), QColor(Qt::black));
        // The shadow is shifted down and to the right, so the top right and bottom left corners
        // stay white.
        QCOMPARE(image.pixelColor(right, 1), QColor(Qt::white));
        QCOMPARE(image.pixelColor(1, bottom), QColor(Qt::white));
    }

    void pageTheSourceCannotDrawStaysBlank()
    {
        FakePageSource source;
        source.failDrawing = true;
        TQRPreview preview(nullptr, &source);
        const QImage image = Grab(preview);
        // EndDrawing() must follow even when DrawPage() throws, or the source would keep a painter
        // that is gone. The exception stays inside the preview, and the frame is drawn around the
        // white page.
        QCOMPARE(source.calls.last(), QStringLiteral("end"));
        QCOMPARE(image.pixelColor(1, 1), QColor(Qt::white));
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
    }
};

VN_TEST_CLASS(TstQRPreview);
#include "tst_QRPreview.moc"
