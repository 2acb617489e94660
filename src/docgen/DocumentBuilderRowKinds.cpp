/*
 * Builds, copies, updates and pastes the text, table and new-page rows of a document builder. A
 * row holds only node ids per language; the nodes themselves live in the document behind Rows(),
 * so most steps here first create or copy a node and then store its id in the row. The clipboard
 * path packs a row's definition and its nodes into a zip block and rebuilds both on paste, with
 * the row factory choosing the class from the stored type id. Registration therefore has to run
 * before a row can be pasted, and it also maps the type ids of older files to the present row
 * classes.
 */
#include "docgen/DocumentBuilderRowKinds.h"

#include "System/Base/FileUtils.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/storage/ZipFile.h"
#include "docgen/DgdNamespaces.h"
#include "docgen/DgdStream.h"
#include "docgen/DocumentBuilderRows.h"
#include "docgen/TreeNodeData.h"
#include "platform/Exception.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

namespace {

// Text of the exception raised when a row that has alternatives is asked to take a language from
// another row.
const QString kBuilderLocalAddLanguage = QStringLiteral("TCustomTextRow.Local_AddLanguage");

// Makes rows of one class for the row tree, with the kind and legacy flag of an older type.
template <class TRowClass>
class TBuilderRowCreator : public TDocumentBuilderRowFactory::TRowCreator
{
public:
    // The one flag listed fills both of the base creator's switches, so a type is either fully
    // listed or not at all.
    TBuilderRowCreator(const QString& typeId, const QString& caption, bool listed, quint8 kind = 0, bool legacy = false)
        : TRowCreator(typeId, caption, listed, listed), m_kind(kind), m_legacy(legacy)
    {
    }
    std::unique_ptr<TDocumentBuilderCustomRow> CreateRow(TDocumentBuilderRows* rows) const override
    {
        auto row = std::make_unique<TRowClass>(rows);
        row->Kind = m_kind;
        // Resolved at compile time, so that a row class outside the node row family, which need
        // not have LegacyHelpText, can use the same template.
        if constexpr (std::is_base_of_v<TDocumentBuilderNodeRow, TRowClass>)
            row->LegacyHelpText = m_legacy;
        return row;
    }

private:
    quint8 m_kind;
    bool m_legacy;
};

// One older type id with the class, kind and help text handling that its rows get when they are
// created.
struct BuilderConversion
{
    const char16_t* typeId;
    // True builds a TTableRow, false a TTextRow.
    bool table;
    quint8 kind;
    // Goes into LegacyHelpText, which makes the row look up its help text in the extended data
    // once.
    bool legacy;
};

// The row types of older builder files and what they become today.
const BuilderConversion kBuilderConversions[] = {
    {u"{147C55DA-D9C3-4022-B96B-1D2E69AC370E}", false, 1, false},
    {u"{623C2917-C3B8-4FE1-8D0A-38C87CCF057D}", false, 0, false},
    {u"{32DBC9CB-09E4-4F7A-A5BE-AB865974E87B}", false, 1, true},
    {u"{C9B0C1BB-2879-4C03-991A-AC758D815D59}", false, 0, true},
    {u"{EEAF5BB1-0EB6-45CB-AB77-CBD84448EB41}", true, 1, false},
    {u"{59C1A2FF-3E89-41E1-92B4-1D757BF2AA13}", true, 0, false},
    {u"{F413FFCF-3918-4C6E-B065-26D9347A698A}", true, 1, true},
    {u"{A2E5C62E-EBEA-4233-BA68-45E71B51C157}", true, 0, true},
};

// The node ids named by a copy keep their value; a copy with new ids gets its own.
QString BuilderCopiedId(TDocumentBuilderRows* rows, const QString& id, TDocumentBuilderRows* sourceRows, bool newIds)
{
    // A language without a node stays without one: the empty result makes SetNodeId remove the
    // entry. A copy that fails ends the same way.
    if (id.isEmpty())
        return {};
    TTreeNodeData* copy = rows->CopyNode(id, sourceRows, newIds, nullptr);
    return copy ? copy->Id() : QString();
}

} // namespace

// --- text and table rows ----------------------------------------------------------------------

