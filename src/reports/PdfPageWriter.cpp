/*
 * Writes a PDF document from what a QPainter draws on a TPdfPageWriter, which hands its settings
 * and the painting to a TPdfPageEngine. begin() opens the output and starts a page, the draw
 * methods add operators to the page buffer m_page, and NewPage() or end() turns that buffer into
 * objects of the file. m_written mirrors the graphics state the page already has, so operators are
 * left out where nothing changed. Images go to the output when first drawn, while fonts, shared
 * resources, the page tree and the cross-reference table follow in end().
 */
#include "reports/PdfPageWriter.h"

#include "reports/PdfPageEngine.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>

using namespace PdfSyntax;

namespace {

// The fastest level: page streams of text and rules compress well at any level, and the higher
// ones cost more than all the writing besides.
constexpr int kPdfZlibLevel = 1;

QByteArray Deflated(const QByteArray& data)
{
    // compressBound gives the largest size the result can have; compress2 then replaces it with
    // the real one, to which the array is cut.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                  uLong(data.size()), kPdfZlibLevel) != Z_OK)
        return {};
    out.resize(qsizetype(size));
    return out;
}

// The colour components 0..255 as PDF numbers 0..1.
const std::vector<QByteArray>& ComponentTexts()
{
    static const std::vector<QByteArray> texts = [] {
        std::vector<QByteArray> list;
        for (int i = 0; i < 256; ++i) {
            // Three decimals keep all 256 values apart, as neighbours differ by about 0.0039. 51
            // gives "0.200" and becomes "0.2 ", 255 gives "1.000" and becomes "1 "; the space lets
            // SetColor join three of them without more work.
            QByteArray text = QByteArray::number(i / 255.0, 'f', 3);
            while (text.endsWith('0'))
                text.chop(1);
            if (text.endsWith('.'))
                text.chop(1);
            list.push_back(text + ' ');
        }
        return list;
    }();
    return texts;
}

// A text string of the document information: literal when plain ASCII, else UTF-16 with a mark.
QByteArray PdfTextString(const QString& text)
{
    bool plain = true;
    for (const QChar c : text)
        plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (plain) {
        QByteArray out = "(";
        for (const QChar c : text) {
            // Brackets and backslashes have a meaning inside a literal string and need a backslash
            // before them. Empty text gives "()".
            if (c == u'(' || c == u')' || c == u'\\')
                out.append('\\');
            out.append(char(c.unicode()));
        }
        return out + ')';
    }
    // Each UTF-16 unit becomes four hex digits, so "é" gives <FEFF00E9>; characters beyond 16 bits
    // go in as their two surrogates.
    QByteArray out = "<FEFF";
    for (const QChar c : text)
        AppendHexGlyph(out, c.unicode());
    return out + '>';
}

QByteArray PdfDate(const QDateTime& when)
{
    const int offset = when.offsetFromUtc() / 60;
    QByteArray zone = "Z";
    // The sign is written apart from the absolute values, otherwise the remainder would carry a
    // sign of its own: 330 minutes give +05'30' and -210 give -03'30'.
    if (offset != 0)
        zone = QStringLiteral("%1%2'%3'")
                   .arg(offset < 0 ? u'-' : u'+')
                   .arg(std::abs(offset) / 60, 2, 10, QChar(u'0'))
                   .arg(std::abs(offset) % 60, 2, 10, QChar(u'0'))
                   .toLatin1();
    return "(D:" + when.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + zone + ')';
}

double TransformScale(const QTransform& m)
{
    // The root of the determinant is the mean growth of lengths: 1 for a rotation, 4 for a scale
    // of 2 by 8.
    return std::sqrt(std::abs(m.m11() * m.m22() - m.m12() * m.m21()));
}

} // namespace

// --- the paint engine ----------------------------------------------------------------------------

