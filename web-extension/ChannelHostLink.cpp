/*
 * Sends each offer as one packet over a socket pair and blocks for the host's reply. That reply
 * decides whether AwaitHandled reads a second packet or returns at once, so the wait must follow a
 * taken offer. A failed send or read, or an undecodable reply, closes the socket for good, and
 * later offers return nothing.
 */
#include "web-extension/ChannelHostLink.h"

#include <unistd.h>

#include <string>
#include <utility>

#include "platform/ChannelSocket.h"
#include "protocol/BridgeChannelCodec.h"

ChannelHostLink::ChannelHostLink(const std::function<void(int hostEnd)>& handOver,
                                 std::function<void()> announceNewOrder)
    : m_announceNewOrder(std::move(announceNewOrder)) {
    int ends[2];
    if (!MakeChannelPair(ends)) return;
    m_fd = ends[0];
    handOver(ends[1]);
    // If this copy stayed open, the host's exit would not show as a hang-up on m_fd, and a
    // blocking read could wait forever.
    close(ends[1]);
}

ChannelHostLink::~ChannelHostLink() {
    Close();
}

void ChannelHostLink::Close() {
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
}

std::optional<HostWindowId> ChannelHostLink::Offer(const CopyDataEnvelope& envelope) {
    if (m_fd < 0 || !SendPacket(m_fd, EncodeChannelRequest(envelope), true)) {
        Close();
        return std::nullopt;
    }
    std::string packet;
    std::optional<ChannelTaken> taken;
    m_handled = false;
    if (ReceivePacket(m_fd, kChannelReplyMax, true, packet) == PacketRead::Packet) {
        if (const std::optional<ChannelHandled> handled = DecodeChannelHandled(packet)) {
            m_handled = true;
            return static_cast<HostWindowId>(handled->window);
        }
        taken = DecodeChannelTaken(packet);
    }
    if (!taken) {
        Close();
        return std::nullopt;
    }
    // A refusal leaves the channel open for the next offer.
    if (!taken->taken) return std::nullopt;
    return static_cast<HostWindowId>(taken->window);
}

void ChannelHostLink::AwaitHandled() {
    if (m_handled) return;
    std::string packet;
    if (m_fd < 0 || ReceivePacket(m_fd, kChannelReplyMax, true, packet) != PacketRead::Packet ||
        !DecodeChannelAnswer(packet))
        Close();
}

void ChannelHostLink::AnnounceNewOrder() {
    if (m_announceNewOrder) m_announceNewOrder();
}
