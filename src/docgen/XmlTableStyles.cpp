/*
 * Holds the styles of tables, columns, cells, page layouts and pictures and moves them between
 * their members and XML. A reader gets one element per call, checks its name, takes the attributes
 * it knows and ignores other elements. A writer appends a new element with a properties child to
 * the parent it is given. The cell style has linked state: a flag says that the top border stands
 * for all four sides, and its setters, reader, writer and comparison must agree on it. Comparison
 * fails between styles of different kinds.
 */
#include "docgen/XmlTableStyles.h"

#include "System/Base/DecimalRounding.h"
#include "docgen/StyleLengths.h"

using vn::docgen::CmText;
using vn::docgen::PtText;
using vn::docgen::ReadCm;
using vn::docgen::ReadPt;

namespace {

// The parent is passed by value, yet the new element has to land in the caller's tree, so the code
// relies on vn::XmlNode being a handle to shared data.
vn::XmlNode AppendStyleElement(vn::XmlNode parent, const QString& name, const QString& family)
{
    vn::XmlNode element = parent.AppendElement(QStringLiteral("style:style"));
    element.SetAttribute(QStringLiteral("style:name"), name);
    element.SetAttribute(QStringLiteral("style:family"), family);
    return element;
}

vn::XmlNode AppendProperties(vn::XmlNode element)
{
    return element.AppendElement(QStringLiteral("style:properties"));
}

bool IsProperties(const QString& elementName)
{
    return elementName == QLatin1String("style:properties");
}

} // namespace

// ---- TXMLTableStyle ---------------------------------------------------------------------------

TXMLTableStyle::TXMLTableStyle(const QString& name, const QString& parentName)
    : TXMLStyle(name, parentName)
{
}

TXMLTableStyle::TXMLTableStyle(const QString& name, double width, double marginLeft, bool breakBefore)
    : TXMLStyle(name, QString()), m_width(width), m_marginLeft(marginLeft), m_breakBefore(breakBefore)
{
}

// Carries over only the name and the parent name; the measures start at their defaults until
// Assign fills them.
std::unique_ptr<TXMLStyle> TXMLTableStyle::NewInstance() const
{
    return std::make_unique<TXMLTableStyle>(Name(), ParentName());
}

// A source of another kind passes on only what the base class copies and leaves the measures here
// as they were.
void TXMLTableStyle::Assign(const TXMLStyle& source)
{
    TXMLStyle::Assign(source);
    if (const auto* s = dynamic_cast<const TXMLTableStyle*>(&source)) {
        m_width = s->m_width;
        m_marginLeft = s->m_marginLeft;
        m_breakBefore = s->m_breakBefore;
    }
}

// Names are not compared here, so two styles with different names can be equal. Lengths are
// compared exactly: 100.0 and 100.0001 differ.
bool TXMLTableStyle::IsEqual(const TXMLStyle& other) const
{
    const auto* o = dynamic_cast<const TXMLTableStyle*>(&other);
    return o && m_width == o->m_width && m_marginLeft == o->m_marginLeft &&
           m_breakBefore == o->m_breakBefore;
}

void TXMLTableStyle::ReadXMLElement(const vn::XmlNode& element, const QString& elementName)
{
    if (!IsProperties(elementName))
        return;
    // Both lengths are replaced on each properties element, unlike in the page master, where a
    // missing page attribute keeps the old value.
    m_width = ReadCm(element.AttributeValue(QStringLiteral("style:width")));
    m_marginLeft = ReadCm(element.AttributeValue(QStringLiteral("fo:margin-left")));
    m_breakBefore = !element.AttributeValue(QStringLiteral("fo:break-before")).isEmpty();
}