void TDocumentBuilderNodeRow::InitNew()
{
    for (int language : Rows()->Languages)
        AddLanguage(language, std::nullopt, nullptr);
}

// Works in three ways, tested in this order: copy from another row, copy from another language of
// this row, or start with a fresh node. A source row wins even when a source language is given
// too; the language then only says which of its nodes to take. With source language 2 and language
// 5, the source row's node for 2 is stored here under 5.
void TDocumentBuilderNodeRow::AddLanguage(int language, std::optional<int> sourceLanguage,
                                          TDocumentBuilderCustomRow* sourceRow)
{
    TDocumentBuilderRows* rows = Rows();
    const QString key = QString::number(language);
    if (sourceRow) {
        const int from = sourceLanguage.value_or(language);
        // Asks for no new ids, so the copy can still be matched with its source by id.
        SetNodeId(language, BuilderCopiedId(rows, sourceRow->GetNodeId(from), sourceRow->Rows(), false));
        // Alternatives are not taken over from another row, so a row that has them cannot complete
        // this path.
        if (GetAlternativeCount() > 0)
            throw Exception(kBuilderLocalAddLanguage);
        return;
    }
    if (sourceLanguage) {
        const QString from = QString::number(*sourceLanguage);
        // Source and copy both belong to this row's builder, so the copy needs an id of its own.
        // The alternatives below are treated alike, each from its own node for the source
        // language.
        SetNodeId(language, BuilderCopiedId(rows, GetNodeId(*sourceLanguage), nullptr, true));
        for (int i = 0; i < GetAlternativeCount(); ++i) {
            TAlternativeDgdId* alternative = GetAlternative(i);
            alternative->NodeIds.SetValue(key, BuilderCopiedId(rows, alternative->NodeIds.Value(from), nullptr, true));
        }
        return;
    }
    // NewNode decides between a text and a table node. Each alternative gets a separate node, so
    // that editing one version leaves the others alone.
    SetNodeId(language, NewNode());
    for (int i = 0; i < GetAlternativeCount(); ++i)
        GetAlternative(i)->NodeIds.SetValue(key, NewNode());
}

// The alternative starts as a copy of the row's main nodes under new ids, and with the same
// version: a row at 2.3 gives an alternative at 2.3 that is then counted separately.
void TDocumentBuilderNodeRow::AddAlternative(const QString& alternativeId)
{
    TAlternativeDgdId* alternative = FindAlternative(alternativeId, true);
    for (int language : Rows()->Languages)
        alternative->NodeIds.SetValue(QString::number(language),
                                      BuilderCopiedId(Rows(), GetNodeId(language), nullptr, true));
    alternative->VersionMajor = VersionMajor;
    alternative->VersionMinor = VersionMinor;
}

