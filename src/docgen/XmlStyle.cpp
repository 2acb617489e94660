/*
 * Implements the style tree and the character properties of a style. TXMLStyle holds the parent
 * both as a name, which is the lasting reference, and as a pointer, which SetParentStyle resolves
 * through the manager; it also refuses cycles and keeps the parents' child lists up to date.
 * TXMLFontStyle stores each property with a flag saying whether the style sets it itself; getters
 * look for the nearest flagged ancestor, and setters clear the flag when the parent already gives
 * that value. After a new parent is linked, ParentChanged either drops all local settings or sets
 * the properties again so that the text looks as before.
 */
#include "docgen/XmlStyle.h"

#include "docgen/TkXmlStyleManager.h"

#include <algorithm>

// ---- TXMLStyle --------------------------------------------------------------------------------

TXMLStyle::TXMLStyle(const QString& name, const QString& parentName)
    : m_parentName(parentName), m_name(name)
{
}

TXMLStyle::~TXMLStyle() = default;

// NewInstance picks the class and Assign fills it through the overrides, so the copy has the full
// type of the source.
std::unique_ptr<TXMLStyle> TXMLStyle::CreateCopy() const
{
    std::unique_ptr<TXMLStyle> copy = NewInstance();
    copy->Assign(*this);
    // The copy belongs to no manager. It still points to the source's parent and so resolves
    // inherited values, but it is not in that parent's child list.
    copy->m_manager = nullptr;
    return copy;
}

void TXMLStyle::Assign(const TXMLStyle& source)
{
    m_parentName = source.m_parentName;
    m_parent = source.m_parent;
    m_name = source.m_name;
    m_masterPageName = source.m_masterPageName;
    // The children of the source are linked to the source, so the target does not take them over.
    // The manager link is left untouched.
    m_children.clear();
}

// Compares only the parent's name; derived classes add their properties to this test.
bool TXMLStyle::IsEqual(const TXMLStyle& other) const
{
    return m_parentName == other.m_parentName;
}

QString TXMLStyle::GetDescription() const
{
    return m_parentName;
}

// Removes every entry for the child and does nothing if there is none.
void TXMLStyle::RemoveChild(TXMLStyle* child)
{
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
}

// Links the style to the named parent, and returns false, with its own link unchanged, if that
// would close a cycle. A name the manager does not find is still stored, with a null pointer. The
// order matters: the old parent is looked up before the name is overwritten, and ParentChanged
// runs after the new link is in place, since the setters it uses compare with the new parent.
bool TXMLStyle::SetParentStyle(const QString& parentName, TTkXMLStyleManager* manager, bool reset)
{
    TXMLStyle* parent = manager ? manager->FindStyle(parentName) : nullptr;
    // The new parent's own link first, so that the cycle test below sees the whole chain.
    if (parent && !parent->m_parentName.isEmpty() && !parent->m_parent && !parent->m_resolving) {
        // Stops endless recursion when names form a ring. If A names B and B names A, linking A
        // first links B to A; that inner call finds A resolving and does not go back to B. The
        // test below then sees that B derives from A and refuses.
        m_resolving = true;
        parent->SetParentStyle(parent->m_parentName, manager, false);
        m_resolving = false;
    }
    if (parent && (parentName == m_name || parent->IsDerivedFrom(m_name)))
        return false;

    // Looked up by the old name, as a style that has not been linked yet has a parent name but no
    // pointer. Its values are needed later to keep the style's look.
    TXMLStyle* oldParent = manager ? manager->FindStyle(m_parentName) : nullptr;
    // Only a style that belongs to a manager stands in child lists, so a detached copy can change
    // its parent without touching them.
    if (m_manager) {
        if (oldParent)
            oldParent->RemoveChild(this);
        // The linked object may differ from the one now found under the name, and then its list
        // must lose this style too.
        if (m_parent && m_parent != oldParent)
            m_parent->RemoveChild(this);
    }
    m_parentName = parentName;
    m_parent = parent;
    // The search avoids a second entry for a style that is already listed.
    if (m_manager && parent &&
        std::find(parent->m_children.begin(), parent->m_children.end(), this) == parent->m_children.end())
        parent->m_children.push_back(this);
    ParentChanged(oldParent, reset);
    return true;
}

