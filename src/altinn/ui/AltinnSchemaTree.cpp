/*
 * Holds the schema tree of the send dialog, the attachments hanging on its nodes, and a memory of
 * chosen attachment paths for the program run. A node owns its attachments, while each attachment
 * enters and leaves the node's list in its own constructor and destructor. Ticks spread between a
 * main schema and its sub-schemas in SetChecked. The repository is separate from the tree: it
 * keeps plain paths by client and schema, which the dialog copies to and from the nodes.
 */
#include "altinn/ui/AltinnSchemaTree.h"

#include "altinn/AltinnDefXml.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

TAttachment::TAttachment(TSchemaNode* node, const QString& fileName) : FileName(fileName), m_node(node)
{
    if (m_node)
        m_node->m_attachments.append(this);
}

TAttachment::~TAttachment()
{
    if (m_node)
        m_node->m_attachments.removeOne(this);
}

QString TAttachment::Name() const
{
    return QFileInfo(FileName).fileName();
}

QString TAttachment::Folder() const
{
    // Either separator counts, whichever comes last: "/docs/a.pdf" gives "/docs/", and a bare
    // "a.pdf" gives an empty string.
    const int slash = qMax(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
    return slash >= 0 ? FileName.left(slash + 1) : QString();
}

TSchemaNode::TSchemaNode(TAltinnDefSchemaXml* schema, TAttachmentFactory attachmentClass)
    : m_schema(schema), m_attachmentClass(std::move(attachmentClass))
{
    setText(0, schema->SchemaId());
    setText(1, schema->Name());
    ShowCheckState();
}

TSchemaNode::~TSchemaNode()
{
    ClearAttachments();
}

bool TSchemaNode::IsSubSchemaNode() const
{
    return m_schema->IsSubSchema();
}

TSchemaNode* TSchemaNode::ParentSchemaNode() const
{
    return dynamic_cast<TSchemaNode*>(parent());
}

TSchemaNode* TSchemaNode::ChildSchemaNode(int index) const
{
    return dynamic_cast<TSchemaNode*>(child(index));
}

TSchemaNode* TSchemaNode::MainNode()
{
    TSchemaNode* main = ParentSchemaNode();
    return IsSubSchemaNode() && main ? main : this;
}

void TSchemaNode::ShowCheckState()
{
    setCheckState(0, m_checked ? Qt::Checked : Qt::Unchecked);
}

void TSchemaNode::SetChecked(bool value)
{
    if (value == m_checked)
        return;
    // m_checked is set before the box, because changing the box raises the tree's itemChanged and
    // the send form's handler calls SetChecked again if the two differ.
    m_checked = value;
    ShowCheckState();
    TSchemaNode* main = ParentSchemaNode();
    if (IsSubSchemaNode() && main) {
        // Under a main schema with partial shipment, ticking a sub-schema also ticks the main one,
        // but unticking leaves it. Otherwise main->SetChecked brings the main schema and its
        // sub-schemas to the same value, unless the main one has it already; it writes their
        // fields directly, so the call does not come back here.
        if (main->Schema()->PartialShipment()) {
            main->m_checked = main->m_checked || value;
            main->ShowCheckState();
        } else {
            main->SetChecked(value);
        }
    } else {
        for (int i = 0; i < childCount(); ++i)
            if (TSchemaNode* sub = ChildSchemaNode(i)) {
                sub->m_checked = value;
                sub->ShowCheckState();
            }
    }
    if (OnCheckChanged)
        OnCheckChanged(this);
}

TAttachment* TSchemaNode::FindAttachment(const QString& fileName) const
{
    for (TAttachment* attachment : m_attachments)
        if (attachment->FileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return attachment;
    return nullptr;
}

TAttachment* TSchemaNode::AddAttachment(const QString& fileName)
{
    if (TAttachment* found = FindAttachment(fileName))
        return found;
    // The TAttachment constructor joins the list, so appending here would enter it twice.
    TAttachment* attachment = m_attachmentClass ? m_attachmentClass(this, fileName) : new TAttachment(this, fileName);
    // By the name only: a remembered file may be gone by now.
    attachment->TypeName = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).comment();
    attachment->Icon = QFileIconProvider().icon(QFileInfo(fileName));
    return attachment;
}

TAttachment* TSchemaNode::AddFileAttachment(const QString& fileName, bool isFile)
{
    TAttachment* attachment = AddAttachment(fileName);
    attachment->IsFile = isFile;
    return attachment;
}

void TSchemaNode::DeleteAttachment(int index)
{
    // The destructor takes the attachment out of the list, so later indexes move down by one.
    delete m_attachments.at(index);
}

void TSchemaNode::ClearAttachments()
{
    while (!m_attachments.isEmpty())
        delete m_attachments.last();
}

qint64 TSchemaNode::TotalAttachmentSize() const
{
    qint64 total = 0;
    for (const TAttachment* attachment : m_attachments)
        total += attachment->Size;
    return total;
}

TAttachmentRepository& TAttachmentRepository::Instance()
{
    static TAttachmentRepository repository;
    return repository;
}

void TAttachmentRepository::Add(const QString& clientId, int schemaNo, const QString& path)
{
    if (clientId.isEmpty() || path.isEmpty() || schemaNo <= 0)
        return;
    const QString entry = clientId + QLatin1Char('\t') + QString::number(schemaNo) + QLatin1Char('\t') + path;
    // Case is ignored, so a path that differs in case is not stored twice.
    if (!m_entries.contains(entry, Qt::CaseInsensitive))
        m_entries.append(entry);
}

QStringList TAttachmentRepository::Matching(const QString& clientId, int schemaNo) const
{
    QStringList paths;
    if (clientId.isEmpty() || schemaNo <= 0)
        return paths;
    for (const QString& entry : m_entries) {
        // The path is everything after the second tab, joined again in case it holds tabs itself.
        const QStringList parts = entry.split(QLatin1Char('\t'));
        if (parts.size() >= 3 && parts.at(0) == clientId && parts.at(1) == QString::number(schemaNo))
            paths << parts.mid(2).join(QLatin1Char('\t'));
    }
    return paths;
}

void TAttachmentRepository::Remove(const QString& clientId, int schemaNo)
{
    // The closing tab matters: without it, removing schema 1 would also remove the entries of
    // schema 12.
    const QString prefix = clientId + QLatin1Char('\t') + QString::number(schemaNo) + QLatin1Char('\t');
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&prefix](const QString& entry) { return entry.startsWith(prefix); }),
                    m_entries.end());
}

int TAttachmentRepository::Count(const QString& clientId, int schemaNo) const
{
    return int(Matching(clientId, schemaNo).size());
}

QString TAttachmentRepository::GetPath(const QString& clientId, int schemaNo, int n) const
{
    const QStringList paths = Matching(clientId, schemaNo);
    return n >= 0 && n < paths.size() ? paths.at(n) : QString();
}
