#include "reports/GlyphRunText.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace {

// Fonts whose tables are kept; past them the oldest is dropped.
constexpr std::size_t kGlyphRunFonts = 8;
// Device units in the 1/64 steps Qt's text layout counts in.
constexpr double kGlyphRunUnit = 64;

// Where Qt's text layout puts a position given as a real number: it counts 1/64 device units
// and drops the rest.
int GlyphRunFixed(double value)
{
    return int(value * kGlyphRunUnit);
}

// The glyphs of the text as the font's shaping lays it out in one line, in order, with their
// positions; false when the line took glyphs of another font.
bool GlyphRunShaped(const QString& text, const QFont& font, QPaintDevice* device, const QRawFont& raw,
                    QList<quint32>& glyphs, QList<QPointF>& positions)
{
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    glyphs.clear();
    positions.clear();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        if (run.rawFont() != raw)
            return false;
        glyphs += run.glyphIndexes();
        positions += run.positions();
    }
    return true;
}

} // namespace

TGlyphRunText::TGlyphRunText() = default;
TGlyphRunText::~TGlyphRunText() = default;

const QString& TGlyphRunText::Alphabet()
{
    // Digits, blanks and the signs amounts are written with.
    static const QString alphabet = QStringLiteral("0123456789 -+.,()%") + QChar(0x00A0) + QChar(0x2009) +
                                    QChar(0x202F) + QChar(0x2212);
    return alphabet;
}

namespace {

// The character's place in the alphabet, or -1.
int GlyphRunSlot(QChar c)
{
    static const auto ascii = [] {
        std::array<qint8, 128> places;
        places.fill(-1);
        const QString& alphabet = TGlyphRunText::Alphabet();
        for (qsizetype i = 0; i < alphabet.size(); ++i) {
            if (alphabet[i].unicode() < 128)
                places[alphabet[i].unicode()] = qint8(i);
        }
        return places;
    }();
    const char16_t u = c.unicode();
    if (u < 128)
        return ascii[u];
    const qsizetype at = TGlyphRunText::Alphabet().indexOf(c);
    return int(at);
}

} // namespace

TGlyphRunText::TFontGlyphs& TGlyphRunText::For(const QPainter& painter)
{
    const QFont& font = painter.font();
    const int dpi = painter.device()->logicalDpiY();
    // The painter makes a new font object each time it is given a font, so fonts are compared
    // by value once the last one used is not the painter's.
    if (!m_fonts.empty() && m_fonts.back().Dpi == dpi && m_fonts.back().Font.isCopyOf(font))
        return m_fonts.back();
    auto entry = std::find_if(m_fonts.begin(), m_fonts.end(),
                              [&](const TFontGlyphs& glyphs) { return glyphs.Dpi == dpi && glyphs.Font == font; });
    if (entry != m_fonts.end()) {
        entry->Font = font;
        std::rotate(entry, std::next(entry), m_fonts.end());
        return m_fonts.back();
    }
    if (m_fonts.size() >= kGlyphRunFonts)
        m_fonts.erase(m_fonts.begin());
    m_fonts.emplace_back();
    TFontGlyphs& made = m_fonts.back();
    made.Font = font;
    made.Dpi = dpi;
    Build(made, painter);
    return made;
}

