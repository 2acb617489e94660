#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One TrueType font as a PDF file embeds it: the glyphs drawn with it keep their numbers, so a
// page can name a glyph by the number the text layout chose. At the end of the document the font
// is written as a subset that holds only those glyphs (and the glyphs they are built from), with
// the widths a reader positions text by and the characters each glyph stands for, so text can be
// searched and copied.
class TPdfFontSubset
{
public:
    using TTableReader = std::function<QByteArray(std::uint32_t tag)>;

    // Null when the font has no TrueType outlines (such text is drawn as outlines instead).
    static std::unique_ptr<TPdfFontSubset> FromTables(const TTableReader& table);

    void AddGlyph(std::uint32_t glyph)
    {
        if (glyph < m_used.size())
            m_used[glyph] = 1;
    }
    std::uint32_t GlyphCount() const { return std::uint32_t(m_used.size()); }
    // The advance of a glyph in thousandths of the font size, as the widths array tells a reader.
    int Width(std::uint32_t glyph) const { return glyph < m_widths.size() ? m_widths[glyph] : m_widths.back(); }

    // The font file with only the used glyphs.
    QByteArray SubsetFile() const;
    // The contents of the descendant font's /W array.
    QByteArray WidthsArray() const;
    // Each glyph stands for the lowest character of the basic plane drawn with it; a tab or a
    // no-break space the font lacks is drawn as its space.
    QByteArray ToUnicodeCMap() const;

    int UnitsPerEm() const { return m_unitsPerEm; }
    // Font box, ascent and descent in thousandths of an em.
    int BoxLeft() const { return Scaled(m_box[0]); }
    int BoxBottom() const { return Scaled(m_box[1]); }
    int BoxRight() const { return Scaled(m_box[2]); }
    int BoxTop() const { return Scaled(m_box[3]); }
    int Ascent() const { return Scaled(m_ascent); }
    int Descent() const { return Scaled(m_descent); }

private:
    TPdfFontSubset() = default;
    int Scaled(int units) const { return int(units * 1000L / (m_unitsPerEm > 0 ? m_unitsPerEm : 1000)); }
    std::vector<std::uint8_t> UsedWithComponents() const;
    std::vector<std::uint32_t> LowestCharacters() const;

    QByteArray m_head, m_hhea, m_hmtx, m_maxp, m_loca, m_glyf, m_cvt, m_fpgm, m_prep, m_cmap;
    int m_unitsPerEm = 1000;
    bool m_longLoca = false;
    int m_horMetrics = 0;
    int m_box[4] = {0, 0, 0, 0};
    int m_ascent = 0;
    int m_descent = 0;
    std::vector<std::uint8_t> m_used;
    std::vector<int> m_widths;
};
