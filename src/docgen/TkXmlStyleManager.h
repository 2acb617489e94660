#pragma once

#include "System/Base/EventObserver.h"
#include "docgen/AutoNames.h"
#include "docgen/XmlStyle.h"
#include "docgen/XmlTableStyles.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

// Style names compare without regard to case.
inline bool SameStyleName(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

class QIODevice;

// The named styles of one document style set (or of a copy taken for editing or compiling). It
// owns its styles, gives automatic names ("___" + AutoPrefix + a counter) to the styles that node
// text needs, and reads and writes the styles XML (TkXmlStyleManagerXml.cpp).
class TTkXMLStyleManager
{
public:
    // Observer events, raised by the editing views: store pending edits; the styles were replaced.
    enum TStyleEvent : int { seStoreEdits = 0, seStylesReplaced = 1 };
    using TObservers = TEventObserver<int>;

    // With createDefaults, the default paragraph style and the default cell style are added.
    explicit TTkXMLStyleManager(bool createDefaults);
    ~TTkXMLStyleManager();
    TTkXMLStyleManager(const TTkXMLStyleManager&) = delete;
    TTkXMLStyleManager& operator=(const TTkXMLStyleManager&) = delete;

    static constexpr const char16_t* kDefaultStyleName = u"Normal tekst";
    static constexpr const char16_t* kDefaultCellStyleName = u"NormalCell";

    const QString& AutoPrefix() const { return m_autoPrefix; }
    void SetAutoPrefix(const QString& prefix) { m_autoPrefix = prefix; }
    int AutoCounter() const { return m_autoCounter; }
    const QString& DefaultStyleName() const { return m_defaultStyleName; }
    void SetDefaultStyleName(const QString& name) { m_defaultStyleName = name; }
    const QString& DefaultCellStyleName() const { return m_defaultCellStyleName; }
    void SetDefaultCellStyleName(const QString& name) { m_defaultCellStyleName = name; }
    // Pairs of (name as read, name in the list) of the last merging read.
    const vn::docgen::TReadRenames& ReadRenames() const { return m_readRenames; }
    const TXMLStyle* LastFound() const { return m_lastFound; }

    int GetCount() const { return int(m_styles.size()); }
    // EListError for an index outside the list.
    TXMLStyle* GetStyle(int index) const;

    // Takes the style over under the name; an empty name becomes the next automatic name. When
    // a style of that name exists, the new one is freed. Returns the name in both cases. The
    // parent is not linked.
    QString AddStyle(const QString& name, std::unique_ptr<TXMLStyle> style);
    // Compared without regard to case; nullptr for an empty or unknown name.
    TXMLStyle* FindStyle(const QString& name) const;
    // The name of the first listed style the given one is equal to; empty when none.
    QString FindEqualStyle(const TXMLStyle& style) const;
    // The name of a column style with these values, added under an automatic name when new.
    QString GetColumnStyle(TAdjustWidthState adjustWidth, double width);
    // The nearest name in the parent chain that is not automatic; empty when an automatic name
    // in the chain is not in the list or has no parent.
    QString GetNamedAncestor(const QString& name) const;
    // The names of the styles of class T (and its descendants), in list order.
    template <class T>
    void GetStyleNames(QStringList& list) const
    {
        list.clear();
        for (const auto& style : m_styles) {
            if (dynamic_cast<const T*>(style.get()))
                list << style->Name();
        }
    }
    static bool IsAutomaticStyleName(const QString& name);
    // Frees one bound style: its children keep their looks without parent first.
    void DeleteStyle(TXMLStyle* style);
    // Frees every automatic style and starts the automatic names at 0 again.
    void RemoveAutomaticStyles();
    // Frees every style, before the style set is read again.
    void Clear();
    // Links every style to the parent its ParentName names.
    void ResolveParents();
    // A new manager with copies of every style, linked among themselves.
    std::unique_ptr<TTkXMLStyleManager> Clone() const;
    // Takes over the styles of the other manager that this one lacks.
    void MergeStyles(const TTkXMLStyleManager& other);
    // The name a style read under that name bears after the last merging read.
    QString MapReadName(const QString& name) const;
    void CreateDefaultStyles();
    void CreateDefaultParagraphStyle();
    void CreateDefaultCellStyle();

    template <class C>
    void AddObserver(C* owner, void (C::*handler)(int))
    {
        m_observers.AddHandler(owner, handler);
    }
    template <class C>
    void RemoveObserver(C* owner, void (C::*handler)(int))
    {
        m_observers.RemoveHandler(owner, handler);
    }
    TObservers& Observers() { return m_observers; }

    // The styles XML (styles document, "office:automatic-styles" and office styles).
    void SaveToStream(QIODevice& stream);
    void LoadFromStream(QIODevice& stream);
    void WriteXML(vn::XmlNode element, bool automaticOnly, bool defaultNames, bool defaultStyle);
    void ReadXML(const vn::XmlNode& element, bool merge);
    // A new unbound style filled from a "style:style" element; nullptr for an unknown family.
    static std::unique_ptr<TXMLStyle> CreateStyleFromXML(const vn::XmlNode& element, QString& name);

private:
    void AppendCopy(const TXMLStyle& source);
    static void KeepInheritedTabs(TXMLStyle* child);
    void SortByLevel();
    void ReadStyleMerging(std::unique_ptr<TXMLStyle> style, const QString& readName);
    void ReadStyleAsIs(std::unique_ptr<TXMLStyle> style, const QString& readName);

    std::vector<std::unique_ptr<TXMLStyle>> m_styles;
    TObservers m_observers;
    QString m_autoPrefix = QStringLiteral("A");
    int m_autoCounter = 0;
    QString m_defaultStyleName;
    QString m_defaultCellStyleName;
    vn::docgen::TReadRenames m_readRenames;
    // The style of the last successful FindStyle, tried first by the next one.
    mutable TXMLStyle* m_lastFound = nullptr;
};

// Sets the default font of an office-format document: every "style:default-style" of the
// "office:styles" in its "styles.xml" entry gets "style:font-style-name". Only that entry is
// replaced; a font name that is blank after trimming leaves the file untouched.
void SetDocumentDefaultFont(const QString& fontName, const QString& fileName);
