/*
 * Sets a text edit's vertical scroll bar policy and inactive selection colours from two switches,
 * both turned off by the constructor.
 */
#include "System/Base/ui/RichEdit2.h"

TRichEdit2::TRichEdit2(QWidget* parent) : QTextEdit(parent)
{
    SetHideScrollBars(false);
    SetHideSelection(false);
}

void TRichEdit2::SetHideScrollBars(bool hide)
{
    const Qt::ScrollBarPolicy policy = hide ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
    setVerticalScrollBarPolicy(policy);
}

void TRichEdit2::SetHideSelection(bool hide)
{
    QPalette p = palette();
    // A fresh palette supplies the ordinary inactive colours; p may already hold the active ones
    // copied there by an earlier call.
    const QPalette base;
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               hide ? base.color(QPalette::Inactive, QPalette::Highlight) : p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               hide ? base.color(QPalette::Inactive, QPalette::HighlightedText)
                    : p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

#include "moc_RichEdit2.cpp"
