/*
 * Passes a document's frame and layout events on to the application object as request records,
 * while the base class does the work on the frames themselves. Without an application a request
 * answers 0.
 */
#include "framework/dc/MultiDocument.h"

#include "framework/PlatForm.h"
#include "framework/dc/InfoDocument.h"

TMultiDocument::TMultiDocument(int id, std::vector<bool> frames, const QString& layoutText)
    : TProtoMultiDocument(std::move(frames), layoutText), m_id(id)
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
    record.DocumentId = m_id;
    record.Value = value;
    // The record is on the stack, so its address holds only until this call returns.
    return app->SendRequest(nullptr, kPlatformRequestMessage, reinterpret_cast<std::intptr_t>(&record), code);
}

std::intptr_t TMultiDocument::SetFrameVisible(int index, bool visible)
{
    const std::intptr_t hook = TProtoMultiDocument::SetFrameVisible(index, visible);
    const std::intptr_t answer = Request(visible ? kRequestFrameShown : kRequestFrameHidden, index);
    // A nonzero answer of the application replaces the base class's.
    return answer != 0 ? answer : hook;
}

QString TMultiDocument::GetLayoutText()
{
    // Sent before the text is built, so that sizes stored by the receiver can still enter it.
    Request(kRequestStoreFrameSizes, -1);
    return TProtoMultiDocument::GetLayoutText();
}

void TMultiDocument::SetLayoutText(const QString& text)
{
    TProtoMultiDocument::SetLayoutText(text);
    Request(kRequestLayoutSet, -1);
}
