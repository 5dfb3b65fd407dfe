/*
 * Turns the four kinds of packet on the private bridge channel into byte strings and back. The
 * encoders append fields back to back without padding and check nothing; the decoders test the
 * size first and then read each field at its fixed offset, giving none for a malformed packet.
 * AnsweredInOnePacket looks inside a request's block to tell which kind of reply it gets.
 */
#include "protocol/BridgeChannelCodec.h"

#include <cstring>

#include "protocol/BridgeCodec.h"
#include "protocol/HostCommand.h"

namespace {

template <typename T>
void Append(std::string& packet, T value) {
    packet.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T>
T Read(const std::string& packet, size_t at) {
    T value;
    // Copied rather than cast, because fields sit at unaligned offsets such as 1 and 9. The caller
    // must have checked that the bytes exist.
    std::memcpy(&value, packet.data() + at, sizeof value);
    return value;
}

constexpr size_t kRequestHead = 12;
constexpr size_t kTakenSize = 9;
constexpr size_t kAnswerSize = 8;
constexpr size_t kHandledSize = 17;
static_assert(kHandledSize == kChannelReplyMax, "the handled packet is the longest reply");

}  // namespace

CopyDataEnvelope ChannelRequest::Envelope() const {
    return {static_cast<uintptr_t>(dwData), static_cast<uint32_t>(block.size()), block.data()};
}

std::string EncodeChannelRequest(const CopyDataEnvelope& envelope) {
    std::string packet;
    Append(packet, static_cast<uint64_t>(envelope.dwData));
    Append(packet, envelope.cbData);
    if (envelope.cbData > 0)
        packet.append(static_cast<const char*>(envelope.lpData), envelope.cbData);
    return packet;
}

std::optional<ChannelRequest> DecodeChannelRequest(const std::string& packet) {
    if (packet.size() < kRequestHead || packet.size() > kChannelRequestMax) return std::nullopt;
    const auto cbData = Read<uint32_t>(packet, 8);
    // The size is at least 12 here, so the subtraction cannot wrap: a 20-byte packet must declare
    // a cbData of 8.
    if (cbData != packet.size() - kRequestHead) return std::nullopt;
    return ChannelRequest{Read<uint64_t>(packet, 0), packet.substr(kRequestHead)};
}

std::string EncodeChannelTaken(const ChannelTaken& taken) {
    std::string packet(1, taken.taken ? 1 : 0);
    Append(packet, taken.window);
    return packet;
}

std::optional<ChannelTaken> DecodeChannelTaken(const std::string& packet) {
    // Without the cast a byte such as 0xFF could be a negative char and pass the test.
    if (packet.size() != kTakenSize || static_cast<unsigned char>(packet[0]) > 1)
        return std::nullopt;
    return ChannelTaken{packet[0] == 1, Read<uint64_t>(packet, 1)};
}

std::string EncodeChannelAnswer(int64_t result) {
    std::string packet;
    Append(packet, result);
    return packet;
}

std::optional<int64_t> DecodeChannelAnswer(const std::string& packet) {
    if (packet.size() != kAnswerSize) return std::nullopt;
    return Read<int64_t>(packet, 0);
}

std::string EncodeChannelHandled(const ChannelHandled& handled) {
    std::string packet(1, 1);
    Append(packet, handled.window);
    Append(packet, handled.result);
    return packet;
}

std::optional<ChannelHandled> DecodeChannelHandled(const std::string& packet) {
    if (packet.size() != kHandledSize || packet[0] != 1) return std::nullopt;
    return ChannelHandled{Read<uint64_t>(packet, 1), Read<int64_t>(packet, 9)};
}

bool AnsweredInOnePacket(const ChannelRequest& request) {
    // A block that does not parse counts as answered at once.
    int m = 0, s = 0;
    // The block carries its own terminator; c_str() ends one that does not.
    return !ParseBridgeMessage(request.block.c_str(), &m, &s) ||
           ChooseHostCommand(m, s, false) != HostCommand::Exit;
}
