// The definition file of a document builder: the "document-builder" document with its rules,
// languages and row tree, and the registry of row types through which rows are read.

#include "docgen/DocumentBuilderRows.h"

#include "platform/Exception.h"

#include <QScopeGuard>

namespace {

const QString kBuilderVersion = QStringLiteral("4");

// A flag that holds a value while a piece of work runs, whatever way it ends.
auto BuilderFlagGuard(bool& flag, bool value)
{
    flag = value;
    // The flag goes back to false, not to its earlier value, so guards on one flag must not be
    // nested. The caller has to keep the result in a variable: a dropped guard would clear the
    // flag at once.
    return qScopeGuard([&flag] { flag = false; });
}

} // namespace

// Represents a row whose type has no creator; it keeps the type and the raw content so that
// WriteRow can put the content back as it was read.
TDocumentBuilderRows::TUnknownRow::TUnknownRow(TDocumentBuilderRows* rows, const QString& typeId)
    : TDocumentBuilderCustomRow(rows), TypeId(typeId)
{
}

void TDocumentBuilderRows::TUnknownRow::ReadContent(const vn::XmlNode& content, const TBuilderExtendedDataLookup&)
{
    ContentXml = content ? content.ToString().toUtf8() : QByteArray();
}

// Checks the root element, the depth and the version before the old tree is touched, so a
// definition refused there leaves rows, rules and languages as they were. A failure further on,
// such as an unregistered row type, comes after the old tree has been freed.
void TDocumentBuilderRows::ReadTree(const QByteArray& definition, bool readingFlag, const TBuilderExtendedDataLookup& lookup)
{
    auto reading = BuilderFlagGuard(m_reading, readingFlag);
    // The rows of the old tree, and rows of a read that fails, point at nodes of the document that
    // other rows may name: freeing them while reading leaves the nodes alone.
    auto replacing = BuilderFlagGuard(m_replacingTree, true);
    vn::XmlDocument document;
    document.Load(definition);
    const vn::XmlNode root = document.DocumentElement();
    if (!root || root.Name() != QLatin1String("document-builder"))
        throw EConvertError(QStringLiteral("TDocumentBuilderRows.ReadTree: no document-builder element"));
    // Rows are read, kept and freed recursively.
    vn::RequireNodeDepth(root, QStringLiteral("TDocumentBuilderRows.ReadTree: the definition"));
    // Compared as texts, character by character: stored files rely on it ("10" reads, "4.1" not).
    if (BuilderChildText(root, QStringLiteral("version")) > kBuilderVersion)
        throw Exception(QStringLiteral("TDocumentBuilderRows.ReadTree: To new version."));

    FreeRootRow();
    SelectionRules.Clear();
    const vn::XmlNode rules = root.ChildElement(QStringLiteral("rule-list"));
    // A definition without a rule-list element is valid and gives no rules; WriteDefinition leaves
    // the element out when there are none.
    for (const vn::XmlNode& rule : rules ? rules.ChildElements(QStringLiteral("rule")) : std::vector<vn::XmlNode>()) {
        // A rule keeps an empty description; it must not vanish on the next save.
        SelectionRules.SetPair(BuilderChildText(rule, QStringLiteral("id")), BuilderChildText(rule, QStringLiteral("description")));
    }
    // Inclusion rules use the plain comma text and the three other lists the strict one;
    // WriteDefinition makes the same choice, and both sides must change together.
    InclusionRules = ParseBuilderPlainCommaText(BuilderChildText(root, QStringLiteral("visible-rules")));
    ExclusionKinds = ParseBuilderStrictCommaText(BuilderChildText(root, QStringLiteral("exclusions")));
    ActiveRules = ParseBuilderStrictCommaText(BuilderChildText(root, QStringLiteral("activerules")));
    ActiveInclusionRules = ParseBuilderStrictCommaText(BuilderChildText(root, QStringLiteral("activeincludedrules")));
    Languages.clear();
    const vn::XmlNode languages = root.ChildElement(QStringLiteral("language-list"));
    for (const vn::XmlNode& language :
         languages ? languages.ChildElements(QStringLiteral("language")) : std::vector<vn::XmlNode>())
        Languages.push_back(ParseBuilderLcid(BuilderChildText(language, QStringLiteral("LCID"))));
    ReadRow(RootRow(), root.ChildElement(QStringLiteral("root-row")), lookup);
}

// Fills one row from its element and then builds its children by recursion. A missing element
// leaves the row as it is, which covers a definition without root-row.
void TDocumentBuilderRows::ReadRow(TDocumentBuilderCustomRow* row, const vn::XmlNode& element,
                                   const TBuilderExtendedDataLookup& lookup)
{
    if (!element)
        return;
    row->ReadFromXml(element, lookup);
    const vn::XmlNode list = element.ChildElement(QStringLiteral("row-list"));
    for (const vn::XmlNode& child : list ? list.ChildElements(QStringLiteral("row")) : std::vector<vn::XmlNode>()) {
        const QString typeId = BuilderChildText(child, QStringLiteral("type"));
        std::unique_ptr<TDocumentBuilderCustomRow> made = TDocumentBuilderRowFactory::CreateRowByType(typeId, this);
        if (!made && m_allowUnknownRows)
            made = std::make_unique<TUnknownRow>(this, typeId);
        if (!made)
            throw Exception(QStringLiteral("TDocumentBuilderRows.ReadTree: Row %1 not registred.").arg(typeId));
        // The child is read with its whole subtree before it is inserted, so if that throws, made
        // still owns the part already built and frees it.
        ReadRow(made.get(), child, lookup);
        // InsertRelative takes a reference to a pointer of the base type, which made cannot bind
        // to; rimLastChild keeps the order of the file.
        std::unique_ptr<TCustomRow> handed = std::move(made);
        row->InsertRelative(handed, rimLastChild);
    }
}

