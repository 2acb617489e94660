#pragma once

#include "docgen/RichTextFormat.h"

#include <QWidget>

class QTextEdit;
class QToolButton;

// The ruler above a text: centimetres from the left edge of the text, the page margins greyed
// (they are set in the page settings, not here), the indents and the tab stops of the paragraph at
// the caret. A click on the scale sets a tab stop of the kind the selector at its right end shows; a
// click on a tab stop clears it.
class TRichTextRuler : public QWidget
{
    Q_OBJECT
public:
    TRichTextRuler(QTextEdit* editor, QWidget* parent = nullptr);

    // The width of the text between the margins, and the margins, in twips.
    void SetPage(int textTwips, int leftMarginTwips, int rightMarginTwips);
    // The kind new tab stops get: 1 left, 2 right, 3 centre, 4 decimal.
    int TabKind() const { return m_tabKind; }
    void SetTabKind(int kind);
    QToolButton* TabSelector() const { return m_selector; }
    // The x position in the ruler of a distance from the text's left edge.
    int XOfTwips(int twips) const;
    int TwipsOfX(int x) const;

    // Runs after the ruler changed the paragraph's tab stops.
    std::function<void()> OnChange;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double PixelsPerTwip() const;
    int TextLeft() const;

    QTextEdit* m_editor;
    QToolButton* m_selector;
    int m_tabKind = 1;
    int m_textTwips = 11906 - 1417 - 1134;
    int m_leftMarginTwips = 1417;
    int m_rightMarginTwips = 1134;
};
