// The receiving side of the copy-data transport, from what the X server hands
// over to what the host acts on: the client message's fields are sorted, the
// block property of a request is examined, and a block that passes goes, as
// the host's envelope, through the bridge codec to the command table.
//
// Values come as Xlib gives them: format-32 data as 32-bit values widened with
// their sign, ids and atoms within 32 bits, property items in a buffer of
// exactly the size the read reports, so that any read past it is caught.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "platform/CopyDataEnvelope.h"
#include "platform/CopyDataRequest.h"
#include "platform/CopyDataTransport.h"
#include "protocol/BridgeCodec.h"
#include "protocol/HostCommand.h"

namespace {

constexpr uint32_t kIdSpace = 0x1FFFFFFF;

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "copy-data request: %s\n", what);
    std::abort();
}

// Reads the input front to back in a fixed layout (fuzz/make-seeds.py writes
// it); past the end every value is zero.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    template <typename T>
    T Take() {
        T value{};
        const size_t n = std::min(sizeof value, m_size - m_at);
        std::memcpy(&value, m_data + m_at, n);
        m_at += n;
        return value;
    }

    std::string TakeBytes(size_t count) {
        const size_t n = std::min(count, m_size - m_at);
        std::string bytes(reinterpret_cast<const char*>(m_data + m_at), n);
        m_at += n;
        return bytes;
    }

    std::string TakeRest() { return TakeBytes(m_size - m_at); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

uint32_t WireValue(long word) {
    return static_cast<uint32_t>(word);
}

// What the header promises about sorting a client message.
void CheckSorting(const ClientMessageFields& message, const CopyDataAtomIds& atoms,
                  unsigned long root, RequestKind kind, const CopyDataRequest& request) {
    if (message.type != atoms.request) {
        Require(kind == RequestKind::NotARequest, "a foreign message taken for a request");
        return;
    }
    const uint32_t sender = WireValue(message.data[0]);
    const bool wellFormed = message.format == 32 && sender > 1 && sender <= kIdSpace &&
                            sender != root && WireValue(message.data[1]) == atoms.block &&
                            WireValue(message.data[3]) <= kCopyDataMaxBlock;
    Require(kind == (wellFormed ? RequestKind::Request : RequestKind::Malformed),
            "a request sorted against its fields");
    if (kind != RequestKind::Request) return;
    Require(request.target == message.window && request.sender == sender &&
                request.dwData == WireValue(message.data[2]) &&
                request.cbData == WireValue(message.data[3]) &&
                request.serial == WireValue(message.data[4]),
            "the request does not carry the message's values");
}

// Size of one item of a property read in the given format, as Xlib stores it.
size_t ItemSize(int format) {
    switch (format) {
        case 16: return sizeof(short);
        case 32: return sizeof(long);
        default: return 1;
    }
}

// The host's part once a block is accepted: the envelope it builds from the
// request and the block, unpacked and parsed as a bridge message.
void HandOver(const CopyDataRequest& request, const std::string& block) {
    std::unique_ptr<char[]> bytes(block.empty() ? nullptr : new char[block.size()]);
    if (!block.empty()) std::memcpy(bytes.get(), block.data(), block.size());
    const CopyDataEnvelope envelope{request.dwData, request.cbData, bytes.get()};
    const std::optional<std::string> text = UnpackBridgeCopyData(envelope);
    int m = 0;
    int s = 0;
    if (text && ParseBridgeMessage(text->c_str(), &m, &s)) {
        const HostCommand command = ChooseHostCommand(m, s, false);
        Require(command != HostCommand::Restore, "restore for a window that is not maximised");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);
    CopyDataAtomIds atoms{};
    atoms.request = in.Take<uint32_t>();
    atoms.block = in.Take<uint32_t>();
    const unsigned long root = in.Take<uint32_t>();

    ClientMessageFields message{};
    message.window = in.Take<uint32_t>();
    message.type = in.Take<uint32_t>();
    message.format = in.Take<int32_t>();
    for (long& word : message.data) word = in.Take<int32_t>();

    BlockProperty property{};
    property.type = in.Take<uint32_t>();
    property.format = in.Take<int32_t>();
    property.remaining = in.Take<uint32_t>();
    const bool absent = in.Take<uint8_t>() & 1;
    const std::string credential = in.TakeBytes(in.Take<uint8_t>() % (kCopyDataMaxCredential + 1));
    const std::string bytes = in.TakeRest();

    CopyDataRequest request{};
    const RequestKind kind = ExamineCopyDataMessage(message, atoms, root, &request);
    CheckSorting(message, atoms, root, kind, request);
    if (kind != RequestKind::Request) return 0;

    const size_t itemSize = ItemSize(property.format);
    property.count = bytes.size() / itemSize;
    std::unique_ptr<unsigned char[]> buffer;
    if (!absent) {
        // An existing property comes with a buffer even when it holds no items.
        buffer.reset(new unsigned char[std::max<size_t>(property.count * itemSize, 1)]);
        std::memcpy(buffer.get(), bytes.data(), property.count * itemSize);
        property.data = buffer.get();
    } else {
        property.count = 0;
    }

    const std::optional<std::string> block =
        ExamineCopyDataBlock(property, request, atoms.block, credential);
    const bool exact = property.data != nullptr && property.type == atoms.block &&
                       property.format == 8 && property.remaining == 0 &&
                       property.count == credential.size() + request.cbData &&
                       bytes.compare(0, credential.size(), credential) == 0;
    Require(block.has_value() == exact, "a block taken or refused against the request");
    if (!block) return 0;
    Require(*block == bytes.substr(credential.size()),
            "the block is not what followed the credential");
    HandOver(request, *block);
    return 0;
}
