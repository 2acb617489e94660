/*
 * Carries an overview document between storage, the screen and the printer. Its data are an id, an
 * engine class and a text, which arrive either from an old binary record through Fill or from an
 * XML entry through the storage reader. WriteInfo writes the same three values that ReadInfo
 * expects. Opening and closing go out as platform requests, and printing goes to the registered
 * page printer. RegisterQovDocument must run before entries of this kind can be read through the
 * registry.
 */
#include "framework/QovDocument.h"

#include "framework/PlatForm.h"
#include "framework/TvBasic.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/ZipStorage.h"

#include <QDate>
#include <QIODevice>
#include <QLocale>
#include <QtEndian>

namespace {

constexpr int kMsgOverviewTitle = 10313;
constexpr int kMsgOverviewPageLine = 10314;

IPagePrinter* g_pagePrinter = nullptr;

// Blanks around the number are accepted; an empty or missing value raises, and the message quotes
// the text untrimmed.
int ToInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace

void SetPagePrinter(IPagePrinter* printer)
{
    // Just the pointer is kept, so the printer must outlive its registration; nullptr takes it out
    // again.
    g_pagePrinter = printer;
}

IPagePrinter* GetPagePrinter()
{
    return g_pagePrinter;
}

TQOVDocument::TQOVDocument(int id, std::uint8_t engineClass, const QString& text)
    : TProtoQOVDocument(id, engineClass, text)
{
    SetDocType(kDocTypeQovDocument);
}

std::intptr_t TQOVDocument::OpenOverview(int a, int b)
{
    TOverviewRequest request;
    // An open request is aimed at the document type held in m_mode, while CloseOverview is aimed
    // at the overview's own type.
    request.TargetDocType = m_mode;
    request.RootId = RootId();
    request.A = a;
    request.B = b;
    request.Id = m_id;
    return SendRequest(nullptr, kPlatformRequestMessage, reinterpret_cast<std::intptr_t>(&request),
                       kRequestOpenOverview);
}

std::intptr_t TQOVDocument::CloseOverview()
{
    TOverviewRequest request;
    request.TargetDocType = kDocTypeQovDocument;
    // With -1 the request is not bound to one root; the document is told by its id, which travels
    // in A here and in Id when opening.
    request.RootId = -1;
    request.A = m_id;
    return SendRequest(nullptr, kPlatformRequestMessage, reinterpret_cast<std::intptr_t>(&request),
                       kRequestCloseOverview);
}

void TQOVDocument::PrintOverview(const QStringList& lines)
{
    IPagePrinter* printer = GetPagePrinter();
    // Without a registered printer the call does nothing and reports nothing.
    if (!printer)
        return;
    const QString title = TvGetMsgTextFmt2(kMsgOverviewTitle, {TvMsgParam(m_name)});
    // The title serves twice: as the name of the page and as its first header line.
    printer->BeginPage(title, 1);
    printer->TextLine(title, kPrintStyleOverviewHeader);
    const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    printer->TextLine(TvGetMsgTextFmt2(kMsgOverviewPageLine, {TvMsgParam(today)}), kPrintStyleOverviewHeader);
    printer->NewRow();
    printer->NewRow();
    for (const QString& line : lines) {
        printer->TextLine(line, kPrintStyleOverviewLine);
        printer->NewRow();
    }
    printer->Print();
}

void TQOVDocument::Fill(int id, std::uint8_t engineClass, const QString& text)
{
    m_id = id;
    m_mode = engineClass;
    m_name = text;
}

void TQOVDocument::ReadLegacyStream(QIODevice& stream)
{
    ReadQovRecord(*this, stream);
}

void TQOVDocument::Save(IStorageWriteManager& writeManager, const TXMLEntryType& parent)
{
    writeManager.WriteEntry(*this, parent);
}

void TQOVDocument::WriteInfo(vn::XmlNode info, TWriteSettings&)
{
    // The attribute names must match those in TQOVStorageReadEntry::ReadInfo, which raises when
    // one has no valid number.
    info.SetAttribute(QStringLiteral("ID"), QString::number(m_id));
    info.SetAttribute(QStringLiteral("EngClass"), QString::number(m_mode));
    info.AppendText(m_name);
}

void ReadQovRecord(TQOVDocument& document, QIODevice& stream)
{
    // The reads must keep this order: a 32-bit id, one byte of engine class, a 32-bit length and
    // that many bytes of text. The document is filled after the last read, so a read that raises
    // leaves it unchanged.
    const qint32 id = ReadLegacyInt32(stream);
    const std::uint8_t engineClass = static_cast<std::uint8_t>(ReadLegacyBytes(stream, 1).at(0));
    const qint32 length = ReadLegacyInt32(stream);
    const QByteArray text = ReadLegacyBytes(stream, length);
    // Latin-1 turns each byte into one character, so the length counts characters as well as
    // bytes.
    document.Fill(id, engineClass, QString::fromLatin1(text));
}

void TQOVStorageReadEntry::ReadInfo(vn::XmlNode info)
{
    TStorageReadEntry::ReadInfo(info);
    m_id = ToInt(info.AttributeValue(QStringLiteral("ID")));
    m_engineClass = ToInt(info.AttributeValue(QStringLiteral("EngClass")));
    m_text = info.Text();
}

void TQOVStorageReadEntry::ReadStream(std::unique_ptr<QIODevice>&, int, void* target)
{
    // The void pointer is taken as a TObject first, so the caller must hand over a TObject pointer
    // to a storage unit.
    auto* unit = static_cast<TZOLStorageUnit*>(static_cast<TObject*>(target));
    TProtoPlatForm* app = TProtoPlatForm::Application();
    if (!unit || !app)
        return;
    // The unit's id is the root id. When no root has it, or the root is no TSeRoot, the entry is
    // passed over without an error.
    if (auto* root = dynamic_cast<TSeRoot*>(app->FindRoot(unit->Id())))
        root->GetQovDocument(m_id, static_cast<std::uint8_t>(m_engineClass), m_text);
}

void RegisterQovDocument()
{
    // The creator lets code that knows just TProtoQOVDocument make this class; the entry name
    // below links stored entries to their reader.
    SetQovDocumentCreator([](int id, std::uint8_t engineClass, const QString& text) {
        return std::make_unique<TQOVDocument>(id, engineClass, text);
    });
    RegisterStorageEntry(QStringLiteral("QOV_Document"), ReadEntryClassOf<TQOVStorageReadEntry>(), true);
}

void UnregisterQovDocument()
{
    // An empty creator replaces the lambda, so both registrations are undone together.
    SetQovDocumentCreator({});
    UnregisterStorageEntry(QStringLiteral("QOV_Document"));
}