// Follows the links and not the names, so unresolved ancestors go unseen; that is why
// SetParentStyle resolves the parent first. A style counts as derived from itself.
bool TXMLStyle::IsDerivedFrom(const QString& name) const
{
    for (const TXMLStyle* style = this; style; style = style->m_parent) {
        if (style->m_name == name)
            return true;
    }
    return false;
}

// ---- TXMLFontStyle ----------------------------------------------------------------------------

TXMLFontStyle::TXMLFontStyle(const QString& name, const QString& parentName)
    : TXMLStyle(name, parentName)
{
}

// Takes the flags from the caller: BuiltInDefaults ends up here with all of them set,
// KeepFontLooks with a snapshot of the current ones. The parent name stays empty.
TXMLFontStyle::TXMLFontStyle(const QString& name, TFontProperties localFlags, const QString& fontName,
                             int fontSize, bool bold, bool italic, bool underline, bool strikeOut,
                             std::uint8_t underlineKind, int textColor, int backgroundColor, int position)
    : TXMLStyle(name, QString()), m_localFlags(localFlags), m_fontName(fontName), m_fontSize(fontSize),
      m_bold(bold), m_italic(italic), m_underline(underline), m_strikeOut(strikeOut),
      m_underlineKind(underlineKind), m_textColor(textColor), m_backgroundColor(backgroundColor),
      m_position(position)
{
}

std::unique_ptr<TXMLStyle> TXMLFontStyle::NewInstance() const
{
    return std::make_unique<TXMLFontStyle>(Name(), ParentName());
}

// Null when there is no linked parent or it is not a font style, which ends the lookup.
const TXMLFontStyle* TXMLFontStyle::ParentFont() const
{
    return dynamic_cast<const TXMLFontStyle*>(Parent());
}

// Returns the style whose stored value is in force: this one or its nearest ancestor with the flag
// set, then the manager's default style and its ancestors, then the built-in defaults. The result
// is never null, so the getters use it unchecked.
const TXMLFontStyle* TXMLFontStyle::FontDefiner(TFontProperty property) const
{
    for (const TXMLFontStyle* style = this; style; style = style->ParentFont()) {
        if (style->m_localFlags.Contains(property))
            return style;
    }
    // Only styles read from incomplete XML get here.
    if (Manager()) {
        const auto* defaultStyle = dynamic_cast<const TXMLFontStyle*>(
            Manager()->FindStyle(Manager()->DefaultStyleName()));
        // If this is the default style, its chain was searched above and need not be walked again.
        for (const TXMLFontStyle* style = defaultStyle; style && defaultStyle != this;
             style = style->ParentFont()) {
            if (style->m_localFlags.Contains(property))
                return style;
        }
    }
    return &TXMLParagraphStyle::BuiltInDefaults();
}

// Effective values, inherited ones included. A member read directly may hold an old value whose
// flag has since been cleared.
QString TXMLFontStyle::GetFontName() const { return FontDefiner(fpFontName)->m_fontName; }
int TXMLFontStyle::GetFontSize() const { return FontDefiner(fpFontSize)->m_fontSize; }
bool TXMLFontStyle::GetBold() const { return FontDefiner(fpBold)->m_bold; }
bool TXMLFontStyle::GetItalic() const { return FontDefiner(fpItalic)->m_italic; }
bool TXMLFontStyle::GetUnderline() const { return FontDefiner(fpUnderline)->m_underline; }
bool TXMLFontStyle::GetStrikeOut() const { return FontDefiner(fpStrikeOut)->m_strikeOut; }
std::uint8_t TXMLFontStyle::GetUnderlineKind() const { return FontDefiner(fpUnderlineKind)->m_underlineKind; }
int TXMLFontStyle::GetTextColor() const { return FontDefiner(fpTextColor)->m_textColor; }
int TXMLFontStyle::GetBackgroundColor() const { return FontDefiner(fpBackgroundColor)->m_backgroundColor; }
int TXMLFontStyle::GetPosition() const { return FontDefiner(fpPosition)->m_position; }

