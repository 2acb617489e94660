#pragma once

#include "System/Base/storage/StorageEntry.h"

#include <QStringList>

class TWordProcessorModel;

// Reads entry "WP_Document2": the header and settings files into a model of the target manager,
// the document files straight into the model's temporary files, then template metadata, history,
// graphic logos and attribute streams as the entry's flags say.
class TWordProcessorModelReadEntry : public TStorageReadEntry
{
public:
    using TStorageReadEntry::TStorageReadEntry;
    void ReadInfo(vn::XmlNode info) override;
    std::unique_ptr<QIODevice> CreateStream(int fileNumber, void* target) override;
    void ReadStream(std::unique_ptr<QIODevice>& stream, int fileNumber, void* target) override;

private:
    void ReadAttributeStream(QIODevice* stream);
    void ReadTemplateMetadata(QIODevice* stream);

    QStringList m_attributeIds;
    TWordProcessorModel* m_model = nullptr;
    qint32 m_documentId = 0;
    bool m_metadata = false;
    bool m_nodeVersions = false;
    bool m_history = false;
    bool m_graphLogo = false;
    QString m_templateDataFile;
    QString m_stylePackage;
};

// Reads entry "WP_Document" of older files: a type byte and the document's imploded files.
class TWordProcessorModelOldReadEntry : public TStorageReadEntry
{
public:
    using TStorageReadEntry::TStorageReadEntry;
    void ReadInfo(vn::XmlNode info) override;
    void ReadStream(std::unique_ptr<QIODevice>& stream, int fileNumber, void* target) override;

private:
    qint32 m_documentId = 0;
    QStringList m_attributes;
};

// Reads entry "WpDocAttributeEntry" of older files: keeps its stream for the document that follows.
class TWordProcessorAttributeOldReadEntry : public TStorageReadEntry
{
public:
    using TStorageReadEntry::TStorageReadEntry;
    void ReadStream(std::unique_ptr<QIODevice>& stream, int fileNumber, void* target) override;
};

// Reads an older document stream into the model; raises "Error reading WPDoc" when it cannot.
void ReadOldWordProcessorDocument(TWordProcessorModel& model, QIODevice& stream);
