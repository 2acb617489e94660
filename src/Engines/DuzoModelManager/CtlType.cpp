/*
 * Answers small questions about page controls: which font a text style has, which number a field
 * name holds, which mask a number field shows, and what a caption says without its link markup.
 * The functions do not call one another and keep no state. Their only outside input beyond the
 * arguments is the hyperlink colour, taken from the style manager's colour map. Unusable input
 * yields a fallback value instead of an error.
 */
#include "Engines/DuzoModelManager/CtlType.h"

#include "Engines/DuzoModelManager/VifStyleManager.h"

#include <array>

namespace {

struct TTextStyleRow
{
    const char* Name;
    // Selects only the colour; the underline of a link style comes from its own flag below.
    bool Hyperlink;
    int Height;
    bool Bold;
    bool Italic;
    bool Underline;
};

// Indexed by the TTextStyle value, so the rows must stay in enum order. A missing row would still
// compile and leave a null Name at the end.
constexpr std::array<TTextStyleRow, kTextStyleCount> kTextStyles = {{
    {"Courier New", false, -13, false, false, false}, // tsFieldNormal
    {"Courier New", false, -13, true, false, false},  // tsFieldBold
    {"Arial", false, -17, true, false, false},        // tsHeader1
    {"Arial", false, -14, true, false, false},        // tsHeader2
    {"Arial", false, -12, true, false, false},        // tsHeader3
    {"Arial", false, -12, false, true, false},        // tsItalic
    {"Arial", false, -12, false, false, false},       // tsNormal
    {"Small Fonts", false, -9, false, false, false},  // tsButtonNarrow
    {"Courier New", false, -15, true, false, false},  // tsSingleChar
    {"Courier New", true, -13, false, false, true},   // tsHTFieldNormal
    {"Courier New", true, -13, true, false, true},    // tsHTFieldBold
    {"Arial", true, -17, true, false, true},          // tsHTHeader1
    {"Arial", true, -14, true, false, true},          // tsHTHeader2
    {"Arial", true, -12, true, false, true},          // tsHTHeader3
    {"Arial", true, -12, false, true, true},          // tsHTItalic
    {"Arial", true, -12, false, false, true},         // tsHTNormal
    {"Arial", false, -24, true, false, false},        // tsBigHeader
}};

} // namespace

// The position in the list is the style value, so the order must match the enum and the font
// table.
QStringList TextStyleNames()
{
    return {"tsFieldNormal", "tsFieldBold", "tsHeader1",       "tsHeader2",       "tsHeader3",     "tsItalic",
            "tsNormal",      "tsButtonNarrow", "tsSingleChar", "tsHTFieldNormal", "tsHTFieldBold", "tsHTHeader1",
            "tsHTHeader2",   "tsHTHeader3", "tsHTItalic",      "tsHTNormal",      "tsBigHeader"};
}

TTextStyleFont TextStyleFont(int style)
{
    // The range is tested while style is still signed; a negative value cast first would become a
    // huge index.
    const TTextStyleRow& row = kTextStyles[std::size_t(style >= 0 && style < kTextStyleCount ? style : tsNormal)];
    TTextStyleFont font;
    font.Name = QString::fromLatin1(row.Name);
    font.Color = row.Hyperlink ? TVifStyleManager::GetInstance().GetColorMap().HyperlinkColor : clBlack;
    font.Height = row.Height;
    font.Bold = row.Bold;
    font.Italic = row.Italic;
    font.Underline = row.Underline;
    return font;
}

int FieldNoFromName(const QString& name, int defaultValue)
{
    // A decimal number with an optional sign, as the page designer writes field names.
    const QStringView digits = QStringView(name).mid(1);
    qsizetype i = 0;
    bool negative = false;
    if (i < digits.size() && (digits[i] == u'+' || digits[i] == u'-')) {
        negative = digits[i] == u'-';
        ++i;
    }
    if (i >= digits.size())
        return defaultValue;
    qint64 value = 0;
    for (; i < digits.size(); ++i) {
        const char16_t c = digits[i].unicode();
        if (c < u'0' || c > u'9')
            return defaultValue;
        value = value * 10 + (c - u'0');
        // Stops long digit strings before the 64-bit value can overflow. One above INT32_MAX is
        // let through because "F-2147483648" is still a valid int.
        if (value > qint64(INT32_MAX) + 1)
            return defaultValue;
    }
    value = negative ? -value : value;
    // Turns down 2147483648 without a minus sign, which the loop lets pass.
    if (value > INT32_MAX || value < INT32_MIN)
        return defaultValue;
    return int(value);
}

// With neither flag the mask is "#,##0"; with both it is "####".
QString BuildNumberMask(unsigned styleSet)
{
    QString mask = (styleSet & FieldStyleFlag(fsNoThousand)) ? QStringLiteral("#") : QStringLiteral("#,");
    mask += (styleSet & FieldStyleFlag(fsNoZero)) ? QStringLiteral("###") : QStringLiteral("##0");
    return mask;
}

bool IsAcceleratorChar(QChar ch, const QString& caption)
{
    // Stops one short of the end, so a trailing "&" marks nothing. The first single "&" decides;
    // later ones are not looked at.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) == u'&') {
            ++i; // "&&" is a plain ampersand
            continue;
        }
        return caption.at(i + 1).toUpper() == ch.toUpper();
    }
    return false;
}

// "See [G,12,open] now" moves "See " to the result, loses "G," and "12,", then adds "open"; " now"
// remains in rest and is appended at the end.
QString StripLinkMarkup(const QString& caption)
{
    constexpr qsizetype kMaxResult = 255;
    QString result;
    QString rest = caption;
    const auto cutThrough = [&rest](QChar mark) {
        // Without the mark nothing is cut.
        rest = rest.mid(rest.indexOf(mark) + 1);
    };
    // Each pass removes at least one "[", so the loop ends.
    while (rest.contains(u'[') && rest.contains(u']')) {
        const qsizetype open = rest.indexOf(u'[');
        result += rest.left(open);
        rest = rest.mid(open + 1);
        if (rest.startsWith(u'G'))
            cutThrough(u',');
        cutThrough(u',');
        const qsizetype close = rest.indexOf(u']');
        if (close < 0)
            break; // the closing bracket went with what the commas cut away
        result += rest.left(close);
        rest = rest.mid(close + 1);
    }
    return result.left(kMaxResult) + rest;
}

// Dates, texts and numbers outside the enum give false.
bool IsNumberFieldKind(int kind)
{
    switch (kind) {
    case fkNumeric:
    case fkAmount:
    case fkCurrency:
    case fkEnclNo:
    case fkPercent:
    case fkShare: return true;
    default: return false;
    }
}
