/*
 * Shows the heading of a table column, which can also act as a push button that sends a command to
 * the page. Its lines come from the form stream through ReadDefinedProperty; Loaded then fits the
 * height to them and keeps the measured extent, from which GetTextRect places the text on screen.
 * The bridge arrives with dcInit, and a click before that does nothing. Press and release share
 * m_down, which also selects the pressed look. Printing goes another way: PaintInto sets the lines
 * itself, without the text rectangle or the style painter's header.
 */
#include "Engines/DuzoModelManager/ui/EndlessHeaderCtrl.h"

#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "platform/ComponentStream.h"
#include "platform/Exception.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Reader and writer share this name, so changing it would make headers in existing forms lose
// their text.
const QString kHeaderTextStrings = QStringLiteral("HeaderText.Strings");

} // namespace

const vn::ClassInfo& TEndlessHeaderCtrl::StaticClassInfo()
{
    // The class description is built once, on the first call, and the same object is answered from
    // then on.
    static const vn::ClassInfo info = [] {
        using T = TEndlessHeaderCtrl;
        using vn::MakeProperty;
        using vn::PropKind;
        vn::ClassInfo c("TEndlessHeaderCtrl", &TPageControl::StaticClassInfo(), vn::MakeFactory<T>());
        AddControlProperties(c, ckEndlessHeader, true);
        c.Add(MakeProperty("Enabled", PropKind::Boolean, &T::Enabled, &T::SetEnabled)).WithDefault(1);
        c.Add(MakeProperty("Command", PropKind::Int64, &T::Command, &T::SetCommand));
        c.Add(MakeProperty("ButtonFace", PropKind::Boolean, &T::ButtonFace, &T::SetButtonFace));
        c.Add(MakeProperty("ParentFont", PropKind::Boolean, &T::ParentFont, &T::SetParentFont)).WithDefault(0);
        c.Add(MakeProperty("ParentShowHint", PropKind::Boolean, &T::ParentShowHint, &T::SetParentShowHint))
            .WithDefault(0);
        c.Add(MakeProperty("TextHorisontalAlignIndex", PropKind::Enumeration, &T::TextHorisontalAlignIndex,
                           &T::SetTextHorisontalAlignIndex))
            .WithNames({"ehHorisontalLeft", "ehHorisontalCenter", "ehHorisontalRight"});
        c.Add(MakeProperty("TextVerticalAlignIndex", PropKind::Enumeration, &T::TextVerticalAlignIndex,
                           &T::SetTextVerticalAlignIndex))
            .WithNames({"ehVerticalTop", "ehVerticalCenter", "ehVerticalBottom"});
        return c;
    }();
    return info;
}

TEndlessHeaderCtrl::TEndlessHeaderCtrl(QWidget* parent) : TPageControl(parent)
{
    SetTag(ckEndlessHeader);
    QFont normal = font();
    TColor color = clBlack;
    ApplyTextStyle(normal, color, tsNormal);
    setFont(normal);
    SetButtonFace(false);
}

// The button face also sets the enabled state and the cursor, so an earlier SetEnabled is
// overridden here. A plain header is therefore disabled and doesn't react to presses unless it is
// enabled afterwards.
void TEndlessHeaderCtrl::SetButtonFace(bool v)
{
    m_buttonFace = v;
    SetEnabled(v);
    SetCursor(v ? 1 : 0);
    setCursor(v ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

// Repaints but doesn't measure again: the height and the extent used by GetTextRect stay as
// FitHeightToText last left them.
void TEndlessHeaderCtrl::SetHeaderText(const QStringList& lines)
{
    m_headerText = lines;
    update();
}

void TEndlessHeaderCtrl::SetTextHorisontalAlignIndex(int v)
{
    // A value outside the three alignments falls back to left.
    m_horisontalAlign = v >= ehHorisontalLeft && v <= ehHorisontalRight ? v : int(ehHorisontalLeft);
    update();
}

void TEndlessHeaderCtrl::SetComponentName(const QString& name)
{
    // While loading, a name already set is kept and only a nameless header takes the one given;
    // after loading any name is passed on.
    if (!IsLoading() || objectName().isEmpty())
        TPageControl::SetComponentName(name);
}

void TEndlessHeaderCtrl::WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const
{
    // An empty text writes no property at all, so reading the form back leaves the text untouched.
    if (m_headerText.isEmpty())
        return;
    std::vector<vn::StreamValue> lines;
    for (const QString& line : m_headerText)
        lines.push_back(vn::StreamValue::Str(line));
    out.push_back({kHeaderTextStrings, vn::StreamValue::ListOf(std::move(lines))});
}

bool TEndlessHeaderCtrl::ReadDefinedProperty(const QString& name, const vn::StreamValue& value)
{
    // Answering false tells the caller that the property isn't one handled here; the name matches
    // in any case. A value other than a list is an error, not an empty text.
    if (name.compare(kHeaderTextStrings, Qt::CaseInsensitive) != 0)
        return false;
    if (value.Type != vn::ValueType::List)
        throw vn::EReadError(QStringLiteral("Error reading TEndlessHeaderCtrl.HeaderText: Invalid property value"));
    QStringList lines;
    for (const vn::StreamValue& item : value.List)
        lines << item.Text;
    SetHeaderText(lines);
    return true;
}

void TEndlessHeaderCtrl::Loaded()
{
    TPageControl::Loaded();
    // The fit has to wait until loading is over, because it depends on both the font and the
    // lines.
    FitHeightToText();
}

int TEndlessHeaderCtrl::Execute(quint8 command, TObject* param)
{
    if (command == dcInit) {
        auto* init = dynamic_cast<TInitControlParam*>(param);
        if (!init)
            RaiseInvalidCast();
        m_bridge = init->Bridge;
    }
    return 0;
}

void TEndlessHeaderCtrl::Click()
{
    if (m_bridge)
        m_bridge->PageCommand(int(m_command));
}

void TEndlessHeaderCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && Enabled()) {
        m_down = true;
        update();
    }
    TPageControl::mousePressEvent(event);
}

