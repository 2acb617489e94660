/*
 * Implements the information text of a root: showing, editing and printing it, and moving it
 * between storage and memory. Show and Edit only send requests, while Print calls a function
 * installed from outside. When a storage entry is read, ReadInfo keeps id and text in the entry,
 * and ReadStream then puts the text into the matching document, so ReadInfo has to run first.
 */
#include "dc/InfoDocument.h"

#include "framework/PlatForm.h"
#include "framework/QovDocument.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/ZipStorage.h"

#include <QIODevice>

TInfoDocument::TInfoDocument(int id) : TProtoInfoDocument(id)
{
    SetDocType(kDocTypeInfoDocument);
}

std::intptr_t TInfoDocument::Show(bool& flag)
{
    // The address of the flag travels as an integer, so the receiver can write to the caller's
    // variable.
    return SendRequest(nullptr, kWmCommand, reinterpret_cast<std::intptr_t>(&flag), kCommandShowInfoDocument);
}

std::intptr_t TInfoDocument::Edit()
{
    // The record lives on the stack and is passed by address; it is valid only until this method
    // returns.
    TDocumentRequestRecord record;
    record.DocType = kDocTypeInfoDocument;
    record.RootId = RootId();
    record.DocumentId = m_id;
    return SendRequest(nullptr, kPlatformRequestMessage, reinterpret_cast<std::intptr_t>(&record),
                       kRequestEditInfoDocument);
}

namespace {

std::function<void(const QString&)>& InfoDocumentPrinterSlot()
{
    static std::function<void(const QString&)> printer;
    return printer;
}

} // namespace

void SetInfoDocumentPrinter(std::function<void(const QString& text)> printer)
{
    InfoDocumentPrinterSlot() = std::move(printer);
}

bool TInfoDocument::Print(const QString& text)
{
    const auto& printer = InfoDocumentPrinterSlot();
    if (!printer)
        return false;
    printer(text);
    return true;
}

void TInfoDocument::ReadLegacyStream(QIODevice& stream)
{
    m_id = ReadLegacyInt32(stream);
    // The length is read before the bytes it counts, and each byte becomes one Latin-1 character.
    m_text = QString::fromLatin1(ReadLegacyBytes(stream, ReadLegacyInt32(stream)));
}

void TInfoDocument::Save(IStorageWriteManager& writeManager, const TXMLEntryType& parent)
{
    writeManager.WriteEntry(*this, parent);
}

void TInfoDocument::WriteInfo(vn::XmlNode info, TWriteSettings&)
{
    info.SetAttribute(QStringLiteral("ID"), QString::number(m_id));
    info.AppendText(m_text);
}

void TInfoDocStorageReadEntry::ReadInfo(vn::XmlNode info)
{
    TStorageReadEntry::ReadInfo(info);
    bool ok = false;
    // Blanks around the number are accepted: " 12 " gives 12, while "12a" or an empty attribute
    // throws and leaves the text unread.
    m_id = info.AttributeValue(QStringLiteral("ID")).trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(info.AttributeValue(QStringLiteral("ID"))));
    m_text = info.Text();
}

void TInfoDocStorageReadEntry::ReadStream(std::unique_ptr<QIODevice>&, int, void* target)
{
    // A void pointer carries no type, so it is first turned back into TObject and only then into
    // the unit. A null target stays null and is caught below.
    auto* unit = static_cast<TZOLStorageUnit*>(static_cast<TObject*>(target));
    TProtoPlatForm* app = TProtoPlatForm::Application();
    if (!unit || !app)
        return;
    auto* root = dynamic_cast<TSeRoot*>(app->FindRoot(unit->Id()));
    // Without a root of that id or a document of this class the text is dropped without an error.
    if (auto* document = root ? dynamic_cast<TInfoDocument*>(root->GetInfoDocument(m_id)) : nullptr)
        document->SetText(m_text);
}

void RegisterInfoDocument()
{
    SetInfoDocumentCreator([](int id) { return std::make_unique<TInfoDocument>(id); });
    RegisterStorageEntry(QStringLiteral("Info_Document"), ReadEntryClassOf<TInfoDocStorageReadEntry>(), true);
}

void UnregisterInfoDocument()
{
    // An empty function takes the place of the creator.
    SetInfoDocumentCreator({});
    UnregisterStorageEntry(QStringLiteral("Info_Document"));
}
