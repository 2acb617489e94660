/*
 * Turns the text a painter draws into PDF text operators, with its fonts embedded as subsets.
 * drawTextItem takes glyphs and positions from the font engine, FontFor finds or makes the
 * embedded font, and WriteGlyphs shows the glyphs and hands each one to the font's subset. Where
 * no subset can be made, the glyphs are filled as outlines instead. The fonts gather in m_fonts
 * while pages are drawn, so WriteFont has to wait for the end of the last page, when the set of
 * glyphs is complete.
 */
#include "reports/PdfPageEngine.h"

#include <private/qfontengine_p.h>
#include <private/qtextengine_p.h>

using namespace PdfSyntax;

namespace {

// A name made of the characters PDF names may hold without escapes.
QByteArray PlainName(const QByteArray& name)
{
    QByteArray out;
    for (const char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            out.append(c);
    }
    return out.isEmpty() ? QByteArray("Font") : out;
}

// Six capitals that mark a font as a subset and keep subsets of different fonts apart.
QByteArray SubsetTag(int number)
{
    // The letters are the base 26 digits of the product, lowest first: number 0 gives 2654435769,
    // whose remainder 11 is 'L', and the further digits make the tag "LDESKP".
    QByteArray tag(6, 'A');
    unsigned value = 0x9E3779B9u * unsigned(number + 1);
    for (int i = 0; i < 6; ++i) {
        tag[i] = char('A' + value % 26);
        value /= 26;
    }
    return tag;
}

} // namespace

// --- text --------------------------------------------------------------------------------------

// The embedded font of a font engine, or -1 when its glyphs can only be drawn as outlines.
int TPdfPageEngine::FontFor(QFontEngine* engine)
{
    // Successive texts of one engine skip building the key. The remembered index is valid just for
    // the current m_fonts, which is why begin() forgets the engine.
    if (engine == m_lastEngine)
        return m_lastFont;
    const QFontEngine::FaceId face = engine->faceId();
    QByteArray key = face.filename;
    // The size is not part of the key, so engines of one face at different sizes share a subset. A
    // face without a file name is told apart by families, weight, style and uuid.
    if (key.isEmpty())
        key = engine->fontDef.families.join(u',').toUtf8() + '/' + QByteArray::number(engine->fontDef.weight) + '/' +
              QByteArray::number(engine->fontDef.style) + '/' + face.uuid;
    key += '#' + QByteArray::number(face.index);
    auto found = m_fontIndex.constFind(key);
    if (found == m_fontIndex.constEnd()) {
        // A failure is kept in the index too, so a face that cannot be embedded is tried once per
        // document.
        int index = -1;
        if (engine->type() != QFontEngine::Box && engine->type() != QFontEngine::Multi) {
            auto subset = TPdfFontSubset::FromTables([engine](std::uint32_t tag) { return engine->getSfntTable(tag); });
            if (subset) {
                index = int(m_fonts.size());
                TFont font;
                font.Subset = std::move(subset);
                font.Name = SubsetTag(index) + '+' + PlainName(engine->properties().postscriptName);
                font.Object = NewObject();
                m_fonts.push_back(std::move(font));
            }
        }
        found = m_fontIndex.insert(key, index);
    }
    m_lastEngine = engine;
    m_lastFont = *found;
    return m_lastFont;
}

void TPdfPageEngine::WriteFont(const TFont& font)
{
    const TPdfFontSubset& subset = *font.Subset;
    const QByteArray file = subset.SubsetFile();
    const int fontFile = NewObject();
    QByteArray lengthOne = " /Length1 ";
    // /Length1 is the size of the font file before compression; WriteStreamObject adds the
    // compressed size as /Length.
    AppendInteger(lengthOne, file.size());
    WriteStreamObject(fontFile, lengthOne, file, true);

    const int descriptor = NewObject();
    BeginObject(descriptor);
    QByteArray text = "<< /Type /FontDescriptor /FontName /" + font.Name + " /Flags 4 /FontBBox [";
    for (const int v : {subset.BoxLeft(), subset.BoxBottom(), subset.BoxRight(), subset.BoxTop()}) {
        AppendInteger(text, v);
        text.append(' ');
    }
    text.append("] /ItalicAngle 0 /Ascent ");
    AppendInteger(text, subset.Ascent());
    text.append(" /Descent ");
    AppendInteger(text, subset.Descent());
    text.append(" /CapHeight ");
    AppendInteger(text, subset.Ascent());
    text.append(" /StemV 80 /FontFile2 ");
    AppendInteger(text, fontFile);
    Write(text + " 0 R >>\nendobj\n");

    const int cidFont = NewObject();
    BeginObject(cidFont);
    // Identity-H reads two bytes as one CID and the identity map takes the CID as the glyph
    // number, so the page holds glyph numbers and the subset file must keep the numbering.
    text = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + font.Name +
           " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
    AppendInteger(text, descriptor);
    text.append(" 0 R /W [");
    text.append(subset.WidthsArray());
    Write(text + "] /CIDToGIDMap /Identity >>\nendobj\n");

    // The codes in the page are glyph numbers, not characters, so readers need this map to search
    // and copy the text.
    const int toUnicode = NewObject();
    WriteStreamObject(toUnicode, QByteArray(), subset.ToUnicodeCMap(), true);

    BeginObject(font.Object);
    text = "<< /Type /Font /Subtype /Type0 /BaseFont /" + font.Name + " /Encoding /Identity-H /DescendantFonts [";
    AppendInteger(text, cidFont);
    text.append(" 0 R] /ToUnicode ");
    AppendInteger(text, toUnicode);
    Write(text + " 0 R >>\nendobj\n");
}