// A value equal to the parent's is not kept as local, so the style follows later changes of the
// parent. Without a font parent the callers pass false and the property becomes local.
void TXMLFontStyle::DecideFontFlag(TFontProperty property, bool sameAsParent)
{
    m_localFlags.Set(property, !sameAsParent);
}

void TXMLFontStyle::SetFontName(const QString& value)
{
    m_fontName = value;
    // Compares with the parent's effective value: under a parent showing size 11, setting 11
    // clears the flag and setting 12 sets it.
    DecideFontFlag(fpFontName, ParentFont() && ParentFont()->GetFontName() == value);
}

void TXMLFontStyle::SetFontSize(int value)
{
    m_fontSize = value;
    DecideFontFlag(fpFontSize, ParentFont() && ParentFont()->GetFontSize() == value);
}

void TXMLFontStyle::SetBold(bool value)
{
    m_bold = value;
    DecideFontFlag(fpBold, ParentFont() && ParentFont()->GetBold() == value);
}

void TXMLFontStyle::SetItalic(bool value)
{
    m_italic = value;
    DecideFontFlag(fpItalic, ParentFont() && ParentFont()->GetItalic() == value);
}

// Under a parent without underline, setting true makes the underline local and passes 1 to
// SetUnderlineKind. That call decides its own flag, so the kind stays inherited if the parent's
// kind is 1 already.
void TXMLFontStyle::SetUnderline(bool value)
{
    m_underline = value;
    DecideFontFlag(fpUnderline, ParentFont() && ParentFont()->GetUnderline() == value);
    // A local underline brings its kind along unless the style sets the kind itself.
    if (m_localFlags.Contains(fpUnderline) && !m_localFlags.Contains(fpUnderlineKind))
        SetUnderlineKind(value ? 1 : 0);
}

void TXMLFontStyle::SetStrikeOut(bool value)
{
    m_strikeOut = value;
    DecideFontFlag(fpStrikeOut, ParentFont() && ParentFont()->GetStrikeOut() == value);
}

void TXMLFontStyle::SetUnderlineKind(std::uint8_t value)
{
    m_underlineKind = value;
    DecideFontFlag(fpUnderlineKind, ParentFont() && ParentFont()->GetUnderlineKind() == value);
}

void TXMLFontStyle::SetTextColor(int value)
{
    m_textColor = value;
    DecideFontFlag(fpTextColor, ParentFont() && ParentFont()->GetTextColor() == value);
}

void TXMLFontStyle::SetBackgroundColor(int value)
{
    m_backgroundColor = value;
    DecideFontFlag(fpBackgroundColor, ParentFont() && ParentFont()->GetBackgroundColor() == value);
}

void TXMLFontStyle::SetPosition(int value)
{
    m_position = value;
    DecideFontFlag(fpPosition, ParentFont() && ParentFont()->GetPosition() == value);
}

// Looks only at the style and its linked ancestors. FontDefiner goes on to the default style and
// the built-in values, so a getter can return something even where this is false.
bool TXMLFontStyle::IsDefined(TFontProperty property) const
{
    for (const TXMLFontStyle* style = this; style; style = style->ParentFont()) {
        if (style->m_localFlags.Contains(property))
            return true;
    }
    return false;
}