void TGlyphRunText::Build(TFontGlyphs& entry, const QPainter& painter)
{
    const QFont& font = painter.font();
    QPaintDevice* device = painter.device();
    entry.Raw = QRawFont::fromFont(font);
    if (!entry.Raw.isValid())
        return;
    entry.Run.setRawFont(entry.Raw);
    const QString& alphabet = Alphabet();
    // A glyph run keeps no characters: what reads it back takes the first printable character
    // the font maps to each glyph. A character that shares its glyph with an earlier one (the
    // no-break space drawn with the space's glyph) is left to the painter.
    QString earlier;
    for (char16_t u = 0x20; u <= 0x2212; ++u) {
        if (!QChar::isSurrogate(u))
            earlier += QChar(u);
    }
    const QList<quint32> earlierGlyphs = entry.Raw.glyphIndexesForString(earlier);
    const QFontMetricsF metrics(font, device);
    QString held;
    for (qsizetype i = 0; i < alphabet.size(); ++i) {
        const QChar c = alphabet[i];
        const quint32 glyph = earlierGlyphs.value(earlier.indexOf(c));
        const qsizetype first = earlierGlyphs.indexOf(glyph);
        if (glyph == 0 || earlier[first] != c)
            continue;
        entry.Glyphs[std::size_t(i)] = glyph;
        entry.Advances[std::size_t(i)] = GlyphRunFixed(metrics.horizontalAdvance(QString(c)));
        held += c;
    }
    // Every pair of held characters side by side, shaped once: a pair whose second glyph does
    // not stand one advance after the first is kerned.
    QString pairs;
    for (const QChar a : std::as_const(held)) {
        for (const QChar b : std::as_const(held))
            pairs += QString(a) + b;
    }
    QList<quint32> glyphs;
    QList<QPointF> positions;
    bool simple = GlyphRunShaped(pairs, font, device, entry.Raw, glyphs, positions) && glyphs.size() == pairs.size();
    for (qsizetype i = 0; simple && i < pairs.size(); ++i) {
        const auto slot = std::size_t(GlyphRunSlot(pairs[i]));
        simple = glyphs[i] == entry.Glyphs[slot] && positions[i].y() == positions[0].y();
        if (simple && i + 1 < pairs.size() &&
            GlyphRunFixed(positions[i + 1].x()) - GlyphRunFixed(positions[i].x()) != entry.Advances[slot])
            entry.Kerned.set(slot * kCharacters + std::size_t(GlyphRunSlot(pairs[i + 1])));
    }
    // Glyphs replaced or moved other than by pairs: the font is left to the painter.
    if (!simple || (!positions.isEmpty() && positions[0].x() != 0))
        entry.Glyphs.fill(0);
}

bool TGlyphRunText::Advance(const TFontGlyphs& entry, const QString& text, int& advance)
{
    if (text.isEmpty())
        return false;
    advance = 0;
    int previous = -1;
    for (const QChar c : text) {
        const int slot = GlyphRunSlot(c);
        if (slot < 0 || entry.Glyphs[std::size_t(slot)] == 0)
            return false;
        if (previous >= 0 && entry.Kerned.test(std::size_t(previous) * kCharacters + std::size_t(slot)))
            return false;
        advance += entry.Advances[std::size_t(slot)];
        previous = slot;
    }
    return true;
}

bool TGlyphRunText::Width(const QPainter& painter, const QString& text, double& width)
{
    int advance = 0;
    if (painter.layoutDirection() == Qt::RightToLeft || !Advance(For(painter), text, advance))
        return false;
    width = advance / kGlyphRunUnit;
    return true;
}

bool TGlyphRunText::Draw(QPainter& painter, double x, double baseline, const QString& text)
{
    return DrawAligned(painter, x, 0, baseline, text);
}

bool TGlyphRunText::DrawAligned(QPainter& painter, double x, double share, double baseline, const QString& text)
{
    if (painter.layoutDirection() == Qt::RightToLeft)
        return false;
    TFontGlyphs& entry = For(painter);
    int advance = 0;
    if (!Advance(entry, text, advance))
        return false;
    if (share != 0)
        x -= advance / kGlyphRunUnit * share;
    const auto count = std::size_t(text.size());
    m_glyphs.resize(count);
    m_positions.resize(count);
    // Each glyph where the painter's layout puts it: the start in its 1/64 steps, then the
    // advances before it.
    int position = GlyphRunFixed(x);
    for (std::size_t i = 0; i < count; ++i) {
        const auto slot = std::size_t(GlyphRunSlot(text[qsizetype(i)]));
        m_glyphs[i] = entry.Glyphs[slot];
        m_positions[i] = QPointF(position / kGlyphRunUnit, baseline);
        position += entry.Advances[slot];
    }
    entry.Run.setRawData(m_glyphs.data(), m_positions.data(), int(count));
    painter.drawGlyphRun(QPointF(), entry.Run);
    return true;
}
