/*
 * Draws a panel with a colour gradient, a caption and bevels, and lets the user drag the panel or
 * its parent with the mouse. Each paint renders the whole picture into an image, layer by layer,
 * and copies it to the widget; the property setters only store a value and ask for a repaint. A
 * drag moves just an outline between press and release, and the control itself follows once at the
 * release.
 */
#include "System/Base/ui/GradientPanel.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/ui/SystemColors.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRubberBand>
#include <cstdlib>

// Computes a * b / c in 64 bits, so the product cannot overflow, and rounds halves away from zero:
// 5 * 1 / 2 gives 3 and -5 * 1 / 2 gives -3. A zero divisor answers -1.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const qint64 product = qint64(a) * b;
    // The sign is set aside and the rounding done on magnitudes, because integer division
    // truncates towards zero and adding half would round negative values wrongly.
    const bool negative = (product < 0) != (c < 0);
    const qint64 magnitude = (std::llabs(product) + std::llabs(qint64(c)) / 2) / std::llabs(qint64(c));
    return int(negative ? -magnitude : magnitude);
}

namespace {

// Band i of n between the begin colour and the begin colour plus the deltas; each component
// keeps its low 8 bits, as the original arithmetic on bytes did.
QColor GradientBand(const QColor& begin, const QColor& end, int i, int n)
{
    // No bands to spread over (a centred gradient one pixel high): the begin colour, where the
    // division by zero would have given every component minus one.
    if (n == 0)
        return begin;
    // The delta may be negative. From red 200 to 100, band 51 of 255 gives MulDiv(51, -100, 255) =
    // -20, so red is 180.
    const int r = (begin.red() + MulDiv(i, end.red() - begin.red(), n)) & 0xFF;
    const int g = (begin.green() + MulDiv(i, end.green() - begin.green(), n)) & 0xFF;
    const int b = (begin.blue() + MulDiv(i, end.blue() - begin.blue(), n)) & 0xFF;
    return QColor(r, g, b);
}

int GradientNearest(double value) { return int(RoundHalfEven(0, value)); }

} // namespace

TGradientPanel::TGradientPanel(QWidget* parent)
    : QWidget(parent)
{
    // Tells Qt not to erase the background first. This holds because paintEvent covers the whole
    // widget with an image of the same size.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TGradientPanel::~TGradientPanel() { delete m_outline; }

void TGradientPanel::SetBeginColor(const QColor& value)
{
    // Only red, green and blue count: a colour that differs in alpha alone causes no change, and
    // the stored colour is opaque.
    if (value.rgb() == m_beginColor.rgb())
        return;
    m_beginColor = QColor(value.rgb());
    update();
}

void TGradientPanel::SetEndColor(const QColor& value)
{
    if (value.rgb() == m_endColor.rgb())
        return;
    m_endColor = QColor(value.rgb());
    update();
}

void TGradientPanel::SetGradientStyle(TGradientStyle value) { m_gradientStyle = value; update(); }
void TGradientPanel::SetTextIndent(int value) { m_textIndent = value; update(); }
void TGradientPanel::SetCaption(const QString& value) { m_caption = value; update(); }
void TGradientPanel::SetAlignment(Qt::Alignment value) { m_alignment = value; update(); }
void TGradientPanel::SetFontColor(const QColor& value) { m_fontColor = value; update(); }
void TGradientPanel::SetBevelInner(TBevelCut value) { m_bevelInner = value; update(); }
void TGradientPanel::SetBevelOuter(TBevelCut value) { m_bevelOuter = value; update(); }
void TGradientPanel::SetBevelWidth(int value) { m_bevelWidth = value; update(); }

QImage TGradientPanel::RenderPanel() const
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // The order is the stacking: the caption lies on the gradient, and the bevels are drawn last,
    // over both.
    PaintGradient(painter);
    PaintCaption(painter);
    PaintBevels(painter);
    return image;
}

void TGradientPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, RenderPanel());
}