// Starts with every property marked as different and takes out those shown to be equal; a style of
// another class keeps them all.
TFontProperties TXMLFontStyle::GetDifferences(const TXMLStyle& other, bool sameLocalOnly) const
{
    TFontProperties result = TFontProperties::All(kFontPropertyCount);
    const auto* o = dynamic_cast<const TXMLFontStyle*>(&other);
    if (!o)
        return result;
    // Asks for the same local settings: if the flags differ, everything counts as different,
    // otherwise only the locally set properties are compared.
    if (sameLocalOnly) {
        if (m_localFlags != o->m_localFlags)
            return result;
        result = m_localFlags;
    }
    // A property defined on neither side counts as equal. One defined on a single side counts as
    // different even if the fallback on the other side happens to give the same value.
    const auto compare = [&](TFontProperty property, bool equal) {
        const bool mine = IsDefined(property);
        const bool theirs = o->IsDefined(property);
        if ((!mine && !theirs) || (mine && theirs && equal))
            result.Exclude(property);
    };
    compare(fpFontName, GetFontName() == o->GetFontName());
    compare(fpFontSize, GetFontSize() == o->GetFontSize());
    compare(fpBold, GetBold() == o->GetBold());
    compare(fpItalic, GetItalic() == o->GetItalic());
    compare(fpUnderline, GetUnderline() == o->GetUnderline());
    compare(fpStrikeOut, GetStrikeOut() == o->GetStrikeOut());
    compare(fpTextColor, GetTextColor() == o->GetTextColor());
    compare(fpBackgroundColor, GetBackgroundColor() == o->GetBackgroundColor());
    compare(fpPosition, GetPosition() == o->GetPosition());
    // The underline kind only matters while the text is underlined.
    if (IsDefined(fpUnderline) && o->IsDefined(fpUnderline) && GetUnderline() == o->GetUnderline()) {
        result.Exclude(fpUnderline);
        if (!m_underline)
            result.Exclude(fpUnderlineKind);
        else if (IsDefined(fpUnderlineKind) && o->IsDefined(fpUnderlineKind) &&
                 GetUnderlineKind() == o->GetUnderlineKind())
            result.Exclude(fpUnderlineKind);
    }
    return result;
}

// On reset all flags go and the style takes its whole look from the new parent. Otherwise the old
// parent, which may be null, supplies the inherited values to keep.
void TXMLFontStyle::ParentChanged(TXMLStyle* oldParent, bool reset)
{
    if (reset) {
        m_localFlags = {};
        return;
    }
    KeepFontLooks(dynamic_cast<const TXMLFontStyle*>(oldParent));
}

// Every property keeps its effective value under the new parent: own values are set again (and
// become inherited where the new parent agrees), inherited ones take the old parent's value. The
// flags and values are taken before the first setter runs, as one setter may change another
// property (an underline brings its kind).
void TXMLFontStyle::KeepFontLooks(const TXMLFontStyle* old)
{
    // This snapshot has no parent, but that does no harm: it is asked only for properties whose
    // flag is set, and for those the getters stop at the snapshot itself.
    const TXMLFontStyle own(QString(), m_localFlags, m_fontName, m_fontSize, m_bold, m_italic,
                            m_underline, m_strikeOut, m_underlineKind, m_textColor,
                            m_backgroundColor, m_position);
    // A property that is neither local nor available from an old parent is left alone, and so
    // follows the new parent.
    const auto keep = [&](TFontProperty property, const auto& set, const auto& get) {
        if (own.m_localFlags.Contains(property))
            set(get(own));
        else if (old)
            set(get(*old));
    };
    using S = const TXMLFontStyle&;
    keep(fpFontName, [this](const QString& v) { SetFontName(v); }, [](S s) { return s.GetFontName(); });
    keep(fpFontSize, [this](int v) { SetFontSize(v); }, [](S s) { return s.GetFontSize(); });
    keep(fpBold, [this](bool v) { SetBold(v); }, [](S s) { return s.GetBold(); });
    keep(fpItalic, [this](bool v) { SetItalic(v); }, [](S s) { return s.GetItalic(); });
    keep(fpUnderline, [this](bool v) { SetUnderline(v); }, [](S s) { return s.GetUnderline(); });
    keep(fpStrikeOut, [this](bool v) { SetStrikeOut(v); }, [](S s) { return s.GetStrikeOut(); });
    // Must come after the underline, whose setter may fill in a kind of 0 or 1; the kind saved
    // from before then replaces it.
    keep(fpUnderlineKind, [this](std::uint8_t v) { SetUnderlineKind(v); },
         [](S s) { return s.GetUnderlineKind(); });
    keep(fpTextColor, [this](int v) { SetTextColor(v); }, [](S s) { return s.GetTextColor(); });
    keep(fpBackgroundColor, [this](int v) { SetBackgroundColor(v); },
         [](S s) { return s.GetBackgroundColor(); });
    keep(fpPosition, [this](int v) { SetPosition(v); }, [](S s) { return s.GetPosition(); });
}

