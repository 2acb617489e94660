#pragma once

#include "docgen/RtfDocument.h"

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QTextObjectInterface>
#include <functional>

class QPagedPaintDevice;
class QPainter;
class TWPWatermark;

// Draws the page fields of a word-processor text: the page number, the page count and the page
// of a bookmark, each in the text's own font. The layout finds the interface through
// qt_metacast, answered here by hand, as the project's moc does not read Qt's own headers.
class TWpPageFieldHandler : public QObject, public QTextObjectInterface
{
public:
    using QObject::QObject;
    void* qt_metacast(const char* name) override;
    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

    // The text a field shows at that place of the body (page counted from 1).
    static QString FieldText(const QTextDocument& document, const QString& instruction, int page, int pageCount);
};

// Where the watermark text's top left corner goes on a page: from the page centre back by half the
// text along its angle, in whole pixels (halves without remainder, sine and cosine products
// rounded), then moved by the offsets.
QPoint WpWatermarkOrigin(QSize page, QSize text, int orientationTenths, int offsetX, int offsetY);

// Lays a word-processor document out in pages and paints them, the same way for the screen, the
// printer and PDF. The body is laid out at the screen's resolution with the paper as page size and
// the margins as the page's margins; each page gets the header and footer of its section (the
// first page of a section its own ones when the section asks for them), the watermark, and its
// page fields.
class TWpPagePainter
{
public:
    explicit TWpPagePainter(TRtfDocument& document);

    // The resolution the body is laid out at.
    static double LayoutDpi();
    static double TwipsToPixels(int twips);

    // The stored page breaks before paragraphs become breaks of the layout; call after loading.
    void ApplyPageBreaks();
    // A heading run (paragraphs kept with the next) before a table that would end on the next
    // page starts on that page when the table then fits there.
    void KeepHeadingsWithTables();
    // Puts the first section's paper and margins on the body; call after every load.
    void ApplyPageSetup();
    const TRtfPageSetup& PageSetup() const;
    QSizeF PageSize() const;
    int PageCount() const;
    // The page (from 0) that holds the document position.
    int PageOfPosition(int position) const;
    // The section in effect on the page, and whether the page is that section's first.
    int SectionOfPage(int page, bool* firstPage = nullptr) const;

    void SetWatermark(const TWPWatermark* watermark) { m_watermark = watermark; }
    // True while painting for paper or PDF: the watermark takes its lightened colour.
    void SetPrinting(bool printing) { m_printing = printing; }

    // Paints one page with the painter in layout pixels and its origin at the page's top left.
    void PaintPage(QPainter& painter, int page, bool withBody);
    // The page's header, footer and watermark only (the screen's editor draws the body itself).
    void PaintDecorations(QPainter& painter, int page);
    // Prints every page onto the device, which takes the paper of the first section.
    // pageStarting runs before each page (from 0); false when no page could be drawn.
    bool Print(QPagedPaintDevice& device, const std::function<void(int page)>& pageStarting = {});

private:
    void PaintPart(QPainter& painter, const QTextDocument* part, int page, bool header);
    void PaintWatermark(QPainter& painter);

    TRtfDocument& m_document;
    const TWPWatermark* m_watermark = nullptr;
    bool m_printing = false;
};

// Makes the page fields of the text drawable (done once per text).
void WpRegisterPageFields(QTextDocument& document);
// The text as RTF, and back: an empty text is empty RTF, an empty RTF clears the text.
QByteArray WpTextToRtf(const QTextDocument& text);
void WpTextFromRtf(const QByteArray& rtf, QTextDocument& text);
// Copies every block, run, object and picture of one text into another, replacing its content.
void WpCopyText(const QTextDocument& from, QTextDocument& to);
