/*
 * Compares TPdfPageWriter with Qt's QPdfWriter by letting the same painting function draw on both,
 * and checks its fonts and page layouts with command-line PDF tools. Three painters supply the
 * content: a worksheet report, a page of drawing primitives and a scaled text document. DrawnWith
 * paints, ends the painter and only then has the file rendered and its text extracted, since the
 * tools need a finished file. The tests need pdftoppm, pdftotext, pdffonts and pdfinfo on the
 * search path.
 */
#include "GroupPagesExample.h"
#include "PaperPrinter.h"
#include "common/TestSupport.h"
#include "reports/PdfPageWriter.h"
#include "reports/group/TablePrinting.h"
#include "tables/TablePrintOptions.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <functional>

// Pages drawn through Qt's own PDF writer and through the page writer must look and read the
// same: both files are rendered at 72 dpi and compared pixel by pixel, and their text extracted
// with the page layout kept must be equal.
namespace {

using TPagePainter = std::function<void(QPainter&)>;

// Waits up to a minute. A failure is returned as text in place of the output, so it turns up in
// the message of the check that uses it.
QString RunTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("%1 failed: %2").arg(tool, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// With -singlefile the output name is the stem plus ".pgm", without a page number, and just one
// page is rendered. Grayscale8 gives one byte per pixel, which the comparison relies on. If the
// tool fails there is no file to load and the image is null.
QImage Rendered(const QString& pdf, const QString& stem)
{
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"),
                                          QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
}

// The worksheet page of the group income statement, as printed.
void WorksheetPage(QPainter& painter)
{
    // The example owns the grid that the report draws from, so it has to live until DrawPage is
    // done.
    grouppages::Example example;
    TGridManager& gm = example.Income();
    TTablePrintOptions options(1, &gm);
    options.EmptyRows = true;
    const auto report = CreateTablePage(gm, options, QStringLiteral("Konsernresultat"), false);
    // The function runs once for each writer, so the date is fixed to keep the two drawings alike.
    report->SetReportDate(QDateTime(QDate(2023, 3, 14), QTime(9, 30)));
    // The pages have to be generated before one can be drawn; DrawPage then paints page 1.
    report->Generate();
    report->DrawPage(report->GetName(), 1, 100, &painter);
}

// The colour values stay within a byte: at x 59 and y 39 they are 236, 21 and 196. The ten
// leftmost columns are fully transparent, so the image also tests how a writer handles an alpha
// channel.
QImage Logo()
{
    QImage image(60, 40, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 4, 255 - y * 6, (x + y) * 2, x < 10 ? 0 : 255));
    }
    return image;
}

