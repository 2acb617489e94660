#include "System/Base/XmlObject.h"

#include "System/Base/FileUtils.h"
#include "platform/TreeDepth.h"

#include <QSaveFile>
#include <map>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

void AppendLine(QString& target, const QString& text)
{
    if (!target.isEmpty())
        target += kCrLf;
    target += text;
}

// A written document nests its elements as deep as its objects, and their texts one level
// deeper; what the reader would refuse is not written.
void CheckWritableDepth(const TXmlObject& root, const char* operation)
{
    const int depth = vn::TreeDepth(&root, [](const TXmlObject* o) { return o->GetChildCount(); },
                                    [](const TXmlObject* o, int i) { return o->GetChild(i); });
    if (depth + 1 > kMaxXmlObjectDepth)
        throw EXmlException(QStringLiteral("%1: the objects are nested more than %2 levels deep")
                                .arg(QLatin1String(operation))
                                .arg(kMaxXmlObjectDepth - 1));
}

// Sets the fixed level of the object being saved for the duration of a write.
class FixedLevelScope
{
public:
    FixedLevelScope(int& level) : m_level(level), m_saved(level) { m_level = 0; }
    ~FixedLevelScope() { m_level = m_saved; }

private:
    int& m_level;
    int m_saved;
};

} // namespace

const vn::ClassInfo& TXmlObject::StaticClassInfo()
{
    static const vn::ClassInfo info("TXmlObject", nullptr, vn::MakeFactory<TXmlObject>(),
                                    QStringLiteral("XmlObject"));
    return info;
}

