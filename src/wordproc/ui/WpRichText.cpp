/*
 * Provides the text editor that the word-processor view uses for the main text, the header and the
 * footer. With a page painter set, layout, resizing and painting go through it, so the text is
 * broken into pages and decorated; without one the editor is a plain QTextEdit. While it is
 * locked, keys and pasted data that would change the text are held back and reported through the
 * callbacks, which the owner sets and which may be empty.
 */
#include "wordproc/ui/WpRichText.h"

#include "docgen/RichTextFormat.h"
#include "wordproc/ui/WpPagePainter.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// Keys that only move the caret, select or copy: a locked text lets them through.
bool WpRichTextIsReadingKey(QKeyEvent* event)
{
    // Copy and select-all arrive as letter keys whose text may not be empty, so they are matched
    // as shortcuts first; otherwise a locked editor would refuse them as input.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll))
        return true;
    switch (event->key()) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta:
    case Qt::Key_Escape: case Qt::Key_Tab: case Qt::Key_Backtab:
        return true;
    default:
        return false;
    }
}

} // namespace

TWpRichText::TWpRichText(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    setTabChangesFocus(false);
    WpRegisterPageFields(*document());
}

void TWpRichText::SetPagePainter(TWpPagePainter* painter)
{
    m_painter = painter;
    ApplyPageLayout();
}

void TWpRichText::ApplyPageLayout()
{
    // Done again here because setDocument may have put another document behind the editor since
    // the constructor ran.
    WpRegisterPageFields(*document());
    if (!m_painter)
        return;
    // The editor sets the text width itself on every relayout; the page height goes on after it.
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(int(m_painter->PageSize().width()));
    m_painter->ApplyPageSetup();
    viewport()->update();
}

void TWpRichText::SetLocked(bool locked)
{
    // Setting read-only lets Qt choose the interaction flags, so selection by keyboard is added
    // afterwards. Unlocking needs no second step, as setReadOnly(false) brings back the flags of
    // an editor.
    setReadOnly(locked);
    if (locked)
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TWpRichText::SetShowControlCharacters(bool on)
{
    m_controlCharacters = on;
    QTextOption option = document()->defaultTextOption();
    QTextOption::Flags flags = option.flags();
    flags.setFlag(QTextOption::ShowTabsAndSpaces, on);
    flags.setFlag(QTextOption::ShowLineAndParagraphSeparators, on);
    option.setFlags(flags);
    document()->setDefaultTextOption(option);
}

void TWpRichText::ToggleCharAttribute(QTextFormat::Property property)
{
    QTextCursor cursor = textCursor();
    const QTextCharFormat current = cursor.charFormat();
    bool on = false;
    switch (property) {
    case QTextFormat::FontWeight: on = current.fontWeight() >= QFont::Bold; break;
    case QTextFormat::FontItalic: on = current.fontItalic(); break;
    case QTextFormat::FontUnderline: on = current.fontUnderline(); break;
    case QTextFormat::FontStrikeOut: on = current.fontStrikeOut(); break;
    default: return;
    }
    // The change holds a single property, so merging it leaves font, size and the other attributes
    // as they are. Merging it into the current format as well makes it apply to text typed next.
    QTextCharFormat change;
    if (property == QTextFormat::FontWeight)
        change.setFontWeight(on ? QFont::Normal : QFont::Bold);
    else if (property == QTextFormat::FontItalic)
        change.setFontItalic(!on);
    else if (property == QTextFormat::FontUnderline)
        change.setFontUnderline(!on);
    else
        change.setFontStrikeOut(!on);
    cursor.mergeCharFormat(change);
    mergeCurrentCharFormat(change);
}

void TWpRichText::InsertPageBreak()
{
    QTextCursor cursor = textCursor();
    // The new paragraph copies the current one's format, so indents and alignment carry over and
    // only the break is added.
    QTextBlockFormat format = cursor.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    format.setProperty(vn::richtext::kPageBreakBefore, true);
    cursor.insertBlock(format);
    setTextCursor(cursor);
}

void TWpRichText::keyPressEvent(QKeyEvent* event)
{
    if (isReadOnly()) {
        if (OnLockedKey && OnLockedKey(event))
            return;
        // Keys without text, such as function keys, still reach QTextEdit. Delete and Backspace
        // are named because they change the text whether or not they carry any.
        if (!WpRichTextIsReadingKey(event) && (!event->text().isEmpty() || event->key() == Qt::Key_Delete
                                               || event->key() == Qt::Key_Backspace)) {
            if (OnLockedInput)
                OnLockedInput();
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

void TWpRichText::contextMenuEvent(QContextMenuEvent* event)
{
    if (!OnContextClick) {
        QTextEdit::contextMenuEvent(event);
        return;
    }
    // The context-menu key has no clicked point, so the caret stays where it is in that case.
    if (event->reason() == QContextMenuEvent::Mouse)
        setTextCursor(cursorForPosition(event->pos()));
    OnContextClick(event->globalPos());
}

void TWpRichText::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    if (OnFocusIn)
        OnFocusIn();
}

void TWpRichText::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    if (m_painter)
        m_painter->ApplyPageSetup();
}

void TWpRichText::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    if (!m_painter)
        return;
    QPainter painter(viewport());
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const QSizeF page = m_painter->PageSize();
    // Only pages touching the viewport are drawn. With pages 1000 high, a scroll value of 1500 and
    // a viewport of 800, first is 1 and last is 2. The page height must not be zero.
    const int first = int(verticalScrollBar()->value() / page.height());
    const int last = int((verticalScrollBar()->value() + viewport()->height()) / page.height());
    for (int i = first; i <= last && i < m_painter->PageCount(); ++i) {
        painter.save();
        painter.translate(0, i * page.height());
        m_painter->PaintDecorations(painter, i);
        painter.setPen(QPen(Qt::gray, 1, Qt::DashLine));
        painter.drawLine(QPointF(0, page.height() - 1), QPointF(page.width(), page.height() - 1));
        painter.restore();
    }
}

void TWpRichText::insertFromMimeData(const QMimeData* source)
{
    // Pasted and dropped content both arrive here, past keyPressEvent, so the lock is checked
    // again.
    if (isReadOnly()) {
        if (OnLockedInput)
            OnLockedInput();
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

#include "moc_WpRichText.cpp"
