#pragma once

// Component resource files: one binary component stream ("TPF0") behind the resource header that
// the class library's resource writer puts before a form: the byte 0xFF, the 16-bit resource type
// 10, the upper-cased resource name ended by a zero byte, the 16-bit memory flags 0x1030 and the
// 32-bit length of the stream. The run-time menu and tool-bar definitions are stored this way.

#include "platform/ComponentStream.h"

namespace vn {

// The stream behind a well-formed header; EReadError for anything else (a short file, another
// header, a length past the end, a damaged stream).
StreamObject ReadComponentResource(const QByteArray& data);
// Reads the file (others may read it meanwhile); EReadError also when it cannot be opened.
StreamObject ReadComponentResourceFile(const QString& fileName);
// The header for the name (upper-cased, Windows-1252) and the binary stream of the object.
QByteArray WriteComponentResource(const QString& name, const StreamObject& object);

} // namespace vn
