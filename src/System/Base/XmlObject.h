#pragma once

#include "System/Base/DateTimeValue.h"
#include "platform/Exception.h"
#include "platform/Reflect.h"
#include "platform/XmlDom.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>

// Maps a tree of objects to an XML document and back without per-class code: each object is one
// element, its published properties (its Reflect table) are the element's attributes, its child
// objects are child elements, and it may carry element text, a CDATA section and a comment before
// it. An element class declares its properties and, where needed, overrides its tag, namespace and
// which children it accepts; reading finds the class of each child element by tag among the
// classes registered with RegisterXmlClasses.
//
// Ownership: an object owns its children and leaves its owner's list when destroyed. An object
// without owner belongs to whoever created it (normally a std::unique_ptr); AddChild and SetOwner
// hand it over to the new owner.
//
// Documents are written with "." as the decimal separator and ":" as the time separator whatever
// the format settings, in Windows-1252 under the "iso-8859-1" declaration (characters outside the
// code page as character references), so they read back into equal objects on every machine.

VN_DECLARE_EXCEPTION(EXmlException, Exception);

// The deepest nesting of elements a document may have to be read, and of objects to be written;
// deeper ones are refused with EXmlException on both sides.
constexpr int kMaxXmlObjectDepth = 256;

class TXmlObject : public vn::Reflectable
{
    VN_REFLECTABLE
    TXmlObject();
    ~TXmlObject() override;
    TXmlObject(const TXmlObject&) = delete;
    TXmlObject& operator=(const TXmlObject&) = delete;

    // A new object of class T joined to this object (its AddChild); deleted again when refused.
    template <class T>
    T* NewChild()
    {
        auto child = std::make_unique<T>();
        AddChild(child.get());
        return child.release();
    }
    // A new object of a registered or known element class, joined to this object.
    TXmlObject* NewChildOfClass(const vn::ClassInfo& cls);

    // --- attribute texts ---
    virtual QString GetPropValueText(const QString& attrName, bool onlyNonDefault) const;
    virtual QString GetAttrName(const vn::PropInfo& prop) const;
    virtual void SetPropValueText(const QString& attrName, const QString& text);

    // --- writing ---
    // The element and its subtree, without CDATA, header lines and namespace declarations.
    virtual QString GetElementText() const;
    virtual QString GetAttributesText() const;
    virtual QString GetCDataText() const;
    virtual QString GetCommentText() const;
    virtual QString EscapeText() const;
    virtual QString GetChildrenText() const;
    virtual QString GetTagName() const;
    virtual QString GetNamespacePrefix() const;
    virtual QString GetNamespaceDecls() const;
    virtual QString GetNamespaceUri() const;
    // The whole document as WriteToStream writes it, with this object as it stands (its level).
    virtual QString AsString() const;
    // Appends the element and its subtree, as written in a file, to `out`.
    virtual void WriteToStream(QString& out) const;

    // --- reading ---
    // A child element without a registered class; ignored here.
    virtual void UnknownElement(const vn::XmlNode& node);
    // Sets the property of an attribute from its text (as the parser gives it: references already
    // decoded).
    virtual void SetAttribute(const QString& name, const QString& value);
    virtual void SetCData(const QString& text);
    virtual void SetComment(const QString& text);
    virtual void SetText(const QString& text);
    virtual void LoadFromString(const QString& text);
    virtual void LoadFromFile(const QString& fileName);
    virtual void LoadFromStream(QIODevice& stream);
    // Reads the attributes and children of a parsed element into this object.
    virtual void ReadNode(const vn::XmlNode& node);

    // --- saving ---
    virtual void SaveToFile(const QString& fileName);
    virtual void SaveToStream(QIODevice& stream);

    // --- children ---
    // Adds and takes ownership when CanContain allows; a child already present keeps its index.
    // Raises EXmlException "%s cannot contain a %s" otherwise (ownership stays with the caller).
    virtual int AddChild(TXmlObject* child);
    // Removes the child from the list without freeing it; the caller owns it afterwards.
    virtual void RemoveChild(TXmlObject* child);
    virtual void MoveChild(TXmlObject* child, int newIndex);
    // Sorts with a routine returning <0, 0 or >0 as a sorts before, with or after b.
    virtual void SortChildren(const std::function<int(TXmlObject*, TXmlObject*)>& compare);
    virtual bool CanContain(const TXmlObject& child) const;
    // Frees all children.
    virtual void Clear();
    virtual void Delete(int index);
    virtual void FreeChild(TXmlObject* child);

