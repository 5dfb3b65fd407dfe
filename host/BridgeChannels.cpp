#include "host/BridgeChannels.h"

#include <glib-unix.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "base/DebugTrace.h"
#include "platform/ChannelSocket.h"

CBridgeChannels::CBridgeChannels(std::function<ChannelTaken()> taker,
                                 std::function<long(const CopyDataEnvelope&)> onCopyData)
    : m_taker(std::move(taker)), m_onCopyData(std::move(onCopyData)) {}

// Remove erases the entry it is given, so each round starts from a fresh begin().
CBridgeChannels::~CBridgeChannels() {
    while (!m_sources.empty()) Remove(m_sources.begin()->first);
}

void CBridgeChannels::Add(int fd) {
    m_sources[fd] = g_unix_fd_add(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                  &CBridgeChannels::OnReadable, this);
}

void CBridgeChannels::Remove(int fd) {
    const auto found = m_sources.find(fd);
    if (found == m_sources.end()) return;
    g_source_remove(found->second);
    m_sources.erase(found);
    // Closed last: the system may reuse the number at once, and no watch or entry may still refer
    // to it.
    close(fd);
}

gboolean CBridgeChannels::OnReadable(gint fd, GIOCondition, gpointer self) {
    auto* channels = static_cast<CBridgeChannels*>(self);
    if (channels->Serve(fd)) return G_SOURCE_CONTINUE;
    // Removed here rather than by returning REMOVE, so the map stays true.
    channels->Remove(fd);
    // The source is already destroyed here, so this value does not keep it running.
    return G_SOURCE_CONTINUE;
}

bool CBridgeChannels::Serve(int fd) {
    std::string packet;
    switch (ReceivePacket(fd, kChannelRequestMax, false, packet)) {
        case PacketRead::NothingYet: return true;
        case PacketRead::Closed: return false;
        case PacketRead::Oversized: break;
        case PacketRead::Packet: {
            const std::optional<ChannelRequest> request = DecodeChannelRequest(packet);
            if (!request) break;
            const ChannelTaken taken = m_taker();
            if (taken.taken && AnsweredInOnePacket(*request)) {
                const long result = m_onCopyData(request->Envelope());
                return SendPacket(fd, EncodeChannelHandled({taken.window, result}), false);
            }
            if (!SendPacket(fd, EncodeChannelTaken(taken), false)) return false;
            if (!taken.taken) return true;
            const long result = m_onCopyData(request->Envelope());
            return SendPacket(fd, EncodeChannelAnswer(result), false);
        }
    }
    // Only a web process holds the other end, and ours sends nothing else.
    DebugTrace("Bridge channel closed: a request that does not parse\n");
    return false;
}