TXmlObject::TXmlObject()
    : m_headerLines{QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>")}
{
}

TXmlObject::~TXmlObject()
{
    if (m_owner)
        m_owner->m_children.removeOne(this);
    m_owner = nullptr;
    Clear();
}

TXmlObject* TXmlObject::NewChildOfClass(const vn::ClassInfo& cls)
{
    std::unique_ptr<vn::Reflectable> created = cls.Create();
    auto* child = dynamic_cast<TXmlObject*>(created.get());
    if (!child)
        throw EXmlException(QStringLiteral("%1 is not an XML element class").arg(cls.Name()));
    AddChild(child);
    created.release();
    return child;
}

const std::vector<const vn::PropInfo*>& TXmlObject::PropertyList() const
{
    // One list per class, built on first use.
    static std::map<const vn::ClassInfo*, std::vector<const vn::PropInfo*>> lists;
    const vn::ClassInfo& cls = ClassType();
    auto it = lists.find(&cls);
    if (it == lists.end()) {
        std::vector<const vn::PropInfo*> props;
        for (const vn::PropInfo* p : cls.Properties()) {
            if (p->kind != vn::PropKind::Method)
                props.push_back(p);
        }
        std::stable_sort(props.begin(), props.end(), [](const vn::PropInfo* a, const vn::PropInfo* b) {
            return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
        });
        it = lists.emplace(&cls, std::move(props)).first;
    }
    return it->second;
}

// --- names -----------------------------------------------------------------------------------

QString TXmlObject::DefaultTagName() const
{
    QString name = ClassName();
    if (name.startsWith(u'T'))
        name.remove(0, 1);
    const qsizetype xml = name.indexOf(u"xml", 0, Qt::CaseInsensitive);
    if (xml >= 0)
        name.remove(xml, 3);
    return name.replace(u'_', u'-');
}

QString TXmlObject::GetTagName() const
{
    return DefaultTagName();
}

QString TXmlObject::GetNamespacePrefix() const
{
    const QString tag = GetTagName();
    const qsizetype colon = tag.indexOf(u':');
    return colon < 0 ? QString() : tag.left(colon);
}

QString TXmlObject::GetNamespaceUri() const
{
    return QStringLiteral("http://www.tarvesk.no/xml");
}

QString TXmlObject::GetNamespaceDecls() const
{
    std::vector<std::pair<QString, QString>> pairs;
    const auto collect = [&pairs](const TXmlObject& obj) {
        const QString prefix = obj.GetNamespacePrefix();
        if (prefix.isEmpty())
            return;
        const QString uri = obj.GetNamespaceUri();
        for (auto& [p, u] : pairs) {
            if (p == prefix) {
                u = uri;
                return;
            }
        }
        pairs.emplace_back(prefix, uri);
    };
    collect(*this);
    for (const TXmlObject* child : m_children)
        collect(*child);
    QString decls;
    for (const auto& [prefix, uri] : pairs)
        decls += QStringLiteral(" xmlns:%1=\"%2\"").arg(prefix, uri);
    return decls;
}

// --- writing ---------------------------------------------------------------------------------

QString TXmlObject::GetAttributesText() const
{
    QString text;
    for (const vn::PropInfo* p : PropertyList()) {
        if (!p->IsStored(*this))
            continue;
        const QString attr = GetAttrName(*p);
        const QString value = EscapeXml(GetPropValueText(attr, true));
        if (!value.isEmpty())
            text += QStringLiteral(" %1=\"%2\"").arg(attr, value);
    }
    return text;
}

QString TXmlObject::GetCDataText() const
{
    return m_cdata.isEmpty() ? QString() : QStringLiteral("<![CDATA[") + m_cdata + QStringLiteral("]]>");
}

QString TXmlObject::GetCommentText() const
{
    return QStringLiteral("<!-- ") + m_comment + QStringLiteral(" -->");
}

QString TXmlObject::EscapeText() const
{
    return EscapeXml(m_text);
}

QString TXmlObject::GetChildrenText() const
{
    QString text;
    for (const TXmlObject* child : m_children)
        text += child->GetElementText();
    return text;
}

QString TXmlObject::GetElementText() const
{
    QString out;
    WriteElement(out, false);
    return out;
}

QString TXmlObject::AsString() const
{
    CheckWritableDepth(*this, "TXmlObject.AsString");
    QString out;
    WriteToStream(out);
    return out;
}

void TXmlObject::WriteToStream(QString& out) const
{
    WriteElement(out, true);
}

// One element as written in a file (`full`) or as element text (no CDATA, header lines or
// namespace declarations).
void TXmlObject::WriteElement(QString& out, bool full) const
{
    const QString indent(2 * GetLevel(), u' ');
    const QString content = (full ? GetCDataText() : QString()) + EscapeText();
    QString attributes = GetAttributesText().trimmed();
    if (!attributes.isEmpty())
        attributes.prepend(u' ');
    QString decls;
    if (full && GetLevel() == 0) {
        for (const QString& line : m_headerLines)
            out += line + kCrLf;
        decls = GetNamespaceDecls().trimmed();
        if (!decls.isEmpty())
            decls.prepend(u' ');
    }
    if (!m_comment.isEmpty())
        out += indent + GetCommentText() + kCrLf;
    const QString tag = GetTagName();
    out += indent + u'<' + tag + attributes + decls;
    if (!m_children.isEmpty()) {
        out += u'>' + kCrLf;
        if (!content.isEmpty())
            out += indent + QStringLiteral("  ") + content + kCrLf;
        if (full) {
            for (const TXmlObject* child : m_children)
                child->WriteToStream(out);
        } else {
            out += GetChildrenText();
        }
        out += indent + QStringLiteral("</") + tag + u'>';
    } else if (!content.isEmpty()) {
        out += u'>' + content + QStringLiteral("</") + tag + u'>';
    } else {
        out += u" />";
    }
    out += kCrLf;
}

void TXmlObject::SaveToStream(QIODevice& stream)
{
    CheckWritableDepth(*this, "TXmlObject.SaveToStream");
    QString text;
    {
        FixedLevelScope level(m_fixedLevel);
        WriteToStream(text);
    }
    // The bytes follow the declaration the header lines carry: Windows-1252 under the usual
    // "iso-8859-1" one, UTF-8 where a class declares it.
    const bool utf8 = !m_headerLines.isEmpty() &&
                      m_headerLines.first().contains(u"encoding=\"utf-8\"", Qt::CaseInsensitive);
    QByteArray bytes;
    try {
        bytes = vn::XmlEncode(text, utf8 ? vn::XmlEncoding::Utf8 : vn::XmlEncoding::Windows1252);
    } catch (const vn::EXmlDomError& e) {
        throw EXmlException(QStringLiteral("TXmlObject.SaveToStream: ") + e.Message());
    }
    if (stream.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("TXmlObject.SaveToStream: %1").arg(stream.errorString()));
}

void TXmlObject::SaveToFile(const QString& fileName)
{
    // Written beside the old file and renamed over it, so a failed save leaves it intact.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("TXmlObject.SaveToFile: cannot create %1: %2")
                              .arg(fileName, file.errorString()));
    SaveToStream(file);
    if (!file.commit())
        throw EInOutError(QStringLiteral("TXmlObject.SaveToFile: cannot write %1: %2")
                              .arg(fileName, file.errorString()));
}