// Text takes the pen's colour but is filled, so that colour serves as the brush for PaintPath
// while the pen is off. Both are put back because later drawing relies on them.
void TPdfPageEngine::FillGlyphOutlines(const QPainterPath& outlines)
{
    const QPen pen = m_pen;
    const QBrush brush = m_brush;
    m_brush = QBrush(pen.color());
    m_pen = QPen(Qt::NoPen);
    AppendPath(outlines, false);
    PaintPath(true, true);
    m_pen = pen;
    m_brush = brush;
}

void TPdfPageEngine::SelectFont(int font, double size)
{
    if (font == m_written.Font && size == m_written.FontSize)
        return;
    m_written.Font = font;
    m_written.FontSize = size;
    m_page.append("/F");
    AppendInteger(m_page, font);
    m_page.append(' ');
    AppendNumber(m_page, size);
    m_page.append("Tf\n");
}

// Sets the text matrix at a glyph's origin (slanted for a synthesized italic) and opens the
// array of glyphs shown from there.
TPdfPageEngine::TTextLine TPdfPageEngine::StartTextLine(double x, double y, double slant)
{
    double dx = x;
    double dy = y;
    m_matrix.map(x, y, &dx, &dy);
    // Glyphs have y upwards and the painter has y downwards, hence the minus signs. A glyph point
    // (u, v) lies at (x + u + slant * v, y - v) before m_matrix, and c and d are what v
    // contributes after it.
    const double a = m_matrix.m11();
    const double b = m_matrix.m12();
    const double c = slant * m_matrix.m11() - m_matrix.m21();
    const double d = slant * m_matrix.m12() - m_matrix.m22();
    // The four factors seldom change between lines, so their text is kept and copied; a length of
    // 0 means that none is kept yet.
    if (m_textMatrixLength == 0 || a != m_textMatrix[0] || b != m_textMatrix[1] || c != m_textMatrix[2] ||
        d != m_textMatrix[3]) {
        TStreamBuffer text;
        for (const double v : {a, b, c, d})
            AppendNumber(text, v, 5);
        m_textMatrixLength = std::min(text.size(), qsizetype(sizeof m_textMatrixText));
        std::memcpy(m_textMatrixText, text.constData(), std::size_t(m_textMatrixLength));
        m_textMatrix[0] = a;
        m_textMatrix[1] = b;
        m_textMatrix[2] = c;
        m_textMatrix[3] = d;
    }
    m_page.append(m_textMatrixText, m_textMatrixLength);
    AppendNumber(m_page, dx);
    AppendNumber(m_page, dy);
    m_page.append("Tm\n[<");
    return {x, y, 0};
}

// Shows the glyphs at the positions the layout gave them: where the font's own advance puts the
// reader's pen elsewhere, an adjustment in thousandths of the size moves it; a new baseline starts
// a new line.
void TPdfPageEngine::WriteGlyphs(TFont& font, const std::uint32_t* glyphs, const QFixedPoint* positions,
                                 qsizetype count, double size, double slant)
{
    // Needs at least one glyph, since the first position opens the line.
    const double perUnit = size / 1000.0;
    TTextLine line = StartTextLine(positions[0].x.toReal(), positions[0].y.toReal(), slant);
    for (qsizetype i = 0; i < count; ++i) {
        const double x = positions[i].x.toReal();
        const double y = positions[i].y.toReal();
        if (std::abs(y - line.BaseY) > 0.01) {
            m_page.append(">] TJ\n");
            line = StartTextLine(x, y, slant);
        }
        // TJ subtracts its numbers from the pen. At size 10 a unit is 0.01: with the pen at 5.00
        // and the glyph due at 5.12 the number is -12, which brings the pen to 5.12. What rounding
        // leaves over stays in Pen, so errors do not add up along the line.
        const long long adjust = RoundedInteger((line.Pen - (x - line.BaseX)) / perUnit);
        if (adjust != 0) {
            m_page.append('>');
            AppendInteger(m_page, adjust);
            m_page.append('<');
            line.Pen -= double(adjust) * perUnit;
        }
        const std::uint32_t glyph = glyphs[i];
        font.Subset->AddGlyph(glyph);
        AppendHexGlyph(m_page, glyph);
        line.Pen += font.Subset->Width(glyph) * perUnit;
    }
    m_page.append(">] TJ\n");
}

void TPdfPageEngine::drawTextItem(const QPointF& p, const QTextItem& item)
{
    const auto& ti = static_cast<const QTextItemInt&>(item);
    QFontEngine* engine = ti.fontEngine;
    if (!engine || ti.glyphs.numGlyphs == 0)
        return;
    QVarLengthArray<QFixedPoint> positions;
    QVarLengthArray<glyph_t> glyphs;
    // Only the item's origin is applied here; StartTextLine applies m_matrix, and doing it here
    // too would transform the text twice.
    engine->getGlyphPositions(ti.glyphs, QTransform::fromTranslate(p.x(), p.y()), ti.flags, glyphs, positions);
    if (glyphs.isEmpty())
        return;
    const int fontIndex = FontFor(engine);
    if (fontIndex < 0) {
        BeginDrawing();
        QPainterPath outlines;
        engine->addGlyphsToPath(glyphs.data(), positions.data(), int(glyphs.size()), &outlines, ti.flags);
        FillGlyphOutlines(outlines);
        return;
    }
    BeginText();
    // Text is filled, so the pen's opacity goes in as the fill opacity.
    SetAlpha(1.0, m_pen.color().alphaF());
    SetFillColor(m_pen.color());
    const double size = engine->fontDef.pixelSize;
    SelectFont(fontIndex, size);
    const double slant = (engine->synthesized() & QFontEngine::SynthesizedItalic) ? 0.2 : 0.0;
    WriteGlyphs(m_fonts[std::size_t(fontIndex)], glyphs.data(), positions.data(), glyphs.size(), size, slant);
}
