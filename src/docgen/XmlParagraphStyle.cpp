/*
 * Adds paragraph properties to the font style: alignment, indents, margins, line spacing, breaks
 * and tab stops. Each property has a stored value and a flag in m_paragraphFlags; the value counts
 * only while the flag is set, otherwise the getter walks up the parents, then the manager's
 * default style, then the built-in defaults. Setters store the value and drop the flag when the
 * parent already gives the same result, so a style holds just its deviations. A change of parent
 * runs the values through these setters again to keep the style's look. Line spacing needs care,
 * since its kind and its value are two properties that influence each other.
 */
#include "docgen/TkXmlStyleManager.h"
#include "docgen/XmlStyle.h"

#include "System/Base/BaseObject.h"

#include <algorithm>

// Sets no paragraph flag, so the new style inherits every paragraph property until a setter runs
// or Assign copies the flags.
TXMLParagraphStyle::TXMLParagraphStyle(const QString& name, const QString& parentName)
    : TXMLFontStyle(name, parentName)
{
}

// Builds a complete style without a parent: all font and paragraph flags are set, so lookups
// starting here end here. Breaks, keep-with-next and the next style name have no parameter and
// keep their member defaults.
TXMLParagraphStyle::TXMLParagraphStyle(
    const QString& name, const QString& fontName, int fontSize, bool bold, bool italic,
    bool underline, bool strikeOut, std::uint8_t underlineKind, int textColor, int backgroundColor,
    int position, int alignment, int firstLineIndent, int marginLeft, int marginTop, int marginRight,
    int marginBottom, std::uint8_t lineSpacing, int lineSpacingValue,
    const std::vector<std::uint8_t>& aTabType, const std::vector<int>& aTabPos)
    : TXMLFontStyle(name, TFontProperties::All(kFontPropertyCount), fontName, fontSize, bold, italic,
                    underline, strikeOut, underlineKind, textColor, backgroundColor, position),
      m_paragraphFlags(TParagraphProperties::All(kParagraphPropertyCount)), m_alignment(alignment),
      m_firstLineIndent(firstLineIndent), m_marginLeft(marginLeft), m_marginTop(marginTop),
      m_marginRight(marginRight), m_marginBottom(marginBottom), m_lineSpacing(lineSpacing),
      m_lineSpacingValue(lineSpacingValue)
{
    // Type and position are paired by index below, so unequal lengths would read past the end of
    // one list.
    if (aTabType.size() != aTabPos.size())
        throw EArgumentError(
            QStringLiteral("aTabType and aTabPos not of same length in TXMLParagraphStyle.Create"));
    for (size_t i = 0; i < aTabPos.size(); ++i)
        m_tabs.push_back({aTabPos[i], aTabType[i]});
}

// The last resort of ParagraphDefiner and FontDefiner. Having all flags set, it can answer for any
// property, which is why those two never return null. It is built on first use and shared by all
// styles, hence the const reference. Its values include size 11, text colour 0, background
// 16777215 (hex FFFFFF) and single spacing with value 100.
const TXMLParagraphStyle& TXMLParagraphStyle::BuiltInDefaults()
{
    static const std::unique_ptr<TXMLParagraphStyle> defaults = [] {
        auto style = std::make_unique<TXMLParagraphStyle>(
            QString::fromUtf16(TTkXMLStyleManager::kDefaultStyleName), QStringLiteral("Times New Roman"),
            11, false, false, false, false, 0, 0, 16777215, 0, 0, 0, 0, 0, 0, 0, lsSingle, 100,
            std::vector<std::uint8_t>(), std::vector<int>());
        // The default style names itself as its next style.
        style->SetNextStyleName(style->Name());
        return style;
    }();
    return *defaults;
}

// Gives CreateCopy an object of the right class; Assign then fills in the rest.
std::unique_ptr<TXMLStyle> TXMLParagraphStyle::NewInstance() const
{
    return std::make_unique<TXMLParagraphStyle>(Name(), ParentName());
}

// Null when there is no linked parent or when the parent is not a paragraph style; in both cases
// the inheritance walk ends there.
const TXMLParagraphStyle* TXMLParagraphStyle::ParentParagraph() const
{
    return dynamic_cast<const TXMLParagraphStyle*>(Parent());
}

