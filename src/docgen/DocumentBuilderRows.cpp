/*
 * Keeps the row tree of a document builder together with the generator document that holds the
 * nodes its rows name by id. The document lives in a temporary file and is opened on demand: code
 * that needs nodes goes through EnsureDgd, CloseDgd saves the file and drops the stream, and
 * LoadDgd replaces the file while it is closed. Node pointers therefore last only until the next
 * close, which is why rows are resolved by id each time. Selection and inclusion rules then decide
 * which rows have their nodes copied into a group by BuildGroup.
 */
#include "docgen/DocumentBuilderRows.h"

#include "System/Base/TempFiles.h"
#include "System/Base/ZolMessages.h"
#include "docgen/DgdStream.h"
#include "docgen/DocumentBuilderRowKinds.h"
#include "docgen/ExternalGroupNodes.h"
#include "docgen/TkXmlPictureManager.h"
#include "docgen/TreeNodeKinds.h"
#include "platform/Exception.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The format version this release writes; newer texts are refused.
const QString kBuilderDefinitionVersion = QStringLiteral("4");

} // namespace

// The file name is fixed here for the builder's whole life; opening, saving and loading the
// document all go through it.
TDocumentBuilderRows::TDocumentBuilderRows(bool allowUnknownRows)
    : m_allowUnknownRows(allowUnknownRows), m_dgdFileName(CreateTempFileName(true, QStringLiteral("DBD")))
{
}

TDocumentBuilderRows::~TDocumentBuilderRows()
{
    // Set before anything is torn down, so that KeepsNodes is true by the time FreeRootRow frees
    // the rows and they go without their nodes.
    m_destroying = true;
    try {
        // Closing writes the file, so it has to come before the removal below. CloseDgd throws
        // when saving fails, and an exception leaving a destructor would end the program, hence
        // the catch.
        CloseDgd();
    } catch (const std::exception& error) {
        qWarning("TDocumentBuilderRows: the builder document could not be saved on closing: %s", error.what());
    }
    if (QFileInfo::exists(m_dgdFileName))
        QFile::remove(m_dgdFileName);
    // Removals reach this manager only while it is whole.
    FreeRootRow();
}

std::unique_ptr<vn::rowtree::TRow> TDocumentBuilderRows::CreateTypedRow()
{
    return std::make_unique<TDocumentBuilderRootRow>(this);
}

TDocumentBuilderCustomRow* TDocumentBuilderRows::RootRow()
{
    // The cast relies on the root being made as a TDocumentBuilderRootRow by CreateTypedRow.
    return static_cast<TDocumentBuilderCustomRow*>(GetRootRow());
}

// --- rules and languages ----------------------------------------------------------------------

bool TDocumentBuilderRows::HasLanguage(int language) const
{
    return std::find(Languages.begin(), Languages.end(), language) != Languages.end();
}

// One shared rule is enough. With no active rules the answer is false, so a row in smRules mode is
// then not selected.
bool TDocumentBuilderRows::IsSelectedByRules(const TDocumentBuilderCustomRow* row) const
{
    for (const QString& rule : ActiveRules) {
        if (row->SelectionRuleIds.contains(rule))
            return true;
    }
    return false;
}

// Independent of selection: BuildGroup demands both, while PrepareLanguage and CollectRowEvents
// ask only for selection.
bool TDocumentBuilderRows::IsIncluded(const TDocumentBuilderCustomRow* row) const
{
    if (row->AlwaysIncluded)
        return true;
    for (const QString& rule : ActiveInclusionRules) {
        if (row->InclusionRuleIds.contains(rule))
            return true;
    }
    return false;
}

bool TDocumentBuilderRows::IsSelected(const TDocumentBuilderCustomRow* row) const
{
    switch (row->SelectMode) {
    case TDocumentBuilderCustomRow::smRules:
        return IsSelectedByRules(row);
    case TDocumentBuilderCustomRow::smSelected:
    case TDocumentBuilderCustomRow::smAlways:
        return true;
    default:
        return false;
    }
}

