#pragma once

#include "docgen/BuilderDefinitionText.h"
#include "docgen/DocumentBuilderRow.h"
#include "docgen/ExternalGroupNodes.h"
#include "docgen/RowTree.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDataProviderEventList;
class TDGDExternalNodeNotifier;
class TDGDStream;
class TTkXMLPictureManager;
class TTkXMLStyleManager;
class TTreeNodeData;
class TTreeNodeDocumentInfoData;
struct TFrameParameters;

class TDocumentBuilderRootRow;

// The row tree of one document builder: its rows, rule catalogues, active rules, languages and
// its own generator document, in which every node that a row points at lives.
class TDocumentBuilderRows : public vn::rowtree::TRowManager
{
public:
    // A row of a type no creator is registered for, kept as read.
    class TUnknownRow;

    explicit TDocumentBuilderRows(bool allowUnknownRows);
    ~TDocumentBuilderRows() override;
    TDocumentBuilderRows(const TDocumentBuilderRows&) = delete;
    TDocumentBuilderRows& operator=(const TDocumentBuilderRows&) = delete;

    std::unique_ptr<vn::rowtree::TRow> CreateTypedRow() override;
    TDocumentBuilderCustomRow* RootRow();

    // --- catalogues, rules and languages ---
    TBuilderNameValues SelectionRules;
    QStringList InclusionRules;
    QStringList ExclusionKinds;
    QStringList ActiveRules;
    QStringList ActiveInclusionRules;
    std::vector<int> Languages;
    int EditLanguage = 0;
    quint8 EditorFlag = 0;
    TTkXMLStyleManager* StyleManager = nullptr;
    bool TemplateMode = false;
    bool ShowNodeSettings = false;

    int GetLanguageCount() const { return int(Languages.size()); }
    int GetLanguage(int index) const { return Languages.at(size_t(index)); }
    bool HasLanguage(int language) const;
    bool IsSelectedByRules(const TDocumentBuilderCustomRow* row) const;
    bool IsIncluded(const TDocumentBuilderCustomRow* row) const;
    bool IsSelected(const TDocumentBuilderCustomRow* row) const;

    // --- the generator document ---
    void EnsureDgd();
    void CloseDgd();
    // The generator document file as it stands; the document stays open.
    QByteArray WriteDgd();
    // Closes the document and makes the bytes its file; it opens again on next use.
    void LoadDgd(const QByteArray& bytes);
    void NotifyChanged();
    TDGDStream* DgdStream() const { return m_dgdStream.get(); }
    TTreeNodeDocumentInfoData* DocumentRoot() const { return m_documentRoot; }
    const QString& DgdFileName() const { return m_dgdFileName; }
    TTreeNodeData* FindNode(const QString& id);
    QString NewTextNode(TTreeNodeData* parent);
    QString NewTableNode(TTreeNodeData* parent);
    QString NewSectionNode(TTreeNodeData* parent);
    // A copy of the node (from the source rows' document when given) under the parent or the
    // document root; none when the node is absent.
    TTreeNodeData* CopyNode(const QString& id, TDocumentBuilderRows* sourceRows, bool newIds, TTreeNodeData* parent);
    void ReplaceNodeFrom(const QString& id, TDocumentBuilderRows* other);
    TTreeNodeData* AddNodeFromXml(const vn::XmlNode& element);
    TFrameParameters CreateFrameParameters();
    std::unique_ptr<TTkXMLPictureManager> GetPictureManager(const QString& nodeId);

    // --- rows ---
    // Puts the new row after the target, below it or at the end (asking for a header on a
    // header); a cancelled insertion frees the row. Then the tree is modified.
    void InsertRow(TDocumentBuilderCustomRow* target, std::unique_ptr<TDocumentBuilderCustomRow> row);
    bool Modified() const { return m_modified; }
    void SetModified(bool flag);
    std::function<void(TDocumentBuilderRows*)> OnModifiedChanged;
    bool Destroying() const { return m_destroying; }
    // True while rows are freed without their nodes (the tree going, or a tree replaced by reading).
    bool KeepsNodes() const { return m_destroying || m_replacingTree; }
    bool Reading() const { return m_reading; }
    bool Writing() const { return m_writing; }
    bool AllowUnknownRows() const { return m_allowUnknownRows; }

