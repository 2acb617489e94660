#pragma once

#include "framework/BufStream.h"
#include "framework/SeRoot.h"
#include "System/Base/storage/StorageEntry.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class QIODevice;

// Codes of the platform request that asks the monitors to open or close a query overview.
constexpr std::uint16_t kRequestOpenOverview = 5207;
constexpr std::uint16_t kRequestCloseOverview = 5208;

// The record of an open or close request, handed by reference with the request.
struct TOverviewRequest
{
    std::uint8_t TargetDocType = 0;
    std::int32_t RootId = 0;
    std::int32_t A = 0;
    std::int32_t B = 0;
    std::int32_t Id = 0;
};

// Print styles of the overview printout: body lines and header lines.
constexpr int kPrintStyleOverviewLine = 100;
constexpr int kPrintStyleOverviewHeader = 101;

// The page printing a plain list needs: styled text lines and row steps on pages with a title.
class IPagePrinter
{
public:
    virtual ~IPagePrinter() = default;
    virtual void BeginPage(const QString& title, int copies) = 0;
    virtual void TextLine(const QString& text, int style) = 0;
    virtual void NewRow() = 0;
    // Header lines are those before the first body line; prints the page once.
    virtual void Print() = 0;
};
// Installed by the page engine; without one nothing is printed.
void SetPagePrinter(IPagePrinter* printer);
IPagePrinter* GetPagePrinter();

// A query overview of a root: its number, the engine class it belongs to and its text.
class TQOVDocument : public TProtoQOVDocument, public IStorageWriteEntry
{
public:
    TQOVDocument(int id, std::uint8_t engineClass, const QString& text);

    const QString& Text() const { return m_name; }
    std::uint8_t EngineClass() const { return m_mode; }
    void Fill(int id, std::uint8_t engineClass, const QString& text);

    std::intptr_t OpenOverview(int a, int b);
    void PrintOverview(const QStringList& lines);
    std::intptr_t CloseOverview();

    void ReadLegacyStream(QIODevice& stream) override;
    void Save(IStorageWriteManager& writeManager, const TXMLEntryType& parent) override;

    QString GetEntryType() const override { return QStringLiteral("QOV_Document"); }
    QString GetDescription() const override { return QStringLiteral("TQOVDocument"); }
    bool HasStreams() override { return true; }
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings&) override { return nullptr; }
    std::unique_ptr<QIODevice> NextStream(TWriteSettings&) override { return nullptr; }
    void WriteInfo(vn::XmlNode info, TWriteSettings& settings) override;
    void WriteChildren(IStorageWriteManager&, const TXMLEntryType&, TWriteSettings&) override {}
};

// Fills an existing document from one record of an older document's overview block. Raises
// EInOutError when the stream ends inside the record.
void ReadQovRecord(TQOVDocument& document, QIODevice& stream);

// Reads a "QOV_Document" entry into the root whose id the storage unit carries.
class TQOVStorageReadEntry : public TStorageReadEntry
{
public:
    using TStorageReadEntry::TStorageReadEntry;
    void ReadInfo(vn::XmlNode info) override;
    void ReadStream(std::unique_ptr<QIODevice>& stream, int fileNumber, void* target) override;

private:
    std::int32_t m_id = 0;
    std::int32_t m_engineClass = 0;
    QString m_text;
};

// Makes the roots create TQOVDocument and registers the entry reader.
void RegisterQovDocument();
void UnregisterQovDocument();