// Falls back to the first language when the requested one is not in the list. With Languages {7,
// 9}, 9 stays 9 and 12 becomes 7; with an empty list 12 stays 12.
int TDocumentBuilderRows::EffectiveLanguage(int language) const
{
    return !HasLanguage(language) && !Languages.empty() ? Languages.front() : language;
}

// --- the generator document -------------------------------------------------------------------

void TDocumentBuilderRows::EnsureDgd()
{
    if (m_dgdStream)
        return;
    // The temporary file starts empty: an empty file stands for a new document.
    const QString fileName = QFileInfo(m_dgdFileName).size() > 0 ? m_dgdFileName : QString();
    // StyleManager, ShowNodeSettings and TemplateMode are handed over here, at opening. A value
    // assigned later reaches the stream only after a close and a new opening.
    m_dgdStream = std::make_unique<TDGDStream>(QString(), StyleManager, ShowNodeSettings, TemplateMode, fileName);
    // The handler is looked up at each call, so it may be set or replaced after the document is
    // open. The user field handlers below differ: they must be set before opening to be handed on
    // at all.
    m_dgdStream->OnGetTemplateFile = [this](bool& deleteAfterUse, QString& name) {
        if (OnGetTemplateFile)
            OnGetTemplateFile(deleteAfterUse, name);
    };
    m_dgdStream->OnCanRestoreFromTemplate = [this] { return OnCanRestoreFromTemplate && OnCanRestoreFromTemplate(); };
    // Only a builder that can offer user fields hands them on: the text frames offer the field
    // button's table-of-contents question otherwise.
    if (OnEditUserField)
        m_dgdStream->OnEditUserField = [this](void* field) { return OnEditUserField && OnEditUserField(field); };
    if (OnInsertUserField)
        m_dgdStream->OnInsertUserField = [this](void* field) { return OnInsertUserField && OnInsertUserField(field); };
    m_documentRoot = m_dgdStream->Root();
}

void TDocumentBuilderRows::CloseDgd()
{
    if (!m_dgdStream)
        return;
    // Sent while the root still exists; once m_documentRoot is null, NotifyChanged does nothing.
    NotifyChanged();
    const bool saved = m_dgdStream->SaveToFile(m_dgdFileName);
    // Stream and root are dropped together and before the throw, so even after a failed save the
    // builder is consistently closed and the next EnsureDgd opens the file afresh.
    m_dgdStream.reset();
    m_documentRoot = nullptr;
    if (!saved)
        throw EInOutError(QStringLiteral("TDocumentBuilderRows.WriteDgd: Failed to save ") + m_dgdFileName);
}

QByteArray TDocumentBuilderRows::WriteDgd()
{
    EnsureDgd();
    if (!m_dgdStream->SaveToFile(m_dgdFileName))
        throw EInOutError(QStringLiteral("TDocumentBuilderRows.WriteDgd: Failed to save ") + m_dgdFileName);
    QFile file(m_dgdFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("TDocumentBuilderRows.WriteDgd: Failed to save ") + m_dgdFileName);
    return file.readAll();
}

void TDocumentBuilderRows::LoadDgd(const QByteArray& bytes)
{
    // Has to come first: closing saves the open document to this same file and would overwrite the
    // new bytes if it happened later.
    CloseDgd();
    QFile file(m_dgdFileName);
    // A short write counts as a failure too, since the number of bytes written is compared with
    // the full size.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("TDocumentBuilderRows.LoadDgd: cannot write %1").arg(m_dgdFileName));
}

void TDocumentBuilderRows::NotifyChanged()
{
    if (m_documentRoot)
        m_documentRoot->Changed();
}

TTreeNodeData* TDocumentBuilderRows::FindNode(const QString& id)
{
    // An empty id, as from a row without a node for a language, is answered without opening the
    // document.
    if (id.isEmpty())
        return nullptr;
    EnsureDgd();
    return m_documentRoot->FindNodeById(id, nullptr, QString::fromUtf16(TTreeNodeData::kPrunedNodeId));
}

