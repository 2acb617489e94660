/*
 * Lays the body out once as a tall document cut into equal pages, and paints a page by shifting
 * that document up and clipping it. Headers and footers are copied, laid out and drawn anew for
 * each page. One shared field handler draws the page fields; PaintPart tells it the page through a
 * shared record, while in the body it works the page out from the field's position. ApplyPageSetup
 * has to run before anything that asks for page numbers, KeepHeadingsWithTables included, since
 * without a page height every position counts as page 0.
 */
#include "wordproc/ui/WpPagePainter.h"

#include "docgen/RichTextFormat.h"
#include "docgen/RtfReader.h"
#include "docgen/RtfWriter.h"
#include "docgen/WpAttributes.h"

#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QtMath>
#include <cmath>

Q_GUI_EXPORT int qt_defaultDpiY();

using namespace vn::richtext;

namespace {

// What the page fields of a header or footer show while it is painted on a page.
struct WpPageFieldPage
{
    // Below 0 means that no header or footer is being painted; drawObject then takes the page from
    // the field's place in the text.
    int page = -1;
    int pageCount = 0;
    const QTextDocument* body = nullptr;
};

WpPageFieldPage& WpCurrentFieldPage()
{
    // One record serves all painters, so whoever sets it must put the old value back, as PaintPart
    // does.
    static WpPageFieldPage current;
    return current;
}

int& WpLastPageCount()
{
    // Written by ApplyPageSetup and read by intrinsicSize, so it holds the count of the document
    // that was set up last.
    static int count = 1;
    return count;
}

TWpPageFieldHandler& WpFieldHandler()
{
    // Layouts keep only a pointer to the handler, so one static object serves all documents and
    // outlives their registrations.
    static TWpPageFieldHandler handler;
    return handler;
}

// The first bookmark start whose name the reference's name begins with, in text order.
int WpBookmarkPosition(const QTextDocument& document, const QString& reference)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // The end of a bookmark is an object of the same type, told apart only by its flag.
            if (format.objectType() != kBookmarkObjectType || format.boolProperty(kBookmarkEnd))
                continue;
            // An empty name would be the beginning of any reference, so it must not match.
            const QString name = format.stringProperty(kBookmarkName);
            if (!name.isEmpty() && reference.startsWith(name))
                return it.fragment().position();
        }
    }
    return -1;
}

int WpPageOfPosition(const QTextDocument& document, int position)
{
    const qreal height = document.pageSize().height();
    // A text without a page height is one endless page, and the division below needs a height
    // above 0.
    if (height <= 0 || position < 0)
        return 0;
    const QTextBlock block = document.findBlock(position);
    QRectF rect = document.documentLayout()->blockBoundingRect(block);
    if (const QTextLayout* layout = block.layout()) {
        const QTextLine line = layout->lineForTextPosition(position - block.position());
        if (line.isValid())
            rect.translate(0, line.y());
    }
    return int(rect.top() / height);
}

// A font sized in pixels of the layout, as the text's own runs are, whatever device paints it.
QFont WpLayoutFont(QFont font)
{
    // 12 points at 96 dpi become 12 * 96 / 72 = 16 pixels. A font already sized in pixels has no
    // point size and passes unchanged; the lower bound of 1 keeps tiny fonts at a size Qt accepts.
    if (font.pointSizeF() > 0)
        font.setPixelSize(qMax(1, qRound(font.pointSizeF() * qt_defaultDpiY() / 72.0)));
    return font;
}

// The run's font, with what it leaves open taken from the text's default font.
QFont WpFieldFont(const QTextDocument& document, const QTextFormat& format)
{
    return WpLayoutFont(format.toCharFormat().font().resolve(document.defaultFont()));
}

} // namespace

void* TWpPageFieldHandler::qt_metacast(const char* name)
{
    // Qt asks for the interface by its identifier. The cast matters: the interface is the second
    // base class, so its address differs from that of the QObject.
    if (name && qstrcmp(name, qobject_interface_iid<QTextObjectInterface*>()) == 0)
        return static_cast<QTextObjectInterface*>(this);
    return QObject::qt_metacast(name);
}