void TDocumentBuilderNodeRow::ReadLegacyHelpText(const TBuilderExtendedDataLookup& lookup)
{
    if (!LegacyHelpText)
        return;
    // Cleared before the lookup, so a second call does nothing, even if no data was found.
    // ShowHelp is set in that case too, with HelpText left as it was.
    LegacyHelpText = false;
    ShowHelp = true;
    // The lookup may be an empty function, as it is for a pasted row, and calling that would
    // throw.
    const std::optional<QByteArray> data = lookup ? lookup(Id, QStringLiteral("helptext")) : std::nullopt;
    if (!data)
        return;
    // QBuffer works on the array it is given and needs it writable, hence a local copy that
    // outlives the buffer.
    QByteArray bytes = *data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QByteArray text;
    if (ReadStringFromStream(buffer, text))
        HelpText = QString::fromLatin1(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void TCustomTextRow::Assign(TDocumentBuilderCustomRow* source, bool keepIds)
{
    // The cast also accepts classes derived from the text row; other sources go to the base class,
    // which refuses them.
    if (dynamic_cast<TCustomTextRow*>(source))
        AssignRow(source, keepIds);
    else
        TDocumentBuilderCustomRow::Assign(source, keepIds);
}

QString TCustomTextRow::NewNode()
{
    return Rows()->NewTextNode(nullptr);
}

void TCustomTableRow::Assign(TDocumentBuilderCustomRow* source, bool keepIds)
{
    if (dynamic_cast<TCustomTableRow*>(source))
        AssignRow(source, keepIds);
    else
        TDocumentBuilderCustomRow::Assign(source, keepIds);
}

QString TCustomTableRow::NewNode()
{
    return Rows()->NewTableNode(nullptr);
}

// --- new-page rows ----------------------------------------------------------------------------

void TNewPageRow::InitNew()
{
    for (int language : Rows()->Languages)
        AddLanguage(language, std::nullopt, nullptr);
}

void TNewPageRow::Assign(TDocumentBuilderCustomRow* source, bool keepIds)
{
    if (dynamic_cast<TNewPageRow*>(source))
        AssignRow(source, keepIds);
    else
        TDocumentBuilderCustomRow::Assign(source, keepIds);
}

void TNewPageRow::AddLanguage(int language, std::optional<int> sourceLanguage, TDocumentBuilderCustomRow* sourceRow)
{
    TDocumentBuilderRows* rows = Rows();
    if (sourceRow) {
        SetNodeId(language, BuilderCopiedId(rows, sourceRow->GetNodeId(sourceLanguage.value_or(language)), sourceRow->Rows(), false));
        if (GetAlternativeCount() > 0)
            throw Exception(kBuilderLocalAddLanguage);
        return;
    }
    if (sourceLanguage) {
        SetNodeId(language, BuilderCopiedId(rows, GetNodeId(*sourceLanguage), nullptr, true));
        return;
    }
    // A fresh section is named before its id is stored; the node is looked up again because
    // NewSectionNode returns just the id.
    const QString id = rows->NewSectionNode(nullptr);
    if (TTreeNodeData* node = rows->FindNode(id))
        node->SetName(QStringLiteral("Margins"));
    SetNodeId(language, id);
}

void TNewPageRow::UpdateFrom(TDocumentBuilderCustomRow* source, bool takeSelectMode)
{
    // Goes by the source's languages. One that has no node on either side is skipped, so an update
    // does not add a language here.
    for (int language : source->Rows()->Languages) {
        TTreeNodeData* own = Rows()->FindNode(GetNodeId(language));
        TTreeNodeData* theirs = source->Rows()->FindNode(source->GetNodeId(language));
        if (!own || !theirs)
            continue;
        // The header group first, then the footer group.
        for (int i = 0; i < 2 && i < own->Count() && i < theirs->Count(); ++i)
            AlignGroup(own->Child(i), theirs->Child(i));
    }
    // Runs after the groups are aligned and handles what row kinds have in common.
    TDocumentBuilderCustomRow::UpdateFrom(source, takeSelectMode);
}

// Makes the group's children match the source's by id and order, in three passes: delete, reorder,
// fill in. With own children A, B, C and source C, A, D, the first pass deletes B, the second
// moves C before A, and the third adds a copy of D, giving C, A, D.
void TNewPageRow::AlignGroup(TTreeNodeData* own, TTreeNodeData* source)
{
    QStringList sourceIds;
    for (int i = 0; i < source->Count(); ++i)
        sourceIds << source->Child(i)->Id();
    // Runs backwards because a deletion shifts the children behind it.
    for (int i = own->Count() - 1; i >= 0; --i) {
        if (!sourceIds.contains(own->Child(i)->Id()))
            own->Child(i)->Delete();
    }
    // The remaining children in the source's order.
    int position = 0;
    for (const QString& id : std::as_const(sourceIds)) {
        // Places before position are already settled, so the search starts there. An id that the
        // group lacks moves nothing and leaves position unchanged.
        for (int j = position; j < own->Count(); ++j) {
            if (own->Child(j)->Id() == id) {
                own->MoveNodeTo(own->Child(j), position, own);
                ++position;
                break;
            }
        }
    }
    for (int i = 0; i < source->Count(); ++i) {
        if (i < own->Count()) {
            // A child that matches in place keeps its own content; only its position was brought
            // in line.
            if (own->Child(i)->Id() == source->Child(i)->Id())
                continue;
            own->Child(i)->Delete();
        }
        // Copies keep the source's ids, so that the next update pairs them again.
        vn::XmlDocument scratch;
        // The element is copied into a scratch document first, so the source tree stays untouched.
        TTreeNodeData* copy = own->InsertNode(scratch.Document().AppendCopy(source->Child(i)->Element()), false);
        if (copy)
            own->MoveNodeTo(copy, i, own);
    }
}

// --- copy and paste ---------------------------------------------------------------------------

QByteArray CopyDocumentBuilderRow(TDocumentBuilderCustomRow* row)
{
    // The block is a zip with row.xml for the definition and one LangN.xml per language that has a
    // node.
    TDocumentBuilderRows* rows = row->Rows();
    TZipEntryBytes entries;
    vn::XmlDocument rowDocument;
    vn::XmlNode rowElement = rowDocument.CreateDocumentElement(QStringLiteral("row"));
    // An empty callback is passed, so extended data does not travel with the block.
    row->WriteToXml(rowElement, {});
    entries.append({QStringLiteral("row.xml"), rowDocument.Save()});
    for (int i = 0; i < rows->GetLanguageCount(); ++i) {
        TTreeNodeData* node = rows->FindNode(row->GetNodeId(rows->GetLanguage(i)));
        if (!node)
            continue;
        vn::XmlDocument nodeDocument;
        vn::XmlNode copy = nodeDocument.Document().AppendCopy(node->Element());
        // The element leaves its document here and may rely on a prefix declared further up;
        // without the declaration the saved entry could not be read by itself.
        if (!copy.HasAttribute(QStringLiteral("xmlns:tkab")))
            copy.SetAttribute(QStringLiteral("xmlns:tkab"), QString::fromLatin1(vn::docgen::kTkabNamespaceUri));
        // N is the language's position in the builder, not its number: for languages 7 and 9 the
        // entries are Lang0.xml and Lang1.xml. Paste assigns them by position again.
        entries.append({QStringLiteral("Lang%1.xml").arg(i), nodeDocument.Save()});
    }
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("row.zip"));
    WriteZipEntries(fileName, entries);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("CopyDocumentBuilderRow: cannot read %1").arg(fileName));
    return file.readAll();
}

