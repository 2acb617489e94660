#pragma once

#include "platform/XmlDom.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// The named styles of an annual-report document: the abstract style with its parent link, and
// the character and paragraph styles whose properties are inherited from the parent unless the
// style sets them itself. Table, column, cell, page-master and graphic styles are in
// XmlTableStyles.h; the manager that owns them all in TkXmlStyleManager.h.

class TTkXMLStyleManager;

// A set over the properties of one style class, kept in 16 bits as the stored styles have it.
template <typename E>
class TPropertySet
{
public:
    constexpr TPropertySet() = default;
    static constexpr TPropertySet All(int count)
    {
        TPropertySet set;
        set.m_bits = std::uint16_t((1u << count) - 1);
        return set;
    }

    bool Contains(E property) const { return (m_bits & Bit(property)) != 0; }
    void Include(E property) { m_bits |= Bit(property); }
    void Exclude(E property) { m_bits &= std::uint16_t(~Bit(property)); }
    void Set(E property, bool on) { on ? Include(property) : Exclude(property); }
    bool IsEmpty() const { return m_bits == 0; }
    std::uint16_t Bits() const { return m_bits; }
    bool operator==(const TPropertySet&) const = default;

private:
    static constexpr std::uint16_t Bit(E property) { return std::uint16_t(1u << unsigned(property)); }
    std::uint16_t m_bits = 0;
};

// Character properties; the number is the property's element in LocalFlags.
enum TFontProperty : std::uint8_t {
    fpFontName, fpFontSize, fpBold, fpItalic, fpUnderline, fpStrikeOut, fpUnderlineKind,
    fpTextColor, fpBackgroundColor, fpPosition
};
constexpr int kFontPropertyCount = 10;
using TFontProperties = TPropertySet<TFontProperty>;

// Paragraph properties; the number is the property's element in ParagraphFlags.
enum TParagraphProperty : std::uint8_t {
    ppAlignment, ppFirstLineIndent, ppMarginLeft, ppMarginTop, ppMarginRight, ppMarginBottom,
    ppTabs, ppLineSpacing, ppLineSpacingValue, ppBreakBefore, ppKeepWithNext, ppBreakInside
};
constexpr int kParagraphPropertyCount = 12;
using TParagraphProperties = TPropertySet<TParagraphProperty>;

// Line spacing kinds and the values that stand for the proportional ones.
enum : std::uint8_t { lsSingle = 0, lsOneAndHalf = 1, lsDouble = 2, lsExact = 3 };

// The style base: name, parent link and the bound children. A style is bound while a manager
// owns it; only bound styles appear in their parent's Children.
class TXMLStyle
{
public:
    TXMLStyle(const QString& name, const QString& parentName);
    virtual ~TXMLStyle();
    TXMLStyle(const TXMLStyle&) = delete;
    TXMLStyle& operator=(const TXMLStyle&) = delete;

    TTkXMLStyleManager* Manager() const { return m_manager; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    const QString& ParentName() const { return m_parentName; }
    TXMLStyle* Parent() const { return m_parent; }
    // The number of ancestors, as computed when the manager last wrote its styles.
    int Level() const { return m_level; }
    const QString& MasterPageName() const { return m_masterPageName; }
    void SetMasterPageName(const QString& name) { m_masterPageName = name; }
    const std::vector<TXMLStyle*>& Children() const { return m_children; }

    // Called after the parent changed; oldParent is the former parent (nullptr for none).
    virtual void ParentChanged(TXMLStyle* oldParent, bool reset) = 0;
    // A new, unbound style of the same class with this one's values. An unbound copy still reads
    // inherited values through this style's parent, so it must not outlive that parent.
    std::unique_ptr<TXMLStyle> CreateCopy() const;
    // Copies ParentName, Parent and Name and empties Children; each class adds its properties.
    virtual void Assign(const TXMLStyle& source);
    // The base compares ParentName exactly.
    virtual bool IsEqual(const TXMLStyle& other) const;
    // Reads one child element of the style's XML element.
    virtual void ReadXMLElement(const vn::XmlNode& element, const QString& elementName) = 0;
    // Appends the style's XML element to parent.
    virtual void WriteXML(vn::XmlNode parent, bool defaultStyle) const = 0;
    // A one-line summary for display; the base gives ParentName.
    virtual QString GetDescription() const;

    // Makes the manager's style of that name the parent. Refused (false, nothing changed) when
    // the style would become its own ancestor. A name the manager does not hold is kept in
    // ParentName and linked later by ResolveParents.
    bool SetParentStyle(const QString& parentName, TTkXMLStyleManager* manager, bool reset);
    // True when this style or one of its ancestors bears the name (exact comparison).
    bool IsDerivedFrom(const QString& name) const;

protected:
    // A new instance of the concrete class with the same Name and ParentName.
    virtual std::unique_ptr<TXMLStyle> NewInstance() const = 0;
    void SetParentName(const QString& name) { m_parentName = name; }

private:
    friend class TTkXMLStyleManager;
    void RemoveChild(TXMLStyle* child);

    TTkXMLStyleManager* m_manager = nullptr;
    QString m_parentName;
    QString m_name;
    int m_level = 0;
    TXMLStyle* m_parent = nullptr;
    QString m_masterPageName;
    std::vector<TXMLStyle*> m_children;
    // Set while SetParentStyle first resolves the new parent's own parent, so that parent names
    // that name each other in a circle end instead of recursing for ever.
    bool m_resolving = false;
};

// A character style: ten properties, each either set by the style (in LocalFlags) or inherited.
class TXMLFontStyle : public TXMLStyle
{
public:
    // Every property inherited until read or set.
    TXMLFontStyle(const QString& name, const QString& parentName);
    TXMLFontStyle(const QString& name, TFontProperties localFlags, const QString& fontName,
                  int fontSize, bool bold, bool italic, bool underline, bool strikeOut,
                  std::uint8_t underlineKind, int textColor, int backgroundColor, int position);

