#pragma once

#include "platform/Reflect.h"

#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>

class QPainter;

// Where a page frame draws: around the printable area, as rules between header, body and footer,
// or as boxes around header, body and footer.
enum TBorderOnReport : std::uint8_t {
    borAroundReport, borLinesBetweenParts, borOnHeader, borOnBody, borOnFooter
};

// A set of TBorderOnReport: bit (1 << item), so 1, 2, 4, 8, 16.
using TBorderOnReportSet = std::uint8_t;

constexpr TBorderOnReportSet BorderOnReportOf(TBorderOnReport item)
{
    return TBorderOnReportSet(1u << item);
}

// The frame of a whole report page. Besides drawing, it tells the page geometry how far its
// lines push the content inwards (insets) and the layout how much room to keep below the header
// and above the footer (extras). Device units of 300 per inch.
class TZolReportFrame : public vn::Reflectable
{
    VN_REFLECTABLE
public:
    TZolReportFrame() = default;
    TZolReportFrame(const TZolReportFrame&) = delete;
    TZolReportFrame& operator=(const TZolReportFrame&) = delete;

    bool Border3D() const { return m_border3D; }
    void SetBorder3D(bool value);
    bool RoundEdge() const { return m_roundEdge; }
    void SetRoundEdge(bool value);
    TBorderOnReportSet Borders() const { return m_borders; }
    // The whole-page items (around, rules in between) mix with none of the boxes of header, body
    // and footer.
    void SetBorders(TBorderOnReportSet value);

    // Round(1.5 point) and Round(0.5 point) in 300-dpi units.
    int Width3D() const { return m_width3D; }
    int BorderWidth() const { return m_borderWidth; }
    int Res() const { return m_res; }
    void SetResolution(int res);

    // Fired after every effective change.
    std::function<void(TZolReportFrame&)> OnChange;

    std::unique_ptr<TZolReportFrame> Clone() const;
    bool Equals(const TZolReportFrame& other) const;

    int LeftInset() const;
    int RightInset() const;
    int TopInset() const;
    int BottomInset() const;
    int TopExtra() const;
    int BottomExtra() const;

    // Draws the frame for the printable rectangle (right() and bottom() as the frame's last
    // column and row) of a page whose footer is footerHeight high and whose body starts at bodyTop.
    void Draw(QPainter& canvas, const QRect& rect, int footerHeight, int bodyTop) const;

private:
    bool Has(TBorderOnReport item) const { return (m_borders & BorderOnReportOf(item)) != 0; }
    // Width3D when Border3D is set, else 0.
    int ShadowWidth() const { return m_border3D ? m_width3D : 0; }
    void Changed();

    bool m_border3D = false;
    bool m_roundEdge = false;
    TBorderOnReportSet m_borders = 0;
    int m_width3D = 6;
    int m_borderWidth = 2;
    int m_res = 300;
};