// Finds the style whose stored value is in force for the property. The nearest flagged style wins,
// beginning with this one; then comes the manager's default style with its own parents, and at
// last the built-in defaults.
const TXMLParagraphStyle* TXMLParagraphStyle::ParagraphDefiner(TParagraphProperty property) const
{
    for (const TXMLParagraphStyle* style = this; style; style = style->ParentParagraph()) {
        if (style->m_paragraphFlags.Contains(property))
            return style;
    }
    if (Manager()) {
        const auto* defaultStyle = dynamic_cast<const TXMLParagraphStyle*>(
            Manager()->FindStyle(Manager()->DefaultStyleName()));
        // Skipped when this is the default style itself, whose chain the first loop has already
        // walked.
        for (const TXMLParagraphStyle* style = defaultStyle; style && defaultStyle != this;
             style = style->ParentParagraph()) {
            if (style->m_paragraphFlags.Contains(property))
                return style;
        }
    }
    return &BuiltInDefaults();
}

// These getters give the effective value. Reading the member directly is right only when the
// style's own flag is set, as a stale value may remain in it after the flag is dropped.
int TXMLParagraphStyle::GetAlignment() const { return ParagraphDefiner(ppAlignment)->m_alignment; }
int TXMLParagraphStyle::GetFirstLineIndent() const { return ParagraphDefiner(ppFirstLineIndent)->m_firstLineIndent; }
int TXMLParagraphStyle::GetMarginLeft() const { return ParagraphDefiner(ppMarginLeft)->m_marginLeft; }
int TXMLParagraphStyle::GetMarginTop() const { return ParagraphDefiner(ppMarginTop)->m_marginTop; }
int TXMLParagraphStyle::GetMarginRight() const { return ParagraphDefiner(ppMarginRight)->m_marginRight; }
int TXMLParagraphStyle::GetMarginBottom() const { return ParagraphDefiner(ppMarginBottom)->m_marginBottom; }
std::uint8_t TXMLParagraphStyle::GetLineSpacing() const { return ParagraphDefiner(ppLineSpacing)->m_lineSpacing; }
int TXMLParagraphStyle::GetLineSpacingValue() const { return ParagraphDefiner(ppLineSpacingValue)->m_lineSpacingValue; }
bool TXMLParagraphStyle::GetBreakBefore() const { return ParagraphDefiner(ppBreakBefore)->m_breakBefore; }
bool TXMLParagraphStyle::GetKeepWithNext() const { return ParagraphDefiner(ppKeepWithNext)->m_keepWithNext; }
bool TXMLParagraphStyle::GetBreakInside() const { return ParagraphDefiner(ppBreakInside)->m_breakInside; }

// Equal to the parent means inherited: the flag goes, and later changes of the parent show
// through. Without a paragraph parent the callers pass false, so the property becomes local.
void TXMLParagraphStyle::DecideParagraphFlag(TParagraphProperty property, bool sameAsParent)
{
    m_paragraphFlags.Set(property, !sameAsParent);
}

void TXMLParagraphStyle::SetAlignment(int value)
{
    m_alignment = value;
    // The comparison uses the parent's effective value, wherever that comes from. With a parent
    // that is centred (2), setting 2 clears the flag and setting 1 sets it.
    DecideParagraphFlag(ppAlignment, ParentParagraph() && ParentParagraph()->GetAlignment() == value);
}

void TXMLParagraphStyle::SetFirstLineIndent(int value)
{
    m_firstLineIndent = value;
    DecideParagraphFlag(ppFirstLineIndent,
                        ParentParagraph() && ParentParagraph()->GetFirstLineIndent() == value);
}

void TXMLParagraphStyle::SetMarginLeft(int value)
{
    m_marginLeft = value;
    DecideParagraphFlag(ppMarginLeft, ParentParagraph() && ParentParagraph()->GetMarginLeft() == value);
}

void TXMLParagraphStyle::SetMarginTop(int value)
{
    m_marginTop = value;
    DecideParagraphFlag(ppMarginTop, ParentParagraph() && ParentParagraph()->GetMarginTop() == value);
}

void TXMLParagraphStyle::SetMarginRight(int value)
{
    m_marginRight = value;
    DecideParagraphFlag(ppMarginRight, ParentParagraph() && ParentParagraph()->GetMarginRight() == value);
}

void TXMLParagraphStyle::SetMarginBottom(int value)
{
    m_marginBottom = value;
    DecideParagraphFlag(ppMarginBottom,
                        ParentParagraph() && ParentParagraph()->GetMarginBottom() == value);
}