namespace {

// Refusals are shown to the user and the paste then returns null, while file errors are raised as
// exceptions.
void RefuseBuilderPaste(const QString& reason)
{
    ShowMsg(TZOLMessageKind::Error, 3802, QStringLiteral("The clipboard holds no document builder row that can be pasted."),
            reason);
}

} // namespace

TDocumentBuilderCustomRow* PasteDocumentBuilderRow(TDocumentBuilderRows* rows, const QByteArray& block)
{
    // Bounded before anything is unpacked.
    if (block.isEmpty() || block.size() > kDbdClipboardMaxSize) {
        RefuseBuilderPaste(QStringLiteral("The clipboard block is empty or too large."));
        return nullptr;
    }
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("row.zip"));
    {
        // The inner scope closes the file, which flushes it before the zip reader opens it.
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(block) != block.size())
            throw EInOutError(QStringLiteral("PasteDocumentBuilderRow: cannot write %1").arg(fileName));
    }
    std::unique_ptr<IZipFile> zip = CreateZipFile();
    zip->Open(fileName, true);
    vn::XmlDocument rowDocument;
    rowDocument.Load(zip->ExtractToBytes(QStringLiteral("row.xml"), kDbdClipboardMaxSize));
    const vn::XmlNode element = rowDocument.DocumentElement();
    if (!element || element.Name() != QLatin1String("row")) {
        RefuseBuilderPaste(QStringLiteral("The block holds no row."));
        return nullptr;
    }
    const QString typeId = BuilderChildText(element, QStringLiteral("type"));
    std::unique_ptr<TDocumentBuilderCustomRow> row = TDocumentBuilderRowFactory::CreateRowByType(typeId, rows);
    if (!row) {
        RefuseBuilderPaste(QStringLiteral("Row %1 not registred.").arg(typeId));
        return nullptr;
    }
    row->ReadFromXml(element, {});
    // The definition carries the copied row's id; a new one keeps the two rows apart when both are
    // in the same builder.
    row->Id = CreateNodeId();
    // The node entries are all read before the document changes, so that a block that lacks
    // one leaves the builder as it was.
    std::vector<vn::XmlDocument> nodes(size_t(rows->GetLanguageCount()));
    for (int i = 0; i < rows->GetLanguageCount(); ++i)
        nodes[size_t(i)].Load(zip->ExtractToBytes(QStringLiteral("Lang%1.xml").arg(i), kDbdClipboardMaxSize));
    // The ids read from the definition name the copied row's nodes. Keeping them would tie both
    // rows to the same nodes, and a row deletes its nodes when it is destroyed.
    row->NodeIds.Clear();
    for (int i = 0; i < rows->GetLanguageCount(); ++i) {
        TTreeNodeData* node = rows->AddNodeFromXml(nodes[size_t(i)].DocumentElement());
        row->SetNodeId(rows->GetLanguage(i), node ? node->Id() : QString());
    }
    // Taken before the move, since the tree owns the row afterwards and the local pointer is
    // empty.
    TDocumentBuilderCustomRow* added = row.get();
    rows->InsertRow(nullptr, std::move(row));
    return added;
}