void TGradientPanel::PaintGradient(QPainter& painter) const
{
    const int w = width();
    const int h = height();
    // Without this the ellipses below would each get an outline in the pen's colour.
    painter.setPen(Qt::NoPen);
    switch (m_gradientStyle) {
    case gsHorizontal:
        for (int i = 0; i < 256; ++i) {
            // Each strip ends where the next one starts, since both edges come from the same
            // rounding, so no gaps appear. On a panel 100 wide, strip 0 runs from 0 to 0 and is
            // empty, and strip 1 runs from 0 to 1.
            const int from = MulDiv(i, w, 256);
            painter.fillRect(QRect(from, 0, MulDiv(i + 1, w, 256) - from, h), GradientBand(m_beginColor, m_endColor, i, 255));
        }
        break;
    case gsVertical:
        for (int i = 0; i < 256; ++i) {
            const int from = MulDiv(i, h, 256);
            painter.fillRect(QRect(0, from, w, MulDiv(i + 1, h, 256) - from), GradientBand(m_beginColor, m_endColor, i, 255));
        }
        break;
    case gsVerticalCenter: {
        const int half = h / 2;
        // Works from both edges inwards, with the end colour in the middle. At height 5 the last
        // step hits row 2 twice; at height 4 it paints rows 2 and 1 over the previous step's
        // colour.
        for (int i = 0; i <= half; ++i) {
            const QColor band = GradientBand(m_beginColor, m_endColor, i, half);
            painter.fillRect(QRect(0, i, w, 1), band);
            painter.fillRect(QRect(0, h - i - 1, w, 1), band);
        }
        break;
    }
    case gsHorizontalCenter: {
        const int half = w / 2;
        for (int i = 0; i <= half; ++i) {
            const QColor band = GradientBand(m_beginColor, m_endColor, i, half);
            painter.fillRect(QRect(i, 0, 1, h), band);
            painter.fillRect(QRect(w - i - 1, 0, 1, h), band);
        }
        break;
    }
    case gsElliptic: {
        // Starts a quarter of the size outside the panel on each side, so that even the first
        // ellipse reaches over the corners: they lie at about two thirds of both half axes, and
        // 4/9 + 4/9 is below 1. A start at the panel's own edges would leave the corners black.
        double left = -w / 4.0, top = -h / 4.0, right = w + w / 4.0, bottom = h + h / 4.0;
        const double stepX = (w / 4.0 + w / 2.0) / 155.0;
        const double stepY = (h / 4.0 + h / 2.0) / 155.0;
        for (int i = 0; i <= 155; ++i) {
            left += stepX; right -= stepX; top += stepY; bottom -= stepY;
            painter.setBrush(GradientBand(m_beginColor, m_endColor, i, 155));
            painter.drawEllipse(QRect(QPoint(GradientNearest(left), GradientNearest(top)),
                                      QPoint(GradientNearest(right) - 1, GradientNearest(bottom) - 1)));
        }
        break;
    }
    case gsRectangle: {
        double left = 0, top = 0, right = w, bottom = h;
        const double stepX = (w / 2.0) / 255.0;
        const double stepY = (h / 2.0) / 255.0;
        for (int i = 0; i < 256; ++i) {
            left += stepX; right -= stepX; top += stepY; bottom -= stepY;
            const QRect band(QPoint(GradientNearest(left), GradientNearest(top)),
                             QPoint(GradientNearest(right) - 1, GradientNearest(bottom) - 1));
            painter.fillRect(band, GradientBand(m_beginColor, m_endColor, i, 255));
        }
        break;
    }
    }
}

void TGradientPanel::PaintCaption(QPainter& painter) const
{
    if (m_caption.isEmpty())
        return;
    painter.setFont(font());
    painter.setPen(m_fontColor);
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(m_caption);
    const int textHeight = metrics.height();
    // Each visible bevel pushes the text further in: an indent of 4 with two bevels of width 2
    // gives 8. A centred caption ignores the indent.
    int indent = m_textIndent;
    if (m_bevelInner != bvNone)
        indent += m_bevelWidth;
    if (m_bevelOuter != bvNone)
        indent += m_bevelWidth;
    int x = (width() - textWidth) / 2;
    if (m_alignment & Qt::AlignLeft)
        x = indent;
    else if (m_alignment & Qt::AlignRight)
        x = width() - textWidth - indent;
    const int y = (height() - textHeight) / 2;
    painter.drawText(QRect(x, y, textWidth, textHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_caption);
}

void TGradientPanel::PaintBevels(QPainter& painter) const
{
    QRect area = rect();
    // The outer bevel comes first and shrinks the area, so the inner one nests inside it. At width
    // 2 the outer takes rings 0 and 1, the inner rings 2 and 3.
    for (TBevelCut cut : {m_bevelOuter, m_bevelInner}) {
        if (cut == bvNone)
            continue;
        const QColor topLeft = SystemColor(cut == bvRaised ? scBtnHighlight : scBtnShadow, palette());
        const QColor bottomRight = SystemColor(cut == bvRaised ? scBtnShadow : scBtnHighlight, palette());
        for (int i = 0; i < m_bevelWidth && area.width() > 0 && area.height() > 0; ++i) {
            painter.fillRect(QRect(area.left(), area.top(), area.width(), 1), topLeft);
            painter.fillRect(QRect(area.left(), area.top(), 1, area.height()), topLeft);
            // Drawn after the top and left lines, so the top right and bottom left corner pixels
            // take this colour.
            painter.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), bottomRight);
            painter.fillRect(QRect(area.right(), area.top(), 1, area.height()), bottomRight);
            area.adjust(1, 1, -1, -1);
        }
    }
}

QWidget* TGradientPanel::MovedControl() const
{
    // Null means that dragging is off or there is no parent to move; the press then goes to the
    // base class.
    return m_moveWho == mwSelf ? const_cast<TGradientPanel*>(this) : m_moveWho == mwParent ? parentWidget() : nullptr;
}

void TGradientPanel::mousePressEvent(QMouseEvent* event)
{
    QWidget* moved = MovedControl();
    if (!moved || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    // Screen coordinates, so the distance does not depend on which widget is moved or where it
    // lies.
    m_dragStart = m_dragLast = event->globalPosition().toPoint();
    // The outline lives where the moved control lives: in its parent, or on the screen for a
    // window.
    QWidget* host = moved->isWindow() ? nullptr : moved->parentWidget();
    m_outline = new QRubberBand(QRubberBand::Rectangle, host);
    m_dragOutline = moved->geometry();
    m_outline->setGeometry(m_dragOutline);
    m_outline->show();
}

void TGradientPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    m_dragLast = event->globalPosition().toPoint();
    // Always offset from the geometry at the press rather than from the last step, so no error
    // builds up.
    if (m_outline)
        m_outline->setGeometry(m_dragOutline.translated(m_dragLast - m_dragStart));
}

void TGradientPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    delete m_outline;
    m_dragLast = event->globalPosition().toPoint();
    const QPoint distance = m_dragLast - m_dragStart;
    // Asked again at the release; if nothing is to be moved by then, the drag ends without a move.
    QWidget* moved = MovedControl();
    if (moved && !distance.isNull())
        moved->move(moved->pos() + distance);
}

#include "moc_GradientPanel.cpp"
