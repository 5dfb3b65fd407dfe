#include "platform/ChannelSocket.h"

#include <sys/socket.h>

#include <cerrno>

bool MakeChannelPair(int (&ends)[2]) {
    return socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) == 0;
}

bool SendPacket(int fd, const std::string& packet, bool wait) {
    const int flags = MSG_NOSIGNAL | (wait ? 0 : MSG_DONTWAIT);
    for (;;) {
        const ssize_t sent = send(fd, packet.data(), packet.size(), flags);
        if (sent >= 0) return static_cast<size_t>(sent) == packet.size();
        if (errno != EINTR) return false;
    }
}

PacketRead ReceivePacket(int fd, size_t limit, bool wait, std::string& packet) {
    // One byte beyond the limit tells a packet that is too long from one that fits.
    packet.resize(limit + 1);
    const int flags = MSG_TRUNC | (wait ? 0 : MSG_DONTWAIT);
    for (;;) {
        const ssize_t size = recv(fd, packet.data(), packet.size(), flags);
        if (size > 0 && static_cast<size_t>(size) > limit) return PacketRead::Oversized;
        if (size > 0) {
            packet.resize(static_cast<size_t>(size));
            return PacketRead::Packet;
        }
        // An empty packet is never sent; zero means the peer closed its end.
        if (size == 0) return PacketRead::Closed;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? PacketRead::NothingYet
                                                       : PacketRead::Closed;
    }
}
