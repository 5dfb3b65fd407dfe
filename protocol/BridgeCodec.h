#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/CopyDataEnvelope.h"

// The bridge message: a UTF-8 JSON object whose numeric members "m" (group) and
// "s" (command within the group) select what the page asks of the host.
constexpr int BRIDGE_GROUP_WINDOW = 1;
constexpr int BRIDGE_GROUP_NOTIFY = 10000;

constexpr int BRIDGE_WINDOW_EXIT = 1;
constexpr int BRIDGE_WINDOW_MAXIMIZE_RESTORE = 2;
constexpr int BRIDGE_WINDOW_MINIMIZE = 3;
constexpr int BRIDGE_WINDOW_LOOK_LOGIN = 4;
constexpr int BRIDGE_WINDOW_LOOK_WORKING = 5;

constexpr int BRIDGE_NOTIFY_NEW_ORDER = 3;

constexpr uintptr_t BRIDGE_COPYDATA_ID = 1;
// At most BRIDGE_BUFFER_SIZE - 1 text bytes travel, always followed by a zero.
constexpr int BRIDGE_BUFFER_SIZE = 256;

static_assert(BRIDGE_BUFFER_SIZE <= kCopyDataMaxBlock, "a bridge message fits one block");

// True with (m, s) when `text` (zero-terminated) is a JSON object holding
// numeric members m and s; names match without ASCII case, the first of
// duplicates counts and bytes after the first complete value are ignored.
bool ParseBridgeMessage(const char* text, int* m, int* s);

// Fills `buffer` with the text cut to BRIDGE_BUFFER_SIZE - 1 bytes and a zero,
// and `envelope` over it. The envelope points into `buffer`.
void PackBridgeCopyData(const char* text, char (&buffer)[BRIDGE_BUFFER_SIZE],
                        CopyDataEnvelope* envelope);

// The text of a received envelope, or none when it is not a bridge message.
std::optional<std::string> UnpackBridgeCopyData(const CopyDataEnvelope& envelope);
