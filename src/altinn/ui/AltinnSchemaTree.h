#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>
#include <functional>
#include <memory>

class TAltinnDefSchemaXml;
class TSchemaNode;

// A document the program produced for sending as an attachment (never a chosen file): its title
// and its content as rich text. The attachment preview shows it read-only.
class TAltinnAttachmentDocument
{
public:
    virtual ~TAltinnAttachmentDocument() = default;
    virtual QString Title() const = 0;
    // The content as HTML rich text.
    virtual QString RichText() const = 0;
};

// An attachment chosen for a main schema: a file of the user's, or a generated document.
class TAttachment
{
public:
    // Joins the node's list; leaves it when freed.
    TAttachment(TSchemaNode* node, const QString& fileName);
    virtual ~TAttachment();
    TAttachment(const TAttachment&) = delete;
    TAttachment& operator=(const TAttachment&) = delete;

    TSchemaNode* Node() const { return m_node; }
    QString Name() const;
    // The path with a trailing separator.
    QString Folder() const;

    bool IsFile = false;
    std::shared_ptr<TAltinnAttachmentDocument> Document;
    // The file type's small icon, as the desktop shows it.
    QIcon Icon;
    QString TypeName;
    QString FileName;
    qint64 Size = 0;

private:
    TSchemaNode* m_node;
};

using TAttachmentFactory = std::function<TAttachment*(TSchemaNode* node, const QString& fileName)>;

// A schema in the send dialog's tree: main schemas at the top with their sub-schemas below. The
// attachments always belong to the main schema's node.
class TSchemaNode : public QTreeWidgetItem
{
public:
    TSchemaNode(TAltinnDefSchemaXml* schema, TAttachmentFactory attachmentClass);
    ~TSchemaNode() override;

    TAltinnDefSchemaXml* Schema() const { return m_schema; }
    bool Checked() const { return m_checked; }
    // Propagates to the sub-schemas or the main schema; OnCheckChanged runs for the node.
    void SetChecked(bool value);
    bool IsSubSchemaNode() const;
    // The main schema's node for a sub-schema's, else this node.
    TSchemaNode* MainNode();
    TSchemaNode* ParentSchemaNode() const;
    TSchemaNode* ChildSchemaNode(int index) const;

    // The attachment with the path (case ignored), else a new one with the type name and icon
    // the desktop gives the name.
    TAttachment* AddAttachment(const QString& fileName);
    TAttachment* AddFileAttachment(const QString& fileName, bool isFile = true);
    TAttachment* FindAttachment(const QString& fileName) const;
    int AttachmentCount() const { return int(m_attachments.size()); }
    TAttachment* Attachment(int index) const { return m_attachments.at(index); }
    void DeleteAttachment(int index);
    void ClearAttachments();
    qint64 TotalAttachmentSize() const;

    // Runs after every change of a node's check state, with the node.
    std::function<void(TSchemaNode* node)> OnCheckChanged;

private:
    friend class TAttachment;
    void ShowCheckState();

    TAltinnDefSchemaXml* m_schema;
    TAttachmentFactory m_attachmentClass;
    bool m_checked = false;
    QList<TAttachment*> m_attachments;
};

// The attachments a user chose per client and schema, kept for the program run so that the next
// send dialog puts them back. Nothing is written to disk.
class TAttachmentRepository
{
public:
    static TAttachmentRepository& Instance();
    void Add(const QString& clientId, int schemaNo, const QString& path);
    void Remove(const QString& clientId, int schemaNo);
    int Count(const QString& clientId, int schemaNo) const;
    QString GetPath(const QString& clientId, int schemaNo, int n) const;
    void Clear() { m_entries.clear(); }

private:
    QStringList Matching(const QString& clientId, int schemaNo) const;
    // "client id<TAB>schema number<TAB>path".
    QStringList m_entries;
};