void TXMLTableStyle::WriteXML(vn::XmlNode parent, bool) const
{
    vn::XmlNode element = AppendStyleElement(parent, Name(), QStringLiteral("table"));
    if (!MasterPageName().isEmpty())
        element.SetAttribute(QStringLiteral("style:master-page-name"), MasterPageName());
    vn::XmlNode properties = AppendProperties(element);
    properties.SetAttribute(QStringLiteral("style:width"), CmText(m_width));
    // The rounded margin decides only whether the attribute appears; the value handed to CmText is
    // the unrounded one. A margin that rounds to zero is therefore left out.
    if (RoundHalfEven(0, m_marginLeft) != 0)
        properties.SetAttribute(QStringLiteral("fo:margin-left"), CmText(m_marginLeft));
    if (m_breakBefore)
        properties.SetAttribute(QStringLiteral("fo:break-before"), QStringLiteral("page"));
}

// ---- TXMLColumnStyle --------------------------------------------------------------------------

TXMLColumnStyle::TXMLColumnStyle(const QString& name, const QString& parentName)
    : TXMLStyle(name, parentName)
{
}

TXMLColumnStyle::TXMLColumnStyle(const QString& name, double width, TAdjustWidthState adjustWidth)
    : TXMLStyle(name, QString()), m_width(width), m_adjustWidth(adjustWidth)
{
}

std::unique_ptr<TXMLStyle> TXMLColumnStyle::NewInstance() const
{
    return std::make_unique<TXMLColumnStyle>(Name(), ParentName());
}

void TXMLColumnStyle::Assign(const TXMLStyle& source)
{
    TXMLStyle::Assign(source);
    if (const auto* s = dynamic_cast<const TXMLColumnStyle*>(&source)) {
        m_width = s->m_width;
        m_adjustWidth = s->m_adjustWidth;
    }
}

bool TXMLColumnStyle::IsEqual(const TXMLStyle& other) const
{
    const auto* o = dynamic_cast<const TXMLColumnStyle*>(&other);
    return o && m_width == o->m_width && m_adjustWidth == o->m_adjustWidth;
}

void TXMLColumnStyle::ReadXMLElement(const vn::XmlNode& element, const QString& elementName)
{
    if (!IsProperties(elementName))
        return;
    m_width = ReadCm(element.AttributeValue(QStringLiteral("style:column-width")));
    // Any text other than "add-to", or none, means no adjustment. This matches WriteXML, which
    // leaves the attribute out for aws_Nothing.
    m_adjustWidth = element.AttributeValue(QStringLiteral("tkab:aws")) == QLatin1String("add-to")
                        ? aws_AddTo
                        : aws_Nothing;
}

void TXMLColumnStyle::WriteXML(vn::XmlNode parent, bool) const
{
    // Checked before anything is appended, so an unknown value does not leave a half-written
    // element in the parent.
    if (m_adjustWidth != aws_Nothing && m_adjustWidth != aws_AddTo)
        throw Exception(QStringLiteral("TXMLColumnStyle.WriteXML: AdjustWidthState not implemented."));
    vn::XmlNode properties = AppendProperties(AppendStyleElement(parent, Name(), QStringLiteral("table-column")));
    properties.SetAttribute(QStringLiteral("style:column-width"), CmText(m_width));
    if (m_adjustWidth == aws_AddTo)
        properties.SetAttribute(QStringLiteral("tkab:aws"), QStringLiteral("add-to"));
}

// ---- TXMLCellStyle ----------------------------------------------------------------------------

bool TXMLBorder::IsEqual(const TXMLBorder& other) const
{
    // Widths that the line kind does not use are left out of the comparison: two borders of kind 0
    // with equal padding are equal even if LineWidth is 1 in one and 2 in the other. Kind 1
    // likewise ignores InnerWidth, Distance and OuterWidth.
    if (Padding != other.Padding || LineKind != other.LineKind)
        return false;
    if (LineKind == 1)
        return LineWidth == other.LineWidth;
    if (LineKind == 2)
        return LineWidth == other.LineWidth && InnerWidth == other.InnerWidth &&
               Distance == other.Distance && OuterWidth == other.OuterWidth;
    return true;
}

TXMLCellStyle::TXMLCellStyle(const QString& name, const QString& parentName)
    : TXMLStyle(name, parentName)
{
}