// --- reading ---------------------------------------------------------------------------------

void TXmlObject::UnknownElement(const vn::XmlNode&)
{
}

void TXmlObject::SetAttribute(const QString& name, const QString& value)
{
    // The parser has decoded the references once; decoding again would turn a typed "&lt;"
    // into "<".
    SetPropValueText(name, value);
}

void TXmlObject::SetCData(const QString& text)
{
    m_cdata = text;
}

void TXmlObject::SetComment(const QString& text)
{
    // Line ends in a comment are CR LF, as between comments: a parser hands them over as LF, so
    // a comment written and read again stays the same.
    QString lines = TrimControls(text);
    // An empty comment adds nothing: after the last one it would leave a line end that the
    // written comment cannot keep.
    if (lines.isEmpty())
        return;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    AppendLine(m_comment, lines);
}

void TXmlObject::SetText(const QString& text)
{
    AppendLine(m_text, TrimControls(text));
}

// A load replaces what the object held: without this a second load would append its texts to
// those of the first.
void TXmlObject::ResetForLoad()
{
    Clear();
    m_text.clear();
    m_comment.clear();
    m_cdata.clear();
}

void TXmlObject::LoadFromString(const QString& text)
{
    ResetForLoad();
    vn::XmlDocument doc;
    doc.LoadString(text);
    ReadDocument(doc);
}

void TXmlObject::LoadFromFile(const QString& fileName)
{
    ResetForLoad();
    vn::XmlDocument doc;
    doc.LoadFile(fileName);
    ReadDocument(doc);
}

void TXmlObject::LoadFromStream(QIODevice& stream)
{
    ResetForLoad();
    vn::XmlDocument doc;
    doc.Load(stream.readAll());
    ReadDocument(doc);
}

const vn::ClassInfo* TXmlObject::FindClassForTag(const QString& tag) const
{
    return TXmlClassItems::Instance().FindByTag(tag, ClassType().UnitName());
}

void TXmlObject::ReadNode(const vn::XmlNode& node)
{
    for (const vn::XmlAttribute& attr : node.Attributes())
        SetAttribute(attr.Name(), attr.Value());
    // A comment is written before the element of the object that carries it, so comments go to
    // the object of the element that follows them; only those before an unknown element or the
    // end belong to this object.
    QStringList pending;
    const auto flushComments = [&] {
        for (const QString& c : std::exchange(pending, {}))
            SetComment(c);
    };
    for (const vn::XmlNode& child : node.Children()) {
        switch (child.Type()) {
        case vn::XmlNodeType::CData:
            SetCData(child.Value());
            break;
        case vn::XmlNodeType::Text:
            // White space between elements is layout, not text.
            if (!TrimControls(child.Value()).isEmpty())
                SetText(child.Value());
            break;
        case vn::XmlNodeType::Comment:
            pending << child.Value();
            break;
        case vn::XmlNodeType::Element:
            if (const vn::ClassInfo* cls = FindClassForTag(child.Name())) {
                TXmlObject* obj = NewChildOfClass(*cls);
                for (const QString& c : std::exchange(pending, {}))
                    obj->SetComment(c);
                obj->ReadNode(child);
            } else {
                flushComments();
                UnknownElement(child);
            }
            break;
        default:
            break;
        }
    }
    flushComments();
}

