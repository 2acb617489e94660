/*
 * Draws a text on a page, sizes itself to it and turns clicks on link segments into commands.
 * Changes to caption, style or wrapping measure the text again, except while loading, when Loaded
 * does it once at the end. Painting segments also records their widths, and the mouse handlers use
 * those widths to find the link under the pointer. The dcInit command must have delivered the
 * bridge before a link can run; until then a click on it does nothing.
 */
#include "Engines/DuzoModelManager/ui/LabelCtrl.h"

#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/DuzoViewBridge.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QString kTextListName = QStringLiteral("TextList");

} // namespace

const vn::ClassInfo& TLabelCtrl::StaticClassInfo()
{
    static const vn::ClassInfo info = [] {
        using T = TLabelCtrl;
        using vn::MakeProperty;
        using vn::PropKind;
        vn::ClassInfo c("TLabelCtrl", &TPageControl::StaticClassInfo(), vn::MakeFactory<T>());
        AddControlProperties(c, ckLabel, true);
        // The names stand in the order of TAlignment, so a name's position is its value:
        // taRightJustify is 1, taCenter is 2.
        c.Add(MakeProperty("Alignment", PropKind::Enumeration, &T::Alignment, &T::SetAlignment))
            .WithNames({"taLeftJustify", "taRightJustify", "taCenter"})
            .WithDefault(taLeftJustify);
        c.Add(MakeProperty("Caption", PropKind::String, &T::Caption, &T::SetCaption));
        c.Add(MakeProperty("Enabled", PropKind::Boolean, &T::Enabled, &T::SetEnabled)).WithDefault(1);
        c.Add(MakeProperty("Ident", PropKind::String, &T::Ident, &T::SetIdent));
        c.Add(MakeProperty("TextStyle", PropKind::Enumeration, &T::TextStyle, &T::SetTextStyle))
            .WithNames(TextStyleNames())
            .WithDefault(tsNormal);
        c.Add(MakeProperty("Transparent", PropKind::Boolean, &T::Transparent, &T::SetTransparent)).WithDefault(1);
        c.Add(MakeProperty("WordWrap", PropKind::Boolean, &T::WordWrap, &T::SetWordWrap)).WithDefault(1);
        return c;
    }();
    return info;
}

TLabelCtrl::TLabelCtrl(QWidget* parent) : TPageControl(parent)
{
    SetTag(ckLabel);
    resize(65, 17);
    // Without tracking, Qt sends move events only while a button is held, and the cursor would not
    // change over a link.
    setMouseTracking(true);
    ApplyFont();
}

void TLabelCtrl::ApplyFont()
{
    QFont labelFont = font();
    ApplyTextStyle(labelFont, m_fontColor, m_textStyle);
    setFont(labelFont);
}

void TLabelCtrl::SetAlignment(int v)
{
    m_alignment = v;
    update();
}

void TLabelCtrl::SetCaption(const QString& v)
{
    if (v == m_caption)
        return;
    m_caption = v;
    AdjustBounds(false);
    update();
}

void TLabelCtrl::SetTextStyle(int v)
{
    m_textStyle = v;
    // The font must be set before the bounds are adjusted, because measuring uses font().
    ApplyFont();
    AdjustBounds(false);
    update();
}

void TLabelCtrl::SetTransparent(bool v)
{
    m_transparent = v;
    update();
}

void TLabelCtrl::SetWordWrap(bool v)
{
    if (v == m_wordWrap)
        return;
    m_wordWrap = v;
    AdjustBounds(false);
    update();
}

void TLabelCtrl::SetSegments(TLabelStringList segments)
{
    m_segments = std::move(segments);
    update();
}

void TLabelCtrl::SetColor(TColor color)
{
    m_color = color;
    update();
}