TXMLCellStyle::TXMLCellStyle(const QString& name, const TXMLBorder& border)
    : TXMLStyle(name, QString())
{
    SetAllBorders(border);
}

std::unique_ptr<TXMLStyle> TXMLCellStyle::NewInstance() const
{
    return std::make_unique<TXMLCellStyle>(Name(), ParentName());
}

// The argument order differs from the field order: the line kind comes first here, while the
// struct starts with the padding. Adding or moving a field of TXMLBorder means adapting this
// initializer.
TXMLBorder TXMLCellStyle::MakeBorder(std::uint8_t lineKind, double padding, double lineWidth,
                                     double innerWidth, double distance, double outerWidth)
{
    return TXMLBorder{padding, lineKind, lineWidth, innerWidth, distance, outerWidth};
}

// Serves the four side setters through a member pointer. With A as the common border,
// SetLeftBorder(B) first copies A to bottom, left and right, then puts B on the left; the flag
// drops unless B equals A.
void TXMLCellStyle::SetSide(TXMLBorder TXMLCellStyle::*side, const TXMLBorder& border)
{
    // While one border serves all sides the others may hold stale records; they take the common
    // one first, so the sides not set keep what they showed.
    if (m_allSidesEqual)
        m_bottom = m_left = m_right = m_top;
    this->*side = border;
    UpdateAllSidesEqual();
}

void TXMLCellStyle::UpdateAllSidesEqual()
{
    // Comparing three sides with the top is enough, since the top is the record that then stands
    // for them. IsEqual skips unused widths, so the records may still differ in those.
    m_allSidesEqual = m_top.IsEqual(m_bottom) && m_top.IsEqual(m_left) && m_top.IsEqual(m_right);
}

void TXMLCellStyle::SetTopBorder(const TXMLBorder& border) { SetSide(&TXMLCellStyle::m_top, border); }
void TXMLCellStyle::SetBottomBorder(const TXMLBorder& border) { SetSide(&TXMLCellStyle::m_bottom, border); }
void TXMLCellStyle::SetLeftBorder(const TXMLBorder& border) { SetSide(&TXMLCellStyle::m_left, border); }
void TXMLCellStyle::SetRightBorder(const TXMLBorder& border) { SetSide(&TXMLCellStyle::m_right, border); }

void TXMLCellStyle::SetAllBorders(const TXMLBorder& border)
{
    m_top = m_bottom = m_left = m_right = border;
    m_allSidesEqual = true;
}

void TXMLCellStyle::Assign(const TXMLStyle& source)
{
    TXMLStyle::Assign(source);
    if (const auto* s = dynamic_cast<const TXMLCellStyle*>(&source)) {
        // The flag and the records have to travel together: the flag decides whether the getters
        // answer the top border or the record of the side.
        m_allSidesEqual = s->m_allSidesEqual;
        m_verticalAlign = s->m_verticalAlign;
        m_top = s->m_top;
        m_bottom = s->m_bottom;
        m_left = s->m_left;
        m_right = s->m_right;
    }
}

bool TXMLCellStyle::IsEqual(const TXMLStyle& other) const
{
    const auto* o = dynamic_cast<const TXMLCellStyle*>(&other);
    // The flag itself is compared, so a common border differs from four separately stored sides
    // even when those hold equal values. With both flags set only the top counts, as the other
    // records may be stale.
    if (!o || m_allSidesEqual != o->m_allSidesEqual || m_verticalAlign != o->m_verticalAlign)
        return false;
    if (m_allSidesEqual)
        return m_top.IsEqual(o->m_top);
    return m_top.IsEqual(o->m_top) && m_bottom.IsEqual(o->m_bottom) && m_left.IsEqual(o->m_left) &&
           m_right.IsEqual(o->m_right);
}

