#include "framework/ProtoMultiDocument.h"

#include "platform/Exception.h"

TProtoMultiDocument::TProtoMultiDocument(std::vector<bool> frames, const QString& layoutText)
    : TProtoEngine(10, 10), m_frames(std::move(frames)), m_layoutText(layoutText)
{
    SetDocType(kDocTypeMultiDocument);
}

std::intptr_t TProtoMultiDocument::SetFrameVisible(int index, bool visible)
{
    if (index < 0 || index >= FrameCount())
        throw Exception(QStringLiteral("TProtoMultiDocument.SetFrameVisible called with invalid index"));
    m_frames[size_t(index)] = visible;
    return FrameHook(index, visible);
}

QString TProtoMultiDocument::GetLayoutText()
{
    return m_layoutText;
}

void TProtoMultiDocument::SetLayoutText(const QString& text)
{
    m_layoutText = text;
}

std::intptr_t TProtoMultiDocument::FrameHook(int, bool)
{
    return 0;
}