int TPdfPageEngine::Metric(QPaintDevice::PaintDeviceMetric metric) const
{
    // Text drawing asks for the resolution on every text; only the size needs the layout.
    switch (metric) {
    // Sizes come from m_layout, the layout set last, and not from m_pageLayout, which belongs to
    // the page being drawn.
    case QPaintDevice::PdmWidth:
        return m_layout.paintRectPixels(m_resolution).width();
    case QPaintDevice::PdmHeight:
        return m_layout.paintRectPixels(m_resolution).height();
    case QPaintDevice::PdmWidthMM:
        return qRound(m_layout.paintRect(QPageLayout::Millimeter).width());
    case QPaintDevice::PdmHeightMM:
        return qRound(m_layout.paintRect(QPageLayout::Millimeter).height());
    case QPaintDevice::PdmNumColors:
        return INT_MAX;
    case QPaintDevice::PdmDepth:
        return 32;
    case QPaintDevice::PdmDpiX:
    case QPaintDevice::PdmDpiY:
    case QPaintDevice::PdmPhysicalDpiX:
    case QPaintDevice::PdmPhysicalDpiY:
        return m_resolution;
    case QPaintDevice::PdmDevicePixelRatio:
        return 1;
    case QPaintDevice::PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}

void TPdfPageEngine::Write(const QByteArray& data)
{
    m_output.append(data);
    // m_position counts the bytes handed over, including those still in m_output, so it is the
    // offset in the finished document at any moment.
    m_position += data.size();
    if (m_output.size() >= 1 << 16) {
        m_device->write(m_output);
        m_output.clear();
    }
}

int TPdfPageEngine::NewObject()
{
    // The index in m_offsets is the object number. A number may be referred to before its object
    // is written, but BeginObject must replace the -1 before end() writes the table.
    m_offsets.push_back(-1);
    return int(m_offsets.size()) - 1;
}

void TPdfPageEngine::BeginObject(int number)
{
    // The offset has to be taken right before the head is written, because the cross-reference
    // table must point at the object's number.
    m_offsets[std::size_t(number)] = m_position;
    QByteArray head;
    AppendInteger(head, number);
    Write(head + " 0 obj\n");
}

void TPdfPageEngine::WriteStreamObject(int number, const QByteArray& dictionary, const QByteArray& data,
                                       bool compress)
{
    // Compression comes first, since /Length in the head is the size of the data as stored. The
    // caller's dictionary is a bare run of entries; the brackets are added here.
    const QByteArray body = compress ? Deflated(data) : data;
    BeginObject(number);
    QByteArray head = "<<" + dictionary + " /Length ";
    AppendInteger(head, body.size());
    if (compress)
        head.append(" /Filter /FlateDecode");
    Write(head + " >>\nstream\n");
    Write(body);
    Write("\nendstream\nendobj\n");
}

// Opens the named file, or takes the device given to the constructor, which must already be open
// for writing. Everything gathered for an earlier document is reset, so one writer can produce
// several in turn.
bool TPdfPageEngine::begin(QPaintDevice*)
{
    m_systemError = 0;
    if (!m_fileName.isEmpty()) {
        m_file = std::make_unique<QFile>(m_fileName);
        // The system's reason is taken at once: what runs after the failed open may change errno.
        errno = 0;
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            m_systemError = errno;
            m_file.reset();
            return false;
        }
        m_device = m_file.get();
    }
    if (!m_device || !m_device->isWritable())
        return false;
    m_position = 0;
    m_output.clear();
    // Entry 0 is the free entry every cross-reference table starts with, so NewObject() gives 4
    // first. Fixed numbers let pages refer to the page tree and the resources before these are
    // written.
    m_offsets.assign(4, -1); // 1 catalog, 2 page tree, 3 resources
    m_pages.clear();
    m_fonts.clear();
    m_fontIndex.clear();
    m_lastEngine = nullptr;
    m_images.clear();
    m_imageIndex.clear();
    m_pixmapIndex.clear();
    m_alphas.clear();
    m_fills.clear();
    m_fillColumns.clear();
    m_fillRows.clear();
    m_inText = false;
    m_textMatrixLength = 0;
    m_clips.clear();
    m_clipEnabled = false;
    // The second line is a comment with bytes above 127, by which other programs recognise a
    // binary file. Version 1.4 is the first with opacity and soft masks.
    Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    StartPage();
    return true;
}

void TPdfPageEngine::StartPage()
{
    // The page keeps the layout it started with, so a layout set while it is drawn counts from the
    // next page on.
    m_pageLayout = m_layout;
    m_page.clear();
    m_page.reserve(1 << 18);
    // Device units from the top left corner of the printable area, y downwards, to points.
    const double scale = 72.0 / m_resolution;
    const double height = m_pageLayout.fullRectPoints().height();
    // PDF has its origin at the bottom left. At 1200 dots per inch and a height of 842 points,
    // device y 0 lands at 842 and y 1200 at 770.
    QTransform page(scale, 0, 0, -scale, 0, height);
    if (m_pageLayout.mode() != QPageLayout::FullPageMode) {
        const QRect paint = m_pageLayout.paintRectPixels(m_resolution);
        // QTransform::translate acts before the scale, so the margins are given in device units.
        page.translate(paint.left(), paint.top());
    }
    for (const double v : {page.m11(), page.m12(), page.m21(), page.m22(), page.dx(), page.dy()})
        AppendNumber(m_page, v, 5);
    // The matrix stands before the "q", so it survives each "Q" with which ApplyClip returns to
    // the saved state.
    m_page.append("cm\nq\n");
    m_written = TWritten();
    // A new page starts without a clip, so the one in force must be written again before anything
    // is drawn.
    m_clipDirty = true;
}

