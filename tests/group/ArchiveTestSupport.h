#pragma once

// Document containers written through the storage layer, as the year-end program and other groups
// write them, for tests that read company files.

#include "System/Base/storage/StorageManager.h"

#include <QBuffer>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace grouptest {

// One entry of a document container with one stream.
class BytesEntry : public IStorageWriteEntry
{
public:
    BytesEntry(QString type, QByteArray bytes) : m_type(std::move(type)), m_bytes(std::move(bytes)) {}
    QString GetEntryType() const override { return m_type; }
    QString GetDescription() const override { return m_type; }
    bool HasStreams() override { return true; }
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings&) override
    {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(m_bytes);
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }
    std::unique_ptr<QIODevice> NextStream(TWriteSettings&) override { return nullptr; }
    void WriteInfo(vn::XmlNode, TWriteSettings&) override {}
    void WriteChildren(IStorageWriteManager&, const TXMLEntryType&, TWriteSettings&) override {}

private:
    QString m_type;
    QByteArray m_bytes;
};

// A document container written through the storage layer, as the year-end program writes its
// archives: the metadata "Name=Value" pairs and one entry per type.
inline void WriteArchive(const QString& path, const QStringList& metaData,
                  const std::vector<std::pair<QString, QByteArray>>& entries)
{
    TStorageMetaData meta;
    for (const QString& pair : metaData)
        meta.SetMetaData(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    std::vector<std::unique_ptr<BytesEntry>> owned;
    std::vector<TStorageObject> objects;
    for (const auto& [type, bytes] : entries) {
        owned.push_back(std::make_unique<BytesEntry>(type, bytes));
        objects.push_back(StorageObjectOf(*owned.back()));
    }
    SaveStorage(objects, meta, path, nullptr, nullptr);
}

} // namespace grouptest
