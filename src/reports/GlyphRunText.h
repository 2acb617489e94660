#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

class QPainter;

// Draws the texts printed pages are mostly made of - amounts, their separators and signs - as
// runs of glyphs taken from a table per font instead of shaping each text anew. A font's table
// holds the characters it maps one to one to glyphs of its own, with their advances, as the
// font's shaping gives them, and the pairs of those characters that shaping moves apart or
// together (kerning); it is made once per font and device resolution by shaping every pair.
// A text with any other character, or with such a pair, is left to the painter's own text
// drawing, so both ways put the same glyphs at the same places.
class TGlyphRunText
{
public:
    TGlyphRunText();
    ~TGlyphRunText();
    TGlyphRunText(const TGlyphRunText&) = delete;
    TGlyphRunText& operator=(const TGlyphRunText&) = delete;

    // The width of the text in the painter's font as the painter's text drawing measures it
    // (QFontMetricsF), or false when the text is not drawn as a glyph run.
    bool Width(const QPainter& painter, const QString& text, double& width);
    // Draws the text with its left end at x on the baseline, as QPainter::drawText would; false
    // (and nothing drawn) when the text is not one the table can draw.
    bool Draw(QPainter& painter, double x, double baseline, const QString& text);
    // Draws the text so that the given share of its width (0 left, 0.5 centre, 1 right) lies
    // left of x, measured as Width measures it; false (and nothing drawn) as Draw.
    bool DrawAligned(QPainter& painter, double x, double share, double baseline, const QString& text);

    // The characters a table may hold.
    static const QString& Alphabet();

private:
    static constexpr std::size_t kCharacters = 24;
    struct TFontGlyphs
    {
        // A copy of the painter's font: fonts are never changed in place, so a font that is a
        // copy of it is the same font.
        QFont Font;
        int Dpi = 0;
        QRawFont Raw;
        // Per character of the alphabet: its glyph (0 when the table does not hold it) and
        // advance in 1/64 device units.
        std::array<quint32, kCharacters> Glyphs{};
        std::array<int, kCharacters> Advances{};
        // Pairs (first * kCharacters + second) that shaping does not simply put side by side.
        std::bitset<kCharacters * kCharacters> Kerned;
        QGlyphRun Run;
    };

    TFontGlyphs& For(const QPainter& painter);
    static void Build(TFontGlyphs& entry, const QPainter& painter);
    // The advance of the whole text in 1/64 units, or false when the table cannot draw it.
    static bool Advance(const TFontGlyphs& entry, const QString& text, int& advance);

    std::vector<TFontGlyphs> m_fonts;
    std::vector<quint32> m_glyphs;
    std::vector<QPointF> m_positions;
};