void TXmlObject::ReadDocument(const vn::XmlDocument& doc)
{
    // Objects are read recursively: a document nested deeper than any writer makes is refused
    // before it is walked.
    if (vn::NodeDepth(doc.DocumentElement()) > kMaxXmlObjectDepth)
        throw EXmlException(QStringLiteral("TXmlObject: the document nests its elements more than %1 levels deep")
                                .arg(kMaxXmlObjectDepth));
    // The root's comment stands before it, outside the root element.
    for (const vn::XmlNode& n : doc.Document().Children()) {
        if (n.Type() == vn::XmlNodeType::Comment)
            SetComment(n.Value());
        else if (n.IsElement())
            break;
    }
    ReadNode(doc.DocumentElement());
}

// --- children --------------------------------------------------------------------------------

bool TXmlObject::CanContain(const TXmlObject&) const
{
    return true;
}

int TXmlObject::AddChild(TXmlObject* child)
{
    // Only a child of this object can be in the list; a new one is added without a search, so a
    // document of many siblings reads in linear time.
    if (child->m_owner == this)
        return int(m_children.indexOf(child));
    if (!CanContain(*child))
        throw EXmlException(QStringLiteral("%1 cannot contain a %2").arg(ClassName(), child->ClassName()));
    if (child->m_owner)
        child->m_owner->RemoveChild(child);
    child->m_owner = this;
    m_children.append(child);
    return int(m_children.size()) - 1;
}

void TXmlObject::RemoveChild(TXmlObject* child)
{
    if (m_children.removeOne(child))
        child->m_owner = nullptr;
}

void TXmlObject::MoveChild(TXmlObject* child, int newIndex)
{
    const qsizetype from = m_children.indexOf(child);
    if (from >= 0 && newIndex >= 0 && newIndex < m_children.size())
        m_children.move(from, newIndex);
}

void TXmlObject::SortChildren(const std::function<int(TXmlObject*, TXmlObject*)>& compare)
{
    std::stable_sort(m_children.begin(), m_children.end(),
                     [&](TXmlObject* a, TXmlObject* b) { return compare(a, b) < 0; });
}

void TXmlObject::Clear()
{
    // Children leave the list before they are freed, so none searches the list on its way out.
    while (!m_children.isEmpty()) {
        TXmlObject* child = m_children.takeLast();
        child->m_owner = nullptr;
        FreeChild(child);
    }
}

void TXmlObject::Delete(int index)
{
    FreeChild(m_children.at(index));
}

void TXmlObject::FreeChild(TXmlObject* child)
{
    delete child; // leaves this object's children in its destructor
}

int TXmlObject::CountChildrenOfClass(const vn::ClassInfo& cls) const
{
    return int(std::count_if(m_children.begin(), m_children.end(),
                             [&](const TXmlObject* c) { return c->InheritsFrom(cls); }));
}

TXmlObject* TXmlObject::FindChildOfClass(const vn::ClassInfo& cls, int n) const
{
    for (TXmlObject* child : m_children) {
        if (child->InheritsFrom(cls) && n-- == 0)
            return child;
    }
    return nullptr;
}

int TXmlObject::GetIndexInOwner() const
{
    return m_owner ? int(m_owner->m_children.indexOf(const_cast<TXmlObject*>(this))) : -1;
}

void TXmlObject::SetIndexInOwner(int index)
{
    if (m_owner)
        m_owner->MoveChild(this, index);
}