namespace {

// The suffix picks the side, such as "-left"; an empty suffix writes the attributes of a border
// common to all sides.
void WriteBorder(vn::XmlNode properties, const QString& suffix, const TXMLBorder& border)
{
    // Written even for padding 0 and line kind 0, because the reading code takes a missing padding
    // as a sign that no border is recorded under this suffix.
    properties.SetAttribute(QStringLiteral("fo:padding") + suffix, PtText(border.Padding));
    if (border.LineKind == 2)
        properties.SetAttribute(QStringLiteral("style:border-line-width") + suffix,
                                PtText(border.InnerWidth) + u' ' + PtText(border.Distance) + u' ' +
                                    PtText(border.OuterWidth));
    QString line = QStringLiteral("none");
    if (border.LineKind == 1)
        line = PtText(border.LineWidth) + QStringLiteral(" solid #000000");
    else if (border.LineKind == 2)
        line = PtText(border.LineWidth) + QStringLiteral(" double #000000");
    properties.SetAttribute(QStringLiteral("fo:border") + suffix, line);
}

// The text after the first blank (the whole text when it has none).
QString AfterFirstBlank(const QString& text)
{
    // Without a blank indexOf gives -1, so mid starts at 0. With blanks, "1pt 2pt 3pt" becomes
    // "2pt 3pt", and a second call leaves "3pt".
    return text.mid(text.indexOf(u' ') + 1);
}

// A side without padding keeps its record.
void ReadBorder(const vn::XmlNode& properties, const QString& suffix, TXMLBorder& border)
{
    const QString padding = properties.AttributeValue(QStringLiteral("fo:padding") + suffix);
    if (padding.isEmpty())
        return;
    border.Padding = ReadPt(padding);
    const QString line = properties.AttributeValue(QStringLiteral("fo:border") + suffix);
    // "solid" is looked for first, then "double". Another text or a missing attribute gives kind
    // 0; the widths then keep their earlier values, which IsEqual ignores for that kind.
    border.LineKind = line.contains(QLatin1String("solid")) ? 1 : line.contains(QLatin1String("double")) ? 2 : 0;
    // The whole line text is handed over, so ReadPt has to take the length at its start and ignore
    // the line kind and colour behind it.
    if (border.LineKind != 0)
        border.LineWidth = ReadPt(line);
    if (border.LineKind == 2) {
        // Read in the order in which WriteBorder joins them: inner, distance, outer. A text with a
        // single width would give that width to all three fields.
        QString widths = properties.AttributeValue(QStringLiteral("style:border-line-width") + suffix);
        border.InnerWidth = ReadPt(widths);
        widths = AfterFirstBlank(widths);
        border.Distance = ReadPt(widths);
        widths = AfterFirstBlank(widths);
        border.OuterWidth = ReadPt(widths);
    }
}

} // namespace

void TXMLCellStyle::ReadXMLElement(const vn::XmlNode& element, const QString& elementName)
{
    if (!IsProperties(elementName))
        return;
    const QString align = element.AttributeValue(QStringLiteral("style:vertical-align"));
    m_verticalAlign = align == QLatin1String("middle") ? 1 : align == QLatin1String("bottom") ? 2 : 0;
    // The attribute without a suffix decides the form. The common form fills only m_top; the other
    // sides may keep old records, which the getters hide by answering m_top while the flag is set.
    if (!element.AttributeValue(QStringLiteral("fo:padding")).isEmpty()) {
        m_allSidesEqual = true;
        ReadBorder(element, QString(), m_top);
        return;
    }
    // The flag stays off even if the four sides turn out equal, so WriteXML gives them back as
    // separate sides.
    m_allSidesEqual = false;
    ReadBorder(element, QStringLiteral("-left"), m_left);
    ReadBorder(element, QStringLiteral("-right"), m_right);
    ReadBorder(element, QStringLiteral("-top"), m_top);
    ReadBorder(element, QStringLiteral("-bottom"), m_bottom);
}

