/*
 * Paints a centimetre scale above a text editor and turns clicks on it into tab stops of the
 * paragraph at the caret. Painting and hit testing share TextLeft, XOfTwips and TwipsOfX, so they
 * agree on every position and both follow the editor's horizontal scroll. The ruler keeps no copy
 * of the paragraph: it reads the block format again at each paint and press, and repaints when the
 * caret moves or the editor scrolls. Distances are held in twips, at 566.929 to the centimetre,
 * and become pixels only when drawn or compared with the mouse.
 */
#include "docgen/ui/RichTextRuler.h"

#include "System/Base/DecimalRounding.h"
#include "docgen/ui/RichTextDialogs.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

using namespace vn::richtext;

namespace {

constexpr int kRulerHeight = 22;
constexpr int kRulerSelectorWidth = 22;
// A click this close to a tab stop takes it away rather than setting another beside it.
constexpr int kRulerHitPixels = 4;
// New tab stops fall on quarter centimetres.
constexpr double kRulerSnapTwips = 566.929 / 4;

// Indexed by kind minus one, so the order has to follow the kinds 1 to 4.
const char* const kRulerKindMarks[] = {"L", "R", "C", "D"};

} // namespace

TRichTextRuler::TRichTextRuler(QTextEdit* editor, QWidget* parent) : QWidget(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("WPRuler"));
    m_selector = new QToolButton(this);
    m_selector->setObjectName(QStringLiteral("TabSelector"));
    // Steps through 1, 2, 3, 4 and back: from 4 it gives 4 % 4 + 1 = 1.
    connect(m_selector, &QToolButton::clicked, this, [this] { SetTabKind(m_tabKind % 4 + 1); });
    SetTabKind(1);
    connect(editor, &QTextEdit::cursorPositionChanged, this, qOverload<>(&QWidget::update));
    connect(editor->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

void TRichTextRuler::SetPage(int textTwips, int leftMarginTwips, int rightMarginTwips)
{
    m_textTwips = textTwips;
    m_leftMarginTwips = leftMarginTwips;
    m_rightMarginTwips = rightMarginTwips;
    update();
}

void TRichTextRuler::SetTabKind(int kind)
{
    // The clamp keeps the index into the marks valid: 0 becomes 1 and 9 becomes 4.
    m_tabKind = qBound(1, kind, 4);
    m_selector->setText(QLatin1String(kRulerKindMarks[m_tabKind - 1]));
    m_selector->setToolTip(RichTextTabKindName(m_tabKind) + QStringLiteral(" tab"));
}

// The selector stands at the right end, where it never covers the scale's zero.
void TRichTextRuler::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_selector->setGeometry(width() - kRulerSelectorWidth, 0, kRulerSelectorWidth, kRulerHeight);
}

QSize TRichTextRuler::sizeHint() const
{
    return {kRulerSelectorWidth + XOfTwips(m_textTwips), kRulerHeight};
}

// The editor lays its text out at 15 twips a pixel, as the tab stops it shows.
double TRichTextRuler::PixelsPerTwip() const
{
    return 1 / 15.0;
}

// The ruler's x of the text's left edge. Viewport and ruler are both mapped to the top-level
// window, so they must share one. The result goes negative once the editor has scrolled far enough
// to the right.
int TRichTextRuler::TextLeft() const
{
    const QPoint viewport = m_editor->viewport()->mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0));
    return viewport.x() + int(m_editor->document()->documentMargin()) - m_editor->horizontalScrollBar()->value();
}

int TRichTextRuler::XOfTwips(int twips) const
{
    return TextLeft() + int(twips * PixelsPerTwip());
}

// Undoes XOfTwips only roughly, since a pixel covers 15 twips: 1417 twips is drawn at pixel 94,
// which reads back as about 1410.
int TRichTextRuler::TwipsOfX(int x) const
{
    return int((x - TextLeft()) / PixelsPerTwip());
}

void TRichTextRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const int left = XOfTwips(0);
    const int right = XOfTwips(m_textTwips);
    painter.fillRect(QRect(XOfTwips(-m_leftMarginTwips), 3, left - XOfTwips(-m_leftMarginTwips), height() - 6), palette().mid());
    painter.fillRect(QRect(right, 3, XOfTwips(m_textTwips + m_rightMarginTwips) - right, height() - 6), palette().mid());
    painter.fillRect(QRect(left, 3, right - left, height() - 6), palette().base());
    painter.setPen(palette().text().color());
    QFont small = font();
    small.setPointSizeF(qMax(6.0, small.pointSizeF() * 0.75));
    painter.setFont(small);
    // Zero gets no number. With the default text width of 9355 twips the last number is 16 (9070
    // twips), as 17 would need 9637.
    for (int cm = 0; XOfTwips(int(cm * 566.929)) <= right; ++cm) {
        const int x = XOfTwips(int(cm * 566.929));
        if (cm > 0)
            painter.drawText(QRect(x - 10, 3, 20, height() - 6), Qt::AlignCenter, QString::number(cm));
        const int half = XOfTwips(int((cm + 0.5) * 566.929));
        if (half < right)
            painter.drawLine(half, height() / 2 - 2, half, height() / 2 + 2);
    }
    const QTextBlockFormat block = m_editor->textCursor().blockFormat();
    // Indents: first line above, left and right below.
    const auto marker = [&](int twips, bool top) {
        const int x = XOfTwips(twips);
        const int y = top ? 3 : height() - 3;
        // The upper marker points down and the lower ones point up.
        const int tip = top ? y + 5 : y - 5;
        painter.drawPolygon(QPolygon({QPoint(x - 4, y), QPoint(x + 4, y), QPoint(x, tip)}));
    };
    const int leftIndent = block.intProperty(kLocalIndentLeft);
    painter.setBrush(palette().button());
    // The first-line indent is stored relative to the left indent, so the two are added. A
    // property that is not set reads as 0, which puts the markers at the text's edges.
    marker(leftIndent + block.intProperty(kLocalIndentFirst), true);
    marker(leftIndent, false);
    marker(m_textTwips - block.intProperty(kLocalIndentRight), false);
    painter.setBrush(Qt::NoBrush);
    for (const TRichTextTab& tab : BlockTabs(block)) {
        const int x = XOfTwips(tab.Twips);
        painter.drawText(QRect(x - 5, height() / 2 - 1, 10, height() / 2), Qt::AlignCenter,
                         QLatin1String(kRulerKindMarks[qBound(1, tab.Kind, 4) - 1]));
    }
    painter.end();
}

void TRichTextRuler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || event->position().x() >= m_selector->x()) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int x = int(event->position().x());
    // Clicks on the greyed margins change nothing, so new stops start out from a point inside the
    // text.
    if (x < XOfTwips(0) || x > XOfTwips(m_textTwips))
        return;
    QVector<TRichTextTab> tabs = BlockTabs(m_editor->textCursor().blockFormat());
    // Compared in pixels, as the user sees it; 4 pixels are 60 twips. If several stops are that
    // close, the first in the list is taken.
    const auto hit = std::find_if(tabs.begin(), tabs.end(),
                                  [&](const TRichTextTab& tab) { return qAbs(XOfTwips(tab.Twips) - x) <= kRulerHitPixels; });
    if (hit != tabs.end()) {
        tabs.erase(hit);
    } else {
        // Rounds to a whole number of snap steps, then to whole twips. A click 67 pixels into the
        // text is about 1005 twips or 7.09 steps, so the stop lands on step 7, at 992 twips.
        const int twips = int(RoundHalfEven(0, RoundHalfEven(0, TwipsOfX(x) / kRulerSnapTwips) * kRulerSnapTwips));
        tabs.append({twips, m_tabKind});
        std::sort(tabs.begin(), tabs.end(), [](const TRichTextTab& a, const TRichTextTab& b) { return a.Twips < b.Twips; });
    }
    // The editor has to have the new stops before the repaint and the callback, because paintEvent
    // reads them from there.
    SetRichTextTabs(m_editor, tabs);
    update();
    if (OnChange)
        OnChange();
}

#include "moc_RichTextRuler.cpp"