// Builds the text that ReadTree reads. The callback is passed down to the rows, which hand over
// their extended data while they are written, so the caller has that data once this returns.
QByteArray TDocumentBuilderRows::WriteDefinition(bool writingFlag, const TBuilderExtendedDataCallback& callback)
{
    auto writing = BuilderFlagGuard(m_writing, writingFlag);
    vn::XmlDocument document;
    vn::XmlNode root = document.CreateDocumentElement(QStringLiteral("document-builder"));
    AddBuilderTextElement(root, QStringLiteral("version"), kBuilderVersion);
    vn::XmlNode rules;
    for (int i = 0; i < SelectionRules.Count(); ++i) {
        if (!rules)
            rules = root.AppendElement(QStringLiteral("rule-list"));
        vn::XmlNode rule = rules.AppendElement(QStringLiteral("rule"));
        AddBuilderTextElement(rule, QStringLiteral("id"), SelectionRules.Name(i));
        AddBuilderTextElement(rule, QStringLiteral("description"), SelectionRules.ValueAt(i));
    }
    AddBuilderTextElement(root, QStringLiteral("visible-rules"), BuilderPlainCommaText(InclusionRules));
    AddBuilderTextElement(root, QStringLiteral("exclusions"), BuilderStrictCommaText(ExclusionKinds));
    AddBuilderTextElement(root, QStringLiteral("activerules"), BuilderStrictCommaText(ActiveRules));
    AddBuilderTextElement(root, QStringLiteral("activeincludedrules"), BuilderStrictCommaText(ActiveInclusionRules));
    vn::XmlNode languages;
    for (int language : Languages) {
        if (!languages)
            languages = root.AppendElement(QStringLiteral("language-list"));
        vn::XmlNode item = languages.AppendElement(QStringLiteral("language"));
        AddBuilderTextElement(item, QStringLiteral("LCID"), QString::number(language));
    }
    vn::XmlNode rootRow = root.AppendElement(QStringLiteral("root-row"));
    WriteRow(RootRow(), rootRow, callback);
    return document.Save(vn::XmlEncoding::Utf8, false);
}

void TDocumentBuilderRows::WriteRow(TDocumentBuilderCustomRow* row, vn::XmlNode& element,
                                    const TBuilderExtendedDataCallback& callback)
{
    row->WriteToXml(element, callback);
    if (auto* unknown = dynamic_cast<TUnknownRow*>(row); unknown && !unknown->ContentXml.isEmpty()) {
        // WriteToXml may have written a content element of its own; it is removed first so that
        // the stored one does not become a second.
        if (const vn::XmlNode written = element.ChildElement(QStringLiteral("content")))
            element.RemoveChild(written);
        vn::XmlDocument stored;
        stored.Load(unknown->ContentXml);
        element.AppendCopy(stored.DocumentElement());
    }
    vn::XmlNode list;
    for (int i = 0; i < row->GetChildCount(); ++i) {
        // Rows without children get no row-list, which ReadRow takes as no children.
        if (!list)
            list = element.AppendElement(QStringLiteral("row-list"));
        vn::XmlNode child = list.AppendElement(QStringLiteral("row"));
        WriteRow(row->GetChildRow(i), child, callback);
    }
}

// --- row factory ------------------------------------------------------------------------------

std::vector<std::unique_ptr<TDocumentBuilderRowFactory::TRowCreator>>& TDocumentBuilderRowFactory::Creators()
{
    static std::vector<std::unique_ptr<TRowCreator>> creators;
    return creators;
}

// Takes ownership. A type registered twice is kept twice, and CreateRowByType uses the earlier
// one.
void TDocumentBuilderRowFactory::RegisterRowCreator(std::unique_ptr<TRowCreator> creator)
{
    Creators().push_back(std::move(creator));
}

void TDocumentBuilderRowFactory::UnregisterRowCreator(const QString& typeId)
{
    auto& creators = Creators();
    // Walks backwards because erase shifts the later elements down, which leaves the indexes still
    // to come unaffected. If a type was registered more than once, its creators go together.
    for (int i = int(creators.size()) - 1; i >= 0; --i) {
        if (creators[size_t(i)]->TypeId == typeId)
            creators.erase(creators.begin() + i);
    }
}

int TDocumentBuilderRowFactory::GetRowCreatorCount()
{
    return int(Creators().size());
}

const TDocumentBuilderRowFactory::TRowCreator* TDocumentBuilderRowFactory::GetRowCreator(int index)
{
    // An index out of range throws. The pointer stays good while the list grows, since the list
    // holds pointers to the creators, but not after the creator is unregistered.
    return Creators().at(size_t(index)).get();
}

// Null for an unknown type, which is no error here: ReadRow decides between a TUnknownRow and an
// exception.
std::unique_ptr<TDocumentBuilderCustomRow> TDocumentBuilderRowFactory::CreateRowByType(const QString& typeId,
                                                                                     TDocumentBuilderRows* rows)
{
    for (const auto& creator : Creators()) {
        if (creator->TypeId == typeId)
            return creator->CreateRow(rows);
    }
    return nullptr;
}
