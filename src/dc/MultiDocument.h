#pragma once

#include "framework/ProtoMultiDocument.h"

// Platform requests of a multi document to its view.
constexpr std::uint16_t kRequestFrameShown = 5185;
constexpr std::uint16_t kRequestFrameHidden = 5186;
constexpr std::uint16_t kRequestLayoutSet = 5187;
constexpr std::uint16_t kRequestStoreFrameSizes = 5188;

// The framework's multi document: it tells its view when frames are shown or hidden and when the
// frame coordinates are read or set.
class TMultiDocument : public TProtoMultiDocument
{
public:
    TMultiDocument(int id, std::int32_t number, const std::vector<std::int32_t>& documents,
                   const std::vector<std::uint8_t>& flags, const std::vector<std::int32_t>& values,
                   const QString& frameCoordinates);

    int Id() const { return m_id; }

    // The base, then request 5185 (shown) or 5186 (hidden) with the index; its answer, or the
    // frame hook's when it answers 0.
    std::intptr_t SetFrameVisible(int index, bool visible) override;
    // Request 5188 first, which makes the view store its frame sizes.
    QString GetFrameCoordinates() override;
    // The base, then request 5187.
    void SetFrameCoordinates(const QString& text) override;

private:
    std::intptr_t Request(std::uint16_t code, std::int32_t value);

    int m_id;
};
