/*
 * Decides in two stages whether a copy-data message deserves an answer. The first stage checks the
 * message's own fields and fills the request; the second holds the property read from the sender's
 * window against that request and strips the credential. Neither keeps state or calls X, so the
 * caller does the read in between.
 */
#include "platform/CopyDataRequest.h"

#include <cstring>

#include "platform/CopyDataEnvelope.h"

namespace {

// X resource ids have 29 bits; the server gives the values 0 and 1 special
// meanings as event destinations.
constexpr unsigned long kIdSpace = 0x1FFFFFFF;
constexpr unsigned long kInputFocus = 1;

// Format-32 data arrive as 32-bit values, sign-extended into long on 64-bit Xlib.
uint32_t Word(const ClientMessageFields& message, int index) {
    // The cast drops the sign extension: a long of -1 becomes 0xFFFFFFFF, not a 64-bit value.
    return static_cast<uint32_t>(message.data[index]);
}

}  // namespace

RequestKind ExamineCopyDataMessage(const ClientMessageFields& message, const CopyDataAtomIds& atoms,
                                   unsigned long root, CopyDataRequest* request) {
    // Tested first, so that unrelated client messages are not reported as malformed.
    if (message.type != atoms.request) return RequestKind::NotARequest;
    if (message.format != 32) return RequestKind::Malformed;
    const unsigned long sender = Word(message, 0);
    if (sender <= kInputFocus || sender > kIdSpace || sender == root) return RequestKind::Malformed;
    if (Word(message, 1) != atoms.block) return RequestKind::Malformed;
    if (Word(message, 3) > kCopyDataMaxBlock) return RequestKind::Malformed;
    *request = CopyDataRequest{message.window, sender, Word(message, 2), Word(message, 3),
                               Word(message, 4)};
    return RequestKind::Request;
}

std::optional<std::string> ExamineCopyDataBlock(const BlockProperty& property,
                                                const CopyDataRequest& request,
                                                unsigned long blockType,
                                                const std::string& credential) {
    if (property.data == nullptr || property.type != blockType || property.format != 8 ||
        property.remaining != 0)
        return std::nullopt;
    // The exact length must be settled before the comparison and the copy below, which rely on it:
    // a 32-byte credential and cbData 10 need a count of 42.
    if (request.cbData > kCopyDataMaxBlock || property.count != credential.size() + request.cbData)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const char*>(property.data);
    if (std::memcmp(bytes, credential.data(), credential.size()) != 0) return std::nullopt;
    // Built by length, so zero bytes survive; cbData 0 gives an empty string, which is distinct
    // from no result.
    return std::string(bytes + credential.size(), request.cbData);
}
