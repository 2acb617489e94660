#pragma once

#include "framework/SeRoot.h"
#include "System/Base/storage/StorageEntry.h"

#include <QString>
#include <cstdint>
#include <functional>

// Window command that shows an info document, and the platform request that edits one.
constexpr std::uint16_t kCommandShowInfoDocument = 5194;
constexpr std::uint16_t kRequestEditInfoDocument = 5196;

// The record of a request about a document of a root: its type, root, id and a value.
struct TDocumentRequestRecord
{
    std::uint8_t DocType = 0;
    std::int32_t RootId = -1;
    std::int32_t DocumentId = 0;
    std::int32_t Value = 0;
};

// An information text of a document root (document type 11) with its numeric id, stored as the
// entry "Info_Document".
class TInfoDocument : public TProtoInfoDocument, public IStorageWriteEntry
{
public:
    explicit TInfoDocument(int id);

    const QString& Text() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }

    // Asks the main window to show the document; the flag goes with the command.
    std::intptr_t Show(bool& flag);
    // Asks the main window to let the user edit the document.
    std::intptr_t Edit();
    // Prints the text under the info title through the installed print engine; false without one.
    bool Print(const QString& text);

    // Id (32 bit), text length (32 bit) and the text.
    void ReadLegacyStream(QIODevice& stream) override;
    void Save(IStorageWriteManager& writeManager, const TXMLEntryType& parent) override;

    QString GetEntryType() const override { return QStringLiteral("Info_Document"); }
    QString GetDescription() const override { return QStringLiteral("TInfoDocument"); }
    bool HasStreams() override { return true; }
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings&) override { return nullptr; }
    std::unique_ptr<QIODevice> NextStream(TWriteSettings&) override { return nullptr; }
    void WriteInfo(vn::XmlNode info, TWriteSettings& settings) override;
    void WriteChildren(IStorageWriteManager&, const TXMLEntryType&, TWriteSettings&) override {}

private:
    QString m_text;
};

// Reads an "Info_Document" entry into the root whose id the storage unit carries; a document of an
// id the root lacks is created.
class TInfoDocStorageReadEntry : public TStorageReadEntry
{
public:
    using TStorageReadEntry::TStorageReadEntry;
    void ReadInfo(vn::XmlNode info) override;
    void ReadStream(std::unique_ptr<QIODevice>& stream, int fileNumber, void* target) override;

private:
    std::int32_t m_id = 0;
    QString m_text;
};

// The print of an info document's text, installed by the print engine.
void SetInfoDocumentPrinter(std::function<void(const QString& text)> printer);

// Makes the roots create TInfoDocument and registers the entry reader.
void RegisterInfoDocument();
void UnregisterInfoDocument();
