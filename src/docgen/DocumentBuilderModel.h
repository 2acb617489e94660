#pragma once

#include "System/Base/modelview/ZolModel.h"
#include "System/Base/storage/StorageEntry.h"
#include "docgen/ExternalGroupNodes.h"
#include "docgen/WpSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TDgdHistory;
class TDocumentBuilderCustomRow;
class TDocumentBuilderModelManager;
class TDocumentBuilderRows;
class TTemplateMetadata;

// An attribute object kept with a builder; made by id through the attribute factory.
class IDocumentBuilderAttribute
{
public:
    virtual ~IDocumentBuilderAttribute() = default;
    virtual QString GetId() const = 0;
    virtual void LoadFromStream(const QByteArray& data) = 0;
    // None: an empty stream is written.
    virtual std::optional<QByteArray> GetStream() const = 0;
};

class IDocumentBuilderAttributeCreator
{
public:
    virtual ~IDocumentBuilderAttributeCreator() = default;
    virtual std::shared_ptr<IDocumentBuilderAttribute> CreateAttribute(const QString& id) = 0;
};

// The program's one registry of builder attribute kinds; none is registered in this program.
class TDocumentBuilderAttributeFactory
{
public:
    struct TCreator
    {
        QString Id;
        std::shared_ptr<IDocumentBuilderAttributeCreator> Creator;
    };
    // Raises "TDocumentBuilderAttributeFactory.Create: Should not be called twice." for a second.
    TDocumentBuilderAttributeFactory();
    ~TDocumentBuilderAttributeFactory();
    std::vector<TCreator> Creators;
};
TDocumentBuilderAttributeFactory& GetDocumentBuilderAttributeFactory();
// The first creator of exactly that id makes it; none without one.
std::shared_ptr<IDocumentBuilderAttribute> CreateDocumentBuilderAttribute(const QString& id);

// One document builder: its rows with their own generator document, its update history, the
// template it came from and the attributes and extended data stored beside it. Written as entry
// "document-builder-model"; external groups find it by its external address.
class TDocumentBuilderModel : public TZOLModel,
                              public IStorageWriteEntry,
                              public IExternalGroupSettings,
                              public IWpExternalSource
{
public:
    class TExtendedDataItem
    {
    public:
        QString Name;
        std::optional<QByteArray> Stream;
    };

    // Reads one model entry: stream 0 the generator document, 1 the definition (turned into rows
    // at the end or on first use), 2 the template description, then history, extended data and
    // attributes by "storagestart".
    class TReadEntry : public TStorageReadEntry
    {
    public:
        using TStorageReadEntry::TStorageReadEntry;
        void ReadInfo(vn::XmlNode info) override;
        void ReadStream(std::unique_ptr<QIODevice>& stream, int fileNumber, void* target) override;
        void EndLoad(void* target) override;

    private:
        void ReadNumberedStream(QIODevice& stream, int fileNumber);

        TDocumentBuilderModel* m_model = nullptr;
        qint32 m_id = 0;
        QString m_title;
        QString m_externalAddress;
        QString m_dataFileName;
        bool m_history = false;
        int m_storageStart = 3;
        QStringList m_attributeIds;
        std::vector<TExtendedDataItem> m_extendedData;
    };

    TDocumentBuilderModel(const std::shared_ptr<IZOLModelManager>& manager, qint32 id);
    ~TDocumentBuilderModel() override;

    TDocumentBuilderModelManager* Manager();
    qint32 Id() const { return m_id; }
    QString Title;
    QString ExternalAddress;
    QString DataFileName = QStringLiteral("data.dbd");
    bool ShowAllRows = false;
    // The row the view showed last; not owned.
    TDocumentBuilderCustomRow* CurrentRow = nullptr;

    // Finishes a pending read first.
    TDocumentBuilderRows& GetRows();
    TDgdHistory& History() { return *m_history; }
    TTemplateMetadata* TemplateMetadata() const { return m_templateMetadata.get(); }
    void SetTemplateMetadata(std::unique_ptr<TTemplateMetadata> metadata);
    std::vector<std::shared_ptr<IDocumentBuilderAttribute>>& Attributes() { return m_attributes; }
    const std::vector<TExtendedDataItem>& ExtendedData() const { return m_extendedData; }

    // Open views store their pending edits (observer event 0).
    void NotifyBeforeUse();
    void SetModified(bool value) override;
    bool HasTemplate() const;
    // The user-field dialog for a field of the builder's texts, with the storage unit of the
    // builder's model manager.
    bool SelectUserField(void* field, bool isNew);
    // The template's version of the builder's nodes extracted to a temporary file; empty when the
    // builder has no template. The caller deletes the file.
    void GetTemplateFile(bool& deleteAfterUse, QString& fileName);

    // IExternalGroupSettings
    void PrepareContent(TTreeNodeData* group, int language) override;
    bool FillGroup(TTreeNodeData* group, int language, TDgdPictureSource& pictureSource,
                   TDGDExternalNodeNotifier* notifier) override;
    void CollectEvents(const QString& address, TDataProviderEventList& events) override;
    void GetTemplateFile(const QString& address, bool& deleteAfterUse, QString& fileName) override;
    bool HasTemplate(const QString& address) override;
    void GoTo(const QString&) override {}

    // IStorageWriteEntry: stream 0 the generator document, 1 the definition, 2 the template
    // description, 3 the history, then the extended data the rows added and one per attribute.
    QString GetEntryType() const override;
    QString GetDescription() const override { return QString(); }
    bool HasStreams() override { return true; }
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings& settings) override;
    std::unique_ptr<QIODevice> NextStream(TWriteSettings& settings) override;
    void WriteInfo(vn::XmlNode info, TWriteSettings& settings) override;
    void WriteChildren(IStorageWriteManager&, const TXMLEntryType&, TWriteSettings&) override {}

private:
    // What a read leaves until the rows are needed: the definition and the extended data.
    struct TPendingRead
    {
        QByteArray Definition;
        std::vector<TExtendedDataItem> ExtendedData;
    };
    void FinishRead();
    // The first item of the row's name that still holds its data, handed out once.
    std::optional<QByteArray> GetExtendedData(const QString& rowId, const QString& name);
    void RowsModifiedChanged();

    qint32 m_id;
    std::unique_ptr<TDocumentBuilderRows> m_rows;
    std::vector<std::shared_ptr<IDocumentBuilderAttribute>> m_attributes;
    std::vector<TExtendedDataItem> m_extendedData;
    std::unique_ptr<TTemplateMetadata> m_templateMetadata;
    std::unique_ptr<TDgdHistory> m_history;
    int m_streamIndex = 0;
    std::unique_ptr<TPendingRead> m_pendingRead;
    friend class TReadEntry;
};
