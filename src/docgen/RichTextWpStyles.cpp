/*
 * Turns the generator's paragraph styles into the editor's string-valued style records. One pass
 * over the style list fills a record for each paragraph style, taking the values from the style's
 * getters, while small helpers encode alignment, tab stops and flags in the word processor's
 * notation. The target list is emptied first, so nothing from an earlier call survives.
 */
#include "docgen/RichTextWpStyles.h"

#include "docgen/RichTextFormat.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/XmlStyle.h"

#include <algorithm>

namespace {

// End (1) gives "2" and center (2) gives "1"; a value outside 0 to 3 falls back to "0", which is
// start.
QString RichTextWpAlign(int alignment)
{
    // The style keeps start, end, center, justify; the word processor counts center before end.
    static const char* const values[] = {"0", "2", "1", "3"};
    return QLatin1String(alignment >= 0 && alignment < 4 ? values[alignment] : "0");
}

// Joins the tab stops into one string: kind letter, position in twips, semicolon. Kind 1 and
// unknown kinds have no letter, so a plain stop at 1000 twips followed by a right one at 2000
// gives "1000;r2000;".
QString RichTextWpTabs(const TXMLParagraphStyle& style)
{
    QString tabs;
    for (int i = 0; i < style.GetTabCount(); ++i) {
        static const char* const kinds[] = {"", "", "r", "c", "d"};
        const int kind = style.GetTabKind(i);
        tabs += QLatin1String(kind >= 0 && kind <= 4 ? kinds[kind] : "") +
                QString::number(vn::richtext::MmToTwips(style.GetTabPosition(i))) + u';';
    }
    return tabs;
}

QString RichTextWpBool(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

void CopyXMLStylesToWPStyles(TWPStyleCollection& editorStyles, const TTkXMLStyleManager& styles)
{
    using vn::richtext::MmToTwips;
    editorStyles.clear();
    for (int i = 0; i < styles.GetCount(); ++i) {
        const auto* style = dynamic_cast<const TXMLParagraphStyle*>(styles.GetStyle(i));
        if (!style)
            continue;
        TWPParagraphStyle wp;
        wp.Name = style->Name();
        wp.IsDefault = style->Name() == styles.DefaultStyleName();
        if (!style->ParentName().isEmpty()) {
            wp.BaseStyle = style->ParentName();
            wp.Values.insert(QStringLiteral("StyleBaseOn"), style->ParentName());
        }
        // A style without a successor names itself as the next one.
        wp.Values.insert(QStringLiteral("Next"), style->NextStyleName().isEmpty() ? style->Name() : style->NextStyleName());
        const int spacing = style->GetLineSpacing();
        // Key and sign tell exact spacing from a multiple: 300 twips become SpaceBetween "-300",
        // while the steps 0, 1 and 2 become LineHeight 100, 150 and 200.
        if (spacing == lsExact)
            wp.Values.insert(QStringLiteral("SpaceBetween"), QString::number(-MmToTwips(style->GetLineSpacingValue())));
        else
            wp.Values.insert(QStringLiteral("LineHeight"), QString::number(100 + 50 * std::clamp(spacing, 0, 2)));
        wp.Values.insert(QStringLiteral("Align"), RichTextWpAlign(style->GetAlignment()));
        wp.Values.insert(QStringLiteral("Font"), style->GetFontName());
        wp.Values.insert(QStringLiteral("Size"), QString::number(style->GetFontSize()));
        wp.Values.insert(QStringLiteral("Bold"), RichTextWpBool(style->GetBold()));
        wp.Values.insert(QStringLiteral("Italic"), RichTextWpBool(style->GetItalic()));
        wp.Values.insert(QStringLiteral("Underline"), RichTextWpBool(style->GetUnderline()));
        wp.Values.insert(QStringLiteral("IndentLeft"), QString::number(MmToTwips(style->GetMarginLeft())));
        wp.Values.insert(QStringLiteral("IndentRight"), QString::number(MmToTwips(style->GetMarginRight())));
        wp.Values.insert(QStringLiteral("IndentFirst"), QString::number(MmToTwips(style->GetFirstLineIndent())));
        wp.Values.insert(QStringLiteral("SpaceBefore"), QString::number(MmToTwips(style->GetMarginTop())));
        wp.Values.insert(QStringLiteral("SpaceAfter"), QString::number(MmToTwips(style->GetMarginBottom())));
        wp.Values.insert(QStringLiteral("Tabs"), RichTextWpTabs(*style));
        editorStyles.push_back(std::move(wp));
    }
}