// A click needs the left button pressed and released inside the header; dragging off before the
// release cancels it. Releasing any button clears m_down, and that happens before Click runs, so
// the command doesn't find the header still pressed.
void TEndlessHeaderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_down && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_down = false;
    update();
    if (click)
        Click();
    TPageControl::mouseReleaseEvent(event);
}

QString TEndlessHeaderCtrl::JoinedText() const
{
    QString text;
    // Each line gets a break, the last one too: "A" and "B" become "A\nB\n". FitHeightToText adds
    // one line spacing for that final break, so the two must change together.
    for (const QString& line : m_headerText)
        text += line + u'\n';
    return text;
}

int TEndlessHeaderCtrl::QtAlignment() const
{
    switch (m_horisontalAlign) {
    case ehHorisontalCenter: return Qt::AlignHCenter;
    case ehHorisontalRight: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

int TEndlessHeaderCtrl::HalfLine() const
{
    // A capital with a diacritic above and a letter with a descender: the full height of a line.
    return QFontMetrics(font()).boundingRect(QRect(), 0, QStringLiteral("\u00C4g")).height() / 2;
}

void TEndlessHeaderCtrl::FitHeightToText()
{
    // The header's text is its lines each ended by a line break, so the measure holds the empty
    // line after the last one: the height keeps half of it below the text.
    const QFontMetrics metrics(font());
    m_textExtent = metrics.boundingRect(QRect(), 0, m_headerText.join(u'\n'));
    // The measured rectangle can start off the origin; moved to 0, its top adds nothing to the sum
    // in GetTextRect.
    m_textExtent.moveTo(0, 0);
    if (!m_headerText.isEmpty())
        m_textExtent.setHeight(m_textExtent.height() + metrics.lineSpacing());
    // With two lines measuring 32, a line spacing of 16 and a half line of 8, the extent is 48 and
    // the header becomes 40 high.
    SetHeight(m_textExtent.height() - HalfLine());
}

// At the fitted height all three alignments start at 2: with h 40, t 48 and half 8, the sum half +
// h - t is 0. In a header 60 high that sum is 20, so centred text starts at 12 and bottom text at
// 22.
QRect TEndlessHeaderCtrl::GetTextRect() const
{
    const int h = height();
    const int t = m_textExtent.top() + m_textExtent.height();
    const int half = HalfLine();
    int top = 2;
    int bottom = t;
    if (m_verticalAlign == ehVerticalCenter) {
        top = (half + h - t) / 2 + 2;
        bottom = h;
    } else if (m_verticalAlign == ehVerticalBottom) {
        top = half + h - t + 2;
        bottom = h;
    }
    // QRect takes its corner points as inclusive, hence the 1 taken off the bottom.
    return QRect(QPoint(2, top), QPoint(width() - 5, bottom - 1));
}

void TEndlessHeaderCtrl::PaintControl(QPainter& painter)
{
    // The pressed state outranks the button face, and a header with neither is drawn in state 0.
    const int state = m_down ? 2 : m_buttonFace ? 6 : 0;
    painter.setFont(font());
    TVifStylePainter().DrawHeader(painter, rect(), JoinedText(), state, QtAlignment(),
                                  GetTextRect());
}

void TEndlessHeaderCtrl::PaintInto(QPainter& painter, int)
{
    // The pen and font set below are undone by the restore at the end, so they don't leak into the
    // next control on the sheet.
    painter.save();
    const QColor silver(0xC0, 0xC0, 0xC0);
    FrameRectangle(painter, rect(), Qt::black, &silver);
    // The sheet counts a screen pixel as its unit: a font sized in points would be sized again by
    // the printer's or the PDF's resolution and stand far over its box.
    QFont printed = font();
    printed.setPixelSize(QFontInfo(font()).pixelSize());
    painter.setFont(printed);
    painter.setPen(Qt::black);
    // Each line on the baseline the header's own metrics give, the ones its height was fitted
    // to: a printer's metrics would set the text lower, over the table's first row.
    const QFontMetricsF metrics(font());
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    qreal baseline = box.top() + metrics.ascent();
    for (const QString& line : m_headerText) {
        const qreal advance = metrics.horizontalAdvance(line);
        qreal x = box.left();
        if (QtAlignment() == Qt::AlignHCenter)
            x += (box.width() - advance) / 2;
        else if (QtAlignment() == Qt::AlignRight)
            x = box.right() - advance;
        painter.drawText(QPointF(x, baseline), line);
        baseline += metrics.lineSpacing();
    }
    painter.restore();
}

#include "moc_EndlessHeaderCtrl.cpp"