TTreeNodeData* TDocumentBuilderRows::ParentOrRoot(TTreeNodeData* parent)
{
    EnsureDgd();
    return parent ? parent : m_documentRoot;
}

QString TDocumentBuilderRows::NewTextNode(TTreeNodeData* parent)
{
    // When no node is made the id is empty, which FindNode in turn answers with null.
    TTreeNodeData* node = ParentOrRoot(parent)->AddNewNode(0, QString());
    return node ? node->Id() : QString();
}

QString TDocumentBuilderRows::NewTableNode(TTreeNodeData* parent)
{
    TTreeNodeData* node = ParentOrRoot(parent)->AddNewNode(1, QString());
    return node ? node->Id() : QString();
}

QString TDocumentBuilderRows::NewSectionNode(TTreeNodeData* parent)
{
    TTreeNodeData* target = ParentOrRoot(parent);
    vn::XmlDocument scratch;
    scratch.LoadString(TDGDStream::NewPageGroupXml());
    // The section is parsed from the same text each time, so new ids are requested to keep
    // repeated sections apart.
    TTreeNodeData* node = target->InsertNode(scratch.DocumentElement(), true);
    return node ? node->Id() : QString();
}

TTreeNodeData* TDocumentBuilderRows::CopyNode(const QString& id, TDocumentBuilderRows* sourceRows, bool newIds,
                                              TTreeNodeData* parent)
{
    EnsureDgd();
    // The id is looked up in the source rows' document when they are given, which opens that
    // document if needed; the copy goes into this builder's document either way.
    TTreeNodeData* source = sourceRows ? sourceRows->FindNode(id) : FindNode(id);
    if (!source)
        return nullptr;
    // InsertNode moves an element of the same document: the copy is made apart first.
    vn::XmlDocument scratch;
    const vn::XmlNode element = scratch.Document().AppendCopy(source->Element());
    TTreeNodeData* copy = ParentOrRoot(parent)->InsertNode(element, newIds);
    if (copy) {
        copy->RebuildChildren();
        copy->CopyPictures(source, true);
    }
    return copy;
}

void TDocumentBuilderRows::ReplaceNodeFrom(const QString& id, TDocumentBuilderRows* other)
{
    TTreeNodeData* own = FindNode(id);
    TTreeNodeData* theirs = other ? other->FindNode(id) : nullptr;
    if (!own || !theirs)
        return;
    // The node object stays and only its element is exchanged, so its children have to be rebuilt
    // from the new content before the change is announced. Nothing happens unless both documents
    // hold the id.
    own->ReplaceElement(theirs->Element());
    own->RebuildChildren();
    own->Changed();
}

TTreeNodeData* TDocumentBuilderRows::AddNodeFromXml(const vn::XmlNode& element)
{
    EnsureDgd();
    TTreeNodeData* node = m_documentRoot->InsertNode(element, true);
    if (node)
        node->RebuildChildren();
    return node;
}

// The parameters point into the open stream and its root, so they must not be used after CloseDgd
// or LoadDgd.
TFrameParameters TDocumentBuilderRows::CreateFrameParameters()
{
    EnsureDgd();
    TFrameParameters parameters;
    parameters.DocumentKinds = &m_dgdStream->DocumentKinds();
    parameters.Stream = m_dgdStream.get();
    parameters.FieldFormatManager = m_documentRoot->FieldFormatManager();
    parameters.StyleManager = StyleManager;
    return parameters;
}

std::unique_ptr<TTkXMLPictureManager> TDocumentBuilderRows::GetPictureManager(const QString& nodeId)
{
    EnsureDgd();
    return m_dgdStream->CreatePictureManager(nodeId);
}

// --- rows -------------------------------------------------------------------------------------