void TXMLCellStyle::WriteXML(vn::XmlNode parent, bool) const
{
    vn::XmlNode properties = AppendProperties(AppendStyleElement(parent, Name(), QStringLiteral("table-cell")));
    // Alignment 0 gets no attribute, and the reader turns a missing one back into 0.
    if (m_verticalAlign == 1)
        properties.SetAttribute(QStringLiteral("style:vertical-align"), QStringLiteral("middle"));
    else if (m_verticalAlign == 2)
        properties.SetAttribute(QStringLiteral("style:vertical-align"), QStringLiteral("bottom"));
    if (m_allSidesEqual) {
        WriteBorder(properties, QString(), m_top);
        return;
    }
    WriteBorder(properties, QStringLiteral("-left"), m_left);
    WriteBorder(properties, QStringLiteral("-right"), m_right);
    WriteBorder(properties, QStringLiteral("-top"), m_top);
    WriteBorder(properties, QStringLiteral("-bottom"), m_bottom);
}

// ---- TXMLPageMasterStyle ----------------------------------------------------------------------

TXMLPageMasterStyle::TXMLPageMasterStyle(const QString& name, const QString& parentName)
    : TXMLStyle(name, parentName)
{
}

std::unique_ptr<TXMLStyle> TXMLPageMasterStyle::NewInstance() const
{
    return std::make_unique<TXMLPageMasterStyle>(Name(), ParentName());
}

void TXMLPageMasterStyle::Assign(const TXMLStyle& source)
{
    TXMLStyle::Assign(source);
    if (const auto* s = dynamic_cast<const TXMLPageMasterStyle*>(&source)) {
        MarginLeft = s->MarginLeft;
        MarginTop = s->MarginTop;
        PageHeight = s->PageHeight;
        MarginRight = s->MarginRight;
        FooterMinHeight = s->FooterMinHeight;
        FooterSpacing = s->FooterSpacing;
        PageWidth = s->PageWidth;
        MarginBottom = s->MarginBottom;
        HeaderSpacing = s->HeaderSpacing;
        HeaderMinHeight = s->HeaderMinHeight;
        // Copied along with the lengths because WriteXML asks these flags, not the heights,
        // whether a header or footer is written.
        HasHeader = s->HasHeader;
        HasFooter = s->HasFooter;
    }
}

bool TXMLPageMasterStyle::IsEqual(const TXMLStyle& other) const
{
    const auto* o = dynamic_cast<const TXMLPageMasterStyle*>(&other);
    return o && PageWidth == o->PageWidth && PageHeight == o->PageHeight &&
           MarginLeft == o->MarginLeft && MarginTop == o->MarginTop &&
           MarginRight == o->MarginRight && MarginBottom == o->MarginBottom &&
           HeaderMinHeight == o->HeaderMinHeight && HeaderSpacing == o->HeaderSpacing &&
           FooterMinHeight == o->FooterMinHeight && FooterSpacing == o->FooterSpacing;
}

namespace {

// Sets value from the attribute when it has a text.
void ReadLength(const vn::XmlNode& element, const char* attribute, double& value)
{
    const QString text = element.AttributeValue(QLatin1String(attribute));
    if (!text.isEmpty())
        value = ReadCm(text);
}

} // namespace

void TXMLPageMasterStyle::ReadXMLElement(const vn::XmlNode& element, const QString& elementName)
{
    // The page lengths come from the properties element itself, while the header and footer
    // elements hold theirs in a nested properties child, which is fetched below.
    if (IsProperties(elementName)) {
        ReadLength(element, "fo:page-width", PageWidth);
        ReadLength(element, "fo:page-height", PageHeight);
        ReadLength(element, "fo:margin-top", MarginTop);
        ReadLength(element, "fo:margin-bottom", MarginBottom);
        ReadLength(element, "fo:margin-left", MarginLeft);
        ReadLength(element, "fo:margin-right", MarginRight);
        return;
    }
    const vn::XmlNode properties = element.ChildElement(QStringLiteral("style:properties"));
    if (elementName == QLatin1String("style:header-style")) {
        // A header element without a properties child counts as no header. The gap to the body is
        // the bottom margin of the header, and for the footer it is the top margin.
        HasHeader = !properties.IsNull();
        HeaderMinHeight = ReadCm(properties.AttributeValue(QStringLiteral("fo:min-height")));
        HeaderSpacing = ReadCm(properties.AttributeValue(QStringLiteral("fo:margin-bottom")));
    } else if (elementName == QLatin1String("style:footer-style")) {
        HasFooter = !properties.IsNull();
        FooterMinHeight = ReadCm(properties.AttributeValue(QStringLiteral("fo:min-height")));
        FooterSpacing = ReadCm(properties.AttributeValue(QStringLiteral("fo:margin-top")));
    }
}

