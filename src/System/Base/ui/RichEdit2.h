#pragma once

#include <QTextEdit>

// The rich-text edit control of the information monitor. Scroll bars stay visible (disabled when
// not needed) unless they are to be hidden, and the selection stays visible without the focus
// unless it is to be hidden.
class TRichEdit2 : public QTextEdit
{
    Q_OBJECT
public:
    explicit TRichEdit2(QWidget* parent = nullptr);

    void SetHideScrollBars(bool hide);
    void SetHideSelection(bool hide);
};
