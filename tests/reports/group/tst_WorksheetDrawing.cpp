#include "GroupPagesExample.h"
#include "PaperPrinter.h"
#include "common/TestSupport.h"
#include "reports/group/TablePrinting.h"
#include "tables/TableFieldNote.h"
#include "tables/TablePrintOptions.h"
#include "reports/FixedPageDevice.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTemporaryDir>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>
#include <QtGui/private/qrawfont_p.h>
#include <QtGui/private/qtextengine_p.h>
#include <map>

using namespace grouppages;

namespace {

// What one page draws, in device units: each text with where it stands, its font and colour,
// each rule, and per fill colour the area filled however it was cut into rectangles. Drawing
// order is left out: texts and rules of a worksheet page never overlap one another, and the
// fills of one colour are one area.
class WorksheetDrawingEngine : public QPaintEngine
{
public:
    WorksheetDrawingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            AddRect(QRectF(rects[i]));
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            AddRect(rects[i]);
    }
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QLineF line = m_transform.map(lines[i]);
            m_items << QStringLiteral("line %1 %2 %3 %4 pen %5 %6")
                           .arg(line.x1())
                           .arg(line.y1())
                           .arg(line.x2())
                           .arg(line.y2())
                           .arg(m_pen.widthF())
                           .arg(m_pen.color().name());
        }
    }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QLineF line(lines[i]);
            drawLines(&line, 1);
        }
    }
    void drawPath(const QPainterPath& path) override
    {
        m_items << QStringLiteral("path %1").arg(RectText(m_transform.map(path).boundingRect().toRect()));
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        m_items << QStringLiteral("polygon %1").arg(RectText(m_transform.map(QPolygonF(QList<QPointF>(points, points + count))).boundingRect().toRect()));
    }
    void drawPixmap(const QRectF& rect, const QPixmap&, const QRectF&) override
    {
        m_items << QStringLiteral("pixmap %1").arg(RectText(m_transform.mapRect(rect).toRect()));
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        // A glyph run reaches the engine as glyphs at their own positions, without its
        // characters or font: it is read back to the text drawn in the painter's font, and must
        // hold that font's glyphs for that text, where the painter's text layout puts them.
        const auto& drawn = static_cast<const QTextItemInt&>(item);
        const bool glyphRun = drawn.num_chars == 0 && drawn.glyphs.numGlyphs > 0;
        const QPointF where = m_transform.map(glyphRun ? drawn.glyphs.offsets[0].toPointF() : at);
        const QFont font = glyphRun ? painter()->font() : item.font();
        m_items << QStringLiteral("text %1 %2 %3 %4%5%6 %7 \"%8\"")
                       .arg(where.x(), 0, 'f', 2)
                       .arg(where.y(), 0, 'f', 2)
                       .arg(font.family())
                       .arg(font.pixelSize())
                       .arg(font.bold() ? QStringLiteral(" bold") : QString())
                       .arg(font.italic() ? QStringLiteral(" italic") : QString())
                       .arg(m_pen.color().name())
                       .arg(glyphRun ? GlyphRunText(drawn) : item.text());
    }

    // The page's items sorted, then the filled areas by colour.
    QStringList Lines() const
    {
        QStringList lines = m_items;
        lines.sort();
        for (const auto& [color, area] : m_fills) {
            for (const QRect& rect : area)
                lines << QStringLiteral("fill %1 %2").arg(color, RectText(rect));
        }
        return lines;
    }

private:
    // The characters of a glyph run: per glyph the first printable character the painter's font
    // maps to it. Glyphs of another font, or glyphs not where the text's own layout puts them,
    // are named so, and no recording matches them.
    QString GlyphRunText(const QTextItemInt& drawn)
    {
        const QFont& font = painter()->font();
        const QRawFont raw = QRawFont::fromFont(font);
        if (QRawFontPrivate::get(raw)->fontEngine != drawn.fontEngine)
            return QStringLiteral("<glyphs of another font>");
        QHash<quint32, QChar>& characters = m_glyphCharacters[drawn.fontEngine];
        if (characters.isEmpty()) {
            QString all;
            for (char32_t u = 0x20; u < 0xFFFF; ++u) {
                if (!QChar::isSurrogate(u))
                    all += QChar(u);
            }
            const QList<quint32> glyphs = raw.glyphIndexesForString(all);
            for (qsizetype i = glyphs.size() - 1; i >= 0; --i)
                characters.insert(glyphs[i], all[i]);
        }
        QString text;
        for (int i = 0; i < drawn.glyphs.numGlyphs; ++i)
            text += characters.value(drawn.glyphs.glyphs[i], QChar(0xFFFD));
        QTextLayout layout(text, font, painter()->device());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QList<quint32> glyphs;
        QList<QPointF> positions;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            glyphs += run.glyphIndexes();
            positions += run.positions();
        }
        bool placed = glyphs.size() == drawn.glyphs.numGlyphs;
        for (int i = 0; placed && i < drawn.glyphs.numGlyphs; ++i) {
            const QFixedPoint laidOut = QFixedPoint::fromPointF(positions[i]) - QFixedPoint::fromPointF(positions[0]);
            const QFixedPoint at = drawn.glyphs.offsets[i] - drawn.glyphs.offsets[0];
            placed = glyphs[i] == drawn.glyphs.glyphs[i] && at.x == laidOut.x && at.y == laidOut.y;
        }
        return placed ? text : text + QStringLiteral(" <glyphs misplaced>");
    }
    static QString RectText(const QRect& rect)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    }
    void AddRect(const QRectF& rect)
    {
        const QRect mapped = m_transform.mapRect(rect).toRect();
        if (m_brush.style() != Qt::NoBrush)
            m_fills[m_brush.color().name()] += mapped;
        if (m_pen.style() != Qt::NoPen)
            m_items << QStringLiteral("outline %1 pen %2 %3").arg(RectText(mapped)).arg(m_pen.widthF()).arg(m_pen.color().name());
    }

    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
    QStringList m_items;
    std::map<QString, QRegion> m_fills;
    std::map<const QFontEngine*, QHash<quint32, QChar>> m_glyphCharacters;
};