void TXMLPageMasterStyle::WriteXML(vn::XmlNode parent, bool) const
{
    vn::XmlNode element = parent.AppendElement(QStringLiteral("style:page-master"));
    element.SetAttribute(QStringLiteral("style:name"), Name());
    vn::XmlNode page = AppendProperties(element);
    page.SetAttribute(QStringLiteral("fo:page-width"), CmText(PageWidth));
    page.SetAttribute(QStringLiteral("fo:page-height"), CmText(PageHeight));
    page.SetAttribute(QStringLiteral("fo:margin-top"), CmText(MarginTop));
    page.SetAttribute(QStringLiteral("fo:margin-bottom"), CmText(MarginBottom));
    page.SetAttribute(QStringLiteral("fo:margin-left"), CmText(MarginLeft));
    page.SetAttribute(QStringLiteral("fo:margin-right"), CmText(MarginRight));
    // With the flag off, a height or spacing that was set is not stored.
    if (HasHeader) {
        vn::XmlNode header = AppendProperties(element.AppendElement(QStringLiteral("style:header-style")));
        header.SetAttribute(QStringLiteral("fo:min-height"), CmText(HeaderMinHeight));
        header.SetAttribute(QStringLiteral("fo:margin-bottom"), CmText(HeaderSpacing));
    }
    if (HasFooter) {
        vn::XmlNode footer = AppendProperties(element.AppendElement(QStringLiteral("style:footer-style")));
        footer.SetAttribute(QStringLiteral("fo:min-height"), CmText(FooterMinHeight));
        footer.SetAttribute(QStringLiteral("fo:margin-top"), CmText(FooterSpacing));
    }
}

// ---- TXMLGraphicStyle -------------------------------------------------------------------------

TXMLGraphicStyle::TXMLGraphicStyle(const QString& name, const QString& parentName)
    : TXMLStyle(name, parentName)
{
}

std::unique_ptr<TXMLStyle> TXMLGraphicStyle::NewInstance() const
{
    return std::make_unique<TXMLGraphicStyle>(Name(), ParentName());
}

// The style has no fields of its own, so any two graphic styles are equal whatever their names.
bool TXMLGraphicStyle::IsEqual(const TXMLStyle& other) const
{
    return dynamic_cast<const TXMLGraphicStyle*>(&other) != nullptr;
}

void TXMLGraphicStyle::WriteXML(vn::XmlNode parent, bool) const
{
    // These pairs are written unchanged for each graphic style. ReadXMLElement of this class
    // ignores its input, so changing a value here alters what is stored but not what is read.
    static const char* const kFixed[][2] = {
        {"style:vertical-pos", "top"},       {"style:vertical-rel", "baseline"},
        {"style:horizontal-pos", "center"},  {"style:horizontal-rel", "paragraph"},
        {"style:mirror", "none"},            {"fo:clip", "rect(0cm 0cm 0cm 0cm)"},
        {"draw:luminance", "0%"},            {"draw:contrast", "0%"},
        {"draw:red", "0%"},                  {"draw:green", "0%"},
        {"draw:blue", "0%"},                 {"draw:gamma", "1"},
        {"draw:color-inversion", "false"},   {"draw:transparency", "-100%"},
        {"draw:color-mode", "standard"},
    };
    vn::XmlNode properties = AppendProperties(AppendStyleElement(parent, Name(), QStringLiteral("graphics")));
    for (const auto& [name, value] : kFixed)
        properties.SetAttribute(QLatin1String(name), QLatin1String(value));
}