QString TWpPageFieldHandler::FieldText(const QTextDocument& document, const QString& instruction, int page, int pageCount)
{
    // The first word names the field and a PAGEREF takes its bookmark from the second. Empty parts
    // are skipped, so extra spaces do no harm. An unknown kind gives an empty text, for which
    // drawObject shows the stored result.
    const QString kind = instruction.section(u' ', 0, 0, QString::SectionSkipEmpty);
    if (kind == QLatin1String("PAGE"))
        return QString::number(page + 1);
    if (kind == QLatin1String("NUMPAGES"))
        return QString::number(pageCount);
    if (kind == QLatin1String("PAGEREF")) {
        const int position = WpBookmarkPosition(document, instruction.section(u' ', 1, 1, QString::SectionSkipEmpty));
        // Pages are counted from 0 inside and from 1 in the text, so page 3 is shown as "4". A
        // missing bookmark gives an empty text.
        return position < 0 ? QString() : QString::number(WpPageOfPosition(document, position) + 1);
    }
    return QString();
}

QSizeF TWpPageFieldHandler::intrinsicSize(QTextDocument* document, int, const QTextFormat& format)
{
    // As tall as the ascent: the layout stands an object on the baseline, so the number lines up
    // with the characters around it.
    const QFontMetricsF metrics(WpFieldFont(*document, format));
    const QString instruction = format.stringProperty(kFieldInstruction);
    // The room is fixed at layout time, before the page is known, so it is made wide enough for
    // the last page count: 120 pages reserve three digits, 4 pages reserve one.
    QString widest = QString::number(qMax(9, WpLastPageCount()));
    if (!instruction.startsWith(QLatin1String("PAGE")) && !instruction.startsWith(QLatin1String("NUMPAGES")))
        widest = format.stringProperty(kFieldResult);
    return QSizeF(metrics.horizontalAdvance(widest), metrics.ascent());
}

void TWpPageFieldHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                                     const QTextFormat& format)
{
    const WpPageFieldPage& current = WpCurrentFieldPage();
    // A header or footer is a text of its own, but the bookmarks it refers to stand in the body,
    // so the body is searched when the record names one.
    const QTextDocument& body = current.body ? *current.body : *document;
    const qreal height = document->pageSize().height();
    // In the body the field's top edge gives the page: 2500 with pages 1000 high is page 2, which
    // PAGE shows as 3.
    const int page = current.page >= 0 ? current.page : (height > 0 ? int(rect.top() / height) : 0);
    const int count = current.page >= 0 ? current.pageCount : document->pageCount();
    const QString instruction = format.stringProperty(kFieldInstruction);
    QString text = FieldText(body, instruction, page, count);
    // A PAGEREF whose bookmark is gone draws nothing instead of its old stored number.
    if (text.isEmpty() && !instruction.startsWith(QLatin1String("PAGEREF")))
        text = format.stringProperty(kFieldResult);
    const QTextCharFormat chars = format.toCharFormat();
    painter->save();
    painter->setFont(WpFieldFont(*document, format));
    // Without a colour of its own the field keeps the pen the painter came with.
    if (chars.hasProperty(QTextFormat::ForegroundBrush))
        painter->setPen(chars.foreground().color());
    // drawText wants the baseline. The object is exactly as tall as the ascent, so its bottom edge
    // is that line.
    painter->drawText(QPointF(rect.left(), rect.bottom()), text);
    painter->restore();
}

QPoint WpWatermarkOrigin(QSize page, QSize text, int orientationTenths, int offsetX, int offsetY)
{
    // The division is in whole numbers, so 455 tenths count as 45 degrees. PaintWatermark drops
    // the tenths in the same way, and both must agree for the text to stay centred.
    const double angle = qDegreesToRadians(double(orientationTenths / 10));
    const double angle90 = qDegreesToRadians(double(orientationTenths / 10 - 90));
    const int halfWidth = text.width() / 2;
    const int halfHeight = text.height() / 2;
    int x = page.width() / 2;
    int y = page.height() / 2;
    // For a page of 800 x 1000 and a text of 200 x 40, angle 0 gives (400 - 100, 500 - 20) = (300,
    // 480). At 90 degrees the text runs upwards and starts at (400 - 20, 500 + 100) = (380, 600).
    x -= int(std::nearbyint(std::cos(angle) * halfWidth));
    y += int(std::nearbyint(std::sin(angle) * halfWidth));
    x -= int(std::nearbyint(std::cos(angle90) * halfHeight));
    y += int(std::nearbyint(std::sin(angle90) * halfHeight));
    return QPoint(x + offsetX, y + offsetY);
}