    TFontProperties LocalFlags() const { return m_localFlags; }
    void SetLocalFlags(TFontProperties flags) { m_localFlags = flags; }

    // Effective values: the style's own when set locally, else the parent's, up the chain. A
    // style without parent that lacks a property answers the value of the manager's default
    // paragraph style, or the built-in default when that style lacks it too.
    QString GetFontName() const;
    int GetFontSize() const;
    bool GetBold() const;
    bool GetItalic() const;
    bool GetUnderline() const;
    bool GetStrikeOut() const;
    std::uint8_t GetUnderlineKind() const;
    int GetTextColor() const;
    int GetBackgroundColor() const;
    int GetPosition() const;

    // Each setter stores the value and sets the property locally, unless the parent's effective
    // value is the same: then the property is inherited again.
    void SetFontName(const QString& value);
    void SetFontSize(int value);
    void SetBold(bool value);
    void SetItalic(bool value);
    void SetUnderline(bool value);
    void SetStrikeOut(bool value);
    void SetUnderlineKind(std::uint8_t value);
    void SetTextColor(int value);
    void SetBackgroundColor(int value);
    void SetPosition(int value);

    // True when this style or one of its ancestors sets the property.
    bool IsDefined(TFontProperty property) const;
    TFontProperties GetDifferences(const TXMLStyle& other, bool sameLocalOnly) const;

    void ParentChanged(TXMLStyle* oldParent, bool reset) override;
    void Assign(const TXMLStyle& source) override;
    bool IsEqual(const TXMLStyle& other) const override;
    void ReadXMLElement(const vn::XmlNode& element, const QString& elementName) override;
    void WriteXML(vn::XmlNode parent, bool defaultStyle) const override;
    QString GetDescription() const override;

    virtual void ReadXMLProperties(const vn::XmlNode& properties);
    virtual void WriteXMLProperties(vn::XmlNode properties) const;

protected:
    std::unique_ptr<TXMLStyle> NewInstance() const override;
    const TXMLFontStyle* ParentFont() const;
    // The style whose own value of the property is the effective one.
    const TXMLFontStyle* FontDefiner(TFontProperty property) const;
    // The parent's effective value equals the new one: the property is inherited again.
    void DecideFontFlag(TFontProperty property, bool sameAsParent);
    void KeepFontLooks(const TXMLFontStyle* oldParent);
    // ParentName and the local character properties, each after " + ".
    QString FontDescription() const;
    static QString WithoutLeadingPlus(const QString& text);

private:
    TFontProperties m_localFlags;
    QString m_fontName;
    int m_fontSize = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikeOut = false;
    std::uint8_t m_underlineKind = 0;
    int m_textColor = 0;
    int m_backgroundColor = 0;
    int m_position = 0;
};

// A tab stop: position in whole millimetres from the left margin; kind 1 left, 2 right, 3 center,
// 4 aligned on the decimal separator.
struct TXMLTabInfo
{
    int Position = 0;
    std::uint8_t Kind = 1;
    bool operator==(const TXMLTabInfo&) const = default;
};

// A paragraph style: the character properties, the style of the next paragraph and twelve
// paragraph properties with their own local flags. Lengths are whole millimetres.
class TXMLParagraphStyle : public TXMLFontStyle
{
public:
    TXMLParagraphStyle(const QString& name, const QString& parentName);
    // Everything set locally. EArgumentError "aTabType and aTabPos not of same length in
    // TXMLParagraphStyle.Create" when the tab arrays differ in length.
    TXMLParagraphStyle(const QString& name, const QString& fontName, int fontSize, bool bold,
                       bool italic, bool underline, bool strikeOut, std::uint8_t underlineKind,
                       int textColor, int backgroundColor, int position, int alignment,
                       int firstLineIndent, int marginLeft, int marginTop, int marginRight,
                       int marginBottom, std::uint8_t lineSpacing, int lineSpacingValue,
                       const std::vector<std::uint8_t>& aTabType, const std::vector<int>& aTabPos);

