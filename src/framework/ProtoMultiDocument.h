#pragma once

#include "framework/ProtoRoot.h"

#include <QString>
#include <vector>

// Document type of multi documents.
constexpr std::uint8_t kDocTypeMultiDocument = 8;

// A document made of frames laid out side by side: which frames are visible, and the layout text
// in which its view keeps the frames' sizes.
class TProtoMultiDocument : public TProtoEngine
{
public:
    TProtoMultiDocument(std::vector<bool> frames, const QString& layoutText);

    int FrameCount() const { return int(m_frames.size()); }
    bool FrameVisible(int index) const { return m_frames.at(size_t(index)); }

    // Raises "TProtoMultiDocument.SetFrameVisible called with invalid index" for an index outside
    // the frames; answers the frame hook.
    virtual std::intptr_t SetFrameVisible(int index, bool visible);
    virtual QString GetLayoutText();
    virtual void SetLayoutText(const QString& text);
    // Empty here; answers 0.
    virtual std::intptr_t FrameHook(int index, bool visible);

private:
    std::vector<bool> m_frames;
    QString m_layoutText;
};