int TXmlObject::GetLevel() const
{
    // Counted up the owners without recursion: a tree built in code may be deeper than any file.
    int level = 0;
    for (const TXmlObject* object = this; object; object = object->m_owner) {
        if (object->m_fixedLevel >= 0)
            return level + object->m_fixedLevel;
        if (object->m_owner)
            ++level;
    }
    return level;
}

void TXmlObject::SetOwner(TXmlObject* owner)
{
    if (owner == m_owner)
        return;
    if (m_owner)
        m_owner->RemoveChild(this);
    if (owner)
        owner->AddChild(this);
}

// --- copying ---------------------------------------------------------------------------------

void TXmlObject::Assign(const vn::Reflectable& source)
{
    const auto* src = dynamic_cast<const TXmlObject*>(&source);
    if (!src || src == this)
        return;
    for (const TXmlObject* child : src->m_children)
        NewChildOfClass(child->ClassType())->Assign(*child);
    m_cdata = src->m_cdata;
    m_comment = src->m_comment;
    m_text = src->m_text;
    m_headerLines = src->m_headerLines;
    for (const vn::PropInfo* p : PropertyList()) {
        const vn::PropInfo* from = src->ClassType().FindProperty(p->name);
        if (!from || from->kind != p->kind || p->IsReadOnly())
            continue;
        if (p->IsOrdinal())
            p->setOrd(*this, from->getOrd(*src));
        else if (p->kind == vn::PropKind::Float || p->kind == vn::PropKind::DateTime)
            p->setFloat(*this, from->getFloat(*src));
        else if (p->kind == vn::PropKind::String)
            p->setString(*this, from->getString(*src));
        else if (p->kind == vn::PropKind::Variant)
            p->setVariant(*this, from->getVariant(*src));
        else if (p->kind == vn::PropKind::Binary)
            p->setBytes(*this, from->getBytes(*src));
    }
}

// --- registry --------------------------------------------------------------------------------

TXmlClassItems& TXmlClassItems::Instance()
{
    static TXmlClassItems items;
    return items;
}

void TXmlClassItems::Register(const vn::ClassInfo& cls)
{
    if (!cls.InheritsFrom(TXmlObject::StaticClassInfo()) || !cls.CanCreate())
        throw EXmlException(QStringLiteral("%1 is not an XML element class").arg(cls.Name()));
    auto item = std::find_if(m_items.begin(), m_items.end(),
                             [&](const TXmlClassItem& i) { return i.UnitName == cls.UnitName(); });
    if (item == m_items.end()) {
        m_items.push_back(TXmlClassItem{cls.UnitName(), {}, {}});
        item = m_items.end() - 1;
    }
    if (std::find(item->Classes.begin(), item->Classes.end(), &cls) != item->Classes.end())
        return;
    // The tag is a property of the class; one instance tells it.
    const std::unique_ptr<vn::Reflectable> prototype = cls.Create();
    item->Classes.push_back(&cls);
    item->Tags.push_back(static_cast<const TXmlObject&>(*prototype).DefaultTagName());
}

const vn::ClassInfo* TXmlClassItems::FindByTag(const QString& tag, const QString& unit) const
{
    const auto search = [&tag](const TXmlClassItem& item) -> const vn::ClassInfo* {
        for (size_t i = 0; i < item.Classes.size(); ++i) {
            if (item.Tags[i].compare(tag, Qt::CaseInsensitive) == 0)
                return item.Classes[i];
        }
        return nullptr;
    };
    for (const TXmlClassItem& item : m_items) {
        if (item.UnitName == unit) {
            if (const vn::ClassInfo* cls = search(item))
                return cls;
        }
    }
    for (const TXmlClassItem& item : m_items) {
        if (const vn::ClassInfo* cls = search(item))
            return cls;
    }
    return nullptr;
}

void RegisterXmlClasses(std::initializer_list<const vn::ClassInfo*> classes)
{
    for (const vn::ClassInfo* cls : classes)
        TXmlClassItems::Instance().Register(*cls);
}
