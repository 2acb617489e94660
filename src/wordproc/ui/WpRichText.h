#pragma once

#include <QTextEdit>
#include <functional>

class TWpPagePainter;

// One editor of the word-processor view (main text, header or footer). The main editor lays its
// text out in pages through the page painter and draws each visible page's header, footer and
// watermark; while it is read-only the caret still moves and selects by keyboard and mouse.
class TWpRichText : public QTextEdit
{
    Q_OBJECT

public:
    explicit TWpRichText(QWidget* parent = nullptr);

    // The main editor's pages; none for the header and footer editors.
    void SetPagePainter(TWpPagePainter* painter);
    TWpPagePainter* PagePainter() const { return m_painter; }
    // Lays the text out in pages again (after loading or a change of the page setup).
    void ApplyPageLayout();
    // Read-only keeps caret movement and selection by keyboard.
    void SetLocked(bool locked);
    bool IsLocked() const { return isReadOnly(); }
    // Whether the editor shows tabs, paragraph ends, line breaks and blanks as marks.
    void SetShowControlCharacters(bool on);
    bool ShowControlCharacters() const { return m_controlCharacters; }
    // Every bold, italic, underline or strike-out of the selection switched off when all of it
    // has the attribute, else on.
    void ToggleCharAttribute(QTextFormat::Property property);
    // Inserting or overwriting.
    void ToggleInsertMode() { setOverwriteMode(!overwriteMode()); }
    // A new paragraph at the caret that starts a new page.
    void InsertPageBreak();

    // Keys on a locked editor: true when the handler took the key.
    std::function<bool(QKeyEvent* event)> OnLockedKey;
    // Input that would change a locked text.
    std::function<void()> OnLockedInput;
    // A right click, after the caret moved to the clicked point.
    std::function<void(const QPoint& globalPosition)> OnContextClick;
    std::function<void()> OnFocusIn;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    TWpPagePainter* m_painter = nullptr;
    bool m_controlCharacters = false;
};