    // The tag of the class: the class name without a leading "T", without its first "xml" (any
    // case), "_" written as "-". It must depend on the class only: the registry asks one instance
    // per class and keeps the answer.
    virtual QString DefaultTagName() const;

    // A deep copy: children (created as objects of their own classes) appended after this
    // object's own, texts, header lines and every published property. Other sources are ignored.
    virtual void Assign(const vn::Reflectable& source);

    int GetChildCount() const { return int(m_children.size()); }
    TXmlObject* GetChild(int index) const { return m_children.at(index); }
    int CountChildrenOfClass(const vn::ClassInfo& cls) const;
    // The n-th child (from 0) of that class or a descendant, or null.
    TXmlObject* FindChildOfClass(const vn::ClassInfo& cls, int n) const;
    int GetIndexInOwner() const;
    void SetIndexInOwner(int index);
    int GetLevel() const;
    TXmlObject* Owner() const { return m_owner; }
    // Leaves the old owner's children and joins the new one's; with null the caller owns it.
    void SetOwner(TXmlObject* owner);

    const QString& ElementText() const { return m_text; }
    void SetElementText(const QString& text) { m_text = text; }
    const QString& Comment() const { return m_comment; }
    const QString& CDataText() const { return m_cdata; }
    // Lines written before the root element; clear them to write the element without declaration.
    QStringList& HeaderLines() { return m_headerLines; }
    const QStringList& HeaderLines() const { return m_headerLines; }

    // The published properties, methods left out, in case-insensitive order of their names.
    const std::vector<const vn::PropInfo*>& PropertyList() const;

    static QString NewGuidText();
    // "yyyy-mm-dd", optionally "T" or a blank and a time "hh:nn:ss" (":" or "." between the parts,
    // a zone offset ignored); days since 1899-12-30. Empty or unreadable parts count as 0.
    static TDateTime XmlTextToDateTime(const QString& text);
    // The text of a date-time attribute ("yyyy-mm-ddThh:nn:ss", or only the date or the time).
    static QString DateTimeToXmlText(TDateTime value, vn::DateTimeType part);
    // The shortest general form with up to 15 significant digits, "." as decimal separator and the
    // exponent written "E-5" / "E20", whatever the format settings.
    static QString FloatToXmlText(double value);
    // Attribute-value and element-text escaping of the written documents.
    static QString EscapeXml(const QString& text);

private:
    void WriteElement(QString& out, bool full) const;
    const vn::PropInfo* FindAttrProperty(const QString& attrName) const;
    void ResetForLoad();
    void ReadDocument(const vn::XmlDocument& doc);
    const vn::ClassInfo* FindClassForTag(const QString& tag) const;

    QList<TXmlObject*> m_children;
    TXmlObject* m_owner = nullptr;
    QString m_text;
    QString m_comment;
    mutable int m_fixedLevel = -1;
    QStringList m_headerLines;
    QString m_cdata;
};

// One registry entry: the element classes registered from one unit, in registration order.
struct TXmlClassItem
{
    QString UnitName;
    std::vector<const vn::ClassInfo*> Classes;
    std::vector<QString> Tags; // the DefaultTagName of each class
};

// The process-wide registry of element classes, in the order their units first registered.
class TXmlClassItems
{
public:
    static TXmlClassItems& Instance();
    // Adds a class to its unit's entry unless already there. Raises EXmlException for a class
    // that is not a creatable TXmlObject.
    void Register(const vn::ClassInfo& cls);
    // The class for a tag (case-insensitive): first among the classes of `unit`, then in every
    // entry in registration order. Null when none matches.
    const vn::ClassInfo* FindByTag(const QString& tag, const QString& unit) const;
    const std::vector<TXmlClassItem>& Items() const { return m_items; }

private:
    std::vector<TXmlClassItem> m_items;
};

// Registers element classes for reading by tag; called from the libraries' Register functions.
void RegisterXmlClasses(std::initializer_list<const vn::ClassInfo*> classes);