void TCustomTextRow::Copy()
{
    if (!qGuiApp)
        return;
    // Has no parent and is not deleted here, because the clipboard takes ownership in setMimeData.
    auto* data = new QMimeData;
    data->setData(kDbdClipboardFormat, CopyDocumentBuilderRow(this));
    QGuiApplication::clipboard()->setMimeData(data);
}

bool TCustomTextRow::CanPaste() const
{
    // Without a GUI application there is no clipboard to ask, and the clipboard itself may return
    // null.
    const QMimeData* data = qGuiApp ? QGuiApplication::clipboard()->mimeData() : nullptr;
    return data && data->hasFormat(kDbdClipboardFormat);
}

void TCustomTextRow::Paste()
{
    if (!CanPaste())
        return;
    PasteDocumentBuilderRow(Rows(), QGuiApplication::clipboard()->mimeData()->data(kDbdClipboardFormat));
}

// --- registration -----------------------------------------------------------------------------

void RegisterDocumentBuilderRows()
{
    using Factory = TDocumentBuilderRowFactory;
    // Registering twice (a second start in one process) leaves one creator per type.
    UnregisterDocumentBuilderRows();
    // The three current types are listed with a caption and use the default kind 0, rkNode.
    Factory::RegisterRowCreator(std::make_unique<TBuilderRowCreator<TTextRow>>(QString::fromUtf16(TTextRow::kTypeId),
                                                                               QStringLiteral("Text row"), true));
    Factory::RegisterRowCreator(std::make_unique<TBuilderRowCreator<TTableRow>>(QString::fromUtf16(TTableRow::kTypeId),
                                                                                QStringLiteral("Table row"), true));
    Factory::RegisterRowCreator(std::make_unique<TBuilderRowCreator<TNewPageRow>>(
        QString::fromUtf16(TNewPageRow::kTypeId), QStringLiteral("New page"), true));
    // Older ids get no caption and are not listed, yet rows can be created from them. An entry
    // with table true, kind 1 and legacy true yields a TTableRow of kind rkHeader that still has
    // to fetch its help text.
    for (const BuilderConversion& conversion : kBuilderConversions) {
        const QString id = QString::fromUtf16(conversion.typeId);
        if (conversion.table)
            Factory::RegisterRowCreator(
                std::make_unique<TBuilderRowCreator<TTableRow>>(id, QString(), false, conversion.kind, conversion.legacy));
        else
            Factory::RegisterRowCreator(
                std::make_unique<TBuilderRowCreator<TTextRow>>(id, QString(), false, conversion.kind, conversion.legacy));
    }
}

void UnregisterDocumentBuilderRows()
{
    // Also runs ahead of the first registration, so the factory has to accept ids that it does not
    // know. A type added to the registration needs its counterpart here.
    for (const BuilderConversion& conversion : kBuilderConversions)
        TDocumentBuilderRowFactory::UnregisterRowCreator(QString::fromUtf16(conversion.typeId));
    TDocumentBuilderRowFactory::UnregisterRowCreator(QString::fromUtf16(TNewPageRow::kTypeId));
    TDocumentBuilderRowFactory::UnregisterRowCreator(QString::fromUtf16(TTableRow::kTypeId));
    TDocumentBuilderRowFactory::UnregisterRowCreator(QString::fromUtf16(TTextRow::kTypeId));
}
