#pragma once

#include "System/Base/modelview/MvModel.h"

#include <QByteArray>

// The XML form of an Mv tree: a document "xml-model-manager" (declared "ISO-8859-1", text in
// Windows-1252 with other characters as character references) holding "app-version",
// "file-version" and the root node's "md" element. Each "md" names its class in "cs"; reading
// makes the node from the class registered under that name.

// Data a node may carry for other units of the program, kept in the node's "extl" element.
class TMvExtender
{
public:
    virtual ~TMvExtender() = default;
    virtual QString GetId() const = 0;
    // The extender's own data, the "p" element.
    virtual void ReadXml(const vn::XmlNode& data) = 0;
    virtual void WriteXml(vn::XmlNode& data) const = 0;
};

class TMvExtenderList
{
public:
    void Add(std::unique_ptr<TMvExtender> extender) { m_items.push_back(std::move(extender)); }
    int Count() const { return int(m_items.size()); }
    TMvExtender* Item(int index) const { return m_items.at(size_t(index)).get(); }

private:
    std::vector<std::unique_ptr<TMvExtender>> m_items;
};

using TMdCreator = std::function<std::unique_ptr<TMd>()>;
using TMvExtenderCreator = std::function<std::unique_ptr<TMvExtender>()>;

// A node class as the file names it; an abstract class has no creator and cannot be read.
struct TRegisterModel
{
    QString ClassName;
    TMdCreator Create;
};

// The node classes (and extender types) that files may name.
class TRegisteredModels
{
public:
    // The process-wide registry that reading uses.
    static TRegisteredModels& Instance();

    // Appends a registration; a class registered twice stands twice.
    void Register(const QString& className, TMdCreator create);
    template <class T>
    void Register()
    {
        MdRecordNodeSize(typeid(T), sizeof(T));
        Register(T().ClassName(), [] { return std::make_unique<T>(); });
    }
    // The first registration whose class name equals the text exactly, or none.
    const TRegisterModel* FindClass(const QString& className) const;
    // The same for a name in UTF-8, as a document holds it.
    const TRegisterModel* FindClassUtf8(const char* className) const;
    const std::vector<TRegisterModel>& Items() const { return m_items; }

    void RegisterExtender(const QString& id, TMvExtenderCreator create);
    TMvExtenderCreator FindExtender(const QString& id) const;

private:
    std::vector<TRegisterModel> m_items;
    std::vector<QByteArray> m_utf8Names; // each item's class name in UTF-8
    std::vector<std::pair<QString, TMvExtenderCreator>> m_extenders;
};

// Registers the node classes of this library, in this order: TMd, TIndLstMd, TGridMd,
// TTreeGridMd, TColMd, TFldMd, TStrMd, TIntMd, TFloatMd, TDateMd, TBoolMd.
void RegisterMvModelClasses(TRegisteredModels& registry);

// A new node of a registered class filled from its "md" element; EMvModelException for a class
// that cannot be made.
std::unique_ptr<TMd> CreateMdFromXml(const TRegisterModel& cls, const vn::XmlNode& element, const QString& version);

class TXml
{
public:
    // Every line break (CR LF, LF or CR alone) becomes CR LF.
    static QString NormalizeLineBreaks(const QString& text);
};

struct TModelXmlContent
{
    std::unique_ptr<TMd> Root; // none when the document holds no "md"
    QString AppVersion;
    QString FileVersion;
};

// Reads a document; parser errors, a missing "id", texts that do not convert and a root class
// that is not registered end the read with an exception. Apart, each child of the root node is
// read from a document of its own, one after the other, so that reading holds the tree of one
// child and not of the whole model; for roots whose own reading looks at no child's XML.
TModelXmlContent ReadModelXml(QIODevice& stream, TModelXmlRead read = TModelXmlRead::Whole);
TModelXmlContent ReadModelXml(const QByteArray& bytes, TModelXmlRead read = TModelXmlRead::Whole);
// Finds, ahead and on any thread, where the children of a model document's root stand, for a
// read apart of these very bytes (the same array, not a copy) while the result lives; nothing for
// text that is no model document. The entry preparer of a load.
std::shared_ptr<void> PrepareModelXmlApart(const QByteArray& bytes);
// The document of a tree; EMvModelException without a root. It is written a child of the root at
// a time, and a child larger than a reader takes apart raises. With a memory bound, a tree whose
// read would take more (MdTreeMemory) raises EMvModelMemory before anything is written.
QByteArray ModelXmlBytes(const TMd* root, const QString& version, int options);
void WriteModelXml(const TMd* root, const QString& version, int options, QIODevice& stream, qint64 memoryBound = -1);
// Whether the writer writes the lists of plain cells (texts and amounts) as text beside the tree,
// as it does, or through the tree alone; both write the same bytes. Tests hold one against the other.
void SetModelXmlCellsAsText(bool asText);
