#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/CopyDataEnvelope.h"

// The packets of the bridge's private channel between a web process and the
// host, one socket packet each, in the machine's own byte order (both ends
// run on the same machine):
//   request  web process → host: dwData (8 bytes), cbData (4), the block
//   handled  host → web process: 1 (1 byte), the id of the host window that
//            took the request (8; 0 where the window system has none), the
//            handler's result (8): the one reply to a request the host
//            handles at once, so a call costs one round trip
//   taken    host → web process: 1 when a host window took the request, 0
//            when none did (1 byte), then that window's id (8)
//   answer   host → web process: the handler's result (8), once it has run
// A request that no window took gets "taken" with 0 and nothing more. The exit
// command gets "taken" before it runs and never an answer: the host ends.

// Longest request packet; a longer one is never valid.
constexpr size_t kChannelRequestMax = 12 + kCopyDataMaxBlock;
// Longest packet the host sends.
constexpr size_t kChannelReplyMax = 17;

struct ChannelRequest {
    uint64_t dwData = 0;
    std::string block;

    // A view of this request; valid while it lives.
    CopyDataEnvelope Envelope() const;
};

struct ChannelTaken {
    bool taken = false;
    uint64_t window = 0;
};

struct ChannelHandled {
    uint64_t window = 0;
    int64_t result = 0;
};

std::string EncodeChannelRequest(const CopyDataEnvelope& envelope);
// None unless `packet` is exactly one request whose block fits the limit.
std::optional<ChannelRequest> DecodeChannelRequest(const std::string& packet);

std::string EncodeChannelTaken(const ChannelTaken& taken);
std::optional<ChannelTaken> DecodeChannelTaken(const std::string& packet);

std::string EncodeChannelAnswer(int64_t result);
std::optional<int64_t> DecodeChannelAnswer(const std::string& packet);

std::string EncodeChannelHandled(const ChannelHandled& handled);
std::optional<ChannelHandled> DecodeChannelHandled(const std::string& packet);

// Whether a taken request gets its reply in one "handled" packet: every one but
// the exit command, whose web process learns it was taken before the host ends.
bool AnsweredInOnePacket(const ChannelRequest& request);
