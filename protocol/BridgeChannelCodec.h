#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/CopyDataEnvelope.h"

// The packets of the bridge's private channel between a web process and the
// host, one socket packet each, in the machine's own byte order (both ends
// run on the same machine):
//   request  web process → host: dwData (8 bytes), cbData (4), the block
//   taken    host → web process: 1 when a host window took the request, 0
//            when none did (1 byte), then that window's id (8; 0 where the
//            window system has none)
//   answer   host → web process: the handler's result (8), once it has run
// A request that was not taken gets no answer.

// Longest request packet; a longer one is never valid.
constexpr size_t kChannelRequestMax = 12 + kCopyDataMaxBlock;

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

std::string EncodeChannelRequest(const CopyDataEnvelope& envelope);
// None unless `packet` is exactly one request whose block fits the limit.
std::optional<ChannelRequest> DecodeChannelRequest(const std::string& packet);

std::string EncodeChannelTaken(const ChannelTaken& taken);
std::optional<ChannelTaken> DecodeChannelTaken(const std::string& packet);

std::string EncodeChannelAnswer(int64_t result);
std::optional<int64_t> DecodeChannelAnswer(const std::string& packet);