void WpRegisterPageFields(QTextDocument& document)
{
    document.documentLayout()->registerHandler(kFieldResultObjectType, &WpFieldHandler());
}

TWpPagePainter::TWpPagePainter(TRtfDocument& document) : m_document(document)
{
}

double TWpPagePainter::LayoutDpi()
{
    return qt_defaultDpiY();
}

double TWpPagePainter::TwipsToPixels(int twips)
{
    // 1440 twips make an inch, so 720 twips at 96 dpi are 48 pixels.
    return twips * LayoutDpi() / 1440.0;
}

const TRtfPageSetup& TWpPagePainter::PageSetup() const
{
    // A document without sections gets a default page setup; it is static because the caller
    // receives a reference.
    static const TRtfPageSetup standard;
    return m_document.Sections.empty() ? standard : m_document.Sections.front().Page;
}

QSizeF TWpPagePainter::PageSize() const
{
    return QSizeF(TwipsToPixels(PageSetup().PaperWidth), TwipsToPixels(PageSetup().PaperHeight));
}

void TWpPagePainter::ApplyPageSetup()
{
    QTextDocument& body = m_document.Body();
    // Registered before the layout below, which needs the handler to learn the size of each field.
    WpRegisterPageFields(body);
    for (TRtfSection& section : m_document.Sections) {
        for (auto& part : section.Parts) {
            if (part)
                WpRegisterPageFields(*part);
        }
    }
    // Laying the pages out is no change of the text.
    const bool modified = body.isModified();
    const TRtfPageSetup& page = PageSetup();
    QTextFrameFormat frame = body.rootFrame()->frameFormat();
    frame.setLeftMargin(TwipsToPixels(page.MarginLeft));
    frame.setRightMargin(TwipsToPixels(page.MarginRight));
    frame.setTopMargin(TwipsToPixels(page.MarginTop));
    frame.setBottomMargin(TwipsToPixels(page.MarginBottom));
    body.rootFrame()->setFrameFormat(frame);
    body.setPageSize(PageSize());
    // Setting the frame format marks the text as modified, so the earlier state is put back.
    body.setModified(modified);
    // Read last, because paper and margins decide how many pages there are.
    WpLastPageCount() = body.pageCount();
}

