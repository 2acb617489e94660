#pragma once

#include <QFont>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

// The printer driver's logical fonts: a text names one of 36 fixed rows by a small code (face,
// style and point size), never a desktop font. Sizes are in units of 1/300 inch, the unit every
// page of the driver is drawn in, so a font has exactly its point size on any device.

// Style bits of a logical font.
constexpr std::int16_t kFtBold = 1;
constexpr std::int16_t kFtItalic = 2;
constexpr std::int16_t kFtUnderline = 4;

// The code that means "no font selected".
constexpr std::int16_t kFtNoFont = 0;
constexpr std::int16_t kFtCourier10 = 2100;
constexpr std::int16_t kFtCourier10Bold = 2101;
constexpr std::int16_t kFtCourier12 = 2120;
constexpr std::int16_t kFtCourier12Bold = 2121;
constexpr std::int16_t kFtNarrow12 = 2000;

// The line height of Courier 10 at 300 dpi, answered while no font is selected.
constexpr int kFtDefaultLineHeight = 42;

struct TFontObj
{
    std::int16_t Code;
    std::int16_t Style;
    QString Face;
    std::uint8_t Points;
};

// The table of logical fonts, shared by every font state.
class TFontBag
{
public:
    TFontBag();
    // The row of the code; none when the table has no such code.
    const TFontObj* Find(std::int16_t code);
    int Count() const { return int(m_rows.size()); }

private:
    std::vector<TFontObj> m_rows;
    std::size_t m_lastHit = 0;
};

// What a device is asked for when a logical font is made: the desktop face, the height in units
// (negative: the character height, as the em size), weight and style.
struct TLogFont
{
    QString FaceName;
    int Height = 0;
    int Weight = 400;
    bool Italic = false;
    bool Underline = false;
    // Fixed pitch or variable, and the family, as a printer driver is told.
    std::uint8_t PitchAndFamily = 34;
};

// The desktop face and pitch byte of a logical face.
QString WindowsFaceOf(const QString& logicalFace, std::uint8_t& pitchAndFamily);
TLogFont MakeLogFont(std::int16_t style, const QString& face, int height);
TLogFont MakeLogFontForPoints(std::int16_t style, const QString& face, int points);
// The font a painter draws a logical font with: its desktop face on this system (the maker's
// narrow printer font is Liberation Sans Narrow here) at the height in units.
QFont CreateLogicalFont(std::int16_t style, const QString& face, int points);

// The font state of one device: the selected logical font, selected into the painter, and the
// metrics of it in units.
class TFtInfo
{
public:
    TFtInfo();
    ~TFtInfo();
    TFtInfo(const TFtInfo&) = delete;
    TFtInfo& operator=(const TFtInfo&) = delete;

    // The painter fonts are selected into; must come before any selection.
    void SetDevice(QPainter* device) { m_device = device; }
    QPainter* Device() const { return m_device; }
    void SelectFont(std::int16_t code);
    void SelectDefaultFont();
    void RestoreFont();
    // The next selection is made even for an unchanged code.
    void SetReselect() { m_reselect = true; }

    int TextWidth(const QString& text) const;
    int LineHeight() const;
    int Ascent() const;
    int Descent() const;
    int ExternalLeading() const;

    std::int16_t CurrentCode() const { return m_code; }
    std::int16_t CurrentStyle() const { return m_style; }
    const QString& CurrentFace() const { return m_face; }
    std::uint8_t CurrentPoints() const { return m_points; }
    // The font the painter draws the current code with.
    const QFont& CurrentFont() const { return m_font; }

    // How many font states exist; the table lives while one does.
    static int InstanceCount();
    static TFontBag* FontBag();

private:
    void MakeCurrent(const TFontObj& row);

    std::int16_t m_code = kFtNoFont;
    std::int16_t m_style = 0;
    QString m_face;
    std::uint8_t m_points = 0;
    QPainter* m_device = nullptr;
    bool m_reselect = false;
    QFont m_font;
    std::unique_ptr<QFont> m_savedFont;
};

// A text whose drawing waits for the end of its page.
struct TDrawTextItem
{
    std::int16_t FontCode = 0;
    int X = 0;
    QString Text;
    int Y = 0;
    bool operator==(const TDrawTextItem&) const = default;
};

// The waiting texts of a page in font order, each font's texts in the order they came, so each
// font is selected once a page. An equal text at the same place in the same font is kept once.
class TDrawTextColl
{
public:
    // False when an equal item is there already (the new one is dropped).
    bool Add(TDrawTextItem item);
    int Count() const { return int(m_items.size()); }
    const TDrawTextItem& Item(int index) const { return m_items.at(std::size_t(index)); }
    void Clear() { m_items.clear(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<TDrawTextItem> m_items;
};