// Measuring and drawing the caption share these flags, so the text wraps by the same rules in
// both.
int TLabelCtrl::TextFlags() const
{
    int flags = Qt::AlignTop | Qt::TextExpandTabs;
    if (m_alignment == taRightJustify)
        flags |= Qt::AlignRight;
    else if (m_alignment == taCenter)
        flags |= Qt::AlignHCenter;
    else
        flags |= Qt::AlignLeft;
    if (m_wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

void TLabelCtrl::AdjustBounds(bool afterLoading)
{
    // While loading, caption, font and size may still be incomplete; Loaded calls again when they
    // are all set.
    if (IsLoading())
        return;
    QString text = StripLinkMarkup(m_caption);
    // A blank stands in for an empty caption, so the label keeps the height of one line.
    if (text.isEmpty())
        text = QStringLiteral(" ");
    const QRect measured = QFontMetrics(font()).boundingRect(QRect(0, 0, width(), height()), TextFlags(), text);
    // The extra pixel in width and the four in height match the left and top margins that
    // PaintControl leaves.
    const int newWidth = measured.width() + 1;
    const int newHeight = measured.height() + 4;
    // Right-justified text keeps its right edge: at x 100 and width 65, a new width of 80 gives a
    // left of 85, and the edge stays at 165.
    const int newLeft = m_alignment == taRightJustify ? x() + width() - newWidth : x();
    // A stored size that fits the text grows by the pixel the measuring adds; others stay.
    if (afterLoading && !(newWidth == width() + 1 && newHeight == height()))
        return;
    setGeometry(newLeft, y(), newWidth, newHeight);
}

void TLabelCtrl::Loaded()
{
    TPageControl::Loaded();
    AdjustBounds(true);
}

void TLabelCtrl::PaintControl(QPainter& painter)
{
    const QRect client(0, 0, width(), height());
    if (!m_transparent) {
        // The page colour is looked up at each paint, so a label without its own colour follows
        // the current colour map.
        const TColor fill = m_color.value_or(TVifStyleManager::GetInstance().GetColorMap().PageColor);
        painter.fillRect(client, ToQColor(fill));
    }
    QRect textRect = client.adjusted(m_alignment == taRightJustify ? 0 : 1, 4, 0, 0);
    painter.setFont(font());
    // Segments are drawn on one line only; a wrapping label falls back to its plain caption even
    // if it has segments.
    if (!m_wordWrap && !m_segments.empty()) {
        DrawSegments(painter, textRect);
        return;
    }
    painter.setPen(ToQColor(Enabled() ? m_fontColor : clGrayText));
    painter.drawText(textRect, TextFlags(), StripLinkMarkup(m_caption));
}

void TLabelCtrl::DrawSegments(QPainter& painter, const QRect& rect)
{
    const TVifBaseColorMap& map = TVifStyleManager::GetInstance().GetColorMap();
    QFont segmentFont = font();
    int left = rect.left();
    for (TLabelSegment& segment : m_segments) {
        // The underline must be set before the width is measured, so that measuring and drawing
        // use the same font.
        segmentFont.setUnderline(segment.Data.IsLink);
        painter.setFont(segmentFont);
        painter.setPen(ToQColor(segment.Data.IsLink ? map.HyperlinkColor : map.TextColor));
        // Stored in the segment for LinkSegmentAt, which has no other measure of where a link
        // ends.
        segment.Data.Width = QFontMetrics(segmentFont).horizontalAdvance(segment.Text);
        // QRect::right() is the last pixel inside, hence the + 1: with right at 64 and left at 31,
        // 34 pixels remain. Past the edge the width is held at 0 instead of going negative.
        painter.drawText(QRect(left, rect.top(), qMax(0, rect.right() - left + 1), rect.height()),
                         Qt::AlignLeft | Qt::AlignTop, segment.Text);
        left += segment.Data.Width;
    }
}

const TLabelSegment* TLabelCtrl::LinkSegmentAt(int x, int y) const
{
    if (y > height() || x > width() || m_wordWrap)
        return nullptr;
    // Walks the segments by their stored widths. With a plain text of 30 and then a link of 40,
    // the link answers from x 30 to x 70, both ends included; where two links meet, the first one
    // wins.
    int start = 0;
    for (const TLabelSegment& segment : m_segments) {
        if (segment.Data.IsLink && x >= start && x <= start + segment.Data.Width)
            return &segment;
        start += segment.Data.Width;
    }
    return nullptr;
}

void TLabelCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (LinkSegmentAt(at.x(), at.y()))
        setCursor(Qt::PointingHandCursor);
    else if (parentWidget())
        setCursor(parentWidget()->cursor());
    else
        unsetCursor();
    TPageControl::mouseMoveEvent(event);
}

void TLabelCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (const TLabelSegment* segment = LinkSegmentAt(at.x(), at.y()))
        RunLink(*segment);
    TPageControl::mouseReleaseEvent(event);
}

void TLabelCtrl::RunLink(const TLabelSegment& segment)
{
    if (!m_bridge)
        return;
    // The bridge and owner may go while a command runs; hold them for the click.
    const IDuzoViewBridgePtr bridge = m_bridge;
    IDuzoAddressPtr address;
    QString pageKey;
    // The address is fetched once, before any command runs, so both commands get the same one.
    bridge->GetPageAddress(address, pageKey);
    bool ok = true;
    // The first command is optional, and 0 means there is none. The owner is told of it whether or
    // not it succeeded, but the link's main command runs only if it did.
    if (segment.Data.FirstCommand != 0) {
        ok = bridge->HandleCommand(segment.Data.FirstCommand, QString(), address);
        if (m_owner) {
            TIntegerObject command(segment.Data.FirstCommand);
            m_owner->Notify(ocButtonCommand, &command);
        }
    }
    if (ok)
        bridge->HandleCommand(ButtonCommandNumber(segment.Data.Kind, segment.Data.Command),
                              segment.Data.CommandParam, address);
}

int TLabelCtrl::Execute(quint8 command, TObject* param)
{
    if (command == dcInit) {
        // A null or wrongly typed parameter both give null here and end in RaiseInvalidCast,
        // before the owner and bridge are replaced.
        auto* init = dynamic_cast<TInitControlParam*>(param);
        if (!init)
            RaiseInvalidCast();
        m_owner = init->Owner;
        m_bridge = init->Bridge;
        // The page can be dragged by its labels: the open hand.
        setCursor(Qt::OpenHandCursor);
    }
    return 0;
}

void TLabelCtrl::WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const
{
    if (!m_segments.empty())
        out.push_back({kTextListName, vn::StreamValue::BinaryData(WriteTextList(m_segments))});
}

bool TLabelCtrl::ReadDefinedProperty(const QString& name, const vn::StreamValue& value)
{
    if (name.compare(kTextListName, Qt::CaseInsensitive) != 0)
        return false;
    if (value.Type != vn::ValueType::Binary)
        throw vn::EReadError(QStringLiteral("Error reading %1.TextList: Invalid property value").arg(ClassName()));
    // SetSegments replaces the old segments as a whole and repaints; nothing is merged.
    SetSegments(ReadTextList(value.Bytes));
    return true;
}

#include "moc_LabelCtrl.cpp"