void TWpPagePainter::ApplyPageBreaks()
{
    for (QTextBlock block = m_document.Body().begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        const bool stored = format.boolProperty(kPageBreakBefore);
        // Blocks whose layout break already agrees with the stored one are left alone. The others
        // are set either way, so a break that is not stored is taken out of the layout.
        if (stored == bool(format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
            continue;
        QTextBlockFormat changed = format;
        // setBlockFormat replaces the whole format, so the new one starts as a full copy.
        changed.setPageBreakPolicy(stored ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
        QTextCursor(block).setBlockFormat(changed);
    }
}

namespace {

void WpSetBreakBefore(const QTextBlock& block, bool on)
{
    QTextBlockFormat format = block.blockFormat();
    // The stored flag and the layout's break change together; otherwise ApplyPageBreaks would find
    // them different and undo the break.
    format.setProperty(kPageBreakBefore, on);
    format.setPageBreakPolicy(on ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
    QTextCursor(block).setBlockFormat(format);
}

bool WpInTable(const QTextBlock& block)
{
    return QTextCursor(block).currentTable() != nullptr;
}

} // namespace

void TWpPagePainter::KeepHeadingsWithTables()
{
    QTextDocument& body = m_document.Body();
    QTextBlock block = body.begin();
    while (block.isValid()) {
        if (WpInTable(block) || !block.blockFormat().boolProperty(kKeepWithNext)) {
            block = block.next();
            continue;
        }
        const QTextBlock first = block;
        // Collects the whole run of kept paragraphs; block ends on the first one after it.
        while (block.isValid() && !WpInTable(block) && block.blockFormat().boolProperty(kKeepWithNext))
            block = block.next();
        // Only a run directly before a table matters, and one that already starts a page can't be
        // moved further. Block has passed the run, so the loop goes on from there.
        if (!block.isValid() || !WpInTable(block) || first.blockFormat().boolProperty(kPageBreakBefore))
            continue;
        QTextTable* table = QTextCursor(block).currentTable();
        // The paragraph behind the table serves to measure where the table ends and is where the
        // search resumes.
        QTextBlock after = body.findBlock(table->lastPosition() + 1);
        if (!after.isValid() || after == block)
            continue;
        const int page = PageOfPosition(first.position());
        // For a run starting on page 2, a table ending there needs no move, and one ending on page
        // 4 or later is too long for a single page. Only an end on page 3 is worth a try.
        if (PageOfPosition(table->lastPosition()) != page + 1) {
            block = after;
            continue;
        }
        WpSetBreakBefore(first, true);
        // The break is tried out and measured on the new layout. If the paragraph behind the table
        // doesn't land on the run's new page, the break is taken back.
        if (PageOfPosition(after.position()) != PageOfPosition(first.position()))
            WpSetBreakBefore(first, false);
        block = after;
    }
}

int TWpPagePainter::PageCount() const
{
    return qMax(1, m_document.Body().pageCount());
}

int TWpPagePainter::PageOfPosition(int position) const
{
    return WpPageOfPosition(m_document.Body(), position);
}

int TWpPagePainter::SectionOfPage(int page, bool* firstPage) const
{
    int section = 0;
    int startPage = 0;
    const QTextDocument& body = m_document.Body();
    for (QTextBlock block = body.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (!format.hasProperty(kSectionStart))
            continue;
        const int blockPage = WpPageOfPosition(body, block.position());
        // Section starts come in text order, so the first one behind the page ends the search.
        if (blockPage > page)
            break;
        // A later start on the same page replaces an earlier one. With starts on pages 0 and 3,
        // page 2 belongs to the first section and page 3 is the first page of the second.
        section = format.intProperty(kSectionStart);
        startPage = blockPage;
    }
    if (firstPage)
        *firstPage = startPage == page;
    // Keeps a stored index within the list. An empty list also gives 0, so callers must check for
    // sections before they use it as an index.
    return std::clamp(section, 0, qMax(0, int(m_document.Sections.size()) - 1));
}

void TWpPagePainter::PaintPage(QPainter& painter, int page, bool withBody)
{
    if (withBody) {
        const QSizeF size = PageSize();
        painter.save();
        // Page 2 of a body with pages 1000 high lies between 2000 and 3000; the shift brings its
        // top to the painter's origin.
        painter.translate(0, -page * size.height());
        const QRectF clip(0, page * size.height(), size.width(), size.height());
        // Intersected, so a clip set by the caller still holds.
        painter.setClipRect(clip, Qt::IntersectClip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        // Text without a colour of its own takes the palette's; black keeps the desktop theme's
        // text colour off the page.
        context.palette.setColor(QPalette::Text, Qt::black);
        m_document.Body().documentLayout()->draw(&painter, context);
        painter.restore();
    }
    // Runs after restore because it works from the page's own top left, not from the shifted body.
    PaintDecorations(painter, page);
}

void TWpPagePainter::PaintDecorations(QPainter& painter, int page)
{
    if (m_document.Sections.empty())
        return;
    bool firstPage = false;
    const TRtfSection& section = m_document.Sections[size_t(SectionOfPage(page, &firstPage))];
    // Both are needed: the page opens its section, and the section asks for a separate first page.
    const bool title = firstPage && section.Page.TitlePage;
    PaintPart(painter, section.FindPart(title ? TRtfSection::spFirstHeader : TRtfSection::spHeader), page, true);
    PaintPart(painter, section.FindPart(title ? TRtfSection::spFirstFooter : TRtfSection::spFooter), page, false);
    PaintWatermark(painter);
}

void TWpPagePainter::PaintPart(QPainter& painter, const QTextDocument* part, int page, bool header)
{
    if (!part || part->isEmpty())
        return;
    const TRtfPageSetup& setup = PageSetup();
    // A copy is laid out, so margin and width don't touch the document's own header or footer.
    std::unique_ptr<QTextDocument> text(part->clone());
    // Handlers belong to a layout, and the copy has a new one.
    WpRegisterPageFields(*text);
    text->setDocumentMargin(0);
    text->setTextWidth(TwipsToPixels(setup.PaperWidth - setup.MarginLeft - setup.MarginRight));
    const qreal height = text->size().height();
    // A header grows down from its distance to the top edge. A footer grows up from its distance
    // to the bottom edge, so its height must be known first: 1000 high paper, 48 distance and 40
    // height put it at 912.
    const qreal top = header ? TwipsToPixels(setup.HeaderY)
                             : TwipsToPixels(setup.PaperHeight - setup.FooterY) - height;
    WpPageFieldPage& current = WpCurrentFieldPage();
    const WpPageFieldPage saved = current;
    current = WpPageFieldPage{page, PageCount(), &m_document.Body()};
    painter.save();
    painter.translate(TwipsToPixels(setup.MarginLeft), top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    text->documentLayout()->draw(&painter, context);
    painter.restore();
    // Back to the earlier record; otherwise fields of a body drawn next would show this page's
    // number.
    current = saved;
}

void TWpPagePainter::PaintWatermark(QPainter& painter)
{
    // Only a pointer is held, so the watermark given to SetWatermark must stay alive while pages
    // are painted.
    if (!m_watermark || m_watermark->Text.isEmpty())
        return;
    painter.save();
    const QFont font = WpLayoutFont(m_watermark->Font);
    painter.setFont(font);
    painter.setPen(m_printing ? m_watermark->GetWatermarkColor() : m_watermark->FontColor);
    const QFontMetrics metrics(font);
    const QSize text(metrics.horizontalAdvance(m_watermark->Text), metrics.height());
    const QSize page = PageSize().toSize();
    const QPoint origin =
        WpWatermarkOrigin(page, text, m_watermark->Orientation, m_watermark->OffsetX, m_watermark->OffsetY);
    // Lets slanted text run past a clip set by the caller; restore brings that clip back.
    painter.setClipping(false);
    painter.translate(origin);
    // Qt turns clockwise for positive angles, while the orientation counts the other way. The
    // shift comes first, so the text turns around its own top left corner.
    painter.rotate(-m_watermark->Orientation / 10);
    // drawText places the baseline, so going down by the ascent puts the top of the text at the
    // origin.
    painter.drawText(QPoint(0, metrics.ascent()), m_watermark->Text);
    painter.restore();
}

bool TWpPagePainter::Print(QPagedPaintDevice& device, const std::function<void(int page)>& pageStarting)
{
    const TRtfPageSetup& setup = PageSetup();
    // 20 twips make a point, so 12240 become 612. ExactMatch keeps the size from being swapped for
    // a similar standard one.
    const QPageSize paper(QSizeF(setup.PaperWidth / 20.0, setup.PaperHeight / 20.0), QPageSize::Point, QString(),
                          QPageSize::ExactMatch);
    // Has to be set before painting begins to count for the first page. The device gets no
    // margins, as the layout already contains them.
    device.setPageLayout(QPageLayout(paper, QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const bool wasPrinting = m_printing;
    m_printing = true;
    // Pages are painted in layout pixels and enlarged for the device: 1200 dpi against 96 gives a
    // factor of 12.5.
    const qreal scale = device.logicalDpiY() / LayoutDpi();
    const int count = PageCount();
    for (int page = 0; page < count; ++page) {
        // The painter's begin has already opened the first page.
        if (page > 0)
            device.newPage();
        if (pageStarting)
            pageStarting(page);
        painter.save();
        painter.scale(scale, scale);
        PaintPage(painter, page, true);
        painter.restore();
    }
    painter.end();
    // Puts back the caller's setting, which may have been on before.
    m_printing = wasPrinting;
    return true;
}

void WpCopyText(const QTextDocument& from, QTextDocument& to)
{
    // Source and target must be different documents, or this would empty the source.
    to.clear();
    QTextCursor cursor(&to);
    // The first inserted paragraph flows into the block already there, so that block is given its
    // format beforehand.
    cursor.setBlockFormat(from.begin().blockFormat());
    cursor.insertFragment(QTextDocumentFragment(&from));
    for (QTextBlock block = from.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            // The inserted text only names its pictures. Their data are resources of the source
            // and must be copied under the same name to be found.
            const QUrl name(format.toImageFormat().name());
            to.addResource(QTextDocument::ImageResource, name, from.resource(QTextDocument::ImageResource, name));
        }
    }
}

QByteArray WpTextToRtf(const QTextDocument& text)
{
    if (text.isEmpty())
        return QByteArray();
    TRtfDocument document;
    // The writer takes a whole document, so the text becomes the body of a temporary one.
    WpCopyText(text, document.Body());
    return WriteRtf(document);
}

void WpTextFromRtf(const QByteArray& rtf, QTextDocument& text)
{
    if (rtf.isEmpty()) {
        text.clear();
        return;
    }
    TRtfDocument document;
    ReadRtf(rtf, document);
    // Only the body is taken over; sections, headers and footers read from the RTF go with the
    // temporary document.
    WpCopyText(document.Body(), text);
}
