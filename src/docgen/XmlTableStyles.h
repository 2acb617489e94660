#pragma once

#include "docgen/XmlStyle.h"

#include <cstdint>

// The styles of tables, table columns and table cells, page masters and the graphic style of
// pictures. None of them inherits properties from a parent; their parent names are not written.

class TXMLTableStyle : public TXMLStyle
{
public:
    TXMLTableStyle(const QString& name, const QString& parentName);
    TXMLTableStyle(const QString& name, double width, double marginLeft, bool breakBefore);

    // Millimetres.
    double Width() const { return m_width; }
    void SetWidth(double value) { m_width = value; }
    double MarginLeft() const { return m_marginLeft; }
    void SetMarginLeft(double value) { m_marginLeft = value; }
    // The table starts a new page.
    bool BreakBefore() const { return m_breakBefore; }
    void SetBreakBefore(bool value) { m_breakBefore = value; }

    void ParentChanged(TXMLStyle*, bool) override {}
    void Assign(const TXMLStyle& source) override;
    bool IsEqual(const TXMLStyle& other) const override;
    void ReadXMLElement(const vn::XmlNode& element, const QString& elementName) override;
    void WriteXML(vn::XmlNode parent, bool defaultStyle) const override;

protected:
    std::unique_ptr<TXMLStyle> NewInstance() const override;

private:
    double m_width = 0;
    double m_marginLeft = 0;
    bool m_breakBefore = false;
};

// aws_AddTo: the column takes up the width that the other columns leave.
enum TAdjustWidthState : std::uint8_t { aws_Nothing, aws_AddTo };

class TXMLColumnStyle : public TXMLStyle
{
public:
    TXMLColumnStyle(const QString& name, const QString& parentName);
    TXMLColumnStyle(const QString& name, double width, TAdjustWidthState adjustWidth);

    double Width() const { return m_width; }
    void SetWidth(double value) { m_width = value; }
    TAdjustWidthState AdjustWidth() const { return m_adjustWidth; }
    void SetAdjustWidth(TAdjustWidthState value) { m_adjustWidth = value; }

    void ParentChanged(TXMLStyle*, bool) override {}
    void Assign(const TXMLStyle& source) override;
    bool IsEqual(const TXMLStyle& other) const override;
    void ReadXMLElement(const vn::XmlNode& element, const QString& elementName) override;
    // Exception "TXMLColumnStyle.WriteXML: AdjustWidthState not implemented." for a width
    // adjustment outside the two known values.
    void WriteXML(vn::XmlNode parent, bool defaultStyle) const override;

protected:
    std::unique_ptr<TXMLStyle> NewInstance() const override;

private:
    double m_width = 0;
    TAdjustWidthState m_adjustWidth = aws_Nothing;
};

// One side of a cell: distances and widths in points; line kind 0 none, 1 solid, 2 double.
struct TXMLBorder
{
    double Padding = 0;
    std::uint8_t LineKind = 0;
    double LineWidth = 0;
    double InnerWidth = 0;
    double Distance = 0;
    double OuterWidth = 0;

    // Padding and kind, and the widths the kind uses (compared exactly).
    bool IsEqual(const TXMLBorder& other) const;
};

class TXMLCellStyle : public TXMLStyle
{
public:
    TXMLCellStyle(const QString& name, const QString& parentName);
    // All four sides take the border; AllSidesEqual set, aligned to the top.
    TXMLCellStyle(const QString& name, const TXMLBorder& border);

    // One border for all four sides (kept as the top border).
    bool AllSidesEqual() const { return m_allSidesEqual; }
    // 0 top, 1 middle, 2 bottom.
    std::uint8_t VerticalAlign() const { return m_verticalAlign; }
    void SetVerticalAlign(std::uint8_t value) { m_verticalAlign = value; }

    // While AllSidesEqual is set every side answers the common border.
    const TXMLBorder& GetTopBorder() const { return m_top; }
    const TXMLBorder& GetBottomBorder() const { return m_allSidesEqual ? m_top : m_bottom; }
    const TXMLBorder& GetLeftBorder() const { return m_allSidesEqual ? m_top : m_left; }
    const TXMLBorder& GetRightBorder() const { return m_allSidesEqual ? m_top : m_right; }
    // Store one side and work out whether all four are now equal.
    void SetTopBorder(const TXMLBorder& border);
    void SetBottomBorder(const TXMLBorder& border);
    void SetLeftBorder(const TXMLBorder& border);
    void SetRightBorder(const TXMLBorder& border);
    void SetAllBorders(const TXMLBorder& border);
    static TXMLBorder MakeBorder(std::uint8_t lineKind, double padding, double lineWidth,
                                 double innerWidth, double distance, double outerWidth);

    void ParentChanged(TXMLStyle*, bool) override {}
    void Assign(const TXMLStyle& source) override;
    bool IsEqual(const TXMLStyle& other) const override;
    void ReadXMLElement(const vn::XmlNode& element, const QString& elementName) override;
    void WriteXML(vn::XmlNode parent, bool defaultStyle) const override;

protected:
    std::unique_ptr<TXMLStyle> NewInstance() const override;

private:
    void SetSide(TXMLBorder TXMLCellStyle::*side, const TXMLBorder& border);
    void UpdateAllSidesEqual();

    bool m_allSidesEqual = false;
    std::uint8_t m_verticalAlign = 0;
    TXMLBorder m_top;
    TXMLBorder m_bottom;
    TXMLBorder m_left;
    TXMLBorder m_right;
};

// A page layout; lengths in millimetres.
class TXMLPageMasterStyle : public TXMLStyle
{
public:
    TXMLPageMasterStyle(const QString& name, const QString& parentName);

    double MarginLeft = 0;
    double MarginTop = 0;
    double PageHeight = 0;
    double MarginRight = 0;
    double FooterMinHeight = 0;
    // Between body and footer.
    double FooterSpacing = 0;
    double PageWidth = 0;
    double MarginBottom = 0;
    // Between header and body.
    double HeaderSpacing = 0;
    double HeaderMinHeight = 0;
    bool HasHeader = false;
    bool HasFooter = false;

    void ParentChanged(TXMLStyle*, bool) override {}
    void Assign(const TXMLStyle& source) override;
    // Page size, margins, header and footer heights and spacings; not HasHeader nor HasFooter.
    bool IsEqual(const TXMLStyle& other) const override;
    // "style:properties" (page size and margins), "style:header-style", "style:footer-style".
    void ReadXMLElement(const vn::XmlNode& element, const QString& elementName) override;
    // A "style:page-master" element.
    void WriteXML(vn::XmlNode parent, bool defaultStyle) const override;

protected:
    std::unique_ptr<TXMLStyle> NewInstance() const override;
};

// The fixed frame settings of pictures.
class TXMLGraphicStyle : public TXMLStyle
{
public:
    TXMLGraphicStyle(const QString& name, const QString& parentName);

    void ParentChanged(TXMLStyle*, bool) override {}
    bool IsEqual(const TXMLStyle& other) const override;
    void ReadXMLElement(const vn::XmlNode&, const QString&) override {}
    void WriteXML(vn::XmlNode parent, bool defaultStyle) const override;

protected:
    std::unique_ptr<TXMLStyle> NewInstance() const override;
};
