// The bridge codec and the host's command table, from raw bytes: the bytes are
// the page's text, the text the page side packs, and a block received from
// another process.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "platform/CopyDataEnvelope.h"
#include "protocol/BridgeCodec.h"
#include "protocol/HostCommand.h"

namespace {

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "bridge codec: %s\n", what);
    std::abort();
}

void CheckCommandTable(int m, int s) {
    const HostCommand normal = ChooseHostCommand(m, s, false);
    const HostCommand maximised = ChooseHostCommand(m, s, true);
    // Only the toggle depends on the window's state, and it always changes it.
    Require(normal != HostCommand::Restore, "restore chosen for a window that is not maximised");
    Require(maximised != HostCommand::Maximize, "maximise chosen for a maximised window");
    if (normal != maximised) {
        Require(normal == HostCommand::Maximize && maximised == HostCommand::Restore,
                "the window's state changed a command other than the toggle");
    }
    if (m != BRIDGE_GROUP_WINDOW) {
        Require(normal == HostCommand::Nothing && maximised == HostCommand::Nothing,
                "a group other than the window's moved the window");
    }
}

void CheckPackedText(const std::string& text) {
    char buffer[BRIDGE_BUFFER_SIZE];
    CopyDataEnvelope envelope{};
    PackBridgeCopyData(text.c_str(), buffer, &envelope);
    const size_t sent = strnlen(text.c_str(), BRIDGE_BUFFER_SIZE - 1);
    Require(envelope.dwData == BRIDGE_COPYDATA_ID, "packed with a foreign identifier");
    Require(envelope.lpData == buffer, "envelope does not point into the buffer");
    Require(envelope.cbData == sent + 1, "envelope size is not the text and its zero");
    Require(std::memcmp(buffer, text.data(), sent) == 0 && buffer[sent] == '\0',
            "buffer is not the text cut short and terminated");

    const std::optional<std::string> unpacked = UnpackBridgeCopyData(envelope);
    Require(unpacked.has_value() && *unpacked == text.substr(0, sent),
            "unpacking a packed text gave other text");
}

// The block is a heap copy of exactly cbData bytes, so a read past it is an
// overflow that ASan reports.
void CheckReceivedBlock(const uint8_t* data, size_t size) {
    std::unique_ptr<char[]> block(size > 0 ? new char[size] : nullptr);
    if (size > 0) std::memcpy(block.get(), data, size);
    CopyDataEnvelope envelope{BRIDGE_COPYDATA_ID, static_cast<uint32_t>(size), block.get()};

    const std::optional<std::string> text = UnpackBridgeCopyData(envelope);
    Require(text.has_value(), "a bridge block was refused");
    const size_t expected = size > 0 ? strnlen(block.get(), size) : 0;
    Require(text->size() == expected && std::memcmp(text->data(), data, expected) == 0,
            "unpacked text is not the block up to its first zero");
    int m = 0;
    int s = 0;
    if (ParseBridgeMessage(text->c_str(), &m, &s)) CheckCommandTable(m, s);

    envelope.dwData = BRIDGE_COPYDATA_ID + 1 + size;
    Require(!UnpackBridgeCopyData(envelope).has_value(), "a foreign block was unpacked");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The codec takes zero-terminated text; c_str() supplies the zero.
    const std::string text(reinterpret_cast<const char*>(data), size);

    int m = 0;
    int s = 0;
    if (ParseBridgeMessage(text.c_str(), &m, &s)) CheckCommandTable(m, s);
    if (size >= 2 * sizeof(int)) {
        std::memcpy(&m, data, sizeof m);
        std::memcpy(&s, data + sizeof m, sizeof s);
        CheckCommandTable(m, s);
    }
    CheckPackedText(text);
    CheckReceivedBlock(data, size);
    return 0;
}
