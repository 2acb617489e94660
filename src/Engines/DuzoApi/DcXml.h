#pragma once

#include "System/Base/storage/StorageEntry.h"
#include "platform/XmlDom.h"

#include <QString>

class QIODevice;
class TBinParamObj;

// Form-data XML: the engine data of one document root (every form instance and its entered values)
// as a document with the element "dcxml". Two writers and readers share the format:
// TDcXmlFile (user's number and date formats, percentages times 100; the "xmldcdata" entry) and
// TDuzoXmlStorage (the engine's own texts; the "DC_Data" entry when it is set to store XML).

// A path text split into its parts for the address kind it names.
class TCrackedBinpath
{
public:
    TCrackedBinpath() = default;
    TCrackedBinpath(const QString& text, int kind) { Crack(text, kind); }
    void Crack(const QString& text, int kind);

    QString Text;
    QString Root;
    QString Form;
    QString Instance;
    QString Page;
};

// The metadata a reader finds in the header elements.
struct TDcXmlArchiveMetadata
{
    QString PresentYearVersion;
    QString VisualVersion;
    QString MajorSeverNr;
    QString MinorSeverNr;
    QString Application;
};

class TDcXmlFile
{
public:
    // The document of the root into the stream; nothing at all when the root cannot be found.
    void WriteRoot(int root, QIODevice& stream);
    // WriteRoot for the application's current document root; nothing without one.
    void WriteCurrentRoot(QIODevice& stream);
    // Reads the document into the root; false when anything fails (logged). version receives the
    // "presentyearversion" read.
    bool Load(int root, QIODevice& stream, QString& version);
    const TDcXmlArchiveMetadata& Metadata() const { return m_metadata; }

    // False for the path texts that are never written (their last word is "rootno").
    static bool AcceptValue(const QString& pathText);

private:
    TDcXmlArchiveMetadata m_metadata;
};

class TDuzoXmlStorage
{
public:
    bool WriteRoot(int root, QIODevice& stream);
    // Failures propagate; the version handed back is empty.
    bool ReadRoot(int root, QIODevice& stream);
};

// The value text of a read value as each writer writes it.
QString DcXmlFileValueText(const TBinParamObj& value, int fieldType);
QString DuzoXmlStorageValueText(const TBinParamObj& value, int fieldType);

// The "xmldcdata" entry of a document: the root as TDcXmlFile writes it.
class TDcXmlWriteEntry : public IStorageWriteEntry
{
public:
    explicit TDcXmlWriteEntry(int root) : m_root(root) {}
    QString GetEntryType() const override { return QStringLiteral("xmldcdata"); }
    QString GetDescription() const override { return QStringLiteral("Duzo XML"); }
    bool HasStreams() override { return true; }
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings& settings) override;
    std::unique_ptr<QIODevice> NextStream(TWriteSettings&) override { return nullptr; }
    void WriteInfo(vn::XmlNode, TWriteSettings&) override {}
    void WriteChildren(IStorageWriteManager&, const TXMLEntryType&, TWriteSettings&) override {}

private:
    int m_root;
};