// Flags and values travel together, since a value without its flag means nothing. For a source
// that is not a font style only the base part is copied.
void TXMLFontStyle::Assign(const TXMLStyle& source)
{
    TXMLStyle::Assign(source);
    const auto* s = dynamic_cast<const TXMLFontStyle*>(&source);
    if (!s)
        return;
    m_localFlags = s->m_localFlags;
    m_fontName = s->m_fontName;
    m_fontSize = s->m_fontSize;
    m_bold = s->m_bold;
    m_italic = s->m_italic;
    m_underline = s->m_underline;
    m_strikeOut = s->m_strikeOut;
    m_underlineKind = s->m_underlineKind;
    m_textColor = s->m_textColor;
    m_backgroundColor = s->m_backgroundColor;
    m_position = s->m_position;
}

// Needs the same parent name, the same local flags and equal values for them; the style names may
// differ.
bool TXMLFontStyle::IsEqual(const TXMLStyle& other) const
{
    return TXMLStyle::IsEqual(other) && GetDifferences(other, true).IsEmpty();
}

namespace {

// Switched on gives " + bold". Switched off gives " + not bold" under a parent, where it overrides
// something, and nothing for a style without one.
QString OnOff(bool value, bool hasParent, const QString& word)
{
    if (value)
        return QStringLiteral(" + ") + word;
    return hasParent ? QStringLiteral(" + not ") + word : QString();
}

// Pads to at least six hex digits: 255 gives "0000FF". Six is a minimum, so a negative colour
// shows eight digits, as the cast makes -1 into FFFFFFFF.
QString Hex6(int colour)
{
    return QStringLiteral("%1").arg(quint32(colour), 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// Starts with the parent's name and adds a part for each local property, every part led by " + ".
// The paragraph style appends its own parts to this text, so the leading separator is still in
// place here.
QString TXMLFontStyle::FontDescription() const
{
    const bool hasParent = !ParentName().isEmpty();
    QString text = ParentName();
    const auto local = [this](TFontProperty property) { return m_localFlags.Contains(property); };
    if (local(fpFontName))
        text += QStringLiteral(" + ") + m_fontName;
    if (local(fpFontSize))
        text += QStringLiteral(" + Size ") + QString::number(m_fontSize);
    if (local(fpBold))
        text += OnOff(m_bold, hasParent, QStringLiteral("bold"));
    if (local(fpItalic))
        text += OnOff(m_italic, hasParent, QStringLiteral("italic"));
    if (local(fpUnderline))
        text += OnOff(m_underline, hasParent, QStringLiteral("underlined"));
    if (local(fpStrikeOut))
        text += OnOff(m_strikeOut, hasParent, QStringLiteral("strikethru"));
    // Colours and baseline are mentioned only as deviations from a parent; a style without one
    // sets them silently. The underline kind has no words at all.
    if (hasParent && local(fpTextColor))
        text += QStringLiteral(" + textcolor ") + Hex6(m_textColor);
    if (hasParent && local(fpBackgroundColor))
        text += QStringLiteral(" + backgroundcolor ") + Hex6(m_backgroundColor);
    if (hasParent && local(fpPosition))
        text += QStringLiteral(" + baseline ") + QString::number(m_position);
    return text;
}

// Cuts the three characters of " + " that remain in front when there is no parent name: " + Arial
// + Size 11" becomes "Arial + Size 11". Any other text comes back unchanged.
QString TXMLFontStyle::WithoutLeadingPlus(const QString& text)
{
    return text.startsWith(QStringLiteral(" + ")) ? text.mid(3) : text;
}

QString TXMLFontStyle::GetDescription() const
{
    return WithoutLeadingPlus(FontDescription());
}
