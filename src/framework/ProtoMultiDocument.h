#pragma once

#include "framework/ProtoRoot.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// Document type of multi documents.
constexpr std::uint8_t kDocTypeMultiDocument = 8;

// One frame of a multi document: the document it shows, its values and its coordinates. A
// relative coordinate is kept negative (-percent x 100) and scaled by the frame's base.
struct TFrameInfo
{
    std::int32_t ThirdValue = 0;
    std::int32_t Document = 0;
    bool Visible = true;
    std::uint8_t Flags = 0;
    std::int32_t BaseWidth = 10000;
    std::int32_t BaseHeight = 10000;
    std::array<std::int32_t, 8> Coordinates{};
};

// A document that shows several other documents side by side in frames. Its layout is the
// "FrameCoordinates" text: per frame "F(" (visible) or "H(" (hidden), 4 or 8 coordinates "P<n>"
// (absolute) or "R<n>" (percent), ")"; frames separated by ",".
class TProtoMultiDocument : public TProtoEngine
{
public:
    // documents, flags and values give one frame each; raises as SetDocuments and as
    // SetFrameCoordinates.
    TProtoMultiDocument(std::int32_t number, const std::vector<std::int32_t>& documents,
                        const std::vector<std::uint8_t>& flags, const std::vector<std::int32_t>& values,
                        const QString& frameCoordinates);

    std::int32_t Number() const { return m_number; }
    int FrameCount() const { return int(m_frames.size()); }
    const TFrameInfo& Frame(int index) const { return m_frames.at(size_t(index)); }
    bool FrameVisible(int index) const { return Frame(index).Visible; }

    // The three lists must be as long as each other ("Error in parameters to
    // TProtoMultiDocument.SetDocuments"). The same number of frames keeps the frames and their
    // coordinates; another number makes the frames anew.
    void SetDocuments(const std::vector<std::int32_t>& documents, const std::vector<std::int32_t>& values,
                      const std::vector<std::uint8_t>& flags);
    // Raises "TProtoMultiDocument.SetFrameVisible called with invalid index" for an index outside
    // the frames; answers the frame hook.
    virtual std::intptr_t SetFrameVisible(int index, bool visible);
    virtual QString GetFrameCoordinates();
    // Every frame's base becomes 10000 x 10000, then the groups fill the frames in order. A group
    // that cannot be read raises "Error parsing FrameCoordinates in
    // TProtoMultiDocument.CreateFrames"; frames filled before keep their values.
    virtual void SetFrameCoordinates(const QString& text);
    // Empty here; answers 0.
    virtual std::intptr_t FrameHook(int index, bool visible);
    void SetFrameBase(std::int32_t width, std::int32_t height);
    bool IsFrameIndex(int index) const { return index >= 0 && index < FrameCount(); }
    // A multi document belongs to no root by itself.
    int RootId() const override { return -1; }

protected:
    // Fills the frames in order from the groups of the text.
    void CreateFrames(const QString& text);

private:
    std::int32_t m_number;
    std::vector<TFrameInfo> m_frames;
    bool m_framesExist = false;
};