// Takes a number and settles which of the two line spacing properties has to carry it. 150 becomes
// the kind lsOneAndHalf without a local value, whereas 120 sets only the value flag and leaves the
// kind alone.
void TXMLParagraphStyle::SetLineSpacingValue(int value)
{
    m_lineSpacingValue = value;
    const TXMLParagraphStyle* parent = ParentParagraph();
    // IsDefined is asked too, because GetLineSpacingValue falls back to the defaults; a value that
    // no ancestor sets must not count as inherited.
    if (parent && parent->IsDefined(ppLineSpacingValue) && parent->GetLineSpacingValue() == value) {
        m_paragraphFlags.Exclude(ppLineSpacingValue);
        return;
    }
    if (value == 100)
        SetLineSpacing(lsSingle);
    else if (value == 150)
        SetLineSpacing(lsOneAndHalf);
    else if (value == 200)
        SetLineSpacing(lsDouble);
    else
        m_paragraphFlags.Include(ppLineSpacingValue);
}

// Sets the kind and tidies the value flag with it, since only lsExact needs a value of its own.
// For an exact height, set the value first and the kind after it: the numbers 100, 150 and 200
// would otherwise change the kind again.
void TXMLParagraphStyle::SetLineSpacing(std::uint8_t kind)
{
    m_lineSpacing = kind;
    const TXMLParagraphStyle* parent = ParentParagraph();
    if (parent && parent->GetLineSpacing() == kind) {
        m_paragraphFlags.Exclude(ppLineSpacing);
        // An exact height of its own stays with the style; a proportional kind needs no value.
        if (!(kind == lsExact && m_lineSpacingValue != parent->GetLineSpacingValue()))
            m_paragraphFlags.Exclude(ppLineSpacingValue);
        return;
    }
    // The kind differs from the parent's, or there is no parent. For lsExact the value flag is
    // left as it is, so a height set earlier stays local.
    m_paragraphFlags.Include(ppLineSpacing);
    if (kind != lsExact)
        m_paragraphFlags.Exclude(ppLineSpacingValue);
}

void TXMLParagraphStyle::SetBreakBefore(bool value)
{
    m_breakBefore = value;
    DecideParagraphFlag(ppBreakBefore, ParentParagraph() && ParentParagraph()->GetBreakBefore() == value);
}

void TXMLParagraphStyle::SetKeepWithNext(bool value)
{
    m_keepWithNext = value;
    DecideParagraphFlag(ppKeepWithNext,
                        ParentParagraph() && ParentParagraph()->GetKeepWithNext() == value);
}

void TXMLParagraphStyle::SetBreakInside(bool value)
{
    m_breakInside = value;
    DecideParagraphFlag(ppBreakInside, ParentParagraph() && ParentParagraph()->GetBreakInside() == value);
}

// Counts the tabs in force, which may belong to an ancestor. Tab stops are inherited as a whole
// list, not one by one.
int TXMLParagraphStyle::GetTabCount() const
{
    return int(ParagraphDefiner(ppTabs)->m_tabs.size());
}

