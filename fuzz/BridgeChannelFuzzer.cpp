// A packet on the host's end of a bridge channel, as a web process (or one
// whose page found a way to write to it) may send it: decoded as the host
// does, and every reply packet's decoder on the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "protocol/BridgeChannelCodec.h"
#include "protocol/BridgeCodec.h"

namespace {

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "bridge channel: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string packet(reinterpret_cast<const char*>(data), size);
    if (const std::optional<ChannelRequest> request = DecodeChannelRequest(packet)) {
        const CopyDataEnvelope envelope = request->Envelope();
        Require(envelope.cbData <= kCopyDataMaxBlock, "block beyond the limit");
        Require(EncodeChannelRequest(envelope) == packet, "request does not encode back");
        if (const std::optional<std::string> text = UnpackBridgeCopyData(envelope)) {
            int m = 0, s = 0;
            ParseBridgeMessage(text->c_str(), &m, &s);
        }
    }
    if (const std::optional<ChannelTaken> taken = DecodeChannelTaken(packet))
        Require(EncodeChannelTaken(*taken) == packet, "taken does not encode back");
    if (const std::optional<int64_t> answer = DecodeChannelAnswer(packet))
        Require(EncodeChannelAnswer(*answer) == packet, "answer does not encode back");
    if (const std::optional<ChannelHandled> handled = DecodeChannelHandled(packet))
        Require(EncodeChannelHandled(*handled) == packet, "handled does not encode back");
    return 0;
}