void TPdfPageEngine::FinishPage()
{
    // Paths are not allowed inside a text object, so the text is closed before the held fills are
    // written.
    if (m_inText) {
        m_page.append("ET\n");
        m_inText = false;
    }
    if (!m_fills.empty())
        WriteFills();
    // Closes the "q" that StartPage opened, or that ApplyClip opened anew in its place.
    m_page.append("Q\n");
    const int contents = NewObject();
    // fromRawData refers to the page buffer without a copy, so m_page must stay as it is until the
    // stream is written.
    WriteStreamObject(contents, QByteArray(), QByteArray::fromRawData(m_page.constData(), m_page.size()), true);
    const int page = NewObject();
    BeginObject(page);
    const QRect box = m_pageLayout.fullRectPoints();
    QByteArray text = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    AppendInteger(text, box.width());
    text.append(' ');
    AppendInteger(text, box.height());
    text.append("] /Resources 3 0 R /Contents ");
    AppendInteger(text, contents);
    text.append(" 0 R >>\nendobj\n");
    Write(text);
    m_pages.push_back(page);
    m_page.clear();
}

bool TPdfPageEngine::NewPage()
{
    // Without an active painter there is no page to finish and no output to write to.
    if (!isActive())
        return false;
    FinishPage();
    StartPage();
    return true;
}

