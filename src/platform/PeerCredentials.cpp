/*
 * Asks the kernel, through SO_PEERCRED, which user is at the other end of a local socket, and
 * supplies this process's own id for comparison.
 */
#include "platform/PeerCredentials.h"

#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace vn {

bool PeerUid(const QLocalSocket& socket, std::uint32_t& uid)
{
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    const int fd = int(socket.socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    // Written only on success; after a false return the caller's value is unchanged.
    uid = credentials.uid;
    return true;
}

std::uint32_t CurrentUserId()
{
    return ::geteuid();
}

} // namespace vn