// What band reports draw: frames and rules in several pens, shaded areas, a logo, shapes,
// clipped cells and texts in several fonts.
void ReportPage(QPainter& painter)
{
    // Coordinates are device pixels, chosen for A4 portrait at 300 dpi, about 2480 by 3508. The
    // frame ends at 2420 and 3360 and so lies inside the page.
    QFont sans(QStringLiteral("Liberation Sans"));
    sans.setPointSizeF(10);
    QFont serif(QStringLiteral("Liberation Serif"));
    serif.setPointSizeF(16);
    serif.setBold(true);
    painter.setPen(QPen(Qt::black, 4));
    painter.drawRect(QRect(60, 60, 2360, 3300));
    painter.fillRect(QRect(100, 100, 2280, 200), QColor(220, 230, 240));
    painter.drawImage(QRect(2100, 120, 240, 160), Logo());
    painter.setFont(serif);
    painter.drawText(QRect(120, 100, 1800, 200), Qt::AlignVCenter, QStringLiteral("Årsregnskap – Mor AS"));
    painter.setFont(sans);
    for (int row = 0; row < 30; ++row) {
        // Rows are 60 pixels high. The last one starts at 400 + 29 * 60 = 2140 and its rule is at
        // 2200, clear of the dashed line at 2300.
        const int y = 400 + row * 60;
        if (row % 2 == 1)
            painter.fillRect(QRect(100, y, 2280, 60), QColor(245, 245, 245));
        // Each fifth rule, first under row 4, is 3 pixels wide instead of 1. The shading is
        // painted before the rule and the texts because it would cover them otherwise.
        painter.setPen(QPen(QColor(128, 128, 128), row % 5 == 4 ? 3 : 1));
        painter.drawLine(100, y + 60, 2380, y + 60);
        painter.setPen(Qt::black);
        painter.drawText(QRect(120, y, 900, 60), Qt::AlignVCenter, QStringLiteral("Konto %1 Varekostnad").arg(4000 + row));
        // Right-aligned amounts with a decimal comma: row 0 gives -12345,50 and row 1 gives
        // -24691,00.
        painter.drawText(QRect(1400, y, 900, 60), Qt::AlignVCenter | Qt::AlignRight,
                         QString::number(-12345.5 * (row + 1), 'f', 2).replace(u'.', u','));
    }
    painter.setPen(QPen(Qt::darkBlue, 6, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(100, 2300, 2380, 2300);
    painter.setPen(QPen(Qt::red, 3, Qt::DotLine));
    painter.setBrush(QColor(255, 240, 200));
    painter.drawEllipse(QRect(150, 2400, 500, 300));
    // Qt measures these angles in sixteenths of a degree: the pie starts at 30 degrees and spans
    // 120.
    painter.drawPie(QRect(750, 2400, 300, 300), 30 * 16, 120 * 16);
    painter.setPen(QPen(Qt::darkGreen, 5));
    // The brush set for the ellipse and the pie would otherwise fill the arrow as well.
    painter.setBrush(Qt::NoBrush);
    const QPolygon arrow({QPoint(1200, 2700), QPoint(1400, 2400), QPoint(1600, 2700), QPoint(1400, 2600)});
    painter.drawPolygon(arrow);
    painter.drawPolyline(QPolygon({QPoint(1700, 2700), QPoint(1900, 2400), QPoint(2100, 2700)}));
    // Saving and restoring confines the clip to this one text. The rectangle drawn last lies
    // outside the clipped cell and would vanish without the restore.
    painter.save();
    painter.setClipRect(QRect(120, 2800, 400, 60));
    painter.setPen(Qt::black);
    painter.drawText(QPoint(120, 2850), QStringLiteral("A cell text far too long for its cell is cut"));
    painter.restore();
    painter.setPen(Qt::NoPen);
    // An alpha of 100 out of 255 makes the fill translucent, and without a pen it has no outline.
    painter.setBrush(QColor(0, 0, 200, 100));
    painter.drawRect(QRect(1200, 2850, 600, 200));
}

// A word-processor page: a text laid out at screen resolution and painted scaled to the page.
void WordProcessorPage(QPainter& painter)
{
    QTextDocument document;
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPointSizeF(11);
    document.setDefaultFont(font);
    document.setPageSize(QSizeF(700, 1000));
    QTextCursor cursor(&document);
    QTextCharFormat heading;
    heading.setFontPointSize(18);
    heading.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Noter til regnskapet\n"), heading);
    QTextCharFormat body;
    body.setFontPointSize(11);
    for (int i = 0; i < 4; ++i) {
        cursor.insertText(QStringLiteral("Selskapet har i året hatt en omsetning på kr 1 234 567. Regnskapet er satt opp "
                                         "i samsvar med regnskapslovens bestemmelser og god regnskapsskikk for små "
                                         "foretak. "), body);
        QTextCharFormat italic = body;
        italic.setFontItalic(true);
        cursor.insertText(QStringLiteral("Vurderingen er gjort under forutsetning om fortsatt drift.\n"), italic);
    }
    QTextTable* table = cursor.insertTable(4, 3);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Moves the cursor into each cell in turn. The first column is a label and the others
            // are amounts: in the second row the cells read "Post 2", 2000.50 and 3000.75.
            cursor = table->cellAt(r, c).firstCursorPosition();
            cursor.insertText(c == 0 ? QStringLiteral("Post %1").arg(r + 1) : QString::number(1000.25 * (r + c), 'f', 2), body);
        }
    }
    // The text is laid out at 96 dpi, so at 300 dpi the factor is 3.125. The translation follows
    // the scaling and is therefore in layout units: 96 of them are one inch, or 300 device pixels.
    const double scale = painter.device()->logicalDpiX() / 96.0;
    painter.scale(scale, scale);
    painter.translate(96, 96);
    document.drawContents(&painter);
}