void TDocumentBuilderRows::InsertRow(TDocumentBuilderCustomRow* target, std::unique_ptr<TDocumentBuilderCustomRow> row)
{
    // The tree's insertion calls take a pointer to the base row type, so ownership moves into one
    // first; the derived pointer is kept only to read the new row's Kind.
    std::unique_ptr<TCustomRow> handed = std::move(row);
    auto* added = static_cast<TDocumentBuilderCustomRow*>(handed.get());
    if (!target) {
        RootRow()->AddChild(handed);
    } else if (target->Kind != TDocumentBuilderCustomRow::rkHeader) {
        target->InsertRow(handed);
    } else if (added->Kind != TDocumentBuilderCustomRow::rkHeader) {
        target->AddChild(handed);
    } else {
        const QString text = QStringLiteral("Do you want to add the row after \"%1\"? Select no for adding the new row "
                                            "as a child to \"%1\".")
                                 .arg(target->Caption);
        switch (AskMsg(3800, text, TZOLQuestionButtons::YesNoCancel)) {
        case TZOLAnswer::Yes:
            target->InsertRow(handed);
            break;
        case TZOLAnswer::No:
            target->AddChild(handed);
            break;
        default:
            // The row goes, and with it the nodes it already made.
            handed.reset();
            // Leaves before SetModified and NotifyChanged, so a cancelled insertion does not mark
            // the tree as modified.
            return;
        }
    }
    SetModified(true);
    NotifyChanged();
}

void TDocumentBuilderRows::SetModified(bool flag)
{
    // Only a real change goes further, so OnModifiedChanged fires once per transition: three
    // insertions into an unmodified tree raise it once.
    if (flag == m_modified)
        return;
    m_modified = flag;
    // Clearing the flag also clears it on the rows, whereas setting it leaves the row flags alone.
    if (!flag) {
        for (TCustomRow* row = GetNextRow(nullptr); row; row = row->GetNext())
            static_cast<TDocumentBuilderCustomRow*>(row)->Modified = false;
    }
    if (OnModifiedChanged)
        OnModifiedChanged(this);
}

// --- building ---------------------------------------------------------------------------------

void TDocumentBuilderRows::PrepareLanguage(int language)
{
    // Mapped as in BuildGroup, so that the rows prepare the same language whose nodes are copied
    // later.
    language = EffectiveLanguage(language);
    EnsureDgd();
    for (TCustomRow* row = GetNextRow(nullptr); row; row = row->GetNext()) {
        auto* builderRow = static_cast<TDocumentBuilderCustomRow*>(row);
        if (IsSelected(builderRow))
            builderRow->PrepareLanguage(language);
    }
}

void TDocumentBuilderRows::CollectRowEvents(const QString&, TDataProviderEventList* events)
{
    if (!events)
        return;
    EnsureDgd();
    for (TCustomRow* row = GetNextRow(nullptr); row; row = row->GetNext()) {
        auto* builderRow = static_cast<TDocumentBuilderCustomRow*>(row);
        if (IsSelected(builderRow))
            builderRow->CollectEvents(*events);
    }
}

bool TDocumentBuilderRows::BuildGroup(TTreeNodeData* group, int language, TDgdPictureSource& pictureSource,
                                      TDGDExternalNodeNotifier* notifier)
{
    language = EffectiveLanguage(language);
    EnsureDgd();
    // Every row on its own terms: an unselected header does not keep its children out.
    for (TCustomRow* row = GetNextRow(nullptr); row; row = row->GetNext()) {
        auto* builderRow = static_cast<TDocumentBuilderCustomRow*>(row);
        if (!IsSelected(builderRow) || !IsIncluded(builderRow))
            continue;
        // The id is asked for in the mapped language: with Languages {7, 9} and a request for 12,
        // each row supplies its node for 7.
        const QString id = builderRow->GetNodeId(language);
        // A row naming a node the document lacks contributes nothing.
        TTreeNodeData* node = FindNode(id);
        if (!node)
            continue;
        // Copies keep the builder's ids, so that later changes find them in the group.
        group->InsertNode(node->Element(), false);
        group->RebuildChildren();
    }
    if (notifier)
        RegisterExternalGroupNotifier(m_documentRoot, notifier);
    // The picture manager is made when the group asks for it, and the call reopens the document if
    // it was closed meanwhile. The function holds a pointer to this builder, so it must not be
    // called once the builder is gone.
    pictureSource = [this](const QString& nodeId) { return GetPictureManager(nodeId); };
    return true;
}
