/*
 * Holds the base state of a template query: the separators and a 36-byte selection whose tail,
 * bytes 16 to 35, is copied out as a TValuePath and back.
 */
#include "framework/QueryFieldInterface.h"

#include "platform/FormatSettings.h"

#include <cstring>

namespace {

constexpr std::size_t kQfPathOffset = 16;

} // namespace

TProtoQfIdInterFace::TProtoQfIdInterFace()
    : m_thousandSeparator(vn::FormatSettings::Current().ThousandSeparator)
    , m_decimalSeparator(vn::FormatSettings::Current().DecimalSeparator)
{
    ClearSelection();
}

TProtoQfIdInterFace::~TProtoQfIdInterFace() = default;

TValuePath TProtoQfIdInterFace::BasePath() const
{
    TValuePath path;
    std::memcpy(path.Words.data(), m_selection.data() + kQfPathOffset, sizeof path.Words);
    return path;
}

void TProtoQfIdInterFace::SetBasePath(const TValuePath& path)
{
    // The path must fill the tail exactly, 16 + 20 = 36 bytes; a longer one would be written past
    // m_selection.
    static_assert(sizeof path.Words == 20);
    std::memcpy(m_selection.data() + kQfPathOffset, path.Words.data(), sizeof path.Words);
}

void TProtoQfIdInterFace::ClearSelection()
{
    m_selection.fill(0);
    SetBasePath(TValuePath());
}