struct TDrawnFile
{
    QString Path;
    QImage Page;
    QString Text;
};

// The inner block destroys the painter, which ends the document, before the tools open the file.
// The stem has no extension because pdftoppm adds its own.
TDrawnFile DrawnWith(QPaintDevice& device, const QString& path, const TPagePainter& paint, const QString& stem)
{
    {
        QPainter painter(&device);
        paint(painter);
    }
    return {path, Rendered(path, stem), RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})};
}

} // namespace

class TstPdfPageWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { SetUpGroupPrinting(); }
    void cleanupTestCase() { TearDownGroupPrinting(); }

    void looksAndReadsAsQtsWriter_data()
    {
        // The page column is an index into the painters array of the test function, so the two
        // must keep the same order.
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("worksheet page with amounts") << 0 << true;
        QTest::newRow("report page with rules, fills and a logo") << 1 << false;
        QTest::newRow("word-processor page") << 2 << false;
    }
    void looksAndReadsAsQtsWriter()
    {
        QFETCH(int, page);
        QFETCH(bool, landscape);
        const TPagePainter painters[] = {WorksheetPage, ReportPage, WordProcessorPage};
        const QPageLayout layout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                 QMarginsF(0, 0, 0, 0));
        // Declared before the writers, so the folder is removed after they are gone.
        QTemporaryDir folder;
        const QString qtPath = folder.filePath(QStringLiteral("qt.pdf"));
        const QString ourPath = folder.filePath(QStringLiteral("our.pdf"));
        QPdfWriter qt(qtPath);
        // Both writers get the same resolution and the same layout without margins. The painters
        // use device pixels, so a difference here would move the content.
        qt.setResolution(300);
        qt.setPageLayout(layout);
        TPdfPageWriter ours(ourPath);
        ours.SetResolution(300);
        ours.SetPageLayout(layout);
        const TDrawnFile expected = DrawnWith(qt, qtPath, painters[page], folder.filePath(QStringLiteral("qt")));
        const TDrawnFile actual = DrawnWith(ours, ourPath, painters[page], folder.filePath(QStringLiteral("our")));

        // The reference must have a picture and some text of its own, since two empty results
        // would also be equal. The size check comes before the pixel loop because that loop reads
        // both images with the expected dimensions.
        QVERIFY(!expected.Page.isNull());
        QCOMPARE(actual.Page.size(), expected.Page.size());
        QVERIFY2(!expected.Text.trimmed().isEmpty(), qPrintable(expected.Text));
        QCOMPARE(actual.Text, expected.Text);
        // Edges of glyphs and lines may be shaded a little differently; nothing may be missing,
        // added or moved.
        qint64 total = 0;
        // Counts pixels whose grey differs by more than 96 of 255. This catches a small missing or
        // moved detail that the mean over the page would hide.
        int far = 0;
        for (int y = 0; y < expected.Page.height(); ++y) {
            const uchar* a = actual.Page.constScanLine(y);
            const uchar* e = expected.Page.constScanLine(y);
            for (int x = 0; x < expected.Page.width(); ++x) {
                const int difference = std::abs(int(a[x]) - int(e[x]));
                total += difference;
                far += difference > 96 ? 1 : 0;
            }
        }
        const double pixels = double(expected.Page.width()) * expected.Page.height();
        // A4 at 72 dpi has about 595 * 842 = 500990 pixels. The mean may thus reach a summed
        // difference of about 100000 grey levels, and the next check lets at most 25 pixels be far
        // off.
        QVERIFY2(total / pixels < 0.2, qPrintable(QStringLiteral("mean difference %1").arg(total / pixels)));
        QVERIFY2(far < pixels / 20000, qPrintable(QStringLiteral("%1 pixels far off").arg(far)));
    }

    // Every font is embedded as a subset that maps its glyphs back to text.
    void embedsFontSubsetsWithText()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("fonts.pdf"));
        {
            // The painter is declared after the writer and is destroyed before it. The block
            // closes the file before pdffonts reads it.
            TPdfPageWriter writer(path);
            writer.SetResolution(300);
            QPainter painter(&writer);
            ReportPage(painter);
            QVERIFY(writer.NewPage());
            WordProcessorPage(painter);
        }
        const QStringList lines = RunTool(QStringLiteral("pdffonts"), {path}).split(u'\n', Qt::SkipEmptyParts);
        // pdffonts prints two heading lines, so this asks for at least three fonts. The loop skips
        // the same two lines.
        QVERIFY2(lines.size() >= 2 + 3, qPrintable(lines.join(u'\n')));
        for (const QString& line : lines.mid(2)) {
            const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
            QVERIFY2(fields.size() >= 8, qPrintable(line));
            // A subset's name starts with a tag of six letters and a plus sign, as in
            // "ABCDEF+Name", so the plus is at index 6 and something must follow it.
            QVERIFY2(fields[0].size() > 7 && fields[0][6] == u'+', qPrintable(line));
            // Counted from the end because the type column may contain spaces. The last two fields
            // are the object number and generation; the three before them say embedded, subset and
            // mapped to Unicode.
            QCOMPARE(fields.mid(fields.size() - 5, 3), (QStringList{"yes", "yes", "yes"}));
        }
    }

    // A page takes the layout set while the page before it was drawn.
    void startsPagesInTheLayoutSetBefore()
    {
        // The buffer receives the document, so it is opened before the writer is made and outlives
        // it.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TPdfPageWriter writer(&buffer);
        writer.SetResolution(300);
        writer.SetPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                          QPageLayout::Millimeter));
        QPainter painter(&writer);
        // The width is that of the area inside the margins: 210 mm is about 2480 pixels at 300
        // dpi, and each 10 mm margin takes about 118.
        QCOMPARE(writer.width(), 2245);
        painter.drawText(QPoint(100, 100), QStringLiteral("page one"));
        // Set while page one is still open. Page one must keep its A4 size, and the new layout
        // applies from NewPage() on.
        writer.SetPageLayout(QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF()));
        QVERIFY(writer.NewPage());
        painter.drawText(QPoint(100, 100), QStringLiteral("page two"));
        // Ends the document, so the buffer is complete when its data is written to a file below.
        painter.end();
        // A3 landscape is 1191 points wide, and 1191 * 300 / 72 = 4962.5, rounded up to 4963;
        // there are no margins to take off.
        QCOMPARE(writer.width(), 4963);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("layouts.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(buffer.data());
        file.close();
        // With a page range pdfinfo lists the size of each page in it, where it would otherwise
        // give a single size.
        const QString info = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                                 QStringLiteral("-l"), QStringLiteral("2"), path});
        QVERIFY2(info.contains(QStringLiteral("Page    1 size:  595 x 842 pts")), qPrintable(info));
        QVERIFY2(info.contains(QStringLiteral("Page    2 size:  1191 x 842 pts")), qPrintable(info));
        const QString text = RunTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        // pdftotext puts a form feed after each page, so splitting on it gives one piece per page
        // and possibly an empty one at the end.
        const QStringList pages = text.split(u'\f');
        QVERIFY2(pages.size() >= 2, qPrintable(text));
        QCOMPARE(pages[0].trimmed(), QStringLiteral("page one"));
        QCOMPARE(pages[1].trimmed(), QStringLiteral("page two"));
    }
};

VN_TEST_CLASS(TstPdfPageWriter);
#include "tst_PdfPageWriter.moc"
