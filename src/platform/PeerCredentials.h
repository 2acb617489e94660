#pragma once

#include <cstdint>

class QLocalSocket;

namespace vn {

// The user id of the process at the other end of a connected local socket; false when the
// system cannot tell (the socket is not connected). Local channels take and send nothing before
// this says the peer is the expected user.
bool PeerUid(const QLocalSocket& socket, std::uint32_t& uid);

// The effective user id of this process.
std::uint32_t CurrentUserId();

} // namespace vn
