/*
 * Carries paragraph and run attributes between Qt formats and the stored styles, in both
 * directions. Towards storage, a block or run becomes a local style measured against the named
 * paragraph style; towards the editor, only attributes flagged as local are put on the format.
 * Lengths change between twips and whole millimetres on the way, and colours between QColor and a
 * packed integer.
 */
#include "docgen/RichTextStyles.h"

#include "docgen/RichTextFormat.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/XmlStyle.h"
#include "System/Base/DecimalRounding.h"
#include "platform/Exception.h"

#include <QColor>
#include <QTextFormat>
#include <cstdlib>

using namespace vn::richtext;

namespace {

// Colours are kept as the stored styles have them: red in the low byte, blue in the high one.
int RichTextColourValue(const QColor& colour)
{
    // Red 255, green 128, blue 0 gives 255 + 128 × 256 = 33023.
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

QColor RichTextColour(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Properties the block does not carry are passed over, so the style's own value stays for them.
void RichTextLocalLengths(const QTextBlockFormat& block, TXMLParagraphStyle& style)
{
    const auto length = [&](int property, void (TXMLParagraphStyle::*set)(int)) {
        if (block.hasProperty(property))
            (style.*set)(TwipsToMm(block.intProperty(property)));
    };
    length(kLocalIndentFirst, &TXMLParagraphStyle::SetFirstLineIndent);
    length(kLocalIndentLeft, &TXMLParagraphStyle::SetMarginLeft);
    length(kLocalIndentRight, &TXMLParagraphStyle::SetMarginRight);
    length(kLocalSpaceBefore, &TXMLParagraphStyle::SetMarginTop);
    length(kLocalSpaceAfter, &TXMLParagraphStyle::SetMarginBottom);
}

// Copies the block's tabs and flags them as local only if they differ from the named style in
// count, position or kind. An empty list on the block still counts as a difference when the named
// style has tabs. Positions are compared in whole millimetres, after conversion.
void RichTextLocalTabs(const QTextBlockFormat& block, const TXMLParagraphStyle& named, TXMLParagraphStyle& style)
{
    if (!block.hasProperty(kLocalTabs))
        return;
    const QVector<TRichTextTab> tabs = BlockTabs(block);
    style.SetTabCount(int(tabs.size()));
    bool same = named.GetTabCount() == int(tabs.size());
    for (int i = 0; i < int(tabs.size()); ++i) {
        const int position = TwipsToMm(tabs[i].Twips);
        // A kind outside 1 to 4 is stored as 1, whereas ApplyRichTextParagraphStyle throws on one.
        const int kind = tabs[i].Kind >= 1 && tabs[i].Kind <= 4 ? tabs[i].Kind : 1;
        style.SetTabPosition(i, position);
        style.SetTabKind(i, std::uint8_t(kind));
        same = same && named.GetTabPosition(i) == position && named.GetTabKind(i) == kind;
    }
    TParagraphProperties flags = style.ParagraphFlags();
    flags.Set(ppTabs, !same);
    style.SetParagraphFlags(flags);
}

} // namespace

// Builds a nameless style whose parent is the named one and lays the block's own attributes over
// it. The caller owns the result, which is returned even when the block sets nothing.
std::unique_ptr<TXMLParagraphStyle> RichTextLocalParagraphStyle(const QTextBlockFormat& block,
                                                                const TXMLParagraphStyle& named,
                                                                TTkXMLStyleManager& styles)
{
    auto style = std::make_unique<TXMLParagraphStyle>(QString(), named.Name());
    style->SetParentStyle(named.Name(), &styles, true);
    RichTextLocalTabs(block, named, *style);
    if (block.hasProperty(kLocalAlignment))
        style->SetAlignment(block.intProperty(kLocalAlignment));
    RichTextLocalLengths(block, *style);
    if (block.hasProperty(kLocalLineHeight)) {
        const int percent = block.intProperty(kLocalLineHeight);
        // The style knows three proportional spacings, so any percentage other than 150 and 200,
        // 120 for instance, becomes single.
        style->SetLineSpacing(percent == 150 ? lsOneAndHalf : (percent == 200 ? lsDouble : lsSingle));
    } else if (block.hasProperty(kLocalLineExact)) {
        // The block keeps the distance as negative twips, hence the absolute value below: -1000
        // gives 176 tenths of a millimetre and is stored as 17.
        style->SetLineSpacing(lsExact);
        // Whole millimetres: the tenths are dropped, not rounded.
        style->SetLineSpacingValue(int(RoundHalfEven(0, std::abs(block.intProperty(kLocalLineExact)) / 566.929 * 100)) / 10);
    }
    style->SetBreakBefore(block.boolProperty(kPageBreakBefore));
    return style;
}

// An attribute is local only if the run sets it and its value differs from the named style, so a
// bold run in a bold paragraph adds nothing. Every value is copied into the style regardless; the
// flags tell which ones count. Null means that the run needs no style of its own.
std::unique_ptr<TXMLFontStyle> RichTextLocalTextStyle(const QTextCharFormat& run, const TXMLParagraphStyle& named)
{
    auto style = std::make_unique<TXMLFontStyle>(QString(), QString());
    TFontProperties local;
    const auto keep = [&](TFontProperty property, bool set, bool differs) {
        if (set && differs)
            local.Include(property);
    };
    const QString family = run.fontFamilies().toStringList().value(0);
    keep(fpFontName, run.hasProperty(QTextFormat::FontFamilies), family != named.GetFontName());
    style->SetFontName(family);
    // The fraction is cut off: 10.5 points become 10.
    const int size = int(run.fontPointSize());
    keep(fpFontSize, run.hasProperty(QTextFormat::FontPointSize), size != named.GetFontSize());
    style->SetFontSize(size);
    // A run without its own brush still yields a colour here; the hasProperty test keeps that
    // value out of the local flags.
    const int colour = RichTextColourValue(run.foreground().color());
    keep(fpTextColor, run.hasProperty(QTextFormat::ForegroundBrush), colour != named.GetTextColor());
    style->SetTextColor(colour);
    const int background = RichTextColourValue(run.background().color());
    keep(fpBackgroundColor, run.hasProperty(QTextFormat::BackgroundBrush), background != named.GetBackgroundColor());
    style->SetBackgroundColor(background);
    // The style knows only bold or not, so weights heavier than Bold count as bold and lighter
    // ones, DemiBold included, do not.
    const bool bold = run.fontWeight() >= QFont::Bold;
    keep(fpBold, run.hasProperty(QTextFormat::FontWeight), bold != named.GetBold());
    style->SetBold(bold);
    keep(fpItalic, run.hasProperty(QTextFormat::FontItalic), run.fontItalic() != named.GetItalic());
    style->SetItalic(run.fontItalic());
    const bool underline = run.fontUnderline();
    // Qt can hold an underline under either property, so both are asked.
    keep(fpUnderline, run.hasProperty(QTextFormat::TextUnderlineStyle) || run.hasProperty(QTextFormat::FontUnderline),
         underline != named.GetUnderline());
    style->SetUnderline(underline);
    keep(fpStrikeOut, run.hasProperty(QTextFormat::FontStrikeOut), run.fontStrikeOut() != named.GetStrikeOut());
    style->SetStrikeOut(run.fontStrikeOut());
    if (local.IsEmpty())
        return nullptr;
    style->SetLocalFlags(local);
    return style;
}

// Adds the locally flagged attributes to the block and leaves its others alone. Tabs come first,
// so an unknown tab kind throws before the block has been changed.
void ApplyRichTextParagraphStyle(const TXMLParagraphStyle& style, QTextBlockFormat& block)
{
    const TParagraphProperties local = style.ParagraphFlags();
    if (local.Contains(ppTabs)) {
        QVector<TRichTextTab> tabs;
        for (int i = 0; i < style.GetTabCount(); ++i) {
            const int kind = style.GetTabKind(i);
            if (kind < 1 || kind > 4)
                throw EArgumentError(QStringLiteral("Unknown tabtype."));
            tabs.append({MmToTwips(style.GetTabPosition(i)), kind});
        }
        SetBlockTabs(block, tabs);
    }
    if (local.Contains(ppAlignment))
        block.setProperty(kLocalAlignment, style.GetAlignment());
    const auto length = [&](TParagraphProperty property, int blockProperty, int mm) {
        if (local.Contains(property))
            block.setProperty(blockProperty, MmToTwips(mm));
    };
    length(ppMarginLeft, kLocalIndentLeft, style.GetMarginLeft());
    length(ppFirstLineIndent, kLocalIndentFirst, style.GetFirstLineIndent());
    length(ppMarginTop, kLocalSpaceBefore, style.GetMarginTop());
    length(ppMarginBottom, kLocalSpaceAfter, style.GetMarginBottom());
    length(ppMarginRight, kLocalIndentRight, style.GetMarginRight());
    // Either flag is enough, because the kind of spacing and its value are applied together.
    if (local.Contains(ppLineSpacing) || local.Contains(ppLineSpacingValue)) {
        const int kind = style.GetLineSpacing();
        if (kind == lsExact) {
            // The minus sign marks an exact distance: 5 mm becomes -283 twips, which
            // RichTextLocalParagraphStyle turns back into 5.
            block.setProperty(kLocalLineExact, -MmToTwips(style.GetLineSpacingValue()));
            // Only one of the two properties may remain: RichTextLocalParagraphStyle looks at the
            // line height first, so a leftover one would hide the exact distance.
            block.clearProperty(kLocalLineHeight);
        } else {
            block.setProperty(kLocalLineHeight, kind == lsOneAndHalf ? 150 : (kind == lsDouble ? 200 : 100));
            block.clearProperty(kLocalLineExact);
        }
    }
}

// Puts on the run only what is both flagged as local and different from the paragraph style, and
// tells whether anything was applied. Attributes already on the run are not reset, so the caller
// decides what it starts from.
bool ApplyRichTextTextStyle(const TXMLFontStyle& style, const TXMLParagraphStyle& paragraph, QTextCharFormat& run)
{
    const TFontProperties local = style.LocalFlags();
    bool any = false;
    // Besides answering for one attribute, records in any that something was applied, so each
    // attribute must be asked through it.
    const auto differs = [&](TFontProperty property, bool different) {
        const bool apply = local.Contains(property) && different;
        any = any || apply;
        return apply;
    };
    if (differs(fpFontName, style.GetFontName() != paragraph.GetFontName()))
        run.setFontFamilies({style.GetFontName()});
    if (differs(fpFontSize, style.GetFontSize() != paragraph.GetFontSize()))
        run.setFontPointSize(style.GetFontSize());
    if (differs(fpTextColor, style.GetTextColor() != paragraph.GetTextColor()))
        run.setForeground(RichTextColour(style.GetTextColor()));
    if (differs(fpBackgroundColor, style.GetBackgroundColor() != paragraph.GetBackgroundColor()))
        run.setBackground(RichTextColour(style.GetBackgroundColor()));
    // Normal is set explicitly, since a local "not bold" has to override a bold paragraph.
    if (differs(fpBold, style.GetBold() != paragraph.GetBold()))
        run.setFontWeight(style.GetBold() ? QFont::Bold : QFont::Normal);
    if (differs(fpItalic, style.GetItalic() != paragraph.GetItalic()))
        run.setFontItalic(style.GetItalic());
    if (differs(fpUnderline, style.GetUnderline() != paragraph.GetUnderline()))
        run.setFontUnderline(style.GetUnderline());
    if (differs(fpStrikeOut, style.GetStrikeOut() != paragraph.GetStrikeOut()))
        run.setFontStrikeOut(style.GetStrikeOut());
    return any;
}
