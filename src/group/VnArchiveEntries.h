#pragma once

#include "System/Base/storage/StorageEntry.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>

class IStorageWriteManager;
class TVnRoot;

// The eleven entries a group file adds to the framework's, in the order they are written.
extern const char* const kGroupEntryTypes[11];

// The base of the group's write entries: one data file made by the payload function, no info
// node, no children, an empty description.
class TVnCustomWriteEntry : public IStorageWriteEntry
{
public:
    using TPayloadWriter = std::function<void(TVnRoot& root, QIODevice& stream)>;
    TVnCustomWriteEntry(TVnRoot& root, QString entryType, TPayloadWriter payload);
    // An entry whose data were written already: `written` hands them over.
    TVnCustomWriteEntry(TVnRoot& root, QString entryType, std::function<std::unique_ptr<QIODevice>()> written);

    QString GetEntryType() const override { return m_entryType; }
    QString GetDescription() const override { return {}; }
    bool HasStreams() override { return true; }
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings& settings) override;
    std::unique_ptr<QIODevice> NextStream(TWriteSettings&) override { return nullptr; }
    void WriteInfo(vn::XmlNode, TWriteSettings&) override {}
    void WriteChildren(IStorageWriteManager&, const TXMLEntryType&, TWriteSettings&) override {}

private:
    TVnRoot& m_root;
    QString m_entryType;
    TPayloadWriter m_payload;
    std::function<std::unique_ptr<QIODevice>()> m_written;
};

// The base of the group's read entries: finds the group root of the storage unit being loaded
// and hands it the entry's data file, rewound, with the file's "FileVersion".
class TVnArchiveReadEntry : public TStorageReadEntry
{
public:
    using TPayloadReader = std::function<void(TVnRoot& root, QIODevice& stream, const QString& version)>;
    TVnArchiveReadEntry(const TXMLEntryType& element, TStorageMetaData* metaData, TPayloadReader reader);
    void ReadStream(std::unique_ptr<QIODevice>& stream, int fileNumber, void* target) override;

private:
    TPayloadReader m_reader;
};

// The ConsolidatedData entry: the group regenerates it on every save, so reading keeps only the
// stamp of the data file (ConsolidatedStampOf), by which company files tell whether figures changed.
class TConsolidatedReadEntry : public TStorageReadEntry
{
public:
    using TStorageReadEntry::TStorageReadEntry;
    void ReadStream(std::unique_ptr<QIODevice>& stream, int fileNumber, void* target) override;
    std::uint32_t Crc() const { return m_crc; }

private:
    std::uint32_t m_crc = 0;
};

// Hands the ten write entries of the root to the writer, in their order. The notes, by far the
// largest entry, are written from the moment this is made, on threads of their own, while the
// caller writes what comes before (the framework's entries) and the entries before them are
// written: their writing reads only the notes. Whatever way the save ends, no thread is left
// reading them.
class TGroupEntriesWriter
{
public:
    explicit TGroupEntriesWriter(TVnRoot& root);
    void Write(IStorageWriteManager& writer);

private:
    TVnRoot& m_root;
    std::future<std::unique_ptr<QIODevice>> m_notes;
};
void WriteGroupEntries(TVnRoot& root, IStorageWriteManager& writer);
// Registers and unregisters the ten read entries by type name.
void RegisterGroupEntries();
void UnregisterGroupEntries();
