#pragma once

#include <memory>

class QTextBlockFormat;
class QTextCharFormat;
class TTkXMLStyleManager;
class TXMLFontStyle;
class TXMLParagraphStyle;

// Between the generator's XML styles and the formats of the rich text: a paragraph's own
// attributes become an automatic style under its named style and back, a run's own character
// attributes a text style and back.

// A new style whose parent is the named style, with the block's own attributes set (each one
// local only where it differs from the named style) and its page-break mark as break-before.
std::unique_ptr<TXMLParagraphStyle> RichTextLocalParagraphStyle(const QTextBlockFormat& block,
                                                                const TXMLParagraphStyle& named,
                                                                TTkXMLStyleManager& styles);
// A new parentless text style of the run's own character attributes that differ from the named
// style; none when no attribute is left.
std::unique_ptr<TXMLFontStyle> RichTextLocalTextStyle(const QTextCharFormat& run, const TXMLParagraphStyle& named);
// The style's local paragraph properties as the block's own attributes. "Unknown tabtype." for a
// tab kind outside 1 to 4.
void ApplyRichTextParagraphStyle(const TXMLParagraphStyle& style, QTextBlockFormat& block);
// The text style's local character properties that differ from the paragraph style, set on the
// format; answers whether any was set.
bool ApplyRichTextTextStyle(const TXMLFontStyle& style, const TXMLParagraphStyle& paragraph, QTextCharFormat& run);
