#include "protocol/BridgeCodec.h"

#include <cjson/cJSON.h>

#include <cstring>

namespace {

// The installed cJSON truncates valueint toward zero and saturates numbers
// outside the 32-bit range, so those never alias a known group or command.
bool ReadNumber(const cJSON* root, const char* name, int* value) {
    const cJSON* item = cJSON_GetObjectItem(root, name);
    if (item == nullptr || (item->type & 0xFF) != cJSON_Number) return false;
    *value = item->valueint;
    return true;
}

}  // namespace

bool ParseBridgeMessage(const char* text, int* m, int* s) {
    cJSON* root = cJSON_Parse(text);
    if (root == nullptr) return false;
    int group = 0;
    int command = 0;
    const bool ok = ReadNumber(root, "m", &group) && ReadNumber(root, "s", &command);
    cJSON_Delete(root);
    if (!ok) return false;
    *m = group;
    *s = command;
    return true;
}

void PackBridgeCopyData(const char* text, char (&buffer)[BRIDGE_BUFFER_SIZE],
                        CopyDataEnvelope* envelope) {
    std::memset(buffer, 0, sizeof buffer);
    const size_t n = strnlen(text, BRIDGE_BUFFER_SIZE - 1);
    std::memcpy(buffer, text, n);
    envelope->dwData = BRIDGE_COPYDATA_ID;
    envelope->cbData = static_cast<uint32_t>(n + 1);
    envelope->lpData = buffer;
}

std::optional<std::string> UnpackBridgeCopyData(const CopyDataEnvelope& envelope) {
    if (envelope.dwData != BRIDGE_COPYDATA_ID) return std::nullopt;
    if (envelope.lpData == nullptr) return std::string();
    // The block comes from another process and need not hold a zero: the text
    // then is all cbData bytes, and nothing past them is ever read.
    const char* block = static_cast<const char*>(envelope.lpData);
    return std::string(block, strnlen(block, envelope.cbData));
}
