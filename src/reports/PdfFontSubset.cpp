/*
 * Cuts a TrueType font down to the glyphs in use and builds the PDF data that goes with it.
 * FromTables fetches the tables through a callback and returns null when a required one is missing
 * or too short; the marks in m_used then decide what the outputs hold. SubsetFile builds the
 * reduced font file, WidthsArray the advance widths and ToUnicodeCMap the way back from glyphs to
 * characters. Glyph numbers stay the same throughout, so the three outputs agree with each other.
 */
#include "reports/PdfFontSubset.h"

#include <algorithm>
#include <array>

namespace {

// Packs four characters with the first in the highest byte, so "head" becomes 0x68656164 and tags
// compare in alphabetical order. The array length of 5 counts the closing zero.
constexpr std::uint32_t Tag(const char (&name)[5])
{
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

// Font data is big-endian. A read outside the table gives 0, so a truncated table reads as zeros
// instead of running past its end.
std::uint32_t U16(const QByteArray& data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        return 0;
    const auto* p = reinterpret_cast<const std::uint8_t*>(data.constData()) + at;
    return std::uint32_t(p[0]) << 8 | p[1];
}

int S16(const QByteArray& data, qsizetype at)
{
    // The step through 16 bits restores the sign: 0xFFFE becomes -2.
    return int(std::int16_t(std::uint16_t(U16(data, at))));
}

std::uint32_t U32(const QByteArray& data, qsizetype at)
{
    return U16(data, at) << 16 | U16(data, at + 2);
}

void Put16(QByteArray& out, std::uint32_t value)
{
    out.append(char(value >> 8 & 0xFF)).append(char(value & 0xFF));
}

void Put32(QByteArray& out, std::uint32_t value)
{
    Put16(out, value >> 16);
    Put16(out, value & 0xFFFF);
}

// Does no bounds check, so the two bytes must exist already. The offsets patched in head, hhea and
// maxp lie within the minimum sizes FromTables demands.
void Set16(QByteArray& out, qsizetype at, std::uint32_t value)
{
    out[at] = char(value >> 8 & 0xFF);
    out[at + 1] = char(value & 0xFF);
}

// Adds big-endian 32-bit words and lets the sum wrap. Missing bytes at the end count as zeros, so
// a table has the same sum with and without its padding: 00 01 02 counts as 0x00010200.
std::uint32_t CheckSum(const QByteArray& data)
{
    std::uint32_t sum = 0;
    for (qsizetype at = 0; at < data.size(); at += 4) {
        std::uint32_t word = 0;
        for (int i = 0; i < 4; ++i)
            word = word << 8 | (at + i < data.size() ? std::uint8_t(data[at + i]) : 0);
        sum += word;
    }
    return sum;
}

// Writes the low 16 bits as four digits: 0x41 becomes 0041.
void AppendHex4(QByteArray& out, std::uint32_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        out.append(digits[value >> shift & 0xF]);
}

} // namespace

std::unique_ptr<TPdfFontSubset> TPdfFontSubset::FromTables(const TTableReader& table)
{
    std::unique_ptr<TPdfFontSubset> font(new TPdfFontSubset);
    font->m_head = table(Tag("head"));
    font->m_hhea = table(Tag("hhea"));
    font->m_hmtx = table(Tag("hmtx"));
    font->m_maxp = table(Tag("maxp"));
    font->m_loca = table(Tag("loca"));
    font->m_glyf = table(Tag("glyf"));
    // These sizes cover the fixed offsets read below and patched by SubsetFile, up to byte 51 in
    // head, 35 in hhea and 5 in maxp.
    if (font->m_head.size() < 54 || font->m_hhea.size() < 36 || font->m_maxp.size() < 6 || font->m_loca.isEmpty() ||
        font->m_glyf.isEmpty() || font->m_hmtx.size() < 4)
        return nullptr;
    // Optional tables: an empty one does not stop the font from loading. SubsetFile leaves out the
    // first three when empty, and cmap serves only the search for characters.
    font->m_cvt = table(Tag("cvt "));
    font->m_fpgm = table(Tag("fpgm"));
    font->m_prep = table(Tag("prep"));
    font->m_cmap = table(Tag("cmap"));
    font->m_unitsPerEm = int(U16(font->m_head, 18));
    // Zero here means that loca holds 16-bit offsets counted in units of two bytes; otherwise they
    // are 32-bit byte offsets.
    font->m_longLoca = S16(font->m_head, 50) != 0;
    for (int i = 0; i < 4; ++i)
        font->m_box[i] = S16(font->m_head, 36 + 2 * i);
    font->m_ascent = S16(font->m_hhea, 4);
    font->m_descent = S16(font->m_hhea, 6);
    const int glyphs = int(U16(font->m_maxp, 4));
    // Limited to the entries hmtx really holds and to at least 1, so that the index m_horMetrics -
    // 1 is valid below.
    font->m_horMetrics = std::clamp(int(U16(font->m_hhea, 34)), 1, int(font->m_hmtx.size() / 4));
    // One entry more than there are glyphs, because a glyph ends where the next one begins.
    if (glyphs == 0 || font->m_loca.size() < (glyphs + 1) * (font->m_longLoca ? 4 : 2))
        return nullptr;
    font->m_used.assign(std::size_t(glyphs), 0);
    // Glyph 0 is the shape for missing characters and belongs in every font file.
    font->m_used[0] = 1;
    font->m_widths.resize(std::size_t(glyphs));
    for (int g = 0; g < glyphs; ++g) {
        // Glyphs beyond the last full entry share its advance.
        const int advance = int(U16(font->m_hmtx, 4 * std::min(g, font->m_horMetrics - 1)));
        // Scales to 1000 units per em and rounds to the nearest: 1366 of 2048 gives (1366000 +
        // 1024) / 2048 = 667, where plain division would give 666.
        font->m_widths[std::size_t(g)] = int((advance * 1000L + font->m_unitsPerEm / 2) / font->m_unitsPerEm);
    }
    return font;
}

// The used glyphs and every glyph a used composite glyph is assembled from.
std::vector<std::uint8_t> TPdfFontSubset::UsedWithComponents() const
{
    // Works on a copy: components are needed in the font file, but the widths and the character
    // map go by m_used and list only the glyphs marked there.
    std::vector<std::uint8_t> used = m_used;
    const auto glyphRange = [this](std::uint32_t g) {
        const qsizetype begin = m_longLoca ? U32(m_loca, 4 * g) : 2 * qsizetype(U16(m_loca, 2 * g));
        const qsizetype end = m_longLoca ? U32(m_loca, 4 * (g + 1)) : 2 * qsizetype(U16(m_loca, 2 * (g + 1)));
        return std::pair<qsizetype, qsizetype>(begin, std::min<qsizetype>(end, m_glyf.size()));
    };
    std::vector<std::uint32_t> pending;
    for (std::uint32_t g = 0; g < used.size(); ++g) {
        if (used[g])
            pending.push_back(g);
    }
    // A glyph is marked before it is queued, so it enters the list once at most, and composites
    // that refer to each other cannot loop forever.
    while (!pending.empty()) {
        const std::uint32_t g = pending.back();
        pending.pop_back();
        const auto [begin, end] = glyphRange(g);
        // The glyph header takes 10 bytes, and a negative contour count marks a composite. Empty
        // and simple glyphs have no components to follow.
        if (end - begin < 10 || S16(m_glyf, begin) >= 0)
            continue;
        qsizetype at = begin + 10;
        for (;;) {
            if (at + 4 > end)
                break;
            const std::uint32_t flags = U16(m_glyf, at);
            const std::uint32_t component = U16(m_glyf, at + 2);
            if (component < used.size() && !used[component]) {
                used[component] = 1;
                pending.push_back(component);
            }
            // Flags and glyph number take 4 bytes, the arguments 4 as words or 2 as bytes, and a
            // scale adds 2, 4 or 8. Flags 0x0029 mean word arguments, one scale and another
            // component to come, so the step is 4 + 4 + 2 = 10.
            at += 4 + ((flags & 0x0001) ? 4 : 2);
            if (flags & 0x0008)
                at += 2;
            else if (flags & 0x0040)
                at += 4;
            else if (flags & 0x0080)
                at += 8;
            if (!(flags & 0x0020))
                break;
        }
    }
    return used;
}

QByteArray TPdfFontSubset::SubsetFile() const
{
    const std::vector<std::uint8_t> used = UsedWithComponents();
    // One past the highest used glyph: with 0, 3 and 7 in use, count is 8 and five of the glyphs
    // stay empty.
    std::uint32_t count = 1;
    for (std::uint32_t g = 0; g < used.size(); ++g) {
        if (used[g])
            count = g + 1;
    }
    // Glyphs keep their numbers: unused ones stay as empty outlines, and those after the last used
    // one are left out.
    QByteArray glyf;
    QByteArray loca;
    for (std::uint32_t g = 0; g < count; ++g) {
        // Written before the glyph is looked at, so an unused one begins where the next begins,
        // which means an empty outline.
        Put32(loca, std::uint32_t(glyf.size()));
        if (!used[g])
            continue;
        const qsizetype begin = m_longLoca ? U32(m_loca, 4 * g) : 2 * qsizetype(U16(m_loca, 2 * g));
        const qsizetype end = m_longLoca ? U32(m_loca, 4 * (g + 1)) : 2 * qsizetype(U16(m_loca, 2 * (g + 1)));
        // A range that is empty or reaches past the table also becomes an empty outline.
        if (end > begin && end <= m_glyf.size())
            glyf.append(m_glyf.constData() + begin, end - begin);
        while (glyf.size() % 4)
            glyf.append('\0');
    }
    // The closing entry gives the last glyph its end.
    Put32(loca, std::uint32_t(glyf.size()));

    // The first horMetrics entries hold an advance and a side bearing in 4 bytes; the rest hold a
    // bearing alone in 2.
    const int horMetrics = std::min<int>(m_horMetrics, int(count));
    QByteArray hmtx;
    for (std::uint32_t g = 0; g < count; ++g) {
        const bool full = int(g) < horMetrics;
        // The place of glyph g in the source table. With m_horMetrics at 3, glyph 5 has its
        // bearing at 4 * 3 + 2 * 2 = 16.
        const qsizetype at = int(g) < m_horMetrics ? 4 * qsizetype(g) : 4 * qsizetype(m_horMetrics) + 2 * (g - m_horMetrics);
        if (!used[g]) {
            // Unused glyphs get zeros of the same size, so that later entries keep their
            // positions.
            hmtx.append(full ? 4 : 2, '\0');
            continue;
        }
        if (full)
            Put16(hmtx, U16(m_hmtx, int(g) < m_horMetrics ? at : 4 * (m_horMetrics - 1)));
        Put16(hmtx, int(g) < m_horMetrics ? U16(m_hmtx, at + 2) : U16(m_hmtx, at));
    }
    QByteArray head = m_head;
    // The file's checksum field must be zero while the sums are taken; its value is filled in
    // last.
    Set16(head, 8, 0);
    Set16(head, 10, 0);
    // The new loca has 32-bit offsets whatever the source used, so head must say so.
    Set16(head, 50, 1);
    QByteArray hhea = m_hhea;
    Set16(hhea, 34, std::uint32_t(horMetrics));
    QByteArray maxp = m_maxp;
    // Must agree with loca, which holds count + 1 entries.
    Set16(maxp, 4, count);

    // Holds pointers only, so the arrays they point to must stay unchanged until the file is put
    // together.
    std::vector<std::pair<std::uint32_t, const QByteArray*>> tables = {
        {Tag("glyf"), &glyf}, {Tag("head"), &head}, {Tag("hhea"), &hhea},
        {Tag("hmtx"), &hmtx}, {Tag("loca"), &loca}, {Tag("maxp"), &maxp}};
    if (!m_cvt.isEmpty())
        tables.emplace_back(Tag("cvt "), &m_cvt);
    if (!m_fpgm.isEmpty())
        tables.emplace_back(Tag("fpgm"), &m_fpgm);
    if (!m_prep.isEmpty())
        tables.emplace_back(Tag("prep"), &m_prep);
    // The table directory has to be in ascending tag order, since readers may search it by
    // halving.
    std::sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    QByteArray file;
    const auto tableCount = std::uint32_t(tables.size());
    std::uint32_t power = 1, log2 = 0;
    // Finds the largest power of two not above the table count, for the directory's search fields.
    // Nine tables give power 8 and log2 3, so the fields are 128, 3 and 144 - 128 = 16.
    while (power * 2 <= tableCount) {
        power *= 2;
        ++log2;
    }
    Put32(file, 0x00010000);
    Put16(file, tableCount);
    Put16(file, power * 16);
    Put16(file, log2);
    Put16(file, tableCount * 16 - power * 16);
    // The data begins after the 12-byte header and 16 bytes per table.
    std::uint32_t offset = 12 + 16 * tableCount;
    qsizetype headOffset = 0;
    for (const auto& [tag, data] : tables) {
        if (tag == Tag("head"))
            headOffset = offset;
        Put32(file, tag);
        Put32(file, CheckSum(*data));
        Put32(file, offset);
        Put32(file, std::uint32_t(data->size()));
        // The directory keeps the true length, but the next table starts at a multiple of four: 54
        // bytes of head take up 56. The loop below must pad in the same way, or the offsets would
        // be wrong.
        offset += std::uint32_t((data->size() + 3) & ~qsizetype(3));
    }
    for (const auto& entry : tables) {
        file.append(*entry.second);
        while (file.size() % 4)
            file.append('\0');
    }
    // Taken over the whole file with the field still zero. Once the difference is stored in head,
    // the sum of the file equals the constant.
    const std::uint32_t adjustment = 0xB1B0AFBA - CheckSum(file);
    for (int i = 0; i < 4; ++i)
        file[headOffset + 8 + i] = char(adjustment >> (24 - 8 * i) & 0xFF);
    return file;
}

QByteArray TPdfFontSubset::WidthsArray() const
{
    QByteArray out;
    std::uint32_t g = 0;
    while (g < m_used.size()) {
        if (!m_used[g]) {
            ++g;
            continue;
        }
        // Groups neighbouring used glyphs under the number of the first: glyphs 3 and 4 with
        // widths 500 and 600 give "3 [500 600 ] ".
        out.append(QByteArray::number(g)).append(" [");
        for (; g < m_used.size() && m_used[g]; ++g)
            out.append(QByteArray::number(m_widths[g])).append(' ');
        out.append("] ");
    }
    return out;
}

// For each used glyph the lowest character of the basic plane the font draws with it, or 0.
std::vector<std::uint32_t> TPdfFontSubset::LowestCharacters() const
{
    // One above the basic plane, so that the first character found is smaller and replaces it.
    constexpr std::uint32_t kNone = 0x10000;
    std::vector<std::uint32_t> characters(m_used.size(), kNone);
    std::uint32_t space = kNone;
    bool hasTab = false;
    bool hasNbsp = false;
    const auto take = [&](std::uint32_t character, std::uint32_t glyph) {
        // Glyph 0 means the font lacks the character, so it counts neither as a mapping nor as an
        // own tab or no-break space.
        if (glyph == 0)
            return;
        if (character == 0x20)
            space = glyph;
        hasTab = hasTab || character == 0x09;
        hasNbsp = hasNbsp || character == 0xA0;
        if (glyph < characters.size() && m_used[glyph] && character < characters[glyph])
            characters[glyph] = character;
    };
    // The Unicode subtable a font engine reads: full-range format 12 before format 4.
    qsizetype format4 = -1, format12 = -1;
    const std::uint32_t subtables = U16(m_cmap, 2);
    for (std::uint32_t i = 0; i < subtables; ++i) {
        const std::uint32_t platform = U16(m_cmap, 4 + 8 * i);
        const std::uint32_t encoding = U16(m_cmap, 6 + 8 * i);
        const qsizetype at = U32(m_cmap, 8 + 8 * i);
        const std::uint32_t format = U16(m_cmap, at);
        // The first matching subtable of each format is kept.
        if (format == 4 && (platform == 0 || (platform == 3 && encoding == 1)) && format4 < 0)
            format4 = at;
        else if (format == 12 && (platform == 0 || (platform == 3 && encoding == 10)) && format12 < 0)
            format12 = at;
    }
    if (format12 >= 0) {
        const std::uint32_t groups = U32(m_cmap, format12 + 12);
        for (std::uint32_t i = 0; i < groups; ++i) {
            const qsizetype at = format12 + 16 + 12 * qsizetype(i);
            const std::uint32_t first = U32(m_cmap, at);
            // Cut off at the basic plane, so that characters fit four hex digits; a group lying
            // wholly above it yields nothing.
            const std::uint32_t last = std::min<std::uint32_t>(U32(m_cmap, at + 4), 0xFFFF);
            const std::uint32_t glyph = U32(m_cmap, at + 8);
            for (std::uint32_t c = first; c <= last; ++c)
                take(c, glyph + (c - first));
        }
    } else if (format4 >= 0) {
        const std::uint32_t segments = U16(m_cmap, format4 + 6) / 2;
        const qsizetype ends = format4 + 14;
        // The extra 2 skips a reserved word between the end codes and the start codes.
        const qsizetype starts = ends + 2 * segments + 2;
        const qsizetype deltas = starts + 2 * segments;
        const qsizetype ranges = deltas + 2 * segments;
        for (std::uint32_t s = 0; s < segments; ++s) {
            const std::uint32_t end = U16(m_cmap, ends + 2 * s);
            const std::uint32_t start = U16(m_cmap, starts + 2 * s);
            const std::uint32_t delta = U16(m_cmap, deltas + 2 * s);
            const std::uint32_t range = U16(m_cmap, ranges + 2 * s);
            // Leaves out 0xFFFF, which the closing segment of the table uses as its end mark.
            for (std::uint32_t c = start; c <= end && c < 0xFFFF; ++c) {
                std::uint32_t glyph = 0;
                if (range == 0) {
                    // The sum wraps at 16 bits, which allows negative shifts: 0x41 + 0xFFE2 =
                    // 0x10023 gives glyph 0x23.
                    glyph = (c + delta) & 0xFFFF;
                } else {
                    // The range is a byte distance counted from its own place in the ranges array,
                    // hence the repeated position in the sum. A zero found there means no glyph,
                    // and the shift must not be added to it.
                    glyph = U16(m_cmap, ranges + 2 * s + range + 2 * (c - start));
                    if (glyph != 0)
                        glyph = (glyph + delta) & 0xFFFF;
                }
                take(c, glyph);
            }
        }
    }
    if (space != kNone && !hasTab)
        take(0x09, space);
    if (space != kNone && !hasNbsp)
        take(0xA0, space);
    for (std::uint32_t& c : characters) {
        // The marker would not fit four hex digits, so glyphs without a character get 0.
        if (c == kNone)
            c = 0;
    }
    return characters;
}

QByteArray TPdfFontSubset::ToUnicodeCMap() const
{
    const std::vector<std::uint32_t> characters = LowestCharacters();
    QByteArray entries;
    int inBlock = 0;
    QByteArray out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // The count stands before the entries in the output, so they are collected first. The check
    // for zero keeps the last call from writing an empty block.
    const auto flush = [&]() {
        if (inBlock == 0)
            return;
        out.append(QByteArray::number(inBlock)).append(" beginbfchar\n").append(entries).append("endbfchar\n");
        entries.clear();
        inBlock = 0;
    };
    for (std::uint32_t g = 0; g < characters.size(); ++g) {
        if (!m_used[g])
            continue;
        entries.append('<');
        AppendHex4(entries, g);
        entries.append("> <");
        AppendHex4(entries, characters[g]);
        entries.append(">\n");
        // A block may hold at most 100 entries; 250 used glyphs give blocks of 100, 100 and 50.
        if (++inBlock == 100)
            flush();
    }
    flush();
    out.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    return out;
}
