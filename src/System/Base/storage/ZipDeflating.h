#pragma once

// Deflating ahead of the zip archive, for the archive layer alone; the stream that deflates as
// it is written (TDeflatingWriter) deflates its pieces the same way.

#include <QByteArray>
#include <QtGlobal>

#include <zip.h>

#include <ctime>
#include <memory>
#include <optional>
#include <vector>

namespace vn::storage {

// The deflate level of entries added (zlib's default).
constexpr zip_uint32_t kDeflateLevel = 6;

// An entry's data deflated ahead, which libzip writes as they are. libzip deflates each entry in
// turn on one core, which was most of the time a group with many notes took to save; here a large
// entry is deflated in pieces side by side, each piece with the end of the one before as its
// dictionary, so that the whole packs nearly as small as in one run.
struct TDeflatedData
{
    QByteArray Packed;
    qint64 Size = 0;
    quint32 Crc = 0;
    time_t Time = 0;
    zip_uint64_t At = 0;
    // Deflated here; an entry kept as another archive stored it may be packed otherwise.
    zip_uint16_t Method = ZIP_CM_DEFLATE;
    // Kept as another archive stored it: the checksum and size it states are written as they are,
    // not worked out again over the data (which libzip does for data it takes as unpacked).
    bool StatedAsStored = false;
};

// The contents deflated, on as many threads as there are pieces and cores; none for a content
// that is missing or could not be deflated (libzip then reads its file itself).
// Each is stamped with its file's time, as libzip stamps a file it reads.
std::vector<std::unique_ptr<TDeflatedData>> DeflateAhead(const std::vector<std::optional<QByteArray>>& contents,
                                                         const std::vector<time_t>& times);

} // namespace vn::storage
