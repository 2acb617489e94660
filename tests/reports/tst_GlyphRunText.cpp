#include "common/TestSupport.h"
#include "reports/GlyphRunText.h"
#include "reports/FixedPageDevice.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>
#include <QtGui/private/qtextengine_p.h>

namespace {

// Every glyph a text item puts on the page, with where the PDF engine places it: a text the
// painter shaped comes as glyphs with advances from the item's start, a glyph run as glyphs at
// positions of their own.
class GlyphRunCaptureEngine : public QPaintEngine
{
public:
    GlyphRunCaptureEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}

    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        const auto& drawn = static_cast<const QTextItemInt&>(item);
        QFixed x = QFixed::fromReal(at.x());
        const QFixed y = QFixed::fromReal(at.y());
        for (int i = 0; i < drawn.glyphs.numGlyphs; ++i) {
            const QFixedPoint offset = drawn.glyphs.offsets[i];
            Glyphs << QStringLiteral("%1@%2,%3")
                          .arg(drawn.glyphs.glyphs[i])
                          .arg((x + offset.x).value())
                          .arg((y + offset.y).value());
            x += drawn.glyphs.advances[i];
        }
    }

    QStringList Glyphs;
};

// A page of 300 dpi, the report's resolution.
class GlyphRunCaptureDevice : public FixedPageDevice
{
public:
    GlyphRunCaptureDevice() : FixedPageDevice(3000, 3000, 300) {}
    QPaintEngine* paintEngine() const override { return const_cast<GlyphRunCaptureEngine*>(&Engine); }

    GlyphRunCaptureEngine Engine;

};

} // namespace

// Amounts drawn as glyph runs land glyph for glyph where the painter's own text drawing puts
// them, and are as wide as it measures them; what a run cannot draw is left to the painter.
class TstGlyphRunText : public QObject
{
    Q_OBJECT

private slots:
    void sameGlyphsAsThePainter_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("x");
        // 1: drawn as a glyph run, 0: left to the painter, -1: as the font's kerning decides.
        QTest::addColumn<int>("run");
        const QString arial = QStringLiteral("Arial");
        const QString dejavu = QStringLiteral("DejaVu Sans");
        QTest::newRow("amount") << arial << 33 << false << QStringLiteral("-1 234 568") << 1602.3 << 1;
        QTest::newRow("zero, bold") << arial << 37 << true << QStringLiteral("0") << 12.0 << 1;
        QTest::newRow("every sign") << arial << 33 << false
                                    << QStringLiteral("(12.5%) +3,4 ") + QChar(0x2212) + QChar(0x2009) + u'7' +
                                           QChar(0x202F) + u'8'
                                    << 100.015625 << 1;
        QTest::newRow("every sign, other font")
            << dejavu << 40 << false
            << QStringLiteral("(12.5%) +3,4 ") + QChar(0x2212) + QChar(0x2009) + u'7' + QChar(0x202F) + u'8' << 7.7
            << 1;
        // Arial's glyphs for "11" stand closer than their advances.
        QTest::newRow("kerned pair") << arial << 33 << false << QStringLiteral("1 111") << 500.0 << -1;
        QTest::newRow("kerned pair, bold") << arial << 70 << true << QStringLiteral("(11)") << 0.5 << -1;
        QTest::newRow("letters") << arial << 33 << false << QStringLiteral("Salg 12") << 3.0 << 0;
        // Drawn with a glyph of its own or, where the font has none, with the space's glyph.
        QTest::newRow("no-break space") << arial << 33 << false << QStringLiteral("1") + QChar(0x00A0) + u'2' << 3.0
                                        << -1;
        QTest::newRow("empty") << arial << 33 << false << QString() << 3.0 << 0;
    }
    void sameGlyphsAsThePainter()
    {
        QFETCH(QString, family);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        QFETCH(QString, text);
        QFETCH(double, x);
        QFETCH(int, run);
        QFont font(family);
        font.setPixelSize(pixels);
        font.setBold(bold);
        const double baseline = 477;

        GlyphRunCaptureDevice shaped;
        QPainter painter(&shaped);
        painter.setFont(font);
        painter.drawText(QPointF(x, baseline), text);
        const double measured = QFontMetricsF(painter.font(), &shaped).horizontalAdvance(text);
        painter.end();

        TGlyphRunText runs;
        GlyphRunCaptureDevice device;
        painter.begin(&device);
        painter.setFont(font);
        double width = -1;
        const bool widthKnown = runs.Width(painter, text, width);
        const bool drawn = runs.Draw(painter, x, baseline, text);
        // Drawn again in a font set anew: the table is found by the font's value.
        painter.setFont(QFont(font));
        const bool again = runs.Draw(painter, x, baseline, text);
        if (!drawn)
            painter.drawText(QPointF(x, baseline), text);
        if (!again)
            painter.drawText(QPointF(x, baseline), text);
        painter.end();

        if (run >= 0)
            QCOMPARE(drawn, run == 1);
        QCOMPARE(again, drawn);
        QCOMPARE(widthKnown, drawn);
        if (widthKnown)
            QCOMPARE(width, measured);
        QCOMPARE(device.Engine.Glyphs, shaped.Engine.Glyphs + shaped.Engine.Glyphs);
    }

    // Aligned on x, a run starts where the painter's text starts when placed by the measured
    // width: left at x, centred half its width before, right-aligned its width before.
    void alignedAsMeasured_data()
    {
        QTest::addColumn<double>("share");
        QTest::newRow("left") << 0.0;
        QTest::newRow("centre") << 0.5;
        QTest::newRow("right") << 1.0;
    }
    void alignedAsMeasured()
    {
        QFETCH(double, share);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(33);
        const QString text = QStringLiteral("-1 234 568");
        const double x = 1602;
        const double baseline = 477;

        GlyphRunCaptureDevice shaped;
        QPainter painter(&shaped);
        painter.setFont(font);
        const double measured = QFontMetricsF(painter.font(), &shaped).horizontalAdvance(text);
        painter.drawText(QPointF(share == 0 ? x : share == 1 ? x - measured : x - measured / 2, baseline), text);
        painter.end();

        TGlyphRunText runs;
        GlyphRunCaptureDevice device;
        painter.begin(&device);
        painter.setFont(font);
        QVERIFY(runs.DrawAligned(painter, x, share, baseline, text));
        painter.end();
        QCOMPARE(device.Engine.Glyphs, shaped.Engine.Glyphs);
    }
};

VN_TEST_CLASS(TstGlyphRunText);
#include "tst_GlyphRunText.moc"