    // --- building ---
    void PrepareLanguage(int language);
    void CollectRowEvents(const QString& address, TDataProviderEventList* events);
    // Fills the external group with copies of the nodes of the selected and included rows for
    // the language, in row order; the group's notifier hears of later changes of the builder.
    bool BuildGroup(TTreeNodeData* group, int language, TDgdPictureSource& pictureSource,
                    TDGDExternalNodeNotifier* notifier);

    // --- the definition file ---
    void ReadTree(const QByteArray& definition, bool readingFlag, const TBuilderExtendedDataLookup& lookup = {});
    QByteArray WriteDefinition(bool writingFlag, const TBuilderExtendedDataCallback& callback = {});

    // Events handed to the document stream.
    std::function<void(bool& deleteAfterUse, QString& fileName)> OnGetTemplateFile;
    std::function<bool()> OnCanRestoreFromTemplate;
    // A user field to edit or to insert in a text of the builder; true when the user chose one.
    std::function<bool(void* userField)> OnEditUserField;
    std::function<bool(void* userField)> OnInsertUserField;

private:
    int EffectiveLanguage(int language) const;
    void ReadRow(TDocumentBuilderCustomRow* row, const vn::XmlNode& element, const TBuilderExtendedDataLookup& lookup);
    void WriteRow(TDocumentBuilderCustomRow* row, vn::XmlNode& element, const TBuilderExtendedDataCallback& callback);
    TTreeNodeData* ParentOrRoot(TTreeNodeData* parent);

    bool m_allowUnknownRows = false;
    bool m_destroying = false;
    bool m_replacingTree = false;
    bool m_reading = false;
    bool m_writing = false;
    bool m_modified = false;
    QString m_dgdFileName;
    std::unique_ptr<TDGDStream> m_dgdStream;
    TTreeNodeDocumentInfoData* m_documentRoot = nullptr;
};

class TDocumentBuilderRows::TUnknownRow : public TDocumentBuilderCustomRow
{
public:
    TUnknownRow(TDocumentBuilderRows* rows, const QString& typeId);
    QString GetTypeId() const override { return TypeId; }
    void ReadContent(const vn::XmlNode& content, const TBuilderExtendedDataLookup& lookup) override;

    QString TypeId;
    // The content element as read, UTF-8.
    QByteArray ContentXml;
};

// The row types by id: the registry through which rows are made when a definition is read.
class TDocumentBuilderRowFactory
{
public:
    class TRowCreator
    {
    public:
        TRowCreator(QString typeId, QString caption, bool listed, bool listedOutsideTemplateMode)
            : TypeId(std::move(typeId)), Caption(std::move(caption)), Listed(listed),
              ListedOutsideTemplateMode(listedOutsideTemplateMode)
        {
        }
        virtual ~TRowCreator() = default;
        virtual std::unique_ptr<TDocumentBuilderCustomRow> CreateRow(TDocumentBuilderRows* rows) const = 0;

        QString TypeId;
        QString Caption;
        bool Listed = false;
        bool ListedOutsideTemplateMode = false;
    };

    static void RegisterRowCreator(std::unique_ptr<TRowCreator> creator);
    // Removes every creator of exactly that id.
    static void UnregisterRowCreator(const QString& typeId);
    static int GetRowCreatorCount();
    static const TRowCreator* GetRowCreator(int index);
    // The row of the first creator whose id is exactly the type id; none when there is none.
    static std::unique_ptr<TDocumentBuilderCustomRow> CreateRowByType(const QString& typeId, TDocumentBuilderRows* rows);

private:
    static std::vector<std::unique_ptr<TRowCreator>>& Creators();
};
