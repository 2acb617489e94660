#pragma once

#include <QByteArray>

namespace vn::localrpc {

// The deepest nesting of lists and maps a message may carry.
constexpr int kMaxWireDepth = 64;

// Whether a message body (its kind and number first) holds nothing but the values the link
// carries, each container no longer than the bytes left for it and nested at most kMaxWireDepth
// deep. The stream reader itself reserves what a count claims and recurses without limit, so a
// body is checked before it is read.
bool WireBodyIsSound(const QByteArray& body);

} // namespace vn::localrpc