// The reference points into the list of the defining style, so it is good only until that list is
// changed.
const TXMLTabInfo& TXMLParagraphStyle::TabAt(int index) const
{
    const auto& tabs = ParagraphDefiner(ppTabs)->m_tabs;
    if (index < 0 || index >= int(tabs.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return tabs[size_t(index)];
}

int TXMLParagraphStyle::GetTabPosition(int index) const { return TabAt(index).Position; }
std::uint8_t TXMLParagraphStyle::GetTabKind(int index) const { return TabAt(index).Kind; }

void TXMLParagraphStyle::SetTabCount(int count)
{
    // A negative count is taken as 0; without that, the cast to size_t would ask for a huge list.
    // Shrinking drops the last tabs, and new ones are value-initialised.
    m_tabs.resize(size_t(std::max(count, 0)), TXMLTabInfo{});
}

namespace {

// Checks the index against the list passed in, the style's own, while TabAt checks against the
// list of the defining style.
TXMLTabInfo& OwnTab(std::vector<TXMLTabInfo>& tabs, int index)
{
    if (index < 0 || index >= int(tabs.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return tabs[size_t(index)];
}

} // namespace

void TXMLParagraphStyle::SetTabPosition(int index, int position)
{
    OwnTab(m_tabs, index).Position = position;
}

void TXMLParagraphStyle::SetTabKind(int index, std::uint8_t kind)
{
    OwnTab(m_tabs, index).Kind = kind;
}

// Tells whether the style or one of its ancestors sets the property. Unlike ParagraphDefiner it
// ignores the manager's default style and the built-in defaults, so false means that the getter's
// value is a mere fallback.
bool TXMLParagraphStyle::IsDefined(TParagraphProperty property) const
{
    for (const TXMLParagraphStyle* style = this; style; style = style->ParentParagraph()) {
        if (style->m_paragraphFlags.Contains(property))
            return true;
    }
    return false;
}

// Returns the properties in which the two styles differ, starting from all of them and taking out
// those found equal. A style that is not a paragraph style differs in all.
TParagraphProperties TXMLParagraphStyle::GetParagraphDifferences(const TXMLStyle& other,
                                                                 bool sameLocalOnly) const
{
    TParagraphProperties result = TParagraphProperties::All(kParagraphPropertyCount);
    const auto* o = dynamic_cast<const TXMLParagraphStyle*>(&other);
    if (!o)
        return result;
    // In this mode the two must set the same properties locally, or everything counts as
    // different. After that only the local ones are candidates, as the rest are inherited on both
    // sides.
    if (sameLocalOnly) {
        if (m_paragraphFlags != o->m_paragraphFlags)
            return result;
        result = m_paragraphFlags;
    }
    const auto drop = [&result](TParagraphProperty property, bool equal) {
        if (equal)
            result.Exclude(property);
    };
    drop(ppAlignment, GetAlignment() == o->GetAlignment());
    drop(ppFirstLineIndent, GetFirstLineIndent() == o->GetFirstLineIndent());
    drop(ppMarginLeft, GetMarginLeft() == o->GetMarginLeft());
    drop(ppMarginTop, GetMarginTop() == o->GetMarginTop());
    drop(ppMarginRight, GetMarginRight() == o->GetMarginRight());
    drop(ppMarginBottom, GetMarginBottom() == o->GetMarginBottom());
    if (GetLineSpacing() == o->GetLineSpacing()) {
        result.Exclude(ppLineSpacing);
        // Two exact styles with heights 12 and 14 agree in kind but still differ in value. For
        // proportional kinds the kind says it all. When the kinds differ, both properties stay in
        // the result.
        const bool exactApart = GetLineSpacing() == lsExact &&
                                GetLineSpacingValue() != o->GetLineSpacingValue();
        if (!exactApart)
            result.Exclude(ppLineSpacingValue);
    }
    drop(ppBreakBefore, GetBreakBefore() == o->GetBreakBefore());
    drop(ppKeepWithNext, GetKeepWithNext() == o->GetKeepWithNext());
    drop(ppBreakInside, GetBreakInside() == o->GetBreakInside());
    // The effective tab stops are compared, so that a style inheriting its tabs compares by the
    // tabs it shows.
    const int count = GetTabCount();
    if (count != o->GetTabCount())
        return result;
    for (int i = 0; i < count; ++i) {
        if (TabAt(i) != o->TabAt(i)) {
            result.Include(ppTabs);
            return result;
        }
    }
    result.Exclude(ppTabs);
    return result;
}

// Makes the character properties inherited again. A style without a parent name keeps its flags,
// as it has no parent to take the values from.
void TXMLParagraphStyle::ClearCharacterFlags()
{
    if (!ParentName().isEmpty())
        SetLocalFlags({});
}

void TXMLParagraphStyle::ParentChanged(TXMLStyle* oldParent, bool reset)
{
    // The font part goes first; it clears or re-decides the character flags in the same way. By
    // now the parent link already points to the new parent.
    TXMLFontStyle::ParentChanged(oldParent, reset);
    if (reset) {
        // With no flag left every paragraph property is inherited; the stored values remain but
        // are no longer read.
        m_paragraphFlags = {};
        return;
    }
    KeepParagraphLooks(dynamic_cast<const TXMLParagraphStyle*>(oldParent));
}

// As for the character properties; tab stops are left alone, so inherited tabs now come from the
// new parent.
void TXMLParagraphStyle::KeepParagraphLooks(const TXMLParagraphStyle* old)
{
    // A copy of the state before the first setter runs, because the setters below change the flags
    // and values of this style while they are still needed.
    TXMLParagraphStyle own{QString(), QString()};
    own.Assign(*this);
    // A local value is set again and becomes inherited if the new parent agrees; an inherited one
    // is fetched from the old parent. With neither, the property is left alone. The extra test
    // keeps a fallback line spacing value out: passing 100 to SetLineSpacingValue would switch the
    // kind to single.
    const auto keep = [&](TParagraphProperty property, auto set, auto get) {
        if (own.m_paragraphFlags.Contains(property))
            (this->*set)((own.*get)());
        else if (old && (property != ppLineSpacingValue || old->IsDefined(property)))
            (this->*set)((old->*get)());
    };
    using P = TXMLParagraphStyle;
    keep(ppAlignment, &P::SetAlignment, &P::GetAlignment);
    keep(ppFirstLineIndent, &P::SetFirstLineIndent, &P::GetFirstLineIndent);
    keep(ppMarginLeft, &P::SetMarginLeft, &P::GetMarginLeft);
    keep(ppMarginTop, &P::SetMarginTop, &P::GetMarginTop);
    keep(ppMarginRight, &P::SetMarginRight, &P::GetMarginRight);
    keep(ppMarginBottom, &P::SetMarginBottom, &P::GetMarginBottom);
    // The value goes before the kind, since SetLineSpacingValue may set the kind as well; the
    // SetLineSpacing call after it then has the last word on the kind.
    keep(ppLineSpacingValue, &P::SetLineSpacingValue, &P::GetLineSpacingValue);
    keep(ppLineSpacing, &P::SetLineSpacing, &P::GetLineSpacing);
    keep(ppBreakBefore, &P::SetBreakBefore, &P::GetBreakBefore);
    keep(ppKeepWithNext, &P::SetKeepWithNext, &P::GetKeepWithNext);
    keep(ppBreakInside, &P::SetBreakInside, &P::GetBreakInside);
}

// Copies the stored values together with the flags, so the target inherits exactly where the
// source does. From a source that is only a font style, just the font part is taken and the
// paragraph part stays.
void TXMLParagraphStyle::Assign(const TXMLStyle& source)
{
    TXMLFontStyle::Assign(source);
    const auto* s = dynamic_cast<const TXMLParagraphStyle*>(&source);
    if (!s)
        return;
    m_nextStyleName = s->m_nextStyleName;
    m_paragraphFlags = s->m_paragraphFlags;
    m_alignment = s->m_alignment;
    m_firstLineIndent = s->m_firstLineIndent;
    m_marginLeft = s->m_marginLeft;
    m_marginTop = s->m_marginTop;
    m_marginRight = s->m_marginRight;
    m_marginBottom = s->m_marginBottom;
    m_tabs = s->m_tabs;
    m_lineSpacing = s->m_lineSpacing;
    m_lineSpacingValue = s->m_lineSpacingValue;
    m_breakBefore = s->m_breakBefore;
    m_breakInside = s->m_breakInside;
    m_keepWithNext = s->m_keepWithNext;
}

// Equal means the same parent name, the same local flags and the same values; the style's own name
// is not compared.
bool TXMLParagraphStyle::IsEqual(const TXMLStyle& other) const
{
    return TXMLFontStyle::IsEqual(other) && GetParagraphDifferences(other, true).IsEmpty();
}

// Builds a text such as "Body + bold + center aligned + margin left 5mm" from the local properties
// only. Without a parent, values that match a plain default are left out, as there is nothing they
// would override. Tabs, breaks and keep-with-next do not show in it.
QString TXMLParagraphStyle::GetDescription() const
{
    const bool hasParent = !ParentName().isEmpty();
    QString text = FontDescription();
    const auto local = [this](TParagraphProperty property) { return m_paragraphFlags.Contains(property); };
    if (local(ppAlignment)) {
        switch (m_alignment) {
        case 1: text += QStringLiteral(" + right aligned"); break;
        case 2: text += QStringLiteral(" + center aligned"); break;
        case 3: text += QStringLiteral(" + justify aligned"); break;
        default:
            // Left alignment is worth a word only where it overrides a parent.
            if (hasParent)
                text += QStringLiteral(" + left aligned");
        }
    }
    const auto length = [&](TParagraphProperty property, const char* words, int value) {
        // A zero length appears only with a parent, where it cancels an inherited one: "Body +
        // margin top 0mm".
        if (local(property) && (hasParent || value != 0))
            text += QStringLiteral(" + ") + QLatin1String(words) + u' ' + QString::number(value) +
                    QStringLiteral("mm");
    };
    length(ppFirstLineIndent, "indent first line", m_firstLineIndent);
    length(ppMarginLeft, "margin left", m_marginLeft);
    length(ppMarginTop, "margin top", m_marginTop);
    length(ppMarginRight, "margin right", m_marginRight);
    length(ppMarginBottom, "margin bottom", m_marginBottom);
    if (local(ppLineSpacing)) {
        if (m_lineSpacing == lsOneAndHalf)
            text += QStringLiteral(" + 1.5 linespace");
        else if (m_lineSpacing == lsDouble)
            text += QStringLiteral(" + double linespace");
        else if (m_lineSpacing == lsExact)
            text += QStringLiteral(" + %1mm linespace").arg(m_lineSpacingValue);
        else if (hasParent)
            text += QStringLiteral(" + single linespace");
    }
    // Without a parent name the text begins with the separator, which is cut off here.
    return WithoutLeadingPlus(text);
}
