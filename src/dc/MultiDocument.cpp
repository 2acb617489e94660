/*
 * Passes frame changes of a multi document on to the platform application. The overrides pair the
 * base class's work with a request sent through one helper, which packs the document's identity
 * and a value into a record. The answer is used only when a frame is shown or hidden.
 */
#include "dc/MultiDocument.h"

#include "framework/PlatForm.h"
#include "dc/InfoDocument.h"

TMultiDocument::TMultiDocument(int id, std::int32_t number, const std::vector<std::int32_t>& documents,
                               const std::vector<std::uint8_t>& flags, const std::vector<std::int32_t>& values,
                               const QString& frameCoordinates)
    : TProtoMultiDocument(number, documents, flags, values, frameCoordinates), m_id(id)
{
}

std::intptr_t TMultiDocument::Request(std::uint16_t code, std::int32_t value)
{
    TProtoPlatForm* app = TProtoPlatForm::Application();
    if (!app)
        return 0;
    TDocumentRequestRecord record;
    record.DocType = DocType();
    record.RootId = GroupRootId(this);
    // The record lives only for this call and travels as a bare address, so a receiver has to copy
    // what it wants to keep.
    record.DocumentId = m_id;
    record.Value = value;
    return app->SendRequest(nullptr, kPlatformRequestMessage, reinterpret_cast<std::intptr_t>(&record), code);
}

std::intptr_t TMultiDocument::SetFrameVisible(int index, bool visible)
{
    const std::intptr_t hook = TProtoMultiDocument::SetFrameVisible(index, visible);
    const std::intptr_t answer = Request(visible ? kRequestFrameShown : kRequestFrameHidden, index);
    // Without an application Request answers 0, and the base result stands.
    return answer != 0 ? answer : hook;
}

QString TMultiDocument::GetFrameCoordinates()
{
    Request(kRequestStoreFrameSizes, -1);
    return TProtoMultiDocument::GetFrameCoordinates();
}

void TMultiDocument::SetFrameCoordinates(const QString& text)
{
    TProtoMultiDocument::SetFrameCoordinates(text);
    Request(kRequestLayoutSet, -1);
}