bool TPdfPageEngine::end()
{
    // The last page can still add glyphs, fonts, images and opacities, so it is finished before
    // the fonts and resources that list them.
    FinishPage();
    for (const TFont& font : m_fonts)
        WriteFont(font);
    WriteResources();

    BeginObject(1);
    Write("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    BeginObject(2);
    QByteArray tree = "<< /Type /Pages /Kids [";
    for (const int page : m_pages) {
        AppendInteger(tree, page);
        tree.append(" 0 R ");
    }
    tree.append("] /Count ");
    AppendInteger(tree, qsizetype(m_pages.size()));
    Write(tree + " >>\nendobj\n");
    const int info = NewObject();
    BeginObject(info);
    Write("<< /Title " + PdfTextString(m_title) + " /Creator " + PdfTextString(m_creator) + " /CreationDate " +
          PdfDate(QDateTime::currentDateTime()) + " >>\nendobj\n");

    // The offset must be taken before the table itself is written, as startxref points at its
    // first byte.
    const qint64 xref = m_position;
    QByteArray table = "xref\n0 ";
    AppendInteger(table, qsizetype(m_offsets.size()));
    table.append("\n0000000000 65535 f \n");
    // Each entry must be exactly 20 bytes long, including the space before the line break, because
    // readers compute where an entry is. The header takes 15 bytes, so the first object written
    // gets 0000000015.
    for (std::size_t i = 1; i < m_offsets.size(); ++i)
        table.append(QByteArray::number(m_offsets[i]).rightJustified(10, '0')).append(" 00000 n \n");
    table.append("trailer\n<< /Size ");
    AppendInteger(table, qsizetype(m_offsets.size()));
    table.append(" /Root 1 0 R /Info ");
    AppendInteger(table, info);
    table.append(" 0 R >>\nstartxref\n");
    AppendInteger(table, xref);
    table.append("\n%%EOF\n");
    Write(table);
    // Cleared so that m_systemError cannot pick up an error left by an earlier call.
    errno = 0;
    bool written = m_device->write(m_output) == m_output.size();
    // A file keeps part of what it was given until it is flushed: a full disk says so only then.
    if (written && m_file)
        written = m_file->flush();
    if (!written)
        m_systemError = errno;
    m_output.clear();
    // Only a file opened by begin() is closed and forgotten; a caller's device stays open and set.
    if (m_file) {
        m_file->close();
        m_file.reset();
        m_device = nullptr;
    }
    m_fonts.clear();
    return written;
}

// Writes object 3, which all pages share. It has to follow the last page, since the names /F, /Im
// and /GS with their indexes are given out while drawing.
void TPdfPageEngine::WriteResources()
{
    QByteArray text = "<< /ProcSet [/PDF /Text /ImageB /ImageC]\n/Font <<";
    // Each resource is named by its kind's prefix and its index, and refers to its object.
    const auto appendReferences = [&text](const char* prefix, std::size_t count, const auto& objectOf) {
        for (std::size_t i = 0; i < count; ++i) {
            text.append(prefix);
            AppendInteger(text, qsizetype(i));
            text.append(' ');
            AppendInteger(text, objectOf(i));
            text.append(" 0 R");
        }
    };
    appendReferences(" /F", m_fonts.size(), [this](std::size_t i) { return m_fonts[i].Object; });
    text.append(" >>\n/XObject <<");
    appendReferences(" /Im", m_images.size(), [this](std::size_t i) { return m_images[i]; });
    text.append(" >>\n/ExtGState <<");
    for (std::size_t i = 0; i < m_alphas.size(); ++i) {
        text.append(" /GS");
        AppendInteger(text, qsizetype(i));
        // /CA is the opacity of strokes and /ca that of fills; both were kept as 0..255.
        text.append(" << /CA ");
        AppendNumber(text, m_alphas[i].first / 255.0);
        text.append("/ca ");
        AppendNumber(text, m_alphas[i].second / 255.0);
        text.append(">>");
    }
    text.append(" >>\n>>\nendobj\n");
    BeginObject(3);
    Write(text);
}

// --- state -------------------------------------------------------------------------------------

void TPdfPageEngine::updateState(const QPaintEngineState& state)
{
    const DirtyFlags flags = state.state();
    // The transform must be taken first, because clipTo maps the new clip with m_matrix.
    if (flags & DirtyTransform)
        m_matrix = state.transform();
    if (flags & DirtyPen)
        m_pen = state.pen();
    if (flags & DirtyBrush)
        m_brush = state.brush();
    if (flags & DirtyOpacity)
        m_opacity = state.opacity();
    const auto clipTo = [this](const QPainterPath& path, Qt::ClipOperation operation) {
        if (operation == Qt::NoClip) {
            m_clipEnabled = false;
            m_clips.clear();
        } else {
            if (operation == Qt::ReplaceClip)
                m_clips.clear();
            // Clips are stored in device units, so a later change of the transform does not move
            // them. An intersection is simply one more path in the list.
            m_clips.emplace_back(m_matrix.map(path), path.fillRule() == Qt::WindingFill);
            m_clipEnabled = true;
        }
        m_clipDirty = true;
    };
    if (flags & DirtyClipPath)
        clipTo(state.clipPath(), state.clipOperation());
    if (flags & DirtyClipRegion) {
        // The rectangles of a region do not overlap, so the path's default odd-even rule covers
        // all of them.
        QPainterPath path;
        for (const QRect& rect : state.clipRegion())
            path.addRect(rect);
        clipTo(path, state.clipOperation());
    }
    // Handled last, so that an explicit on or off outweighs what setting a clip implied. Switching
    // off keeps the paths, and the clip can be switched on again without them being sent anew.
    if (flags & DirtyClipEnabled) {
        m_clipEnabled = state.isClipEnabled();
        m_clipDirty = true;
    }
}

// PDF can only narrow the clip: a changed clip restores the state saved without one and narrows
// it anew, after which colours and lines are set again as needed.
void TPdfPageEngine::ApplyClip()
{
    if (!m_clipDirty)
        return;
    m_clipDirty = false;
    m_page.append("Q\nq\n");
    // "Q" also undoes colours, opacity, font and line settings. Without this reset the setters
    // would believe them still in force and leave them out.
    m_written = TWritten();
    if (!m_clipEnabled)
        return;
    for (const auto& [path, winding] : m_clips) {
        const QTransform matrix = m_matrix;
        // The stored paths are already in device units, so AppendPath must not map them again.
        m_matrix = QTransform();
        AppendPath(path, false);
        m_matrix = matrix;
        // "W" intersects the clip with the path, so the paths narrow it one after the other; "n"
        // then ends the path without painting it.
        m_page.append(winding ? "W n\n" : "W* n\n");
    }
}

// Writes the colour with its operator ("rg" to fill, "RG" to stroke) unless it is the one in force.
void TPdfPageEngine::SetColor(QRgb& written, const QColor& color, const char* op)
{
    // Opacity is not part of the comparison; SetAlpha deals with it.
    const QRgb rgb = color.rgb() | 0xFF000000;
    if (rgb == written)
        return;
    written = rgb;
    const auto& texts = ComponentTexts();
    m_page.append(texts[qRed(rgb)]).append(texts[qGreen(rgb)]).append(texts[qBlue(rgb)]).append(op);
}

void TPdfPageEngine::SetFillColor(const QColor& color)
{
    SetColor(m_written.Fill, color, "rg\n");
}

void TPdfPageEngine::SetStrokeColor(const QColor& color)
{
    SetColor(m_written.Stroke, color, "RG\n");
}

int TPdfPageEngine::AlphaKey(double stroke, double fill) const
{
    // Nearly everything is drawn opaque.
    if (stroke == 1.0 && fill == 1.0 && m_opacity == 1.0)
        return 0xFFFF;
    // Both opacities are packed into one number, stroke in the high byte. A fill of 0.5 with an
    // opaque stroke and full painter opacity gives 255 and 128, so 0xFF80.
    const int strokeAlpha = std::clamp(int(std::lround(stroke * m_opacity * 255)), 0, 255);
    const int fillAlpha = std::clamp(int(std::lround(fill * m_opacity * 255)), 0, 255);
    return strokeAlpha << 8 | fillAlpha;
}

void TPdfPageEngine::SetAlpha(double stroke, double fill)
{
    const int key = AlphaKey(stroke, fill);
    // A negative value means that nothing was set since the state was restored; PDF is opaque
    // then, so the opaque key needs no operator.
    if (key == m_written.Alpha || (m_written.Alpha < 0 && key == 0xFFFF))
        return;
    m_written.Alpha = key;
    const int strokeAlpha = key >> 8;
    const int fillAlpha = key & 0xFF;
    int index = 0;
    // Each pair is listed once, and its index makes the /GS name that WriteResources defines.
    while (index < int(m_alphas.size()) && m_alphas[std::size_t(index)] != std::pair(strokeAlpha, fillAlpha))
        ++index;
    if (index == int(m_alphas.size()))
        m_alphas.emplace_back(strokeAlpha, fillAlpha);
    m_page.append("/GS");
    AppendInteger(m_page, index);
    m_page.append(" gs\n");
}

void TPdfPageEngine::SetPen()
{
    SetStrokeColor(m_pen.color());
    const bool cosmetic = m_pen.isCosmetic();
    double width = m_pen.widthF();
    // Points are mapped before they are written, so the page knows nothing of m_matrix and the
    // width must be scaled here: 2 becomes 6 at a scale of 3. A cosmetic pen keeps its width, with
    // 1 device unit in place of 0.
    if (cosmetic)
        width = width > 0 ? width : 1;
    else
        width *= TransformScale(m_matrix);
    if (width != m_written.LineWidth) {
        m_written.LineWidth = width;
        AppendNumber(m_page, width);
        m_page.append("w\n");
    }
    const int cap = m_pen.capStyle() == Qt::RoundCap ? 1 : m_pen.capStyle() == Qt::SquareCap ? 2 : 0;
    if (cap != m_written.Cap) {
        m_written.Cap = cap;
        AppendInteger(m_page, cap);
        m_page.append(" J\n");
    }
    const int join = m_pen.joinStyle() == Qt::RoundJoin ? 1 : m_pen.joinStyle() == Qt::BevelJoin ? 2 : 0;
    if (join != m_written.Join) {
        m_written.Join = join;
        AppendInteger(m_page, join);
        m_page.append(" j\n");
    }
    // The miter limit matters for mitred joins alone, and PDF does not accept one below 1.
    if (join == 0 && m_pen.miterLimit() != m_written.Miter) {
        m_written.Miter = m_pen.miterLimit();
        AppendNumber(m_page, std::max(1.0, m_written.Miter));
        m_page.append("M\n");
    }
    QByteArray dash = "[] 0 d\n";
    if (m_pen.style() != Qt::SolidLine) {
        // The pattern is in pen widths; a hairline's in device units.
        const double unit = m_pen.widthF() > 0.001 ? width : 1.0;
        dash = "[";
        // A pattern of 4 and 2 at a width of 1.5 gives dashes of 6 and gaps of 3. The lower bound
        // matters because PDF forbids a pattern of nothing but zeros.
        for (const double length : m_pen.dashPattern())
            AppendNumber(dash, std::max(length * unit, 0.01));
        dash.append("] ");
        AppendNumber(dash, m_pen.dashOffset() * unit);
        dash.append("d\n");
    }
    // An empty m_written.Dash stands for PDF's initial solid line, so a first solid pen writes
    // nothing.
    if (dash != m_written.Dash && !(m_written.Dash.isEmpty() && dash == "[] 0 d\n")) {
        m_written.Dash = dash;
        m_page.append(dash);
    }
}

void TPdfPageEngine::SetBrush()
{
    SetFillColor(m_brush.color());
}

// --- paths -------------------------------------------------------------------------------------

void TPdfPageEngine::AppendPoint(double x, double y)
{
    double tx = x;
    double ty = y;
    if (m_matrix.type() != QTransform::TxNone)
        m_matrix.map(x, y, &tx, &ty);
    AppendNumber(m_page, tx);
    AppendNumber(m_page, ty);
}

void TPdfPageEngine::AppendPath(const QPainterPath& path, bool forStroke)
{
    QPointF start;
    QPointF last;
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            // A stroked subpath that ends where it began is closed explicitly, so its ends meet in
            // a join and not in two caps. Fills and clips close by themselves.
            if (forStroke && i > 0 && last == start)
                m_page.append("h\n");
            AppendPoint(e.x, e.y);
            m_page.append("m\n");
            start = last = e;
            break;
        case QPainterPath::LineToElement:
            AppendPoint(e.x, e.y);
            m_page.append("l\n");
            last = e;
            break;
        case QPainterPath::CurveToElement:
            // A curve is one element for the first control point and two data elements for the
            // second control point and the end; all three are used at once and then stepped over.
            if (i + 2 < count) {
                AppendPoint(e.x, e.y);
                AppendPoint(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
                AppendPoint(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
                m_page.append("c\n");
                last = path.elementAt(i + 2);
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    if (forStroke && count > 1 && last == start)
        m_page.append("h\n");
}

// Paints the path just appended. An open path, as from lines or a polyline, passes closed as false
// and is never filled, whatever the brush.
void TPdfPageEngine::PaintPath(bool closed, bool windingFill)
{
    const bool pen = HasPen();
    const bool brush = HasBrush() && closed;
    // A part that is not painted counts as opaque, which avoids needless opacity pairs.
    SetAlpha(pen ? m_pen.color().alphaF() : 1.0, brush ? m_brush.color().alphaF() : 1.0);
    if (pen)
        SetPen();
    if (brush)
        SetBrush();
    if (pen && brush)
        m_page.append(windingFill ? "B\n" : "B*\n");
    else if (brush)
        m_page.append(windingFill ? "f\n" : "f*\n");
    else if (pen)
        m_page.append("S\n");
    else
        m_page.append("n\n");
}

void TPdfPageEngine::drawPath(const QPainterPath& path)
{
    if (!HasPen() && !HasBrush())
        return;
    BeginDrawing();
    AppendPath(path, HasPen());
    PaintPath(true, path.fillRule() == Qt::WindingFill);
}

void TPdfPageEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode)
{
    if (count < 2 || (!HasPen() && !HasBrush()))
        return;
    const bool closed = mode != PolylineMode;
    // An open polyline has nothing to fill, so without a pen nothing would show.
    if (!HasPen() && !closed)
        return;
    BeginDrawing();
    AppendPoint(points[0].x(), points[0].y());
    m_page.append("m\n");
    for (int i = 1; i < count; ++i) {
        AppendPoint(points[i].x(), points[i].y());
        m_page.append("l\n");
    }
    if (closed)
        m_page.append("h\n");
    PaintPath(closed, mode != OddEvenMode);
}

void TPdfPageEngine::drawRects(const QRectF* rects, int count)
{
    if (!HasPen() && !HasBrush())
        return;
    // Plain fills are taken over by AddFills and reach the page later; the rest is drawn at once.
    if (AddFills(rects, count))
        return;
    BeginDrawing();
    // Up to TxScale a rectangle stays parallel to the axes, and mapRect also straightens out
    // mirrored ones. Rotation or shear needs the four corners.
    const bool axisAligned = m_matrix.type() <= QTransform::TxScale;
    for (int i = 0; i < count; ++i) {
        if (axisAligned) {
            const QRectF r = m_matrix.mapRect(rects[i]);
            AppendNumber(m_page, r.x());
            AppendNumber(m_page, r.y());
            AppendNumber(m_page, r.width());
            AppendNumber(m_page, r.height());
            m_page.append("re\n");
        } else {
            const QRectF& r = rects[i];
            AppendPoint(r.left(), r.top());
            m_page.append("m\n");
            AppendPoint(r.right(), r.top());
            m_page.append("l\n");
            AppendPoint(r.right(), r.bottom());
            m_page.append("l\n");
            AppendPoint(r.left(), r.bottom());
            m_page.append("l\nh\n");
        }
    }
    PaintPath(true, true);
}

// Holds back a fill of axis-aligned rectangles without a pen. The colour and opacity are set
// before the first rectangle; fills of another colour, matrix or clip write the held ones first.
bool TPdfPageEngine::AddFills(const QRectF* rects, int count)
{
    if (HasPen() || m_matrix.type() > QTransform::TxScale)
        return false;
    const QColor color = m_brush.color();
    if (!m_fills.empty()) {
        // The same test as in SetAlpha: would the new fill need an opacity operator?
        const int alpha = AlphaKey(1.0, color.alphaF());
        const bool sameAlpha = alpha == m_written.Alpha || (m_written.Alpha < 0 && alpha == 0xFFFF);
        // The held rectangles rely on the colour, opacity and clip now in force on the page, so
        // they must be written before one of these changes.
        if (m_clipDirty || !sameAlpha || (color.rgb() | 0xFF000000) != m_written.Fill || m_matrix != m_fillMatrix)
            WriteFills();
    }
    if (m_fills.empty()) {
        BeginDrawing();
        SetAlpha(1.0, color.alphaF());
        SetFillColor(color);
        // Rectangles are held in painter coordinates, and WriteFills maps them with this matrix
        // even if m_matrix has changed by then.
        m_fillMatrix = m_matrix;
    }
    for (int i = 0; i < count; ++i) {
        const QRectF& r = rects[i];
        // A QRectF may have a negative width or height; MergeFill's comparisons need ordered
        // edges.
        MergeFill(std::min(r.left(), r.right()), std::min(r.top(), r.bottom()), std::max(r.left(), r.right()),
                  std::max(r.top(), r.bottom()));
    }
    return true;
}

// Joins the rectangle to one held back that spans the same columns and meets or overlaps it
// from above or below, or else the same rows from the side: their union is a rectangle.
void TPdfPageEngine::MergeFill(double left, double top, double right, double bottom)
{
    const auto column = m_fillColumns.find({left, right});
    if (column != m_fillColumns.end()) {
        TFillRect& held = m_fills[column->second];
        // The index may be out of date, since a held rectangle grows without being entered again.
        // Take (0, 0, 10, 5) in the order left, top, right, bottom: joined by (0, 5, 10, 8), it
        // becomes (0, 0, 10, 8) but is still found under rows 0 to 5. A later (10, 0, 20, 5) finds
        // it there, sees the bottom at 8 and is held separately.
        if (held.Left == left && held.Right == right && top <= held.Bottom && bottom >= held.Top) {
            held.Top = std::min(held.Top, top);
            held.Bottom = std::max(held.Bottom, bottom);
            return;
        }
    }
    const auto row = m_fillRows.find({top, bottom});
    if (row != m_fillRows.end()) {
        TFillRect& held = m_fills[row->second];
        if (held.Top == top && held.Bottom == bottom && left <= held.Right && right >= held.Left) {
            held.Left = std::min(held.Left, left);
            held.Right = std::max(held.Right, right);
            return;
        }
    }
    // A newer rectangle takes over the entry of an older one with the same edges, so only the
    // latest is looked at. A missed join costs a few bytes and nothing else.
    m_fillColumns[{left, right}] = m_fills.size();
    m_fillRows[{top, bottom}] = m_fills.size();
    m_fills.push_back({left, top, right, bottom});
}

// Writes all held rectangles as one path with one fill. Its callers make sure that there is at
// least one.
void TPdfPageEngine::WriteFills()
{
    for (const TFillRect& fill : m_fills) {
        const QRectF r =
            m_fillMatrix.mapRect(QRectF(fill.Left, fill.Top, fill.Right - fill.Left, fill.Bottom - fill.Top));
        AppendNumber(m_page, r.x());
        AppendNumber(m_page, r.y());
        AppendNumber(m_page, r.width());
        AppendNumber(m_page, r.height());
        m_page.append("re\n");
    }
    m_page.append("f\n");
    m_fills.clear();
    m_fillColumns.clear();
    m_fillRows.clear();
}

void TPdfPageEngine::drawLines(const QLineF* lines, int count)
{
    if (!HasPen())
        return;
    BeginDrawing();
    for (int i = 0; i < count; ++i) {
        AppendPoint(lines[i].x1(), lines[i].y1());
        m_page.append("m\n");
        AppendPoint(lines[i].x2(), lines[i].y2());
        m_page.append("l\n");
    }
    PaintPath(false, true);
}

// --- images ------------------------------------------------------------------------------------

int TPdfPageEngine::ImageFor(const QImage& source)
{
    // Both formats have 32 bits a pixel, so lines can be read as QRgb. ARGB32 is not
    // premultiplied, which suits PDF: plain colours with the opacity in a separate mask.
    const QImage image = source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                        : QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    const bool gray = image.allGray();
    bool translucent = false;
    QByteArray pixels;
    QByteArray alpha;
    pixels.reserve(qsizetype(width) * height * (gray ? 1 : 3));
    if (image.hasAlphaChannel())
        alpha.reserve(qsizetype(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb rgb = line[x];
            if (gray) {
                pixels.append(char(qRed(rgb)));
            } else {
                const char components[3] = {char(qRed(rgb)), char(qGreen(rgb)), char(qBlue(rgb))};
                pixels.append(components, 3);
            }
            if (image.hasAlphaChannel()) {
                alpha.append(char(qAlpha(rgb)));
                // An alpha channel that is opaque throughout gets no mask.
                translucent = translucent || qAlpha(rgb) != 255;
            }
        }
    }
    QByteArray size = " /Width ";
    AppendInteger(size, width);
    size.append(" /Height ");
    AppendInteger(size, height);
    size.append(" /BitsPerComponent 8");
    int mask = 0;
    if (translucent) {
        // The objects can go out in the middle of a page, because the page's own operators wait in
        // m_page and no object is open.
        mask = NewObject();
        WriteStreamObject(mask, "/Type /XObject /Subtype /Image" + size + " /ColorSpace /DeviceGray", alpha, true);
    }
    const int object = NewObject();
    QByteArray dictionary = "/Type /XObject /Subtype /Image" + size +
                            (gray ? " /ColorSpace /DeviceGray" : " /ColorSpace /DeviceRGB");
    if (mask != 0) {
        dictionary.append(" /SMask ");
        AppendInteger(dictionary, mask);
        dictionary.append(" 0 R");
    }
    WriteStreamObject(object, dictionary, pixels, true);
    // The result is the index behind the /Im name, not the object number.
    m_images.push_back(object);
    return int(m_images.size()) - 1;
}

void TPdfPageEngine::DrawImageObject(const QRectF& r, int image)
{
    BeginDrawing();
    // Set outside the "q" and "Q" below, so that m_written still matches the page after the "Q".
    // The painter's own opacity is applied by AlphaKey.
    SetAlpha(1.0, 1.0);
    // The picture fills the unit square, its first row at the top.
    const QTransform place = QTransform(r.width(), 0, 0, -r.height(), r.x(), r.y() + r.height()) * m_matrix;
    m_page.append("q\n");
    for (const double v : {place.m11(), place.m12(), place.m21(), place.m22(), place.dx(), place.dy()})
        AppendNumber(m_page, v, 4);
    m_page.append("cm\n/Im");
    AppendInteger(m_page, image);
    m_page.append(" Do\nQ\n");
}

void TPdfPageEngine::drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags)
{
    if (image.isNull() || r.isEmpty())
        return;
    const QRect part = sr.toAlignedRect();
    // A part is copied out and embedded anew each time it is drawn; only whole images are
    // remembered.
    if (part != image.rect()) {
        DrawImageObject(r, ImageFor(image.copy(part)));
        return;
    }
    // The cache key stands for the contents, so an image drawn on every page is stored once in the
    // document.
    auto found = m_imageIndex.constFind(image.cacheKey());
    if (found == m_imageIndex.constEnd())
        found = m_imageIndex.insert(image.cacheKey(), ImageFor(image));
    DrawImageObject(r, *found);
}

void TPdfPageEngine::drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& sr)
{
    if (pixmap.isNull() || r.isEmpty())
        return;
    const QRect part = sr.toAlignedRect();
    if (part != pixmap.rect()) {
        DrawImageObject(r, ImageFor(pixmap.copy(part).toImage()));
        return;
    }
    // Pixmaps have an index of their own, so a pixmap's key is never taken for an image's. The
    // conversion to an image happens only on the first drawing.
    auto found = m_pixmapIndex.constFind(pixmap.cacheKey());
    if (found == m_pixmapIndex.constEnd())
        found = m_pixmapIndex.insert(pixmap.cacheKey(), ImageFor(pixmap.toImage()));
    DrawImageObject(r, *found);
}

// --- the device --------------------------------------------------------------------------------

TPdfPageWriter::TPdfPageWriter(const QString& fileName) : m_engine(std::make_unique<TPdfPageEngine>())
{
    // The file is not opened before begin(), so a bad name shows when painting starts.
    m_engine->m_fileName = fileName;
}

TPdfPageWriter::TPdfPageWriter(QIODevice* device) : m_engine(std::make_unique<TPdfPageEngine>())
{
    // The device is not owned: it must outlive the painting, and closing it is left to the caller.
    m_engine->m_device = device;
}

TPdfPageWriter::~TPdfPageWriter() = default;

void TPdfPageWriter::SetPageLayout(const QPageLayout& layout)
{
    // Counts from the next page that starts, so it has to be called before NewPage() to shape that
    // page, while the metrics change at once.
    m_engine->m_layout = layout;
}

QPageLayout TPdfPageWriter::PageLayout() const
{
    return m_engine->m_layout;
}

void TPdfPageWriter::SetResolution(int dotsPerInch)
{
    // StartPage divides by the resolution, so zero and negative values are ignored and the former
    // one stays.
    if (dotsPerInch > 0)
        m_engine->m_resolution = dotsPerInch;
}

int TPdfPageWriter::Resolution() const
{
    return m_engine->m_resolution;
}

void TPdfPageWriter::SetTitle(const QString& title)
{
    // Read in end(), so the title may be set or changed until painting ends.
    m_engine->m_title = title;
}

void TPdfPageWriter::SetCreator(const QString& creator)
{
    m_engine->m_creator = creator;
}

bool TPdfPageWriter::NewPage()
{
    return m_engine->NewPage();
}

int TPdfPageWriter::SystemError() const
{
    // The errno of a failed open or of the final write, and 0 when there was no failure or the
    // system gave no reason.
    return m_engine->m_systemError;
}

QPaintEngine* TPdfPageWriter::paintEngine() const
{
    // The engine belongs to the writer and stays the same for its whole life; the painter calls
    // its begin() and end().
    return m_engine.get();
}

int TPdfPageWriter::metric(PaintDeviceMetric metric) const
{
    return m_engine->Metric(metric);
}