// A landscape A4 page at the report's 300 dpi that keeps what is drawn on it.
class WorksheetDrawingDevice : public FixedPageDevice
{
public:
    WorksheetDrawingDevice() : FixedPageDevice(3508, 2480, 300) {}
    QPaintEngine* paintEngine() const override { return const_cast<WorksheetDrawingEngine*>(&m_engine); }
    QStringList Lines() const { return m_engine.Lines(); }


private:
    WorksheetDrawingEngine m_engine;
};

// Every page of the worksheet's printout as drawn, with a fixed print date.
QString DrawnPages(TGridManager& gm, const TTablePrintOptions& options)
{
    const auto report = CreateTablePage(gm, options, QStringLiteral("Konsernresultat"), false);
    report->SetReportDate(QDateTime(QDate(2023, 3, 14), QTime(9, 30)));
    report->Generate();
    QStringList lines;
    for (int page = 1; page <= report->GetPageCount(report->GetName()); ++page) {
        WorksheetDrawingDevice device;
        QPainter painter(&device);
        report->DrawPage(report->GetName(), page, 100, &painter);
        painter.end();
        lines << QStringLiteral("page %1").arg(page) << device.Lines();
    }
    return lines.join(u'\n') + u'\n';
}

} // namespace

// The worksheet pages drawn exactly as they were drawn before the printing was made faster:
// the same texts in the same fonts at the same places, the same rules and the same shaded and
// ruled areas, recorded from the painter and compared with the recording kept beside the tests.
class TstWorksheetDrawing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { SetUpGroupPrinting(); }
    void cleanupTestCase() { TearDownGroupPrinting(); }

    void sameAsRecorded_data()
    {
        QTest::addColumn<bool>("income");
        QTest::addColumn<bool>("fitted");
        QTest::addColumn<QString>("recording");
        // Fixed width: four pages of six columns; fitted: the narrower columns of the widest
        // amount; the balance sheet without empty rows.
        QTest::newRow("income fixed width") << true << false << QStringLiteral("worksheet-income-fixed.txt");
        QTest::newRow("income fitted") << true << true << QStringLiteral("worksheet-income-fitted.txt");
        QTest::newRow("balance") << false << false << QStringLiteral("worksheet-balance.txt");
    }
    void sameAsRecorded()
    {
        QFETCH(bool, income);
        QFETCH(bool, fitted);
        QFETCH(QString, recording);
        Example example;
        TGridManager& gm = income ? example.Income() : example.Balance();
        // A numbered note, and the note list on a page of its own.
        TFieldNote& note = gm.GetColumn(TGridManager::kPartCompany, 1)->GetCell(income ? int(kSales) : int(kBank))->FieldNote();
        note.SetTitle(QStringLiteral("Salg til DatterB"));
        note.AddItem({QStringLiteral("Varesalg"), 700});
        TTablePrintOptions options(income ? 1 : 0, &gm);
        options.OptColWidth = fitted;
        options.EmptyRows = income;
        options.FieldNotes = true;
        const QString drawn = DrawnPages(gm, options);
        const QString expected = vntest::FixtureText(QStringLiteral("reports/") + recording);
        if (drawn != expected) {
            const QStringList actualLines = drawn.split(u'\n');
            const QStringList expectedLines = expected.split(u'\n');
            int line = 0;
            while (line < actualLines.size() && line < expectedLines.size() && actualLines[line] == expectedLines[line])
                ++line;
            // Kept for a look at the whole drawing.
            QTemporaryDir keep;
            keep.setAutoRemove(false);
            QFile out(keep.filePath(recording));
            if (out.open(QIODevice::WriteOnly))
                out.write(drawn.toUtf8());
            QFAIL(qPrintable(QStringLiteral("line %1 drawn: %2\nrecorded: %3\n(all drawn in %4)")
                                 .arg(line + 1)
                                 .arg(actualLines.value(line), expectedLines.value(line), out.fileName())));
        }
    }
};

VN_TEST_CLASS(TstWorksheetDrawing);
#include "tst_WorksheetDrawing.moc"