    const QString& NextStyleName() const { return m_nextStyleName; }
    void SetNextStyleName(const QString& name) { m_nextStyleName = name; }
    TParagraphProperties ParagraphFlags() const { return m_paragraphFlags; }
    void SetParagraphFlags(TParagraphProperties flags) { m_paragraphFlags = flags; }

    int GetAlignment() const;
    int GetFirstLineIndent() const;
    int GetMarginLeft() const;
    int GetMarginTop() const;
    int GetMarginRight() const;
    int GetMarginBottom() const;
    std::uint8_t GetLineSpacing() const;
    int GetLineSpacingValue() const;
    bool GetBreakBefore() const;
    bool GetKeepWithNext() const;
    bool GetBreakInside() const;

    void SetAlignment(int value);
    void SetFirstLineIndent(int value);
    void SetMarginLeft(int value);
    void SetMarginTop(int value);
    void SetMarginRight(int value);
    void SetMarginBottom(int value);
    // 100, 150 and 200 select the proportional spacings; other values are exact heights.
    void SetLineSpacingValue(int value);
    void SetLineSpacing(std::uint8_t kind);
    void SetBreakBefore(bool value);
    void SetKeepWithNext(bool value);
    void SetBreakInside(bool value);

    // Tab stops: while Tabs is not local they come from the nearest ancestor with local tabs.
    // The setters change the style's own list and leave the flags alone. An index outside the
    // list raises EListError.
    int GetTabCount() const;
    void SetTabCount(int count);
    int GetTabPosition(int index) const;
    void SetTabPosition(int index, int position);
    std::uint8_t GetTabKind(int index) const;
    void SetTabKind(int index, std::uint8_t kind);
    const std::vector<TXMLTabInfo>& OwnTabs() const { return m_tabs; }

    using TXMLFontStyle::IsDefined;
    bool IsDefined(TParagraphProperty property) const;
    using TXMLFontStyle::GetDifferences;
    TParagraphProperties GetParagraphDifferences(const TXMLStyle& other, bool sameLocalOnly) const;
    // Makes every character property come from the parent; only for a style with a parent name.
    void ClearCharacterFlags();

    void ParentChanged(TXMLStyle* oldParent, bool reset) override;
    void Assign(const TXMLStyle& source) override;
    bool IsEqual(const TXMLStyle& other) const override;
    void WriteXML(vn::XmlNode parent, bool defaultStyle) const override;
    QString GetDescription() const override;
    void ReadXMLProperties(const vn::XmlNode& properties) override;
    void WriteXMLProperties(vn::XmlNode properties) const override;

    // The built-in default paragraph style's values, every property set.
    static const TXMLParagraphStyle& BuiltInDefaults();

protected:
    std::unique_ptr<TXMLStyle> NewInstance() const override;

private:
    const TXMLParagraphStyle* ParentParagraph() const;
    const TXMLParagraphStyle* ParagraphDefiner(TParagraphProperty property) const;
    void DecideParagraphFlag(TParagraphProperty property, bool sameAsParent);
    const TXMLTabInfo& TabAt(int index) const;
    void KeepParagraphLooks(const TXMLParagraphStyle* oldParent);
    void ReadParagraphAttributes(const vn::XmlNode& properties);
    void ReadTabStops(const vn::XmlNode& properties);
    void WriteParagraphAttributes(vn::XmlNode properties) const;

    QString m_nextStyleName;
    TParagraphProperties m_paragraphFlags;
    int m_alignment = 0;
    int m_firstLineIndent = 0;
    int m_marginLeft = 0;
    int m_marginTop = 0;
    int m_marginRight = 0;
    int m_marginBottom = 0;
    std::vector<TXMLTabInfo> m_tabs;
    std::uint8_t m_lineSpacing = 0;
    int m_lineSpacingValue = 100;
    bool m_breakBefore = false;
    bool m_breakInside = false;
    bool m_keepWithNext = false;
};
